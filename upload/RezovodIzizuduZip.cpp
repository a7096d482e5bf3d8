#include "RezovodIzizuduZip.h"

#include "RezovodIzizuduSubfolders.h"

#include "RezovodIzizuduBackground.h"
#include "RezovodIzizuduProjectLock.h"
#include "RezovodIzizuduZipProgress.h"
#include "RezovodIzizuduZipWriter.h"

#include "classlib/Dialogs.h"
#include "classlib/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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

// Replaces the archive in one rename, so the previous one stays until the
// new one is there.
static bool WriteEmptyArchive(const QString& archive, QString* error)
{
    QSaveFile out(archive);
    if (out.open(QIODevice::WriteOnly) && out.write(EmptyArchiveBytes()) == 24 && out.commit())
        return true;
    if (error)
        *error = QCoreApplication::translate("RezovodIzizuduZip", "The archive %1 could not be written: %2.")
                     .arg(QDir::toNativeSeparators(archive), out.errorString());
    return false;
}

namespace {

// Opens a folder for the *at calls; a folder that is a link is refused when
// noFollow is set.
int OpenFolder(const QByteArray& path, bool noFollow)
{
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0));
}

// Entry names of the folder open as fd as the file system spells them
// (bytes that need not be valid UTF-8), in byte order; "." and ".." left
// out.
std::vector<QByteArray> RawNamesAt(int fd)
{
    std::vector<QByteArray> names;
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return names;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        ::close(own);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<QByteArray> RawNames(const QByteArray& folder)
{
    const int fd = OpenFolder(folder, false);
    if (fd < 0)
        return {};
    std::vector<QByteArray> names = RawNamesAt(fd);
    ::close(fd);
    return names;
}

// The name as the user reads it; bytes that are not UTF-8 show as U+FFFD.
QString NameText(const QByteArray& name)
{
    return QString::fromUtf8(name);
}

QByteArray CanonicalPath(const QString& path)
{
    char* real = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!real)
        return QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QByteArray out(real);
    ::free(real);
    return out;
}

enum class TEntryKind { Regular, Link, Directory, Outside, Dangling, Other, Missing };

struct TEntry {
    TEntryKind Kind = TEntryKind::Missing;
    QByteArray Data; // the file whose content is packed
    qint64 Size = 0;
};

// What the entry at path is. A link counts only when it leads to a regular
// file inside root: a link to a private key elsewhere must never end up in
// an archive that is uploaded or mailed.
TEntry Classify(const QByteArray& path, const QByteArray& root)
{
    TEntry e;
    struct stat st { };
    if (::lstat(path.constData(), &st) != 0)
        return e;
    if (S_ISDIR(st.st_mode)) {
        e.Kind = TEntryKind::Directory;
    } else if (S_ISREG(st.st_mode)) {
        e.Kind = TEntryKind::Regular;
        e.Data = path;
        e.Size = st.st_size;
    } else if (S_ISLNK(st.st_mode)) {
        char* real = ::realpath(path.constData(), nullptr);
        struct stat target { };
        if (!real || ::stat(real, &target) != 0) {
            e.Kind = TEntryKind::Dangling;
        } else if (S_ISDIR(target.st_mode)) {
            e.Kind = TEntryKind::Directory;
        } else if (!QByteArray(real).startsWith(root + '/')) {
            e.Kind = TEntryKind::Outside;
        } else if (!S_ISREG(target.st_mode)) {
            e.Kind = TEntryKind::Other;
        } else {
            e.Kind = TEntryKind::Link;
            e.Data = real;
            e.Size = target.st_size;
        }
        ::free(real);
    } else {
        e.Kind = TEntryKind::Other;
    }
    return e;
}

