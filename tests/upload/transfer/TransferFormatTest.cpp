// Formatting, URL, path, date and Base64 routines of the transfer engine.

#include "RezovodIzizuduWcBase64.h"
#include "RezovodIzizuduWebCopy.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The formatting functions take their decimal sign from the default QLocale, which is one setting
// for the whole process. The fixture therefore runs each test under the C locale and puts the
// earlier default back, so a test may change the default in its own body without disturbing the
// tests after it.
class CLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A default-constructed QLocale is a copy of the current default, so it has to be taken
        // before the next line replaces that default.
        saved = QLocale();
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override { QLocale::setDefault(saved); }
    QLocale saved;
};

using FormatTest = CLocale;

// The unit is chosen from the exact number, before rounding: 999999 is below a million, so it
// stays in Kb, and 999.999 then rounds up to "1000.00 Kb" instead of becoming "1.00 Mb".
TEST_F(FormatTest, SizesUseDecimalUnitsAndTwoDecimals)
{
    const struct {
        uint32_t n;
        const char* size;
        const char* speed;
    } cases[] = {
        { 0, "0 bytes", "0 bytes/sec" },
        { 999, "999 bytes", "999 bytes/sec" },
        { 1000, "1.00 Kb", "1.00 Kb/sec" },
        { 1024, "1.02 Kb", "1.02 Kb/sec" },
        { 999999, "1000.00 Kb", "1000.00 Kb/sec" },
        { 1000000, "1.00 Mb", "1.00 Mb/sec" },
        { 1500000, "1.50 Mb", "1.50 Mb/sec" },
        { 4294967295u, "4294.97 Mb", "-1 bytes/sec" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileSizeFmt(c.n), QString::fromLatin1(c.size)) << c.n;
        // The cast gives the speed a signed 32-bit value, so 4294967295 arrives as -1. A negative
        // number is below the first threshold and is printed in plain bytes, which is why the last
        // row differs between its two columns.
        EXPECT_EQ(FileSizeFmtSpeed(int32_t(c.n)), QString::fromLatin1(c.speed)) << c.n;
    }
}

// Each number needs four digits before the decimal sign, where German would otherwise write
// "1.000,00" and US English "1,000.00". 5 << 30 is 5368709120, above the 32-bit range, and the
// speed 2500000000 is above the signed 32-bit range, so both also check that wide arguments are
// not cut.
TEST_F(FormatTest, SizesHaveNoThousandsSeparatorInAnyLocale)
{
    for (const QLocale& locale :
        { QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German) }) {
        QLocale::setDefault(locale);
        // The expected sign comes from the locale under test, so the comparison fails on a group
        // separator and not on the choice between comma and point.
        const QString dot = locale.decimalPoint();
        EXPECT_EQ(FileSizeFmt(999999), QStringLiteral("1000") + dot + QStringLiteral("00 Kb"));
        EXPECT_EQ(FileSizeFmt(uint64_t(5) << 30), QStringLiteral("5368") + dot + QStringLiteral("71 Mb"));
        EXPECT_EQ(FileSizeFmtSpeed(2500000000), QStringLiteral("2500") + dot + QStringLiteral("00 Mb/sec"));
    }
}

