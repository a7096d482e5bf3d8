// Layout and hit testing: line breaking, alignment, heights and the anchor
// under a point, all from the measured font rather than fixed pixels.

#include "MarkupTestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace markuptest;

namespace {

// A null string and markup made of tags alone give the same result: the height falls back to one
// font line plus the closing 2 pixels, while the width stays 0 without them. Number is -1 when no
// anchor is found.
TEST(MarkupLayout, EmptyTextIsOneFontHeightHigh)
{
    In in;
    for (const QString& text : { QString(), QString("<B></B>") }) {
        in.Text = text;
        const Out m = Measure(in);
        const Out h = HitTest(in, 5, 5);
        for (const Out& o : { m, h }) {
            EXPECT_EQ(o.Height, GH() + 2);
            EXPECT_EQ(o.Width, 0);
            EXPECT_EQ(o.Count, 0);
            EXPECT_EQ(o.Number, -1);
            EXPECT_TRUE(o.PlainText.isEmpty());
            EXPECT_FALSE(o.Hit);
        }
    }
}

TEST(MarkupLayout, WordWiderThanTheLineStaysWhole)
{
    const QString word = "Supercalifragilistic";
    const int w = W(word);
    In in;
    // Half the word's width means the word fits on no line, whatever font is installed.
    in.Rect = TRect(0, 0, w / 2, 200);
    in.Text = word;
    Out o = Measure(in);
    EXPECT_EQ(o.Width, w + 2);
    EXPECT_EQ(o.Height, GH() + 2);

    // A word that fits no line is never wrapped, even after another word.
    in.Text = "ab " + word;
    o = Measure(in);
    // The long word would not fit on a line of its own either, so it stays behind "ab " and the
    // width runs past the rectangle.
    EXPECT_EQ(o.Width, W("ab ") + w + 2);
    EXPECT_EQ(o.Height, GH() + 2);
    in.Text = word + " ab";
    o = Measure(in);
    // The break falls after the blank, so the blank still counts in the width of the first line.
    EXPECT_EQ(o.Width, W(word + " ") + 2);
    EXPECT_EQ(o.Height, 2 * GH() + 2 + 2);
}

TEST(MarkupLayout, WordIsNotBrokenAtATagInsideIt)
{
    // The room ends right after "bo", so it is "ld" that overflows. No blank stands before it, so
    // it may not wrap and the line grows past the rectangle instead.
    const int avail = W("xx ") + W("bo", 8, fsBold);
    In in;
    in.Rect = TRect(0, 0, avail + 1, 200); // the line starts 1 pixel in
    in.Text = "xx <B>bo</B>ld";
    Out o = Measure(in);
    EXPECT_EQ(o.Height, GH() + 2);
    EXPECT_EQ(o.Width, W("xx ") + W("bo", 8, fsBold) + W("ld") + 2);

    // With a blank between them the second part wraps.
    in.Text = "xx <B>bo</B> ld";
    o = Measure(in);
    EXPECT_EQ(o.Height, 2 * GH() + 2 + 2);
}

TEST(MarkupLayout, WrappedTextAppearsOnceInPlainText)
{
    const QString text = "one two three four five six seven eight nine ten";
    In in;
    in.Rect = TRect(0, 0, W("three four"), 300);
    in.Text = text;
    const Out o = Measure(in);
    // Wrapping leaves no trace in the plain text, unlike a BR tag, which adds a carriage return.
    EXPECT_EQ(o.PlainText, text);
    EXPECT_GT(o.Height, 3 * GH());
    EXPECT_LE(o.Width, in.Rect.Width() + 2);

    // Without wrapping the rectangle's width no longer limits the line, so the whole text is
    // measured as one run.
    in.WordWrap = false;
    const Out one = Measure(in);
    EXPECT_EQ(one.Height, GH() + 2);
    EXPECT_EQ(one.Width, W(text) + 2);
}

TEST(MarkupLayout, LineSpacingGoesBelowEveryLineButTheLast)
{
    In in;
    in.Text = "a<BR>b<BR>c";
    // Three lines with the default spacing of 2 below the first two; the last 2 is the closing
    // addition to the whole height.
    EXPECT_EQ(Measure(in).Height, GH() + 2 + GH() + 2 + GH() + 2);
    in.LineSpacing = 0;
    // The closing 2 pixels remain with no spacing at all, so they do not depend on LineSpacing.
    EXPECT_EQ(Measure(in).Height, 3 * GH() + 2);
    in.LineSpacing = 5;
    in.Text = "a\r\nb";
    EXPECT_EQ(Measure(in).Height, GH() + 5 + GH() + 2);
}

TEST(MarkupLayout, LayoutStopsAtTheRectangleBottomUnlessMeasuring)
{
    In in;
    in.Text = "first<BR>second<BR>third";
    // The first line and its spacing take GH() + 2, which leaves 3 pixels, too few for a second
    // line.
    in.Rect = TRect(0, 0, 300, GH() + 5);
    const Out hit = HitTest(in, 0, 0);
    EXPECT_EQ(hit.PlainText, "first\r");
    // The first line keeps its spacing although nothing is laid out below it, because the text
    // goes on; the second 2 is the closing addition.
    EXPECT_EQ(hit.Height, GH() + 2 + 2);

    const Out measured = Measure(in);
    EXPECT_EQ(measured.PlainText, "first\rsecond\rthird");
    EXPECT_EQ(measured.Height, 3 * GH() + 2 * 2 + 2);

    Out drawn;
    // The image is taller than the rectangle, so a second line would show up in the pixel count if
    // it were drawn.
    const QImage img = Draw(in, QSize(300, 100), &drawn);
    EXPECT_EQ(drawn.PlainText, "first\r");
    EXPECT_EQ(CountPixels(img, QRect(0, GH() + 2, 300, 100), IsInk), 0);
    // Guards the zero count above, which an entirely blank image would also pass.
    EXPECT_GT(CountPixels(img, QRect(0, 0, 300, GH()), IsInk), 0);
}

// Where a line starts, seen through the rectangle of the anchor on it.
struct AlignCase {
    const char* Name;
    QString Before; // markup before the anchor
    int Line; // 0-based line of the anchor
    // A function of the word's width, because right-aligned and centred starts depend on the
    // measured font.
    std::function<int(int Width)> Left; // expected start in Rect(0, 0, 100, 200)
};

void PrintTo(const AlignCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MarkupAlignTest : public ::testing::TestWithParam<AlignCase> { };

TEST_P(MarkupAlignTest, AnchorStartsWhereTheLineIsAligned)
{
    const AlignCase& c = GetParam();
    const int w = W("word");
    In in;
    in.Rect = TRect(0, 0, 100, 200);
    in.Text = c.Before + "<A href=\"x\">word</A>";
    const int lineTop = c.Line * (GH() + 2);
    const int left = c.Left(w);
    const Out o = HitTest(in, left + w / 2, lineTop + GH() / 2);
    EXPECT_TRUE(o.Hit);
    EXPECT_EQ(o.AnchorAtPoint, "x");
    EXPECT_EQ(o.Number, 1);
    // The anchor is on the last line, so its rectangle is a bare font height without line spacing.
    EXPECT_EQ(o.AnchorRect, TRect(left, lineTop, left + w, lineTop + GH()));
}

// For a word 30 pixels wide, left starts at 1, right at 100 - 30 = 70 and centre at 1 + 69 / 2 =
// 35. "rightcenter" contains both keywords and the centre one wins. An indent or offset is added
// to the 1 pixel start, so 10 gives 11. Alignment and offset both carry over a BR; the offset ends
// at its closing tag.
INSTANTIATE_TEST_SUITE_P(Markup, MarkupAlignTest,
    ::testing::Values(AlignCase { "Left", "", 0, [](int) { return 1; } },
        AlignCase { "Right", "<P align=\"right\">", 0, [](int w) { return 100 - w; } },
        AlignCase { "Center", "<P align=\"center\">", 0, [](int w) { return 1 + (100 - 1 - w) / 2; } },
        AlignCase { "CenterCarriesOver", "<P align=\"center\">a<BR>", 1,
            [](int w) { return 1 + (100 - 1 - w) / 2; } },
        AlignCase {
            "LastMatchWins", "<P align=\"rightcenter\">", 0, [](int w) { return 1 + (100 - 1 - w) / 2; } },
        AlignCase { "BackToLeft", "<P align=\"right\">a</P><P align=\"left\">", 1, [](int) { return 1; } },
        AlignCase { "ParagraphIndent", "<P indent=\"10\">", 0, [](int) { return 11; } },
        AlignCase { "IndentTag", "<IN x=\"40\">", 0, [](int) { return 41; } },
        AlignCase { "OffsetTag", "<OF x=\"30\">", 0, [](int) { return 31; } },
        AlignCase { "OffsetOnFollowingLines", "<OF x=\"30\">a<BR>", 1, [](int) { return 31; } },
        AlignCase { "OffsetClosed", "<OF x=\"30\">a</OF><BR>", 1, [](int) { return 1; } }));

// Centring halves the room left on the line rounding down: an odd room puts
// the spare pixel right of the text. Four widths in a row give both odd and
// even rooms whatever the word measures.
TEST(MarkupLayout, CentringRoundsTheHalfRoomDown)
{
    const int w = W("word");
    // For a word 30 pixels wide the rooms are 69, 70, 71 and 72, and the starts 35, 36, 36 and 37.
    for (int right = 100; right < 104; ++right) {
        In in;
        in.Rect = TRect(0, 0, right, 200);
        in.Text = "<P align=\"center\"><A href=\"x\">word</A>";
        const int room = right - 1 - w;
        const int left = 1 + room / 2;
        const Out o = HitTest(in, left + w / 2, GH() / 2);
        EXPECT_EQ(o.AnchorRect, TRect(left, 0, left + w, GH())) << "room " << room;
    }
}

TEST(MarkupHitTest, PointOnAnchorTextFindsItsLink)
{
    In in;
    in.Text = "click <A href=\"http://x/\" title=\"The X\">here</A> now";
    // Text starts 1 pixel into the rectangle, and the blank before the tag belongs to the run in
    // front of the anchor.
    const int hereLeft = 1 + W("click ");
    const int y = GH() / 2;

    Out o = HitTest(in, hereLeft + W("here") / 2, y);
    EXPECT_TRUE(o.Hit);
    EXPECT_EQ(o.AnchorAtPoint, "http://x/"); // the link keeps its case
    EXPECT_EQ(o.AnchorInfo, "The X");
    EXPECT_EQ(o.Number, 1);
    EXPECT_EQ(o.Count, 1);
    EXPECT_EQ(o.AnchorRect, TRect(hereLeft, 0, hereLeft + W("here"), GH()));

    // The misses are a point in the text before the link, one in the text after it, and one whose
    // x is inside the link but whose y is below the line.
    for (const QPoint p : { QPoint(1 + W("cl"), y), QPoint(hereLeft + W("here") + W(" no"), y),
             QPoint(hereLeft + 2, GH() + 3) }) {
        o = HitTest(in, p.x(), p.y());
        EXPECT_FALSE(o.Hit) << p.x() << "," << p.y();
        EXPECT_TRUE(o.AnchorAtPoint.isEmpty());
        EXPECT_EQ(o.Number, -1);
    }
}

TEST(MarkupHitTest, SecondAnchorIsNumberedTwo)
{
    In in;
    in.Text = "<A href=\"a\">one</A> <A href=\"b\">two</A>";
    // The tags split the text into separate runs, so the widths are added run by run rather than
    // measured as one string.
    const int twoLeft = 1 + W("one") + W(" ");
    const Out o = HitTest(in, twoLeft + 2, GH() / 2);
    EXPECT_TRUE(o.Hit);
    EXPECT_EQ(o.AnchorAtPoint, "b");
    // Number counts from 1, while FocusAnchor counts from 0.
    EXPECT_EQ(o.Number, 2);
    EXPECT_EQ(o.Count, 2);
    EXPECT_EQ(o.AnchorRect.Left, twoLeft);
    EXPECT_EQ(o.AnchorRect.Right, twoLeft + W("two"));
}

TEST(MarkupHitTest, AnchorWrappedOverTwoLinesIsFoundOnBoth)
{
    In in;
    // Two pixels less than the full text forces the break at the blank inside the anchor.
    in.Rect = TRect(0, 0, W("alpha beta") - 2, 200);
    in.Text = "<A href=\"x\">alpha beta</A>";
    Out o = HitTest(in, 3, GH() / 2);
    EXPECT_TRUE(o.Hit);
    EXPECT_EQ(o.Number, 1);
    // On a line that is not the last, the rectangle includes the trailing blank and the line
    // spacing, hence W("alpha ") and GH() + 2.
    EXPECT_EQ(o.AnchorRect, TRect(1, 0, 1 + W("alpha "), GH() + 2));

    const int top2 = GH() + 2;
    o = HitTest(in, 3, top2 + GH() / 2);
    EXPECT_TRUE(o.Hit);
    EXPECT_EQ(o.AnchorAtPoint, "x");
    // Both parts belong to one anchor, so the number does not go up on the second line.
    EXPECT_EQ(o.Number, 1);
    EXPECT_EQ(o.AnchorRect, TRect(1, top2, 1 + W("beta"), top2 + GH()));
}

TEST(MarkupHitTest, AnchorImageIsFoundByAPointInside)
{
    TCustomImageList images(16, 16);
    QImage green(16, 16, QImage::Format_ARGB32);
    green.fill(Qt::green);
    images.Add(green);
    In in;
    in.Images = &images;
    in.Text = "ab <A href=\"img\"><IMG src=\"IDX:0\"></A>";
    // The image covers 16 pixels from here: 8 pixels in is its middle, 20 is past its right edge.
    const int left = 1 + W("ab ");
    Out o = HitTest(in, left + 8, 8);
    EXPECT_TRUE(o.Hit);
    EXPECT_EQ(o.AnchorAtPoint, "img");
    o = HitTest(in, left + 20, 8);
    EXPECT_FALSE(o.Hit);
    EXPECT_EQ(Measure(in).Width, W("ab ") + 16 + 2);
    EXPECT_EQ(Measure(in).Height, std::max(16, GH()) + 2);
}

TEST(MarkupLayout, ImagesThatDoNotFitMoveToTheNextLine)
{
    TCustomImageList images(16, 16);
    images.Add(QImage(16, 16, QImage::Format_ARGB32));
    In in;
    in.Images = &images;
    // After "ab" less than 10 pixels are left, too few for the 16 pixel image.
    in.Rect = TRect(0, 0, W("ab") + 10, 200);
    in.Text = "ab<IMG src=\"idx:0\">";
    EXPECT_EQ(Measure(in).Height, GH() + 2 + std::max(16, GH()) + 2);
    // An index the list does not have gives an image of no size.
    in.Text = "ab<IMG src=\"idx:1\">";
    EXPECT_EQ(Measure(in).Height, GH() + 2);
    EXPECT_EQ(Measure(in).Width, W("ab") + 2);
    // So does a source with a scheme.
    in.Text = "ab<IMG src=\"http://x/y.png\">";
    EXPECT_EQ(Measure(in).Width, W("ab") + 2);
    // System icons have the size of their list.
    in.Rect = TRect(0, 0, 400, 200);
    in.Text = "<IMG src=\"SSYS:1\"><IMG src=\"lsys:/tmp/none.txt\">";
    // Both icons share one line: the SSYS one counts 16 pixels and the lsys one 32. The taller one
    // sets the line height.
    EXPECT_EQ(Measure(in).Width, 16 + 32 + 2);
    EXPECT_EQ(Measure(in).Height, 32 + 2);
}

TEST(MarkupLayout, ImageAlignAndWrapChangeTheLine)
{
    TCustomImageList images(40, 40);
    images.Add(QImage(40, 40, QImage::Format_ARGB32));
    In in;
    in.Images = &images;
    in.Text = "<IMG src=\"idx:0\" wrap>text";
    // With the wrap attribute the 40 pixel image no longer adds to the height of its line.
    EXPECT_EQ(Measure(in).Height, GH() + 2);
    in.Text = "<IMG src=\"idx:0\">text";
    EXPECT_EQ(Measure(in).Height, 40 + 2);

    // ALIGN moves the zone in which a point is on anchor text.
    in.Text = "<IMG src=\"idx:0\" align=\"top\"><A href=\"x\">text</A>";
    // The middle of the word: 1 pixel start, 40 pixel image, half the text.
    const int x = 1 + 40 + W("text") / 2;
    EXPECT_TRUE(HitTest(in, x, GH() / 2).Hit);
    in.Text = "<IMG src=\"idx:0\"><A href=\"x\">text</A>";
    // Without ALIGN the text sits at the bottom of the 40 pixel line, so the upper point misses
    // and one half a font height above the bottom hits.
    EXPECT_FALSE(HitTest(in, x, GH() / 2).Hit);
    EXPECT_TRUE(HitTest(in, x, 40 - GH() / 2).Hit);
}

TEST(MarkupLayout, SecondListItemOnALineMovesToTheNext)
{
    In in;
    in.Text = "<UL><LI>one<LI>two";
    const Out o = Measure(in);
    // Three lines: the list tag ends an empty one, then each item takes its own, although neither
    // item is closed.
    EXPECT_EQ(o.Height, GH() + 2 + GH() + 2 + GH() + 2);
    EXPECT_EQ(o.PlainText, "onetwo");
}

TEST(MarkupDrawing, FocusedAnchorLinkIsReportedWhileDrawing)
{
    In in;
    in.Text = "<A href=\"a\">one</A> <A href=\"b\">two</A>";
    // Counted from 0, so 1 is the second anchor; -1 below means none has the focus.
    in.FocusAnchor = 1;
    Out o;
    Draw(in, QSize(200, 40), &o);
    // While drawing, AnchorInfo carries the focused link's address; in a hit test it carries the
    // title.
    EXPECT_EQ(o.AnchorInfo, "b");
    EXPECT_EQ(o.Count, 2);
    in.FocusAnchor = -1;
    Draw(in, QSize(200, 40), &o);
    EXPECT_TRUE(o.AnchorInfo.isEmpty());
}

TEST(MarkupRobustness, HostileTextsComeBackWithSaneOutputs)
{
    // Unclosed tags, deep nesting, long runs of breaks and entities, and numbers such as
    // 99999999999 that do not fit in a 32-bit int.
    const QString texts[] = {
        QString(20000, u'<'),
        QString("<UL>").repeated(5000) + "<LI>x",
        QString("<FONT size=\"99999999999\">x").repeated(10),
        QString("<OF x=\"2147483647\"><IN x=\"99999999999\">x<IMG src=\"idx:99999999999\">"),
        QString("&amp;").repeated(4000) + "amp;",
        QString("<A href=\"").repeated(3000),
        QString("a b ").repeated(5000),
        QString("<SUB><SUP><B><I><U><S><E><SH><Z>").repeated(500) + "x",
        QString("\r\n").repeated(3000),
    };
    for (const QString& t : texts) {
        In in;
        in.Text = t;
        in.Rect = TRect(0, 0, 50, 100);
        const Out m = Measure(in);
        // A size that overflowed into the negative range would fail here.
        EXPECT_GT(m.Height, 0);
        EXPECT_GE(m.Width, 0);
        // Hit testing and drawing have no expected values here; they only have to return.
        HitTest(in, 10, 10);
        Draw(in, QSize(60, 100));
    }
}

} // namespace
