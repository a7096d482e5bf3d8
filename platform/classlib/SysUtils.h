#pragma once
// Exceptions, dates and the small string helpers of the class library.

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <exception>

using Word = uint16_t;

// Base of every error the class library and the add-ins raise. Message()
// is the text shown to the user.
class Exception : public std::exception {
public:
    explicit Exception(const QString& Msg = QString());
    ~Exception() override;
    QString Message() const { return FMessage; }
    void SetMessage(const QString& Msg);
    const char* what() const noexcept override { return FWhat.constData(); }

private:
    QString FMessage;
    QByteArray FWhat;
};

#define KELVO_DECLARE_EXCEPTION(Name, Base)                                                                  \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
    };

KELVO_DECLARE_EXCEPTION(EConvertError, Exception)
KELVO_DECLARE_EXCEPTION(EInvalidCast, Exception)
KELVO_DECLARE_EXCEPTION(EListError, Exception)
KELVO_DECLARE_EXCEPTION(ERegistryException, Exception)
KELVO_DECLARE_EXCEPTION(EInvalidOperation, Exception)
KELVO_DECLARE_EXCEPTION(EOutOfResources, Exception)
KELVO_DECLARE_EXCEPTION(EIniFileException, Exception)
KELVO_DECLARE_EXCEPTION(EInOutError, Exception)

// ---------------------------------------------------------------- dates

// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

// Raise EConvertError "Invalid argument to date encode" / "... time encode".
TDateTime EncodeDate(int Year, int Month, int Day);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date);
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time);
void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day);
void DecodeDate(TDateTime Date, int& Year, int& Month, int& Day);
void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec);
void DecodeTime(TDateTime Time, int& Hour, int& Min, int& Sec, int& MSec);

// Date and time together, and moving a date-time by a span. Before
// 1899-12-30 the day number is negative while the fraction still counts the
// time of day forward from midnight (-1.25 is 1899-12-29 06:00), so adding a
// time or a span to such a value with plain "+" lands on the wrong day;
// these do it right on both sides of day 0.
TDateTime ComposeDateTime(TDateTime Date, TDateTime Time); // Date's day, Time's time of day
// Raise EConvertError as EncodeDate / EncodeTime do.
TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec);
bool TryEncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec, TDateTime& Value);
void DecodeDateTime(
    TDateTime Value, int& Year, int& Month, int& Day, int& Hour, int& Min, int& Sec, int& MSec);
// Value moved by a (possibly negative) number of units; the result is kept
// within the range a TDateTime can name.
TDateTime IncDay(TDateTime Value, int64_t Days = 1);
TDateTime IncHour(TDateTime Value, int64_t Hours = 1);
TDateTime IncMinute(TDateTime Value, int64_t Minutes = 1);
TDateTime IncSecond(TDateTime Value, int64_t Seconds = 1);
TDateTime IncMilliSecond(TDateTime Value, int64_t MSecs = 1);

bool IsLeapYear(int Year);
int DaysInAMonth(int Year, int Month);
// 1 = Sunday .. 7 = Saturday, as the class library counts.
int DayOfWeek(TDateTime Date);

TDateTime Date(); // today, local time, time part 0
TDateTime Time(); // now's time of day, date part 0
TDateTime Now(); // local date and time

// Conversions to and from Qt (local time; milliseconds kept).
QDateTime DateTimeToQDateTime(TDateTime Value);
TDateTime QDateTimeToDateTime(const QDateTime& Value);
QDate DateTimeToQDate(TDateTime Value);
TDateTime QDateToDateTime(const QDate& Value);

// The short date format, in the class library's notation ("d", "dd", "m",
// "mm", "mmm", "yy", "yyyy", literal separators). It is taken from the
// user's locale (QLocale::system()) when that names day, month and year
// numerically; the "C"/POSIX locale and locales whose format uses month names
// give the fixed format "dd/mm/yyyy". SetShortDateFormat overrides it for the
// process (an empty text goes back to the locale's).
QString ShortDateFormat();
void SetShortDateFormat(const QString& Format);
// The format ShortDateFormat takes from a given locale.
QString ShortDateFormatOf(const QLocale& Locale);
// The separator character of ShortDateFormat ('/' for "dd/mm/yyyy").
QChar DateSeparator();

QString DateToStr(TDateTime Date);
QString TimeToStr(TDateTime Time); // hh:nn:ss
QString DateTimeToStr(TDateTime Value); // date, a blank, time (time left out at midnight)
// Parses a date written in ShortDateFormat's day/month/year order with its
// separator. Two-digit years fall within 50 years of the current year; day
// and month alone mean the current year.
// Raises EConvertError "'<text>' is not a valid date".
TDateTime StrToDate(const QString& S);
TDateTime StrToDateDef(const QString& S, TDateTime Default);
bool TryStrToDate(const QString& S, TDateTime& Value);
// The class library's format specifiers: d dd ddd dddd m mm mmm mmmm yy yyyy
// h hh n nn s ss z zzz am/pm, "c" (date + time), quoted literals.
QString FormatDateTime(const QString& Format, TDateTime Value);

// ---------------------------------------------------------------- numbers

QString IntToStr(int64_t Value);
// Decimal, or hex with '$' or "0x" prefix; raises EConvertError
// "'<text>' is not a valid integer value".
int StrToInt(const QString& S);
int StrToIntDef(const QString& S, int Default);
bool TryStrToInt(const QString& S, int& Value);
int64_t StrToInt64Def(const QString& S, int64_t Default);
// Upper-case hex with at least Digits digits.
QString IntToHex(int64_t Value, int Digits);
QString FloatToStr(double Value);
double StrToFloatDef(const QString& S, double Default);

// ---------------------------------------------------------------- strings and files

QString Trim(const QString& S);
QString UpperCase(const QString& S);
QString LowerCase(const QString& S);
bool SameText(const QString& A, const QString& B);
int CompareText(const QString& A, const QString& B);
QString QuotedStr(const QString& S, QChar Quote = QChar('\''));

QString IncludeTrailingPathDelimiter(const QString& Path);
QString ExcludeTrailingPathDelimiter(const QString& Path);
QString ExtractFilePath(const QString& FileName); // with trailing '/'
QString ExtractFileDir(const QString& FileName); // without
QString ExtractFileName(const QString& FileName);
QString ExtractFileExt(const QString& FileName); // with the dot
QString ChangeFileExt(const QString& FileName, const QString& Extension);
bool FileExists(const QString& FileName);
bool DirectoryExists(const QString& Directory);
bool ForceDirectories(const QString& Directory);
bool DeleteFile(const QString& FileName);

// Milliseconds since an arbitrary start, monotonic.
uint32_t GetTickCount();
