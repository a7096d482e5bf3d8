#pragma once
// The project manager: open projects as tree nodes (a project file's node
// has the ident "ProjectContainer", the files beside it are its children)
// and their context menus, built by the registered menu item creators.

#include "CommandRunner.h"
#include "HostServices.h"
#include "toolsapi/ToolsAPI.h"

#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QFileSystemWatcher;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelvo::host {

inline const QString ProjectContainerIdent = QStringLiteral("ProjectContainer");
inline const QString FileContainerIdent = QStringLiteral("FileContainer");

class THostProject : public TInterfacedObject, public IOTAProject {
public:
    explicit THostProject(const QString& FileName)
        : FFileName(FileName)
    {
    }
    bool QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaces<IOTAProject, IInterface>(this, iid, obj);
    }
    QString GetFileName() override { return FFileName; }
    // The host edits nothing, so there is nothing to write; the command may
    // go on while the project file is still there.
    bool Save(bool ChangeName, bool ForceSave) override;

private:
    QString FFileName;
};

class THostMenuContext : public TInterfacedObject, public IOTAProjectMenuContext {
public:
    THostMenuContext(ComPtr<IOTAProject> Project, QString Ident, QString FileName)
        : FProject(std::move(Project))
        , FIdent(std::move(Ident))
        , FFileName(std::move(FileName))
    {
    }
    bool QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaces<IOTAProjectMenuContext, IInterface>(this, iid, obj);
    }
    ComPtr<IOTAProject> GetProject() override { return FProject; }
    QString GetIdent() override { return FIdent; }
    QString FileName() const { return FFileName; }

private:
    ComPtr<IOTAProject> FProject;
    QString FIdent;
    QString FFileName;
};

// "&&" shows as "&"; a single "&" marks the access key and is not shown.
QString DisplayCaption(const QString& Caption);
// True when Given names the command of Caption: with or without its access-key
// marker, its "&" written as "&&" or as shown.
bool SameCaption(const QString& Caption, const QString& Given);

// The context menu of one click: the entries every creator added, in the
// order the user sees them.
struct MenuEntry {
    ComPtr<IOTARezovodIzizuduMenu> Item;
    QString Caption;
    QString Name;
    // What scripts may also call the entry by: the add-in's untranslated
    // caption, when it gives one.
    QString Verb;
    QString Parent;
    int Position = 0;
    bool Enabled = true;
    bool Checked = false;
    PackageId Package = 0;
    std::vector<MenuEntry> Children;
};

struct ProjectMenu {
    std::vector<MenuEntry> Entries; // sorted by position, children nested
    ComPtr<TInterfaceList> Context; // what each entry's Execute gets
    QStringList Errors; // creators that raised while adding entries
    // Depth-first search by raw or displayed caption.
    const MenuEntry* Find(const QString& Caption) const;
    QStringList Captions() const;
};

struct NodeRef {
    ComPtr<IOTAProject> Project;
    QStringList Idents;
    QString FileName;
};

// Asks every creator for its entries (errors are collected, not thrown).
ProjectMenu BuildProjectMenu(
    THostServices& Services, const NodeRef& Clicked, const std::vector<NodeRef>& Selection);

// PreExecute, Execute, PostExecute of one entry as one command. A failure
// without a message of its own gets one naming the command.
CommandOutcome RunMenuEntry(THostServices& Services, TCommandRunner& Runner, const MenuEntry& Entry,
    IInterfaceList* Context, bool Wait);

class TProjectManagerView : public QWidget {
    Q_OBJECT
public:
    TProjectManagerView(THostServices& Services, TCommandRunner& Runner, QWidget* Parent = nullptr);
    ~TProjectManagerView() override;

    // Opens a project file; an open one is selected again. False with a
    // reason in Error when the file is not there.
    bool OpenProject(const QString& FileName, QString* Error = nullptr);
    void CloseAllProjects();
    QStringList ProjectFiles() const;

    QTreeWidget* Tree() const { return FTree; }
    QTreeWidgetItem* ProjectNode(const QString& FileName) const;
    NodeRef NodeOf(QTreeWidgetItem* Item) const;

    // Builds the menu for a click on Item with the current selection (what a
    // right-click does); null when no entry was added.
    QMenu* CreateContextMenu(QTreeWidgetItem* Item);
    // The menu the last right-click opened (while it is open).
    QMenu* CurrentMenu() const { return FCurrentMenu; }
    // Raised when projects were opened or closed.
    std::function<void()> OnProjectsChanged;
    // Deletes every context menu still there, with the entries it holds,
    // and forgets a clicked entry that has not run yet.
    void DropMenus();

    // Runs after an entry has been executed (a failure has been shown).
    std::function<void(const QString& Caption, const CommandOutcome& Outcome)> OnEntryExecuted;

    // Lists the files of every open project's folder again (what the
    // folder watcher does when files come or go).
    void RefreshProjects();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void ShowContextMenu(const QPoint& Pos);
    // The keyboard's context menu (Shift+F10, the Menu key): the current node's.
    void ShowContextMenuForCurrent();
    void ShowContextMenuAt(QTreeWidgetItem* Item, const QPoint& ViewportPos);
    void FillChildren(QTreeWidgetItem* Node);
    void FolderChanged();
    void FillMenu(
        QMenu* Menu, const std::vector<MenuEntry>& Entries, const std::shared_ptr<ProjectMenu>& Model);
    void RunPendingEntry();

    THostServices& FServices;
    TCommandRunner& FRunner;
    QTreeWidget* FTree = nullptr;
    std::vector<ComPtr<THostProject>> FProjects;
    QPointer<QMenu> FCurrentMenu;
    std::vector<QPointer<QMenu>> FMenus;
    // The entry clicked last, run on the next turn of the event loop; its
    // menu model keeps the entries and the context list alive until then.
    std::shared_ptr<ProjectMenu> FPendingModel;
    const MenuEntry* FPendingEntry = nullptr;
    // Made when the view is first shown.
    QFileSystemWatcher* FWatcher = nullptr;
    bool FRefreshQueued = false;
};

} // namespace kelvo::host
