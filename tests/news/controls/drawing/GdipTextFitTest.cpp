// A text drawn into the box its own measure gave shows whole; a text that
// really does not fit its box is still wrapped, trimmed or ended with an
// ellipsis.
#include "GdipTestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

using namespace gdiptest;

namespace {

struct FontCase {
    const char* Family;
    float Size;
    int Style;
};

void PrintTo(const FontCase& F, std::ostream* Out)
{
    *Out << F.Family << ' ' << F.Size << "pt style " << F.Style;
}

// The list box's fonts, and other families, styles and sizes with glyphs
// whose ink reaches past their advance.
const FontCase kFonts[] = {
    { "Tahoma", 8.0f, FontStyleRegular },
    { "Tahoma", 8.0f, FontStyleBold },
    { "Tahoma", 11.0f, FontStyleBold },
    { "Tahoma", 10.0f, FontStyleItalic | FontStyleUnderline },
    { "Tahoma", 8.25f, FontStyleRegular },
    { "Tahoma", 8.25f, FontStyleBold },
    { "Arial", 9.75f, FontStyleRegular },
    { "Arial", 9.75f, FontStyleBold },
    { "Arial", 11.0f, FontStyleItalic },
    { "Times New Roman", 12.5f, FontStyleItalic | FontStyleBold },
    { "Courier New", 10.5f, FontStyleRegular },
};

const char* const kTexts[] = {
    "Product 12345",
    "Kelvo What's New",
    "fly off",
    "Wolf",
    "jeff",
    "two lines\nof text",
    "office fjord ffi Wf",
    "\xc3\x9cn\xc3\xaf" "c\xc3\xb6" "d\xc3\xa9 \xc3\x86r\xc3\xb8",
    "tab\there",
    "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d",
    "Tom & &Jerry &&",
};

struct FormatCase {
    const char* Name;
    std::function<TGPStringFormat*()> Make;
};

const FormatCase kFormats[] = {
    { "none", [] { return static_cast<TGPStringFormat*>(nullptr); } },
    { "default", [] { return TGPStringFormat::GenericDefault(); } },
    { "typographic", [] { return TGPStringFormat::GenericTypographic(); } },
    { "line limit, ellipsis",
        [] {
            auto* f = new TGPStringFormat(StringFormatFlagsLineLimit);
            f->SetTrimming(StringTrimmingEllipsisCharacter);
            return f;
        } },
    { "no wrap, centred",
        [] {
            auto* f = new TGPStringFormat(StringFormatFlagsNoWrap);
            f->SetAlignment(StringAlignmentCenter);
            return f;
        } },
    { "hot-key letters shown",
        [] {
            auto* f = new TGPStringFormat(0);
            f->SetHotkeyPrefix(HotkeyPrefixShow);
            return f;
        } },
    { "far, word trimming",
        [] {
            auto* f = new TGPStringFormat(0);
            f->SetAlignment(StringAlignmentFar);
            f->SetTrimming(StringTrimmingWord);
            return f;
        } },
};

const qreal kRatios[] = { 1.0, 1.25, 1.5, 2.0 };

// How text is rasterised (anti-aliased or one bit a pixel, a font of its
// own) and where it starts (on a pixel or between pixels), in pairs.
struct Rendering {
    TextRenderingHint Hint;
    QPointF At;
};
const Rendering kRenderings[] = {
    { TextRenderingHintAntiAlias, QPointF(7, 5) },
    { TextRenderingHintClearTypeGridFit, QPointF(7.4, 5.3) },
    { TextRenderingHintSingleBitPerPixelGridFit, QPointF(7.6, 5) },
};

QImage Draw(const QString& Text, const TGPFont& Font, const TGPRectF& Box, const TGPStringFormat* Format,
    qreal Ratio, TextRenderingHint Hint = TextRenderingHintAntiAlias)
{
    QImage img(int(std::ceil(320 * Ratio)), int(std::ceil(80 * Ratio)), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(Ratio);
    img.fill(Qt::white);
    QPainter p(&img);
    TGPGraphics g(&p);
    g.SetTextRenderingHint(Hint);
    TGPSolidBrush brush(0xFF000000u);
    g.DrawString(Text, -1, &Font, Box, Format, &brush);
    return img;
}

// Device pixels inside Box (rounded inwards) where two pictures differ.
int Differing(const QImage& A, const QImage& B, const TGPRectF& Box, qreal Ratio)
{
    const int x0 = int(std::ceil(Box.X * Ratio)), y0 = int(std::ceil(Box.Y * Ratio));
    const int x1 = int(std::floor((Box.X + Box.Width) * Ratio)),
              y1 = int(std::floor((Box.Y + Box.Height) * Ratio));
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!NearColor(
                    At(A, x, y), qRed(B.pixel(x, y)), qGreen(B.pixel(x, y)), qBlue(B.pixel(x, y)), 255, 8))
                ++n;
    return n;
}

} // namespace

// One font a case, so that its first draws meet glyphs not drawn before in
// the process.
class GdipTextFitInFont : public ::testing::TestWithParam<FontCase> { };

