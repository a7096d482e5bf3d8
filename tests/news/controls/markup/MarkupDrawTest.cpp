// What drawn markup looks like: colours, backgrounds, underlines, sub- and
// superscript, error marking, rules, shadows, bullets and images, checked
// at the pixels that matter.

#include "MarkupTestSupport.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QStyle>

#include <gtest/gtest.h>

using namespace markuptest;

namespace {

class MarkupDraw : public ::testing::Test {
protected:
    MarkupDraw()
    {
        Font.SetSize(16);
        Font.SetColor(clBlack);
        In.Font = &Font;
    }
    int Gh() const { return GH(16); }
    int Wd(const QString& t, TFontStyles s = {}) const { return W(t, 16, s); }
    // The box of the first line's text (the line starts 1 pixel in).
    QRect LineBox(int Width) const { return QRect(1, 0, Width, Gh()); }

    TFont Font;
    markuptest::In In;
};

struct ColorCase {
    const char* Name;
    QString Markup;
    bool Selected;
    bool ExpectRed;
};

void PrintTo(const ColorCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MarkupTextColor : public MarkupDraw, public ::testing::WithParamInterface<ColorCase> { };

TEST_P(MarkupTextColor, RunHasTheTaggedColour)
{
    const ColorCase& c = GetParam();
    In.Text = c.Markup;
    In.Selected = c.Selected;
    In.AnchorColor = clRed;
    const QImage img = Draw(In);
    const QRect box = LineBox(Wd("MMMM"));
    const int red = CountPixels(img, box, IsReddish);
    const int dark = CountPixels(img, box, IsDark);
    if (c.ExpectRed) {
        EXPECT_GT(red, 20);
        EXPECT_EQ(dark, 0);
    } else {
        EXPECT_EQ(red, 0);
        EXPECT_GT(dark, 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Markup, MarkupTextColor,
    ::testing::Values(ColorCase { "Hex", "<FONT color=\"#ff0000\">MMMM</FONT>", false, true },
        ColorCase { "Name", "<FONT COLOR=\"clRed\">MMMM</FONT>", false, true },
        ColorCase { "UnknownNameIsBlack", "<FONT color=\"red\">MMMM</FONT>", false, false },
        ColorCase { "BgColorIsNotColor", "<FONT bgcolor=\"clRed\"></FONT>MMMM", false, false },
        ColorCase { "SelectedIgnoresColours", "<FONT color=\"clRed\">MMMM", true, false },
        ColorCase { "ClosingRestores", "<FONT color=\"clRed\"></FONT>MMMM", false, false },
        ColorCase { "StrayHighlightClose", "</H>MMMM", false, false },
        ColorCase { "Anchor", "<A href=\"x\">MMMM</A>", false, true },
        ColorCase { "SelectedAnchorKeepsTheFontColour", "<A href=\"x\">MMMM</A>", true, false }));

TEST_F(MarkupDraw, BackgroundTagsFillBehindTheRun)
{
    const QColor highlight = TColorToQColor(clHighlight);
    struct {
        QString Markup;
        QColor Bk;
    } const cases[] = {
        { "<FONT bgcolor=\"clYellow\">MMMM</FONT>", QColor(255, 255, 0) },
        { "<P bgcolor=\"#00FF00\">MMMM</P>", QColor(0, 255, 0) },
        { "<BODY bgcolor=\"clAqua\">MMMM", QColor(0, 255, 255) },
        { "<HI>MMMM</HI>", highlight },
    };
    for (const auto& c : cases) {
        In.Text = c.Markup;
        const QImage img = Draw(In);
        // The top-left corner of a run is background (glyphs start lower).
        EXPECT_EQ(img.pixelColor(2, 1), c.Bk) << c.Markup.toStdString();
        EXPECT_GT(CountPixels(img, LineBox(Wd("MMMM")), IsInk), Wd("MMMM") * Gh() / 2);
        // Nothing behind the text after the closing tag or outside the run.
        EXPECT_EQ(img.pixelColor(Wd("MMMM") + 10, 1), QColor(Qt::white)) << c.Markup.toStdString();
    }
    In.Text = "<FONT bgcolor=\"clYellow\">MM</FONT>MM";
    const QImage img = Draw(In);
    EXPECT_EQ(img.pixelColor(2, 1), QColor(255, 255, 0));
    EXPECT_EQ(img.pixelColor(1 + Wd("MM") + 2, 1), QColor(Qt::white));
    // Selected texts get no markup backgrounds.
    In.Selected = true;
    In.Text = "<FONT bgcolor=\"clYellow\">MMMM</FONT>";
    EXPECT_EQ(Draw(In).pixelColor(2, 1), QColor(Qt::white));
}

TEST_F(MarkupDraw, BoldRunIsWiderAndBlacker)
{
    In.Text = "MMMM";
    const QImage plain = Draw(In);
    In.Text = "<B>MMMM</B>";
    const QImage bold = Draw(In);
    const QRect area(0, 0, 200, Gh());
    EXPECT_GT(InkBox(bold, area).width(), InkBox(plain, area).width());
    EXPECT_GT(CountPixels(bold, area, IsDark), CountPixels(plain, area, IsDark));
}

TEST_F(MarkupDraw, AnchorsAreUnderlinedInTheAnchorColour)
{
    In.Text = "<A href=\"x\">link here</A> plain";
    In.AnchorColor = clRed;
    const QImage img = Draw(In);
    kelvotest::saveScreenshot(img, "markup_anchor");
    const QFontMetrics fm = Metrics(16);
    const int linkW = Wd("link here");
    // A red underline row runs under the whole link, through the blank.
    int bestRow = -1, bestCount = 0;
    for (int y = fm.ascent(); y < Gh(); ++y) {
        const int n = CountPixels(img, QRect(1, y, linkW, 1), IsReddish);
        if (n > bestCount) {
            bestCount = n;
            bestRow = y;
        }
    }
    ASSERT_GE(bestRow, 0);
    EXPECT_GE(bestCount, linkW - 3);
    // The text after the anchor is back in the font colour, not underlined.
    const QRect after(1 + linkW + Wd(" "), 0, Wd("plain"), Gh());
    EXPECT_EQ(CountPixels(img, after, IsReddish), 0);
    EXPECT_LT(CountPixels(img, QRect(after.left(), bestRow, after.width(), 1), IsDark), after.width() / 2);
}

// Runs drawn often are drawn from kept glyphs: those must look as the first
// drawing did, lines through and under the text included.
TEST_F(MarkupDraw, RepeatedDrawingsLookLikeTheFirst)
{
    In.Text = "<A href=\"x\">link here</A> <U>under</U> <S>struck</S> plain";
    In.AnchorColor = clRed;
    const QImage first = Draw(In);
    for (int i = 1; i < 6; ++i) {
        const QImage again = Draw(In);
        QRect diff;
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x)
                if (first.pixel(x, y) != again.pixel(x, y))
                    diff |= QRect(x, y, 1, 1);
        EXPECT_TRUE(diff.isNull()) << "drawing " << i + 1 << " differs in " << diff.x() << "," << diff.y()
                                   << " " << diff.width() << "x" << diff.height();
    }
}

TEST_F(MarkupDraw, UnderlineStopsWithTheLastWordOfALine)
{
    In.Text = "<A href=\"x\">alpha beta</A>";
    In.AnchorColor = clRed;
    In.Rect = TRect(0, 0, Wd("alpha beta") - 2, 200);
    const QImage img = Draw(In);
    const int alphaEnd = 1 + Wd("alpha");
    EXPECT_GT(CountPixels(img, QRect(1, 0, Wd("alpha"), Gh()), IsReddish), 20);
    EXPECT_EQ(CountPixels(img, QRect(alphaEnd + 1, 0, Wd(" ") - 1, Gh()), IsReddish), 0);
}

TEST_F(MarkupDraw, HoverEffectsOnlyForTheHoveredAnchor)
{
    In.Text = "<A href=\"a\">MM</A> <A href=\"b\">MM</A>";
    In.HoverEffects = true;
    In.HoverAnchor = 2;
    In.HoverColor = clYellow;
    In.HoverTextColor = clRed;
    In.AnchorColor = clBlue;
    const QImage img = Draw(In);
    const int second = 1 + Wd("MM") + Wd(" ");
    EXPECT_EQ(img.pixelColor(second + 1, 1), QColor(255, 255, 0));
    EXPECT_EQ(img.pixelColor(2, 1), QColor(Qt::white));
    EXPECT_GT(CountPixels(img, QRect(second, 0, Wd("MM"), Gh()), IsReddish), 20);
    EXPECT_EQ(CountPixels(img, QRect(1, 0, Wd("MM"), Gh()), IsReddish), 0);
}

TEST_F(MarkupDraw, BlinkingTextVanishesInItsOffPhase)
{
    In.Text = "<BLINK>MMMM</BLINK>";
    In.Blink = false;
    EXPECT_EQ(CountPixels(Draw(In), QRect(0, 0, 200, Gh()), IsInk), 0);
    In.Blink = true;
    EXPECT_GT(CountPixels(Draw(In), QRect(0, 0, 200, Gh()), IsDark), 20);
}

TEST_F(MarkupDraw, SubAndSuperscriptMoveTheRun)
{
    In.Rect = TRect(0, 20, 400, 300); // room above for the superscript
    auto inkOfTwo = [&](const QString& markup) {
        In.Text = markup;
        const QImage img = Draw(In);
        const int left = 1 + Wd("x");
        return InkBox(img, QRect(left, 0, Wd("2"), 100));
    };
    const QRect normal = inkOfTwo("x2");
    const QRect sub = inkOfTwo("x<SUB>2</SUB>");
    const QRect sup = inkOfTwo("x<SUP>2</SUP>");
    EXPECT_EQ(sub.top() - normal.top(), (Gh() / 2) / 2);
    EXPECT_EQ(normal.top() - sup.top(), (Gh() / 2) / 2);
}

TEST_F(MarkupDraw, ErrorMarkingDrawsARedZigzagUnderTheRun)
{
    In.Text = "<E>wrng</E> fine";
    const QImage img = Draw(In, QSize(300, 60));
    const int w = Wd("wrng");
    const QRect band(0, Gh() - 4, w + 4, 3); // bottom - 4 .. bottom - 2
    EXPECT_GT(CountPixels(img, band, IsReddish), w / 2);
    EXPECT_EQ(CountPixels(img, QRect(1 + w + Wd(" ") + 4, 0, 100, Gh()), IsReddish), 0);
}

// The zigzag is tied to the column, not to the run: at every column that is
// a multiple of 4 it is at its top (bottom - 4), two columns on at its
// bottom (bottom - 2), so the marks of neighbouring runs join up.
TEST_F(MarkupDraw, ErrorZigzagKeepsItsPhaseWhereverTheRunStarts)
{
    const int bottom = Gh();
    for (int offset = 0; offset < 4; ++offset) {
        In.Text = QString("<OF x=\"%1\"><E>wrng</E>").arg(offset);
        const QImage img = Draw(In, QSize(300, 60));
        const int left = 1 + offset;
        const int x0 = left & ~1;
        for (int x = x0 + 2; x < left + Wd("wrng") - 2; x += 2) {
            const bool top = x % 4 == 0;
            EXPECT_TRUE(IsReddish(img.pixelColor(x, top ? bottom - 4 : bottom - 2))) << offset << " x " << x;
            EXPECT_FALSE(IsReddish(img.pixelColor(x, top ? bottom - 2 : bottom - 4))) << offset << " x " << x;
        }
    }
}

TEST_F(MarkupDraw, RuleRunsOnePixelBelowTheLine)
{
    In.Text = "ab<HR>cd";
    In.Rect = TRect(0, 0, 200, 200);
    const QImage img = Draw(In, QSize(220, 80));
    const int y = Gh() + 2 + 1; // line bottom (with spacing) + 1
    EXPECT_GE(CountPixels(img, QRect(Wd("ab") + 2, y, 150, 1), IsDark), 140);
    EXPECT_EQ(CountPixels(img, QRect(Wd("ab") + 2, y + 1, 150, 1), IsDark), 0);
}

TEST_F(MarkupDraw, ShadowIsOffsetInTheShadowColour)
{
    In.Text = "<SH>MMMM</SH>";
    In.ShadowColor = clRed;
    In.ShadowOffset = 3;
    const QImage img = Draw(In);
    EXPECT_GT(CountPixels(img, QRect(0, 0, 200, 60), IsReddish), 20);
    // The shadow's lowest row is 3 pixels under the text's.
    int lowestDark = -1, lowestRed = -1;
    for (int y = 0; y < 60; ++y) {
        if (CountPixels(img, QRect(0, y, 200, 1), IsDark) > 0)
            lowestDark = y;
        if (CountPixels(img, QRect(0, y, 200, 1), IsReddish) > 0)
            lowestRed = y;
    }
    EXPECT_EQ(lowestRed - lowestDark, 3);
}

TEST_F(MarkupDraw, BulletsByType)
{
    In.Text = "<UL><LI>one</LI><LI type=\"square\" color=\"clRed\">two</LI><LI type=\"circle\">x</LI></UL>";
    In.Rect = TRect(0, 0, 300, 300);
    const QImage img = Draw(In, QSize(300, 150));
    kelvotest::saveScreenshot(img, "markup_bullets");
    const int step = Gh() + 2;
    // Line 1 is the list tag's empty line; the character bullet on line 2
    // sits in the 12 pixels before the text.
    EXPECT_GT(CountPixels(img, QRect(1, step, 11, Gh()), IsDark), 0);
    EXPECT_GT(CountPixels(img, QRect(13, step, Wd("one"), Gh()), IsDark), 10);
    // The square: exactly 8 by 8 red pixels at (line left, top + 2).
    const QRect square(1, 2 * step + 2, 8, 8);
    EXPECT_EQ(CountPixels(img, square, IsReddish), 64);
    EXPECT_EQ(CountPixels(img, square.adjusted(-1, -1, 1, 1), IsReddish), 64);
    // The circle is white without a colour: nothing shows on white.
    EXPECT_EQ(CountPixels(img, QRect(1, 3 * step, 11, Gh()), IsInk), 0);
}

TEST_F(MarkupDraw, ListImagesAreDrawnAtTheLineTop)
{
    TCustomImageList images(16, 16);
    QImage green(10, 10, QImage::Format_ARGB32);
    green.fill(QColor(0, 200, 0));
    images.Add(green); // scaled to the list's size
    In.Images = &images;
    In.Text = "<IMG src=\"idx:0\">a<IMG src=\"IDX:7\"><IMG src=\"http://x/y.png\">";
    const QImage img = Draw(In);
    auto isGreen = [](QColor c) { return c == QColor(0, 200, 0); };
    EXPECT_EQ(CountPixels(img, QRect(1, 0, 16, 16), isGreen), 256);
    EXPECT_EQ(CountPixels(img, QRect(17, 0, 200, 60), isGreen), 0);
    EXPECT_EQ(CountPixels(img, QRect(1 + 16 + Wd("a") + 1, 0, 200, 60), IsInk), 0);
    // Printing leaves image-list pictures out.
    In.Printing = true;
    EXPECT_EQ(CountPixels(Draw(In), QRect(1, 0, 16, 16), isGreen), 0);
}

TEST_F(MarkupDraw, SystemIconsByNumberAndByPath)
{
    In.Text = QString("<IMG src=\"SSYS:%1\"><IMG src=\"LSYS:%2/\">")
                  .arg(int(QStyle::SP_DirIcon))
                  .arg(QDir::tempPath());
    const QImage img = Draw(In);
    kelvotest::saveScreenshot(img, "markup_icons");
    EXPECT_GT(CountPixels(img, QRect(1, 0, 16, 16), IsInk), 10);
    EXPECT_EQ(CountPixels(img, QRect(1, 16, 16, 40), IsInk), 0); // small icon: 16 high
    EXPECT_GT(CountPixels(img, QRect(17, 0, 32, 32), IsInk), 10);
    EXPECT_EQ(CountPixels(img, QRect(49, 0, 300, 100), IsInk), 0);
}

// The indent tag moves the next run to its position only when the line is
// still shorter than that; the run is drawn exactly where the hit test finds
// it, never over the text before the tag.
TEST_F(MarkupDraw, IndentDrawsWhereTheHitTestPlacesTheText)
{
    In.AnchorColor = clRed;
    const int before = Wd("MMMM");
    struct {
        int X;
        int ExpectedLeft;
    } const cases[] = {
        { before / 2, 1 + before }, // already past the indent: the run follows
        { before + 30, 1 + before + 30 }, // short line: the run jumps to x
        { 0, 1 + before },
    };
    for (const auto& c : cases) {
        In.Text = QString("MMMM<IN x=\"%1\"><A href=\"x\">MM</A>").arg(c.X);
        const Out hit = HitTest(In, c.ExpectedLeft + Wd("MM") / 2, Gh() / 2);
        EXPECT_EQ(hit.AnchorAtPoint, "x") << c.X;
        EXPECT_EQ(hit.AnchorRect.Left, c.ExpectedLeft) << c.X;

        const QImage img = Draw(In);
        const int redLeft = [&] {
            for (int x = 0; x < img.width(); ++x)
                if (CountPixels(img, QRect(x, 0, 1, Gh()), IsReddish) > 0)
                    return x;
            return -1;
        }();
        EXPECT_NEAR(redLeft, c.ExpectedLeft, 1) << c.X;
        // The text before the tag is untouched by the anchor's ink.
        EXPECT_EQ(CountPixels(img, QRect(0, 0, c.ExpectedLeft - 1, Gh()), IsReddish), 0) << c.X;
        EXPECT_GT(CountPixels(img, QRect(c.ExpectedLeft, 0, Wd("MM"), Gh()), IsReddish), 20) << c.X;
    }
}

TEST_F(MarkupDraw, HiddenRunsAreNotDrawn)
{
    In.Text = "<Z>MMMM</Z>";
    EXPECT_EQ(CountPixels(Draw(In), QRect(0, 0, 400, 120), IsInk), 0);
}

} // namespace
