// The FTP handlers of the copy run.

#include "RezovodIzizuduWcFtp.h"
#include "RezovodIzizuduWcLocalFile.h"
#include "RezovodIzizuduWebCopy.h"
#include "RezovodIzizuduWebCopyInternal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>

namespace {

TDateTime entryDate(const TFtpListEntry& e)
{
    return e.Modified.isValid() ? FileTimeToDateTime(DateTimeToFileTime(CalendarToDateTime(e.Modified))) : 0;
}

// The first entry named exactly `name` (a listing may hold others).
const TFtpListEntry* findExact(const QList<TFtpListEntry>& list, const QString& name)
{
    for (const TFtpListEntry& e : list)
        if (e.Name == name)
            return &e;
    return nullptr;
}

bool notFoundCode(CURLcode c)
{
    return c == CURLE_REMOTE_FILE_NOT_FOUND || c == CURLE_FTP_COULDNT_RETR_FILE
        || c == CURLE_REMOTE_ACCESS_DENIED || c == CURLE_UPLOAD_FAILED || c == CURLE_QUOTE_ERROR;
}

} // namespace

// ---------------------------------------------------------------- connections

// Why a connection was refused: the server's certificate or host key.
static QString UntrustedSuffix(const TWcPeerIdentity& Peer, bool Sftp, const QString& Host)
{
    const char* text;
    if (Peer.Changed)
        text = Peer.Kind == QLatin1String("host key")
            ? QT_TRANSLATE_NOOP(
                "TRezovodIzizuduWebCopy", " (the host key of %1 changed since it was trusted)")
            : QT_TRANSLATE_NOOP(
                "TRezovodIzizuduWebCopy", " (the certificate of %1 changed since it was trusted)");
    else
        text = Sftp ? QT_TRANSLATE_NOOP("TRezovodIzizuduWebCopy", " (the host key of %1 is not known)")
                    : QT_TRANSLATE_NOOP("TRezovodIzizuduWebCopy", " (the certificate of %1 is not trusted)");
    return QCoreApplication::translate("TRezovodIzizuduWebCopy", text).arg(Host);
}

TWcFtpConnection* TRezovodIzizuduWebCopy::OpenFtp(const QString& UserID, const QString& Password,
    const QString& Host, int32_t Port, bool Reuse, bool KeepConnection,
    std::unique_ptr<TWcFtpConnection>& Owned)
{
    ProcessMessages();
    const QString key = FtpLoginKey(Host, Port, UserID, Password);
    TWcFtpConnection* conn = nullptr;
    if (Reuse && FFTPconnect && !FPrevConnect.isEmpty() && key == FPrevConnect) {
        conn = FFTPconnect.get();
    } else {
        if (Reuse)
            FPrevTarget.clear();
        TWcFtpLogin login;
        login.Host = Host;
        login.Port = uint16_t(Port); // the low 16 bits, as a port number is
        login.UserID = UserID;
        login.Password = Password;
        login.Passive = FFTPPassive;
        login.Limits = Limits();
        login.UseTls = FFTPTls == TRezovodIzizuduWebCopyFtpTls::ftRequired ? long(CURLUSESSL_ALL)
            : FFTPTls == TRezovodIzizuduWebCopyFtpTls::ftWhenOffered       ? long(CURLUSESSL_TRY)
                                                                           : long(CURLUSESSL_NONE);
        login.CAFile = FCAFile;
        login.TrustedFingerprint = FFTPTrustedFingerprint;
        login.Sftp = FSFTP;
        login.PrivateKeyFile = FSSHKeyFile;
        login.KeyPassphrase = FSSHKeyPassphrase;
        login.KnownHostsFile = FKnownHostsFile.isEmpty()
            ? QDir::homePath() + QStringLiteral("/.ssh/known_hosts")
            : FKnownHostsFile;
        if (FHinternet) {
            login.Proxy = FHinternet->Proxy;
            login.ProxyUserID = FProxyUserID;
            login.ProxyPassword = FProxyPassword;
        }
        auto fresh = std::make_unique<TWcFtpConnection>(login);
        if (!fresh->Connect(StepFn())) {
            // A cancel is reported by the copy run, not as an error.
            FUntrustedPeer = fresh->UntrustedPeer();
            const QString reason = FUntrustedPeer.IsEmpty() ? FailureSuffix(fresh->LastFailure(), Host)
                                                            : UntrustedSuffix(FUntrustedPeer, FSFTP, Host);
            DoError(wcErrConnect, wcmsg::ConnectFtp() + Host + reason);
            return nullptr;
        }
        Owned = std::move(fresh);
        conn = Owned.get();
    }
    ProcessMessages();
    if (FCancelled) {
        if (!Owned && conn == FFTPconnect.get())
            FPrevConnect.clear();
        return nullptr;
    }
    if (KeepConnection) {
        if (Owned && conn == Owned.get())
            FFTPconnect = std::move(Owned);
        FPrevConnect = key;
    }
    return conn;
}

