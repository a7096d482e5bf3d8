/*
 * Builds the main window and connects the host's services, packages, dock site, saved desktop and
 * command runner through callbacks, so that a change in one rebuilds the menus or restores forms
 * in another. Start loads packages, then projects, then the desktop; Shutdown saves the desktop
 * and then unloads the packages. Since a package's code must not be unloaded while it runs, exit
 * and the unload or reload of a busy package go through RunWhenNoCommand. It asks the user,
 * cancels the command and leaves the action in FAfterCommand, which CommandEnded runs or
 * CommandWouldNotStop gives up.
 */
#include "HostMainWindow.h"

#include "HostErrors.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <utility>

#include <unistd.h>

namespace kelvo::host {

namespace {
// Removes a menu's actions without deleting them at once: the action being
// triggered may be one of them.
void clearMenuLater(QMenu* menu)
{
    // The actions come as a copied list, so removing them inside the loop is fine. A submenu's own
    // action goes with that submenu, and an action owned by another object is only taken out of
    // the menu.
    for (QAction* a : menu->actions()) {
        menu->removeAction(a);
        if (QMenu* sub = a->menu())
            sub->deleteLater();
        if (a->parent() == menu)
            a->deleteLater();
    }
}
} // namespace

THostMainWindow::THostMainWindow(const HostOptions& Options, QWidget* Parent)
    : QMainWindow(Parent)
    , FOptions(Options)
    , FServices(new THostServices)
{
    setObjectName(QStringLiteral("HostMainWindow"));
    setWindowTitle(QStringLiteral("Kelvo IDE"));
    // On a screen with 800x600 available the window starts at 800x600 instead of 1024x700.
    resize(FitToScreen(QRect(QPoint(0, 0), QSize(1024, 700))).size());
    setDockOptions(AnimatedDocks | AllowTabbedDocks | AllowNestedDocks);

    // Installed first, because the packages, the dock site, the desktop and the project view
    // created below all work on these services.
    FServices->Install();
    HostErrors::SetParentWindow(this);
    HostErrors::InstallExceptionHook();
    FPackages = std::make_unique<THostPackages>(*FServices);
    FDocks = new THostDockSite(this, *FServices);
    FDocks->Install();
    FDesktop = std::make_unique<THostDesktop>(this, *FServices, *FDocks);
    FDocks->OnFormStateToSave = [this](TDockableForm* f) { FDesktop->CaptureForm(f); };
    // Forms are deleted while the module is still loaded, since their destructors may be code in
    // it.
    FPackages->OnBeforeModuleUnload = [this](PackageId id) {
        FProjectView->DropMenus();
        FDocks->DeleteFormsOf(id);
    };
    FPackages->OnPackagesChanged = [this] { RebuildPackagesMenu(); };
    // Wizards can register before the menu bar is built; RebuildToolsMenu returns early until its
    // menu exists, and BuildMenus fills it then.
    FServices->OnWizardsChanged = [this] { RebuildToolsMenu(); };
    FServices->OnFormClassRegistered = [this](const RegisteredFormClass& c) { RestoreDesktopForm(c); };
    FRunner.OnLateResult = [this](const CommandOutcome& o) {
        // A command the user cancelled to leave ends without a box to close.
        if (!o.Ok && !o.Cancelled && !FAfterCommand)
            HostErrors::Show(o.Message.isEmpty() ? tr("The command failed.") : o.Message);
        // Comes after the test above, because CommandEnded empties FAfterCommand.
        CommandEnded(o);
    };

    FProjectView = new TProjectManagerView(*FServices, FRunner, this);
    FProjectDock = new QDockWidget(tr("Project Manager"), this);
    FProjectDock->setObjectName(QStringLiteral("ProjectManagerDock"));
    FProjectDock->setWidget(FProjectView);
    addDockWidget(Qt::LeftDockWidgetArea, FProjectDock);
    resizeDocks({ FProjectDock }, { 260 }, Qt::Horizontal);

    auto* centre = new QLabel(tr("Open a project with File > Open Project..."), this);
    centre->setObjectName(QStringLiteral("EditorArea"));
    centre->setAlignment(Qt::AlignCenter);
    centre->setEnabled(false);
    setCentralWidget(centre);
    FProjectView->OnProjectsChanged = [this, centre] {
        centre->setText(FProjectView->ProjectFiles().isEmpty()
                ? tr("Open a project with File > Open Project...")
                : tr("Right-click a project in the Project Manager for its commands."));
    };

    FProjectView->OnEntryExecuted
        = [this](const QString& Caption, const CommandOutcome& Outcome) { CommandStarted(Caption, Outcome); };

    BuildMenus();
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->showMessage(tr("Ready"));
}

THostMainWindow::~THostMainWindow()
{
    // Packages go while the callbacks set in the constructor still work, as unloading uses them to
    // drop menus and delete forms. The global hooks are taken back afterwards, before the members
    // those callbacks use are destroyed.
    Shutdown();
    FDocks->Uninstall();
    FServices->Uninstall();
    HostErrors::UninstallExceptionHook();
    HostErrors::SetParentWindow(nullptr);
}

QString THostMainWindow::DesktopFileName() const
{
    return FOptions.DesktopFile.isEmpty() ? THostDesktop::DefaultFileName() : FOptions.DesktopFile;
}

void THostMainWindow::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    QAction* open = file->addAction(tr("&Open Project..."), this, &THostMainWindow::OpenProjectDialog);
    open->setShortcut(QKeySequence::Open);
    file->addAction(tr("&Close All Projects"), this, [this] { FProjectView->CloseAllProjects(); });
    file->addSeparator();
    QAction* quit = file->addAction(tr("E&xit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("ViewMenu"));
    view->addAction(FProjectDock->toggleViewAction());

    FToolsMenu = menuBar()->addMenu(tr("&Tools"));
    FToolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
    // States can change while the host runs; ask again each time.
    connect(FToolsMenu, &QMenu::aboutToShow, this, &THostMainWindow::RebuildToolsMenu);
    RebuildToolsMenu();

    FPackagesMenu = menuBar()->addMenu(tr("&Packages"));
    FPackagesMenu->setObjectName(QStringLiteral("PackagesMenu"));
    RebuildPackagesMenu();

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&About"), this, [this] {
        QMessageBox::about(this, tr("About Kelvo IDE"),
            tr("Kelvo IDE %1\nA small IDE host for the Kelvo add-ins.")
                .arg(QApplication::applicationVersion()));
    });
}

