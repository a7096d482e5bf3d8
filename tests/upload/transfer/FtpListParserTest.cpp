// The FTP listing parser: MLSD, Unix and DOS lines, and tolerance of odd
// ones; and what the login's replies tell: MLSD or not, the start folder.

#include "RezovodIzizuduFtpList.h"
#include "RezovodIzizuduWcFtp.h"

#include <gtest/gtest.h>

namespace {

// Unix listings may give a date without a year, so the parser is handed a fixed day to work the
// year out from. With this one, "Dec 22 15:30" falls in 2026, while "Dec 30 23:59" would lie ahead
// and becomes 2025.
const QDate kToday(2026, 12, 22);

// One listing line and the entry it must give. When name is null the line has to be refused, and
// size, dir and modified are not looked at.
struct LineCase {
    const char* line;
    bool mlsd;
    const char* name; // nullptr: the line is not an entry
    uint64_t size;
    bool dir;
    const char* modified; // ISO text, or "" when not checked
};

class FtpListLineTest : public ::testing::TestWithParam<LineCase> { };

TEST_P(FtpListLineTest, Parses)
{
    const LineCase& c = GetParam();
    TFtpListEntry e;
    const bool ok = ParseListLine(QString::fromUtf8(c.line), c.mlsd, kToday, e);
    if (!c.name) {
        EXPECT_FALSE(ok) << c.line;
        return;
    }
    ASSERT_TRUE(ok) << c.line;
    EXPECT_EQ(e.Name, QString::fromUtf8(c.name));
    EXPECT_EQ(e.Size, c.size);
    EXPECT_EQ(e.IsDir, c.dir);
    // The attribute bit and IsDir tell the same thing twice, so they must agree for files as well
    // as for folders.
    EXPECT_EQ(e.Attributes & FILE_ATTRIBUTE_DIRECTORY, c.dir ? FILE_ATTRIBUTE_DIRECTORY : 0u);
    if (*c.modified) {
        EXPECT_EQ(e.Modified.toString(Qt::ISODate), QString::fromLatin1(c.modified)) << c.line;
    }
}

// In MLSD lines a single blank ends the facts, so in "type=file;  leading blank" the second blank
// belongs to the name. A link is listed under the name before " -> ". The group column may be
// missing, as in nogroup.bin, and a name may itself look like a date, as in "Jul 4 2001 tricky".
// On the DOS side 03:30PM becomes 15:30 and 12:05AM becomes 00:05, and a two-digit year 26 is read
// as 2026.
INSTANTIATE_TEST_SUITE_P(Lines, FtpListLineTest,
    ::testing::Values(
        // MLSD
        LineCase { "modify=20261222153031;perm=radfwMT;size=6;type=file;unique=fe00; a.txt", true, "a.txt", 6,
            false, "2026-12-22T15:30:31Z" },
        LineCase {
            "type=dir;modify=20200101000000; sub dir", true, "sub dir", 0, true, "2020-01-01T00:00:00Z" },
        LineCase { "type=cdir;modify=20200101000000; .", true, nullptr, 0, false, "" },
        LineCase { "Type=File;Size=12345678901; big.iso", true, "big.iso", 12345678901ULL, false, "" },
        LineCase { "size=3;type=file;  leading blank", true, " leading blank", 3, false, "" },
        // Unix
        LineCase { "-rw-r--r--   1 root     root            6 Dec 22 15:30 a.txt", false, "a.txt", 6, false,
            "2026-12-22T15:30:00Z" },
        LineCase { "drwxr-xr-x    2 ftp      ftp          4096 Jan  3  2019 pub", false, "pub", 4096, true,
            "2019-01-03T00:00:00Z" },
        LineCase { "-rw-r--r--   1 user group 100 Mar  1 10:00 name with  blanks.zip", false,
            "name with  blanks.zip", 100, false, "" },
        LineCase { "lrwxrwxrwx   1 u g 7 Jan 1 2020 current -> v1.2", false, "current", 7, false, "" },
        LineCase { "-rw-r--r-- 1 owner 77 Feb 28 2021 nogroup.bin", false, "nogroup.bin", 77, false, "" },
        // A date without a year that would lie in the future is from last year.
        LineCase {
            "-rw-r--r-- 1 a b 5 Dec 30 23:59 late.txt", false, "late.txt", 5, false, "2025-12-30T23:59:00Z" },
        LineCase {
            "-r--r--r-- 1 a b 5 Jul 4 2001 Jul 4 2001 tricky", false, "Jul 4 2001 tricky", 5, false, "" },
        // DOS / Windows
        LineCase { "12-22-26  03:30PM       <DIR>          My Folder", false, "My Folder", 0, true,
            "2026-12-22T15:30:00Z" },
        LineCase { "01-05-1999  12:05AM              1234 report.doc", false, "report.doc", 1234, false,
            "1999-01-05T00:05:00Z" },
        // Odd lines
        LineCase { "total 12", false, nullptr, 0, false, "" }, LineCase { "", false, nullptr, 0, false, "" },
        LineCase { "garbage line without structure", false, nullptr, 0, false, "" },
        LineCase { "-rw-r--r-- 1 a b notanumber Dec 22 15:30 x", false, nullptr, 0, false, "" },
        LineCase { "13-45-26  03:30PM  1 baddate", false, nullptr, 0, false, "" }));

// The listing mixes CRLF, bare LF and a last line with no ending, and each form must still give
// its entry. The "." and ".." folders are dropped along with the junk. Decoding is settled line by
// line: the bytes C3 A9 are valid UTF-8 and give é, while a lone E9 is not and is read as Latin-1,
// also giving é.
TEST(FtpListingTest, OneOddLineNeverCostsTheOthers)
{
    const QByteArray listing = "total 3\r\n"
                               "-rw-r--r-- 1 a b 10 Dec 20 10:00 first.txt\r\n"
                               "\x01\x02 binary junk \xff\xfe\r\n"
                               "drwxr-xr-x 2 a b 4096 Dec 20 10:00 .\r\n"
                               "drwxr-xr-x 2 a b 4096 Dec 20 10:00 ..\r\n"
                               "-rw-r--r-- 1 a b 20 Dec 20 10:00 caf\xc3\xa9.txt\n"
                               "-rw-r--r-- 1 a b 30 Dec 20 10:00 latin\xe9.txt\n"
                               "-rw-r--r-- 1 a b 40 Dec 20 10:00 last-without-newline";
    const QList<TFtpListEntry> entries = ParseFtpListing(listing, false, kToday);
    QStringList names;
    for (const auto& e : entries)
        names << e.Name;
    EXPECT_EQ(names,
        (QStringList { QStringLiteral("first.txt"), QString::fromUtf8("café.txt"),
            QString::fromLatin1("latin\xe9.txt"), QStringLiteral("last-without-newline") }));
}

// The second line has no MLSD facts, so it is read as a Unix line although MLSD was asked for. Its
// size of 2 shows that the fields were really parsed and not just the name kept.
TEST(FtpListingTest, MlsdListingFallsBackToLsLinesItCannotRead)
{
    const QByteArray listing = "type=file;size=1; one\r\n"
                               "-rw-r--r-- 1 a b 2 Dec 20 10:00 two\r\n";
    const QList<TFtpListEntry> entries = ParseFtpListing(listing, true, kToday);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].Name, QStringLiteral("one"));
    EXPECT_EQ(entries[1].Size, 2u);
}

