// Building a project context menu from several creators: order, submenus by
// parent name, multi-selection, and creators that fail.

#include "HostErrors.h"
#include "HostTestFixture.h"
#include "ProjectManager.h"

#include "classlib/SysUtils.h"

#include <gtest/gtest.h>

using namespace kelvo::host;

namespace {

// Plays the add-in side of the project menu, so that the building of the menu can be checked
// without loading a package. A test registers creators with the services and then calls
// BuildProjectMenu, which has each creator add its entries to a list. A TCreator makes those
// entries from its ItemDefs, and each TItem answers from its own copy of one. The result carries
// the nested entries, the errors and the context of the selection; shape() turns the entries into
// text that can be compared.
struct ItemDef {
    QString caption;
    int position;
    QString name;
    QString parent;
    bool multi = false;
};

// A menu entry with fixed answers. The setters do nothing and neither does Execute, so order,
// nesting and selection depend on the ItemDef alone.
class TItem : public TNotifierObject, public IOTARezovodIzizuduMenu {
public:
    explicit TItem(const ItemDef& s)
        : FDef(s)
    {
    }
    bool QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaces<IOTARezovodIzizuduMenu, IOTALocalMenu, IOTANotifier, IInterface>(
            this, iid, obj);
    }
    QString GetCaption() override { return FDef.caption; }
    bool GetChecked() override { return false; }
    bool GetEnabled() override { return true; }
    int32_t GetHelpContext() override { return 0; }
    QString GetName() override { return FDef.name; }
    QString GetParent() override { return FDef.parent; }
    int32_t GetPosition() override { return FDef.position; }
    QString GetVerb() override { return {}; }
    void SetCaption(const QString&) override { }
    void SetChecked(bool) override { }
    void SetEnabled(bool) override { }
    void SetHelpContext(int32_t) override { }
    void SetName(const QString&) override { }
    void SetParent(const QString&) override { }
    void SetPosition(int32_t) override { }
    void SetVerb(const QString&) override { }
    bool GetIsMultiSelectable() override { return FDef.multi; }
    void SetIsMultiSelectable(bool) override { }
    void Execute(IInterfaceList*) override { }
    bool PreExecute(IInterfaceList*) override { return true; }
    bool PostExecute(IInterfaceList*) override { return true; }

private:
    ItemDef FDef;
};

class TCreator : public TNotifierObject, public IOTAProjectMenuItemCreatorNotifier {
public:
    TCreator(std::vector<ItemDef> items, bool raiseAfter)
        : FItems(std::move(items))
        , FRaise(raiseAfter)
    {
    }
    bool QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaces<IOTAProjectMenuItemCreatorNotifier, IOTANotifier, IInterface>(this, iid, obj);
    }
    void AddMenu(IOTAProject*, const QStringList&, IInterfaceList* list, bool) override
    {
        // New items are made on every call, so a creator can serve several menus. The cast chooses
        // the menu interface among the two bases of TItem.
        for (const ItemDef& s : FItems)
            list->Add(static_cast<IOTARezovodIzizuduMenu*>(new TItem(s)));
        // Thrown only after the whole list was added, which lets a test see that entries survive
        // the failure of their creator.
        if (FRaise)
            throw Exception("creator broke");
    }

private:
    std::vector<ItemDef> FItems;
    bool FRaise;
};

// Children follow their parent as one bracketed string, built by the same function. An entry A
// that itself holds B, placed under X, gives "X" and "[A,[B]]".
QStringList shape(const std::vector<MenuEntry>& entries)
{
    QStringList out;
    for (const MenuEntry& e : entries) {
        out << e.Caption;
        if (!e.Children.empty())
            out << "[" + shape(e.Children).join(',') + "]";
    }
    return out;
}

class ProjectMenuTest : public ::testing::Test {
protected:
    ComPtr<THostServices> services { new THostServices };
    ComPtr<IOTAProject> project { new THostProject("/tmp/App.dproj") };
    // Both nodes are initialised from project, which therefore has to be declared before them.
    // They share it: one stands for the project, the other for a file in it.
    NodeRef node { project, { "ProjectContainer" }, "/tmp/App.dproj" };
    NodeRef file { project, { "FileContainer" }, "/tmp/Main.cpp" };
};

