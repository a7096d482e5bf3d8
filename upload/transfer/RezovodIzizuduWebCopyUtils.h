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

QString FileSizeFmt(uint32_t n);
QString FileSizeFmtSpeed(int32_t n);
QString TimeFmt(uint32_t elapsedMs, uint32_t done, uint32_t total);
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
