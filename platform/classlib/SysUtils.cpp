/*
 * Converts, formats and parses dates and numbers, and offers small string, path and file helpers,
 * on top of Qt. A TDateTime is a double that counts days from 1899-12-30 with the time of day as
 * its fraction; SplitDateTime takes it apart, and arithmetic runs through whole milliseconds and
 * back. DateToStr and TryStrToDate both work from ShortDateFormat, so a written date reads back
 * only while that format stays the same. The format is shared state behind a mutex. The Try
 * functions report bad input by returning false, while their counterparts raise EConvertError or
 * return the caller's default.
 */
#include "classlib/SysUtils.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

// ---------------------------------------------------------------- Exception

Exception::Exception(const QString& Msg)
    : FMessage(Msg)
    , FWhat(Msg.toUtf8())
{
}

Exception::~Exception() = default;

void Exception::SetMessage(const QString& Msg)
{
    FMessage = Msg;
    // Both copies must change together; FWhat holds the same message as UTF-8 bytes.
    FWhat = Msg.toUtf8();
}

// ---------------------------------------------------------------- dates

namespace {

constexpr double MSecsPerDay = 86400000.0;
// The Julian day of day 0. Subtracting it from a Julian day gives the whole part of a TDateTime,
// so 1899-12-31 is 1.
const qint64 kEpochJulian = QDate(1899, 12, 30).toJulianDay();

QString g_shortDateFormat; // empty = from the locale
// Guards g_shortDateFormat. It is not recursive, so code that holds it must not call
// ShortDateFormat or DateSeparator.
std::mutex g_formatMutex;

// Splits a TDateTime into whole days (toward zero, as the class library does
// for dates before the epoch) and milliseconds of the day.
void SplitDateTime(TDateTime Value, qint64& Days, int& MSecs)
{
    // NaN, infinity and values beyond a billion days count as midnight of day 0, which keeps the
    // integer casts below in range.
    if (!std::isfinite(Value) || std::fabs(Value) > 1e9) {
        Days = 0;
        MSecs = 0;
        return;
    }
    double whole = std::trunc(Value);
    // The fraction counts forward from midnight even for negative values: -1.25 is day -1 at
    // 06:00, not 18:00 of the day before.
    double frac = std::fabs(Value - whole);
    double ms = std::round(frac * MSecsPerDay);
    // A fraction just below 1 can round up to a full day; it is held at 23:59:59.999 so the time
    // stays within its day.
    if (ms >= MSecsPerDay)
        ms = MSecsPerDay - 1;
    Days = qint64(whole);
    MSecs = int(ms);
}

// A date-time as milliseconds on a straight line through day 0, where
// arithmetic is plain addition.
constexpr qint64 kMSecsPerDay = 86400000;
constexpr qint64 kMaxLinearMSecs = qint64(1e9) * kMSecsPerDay; // SplitDateTime's range

// Here the time is added for negative days too: -1.25 becomes -86400000 + 21600000 = -64800000.
qint64 ToLinearMSecs(TDateTime Value)
{
    qint64 days;
    int ms;
    SplitDateTime(Value, days, ms);
    return days * kMSecsPerDay + ms;
}

TDateTime FromLinearMSecs(qint64 Linear)
{
    // Keeps the result within what SplitDateTime accepts; anything larger would be read as day 0.
    Linear = std::clamp(Linear, -kMaxLinearMSecs, kMaxLinearMSecs);
    // For -64800000 the quotient is 0 and the remainder -64800000. The correction below makes that
    // day -1 and 21600000 ms, and the result is -1.25 again.
    qint64 days = Linear / kMSecsPerDay;
    qint64 ms = Linear % kMSecsPerDay;
    if (ms < 0) { // division rounds toward zero; the day is the one below
        --days;
        ms += kMSecsPerDay;
    }
    const double time = double(ms) / MSecsPerDay;
    // Before day 0 the time has to be subtracted, since the sign covers the whole number.
    return days < 0 ? double(days) - time : double(days) + time;
}

// Adding a fraction straight to a negative TDateTime would move its time backwards. Six hours
// after -1.25 is -43200000 on the line, which is -1.5, or 12:00 of the same day.
TDateTime MoveLinear(TDateTime Value, int64_t Count, qint64 UnitMSecs)
{
    qint64 span = 0;
    qint64 result = 0;
    // On overflow the result goes to the end of the range that lies in the direction of Count.
    // Results that fit are limited by FromLinearMSecs.
    if (__builtin_mul_overflow(qint64(Count), UnitMSecs, &span)
        || __builtin_add_overflow(ToLinearMSecs(Value), span, &result))
        result = (Count < 0) ? -kMaxLinearMSecs : kMaxLinearMSecs;
    return FromLinearMSecs(result);
}

// Turns a pattern such as "dd.MM.yy" into "dd.mm.yyyy". Whatever DateToStr and TryStrToDate could
// not carry both ways becomes dd/mm/yyyy.
QString FormatFromLocale(const QLocale& loc)
{
    if (loc.language() == QLocale::C)
        return QStringLiteral("dd/mm/yyyy");
    const QString qt = loc.dateFormat(QLocale::ShortFormat);
    // Translate Qt's notation; give up on names, weekdays or odd letters.
    QString out;
    int days = 0, months = 0, years = 0;
    for (int i = 0; i < qt.size();) {
        const QChar c = qt[i];
        int n = 1;
        while (i + n < qt.size() && qt[i + n] == c)
            ++n;
        if (c.category() == QChar::Other_Format) {
            // Invisible direction marks would become part of the separator.
            i += n;
            continue;
        }
        if (c == 'd') {
            // Three or more letters mean a weekday name, which TryStrToDate cannot read.
            if (n > 2)
                return QStringLiteral("dd/mm/yyyy");
            out += QString(n, 'd');
            ++days;
        } else if (c == 'M') {
            if (n > 2)
                return QStringLiteral("dd/mm/yyyy");
            out += QString(n, 'm');
            ++months;
        } else if (c == 'y') {
            // Four digits always, so a written date reads back as the same day.
            out += QStringLiteral("yyyy");
            ++years;
        } else if (c.isLetter() || c == '\'') {
            return QStringLiteral("dd/mm/yyyy");
        } else {
            out += QString(n, c);
        }
        i += n;
    }
    // Each field must occur exactly once, or the order of the numbers would be ambiguous.
    if (days != 1 || months != 1 || years != 1)
        return QStringLiteral("dd/mm/yyyy");
    // Both separators between the fields must be one and the same character,
    // or a written date would not read back.
    QStringList seps;
    QString between;
    bool seenField = false;
    for (QChar c : out) {
        if (c == 'd' || c == 'm' || c == 'y') {
            // Only text between two fields is recorded. "yyyy. mm. dd." gives ". " twice, and its
            // final dot is not compared.
            if (seenField && !between.isEmpty())
                seps << between;
            between.clear();
            seenField = true;
        } else if (seenField) {
            between += c;
        }
    }
    // Blanks around the separator are allowed, because TryStrToDate trims each part; the separator
    // itself must be one character.
    if (seps.size() != 2 || seps[0] != seps[1] || seps[0].trimmed().size() != 1)
        return QStringLiteral("dd/mm/yyyy");
    return out;
}

} // namespace

