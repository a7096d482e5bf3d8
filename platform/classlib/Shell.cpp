#include "classlib/Shell.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <mutex>

namespace {

std::mutex g_shellMutex;
// How long opening a folder may take to fail.
constexpr int FolderOpenWaitMs = 1500;
TShellOpenHandler g_shellHandler;

bool XdgOpen(const QString& Target)
{
    if (Target.trimmed().isEmpty())
        return false;
    QString arg = Target;
    // A relative path starting with '-' would read as an option.
    const QUrl url(Target);
    const bool isUrl = url.isValid() && url.scheme().size() > 1;
    if (!isUrl && arg.startsWith('-'))
        arg = QStringLiteral("./") + arg;
    if (isUrl || !QFileInfo(Target).isDir())
        return QProcess::startDetached(QStringLiteral("xdg-open"), { arg });
    // A folder: xdg-open soon ends with a failure when the desktop has no
    // file manager, and the caller then tells the user where the folder is.
    // One that is still running (it waits for the program it started) or
    // ended well has opened it.
    auto* process = new QProcess;
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start(QStringLiteral("xdg-open"), { arg });
    if (!process->waitForStarted(FolderOpenWaitMs)) {
        delete process;
        return false;
    }
    QEventLoop loop;
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(FolderOpenWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (process->state() != QProcess::NotRunning)
        return true; // left to run; it deletes itself when it ends
    return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

// The user's trash as the desktop keeps it. Qt only uses it when it exists
// already; on a fresh account without ~/.local/share it falls back to the
// current folder and leaves "files" and "info" folders there.
void EnsureHomeTrash()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return;
    const QString trash = data + QStringLiteral("/Trash");
    for (const char* sub : { "/files", "/info" }) {
        const QString dir = trash + QLatin1String(sub);
        if (!QFileInfo::exists(dir) && QDir().mkpath(dir))
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QFile::setPermissions(trash, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

bool ShellOpen(const QString& Target)
{
    TShellOpenHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_shellMutex);
        handler = g_shellHandler;
    }
    return handler ? handler(Target) : XdgOpen(Target);
}

TShellOpenHandler SetShellOpenHandler(TShellOpenHandler Handler)
{
    std::lock_guard<std::mutex> lock(g_shellMutex);
    TShellOpenHandler old = std::move(g_shellHandler);
    g_shellHandler = std::move(Handler);
    return old;
}

bool MoveToTrash(const QString& Path, bool RemoveIfNoTrash)
{
    const QFileInfo fi(Path);
    if (!fi.exists() && !fi.isSymLink())
        return false;
    EnsureHomeTrash();
    if (QFile::moveToTrash(Path))
        return true;
    if (!RemoveIfNoTrash)
        return false;
    if (fi.isDir() && !fi.isSymLink())
        QDir(Path).removeRecursively();
    else
        QFile::remove(Path);
    const QFileInfo after(Path);
    return !after.exists() && !after.isSymLink();
}
