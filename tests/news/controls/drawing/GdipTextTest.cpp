// Fonts, string formats, and the text routines of the markup engine.
#include "GdipTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gdiptest;

namespace {

// Columns and rows holding ink (any alpha) in an image.
QRect InkBounds(const QImage& Img)
{
    // Starts as a null rectangle, which united() replaces with the first ink pixel's square. An
    // image without ink therefore returns a rectangle whose isEmpty() is true. Pixels with an
    // alpha of 40 or less are skipped, so faint antialiased fringes do not widen the box.
    QRect r;
    for (int y = 0; y < Img.height(); ++y)
        for (int x = 0; x < Img.width(); ++x)
            if (qAlpha(Img.pixel(x, y)) > 40)
                r = r.united(QRect(x, y, 1, 1));
    return r;
}

constexpr ARGB Black = 0xFF000000u;

TFont MakeTFont(const QString& Name, int Size, TFontStyles Style = {})
{
    TFont f;
    f.SetName(Name);
    f.SetSize(Size);
    f.SetStyle(Style);
    return f;
}

} // namespace

TEST(GdipText, MakeFontMapsNamesFallsBackToArialAndCarriesStyleBits)
{
    QImage img = Canvas(4, 4);
    TGPGraphics g(&img);
    struct Case {
        QString Name;
        QString Family;
    };
    // An unknown name must end up with the same family as Arial, while Tahoma has a substitute of
    // its own.
    const Case cases[] = {
        { QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans") },
        { QStringLiteral("Arial"), QStringLiteral("Liberation Sans") },
        { QStringLiteral("No Such Family 123"), QStringLiteral("Liberation Sans") },
    };
    for (const Case& c : cases) {
        const TFont f = MakeTFont(c.Name, 10, TFontStyles { fsBold, fsItalic, fsUnderline, fsStrikeOut });
        // MakeFont hands over a new font that the caller must delete, so each result goes straight
        // into a unique_ptr.
        std::unique_ptr<TGPFont> font(g.MakeFont(&f));
        EXPECT_EQ(font->FamilyName(), c.Family) << c.Name.toStdString();
        EXPECT_EQ(font->GetStyle(), FontStyleBold | FontStyleItalic | FontStyleUnderline); // no strike-out
        EXPECT_EQ(font->GetUnit(), UnitPoint);
        EXPECT_FLOAT_EQ(font->GetSize(), 10);
    }
}

TEST(GdipText, MeasuringGrowsWithTextAndWrapsInNarrowRectangles)
{
    QImage img = Canvas(4, 4);
    TGPGraphics g(&img);
    const TFont f = MakeTFont(QStringLiteral("Tahoma"), 8);
    // Widths are only compared with each other, because the exact numbers depend on the installed
    // fonts. The heights must be equal, since both strings take one line.
    EXPECT_LT(g.TextWidth(QStringLiteral("ab"), &f), g.TextWidth(QStringLiteral("abcdef"), &f));
    EXPECT_EQ(g.TextHeight(QStringLiteral("ab"), &f), g.TextHeight(QStringLiteral("abcdef"), &f));

    TGPFont font(QStringLiteral("Tahoma"), 8);
    TGPRectF one, wrapped, nowrap;
    const QString text = QStringLiteral("several words that need more than one line");
    // A box 10000 wide keeps the whole text on one line, so one.Height serves as the line height
    // that the other two results are judged by.
    g.MeasureString(text, -1, &font, TGPRectF(0, 0, 10000, 10000), nullptr, one);
    g.MeasureString(text, -1, &font, TGPRectF(0, 0, 80, 10000), nullptr, wrapped);
    TGPStringFormat noWrap(StringFormatFlagsNoWrap);
    g.MeasureString(text, -1, &font, TGPRectF(0, 0, 80, 10000), &noWrap, nowrap);
    // More than 2.5 line heights means the text broke into at least three lines in the 80-wide
    // box.
    EXPECT_GT(wrapped.Height, 2.5f * one.Height);
    EXPECT_LE(wrapped.Width, 80.0f);
    // The same 80-wide box must give a single line once wrapping is off, so only the flag accounts
    // for the difference from the wrapped result.
    EXPECT_FLOAT_EQ(nowrap.Height, one.Height);
}

TEST(GdipText, DrawTextCalcRectAppliesTheMarginAndMeasuresTrailingBlanks)
{
    QImage img = Canvas(300, 60);
    TGPGraphics g(&img);
    struct Case {
        int Size;
        int Margin; // 2, plus round((size - 8) / 1.5) above 8 points
    };
    // Worked through the formula: 11 gives 3 / 1.5 = 2, plus 2 is 4; 14 gives 6 / 1.5 = 4, so 6;
    // 20 gives 12 / 1.5 = 8, so 10. Size 8 keeps the bare 2.
    for (const Case& c : { Case { 8, 2 }, Case { 11, 4 }, Case { 14, 6 }, Case { 20, 10 } }) {
        const TFont f = MakeTFont(QStringLiteral("Tahoma"), c.Size);
        std::unique_ptr<TGPFont> font(g.MakeFont(&f));
        TGPRectF box;
        g.MeasureString(QStringLiteral("Hello"), -1, font.get(), TGPRectF(10, 5, 1000, 0), nullptr, box);
        // Only the top left corner carries information here. With DT_CALCRECT the call fills in
        // Right and Bottom from the measured text and returns the height.
        TRect r(10, 5, 10, 5);
        const int h = g.DrawText(QStringLiteral("Hello"), -1, r, &f, DT_CALCRECT);
        // The margin comes off before rounding, not after: a box 33.4 wide with a margin of 4
        // gives 29.4, rounded to 29, so Right is 39. The height below has no margin taken off.
        EXPECT_EQ(r.Right, 10 + int(std::nearbyint(box.Width - c.Margin))) << "size " << c.Size;
        EXPECT_EQ(h, r.Bottom - r.Top);
        EXPECT_EQ(r.Bottom, 5 + int(std::nearbyint(box.Height)));
    }
    // The trailing blank counts; a lone blank is not replaced.
    const TFont f = MakeTFont(QStringLiteral("Tahoma"), 8);
    // Both rectangles start at 0, so Right is directly the measured width and the two can be
    // compared.
    TRect a(0, 0, 0, 0), b(0, 0, 0, 0);
    g.DrawText(QStringLiteral("ab"), -1, a, &f, DT_CALCRECT);
    g.DrawText(QStringLiteral("ab "), -1, b, &f, DT_CALCRECT);
    EXPECT_GT(b.Right, a.Right);
    // Nothing was painted while measuring.
    EXPECT_TRUE(InkBounds(img).isEmpty());
}

TEST(GdipText, DrawTextPaintsBackgroundThenTextAtTheRectangle)
{
    QImage img = Canvas(200, 40);
    {
        TGPGraphics g(&img);
        TFont f = MakeTFont(QStringLiteral("Tahoma"), 10);
        f.SetColor(clBlack);
        // The rectangle has no size of its own. Even without DT_CALCRECT the call must widen it to
        // the text, which the check on Right relies on.
        TRect r(20, 10, 20, 10);
        g.DrawText(QStringLiteral("Wide text"), -1, r, &f, 0, clYellow);
        EXPECT_GT(r.Right, 60);
        // Background from one pixel right of the left edge.
        EXPECT_EQ(At(img, 20, r.Top + 1).alpha(), 0);
        EXPECT_TRUE(NearColor(At(img, 21, r.Top + 1), 255, 255, 0, 255, 30));
    }
    // Dark ink inside the background.
    bool ink = false;
    // Yellow has a red value of 255, so a red below 100 marks a glyph pixel rather than the
    // background. The scan starts at column 22 because column 20 is still transparent, and stops
    // at 60, which r.Right is known to exceed.
    for (int x = 22; x < 60; ++x)
        for (int y = 12; y < 25; ++y)
            ink |= At(img, x, y).red() < 100;
    EXPECT_TRUE(ink);
}

TEST(GdipText, AlignmentPlacesTextInsideTheLayoutRectangle)
{
    struct Case {
        StringAlignment H, V;
        bool Left, Right, Top, Bottom; // which quarter the ink sits in
    };
    const Case cases[] = {
        { StringAlignmentNear, StringAlignmentNear, true, false, true, false },
        { StringAlignmentFar, StringAlignmentFar, false, true, false, true },
        { StringAlignmentCenter, StringAlignmentCenter, false, false, false, false },
    };
    for (const Case& c : cases) {
        // A fresh image for each case keeps the ink of one alignment out of the bounds of the
        // next.
        QImage img = Canvas(300, 100);
        {
            TGPGraphics g(&img);
            TGPFont font(QStringLiteral("Tahoma"), 9);
            TGPStringFormat fmt;
            fmt.SetAlignment(c.H);
            fmt.SetLineAlignment(c.V);
            TGPSolidBrush b(Black);
            g.DrawString(QStringLiteral("Caption"), -1, &font, TGPRectF(0, 0, 300, 100), &fmt, &b);
        }
        const QRect ink = InkBounds(img);
        // Must stop the test here: a null rectangle has left and top 0, right and bottom -1, which
        // would satisfy all four checks of the Near case although nothing was drawn.
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_EQ(ink.left() < 20, c.Left) << c.H;
        EXPECT_EQ(ink.right() > 280, c.Right) << c.H;
        EXPECT_EQ(ink.top() < 10, c.Top) << c.V;
        EXPECT_EQ(ink.bottom() > 90, c.Bottom) << c.V;
        // Only the centred case has neither flag set, so only there is the middle of the ink
        // compared with the middle of the 300 by 100 layout box. The tolerance covers the uneven
        // shapes of the letters.
        if (!c.Left && !c.Right) {
            EXPECT_NEAR(ink.center().x(), 150, 4);
        }
        if (!c.Top && !c.Bottom) {
            EXPECT_NEAR(ink.center().y(), 50, 5);
        }
    }
}

TEST(GdipText, HotkeyPrefixUnderlinesOrHidesTheMarkedLetter)
{
    QImage img = Canvas(4, 4);
    TGPGraphics g(&img);
    TGPFont font(QStringLiteral("Tahoma"), 10);
    // Measures a string under one prefix mode with a new format each time, so no setting carries
    // over between the comparisons below.
    auto width = [&](const QString& s, HotkeyPrefix p) {
        TGPStringFormat fmt;
        fmt.SetHotkeyPrefix(p);
        TGPRectF box;
        g.MeasureString(s, -1, &font, TGPRectF(0, 0, 1000, 1000), &fmt, box);
        return box.Width;
    };
    // With Show the ampersand is taken out before measuring, and the underline it leaves adds no
    // width.
    EXPECT_FLOAT_EQ(
        width(QStringLiteral("&File"), HotkeyPrefixShow), width(QStringLiteral("File"), HotkeyPrefixNone));
    EXPECT_FLOAT_EQ(
        width(QStringLiteral("&File"), HotkeyPrefixHide), width(QStringLiteral("File"), HotkeyPrefixNone));
    // With None the ampersand is an ordinary character and takes up room.
    EXPECT_GT(
        width(QStringLiteral("&File"), HotkeyPrefixNone), width(QStringLiteral("File"), HotkeyPrefixNone));
    // A doubled ampersand stands for one literal ampersand and marks no letter, so "A&&B" must
    // measure like a plain "A&B".
    EXPECT_FLOAT_EQ(
        width(QStringLiteral("A&&B"), HotkeyPrefixShow), width(QStringLiteral("A&B"), HotkeyPrefixNone));

    // Shown: a line under the letter; hidden: none.
    auto inkBelowBaseline = [&](HotkeyPrefix p) {
        QImage out = Canvas(100, 40);
        {
            TGPGraphics gg(&out);
            TGPStringFormat fmt;
            fmt.SetHotkeyPrefix(p);
            TGPSolidBrush b(Black);
            // The letter o has no descender, so the lowest ink is the bottom of the letters unless
            // an underline is drawn beneath the first one. That makes ink.bottom() enough to tell
            // the two modes apart.
            gg.DrawString(QStringLiteral("&ooo"), -1, &font, TGPRectF(0, 0, 100, 40), &fmt, &b);
        }
        const QRect ink = InkBounds(out);
        return ink.bottom();
    };
    EXPECT_GT(inkBelowBaseline(HotkeyPrefixShow), inkBelowBaseline(HotkeyPrefixHide));
}

TEST(GdipText, VerticalTextRunsDownTheBox)
{
    QImage img = Canvas(60, 200);
    TGPFont font(QStringLiteral("Tahoma"), 10);
    TGPStringFormat fmt(StringFormatFlagsDirectionVertical);
    TGPRectF box;
    {
        TGPGraphics g(&img);
        TGPSolidBrush b(0xFF000000u);
        g.DrawString(QStringLiteral("Vertical caption"), -1, &font, TGPRectF(10, 10, 40, 180), &fmt, &b);
        // Measured with the same box and format as the drawing, which spans x from 10 to 50 and y
        // from 10 to 190.
        g.MeasureString(QStringLiteral("Vertical caption"), -1, &font, TGPRectF(10, 10, 40, 180), &fmt, box);
    }
    const QRect ink = InkBounds(img);
    EXPECT_GT(ink.height(), 3 * ink.width()); // tall, not wide
    EXPECT_GT(ink.right(), 35); // the first line hugs the right edge
    // The measured box is given as it lies on the image: the length of the caption is its Height
    // and the thickness of the line its Width. Its right edge must meet the layout's, 10 + 40 =
    // 50.
    EXPECT_GT(box.Height, 3 * box.Width);
    EXPECT_NEAR(box.X + box.Width, 50, 1);
}

TEST(GdipText, TabStopsSetWhereTabbedTextGoes)
{
    QImage img = Canvas(4, 4);
    TGPGraphics g(&img);
    TGPFont font(QStringLiteral("Tahoma"), 9);
    TGPStringFormat fmt(StringFormatFlagsNoWrap);
    // The tab after "a" jumps to 100 and "b" starts there, so the total is 100 plus one narrow
    // letter. Without the stop the result would not fall between 100 and 120 except by chance.
    const float stops[] = { 100.0f };
    fmt.SetTabStops(0.0f, 1, stops);
    TGPRectF box;
    g.MeasureString(QStringLiteral("a\tb"), -1, &font, TGPRectF(0, 0, 1000, 0), &fmt, box);
    EXPECT_GT(box.Width, 100.0f);
    EXPECT_LT(box.Width, 120.0f);
}

TEST(GdipText, TrimmingEndsTheLastVisibleLineWithAnEllipsisAtAWord)
{
    QImage img = Canvas(4, 4);
    TGPGraphics g(&img);
    TGPFont font(QStringLiteral("Tahoma"), 9);
    const QString text = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta");
    TGPRectF one;
    g.MeasureString(text, -1, &font, TGPRectF(0, 0, 10000, 10000), nullptr, one);

    TGPStringFormat fmt(StringFormatFlagsNoWrap);
    fmt.SetTrimming(StringTrimmingEllipsisWord);
    TGPRectF box;
    int fitted = 0, lines = 0;
    // The box is exactly one line high and far too narrow for the text, so trimming has to act.
    // The lower limit of 40 makes sure that words remain and not just the ellipsis.
    g.MeasureString(text, -1, &font, TGPRectF(0, 0, 120, one.Height), &fmt, box, &fitted, &lines);
    EXPECT_EQ(lines, 1);
    EXPECT_LE(box.Width, 120.0f);
    EXPECT_GT(box.Width, 40.0f);

    // Several lines high, more text than fits: only whole lines remain.
    TGPStringFormat wrap;
    wrap.SetTrimming(StringTrimmingEllipsisWord);
    // A height of 2.5 lines has room for two whole lines. The half line left over must not count
    // as a third.
    g.MeasureString(text, -1, &font, TGPRectF(0, 0, 80, one.Height * 2.5f), &wrap, box, &fitted, &lines);
    EXPECT_EQ(lines, 2);
    EXPECT_LE(box.Height, one.Height * 2.5f);
}
