/*
 * Tests two gestures of the smooth list box: moving an item by dragging it with Alt held, and
 * opening and closing the drop-down of an item's button. DragFixture fills the list with numbered
 * captions and DropDownFixture gives one item a drop-down button and supplies the control to show.
 * Both write handler calls into Log, so a test can compare which events came and in what order.
 * Timers are stepped by hand through DragSmoothPos and TimerEvent, which makes the automatic
 * scrolling and the short closing state of a drop-down repeatable.
 */
#include "ListBoxTestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace lbtest;
using enum TVorevAvuLuxSmoothListBoxGraphicType;

namespace {

// The captions R0, R1 and so on name the starting rows, so Order shows where an item has gone
// after a drop.
struct DragFixture : ::testing::Test {
    std::unique_ptr<ShownList> S;
    TVorevAvuLuxSmoothListBox* L = nullptr;
    QStringList Log;
    void Make(int Items)
    {
        S = std::make_unique<ShownList>(0);
        L = S->List;
        QStringList captions;
        for (int i = 0; i < Items; ++i)
            captions << QString("R%1").arg(i);
        S->SetCaptions(captions);
        L->OnItemDragStart = [this](TObject*, int Row, bool&) { Log << QString("start %1").arg(Row); };
        L->OnItemDragDrop
            = [this](TObject*, int From, int To, bool&) { Log << QString("drop %1 %2").arg(From).arg(To); };
        L->OnItemDragEnd = [this](TObject*, int i) { Log << QString("end %1").arg(i); };
    }
    QStringList Order() const
    {
        QStringList o;
        for (int i = 0; i < L->Items()->Count(); ++i)
            o << L->Items()->Items(i)->Caption();
        return o;
    }
    // A move with the left button held and the given keys, as Qt delivers it.
    void MoveHeld(int X, int Y, Qt::KeyboardModifiers M)
    {
        // QTest::mouseMove takes no keyboard modifiers, so the event is built by hand. A move has
        // no button of its own; the held one goes into the button state.
        const QPointF p(X, Y);
        QMouseEvent e(QEvent::MouseMove, p, L->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, M);
        QApplication::sendEvent(L, &e);
    }
    // Alt-drags from the middle of display row From towards row To, in steps.
    void AltDrag(int From, int To)
    {
        // Both ends are measured before the press, so that scrolling during the drag cannot shift
        // the goal. From row 2 to 5 the way is 90 pixels in moves of 30. The button is left down
        // for the caller to release.
        const int y0 = RowMiddle(L, From), y1 = RowMiddle(L, To);
        QTest::mousePress(L, Qt::LeftButton, Qt::AltModifier, QPoint(60, y0));
        for (int s = 1; s <= 3; ++s)
            MoveHeld(60, y0 + (y1 - y0) * s / 3, Qt::AltModifier);
    }
};

TEST_F(DragFixture, AnAltDragMovesTheItemAndKeepsTheSelection)
{
    Make(10);
    L->SetSelectedItemIndex(4); // R4
    std::vector<std::pair<int, int>> overs;
    L->OnItemDragOver = [&](TObject*, int Drag, int Over) { overs.push_back({ Drag, Over }); };
    const QPoint origin = L->mapToGlobal(QPoint(0, 0));
    AltDrag(2, 5);
    QWidget* image = L->DragItemForm();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isVisible());
    EXPECT_NEAR(image->windowOpacity(), 200 / 255.0, 0.01); // semi-transparent
    EXPECT_EQ(image->size(), QSize(L->DisplayList().GetItem(2)->ItemRect.Width(), 30));
    // The image follows the pointer: row 2's top plus the pointer's way.
    EXPECT_EQ(image->y(), origin.y() + 40 + 2 * 30 + (RowMiddle(L, 5) - RowMiddle(L, 2)));
    ASSERT_FALSE(overs.empty());
    EXPECT_EQ(overs.back(), std::make_pair(2, 5));
    QTest::mouseRelease(L, Qt::LeftButton, Qt::AltModifier, QPoint(60, RowMiddle(L, 5)));
    EXPECT_EQ(L->DragItemForm(), nullptr);
    EXPECT_EQ(Order(), (QStringList { "R0", "R1", "R3", "R4", "R5", "R2", "R6", "R7", "R8", "R9" }));
    // A drag that ends in a drop reports no separate end.
    EXPECT_EQ(Log, (QStringList { "start 2", "drop 2 5" }));
    // R4 keeps its selection but changes its index: taking R2 out from above it moves it from 4 to
    // 3.
    EXPECT_EQ(L->SelectedItemIndex(), 3);
    EXPECT_EQ(L->Items()->SelectedItem()->Caption(), "R4");
}

