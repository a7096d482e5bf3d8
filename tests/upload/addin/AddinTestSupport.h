#pragma once
// Helpers of the upload add-in tests: files and archives on disk.

#include <QByteArray>
#include <QMap>
#include <QString>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace addintest {

// Writes data to path (creating parent folders); false on failure.
bool WriteFile(const QString& path, const QByteArray& data);
QByteArray ReadFile(const QString& path);

// The entries of a zip archive, name -> uncompressed content, read back with
// libzip (checksums verified; strict also checks the archive's structure).
// Sets *ok to false when the archive cannot be read.
QMap<QString, QByteArray> ReadArchive(const QString& path, bool* ok = nullptr, bool strict = true);

// Compression method of every entry (ZIP_CM_STORE, ZIP_CM_DEFLATE, ...).
QMap<QString, int> ArchiveMethods(const QString& path);

} // namespace addintest
