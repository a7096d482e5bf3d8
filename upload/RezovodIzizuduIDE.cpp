#include "RezovodIzizuduIDE.h"

#include "RezovodIzizuduBackground.h"
#include "RezovodIzizuduMail.h"
#include "RezovodIzizuduZip.h"
#include "UFTPUploaderConfiguration.h"

#include "classlib/Classes.h"
#include "classlib/Controls.h"
#include "classlib/Dialogs.h"
#include "classlib/Shell.h"
#include "classlib/SysUtils.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <memory>

QString LoadResString(int Ident)
{
    switch (Ident) {
    case SZipProject:
        return QStringLiteral("Zip Project");
    case SZipUploadProject:
        return QStringLiteral("Zip && Upload Project");
    case SZipEmailProject:
        return QStringLiteral("Zip && Email Project");
    default:
        return {};
    }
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
        NotifyCommandResult(false, QStringLiteral("Another project command is still running."));
        return;
    }
    // The work starts once the click that chose the entry has been handled:
    // the event loops the command runs must not delete the menu that is
    // still delivering that click.
    FBusy = true;
    NotifyCommandPending();
    ComPtr<TProjectContextMenu> self(this);
    QTimer::singleShot(
        0, CommandQueue(), [self, project, ZipMode] { self->RunQueued(project.get(), ZipMode); });
}

void TProjectContextMenu::RunQueued(IOTAProject* Project, int ZipMode)
{
    if (!Project->Save(false, true)) {
        FBusy = false;
        NotifyCommandResult(false, QStringLiteral("The project was not saved, so it was not zipped."));
        return;
    }
    bool ok = false;
    {
        TCursorScope hourglass(crHourGlass);
        ok = ProcessProject(Project, ZipMode);
    }
    FBusy = false;
    NotifyCommandResult(ok, ok ? FLastNotes.join(QLatin1Char(' ')) : FLastError);
}

bool TProjectContextMenu::Fail(const QString& Message)
{
    FLastError = Message;
    return false;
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
    FLastLink.clear();
    FLastNotes.clear();
    if (!Project)
        return Fail(QStringLiteral("There is no project to zip."));
    try {
        ReadRegistryValues();
        TRezovodIzizuduSettings& settings = UploadSettings();
        if (settings.FTPHt.isEmpty() && ZipMode == 1) {
            // A scripted run has nobody to fill in the dialog.
            if (!IsUnattended()) {
                auto dialog = std::make_unique<TFTPUploaderConfigurationFrm>(DialogParent());
                dialog->ShowModal();
            }
            // The host shows a failed command's message: this is the box
            // that tells the user to complete the upload settings.
            return Fail(QStringLiteral("upload settings"));
        }

        TStringList masks;
        SplitToList(QLatin1Char(';'), settings.ZipStr, &masks);
        QStringList maskList;
        for (int i = 0; i < masks.Count(); ++i)
            maskList << masks.Strings(i);

        const TProjectPaths paths = ProjectPaths(Project->GetFileName());
        const TZipReport zipped = ZipProject(paths, maskList);
        FLastNotes = zipped.LeftOut;
        if (!zipped.Error.isEmpty())
            return Fail(zipped.Error);

        switch (ZipMode) {
        case 0:
            if (!ShellOpen(paths.ProjectFolder + QLatin1Char('/')))
                return Fail(QStringLiteral("The folder %1 could not be opened.")
                                .arg(QDir::toNativeSeparators(paths.ProjectFolder)));
            return true;
        case 1:
            return FTPUploadFile(paths.ArchivePath);
        case 2: {
            QString mailError;
            const bool mailed = SendArchiveMail(settings, paths.ArchivePath, &mailError);
            if (!mailError.isEmpty() && mailed)
                MessageDlg(mailError, mtWarning, TMsgDlgButtons { mbOK });
            return mailed ? true : Fail(mailError);
        }
        default:
            return true;
        }
    } catch (const Exception& e) {
        return Fail(e.Message());
    } catch (const std::exception& e) {
        return Fail(QString::fromLocal8Bit(e.what()));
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