void THostMainWindow::RebuildToolsMenu()
{
    if (!FToolsMenu)
        return;
    clearMenuLater(FToolsMenu);
    int shown = 0;
    for (const RegisteredWizard& w : FServices->Wizards()) {
        ComPtr<IOTAMenuWizard> menuWizard;
        if (!Supports(static_cast<IInterface*>(w.Wizard.get()), menuWizard))
            continue;
        QString text;
        QString id;
        TWizardState state;
        // While this object lives, the services count the wizard's package as the current one, so
        // what its code creates, such as a form, is recorded under that package.
        THostServices::PackageScope scope(*FServices, w.Package);
        // A wizard that throws here is reported and left out; the others still get their entries.
        if (!HostErrors::Guard([&] {
                text = menuWizard->GetMenuText();
                id = w.Wizard->GetIDString();
                state = menuWizard->GetState();
            }))
            continue;
        // The action may outlive the package by a moment (deleted later):
        // it keeps its own copies of the text and the picture.
        QAction* a = FToolsMenu->addAction(OwnedCopy(text));
        // Scripts name an entry by its wizard's ID in any language (--show).
        a->setData(OwnedCopy(id));
        ComPtr<IOTARepositoryWizard> repository;
        if (Supports(static_cast<IInterface*>(w.Wizard.get()), repository)) {
            // Guarded separately, so an error in the picture or the comment costs only those and
            // the command stays in the menu.
            HostErrors::Guard([&] {
                const QIcon glyph = repository->GetGlyph();
                QIcon owned;
                for (int size : { 16, 24, 32 })
                    if (!glyph.isNull())
                        owned.addPixmap(glyph.pixmap(size));
                a->setIcon(owned);
                a->setStatusTip(OwnedCopy(repository->GetComment()));
            });
        }
        a->setEnabled(state.Contains(wsEnabled));
        // Only a checked entry is checkable. A state of wsEnabled alone gives a plain command,
        // while wsEnabled with wsChecked gives a ticked one; the menu is rebuilt at each opening,
        // so the tick follows the wizard's state.
        a->setCheckable(state.Contains(wsChecked));
        a->setChecked(state.Contains(wsChecked));
        // Found again at the click: the wizard may be gone by then.
        IOTAWizard* raw = w.Wizard.get();
        connect(a, &QAction::triggered, this, [this, raw] { RunWizard(raw); });
        ++shown;
    }
    if (shown == 0)
        FToolsMenu->addAction(tr("(no add-in commands)"))->setEnabled(false);
}

