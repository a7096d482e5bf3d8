#include "RezovodIzizuduIDE.h"

#include "RezovodIzizuduBackground.h"
#include "RezovodIzizuduMail.h"
#include "RezovodIzizuduProjectLock.h"
#include "RezovodIzizuduZip.h"
#include "RezovodIzizuduZipWriter.h"
#include "UFTPUploaderConfiguration.h"
#include "transfer/RezovodIzizuduWebCopy.h"

#include "classlib/Classes.h"
#include "classlib/Controls.h"
#include "classlib/Dialogs.h"
#include "classlib/Shell.h"
#include "classlib/SysUtils.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>

#include <QCoreApplication>
#include <memory>

namespace {
// The captions in English; "&" marks each entry's access key, "&&" shows as
// one "&".
const char* SourceCaption(int Ident)
{
    switch (Ident) {
    case SZipProject:
        return QT_TRANSLATE_NOOP("RezovodIzizuduIDE", "Zip &Project");
    case SZipUploadProject:
        return QT_TRANSLATE_NOOP("RezovodIzizuduIDE", "Zip && &Upload Project");
    case SZipEmailProject:
        return QT_TRANSLATE_NOOP("RezovodIzizuduIDE", "Zip && &Email Project");
    default:
        return nullptr;
    }
}
} // namespace

QString LoadResString(int Ident)
{
    const char* source = SourceCaption(Ident);
    return source ? QCoreApplication::translate("RezovodIzizuduIDE", source) : QString();
}

// ---------------------------------------------------------------------------
// Menu
// ---------------------------------------------------------------------------

bool TProjectContextMenu::CanHandle(const QString& Ident) const
{
    return Ident == QLatin1String("ProjectContainer");
}

void TProjectContextMenu::AddMenu(IOTAProject* Project, const QStringList& IdentList,
    IInterfaceList* RezovodIzizuduMenuList, bool IsMultiSelect)
{
    if (IsMultiSelect || !Project || !RezovodIzizuduMenuList)
        return;
    if (!IdentList.contains(QStringLiteral("ProjectContainer")))
        return;
    // The entries keep their creator alive for as long as the IDE shows them.
    ComPtr<TProjectContextMenu> self(this);
    struct Entry {
        int Caption;
        int32_t Position;
        void (TProjectContextMenu::*Handler)(IInterfaceList*);
    };
    static constexpr Entry entries[] = {
        { SZipProject, 1500000, &TProjectContextMenu::ZipOnly },
        { SZipUploadProject, 1500001, &TProjectContextMenu::ZipAndUpload },
        { SZipEmailProject, 1500001, &TProjectContextMenu::ZipAndEmail },
    };
    for (const Entry& e : entries) {
        ComPtr<TProjectContextMenuItem> item(new TProjectContextMenuItem(
            [self, handler = e.Handler](IInterfaceList* list) { ((*self).*handler)(list); }));
        item->SetCaption(LoadResString(e.Caption));
        // The English caption as the entry's verb, so that scripts name the
        // command the same way in every language (idehost --exec).
        item->SetVerb(QString::fromLatin1(SourceCaption(e.Caption)));
        item->SetPosition(e.Position);
        item->SetEnabled(true);
        item->SetIsMultiSelectable(false);
        RezovodIzizuduMenuList->Add(static_cast<IOTARezovodIzizuduMenu*>(item.get()));
    }
}

void TProjectContextMenu::ZipOnly(IInterfaceList* MenuContextList)
{
    RunCommand(MenuContextList, 0);
}

void TProjectContextMenu::ZipAndUpload(IInterfaceList* MenuContextList)
{
    RunCommand(MenuContextList, 1);
}

void TProjectContextMenu::ZipAndEmail(IInterfaceList* MenuContextList)
{
    RunCommand(MenuContextList, 2);
}

namespace {
// Owns the queued command starts; deleted when the package unloads, which
// drops a start that has not run yet.
QPointer<QObject> g_commandQueue;

QObject* CommandQueue()
{
    if (!g_commandQueue)
        g_commandQueue = new QObject(QCoreApplication::instance());
    return g_commandQueue;
}
} // namespace