void TRezovodIzizuduWebCopy::CloseFtp(std::unique_ptr<TWcFtpConnection>& Owned, bool KeepConnection)
{
    if (KeepConnection)
        return;
    // The handler's own connection, or the kept one it reused.
    if (Owned)
        Owned.reset();
    else
        FFTPconnect.reset();
    FPrevConnect.clear();
}

void TRezovodIzizuduWebCopy::ReleaseFtp(TWcFtpConnection* Conn, std::unique_ptr<TWcFtpConnection>& Owned,
    bool KeepConnection, bool Changed, const QString& RememberedDir)
{
    if (!KeepConnection || FCancelled) {
        // A cancelled run ends here: nothing is kept for a next item.
        CloseFtp(Owned, false);
        return;
    }
    if (Changed && Conn) {
        // The connection is back where the login started, no longer in the
        // folder a previous item recorded.
        FPrevTarget.clear();
        if (!Conn->SetCurrentDirectory(
                RememberedDir.isEmpty() ? QStringLiteral("/") : RememberedDir, StepFn()))
            CloseFtp(Owned, false);
    }
}

bool TRezovodIzizuduWebCopy::FtpStepFailed(const TWcFtpConnection* Conn, const QString& Host)
{
    if (FCancelled)
        return true;
    const TWcFailure failure = Conn->LastFailure();
    if (failure == TWcFailure::wfNone || failure == TWcFailure::wfOther)
        return false;
    DoError(wcErrConnect, wcmsg::ConnectFtp() + Host + FailureSuffix(failure, Host));
    return true;
}

bool TRezovodIzizuduWebCopy::SetUploadFolder(
    TWcFtpConnection* Conn, const QString& TargetDir, bool KeepConnection)
{
    ProcessMessages();
    FPrevTarget = KeepConnection ? TargetDir : QString();
    if (Conn->SetCurrentDirectory(TargetDir, StepFn()))
        return true;
    const QString path = SlashPath(TargetDir);
    FPrevTarget.clear();
    const QString host = Conn->Login().Host;
    if (FtpStepFailed(Conn, host))
        return false;
    // An absolute folder is walked from the root, a relative one from here.
    if (path.startsWith(QLatin1Char('/')) && !Conn->SetCurrentDirectory(QStringLiteral("/"), StepFn())) {
        FtpStepFailed(Conn, host);
        return false;
    }
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (Conn->SetCurrentDirectory(part, StepFn()))
            continue;
        if (FtpStepFailed(Conn, host))
            return false;
        if (!Conn->CreateDirectory(part, StepFn()) || !Conn->SetCurrentDirectory(part, StepFn())) {
            FtpStepFailed(Conn, host);
            return false;
        }
    }
    return true;
}

bool TRezovodIzizuduWebCopy::SetDownloadFolder(
    TWcFtpConnection* Conn, QString Url, bool Slashes, QString& Remembered)
{
    if (Slashes)
        Url = SlashPath(Url);
    const qsizetype slash = Url.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    const QString folder = Url.left(slash + 1);
    Remembered = Conn->CurrentDirectory();
    // A folder that cannot be entered leaves the connection where it was.
    Conn->SetCurrentDirectory(folder, StepFn());
    return true;
}

// ---------------------------------------------------------------- download