bool IsLeapYear(int Year)
{
    // Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
    return (Year % 4 == 0) && ((Year % 100 != 0) || (Year % 400 == 0));
}

int DaysInAMonth(int Year, int Month)
{
    static const int days[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // A month out of range has 0 days, so the table is not read outside its bounds.
    if (Month < 1 || Month > 12)
        return 0;
    return (Month == 2 && IsLeapYear(Year)) ? 29 : days[Month - 1];
}

// Date is written only on success. The years 1 to 9999 are accepted.
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date)
{
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month))
        return false;
    // For 1900-01-01 this gives 2, two days after day 0.
    Date = double(QDate(Year, Month, Day).toJulianDay() - kEpochJulian);
    return true;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time)
{
    if (Hour < 0 || Hour >= 24 || Min < 0 || Min >= 60 || Sec < 0 || Sec >= 60 || MSec < 0 || MSec >= 1000)
        return false;
    // 18:00 is 64800000 of 86400000 ms, so 0.75. The checks above keep the result below 1.
    Time = ((Hour * 3600000.0) + (Min * 60000.0) + (Sec * 1000.0) + MSec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int Year, int Month, int Day)
{
    TDateTime d;
    if (!TryEncodeDate(Year, Month, Day, d))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return d;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec)
{
    TDateTime t;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, t))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return t;
}

