#pragma once
// Parser of FTP folder listings: MLSD lines, Unix "ls -l" lines and the
// DOS/Windows form. Each line is parsed on its own, so one line the parser
// does not understand never costs the others.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>

constexpr uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;

struct TFtpListEntry {
    QString Name;
    uint64_t Size = 0;
    bool IsDir = false;
    // Calendar fields as the server gave them (MLSD: UTC; LIST: server time).
    QDateTime Modified;
    uint32_t Attributes = FILE_ATTRIBUTE_NORMAL;
};

// `today` decides the year of Unix entries that show a time instead of one.
bool ParseMlsdLine(QStringView line, TFtpListEntry& entry);
bool ParseUnixListLine(QStringView line, const QDate& today, TFtpListEntry& entry);
bool ParseDosListLine(QStringView line, TFtpListEntry& entry);
// Any of the three forms (MLSD only when `mlsd` is set).
bool ParseListLine(QStringView line, bool mlsd, const QDate& today, TFtpListEntry& entry);

// A whole listing as received (UTF-8, or Latin-1 where a line is not valid
// UTF-8). "." and ".." are left out.
QList<TFtpListEntry> ParseFtpListing(const QByteArray& data, bool mlsd, const QDate& today);
