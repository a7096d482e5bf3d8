#include "classlib/FileLock.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TFolderLock::TFolderLock(const QString& Folder, int TimeoutMs)
{
    FFd = ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FFd < 0)
        return;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(TimeoutMs);
    // Polled rather than blocking, so a holder that hangs cannot hold this
    // process forever; writes are short, so the first waits are short too.
    auto pause = std::chrono::microseconds(100);
    for (;;) {
        if (::flock(FFd, LOCK_EX | LOCK_NB) == 0) {
            FLocked = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return;
        if (Clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
}

TFolderLock::~TFolderLock()
{
    if (FFd >= 0)
        ::close(FFd); // releases the lock
}

QString ReplacementName(const QString& Path)
{
    const QFileInfo fi(Path);
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".tmp");
}

namespace {
bool WriteAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}
} // namespace

bool ReplaceFileContents(const QString& Path, const QByteArray& Data, int Mode)
{
    const QByteArray target = QFile::encodeName(Path);
    const QByteArray temp = QFile::encodeName(ReplacementName(Path));
    if (Mode < 0) {
        struct stat st { };
        if (::stat(target.constData(), &st) == 0)
            Mode = int(st.st_mode & 07777);
    }
    // A leftover of an interrupted write (or anything else under that name)
    // goes first, so the new file starts empty and gets its own mode.
    ::unlink(temp.constData());
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode >= 0 ? 0600 : 0666);
    if (fd < 0)
        return false;
    // Before any byte is written, so the data is never readable by others
    // when the mode says it must not be.
    bool ok = Mode < 0 || ::fchmod(fd, mode_t(Mode)) == 0;
    ok = ok && WriteAll(fd, Data);
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.constData(), target.constData()) == 0;
    if (!ok)
        ::unlink(temp.constData());
    return ok;
}