// Records why an entry is not packed; false when it is packed.
bool LeftOut(const TEntry& e, const QString& name, TZipReport* report)
{
    QString why;
    switch (e.Kind) {
    case TEntryKind::Outside:
        why = QCoreApplication::translate(
            "RezovodIzizuduZip", "it is a link to a file outside the project folder");
        break;
    case TEntryKind::Dangling:
        why = QCoreApplication::translate("RezovodIzizuduZip", "it is a link to a file that does not exist");
        break;
    case TEntryKind::Other:
        why = QCoreApplication::translate("RezovodIzizuduZip", "it is not a regular file");
        break;
    case TEntryKind::Regular:
    case TEntryKind::Link:
        return false;
    default:
        return true; // folders and files gone meanwhile: not project files
    }
    const QString line
        = QCoreApplication::translate("RezovodIzizuduZip", "%1 was left out: %2.").arg(name, why);
    if (report && !report->LeftOut.contains(line))
        report->LeftOut << line;
    return true;
}

QString ErrnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

bool SameVersion(const struct stat& a, const struct stat& b)
{
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec
        && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Copies source to the new file name in the staging folder stagingFd; on
// failure the message names source. The target is created, never opened
// through a link.
bool CopyFile(const QByteArray& source, int stagingFd, const QByteArray& name, QString* error)
{
    const QString shown = QDir::toNativeSeparators(QFile::decodeName(source));
    const QString target = QString::fromUtf8(name);
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    struct stat before { };
    if (in < 0 || ::fstat(in, &before) != 0) {
        *error = QCoreApplication::translate("RezovodIzizuduZip", "The file %1 could not be read: %2.")
                     .arg(shown, ErrnoText(errno));
        if (in >= 0)
            ::close(in);
        return false;
    }
    const int out
        = ::openat(stagingFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) {
        *error = QCoreApplication::translate("RezovodIzizuduZip", "The file %1 could not be staged: %2.")
                     .arg(target, ErrnoText(errno));
        ::close(in);
        return false;
    }
    std::vector<char> buffer(1 << 20);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = QCoreApplication::translate("RezovodIzizuduZip", "The file %1 could not be read: %2.")
                         .arg(shown, ErrnoText(errno));
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (::write(out, buffer.data(), size_t(n)) != n) {
            *error = QCoreApplication::translate("RezovodIzizuduZip", "The file %1 could not be staged: %2.")
                         .arg(target, ErrnoText(errno));
            ok = false;
            break;
        }
    }
    struct stat after { };
    if (ok && (::fstat(in, &after) != 0 || !SameVersion(before, after))) {
        *error = QCoreApplication::translate("RezovodIzizuduZip", "The file %1 changed while it was zipped.")
                     .arg(shown);
        ok = false;
    }
    ::close(in);
    if (::close(out) != 0 && ok) {
        *error = QCoreApplication::translate("RezovodIzizuduZip", "The file %1 could not be staged: %2.")
                     .arg(target, ErrnoText(errno));
        ok = false;
    }
    if (!ok)
        ::unlinkat(stagingFd, name.constData(), 0);
    return ok;
}

// The staging folder only feeds the archive and is removed afterwards: a
// hard link gives it the file without copying the data; where links are
// not possible (another file system, a file of another user) the file is
// copied. source is a resolved path (no link as its last part), and a hard
// link is made to the entry itself, never to what a link names.
bool StageFile(const QByteArray& source, int stagingFd, const QByteArray& name, QString* error)
{
    if (::linkat(AT_FDCWD, source.constData(), stagingFd, name.constData(), 0) == 0) {
        struct stat st { };
        // A link swapped in after the check would be staged as a link.
        if (::fstatat(stagingFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            return true;
        ::unlinkat(stagingFd, name.constData(), 0);
    }
    return CopyFile(source, stagingFd, name, error);
}

// Removes everything in the folder open as fd by its raw names, whatever
// bytes they hold; subfolders are entered without following links. True
// when the folder is empty afterwards.
bool EmptyFolderAt(int fd)
{
    bool ok = true;
    for (const QByteArray& name : RawNamesAt(fd)) {
        struct stat st { };
        if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            const int sub = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) {
                ok = EmptyFolderAt(sub) && ok;
                ::close(sub);
            }
            ok = ::unlinkat(fd, name.constData(), AT_REMOVEDIR) == 0 && ok;
        } else {
            ok = ::unlinkat(fd, name.constData(), 0) == 0 && ok;
        }
    }
    return ok;
}

