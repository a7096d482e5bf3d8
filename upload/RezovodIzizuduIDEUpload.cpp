// The upload command: a free name on the server, the upload with its
// progress dialog, and the download link on the clipboard.

#include "RezovodIzizuduIDE.h"

#include "RezovodIzizuduFreeName.h"
#include "transfer/RezovodIzizuduWebCopy.h"

#include "classlib/Clipbrd.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <memory>

using enum TRezovodIzizuduWebCopyProtocol;

namespace {
// The last failure the engine reported during a run.
struct TCopyFailure {
    int Code = -1;
    QString Info;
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
    return QStringLiteral("the FTP server %1 (port %2)").arg(s.FTPHt).arg(s.FTPprt);
}

QString FolderWords()
{
    const QString dir = UploadSettings().FTPDir;
    return dir.isEmpty() ? QStringLiteral("its login folder") : QStringLiteral("the folder %1").arg(dir);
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
        if (!reason.isEmpty())
            return Sentence(
                QStringLiteral("%1 could not be used: %2. Check the server settings in Tools > Kelvo "
                               "Project Manager Options.")
                    .arg(ServerWords(), reason));
        return Sentence(
            QStringLiteral("%1 could not be reached, or it refused the user name or password. Check "
                           "them in Tools > Kelvo Project Manager Options.")
                .arg(ServerWords()));
    case wcErrRemoteFull:
        return Sentence(QStringLiteral("%1 has no room left for %2.").arg(ServerWords(), remoteName));
    case wcErrCreateTarget:
    case wcErrWriteTarget:
        if (!reason.isEmpty())
            return Sentence(QStringLiteral("%1 did not store %2 in %3: %4.")
                                .arg(ServerWords(), remoteName, FolderWords(), reason));
        return Sentence(QStringLiteral("%1 did not store %2 in %3, or the connection broke off.")
                            .arg(ServerWords(), remoteName, FolderWords()));
    case wcErrOpenSource:
    case wcErrReadSource:
        return QStringLiteral("The archive could not be read for the upload.");
    case wcErrLocalFull:
        return QStringLiteral("The local disk is full.");
    default:
        return QStringLiteral("The transfer to %1 failed.").arg(ServerWords());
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
} // namespace

QString TProjectContextMenu::GetFileName(TRezovodIzizuduWebCopy* wCopy, const QString& AFile)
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
    const TStringList* list = item->FileList();
    if (!list || !item->Success()) {
        if (item->Cancelled() || FCancelRequested)
            FLastError = QStringLiteral("The upload was cancelled; nothing was uploaded.");
        else if (failure.Code == wcErrConnect)
            FLastError = CopyFailureWords(failure, {}) + QStringLiteral(" Nothing was uploaded.");
        else if (const QString reason = EngineReason(failure.Info); !reason.isEmpty())
            FLastError
                = Sentence(QStringLiteral("%1 of %2 could not be listed (%3), so nothing was uploaded.")
                               .arg(FolderWords(), ServerWords(), reason));
        else
            FLastError = Sentence(QStringLiteral("%1 of %2 could not be listed, so nothing was uploaded.")
                                      .arg(FolderWords(), ServerWords()));
        wCopy->Items()->Clear();
        return {};
    }
    QStringList taken;
    taken.reserve(list->Count());
    for (int i = 0; i < list->Count(); ++i)
        taken << list->Strings(i);
    wCopy->Items()->Clear();
    return FreeRemoteName(name, taken);
}

bool TProjectContextMenu::FTPUploadFile(const QString& AFile)
{
    const TRezovodIzizuduSettings& s = UploadSettings();
    auto wCopy = std::make_unique<TRezovodIzizuduWebCopy>(nullptr);
    wCopy->SetFTPPassive(s.FTPPas);
    const QString remoteName = GetFileName(wCopy.get(), AFile);
    if (remoteName.isEmpty())
        return false;

    wCopy->SetShowDialog(true);
    TRezovodIzizuduWebCopyItem* item = AddLoginItem(wCopy.get(), wpFtpUpload);
    item->SetURL(AFile);
    item->SetTargetFilename(remoteName);
    item->SetTargetDir(s.FTPDir);
    TCopyFailure failure;
    CollectErrors(wCopy.get(), &failure);
    FUploadSucceeded = false;
    wCopy->OnCopyDone = [this](TObject* Sender) { CopyDone(Sender); };
    RunCopy(wCopy.get());
    // The component is owned here rather than freed by CopyDone, which runs
    // while the engine is still on its stack.
    if (FUploadSucceeded)
        return Succeed(QStringLiteral("%1 was uploaded to %2; its link is on the clipboard: %3")
                           .arg(remoteName, s.FTPHt, FLastLink));
    if (item->Cancelled() || FCancelRequested)
        return Fail(
            QStringLiteral("The upload of %1 was cancelled; the server keeps what it had.").arg(remoteName));
    return Fail(
        QStringLiteral("The upload of %1 failed. %2").arg(remoteName, CopyFailureWords(failure, remoteName)));
}

void TProjectContextMenu::CopyDone(TObject* Sender)
{
    auto* wCopy = dynamic_cast<TRezovodIzizuduWebCopy*>(Sender);
    if (!wCopy || wCopy->Items()->Count() == 0)
        return;
    const TRezovodIzizuduWebCopyItem* item = wCopy->Items()->Items(0);
    if (item->Protocol() == wpFtpList)
        return;
    // A link to a file that did not arrive would be wrong.
    FUploadSucceeded = item->Success();
    if (!FUploadSucceeded)
        return;
    // The name as a path segment: blanks and letters beyond ASCII would
    // break the link where it is pasted.
    FLastLink
        = UploadSettings().FTPBaseUrl + QString::fromLatin1(QUrl::toPercentEncoding(item->TargetFilename()));
    Clipboard()->SetAsText(FLastLink);
}