TEST_F(DragFixture, EscapeCancelsTheDragWithNothingMoved)
{
    Make(10);
    AltDrag(2, 5);
    ASSERT_TRUE(L->ItemDragActive());
    // The button is still down and Alt still held at this point, so the moves that follow must not
    // start a second drag.
    S->Key(Qt::Key_Escape);
    EXPECT_FALSE(L->ItemDragActive());
    EXPECT_EQ(L->DragItemForm(), nullptr);
    // The rest of the gesture does nothing.
    MoveHeld(60, RowMiddle(L, 6), Qt::AltModifier);
    QTest::mouseRelease(L, Qt::LeftButton, Qt::AltModifier, QPoint(60, RowMiddle(L, 6)));
    EXPECT_EQ(Order().first(3), (QStringList { "R0", "R1", "R2" }));
    EXPECT_EQ(Log, (QStringList { "start 2", "end 2" }));
    EXPECT_EQ(L->DragItemForm(), nullptr);
}

TEST_F(DragFixture, ReleasingAltTurnsTheDragIntoAContentDrag)
{
    Make(30);
    AltDrag(3, 1);
    ASSERT_TRUE(L->DragItemForm());
    const int y = RowMiddle(L, 1) - 20;
    // The first move without Alt ends the item drag without a drop. The button is still held, so
    // later moves scroll the content.
    MoveHeld(60, y, Qt::NoModifier);
    EXPECT_EQ(L->DragItemForm(), nullptr);
    EXPECT_EQ(Log, (QStringList { "start 3", "end 3" }));
    // Compared with the position at this point, so it does not matter where the change of gesture
    // left the list. Even from 0 the 40 pixels stay within the pull of 50 allowed past the top.
    const int before = L->GetPosition();
    MoveHeld(60, y + 40, Qt::NoModifier);
    EXPECT_EQ(L->GetPosition(), before - 40); // the content follows the pointer
    QTest::mouseRelease(L, Qt::LeftButton, {}, QPoint(60, 100));
    EXPECT_EQ(Order().first(4), (QStringList { "R0", "R1", "R2", "R3" }));
}

TEST_F(DragFixture, TheImagePinnedAtTheTopScrollsTheListByThePointersOvershoot)
{
    Make(40);
    // At 95 row 3 begins at 40 + 90 - 95 = 35, five pixels under the header, and y 60 is on it.
    L->SetScrollPosition(95);
    const int row = L->YToItem(60, 60, false, true); // the row under the header
    ASSERT_GE(row, 0);
    QTest::mousePress(L, Qt::LeftButton, Qt::AltModifier, QPoint(60, 60));
    MoveHeld(60, 50, Qt::AltModifier);
    // Pushed up past the header the image sits at the top limit; then the
    // pointer goes 10 pixels above it.
    const QPoint origin = L->mapToGlobal(QPoint(0, 0));
    ASSERT_TRUE(L->DragItemForm());
    // Ten pixels up would put the image at 25; it is held at 40, the lower edge of the header. The
    // pointer at 50 is still on it, so nothing scrolls.
    EXPECT_EQ(L->DragAnimateDelta(), 0); // pinned, but the pointer is on the image
    MoveHeld(60, 30, Qt::AltModifier);
    EXPECT_EQ(L->DragItemForm()->y(), origin.y() + 40);
    EXPECT_TRUE(L->DragTimerRunning());
    // The pointer at 30 is 10 above the image's top at 40. That distance is the scroll for each
    // tick, so one tick goes from 95 to 85.
    EXPECT_EQ(L->DragAnimateDelta(), -10);
    L->DragSmoothPos();
    EXPECT_EQ(L->GetPosition(), 85);
    for (int i = 0; i < 20; ++i)
        L->DragSmoothPos();
    EXPECT_EQ(L->GetPosition(), 0); // until the top
    QTest::mouseRelease(L, Qt::LeftButton, Qt::AltModifier, QPoint(60, 30));
    EXPECT_FALSE(L->DragTimerRunning());
    EXPECT_EQ(Log.back(), QString("end %1").arg(row)); // released over the header: no row
}

