// The file-copy handler of the copy run: local paths, "FILE://" addresses and
// files on network shares.

#include "RezovodIzizuduWcLocalFile.h"
#include "RezovodIzizuduWcSmb.h"
#include "RezovodIzizuduWebCopy.h"
#include "RezovodIzizuduWebCopyInternal.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {
// Copies one file from a local path or a network share to a local target. FileGetFile connects the
// share when a host is given, lets CopyOneFile do the work, and disconnects afterwards whatever
// the outcome. CopyOneFile checks names, dates and size before it touches the target, then moves
// the data block by block into a TWcLocalTarget, which is committed only after a complete copy.
// Between blocks it reports progress and processes events, which is how a cancel gets in.
constexpr qint64 kCopyBlock = 32768;
}

bool TRezovodIzizuduWebCopy::FileGetFile(int idx, const QString& UserID, const QString& Password,
    const QString& Host, int32_t, const QString& URL, const QString& TargetDir, const QString& TargetFilename,
    bool CopyNewerOnly, TDateTime& FileDate, bool& NoNew)
{
    NoNew = false;
    SetClip(TWcClip::wcCopy);
    {
        // Takes whichever separator comes last, so C:\data\a.txt gives the folder C:\data. That
        // folder stands in the file line when there is no host.
        const qsizetype sep = std::max(URL.lastIndexOf(QLatin1Char('/')), URL.lastIndexOf(QLatin1Char('\\')));
        const QString folder = sep >= 0 ? URL.left(sep) : QString();
        SetFileLine(UrlFileName(URL), FDlgFromServerLabel, Host.isEmpty() ? folder : Host);
    }
    TWcSmbShare share;
    // Starts as true so that a local copy, which has nothing to connect, passes the test below.
    bool connected = true;
    if (!Host.isEmpty())
        RunKeepingEvents([&] { connected = share.Connect(Host, UserID, Password); });
    if (!connected) {
        if (OnConnectError)
            OnConnectError(this);
        // Ending a share that never connected fails as well.
        if (OnConnectError)
            OnConnectError(this);
        return false;
    }
    bool result
        = CopyOneFile(idx, share, Host, URL, TargetDir, TargetFilename, CopyNewerOnly, FileDate, NoNew);
    bool disconnected = true;
    if (!Host.isEmpty())
        RunKeepingEvents([&] { disconnected = share.Disconnect(); });
    if (!disconnected) {
        if (OnConnectError)
            OnConnectError(this);
        // A failed disconnect turns even a good copy into a failure, though the target file is
        // already in place.
        result = false;
    }
    return result;
}

bool TRezovodIzizuduWebCopy::CopyOneFile(int idx, TWcSmbShare& Share, const QString& Host, const QString& URL,
    const QString& TargetDir, const QString& TargetFilename, bool CopyNewerOnly, TDateTime& FileDate,
    bool& NoNew)
{
    if (FCancelled)
        return false;
    const bool remote = !Host.isEmpty();
    const qint64 start = TickMs();
    QString source = remote ? Host + QLatin1Char('\\') + URL : URL;
    if (source.toUpper().startsWith(QLatin1String("FILE://")))
        source = source.mid(7);
    QString target = JoinPath(TargetDir, TargetFilename.isEmpty() ? UrlFileName(URL) : TargetFilename);
    FLastFile = target;
    FLastDir = TargetDir;
    if (source == target) {
        DoError(wcErrIdenticalFiles, wcmsg::IdenticalFiles() + source);
        return false;
    }

    // The source: a local file, or a file on the connected share.
    QFile local(source);
    bool opened = false;
    if (remote)
        RunKeepingEvents([&] { opened = Share.Open(URL); });
    else
        opened = QFileInfo(source).isFile() && local.open(QIODevice::ReadOnly);
    if (!opened) {
        DoError(wcErrOpenSource, wcmsg::OpenSource() + source);
        return false;
    }
    auto read = [&](char* buf, qint64 n) -> qint64 {
        if (!remote)
            return local.read(buf, n);
        qint64 got = -1;
        RunKeepingEvents([&] { got = Share.Read(buf, n); });
        return got;
    };

    if (CopyNewerOnly || OnFileDateCheck) {
        const QDateTime modified = remote ? Share.LastModified() : QFileInfo(source).lastModified();
        const TDateTime date = CalendarToDateTime(modified.toLocalTime());
        if (OnFileDateCheck) {
            if (!DoFileDateCheck(idx, date))
                return false;
            FileDate = date;
        } else if (date > FileDate) {
            FileDate = date;
        } else {
            NoNew = true;
            FileDate = date;
            DoNoNewFileFound(source, FileDate, date);
            return false;
        }
    }
    const qint64 size = remote ? Share.FileSize() : (local.isSequential() ? -1 : local.size());
    if (size < 0) {
        DoError(wcErrZeroLength, wcmsg::ZeroLength() + source);
        return false;
    }

    if (QFileInfo::exists(target)) {
        if (!DoCopyOverWrite(target))
            return false;
        if (FCreateUniqueFilenames)
            target = UniqueFileName(target);
    }
    CreateFolderPath(QFileInfo(target).path());
    TWcLocalTarget out;
    if (!out.Open(target)) {
        DoError(wcErrCreateTarget, wcmsg::CreateTarget() + target);
        return false;
    }

    // A cancel pressed while the share was being connected still holds.
    std::vector<char> buffer(kCopyBlock);
    uint64_t transferred = 0;
    for (;;) {
        const qint64 n = read(buffer.data(), kCopyBlock);
        if (n < 0) {
            out.Discard();
            DoError(wcErrReadSource, wcmsg::ReadSource() + source);
            return false;
        }
        if (n > 0 && !out.Write(buffer.data(), n)) {
            out.Discard();
            DoLocalWriteError(out.DiskFull(), target);
            return false;
        }
        transferred += uint64_t(n);
        ReportBlock(TWcWord::wwCopy, transferred, uint64_t(size), start, true);
        ProcessMessages();
        if (n <= 0 || FCancelled)
            break;
    }
    if (FCancelled) {
        // The copy run reports the cancel; the target stays as it was.
        out.Discard();
        return true;
    }
    if (!out.Commit()) {
        DoLocalWriteError(out.DiskFull(), target);
        return false;
    }
    return true;
}