void THostMainWindow::RunWizard(IOTAWizard* Wizard)
{
    for (const RegisteredWizard& w : FServices->Wizards()) {
        // The pointer from the click is only compared, never followed, so a wizard that has been
        // unregistered simply matches nothing.
        if (w.Wizard.get() != Wizard)
            continue;
        // Holds a reference for the length of the run, in case the wizard is unregistered by its
        // own command.
        ComPtr<IOTAWizard> keep = w.Wizard;
        THostServices::PackageScope scope(*FServices, w.Package);
        const CommandOutcome o = FRunner.Run([&] { keep->Execute(); }, false, w.Package);
        if (!o.Ok)
            HostErrors::Show(o.Message.isEmpty() ? tr("The command failed.") : o.Message);
        return;
    }
}

void THostMainWindow::RebuildPackagesMenu()
{
    if (!FPackagesMenu)
        return;
    clearMenuLater(FPackagesMenu);
    FPackagesMenu->addAction(tr("&Load Package..."), this, &THostMainWindow::LoadPackageDialog);
    if (!FPackages->Packages().empty())
        FPackagesMenu->addSeparator();
    for (const auto& p : FPackages->Packages()) {
        QMenu* sub = FPackagesMenu->addMenu(p->Loaded ? p->Name : p->Name + tr(" (unloaded)"));
        sub->setObjectName(QStringLiteral("Package_") + p->Name);
        sub->setToolTip(p->FileName);
        // The lambdas below keep the Id and not the package object, which may be gone when a
        // queued click arrives.
        const PackageId id = p->Id;
        // Queued: the unload frees the menu that is emitting the click.
        QAction* unload = sub->addAction(
            tr("&Unload"), this, [this, id] { UnloadPackage(id); }, Qt::QueuedConnection);
        unload->setEnabled(p->Loaded);
        sub->addAction(
            tr("&Reload"), this,
            [this, id] {
                auto reload = [this, id] {
                    QString error;
                    if (!FPackages->Reload(id, &error))
                        HostErrors::Show(error);
                };
                // Only a command from this very package stands in the way; a command of another
                // package does not delay the reload.
                if (FRunner.RunningPackage() == id)
                    RunWhenNoCommand(tr("Cancel it and reload the package?"), reload, false);
                else
                    reload();
            },
            Qt::QueuedConnection);
    }
}

void THostMainWindow::RestoreDesktopForm(const RegisteredFormClass& FormClass)
{
    // At start the desktop is read after the first packages registered;
    // later registrations (a reloaded package) are restored right away.
    if (!FDesktopLoaded)
        return;
    // Restoring may construct the form, which is package code and can throw.
    HostErrors::Guard([&] { FDesktop->RestoreForm(FormClass); });
}

