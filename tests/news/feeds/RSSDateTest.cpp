// Reading RSS dates: fixed positions, zone names, numeric offsets, the local
// time of the present bias, unreadable text and impossible numbers.

#include "FeedsTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>

using namespace feedstest;

namespace {

constexpr double OneSecond = 1.0 / 86400;

TDateTime UT(int Y, int Mo, int D, int H, int Mi, int S = 0)
{
    return EncodeDateTime(Y, Mo, D, H, Mi, S, 0);
}

struct ReadableCase {
    const char* Text;
    TDateTime ExpectedUT;
};

void PrintTo(const ReadableCase& C, std::ostream* Out)
{
    *Out << '"' << C.Text << '"';
}

// "Wed, 02 Oct 2002 08:00:00 EST" -> "Wed_02_Oct_2002_080000_EST"
std::string CaseName(const char* Text, size_t Index)
{
    std::string Name;
    for (const char* P = Text; *P; ++P)
        if (std::isalnum(static_cast<unsigned char>(*P)))
            Name += *P;
        else if (*P == ' ' && !Name.empty() && Name.back() != '_')
            Name += '_';
        else if (*P == '+' || *P == '-')
            Name += *P == '+' ? "plus" : "minus";
    return std::to_string(Index) + "_" + Name;
}

class RSSDateReadable : public ::testing::TestWithParam<ReadableCase> { };

// Under a zone one hour ahead of UT, every readable date comes out one hour
// after its UT value.
TEST_P(RSSDateReadable, GivesTheUTValueInLocalTime)
{
    TimeZoneScope Zone(OneHourAhead);
    const ReadableCase& C = GetParam();
    EXPECT_NEAR(RSSDateToDateTime(QString::fromUtf8(C.Text)), IncHour(C.ExpectedUT, 1), OneSecond) << C.Text;
}

INSTANTIATE_TEST_SUITE_P(NewsFeeds, RSSDateReadable,
    ::testing::Values(ReadableCase { "Tue, 10 Jun 2003 04:00:00 GMT", UT(2003, 6, 10, 4, 0) },
        ReadableCase { "Wed, 02 Oct 2002 08:00:00 EST", UT(2002, 10, 2, 13, 0) },
        ReadableCase { "Wed, 02 Oct 2002 08:00:00 PDT", UT(2002, 10, 2, 15, 0) },
        ReadableCase { "Wed, 02 Oct 2002 15:00:00 +0200", UT(2002, 10, 2, 13, 0) },
        ReadableCase { "Wed, 2 Oct 2002 08:00:00 -0130", UT(2002, 10, 2, 9, 30) },
        ReadableCase { "Wed, 02 Oct 2002 08:00:00 UTC", UT(2002, 10, 2, 8, 0) },
        ReadableCase { "Wed, 02 Oct 2002 08:00:00 A", UT(2002, 10, 2, 9, 0) },
        ReadableCase { "Wed, 02 Oct 2002 08:00:00 N", UT(2002, 10, 2, 7, 0) },
        ReadableCase { "Wed, 02 Oct 2002 08:00:00 M", UT(2002, 10, 2, 20, 0) },
        ReadableCase { "Wed, 02 Oct 2002 08:00:00 Y", UT(2002, 10, 1, 20, 0) },
        ReadableCase { "Wed, 02 Oct 2002 08:00:00 Z", UT(2002, 10, 2, 8, 0) },
        // A named zone and a numeric offset both count.
        ReadableCase { "Wed, 02 Oct 2002 08:00:00 GMT+0100", UT(2002, 10, 2, 7, 0) },
        // No zone at all reads as UT; no seconds count as 0.
        ReadableCase { "Wed, 02 Oct 2002 08:00", UT(2002, 10, 2, 8, 0) },
        ReadableCase { "Wed, 02 Oct 2002 08:00:xx GMT", UT(2002, 10, 2, 8, 0) },
        // Crossing midnight moves the date.
        ReadableCase { "Sun, 31 Dec 2023 23:30:00 EST", UT(2024, 1, 1, 4, 30) },
        // A two-digit year is taken as it reads.
        ReadableCase { "Wed, 02 Oct 02 08:00:00 GMT", UT(2, 10, 2, 8, 0) }),
    [](const ::testing::TestParamInfo<ReadableCase>& Info) { return CaseName(Info.param.Text, Info.index); });

class RSSDateUnreadable : public ::testing::TestWithParam<const char*> { };

TEST_P(RSSDateUnreadable, GivesTheCurrentDateAndTime)
{
    TimeZoneScope Zone(OneHourAhead);
    const TDateTime Before = Now();
    const TDateTime Value = RSSDateToDateTime(QString::fromUtf8(GetParam()));
    const TDateTime After = Now();
    EXPECT_GE(Value, Before - OneSecond) << GetParam();
    EXPECT_LE(Value, After + OneSecond) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(NewsFeeds, RSSDateUnreadable,
    ::testing::Values("02 Oct 2002 08:00:00 GMT", // no comma, no day name
        "Foo, 02 Oct 2002 08:00:00 GMT", // no day name
        "wed, 02 Oct 2002 08:00:00 GMT", // day name letter case
        "Wed, 02 Oct 2002 08:00:00 XYZ", // no zone name matches
        "Wed, 02 oct 2002 08:00:00 GMT", // month letter case
        "Wed, 02 Okt 2002 08:00:00 GMT", // no month
        "Wed, xx Oct 2002 08:00:00 GMT", // day no number
        "Wed, 02 Oct 2002 xx:00:00 GMT", // hour no number
        "Wed, 02 Oct 2002 08:00:00 +01x0", // offset no number
        "Wed, 02 Oct yyyy 08:00:00 GMT", // year no number
        "", "Wed,", "Wed, 0"),
    [](const ::testing::TestParamInfo<const char*>& Info) { return CaseName(Info.param, Info.index); });

TEST(NewsFeedsRSSDate, NumbersThatMakeNoDateOrTimeRaise)
{
    for (const char* Text : { "Wed, 31 Jun 2002 08:00:00 GMT", "Wed, 02 Oct 2002 25:00:00 GMT",
             "Wed, 02 Oct 2002 08:61:00 GMT", "Wed, 29 Feb 2023 08:00:00 GMT" })
        EXPECT_THROW(RSSDateToDateTime(QString::fromUtf8(Text)), EConvertError) << Text;
}

// Dates before 1899-12-30 keep their day when the time, the zone and the
// local bias are applied; checked by the calendar fields a user sees.
TEST(NewsFeedsRSSDate, DatesBeforeDayZeroKeepTheirDayAndTime)
{
    TimeZoneScope Zone(OneHourAhead);
    struct {
        const char* Text;
        int Y, Mo, D, H, Mi;
    } const Cases[] = {
        { "Wed, 01 Jan 1800 06:00:00 GMT", 1800, 1, 1, 7, 0 },
        { "Fri, 29 Dec 1899 23:30:00 GMT", 1899, 12, 30, 0, 30 },
        { "Fri, 29 Dec 1899 08:00:00 EST", 1899, 12, 29, 14, 0 },
        { "Sat, 30 Dec 1899 00:30:00 +0200", 1899, 12, 29, 23, 30 },
        { "Wed, 02 Oct 02 08:00:00 GMT", 2, 10, 2, 9, 0 },
    };
    for (const auto& C : Cases) {
        int Y, Mo, D, H, Mi, S, Ms;
        DecodeDateTime(RSSDateToDateTime(QString::fromUtf8(C.Text)), Y, Mo, D, H, Mi, S, Ms);
        EXPECT_EQ(QDateTime(QDate(Y, Mo, D), QTime(H, Mi)).toString(Qt::ISODate),
            QDateTime(QDate(C.Y, C.Mo, C.D), QTime(C.H, C.Mi)).toString(Qt::ISODate))
            << C.Text;
    }
}

// The bias of the present moment is used for every date, summer or winter.
TEST(NewsFeedsRSSDate, UsesThePresentBiasForEveryDate)
{
    TimeZoneScope Zone("KLV-1KLS,M3.5.0,M10.5.0/3");
    const double Winter = RSSDateToDateTime("Wed, 15 Jan 2020 12:00:00 GMT") - UT(2020, 1, 15, 12, 0);
    const double Summer = RSSDateToDateTime("Wed, 15 Jul 2020 12:00:00 GMT") - UT(2020, 7, 15, 12, 0);
    EXPECT_NEAR(Winter, Summer, OneSecond);
    EXPECT_NEAR(std::abs(Winter) * 24, std::round(std::abs(Winter) * 24), 1e-6);
    EXPECT_GE(Winter, 1.0 / 24 - OneSecond);
}

} // namespace
