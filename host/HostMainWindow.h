#pragma once
// The host's main window: menus (File, View, Tools with the wizards'
// entries, Packages), the project manager, the dockable forms and the
// saved desktop.

#include "CommandRunner.h"
#include "HostDesktop.h"
#include "HostDockSite.h"
#include "HostOptions.h"
#include "HostPackages.h"
#include "HostServices.h"
#include "ProjectManager.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <memory>

class QDockWidget;
class QMenu;

namespace kelvo::host {

class THostMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit THostMainWindow(const HostOptions& Options, QWidget* Parent = nullptr);
    ~THostMainWindow() override;

    // Loads the packages, opens the projects and restores the desktop.
    // Load errors are returned and, with ShowErrors, shown together in one
    // error box.
    QStringList Start(bool ShowErrors = true);
    // Saves the desktop and unloads every package; runs once.
    void Shutdown();

    // --project P --exec CAPTION: 0 done, 1 the command failed, 2 it could
    // not be run. Messages go to the error output.
    int RunProjectCommand(const QString& ProjectFile, const QString& Caption);

    bool LoadPackage(const QString& FileName);
    bool OpenProject(const QString& FileName);

    THostServices& Services() { return *FServices; }
    THostPackages& Packages() { return *FPackages; }
    THostDockSite& DockSite() { return *FDocks; }
    THostDesktop& Desktop() { return *FDesktop; }
    TCommandRunner& Runner() { return FRunner; }
    TProjectManagerView* ProjectManager() const { return FProjectView; }
    QDockWidget* ProjectManagerDock() const { return FProjectDock; }
    QMenu* ToolsMenu() const { return FToolsMenu; }
    QMenu* PackagesMenu() const { return FPackagesMenu; }
    QString DesktopFileName() const;

    // Leaving while a command runs: the user is asked whether to cancel it;
    // once it has ended, Then runs. A command that does not end within
    // CommandStopMs of the cancel: with Force the process ends anyway (the
    // desktop saved first), otherwise the user is told and Then is dropped.
    static constexpr int CommandStopMs = 1500;
    void RunWhenNoCommand(const QString& Question, std::function<void()> Then, bool Force);
    // Unloads a package; one whose command is running is asked about first.
    void UnloadPackage(PackageId Id);

signals:
    // The window was closed for good (the host is shut down).
    void Closed();

protected:
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void BuildMenus();
    void RebuildToolsMenu();
    void RebuildPackagesMenu();
    void RunWizard(IOTAWizard* Wizard);
    void RestoreDesktopForm(const RegisteredFormClass& FormClass);
    void OpenProjectDialog();
    void LoadPackageDialog();
    void CommandStarted(const QString& Caption, const CommandOutcome& Outcome);
    void CommandEnded(const CommandOutcome& Outcome);
    void CommandWouldNotStop(bool Force);

    HostOptions FOptions;
    ComPtr<THostServices> FServices;
    TCommandRunner FRunner;
    std::unique_ptr<THostPackages> FPackages;
    THostDockSite* FDocks = nullptr;
    std::unique_ptr<THostDesktop> FDesktop;
    TProjectManagerView* FProjectView = nullptr;
    QDockWidget* FProjectDock = nullptr;
    QMenu* FToolsMenu = nullptr;
    QMenu* FPackagesMenu = nullptr;
    bool FStarted = false;
    bool FShutDown = false;
    bool FDesktopLoaded = false;
    // The command shown in the status bar, and what waits for its end.
    QString FCommandCaption;
    std::function<void()> FAfterCommand;
    QPointer<QMessageBox> FQuestion; // "still running" asked, not answered yet
    int FStopRequest = 0;
};

} // namespace kelvo::host
