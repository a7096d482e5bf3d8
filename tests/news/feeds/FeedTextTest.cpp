// Texts the feed logic derives from entries: tweet anchors, version-query
// rows, supported-version codes and the version-query address.

#include "FeedsTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The expected texts show two blanks before an anchor because the conversion puts one of its own
// in front, next to the blank already in the text. A tweet that is nothing but a link therefore
// starts with a blank.
TEST(NewsFeedsTweetLink, ConvertsOnlyTheFirstHttpLink)
{
    struct Case {
        const char* In;
        const char* Out;
    };
    const Case Cases[] = {
        { "New release: http://x/1 - more", "New release:  <a href=\"http://x/1\">http://x/1</a> - more" },
        { "see http://x/1", "see  <a href=\"http://x/1\">http://x/1</a>" },
        { "http://x/1", " <a href=\"http://x/1\">http://x/1</a>" },
        { "see https://x/1", "see https://x/1" },
        { "no link here", "no link here" },
        { "", "" },
        { "a http://x/1 b http://x/2", "a  <a href=\"http://x/1\">http://x/1</a> b http://x/2" },
        // An https link before the first http link stays as it is.
        { "https://s/1 then http://p/2", "https://s/1 then  <a href=\"http://p/2\">http://p/2</a>" },
        // The link ends at a blank only; other punctuation belongs to it.
        { "go to http://x/1, now", "go to  <a href=\"http://x/1,\">http://x/1,</a> now" },
        // What markup would read as its own is written as character
        // references, in the link and around it.
        { "http://x/?a=1&b=2 & more",
            " <a href=\"http://x/?a=1&#38;b=2\">http://x/?a=1&#38;b=2</a> &#38; more" },
        { "\"q\" http://x/a\"b", "&#34;q&#34;  <a href=\"http://x/a&#34;b\">http://x/a&#34;b</a>" },
        { "1<2 http://x/<b>", "1&#60;2  <a href=\"http://x/&#60;b&#62;\">http://x/&#60;b&#62;</a>" },
        { "<b>no link</b>", "&#60;b&#62;no link&#60;/b&#62;" },
    };
    // The input is streamed into the assertion, so a failure names its row.
    for (const Case& C : Cases)
        EXPECT_EQ(ConvertURLTweetDescription(QString::fromUtf8(C.In)), QString::fromUtf8(C.Out)) << C.In;
}

TEST(NewsFeedsLinks, OnlyWebAddressesMayBeOpened)
{
    struct Case {
        const char* Link;
        bool Web;
    };
    const Case Cases[] = {
        { "http://www.kelvo.example/blog/x", true },
        { "HTTPS://www.kelvo.example/p?id=1", true },
        { " http://x/1 ", true },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "ftp://files.example/x", false },
        { "/usr/bin/xterm", false },
        { "http://", false },
        { "", false },
    };
    for (const Case& C : Cases)
        EXPECT_EQ(IsWebLink(QString::fromUtf8(C.Link)), C.Web) << C.Link;
}

TEST(NewsFeedsVersionRows, CaptionAndPictureFollowTitleAndUpdateType)
{
    // The title must match as a whole, final full stop included, though not in letter case.
    // Without the full stop it passes through unchanged.
    EXPECT_EQ(VersionRowCaption("id or version not found."), "No new information found.");
    EXPECT_EQ(VersionRowCaption("ID OR VERSION NOT FOUND."), "No new information found.");
    EXPECT_EQ(VersionRowCaption("ID OR VERSION NOT FOUND"), "ID OR VERSION NOT FOUND");
    EXPECT_EQ(VersionRowCaption("Fixed: printing"), "Fixed: printing");

    struct Case {
        const char* UpdateType;
        const char* Picture;
    };
    // Only the exact texts 1, 2 and 3 have a picture. "2x" gives none, so a leading digit is not
    // enough.
    const Case Cases[] = { { "1", "img_new" }, { "2", "img_improved" }, { "3", "img_fixed" }, { "4", "" },
        { "0", "" }, { "x", "" }, { "", "" }, { "2x", "" } };
    for (const Case& C : Cases)
        EXPECT_EQ(VersionRowPicture(C.UpdateType), QString::fromUtf8(C.Picture)) << C.UpdateType;
}