QStringList THostMainWindow::Start(bool ShowErrors)
{
    // Runs once; a later call does nothing and returns no errors.
    if (FStarted)
        return {};
    FStarted = true;
    QStringList errors;
    QStringList files;
    if (!FOptions.NoPlugins) {
        files = FOptions.PluginDir.isEmpty()
            ? THostPackages::PluginFiles(THostPackages::DefaultPluginFolders())
            : THostPackages::PluginFiles(FOptions.PluginDir);
    }
    // Packages named in the options are loaded even when NoPlugins is set, and after those found
    // in the plugin folders.
    files += FOptions.Packages;
    for (const QString& f : files) {
        QString error;
        // One failed package or project does not stop the rest; the texts are gathered and shown
        // together at the end.
        if (!FPackages->Load(f, &error))
            errors << error;
    }
    for (const QString& p : FOptions.Projects) {
        QString error;
        if (!FProjectView->OpenProject(p, &error))
            errors << error;
    }
    if (FOptions.UseDesktop) {
        FDesktop->Load(DesktopFileName());
        // Set before the loop, because RestoreDesktopForm does nothing until it is true.
        FDesktopLoaded = true;
        // Walks a copy, since creating a form runs package code that may register further classes
        // and change the list.
        for (const RegisteredFormClass& c : std::vector<RegisteredFormClass>(FServices->FormClasses()))
            RestoreDesktopForm(c);
        // Comes after the forms: Qt's dock layout can only be applied to dock widgets that already
        // exist.
        FDesktop->RestoreMainWindow();
        // Saved at another scale factor or on a larger screen, they may not fit.
        FitWindowToScreen(this);
        FDocks->FitFloatingToScreen();
    }
    if (ShowErrors && !errors.isEmpty())
        HostErrors::Show(errors.join(QLatin1Char('\n')));
    return errors;
}

void THostMainWindow::Shutdown()
{
    // Both closeEvent and the destructor come here; whichever is first does the work.
    if (FShutDown)
        return;
    FShutDown = true;
    // Without a loaded desktop there is nothing worth keeping, and saving would overwrite the file
    // with a state that was never restored.
    if (FOptions.UseDesktop && FDesktopLoaded) {
        // Captured before the packages go, because unloading deletes their forms and with them the
        // places to be saved.
        FDesktop->CaptureForms();
        FDesktop->Save(DesktopFileName());
    }
    FPackages->UnloadAll();
}

void THostMainWindow::closeEvent(QCloseEvent* Event)
{
    if (FRunner.Busy()) {
        // The command's code is on the stack below this event: the
        // packages can go only once it has ended.
        Event->ignore();
        // Once the command has ended, close brings a second close event, which finds the runner
        // idle and goes on to Shutdown.
        RunWhenNoCommand(
            tr("Cancel it and exit?"), [this] { close(); }, true);
        return;
    }
    Shutdown();
    QMainWindow::closeEvent(Event);
    if (Event->isAccepted())
        emit Closed();
}

void THostMainWindow::showEvent(QShowEvent* Event)
{
    QMainWindow::showEvent(Event);
    // Frames are known once the windows show; a floating window shown
    // before this one is shown again once this one is on the screen.
    FitWindowToScreen(this);
    // Delayed to the next turn of the event loop, because FitFloatingToScreen shows a dock again
    // only once this window is visible.
    QTimer::singleShot(0, this, [this] { FDocks->FitFloatingToScreen(); });
}

void THostMainWindow::UnloadPackage(PackageId Id)
{
    // Packages other than the one whose command is running can be unloaded at once.
    if (FRunner.RunningPackage() != Id) {
        FPackages->Unload(Id);
        return;
    }
    RunWhenNoCommand(
        tr("Cancel it and unload the package?"), [this, Id] { FPackages->Unload(Id); }, false);
}

