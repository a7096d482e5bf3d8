// The file-copy handler of the copy run: local paths and "FILE://" addresses.

#include "RezovodIzizuduWcLocalFile.h"
#include "RezovodIzizuduWebCopy.h"
#include "RezovodIzizuduWebCopyInternal.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {
constexpr qint64 kCopyBlock = 32768;
}

bool TRezovodIzizuduWebCopy::FileGetFile(int idx, const QString& UserID, const QString& Password, const QString& Host,
                                         int32_t, const QString& URL, const QString& TargetDir,
                                         const QString& TargetFilename, bool CopyNewerOnly, TDateTime& FileDate,
                                         bool& NoNew)
{
    NoNew = false;
    bool result = false;
    SetClip(TWcClip::wcCopy);
    {
        const qsizetype sep = std::max(URL.lastIndexOf(QLatin1Char('/')), URL.lastIndexOf(QLatin1Char('\\')));
        const QString folder = sep >= 0 ? URL.left(sep) : QString();
        SetFileLine(UrlFileName(URL), FDlgFromServerLabel, Host.isEmpty() ? folder : Host);
    }
    Q_UNUSED(UserID);
    Q_UNUSED(Password);
    if (!Host.isEmpty()) {
        // Network shares are not reachable from this build: report it the
        // way a share that cannot be connected is reported.
        if (OnConnectError)
            OnConnectError(this);
        return false;
    }

    const qint64 start = TickMs();
    QString source = URL;
    if (source.toUpper().startsWith(QLatin1String("FILE://")))
        source = source.mid(7);
    QString target = JoinPath(TargetDir, TargetFilename.isEmpty() ? UrlFileName(URL) : TargetFilename);
    FLastFile = target;
    FLastDir = TargetDir;
    if (source == target) {
        DoError(wcErrIdenticalFiles, wcmsg::IdenticalFiles + source);
        return false;
    }

    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly)) {
        DoError(wcErrOpenSource, wcmsg::OpenSource + source);
        return false;
    }
    if (CopyNewerOnly || OnFileDateCheck) {
        const TDateTime date = QDateTimeToDateTime(QFileInfo(source).lastModified().toLocalTime());
        if (OnFileDateCheck) {
            if (!DoFileDateCheck(idx, date))
                return false;
            FileDate = date;
        } else if (date > FileDate) {
            FileDate = date;
        } else {
            NoNew = true;
            FileDate = date;
            in.close();
            DoNoNewFileFound(source, FileDate, date);
            return false;
        }
    }
    if (in.isSequential()) {
        DoError(wcErrZeroLength, wcmsg::ZeroLength + source);
        return false;
    }
    const qint64 size = in.size();

    if (QFileInfo::exists(target)) {
        if (!DoCopyOverWrite(target))
            return false;
        if (FCreateUniqueFilenames)
            target = UniqueFileName(target);
    }
    CreateFolderPath(QFileInfo(target).path());
    TWcLocalTarget out;
    if (!out.Open(target)) {
        DoError(wcErrCreateTarget, wcmsg::CreateTarget + target);
        return false;
    }

    FCancelled = false;
    std::vector<char> buffer(kCopyBlock);
    uint64_t transferred = 0;
    for (;;) {
        const qint64 n = in.read(buffer.data(), kCopyBlock);
        if (n < 0) {
            out.Discard();
            DoError(wcErrReadSource, wcmsg::ReadSource + source);
            return false;
        }
        if (n > 0 && !out.Write(buffer.data(), n)) {
            out.Discard();
            DoLocalWriteError(out.DiskFull(), target);
            return false;
        }
        transferred += uint64_t(n);
        ReportBlock(TWcWord::wwCopy, transferred, uint32_t(size), start, true);
        ProcessMessages();
        if (n <= 0 || FCancelled)
            break;
    }
    if (FCancelled) {
        out.Discard();
        return true;
    }
    if (!out.Commit()) {
        DoLocalWriteError(out.DiskFull(), target);
        return false;
    }
    result = true;
    return result;
}