void TProjectContextMenu::RunCommand(IInterfaceList* MenuContextList, int ZipMode)
{
    if (!MenuContextList || MenuContextList->Count() == 0)
        return;
    ComPtr<IOTAProjectMenuContext> context;
    if (!Supports<IOTAProjectMenuContext>(MenuContextList->Get(0).get(), context))
        return;
    ComPtr<IOTAProject> project = context->GetProject();
    if (!project)
        return;
    // The commands run nested event loops; a second command meanwhile would
    // work on the same files.
    if (FBusy) {
        NotifyCommandResult(false,
            QCoreApplication::translate("RezovodIzizuduIDE", "Another project command is still running."));
        return;
    }
    // The work starts once the click that chose the entry has been handled:
    // the event loops the command runs must not delete the menu that is
    // still delivering that click.
    FBusy = true;
    FCancelRequested = false;
    NotifyCommandPending();
    // Raw: the host forgets the call when the result comes, and this object
    // lives until then (the queued start holds it).
    NotifyCommandCancellable([this] { CancelCommand(); });
    ComPtr<TProjectContextMenu> self(this);
    QTimer::singleShot(
        0, CommandQueue(), [self, project, ZipMode] { self->RunQueued(project.get(), ZipMode); });
}

void TProjectContextMenu::RunQueued(IOTAProject* Project, int ZipMode)
{
    if (FCancelRequested) {
        FBusy = false;
        NotifyCommandCancelled(
            QCoreApplication::translate("RezovodIzizuduIDE", "The command was cancelled before it started."));
        return;
    }
    if (!Project->Save(false, true)) {
        FBusy = false;
        NotifyCommandResult(false,
            QCoreApplication::translate(
                "RezovodIzizuduIDE", "The project was not saved, so it was not zipped."));
        return;
    }
    bool ok = false;
    FLastCancelled = false;
    {
        TCursorScope hourglass(crHourGlass);
        ok = ProcessProject(Project, ZipMode);
    }
    FBusy = false;
    // What the zip left out (links out of the project and the like) follows
    // the success message, so a success never hides it.
    if (!ok) {
        if (FLastCancelled)
            NotifyCommandCancelled(FLastError);
        else
            NotifyCommandResult(false, FLastError);
        return;
    }
    QStringList parts = FLastNotes;
    if (!FLastMessage.isEmpty())
        parts.prepend(FLastMessage);
    NotifyCommandResult(true, parts.join(QLatin1Char(' ')));
}

void TProjectContextMenu::CancelCommand()
{
    FCancelRequested = true;
    if (FActiveCopy)
        FActiveCopy->CancelCopy();
    if (FMailCancel)
        FMailCancel->Cancel();
    if (FZipProgress)
        FZipProgress->CancelRequested = true;
}

void TProjectContextMenu::RunCopy(TRezovodIzizuduWebCopy* wCopy)
{
    if (FCancelRequested)
        return;
    FActiveCopy = wCopy;
    wCopy->Execute();
    FActiveCopy = nullptr;
}

bool TProjectContextMenu::Fail(const QString& Message)
{
    FLastError = Message;
    return false;
}

bool TProjectContextMenu::Cancelled(const QString& Message)
{
    FLastCancelled = true;
    return Fail(Message);
}

bool TProjectContextMenu::Succeed(const QString& Message)
{
    FLastMessage = Message;
    return true;
}

bool TProjectContextMenu::MailArchive(const TRezovodIzizuduSettings& Settings, const QString& Archive)
{
    QString mailError;
    QString done;
    FMailCancel = std::make_shared<TMailCancel>();
    const bool mailed = SendArchiveMail(Settings, Archive, &mailError, &done, FMailCancel.get());
    FMailCancel.reset();
    if (!mailed)
        return Fail(mailError);
    if (mailError.isEmpty())
        return Succeed(done);
    // The composer took over after the direct send failed: the user is told
    // why, and a scripted run (nobody to close a box) reads it in the result.
    if (!IsUnattended())
        MessageDlg(mailError, mtWarning, TMsgDlgButtons { mbOK });
    return Succeed(
        done + QCoreApplication::translate("RezovodIzizuduIDE", " It was not sent directly: ") + mailError);
}

void TProjectContextMenu::ReadRegistryValues()
{
    ::ReadRegistryValues(UploadSettings());
}

// ---------------------------------------------------------------------------
// The workflow
// ---------------------------------------------------------------------------