// Takes the day from Date and the time from Time, and ignores the rest of both. A plain sum would
// fail before day 0: -1 and 0.25 must give -1.25, while -0.75 would mean 18:00 on day 0.
TDateTime ComposeDateTime(TDateTime Date, TDateTime Time)
{
    qint64 days, unusedDays;
    int unusedMs, ms;
    SplitDateTime(Date, days, unusedMs);
    SplitDateTime(Time, unusedDays, ms);
    return FromLinearMSecs(days * kMSecsPerDay + ms);
}

bool TryEncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec, TDateTime& Value)
{
    TDateTime date, time;
    // Value stays untouched unless both parts are valid.
    if (!TryEncodeDate(Year, Month, Day, date) || !TryEncodeTime(Hour, Min, Sec, MSec, time))
        return false;
    Value = ComposeDateTime(date, time);
    return true;
}

TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec)
{
    return ComposeDateTime(EncodeDate(Year, Month, Day), EncodeTime(Hour, Min, Sec, MSec));
}

void DecodeDateTime(
    TDateTime Value, int& Year, int& Month, int& Day, int& Hour, int& Min, int& Sec, int& MSec)
{
    // Both calls split the same value in the same way, so date and time cannot disagree about
    // rounding near midnight.
    DecodeDate(Value, Year, Month, Day);
    DecodeTime(Value, Hour, Min, Sec, MSec);
}

TDateTime IncDay(TDateTime Value, int64_t Days)
{
    // A day is a fixed 24 hours here; no time zone or clock change enters the sum.
    return MoveLinear(Value, Days, kMSecsPerDay);
}

TDateTime IncHour(TDateTime Value, int64_t Hours)
{
    return MoveLinear(Value, Hours, 3600000);
}

TDateTime IncMinute(TDateTime Value, int64_t Minutes)
{
    return MoveLinear(Value, Minutes, 60000);
}

TDateTime IncSecond(TDateTime Value, int64_t Seconds)
{
    return MoveLinear(Value, Seconds, 1000);
}

TDateTime IncMilliSecond(TDateTime Value, int64_t MSecs)
{
    return MoveLinear(Value, MSecs, 1);
}

void DecodeDate(TDateTime Date, int& Year, int& Month, int& Day)
{
    qint64 days;
    int ms;
    SplitDateTime(Date, days, ms);
    const QDate d = QDate::fromJulianDay(days + kEpochJulian);
    Year = d.year();
    Month = d.month();
    Day = d.day();
}

void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day)
{
    int y, m, d;
    DecodeDate(Date, y, m, d);
    Year = Word(y);
    Month = Word(m);
    Day = Word(d);
}

void DecodeTime(TDateTime Time, int& Hour, int& Min, int& Sec, int& MSec)
{
    qint64 days;
    int ms;
    SplitDateTime(Time, days, ms);
    // For 45296789 ms the four lines give 12, 34, 56 and 789.
    Hour = ms / 3600000;
    Min = (ms / 60000) % 60;
    Sec = (ms / 1000) % 60;
    MSec = ms % 1000;
}

void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec)
{
    int h, m, s, ms;
    DecodeTime(Time, h, m, s, ms);
    Hour = Word(h);
    Min = Word(m);
    Sec = Word(s);
    MSec = Word(ms);
}