// Add takes a time in milliseconds and the total number of bytes so far, not the bytes since the
// last call; Rate answers in bytes per second. MsLeft takes the bytes still to come.
TEST(RateMeterTest, FollowsTheRecentRateAndSettlesWhereTheAverageLags)
{
    TWcRateMeter m;
    m.Start(0);
    // The first quarter second: the average since the start.
    m.Add(100, 50000);
    // 50000 bytes in 100 ms is 500000 bytes per second.
    EXPECT_DOUBLE_EQ(m.Rate(), 500000);
    // 1 MB/s for five seconds, then 100 kB/s for ten.
    uint64_t done = 0;
    // Both running values carry on from the first loop into the second. They end at 15000 ms and
    // 6000000 bytes, which gives the plain average of 400000 checked below.
    int64_t t = 0;
    for (int i = 0; i < 20; ++i)
        m.Add(t += 250, done += 250000);
    EXPECT_NEAR(m.Rate(), 1000000, 1);
    for (int i = 0; i < 40; ++i)
        m.Add(t += 250, done += 25000);
    // The average since the start is still 400 kB/s; the meter has come
    // most of the way down to 100 (a time constant of three seconds).
    EXPECT_NEAR(double(done) / double(t) * 1000, 400000, 1);
    // With a time constant of three seconds, ten seconds at the lower speed leave about 100000 +
    // 900000 * exp(-10/3), or 132000 bytes per second.
    EXPECT_GT(m.Rate(), 100000);
    EXPECT_LT(m.Rate(), 140000);
    // One million bytes at about 132000 per second take roughly 7.6 seconds. The plain average of
    // 400000 would promise 2.5 seconds and fail here.
    EXPECT_GT(m.MsLeft(1000000), 7000);
    EXPECT_LT(m.MsLeft(1000000), 10000);
    // Samples closer together than a quarter second do not move it.
    const double before = m.Rate();
    // A million extra bytes within 10 ms would be a huge jump if this sample were used.
    m.Add(t + 10, done + 1000000);
    EXPECT_DOUBLE_EQ(m.Rate(), before);
}

// Overrides the C locale from SetUp for this one test; TearDown undoes it.
TEST_F(FormatTest, SizeUsesTheUsersDecimalSeparator)
{
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(FileSizeFmt(1500000), QStringLiteral("1,50 Mb"));
}

