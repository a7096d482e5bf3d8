// The markup language: text preparation, runs and tags, colour values and
// the effect of tags on the fonts the layout measures with.

#include "MarkupTestSupport.h"

#include <gtest/gtest.h>

using namespace markuptest;

namespace {

struct TextCase {
    const char* Name;
    QString Markup;
    QString Plain;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.Name;
}

class PlainTextTest : public ::testing::TestWithParam<TextCase> { };

TEST_P(PlainTextTest, CallerSeesTheTextWithoutMarkup)
{
    In in;
    in.Text = GetParam().Markup;
    EXPECT_EQ(Measure(in).PlainText, GetParam().Plain);
    // Drawing and hit-testing lay out the same text.
    EXPECT_EQ(HitTest(in, 0, 0).PlainText, GetParam().Plain);
}

INSTANTIATE_TEST_SUITE_P(Markup, PlainTextTest,
    ::testing::Values(TextCase { "EscapedTagIsText", "a &lt;b&gt; c", "a <b> c" },
        TextCase { "UnclosedTagEndsText", "a<b", "a" }, TextCase { "LoneLessThanAtEnd", "ab<", "ab" },
        TextCase { "LessThanNextToLast", "ab<x", "ab" },
        TextCase { "EntityCaseIgnored", "&AMP;|&amp;|&Quot;", "&|&|\"" },
        TextCase { "EntityDecodedAgain", "&amp;copy; &amp;amp;reg;", QString::fromUtf8("\u00A9 \u00AE") },
        TextCase { "AllEntities", "&sect;&permil;&para;&trade;&euro;",
            QString::fromUtf8("\u00A7\u2030\u00B6\u2122\u20AC") },
        TextCase { "UnknownEntityKept", "&foo; &amp", "&foo; &amp" },
        TextCase { "NbspIsBlankAfterCutting", "a&nbsp;b", "a b" },
        TextCase { "EncodedLtNeverStartsTag", "&amp;lt;B&amp;gt;x", "<B>x" },
        TextCase { "FirstPlaceholderRemoved", "x<#field>y<#other>z", "xyz" },
        TextCase { "PlaceholderWithoutEnd", "keep<#gone", "keep" },
        TextCase { "CrLfIsOneBreak", "a\r\nb\nc", "a\rbc" },
        TextCase { "BrAddsCarriageReturn", "one<BR>two<br/>", "one\rtwo\r" },
        TextCase { "HiddenRunsStayInPlainText", "<Z>secret</Z> shown", "secret shown" },
        TextCase { "UnlistedTagsConsumed", "<q>a<xyz attr=\">\">b</>c", "a\">bc" },
        TextCase { "TagContentIgnored", "<A href=\"x<y\">link</A>", "link" },
        // Numeric references survive preparation and are read once, so they
        // give exactly the character they name.
        TextCase { "NumericReferences", "a&#60;b&#62;&#38;lt;&#34;&#x26;&#X3c;", "a<b>&lt;\"&<" },
        TextCase { "NumericReferenceAfterAmp", "&amp;#60;x", "<x" },
        TextCase { "BadNumericReferencesKept", "&#; &#x; &#0; &#1114112; &#55296; &#12345678; &#60",
            "&#; &#x; &#0; &#1114112; &#55296; &#12345678; &#60" },
        TextCase { "NumericReferenceOutsideTheBasicPlane", "&#128512;", QString::fromUcs4(U"\U0001F600") }));

// The plain text is the caller's to keep: it reads the same after the call
// has freed everything it prepared and the freed memory is handed out
// again. The texts are ones the preparation rewrites (so the
// prepared text is the call's own) and whose plain text is one run.
TEST(MarkupPlainText, OutlivesTheCall)
{
    const TextCase cases[] = {
        { "PlaceholderRemoved", "x<#field>y", "xy" },
        { "PlaceholderCutsTheEnd", "ab<#tail", "ab" },
        { "EntityDecodedByPreparation", "&copy;2027", QString::fromUtf8("\u00A92027") },
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.Name);
        In in;
        in.Text = c.Markup;
        for (int i = 0; i < 1000; ++i) {
            Out outs[] = { Measure(in), HitTest(in, 0, 0), Out() };
            Draw(in, QSize(40, 20), &outs[2]);
            for (const Out& o : outs) {
                // Takes the blocks the call has just freed, if any.
                const QString reuse[] = { QString(c.Plain.size(), u'#'), QString(c.Markup.size(), u'#') };
                // Read here, not inside Qt, so that the address checks see
                // every character read.
                const std::u16string text(
                    reinterpret_cast<const char16_t*>(o.PlainText.constData()), size_t(o.PlainText.size()));
                ASSERT_EQ(text, c.Plain.toStdU16String()) << "run " << i;
            }
        }
    }
}

