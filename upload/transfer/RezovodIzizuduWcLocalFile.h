#pragma once
// A local download target that is written beside the real file and moved
// into place only when complete, so a failed or cancelled transfer never
// destroys a file that was already there. Writes are gathered into large
// blocks, so the disk sees few, large writes whatever size the network
// hands over.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

class TWcLocalTarget {
public:
    static constexpr qint64 kBlockSize = 1 << 20;
    ~TWcLocalTarget();
    // Creates the temporary file beside Path; false when that fails.
    bool Open(const QString& Path);
    bool Write(const char* Data, qint64 Size);
    // Moves the complete file into place; false when that fails.
    bool Commit();
    // Drops what was written; the file at Path stays as it was.
    void Discard();
    // The last failure was a full disk (distinct from other write errors).
    bool DiskFull() const { return FDiskFull; }
    bool Failed() const { return FFailed; }

private:
    bool writeOut(const char* Data, qint64 Size);
    bool flush();
    QString FPath;
    QByteArray FBuffer;
    std::unique_ptr<QFile> FFile;
    bool FDiskFull = false;
    bool FFailed = false;
};