// With D at 0 there is no progress to extrapolate from, so E itself is formatted, whatever S is.
// The rounded quotient by 60 picks the unit: 31 minutes give 0.52, which rounds to 1 and selects
// the hour form. That form then prints whole hours and the remainder, so 90 minutes read "1h 30"
// although 1.5 rounds to 2.
TEST(TimeFmtTest, RoundsHalvesToEvenAtEveryStep)
{
    const struct {
        uint32_t e, d, s;
        const char* text;
    } cases[] = {
        { 29000, 0, 5, "29 sec." },
        { 30000, 0, 5, "30 sec." }, // 30 / 60 = 0.5 rounds to the even 0
        { 31000, 0, 5, "1 minutes" },
        { 90000, 0, 5, "2 minutes" }, // 1.5 rounds to 2
        { 29 * 60000, 0, 0, "29 minutes" },
        { 31 * 60000, 0, 0, "0h 31" },
        { 90 * 60000, 0, 0, "1h 30" },
        { 500, 0, 0, "0 sec." }, // 0.5 s rounds to 0
        { 1500, 0, 0, "2 sec." },
        // Time left: (S - D) * E / D.
        { 10000, 500, 1000, "10 sec." },
        { 10000, 250, 1000, "30 sec." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeFmt(c.e, c.d, c.s), QString::fromLatin1(c.text)) << c.e << " " << c.d << " " << c.s;
}

// 1000 - 2000 becomes 4294966296 instead of -1000, so the estimate runs into the hour form.
TEST(TimeFmtTest, MoreDoneThanTotalGivesAHugeEstimate)
{
    // S - D wraps as an unsigned 32-bit difference.
    const QString t = TimeFmt(1000, 2000, 1000);
    // Just the unit is checked, so the test does not fix the exact number of hours.
    EXPECT_TRUE(t.contains(QLatin1Char('h'))) << qPrintable(t);
}

// The server is the text between "//" and the next slash, without any login; without "//" the
// whole string counts as server and as path. UrlHost differs in two ways: it keeps the login, and
// it stops at a backslash, so "C:\dir\name.txt" gives "C:". The file name starts after the last
// slash or backslash and is empty when the URL ends in one.
TEST(UrlRoutinesTest, Table)
{
    const struct {
        const char* url;
        const char* fileName;
        const char* server;
        const char* path;
        const char* host;
    } cases[] = {
        { "http://www.example.com/dir/file.zip", "file.zip", "www.example.com", "/dir/file.zip",
            "www.example.com" },
        { "http://user:pw@host:8080/a/b.txt", "b.txt", "host:8080", "/a/b.txt", "user:pw@host:8080" },
        { "host.only", "host.only", "host.only", "host.only", "host.only" },
        { "http://host\\share/x", "x", "host\\share", "/x", "host" },
        { "C:\\dir\\name.txt", "name.txt", "C:\\dir\\name.txt", "C:\\dir\\name.txt", "C:" },
        { "ftp://h/", "", "h", "/", "h" },
    };
    for (const auto& c : cases) {
        const QString url = QString::fromLatin1(c.url);
        EXPECT_EQ(UrlFileName(url), QString::fromLatin1(c.fileName)) << c.url;
        EXPECT_EQ(ExtractServer(url), QString::fromLatin1(c.server)) << c.url;
        EXPECT_EQ(RemoveServer(url), QString::fromLatin1(c.path)) << c.url;
        EXPECT_EQ(UrlHost(url), QString::fromLatin1(c.host)) << c.url;
    }
}

// JoinPath adds a slash unless the folder is empty or already ends in either kind of slash. An
// empty folder must add nothing, or "a.txt" would turn into "/a.txt" in the root.
TEST(UrlRoutinesTest, JoinAndSlashPath)
{
    EXPECT_EQ(JoinPath(QString(), QStringLiteral("a.txt")), QStringLiteral("a.txt"));
    EXPECT_EQ(JoinPath(QStringLiteral("/tmp"), QStringLiteral("a.txt")), QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(JoinPath(QStringLiteral("/tmp/"), QStringLiteral("a.txt")), QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(
        JoinPath(QStringLiteral("c:\\dir\\"), QStringLiteral("a.txt")), QStringLiteral("c:\\dir\\a.txt"));
    EXPECT_EQ(SlashPath(QStringLiteral("a\\b\\c")), QStringLiteral("a/b/c"));
}

TEST(UrlRoutinesTest, ProxyLoginIsPutInFrontOfHttpHostsOnly)
{
    TRezovodIzizuduWebCopy copy;
    const QString url = QStringLiteral("HTTP://host/x");
    EXPECT_EQ(copy.MakeProxyUrl(url), url);
    copy.SetProxyUserID(QStringLiteral("pu"));
    EXPECT_EQ(copy.MakeProxyUrl(url), url) << "needs both user and password";
    copy.SetProxyPassword(QStringLiteral("pp"));
    EXPECT_EQ(copy.MakeProxyUrl(url), QStringLiteral("http://pu:pp@host/x"));
    EXPECT_EQ(copy.MakeProxyUrl(QStringLiteral("https://host/x")), QStringLiteral("https://host/x"));
}

// A slash of either kind is refused anywhere in a name, while dots are refused when they are the
// whole name, so "..a" passes. Line breaks matter for FTP because a command ends at CR LF:
// "a\r\nDELE b" would reach the server as two commands.
TEST(UrlRoutinesTest, ServerNamesThatWouldLeaveTheTargetFolderAreRefused)
{
    for (const char* bad : { "", ".", "..", "../x", "a/b", "a\\b", "x\nrm" })
        EXPECT_FALSE(IsSafeLocalName(QString::fromLatin1(bad))) << bad;
    // The last name has letters outside ASCII, so the bytes of the literal are read as UTF-8 here,
    // unlike the list above.
    for (const char* good : { "a.txt", "..a", "name with blanks.zip", "Ünïcode" })
        EXPECT_TRUE(IsSafeLocalName(QString::fromUtf8(good))) << good;
    EXPECT_FALSE(IsSafeFtpArgument(QStringLiteral("a\r\nDELE b")));
}

// A mask has to cover the whole name, which is why "*.zip" rejects "a.zip.txt" and "a" rejects
// "ab". Two masks stand for everything: the empty one, and "*.*", which also takes names without a
// dot.
TEST(UrlRoutinesTest, MasksMatchLikeTheServerWould)
{
    EXPECT_TRUE(MatchesMask(QStringLiteral("anything"), QStringLiteral("*.*")));
    EXPECT_TRUE(MatchesMask(QStringLiteral("a.zip"), QStringLiteral("*.zip")));
    EXPECT_FALSE(MatchesMask(QStringLiteral("a.zip.txt"), QStringLiteral("*.zip")));
    EXPECT_TRUE(MatchesMask(QStringLiteral("p1.zip"), QStringLiteral("p?.zip")));
    EXPECT_TRUE(MatchesMask(QStringLiteral("x"), QString()));
    EXPECT_FALSE(MatchesMask(QStringLiteral("ab"), QStringLiteral("a")));
}

// The plain texts of one, two and three characters cover the cases of two, one and no padding
// signs.
TEST(Base64Test, EncodesAndDecodes)
{
    const struct {
        const char* plain;
        const char* coded;
    } cases[] = {
        { "", "" },
        { "a", "YQ==" },
        { "ab", "YWI=" },
        { "abc", "YWJj" },
        { "user:pass", "dXNlcjpwYXNz" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Encode(QString::fromLatin1(c.plain)), QString::fromLatin1(c.coded));
        EXPECT_EQ(Base64Decode(QString::fromLatin1(c.coded)), QString::fromLatin1(c.plain));
    }
    // Characters above 255 keep only their low byte.
    EXPECT_EQ(Base64Encode(QString(QChar(0x0161))), Base64Encode(QString(QChar(0x61))));
    // Every byte value survives the round trip.
    QString all;
    // The string includes the zero character and those from 128 to 255, so neither direction may
    // stop at a zero or treat the bytes as UTF-8.
    for (int i = 0; i < 256; ++i)
        all += QChar(char16_t(i));
    EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
}

// The number goes in front of the last dot, so "report.tar.gz" becomes "report.tar(1).gz". The
// function looks for a free numbered name and does not ask whether the plain name is free:
// "v.1/readme" was never created and still gets "(1)".
TEST(PathRoutinesTest, UniqueFileNameCountsUpToTheFirstFreeName)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("report.tar.gz"));
    // ASSERT_TRUE returns from the function it stands in, here the lambda, so a failed open is
    // recorded but the test goes on.
    auto touch = [](const QString& p) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(base);
    EXPECT_EQ(UniqueFileName(base), dir.filePath(QStringLiteral("report.tar(1).gz")));
    touch(dir.filePath(QStringLiteral("report.tar(1).gz")));
    EXPECT_EQ(UniqueFileName(base), dir.filePath(QStringLiteral("report.tar(2).gz")));
    // No extension: the number goes at the end; a dot in a folder name is no extension.
    EXPECT_EQ(UniqueFileName(dir.filePath(QStringLiteral("v.1/readme"))),
        dir.filePath(QStringLiteral("v.1/readme(1)")));
}

// None of the three levels exists beforehand, so making just the last one would fail. A bare
// relative name without any slash must also be accepted.
TEST(PathRoutinesTest, CreateFolderPathMakesEveryLevel)
{
    QTemporaryDir dir;
    const QString deep = dir.filePath(QStringLiteral("a/b/c"));
    EXPECT_TRUE(CreateFolderPath(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_TRUE(CreateFolderPath(QStringLiteral("ab")));
}

// Each row goes from calendar fields to FILETIME, on to TDateTime, and back again both ways. For
// 1899-12-29 06:00 the day part is -1 and the time part 0.25, so the value is -1.25 and not -0.75.
TEST(DateRoutinesTest, FileTimeConvertsCalendarFieldsWithoutTimeZones)
{
    // Days before 1899-12-30 count negative while their time of day still
    // runs forward from midnight, so both sides of day 0 are in the table.
    const struct {
        QDate date;
        QTime time;
    } cases[] = {
        { QDate(2020, 6, 15), QTime(12, 34, 56) },
        { QDate(1899, 12, 30), QTime(6, 0) },
        { QDate(1899, 12, 29), QTime(6, 0) },
        { QDate(1800, 1, 1), QTime(18, 30, 15, 250) },
        { QDate(1601, 1, 2), QTime(0, 0, 1) },
    };
    for (const auto& c : cases) {
        const QDateTime when(c.date, c.time, Qt::UTC);
        // A FILETIME counts steps of 100 ns since 1601-01-01. The constant is the number of
        // milliseconds from then to 1970, and 10000 steps make a millisecond. The row 1601-01-02
        // 00:00:01 gives 86401000 ms, so the sum is still positive when it is cast to unsigned.
        const quint64 ticks = quint64(when.toMSecsSinceEpoch() + 11644473600000LL) * 10000ULL;
        FILETIME ft;
        ft.dwLowDateTime = uint32_t(ticks);
        ft.dwHighDateTime = uint32_t(ticks >> 32);
        const TDateTime dt = FileTimeToDateTime(ft);
        int y, mo, d, h, mi, sec, ms;
        DecodeDateTime(dt, y, mo, d, h, mi, sec, ms);
        EXPECT_EQ(QDate(y, mo, d), c.date) << qPrintable(when.toString(Qt::ISODateWithMs));
        EXPECT_EQ(QTime(h, mi, sec, ms), c.time) << qPrintable(when.toString(Qt::ISODateWithMs));
        EXPECT_DOUBLE_EQ(CalendarToDateTime(when), dt) << qPrintable(when.toString(Qt::ISODateWithMs));
        // The halves are compared exactly. Around day 44000 a double resolves to about 0.6
        // microseconds, coarser than one 100 ns step, so the way back has to round to a larger
        // unit to hit the same number.
        const FILETIME back = DateTimeToFileTime(dt);
        EXPECT_EQ(back.dwLowDateTime, ft.dwLowDateTime) << qPrintable(when.toString(Qt::ISODateWithMs));
        EXPECT_EQ(back.dwHighDateTime, ft.dwHighDateTime) << qPrintable(when.toString(Qt::ISODateWithMs));
    }
}

TEST(DateRoutinesTest, EngineAndClassLibraryDateConversionsStayApart)
{
    // This process links both. The engine keeps a UTC date's calendar fields;
    // the class library's own conversion counts days before 1899-12-30
    // toward zero and must not be replaced by the engine's.
    const QDateTime utc(QDate(2024, 3, 1), QTime(23, 30), Qt::UTC);
    EXPECT_DOUBLE_EQ(CalendarToDateTime(utc), EncodeDate(2024, 3, 1) + EncodeTime(23, 30, 0, 0));
    // -1.5 means day -1 plus half a day forward, which is noon on the 29th. Read as a plain offset
    // it would be noon on the 28th.
    EXPECT_EQ(DateTimeToQDateTime(-1.5), QDateTime(QDate(1899, 12, 29), QTime(12, 0)));
    EXPECT_EQ(DateTimeToQDate(-1.5), QDate(1899, 12, 29));
}

// A SYSTEMTIME whose fields have not been filled in counts as empty. The result is bracketed by
// two readings of the clock with one second of slack on either side, 1 / 86400 of a day.
TEST(DateRoutinesTest, EmptySystemTimeMeansNow)
{
    SYSTEMTIME st;
    const TDateTime before = Now();
    const TDateTime got = SystemTimeToDateTimeOrNow(st);
    EXPECT_GE(got, before - 1.0 / 86400);
    EXPECT_LE(got, Now() + 1.0 / 86400);
    // Minutes, seconds and milliseconds are left as constructed and are expected to count as zero.
    st.wYear = 2001;
    st.wMonth = 2;
    st.wDay = 3;
    st.wHour = 4;
    EXPECT_DOUBLE_EQ(SystemTimeToDateTimeOrNow(st), EncodeDate(2001, 2, 3) + EncodeTime(4, 0, 0, 0));
}

} // namespace