// Stages into the folder open as stagingFd; see StageProjectFiles. For a
// subfolder, rel ("src/") goes before the names it records and is what
// ignore is asked about; links must stay inside linkRoot (folder when
// empty).
QStringList StageInto(const QString& folder, const QStringList& masks, int stagingFd,
    const QStringList& excludeFiles, TZipReport* report, std::vector<QByteArray>* rawStaged = nullptr,
    const QByteArray& rel = {}, const TIgnoreList* ignore = nullptr, const QString& linkRoot = {})
{
    QStringList staged;
    const QByteArray dir = QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    const QByteArray root = CanonicalPath(linkRoot.isEmpty() ? folder : linkRoot);
    std::vector<QByteArray> excluded;
    for (const QString& file : excludeFiles)
        if (!file.isEmpty())
            excluded.push_back(QFile::encodeName(QDir::cleanPath(QFileInfo(file).absoluteFilePath())));
    const std::vector<QByteArray> names = RawNames(dir);
    for (const QString& mask : masks) {
        if (!IsPlainMask(mask))
            continue;
        const QRegularExpression rx = MaskExpression(mask);
        for (const QByteArray& name : names) {
            const QString text = NameText(rel + name);
            const QByteArray path = dir + '/' + name;
            if (!rx.match(NameText(name)).hasMatch()
                || std::find(excluded.begin(), excluded.end(), path) != excluded.end()
                || (ignore && ignore->Ignored(text, false)))
                continue;
            const TEntry e = Classify(path, root);
            if (LeftOut(e, text, report))
                continue;
            ::unlinkat(stagingFd, name.constData(), 0);
            QString error;
            if (!StageFile(e.Data, stagingFd, name, &error)) {
                if (report)
                    report->Error = error;
                return staged;
            }
            staged << text;
            if (rawStaged && std::find(rawStaged->begin(), rawStaged->end(), rel + name) == rawStaged->end())
                rawStaged->push_back(rel + name);
        }
    }
    return staged;
}

// A folder of the run's own beside the archive: made fresh and private
// (mode 0700) under a name nobody else chose, so nothing that was there
// before, and nothing another process put there, is packed or removed.
struct TStaging {
    int ParentFd = -1;
    int Fd = -1;
    QByteArray Name; // inside ParentFd
    QString Path;

    ~TStaging()
    {
        if (Fd >= 0) {
            EmptyFolderAt(Fd);
            ::close(Fd);
            ::unlinkat(ParentFd, Name.constData(), AT_REMOVEDIR);
        }
        if (ParentFd >= 0)
            ::close(ParentFd);
    }

    bool Make(const TProjectPaths& paths, QString* error)
    {
        const QByteArray parent = QFile::encodeName(paths.ProjectFolder);
        QByteArray templ = parent + "/." + QFile::encodeName(paths.BaseName) + "output-XXXXXX";
        ParentFd = OpenFolder(parent, false);
        if (ParentFd < 0 || !::mkdtemp(templ.data())) {
            *error = QCoreApplication::translate(
                "RezovodIzizuduZip", "No staging folder could be made in %1: %2.")
                         .arg(QDir::toNativeSeparators(paths.ProjectFolder), ErrnoText(errno));
            return false;
        }
        Name = templ.mid(parent.size() + 1);
        Path = QFile::decodeName(templ);
        Fd = ::openat(ParentFd, Name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (Fd < 0) {
            *error = QCoreApplication::translate(
                "RezovodIzizuduZip", "No staging folder could be made in %1: %2.")
                         .arg(QDir::toNativeSeparators(paths.ProjectFolder), ErrnoText(errno));
            ::rmdir(templ.constData());
            return false;
        }
        return true;
    }
};

} // namespace

