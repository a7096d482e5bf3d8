// The pager under real mouse and keyboard input.

#include "PagerTestSupport.h"

#include <QCursor>

using namespace pagertest;
using enum TLuxSmoothTabPosition;

namespace {

// The tests here share three tabs with the first page active. SetUp empties the log last, so the
// entries a test compares come from its own input and not from adding or activating the pages.
class PagerInput : public PagerFixture {
protected:
    void SetUp() override
    {
        PagerFixture::SetUp();
        FixedTabs(tpTopLeft);
        // With a start at x 5, a width of 80 and a gap of 4, the tabs span 5 to 85, 89 to 169 and
        // 173 to 253. A point such as (290, 10) is therefore inside the strip but on no tab.
        pager->TabSettings()->SetWidth(80); // leaves room beside the tabs (x 253 on)
        a = AddPage("&Alpha");
        b = AddPage("&Beta");
        c = AddPage("&Gamma");
        pager->SetActivePageIndex(0);
        log.clear();
    }
    TVorevAvuLuxSmoothTabPage* a = nullptr;
    TVorevAvuLuxSmoothTabPage* b = nullptr;
    TVorevAvuLuxSmoothTabPage* c = nullptr;
};

} // namespace

// Activation belongs to the press, not the release: the whole event sequence must be in the log
// before the button comes up. DownPageIndex holds the pressed tab only until the release, then
// returns to -1.
TEST_F(PagerInput, PressOnATabActivatesItAtOnce)
{
    QTest::mousePress(pager, Qt::LeftButton, {}, Centre(1));
    EXPECT_EQ(log, (Log { "Changing 0 1", "Hide &Alpha", "Show &Beta", "Change 1" }));
    EXPECT_EQ(pager->DownPageIndex(), 1);
    EXPECT_TRUE(pager->Focused());
    QTest::mouseRelease(pager, Qt::LeftButton, {}, Centre(1));
    EXPECT_EQ(pager->DownPageIndex(), -1);
    EXPECT_EQ(pager->ActivePageIndex(), 1);

    // The active tab only looks pressed; a disabled tab does nothing.
    log.clear();
    QTest::mousePress(pager, Qt::LeftButton, {}, Centre(1));
    EXPECT_EQ(pager->DownPageIndex(), 1);
    QTest::mouseRelease(pager, Qt::LeftButton, {}, Centre(1));
    c->SetTabEnabled(false);
    QTest::mouseClick(pager, Qt::LeftButton, {}, Centre(2));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(pager->ActivePageIndex(), 1);
    // A press beside the tabs changes nothing either.
    QTest::mouseClick(pager, Qt::LeftButton, {}, QPoint(290, 10));
    EXPECT_EQ(pager->ActivePageIndex(), 1);
}

// HotPageIndex is the enabled tab under the pointer, or -1 when there is none. Leaving a tab has
// to clear it by whichever way the pointer goes: to a disabled tab, to bare strip or onto the
// page.
TEST_F(PagerInput, HotTabFollowsThePointerOverEnabledTabs)
{
    QTest::mouseMove(pager, Centre(1));
    EXPECT_EQ(pager->HotPageIndex(), 1);
    QTest::mouseMove(pager, Centre(0));
    EXPECT_EQ(pager->HotPageIndex(), 0);
    c->SetTabEnabled(false);
    QTest::mouseMove(pager, Centre(2));
    EXPECT_EQ(pager->HotPageIndex(), -1);
    QTest::mouseMove(pager, Centre(1));
    QTest::mouseMove(pager, QPoint(290, 10)); // in the strip, beside the tabs
    EXPECT_EQ(pager->HotPageIndex(), -1);
    // Moving from a tab straight onto the page clears it too.
    QTest::mouseMove(pager, Centre(1));
    ASSERT_EQ(pager->HotPageIndex(), 1);
    QCursor::setPos(pager->mapToGlobal(QPoint(150, 150)));
    // The move is sent to the page widget, so the pager gets no move event of its own here. The
    // page starts at (1, 26), which makes (149, 124) on the page the same spot as (150, 150) on
    // the pager.
    QTest::mouseMove(a, QPoint(149, 124));
    EXPECT_EQ(pager->HotPageIndex(), -1);
}

// With the middle tab hidden, only indices 0 and 2 can be chosen. Right goes from 0 to 2, Down
// wraps from 2 to 0, Up wraps back to 2 and Left returns to 0. The keys mean the same on vertical
// strips as on horizontal ones.
TEST_F(PagerInput, ArrowKeysStepThroughSelectableTabsOnEverySide)
{
    b->SetTabVisible(false);
    for (TLuxSmoothTabPosition side : { tpTopLeft, tpLeftTop, tpRightCenter, tpBottomRight }) {
        pager->SetTabPosition(side);
        pager->SetActivePageIndex(0);
        pager->SetFocus();
        QTest::keyClick(pager, Qt::Key_Right);
        EXPECT_EQ(pager->ActivePageIndex(), 2) << int(side);
        QTest::keyClick(pager, Qt::Key_Down);
        EXPECT_EQ(pager->ActivePageIndex(), 0) << int(side);
        QTest::keyClick(pager, Qt::Key_Up);
        EXPECT_EQ(pager->ActivePageIndex(), 2) << int(side);
        QTest::keyClick(pager, Qt::Key_Left);
        EXPECT_EQ(pager->ActivePageIndex(), 0) << int(side);
    }
}