// Runs Then at once when no command is running, otherwise after the user agrees and the command
// has ended. Force decides what happens if it does not end within CommandStopMs: true ends the
// process, false drops the request.
void THostMainWindow::RunWhenNoCommand(const QString& Question, std::function<void()> Then, bool Force)
{
    if (!FRunner.Busy()) {
        Then();
        return;
    }
    if (FAfterCommand)
        return; // already asked; waiting for the command to end
    if (FQuestion) {
        // Asked already: the question comes to the front again.
        FQuestion->raise();
        FQuestion->activateWindow();
        return;
    }
    const QString caption = FCommandCaption.isEmpty() ? tr("A command") : FCommandCaption;
    // Above every window of the host, the command's own always-on-top
    // progress window included; and not a nested event loop, so that the
    // command (and its figures) go on while the user reads.
    // (Owned by the main window: a progress window may go while it is open.)
    bool onTop = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        onTop = onTop || (w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Kelvo IDE"),
        tr("\"%1\" is still running.\n%2").arg(caption, Question), QMessageBox::Yes | QMessageBox::No, this);
    box->setDefaultButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    FQuestion = box;
    connect(box, &QMessageBox::finished, this, [this, box, caption, Then = std::move(Then), Force](int) {
        FQuestion = nullptr;
        // No, Escape and closing the box all leave the command running and drop the request.
        if (box->clickedButton() != box->button(QMessageBox::Yes))
            return;
        // It may have ended while the question was open.
        if (!FRunner.Busy()) {
            Then();
            return;
        }
        // Set before Cancel is called, so that CommandEnded finds it however soon the command
        // ends.
        FAfterCommand = Then;
        statusBar()->showMessage(tr("Cancelling \"%1\"...").arg(caption));
        // Ties the timer to this request. If request 1 is settled and request 2 follows before the
        // first timer fires, that timer sees 1 against 2 and does nothing.
        const int request = ++FStopRequest;
        QTimer::singleShot(CommandStopMs, this, [this, request, Force] {
            if (request == FStopRequest && FAfterCommand && FRunner.Busy())
                CommandWouldNotStop(Force);
        });
        FRunner.Cancel();
    });
    box->show();
    box->raise();
    box->activateWindow();
}

void THostMainWindow::CommandWouldNotStop(bool Force)
{
    // Cleared first, so that a command ending later does not set off an unload the user was told
    // had failed, and so that the user can ask again.
    FAfterCommand = nullptr;
    const QString caption = FCommandCaption.isEmpty() ? tr("The command") : FCommandCaption;
    if (!Force) {
        statusBar()->showMessage(tr("\"%1\" is still running.").arg(caption));
        HostErrors::Show(tr("\"%1\" did not stop, so the package stays loaded.").arg(caption));
        return;
    }
    // Its code cannot be unloaded while it runs, and the user asked to
    // leave: keep what can be kept and end the process.
    std::fprintf(
        stderr, "idehost: %s\n", qPrintable(tr("\"%1\" did not stop; exiting without it.").arg(caption)));
    // Saved here because the process ends below without passing through Shutdown.
    if (FOptions.UseDesktop && FDesktopLoaded) {
        FDesktop->CaptureForms();
        FDesktop->Save(DesktopFileName());
    }
    // Ending with _exit skips destructors, exit handlers and the flushing of stdio, so buffered
    // output is written first. Running the destructors would unload code that is still executing.
    std::fflush(nullptr);
    ::_exit(3);
}

void THostMainWindow::CommandStarted(const QString& Caption, const CommandOutcome& Outcome)
{
    // Kept for CommandEnded, which may run much later, and copied because the caption can come
    // from a plugin's module.
    FCommandCaption = OwnedCopy(DisplayCaption(Caption));
    // A command that finished within the call gets its end handled right here; a pending one
    // reports later through OnLateResult.
    if (Outcome.Pending)
        statusBar()->showMessage(tr("Running \"%1\"...").arg(FCommandCaption));
    else
        CommandEnded(Outcome);
}

