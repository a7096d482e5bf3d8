/*
 * Writes and reads whole files and looks into zip archives with libzip. Both archive functions
 * open the file read-only, walk the entries by index and let go of the handle with zip_discard,
 * which writes nothing back. An empty map can mean an empty archive or a failure, and ReadArchive
 * tells the two apart through ok.
 */
#include "AddinTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace addintest {

bool WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray ReadFile(const QString& path)
{
    // A file that cannot be opened gives the same empty array as an empty file.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QMap<QString, QByteArray> ReadArchive(const QString& path, bool* ok, bool strict)
{
    QMap<QString, QByteArray> entries;
    if (ok)
        *ok = false;
    int code = 0;
    zip_t* za
        = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | (strict ? ZIP_CHECKCONS : 0), &code);
    if (!za)
        return entries;
    bool good = true;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    // The loop ends at the first bad entry, whose data may already be in the map, so the result is
    // complete only if ok is true.
    for (zip_int64_t i = 0; i < n && good; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0) {
            good = false;
            break;
        }
        QByteArray data(qsizetype(st.size), '\0');
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        good = f && zip_fread(f, data.data(), st.size) == zip_int64_t(st.size);
        if (f)
            good = zip_fclose(f) == 0 && good; // fclose reports a bad checksum
        entries.insert(QString::fromUtf8(st.name), data);
    }
    zip_discard(za);
    if (ok)
        *ok = good;
    return entries;
}

QMap<QString, int> ArchiveMethods(const QString& path)
{
    QMap<QString, int> methods;
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!za)
        return methods;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) == 0)
            methods.insert(QString::fromUtf8(st.name), st.comp_method);
    }
    zip_discard(za);
    return methods;
}

} // namespace addintest