// An attribute value reads its numeric references: a link carries a double
// quote, "<", ">" and "&" to the hit test exactly.
TEST(MarkupAttributes, NumericReferencesInALinkReachTheHitTest)
{
    In in;
    in.Text = "<A href=\"http://x/&#34;&#60;&#62;&#38;amp;\" title=\"t&#34;\">here</A>";
    const Out o = HitTest(in, 1 + W("here") / 2, GH() / 2);
    EXPECT_TRUE(o.Hit);
    EXPECT_EQ(o.AnchorAtPoint, "http://x/\"<>&amp;");
    EXPECT_EQ(o.AnchorInfo, "t\"");
}

TEST(MarkupPrepare, EntityPassesGiveTheSameAsRepeatedFirstReplacement)
{
    // The decoding in one sweep must match the repeated passes of
    // first-occurrence replacement on texts where the passes interact.
    const QString names[]
        = { "&amp;", "&quot;", "&sect;", "&permil;", "&reg;", "&copy;", "&para;", "&trade;", "&euro;" };
    const QString chars[] = { "&", "\"", QString::fromUtf8("\u00A7"), QString::fromUtf8("\u2030"),
        QString::fromUtf8("\u00AE"), QString::fromUtf8("\u00A9"), QString::fromUtf8("\u00B6"),
        QString::fromUtf8("\u2122"), QString::fromUtf8("\u20AC") };
    auto reference = [&](QString s) {
        bool again = true;
        while (again) {
            again = false;
            for (int i = 0; i < 9; ++i)
                again |= MarkupReplaceFirst(names[i], chars[i], s);
        }
        return s;
    };
    const QString texts[] = { "&amp;amp;amp;copy;", "&&amp;;amp;", "&am&amp;p;", "&AMP;AmP;Copy;x",
        "x &amp;quot; &amp;&amp;reg;; &amp", "&amp;&amp;&amp;euro;euro;", "&co&amp;py; &amp;amp;amp;amp;" };
    for (const QString& t : texts)
        EXPECT_EQ(PrepareMarkupText(t), reference(t)) << t.toStdString();
}

TEST(MarkupPrepare, ReplaceFirstReportsWhetherItReplaced)
{
    QString s = "a AbC abc";
    EXPECT_TRUE(MarkupReplaceFirst("abc", "x", s));
    EXPECT_EQ(s, "a x abc");
    EXPECT_FALSE(MarkupReplaceFirst("zz", "x", s));
    EXPECT_EQ(s, "a x abc");
}