// Tab and Backtab must leave the pager and not step through its pages. Both other pagers are shown
// because Qt passes over hidden widgets when it moves the focus, and they are made in this order
// so that going backwards from the first pager wraps round to the last.
TEST_F(PagerInput, TabKeyMovesTheFocusOn)
{
    auto* next = new TVorevAvuLuxSmoothTabPager(&window);
    next->SetBounds(305, 0, 10, 10);
    next->show();
    pager->SetFocus();
    ASSERT_TRUE(pager->Focused());
    auto* last = new TVorevAvuLuxSmoothTabPager(&window);
    last->SetBounds(305, 20, 10, 10);
    last->show();
    QTest::keyClick(pager, Qt::Key_Tab);
    EXPECT_TRUE(next->Focused());
    EXPECT_EQ(pager->ActivePageIndex(), 0);
    pager->SetFocus();
    QTest::keyClick(pager, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(last->Focused());
}

// The keys go to the window and not to the pager, so the accelerators must work wherever the focus
// is. A hidden tab gives up its letter, and a changed caption drops the old letter as it takes the
// new one.
TEST_F(PagerInput, AcceleratorsActivateVisibleTabs)
{
    QTest::keyClick(&window, Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(pager->ActivePageIndex(), 1);
    c->SetTabVisible(false);
    QTest::keyClick(&window, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(pager->ActivePageIndex(), 1);
    // A new caption brings its accelerator along.
    c->SetTabVisible(true);
    c->SetCaption("&Delta");
    QTest::keyClick(&window, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(pager->ActivePageIndex(), 1);
    QTest::keyClick(&window, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(pager->ActivePageIndex(), 2);
}

TEST_F(PagerInput, FocusFlagFollowsEnterAndExit)
{
    int enters = 0;
    pager->OnEnter = [&](TObject*) { ++enters; };
    pager->SetFocus();
    EXPECT_EQ(enters, 1);
    pager->clearFocus();
    EXPECT_FALSE(pager->Focused());
}

// One drag from tab index "from": "moves" lists the expected "Moved" entries and "order" the
// captions afterwards.
struct DragCase {
    const char* name;
    bool reorder;
    int from;
    QPoint to; // relative: tab index in x (-1 = outside the tabs), y unused
    Log moves;
    std::vector<std::string> order;
};

class PagerDrag : public PagerInput, public ::testing::WithParamInterface<DragCase> { };

TEST_P(PagerDrag, DraggingATabReordersThePages)
{
    const DragCase& d = GetParam();
    pager->SetTabReorder(d.reorder);
    const QPoint start = Centre(d.from);
    // The point used for "outside" lies on the page, well below the strip.
    const QPoint end = d.to.x() >= 0 ? Centre(d.to.x()) : QPoint(150, 200);
    QTest::mousePress(pager, Qt::LeftButton, {}, start);
    // The press has already activated the tab and logged that change, which is no part of the
    // drag.
    log.clear();
    // Three pixels is not yet a drag.
    QTest::mouseMove(pager, start + QPoint(3, 0));
    EXPECT_FALSE(pager->Dragging());
    // The distance counts from the press point and in either direction: four pixels straight up
    // are enough, though the tabs run sideways.
    QTest::mouseMove(pager, start + QPoint(0, -4));
    EXPECT_EQ(pager->Dragging(), d.reorder);
    QTest::mouseMove(pager, end);
    QTest::mouseRelease(pager, Qt::LeftButton, {}, end);
    EXPECT_FALSE(pager->Dragging());
    Log moves;
    for (const std::string& e : log)
        if (e.rfind("Moved", 0) == 0)
            moves.push_back(e);
    EXPECT_EQ(moves, d.moves);
    std::vector<std::string> order;
    for (int i = 0; i < pager->GeTVorevAvuLuxSmoothTabPageCount(); ++i)
        order.push_back(pager->GeTVorevAvuLuxSmoothTabPages(i)->Caption().toStdString());
    EXPECT_EQ(order, d.order);
    // The dragged page stays the active one.
    EXPECT_EQ(pager->ActivePage()->Caption().toStdString(), d.order[pager->ActivePageIndex()]);
}

// The second number of a move is the index the page ends up with: moving 0 to 2 shifts the other
// two pages down by one. A drop on the tab's own place or off the tabs reports nothing.
INSTANTIATE_TEST_SUITE_P(Cases, PagerDrag,
    ::testing::Values(
        DragCase { "ontoAnother", true, 0, { 2, 0 }, { "Moved 0 2" }, { "&Beta", "&Gamma", "&Alpha" } },
        DragCase { "backwards", true, 2, { 0, 0 }, { "Moved 2 0" }, { "&Gamma", "&Alpha", "&Beta" } },
        DragCase { "ontoItself", true, 1, { 1, 0 }, {}, { "&Alpha", "&Beta", "&Gamma" } },
        DragCase { "outside", true, 0, { -1, 0 }, {}, { "&Alpha", "&Beta", "&Gamma" } },
        DragCase { "reorderOff", false, 0, { 2, 0 }, {}, { "&Alpha", "&Beta", "&Gamma" } }),
    [](const auto& info) { return std::string(info.param.name); });

// Centre(1) to Centre(2) is 84 pixels, far beyond the drag threshold, so only the disabled state
// can hold the drag back.
TEST_F(PagerInput, DisabledTabStartsNoDrag)
{
    pager->SetTabReorder(true);
    b->SetTabEnabled(false);
    QTest::mousePress(pager, Qt::LeftButton, {}, Centre(1));
    QTest::mouseMove(pager, Centre(2));
    EXPECT_FALSE(pager->Dragging());
    QTest::mouseRelease(pager, Qt::LeftButton, {}, Centre(2));
    EXPECT_EQ(pager->IndexOfPage(b), 1);
}