TEST_P(GdipTextFitInFont, TextDrawnIntoItsMeasuredBoxShowsWhole)
{
    QImage measuring = Canvas(4, 4);
    TGPGraphics mg(&measuring);
    const FontCase& fc = GetParam();
    const TGPFont font(QString::fromLatin1(fc.Family), fc.Size, fc.Style);
    for (const char* t : kTexts) {
        const QString text = QString::fromUtf8(t);
        for (const FormatCase& fmc : kFormats) {
            std::unique_ptr<TGPStringFormat> format(fmc.Make());
            TGPRectF m;
            int fitted = 0;
            mg.MeasureString(text, -1, &font, TGPRectF(0, 0, 300, 70), format.get(), m, &fitted);
            // A roomy box drawn from the same place is the picture to match;
            // it grows on the side away from the alignment.
            const StringAlignment align = format ? format->GetAlignment() : StringAlignmentNear;
            const float grow = 200;
            const float left = align == StringAlignmentCenter ? grow / 2
                : align == StringAlignmentFar                 ? grow
                                                              : 0;
            for (const qreal ratio : kRatios) {
                for (const Rendering& r : kRenderings) {
                    const std::string what = std::string(fc.Family) + " " + std::to_string(fc.Size)
                        + " style " + std::to_string(fc.Style) + ", \"" + t + "\", " + fmc.Name + ", ratio "
                        + std::to_string(ratio) + ", hint " + std::to_string(int(r.Hint)) + ", at "
                        + std::to_string(r.At.x());
                    const TGPRectF box(float(r.At.x()), float(r.At.y()), m.Width, m.Height);
                    // Measured again in that very box: every character fits.
                    TGPRectF again;
                    int fittedAgain = 0, lines = 0;
                    mg.MeasureString(text, -1, &font, box, format.get(), again, &fittedAgain, &lines);
                    EXPECT_EQ(fittedAgain, fitted) << what;
                    EXPECT_EQ(lines, text.count(QLatin1Char('\n')) + 1) << what;
                    EXPECT_FLOAT_EQ(again.Width, m.Width) << what;
                    const TGPRectF roomy(box.X - left, box.Y, box.Width + grow, box.Height);
                    const QImage first = Draw(text, font, box, format.get(), ratio, r.Hint);
                    const QImage whole = Draw(text, font, roomy, format.get(), ratio, r.Hint);
                    const QImage later = Draw(text, font, box, format.get(), ratio, r.Hint);
                    EXPECT_EQ(Differing(first, whole, box, ratio), 0) << "first draw: " << what;
                    EXPECT_EQ(Differing(later, whole, box, ratio), 0) << "later draw: " << what;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, GdipTextFitInFont, ::testing::ValuesIn(kFonts), [](const ::testing::TestParamInfo<FontCase>& I) {
        std::string name = std::string(I.param.Family) + std::to_string(int(I.param.Size * 100)) + "s"
            + std::to_string(I.param.Style);
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        return name;
    });

// A box a little narrower than the text's own still loses the end of it, in
// the way the format says.
TEST(GdipTextFit, TextInANarrowerBoxIsStillWrappedTrimmedOrEllipsised)
{
    QImage measuring = Canvas(4, 4);
    TGPGraphics g(&measuring);
    const QString text = QStringLiteral("Product 12345");
    struct Case {
        const char* Name;
        int Flags;
        StringTrimming Trimming;
        bool TallBox;
        QStringList Shows; // what the first line may show
        int Lines;
    };
    const QString ellipsis(QChar(0x2026));
    const std::unique_ptr<TGPStringFormat> typographic(TGPStringFormat::GenericTypographic());
    const Case cases[] = {
        { "character trimming", 0, StringTrimmingCharacter, false, { QStringLiteral("Product 1234") }, 1 },
        { "ellipsis", 0, StringTrimmingEllipsisCharacter, false,
            QStringList { QStringLiteral("Product 12") + ellipsis, QStringLiteral("Product 123") + ellipsis },
            1 },
        { "word trimming", 0, StringTrimmingWord, false, { QStringLiteral("Product") }, 1 },
        { "wrapped in a tall box", 0, StringTrimmingNone, true, { QStringLiteral("Product") }, 2 },
        { "no wrap, ellipsis", StringFormatFlagsNoWrap, StringTrimmingEllipsisCharacter, true,
            QStringList { QStringLiteral("Product 12") + ellipsis, QStringLiteral("Product 123") + ellipsis },
            1 },
    };
    for (const FontCase& fc : kFonts) {
        // An underline runs on under the blank where a line wraps.
        const TGPFont font(QString::fromLatin1(fc.Family), fc.Size, fc.Style & ~FontStyleUnderline);
        for (const Case& c : cases) {
            TGPStringFormat format(c.Flags);
            format.SetTrimming(c.Trimming);
            TGPRectF m;
            g.MeasureString(text, -1, &font, TGPRectF(0, 0, 300, 70), &format, m);
            // Short of the whole text by a quarter of its last digit.
            TGPRectF digit;
            g.MeasureString(QStringLiteral("5"), -1, &font, TGPRectF(0, 0, 0, 0), typographic.get(), digit);
            const TGPRectF box(0, 0, m.Width - digit.Width / 4, c.TallBox ? 3 * m.Height : m.Height);
            const std::string what
                = std::string(fc.Family) + " style " + std::to_string(fc.Style) + ", " + c.Name;

            int lines = 0;
            TGPRectF in;
            g.MeasureString(text, -1, &font, box, &format, in, nullptr, &lines);
            EXPECT_EQ(lines, c.Lines) << what;
            EXPECT_LE(in.Width, box.Width + 0.01f) << what;

            // What shows on the first line is the kept text drawn on its own.
            const qreal ratio = 1.5;
            TGPStringFormat plain(StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
            plain.SetTrimming(StringTrimmingNone);
            const TGPRectF line(box.X, box.Y, box.Width, m.Height);
            const QImage drawn = Draw(text, font, box, &format, ratio);
            bool matched = false;
            for (const QString& shows : c.Shows)
                matched
                    = matched || Differing(drawn, Draw(shows, font, line, &plain, ratio), line, ratio) == 0;
            EXPECT_TRUE(matched) << what;
        }
    }
}
