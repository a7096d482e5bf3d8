#include "RezovodIzizuduZip.h"

#include "RezovodIzizuduBackground.h"

#include "classlib/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <zip.h>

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
    p.ArchivePath = p.ProjectFolder + QLatin1Char('/') + p.ArchiveName;
    p.StagingFolder = p.ProjectFolder + QLatin1Char('/') + p.BaseName + QLatin1String("output");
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

QStringList StageProjectFiles(const QString& folder, const QStringList& masks, const QString& staging,
                              const QString& excludeFile)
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
            if (QFile::copy(file.absoluteFilePath(), target))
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
// What the worker thread reports back.
struct ZipOutcome {
    bool ok = false;
    QString error;
};
} // namespace

static ZipOutcome WriteArchive(const QString& archive, const QString& folder, const QStringList& names)
{
    ZipOutcome outcome;
    int code = 0;
    const QByteArray archiveName = QFile::encodeName(archive);
    // libzip writes into a temporary file beside the archive and renames it
    // on success, so a failed run never leaves a truncated archive.
    zip_t* za = zip_open(archiveName.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        zip_error_t err;
        zip_error_init_with_code(&err, code);
        outcome.error = QString::fromLocal8Bit(zip_error_strerror(&err));
        zip_error_fini(&err);
        return outcome;
    }
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        zip_source_t* src = zip_source_file(za, path.constData(), 0, -1);
        if (!src || zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (src)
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

bool ZipFolder(const QString& archive, const QString& folder, const QString& mask, QString* error)
{
    if (!QFileInfo::exists(archive) && !WriteEmptyArchive(archive, error))
        return false;
    QStringList names;
    for (const QFileInfo& file : FolderFiles(folder))
        if (mask.isEmpty() || MatchesProjectMask(file.fileName(), mask))
            names << file.fileName();
    if (names.isEmpty())
        return true;

    ZipOutcome outcome;
    RunKeepingUiAlive([&] { outcome = WriteArchive(archive, folder, names); });
    if (!outcome.ok) {
        QFile::remove(archive);
        if (error)
            *error = outcome.error;
    }
    return outcome.ok;
}

bool RecycleFolder(const QString& folder)
{
    return MoveToTrash(folder, true);
}