bool TProjectContextMenu::ProcessProject(IOTAProject* Project, int ZipMode)
{
    FLastError.clear();
    FLastMessage.clear();
    FLastLink.clear();
    FLastNotes.clear();
    if (!Project)
        return Fail(QCoreApplication::translate("RezovodIzizuduIDE", "There is no project to zip."));
    try {
        try {
            ReadRegistryValues();
        } catch (const Exception& e) {
            return Fail(QCoreApplication::translate(
                "RezovodIzizuduIDE", "The settings could not be read, so nothing was done: %1")
                            .arg(e.Message()));
        }
        TRezovodIzizuduSettings& settings = UploadSettings();
        if (settings.FTPHt.trimmed().isEmpty() && ZipMode == 1) {
            const QString missing = QCoreApplication::translate("RezovodIzizuduIDE",
                "The upload settings have no FTP server, so nothing was "
                "uploaded. Enter it in Tools > Kelvo Project "
                "Manager Options.");
            // A scripted run has nobody to fill in the dialog.
            if (IsUnattended())
                return Fail(missing);
            MessageDlg(QCoreApplication::translate("RezovodIzizuduIDE",
                           "Uploads need an FTP server. Enter it in the options that open now."),
                mtInformation, TMsgDlgButtons { mbOK });
            auto dialog = std::make_unique<TFTPUploaderConfigurationFrm>(DialogParent());
            dialog->ShowModal();
            dialog.reset();
            // With a server entered the upload goes on.
            ReadRegistryValues();
            if (settings.FTPHt.trimmed().isEmpty())
                return Fail(missing);
        }

        const QStringList maskList = SplitFilters(settings.ZipStr);

        const TProjectPaths paths = ProjectPaths(Project->GetFileName());
        // Held to the end of the command: another host on this project
        // would write the same archive and upload under the same name.
        TProjectLock lock;
        QString lockError;
        const QString projectName = QFileInfo(paths.ProjectFile).fileName();
        const auto waiting = [&projectName] {
            if (auto* window = qobject_cast<QMainWindow*>(DialogParent()))
                window->statusBar()->showMessage(QCoreApplication::translate(
                    "RezovodIzizuduIDE", "Waiting for another run on %1 to finish...")
                                                     .arg(projectName));
        };
        if (!lock.Acquire(
                paths.ProjectFolder, paths.ArchiveName, projectName, waiting,
                [this] { return FCancelRequested; }, &lockError))
            return Fail(lockError);
        TZipProgress zipProgress;
        FZipProgress = &zipProgress;
        const TZipReport zipped = ZipProject(paths, maskList, &zipProgress, settings.ZipSubfolders);
        FZipProgress = nullptr;
        FLastNotes = zipped.LeftOut;
        if (!zipped.Error.isEmpty())
            return zipped.Cancelled ? Cancelled(zipped.Error) : Fail(zipped.Error);

        const QString archive = QDir::toNativeSeparators(paths.ArchivePath);
        if (FCancelRequested)
            return Cancelled(ZipMode == 0
                    ? QCoreApplication::translate("RezovodIzizuduIDE", "The command was cancelled.")
                    : QCoreApplication::translate("RezovodIzizuduIDE",
                        "The command was cancelled; the archive %1 was written, "
                        "nothing was sent.")
                          .arg(archive));
        switch (ZipMode) {
        case 0:
            // The archive is there either way; without a file manager the
            // user still learns where.
            if (!ShellOpen(paths.ProjectFolder + QLatin1Char('/')))
                return Succeed(QCoreApplication::translate("RezovodIzizuduIDE",
                    "The archive %1 is written (no file manager could be opened to show "
                    "its folder).")
                                   .arg(archive));
            return Succeed(QCoreApplication::translate(
                "RezovodIzizuduIDE", "The archive %1 is written; its folder is open.")
                               .arg(archive));
        case 1:
            return FTPUploadFile(paths.ArchivePath);
        case 2:
            return MailArchive(settings, paths.ArchivePath);
        default:
            return true;
        }
    } catch (const Exception& e) {
        return Fail(
            QCoreApplication::translate("RezovodIzizuduIDE", "The command stopped: %1").arg(e.Message()));
    } catch (const std::exception& e) {
        return Fail(QCoreApplication::translate("RezovodIzizuduIDE", "The command stopped: %1")
                        .arg(QString::fromLocal8Bit(e.what())));
    }
}

// ---------------------------------------------------------------------------
// Options wizard and registration
// ---------------------------------------------------------------------------

void TProjectFTPUploaderOptions::Execute()
{
    auto dialog = std::make_unique<TFTPUploaderConfigurationFrm>(DialogParent());
    dialog->ShowModal();
}

namespace RezovodIzizuduIDE {

int32_t FNotifierIndex = -1;

void Register()
{
    ComPtr<TProjectContextMenu> menu(new TProjectContextMenu);
    ComPtr<IOTAProjectManager> manager;
    if (Supports<IOTAProjectManager>(BorlandIDEServices, manager))
        FNotifierIndex = manager->AddMenuItemCreatorNotifier(menu.get());
    RegisterPackageWizard(new TProjectFTPUploaderOptions);
}

void Finalize()
{
    if (FNotifierIndex > -1) {
        ComPtr<IOTAProjectManager> manager;
        if (Supports<IOTAProjectManager>(BorlandIDEServices, manager))
            manager->RemoveMenuItemCreatorNotifier(FNotifierIndex);
        FNotifierIndex = -1;
    }
    delete g_commandQueue;
    UploadSettings().Clear();
}

} // namespace RezovodIzizuduIDE