TEST_F(DragFixture, AStartHandlerCanRefuseAndItemDraggingCanBeOff)
{
    Make(10);
    L->OnItemDragStart = [](TObject*, int, bool& Allow) { Allow = false; };
    AltDrag(2, 5);
    EXPECT_EQ(L->DragItemForm(), nullptr);
    QTest::mouseRelease(L, Qt::LeftButton, Qt::AltModifier, QPoint(60, RowMiddle(L, 5)));
    // The refusing handler is removed, so in the second half the switch alone can be what stops
    // the drag.
    L->OnItemDragStart = nullptr;
    L->SetItemDragging(false);
    AltDrag(2, 5);
    EXPECT_EQ(L->DragItemForm(), nullptr);
    QTest::mouseRelease(L, Qt::LeftButton, Qt::AltModifier, QPoint(60, RowMiddle(L, 5)));
    EXPECT_EQ(Order().first(3), (QStringList { "R0", "R1", "R2" }));
}

// ---------------------------------------------------------------- drop-downs

struct DropDownFixture : ::testing::Test {
    // S comes before L because L is initialised from it.
    ShownList S { 0 };
    TVorevAvuLuxSmoothListBox* L = S.List;
    QSize ControlSize { 120, 80 };
    QStringList Log;
    DropDownFixture()
    {
        // The function reads ControlSize when it is called, so a new size shows up in controls
        // made after the change.
        L->SetDropDownControlClass([this](TVorevAvuLuxSmoothListBox*) {
            auto* w = new QWidget;
            w->resize(ControlSize);
            return w;
        });
        S.SetCaptions({ "a", "b", "c", "d" });
        L->Items()->Items(1)->SetGraphicRightType(gtDropDownButton);
        L->OnItemButtonClick = [this](TObject*, int i) { Log << QString("button %1").arg(i); };
        L->OnItemDropDownShow = [this](TObject*, TItem* I, bool&) { Log << "show " + I->Caption(); };
        // The item can be null here, which is logged as a dash.
        L->OnItemDropDownHide
            = [this](TObject*, TItem* I, bool&) { Log << "hide " + (I ? I->Caption() : "-"); };
        S.Render();
    }
    ~DropDownFixture() override
    {
        // Closes an open drop-down while the fixture is still whole. Log is destroyed before S, so
        // a hide handler run during the list's own destruction would write to a dead object.
        if (L->DropDownForm())
            L->DropDownForm()->hide();
    }
    TRect Button() const { return L->Items()->Items(1)->GraphicRightRect(); }
    void ClickButton()
    {
        const TRect g = Button();
        const QPoint c((g.Left + g.Right) / 2, (g.Top + g.Bottom) / 2);
        QTest::mousePress(L, Qt::LeftButton, {}, c);
        S.Now += 40;
        QTest::mouseRelease(L, Qt::LeftButton, {}, c);
        S.Now += 1000;
    }
    QWidget* Control() const { return L->Items()->Items(1)->DropDownControl(); }
};

