/*
 * Checks what a screen reader sees of a shown list box through Qt's accessibility interfaces: the
 * tree of roles, names and states, the actions of an entry, the focus, and the lifetime of child
 * interfaces. One fixture fills a list with four entries in different states, renders it and then
 * asks for the list's interface. The tests drive the list through its own methods, keys or
 * accessible actions and read the outcome back through that interface. Children are looked up by
 * index, and those indexes shift when an entry goes or is hidden.
 */
#include "ListBoxTestSupport.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

using namespace lbtest;
using enum TVorevAvuLuxSmoothListBoxGraphicType;

namespace {

// A news-style list on show: entries with captions and notes, one selected
// and one with a checked check box.
struct AccessibleFixture : ::testing::Test {
    ShownList S { 0 };
    // Initialised from S, so S has to stay declared above it: members are set up in declaration
    // order.
    TVorevAvuLuxSmoothListBox* L = S.List;
    QAccessibleInterface* List = nullptr;
    AccessibleFixture()
    {
        S.SetCaptions({ "Kelvo Grid 4.2", "Kelvo Charts 2.0", "Kelvo Reports 7", "Kelvo Sync 1.1" });
        // The tag and the entity are there for the description test, which expects both resolved
        // to plain text.
        L->Items()->Items(1)->SetNotes("<b>New</b> charts &amp; maps");
        L->Items()->Items(1)->SetInfo("2026-12-01");
        L->Items()->Items(2)->SetGraphicLeftType(gtCheckBox);
        L->Items()->Items(2)->SetChecked(true);
        L->Items()->Items(3)->SetEnabled(false);
        L->SetSelectedItemIndex(1);
        L->setFocus();
        S.Render();
        List = QAccessible::queryAccessibleInterface(L);
    }
    QAccessibleInterface* Item(int I) const { return List->child(I); }
};

TEST_F(AccessibleFixture, TheTreeShowsRolesNamesAndStates)
{
    ASSERT_NE(List, nullptr);
    EXPECT_EQ(List->role(), QAccessible::List);
    // Only a lower bound, because the list may expose children besides its entries.
    ASSERT_GE(List->childCount(), 4);
    const struct {
        const char* Name;
        bool Selected, Checkable, Checked, Disabled;
    } expected[] = {
        { "Kelvo Grid 4.2", false, false, false, false },
        { "Kelvo Charts 2.0", true, false, false, false },
        { "Kelvo Reports 7", false, true, true, false },
        { "Kelvo Sync 1.1", false, false, false, true },
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].Name);
        QAccessibleInterface* it = Item(i);
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->role(), QAccessible::ListItem);
        EXPECT_EQ(it->text(QAccessible::Name), expected[i].Name);
        EXPECT_EQ(it->parent(), List);
        EXPECT_EQ(List->indexOfChild(it), i);
        EXPECT_EQ(it, Item(i)); // the same interface every time
        const QAccessible::State st = it->state();
        EXPECT_EQ(bool(st.selected), expected[i].Selected);
        EXPECT_EQ(bool(st.checkable), expected[i].Checkable);
        EXPECT_EQ(bool(st.checked), expected[i].Checked);
        EXPECT_EQ(bool(st.disabled), expected[i].Disabled);
        EXPECT_TRUE(st.selectable);
        EXPECT_FALSE(st.offscreen);
    }
    // The description joins the info, a full stop and the notes, with the tags dropped and &amp;
    // turned into &.
    EXPECT_EQ(Item(1)->text(QAccessible::Description), "2026-12-01. New charts & maps");
    EXPECT_TRUE(Item(1)->state().focused);
    // The rectangle is the row on the screen; the point finds it again.
    const QRect r = Item(2)->rect();
    // 40 pixels above the first row and two rows of 30 put entry 2 at y = 100 in the list;
    // accessible rectangles are in screen coordinates, hence the mapping.
    EXPECT_EQ(r.topLeft(), L->mapToGlobal(QPoint(0, 40 + 2 * 30)));
    EXPECT_EQ(List->childAt(r.center().x(), r.center().y()), Item(2));
}

TEST_F(AccessibleFixture, PressSelectsAndToggleChecks)
{
    std::vector<int> clicks;
    L->OnItemClick = [&](TObject*, int i) { clicks.push_back(i); };
    QAccessibleActionInterface* act = Item(0)->actionInterface();
    ASSERT_NE(act, nullptr);
    // Without a check box an entry offers press alone, so toggle must be missing here.
    EXPECT_EQ(act->actionNames(), QStringList { QAccessibleActionInterface::pressAction() });
    act->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(L->SelectedItemIndex(), 0);
    EXPECT_EQ(clicks, std::vector<int> { 0 });
    EXPECT_TRUE(Item(0)->state().selected);
    EXPECT_FALSE(Item(1)->state().selected);

    QAccessibleActionInterface* box = Item(2)->actionInterface();
    ASSERT_TRUE(box->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // Entry 2 starts out checked, so one toggle has to clear both the item's property and the
    // reported state.
    box->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(L->Items()->Items(2)->Checked());
    EXPECT_FALSE(Item(2)->state().checked);
    // A disabled entry offers nothing.
    EXPECT_TRUE(Item(3)->actionInterface()->actionNames().isEmpty());
}

TEST_F(AccessibleFixture, TheFocusFollowsTheKeyboardAndAnEntryOpens)
{
    QWidget detail;
    L->SetDetailControl(&detail);
    int opened = -1;
    L->OnShowDetail = [&](TObject*, int i) { opened = i; };
    // The fixture selected entry 1, so one step down lands on entry 2.
    S.Key(Qt::Key_Down);
    EXPECT_EQ(List->focusChild(), Item(2));
    EXPECT_TRUE(Item(2)->state().focused);
    EXPECT_FALSE(Item(1)->state().focused);
    // Space opens the entry a screen reader user is on.
    S.Key(Qt::Key_Space);
    EXPECT_EQ(opened, 2);
    L->HideDetails();
    S.TickUntilIdle();
    // The detail widget is a local and dies before the fixture's list, so the list has to let go
    // of it first.
    L->SetDetailControl(nullptr);
}

TEST_F(AccessibleFixture, ItemsThatGoLeaveNoInterfaceBehind)
{
    QAccessibleInterface* last = Item(3);
    // Taken before the deletion: afterwards the pointer may dangle, and only the id can still be
    // asked for.
    const QAccessible::Id id = QAccessible::uniqueId(last);
    L->Items()->Delete(3);
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
    EXPECT_EQ(List->childCount() >= 3, true);
    EXPECT_EQ(Item(2)->text(QAccessible::Name), "Kelvo Reports 7");
    // Hidden items have no row and no child.
    const int before = List->childCount();
    L->Items()->Items(0)->SetVisible(false);
    EXPECT_EQ(List->childCount(), before - 1);
    EXPECT_EQ(Item(0)->text(QAccessible::Name), "Kelvo Charts 2.0");
}

} // namespace
