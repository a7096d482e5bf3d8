/*
 * Writes a download into a temporary file in the target's folder and renames it over the target at
 * the end. Open starts a file, Write gathers data into blocks, and Commit or Discard ends it;
 * destruction without a Commit discards. A write error sticks in FFailed and blocks further writes
 * until the next Open.
 */
#include "RezovodIzizuduWcLocalFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

TWcLocalTarget::~TWcLocalTarget()
{
    Discard();
}

bool TWcLocalTarget::Open(const QString& Path)
{
    Discard();
    FPath = Path;
    FDiskFull = FFailed = false;
    const QFileInfo info(Path);
    // A hidden name beside the target; created exclusively with the usual
    // permissions, so the finished file looks like any other new file.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // For "a.txt" this gives a name like ".a.txt.0012ab9f.part", with eight hex digits. The
        // same folder keeps the final rename on one file system.
        const QString name = QStringLiteral(".%1.%2.part")
                                 .arg(info.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        auto file = std::make_unique<QFile>(info.dir().filePath(name));
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            FFile = std::move(file);
            return true;
        }
        // Only a name that is taken is worth another try.
        if (!QFileInfo::exists(file->fileName()))
            break;
    }
    return false;
}

// With 1,000,000 bytes waiting, a chunk of 100,000 would pass 1,048,576, so the buffer is written
// first and then holds only the new chunk. Chunks of a full block or more skip the buffer, which
// is empty by then, so the order is kept.
bool TWcLocalTarget::Write(const char* Data, qint64 Size)
{
    if (!FFile || FFailed)
        return false;
    if (FBuffer.size() + Size > kBlockSize && !flush())
        return false;
    if (Size >= kBlockSize)
        return writeOut(Data, Size);
    if (FBuffer.capacity() < kBlockSize)
        FBuffer.reserve(kBlockSize);
    FBuffer.append(Data, Size);
    return true;
}

bool TWcLocalTarget::flush()
{
    if (FBuffer.isEmpty())
        return true;
    const bool ok = writeOut(FBuffer.constData(), FBuffer.size());
    // Unlike clear(), this keeps the reserved memory for the next block.
    FBuffer.resize(0);
    return ok;
}

bool TWcLocalTarget::writeOut(const char* Data, qint64 Size)
{
    qint64 done = 0;
    while (done < Size) {
        // A write may take only part of the data, so go on from where it stopped.
        const qint64 n = FFile->write(Data + done, Size - done);
        if (n <= 0) {
            FFailed = true;
            FDiskFull = FFile->error() == QFileDevice::ResourceError;
            return false;
        }
        done += n;
    }
    return true;
}

bool TWcLocalTarget::Commit()
{
    if (!FFile || FFailed || !flush()) {
        Discard();
        return false;
    }
    // Close before renaming, since an error may surface only here.
    FFile->close();
    if (FFile->error() != QFileDevice::NoError) {
        FFailed = true;
        FDiskFull = FFile->error() == QFileDevice::ResourceError;
        Discard();
        return false;
    }
    // Take over the old file's permissions before the rename, so the target never appears with
    // different ones.
    if (QFileInfo::exists(FPath))
        FFile->setPermissions(QFileInfo(FPath).permissions());
    // rename() replaces an existing target in one step.
    if (std::rename(QFile::encodeName(FFile->fileName()).constData(), QFile::encodeName(FPath).constData())
        != 0) {
        FFailed = true;
        FDiskFull = errno == ENOSPC;
        Discard();
        return false;
    }
    // Let go of the file, so that a later Discard has nothing to remove.
    FFile.reset();
    return true;
}

// Leaves FFailed and FDiskFull alone, so the caller can still ask for the cause after a failed
// Commit.
void TWcLocalTarget::Discard()
{
    FBuffer.clear();
    if (!FFile)
        return;
    FFile->close();
    FFile->remove();
    FFile.reset();
}