QStringList StageProjectFiles(const QString& folder, const QStringList& masks, const QString& staging,
    const QString& excludeFile, TZipReport* report)
{
    const int fd = OpenFolder(QFile::encodeName(staging), true);
    if (fd < 0) {
        if (report)
            report->Error = QCoreApplication::translate(
                "RezovodIzizuduZip", "The folder %1 cannot be used for staging: %2.")
                                .arg(QDir::toNativeSeparators(staging), ErrnoText(errno));
        return {};
    }
    const QStringList staged = StageInto(folder, masks, fd, { excludeFile }, report);
    ::close(fd);
    return staged;
}

// Writes files into the archive (the empty archive when there are none),
// keeping the window alive.
static bool PackFiles(const QString& archive, const std::vector<TZipSourceFile>& files, QString* error,
    TZipProgress* progress, TZipReport* report)
{
    if (files.empty())
        return WriteEmptyArchive(archive, error);
    TZipWriteResult result;
    RunKeepingUiAlive([&] { result = WriteZipArchive(archive, files, progress); });
    if (!result.Ok) {
        if (error)
            *error = result.Error;
        if (report)
            report->Cancelled = result.Cancelled;
    }
    return result.Ok;
}

bool ZipFolder(const QString& archive, const QString& folder, const QString& mask, QString* error,
    TZipProgress* progress, TZipReport* report, const QString& linkRoot)
{
    const QByteArray dir = QFile::encodeName(folder);
    const QByteArray root = CanonicalPath(linkRoot.isEmpty() ? folder : linkRoot);
    std::vector<TZipSourceFile> files;
    for (const QByteArray& name : RawNames(dir)) {
        const QString text = NameText(name);
        if (!mask.isEmpty() && !MatchesProjectMask(text, mask))
            continue;
        const TEntry e = Classify(dir + '/' + name, root);
        if (!LeftOut(e, text, report))
            files.push_back({ e.Data, name, e.Size });
    }
    return PackFiles(archive, files, error, progress, report);
}

