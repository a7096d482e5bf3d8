/*
 * Shows the open projects and the files beside them in a tree, and builds the context menu of its
 * nodes from what the registered creators add. A right-click or menu key leads to
 * BuildProjectMenu, which asks each creator and turns the flat answers into a sorted tree of
 * entries; FillMenu makes Qt actions of them. A click only stores the entry, and RunPendingEntry
 * runs it on a later turn of the event loop. The entries live in a ProjectMenu shared by the
 * actions and the pending command, so pointers to them stay valid. DropMenus lets go of all of
 * this and has to come before the code behind the entries is unloaded.
 */
#include "ProjectManager.h"

#include "HostErrors.h"

#include <utility>

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <QCoreApplication>
#include <algorithm>
#include <set>

namespace kelvo::host {

namespace {
// Each tree node carries its absolute path and its idents under these roles. The path is also the
// key by which nodes are matched with projects and found again after a refresh.
constexpr int FileRole = Qt::UserRole;
constexpr int IdentsRole = Qt::UserRole + 1;
// A project folder with more files than this shows only the first ones.
constexpr int MaxChildFiles = 2000;

// Positions are compared among siblings only, so nesting has to be done first. Entries with equal
// positions keep the order in which the creators added them.
void sortEntries(std::vector<MenuEntry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
        [](const MenuEntry& a, const MenuEntry& b) { return a.Position < b.Position; });
    for (MenuEntry& e : entries)
        sortEntries(e.Children);
}

// Puts entries under the entry their Parent names; unknown parents and
// cycles leave an entry at the top.
std::vector<MenuEntry> nestEntries(std::vector<MenuEntry> flat)
{
    const int n = int(flat.size());
    std::vector<int> parentOf(size_t(n), -1);
    for (int i = 0; i < n; ++i) {
        if (flat[size_t(i)].Parent.isEmpty())
            continue;
        // The first entry with the wanted name becomes the parent when several share it, and an
        // entry cannot be its own parent.
        for (int j = 0; j < n; ++j)
            if (j != i && flat[size_t(j)].Name == flat[size_t(i)].Parent) {
                parentOf[size_t(i)] = j;
                break;
            }
    }
    for (int i = 0; i < n; ++i) {
        // Walks up from the entry and cuts its parent link when the walk meets a node twice. If A
        // names B and B names A, the walk from A comes back to A, so A goes to the top; the walk
        // from B then ends at A, and B stays under it. Without the cut this loop would not end,
        // and entries in a cycle would have no root to be built from.
        std::set<int> seen { i };
        for (int p = parentOf[size_t(i)]; p >= 0; p = parentOf[size_t(p)]) {
            if (!seen.insert(p).second) {
                parentOf[size_t(i)] = -1;
                break;
            }
        }
    }
    std::function<MenuEntry(int)> build = [&](int i) {
        MenuEntry e = flat[size_t(i)];
        for (int c = 0; c < n; ++c)
            if (parentOf[size_t(c)] == i)
                e.Children.push_back(build(c));
        return e;
    };
    std::vector<MenuEntry> roots;
    for (int i = 0; i < n; ++i)
        if (parentOf[size_t(i)] < 0)
            roots.push_back(build(i));
    return roots;
}

// Searches depth first and matches only entries without children, as those with children become
// submenus and run nothing. The result points into the given entries and is valid only as long as
// they are unchanged.
const MenuEntry* findEntry(const std::vector<MenuEntry>& entries, const QString& caption)
{
    for (const MenuEntry& e : entries) {
        if (e.Children.empty()
            && (SameCaption(e.Caption, caption) || (!e.Verb.isEmpty() && SameCaption(e.Verb, caption))))
            return &e;
        if (const MenuEntry* c = findEntry(e.Children, caption))
            return c;
    }
    return nullptr;
}

void collectCaptions(const std::vector<MenuEntry>& entries, QStringList& out)
{
    for (const MenuEntry& e : entries) {
        if (e.Children.empty())
            out << DisplayCaption(e.Caption);
        collectCaptions(e.Children, out);
    }
}
} // namespace

// Nothing is written: both arguments are ignored and the result tells only whether the project
// file exists.
bool THostProject::Save(bool, bool)
{
    return QFileInfo::exists(FFileName);
}

