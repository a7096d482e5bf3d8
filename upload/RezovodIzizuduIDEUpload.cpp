// The upload command: a free name on the server, the upload with its
// progress dialog, and the download link on the clipboard.

#include "RezovodIzizuduIDE.h"

#include "RezovodIzizuduFreeName.h"
#include "RezovodIzizuduTrust.h"
#include "transfer/RezovodIzizuduWebCopy.h"

#include "classlib/Clipbrd.h"
#include "classlib/Dialogs.h"
#include "classlib/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <QCoreApplication>
#include <algorithm>
#include <cstdint>
#include <memory>

using enum TRezovodIzizuduWebCopyProtocol;

namespace {
// The last failure the engine reported during a run.
struct TCopyFailure {
    int Code = -1;
    QString Info;
    // The server's identity, when the connection stopped at it.
    TWcPeerIdentity Peer;
};

void CollectErrors(TRezovodIzizuduWebCopy* wCopy, TCopyFailure* sink)
{
    wCopy->OnErrorInfo = [sink](TObject*, int code, const QString& info) {
        sink->Code = code;
        sink->Info = info;
    };
}

// Text that starts a sentence.
QString Sentence(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// "the FTP server HOST (port N)"
QString ServerWords()
{
    const TRezovodIzizuduSettings& s = UploadSettings();
    return QCoreApplication::translate("RezovodIzizuduIDE", "the %1 server %2 (port %3)")
        .arg(s.FTPProtocol == 1 ? QStringLiteral("SFTP") : QStringLiteral("FTP"), s.FTPHt)
        .arg(s.FTPprt);
}

QString FolderWords()
{
    const QString dir = UploadSettings().FTPDir;
    return dir.isEmpty() ? QCoreApplication::translate("RezovodIzizuduIDE", "its login folder")
                         : QCoreApplication::translate("RezovodIzizuduIDE", "the folder %1").arg(dir);
}

// Why an upload step failed, in words: the engine's code says what failed;
// its texts are for logs.
// The engine's reason in words, where it gave one: its texts end with
// " (reason)" ("login refused", "the server stopped answering").
QString EngineReason(const QString& info)
{
    const qsizetype open = info.lastIndexOf(QLatin1String(" ("));
    if (open < 0 || !info.endsWith(QLatin1Char(')')))
        return {};
    return info.mid(open + 2, info.size() - open - 3).trimmed();
}

QString CopyFailureWords(const TCopyFailure& failure, const QString& remoteName)
{
    const QString reason = EngineReason(failure.Info);
    switch (failure.Code) {
    case wcErrConnect:
        if (!failure.Peer.IsEmpty())
            return UntrustedPeerWords(failure.Peer);
        if (!reason.isEmpty())
            return Sentence(QCoreApplication::translate("RezovodIzizuduIDE",
                "%1 could not be used: %2. Check the server settings in Tools > Kelvo "
                "Project Manager Options.")
                                .arg(ServerWords(), reason));
        return Sentence(QCoreApplication::translate("RezovodIzizuduIDE",
            "%1 could not be reached, or it refused the user name or password. Check "
            "them in Tools > Kelvo Project Manager Options.")
                            .arg(ServerWords()));
    case wcErrRemoteFull:
        return Sentence(QCoreApplication::translate("RezovodIzizuduIDE", "%1 has no room left for %2.")
                            .arg(ServerWords(), remoteName));
    case wcErrCreateTarget:
    case wcErrWriteTarget:
        if (!reason.isEmpty())
            return Sentence(QCoreApplication::translate("RezovodIzizuduIDE", "%1 did not store %2 in %3: %4.")
                                .arg(ServerWords(), remoteName, FolderWords(), reason));
        return Sentence(QCoreApplication::translate(
            "RezovodIzizuduIDE", "%1 did not store %2 in %3, or the connection broke off.")
                            .arg(ServerWords(), remoteName, FolderWords()));
    case wcErrOpenSource:
    case wcErrReadSource:
        return QCoreApplication::translate(
            "RezovodIzizuduIDE", "The archive could not be read for the upload.");
    case wcErrLocalFull:
        return QCoreApplication::translate("RezovodIzizuduIDE", "The local disk is full.");
    default:
        return QCoreApplication::translate("RezovodIzizuduIDE", "The transfer to %1 failed.")
            .arg(ServerWords());
    }
}
TRezovodIzizuduWebCopyItem* AddLoginItem(
    TRezovodIzizuduWebCopy* wCopy, TRezovodIzizuduWebCopyProtocol protocol)
{
    const TRezovodIzizuduSettings& s = UploadSettings();
    TRezovodIzizuduWebCopyItem* item = wCopy->Items()->Add();
    item->SetActive(true);
    item->SetFTPHost(s.FTPHt);
    item->SetFTPUserID(s.FTPUserName);
    item->SetFTPPassword(s.FTPPwd);
    item->SetFTPPort(s.FTPprt);
    item->SetProtocol(protocol);
    return item;
}

// "Use TLS", the authorities and the certificate trusted for this server.
void ApplyTlsSettings(TRezovodIzizuduWebCopy* wCopy)
{
    const TRezovodIzizuduSettings& s = UploadSettings();
    wCopy->SetFTPTls(TRezovodIzizuduWebCopyFtpTls(qBound(0, s.FTPTls, 2)));
    wCopy->SetCAFile(s.FTPCAFile);
    wCopy->SetFTPTrustedFingerprint(TrustedFingerprintFor(s.FTPTrusted, s.FTPHt, s.FTPprt));
    wCopy->SetSFTP(s.FTPProtocol == 1);
    wCopy->SetSSHKeyFile(s.SSHKeyFile);
}
} // namespace

bool TProjectContextMenu::TrustOnRequest(TRezovodIzizuduWebCopy* wCopy)
{
    // A scripted run never asks: it fails saying how to trust it.
    const TWcPeerIdentity peer = wCopy->UntrustedPeer();
    if (peer.IsEmpty() || IsUnattended() || FCancelRequested || !AskToTrust(peer, DialogParent()))
        return false;
    TRezovodIzizuduSettings& s = UploadSettings();
    s.FTPTrusted = WithTrustedFingerprint(s.FTPTrusted, peer.Host, peer.Port, peer.Fingerprint);
    TRegistry reg;
    reg.OpenKey(RegistryKeyPath, true);
    reg.WriteString(QStringLiteral("FTPTrusted"), s.FTPTrusted);
    reg.CloseKey();
    wCopy->SetFTPTrustedFingerprint(peer.Fingerprint);
    return true;
}

QString TProjectContextMenu::GetFileName(TRezovodIzizuduWebCopy* wCopy, const QString& AFile)
{
    return GetFileName(wCopy, AFile, {});
}

QString TProjectContextMenu::GetFileName(
    TRezovodIzizuduWebCopy* wCopy, const QString& AFile, const QStringList& alsoTaken)
{
    const QString name = QFileInfo(AFile).fileName();
    TRezovodIzizuduWebCopyItem* item = AddLoginItem(wCopy, wpFtpList);
    // The folder the archive goes to is the one whose names must not clash.
    const QString dir = UploadSettings().FTPDir;
    if (!dir.isEmpty())
        item->SetURL(dir + (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\')) ? "*" : "/*"));
    const TRezovodIzizuduSettings& s = UploadSettings();
    wCopy->SetListingMaxBytes(int64_t(s.FTPListMaxMB) << 20);
    wCopy->SetListingMaxNames(s.FTPListMaxNames);
    wCopy->SetListingTimeLimitMs(int(std::min<int64_t>(int64_t(s.FTPListSeconds) * 1000, INT32_MAX)));
    TCopyFailure failure;
    CollectErrors(wCopy, &failure);
    RunCopy(wCopy);
    failure.Peer = wCopy->UntrustedPeer();
    const TStringList* list = item->FileList();
    if (!list || !item->Success()) {
        if (item->Cancelled() || FCancelRequested)
            Cancelled(QCoreApplication::translate(
                "RezovodIzizuduIDE", "The upload was cancelled; nothing was uploaded."));
        else if (failure.Code == wcErrConnect)
            FLastError = CopyFailureWords(failure, {})
                + QCoreApplication::translate("RezovodIzizuduIDE", " Nothing was uploaded.");
        else if (const QString reason = EngineReason(failure.Info); !reason.isEmpty())
            FLastError = Sentence(QCoreApplication::translate(
                "RezovodIzizuduIDE", "%1 of %2 could not be listed (%3), so nothing was uploaded.")
                                      .arg(FolderWords(), ServerWords(), reason));
        else
            FLastError = Sentence(QCoreApplication::translate(
                "RezovodIzizuduIDE", "%1 of %2 could not be listed, so nothing was uploaded.")
                                      .arg(FolderWords(), ServerWords()));
        wCopy->Items()->Clear();
        return {};
    }
    QStringList taken = alsoTaken;
    taken.reserve(taken.size() + list->Count());
    for (int i = 0; i < list->Count(); ++i)
        taken << list->Strings(i);
    wCopy->Items()->Clear();
    return FreeRemoteName(name, taken);
}

int64_t TProjectContextMenu::RemoteSize(TRezovodIzizuduWebCopy* wCopy, const QString& Name)
{
    TRezovodIzizuduWebCopyItem* item = AddLoginItem(wCopy, wpFtpList);
    const QString dir = UploadSettings().FTPDir;
    item->SetURL(dir.isEmpty()
            ? Name
            : dir + (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\')) ? "" : "/") + Name);
    TCopyFailure failure;
    CollectErrors(wCopy, &failure);
    RunCopy(wCopy);
    int64_t size = -2;
    if (const TFileDetailItems* details = item->FileDetails(); details && item->Success()) {
        size = -1;
        for (int i = 0; i < details->Count(); ++i) {
            const TFileDetailItem* d = details->Items(i);
            if (d->Filename() == Name)
                size = int64_t(d->FileSizeLow()) | (int64_t(d->FileSizeHigh()) << 32);
        }
    } else if (item->Cancelled() || FCancelRequested) {
        Cancelled(QCoreApplication::translate(
            "RezovodIzizuduIDE", "The upload was cancelled; the server keeps what it had."));
    } else {
        const QString reason = EngineReason(failure.Info);
        FLastError = Sentence(
            QCoreApplication::translate("RezovodIzizuduIDE", "%1 of %2 could not be listed to check %3%4.")
                .arg(FolderWords(), ServerWords(), Name,
                    reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)));
    }
    wCopy->Items()->Clear();
    return size;
}

bool TProjectContextMenu::FTPUploadFile(const QString& AFile)
{
    const TRezovodIzizuduSettings& s = UploadSettings();
    auto wCopy = std::make_unique<TRezovodIzizuduWebCopy>(nullptr);
    wCopy->SetFTPPassive(s.FTPPas);
    ApplyTlsSettings(wCopy.get());
    if (s.FTPProtocol == 1 && !s.SSHKeyFile.isEmpty() && KeyFileIsEncrypted(s.SSHKeyFile)) {
        // The passphrase is asked for each run and never stored.
        if (IsUnattended())
            return Fail(QCoreApplication::translate("RezovodIzizuduIDE",
                "The key %1 is protected by a passphrase, which a scripted run cannot ask "
                "for: load it into the ssh-agent (ssh-add) and leave the key file empty "
                "(cargobay-settings --ssh-key \"\"). Nothing was uploaded.")
                            .arg(s.SSHKeyFile));
        QString passphrase;
        if (!AskPassphrase(s.SSHKeyFile, passphrase, DialogParent()))
            return Fail(QCoreApplication::translate(
                "RezovodIzizuduIDE", "The upload was cancelled; nothing was uploaded."));
        wCopy->SetSSHKeyPassphrase(passphrase);
    }
    const int64_t localSize = QFileInfo(AFile).size();
    // Names other clients took while this run was uploading: each attempt
    // takes the next free one.
    QStringList lost;
    constexpr int kAttempts = 5;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        QString remoteName = GetFileName(wCopy.get(), AFile, lost);
        // The listing is the first connection: a certificate the user
        // trusts now lets it go on.
        if (remoteName.isEmpty() && attempt == 0 && TrustOnRequest(wCopy.get()))
            remoteName = GetFileName(wCopy.get(), AFile, lost);
        if (remoteName.isEmpty())
            return false;
        // Checked free just before the store: the listing above may be a
        // while ago.
        const int64_t before = RemoteSize(wCopy.get(), remoteName);
        if (before == -2)
            return false;
        if (before >= 0) {
            lost << remoteName;
            continue;
        }

        wCopy->SetShowDialog(true);
        // Stored under its own name: a temporary one renamed into place
        // would replace a file another client stored meanwhile.
        wCopy->SetFTPStoreDirect(true);
        TRezovodIzizuduWebCopyItem* item = AddLoginItem(wCopy.get(), wpFtpUpload);
        item->SetURL(AFile);
        item->SetTargetFilename(remoteName);
        item->SetTargetDir(s.FTPDir);
        TCopyFailure failure;
        CollectErrors(wCopy.get(), &failure);
        FUploadSucceeded = false;
        wCopy->OnCopyDone = [this](TObject* Sender) { CopyDone(Sender); };
        RunCopy(wCopy.get());
        failure.Peer = wCopy->UntrustedPeer();
        wCopy->OnCopyDone = nullptr;
        wCopy->SetFTPStoreDirect(false);
        const bool cancelled = item->Cancelled() || FCancelRequested;
        wCopy->Items()->Clear();
        // The component is owned here rather than freed by CopyDone, which
        // runs while the engine is still on its stack.
        if (cancelled)
            return Cancelled(QCoreApplication::translate(
                "RezovodIzizuduIDE", "The upload of %1 was cancelled; the server keeps what it had.")
                                 .arg(remoteName));
        if (!FUploadSucceeded)
            return Fail(QCoreApplication::translate("RezovodIzizuduIDE", "The upload of %1 failed. %2")
                            .arg(remoteName, CopyFailureWords(failure, remoteName)));

        // Checked by size just after: another client storing that name at
        // the same time leaves a file of another size.
        const int64_t after = RemoteSize(wCopy.get(), remoteName);
        if (after == -2)
            return false;
        if (after == localSize) {
            FLastLink = DownloadLink(remoteName);
            Clipboard()->SetAsText(FLastLink);
            QString done = QCoreApplication::translate(
                "RezovodIzizuduIDE", "%1 was uploaded to %2; its link is on the clipboard: %3")
                               .arg(remoteName, s.FTPHt, FLastLink);
            if (!lost.isEmpty())
                done
                    += QCoreApplication::translate("RezovodIzizuduIDE", " (another client took %1 meanwhile)")
                           .arg(lost.join(QStringLiteral(", ")));
            return Succeed(done);
        }
        // What the server holds under that name now is the other client's.
        lost << remoteName;
    }
    return Fail(QCoreApplication::translate("RezovodIzizuduIDE",
        "Other clients took %1 on %2 while this archive was uploaded, so no link was made.")
                    .arg(lost.join(QStringLiteral(", ")), ServerWords()));
}

QString TProjectContextMenu::DownloadLink(const QString& RemoteName)
{
    // The name as a path segment: blanks and letters beyond ASCII would
    // break the link where it is pasted.
    return UploadSettings().FTPBaseUrl + QString::fromLatin1(QUrl::toPercentEncoding(RemoteName));
}

void TProjectContextMenu::CopyDone(TObject* Sender)
{
    auto* wCopy = dynamic_cast<TRezovodIzizuduWebCopy*>(Sender);
    if (!wCopy || wCopy->Items()->Count() == 0)
        return;
    const TRezovodIzizuduWebCopyItem* item = wCopy->Items()->Items(0);
    if (item->Protocol() == wpFtpList)
        return;
    // The link goes on the clipboard once the stored file is checked: a
    // link to a file that did not arrive, or that another client's
    // replaced, would be wrong.
    FUploadSucceeded = item->Success();
}
