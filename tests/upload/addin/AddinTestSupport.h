#pragma once
// Helpers of the upload add-in tests: files and archives on disk.

#include <QByteArray>
#include <QMap>
#include <QString>

namespace addintest {

// Writes data to path (creating parent folders); false on failure.
bool WriteFile(const QString& path, const QByteArray& data);
QByteArray ReadFile(const QString& path);

// The entries of a zip archive, name -> uncompressed content, read back with
// libzip (checksums verified). Sets *ok to false when the archive cannot be
// read.
QMap<QString, QByteArray> ReadArchive(const QString& path, bool* ok = nullptr);

} // namespace addintest