QString DisplayCaption(const QString& Caption)
{
    QString out;
    out.reserve(Caption.size());
    for (qsizetype i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == QLatin1Char('&')) {
            // A pair gives one "&" and is consumed whole, while a single one, also at the end, is
            // dropped: "Zip && &Upload" becomes "Zip & Upload".
            if (i + 1 < Caption.size() && Caption[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += Caption[i];
    }
    return out;
}

bool SameCaption(const QString& Caption, const QString& Given)
{
    // Given as written in the menu's source ("Zip && &Upload"), without the
    // access key ("Zip && Upload") or as shown ("Zip & Upload").
    const QString shown = DisplayCaption(Caption);
    // The shown form needs a comparison of its own: reducing "Zip & Upload" once more would drop
    // its "&" and leave two spaces, which matches nothing.
    return Given == Caption || Given == shown || DisplayCaption(Given) == shown;
}

const MenuEntry* ProjectMenu::Find(const QString& Caption) const
{
    return findEntry(Entries, Caption);
}

QStringList ProjectMenu::Captions() const
{
    QStringList out;
    collectCaptions(Entries, out);
    return out;
}

// Clicked and its idents are what the creators are asked about, while Selection fills the context
// handed to the commands later. Failures of plugin code are collected in Errors and do not stop
// the other creators from being asked.
ProjectMenu BuildProjectMenu(
    THostServices& Services, const NodeRef& Clicked, const std::vector<NodeRef>& Selection)
{
    ProjectMenu menu;
    menu.Context = ComPtr<TInterfaceList>(new TInterfaceList);
    for (const NodeRef& node : Selection)
        menu.Context->Add(new THostMenuContext(node.Project, node.Idents.value(0), node.FileName));
    const bool multi = Selection.size() > 1;

    // A creator may remove itself while being asked; work on a copy.
    const std::vector<RegisteredCreator> creators = Services.Creators();
    std::vector<MenuEntry> flat;
    for (const RegisteredCreator& c : creators) {
        // Whatever the creator registers while it is asked is put down to its own package.
        THostServices::PackageScope scope(Services, c.Package);
        ComPtr<TInterfaceList> list(new TInterfaceList);
        QString error;
        const bool ok = HostErrors::Guard(
            [&] { c.Creator->AddMenu(Clicked.Project.get(), Clicked.Idents, list.get(), multi); }, &error);
        if (!ok)
            menu.Errors << error;
        // What was added before an error is still shown.
        for (int i = 0; i < list->Count(); ++i) {
            ComPtr<IOTARezovodIzizuduMenu> item = list->GetAs<IOTARezovodIzizuduMenu>(i);
            if (!item)
                continue;
            MenuEntry e;
            e.Item = item;
            e.Package = c.Package;
            const bool read = HostErrors::Guard(
                [&] {
                    e.Caption = item->GetCaption();
                    e.Name = item->GetName();
                    e.Verb = item->GetVerb();
                    e.Parent = item->GetParent();
                    e.Position = item->GetPosition();
                    e.Enabled = item->GetEnabled();
                    e.Checked = item->GetChecked();
                    // With several nodes selected, an entry that cannot handle them is left out
                    // without an error; the empty Item is the mark tested below.
                    if (multi && !item->GetIsMultiSelectable())
                        e.Item.reset();
                },
                &error);
            // An entry whose properties could not all be read is dropped, not shown half filled.
            // Its children, if any, then name an unknown parent and end up at the top.
            if (!read) {
                menu.Errors << error;
                continue;
            }
            if (e.Item)
                flat.push_back(std::move(e));
        }
    }
    menu.Entries = nestEntries(std::move(flat));
    sortEntries(menu.Entries);
    return menu;
}

CommandOutcome RunMenuEntry(THostServices& Services, TCommandRunner& Runner, const MenuEntry& Entry,
    IInterfaceList* Context, bool Wait)
{
    THostServices::PackageScope scope(Services, Entry.Package);
    // These references keep the entry's object and the context alive during the run, even if the
    // command causes the menu that held them to go.
    ComPtr<IOTARezovodIzizuduMenu> item = Entry.Item;
    ComPtr<IInterfaceList> context(Context);
    CommandOutcome outcome = Runner.Run(
        [&] {
            // A false PreExecute skips Execute but not PostExecute.
            if (item->PreExecute(context.get()))
                item->Execute(context.get());
            item->PostExecute(context.get());
        },
        Wait, Entry.Package);
    // Only a failure without a text gets this general message; a cancelled command stays without
    // one.
    if (!outcome.Ok && !outcome.Cancelled && outcome.Message.isEmpty())
        outcome.Message = QCoreApplication::translate("TProjectManagerView", "The command \"%1\" failed.")
                              .arg(DisplayCaption(Entry.Caption));
    return outcome;
}

TProjectManagerView::TProjectManagerView(THostServices& Services, TCommandRunner& Runner, QWidget* Parent)
    : QWidget(Parent)
    , FServices(Services)
    , FRunner(Runner)
{
    setObjectName(QStringLiteral("ProjectManager"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FTree = new QTreeWidget(this);
    FTree->setObjectName(QStringLiteral("ProjectTree"));
    FTree->setHeaderHidden(true);
    FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Makes the tree emit customContextMenuRequested, with a position in viewport coordinates,
    // instead of handling the request itself.
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    FTree->setUniformRowHeights(true);
    layout->addWidget(FTree);
    connect(FTree, &QWidget::customContextMenuRequested, this, &TProjectManagerView::ShowContextMenu);
    // Events may arrive at the tree or at its viewport, so both are filtered.
    FTree->installEventFilter(this);
    FTree->viewport()->installEventFilter(this);
}

void TProjectManagerView::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // The folders are followed once someone can see the tree: a scripted
    // run never shows it, and giving up a watch costs the kernel some 12 ms
    // at exit. What changed before is listed now.
    if (FWatcher)
        return;
    // A null FWatcher means that the view was not shown yet; OpenProject then adds no path, and
    // the loop below catches up for the projects opened until now.
    FWatcher = new QFileSystemWatcher(this);
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, &TProjectManagerView::FolderChanged);
    for (const auto& p : FProjects)
        FWatcher->addPath(QFileInfo(p->GetFileName()).absolutePath());
    if (!FProjects.empty())
        FolderChanged();
}

TProjectManagerView::~TProjectManagerView() = default;

bool TProjectManagerView::OpenProject(const QString& FileName, QString* Error)
{
    const QFileInfo fi(FileName);
    if (!fi.isFile()) {
        if (Error)
            *Error = QCoreApplication::translate("TProjectManagerView", "The project file %1 was not found.")
                         .arg(QDir::toNativeSeparators(FileName));
        return false;
    }
    const QString path = fi.absoluteFilePath();
    // Opening a project again only makes its node current: no second project is added and
    // OnProjectsChanged is not called. The comparison uses absolute paths without resolving links.
    if (QTreeWidgetItem* existing = ProjectNode(path)) {
        FTree->setCurrentItem(existing);
        return true;
    }
    FProjects.emplace_back(new THostProject(path));

    auto* node = new QTreeWidgetItem(FTree, { fi.fileName() });
    node->setToolTip(0, QDir::toNativeSeparators(path));
    // Must be the same string the THostProject was given, as NodeOf finds the project by comparing
    // the two.
    node->setData(0, FileRole, path);
    node->setData(0, IdentsRole, QStringList { ProjectContainerIdent });
    node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    FillChildren(node);
    if (FWatcher)
        FWatcher->addPath(fi.absolutePath());
    node->setExpanded(true);
    FTree->setCurrentItem(node);
    if (OnProjectsChanged)
        OnProjectsChanged();
    return true;
}

// Appends to the node without clearing it, so a refill has to remove the old children first. Only
// the project's own folder is listed, not its subfolders.
void TProjectManagerView::FillChildren(QTreeWidgetItem* Node)
{
    const QString path = Node->data(0, FileRole).toString();
    const QFileInfoList files = QFileInfo(path).absoluteDir().entryInfoList(
        QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // The style looks the icon up (and may load a theme) on every call: once
    // for all files, not once per file.
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    // The archive the project commands write beside the project (its name
    // with ".zip") is their output, not a file of the project.
    const QString archive = QFileInfo(path).completeBaseName() + QStringLiteral(".zip");
    int shown = 0;
    for (const QFileInfo& f : files) {
        // For "Demo.v1.proj" the skipped archive is "Demo.v1.zip", as only the last extension is
        // replaced. Skipped files do not count towards the limit.
        if (f.absoluteFilePath() == path || f.fileName() == archive)
            continue;
        if (++shown > MaxChildFiles)
            break;
        auto* child = new QTreeWidgetItem(Node, { f.fileName() });
        child->setToolTip(0, QDir::toNativeSeparators(f.absoluteFilePath()));
        child->setData(0, FileRole, f.absoluteFilePath());
        child->setData(0, IdentsRole, QStringList { FileContainerIdent });
        child->setIcon(0, fileIcon);
    }
}

void TProjectManagerView::FolderChanged()
{
    // A command writing many files changes the folder many times: one
    // refresh once the events so far have been handled.
    if (FRefreshQueued)
        return;
    FRefreshQueued = true;
    QMetaObject::invokeMethod(this, &TProjectManagerView::RefreshProjects, Qt::QueuedConnection);
}

void TProjectManagerView::RefreshProjects()
{
    // Cleared before the folders are read, so that a change reported from here on queues another
    // refresh and is not lost.
    FRefreshQueued = false;
    // The same file stays current and selected when it is still there.
    const QString current
        = FTree->currentItem() ? FTree->currentItem()->data(0, FileRole).toString() : QString();
    // Selection and current node are kept as paths, because the items themselves are deleted
    // below.
    QStringList selected;
    for (const QTreeWidgetItem* s : FTree->selectedItems())
        selected << s->data(0, FileRole).toString();
    for (int i = 0; i < FTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = FTree->topLevelItem(i);
        qDeleteAll(node->takeChildren());
        FillChildren(node);
    }
    // Qt may have picked another current or selected item while the old ones were removed; start
    // from nothing and restore by path. A file that has gone is simply not restored.
    FTree->clearSelection();
    auto restore = [&](QTreeWidgetItem* item) {
        const QString file = item->data(0, FileRole).toString();
        // NoUpdate moves the current item without touching the selection, which is restored
        // separately.
        if (file == current)
            FTree->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        if (selected.contains(file))
            item->setSelected(true);
    };
    for (int i = 0; i < FTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = FTree->topLevelItem(i);
        restore(node);
        for (int c = 0; c < node->childCount(); ++c)
            restore(node->child(c));
    }
}

void TProjectManagerView::CloseAllProjects()
{
    // Goes first because the menus' contexts hold references to the projects being closed.
    DropMenus();
    // removePaths prints a warning when it is given an empty list.
    if (FWatcher && !FWatcher->directories().isEmpty())
        FWatcher->removePaths(FWatcher->directories());
    FTree->clear();
    FProjects.clear();
    if (OnProjectsChanged)
        OnProjectsChanged();
}

QStringList TProjectManagerView::ProjectFiles() const
{
    QStringList files;
    for (const auto& p : FProjects)
        files << p->GetFileName();
    return files;
}

QTreeWidgetItem* TProjectManagerView::ProjectNode(const QString& FileName) const
{
    const QString path = QFileInfo(FileName).absoluteFilePath();
    for (int i = 0; i < FTree->topLevelItemCount(); ++i)
        if (FTree->topLevelItem(i)->data(0, FileRole).toString() == path)
            return FTree->topLevelItem(i);
    return nullptr;
}

// The project comes from the topmost ancestor, while idents and file name are the item's own, so a
// file node still leads to its project. A null item gives an empty reference.
NodeRef TProjectManagerView::NodeOf(QTreeWidgetItem* Item) const
{
    NodeRef ref;
    if (!Item)
        return ref;
    QTreeWidgetItem* top = Item;
    while (top->parent())
        top = top->parent();
    const QString projectFile = top->data(0, FileRole).toString();
    for (const auto& p : FProjects)
        if (p->GetFileName() == projectFile)
            ref.Project = ComPtr<IOTAProject>(p.get());
    ref.Idents = Item->data(0, IdentsRole).toStringList();
    ref.FileName = Item->data(0, FileRole).toString();
    return ref;
}

QMenu* TProjectManagerView::CreateContextMenu(QTreeWidgetItem* Item)
{
    if (!Item)
        return nullptr;
    // The clicked node has to be first, since front() is passed on as the clicked one. It is then
    // skipped in the selection so that it is not listed twice.
    std::vector<NodeRef> selection { NodeOf(Item) };
    for (QTreeWidgetItem* s : FTree->selectedItems())
        if (s != Item)
            selection.push_back(NodeOf(s));
    auto model = std::make_shared<ProjectMenu>(BuildProjectMenu(FServices, selection.front(), selection));
    if (!model->Errors.isEmpty())
        HostErrors::Show(model->Errors.join(QLatin1Char('\n')));
    // Errors were shown above in either case; a null result tells the caller that there is nothing
    // to pop up.
    if (model->Entries.empty())
        return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ProjectContextMenu"));
    // Menus delete themselves after closing, which leaves null pointers here; they are swept out
    // whenever a new menu is made.
    std::erase_if(FMenus, [](const QPointer<QMenu>& m) { return m.isNull(); });
    FMenus.emplace_back(menu);
    FillMenu(menu, model->Entries, model);
    return menu;
}

void TProjectManagerView::FillMenu(
    QMenu* Menu, const std::vector<MenuEntry>& Entries, const std::shared_ptr<ProjectMenu>& Model)
{
    for (const MenuEntry& e : Entries) {
        // Qt menus read "&&" as one "&" and "&x" as an access key, as the
        // entries' captions mean them.
        if (!e.Children.empty()) {
            QMenu* sub = Menu->addMenu(e.Caption);
            sub->setEnabled(e.Enabled);
            FillMenu(sub, e.Children, Model);
            continue;
        }
        QAction* action = Menu->addAction(e.Caption);
        action->setEnabled(e.Enabled);
        // Only a checked entry is made checkable, so an unchecked one shows no empty box.
        action->setCheckable(e.Checked);
        action->setChecked(e.Checked);
        // Points into Model's entries. The handler holds Model as well, which keeps the pointer
        // valid after this function returns, provided the entries are not changed any more.
        const MenuEntry* entry = &e;
        connect(action, &QAction::triggered, this, [this, entry, Model] {
            // The command runs on the next turn of the event loop, once the
            // menu has finished with the click: a command that processes
            // events would otherwise let the closing menu be deleted under
            // its own click handler.
            FPendingModel = Model;
            FPendingEntry = entry;
            QMetaObject::invokeMethod(this, &TProjectManagerView::RunPendingEntry, Qt::QueuedConnection);
        });
    }
}

void TProjectManagerView::RunPendingEntry()
{
    if (!FPendingModel)
        return; // dropped with its package
    // The members are emptied before the command runs, so a click handled while it runs can store
    // its own entry without being overwritten. The local model keeps the entry alive to the end of
    // this function, even if DropMenus is called meanwhile.
    const std::shared_ptr<ProjectMenu> model = std::exchange(FPendingModel, nullptr);
    const MenuEntry* entry = std::exchange(FPendingEntry, nullptr);
    const CommandOutcome outcome = RunMenuEntry(FServices, FRunner, *entry, model->Context.get(), false);
    if (!outcome.Ok && !outcome.Cancelled)
        HostErrors::Show(outcome.Message);
    if (OnEntryExecuted)
        OnEntryExecuted(entry->Caption, outcome);
}

void TProjectManagerView::DropMenus()
{
    // Their entries belong to packages that may be about to go.
    for (const QPointer<QMenu>& m : FMenus)
        delete m.data();
    // The menus are deleted at once, not later, so their handlers have released the models by the
    // time this returns. Clearing the pending model as well makes a RunPendingEntry already queued
    // return without doing anything.
    FMenus.clear();
    FCurrentMenu = nullptr;
    FPendingModel.reset();
    FPendingEntry = nullptr;
}

void TProjectManagerView::ShowContextMenu(const QPoint& Pos)
{
    ShowContextMenuAt(FTree->itemAt(Pos), Pos);
}

void TProjectManagerView::ShowContextMenuForCurrent()
{
    QTreeWidgetItem* item = FTree->currentItem();
    if (!item)
        return;
    // Scrolling comes first, because the rectangle taken next depends on the scroll position.
    FTree->scrollToItem(item);
    const QRect r = FTree->visualItemRect(item);
    // Opens at half the row's width but at most 40 pixels in: a row 300 wide gives 40, one 60 wide
    // gives 30.
    ShowContextMenuAt(item, QPoint(r.left() + qMin(r.width() / 2, 40), r.center().y()));
}

void TProjectManagerView::ShowContextMenuAt(QTreeWidgetItem* Item, const QPoint& ViewportPos)
{
    if (FCurrentMenu)
        FCurrentMenu->close();
    FCurrentMenu = nullptr;
    // A click on the empty area closes an open menu and shows no new one.
    if (!Item)
        return;
    // A right-click outside the selection selects the clicked node alone.
    if (!Item->isSelected())
        FTree->setCurrentItem(Item, 0, QItemSelectionModel::ClearAndSelect);
    QMenu* menu = CreateContextMenu(Item);
    if (!menu)
        return;
    FCurrentMenu = menu;
    // The deletion is deferred because aboutToHide comes while the menu is still handling the
    // click that closes it.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    // popup returns at once, unlike exec, so nothing after this call may count on the user's
    // choice.
    menu->popup(FTree->viewport()->mapToGlobal(ViewportPos));
}

bool TProjectManagerView::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FTree || Watched == FTree->viewport()) {
        if (Event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(Event);
            if (key->key() == Qt::Key_Menu
                || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
                ShowContextMenuForCurrent();
                // The key is consumed here so that the tree does not handle it too.
                return true;
            }
        }
        // The keyboard's menu opens at the current node, not at the mouse.
        if (Event->type() == QEvent::ContextMenu
            && static_cast<QContextMenuEvent*>(Event)->reason() == QContextMenuEvent::Keyboard) {
            ShowContextMenuForCurrent();
            return true;
        }
    }
    // A context menu request by mouse passes through to the tree and arrives at ShowContextMenu by
    // its signal.
    return QWidget::eventFilter(Watched, Event);
}

} // namespace kelvo::host