// MLST counts when it stands on a line inside the 211 reply, after "211-" and before the closing
// "211 ", in either letter case. The same word in a banner, in the 230 login reply or after the
// "211 End" line must change nothing, since those lines are free text.
TEST(FtpLoginReplies, OnlyTheFeatReplyTurnsOnMlsd)
{
    const struct {
        const char* what;
        QStringList lines;
        bool mlsd;
    } cases[] = {
        { "features with MLST",
            { "220 Ready", "230 Logged in", "211-Features:", " MDTM", " MLST type*;size*;modify*;",
                "211 End" },
            true },
        { "features in lower case", { "211-Extensions supported", " mlst size*;", "211 END" }, true },
        { "features without MLST", { "220 Ready", "211-Features:", " SIZE", " MDTM", "211 End" }, false },
        { "no features", { "220 Ready", "230 Logged in", "211 No features" }, false },
        { "FEAT refused", { "220 Ready", "230 Logged in", "500 Unknown command" }, false },
        { "a banner that says MLST", { "220-Welcome", "MLST is what we like", "220 Ready", "500 FEAT?" },
            false },
        { "a login reply that says MLST", { "220 Ready", "230-Hello", " MLST type*;", "230 Logged in" },
            false },
        { "MLST after the features ended", { "211-Features:", " SIZE", "211 End", " MLST type*;" }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FtpFeaturesOfferMlst(c.lines), c.mlsd) << c.what;
}

// The result is a clean absolute path: "/a/./b//c/../d/" loses its dot, its doubled slash and the
// c that ".." takes back, leaving /a/b/d. A ".." at the root has nowhere to go, so "/../../etc"
// gives /etc. A carriage return or line feed would end an FTP command early and start another, so
// a path holding one is replaced by "/".
TEST(FtpLoginReplies, TheStartFolderIsAbsoluteAndFitForCommands)
{
    const struct {
        const char* pwd;
        const char* folder;
    } cases[] = {
        { "/home/user", "/home/user" },
        { "", "/" },
        { "/", "/" },
        { "relative/folder", "/relative/folder" },
        { "/a/./b//c/../d/", "/a/b/d" },
        { "/../../etc", "/etc" },
        { "/a\rb/c", "/" },
        { "/a\nDELE x", "/" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FtpStartFolder(QString::fromUtf8(c.pwd)), QString::fromUtf8(c.folder)) << c.pwd;
}

} // namespace
