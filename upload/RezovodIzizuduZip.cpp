#include "RezovodIzizuduZip.h"

#include "RezovodIzizuduBackground.h"

#include "classlib/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>

#include <zip.h>
#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

TProjectPaths ProjectPaths(const QString& projectFile)
{
    TProjectPaths p;
    p.ProjectFile = projectFile;
    const QFileInfo info(projectFile);
    p.ProjectFolder = QDir::cleanPath(info.absolutePath());
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    if (ext.isEmpty() || ext.compare(QLatin1String(".zip"), Qt::CaseInsensitive) == 0) {
        p.ArchiveName = name + QLatin1String(".zip");
        p.BaseName = ext.isEmpty() ? name : QString(name).replace(ext, QString());
    } else {
        p.ArchiveName = QString(name).replace(ext, QLatin1String(".zip"));
        p.BaseName = QString(name).replace(ext, QString());
    }
    const QDir folder(p.ProjectFolder);
    p.ArchivePath = folder.filePath(p.ArchiveName);
    p.StagingFolder = folder.filePath(p.BaseName + QLatin1String("output"));
    return p;
}

QByteArray EmptyArchiveBytes()
{
    QByteArray bytes(24, '\0');
    bytes[0] = 0x50;
    bytes[1] = 0x4B;
    bytes[2] = 0x05;
    bytes[3] = 0x06;
    return bytes;
}

bool IsPlainMask(const QString& mask)
{
    if (mask.isEmpty() || mask == QLatin1String(".") || mask == QLatin1String(".."))
        return false;
    return !mask.contains(QLatin1Char('/')) && !mask.contains(QLatin1Char('\\')) && !mask.contains(QChar(0));
}

