#pragma once
// What the settings stores (registry store, INI files) need to share their
// files with other processes: an advisory lock held around each
// read-modify-write, and a replace that leaves nothing behind when it is
// interrupted.

#include <QByteArray>
#include <QString>

// An exclusive advisory lock (flock) on a folder, held until destruction.
// Every writer of the files in that folder takes it before it reads what it
// is about to change, so two processes never write from the same old
// content. Readers need no lock: files are only ever replaced whole.
class TFolderLock {
public:
    // Waits at most TimeoutMs for another holder to let go.
    explicit TFolderLock(const QString& Folder, int TimeoutMs = 10000);
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

    bool Locked() const { return FLocked; }

private:
    int FFd = -1;
    bool FLocked = false;
};

// The temporary name Path's new content is written under before it is
// renamed over Path: always the same, so a write that was cut off (the
// process killed, the disk full) leaves a file the next write replaces.
QString ReplacementName(const QString& Path);

// Writes Data under ReplacementName(Path), flushes it to disk and renames it
// over Path. The new file gets Mode when it is not negative, else the mode of
// the file it replaces (or the default for new files). Call it with Path's
// folder locked. False when any step failed; Path is then as it was and the
// temporary file is gone.
bool ReplaceFileContents(const QString& Path, const QByteArray& Data, int Mode = -1);