// The files to pack: exactly the ones this run staged, each still a
// regular file in the private folder. Empty with *error set otherwise, so
// an archive that misses a file is never written.
static std::vector<TZipSourceFile> StagedFiles(
    const TStaging& staging, std::vector<QByteArray> names, QString* error)
{
    std::sort(names.begin(), names.end());
    std::vector<TZipSourceFile> files;
    // At the top: the files staged there and the first folder of each path.
    std::vector<QByteArray> top;
    for (const QByteArray& name : names) {
        const QByteArray first = name.left(name.indexOf('/') < 0 ? name.size() : name.indexOf('/'));
        if (std::find(top.begin(), top.end(), first) == top.end())
            top.push_back(first);
    }
    std::sort(top.begin(), top.end());
    if (RawNamesAt(staging.Fd) != top) {
        *error = QCoreApplication::translate(
            "RezovodIzizuduZip", "The staging folder %1 changed while the project was zipped.")
                     .arg(QDir::toNativeSeparators(staging.Path));
        return files;
    }
    const QByteArray base = QFile::encodeName(staging.Path) + '/';
    for (const QByteArray& name : names) {
        struct stat st { };
        if (::fstatat(staging.Fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
            *error = QCoreApplication::translate(
                "RezovodIzizuduZip", "The staged file %1 is gone or is no longer a regular file.")
                         .arg(NameText(name));
            files.clear();
            return files;
        }
        files.push_back({ base + name, name, st.st_size });
    }
    return files;
}

namespace {
// "Include subfolders": the subfolders ProjectSubfolders enters, each
// staged into a folder of the same relative path inside the staging
// folder. Folders that got nothing are removed again, deepest first.
void StageSubfolders(const TProjectPaths& paths, const QStringList& masks, const TStaging& staging,
    const QStringList& excludeFiles, TZipReport* report, std::vector<QByteArray>* staged)
{
    const TIgnoreList ignore = TIgnoreList::Read(paths.ProjectFolder);
    const QStringList folders = ProjectSubfolders(paths.ProjectFolder, staging.Path);
    for (const QString& rel : folders) {
        const QByteArray relBytes = QFile::encodeName(rel);
        if (::mkdirat(staging.Fd, relBytes.constData(), 0700) != 0) {
            report->Error
                = QCoreApplication::translate("RezovodIzizuduZip", "The folder %1 cannot be staged: %2.")
                      .arg(rel, ErrnoText(errno));
            return;
        }
        const int fd
            = ::openat(staging.Fd, relBytes.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            report->Error
                = QCoreApplication::translate("RezovodIzizuduZip", "The folder %1 cannot be staged: %2.")
                      .arg(rel, ErrnoText(errno));
            return;
        }
        StageInto(paths.ProjectFolder + QLatin1Char('/') + rel, masks, fd, excludeFiles, report, staged,
            relBytes + '/', &ignore, paths.ProjectFolder);
        ::close(fd);
        if (!report->Error.isEmpty())
            return;
    }
    for (qsizetype i = folders.size() - 1; i >= 0; --i)
        ::unlinkat(staging.Fd, QFile::encodeName(folders[i]).constData(), AT_REMOVEDIR);
}
} // namespace

TZipReport ZipProject(
    const TProjectPaths& paths, const QStringList& masks, TZipProgress* external, bool subfolders)
{
    TZipReport report;
    // Never the folder of the Part's name: one the user has is theirs, and
    // one a repository ships may be a link to anywhere.
    TStaging staging;
    if (!staging.Make(paths, &report.Error))
        return report;
    TZipProgress own;
    TZipProgress& progress = external ? *external : own;
    {
        TZipProgressForm form(progress, paths.ArchiveName, DialogParent());
        form.Start();
        // The previous archive is never packed into the new one. Copies
        // (where links are not possible) of a large project take a while:
        // the window keeps working meanwhile.
        std::vector<QByteArray> staged;
        RunKeepingUiAlive([&] {
            const QStringList excluded { paths.ArchivePath,
                TProjectLock::LockPath(paths.ProjectFolder, paths.ArchiveName) };
            StageInto(paths.ProjectFolder, masks, staging.Fd, excluded, &report, &staged);
            if (subfolders && report.Error.isEmpty())
                StageSubfolders(paths, masks, staging, excluded, &report, &staged);
        });
        if (report.Error.isEmpty() && progress.CancelRequested)
            report.Cancelled = true;
        if (report.Error.isEmpty() && !report.Cancelled) {
            QString error;
            const std::vector<TZipSourceFile> files = StagedFiles(staging, staged, &error);
            if (error.isEmpty())
                PackFiles(paths.ArchivePath, files, &error, &progress, &report);
            // The staged files stand for the project's own: the user
            // knows those names.
            report.Error = error.replace(QDir::toNativeSeparators(staging.Path + QLatin1Char('/')),
                QDir::toNativeSeparators(paths.ProjectFolder + QLatin1Char('/')));
        }
    }
    if (report.Cancelled)
        report.Error = QCoreApplication::translate(
            "RezovodIzizuduZip", "Zipping was cancelled; the archive %1 was left as it was.")
                           .arg(QDir::toNativeSeparators(paths.ArchivePath));
    // The staging folder is removed by its raw names when staging goes out
    // of scope: it holds only links to and copies of project files.
    return report;
}

bool RecycleFolder(const QString& folder, bool removeIfNoTrash)
{
    return MoveToTrash(folder, removeIfNoTrash);
}