static QRegularExpression MaskExpression(const QString& mask)
{
    QString pattern;
    QString body = mask;
    // "x.*" also takes "x": the desktop search treats a missing extension
    // as an empty one.
    const bool anyExtension = body.endsWith(QLatin1String(".*"));
    if (anyExtension)
        body.chop(2);
    for (const QChar c : body) {
        if (c == QLatin1Char('*'))
            pattern += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            pattern += QLatin1Char('.');
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    if (anyExtension)
        pattern += QLatin1String("(\\..*)?");
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

bool MatchesProjectMask(const QString& fileName, const QString& mask)
{
    return MaskExpression(mask).match(fileName).hasMatch();
}

// Regular files directly in folder, hidden ones included, in name order.
static QFileInfoList FolderFiles(const QString& folder)
{
    return QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The staging folder only feeds the archive and is removed afterwards: a
// hard link gives it the file without copying the data; where links are
// not possible (another file system) the file is copied.
static bool StageFile(const QString& source, const QString& target)
{
    // A link to a symbolic link would resolve a relative one from the
    // staging folder; such files are copied with what they point to.
    if (!QFileInfo(source).isSymLink()
        && ::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    return QFile::copy(source, target);
}

QStringList StageProjectFiles(
    const QString& folder, const QStringList& masks, const QString& staging, const QString& excludeFile)
{
    QStringList staged;
    const QFileInfoList files = FolderFiles(folder);
    const QString excluded = excludeFile.isEmpty() ? QString() : QFileInfo(excludeFile).absoluteFilePath();
    for (const QString& mask : masks) {
        if (!IsPlainMask(mask))
            continue;
        const QRegularExpression rx = MaskExpression(mask);
        for (const QFileInfo& file : files) {
            if (!rx.match(file.fileName()).hasMatch() || file.absoluteFilePath() == excluded)
                continue;
            const QString target = staging + QLatin1Char('/') + file.fileName();
            QFile::remove(target);
            if (StageFile(file.absoluteFilePath(), target))
                staged << file.fileName();
        }
    }
    return staged;
}

static bool WriteEmptyArchive(const QString& archive, QString* error)
{
    QSaveFile out(archive);
    if (out.open(QIODevice::WriteOnly) && out.write(EmptyArchiveBytes()) == 24 && out.commit())
        return true;
    if (error)
        *error = out.errorString();
    return false;
}

namespace {
// What a worker reports back.
struct ZipOutcome {
    bool ok = false;
    QString error;
};

// The same level as the zip command line's default: about the same size,
// far less time than the best compression.
constexpr zip_uint32_t DeflateLevel = 6;

QString OpenError(int code)
{
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&err));
    zip_error_fini(&err);
    return text;
}

// Files whose start does not shrink (pictures, archives, media) are stored
// as they are: deflating them costs time and gains nothing.
bool WorthCompressing(const QByteArray& file)
{
    QFile f(QFile::decodeName(file));
    if (!f.open(QIODevice::ReadOnly))
        return true; // libzip reports the error when it reads the file
    const QByteArray head = f.read(128 * 1024);
    if (head.size() < 4096)
        return true;
    uLongf packed = compressBound(uLong(head.size()));
    QByteArray out(qsizetype(packed), '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &packed,
            reinterpret_cast<const Bytef*>(head.constData()), uLong(head.size()), 1)
        != Z_OK)
        return true;
    return double(packed) < 0.97 * double(head.size());
}

// Writes the named files of folder into a new archive at path.
ZipOutcome WriteArchive(const QString& path, const QString& folder, const QStringList& names)
{
    ZipOutcome outcome;
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        outcome.error = OpenError(code);
        return outcome;
    }
    for (const QString& name : names) {
        const QByteArray file = QFile::encodeName(folder + QLatin1Char('/') + name);
        zip_source_t* src = zip_source_file(za, file.constData(), 0, -1);
        const zip_int64_t idx = src
            ? zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
            : -1;
        const bool deflate = idx >= 0 && WorthCompressing(file);
        if (idx < 0
            || zip_set_file_compression(
                   za, zip_uint64_t(idx), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, deflate ? DeflateLevel : 0)
                < 0) {
            if (src && idx < 0)
                zip_source_free(src);
            outcome.error = QString::fromLocal8Bit(zip_strerror(za));
            zip_discard(za);
            return outcome;
        }
    }
    if (zip_close(za) < 0) {
        outcome.error = QString::fromLocal8Bit(zip_strerror(za));
        zip_discard(za);
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

// Compression is the expensive part and each file deflates on its own: the
// files are compressed in parallel into one part archive per worker, and the
// final archive takes the compressed entries over without recompressing
// them, in the folder's order. libzip writes every archive into a temporary
// file and renames it on success, so a failed run leaves no partial archive.
ZipOutcome WriteArchiveParallel(
    const QString& archive, const QString& folder, const QStringList& names, const QList<qint64>& sizes)
{
    const int workers = int(qMin<qsizetype>(qMax(1, QThread::idealThreadCount()), names.size()));
    if (workers <= 1)
        return WriteArchive(archive, folder, names);

    // Largest files first onto the least loaded worker.
    QList<int> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return sizes[a] > sizes[b]; });
    QList<QStringList> parts(workers);
    QList<qint64> load(workers, 0);
    QList<QPair<int, int>> where(names.size()); // file -> (part, index in part)
    for (int i : order) {
        const int w = int(std::min_element(load.begin(), load.end()) - load.begin());
        where[i] = { w, int(parts[w].size()) };
        parts[w] << names[i];
        load[w] += sizes[i] + 1;
    }

    QTemporaryDir temp(QFileInfo(archive).absolutePath() + QStringLiteral("/.zipparts-XXXXXX"));
    ZipOutcome outcome;
    if (!temp.isValid()) {
        outcome.error = temp.errorString();
        return outcome;
    }
    QList<ZipOutcome> results(workers);
    {
        std::vector<std::unique_ptr<QThread>> threads;
        for (int w = 0; w < workers; ++w) {
            threads.emplace_back(QThread::create(
                [&, w] { results[w] = WriteArchive(temp.filePath(QString::number(w)), folder, parts[w]); }));
            threads.back()->start();
        }
        for (auto& t : threads)
            t->wait();
    }
    for (const ZipOutcome& r : results)
        if (!r.ok)
            return r;

    std::vector<zip_t*> partArchives;
    auto closeParts = [&] {
        for (zip_t* p : partArchives)
            zip_discard(p);
    };
    for (int w = 0; w < workers; ++w) {
        int code = 0;
        zip_t* p
            = zip_open(QFile::encodeName(temp.filePath(QString::number(w))).constData(), ZIP_RDONLY, &code);
        if (!p) {
            closeParts();
            outcome.error = OpenError(code);
            return outcome;
        }
        partArchives.push_back(p);
    }
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        closeParts();
        outcome.error = OpenError(code);
        return outcome;
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        zip_t* part = partArchives[size_t(where[i].first)];
        const zip_uint64_t partIndex = zip_uint64_t(where[i].second);
        zip_stat_t st;
        zip_stat_init(&st);
        zip_source_t* src = zip_stat_index(part, partIndex, 0, &st) == 0
            ? zip_source_zip(za, part, partIndex, ZIP_FL_COMPRESSED, 0, -1)
            : nullptr;
        const zip_int64_t idx = src
            ? zip_file_add(za, names[i].toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
            : -1;
        // A deflated entry is taken over as it is; a stored one must be told
        // to stay stored.
        if (idx < 0
            || (st.comp_method == ZIP_CM_STORE
                && zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_STORE, 0) < 0)) {
            if (src && idx < 0)
                zip_source_free(src);
            outcome.error = QString::fromLocal8Bit(zip_strerror(za));
            zip_discard(za);
            closeParts();
            return outcome;
        }
    }
    if (zip_close(za) < 0) {
        outcome.error = QString::fromLocal8Bit(zip_strerror(za));
        zip_discard(za);
        closeParts();
        return outcome;
    }
    closeParts();
    outcome.ok = true;
    return outcome;
}
} // namespace

bool ZipFolder(const QString& archive, const QString& folder, const QString& mask, QString* error)
{
    if (!QFileInfo::exists(archive) && !WriteEmptyArchive(archive, error))
        return false;
    QStringList names;
    QList<qint64> sizes;
    for (const QFileInfo& file : FolderFiles(folder))
        if (mask.isEmpty() || MatchesProjectMask(file.fileName(), mask)) {
            names << file.fileName();
            sizes << file.size();
        }
    if (names.isEmpty())
        return true;

    ZipOutcome outcome;
    RunKeepingUiAlive([&] { outcome = WriteArchiveParallel(archive, folder, names, sizes); });
    if (!outcome.ok) {
        QFile::remove(archive);
        if (error)
            *error = outcome.error;
    }
    return outcome.ok;
}

bool RecycleFolder(const QString& folder, bool removeIfNoTrash)
{
    return MoveToTrash(folder, removeIfNoTrash);
}
