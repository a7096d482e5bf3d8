// A text drawn into the box its own measure gave shows whole; a text that
// really does not fit its box is still wrapped, trimmed or ended with an
// ellipsis.
#include "GdipTestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace gdiptest;

namespace {

struct FontCase {
    const char* Family;
    float Size;
    int Style;
};

// Sizes not used elsewhere in this binary, so the first draw meets glyphs
// no one has drawn yet.
const FontCase kFonts[] = {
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
    { "far, word trimming",
        [] {
            auto* f = new TGPStringFormat(0);
            f->SetAlignment(StringAlignmentFar);
            f->SetTrimming(StringTrimmingWord);
            return f;
        } },
};

const qreal kRatios[] = { 1.0, 1.25, 1.5, 2.0 };

QImage Draw(
    const QString& Text, const TGPFont& Font, const TGPRectF& Box, const TGPStringFormat* Format, qreal Ratio)
{
    QImage img(int(std::ceil(320 * Ratio)), int(std::ceil(80 * Ratio)), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(Ratio);
    img.fill(Qt::white);
    QPainter p(&img);
    TGPGraphics g(&p);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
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

TEST(GdipTextFit, TextDrawnIntoItsMeasuredBoxShowsWhole)
{
    QImage measuring = Canvas(4, 4);
    TGPGraphics mg(&measuring);
    for (const FontCase& fc : kFonts) {
        const TGPFont font(QString::fromLatin1(fc.Family), fc.Size, fc.Style);
        for (const char* t : kTexts) {
            const QString text = QString::fromUtf8(t);
            for (const FormatCase& fmc : kFormats) {
                std::unique_ptr<TGPStringFormat> format(fmc.Make());
                TGPRectF m;
                int fitted = 0;
                mg.MeasureString(text, -1, &font, TGPRectF(0, 0, 300, 70), format.get(), m, &fitted);
                for (const qreal ratio : kRatios) {
                    for (const QPointF at : { QPointF(7, 5), QPointF(7.4, 5.3) }) {
                        const std::string what = std::string(fc.Family) + " " + std::to_string(fc.Size)
                            + " style " + std::to_string(fc.Style) + ", \"" + t + "\", " + fmc.Name
                            + ", ratio " + std::to_string(ratio) + ", at " + std::to_string(at.x());
                        const TGPRectF box(float(at.x()), float(at.y()), m.Width, m.Height);
                        // Measured again in that very box: every character fits.
                        TGPRectF again;
                        int fittedAgain = 0, lines = 0;
                        mg.MeasureString(text, -1, &font, box, format.get(), again, &fittedAgain, &lines);
                        EXPECT_EQ(fittedAgain, fitted) << what;
                        EXPECT_EQ(lines, text.count(QLatin1Char('\n')) + 1) << what;
                        EXPECT_FLOAT_EQ(again.Width, m.Width) << what;
                        // The same text in a roomy box drawn from the same
                        // place is the picture to match, first draw and later.
                        // The roomy box grows on the side away from the alignment.
                        const StringAlignment align = format ? format->GetAlignment() : StringAlignmentNear;
                        const float grow = 200,
                                    left = align == StringAlignmentCenter ? grow / 2
                            : align == StringAlignmentFar                 ? grow
                                                                          : 0;
                        const TGPRectF roomy(box.X - left, box.Y, box.Width + grow, box.Height);
                        const QImage first = Draw(text, font, box, format.get(), ratio);
                        const QImage whole = Draw(text, font, roomy, format.get(), ratio);
                        const QImage later = Draw(text, font, box, format.get(), ratio);
                        EXPECT_EQ(Differing(first, whole, box, ratio), 0) << "first draw: " << what;
                        EXPECT_EQ(Differing(later, whole, box, ratio), 0) << "later draw: " << what;
                    }
                }
            }
        }
    }
}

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
        const TGPFont font(QString::fromLatin1(fc.Family), fc.Size, fc.Style);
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