// Returns 1 for Sunday to 7 for Saturday. The added 7 keeps the remainder positive before day 0:
// day -1 gives (-1 + 7 + 6) % 7 = 5, plus one is 6, a Friday.
int DayOfWeek(TDateTime Date)
{
    qint64 days;
    int ms;
    SplitDateTime(Date, days, ms);
    // 1899-12-30 was a Saturday (7).
    int r = int(((days % 7) + 7 + 6) % 7);
    return r + 1;
}

QDateTime DateTimeToQDateTime(TDateTime Value)
{
    qint64 days;
    int ms;
    SplitDateTime(Value, days, ms);
    // Without a time zone argument the QDateTime is in local time, the same reading that
    // QDateTimeToDateTime uses.
    return QDateTime(QDate::fromJulianDay(days + kEpochJulian), QTime::fromMSecsSinceStartOfDay(ms));
}

TDateTime QDateTimeToDateTime(const QDateTime& Value)
{
    // A TDateTime carries no time zone, so a moment given in UTC or another zone is first turned
    // into local clock time.
    const QDateTime local = Value.toLocalTime();
    const double days = double(local.date().toJulianDay() - kEpochJulian);
    const double time = local.time().msecsSinceStartOfDay() / MSecsPerDay;
    // Same sign rule as in FromLinearMSecs: the time moves away from zero.
    return days < 0 ? days - time : days + time;
}

QDate DateTimeToQDate(TDateTime Value)
{
    return DateTimeToQDateTime(Value).date();
}

TDateTime QDateToDateTime(const QDate& Value)
{
    return double(Value.toJulianDay() - kEpochJulian);
}

TDateTime Date()
{
    return QDateToDateTime(QDate::currentDate());
}

TDateTime Time()
{
    return QTime::currentTime().msecsSinceStartOfDay() / MSecsPerDay;
}

TDateTime Now()
{
    // Reads the clock once; joining Date() and Time() could straddle midnight.
    return QDateTimeToDateTime(QDateTime::currentDateTime());
}

QString ShortDateFormat()
{
    std::lock_guard<std::mutex> lock(g_formatMutex);
    // The default locale: the system's, unless the program chose another
    // language for its windows.
    if (g_shortDateFormat.isEmpty())
        return FormatFromLocale(QLocale());
    return g_shortDateFormat;
}

QString ShortDateFormatOf(const QLocale& Locale)
{
    return FormatFromLocale(Locale);
}

// An empty Format brings back the locale's own. The change affects later formatting and parsing in
// the whole program.
void SetShortDateFormat(const QString& Format)
{
    std::lock_guard<std::mutex> lock(g_formatMutex);
    g_shortDateFormat = Format;
}

QChar DateSeparator()
{
    const QString f = ShortDateFormat();
    // The first character that is not a field letter: '.' for "yyyy. mm. dd.". A format with
    // fields alone falls back to '/'.
    for (QChar c : f)
        if (c != 'd' && c != 'm' && c != 'y' && c != 'D' && c != 'M' && c != 'Y')
            return c;
    return QChar('/');
}

namespace {

QString Pad(int v, int width)
{
    // Width is a minimum: 7 becomes "07" at width 2, but 123 stays "123".
    return QString::number(v).rightJustified(width, '0');
}

} // namespace

