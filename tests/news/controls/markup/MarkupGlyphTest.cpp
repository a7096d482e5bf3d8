// Text the engine places glyph by glyph from the font (instead of shaping
// each word) must measure and look exactly as the painter shapes it word
// by word: kerning, ligatures, accents, other scripts and fallback fonts.

#include "MarkupTestSupport.h"

#include "drawing/VorevAvuLuxSmoothGDIP.h"

#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace markuptest;

namespace {

struct FontCase {
    // Font() reads the first character, so this must not be null.
    const char* Name; // empty: the default font
    int Size;
    TFontStyles Style;
};

const FontCase kFonts[] = {
    { "", 8, {} },
    { "", 8, fsBold },
    { "", 11, fsItalic },
    { "Arial", 10, {} },
    { "Times New Roman", 12, fsBold },
    { "", 8, fsUnderline },
    { "", 10, TFontStyles { fsBold, fsStrikeOut } },
    { "Arial", 9, TFontStyles { fsUnderline, fsStrikeOut } },
};

// Gives the same 13 texts on each call, seven fixed and six generated, because the generator is
// seeded anew with the same number. Both tests therefore see the same words.
QStringList texts()
{
    QStringList t = {
        "To Ya AV Wa LT Te Vo y. r, F. P, Tj",
        "fi fl ffi ffl office waffle efficient",
        "caf\u00e9 na\u00efve \u00c5ngstr\u00f6m \u0153uvre \u0141\u00f3d\u017a \u0107wier\u0107",
        "3.14, (x) [y] {z} 10% \"q\" 'a' a-b a_b a/b @home #1 $5",
        "Hello \u041f\u0440\u0438\u0432\u0435\u0442 \u03b3\u03b5\u03b9\u03ac",
        "mixed \u05e9\u05dc\u05d5\u05dd and \u0645\u0631\u062d\u0628\u0627 text",
        "wide \u6f22\u5b57 e\u0301 marks \u00a0nbsp",
    };
    // New words of random letters, as feeds bring them.
    QRandomGenerator rng(7);
    for (int n = 0; n < 6; ++n) {
        QString s;
        for (int k = 0; k < 12; ++k) {
            const int len = 1 + int(rng.bounded(9));
            for (int i = 0; i < len; ++i) {
                // 0 to 25 give a lower-case letter, 26 to 51 a capital and 52 to 59 one of the
                // eight marks: 27 becomes "B" and 53 a full stop.
                const int r = int(rng.bounded(60));
                s += QChar(r < 26 ? u'a' + r : r < 52 ? u'A' + r - 26 : u"'.,-;:!?"[r - 52]);
            }
            s += u' ';
        }
        // Drops the blank that follows the last word.
        t << s.trimmed();
    }
    return t;
}

// The runs the engine measures and draws one after another on a line.
QStringList runsOf(const QString& Text)
{
    // A blank stays with the word before it: "a b" gives "a " and "b". A second blank in a row
    // becomes a run of its own, and joining the runs gives the text back.
    QStringList runs;
    qsizetype from = 0;
    for (qsizetype i = 0; i < Text.size(); ++i)
        if (Text[i] == u' ') {
            runs << Text.mid(from, i + 1 - from);
            from = i + 1;
        }
    // The last word has no blank after it, so the loop has not added it.
    if (from < Text.size())
        runs << Text.mid(from);
    return runs;
}

class MarkupGlyphs : public ::testing::TestWithParam<FontCase> {
protected:
    TFont Font()
    {
        TFont f;
        // An empty name leaves the name a new TFont starts with.
        if (*GetParam().Name)
            f.SetName(GetParam().Name);
        f.SetSize(GetParam().Size);
        f.SetStyle(GetParam().Style);
        f.SetColor(clBlack);
        return f;
    }
};

TEST_P(MarkupGlyphs, RunsMeasureAsThePainterShapesThem)
{
    const TFont font = Font();
    const QFontMetrics fm(font.ToQFont());
    for (const QString& text : texts()) {
        In in;
        in.Font = &font;
        // Wide enough to keep each text on one line, so its width is the sum of its runs.
        in.Rect = TRect(0, 0, 100000, 300);
        in.Text = text;
        // The sum is taken run by run because each advance is a whole number of pixels and kerning
        // across a run boundary is left out. Measuring the whole text at once could give another
        // width.
        int expected = 0;
        for (const QString& run : runsOf(text))
            expected += fm.horizontalAdvance(run);
        // Measured twice: once new, once from what the first kept.
        for (int pass = 0; pass < 2; ++pass)
            EXPECT_EQ(Measure(in).Width, expected + 2) << qPrintable(text) << " pass " << pass;
    }
}

// A white image of Size at Ratio device pixels per pixel.
QImage whiteImage(QSize Size, qreal Ratio)
{
    // The image is sized in device pixels, while painting uses logical ones: 100 by 20 at ratio
    // 1.25 is stored as 125 by 25.
    QImage img((QSizeF(Size) * Ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(Ratio);
    img.fill(Qt::white);
    return img;
}

// Paints the runs with QPainter as the reference, then compares the engine's drawing with it pixel
// by pixel, with no tolerance. Each font goes through 13 texts, 4 ratios and 4 passes, so 208
// comparisons.
TEST_P(MarkupGlyphs, RunsLookAsThePainterDrawsThemWordByWord)
{
    const TFont font = Font();
    const QFont qf = font.ToQFont();
    const QFontMetrics fm(qf);
    for (const qreal ratio : { 1.0, 1.25, 1.5, 2.0 })
        for (const QString& text : texts()) {
            // The spare 40 pixels leave room for the left margin and for run advances that add up
            // to more than the whole text's.
            const QSize size(fm.horizontalAdvance(text) + 40, fm.height() + 8);
            QImage expected = whiteImage(size, ratio);
            {
                // The inner scope ends the painter before the image is read.
                QPainter p(&expected);
                p.setFont(qf);
                p.setPen(Qt::black);
                // Starts 1 pixel in, where the engine's line starts; drawText takes the baseline,
                // hence the ascent as y.
                int x = 1;
                for (const QString& run : runsOf(text)) {
                    p.drawText(x, fm.ascent(), run);
                    x += fm.horizontalAdvance(run);
                }
            }
            // New, then again (runs drawn often keep what they need).
            for (int pass = 0; pass < 4; ++pass) {
                // A fresh white image for each pass, since drawing over the previous one would
                // darken smoothed edges and hide missing glyphs.
                QImage drawn = whiteImage(size, ratio);
                {
                    TGPGraphics g(&drawn);
                    // These only receive results; the test judges the pixels alone.
                    QString anchor, plain, info;
                    int w = 0, h = 0, count = 0, number = 0;
                    TRect anchorRect;
                    DrawMarkup(&g, &font, text, TRect(0, 0, 100000, 300), nullptr, -1, -1, -1, -1, 0, false,
                        false, false, false, false, false, true, 1.0, clBlue, clNone, clNone, clGray, anchor,
                        plain, info, w, h, count, number, anchorRect, nullptr, nullptr, 2);
                }
                // Grows to the box around all differing pixels and stays null if there are none.
                // The failure message gives it in device pixels, so at ratio 2.0 an x of 40 is
                // logical 20.
                QRect diff;
                for (int y = 0; y < drawn.height(); ++y)
                    for (int x = 0; x < drawn.width(); ++x)
                        if (drawn.pixel(x, y) != expected.pixel(x, y))
                            diff |= QRect(x, y, 1, 1);
                EXPECT_TRUE(diff.isNull())
                    << qPrintable(text) << " at " << ratio << " pass " << pass << " differs in " << diff.x()
                    << "," << diff.y() << " " << diff.width() << "x" << diff.height();
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Markup, MarkupGlyphs, ::testing::ValuesIn(kFonts));

} // namespace
