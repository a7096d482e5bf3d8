// Faults found in the list box, one case each: every case failed before its
// fix (the deleting caption handler under a memory checker: the press wrote
// the freed item).
#include "ListBoxTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace lbtest;
using enum TVorevAvuLuxSmoothListBoxItemKind;
using enum TVorevAvuLuxSmoothListBoxGraphicType;

namespace {

// Per-case state. S owns the shown list and its hand-moved clock Now, while L is a bare pointer to
// the list inside S, so L is valid from Make until S is replaced or reset. The helpers take widget
// coordinates and reach through L and S without a check, so a case has to call Make first.
struct Faults {
    std::unique_ptr<ShownList> S;
    TVorevAvuLuxSmoothListBox* L = nullptr;
    void Make(int Items)
    {
        // Calling Make again destroys the earlier list, so L and item pointers taken from it go
        // stale; the loop over caption and info text depends on this to start its second pass at
        // position 0 again.
        S = std::make_unique<ShownList>(Items);
        L = S->List;
    }
    void Press(int X, int Y) { QTest::mousePress(L, Qt::LeftButton, {}, QPoint(X, Y)); }
    void Move(int X, int Y) { QTest::mouseMove(L, QPoint(X, Y)); }
    void Release(int X, int Y) { QTest::mouseRelease(L, Qt::LeftButton, {}, QPoint(X, Y)); }
    void Click(int X, int Y)
    {
        Press(X, Y);
        S->Now += 40;
        Release(X, Y);
        S->Now += 1000;
    }
    // Drags the content from (X, Y) by Dy in steps, the pointer drifting
    // sideways by Dx in all.
    void Drag(int X, int Y, int Dx, int Dy)
    {
        Press(X, Y);
        // Multiplying before dividing makes the last step land exactly on the full distance, where
        // the release follows: Dx 24 and Dy -120 give (6, -30), (12, -60), (18, -90) and (24,
        // -120).
        for (int s = 1; s <= 4; ++s)
            Move(X + Dx * s / 4, Y + Dy * s / 4);
        // Long enough that the release is a plain drop. FlickThrow gives no throw for a time of
        // 501, so after 800 the position stays at what the drag itself moved.
        S->Now += 800;
        Release(X + Dx, Y + Dy);
        S->Now += 1000;
    }
    int SectionsCaptioned(const QString& C) const
    {
        int n = 0;
        for (int i = 0; i < L->DisplayList().Count(); ++i)
            n += L->DisplayList().GetItem(i)->Kind == ikSection
                && L->DisplayList().GetItem(i)->SectionCaption() == C;
        return n;
    }
    QPoint Centre(const TGPRectF& R) const
    {
        // Item rectangles lie in content coordinates, which do not change as the list scrolls, so
        // the position comes off Y to get a point in the widget. X does not scroll.
        return QPoint(int(R.X + R.Width / 2), int(R.Y + R.Height / 2) - L->GetPosition());
    }
};

// The lambdas capture nothing and work on the Faults they are handed, so the cases share no state
// and can run alone or in any order.
struct FaultCase {
    const char* Name;
    std::function<void(Faults&)> Check;
};

// GoogleTest finds this by argument-dependent lookup when it prints the parameter, so it has to
// stay in FaultCase's namespace. Without it a failure would show the object's raw bytes instead of
// the case name.
void PrintTo(const FaultCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

const FaultCase Cases[] = {
    { "a resize brings a list scrolled to its end back within range",
        [](Faults& F) {
            F.Make(30);
            F.L->SetScrollPosition(F.L->GetFullHeight());
            // A taller list shows more rows, so the largest position falls: with 30 rows of 30,
            // header and footer of 40 each and a height of 350 it is 900 + 80 - 350 = 630, and at
            // 600 it is 380.
            F.L->SetHeight(600);
            EXPECT_EQ(F.L->GetPosition(), F.L->GetFullHeight());
            // The glide target is checked as well as the position; a target left at the old end
            // would pull the list out of range on the next ticks.
            EXPECT_EQ(F.L->ScPosTo(), F.L->GetFullHeight());
        } },
    { "a refresh with fewer items brings the position back",
        [](Faults& F) {
            F.Make(30);
            F.L->SetScrollPosition(F.L->GetFullHeight());
            F.L->Items()->BeginUpdate();
            while (F.L->Items()->Count() > 14)
                F.L->Items()->Delete(F.L->Items()->Count() - 1);
            F.L->Items()->EndUpdate();
            ASSERT_GE(F.L->GetFullHeight(), 0);
            EXPECT_EQ(F.L->CurrentScPos(), F.L->GetFullHeight());
            // What shows: the last row ends right above the footer.
            const TRect last = F.L->DisplayList().GetItem(13)->ItemRect;
            EXPECT_EQ(last.Bottom - F.L->GetPosition(), F.L->Height() - F.L->Footer()->GetHeight());
        } },
    { "a press on a caption or an info text drags the content",
        [](Faults& F) {
            for (const bool onInfo : { false, true }) {
                F.Make(30);
                TItem* it = F.L->Items()->Items(3);
                it->SetInfo("info");
                const QPoint c = F.Centre(onInfo ? it->Infor() : it->Captionr());
                F.Drag(c.x(), c.y(), 0, -60);
                EXPECT_EQ(F.L->GetPosition(), 60) << (onInfo ? "info" : "caption");
            }
        } },
    { "a caption handler that deletes its item leaves the press alone",
        [](Faults& F) {
            F.Make(5);
            // The item's left button would be pressed by the same press.
            F.L->Items()->Items(2)->SetGraphicLeftType(gtButton);
            F.L->Items()->Items(2)->SetCaptionMargin(-30); // the caption lies over the button
            F.S->Render();
            const QPoint c = F.Centre(F.L->Items()->Items(2)->Captionr());
            // Makes sure the one point hits both the caption and the button; otherwise the last
            // check would pass just because the press missed the button.
            ASSERT_TRUE(F.L->Items()->Items(2)->IsGraphicLeft(c.x(), c.y()));
            F.L->OnItemCaptionClick = [&F](TObject*, int i) { F.L->Items()->Delete(i); };
            F.Click(c.x(), c.y());
            ASSERT_EQ(F.L->Items()->Count(), 4);
            // After the delete the former item 3 sits at index 2. A press carried on by index
            // would mark this neighbour's button as down.
            EXPECT_FALSE(F.L->Items()->Items(2)->ButtonLeftDown);
        } },
    { "a diagonal content drag with a selection keeps moving and starts no drag of the control",
        [](Faults& F) {
            F.Make(30);
            F.L->SetSelectionMode(TVorevAvuLuxSmoothListBoxSelectionMode::sPersistSelection);
            F.Click(60, RowMiddle(F.L, 1));
            ASSERT_TRUE(F.L->Items()->SelectedItem());
            int starts = 0;
            F.L->OnStartDrag = [&](TObject*) { ++starts; };
            F.Drag(60, 250, 24, -120);
            EXPECT_EQ(starts, 0);
            EXPECT_EQ(F.L->GetPosition(), 120);
        } },
    { "a sideways drag with a selection starts the control's drag once",
        [](Faults& F) {
            F.Make(30);
            F.Click(60, RowMiddle(F.L, 1));
            int starts = 0;
            F.L->OnStartDrag = [&](TObject*) { ++starts; };
            F.Drag(60, 150, 80, 4);
            EXPECT_EQ(starts, 1);
        } },
    { "Assign copies an item's progress margin",
        [](Faults& F) {
            F.Make(2);
            F.L->Items()->Items(0)->SetProgressMargin(11);
            F.L->Items()->Items(1)->Assign(F.L->Items()->Items(0));
            EXPECT_EQ(F.L->Items()->Items(1)->ProgressMargin(), 11);
        } },
    { "a destroyed image list is forgotten",
        [](Faults& F) {
            F.Make(3);
            auto images = std::make_unique<TCustomImageList>(16, 16);
            F.L->SetImages(images.get());
            F.L->Items()->Items(0)->SetNotes("<IMG src=\"idx:0\"> note");
            images.reset();
            EXPECT_EQ(F.L->Images(), nullptr);
            F.S->Render(); // paints without reaching the freed list
            TCustomImageList other;
            F.L->SetImages(&other);
            F.L->SetImages(nullptr); // no notification left behind on a list it let go
        } },
    { "a splitter inside a letter opens no second header",
        [](Faults& F) {
            F.Make(0);
            // The splitter stands between two A items. Taking its caption for an S, or dropping
            // the current letter at it, would open a second A header at Avocado.
            F.S->SetCaptions({ "Apple", "split", "Avocado", "Apricot", "Banana" });
            F.L->Items()->Items(1)->SetSplitter(true);
            F.L->Sections()->SetVisible(true);
            EXPECT_EQ(F.SectionsCaptioned("A"), 1);
            EXPECT_EQ(F.SectionsCaptioned("B"), 1);
        } },
    { "a hidden item neither opens nor swallows a header",
        [](Faults& F) {
            F.Make(0);
            // Cherry, once hidden, must not break up the A group, and Banana, the first B, must
            // leave the header to Bean.
            F.S->SetCaptions({ "Apple", "Cherry", "Avocado", "Banana", "Bean" });
            F.L->Items()->Items(1)->SetVisible(false);
            F.L->Items()->Items(3)->SetVisible(false);
            F.L->Sections()->SetVisible(true);
            EXPECT_EQ(F.SectionsCaptioned("A"), 1);
            EXPECT_EQ(F.SectionsCaptioned("B"), 1); // for Bean
        } },
    { "a release on a disabled item opens no detail",
        [](Faults& F) {
            F.Make(6);
            QWidget detail;
            F.L->SetDetailControl(&detail);
            F.Click(60, RowMiddle(F.L, 1));
            ASSERT_EQ(F.L->DetailStatus(), TVorevAvuLuxSmoothListBoxDetailStatus::dsDetailsVisible);
            F.L->HideDetails();
            F.S->TickUntilIdle();
            std::vector<int> shown;
            F.L->OnShowDetail = [&](TObject*, int i) { shown.push_back(i); };
            F.L->Items()->Items(3)->SetEnabled(false);
            F.Click(60, RowMiddle(F.L, 3));
            EXPECT_TRUE(shown.empty());
            F.S.reset(); // gives the detail back before it goes
        } },
    { "the custom lookup jump puts the category's first row under the header",
        [](Faults& F) {
            F.Make(0);
            F.L->SetCategoryType(TVorevAvuLuxSmoothListBoxCategoryType::custom);
            F.L->Categories()->Add()->SetText("One");
            F.L->Categories()->Add()->SetText("Two");
            F.L->Items()->BeginUpdate();
            for (int i = 0; i < 30; ++i)
                F.L->Items()->Add()->SetCategoryID(i < 15 ? 0 : 1);
            F.L->Items()->EndUpdate();
            const auto entries = F.L->LookupBarEntries();
            const int x = F.L->InsideRect().Right - F.L->LookUpSize() / 2;
            F.Click(x, entries[1].Y + 5);
            // Items 0 to 14 are in category 0, so display row 15 is the first of category 1. Its
            // top minus the position is where it shows in the widget.
            const int top = F.L->DisplayList().GetItem(15)->ItemRect.Top - F.L->GetPosition();
            EXPECT_EQ(top, F.L->Header()->GetHeight());
        } },
    { "right and centre captions stay within their row",
        [](Faults& F) {
            F.Make(1);
            TItem* it = F.L->Items()->Items(0);
            it->SetGraphicLeftType(gtImage);
            it->SetCaptionAlignment(taRightJustify);
            TRect row = F.L->DisplayList().GetItem(0)->ItemRect;
            EXPECT_LE(it->Captionr().X + it->Captionr().Width, row.Right - it->CaptionMargin());
            EXPECT_GE(it->Captionr().X, row.Left);
            // Centred in an indented row.
            it->SetGraphicLeftType(gtNone);
            it->SetIndent(40);
            it->SetCaptionAlignment(taCenter);
            row = F.L->DisplayList().GetItem(0)->ItemRect;
            const float middle = it->Captionr().X + it->Captionr().Width / 2;
            // Right is one past the last pixel, hence the -1, and 2.0 keeps the half: a row from
            // 40 to 250 has its middle at 144.5.
            EXPECT_NEAR(middle, (row.Left + row.Right - 1) / 2.0, 1.0);
        } },
    { "the lookup bar drawn on top takes clicks",
        [](Faults& F) {
            F.Make(0);
            F.S->SetCaptions({ "Apple", "Bean", "Carrot", "Date", "Egg", "Fig", "Grape", "Ham" });
            F.L->LookupBar()->SetOnTop(true);
            F.L->UpdateLayout();
            ASSERT_EQ(F.L->LookUpSize(), 0); // the rows keep the full width
            std::vector<QString> letters;
            F.L->OnLookUpClick = [&](TObject*, int, const QString& V) { letters.push_back(V); };
            const auto entries = F.L->LookupBarEntries();
            // The bar's own width is used because LookUpSize is 0 here, which would put the click
            // on the right edge instead of the middle of the bar.
            const int x = F.L->InsideRect().Right - F.L->LookupBar()->GetWidth() / 2;
            F.Click(x, entries['D' - 'A'].Y + 5);
            EXPECT_EQ(letters, std::vector<QString> { "D" });
        } },
};

struct ListBoxFault : ::testing::TestWithParam<FaultCase> { };

TEST_P(ListBoxFault, IsMended)
{
    Faults f;
    GetParam().Check(f);
}

INSTANTIATE_TEST_SUITE_P(Table, ListBoxFault, ::testing::ValuesIn(Cases));

} // namespace
