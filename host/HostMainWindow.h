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

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void BuildMenus();
    void RebuildToolsMenu();
    void RebuildPackagesMenu();
    void RunWizard(IOTAWizard* Wizard);
    void RestoreDesktopForm(const RegisteredFormClass& FormClass);
    void OpenProjectDialog();
    void LoadPackageDialog();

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
};

} // namespace kelvo::host
