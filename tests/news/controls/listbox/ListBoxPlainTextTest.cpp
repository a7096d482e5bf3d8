// The list box measures and draws one-line captions and info texts on its
// own, with one shaping each: the boxes and pixels must be exactly those
// of the general text routines (except that a text in the box measured for
// it always shows whole), and texts it cannot be sure of must go to the
// general routines.
#include "listbox/VorevAvuLuxSmoothListBoxText.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char* Name;
    QString Text;
    bool Plain; // laid out by the list box itself when it fits
};

void PrintTo(const TextCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

const TextCase kTexts[] = {
    { "caption", QStringLiteral("Product 12345"), true },
    { "version", QStringLiteral("v3.4"), true },
    { "wide_letters", QStringLiteral("WWW MMM www"), true },
    { "ligatures_and_overhangs", QStringLiteral("office fjord ffi Wf"), true },
    { "accents", QString::fromUtf8("Ünïcödé àccénts Ærø"), true },
    { "ampersand", QStringLiteral("Tom & Jerry &&"), true },
    { "one_word", QStringLiteral("Supercalifragilistic"), true },
    { "line_break", QStringLiteral("two\nlines"), false },
    { "tab", QStringLiteral("tab\there"), false },
    { "trailing_space", QStringLiteral("trailing "), false },
    { "right_to_left", QString::fromUtf8("שלום עולם"), false },
    { "soft_hyphen", QString::fromUtf8("hy\u00ADphen"), false },
};

struct FontCase {
    const char* Name;
    int Size;
    TFontStyles Style;
    TColor Color;
};

const FontCase kFonts[] = {
    { "tahoma8", 8, {}, TColor(0x000000) },
    { "bold11", 11, TFontStyles { fsBold }, TColor(0x2040C0) },
    { "italic_underline10", 10, TFontStyles { fsItalic, fsUnderline }, TColor(0x008000) },
};

void SetFont(TFont& F, const FontCase& C)
{
    F.SetName(QStringLiteral("Tahoma"));
    F.SetSize(C.Size);
    F.SetStyle(C.Style);
    F.SetColor(C.Color);
}

class PlainText : public ::testing::TestWithParam<TextCase> { };

TEST_P(PlainText, MeasuresAsTheGeneralRoutine)
{
    const TextCase& c = GetParam();
    QImage scratch(4, 4, QImage::Format_ARGB32_Premultiplied);
    TGPGraphics g(&scratch);
    for (const FontCase& fc : kFonts) {
        TFont font;
        SetFont(font, fc);
        std::unique_ptr<TGPFont> gp(g.MakeFont(&font));
        // A row's box, a narrow one the text cannot fit, a flat one.
        for (const QSizeF box : { QSizeF(417, 48), QSizeF(40, 48), QSizeF(417, 6) }) {
            TListBoxPlainText plain;
            TGPRectF mine, theirs;
            const bool fast = plain.Measure(c.Text, &font, float(box.width()), float(box.height()), mine);
            g.MeasureString(
                c.Text, -1, gp.get(), TGPRectF(0, 0, float(box.width()), float(box.height())), theirs);
            const std::string what = std::string(fc.Name) + " in " + std::to_string(box.width());
            if (!c.Plain) {
                EXPECT_FALSE(fast) << what;
            } else if (box.width() > 400) {
                EXPECT_TRUE(fast) << what;
            }
            if (!fast)
                continue;
            EXPECT_EQ(mine.X, theirs.X) << what;
            EXPECT_EQ(mine.Y, theirs.Y) << what;
            EXPECT_EQ(mine.Width, theirs.Width) << what;
            EXPECT_EQ(mine.Height, theirs.Height) << what;
        }
    }
}

// Drawn in the box its own measure gives (as a caption is), in one a few
// pixels short (the general routine cuts it) and in a roomy one, at whole
// and fractional positions, on plain and scaled devices. In its own box a
// plain text shows whole, as in a roomy box clipped to its own; elsewhere
// the pixels are the general routine's.
TEST_P(PlainText, DrawsThePixelsOfTheGeneralRoutine)
{
    const TextCase& c = GetParam();
    for (const FontCase& fc : kFonts) {
        TFont font;
        SetFont(font, fc);
        for (const qreal dpr : { 1.0, 1.5 }) {
            for (const QPointF at : { QPointF(10, 6), QPointF(10.3, 5.6) }) {
                for (const float shorter : { 0.0f, 6.0f, -20.0f }) {
                    TListBoxPlainText plain;
                    const bool ownBox = c.Plain && shorter == 0;
                    auto render = [&](bool Mine) {
                        QImage img(int(260 * dpr), int(40 * dpr), QImage::Format_ARGB32_Premultiplied);
                        img.setDevicePixelRatio(dpr);
                        img.fill(Qt::white);
                        QPainter p(&img);
                        std::unique_ptr<TGPGraphics> g(new TGPGraphics(&p));
                        std::unique_ptr<TGPFont> gp(g->MakeFont(&font));
                        TGPRectF m;
                        g->MeasureString(c.Text, -1, gp.get(), TGPRectF(0, 0, 240, 40), m);
                        TGPRectF r(float(at.x()), float(at.y()), m.Width - shorter, m.Height);
                        bool fast = false;
                        if (Mine) {
                            g->SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
                            fast = plain.Draw(g.get(), c.Text, &font, r);
                        } else if (ownBox) {
                            r.Width += 30;
                        }
                        if (!fast) {
                            g->SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
                            TGPSolidBrush brush(MakeColor(255, font.Color()));
                            TGPStringFormat fmt;
                            g->DrawString(c.Text, -1, gp.get(), r, &fmt, &brush);
                        }
                        g.reset();
                        return std::make_pair(img, fast);
                    };
                    const auto [mine, fast] = render(true);
                    const auto [theirs, unused] = render(false);
                    const std::string what = std::string(fc.Name) + " dpr " + std::to_string(dpr) + " at "
                        + std::to_string(at.x()) + " shorter " + std::to_string(shorter);
                    if (!c.Plain) {
                        EXPECT_FALSE(fast) << what;
                    } else if (shorter <= 0) {
                        EXPECT_TRUE(fast) << what;
                    }
                    if (!ownBox) {
                        EXPECT_TRUE(mine == theirs) << what;
                        continue;
                    }
                    // The roomy drawing where the box holds whole pixels,
                    // nothing outside it; its edge pixels are the clip's.
                    QImage plainMine = mine, plainTheirs = theirs;
                    plainMine.setDevicePixelRatio(1);
                    plainTheirs.setDevicePixelRatio(1);
                    QPainter m(&plainMine);
                    TGPGraphics g(&m);
                    std::unique_ptr<TGPFont> gp(g.MakeFont(&font));
                    TGPRectF size;
                    g.MeasureString(c.Text, -1, gp.get(), TGPRectF(0, 0, 240, 40), size);
                    const QRectF box(at.x() * dpr, at.y() * dpr, size.Width * dpr, size.Height * dpr);
                    int inside = 0, outside = 0, wrong = 0;
                    for (int y = 0; y < plainMine.height(); ++y)
                        for (int x = 0; x < plainMine.width(); ++x) {
                            const QRectF px(x, y, 1, 1);
                            if (box.contains(px)) {
                                ++inside;
                                wrong += plainMine.pixel(x, y) != plainTheirs.pixel(x, y);
                            } else if (!box.intersects(px)) {
                                ++outside;
                                wrong += plainMine.pixel(x, y) != qRgb(255, 255, 255);
                            }
                        }
                    EXPECT_GT(inside, 0) << what;
                    EXPECT_EQ(wrong, 0) << what;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, PlainText, ::testing::ValuesIn(kTexts),
    [](const ::testing::TestParamInfo<TextCase>& I) { return std::string(I.param.Name); });

} // namespace
