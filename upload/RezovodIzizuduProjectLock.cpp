#include "RezovodIzizuduProjectLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

TProjectLock::~TProjectLock()
{
    if (FFd >= 0)
        ::close(FFd);
}

QString TProjectLock::LockPath(const QString& projectFolder, const QString& archiveName)
{
    return QDir(projectFolder).filePath(QLatin1Char('.') + archiveName + QLatin1String(".lock"));
}

bool TProjectLock::Acquire(const QString& projectFolder, const QString& archiveName,
    const QString& projectName, const std::function<void()>& waiting, const std::function<bool()>& stop,
    QString* error)
{
    const QString path = LockPath(projectFolder, archiveName);
    // A link in its place could make the open create or truncate a file
    // elsewhere.
    FFd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (FFd < 0) {
        *error = QCoreApplication::translate(
            "RezovodIzizuduProjectLock", "The lock file %1 could not be opened: %2.")
                     .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    bool told = false;
    for (;;) {
        if (::flock(FFd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            *error = QCoreApplication::translate(
                "RezovodIzizuduProjectLock", "The lock file %1 could not be locked: %2.")
                         .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno)));
            break;
        }
        if (!told && waiting) {
            told = true;
            waiting();
        }
        if (stop && stop()) {
            *error = QCoreApplication::translate("RezovodIzizuduProjectLock",
                "The command was cancelled while it waited for another run on %1.")
                         .arg(projectName);
            break;
        }
        if (clock.elapsed() >= WaitMs) {
            *error = QCoreApplication::translate("RezovodIzizuduProjectLock",
                "Another run is busy with the project %1, so nothing was done. Try again when "
                "it has finished.")
                         .arg(projectName);
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(FFd);
    FFd = -1;
    return false;
}
