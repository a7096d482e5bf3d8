#include "RezovodIzizuduWcLocalFile.h"

bool TWcLocalTarget::Open(const QString& Path)
{
    FFile = std::make_unique<QSaveFile>(Path);
    FDiskFull = FFailed = false;
    if (!FFile->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        FFile.reset();
        return false;
    }
    return true;
}

bool TWcLocalTarget::Write(const char* Data, qint64 Size)
{
    if (!FFile || FFailed)
        return false;
    qint64 done = 0;
    while (done < Size) {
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
    if (!FFile || FFailed)
        return false;
    const bool ok = FFile->commit();
    if (!ok) {
        FFailed = true;
        FDiskFull = FFile->error() == QFileDevice::ResourceError;
    }
    FFile.reset();
    return ok;
}

void TWcLocalTarget::Discard()
{
    if (FFile)
        FFile->cancelWriting();
    FFile.reset();
}
