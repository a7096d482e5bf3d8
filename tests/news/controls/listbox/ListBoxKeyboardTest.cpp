/*
 * Sends key presses to a list box and checks what they do to selection, focus, scroll position,
 * the detail view and the type-ahead text. A test first calls Make, which builds the shown list
 * behind S, points L at its control and hooks three events to vectors. Keys then go in through S,
 * and the test reads the state back from L or the order of events from the vectors. Make does not
 * empty those vectors, so a test that calls it repeatedly has to clear what it compares. A detail
 * widget local to a test must be let go by the list before the test body ends, because the fixture
 * outlives that body.
 */
#include "ListBoxTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace lbtest;
using enum TVorevAvuLuxSmoothListBoxGraphicType;
using TSelectionMode = TVorevAvuLuxSmoothListBoxSelectionMode;
using TDetailKey = TVorevAvuLuxSmoothListBoxShowDetailKey;
using TStatus_ = TVorevAvuLuxSmoothListBoxDetailStatus;

namespace {

// L is a plain pointer taken from S. S.reset() leaves it unchanged, so after a reset L may be used
// again only once Make has run.
struct KeyFixture : ::testing::Test {
    std::unique_ptr<ShownList> S;
    TVorevAvuLuxSmoothListBox* L = nullptr;
    std::vector<std::pair<int, int>> Changes;
    std::vector<int> Selected, Clicks;
    // The handlers are attached after the list is built and focused, so events raised during that
    // setup are not recorded. They capture the fixture itself, which stays alive for as long as S
    // does.
    void Make(int Items)
    {
        S = std::make_unique<ShownList>(Items);
        L = S->List;
        L->setFocus();
        L->OnItemSelectionChanged = [this](TObject*, int Old, int New) { Changes.push_back({ Old, New }); };
        L->OnItemSelected = [this](TObject*, int i) { Selected.push_back(i); };
        L->OnItemClick = [this](TObject*, int i) { Clicks.push_back(i); };
    }
    // The row's top in control coordinates.
    int RowTop(int Item) const
    {
        // ItemRect is in content coordinates, which scrolling does not change, so the scroll
        // position is subtracted. The item needs a display row: GetDisplayIndex yields -1 for an
        // index without one.
        return L->DisplayList().GetItem(L->GetDisplayIndex(Item))->ItemRect.Top - L->GetPosition();
    }
};

TEST_F(KeyFixture, DownTwiceFromNothingSelectsTheSecondItem)
{
    Make(5);
    ASSERT_EQ(L->SelectedItemIndex(), -1);
    S->Key(Qt::Key_Down);
    S->Key(Qt::Key_Down);
    EXPECT_EQ(L->SelectedItemIndex(), 1);
    EXPECT_EQ(L->FocusedItemIndex(), 1);
    // The first Down goes from no selection (-1) to item 0 and the second from 0 to 1, with one
    // change event per step.
    EXPECT_EQ(Changes, (std::vector<std::pair<int, int>> { { -1, 0 }, { 0, 1 } }));
    EXPECT_EQ(Selected, (std::vector<int> { 0, 1 }));
    // What the user sees: the second row is painted with the selected fill.
    SolidFill(L->ItemAppearance()->Fill(), 0xFFFFFF);
    SolidFill(L->ItemAppearance()->FillSelected(), 0x0000FF);
    // Focus drawing is turned off so that the sampled pixels depend on the two fills and not on a
    // focus mark.
    L->SetShowFocus(false);
    const QImage img = S->Render();
    EXPECT_EQ(img.pixel(120, RowMiddle(L, 1)), Rgb(0x0000FF));
    EXPECT_EQ(img.pixel(120, RowMiddle(L, 0)), Rgb(0xFFFFFF));
}

// From a start item, a key lands on an item; each row also checks that
// OnItemSelected follows even when nothing moved.
TEST_F(KeyFixture, NavigationKeysClampAndPassSplitters)
{
    // Expected is both the final selection and the single index OnItemSelected must report. For
    // "page down onto trailing splitters", 2 + 5 lies past the last item, 5, and item 5 is a
    // splitter, so the selection ends on 4. Hidden has a default so that most rows can leave it
    // out.
    struct Case {
        const char* Name;
        int Items;
        std::vector<int> Splitters;
        int Start;
        Qt::Key Key;
        int Expected;
        std::vector<int> Hidden = {};
    } cases[] = {
        { "page down moves five", 12, {}, 2, Qt::Key_PageDown, 7 },
        { "page down stops at the last", 8, {}, 5, Qt::Key_PageDown, 7 },
        { "page down on three items", 3, {}, 0, Qt::Key_PageDown, 2 },
        { "page up on the first stays", 8, {}, 0, Qt::Key_PageUp, 0 },
        { "page up moves five", 8, {}, 6, Qt::Key_PageUp, 1 },
        { "home", 8, {}, 6, Qt::Key_Home, 0 },
        { "end", 8, {}, 1, Qt::Key_End, 7 },
        { "left moves up", 8, {}, 3, Qt::Key_Left, 2 },
        { "right moves down", 8, {}, 3, Qt::Key_Right, 4 },
        { "down passes a splitter", 6, { 2 }, 1, Qt::Key_Down, 3 },
        { "up passes two splitters", 6, { 2, 3 }, 4, Qt::Key_Up, 1 },
        { "home selects a leading splitter", 6, { 0 }, 3, Qt::Key_Home, 0 },
        { "end before trailing splitters", 6, { 4, 5 }, 1, Qt::Key_End, 3 },
        { "page down onto trailing splitters", 6, { 5 }, 2, Qt::Key_PageDown, 4 },
        { "down passes a hidden item", 6, {}, 1, Qt::Key_Down, 3, { 2 } },
        { "home passes hidden items", 6, {}, 4, Qt::Key_Home, 2, { 0, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Make(c.Items);
        for (int sp : c.Splitters)
            L->Items()->Items(sp)->SetSplitter(true);
        for (int h : c.Hidden)
            L->Items()->Items(h)->SetVisible(false);
        L->SetSelectedItemIndex(c.Start);
        // Must come after the start item is set and before the key. Entries from earlier cases, or
        // from setting the start item, would otherwise break the comparison with a one-element
        // vector.
        Selected.clear();
        S->Key(c.Key);
        EXPECT_EQ(L->SelectedItemIndex(), c.Expected);
        EXPECT_EQ(Selected, std::vector<int> { c.Expected });
    }
}

TEST_F(KeyFixture, KeyboardBringsTheSelectionIntoView)
{
    Make(40);
    // The first press lands on item 0, so twenty presses end on 19, not 20.
    for (int i = 0; i < 20; ++i)
        S->Key(Qt::Key_Down);
    ASSERT_EQ(L->SelectedItemIndex(), 19);
    const TRect d = L->GetDisplayRect();
    EXPECT_GE(RowTop(19), d.Top);
    // 30 is the row height, so this compares the row's bottom edge with the top of the footer.
    EXPECT_LE(RowTop(19) + 30, L->Height() - L->Footer()->GetHeight());
    S->Key(Qt::Key_Home);
    EXPECT_EQ(L->GetPosition(), 0);
}

TEST_F(KeyFixture, MultiSelectArrowsMoveTheFocusAndShiftSelectsARange)
{
    Make(8);
    L->SetMultiSelect(true);
    L->SetSelectedItemIndex(2);
    S->Key(Qt::Key_Down);
    S->Key(Qt::Key_Down);
    EXPECT_EQ(L->FocusedItemIndex(), 4);
    EXPECT_EQ(L->SelectedItemIndex(), 2); // the selection stays
    // The range runs from the selected item 2 to the new focus 5. It therefore takes in 3 and 4,
    // which the plain arrows had passed without selecting.
    S->Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(L->FocusedItemIndex(), 5);
    std::vector<int> sel;
    for (int i = 0; i < 8; ++i)
        if (L->Items()->Items(i)->Selected())
            sel.push_back(i);
    EXPECT_EQ(sel, (std::vector<int> { 2, 3, 4, 5 }));
    // Left and Right do not move the focus with MultiSelect.
    S->Key(Qt::Key_Left);
    EXPECT_EQ(L->FocusedItemIndex(), 5);
    // The detail key on a focus apart from the selection moves the
    // selection there, and Ctrl toggles the focused item.
    S->Key(Qt::Key_Space);
    EXPECT_EQ(L->SelectedItemIndex(), 5);
    EXPECT_EQ(L->Items()->CountSelected(), 1);
    // The focus goes from 5 to 4, an item that the previous Space left unselected, so the toggle
    // has to switch it on.
    S->Key(Qt::Key_Up);
    S->Key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(L->Items()->Items(4)->Selected());
}

TEST_F(KeyFixture, SpaceOpensTheDetailAndASecondSpaceHidesIt)
{
    Make(5);
    QWidget elsewhere;
    auto* detail = new QWidget(&elsewhere);
    L->SetDetailControl(detail);
    std::vector<int> shown, hidden;
    L->OnShowDetail = [&](TObject*, int i) { shown.push_back(i); };
    L->OnHideDetail = [&](TObject*, int i) { hidden.push_back(i); };
    // With a check box on item 3, one Space has three effects to verify: the detail opens, a click
    // is reported and the box toggles.
    L->Items()->Items(3)->SetGraphicLeftType(gtCheckBox);
    S->Key(Qt::Key_Down);
    S->Key(Qt::Key_Down);
    S->Key(Qt::Key_Down);
    S->Key(Qt::Key_Down);
    ASSERT_EQ(L->SelectedItemIndex(), 3);
    S->Key(Qt::Key_Space);
    EXPECT_EQ(shown, std::vector<int> { 3 });
    EXPECT_EQ(Clicks, std::vector<int> { 3 });
    EXPECT_TRUE(L->Items()->Items(3)->Checked()); // the focused check box toggles
    EXPECT_EQ(L->DetailStatus(), TStatus_::dsDetailsVisible);
    // The status reads visible as soon as the key is handled, but the control is still sliding in.
    // Its x is checked only once the animation has run out.
    S->TickUntilIdle();
    EXPECT_EQ(detail->x(), 0);

    // While it is shown the arrows do nothing.
    S->Key(Qt::Key_Down);
    EXPECT_EQ(L->SelectedItemIndex(), 3);
    S->Key(Qt::Key_Space);
    EXPECT_EQ(hidden, std::vector<int> { 3 });
    EXPECT_EQ(L->DetailStatus(), TStatus_::dsDetailsNotVisible);
    // Hiding works the same way: the event and the status come at once, while the widget's
    // visibility is tested after the last tick.
    S->TickUntilIdle();
    EXPECT_FALSE(detail->isVisible());
    // The detail is detached here because it and its parent are destroyed when the test body ends,
    // before the fixture's list.
    L->SetDetailControl(nullptr);
}

TEST_F(KeyFixture, TheDetailKeyFollowsShowDetailKey)
{
    // Key_unknown is not among the keys pressed below, so the dkNone row expects no opening for
    // Space, F2 or Return.
    const struct {
        TDetailKey Setting;
        Qt::Key Opens; // Qt::Key_unknown: no key opens
    } cases[] = {
        { TDetailKey::dkSpace, Qt::Key_Space },
        { TDetailKey::dkF2, Qt::Key_F2 },
        { TDetailKey::dkReturn, Qt::Key_Return },
        { TDetailKey::dkNone, Qt::Key_unknown },
    };
    for (const auto& c : cases) {
        Make(4);
        QWidget detail;
        L->SetDetailControl(&detail);
        L->SetShowDetailKey(c.Setting);
        L->SetSelectedItemIndex(1);
        int shown = 0;
        L->OnShowDetail = [&](TObject*, int) { ++shown; };
        // The three keys are pressed on the same list, so an opened detail is hidden and the
        // counter zeroed before the next one. Otherwise a key would meet a detail that is already
        // showing.
        for (Qt::Key k : { Qt::Key_Space, Qt::Key_F2, Qt::Key_Return }) {
            S->Key(k);
            EXPECT_EQ(shown, k == c.Opens ? 1 : 0) << int(c.Setting) << " key " << k;
            if (shown)
                L->HideDetails();
            shown = 0;
        }
        S.reset(); // gives the detail back before it goes
    }
}

TEST_F(KeyFixture, PersistSelectionAlwaysTakesTheDetailBranchForEveryKey)
{
    Make(4);
    QWidget detail;
    L->SetDetailControl(&detail);
    L->SetSelectionMode(TSelectionMode::sPersistSelectionAlways);
    L->SetSelectedItemIndex(2);
    int shown = 0;
    L->OnShowDetail = [&](TObject*, int i) {
        ++shown;
        EXPECT_EQ(i, 2);
    };
    // X is not one of the keys ShowDetailKey can name, yet in this mode it must open the detail
    // for the selected item 2.
    S->Key(Qt::Key_X);
    EXPECT_EQ(shown, 1);
    S->Key(Qt::Key_Shift); // modifier keys alone take no branch
    EXPECT_EQ(shown, 1);
    // The list is destroyed while the local detail widget still exists, as the list holds a
    // pointer to it.
    S.reset();
}

TEST_F(KeyFixture, TypeAheadSelectsGlidesAndExpires)
{
    Make(0);
    QStringList captions;
    // Numbers are padded to two digits, as in "Entry 07". None of these captions starts with "k",
    // so only the three replacements below can match.
    for (int i = 0; i < 30; ++i)
        captions << QString("Entry %1").arg(i, 2, 10, QChar('0'));
    captions[17] = "Kiwi";
    captions[21] = "kite";
    captions[12] = "Kangaroo";
    S->SetCaptions(captions);
    L->SetKeyBoardLookup(true);
    // "k" selects 12, the first match from the top. "ki" then matches both 17 and 21, and the
    // lower index wins although its caption has a capital K.
    S->Type("ki");
    EXPECT_EQ(L->SelectedItemIndex(), 17);
    EXPECT_EQ(L->LookupKey(), "ki");
    EXPECT_EQ(Selected.back(), 17);
    EXPECT_EQ(Changes.back(), std::make_pair(12, 17)); // "k" found the kangaroo first
    // The row glides to the top of the content area.
    for (int t = 0; t < 99; ++t)
        L->AnimateSmoothPos();
    EXPECT_EQ(RowTop(17), L->Header()->GetHeight());
    EXPECT_EQ(L->LookupKey(), "ki"); // 99 ticks after the key it is still there
    L->AnimateSmoothPos();
    EXPECT_EQ(L->LookupKey(), ""); // the hundredth clears it

    // A character that makes the text match nothing clears it.
    S->Type("kq");
    EXPECT_EQ(L->LookupKey(), "");
    // "k" had already moved the selection to 12. The failed "kq" clears the text but leaves the
    // selection where it was.
    EXPECT_EQ(L->SelectedItemIndex(), 12);
    // Backspace takes the last character back; an arrow clears the text.
    S->Type("kix");
    EXPECT_EQ(L->LookupKey(), "");
    S->Type("ki");
    S->Key(Qt::Key_Backspace);
    EXPECT_EQ(L->LookupKey(), "k");
    // Backspace searches again with the shortened text, so the selection returns from 17 to 12,
    // the first match for "k".
    EXPECT_EQ(L->SelectedItemIndex(), 12);
    S->Key(Qt::Key_Down);
    EXPECT_EQ(L->LookupKey(), "");
}

TEST_F(KeyFixture, KeysOnAnEmptyListDoNothing)
{
    Make(0);
    // One key each for stepping, jumping to an end, paging and opening the detail, since each
    // could compute an index from a count of zero.
    for (Qt::Key k : { Qt::Key_Down, Qt::Key_End, Qt::Key_PageUp, Qt::Key_Space })
        S->Key(k);
    EXPECT_EQ(L->SelectedItemIndex(), -1);
    EXPECT_TRUE(Selected.empty());
    EXPECT_TRUE(Clicks.empty()); // no click event for no item
}

} // namespace
