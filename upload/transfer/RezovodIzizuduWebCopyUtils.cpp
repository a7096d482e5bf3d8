#include "RezovodIzizuduWebCopyUtils.h"
#include "classlib/SysUtils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <curl/curl.h>

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace {
// Day 0 of TDateTime (1899-12-30) as a Julian day number.
constexpr qint64 kDateTimeEpochJulian = 2415019;
constexpr qint64 kMsPerDay = 86400000;
// FILETIME's origin 1601-01-01 counted in TDateTime days.
constexpr qint64 kFileTimeEpochDays = -109205;

// Without "://" the text comes back unchanged, so the URL helpers below also accept a bare
// "host/path".
QString afterScheme(const QString& url)
{
    const qsizetype p = url.indexOf(QLatin1String("://"));
    return p >= 0 ? url.mid(p + 3) : url;
}
} // namespace

// A URL ending in a separator gives an empty name, which IsSafeLocalName refuses.
QString UrlFileName(const QString& url)
{
    QString s = url;
    qsizetype p = s.lastIndexOf(QLatin1Char('/'));
    if (p >= 0)
        s = s.mid(p + 1);
    p = s.lastIndexOf(QLatin1Char('\\'));
    if (p >= 0)
        s = s.mid(p + 1);
    return s;
}

QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString UniqueFileName(const QString& path)
{
    // The extension is what follows the last "." of the file-name part.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot inside a folder name is no extension: "a.b/file" becomes "a.b/file(1)", while
    // "a.b/c.tar.gz" becomes "a.b/c.tar(1).gz".
    if (dot <= slash)
        dot = path.size();
    const QString stem = path.left(dot);
    const QString ext = path.mid(dot);
    // Numbering starts at 1 without testing the path itself, so the caller decides whether a new
    // name is needed at all. Nothing is created here: the same name comes back until a file by
    // that name exists.
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1(%2)%3").arg(stem).arg(n).arg(ext);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

bool CreateFolderPath(const QString& path)
{
    // Paths under three characters, such as "/" or "C:", report success without a look at the
    // disk.
    if (path.size() < 3 || QFileInfo(path).isDir())
        return true;
    return QDir().mkpath(path);
}

QString SlashPath(const QString& path)
{
    QString s = path;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return s;
}

TDateTime FileTimeToDateTime(const FILETIME& ft)
{
    const quint64 ticks = (quint64(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    // 10000 ticks of 100 ns make one millisecond; anything finer is dropped.
    const qint64 ms = qint64(ticks / 10000);
    // Before 1899-12-30 a plain sum would count the time of day backwards.
    return ComposeDateTime(double(kFileTimeEpochDays + ms / kMsPerDay), double(ms % kMsPerDay) / double(kMsPerDay));
}

FILETIME DateTimeToFileTime(TDateTime dt)
{
    // The day is the whole part on both sides of day 0; the fraction is the
    // time of day whatever the sign.
    const double days = std::trunc(dt);
    // Taking the absolute value keeps the time of day positive: -1.25 is day -1 at 06:00, 21600000
    // ms. A fraction that rounds up to a full day simply carries into the next one through the sum
    // below.
    const qint64 dayMs = qint64(std::llround(std::fabs(dt - days) * double(kMsPerDay)));
    const qint64 totalMs = (qint64(days) - kFileTimeEpochDays) * kMsPerDay + dayMs;
    FILETIME ft;
    // Dates at or before 1601-01-01 00:00 give an all-zero FILETIME, since the unsigned tick count
    // cannot go below its origin.
    if (totalMs <= 0)
        return ft;
    const quint64 ticks = quint64(totalMs) * 10000;
    ft.dwLowDateTime = uint32_t(ticks & 0xFFFFFFFFu);
    ft.dwHighDateTime = uint32_t(ticks >> 32);
    return ft;
}

TDateTime CalendarToDateTime(const QDateTime& dt)
{
    const qint64 days = dt.date().toJulianDay() - kDateTimeEpochJulian;
    return ComposeDateTime(double(days), double(dt.time().msecsSinceStartOfDay()) / double(kMsPerDay));
}

// Local wall-clock time.
TDateTime NowDateTime()
{
    return CalendarToDateTime(QDateTime::currentDateTime());
}

TDateTime SystemTimeToDateTimeOrNow(const SYSTEMTIME& st)
{
    if (st.wYear == 0 && st.wMonth == 0)
        return NowDateTime();
    const QDate d(st.wYear, st.wMonth, st.wDay);
    const QTime t(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
    // A date the calendar doesn't have, such as 30 February, or an hour of 24 falls back to the
    // current time just as an empty one does.
    if (!d.isValid() || !t.isValid())
        return NowDateTime();
    return CalendarToDateTime(QDateTime(d, t));
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. nearbyint follows the thread's
// rounding mode, so that mode is set for the call and then restored for other floating-point code.
// The range tests come before the cast because converting an out-of-range double to int64_t is
// undefined; the negated comparison also catches NaN, which gives 0.
int64_t RoundHalfEven(double v)
{
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(saved);
    // Beyond what 64 bits hold (a huge estimate): the largest value.
    if (!(r < 9.2e18))
        return r > 0 ? INT64_MAX : 0;
    if (r < -9.2e18)
        return INT64_MIN;
    return int64_t(r);
}

namespace {
QString sizeText(double n, const char* bytes, const char* kb, const char* mb)
{
    // The user's decimal separator, but no thousands separator: the texts
    // read "1000.00 Kb", never "1,000.00 Kb".
    QLocale loc;
    loc.setNumberOptions(loc.numberOptions() | QLocale::OmitGroupSeparator);
    if (n < 1000)
        return QString::number(qint64(n)) + QCoreApplication::translate("TRezovodIzizuduWebCopy", bytes);
    if (n < 1000000)
        return loc.toString(n / 1000.0, 'f', 2) + QCoreApplication::translate("TRezovodIzizuduWebCopy", kb);
    return loc.toString(n / 1000000.0, 'f', 2) + QCoreApplication::translate("TRezovodIzizuduWebCopy", mb);
}
} // namespace

QString FileSizeFmt(uint64_t n)
{
    return sizeText(double(n), QT_TRANSLATE_NOOP("TRezovodIzizuduWebCopy", " bytes"),
        QT_TRANSLATE_NOOP("TRezovodIzizuduWebCopy", " Kb"),
        QT_TRANSLATE_NOOP("TRezovodIzizuduWebCopy", " Mb"));
}

QString FileSizeFmtSpeed(int64_t n)
{
    if (n < 0)
        return QString::number(n) + QCoreApplication::translate("TRezovodIzizuduWebCopy", " bytes/sec");
    return sizeText(double(n), QT_TRANSLATE_NOOP("TRezovodIzizuduWebCopy", " bytes/sec"),
        QT_TRANSLATE_NOOP("TRezovodIzizuduWebCopy", " Kb/sec"),
        QT_TRANSLATE_NOOP("TRezovodIzizuduWebCopy", " Mb/sec"));
}

QString TimeFmt(uint64_t elapsedMs, uint64_t done, uint64_t total)
{
    double t = double(elapsedMs);
    // S - D is an unsigned difference: more done than announced (no size
    // given) makes a huge estimate, as it always did.
    if (done > 0)
        t = double(total - done) * double(elapsedMs) / double(done);
    const int64_t ms = RoundHalfEven(t);
    const int64_t s = RoundHalfEven(double(ms) / 1000.0);
    const int64_t m = RoundHalfEven(double(s) / 60.0);
    const int64_t h = RoundHalfEven(double(m) / 60.0);
    if (m == 0 && h == 0)
        return QString::number(s) + QCoreApplication::translate("TRezovodIzizuduWebCopy", " sec.");
    if (h > 0)
        return QCoreApplication::translate("TRezovodIzizuduWebCopy", "%1h %2").arg(m / 60).arg(m % 60);
    return QString::number(m) + QCoreApplication::translate("TRezovodIzizuduWebCopy", " minutes");
}

QString ExtractServer(const QString& url)
{
    QString s = afterScheme(url);
    const qsizetype at = s.indexOf(QLatin1Char('@'));
    if (at >= 0 && s.indexOf(QLatin1Char('/'), at + 1) > at)
        s = s.mid(at + 1);
    const qsizetype slash = s.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        s = s.left(slash);
    return s;
}

QString RemoveServer(const QString& url)
{
    QString s = afterScheme(url);
    const qsizetype at = s.indexOf(QLatin1Char('@'));
    if (at >= 0)
        s = s.mid(at + 1);
    const qsizetype slash = s.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        s = s.mid(slash);
    return s;
}

// Cuts at the first separator of either kind. Unlike in ExtractServer, a login stays in the
// result, as does a port.
QString UrlHost(const QString& url)
{
    QString s = afterScheme(url);
    qsizetype p = s.indexOf(QLatin1Char('/'));
    if (p >= 0)
        s = s.left(p);
    p = s.indexOf(QLatin1Char('\\'));
    if (p >= 0)
        s = s.left(p);
    return s;
}

// The number must be a CURLcode; HTTP status codes are a different range of meanings.
QString WinInetErrorText(int errorNumber)
{
    return QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(errorNumber)));
}

bool IsSafeLocalName(const QString& name)
{
    // Only the whole names "." and ".." are refused here, so ".profile" passes.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            return false;
    return true;
}

// A line break ends an FTP command, so text holding one would be read as a second command; a NUL
// would cut the text short as a C string. Empty text passes.
bool IsSafeFtpArgument(const QString& text)
{
    for (const QChar c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            return false;
    return true;
}

bool MatchesMask(const QString& name, const QString& mask)
{
    // "*.*" needs this shortcut: as a pattern it would demand a dot and miss "README".
    if (mask.isEmpty() || mask == QLatin1String("*") || mask == QLatin1String("*.*"))
        return true;
    // Without "*" or "?" the mask is a literal, case-sensitive name, so brackets in it stand for
    // themselves.
    if (!mask.contains(QLatin1Char('*')) && !mask.contains(QLatin1Char('?')))
        return name == mask;
    // Names hold no "/", so the path-aware conversion matches like a plain mask.
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(mask));
    return re.match(name).hasMatch();
}

void TWcRateMeter::Start(int64_t nowMs)
{
    FStartMs = FSampleMs = nowMs;
    FSampleDone = 0;
    FSmoothed = false;
    FRate = 0;
}

void TWcRateMeter::Add(int64_t nowMs, uint64_t done)
{
    const int64_t sinceSample = nowMs - FSampleMs;
    // Until the first full sample, the rate is the average since Start; the minimum of 1 ms avoids
    // dividing by zero.
    if (!FSmoothed)
        FRate = double(done) / double(std::max<int64_t>(1, nowMs - FStartMs)) * 1000.0;
    // Leaving the sample point untouched lets short intervals add up, so bytes from frequent calls
    // are counted in the next sample.
    if (sinceSample < kMinSampleMs)
        return;
    // A total lower than the last one counts as no progress; the unsigned difference would
    // otherwise wrap to a huge rate.
    const double recent = double(done - std::min(done, FSampleDone)) / double(sinceSample) * 1000.0;
    if (!FSmoothed) {
        FRate = recent;
        FSmoothed = true;
    } else {
        // Exponential smoothing with a time constant of a few seconds.
        const double weight = 1.0 - std::exp(-double(sinceSample) / kTimeConstantMs);
        // The weight grows with the interval, so irregular calls are treated evenly: after 3000 ms
        // it is about 0.63, moving a rate of 1000 towards 2000 to about 1632.
        FRate += weight * (recent - FRate);
    }
    FSampleMs = nowMs;
    FSampleDone = done;
}

int64_t TWcRateMeter::MsLeft(uint64_t remaining) const
{
    if (FRate <= 0)
        return -1;
    // The cap keeps the result within int64_t when the rate is close to zero.
    return int64_t(std::min(double(remaining) / FRate * 1000.0, 1e15));
}
