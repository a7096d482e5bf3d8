/*
 * Checks the date and time functions, which hold a moment as a number of days since 1899-12-30
 * with the time of day as the fraction. Tables of cases are encoded, compared with a known number
 * or text, and decoded again. Values before day 0 get special care: their fraction still counts
 * forward from midnight, so spans can't simply be added. The text tests depend on a short date
 * format and a default locale shared by the whole process, so each must be put back before the
 * next test runs.
 */
#include "classlib/SysUtils.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {

// The serial is the day's distance from 1899-12-30, so 1900-01-01 is 2 and the day before the
// epoch is -1.
struct DateCase {
    int y, m, d;
    double serial;
};

class EncodeValidDate : public ::testing::TestWithParam<DateCase> { };

TEST_P(EncodeValidDate, GivesDaysSinceTheEpochAndDecodesBack)
{
    const DateCase& c = GetParam();
    EXPECT_DOUBLE_EQ(EncodeDate(c.y, c.m, c.d), c.serial);
    int y, m, d;
    // Decodes the number from the table, not the one just encoded, so an error made alike in both
    // directions can't cancel out.
    DecodeDate(c.serial, y, m, d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
}

// Has the epoch and both its neighbourhoods, the leap day of 2000, and the first and last dates
// that can be encoded.
INSTANTIATE_TEST_SUITE_P(Dates, EncodeValidDate,
    ::testing::Values(DateCase { 1899, 12, 30, 0 }, DateCase { 1899, 12, 29, -1 }, DateCase { 1900, 1, 1, 2 },
        DateCase { 2000, 2, 29, 36585 }, DateCase { 2024, 12, 31, 45657 }, DateCase { 1, 1, 1, -693593 },
        DateCase { 9999, 12, 31, 2958465 }));

struct BadDate {
    int y, m, d;
};

class EncodeInvalidDate : public ::testing::TestWithParam<BadDate> { };

TEST_P(EncodeInvalidDate, RaisesTheConversionError)
{
    const BadDate& c = GetParam();
    try {
        EncodeDate(c.y, c.m, c.d);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QString("Invalid argument to date encode"));
    }
    // 42 is a marker: a failed try must return false and leave the caller's value as it was.
    TDateTime unused = 42;
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, unused));
    EXPECT_EQ(unused, 42);
}

// 1900 is no leap year, being divisible by 100 but not by 400. Years 0 and 10000 lie just outside
// the range; the other rows have a day or month that does not exist.
INSTANTIATE_TEST_SUITE_P(Dates, EncodeInvalidDate,
    ::testing::Values(BadDate { 2001, 2, 29 }, BadDate { 1900, 2, 29 }, BadDate { 2020, 4, 31 },
        BadDate { 2020, 13, 1 }, BadDate { 2020, 0, 1 }, BadDate { 2020, 1, 0 }, BadDate { 0, 1, 1 },
        BadDate { 10000, 1, 1 }, BadDate { 2020, -1, 5 }));

struct TimeCase {
    int h, mi, s, ms;
    bool valid;
};

class EncodeTimeCases : public ::testing::TestWithParam<TimeCase> { };

TEST_P(EncodeTimeCases, ValidTimesRoundTripInvalidOnesRaise)
{
    const TimeCase& c = GetParam();
    if (!c.valid) {
        try {
            EncodeTime(c.h, c.mi, c.s, c.ms);
            FAIL() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QString("Invalid argument to time encode"));
        }
        return;
    }
    const TDateTime t = EncodeTime(c.h, c.mi, c.s, c.ms);
    // The time is its milliseconds divided by the 86400000 of a day, so 12:00 gives 0.5.
    EXPECT_NEAR(t, (c.h * 3600000.0 + c.mi * 60000.0 + c.s * 1000.0 + c.ms) / 86400000.0, 1e-12);
    int h, mi, s, ms;
    // A whole date is added first, so decoding must ignore the day and still get the milliseconds
    // right beside a large number. 23:59:59.999 must not round up to the next day.
    DecodeTime(EncodeDate(2020, 5, 17) + t, h, mi, s, ms);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(mi, c.mi);
    EXPECT_EQ(s, c.s);
    EXPECT_EQ(ms, c.ms);
}