// Flags and table rows belong together by index, so the codes come back in table order, whatever
// their order in Api.
QStringList ShownCodes(const QString& Api)
{
    const std::vector<bool> Shown = TranslateSupported(Api);
    const auto& Table = SupportedVersions();
    // This is EXPECT because ASSERT macros need a function returning void. The loop below stops at
    // the shorter of the two, so a size mismatch is reported without reading past an end.
    EXPECT_EQ(Shown.size(), Table.size());
    QStringList Codes;
    for (size_t I = 0; I < Table.size() && I < Shown.size(); ++I)
        if (Shown[I])
            Codes << QString::fromLatin1(Table[I].Code);
    return Codes;
}

TEST(NewsFeedsSupported, ShowsTheCheckMarksOfKnownCodesInAnyCase)
{
    struct Case {
        const char* Api;
        QStringList Shown;
    };
    // Commas and blanks both separate codes, and unknown or empty parts are dropped:
    // "D2010,X99,,D99" leaves D2010. A quoted "D2009 D2010" is one part that equals no code, while
    // a quoted "D5" loses its quotes and matches.
    const Case Cases[] = {
        { "D7,D2010, c2010", { "D7", "D2010", "C2010" } },
        { "", {} },
        { "d7 d2005 , C6", { "D7", "D2005", "C6" } },
        { "D2010,X99,,D99", { "D2010" } },
        // Double quotes group: the quoted blank no longer separates.
        { "\"D2009 D2010\",C2009", { "C2009" } },
        { "\"D5\",D6", { "D5", "D6" } },
        { "D5,D6,D7,D2005,D2006,D2007,D2009,D2010,C5,C6,C2006,C2007,C2009,C2010",
            { "D5", "D6", "D7", "D2005", "D2006", "D2007", "D2009", "D2010", "C5", "C6", "C2006", "C2007",
                "C2009", "C2010" } },
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ShownCodes(QString::fromUtf8(C.Api)), C.Shown) << C.Api;
}

TEST(NewsFeedsSupported, LabelsAreThoseOfThePage)
{
    const auto& Table = SupportedVersions();
    // A wrong size ends the test here, since index 13 below is the last of 14 rows. The eight D
    // codes take rows 0 to 7 and the six C codes rows 8 to 13.
    ASSERT_EQ(Table.size(), 14u);
    EXPECT_STREQ(Table[2].Label, "Delphi 7");
    EXPECT_STREQ(Table[7].Label, "Delphi 2010");
    EXPECT_STREQ(Table[13].Label, "C++ Builder 2010");
}

TEST(NewsFeedsEndpoints, VersionQueryJoinsEncodedValues)
{
    EXPECT_EQ(VersionQueryURL("http://site.test", "1001", "3.2"),
        "http://site.test/site/versionquery.asp?id=1001&version=3.2");
    // Encoding keeps a value from opening a parameter of its own: in "a&b=c" the ampersand becomes
    // %26 and the equals sign %3D. A blank becomes %20, not a plus sign.
    EXPECT_EQ(VersionQueryURL("http://site.test/", "a&b=c", "1 0#x"),
        "http://site.test/site/versionquery.asp?id=a%26b%3Dc&version=1%200%23x");
    // Characters beyond ASCII are encoded byte by byte from UTF-8, here two bytes. An empty
    // version keeps its key with nothing after it.
    EXPECT_EQ(VersionQueryURL("http://site.test", QString::fromUtf8("\xc3\xa9"), ""),
        "http://site.test/site/versionquery.asp?id=%C3%A9&version=");
    // However many slashes meet at the joint, one remains, and the path of the base address is
    // kept.
    EXPECT_EQ(
        JoinEndpoint("http://site.test/prefix//", "/rss/kelvo.xml"), "http://site.test/prefix/rss/kelvo.xml");
}

} // namespace