// Works through runs of the same letter, upper or lower case alike; the length of a run picks the
// form, such as "d", "dd" or "ddd".
QString FormatDateTime(const QString& Format, TDateTime Value)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDate(Value, y, mo, d);
    DecodeTime(Value, h, mi, s, ms);
    // Day and month names come from the system locale, while the numeric date follows
    // ShortDateFormat.
    const QLocale loc = QLocale::system();
    const QChar dateSep = DateSeparator();
    QString out;
    // Decides what 'm' means: after an hour it is minutes. At 14:05 in March "hh:mm" gives 14:05,
    // while "mm" alone gives 03.
    bool lastWasHour = false;
    const QString f = Format.isEmpty() ? QStringLiteral("c") : Format;
    // With am/pm in the format hours count on a 12-hour clock.
    const int shownHour
        = f.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ? (h % 12 == 0 ? 12 : h % 12) : h;
    for (int i = 0; i < f.size();) {
        const QChar c = f[i];
        const QChar lc = c.toLower();
        int n = 1;
        while (i + n < f.size() && f[i + n].toLower() == lc)
            ++n;
        if (c == '"' || c == '\'') {
            int j = f.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the format as literal text.
            if (j < 0)
                j = f.size();
            out += f.mid(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        // Taken as a whole before the switch, or the slash would become a date separator and the
        // 'm' a month.
        if (lc == 'a' && (f.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0)) {
            out += h < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        bool hourToken = false;
        switch (lc.unicode()) {
        case 'd':
            // One or two letters give the number, three or four the weekday's name, five the short
            // date and six or more the long date.
            if (n == 1)
                out += QString::number(d);
            else if (n == 2)
                out += Pad(d, 2);
            else if (n == 3)
                out += loc.dayName(DateTimeToQDate(Value).dayOfWeek(), QLocale::ShortFormat);
            else if (n == 4)
                out += loc.dayName(DateTimeToQDate(Value).dayOfWeek(), QLocale::LongFormat);
            else if (n == 5)
                out += DateToStr(Value);
            else
                out += loc.toString(DateTimeToQDate(Value), QLocale::LongFormat);
            break;
        case 'm':
            // Three or more letters are a month name even right after an hour.
            if (lastWasHour && n <= 2)
                out += n == 1 ? QString::number(mi) : Pad(mi, 2);
            else if (n == 1)
                out += QString::number(mo);
            else if (n == 2)
                out += Pad(mo, 2);
            else if (n == 3)
                out += loc.monthName(mo, QLocale::ShortFormat);
            else
                out += loc.monthName(mo, QLocale::LongFormat);
            break;
        case 'y':
            // One or two letters keep the last two digits, so 2024 becomes 24; longer runs give
            // four digits.
            out += n <= 2 ? Pad(y % 100, 2) : Pad(y, 4);
            break;
        case 'h':
            // On the 12-hour clock midnight and noon show as 12, and 13 as 1.
            out += n == 1 ? QString::number(shownHour) : Pad(shownHour, 2);
            hourToken = true;
            break;
        case 'n':
            out += n == 1 ? QString::number(mi) : Pad(mi, 2);
            break;
        case 's':
            out += n == 1 ? QString::number(s) : Pad(s, 2);
            break;
        case 'z':
            // Only three or more letters pad: 7 ms is "7" with "z" and "007" with "zzz".
            out += n < 3 ? QString::number(ms) : Pad(ms, 3);
            break;
        case 't':
            // Uses the 24-hour value even when the format has am/pm.
            out += n == 1 ? QStringLiteral("%1:%2").arg(h).arg(Pad(mi, 2))
                          : QStringLiteral("%1:%2:%3").arg(Pad(h, 2), Pad(mi, 2), Pad(s, 2));
            break;
        case 'c':
            out += DateTimeToStr(Value);
            break;
        case '/':
            out += QString(n, dateSep);
            break;
        default:
            out += f.mid(i, n);
            break;
        }
        // Blanks and colons leave the state alone, so the 'm' in "h : m" still means minutes; any
        // other run resets or sets it.
        if (lc != ' ' && lc != ':')
            lastWasHour = hourToken;
        i += n;
    }
    return out;
}

QString DateToStr(TDateTime Date)
{
    // Written through the class library's own notation so that StrToDate
    // with the same format reads it back.
    const QString f = ShortDateFormat();
    int y, m, d;
    DecodeDate(Date, y, m, d);
    QString out;
    for (int i = 0; i < f.size();) {
        const QChar c = f[i].toLower();
        int n = 1;
        while (i + n < f.size() && f[i + n].toLower() == c)
            ++n;
        // Runs longer than two still give digits, never names, because TryStrToDate reads only
        // numbers.
        if (c == 'd')
            out += n == 1 ? QString::number(d) : Pad(d, 2);
        else if (c == 'm')
            out += n == 1 ? QString::number(m) : Pad(m, 2);
        else if (c == 'y')
            out += n <= 2 ? Pad(y % 100, 2) : QString::number(y);
        else
            out += f.mid(i, n);
        i += n;
    }
    return out;
}

QString TimeToStr(TDateTime Time)
{
    int h, m, s, ms;
    DecodeTime(Time, h, m, s, ms);
    return QStringLiteral("%1:%2:%3").arg(Pad(h, 2), Pad(m, 2), Pad(s, 2));
}

QString DateTimeToStr(TDateTime Value)
{
    int h, m, s, ms;
    DecodeTime(Value, h, m, s, ms);
    // Midnight is left out, so a pure date prints without a time. Milliseconds do not count: half
    // a second past midnight also prints the date alone.
    if (h == 0 && m == 0 && s == 0)
        return DateToStr(Value);
    return DateToStr(Value) + ' ' + TimeToStr(Value);
}

bool TryStrToDate(const QString& S, TDateTime& Value)
{
    const QString f = ShortDateFormat().toLower();
    const QChar sep = DateSeparator();
    // The order of day, month and year in the format.
    QString order;
    for (QChar c : f)
        if ((c == 'd' || c == 'm' || c == 'y') && !order.contains(c))
            order += c;
    // A format that lacks one of the fields is read as day, month, year.
    if (order.size() != 3)
        order = QStringLiteral("dmy");

    QStringList parts = S.trimmed().split(sep);
    if (parts.size() > 2 && parts.back().trimmed().isEmpty())
        parts.removeLast(); // formats such as "yyyy. mm. dd." end with the separator
    // Two parts are day and month, three include the year.
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int values[3] = { 0, 0, 0 };
    int digits[3] = { 0, 0, 0 };
    for (int i = 0; i < parts.size(); ++i) {
        const QString p = parts[i].trimmed();
        // Four characters at most, so toInt cannot overflow.
        if (p.isEmpty() || p.size() > 4)
            return false;
        // Only ASCII digits pass, which rules out signs and the digits of other scripts.
        for (QChar c : p)
            if (!c.isDigit() || c.unicode() > 127)
                return false;
        values[i] = p.toInt();
        // The number of digits is kept because "24" is a short year but "0024" is the year 24.
        digits[i] = p.size();
    }
    // The current year stands when the text has none; yearDigits starts at 4 so that it skips the
    // century step.
    int day = 0, month = 0, year = QDate::currentDate().year();
    int yearDigits = 4;
    if (parts.size() == 3) {
        for (int i = 0; i < 3; ++i) {
            if (order[i] == 'd')
                day = values[i];
            else if (order[i] == 'm')
                month = values[i];
            else {
                year = values[i];
                yearDigits = digits[i];
            }
        }
    } else {
        // Day and month only, in the format's order, in the current year.
        int k = 0;
        // The year's place is skipped without using up a part. With month first, "3/14" gives
        // month 3 and day 14.
        for (int i = 0; i < 3; ++i) {
            if (order[i] == 'd')
                day = values[k++];
            else if (order[i] == 'm')
                month = values[k++];
        }
    }
    if (yearDigits <= 2) {
        // Two-digit years fall within 50 years of the current one.
        const int current = QDate::currentDate().year();
        // With 2024 as the current year the window starts at 1974: 75 becomes 1975 and stays,
        // while 30 becomes 1930, lies below it and moves to 2030.
        const int century = current - 50;
        year += century / 100 * 100;
        if (year < century)
            year += 100;
    }
    // Rejects impossible dates such as day 31 of month 2, and sets Value only on success.
    return TryEncodeDate(year, month, day, Value);
}

TDateTime StrToDate(const QString& S)
{
    TDateTime v;
    if (!TryStrToDate(S, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(S));
    return v;
}

TDateTime StrToDateDef(const QString& S, TDateTime Default)
{
    TDateTime v;
    return TryStrToDate(S, v) ? v : Default;
}

// ---------------------------------------------------------------- numbers

namespace {

// The class library's integer syntax: leading blanks, optional sign, decimal
// digits or hex after '$', "0x" or "x". Nothing may follow.
bool ParseInt64(const QString& S, int64_t& Out, int64_t Min, int64_t Max)
{
    int i = 0;
    const int n = S.size();
    // Only the space character is skipped here; a leading tab makes the text invalid.
    while (i < n && S[i] == ' ')
        ++i;
    bool neg = false;
    // The sign comes before the base prefix, so "-$10" is -16.
    if (i < n && (S[i] == '+' || S[i] == '-')) {
        neg = S[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < n && S[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < n && (S[i] == 'x' || S[i] == 'X')) {
        base = 16;
        ++i;
    }
    // A sign or prefix without digits is not a number.
    if (i >= n)
        return false;
    // Hex may spell the whole unsigned range ("$FFFFFFFF" is -1).
    const uint64_t umax = uint64_t(Max) * 2 + 1;
    // The largest magnitude allowed. For int that is 2147483648 with a minus sign, 4294967295 for
    // unsigned hex and 2147483647 otherwise.
    const uint64_t maxMag = neg ? uint64_t(Max) + 1 : (base == 16 ? umax : uint64_t(Max));
    uint64_t v = 0;
    for (; i < n; ++i) {
        const ushort c = S[i].unicode();
        uint64_t digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        // Tested before multiplying, since unsigned overflow would wrap silently and slip past the
        // range check below.
        if (v > (std::numeric_limits<uint64_t>::max() - digit) / uint64_t(base))
            return false;
        v = v * uint64_t(base) + digit;
        if (v > maxMag)
            return false;
    }
    // The minimum is assigned directly, because its magnitude does not fit a positive int64_t. Hex
    // above Max wraps to a negative value: $FFFFFFFF gives 4294967295 - 4294967295 - 1 = -1.
    if (neg)
        Out = v == uint64_t(Max) + 1 ? Min : -int64_t(v);
    else if (v > uint64_t(Max))
        Out = int64_t(v - umax - 1);
    else
        Out = int64_t(v);
    return true;
}

} // namespace

QString IntToStr(int64_t Value)
{
    return QString::number(Value);
}

bool TryStrToInt(const QString& S, int& Value)
{
    int64_t v;
    if (!ParseInt64(S, v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
        return false;
    // The bounds passed above are those of int, so the cast loses nothing.
    Value = int(v);
    return true;
}

int StrToInt(const QString& S)
{
    int v;
    if (!TryStrToInt(S, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(S));
    return v;
}

int StrToIntDef(const QString& S, int Default)
{
    int v;
    return TryStrToInt(S, v) ? v : Default;
}

int64_t StrToInt64Def(const QString& S, int64_t Default)
{
    int64_t v;
    return ParseInt64(S, v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max())
        ? v
        : Default;
}

// Digits is a minimum width: 255 with 4 gives "00FF". A negative value that fits 32 bits takes
// eight digits, so -1 is "FFFFFFFF"; lower ones use all sixteen.
QString IntToHex(int64_t Value, int Digits)
{
    uint64_t u;
    if (Value < 0 && Value >= std::numeric_limits<int32_t>::min())
        u = uint32_t(int32_t(Value)); // 32-bit two's complement, as for Integer arguments
    else
        u = uint64_t(Value);
    return QString::number(u, 16).toUpper().rightJustified(Digits, '0');
}

QString FloatToStr(double Value)
{
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 prints as 0.3. Very large or
    // small values come out with an exponent.
    return QString::number(Value, 'g', 15);
}

double StrToFloatDef(const QString& S, double Default)
{
    bool ok = false;
    // Expects a decimal point whatever the locale, so "1,5" gives Default.
    const double v = S.trimmed().toDouble(&ok);
    return ok ? v : Default;
}

// ---------------------------------------------------------------- strings and files

QString Trim(const QString& S)
{
    // Characters up to ' ' are trimmed, as the class library does.
    int b = 0, e = S.size();
    while (b < e && S[b].unicode() <= ' ')
        ++b;
    while (e > b && S[e - 1].unicode() <= ' ')
        --e;
    // In a text of blanks alone b meets e, and the result is empty.
    return S.mid(b, e - b);
}

QString UpperCase(const QString& S)
{
    return S.toUpper();
}

QString LowerCase(const QString& S)
{
    return S.toLower();
}

bool SameText(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

int CompareText(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive);
}

QString QuotedStr(const QString& S, QChar Quote)
{
    QString r = S;
    // Doubles the quotes inside: it's becomes 'it''s'.
    r.replace(Quote, QString(2, Quote));
    return Quote + r + Quote;
}

QString IncludeTrailingPathDelimiter(const QString& Path)
{
    // An empty path becomes "/", the root.
    return Path.endsWith('/') ? Path : Path + '/';
}

QString ExcludeTrailingPathDelimiter(const QString& Path)
{
    QString p = Path;
    // The length test keeps a lone "/", which would otherwise turn into an empty path.
    while (p.size() > 1 && p.endsWith('/'))
        p.chop(1);
    return p;
}

QString ExtractFilePath(const QString& FileName)
{
    const int i = FileName.lastIndexOf('/');
    // The slash stays on the result, so a file name can be appended directly; without a slash the
    // result is empty.
    return i < 0 ? QString() : FileName.left(i + 1);
}

QString ExtractFileDir(const QString& FileName)
{
    const int i = FileName.lastIndexOf('/');
    if (i < 0)
        return QString();
    // A file directly under the root keeps "/" as its directory.
    return i == 0 ? QStringLiteral("/") : FileName.left(i);
}

QString ExtractFileName(const QString& FileName)
{
    // Without a slash lastIndexOf gives -1, so the copy starts at 0 and takes the whole name.
    return FileName.mid(FileName.lastIndexOf('/') + 1);
}

QString ExtractFileExt(const QString& FileName)
{
    // The directory is cut off first, so a dot in a folder name does not count: "/a.b/c" has no
    // extension. The result includes the dot.
    const QString name = ExtractFileName(FileName);
    const int i = name.lastIndexOf('.');
    return i < 0 ? QString() : name.mid(i);
}

QString ChangeFileExt(const QString& FileName, const QString& Extension)
{
    const int slash = FileName.lastIndexOf('/');
    const int dot = FileName.lastIndexOf('.');
    // A dot before the last slash belongs to a folder: "a.b/c" with ".txt" becomes "a.b/c.txt".
    // Extension must bring its own dot.
    if (dot > slash)
        return FileName.left(dot) + Extension;
    return FileName + Extension;
}

bool FileExists(const QString& FileName)
{
    const QFileInfo fi(FileName);
    // Anything that exists and is not a folder counts as a file.
    return fi.exists() && !fi.isDir();
}

bool DirectoryExists(const QString& Directory)
{
    return QFileInfo(Directory).isDir();
}

bool ForceDirectories(const QString& Directory)
{
    // Creates missing parent folders too, and succeeds when the folder already exists.
    return !Directory.isEmpty() && QDir().mkpath(Directory);
}

bool DeleteFile(const QString& FileName)
{
    return QFile::remove(FileName);
}

uint32_t GetTickCount()
{
    // Started by the first call, so the count begins near zero then and not at system start.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Wraps to zero after 2^32 ms, about 49.7 days. Differences taken in uint32_t stay right
    // across one wrap; comparing two readings directly does not.
    return uint32_t(timer.elapsed());
}