// Each invalid row breaks one field by the smallest step past its limit. 24:00 and a 60th second
// are refused, not carried over.
INSTANTIATE_TEST_SUITE_P(Times, EncodeTimeCases,
    ::testing::Values(TimeCase { 0, 0, 0, 0, true }, TimeCase { 12, 0, 0, 0, true },
        TimeCase { 23, 59, 59, 999, true }, TimeCase { 7, 5, 3, 1, true }, TimeCase { 24, 0, 0, 0, false },
        TimeCase { 10, 60, 0, 0, false }, TimeCase { 10, 0, 60, 0, false },
        TimeCase { 10, 0, 0, 1000, false }, TimeCase { -1, 0, 0, 0, false }));

TEST(DateTime, TimeOfDayBeforeTheEpochCountsFromMidnight)
{
    // Dates before 1899-12-30 are negative; the fraction is still the time.
    int h, mi, s, ms;
    // -1.25 is day -1 plus a quarter of a day, so 06:00 on 1899-12-29. Read along the number line
    // it would be 18:00 on the 28th.
    DecodeTime(-1.25, h, mi, s, ms);
    EXPECT_EQ(h, 6);
    int y, m, d;
    DecodeDate(-1.25, y, m, d);
    EXPECT_EQ(QDate(y, m, d), QDate(1899, 12, 29));
}

// Equality covers all seven fields, so a result that is off by one millisecond fails.
struct Stamp {
    int y, mo, d, h, mi, s, ms;
    bool operator==(const Stamp&) const = default;
};

Stamp decoded(TDateTime v)
{
    Stamp r {};
    DecodeDateTime(v, r.y, r.mo, r.d, r.h, r.mi, r.s, r.ms);
    return r;
}

// Lets a failed comparison print both moments as readable dates.
std::ostream& operator<<(std::ostream& os, const Stamp& t)
{
    return os << QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", t.y, t.mo, t.d, t.h, t.mi, t.s, t.ms)
                     .toStdString();
}

// A date with a time of day, and where a span moves it: before and after
// day 0, and across it.
struct ArithmeticCase {
    Stamp start;
    char unit; // 'd' days, 'h' hours, 'n' minutes, 's' seconds, 'z' milliseconds
    // Signed: a negative count moves back in time.
    int64_t count;
    Stamp expected;
};

class DateTimeArithmetic : public ::testing::TestWithParam<ArithmeticCase> { };

// Checks each case in four steps: encode and decode, compose from separate date and time, move by
// the span, and move back by the same span to the start.
TEST_P(DateTimeArithmetic, KeepsDayAndTimeOnBothSidesOfDayZero)
{
    const ArithmeticCase& c = GetParam();
    const Stamp& a = c.start;
    const TDateTime v = EncodeDateTime(a.y, a.mo, a.d, a.h, a.mi, a.s, a.ms);
    EXPECT_EQ(decoded(v), a);
    EXPECT_EQ(decoded(ComposeDateTime(EncodeDate(a.y, a.mo, a.d), EncodeTime(a.h, a.mi, a.s, a.ms))), a);
    // Picks the function for the unit; a letter not listed counts as milliseconds.
    const auto move = [&](TDateTime from, int64_t n) {
        switch (c.unit) {
        case 'd':
            return IncDay(from, n);
        case 'h':
            return IncHour(from, n);
        case 'n':
            return IncMinute(from, n);
        case 's':
            return IncSecond(from, n);
        default:
            return IncMilliSecond(from, n);
        }
    };
    const TDateTime moved = move(v, c.count);
    EXPECT_EQ(decoded(moved), c.expected);
    EXPECT_EQ(decoded(move(moved, -c.count)), a);
}