TEST_F(DropDownFixture, OpensUnderItsButtonAndEscapeClosesIt)
{
    ClickButton();
    EXPECT_EQ(Log, (QStringList { "button 1", "show b" }));
    QWidget* form = L->DropDownForm();
    ASSERT_TRUE(form->isVisible());
    const TRect g = Button();
    // The drop-down starts 2 pixels left of the button and overlaps its lower edge by 3.
    EXPECT_EQ(form->geometry(), QRect(L->mapToGlobal(QPoint(g.Left - 2, g.Bottom - 3)), ControlSize));
    EXPECT_EQ(Control()->parentWidget(), form);
    EXPECT_TRUE(Control()->isVisible());

    QTest::keyClick(Control(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Log.back(), "hide b");
    EXPECT_EQ(Control()->parentWidget(), L); // given back to the list box
}

TEST_F(DropDownFixture, ASecondClickClosesWithoutReopening)
{
    ClickButton();
    ASSERT_TRUE(L->DropDownForm()->isVisible());
    // The click that closes the drop-down leaves the list in a closing state, which keeps the same
    // click from opening it again. Once the timer has ended that state, the next click opens.
    ClickButton();
    EXPECT_FALSE(L->DropDownForm()->isVisible());
    EXPECT_TRUE(L->DropDownClosing());
    L->TimerEvent(); // 100 ms later the closing state ends
    EXPECT_FALSE(L->DropDownClosing());
    ClickButton();
    EXPECT_TRUE(L->DropDownForm()->isVisible());
}

TEST_F(DropDownFixture, DeactivationClosesUnlessAHandlerKeepsItOpen)
{
    ClickButton();
    bool keep = true;
    // Replaces the logging handler. Clearing Allow refuses the close, and the form stays on
    // screen.
    L->OnItemDropDownHide = [&](TObject*, TItem*, bool& Allow) { Allow = !keep; };
    L->DropDownForm()->close(); // what a click elsewhere does to the popup
    EXPECT_TRUE(L->DropDownForm()->isVisible());
    keep = false;
    L->DropDownForm()->close();
    EXPECT_FALSE(L->DropDownForm()->isVisible());
    // The click on the button that took the activation away closes only.
    EXPECT_TRUE(L->DropDownClosing());
    // This click is used up by the closing state: it opens nothing and ends the state without the
    // timer.
    ClickButton();
    EXPECT_FALSE(L->DropDownForm()->isVisible());
    EXPECT_FALSE(L->DropDownClosing());
}

TEST_F(DropDownFixture, ATallControlOpensAboveTheButton)
{
    // As tall as the screen, so it cannot fit under the button. The size has to change before the
    // controls are made again.
    ControlSize = QSize(100, L->screen()->availableGeometry().height());
    L->SetDropDownControlClass(L->DropDownControlClass()); // the controls are made again
    S.Render();
    ClickButton();
    const TRect g = Button();
    const QPoint under = L->mapToGlobal(QPoint(g.Left - 2, g.Bottom - 3));
    // With under at Bottom - 3, this comes to the button's top less the control's height: the
    // drop-down ends where the button begins.
    EXPECT_EQ(L->DropDownForm()->y(), under.y() - ControlSize.height() - g.Height() + 3);
}

TEST_F(DropDownFixture, AChoiceOrANonNavigationKeyCloses)
{
    ClickButton();
    QStringList chosen;
    L->OnItemDropDownSelect
        = [&](TObject*, TItem*, int i, const QString& V) { chosen << QString("%1 %2").arg(i).arg(V); };
    L->DoItemDropDownSelect(L, L->Items()->Items(1), 1, "picked");
    EXPECT_EQ(chosen, QStringList { "1 picked" });
    EXPECT_FALSE(L->DropDownForm()->isVisible());
    // Ends the closing state left by the choice. Without it the next click would be swallowed
    // instead of opening the drop-down.
    L->TimerEvent();
    ClickButton();
    ASSERT_TRUE(L->DropDownForm()->isVisible());
    S.Key(Qt::Key_X);
    EXPECT_FALSE(L->DropDownForm()->isVisible());
    // An arrow key navigates and leaves a drop-down alone.
    L->TimerEvent();
    ClickButton();
    S.Key(Qt::Key_Down);
    EXPECT_TRUE(L->DropDownForm()->isVisible());
}

TEST_F(DropDownFixture, RemovingTheItemClosesItsOpenDropDown)
{
    ClickButton();
    ASSERT_TRUE(L->DropDownForm()->isVisible());
    // The form is showing a control that belongs to this item, so it has to close before the item
    // goes.
    L->Items()->Delete(1);
    EXPECT_FALSE(L->DropDownForm()->isVisible());
    // HideParent asks about the item last asked for, here none.
    Log.clear();
    L->HideParent();
    EXPECT_EQ(Log, QStringList { "hide -" });
}

} // namespace
