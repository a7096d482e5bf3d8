// The upload command: a free name on the server, the upload with its
// progress dialog, and the download link on the clipboard.

#include "RezovodIzizuduIDE.h"

#include "RezovodIzizuduFreeName.h"
#include "transfer/RezovodIzizuduWebCopy.h"

#include "classlib/Clipbrd.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

using enum TRezovodIzizuduWebCopyProtocol;

namespace {
// Keeps the last error the engine reported during a run.
void CollectErrors(TRezovodIzizuduWebCopy* wCopy, QString* sink)
{
    wCopy->OnErrorInfo = [sink](TObject*, int, const QString& info) {
        if (!info.isEmpty())
            *sink = info;
    };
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
    QString error;
    CollectErrors(wCopy, &error);
    wCopy->Execute();
    const TStringList* list = item->FileList();
    if (!list || !item->Success()) {
        FLastError = item->Cancelled()
            ? QStringLiteral("The upload was cancelled.")
            : QStringLiteral("The folder on %1 could not be listed, so nothing was uploaded%2")
                  .arg(UploadSettings().FTPHt, error.isEmpty() ? QStringLiteral(".") : ": " + error);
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
    QString error;
    CollectErrors(wCopy.get(), &error);
    FUploadSucceeded = false;
    wCopy->OnCopyDone = [this](TObject* Sender) { CopyDone(Sender); };
    wCopy->Execute();
    // The component is owned here rather than freed by CopyDone, which runs
    // while the engine is still on its stack.
    if (FUploadSucceeded)
        return true;
    if (item->Cancelled())
        return Fail(QStringLiteral("The upload of %1 was cancelled.").arg(remoteName));
    return Fail(QStringLiteral("The upload of %1 to %2 failed%3")
                    .arg(remoteName, s.FTPHt, error.isEmpty() ? QStringLiteral(".") : ": " + error));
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
    FLastLink = UploadSettings().FTPBaseUrl + item->TargetFilename();
    Clipboard()->SetAsText(FLastLink);
}