void THostMainWindow::CommandEnded(const CommandOutcome& Outcome)
{
    const QString caption = FCommandCaption.isEmpty() ? tr("The command") : FCommandCaption;
    // Cancelled is tested before Ok, so a cancelled command is not reported as failed. A
    // successful command's own message is preferred to the plain "done" text.
    if (Outcome.Cancelled)
        statusBar()->showMessage(
            Outcome.Message.isEmpty() ? tr("\"%1\" was cancelled.").arg(caption) : Outcome.Message);
    else if (!Outcome.Ok)
        statusBar()->showMessage(tr("\"%1\" failed.").arg(caption));
    else if (!Outcome.Message.isEmpty())
        statusBar()->showMessage(Outcome.Message);
    else
        statusBar()->showMessage(tr("\"%1\" done.").arg(caption));
    if (FAfterCommand) {
        // After the command's code has left the stack.
        QTimer::singleShot(0, this, [then = std::exchange(FAfterCommand, nullptr)] { then(); });
    }
}

bool THostMainWindow::LoadPackage(const QString& FileName)
{
    QString error;
    if (FPackages->Load(FileName, &error))
        return true;
    HostErrors::Show(error);
    return false;
}

bool THostMainWindow::OpenProject(const QString& FileName)
{
    QString error;
    if (FProjectView->OpenProject(FileName, &error))
        return true;
    HostErrors::Show(error);
    return false;
}

void THostMainWindow::OpenProjectDialog()
{
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Open Project"), QString(), tr("Project files (*.dproj *.proj *.pro);;All files (*)"));
    if (!file.isEmpty())
        OpenProject(file);
}

void THostMainWindow::LoadPackageDialog()
{
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Load Package"), QString(), tr("Packages (*.so);;All files (*)"));
    if (!file.isEmpty())
        LoadPackage(file);
}

// Runs one project command without the menu being opened. Returns 0 on success, 1 when the command
// ran and failed, and 2 when it could not be started: the project did not open, or the command is
// unknown or disabled.
int THostMainWindow::RunProjectCommand(const QString& ProjectFile, const QString& Caption)
{
    QString error;
    if (!FProjectView->OpenProject(ProjectFile, &error)) {
        HostErrors::Show(error);
        return 2;
    }
    QTreeWidgetItem* node = FProjectView->ProjectNode(ProjectFile);
    const NodeRef ref = FProjectView->NodeOf(node);
    // The project is both the clicked node and the whole selection, as if it alone had been
    // right-clicked.
    const ProjectMenu menu = BuildProjectMenu(*FServices, ref, { ref });
    // Errors from building the menu are shown but do not end the call, since the wanted command
    // may still be there.
    for (const QString& e : menu.Errors)
        HostErrors::Show(e);
    // Points into menu, which therefore has to live until the command has run.
    const MenuEntry* entry = menu.Find(Caption);
    if (!entry) {
        const QStringList captions = menu.Captions();
        // Lists what could have been asked for: with the captions Build and Clean the text ends in
        // "Build", "Clean", and with no commands it ends in none.
        HostErrors::Show(tr("The project %1 has no command \"%2\". Its commands: %3")
                             .arg(QFileInfo(ProjectFile).fileName(), Caption,
                                 captions.isEmpty() ? tr("none")
                                                    : QStringLiteral("\"")
                                         + captions.join(QStringLiteral("\", \"")) + QStringLiteral("\"")));
        return 2;
    }
    if (!entry->Enabled) {
        HostErrors::Show(tr("The command \"%1\" is disabled.").arg(DisplayCaption(entry->Caption)));
        return 2;
    }
    const CommandOutcome outcome = RunMenuEntry(*FServices, FRunner, *entry, menu.Context.get(), true);
    if (!outcome.Ok) {
        HostErrors::Show(outcome.Message);
        return 1;
    }
    // The result goes to standard output, apart from errors, which go through HostErrors, so a
    // script can read the two separately.
    if (!outcome.Message.isEmpty())
        std::printf("%s\n", qPrintable(outcome.Message));
    return 0;
}

} // namespace kelvo::host
