/*
 * Sends simulated mouse, wheel and help events to a shown list box and checks the scroll position,
 * selection, raised events, detail control and hint that follow. Two tests call the glide and
 * flick arithmetic directly; the others use InputFixture, where Make comes first because it builds
 * the list and the click log. Time is the counter S->Now, moved by hand, so the amount added
 * between press and release decides whether a drag throws the list. Movement then comes from
 * ticks: AnimateSmoothPos runs one, TickUntilIdle runs them until the list rests.
 */
#include "ListBoxTestSupport.h"

#include <QApplication>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace lbtest;
using enum TVorevAvuLuxSmoothListBoxGraphicType;
using TSelectionMode = TVorevAvuLuxSmoothListBoxSelectionMode;

namespace {

// AnimateStep changes the position it is given and returns whether it moved. A step below one
// pixel still moves one, so 0 with 0.2 becomes 1; at the target it returns false, which is what
// ends a glide.
TEST(ListBoxAnimateStep, StepsTowardsTheTargetAndArrivesExactly)
{
    struct Case {
        int Pos, Target;
        double Step;
        int After;
        bool Moved;
    } cases[] = {
        { 0, 100, 25.0, 25, true },
        { 100, 0, 25.0, 75, true },
        { 0, 100, 0.2, 1, true }, // at least one pixel
        { 98, 100, 1.0, 99, true },
        { 99, 100, 1.0, 100, true },
        { 100, 100, 5.0, 100, false },
        { 10, 0, 2.5, 8, true }, // 7.5 rounds to 8
        { -50, 0, 50.0, 0, true },
    };
    for (const Case& c : cases) {
        int p = c.Pos;
        EXPECT_EQ(AnimateStep(p, c.Target, 1, c.Step), c.Moved) << c.Pos << "->" << c.Target;
        EXPECT_EQ(p, c.After) << c.Pos << "->" << c.Target;
    }
    // A glide of 1/d of the remaining distance never overshoots.
    int p = -50;
    int ticks = 0;
    // Sixteenths shrink as the target nears: -50 moves by 50 / 16 = 3.125 to -47, and from 16
    // pixels on the one-pixel minimum carries it to 0. The cap of 1000 ends the loop should a step
    // ever stall.
    while (AnimateStep(p, 0, 1, std::abs(p) / 16.0) && ticks < 1000) {
        EXPECT_LE(p, 0);
        ++ticks;
    }
    EXPECT_EQ(p, 0);
}

// With distance d and time t the throw is d * d / t and the speed d / t: 100 pixels in 100 give
// 100 and 1.0, in 50 they give 200 and 2.0. The sign follows the direction, negative when the
// pointer went down. A time of 0, or of 501, gives no throw and leaves the speed as it was, here
// 7.
TEST(ListBoxFlick, ThrowIsTheSquareOfTheDistanceOverTheTime)
{
    double sp = 7;
    EXPECT_EQ(FlickThrow(200, 300, 100, sp), 100); // pushed up: the target moves down the list
    EXPECT_DOUBLE_EQ(sp, 1.0);
    EXPECT_EQ(FlickThrow(300, 200, 50, sp), -200);
    EXPECT_DOUBLE_EQ(sp, 2.0);
    sp = 7;
    EXPECT_EQ(FlickThrow(300, 200, 0, sp), 0);
    EXPECT_EQ(FlickThrow(300, 200, 501, sp), 0);
    EXPECT_DOUBLE_EQ(sp, 7.0);
}

// S owns the list and L points into it, so L changes with each Make. Clicks collects the indexes
// from OnItemClick and is not cleared by Make; a test that replaces that handler no longer fills
// it.
struct InputFixture : ::testing::Test {
    std::unique_ptr<ShownList> S;
    TVorevAvuLuxSmoothListBox* L = nullptr;
    std::vector<int> Clicks;
    void Make(int Items = 30)
    {
        S = std::make_unique<ShownList>(Items);
        L = S->List;
        L->OnItemClick = [this](TObject*, int i) { Clicks.push_back(i); };
    }
    void Press(int X, int Y, Qt::KeyboardModifiers M = {})
    {
        QTest::mousePress(L, Qt::LeftButton, M, QPoint(X, Y));
    }
    void Move(int X, int Y) { QTest::mouseMove(L, QPoint(X, Y)); }
    void Release(int X, int Y, Qt::KeyboardModifiers M = {})
    {
        QTest::mouseRelease(L, Qt::LeftButton, M, QPoint(X, Y));
    }
    void ClickRow(int Row, Qt::KeyboardModifiers M = {})
    {
        // The height is worked out once, before the press, so press and release share one point
        // even if the press moves the list, and the pair counts as a click.
        const int y = RowMiddle(L, Row);
        Press(60, y, M);
        S->Now += 50;
        Release(60, y, M);
        S->Now += 1000;
    }
    void Wheel(int Delta)
    {
        // The pixel delta is left null so that the angle delta carries the turn; 120 is one notch,
        // positive away from the user. sendEvent returns after the list has handled it.
        QWheelEvent e(QPointF(60, 100), L->mapToGlobal(QPointF(60, 100)), QPoint(), QPoint(0, Delta),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(L, &e);
    }
};

// A drag of 60 down from position 0 asks for -60 but is held at -50. The move sent after the
// release lets the list judge the gesture, and ticks then bring it back to 0.
TEST_F(InputFixture, DragPastTheTopHoldsAtFiftyAndGlidesBack)
{
    Make();
    Press(100, 100);
    Move(100, 130);
    Move(100, 160);
    EXPECT_EQ(L->GetPosition(), -50);
    S->Now += 800; // a slow release: no flick
    Release(100, 160);
    Move(101, 160);
    EXPECT_TRUE(L->TimerRunning());
    S->TickUntilIdle();
    EXPECT_EQ(L->GetPosition(), 0);
    EXPECT_EQ(L->CurrentScPos(), 0);
    // Once the indicator has faded the timer rests.
    EXPECT_FALSE(L->TimerRunning());
    EXPECT_EQ(L->ScrollIndicator()->FAnimateOpacity, 0);
}

TEST_F(InputFixture, FlickThrowsTheTargetAndTheTicksGlideThere)
{
    Make(60);
    std::vector<double> scrolled;
    L->OnScroll = [&](TObject*, double Cur, double) { scrolled.push_back(Cur); };
    Press(100, 300);
    Move(100, 250);
    Move(100, 200);
    EXPECT_EQ(L->GetPosition(), 100);
    S->Now += 100;
    Release(100, 200);
    Move(101, 200); // the first move after the release evaluates the flick
    // The drag itself moved the list by 100. The throw adds 100 * 100 / 100 = 100 to that, so the
    // target is 200, at a speed of 100 / 100 = 1.0.
    EXPECT_EQ(L->ScPosTo(), 200);
    EXPECT_DOUBLE_EQ(L->FlickSpeed(), 1.0);
    S->TickUntilIdle();
    EXPECT_EQ(L->GetPosition(), 200);
    ASSERT_FALSE(scrolled.empty());
    EXPECT_EQ(scrolled.back(), 200.0);
}

TEST_F(InputFixture, ReleaseFurtherThanOnePixelIsNotAClick)
{
    Make();
    const int y = RowMiddle(L, 2);
    const struct {
        int Dy;
        bool Click;
    } cases[] = { { 0, true }, { 1, true }, { -1, true }, { 2, false }, { -3, false } };
    for (const auto& c : cases) {
        Clicks.clear();
        L->SetSelectedItemIndex(-1);
        Press(60, y);
        Move(60, y + c.Dy);
        S->Now += 40;
        Release(60, y + c.Dy);
        S->Now += 1000;
        EXPECT_EQ(!Clicks.empty(), c.Click) << c.Dy;
        EXPECT_EQ(L->SelectedItemIndex(), c.Click ? 2 : -1) << c.Dy;
        // A pass that dragged may have scrolled the list, and y was worked out once for row 2 at
        // position 0.
        L->SetScrollPosition(0);
    }
}

TEST_F(InputFixture, DraggingDeselectsOnlyInAutoDeselectMode)
{
    for (TSelectionMode mode : { TSelectionMode::sAutoDeselect, TSelectionMode::sPersistSelection }) {
        Make();
        L->SetSelectionMode(mode);
        ClickRow(1);
        ASSERT_TRUE(L->Items()->Items(1)->Selected());
        Press(60, 200);
        Move(60, 170);
        S->Now += 700;
        Release(60, 170);
        const bool keep = mode == TSelectionMode::sPersistSelection;
        EXPECT_EQ(L->Items()->Items(1)->Selected(), keep) << int(mode);
        // What the user sees: the row keeps or loses the selected fill.
        SolidFill(L->ItemAppearance()->Fill(), 0x0000C0);
        SolidFill(L->ItemAppearance()->FillSelected(), 0xC00000);
        const QImage img = S->Render();
        EXPECT_EQ(img.pixel(120, RowMiddle(L, 1)) == Rgb(0xC00000), keep) << int(mode);
    }
}

TEST_F(InputFixture, WheelMovesOneRowAndStopsAtTheTop)
{
    Make();
    Wheel(120); // away from the user, at the top already
    S->TickUntilIdle();
    EXPECT_EQ(L->GetPositionTo(), 0);
    EXPECT_EQ(L->GetPosition(), 0);
    Wheel(-120);
    // The second notch comes before the ticks are run, so it has to add to the first one's target:
    // 30 + 30 = 60.
    Wheel(-120);
    EXPECT_DOUBLE_EQ(L->FlickSpeed(), 4.0);
    S->TickUntilIdle();
    EXPECT_EQ(L->GetPosition(), 60);
}

TEST_F(InputFixture, PressOnANotesLinkRaisesTheAnchorAndDoesNotDrag)
{
    Make(3);
    TItem* it = L->Items()->Items(1);
    it->SetNotes("<a href=\"http://example.org/x\">a long enough link text</a>");
    L->ItemAppearance()->SetHeight(60);
    S->Render();
    QString anchor;
    int anchorItem = -1;
    L->OnItemAnchorClick = [&](TObject*, const QString& A, int i) {
        anchor = A;
        anchorItem = i;
    };
    const TRect n = it->NotesR();
    ASSERT_FALSE(n.IsEmpty());
    const QPoint at(n.Left + 4, (n.Top + n.Bottom) / 2 - L->GetPosition());
    Move(at.x(), at.y());
    EXPECT_EQ(L->Cursor(), crHandPoint);
    Press(at.x(), at.y());
    // Checked before the release: the link is raised by the press. That press belongs to the link,
    // so the move of 40 that follows must not scroll.
    EXPECT_EQ(anchor, "http://example.org/x");
    EXPECT_EQ(anchorItem, 1);
    const int before = L->CurrentScPos();
    Move(at.x(), at.y() - 40);
    EXPECT_EQ(L->CurrentScPos(), before);
    Release(at.x(), at.y() - 40);
    Move(200, 300);
    EXPECT_EQ(L->Cursor(), crDefault);
}

TEST_F(InputFixture, ShiftAndCtrlSelectWithMultiSelect)
{
    Make(8);
    L->SetMultiSelect(true);
    std::vector<int> selected;
    L->OnItemSelected = [&](TObject*, int i) { selected.push_back(i); };
    auto flags = [&] {
        QString s;
        for (int i = 0; i < 6; ++i)
            s += L->Items()->Items(i)->Selected() ? '1' : '0';
        return s;
    };
    ClickRow(1);
    ClickRow(4, Qt::ShiftModifier);
    EXPECT_EQ(flags(), "011110");
    ClickRow(0, Qt::ShiftModifier); // the anchor stays at row 1
    EXPECT_EQ(flags(), "110000");
    ClickRow(5, Qt::ControlModifier);
    EXPECT_EQ(flags(), "110001");
    ClickRow(5, Qt::ControlModifier);
    EXPECT_EQ(flags(), "110000");
    // The second 5 is the Ctrl click that took row 5 out of the selection: the event comes for a
    // toggle in either direction.
    EXPECT_EQ(selected, (std::vector<int> { 1, 4, 0, 5, 5 }));
    EXPECT_EQ(Clicks, std::vector<int> { 1 }); // only the plain click is an item click
    // Without MultiSelect, Shift is an ordinary click.
    L->SetMultiSelect(false);
    ClickRow(3, Qt::ShiftModifier);
    EXPECT_EQ(flags(), "000100");
}

TEST_F(InputFixture, GraphicClicksByType)
{
    Make(4);
    std::vector<std::pair<int, bool>> checks, radios;
    std::vector<int> images, buttons;
    L->OnItemCheckClick = [&](TObject*, int i, bool c) { checks.push_back({ i, c }); };
    L->OnItemRadioClick = [&](TObject*, int i, bool c) { radios.push_back({ i, c }); };
    L->OnItemImageClick = [&](TObject*, int i) { images.push_back(i); };
    L->OnItemButtonClick = [&](TObject*, int i) { buttons.push_back(i); };
    L->Items()->Items(0)->SetGraphicLeftType(gtCheckBox);
    L->Items()->Items(1)->SetGraphicLeftType(gtRadio);
    L->Items()->Items(2)->SetGraphicLeftType(gtRadio);
    L->Items()->Items(2)->SetChecked(true);
    L->Items()->Items(3)->SetGraphicRightType(gtButton);
    S->Render();
    auto clickAt = [&](const TRect& R) {
        const QPoint c((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
        Press(c.x(), c.y());
        S->Now += 30;
        Release(c.x(), c.y());
        S->Now += 1000;
    };
    clickAt(L->Items()->Items(0)->GraphicLeftRect());
    clickAt(L->Items()->Items(1)->GraphicLeftRect());
    clickAt(L->Items()->Items(3)->GraphicRightRect());
    EXPECT_EQ(checks, (std::vector<std::pair<int, bool>> { { 0, true } }));
    EXPECT_EQ(radios, (std::vector<std::pair<int, bool>> { { 1, true } }));
    EXPECT_FALSE(L->Items()->Items(2)->Checked()); // one radio of the list is on
    EXPECT_EQ(buttons, std::vector<int> { 3 });
    EXPECT_TRUE(Clicks.empty()); // graphics do not select
    // CheckSelection tells whether a press at a point would select the row: not on the left
    // graphic, but on the caption area of the same row.
    EXPECT_FALSE(L->CheckSelection(L->Items()->Items(0)->GraphicLeftRect().Left + 1, RowMiddle(L, 0)));
    EXPECT_TRUE(L->CheckSelection(150, RowMiddle(L, 0)));
    EXPECT_EQ(L->GraphicClicked(), TVorevAvuLuxSmoothListBoxGraphicClicked::cRight);
}

TEST_F(InputFixture, HoverRaisesEnterAndLeaveOncePerItem)
{
    Make(5);
    std::vector<std::string> log;
    L->OnItemMouseEnter = [&](TObject*, int i) { log.push_back("enter " + std::to_string(i)); };
    L->OnItemMouseLeave = [&](TObject*, int i) { log.push_back("leave " + std::to_string(i)); };
    Move(60, RowMiddle(L, 0));
    Move(62, RowMiddle(L, 0));
    Move(60, RowMiddle(L, 2));
    Move(60, 300); // below the rows
    // The move from x 60 to 62 stays on row 0 and adds nothing. Five rows of 30 under a header of
    // 40 end at 190, so y 300 leaves row 2 without entering another.
    EXPECT_EQ(log, (std::vector<std::string> { "enter 0", "leave 0", "enter 2", "leave 2" }));
}

TEST_F(InputFixture, DetailSlidesInAndOut)
{
    Make(5);
    QWidget elsewhere;
    // Given a parent of its own so that the end of the test can check where the list returns it.
    // elsewhere is a local, so the list has to be reset before it goes out of scope.
    auto* detail = new QWidget(&elsewhere);
    L->SetDetailControl(detail);
    L->SetDetailSpeedFactor(0);
    std::vector<int> shown, hidden;
    L->OnShowDetail = [&](TObject*, int i) { shown.push_back(i); };
    L->OnHideDetail = [&](TObject*, int i) { hidden.push_back(i); };
    ClickRow(2);
    EXPECT_EQ(shown, std::vector<int> { 2 });
    EXPECT_EQ(detail->parentWidget(), L); // taken over on first use
    EXPECT_EQ(L->DetailStatus(), TVorevAvuLuxSmoothListBoxDetailStatus::dsDetailsVisible);
    L->AnimateSmoothPos();
    EXPECT_EQ(detail->x(), 0); // DetailSpeedFactor 0 arrives in the first tick
    EXPECT_TRUE(detail->isVisible());
    // The list is 250 by 350, and the detail fills what header and footer of 40 each leave: top
    // 40, height 270.
    EXPECT_EQ(detail->geometry(), QRect(0, 40, 250, 350 - 80));

    // While shown, moves and the wheel leave the list alone.
    Wheel(-120);
    EXPECT_EQ(L->ScPosTo(), 0);

    L->HideDetails();
    EXPECT_EQ(hidden, std::vector<int> { 2 });
    L->AnimateSmoothPos();
    // One tick takes the detail to the right edge, yet it is hidden in a later tick, so the test
    // looks at the state between the two.
    EXPECT_EQ(detail->x(), L->InsideRect().Right);
    EXPECT_TRUE(detail->isVisible()); // still visible while it slides
    S->TickUntilIdle();
    EXPECT_FALSE(detail->isVisible());
    EXPECT_FALSE(L->HasDetailPicture());
    EXPECT_FALSE(L->TimerRunning());
    // The list box only borrows the control: it outlives the list box.
    QPointer<QWidget> alive(detail);
    S.reset();
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(alive->parentWidget(), &elsewhere);
}

TEST_F(InputFixture, ThePictureOfTheListSlidesOutAheadOfTheDetail)
{
    Make(3);
    SolidFill(L->ItemAppearance()->Fill(), 0xFFFFFF);
    L->Items()->Items(0)->SetCaption("WWWWWW");
    L->Items()->Items(0)->CaptionFont()->SetColor(clBlack);
    auto* detail = new QWidget;
    L->SetDetailControl(detail);
    L->clearFocus(); // no focus outline in the way
    // Fixed to the first row's caption place before anything slides. blackIn counts there the
    // pixels darker than grey 60, and the first render must find some, or the later 0 would prove
    // nothing.
    const TRect captionArea(
        20, L->DisplayList().GetItem(0)->ItemRect.Top, 60, L->DisplayList().GetItem(0)->ItemRect.Bottom);
    auto blackIn = [&](const QImage& Img) {
        int n = 0;
        for (int y = captionArea.Top; y < captionArea.Bottom; ++y)
            for (int x = captionArea.Left; x < captionArea.Right; ++x)
                n += qGray(Img.pixel(x, y)) < 60 ? 1 : 0;
        return n;
    };
    ASSERT_GT(blackIn(S->Render()), 0);
    L->ShowDetails(0, false);
    L->AnimateSmoothPos(); // a quarter of the way in
    ASSERT_GT(detail->x(), 100);
    ASSERT_TRUE(L->HasDetailPicture());
    // The caption moved left with the picture, out of its old place.
    EXPECT_EQ(blackIn(S->Render()), 0);
    delete detail;
}

// With no time passed the flick has nothing to divide by and gives 0. The list also stays at -50
// instead of returning to 0, unlike in the earlier drag test, where 800 passes before the release.
TEST_F(InputFixture, PressAndReleaseInTheSameTickNeitherGlidesNorFlicks)
{
    Make();
    Press(100, 100);
    Move(100, 130);
    Move(100, 160);
    Release(100, 160); // the clock did not move
    Move(101, 160);
    EXPECT_FALSE(L->Animating());
    S->TickUntilIdle();
    EXPECT_EQ(L->GetPosition(), -50);
}

TEST_F(InputFixture, DetailPlacesItselfAfterItemChangesAndResizes)
{
    Make(5);
    auto* detail = new QWidget;
    auto* own = new QWidget;
    L->SetDetailControl(detail);
    L->Items()->Items(3)->SetDetailControl(own);
    L->ShowDetails(-1, false); // nothing selected: nothing happens
    EXPECT_EQ(L->CurrentDetailControl(), nullptr);
    L->ShowDetails(3, true); // the item's own control wins; one tick runs at once
    EXPECT_EQ(L->CurrentDetailControl(), own);
    S->TickUntilIdle();
    ASSERT_EQ(own->x(), 0);
    L->Items()->Items(0)->SetCaption("changed");
    EXPECT_EQ(own->x(), L->Width()); // slides in again after the change
    S->TickUntilIdle();
    EXPECT_EQ(own->x(), 0);
    // A resize, unlike the item change above, does not start the slide again: the detail stays at
    // 0 and takes the new width at once, with no tick in between.
    L->SetBounds(10, 10, 300, 360);
    EXPECT_EQ(own->x(), 0);
    EXPECT_EQ(own->width(), L->InsideRect().Right + 1);
    delete detail;
    delete own;
}

TEST_F(InputFixture, HeaderAndFooterClicksAndLinks)
{
    Make(3);
    L->Header()->SetCaption("<a href=\"http://example.org/head\">header link text</a>");
    std::vector<QString> anchors;
    std::vector<std::pair<int, int>> headerClicks, footerClicks;
    L->OnAnchorClick = [&](TObject*, const QString& A) { anchors.push_back(A); };
    L->OnHeaderClick = [&](TObject*, int X, int Y) { headerClicks.push_back({ X, Y }); };
    L->OnFooterClick = [&](TObject*, int X, int Y) { footerClicks.push_back({ X, Y }); };
    const TRect cap = L->GetHeaderFooterCaptionRect(L->Header(), true);
    ASSERT_FALSE(cap.IsEmpty());
    const QPoint c((cap.Left + cap.Right) / 2, (cap.Top + cap.Bottom) / 2);
    Press(c.x(), c.y());
    Release(c.x(), c.y());
    Press(20, 330);
    Release(20, 330);
    EXPECT_EQ(anchors, std::vector<QString> { "http://example.org/head" });
    // The press on the link raises both OnAnchorClick and OnHeaderClick. The footer takes the last
    // 40 of the 350 pixels, from 310 on, so y 330 is its middle.
    EXPECT_EQ(headerClicks, (std::vector<std::pair<int, int>> { { c.x(), c.y() } }));
    EXPECT_EQ(footerClicks, (std::vector<std::pair<int, int>> { { 20, 330 } }));
}

TEST_F(InputFixture, LookupBarJumpsToTheFirstItemOfALetter)
{
    Make(0);
    L->Items()->BeginUpdate();
    for (const char* c : { "Apple", "Bean", "Carrot", "Date", "Egg", "Fig", "Grape", "Ham", "Iris", "Jam",
             "Kiwi", "Lime", "Mango", "Nut", "Oat", "Pea" })
        L->Items()->Add()->SetCaption(c);
    L->Items()->EndUpdate();
    std::vector<std::pair<int, QString>> clicks;
    L->OnLookUpClick = [&](TObject*, int k, const QString& v) { clicks.push_back({ k, v }); };
    const auto entries = L->LookupBarEntries();
    const auto& m = entries['M' - 'A'];
    ASSERT_TRUE(m.Enabled);
    const int x = L->InsideRect().Right - L->LookUpSize() / 2;
    const int y = m.Y + 5;
    Press(x, y);
    Release(x, y);
    ASSERT_EQ(clicks.size(), 1u);
    // The key counts letters from 1, so M is 13, while its entry has index 12. One item per letter
    // from A to P puts Mango at row 12, with 12 * 30 = 360 pixels of rows above it.
    EXPECT_EQ(clicks[0], std::make_pair(13, QString("M")));
    EXPECT_EQ(L->GetPosition(), 12 * 30);
    // A disabled entry does nothing.
    const auto& z = entries['Z' - 'A'];
    ASSERT_FALSE(z.Enabled);
    Press(x, z.Y + 5);
    Release(x, z.Y + 5);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(InputFixture, ScrollToItemBringsTheRowIntoView)
{
    Make(30);
    L->ScrollToItem(25);
    const TRect row = L->DisplayList().GetItem(25)->ItemRect;
    // The row ends just above the footer.
    EXPECT_EQ(L->GetPosition(), row.Bottom + 40 - L->Height());
    EXPECT_EQ(L->SelectedItemIndex(), 25);
    EXPECT_EQ(L->ScrollIndicator()->FAnimateOpacity, L->ScrollIndicator()->Opacity());
    L->ScrollToItem(2); // above the view: it comes in under the header
    EXPECT_EQ(L->GetPosition(), L->DisplayList().GetItem(2)->ItemRect.Top - 40);
    // An index past the end is ignored: the selection stays at row 2.
    L->ScrollToItem(99);
    EXPECT_EQ(L->SelectedItemIndex(), 2);
    S->TickUntilIdle();
    EXPECT_FALSE(L->TimerRunning());
}

TEST_F(InputFixture, CustomLookupBarJumpsToTheCategory)
{
    Make(0);
    L->SetCategoryType(TVorevAvuLuxSmoothListBoxCategoryType::custom);
    auto* fruit = L->Categories()->Add();
    fruit->SetText("Fruit");
    fruit->SetLookupText("F");
    auto* veg = L->Categories()->Add();
    veg->SetText("Veg");
    veg->SetLookupText("V");
    L->Items()->BeginUpdate();
    for (int i = 0; i < 40; ++i) {
        TItem* it = L->Items()->Add();
        it->SetCategoryID(i < 20 ? 0 : 1);
    }
    L->Items()->EndUpdate();
    std::vector<std::pair<int, QString>> clicks;
    L->OnLookUpClick = [&](TObject*, int k, const QString& v) { clicks.push_back({ k, v }); };
    const auto entries = L->LookupBarEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[1].Enabled);
    const int x = L->InsideRect().Right - L->LookUpSize() / 2;
    Press(x, entries[1].Y + 5);
    Release(x, entries[1].Y + 5);
    ASSERT_EQ(clicks.size(), 1u);
    // In a custom bar the key is the category's index from 0, so Veg gives 1; the letter bar
    // counts from 1.
    EXPECT_EQ(clicks[0], std::make_pair(1, QString("V")));
    // The first vegetable comes to rest right under the header.
    EXPECT_EQ(L->GetPosition(), 20 * 30);
    EXPECT_EQ(L->DisplayList().GetItem(20)->ItemRect.Top - L->GetPosition(), L->Header()->GetHeight());
}

TEST_F(InputFixture, HintComesFromTheItemAndTheHandler)
{
    Make(3);
    L->SetShowHint(true);
    L->SetHint("list");
    L->Items()->Items(1)->SetHint("item one");
    auto tipAt = [&](int Row) {
        const QPoint p(60, RowMiddle(L, Row));
        QHelpEvent e(QEvent::ToolTip, p, L->mapToGlobal(p));
        QApplication::sendEvent(L, &e);
        return QToolTip::text();
    };
    EXPECT_EQ(tipAt(1), "item one");
    // The handler gets the text found so far by reference. Item 2 has no hint of its own, so it
    // starts from the list's and ends as "list row 2".
    L->OnItemHint = [](TObject*, int Row, QString& H) { H += QString(" row %1").arg(Row); };
    EXPECT_EQ(tipAt(2), "list row 2");
    CancelHint();
}

// Handlers that delete the clicked item: nothing of it is touched after
// them (shows under a memory checker), and the list goes on working.
TEST_F(InputFixture, ClickHandlersMayDeleteTheirItem)
{
    for (const bool onButton : { true, false }) {
        SCOPED_TRACE(onButton ? "button handler" : "item click handler");
        Make(4);
        L->SetShowDetailClick(TVorevAvuLuxSmoothListBoxShowDetailClick::sdOnClick);
        L->Items()->Items(1)->SetGraphicRightType(gtButton);
        auto remove = [this](TObject*, int i) { L->Items()->Delete(i); };
        (onButton ? L->OnItemButtonClick : L->OnItemClick) = remove;
        S->Render();
        const TRect R = L->Items()->Items(1)->GraphicRightRect();
        const QPoint c
            = onButton ? QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2) : QPoint(60, RowMiddle(L, 1));
        Press(c.x(), c.y());
        S->Now += 30;
        Release(c.x(), c.y());
        S->Now += 1000;
        ASSERT_EQ(L->Items()->Count(), 3);
        EXPECT_EQ(L->SelectedItemIndex(), -1);
        ClickRow(1);
        // In the first pass the deleting handler sits on the button, so a plain row click leaves 3
        // items; in the second it sits on the row click and removes another, leaving 2.
        EXPECT_EQ(L->Items()->Count(), onButton ? 3 : 2);
    }
}

// A tap while the list glides catches it: the list stops where it is, stays
// there, and the tap is not a click on the row under it.
TEST_F(InputFixture, TapDuringAGlideStopsTheList)
{
    Make(60);
    Press(100, 300); // a flick throws the target 100 pixels on
    Move(100, 250);
    Move(100, 200);
    S->Now += 100;
    Release(100, 200);
    Move(101, 200);
    ASSERT_EQ(L->ScPosTo(), 200);
    // Three ticks bring the list part of the way from 100 to 200, so the tap comes while it is
    // moving; the two asserts make sure of that.
    for (int i = 0; i < 3; ++i)
        L->AnimateSmoothPos();
    const int caught = L->GetPosition();
    ASSERT_GT(caught, 100); // it is gliding
    ASSERT_LT(caught, 200);
    Clicks.clear();
    const int y = 160; // more than a pixel from the position the tap is compared with
    Press(60, y);
    S->Now += 30;
    Release(60, y);
    EXPECT_EQ(L->GetPosition(), caught);
    // The target has to drop to the caught position too, or the next ticks would take the list on
    // to 200.
    EXPECT_EQ(L->ScPosTo(), caught);
    S->TickUntilIdle();
    EXPECT_EQ(L->GetPosition(), caught);
    EXPECT_TRUE(Clicks.empty());
    EXPECT_EQ(L->SelectedItemIndex(), -1);
}

// A double click raises OnItemDblClick for the row under it and, by
// ShowDetailClick, opens the detail; its second press never drags.
TEST_F(InputFixture, DoubleClickRaisesItsEventAndOpensTheDetailByMode)
{
    using enum TVorevAvuLuxSmoothListBoxShowDetailClick;
    // The mode decides what opens the detail and the point decides whether the detail image is
    // hit. The last two land on the caption while their modes ask for the image, so OnItemDblClick
    // comes but no detail does.
    struct Case {
        const char* Name;
        TVorevAvuLuxSmoothListBoxShowDetailClick Mode;
        bool OnDetailImage; // else on the row's caption area
        bool Opens;
    } const cases[] = {
        { "on double click", sdOnDblClick, false, true },
        { "on the detail image's double click", sdOnDetailImageDblClick, true, true },
        { "the detail image's double click elsewhere", sdOnDetailImageDblClick, false, false },
        { "on the detail image's click", sdOnDetailImageClick, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Make(30);
        QWidget elsewhere;
        auto* detail = new QWidget(&elsewhere);
        L->SetDetailControl(detail);
        L->SetShowDetailClick(c.Mode);
        L->Items()->Items(2)->SetGraphicLeftType(gtDetailImage);
        L->SetSelectedItemIndex(2);
        S->Render();
        std::vector<int> dbl, shown;
        L->OnItemDblClick = [&](TObject*, int i) { dbl.push_back(i); };
        L->OnShowDetail = [&](TObject*, int i) { shown.push_back(i); };
        const TRect g = L->Items()->Items(2)->GraphicLeftRect();
        const QPoint at = c.OnDetailImage ? QPoint((g.Left + g.Right) / 2, (g.Top + g.Bottom) / 2)
                                          : QPoint(120, RowMiddle(L, 2));
        Press(at.x(), at.y());
        Release(at.x(), at.y());
        EXPECT_TRUE(dbl.empty());
        QTest::mouseDClick(L, Qt::LeftButton, {}, at); // the press that completes it
        EXPECT_EQ(dbl, std::vector<int> { 2 });
        EXPECT_EQ(shown, c.Opens ? std::vector<int> { 2 } : std::vector<int> {});
        // With the detail open a move leaves the list alone anyway, so the drag is tried where
        // nothing opened. The button is still down, and 40 pixels would scroll after an ordinary
        // press.
        if (!c.Opens) {
            Move(at.x(), at.y() - 40);
            EXPECT_EQ(L->GetPosition(), 0);
        }
        Release(at.x(), at.y() - 40);
        S.reset(); // hands the detail back while its parent is there
    }
}

} // namespace
