// Reading RSS (RFC 822) dates by fixed character positions.

#include "VorevAvuFeeds.h"
#include "VorevAvuFeedsPrivate.h"

#include <QDateTime>

#include <array>
#include <limits>
#include <optional>

namespace {

// Characters Index..Index+Count-1 of S, counted from 1; shorter or empty
// where S ends.
QString Copy(const QString& S, qsizetype Index, qsizetype Count)
{
    // Positions are computed from the text's layout and may lie past its end; those give an empty
    // string, which ParseWholeNumber then refuses. A Count that runs over the end is cut short by
    // mid.
    if (Index < 1 || Index > S.size() || Count <= 0)
        return {};
    return S.mid(Index - 1, Count);
}

struct TZoneName {
    const char* Name;
    int Hours; // added to reach UT
};

// The sign is the reverse of a written offset: 10:00 EST plus 5 hours is 15:00 UT.
constexpr std::array<TZoneName, 15> Zones { {
    { "UT", 0 },
    { "GMT", 0 },
    { "EST", 5 },
    { "EDT", 4 },
    { "CST", 6 },
    { "CDT", 5 },
    { "MST", 7 },
    { "MDT", 6 },
    { "PST", 8 },
    { "PDT", 7 },
    { "Z", 0 },
    { "A", 1 },
    { "M", 12 },
    { "N", -1 },
    { "Y", -12 },
} };

// Matches the whole name and its case, so the order of the table does not matter.
const TZoneName* FindZone(const QString& Candidate)
{
    for (const TZoneName& Z : Zones)
        if (Candidate == QLatin1String(Z.Name))
            return &Z;
    return nullptr;
}

// Minutes local time is ahead of UT right now; used for every date, as the
// desktop's current bias is.
int CurrentLocalOffsetMinutes()
{
    return QDateTime::currentDateTime().offsetFromUtc() / 60;
}

// Returns nullopt when a field cannot be read, and lets the encoding routines raise when the
// fields are readable but out of range. Every position below counts from 1 in S, the text after
// the day name.
std::optional<TDateTime> ReadRSSDate(const QString& Text)
{
    static const QStringList Days { "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun" };
    static const QStringList Months { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct",
        "Nov", "Dec" };

    if (!Text.contains(QLatin1Char(',')) || !Days.contains(Text.left(3)))
        return std::nullopt;
    QString S = Text.mid(5);

    // A one-digit day is padded to keep the later positions fixed: "5 Mar 2024" becomes "05 Mar
    // 2024", with the month at 4 and the year at 8.
    if (S.indexOf(QLatin1Char(' ')) == 1)
        S.prepend(QLatin1Char('0'));
    int Day = 0;
    if (!ParseWholeNumber(Copy(S, 1, 2), Day))
        return std::nullopt;

    // indexOf gives -1 for an unknown name, which becomes 0 here.
    const int Month = static_cast<int>(Months.indexOf(Copy(S, 4, 3))) + 1;
    if (Month == 0)
        return std::nullopt;

    int Year = 0;
    qsizetype P = 0;
    // Four digits are tried first. In "05 Mar 24 10:20:30" the four characters are "24 1", which
    // fail on the blank, so the year is read from two and the hour starts at 11 instead of 13.
    if (ParseWholeNumber(Copy(S, 8, 4), Year))
        P = 13;
    else if (ParseWholeNumber(Copy(S, 8, 2), Year))
        P = 11;
    else
        return std::nullopt;

    int Hour = 0, Minute = 0, Second = 0;
    if (!ParseWholeNumber(Copy(S, P, 2), Hour) || !ParseWholeNumber(Copy(S, P + 3, 2), Minute))
        return std::nullopt;
    if (!ParseWholeNumber(Copy(S, P + 6, 2), Second))
        Second = 0;

    // Skips "hh:mm:ss" and the blank after it.
    qsizetype Pos = P + 9;
    const QString ZoneText = Copy(S, Pos, 3);
    int ZoneHours = 0;
    if (!ZoneText.isEmpty() && ZoneText[0] != QLatin1Char('+') && ZoneText[0] != QLatin1Char('-')) {
        const TZoneName* Zone = nullptr;
        // Longest name first: "MST" tried by its first letter would match "M" and give 12 hours
        // instead of 7.
        if (ZoneText.size() == 3)
            Zone = FindZone(ZoneText);
        if (!Zone)
            Zone = FindZone(ZoneText.left(2));
        if (!Zone)
            Zone = FindZone(ZoneText.left(1));
        if (!Zone)
            return std::nullopt;
        ZoneHours = Zone->Hours;
        // Moves past the name only, so an offset joined to it, as in "GMT+0200", is still read.
        Pos += static_cast<qsizetype>(qstrlen(Zone->Name));
    }

    const bool Plus = Copy(S, Pos, 1) == QLatin1String("+");
    ++Pos;
    int OffsetMinutes = 0;
    if (Pos < S.size()) {
        int Hours = 0, Minutes = 0;
        if (!ParseWholeNumber(Copy(S, Pos, 2), Hours) || !ParseWholeNumber(Copy(S, Pos + 2, 2), Minutes))
            return std::nullopt;
        // "0530" gives 5 * 60 + 30 = 330 minutes.
        OffsetMinutes = Hours * 60 + Minutes;
    }

    // Numbers that make no date or time raise here, on purpose: that is a
    // broken feed, not an unreadable date. The shifts go through the class
    // library's arithmetic so dates before 1899-12-30 keep their day.
    const TDateTime Stated
        = ComposeDateTime(EncodeDate(Year, Month, Day), EncodeTime(Hour, Minute, Second, 0));
    // An offset ahead of UT is taken off: 10:20 +0200 gives -120, so 08:20 UT, and a local offset
    // of 60 minutes then makes it 09:20.
    const int ToUT = ZoneHours * 60 + (Plus ? -OffsetMinutes : OffsetMinutes);
    return IncMinute(Stated, ToUT + CurrentLocalOffsetMinutes());
}

} // namespace

// Value is written only on success; a blank after the digits makes the text fail.
bool ParseWholeNumber(const QString& Text, int& Value)
{
    qsizetype I = 0;
    while (I < Text.size() && Text[I] == QLatin1Char(' '))
        ++I;
    bool Negative = false;
    if (I < Text.size() && (Text[I] == QLatin1Char('+') || Text[I] == QLatin1Char('-'))) {
        Negative = Text[I] == QLatin1Char('-');
        ++I;
    }
    if (I >= Text.size())
        return false;
    qint64 N = 0;
    for (; I < Text.size(); ++I) {
        const char16_t C = Text[I].unicode();
        if (C < u'0' || C > u'9')
            return false;
        N = N * 10 + (C - u'0');
        // Checked at each digit, so N cannot overflow however long the text is. The limit is on
        // the magnitude, so -2147483648 is refused as well.
        if (N > std::numeric_limits<int>::max())
            return false;
    }
    Value = static_cast<int>(Negative ? -N : N);
    return true;
}

// An unreadable date counts as the present moment, but an exception from an impossible one, such
// as day 32, passes on to the caller.
TDateTime RSSDateToDateTime(const QString& Text)
{
    if (std::optional<TDateTime> Value = ReadRSSDate(Text))
        return *Value;
    return Now();
}
