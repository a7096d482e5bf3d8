#pragma once
// Small text, path, date and formatting routines shared by the transfer
// handlers. None of them touches the network or a widget.

#include <QString>

#include <cstdint>

// Days since 1899-12-30, as the class library counts dates.
using TDateTime = double;

// 100 ns intervals since 1601-01-01, split in two halves as the listing
// details store them.
struct FILETIME {
    uint32_t dwLowDateTime = 0;
    uint32_t dwHighDateTime = 0;
};

struct SYSTEMTIME {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};

// The part after the last "/", then after the last "\".
QString UrlFileName(const QString& url);
// Folder and name joined with "/" (a folder ending in "/" or "\" gets no
// second separator; an empty folder gives the name alone).
QString JoinPath(const QString& folder, const QString& name);
// "name(1).ext", "name(2).ext", ... : the first that does not exist.
QString UniqueFileName(const QString& path);
// Creates every missing folder of a local path; true when it exists after.
bool CreateFolderPath(const QString& path);
// Every "\" replaced by "/".
QString SlashPath(const QString& path);

FILETIME DateTimeToFileTime(TDateTime dt);
TDateTime FileTimeToDateTime(const FILETIME& ft);
TDateTime SystemTimeToDateTimeOrNow(const SYSTEMTIME& st);
TDateTime NowDateTime();
// Calendar fields of a date-time, without any time-zone conversion (a UTC
// listing date stays UTC). Named apart from the class library's conversion,
// which goes through local time: one name for both would let either
// definition serve every caller in a process.
class QDateTime;
TDateTime CalendarToDateTime(const QDateTime& dt);

// Sizes, rates and times are 64-bit: a 5 GiB file is 5 GiB here too.
QString FileSizeFmt(uint64_t n);
QString FileSizeFmtSpeed(int64_t n);
QString TimeFmt(uint64_t elapsedMs, uint64_t done, uint64_t total);
// The transfer rate over the last few seconds, for the dialog's rate and
// time-left lines: an average since the start jumps at first and lags later.
// Plain arithmetic on the times and byte counts it is given.
class TWcRateMeter {
public:
    static constexpr double kTimeConstantMs = 3000;
    static constexpr int64_t kMinSampleMs = 250;
    void Start(int64_t nowMs);
    void Add(int64_t nowMs, uint64_t done);
    // Bytes per second; until a first sample is in, the average since Start.
    double Rate() const { return FRate; }
    // Milliseconds left for `remaining` bytes at the rate; -1 when unknown.
    int64_t MsLeft(uint64_t remaining) const;

private:
    int64_t FStartMs = 0;
    int64_t FSampleMs = 0;
    uint64_t FSampleDone = 0;
    bool FSmoothed = false;
    double FRate = 0;
};

// Round half to even, as the dialog's numbers are rounded.
int64_t RoundHalfEven(double v);

// URL pieces used by the HTTP handlers and the dialog.
QString ExtractServer(const QString& url);
QString RemoveServer(const QString& url);
QString UrlHost(const QString& url);
// The transfer library's message for one of its error numbers.
QString WinInetErrorText(int errorNumber);

// True when a name taken from a server listing or a URL can be used as a
// plain file name inside the target folder (no separators, no "." or "..").
bool IsSafeLocalName(const QString& name);
// True when the text can go into one FTP command line.
bool IsSafeFtpArgument(const QString& text);
// Wildcard match of FTP name masks ("*", "?"; "*.*" matches every name).
bool MatchesMask(const QString& name, const QString& mask);