// Several rows cross day 0, where plain addition goes wrong. 23:30 on 1899-12-29 is -1.979; adding
// 45 minutes (0.031) as a number gives -1.948, which reads as 22:45 on the same day instead of
// 00:15 on the next.
INSTANTIATE_TEST_SUITE_P(DateTime, DateTimeArithmetic,
    ::testing::Values(ArithmeticCase { { 1899, 12, 29, 6, 0, 0, 0 }, 'h', 6, { 1899, 12, 29, 12, 0, 0, 0 } },
        ArithmeticCase { { 1899, 12, 29, 23, 30, 0, 0 }, 'n', 45, { 1899, 12, 30, 0, 15, 0, 0 } },
        ArithmeticCase { { 1899, 12, 30, 2, 0, 0, 0 }, 'h', -3, { 1899, 12, 29, 23, 0, 0, 0 } },
        ArithmeticCase { { 1899, 12, 31, 1, 0, 0, 0 }, 'h', -49, { 1899, 12, 29, 0, 0, 0, 0 } },
        ArithmeticCase { { 1800, 1, 1, 6, 0, 0, 0 }, 'd', 1, { 1800, 1, 2, 6, 0, 0, 0 } },
        ArithmeticCase { { 1800, 1, 1, 0, 0, 0, 0 }, 'z', -1, { 1799, 12, 31, 23, 59, 59, 999 } },
        ArithmeticCase { { 2, 10, 2, 8, 0, 0, 0 }, 'h', 5, { 2, 10, 2, 13, 0, 0, 0 } },
        ArithmeticCase { { 1, 1, 1, 23, 59, 59, 0 }, 's', 1, { 1, 1, 2, 0, 0, 0, 0 } },
        ArithmeticCase { { 2024, 2, 28, 22, 0, 0, 0 }, 'h', 26, { 2024, 3, 1, 0, 0, 0, 0 } },
        ArithmeticCase { { 1900, 1, 1, 0, 30, 0, 0 }, 'd', -3, { 1899, 12, 29, 0, 30, 0, 0 } }));

TEST(DateTime, DateWithTimeBeforeDayZeroIsTheNegativeDayMinusTheTime)
{
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
    // Before day 0 the time is subtracted, -1 - 0.75, and from day 0 on it is added, 2 + 0.75.
    EXPECT_DOUBLE_EQ(ComposeDateTime(-1, 0.75), -1.75);
    EXPECT_DOUBLE_EQ(ComposeDateTime(2, 0.75), 2.75);
    TDateTime v = 42;
    // The first call has a bad date, the second a bad time; neither may touch v.
    EXPECT_FALSE(TryEncodeDateTime(2001, 2, 29, 1, 0, 0, 0, v));
    EXPECT_FALSE(TryEncodeDateTime(2001, 2, 28, 24, 0, 0, 0, v));
    EXPECT_EQ(v, 42);
    EXPECT_THROW(EncodeDateTime(2001, 2, 28, 1, 60, 0, 0), EConvertError);
    // A span past what a date can name stops at the end of the range.
    EXPECT_TRUE(std::isfinite(IncDay(0, std::numeric_limits<int64_t>::max())));
    EXPECT_GT(IncDay(0, std::numeric_limits<int64_t>::max()), 1e8);
    // The smallest 64-bit number has no positive counterpart, so a span can't be handled by
    // flipping its sign.
    EXPECT_LT(IncMilliSecond(0, std::numeric_limits<int64_t>::min()), -1e8);
}

TEST(DateTime, NowAndDateAgreeWithTheClock)
{
    const QDateTime before = QDateTime::currentDateTime();
    const TDateTime now = Now();
    const QDateTime after = QDateTime::currentDateTime();
    const QDateTime back = DateTimeToQDateTime(now);
    // The clock is read before and after Now, and its value must lie between. One millisecond
    // either way allows for rounding between a day fraction and whole milliseconds.
    EXPECT_GE(back.toMSecsSinceEpoch(), before.toMSecsSinceEpoch() - 1);
    EXPECT_LE(back.toMSecsSinceEpoch(), after.toMSecsSinceEpoch() + 1);
    EXPECT_EQ(Date(), std::floor(Now()));
    // Days of the week run from 1 for Sunday to 7 for Saturday, and day 0 was a Saturday.
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 6, 2)), 1); // a Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);
    int y, m, d;
    DecodeDate(std::nan(""), y, m, d); // no crash on a value that is no date
    EXPECT_EQ(QDate(y, m, d), QDate(1899, 12, 30));
}