bool TRezovodIzizuduWebCopy::FtpGetFile(int idx, const QString& UserID, const QString& Password,
    const QString& Host, int32_t Port, const QString& URL, const QString& TargetDir,
    const QString& TargetFilename, bool CopyNewerOnly, TDateTime& FileDate, bool& NoNew, bool KeepConnection,
    bool UpdateLabels)
{
    NoNew = false;
    const QString remoteName = UrlFileName(URL);
    if (UpdateLabels)
        SetFileLine(remoteName, FShowServer ? FDlgFromServerLabel : QString(), Host);
    std::unique_ptr<TWcFtpConnection> owned;
    TWcFtpConnection* conn = OpenFtp(UserID, Password, Host, Port, true, KeepConnection, owned);
    if (!conn)
        return false;
    QString remembered;
    const bool changed = SetDownloadFolder(conn, URL, false, remembered);
    auto release = [&] { ReleaseFtp(conn, owned, KeepConnection, changed, remembered); };
    if (FtpStepFailed(conn, Host)) {
        release();
        return false;
    }

    QList<TFtpListEntry> found;
    const bool listed = conn->FindFiles(remoteName, found, StepFn());
    if (!listed && FtpStepFailed(conn, Host)) {
        release();
        return false;
    }
    const TFtpListEntry* entry = findExact(found, remoteName);
    uint64_t expected = entry ? entry->Size : 0;

    if (entry && (CopyNewerOnly || OnFileDateCheck)) {
        const TDateTime remoteDate = entryDate(*entry);
        if (OnFileDateCheck) {
            const bool allow = DoFileDateCheck(idx, remoteDate);
            FileDate = remoteDate;
            if (!allow) {
                release();
                return false;
            }
        } else if (remoteDate > FileDate) {
            FileDate = remoteDate;
        } else {
            NoNew = true;
            FileDate = remoteDate;
            release();
            DoNoNewFileFound(remoteName, FileDate, remoteDate);
            return false;
        }
    }
    ProcessMessages();
    // A listing that worked but does not hold the name: nothing to open.
    if ((listed && (!entry || entry->IsDir)) || !IsSafeFtpArgument(remoteName) || remoteName.isEmpty()) {
        DoURLNotFound(URL);
        release();
        return false;
    }

    const QString localName = TargetFilename.isEmpty() ? remoteName : TargetFilename;
    QString path = JoinPath(TargetDir, localName);
    FLastFile = path;
    FLastDir = TargetDir;
    if (!IsSafeLocalName(UrlFileName(localName))) {
        release();
        DoError(wcErrCreateTarget, wcmsg::CreateTarget() + path);
        return false;
    }
    if (QFileInfo::exists(path)) {
        if (!DoCopyOverWrite(path)) {
            release();
            return false;
        }
        if (FCreateUniqueFilenames)
            path = UniqueFileName(path);
    }
    CreateFolderPath(QFileInfo(path).path());
    TWcLocalTarget target;
    if (!target.Open(path)) {
        release();
        DoError(wcErrCreateTarget, wcmsg::CreateTarget() + path);
        return false;
    }

    // The data loop: libcurl fills the file; between its steps the dialog
    // is updated and events are processed. A cancel pressed before it (while
    // connecting, say) still holds.
    const qint64 start = TickMs();
    std::atomic<uint64_t> bytes { 0 };
    uint64_t reported = UINT64_MAX;
    // A size the transfer itself announces is kept by libcurl. Without one
    // the download is bounded all the same: by MaxUnsizedDownload, or by the
    // listed size where that is larger (a file may grow between the listing
    // and the transfer, but a server that lists a few bytes and then sends
    // without end must not fill the disk).
    const uint64_t bound = FMaxUnsizedDownload > 0 ? std::max(expected, FMaxUnsizedDownload) : 0;
    std::atomic<bool> tooLarge { false };
    auto sink = [&](const char* data, size_t size) {
        if (bound > 0 && conn->AnnouncedSize() <= 0 && bytes + size > bound) {
            tooLarge = true;
            return false;
        }
        if (!target.Write(data, qint64(size)))
            return false;
        bytes += size;
        return true;
    };
    // Without a size from the listing, the server's answer to the transfer
    // may still tell it; until then the bar runs as a marquee.
    SetMarquee(expected == 0);
    auto step = [&] {
        if (expected == 0 && conn->AnnouncedSize() > 0) {
            expected = uint64_t(conn->AnnouncedSize());
            SetMarquee(false);
        }
        const uint64_t moved = bytes;
        if (moved != reported) {
            reported = moved;
            ReportBlock(TWcWord::wwDownload, moved, expected, start, false);
        }
        ProcessMessages();
        return !FCancelled;
    };
    const TWcFtpConnection::Result r = conn->Download(remoteName, sink, step);
    SetMarquee(false);
    if (bytes != reported || bytes == 0)
        ReportBlock(TWcWord::wwDownload, bytes, expected, start, false);
    ProcessMessages();

    bool result = true;
    if (r.ok() && !FCancelled) {
        if (!target.Commit()) {
            DoLocalWriteError(target.DiskFull(), path);
            result = false;
        }
    } else {
        target.Discard();
        if (FCancelled) {
            // The copy run reports the cancel.
        } else if (target.Failed()) {
            DoLocalWriteError(target.DiskFull(), path);
            result = false;
        } else if (tooLarge) {
            DoError(wcErrReadSource, wcmsg::ReadSource() + URL + UnsizedTooLargeSuffix(bound));
            result = false;
        } else if (!r.Started && notFoundCode(r.Code)) {
            DoURLNotFound(URL);
            result = false;
        } else {
            DoError(wcErrReadSource, wcmsg::ReadSource() + URL + FailureSuffix(FailureOf(r.Code), Host));
            result = false;
        }
    }
    release();
    return result;
}

