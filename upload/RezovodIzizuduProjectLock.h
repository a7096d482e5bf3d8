#pragma once
// One project command per project at a time, across processes: a second
// host running a command on the same project waits a short while and then
// says the project is busy, instead of writing the same archive at once.

#include <QString>

#include <functional>

class TProjectLock {
public:
    // How long a command waits for another one on the same project.
    static inline int WaitMs = 5000;

    TProjectLock() = default;
    ~TProjectLock();
    TProjectLock(const TProjectLock&) = delete;
    TProjectLock& operator=(const TProjectLock&) = delete;

    // The lock file beside the project: hidden, named after the archive (two
    // project files that give one archive share it). It stays after the
    // command: removing it would let a third run lock a file nobody else
    // sees.
    static QString LockPath(const QString& projectFolder, const QString& archiveName);

    // Takes the lock (an exclusive flock), waiting at most WaitMs while
    // window events go on; waiting() runs once when the wait starts and
    // stop() ends the wait early when it returns true. False with *error in
    // words when the lock was not taken.
    bool Acquire(const QString& projectFolder, const QString& archiveName, const QString& projectName,
        const std::function<void()>& waiting, const std::function<bool()>& stop, QString* error);

private:
    int FFd = -1;
};