// Each test sets its own format and puts the locale's back.
class ShortDate : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a test's format can't reach the next one.
    void TearDown() override { SetShortDateFormat(QString()); }
};

TEST_F(ShortDate, LocaleFormatNamesDayMonthAndYearAndRoundTrips)
{
    // Checks just the parts of the format, since the exact text depends on the locale of the
    // machine. The round trip needs four-digit years: 1901 written as "01" could not be told from
    // 2001.
    const QString f = ShortDateFormat().toLower();
    EXPECT_TRUE(f.contains('d') && f.contains('m') && f.contains("yyyy")) << f.toStdString();
    for (TDateTime d : { EncodeDate(1901, 1, 2), EncodeDate(2024, 2, 29), EncodeDate(2077, 12, 31) })
        EXPECT_EQ(StrToDate(DateToStr(d)), d) << DateToStr(d).toStdString();
}

struct FormatCase {
    const char* format;
    const char* text; // 2024-03-07 written in that format
};

class ShortDateFormats : public ShortDate, public ::testing::WithParamInterface<FormatCase> { };

// The fixed text is checked both ways, so writing and reading can't share a mistake. A single d or
// m writes no leading zero: 7 March is "3/7/2024" in m/d/yyyy.
TEST_P(ShortDateFormats, WritesAndReadsTheSameDay)
{
    SetShortDateFormat(GetParam().format);
    const TDateTime d = EncodeDate(2024, 3, 7);
    EXPECT_EQ(DateToStr(d), QString(GetParam().text));
    EXPECT_EQ(StrToDate(GetParam().text), d);
}

INSTANTIATE_TEST_SUITE_P(Formats, ShortDateFormats,
    ::testing::Values(FormatCase { "dd/mm/yyyy", "07/03/2024" }, FormatCase { "m/d/yyyy", "3/7/2024" },
        FormatCase { "yyyy-mm-dd", "2024-03-07" }, FormatCase { "d.m.yyyy", "7.3.2024" }));

TEST(ShortDateFormat, TakenFromTheLocaleWithFourDigitYearsOrFixedWhereItGivesNone)
{
    const struct {
        QLocale locale;
        const char* expected;
    } cases[] = {
        { QLocale::c(), "dd/mm/yyyy" },
        { QLocale(QLocale::English, QLocale::UnitedStates), "m/d/yyyy" },
        { QLocale(QLocale::German, QLocale::Germany), "dd.mm.yyyy" },
        { QLocale(QLocale::English, QLocale::UnitedKingdom), "dd/mm/yyyy" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortDateFormatOf(c.locale), QString(c.expected)) << c.locale.name().toStdString();
    // Whatever a locale writes, it is read back as the same day.
    for (const QLocale& loc :
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyCountry)) {
        SetShortDateFormat(ShortDateFormatOf(loc));
        // Day 4 and month 11 are both possible months, so a format read in the wrong order gives
        // 11 April and is caught. A text that can't be read gives -1, which also differs from the
        // date.
        const TDateTime d = EncodeDate(2031, 11, 4);
        EXPECT_EQ(StrToDateDef(DateToStr(d), -1), d)
            << loc.name().toStdString() << " " << ShortDateFormat().toStdString();
    }
    // This test has no fixture to reset the format, so it does it here.
    SetShortDateFormat(QString());
}