TEST_F(ProjectMenuTest, EntriesOfAllCreatorsAreSortedAndNestedUnderTheirParent)
{
    // Positions are compared across creators: Group 10, Orphan 20, Later 30 and Loop1 40, whatever
    // the order of registration. The parent grp comes from this creator and its children from the
    // next one, which adds them in reverse, so nesting too has to look at all entries.
    services->AddMenuItemCreatorNotifier(
        new TCreator({ { "Later", 30, "", "" }, { "Group", 10, "grp", "" } }, false));
    services->AddMenuItemCreatorNotifier(new TCreator(
        { { "In Group B", 2, "", "grp" }, { "In Group A", 1, "", "grp" }, { "Orphan", 20, "", "nosuch" },
            { "Loop1", 40, "l1", "l2" }, { "Loop2", 41, "l2", "l1" } },
        false));
    const ProjectMenu menu = BuildProjectMenu(*services, node, { node });
    // A parent name that matches nothing leaves the entry at the top; a loop
    // of parents is cut at its first entry, so nothing is lost.
    EXPECT_EQ(shape(menu.Entries),
        (QStringList { "Group", "[In Group A,In Group B]", "Orphan", "Later", "Loop1", "[Loop2]" }));
    EXPECT_TRUE(menu.Errors.isEmpty());
    // Find has to go down into submenus, since this entry lies under Group.
    ASSERT_NE(menu.Find("In Group B"), nullptr);
    EXPECT_EQ(menu.Find("Group"), nullptr) << "a submenu is not a command";
    EXPECT_EQ(menu.Context->Count(), 1);
}

TEST_F(ProjectMenuTest, FailingCreatorKeepsWhatItAddedAndDoesNotStopTheOthers)
{
    services->AddMenuItemCreatorNotifier(new TCreator({ { "Before Error", 1, "", "" } }, true));
    services->AddMenuItemCreatorNotifier(new TCreator({ { "Other", 2, "", "" } }, false));
    const ProjectMenu menu = BuildProjectMenu(*services, node, { node });
    EXPECT_EQ(shape(menu.Entries), (QStringList { "Before Error", "Other" }));
    // The exception does not leave BuildProjectMenu; its text ends up here.
    EXPECT_EQ(menu.Errors, QStringList { "creator broke" });
}

TEST_F(ProjectMenuTest, MultiSelectionKeepsMultiSelectableEntriesAndListsEveryNode)
{
    services->AddMenuItemCreatorNotifier(
        new TCreator({ { "Single", 1, "", "" }, { "Many", 2, "", "", true } }, false));
    // The second argument is the clicked node, the third the whole selection. With two nodes
    // selected Single is dropped, as multi is false unless given.
    const ProjectMenu menu = BuildProjectMenu(*services, node, { node, file });
    EXPECT_EQ(shape(menu.Entries), QStringList { "Many" });
    ASSERT_EQ(menu.Context->Count(), 2);
    // Contexts keep the order of the selection, so index 1 is the file node. It names its own kind
    // but still leads to the project, not to Main.cpp.
    EXPECT_EQ(menu.Context->GetAs<IOTAProjectMenuContext>(1)->GetIdent(), "FileContainer");
    EXPECT_EQ(menu.Context->GetAs<IOTAProjectMenuContext>(1)->GetProject()->GetFileName(), "/tmp/App.dproj");
}

TEST_F(ProjectMenuTest, RemovedIndexesAreNeverReused)
{
    const int a = services->AddMenuItemCreatorNotifier(new TCreator({ { "A", 1, "", "" } }, false));
    services->RemoveMenuItemCreatorNotifier(a);
    const int b = services->AddMenuItemCreatorNotifier(new TCreator({ { "B", 1, "", "" } }, false));
    // If the index were handed out again, the second removal of a below would take away B.
    EXPECT_NE(a, b);
    // A package removing its stale index again leaves the other creator.
    services->RemoveMenuItemCreatorNotifier(a);
    EXPECT_EQ(shape(BuildProjectMenu(*services, node, { node }).Entries), QStringList { "B" });
}

} // namespace

TEST_F(ProjectMenuTest, CommandIsFoundByItsCaptionWithOrWithoutItsAccessKeyAndEitherAmpersand)
{
    services->AddMenuItemCreatorNotifier(
        new TCreator({ { "Zip && &Upload Project", 1, "", "" }, { "Zip &Project", 2, "", "" } }, false));
    const ProjectMenu menu = BuildProjectMenu(*services, node, { node });
    // Captions are compared whole and with case: a missing ampersand, a missing last word or a
    // small first letter finds nothing. Leaving out the access key or writing the literal
    // ampersand once still finds the entry.
    const struct {
        const char* given;
        const char* found; // nullptr: no command
    } cases[] = {
        { "Zip && &Upload Project", "Zip && &Upload Project" },
        { "Zip && Upload Project", "Zip && &Upload Project" },
        { "Zip & Upload Project", "Zip && &Upload Project" },
        { "Zip &Project", "Zip &Project" },
        { "Zip Project", "Zip &Project" },
        { "Zip Upload Project", nullptr },
        { "Zip && Upload", nullptr },
        { "zip project", nullptr },
    };
    for (const auto& c : cases) {
        const MenuEntry* e = menu.Find(QString::fromLatin1(c.given));
        // A null found must not reach the comparison below, so this case ends here.
        if (!c.found) {
            EXPECT_EQ(e, nullptr) << c.given;
            continue;
        }
        ASSERT_NE(e, nullptr) << c.given;
        EXPECT_EQ(e->Caption, QString::fromLatin1(c.found)) << c.given;
    }
}