TEST(MarkupColours, NamesAndHexValues)
{
    struct {
        QString Name;
        TColor Color;
    } const names[] = {
        { "clred", clRed }, { "clgreen", clGreen }, { "clnavy", clNavy }, { "clmaroon", clMaroon },
        { "clbtnface", clBtnFace }, { "clinfobk", clInfoBk }, { "clhighlight", clHighlight },
        { "cl3ddkshadow", cl3DDkShadow }, { "red", clBlack }, { "", clBlack },
        { "clRed", clBlack }, // not lower case
    };
    for (const auto& c : names)
        EXPECT_EQ(MarkupColorByName(c.Name), c.Color) << c.Name.toStdString();

    EXPECT_EQ(MarkupHexToColor(u"#FF0000"), clRed);
    EXPECT_EQ(MarkupHexToColor(u"#0000FF"), clBlue);
    EXPECT_EQ(MarkupHexToColor(u"#123456"), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(MarkupHexToColor(u"#ABCDEF"), RGB(0xAB, 0xCD, 0xEF));
    EXPECT_EQ(MarkupHexToColor(u"#FF"), RGB(0xFF, 0, 0)); // short values read as 0
}

// Fonts chosen by tags show in the measured size of a one-line text.
struct FontCase {
    const char* Name;
    QString Markup;
    int Size;
    TFontStyles Style;
    QString Measured; // the text measured in that font
};

void PrintTo(const FontCase& c, std::ostream* os)
{
    *os << c.Name;
}

class TagFontTest : public ::testing::TestWithParam<FontCase> { };

TEST_P(TagFontTest, WidthAndHeightComeFromTheTaggedFont)
{
    const FontCase& c = GetParam();
    In in;
    in.Text = c.Markup;
    const Out o = Measure(in);
    const QFontMetrics fm = Metrics(c.Size, c.Style);
    EXPECT_EQ(o.Width, fm.horizontalAdvance(c.Measured) + 2);
    EXPECT_EQ(o.Height, std::max(fm.height(), GH()) + 2);
}

INSTANTIATE_TEST_SUITE_P(Markup, TagFontTest,
    ::testing::Values(FontCase { "Plain", "MMMM", 8, {}, "MMMM" },
        FontCase { "Bold", "<B>MMMM</B>", 8, fsBold, "MMMM" },
        FontCase { "BoldNeedsCloseBracket", "<b >MMMM", 8, {}, "MMMM" },
        FontCase { "BoldPrefixIsBody", "<Bold>MMMM", 8, {}, "MMMM" },
        FontCase { "Italic", "<i>MMMM</i>", 8, fsItalic, "MMMM" },
        FontCase { "BoldItalic", "<B><I>MMMM", 8, fsBold | fsItalic, "MMMM" },
        FontCase { "SizeQuoted", "<FONT size=\"3\">MMMM</FONT>", 12, {}, "MMMM" },
        FontCase { "SizeUnquoted", "<FONT SIZE=3>MMMM</FONT>", 12, {}, "MMMM" },
        FontCase { "SizeOneToFive", "<FONT size=\"5\">MMMM", 16, {}, "MMMM" },
        FontCase { "SizeIsPoints", "<FONT size=\"20\">MMMM</FONT>", 20, {}, "MMMM" },
        FontCase { "SizeZeroIgnored", "<FONT size=\"0\">MMMM</FONT>", 8, {}, "MMMM" },
        FontCase { "FontCloseRestoresSize", "<FONT size=\"20\"></FONT>MMMM", 8, {}, "MMMM" },
        FontCase { "BoldCloseEndsBold", "<B></B>MMMM", 8, {}, "MMMM" },
        FontCase { "BlinkCloseIsNotBoldClose", "<B></BLINK>MMMM", 8, fsBold, "MMMM" },
        FontCase { "HiddenNotMeasured", "<Z>WWWWWWWW</Z>MMMM", 8, {}, "MMMM" }));

TEST(MarkupTags, FontFaceChangesTheMeasuringFont)
{
    In in;
    in.Text = "<FONT face=\"Courier New\">iiii</FONT>";
    const QFontMetrics mono = Metrics(8, {}, "Courier New");
    EXPECT_EQ(Measure(in).Width, mono.horizontalAdvance("iiii") + 2);
    EXPECT_GT(mono.horizontalAdvance("iiii"), W("iiii")); // the case tells them apart
}

TEST(MarkupTags, SubscriptAddsHalfTheRunHeightBelow)
{
    In in;
    in.Text = "x<SUB>2</SUB>";
    EXPECT_EQ(Measure(in).Height, GH() + GH() / 2 + 2);
    in.Text = "x<SUP>2</SUB>y";
    EXPECT_EQ(Measure(in).Height, GH() + GH() / 2 + 2);
    // "</SUP>" ends a subscript too: the next line has no extra.
    in.Text = "x<SUB>2</SUP><BR>y";
    EXPECT_EQ(Measure(in).Height, (GH() + GH() / 2 + 2) + GH() + 2);
    // "<SUBX>" is not a subscript tag.
    in.Text = "x<SUBX>2";
    EXPECT_EQ(Measure(in).Height, GH() + 2);
}

TEST(MarkupTags, AnchorsAreCountedAndUnlistedClosingTagsDoNothing)
{
    In in;
    in.Text = "<a href=\"x\">one</a> <A HREF=\"y\">two</A> <ALT>three</>";
    const Out o = Measure(in);
    EXPECT_EQ(o.Count, 3); // "<ALT" starts with A
    EXPECT_EQ(o.PlainText, "one two three");
}

TEST(MarkupTags, ListsAndItemsEndLines)
{
    In in;
    in.Text = "<UL><LI>one</LI><LI>one</LI></UL>";
    const Out o = Measure(in);
    // The list tag ends an empty first line; each item ends its own line;
    // the closing list tag is a line of its own at the end.
    EXPECT_EQ(o.Height, 4 * GH() + 3 * 2 + 2);
    EXPECT_EQ(o.PlainText, "oneone");
    EXPECT_EQ(o.Width, 12 + W("one") + 2);

    in.Text = "<UL><UL><LI>deep";
    EXPECT_EQ(Measure(in).Width, 24 + W("deep") + 2);
    // Closing a list never goes below depth 0.
    in.Text = "</UL></UL><UL><LI>x";
    EXPECT_EQ(Measure(in).Width, 12 + W("x") + 2);
}

} // namespace