TEST_F(ShortDate, ParsingAcceptsShortFormsAndRejectsNonsense)
{
    SetShortDateFormat("dd/mm/yyyy");
    // Blanks around the date and missing leading zeros are accepted.
    EXPECT_EQ(StrToDate(" 7/3/2024 "), EncodeDate(2024, 3, 7));
    // Two-digit years fall within fifty years of today.
    const int year = QDate::currentDate().year();
    // Ten years ahead is well inside the fifty. In a year such as 2095 the sum is 2105 and its
    // last two digits, "05", must still be read as 2105.
    const int yy = (year + 10) % 100;
    int y, m, d;
    DecodeDate(StrToDate(QString("01/01/%1").arg(yy, 2, 10, QChar('0'))), y, m, d);
    EXPECT_EQ(y, year + 10);
    // Day and month alone: this year.
    DecodeDate(StrToDate("15/06"), y, m, d);
    EXPECT_EQ(y, year);

    // Covers days and months that don't exist, no text, letters, too many parts and a separator
    // other than the format's. A wrongly accepted text is recorded without ending the loop, so the
    // rest are still tried. The message must quote the input as given.
    for (const char* bad : { "31/02/2024", "", "abc", "1/2/3/4", "12-03-2024", "07/13/2024", "1/x/2024" }) {
        try {
            StrToDate(bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QString("'%1' is not a valid date").arg(bad));
        }
    }
    EXPECT_EQ(StrToDateDef("nope", -5), -5);
}

TEST_F(ShortDate, FormatDateTimeSpecifiers)
{
    SetShortDateFormat("dd/mm/yyyy");
    const TDateTime v = EncodeDate(2024, 3, 7) + EncodeTime(14, 5, 9, 42);
    // Here mm stands for the month and nn for the minutes. In the next line mm follows an hour and
    // means minutes, so the same letters give 05 instead of 03.
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", v), QString("2024-03-07 14:05:09.042"));
    EXPECT_EQ(FormatDateTime("d/m/yy h:mm", v), QString("7/3/24 14:05"));
    // Text in single or double quotes is copied as it stands, so the quoted h is not taken for an
    // hour.
    EXPECT_EQ(FormatDateTime("'at' hh\"h\"", v), QString("at 14h"));
    // "c" writes the short date, in the format set above, and then the time with seconds.
    EXPECT_EQ(FormatDateTime("c", v), QString("07/03/2024 14:05:09"));
    // The am/pm part turns the hour into a 12-hour one: 14 becomes 2, and midnight is 12, not 0.
    EXPECT_EQ(FormatDateTime("h:nn am/pm", v), QString("2:05 pm"));
    EXPECT_EQ(FormatDateTime("hh am/pm", EncodeDate(2024, 3, 7)), QString("12 am"));
}

} // namespace

// Dates in the windows follow the locale the program shows its texts in:
// the system's, or the one its language option made the default.
struct LocaleDateCase {
    const char* locale;
    const char* text; // 2024-03-07
};

void PrintTo(const LocaleDateCase& c, std::ostream* os)
{
    *os << c.locale;
}

class ShortDateOfTheDefaultLocale : public ShortDate, public ::testing::WithParamInterface<LocaleDateCase> {
protected:
    // The default locale goes back first, so that it is already the system's when the base class
    // resets the format. The base version must be called here, as this override replaces it.
    void TearDown() override
    {
        QLocale::setDefault(QLocale::system());
        ShortDate::TearDown();
    }
};

TEST_P(ShortDateOfTheDefaultLocale, WritesTheDayAsThatLocaleDoes)
{
    // No format is set in this test: DateToStr must follow the new default locale by itself.
    QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().locale)));
    const TDateTime d = EncodeDate(2024, 3, 7);
    EXPECT_EQ(DateToStr(d), QString::fromLatin1(GetParam().text));
    EXPECT_EQ(StrToDate(DateToStr(d)), d);
}

// The C locale gets the fixed day/month/year form, the same one the table of locales above expects
// for it.
INSTANTIATE_TEST_SUITE_P(Locales, ShortDateOfTheDefaultLocale,
    ::testing::Values(LocaleDateCase { "de_DE", "07.03.2024" }, LocaleDateCase { "en_US", "3/7/2024" },
        LocaleDateCase { "C", "07/03/2024" }));
