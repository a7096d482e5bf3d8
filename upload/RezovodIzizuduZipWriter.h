#pragma once
// The archive writer of the zip step: files are cut into blocks that are
// deflated independently on all cores (each block primed with the 32 KiB
// before it, so the archive stays as small as one stream would make it),
// and one writer puts the blocks into the archive in order. The archive is
// written once, into a file beside its final name, and renamed into place
// only when it is complete: a failed or cancelled run keeps the previous one.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <vector>

// What the zip step has done so far; shared between the worker and the
// window that shows it, so every field is atomic.
struct TZipProgress {
    std::atomic<qint64> FilesDone { 0 };
    std::atomic<qint64> FilesTotal { 0 };
    std::atomic<qint64> BytesDone { 0 };
    std::atomic<qint64> BytesTotal { 0 };
    // Set by the window's Cancel; the writer stops at the next block.
    std::atomic<bool> CancelRequested { false };
};

// One file to pack.
struct TZipSourceFile {
    QByteArray Path; // local path as the file system spells it
    QByteArray Name; // entry name: UTF-8 when valid, otherwise the name's own bytes
    qint64 Size = 0; // size when the folder was listed
};

struct TZipWriteResult {
    bool Ok = false;
    bool Cancelled = false;
    QString Error; // names the file that failed
};

// Writes files, in their order, into the archive at archivePath. threads 0
// takes the processors this process may run on.
TZipWriteResult WriteZipArchive(const QString& archivePath, const std::vector<TZipSourceFile>& files,
    TZipProgress* progress = nullptr, int threads = 0);

// The processors this process may run on (its affinity mask), at least 1.
int UsableProcessorCount();