// ---------------------------------------------------------------- upload

QString TemporaryRemoteName(const QString& name)
{
    // Both parts at once: a "%2" in the name stays as it is.
    return QStringLiteral(".%1.%2.part")
        .arg(name, QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
}

bool IsTemporaryOf(const QString& entry, const QString& name)
{
    const QString head = QLatin1Char('.') + name + QLatin1Char('.');
    const QLatin1String tail(".part");
    constexpr qsizetype kDigits = 8;
    if (entry.size() != head.size() + kDigits + tail.size() || !entry.startsWith(head)
        || !entry.endsWith(tail))
        return false;
    const QStringView digits = QStringView(entry).mid(head.size(), kDigits);
    return std::all_of(digits.begin(), digits.end(),
        [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

namespace {
// How long tidying up may take at most: it must not make a cancel wait.
constexpr int kCleanupTimeoutMs = 3000;

// Runs `tidy` on the connection under the brief tidying-up bound.
template <typename Fn> void tidyBriefly(TWcFtpConnection* conn, Fn tidy)
{
    const TWcLimits limits = conn->Login().Limits;
    TWcLimits brief = limits;
    brief.TimeoutMs = std::min(limits.TimeoutMs, kCleanupTimeoutMs);
    conn->SetLimits(brief);
    tidy();
    conn->SetLimits(limits);
}

// An upload whose server died leaves its temporary file behind, and nobody
// can remove it then. The next upload of the same name to that folder does,
// once the file has clearly been abandoned: a live upload writes to its file
// all the time (one that stops for its time-out removes its own), so one
// untouched for an hour belongs to nobody. The hour is read on the server's
// clock, from the target just written, in the same listing: the two dates
// share their form and time zone whatever the server uses.
constexpr qint64 kAbandonedAfterSecs = 3600;
} // namespace

QStringList AbandonedTemporaries(const QList<TFtpListEntry>& entries, const QString& name)
{
    QStringList names;
    const TFtpListEntry* target = findExact(entries, name);
    if (!target || !target->Modified.isValid())
        return names;
    for (const TFtpListEntry& e : entries) {
        if (e.IsDir || !IsTemporaryOf(e.Name, name) || !e.Modified.isValid()
            || e.Modified.secsTo(target->Modified) <= kAbandonedAfterSecs)
            continue;
        names.append(e.Name);
    }
    return names;
}

namespace {
void removeAbandonedTemporaries(
    TWcFtpConnection* conn, const QString& name, const TWcFtpConnection::StepFn& step)
{
    QList<TFtpListEntry> entries;
    if (!conn->FindFiles(QStringLiteral("*"), entries, step, true))
        return;
    for (const QString& abandoned : AbandonedTemporaries(entries, name)) {
        // A refusal leaves that one; a cancel or a lost server ends it all.
        const bool removed = conn->DeleteFile(abandoned, step);
        const TWcFailure failure = conn->LastFailure();
        if (!removed && failure != TWcFailure::wfNone && failure != TWcFailure::wfOther)
            return;
    }
}
} // namespace

void TRezovodIzizuduWebCopy::FtpUploadFailed(
    TWcFailure Failure, const QString& Host, const QString& RemotePath)
{
    DoError(wcErrWriteTarget, wcmsg::WriteTarget() + RemotePath + FailureSuffix(Failure, Host));
}

bool TRezovodIzizuduWebCopy::FtpPutFile(int idx, const QString& UserID, const QString& Password,
    const QString& Host, int32_t Port, const QString& URL, const QString& TargetDir,
    const QString& TargetFilename, bool CopyNewerOnly, TDateTime& FileDate, bool& NoNew, bool KeepConnection)
{
    NoNew = false;
    SetClip(TWcClip::wcUpload);
    SetFileLine(UrlFileName(URL), FDlgToServerLabel, Host);
    std::unique_ptr<TWcFtpConnection> owned;
    TWcFtpConnection* conn = OpenFtp(UserID, Password, Host, Port, true, KeepConnection, owned);
    if (!conn)
        return false;
    const QString remembered = conn->CurrentDirectory();
    if (!SetUploadFolder(conn, TargetDir, KeepConnection)) {
        FPrevConnect.clear();
        ReleaseFtp(conn, owned, KeepConnection, true, remembered);
        return false;
    }
    auto release = [&] { ReleaseFtp(conn, owned, KeepConnection, true, remembered); };
    ProcessMessages();
    const QString remoteName = TargetFilename.isEmpty() ? UrlFileName(URL) : TargetFilename;

    if (CopyNewerOnly || OnFileDateCheck) {
        QList<TFtpListEntry> found;
        if (!conn->FindFiles(remoteName, found, StepFn()) && FtpStepFailed(conn, Host)) {
            release();
            return false;
        }
        if (const TFtpListEntry* entry = findExact(found, remoteName)) {
            if (!DoCopyOverWrite(remoteName)) {
                release();
                return false;
            }
            const TDateTime remoteDate = entryDate(*entry);
            if (OnFileDateCheck) {
                const bool allow = DoFileDateCheck(idx, remoteDate);
                FileDate = remoteDate;
                if (!allow) {
                    release();
                    return false;
                }
            } else if (remoteDate > FileDate) {
                FileDate = remoteDate;
                NoNew = true;
                DoNoNewFileFound(remoteName, FileDate, remoteDate);
                release();
                return false;
            } else {
                FileDate = remoteDate;
            }
        }
    }

    ProcessMessages();
    if (FCancelled) {
        release();
        return false;
    }
    FLastFile = URL;
    FLastDir = TargetDir;
    QFile source(URL);
    // Unbuffered: libcurl asks for large blocks, read straight into its buffer.
    if (!source.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        release();
        DoURLNotFound(URL);
        DoError(wcErrOpenSource, wcmsg::OpenSource() + URL);
        return false;
    }
    const uint64_t expected = uint64_t(source.size());

    // The data go to a temporary name beside the target and are renamed over
    // it only when complete: the server keeps its good file until then.
    const QString temporary = FFTPStoreDirect ? remoteName : TemporaryRemoteName(remoteName);
    const qint64 start = TickMs();
    std::atomic<uint64_t> bytes { 0 };
    uint64_t reported = UINT64_MAX;
    bool readFailed = false;
    auto feed = [&](char* buf, size_t size) -> qint64 {
        const qint64 n = source.read(buf, qint64(size));
        if (n < 0) {
            readFailed = true;
            return -1;
        }
        bytes += uint64_t(n);
        return n;
    };
    // What the dialog shows is what the server has acknowledged, not what
    // was read from the file or handed to the socket.
    auto step = [&] {
        const uint64_t moved = std::min<uint64_t>(bytes, uint64_t(conn->UploadAcknowledged()));
        if (moved != reported) {
            reported = moved;
            ReportBlock(TWcWord::wwUpload, moved, expected, start, false);
        }
        ProcessMessages();
        return !FCancelled;
    };
    const TWcFtpConnection::Result r = conn->Upload(temporary, source.size(), feed, step);
    // A complete upload was confirmed by the server's reply; one that was
    // not keeps the last acknowledged figure.
    const uint64_t last = r.ok() ? uint64_t(bytes) : reported == UINT64_MAX ? 0 : reported;
    if (last != reported || last == 0)
        ReportBlock(TWcWord::wwUpload, last, expected, start, false);
    ProcessMessages();

    const QString targetPath = conn->Resolve(remoteName);
    bool result = false;
    bool removeTemporary = true;
    if (!r.ok() || FCancelled) {
        if (FCancelled) {
            // The copy run reports the cancel.
        } else if (r.remoteFull()) {
            DoError(wcErrRemoteFull, wcmsg::RemoteFull() + Host + QLatin1Char(' ') + targetPath);
        } else if (readFailed) {
            DoError(wcErrReadSource, wcmsg::ReadSource() + URL);
        } else if (!r.Started && notFoundCode(r.Code)) {
            DoURLNotFound(URL);
            removeTemporary = false; // it was never created
        } else {
            FtpUploadFailed(FailureOf(r.Code), Host, targetPath);
        }
        // A direct store that never began may name another's file.
        if (FFTPStoreDirect && !r.Started)
            removeTemporary = false;
    } else if (FFTPStoreDirect) {
        result = true;
        removeTemporary = false;
    } else if (conn->Rename(temporary, remoteName, StepFn())) {
        result = true;
        removeTemporary = false;
        // Optional tidying: a cancel ends it at once.
        tidyBriefly(conn, [&] { removeAbandonedTemporaries(conn, remoteName, StepFn()); });
    } else if (!FCancelled) {
        const TWcFailure failure = conn->LastFailure();
        if (failure == TWcFailure::wfNone || failure == TWcFailure::wfOther) {
            // Refused by the server (a drop box that takes stores only): the
            // temporary file goes, or, where removing is refused as well,
            // the message names what is left.
            bool removed = false;
            tidyBriefly(conn, [&] { removed = conn->DeleteFile(temporary, CleanupStepFn()); });
            DoError(wcErrWriteTarget,
                wcmsg::WriteTarget() + targetPath
                    + (removed ? QCoreApplication::translate("TRezovodIzizuduWebCopy",
                           " (the server refused to rename the uploaded data into place; "
                           "they were removed)")
                               : QCoreApplication::translate("TRezovodIzizuduWebCopy",
                                   " (the server refused to rename %1 into place and to remove it; it was "
                                   "left there)")
                                     .arg(conn->Resolve(temporary))));
            removeTemporary = false;
        } else {
            FtpUploadFailed(failure, Host, targetPath);
        }
    }
    if (removeTemporary)
        tidyBriefly(conn, [&] { conn->DeleteFile(temporary, CleanupStepFn()); });
    release();
    return result;
}

// ---------------------------------------------------------------- multi-file

QStringList DownloadableNames(const QList<TFtpListEntry>& found)
{
    QStringList names;
    for (const TFtpListEntry& e : found)
        if (!e.IsDir && IsSafeLocalName(e.Name))
            names.append(e.Name);
    return names;
}

bool TRezovodIzizuduWebCopy::MultiFtpGetFile(int idx, const QString& UserID, const QString& Password,
    const QString& Host, int32_t Port, const QString& URL, const QString& TargetDir, const QString&,
    bool CopyNewerOnly, TDateTime& FileDate, bool& NoNew, bool)
{
    NoNew = false;
    const QString url = SlashPath(URL);
    const QString mask = UrlFileName(url);
    SetFileLine(mask, FShowServer ? FDlgFromServerLabel : QString(), Host);
    std::unique_ptr<TWcFtpConnection> owned;
    TWcFtpConnection* conn = OpenFtp(UserID, Password, Host, Port, false, true, owned);
    if (!conn)
        return false;
    QString remembered;
    SetDownloadFolder(conn, url, false, remembered);
    QList<TFtpListEntry> found;
    if (FtpStepFailed(conn, Host) || (!conn->FindFiles(mask, found, StepFn()) && FtpStepFailed(conn, Host))) {
        CloseFtp(owned, false);
        return false;
    }
    const QStringList names = DownloadableNames(found);

    const TDateTime itemDate = FileDate;
    TDateTime newest = FileDate;
    bool allSkipped = true;
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        if (FFileLbl) {
            QString line = FDlgFileLabel
                + QStringLiteral(" %1 %2 %3 : ").arg(i + 1).arg(FDlgFileOfLabel).arg(names.size()) + name;
            if (FShowServer)
                line += QLatin1Char(' ') + FDlgFromServerLabel + QLatin1Char(' ') + Host;
            FFileLbl->setText(line);
        }
        // Every file is compared with the item's own date, not with the date
        // the previous file left behind.
        TDateTime date = itemDate;
        bool skipped = false;
        FtpGetFile(i, UserID, Password, Host, Port, name, TargetDir, name, CopyNewerOnly, date, skipped, true,
            false);
        newest = std::max(newest, date);
        allSkipped = allSkipped && skipped;
        if (FCancelled)
            break;
        if (OnMultiFTPFileDone)
            OnMultiFTPFileDone(this, name);
    }
    Q_UNUSED(idx);
    FileDate = newest;
    NoNew = !names.isEmpty() && allSkipped;
    if (FCancelled) {
        FFTPconnect.reset();
        FPrevConnect.clear();
    } else if (FFTPconnect && FFTPconnect.get() == conn) {
        conn->SetCurrentDirectory(remembered.isEmpty() ? QStringLiteral("/") : remembered, StepFn());
    }
    return true;
}

bool TRezovodIzizuduWebCopy::MultiFtpPutFile(int idx, const QString& UserID, const QString& Password,
    const QString& Host, int32_t Port, const QString& URL, const QString& TargetDir, const QString&,
    bool CopyNewerOnly, TDateTime& FileDate, bool& NoNew, bool)
{
    NoNew = false;
    SetClip(TWcClip::wcUpload);
    SetFileLine(UrlFileName(URL), FDlgToServerLabel, Host);
    FPrevTarget.clear();
    std::unique_ptr<TWcFtpConnection> owned;
    // Kept for the whole item, so every file goes over this one connection.
    TWcFtpConnection* conn = OpenFtp(UserID, Password, Host, Port, false, true, owned);
    if (!conn)
        return false;
    const QString remembered = conn->CurrentDirectory();
    bool reached = SetUploadFolder(conn, TargetDir, true);
    // Back to where the login started, so each file's upload resolves a
    // relative TargetDir the same way.
    if (reached)
        reached = conn->SetCurrentDirectory(remembered, StepFn()) || !FtpStepFailed(conn, Host);
    if (!reached) {
        CloseFtp(owned, false);
        return false;
    }
    ProcessMessages();

    const QFileInfo maskInfo(URL);
    QDir dir(maskInfo.path());
    const QStringList files = dir.entryList(
        QStringList { maskInfo.fileName() }, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    const TDateTime itemDate = FileDate;
    TDateTime newest = FileDate;
    bool allSkipped = true;
    for (const QString& name : files) {
        // Each file is compared with the item's own date, as on the download
        // side, never with what the file before it found on the server.
        TDateTime date = itemDate;
        bool skipped = false;
        FtpPutFile(idx, UserID, Password, Host, Port, dir.filePath(name), TargetDir, name, CopyNewerOnly,
            date, skipped, true);
        newest = std::max(newest, date);
        allSkipped = allSkipped && skipped;
        if (FCancelled || !FFTPconnect)
            break;
        if (OnMultiFTPFileDone)
            OnMultiFTPFileDone(this, name);
    }
    FileDate = newest;
    NoNew = !files.isEmpty() && allSkipped;
    CloseFtp(owned, false);
    return true;
}

// ---------------------------------------------------------------- listing

// Why a listing failed; its own bounds are named with their values.
static QString ListingFailureSuffix(TWcFailure failure, const QString& host, const TWcLimits& limits)
{
    if (failure == TWcFailure::wfTooLarge)
        return QCoreApplication::translate(
            "TRezovodIzizuduWebCopy", " (the folder listing of %1 is larger than %2 MiB or %3 names)")
            .arg(host)
            .arg(limits.ListingMaxBytes >> 20)
            .arg(QLocale(QLocale::English).toString(qlonglong(limits.ListingMaxNames)));
    if (failure == TWcFailure::wfTooLong)
        return QCoreApplication::translate(
            "TRezovodIzizuduWebCopy", " (the folder listing of %1 took longer than %2 s)")
            .arg(host)
            .arg(limits.ListingLimitMs / 1000.0);
    return FailureSuffix(failure, host);
}

bool TRezovodIzizuduWebCopy::MultiFtpGetList(int idx, const QString& UserID, const QString& Password,
    const QString& Host, int32_t Port, const QString& URL, const QString&, const QString&, bool, TDateTime&,
    bool& NoNew, bool)
{
    NoNew = false;
    const QString url = SlashPath(URL);
    const QString mask = UrlFileName(url);
    SetFileLine(mask, FShowServer ? FDlgFromServerLabel : QString(), Host);
    std::unique_ptr<TWcFtpConnection> owned;
    TWcFtpConnection* conn = OpenFtp(UserID, Password, Host, Port, false, false, owned);
    if (!conn)
        return false;
    QList<TFtpListEntry> found;
    bool listed = true;
    const qsizetype slash = url.lastIndexOf(QLatin1Char('/'));
    // A folder that does not exist holds no entries; one that the server
    // never answers for is a failure.
    const bool entered = slash < 0 || conn->SetCurrentDirectory(url.left(slash + 1), StepFn());
    const TWcFailure cwdFailure = conn->LastFailure();
    if (entered)
        listed = conn->FindFiles(mask, found, StepFn());
    else
        listed = cwdFailure == TWcFailure::wfNone || cwdFailure == TWcFailure::wfOther;
    if (!listed || FCancelled) {
        DoError(wcErrReadSource,
            wcmsg::ReadSource() + url + ListingFailureSuffix(conn->LastFailure(), Host, Limits()));
        CloseFtp(owned, false);
        return false;
    }

    TRezovodIzizuduWebCopyItem* item = FItems->Items(idx);
    item->FFileList = std::make_unique<TStringList>();
    item->FFileDetails = std::make_unique<TFileDetailItems>();
    for (int i = 0; i < found.size(); ++i) {
        const TFtpListEntry& e = found[i];
        item->FFileList->Add(e.Name);
        TFileDetailItem* d = item->FFileDetails->Add();
        d->SetFilename(e.Name);
        d->SetFileAttributes(e.Attributes);
        d->SetFileSizeLow(uint32_t(e.Size & 0xFFFFFFFFu));
        d->SetFileSizeHigh(uint32_t(e.Size >> 32));
        d->SetFileDate(
            e.Modified.isValid() ? DateTimeToFileTime(CalendarToDateTime(e.Modified)) : FILETIME {});
        if (i > 0 && FFileLbl)
            FFileLbl->setText(FDlgFileLabel + QStringLiteral(" %1 : ").arg(i + 1) + e.Name);
    }
    CloseFtp(owned, false);
    return true;
}

// ---------------------------------------------------------------- removal and test

bool TRezovodIzizuduWebCopy::FtpRemoveFile(int idx, const QString& UserID, const QString& Password,
    const QString& Host, int32_t Port, const QString& URL, const QString& TargetDir,
    const QString& TargetFilename, bool KeepConnection)
{
    SetClip(TWcClip::wcUpload);
    SetFileLine(UrlFileName(URL), FDlgToServerLabel, Host);
    std::unique_ptr<TWcFtpConnection> owned;
    TWcFtpConnection* conn = OpenFtp(UserID, Password, Host, Port, true, KeepConnection, owned);
    if (!conn)
        return false;
    ProcessMessages();
    if (!TargetDir.isEmpty() && TargetDir != FPrevTarget) {
        FPrevTarget = KeepConnection ? TargetDir : QString();
        if (!conn->SetCurrentDirectory(TargetDir, StepFn())) {
            FtpStepFailed(conn, Host);
            FPrevConnect.clear();
            CloseFtp(owned, KeepConnection && !FCancelled);
            return false;
        }
    }
    ProcessMessages();
    const QString name = TargetFilename.isEmpty() ? UrlFileName(URL) : TargetFilename;
    if (conn->DeleteFile(name, StepFn())) {
        if (OnRemovedFile)
            OnRemovedFile(this, idx);
    } else if (FtpStepFailed(conn, Host)) {
        FPrevConnect.clear();
        CloseFtp(owned, false);
        return false;
    } else if (OnRemovedFileFailed) {
        OnRemovedFileFailed(this, idx);
    }
    ProcessMessages();
    CloseFtp(owned, KeepConnection);
    return true;
}

bool TRezovodIzizuduWebCopy::FtpTest(
    int, const QString& UserID, const QString& Password, const QString& Host, int32_t Port)
{
    SetClip(TWcClip::wcUpload);
    std::unique_ptr<TWcFtpConnection> owned;
    if (!OpenFtp(UserID, Password, Host, Port, true, false, owned))
        return false;
    CloseFtp(owned, false);
    return true;
}
