// Rules of the list box that sit between its parts: what a new item takes
// from the default item, text rectangles read for rows never shown, when a
// sideways move drags the control, the keys while the detail is shown, a
// press that no handler takes, and Shift ranges by keys that leave the focus.
#include "ListBoxTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace lbtest;
using enum TVorevAvuLuxSmoothListBoxGraphicType;
using TStatus_ = TVorevAvuLuxSmoothListBoxDetailStatus;

namespace {

std::vector<int> SelectedItems(const TVorevAvuLuxSmoothListBox* L)
{
    std::vector<int> out;
    for (int i = 0; i < L->Items()->Count(); ++i)
        if (L->Items()->Items(i)->Selected())
            out.push_back(i);
    return out;
}

// ---------------------------------------------------------------- progress margin

TEST(ListBoxRules, OnlyAFullCopyTakesTheProgressMargin)
{
    ShownList S(2);
    TVorevAvuLuxSmoothListBox* L = S.List;
    TItem* wide = L->Items()->Items(0);
    wide->SetProgressMargin(9);
    wide->SetProgressWidth(77); // a look setting, taken by every route
    L->SetDefaultItem(wide);
    ASSERT_EQ(L->DefaultItem()->ProgressMargin(), 9);

    struct Case {
        const char* Name;
        std::function<TItem*()> Make;
        int Margin;
    } cases[] = {
        { "a new item takes the default item's look", [&] { return L->Items()->Add(); }, 3 },
        { "AssignVisuals",
            [&] {
                TItem* it = L->Items()->Items(1);
                it->SetProgressMargin(5);
                it->AssignVisuals(wide);
                return it;
            },
            5 },
        { "Assign",
            [&] {
                TItem* it = L->Items()->Add();
                it->Assign(wide);
                return it;
            },
            9 },
    };
    for (const Case& c : cases) {
        const TItem* it = c.Make();
        EXPECT_EQ(it->ProgressWidth(), 77) << c.Name;
        EXPECT_EQ(it->ProgressMargin(), c.Margin) << c.Name;
    }
}

// ---------------------------------------------------------------- rectangles when read

// Rows far below the view are laid out only when looked at; reading their
// rectangles (no UpdateRects first) and hit-testing them must give what a
// layout with the row in view gives, also right after a width change.
TEST(ListBoxRules, RectanglesOfRowsNeverShownAreRightWhenRead)
{
    ShownList S(0, 300, 300);
    TVorevAvuLuxSmoothListBox* L = S.List;
    L->Items()->BeginUpdate();
    for (int i = 0; i < 400; ++i) {
        TItem* it = L->Items()->Add();
        it->SetCaption(QString("Caption %1").arg(i));
        it->SetInfo(QString("v%1").arg(i));
        it->SetNotes(QString("Notes of <b>%1</b> with <a href=\"x\">a link</a>").arg(i));
    }
    L->Items()->EndUpdate();
    S.Render();
    L->SetBounds(L->Left(), L->Top(), 360, 300); // a relayout: every row's texts move

    for (int item : { 150, 399 }) {
        const TItem* it = L->Items()->Items(item);
        const TGPRectF caption = it->Captionr(), info = it->Infor();
        const TRect notes = it->NotesR();
        const TRect row = L->DisplayList().GetItem(L->GetDisplayIndex(item))->ItemRect;
        EXPECT_GT(caption.Width, 0) << item;
        EXPECT_GE(caption.Y, row.Top) << item;
        EXPECT_LE(caption.Y + caption.Height, row.Bottom) << item;
        EXPECT_GT(info.X, 250) << item; // against the right edge of the wider list
        EXPECT_TRUE(it->IsCaption(int(caption.X + 2), int(caption.Y + caption.Height / 2))) << item;

        // The same row laid out in view.
        L->SetScrollPosition(row.Top - 40);
        S.Render();
        EXPECT_FLOAT_EQ(it->Captionr().X, caption.X) << item;
        EXPECT_FLOAT_EQ(it->Captionr().Y, caption.Y) << item;
        EXPECT_FLOAT_EQ(it->Infor().X, info.X) << item;
        EXPECT_EQ(it->NotesR().Top, notes.Top) << item;
        EXPECT_EQ(it->NotesR().Right, notes.Right) << item;
        L->SetScrollPosition(0);
    }
}

// ---------------------------------------------------------------- sideways moves

struct Pointer {
    TVorevAvuLuxSmoothListBox* L;
    ShownList& S;
    void Press(QPoint P) { QTest::mousePress(L, Qt::LeftButton, {}, P); }
    void Move(QPoint P) { QTest::mouseMove(L, P); }
    void Release(QPoint P) { QTest::mouseRelease(L, Qt::LeftButton, {}, P); }
    void Click(QPoint P)
    {
        Press(P);
        S.Now += 40;
        Release(P);
        S.Now += 1000;
    }
};

// Until the content follows the pointer, a sideways drift of 15 pixels
// starts the control's drag however far the pointer also went down; once
// the content follows, it goes on following.
TEST(ListBoxRules, ASidewaysDriftDragsTheControlUntilTheContentMoves)
{
    struct Case {
        const char* Name;
        std::vector<QPoint> Moves; // from the press
        int Starts;
        int Position;
    } cases[] = {
        { "down 40 and 16 sideways in one move", { { 16, 40 } }, 1, 0 },
        { "down 60 and 20 sideways", { { 20, 60 } }, 1, 0 },
        { "sideways first", { { 15, 1 }, { 30, 40 } }, 1, 0 },
        { "down 30, then 20 sideways", { { 0, 30 }, { 20, 30 } }, 0, -30 },
    };
    for (const Case& c : cases) {
        ShownList S(30);
        TVorevAvuLuxSmoothListBox* L = S.List;
        L->SetSelectionMode(TVorevAvuLuxSmoothListBoxSelectionMode::sPersistSelection);
        Pointer p { L, S };
        p.Click(QPoint(60, RowMiddle(L, 1)));
        ASSERT_TRUE(L->Items()->SelectedItem()) << c.Name;
        int starts = 0;
        L->OnStartDrag = [&](TObject*) { ++starts; };
        const QPoint from(60, 150);
        p.Press(from);
        for (const QPoint& m : c.Moves)
            p.Move(from + m);
        EXPECT_EQ(starts, c.Starts) << c.Name;
        EXPECT_EQ(L->GetPosition(), c.Position) << c.Name;
        p.Release(from + c.Moves.back());
    }
}

// ---------------------------------------------------------------- keys with the detail shown

TEST(ListBoxRules, KeysWhileTheDetailIsShownStillRaiseTheirEvents)
{
    struct Case {
        const char* Name;
        Qt::Key Key;
        int Selected; // OnItemSelected raised
        int DropDownHides; // an open drop-down asked to close
        TStatus_ Status;
    } cases[] = {
        { "a navigation key", Qt::Key_Down, 1, 0, TStatus_::dsDetailsVisible },
        { "Home", Qt::Key_Home, 1, 0, TStatus_::dsDetailsVisible },
        { "a letter", Qt::Key_X, 0, 1, TStatus_::dsDetailsVisible },
        { "the detail key", Qt::Key_Space, 0, 1, TStatus_::dsDetailsNotVisible },
    };
    for (const Case& c : cases) {
        QWidget elsewhere; // outlives the list, which gives the detail back to it
        auto* detail = new QWidget(&elsewhere);
        ShownList S(6);
        TVorevAvuLuxSmoothListBox* L = S.List;
        L->SetDetailControl(detail);
        L->SetSelectedItemIndex(2);
        L->ShowDetails(-1, false);
        S.TickUntilIdle();
        ASSERT_EQ(L->DetailStatus(), TStatus_::dsDetailsVisible) << c.Name;
        std::vector<int> selected;
        int hides = 0;
        L->OnItemSelected = [&](TObject*, int i) { selected.push_back(i); };
        L->OnItemDropDownHide = [&](TObject*, TItem*, bool&) { ++hides; };
        S.Key(c.Key);
        EXPECT_EQ(int(selected.size()), c.Selected) << c.Name;
        for (int i : selected)
            EXPECT_EQ(i, 2) << c.Name << ": nothing moves";
        EXPECT_EQ(L->SelectedItemIndex(), 2) << c.Name;
        EXPECT_EQ(hides, c.DropDownHides) << c.Name;
        EXPECT_EQ(L->DetailStatus(), c.Status) << c.Name;
        S.TickUntilIdle();
        L->SetDetailControl(nullptr);
    }
}

// ---------------------------------------------------------------- presses no handler takes

// Without a handler for what it hit, a press drags the content and a
// release flicks it, as anywhere else on a row; a handler (which may open a
// dialog) ends the gesture.
TEST(ListBoxRules, APressOnALinkWithoutAHandlerDragsTheContent)
{
    for (bool handler : { false, true }) {
        ShownList S(30);
        TVorevAvuLuxSmoothListBox* L = S.List;
        TItem* it = L->Items()->Items(2);
        it->SetNotes("<a href=\"http://example.org/\">a long link to press on</a>");
        S.Render();
        std::vector<QString> links;
        if (handler)
            L->OnItemAnchorClick = [&](TObject*, const QString& A, int) { links.push_back(A); };
        const TRect n = it->NotesR();
        const QPoint at(n.Left + 10, (n.Top + n.Bottom) / 2 - L->GetPosition());
        ASSERT_FALSE(it->GetAnchorAt(at.x(), at.y()).isEmpty());
        Pointer p { L, S };
        p.Press(at);
        for (int s = 1; s <= 4; ++s)
            p.Move(at - QPoint(0, 15 * s));
        S.Now += 800;
        p.Release(at - QPoint(0, 60));
        EXPECT_EQ(L->GetPosition(), handler ? 0 : 60) << (handler ? "with a handler" : "without");
        EXPECT_EQ(links.size(), handler ? 1u : 0u);
    }
}

TEST(ListBoxRules, AFlickEndingOnAGraphicWithoutAHandlerGlidesOn)
{
    const TVorevAvuLuxSmoothListBoxGraphicType types[] = { gtCheckBox, gtRadio, gtImage, gtButton };
    int round = 0;
    for (const auto type : types)
        for (bool handler : { false, true }) {
            ShownList S(40);
            TVorevAvuLuxSmoothListBox* L = S.List;
            L->Items()->BeginUpdate();
            for (int i = 0; i < L->Items()->Count(); ++i)
                L->Items()->Items(i)->SetGraphicLeftType(type);
            L->Items()->EndUpdate();
            S.Render();
            int events = 0;
            if (handler) {
                L->OnItemCheckClick = [&](TObject*, int, bool) { ++events; };
                L->OnItemRadioClick = [&](TObject*, int, bool) { ++events; };
                L->OnItemImageClick = [&](TObject*, int) { ++events; };
                L->OnItemButtonClick = [&](TObject*, int) { ++events; };
            }
            const TRect g = L->Items()->Items(3)->GraphicLeftRect();
            // Each round presses elsewhere in the graphic: a press where the
            // last round's ended would make a double click.
            const QPoint from(g.Left + 6 + 12 * (round++ % 2), (g.Top + g.Bottom) / 2 + 60);
            Pointer p { L, S };
            p.Press(from);
            for (int s = 1; s <= 4; ++s)
                p.Move(from - QPoint(0, 15 * s));
            S.Render(); // the graphics' click rectangles follow the content
            S.Now += 100; // 60 pixels in 100 ms: a flick
            const QPoint to = from - QPoint(0, 60);
            p.Release(to);
            // The release lands on a graphic of the row now under it.
            const int row = L->ItemAtXY(to.x(), to.y());
            ASSERT_GE(row, 0);
            ASSERT_TRUE(L->Items()->Items(row)->IsGraphicLeft(to.x(), to.y()));
            p.Move(to + QPoint(1, 0)); // the first move after a release weighs the flick
            EXPECT_EQ(L->GetPositionTo(), handler ? 60 : 60 + 36)
                << int(type) << (handler ? " with a handler" : " without");
            EXPECT_EQ(events, handler ? 1 : 0) << int(type);
        }
}

// ---------------------------------------------------------------- Shift ranges

TEST(ListBoxRules, ShiftSelectsTheRangeAlsoForKeysThatLeaveTheFocus)
{
    for (Qt::Key key : { Qt::Key_Left, Qt::Key_Right }) {
        ShownList S(8);
        TVorevAvuLuxSmoothListBox* L = S.List;
        L->SetMultiSelect(true);
        Pointer { L, S }.Click(QPoint(60, RowMiddle(L, 1)));
        ASSERT_EQ(L->SelectedItemIndex(), 1);
        S.Key(Qt::Key_Down);
        S.Key(Qt::Key_Down);
        ASSERT_EQ(L->FocusedItemIndex(), 3);
        ASSERT_EQ(SelectedItems(L), std::vector<int> { 1 });
        S.Key(key, Qt::ShiftModifier);
        EXPECT_EQ(L->FocusedItemIndex(), 3) << key;
        EXPECT_EQ(SelectedItems(L), (std::vector<int> { 1, 2, 3 })) << key;
    }
}

} // namespace
