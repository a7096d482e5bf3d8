// Rows of one height are placed by arithmetic and made when read; they must
// be the rows a layout that writes every row gives, for every way a list
// comes to hold such rows or stops holding them.
#include "ListBoxTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace lbtest;

namespace {

// At the 37 height set below, the rows alone take 3000 * 37 = 111000, so the scroll to 90000 in
// the first test still lands inside the list.
constexpr int kItems = 3000; // several blocks of rows

// Two lists with the same shown rows, reached by two kinds of layout. They are comparable only as
// long as every change goes to both, so tests edit them through Both.
struct Lists {
    // Uniform holds the items only; Written holds them and a hidden item
    // after them, which makes its layout write every row.
    TVorevAvuLuxSmoothListBox Uniform, Written;
    Lists()
    {
        for (TVorevAvuLuxSmoothListBox* l : { &Uniform, &Written }) {
            l->resize(300, 400);
            l->ItemAppearance()->SetHeight(37);
            l->ItemAppearance()->SetVerticalSpacing(3);
            l->Items()->BeginUpdate();
            for (int i = 0; i < kItems; ++i) {
                TItem* it = l->Items()->Add();
                // The caption carries the item's index, as in "B row 27", so a row made for the
                // wrong item shows up as a caption mismatch even where its rectangle is right.
                it->SetCaption(QString("%1 row %2").arg(QChar('A' + i % 26)).arg(i));
                // Every seventh item is indented. Indents may differ between rows without ending
                // the one-height layout, as the Uniform checks below expect.
                it->SetIndent(i % 7 == 0 ? 12 : 0);
            }
            l->Items()->EndUpdate();
        }
        // The hidden item has to stay last: there it shifts no index, so row r stands for the same
        // item in both lists.
        Written.Items()->Add()->SetVisible(false);
    }
    void Both(const std::function<void(TVorevAvuLuxSmoothListBox&)>& F)
    {
        F(Uniform);
        F(Written);
    }
};

// The ASSERT macros return from this function only. A mismatch ends the comparison for one step,
// and the calling test goes on with the next.
void ExpectSameRows(const TVorevAvuLuxSmoothListBox& A, const TVorevAvuLuxSmoothListBox& B, const char* When)
{
    // Written holds one item more than it shows (3001 against 3000 at the start), so equal counts
    // also prove that the hidden item gets no row. The loop below needs them equal, since it reads
    // both lists with the same index.
    ASSERT_EQ(A.DisplayList().Count(), B.DisplayList().Count()) << When;
    ASSERT_EQ(A.GetFullHeight(), B.GetFullHeight()) << When;
    // Read from the far end first: rows are made in any order.
    for (int r = A.DisplayList().Count() - 1; r >= 0; --r) {
        const auto* a = A.DisplayList().GetItem(r);
        const auto* b = B.DisplayList().GetItem(r);
        ASSERT_EQ(a->ItemRect, b->ItemRect) << When << ", row " << r;
        ASSERT_EQ(a->DisplayItem->Caption(), b->DisplayItem->Caption()) << When << ", row " << r;
        // Nothing is hidden in the first list, so item index and row index must agree.
        ASSERT_EQ(A.GetDisplayIndex(r), r) << When;
    }
    // Starts above the top edge, where no row can be, and goes down to 394 in a widget 400 high.
    // Steps of 7 hit a fully visible row of height 37 at least five times.
    for (int y = -5; y < 400; y += 7) {
        ASSERT_EQ(A.ItemAtXY(100, y), B.ItemAtXY(100, y)) << When << ", y " << y;
        ASSERT_EQ(A.YToItem(100, y, false, true), B.YToItem(100, y, false, true)) << When << ", y " << y;
    }
}

TEST(ListBoxRowStore, RowsPlacedByArithmeticAreTheRowsALayoutWrites)
{
    // The steps build on each other: each one changes the lists as the step before left them, so
    // their order is part of the test.
    struct Step {
        const char* Name;
        std::function<void(Lists&)> Do;
        bool Uniform; // whether the first list is still of one height
    } steps[] = {
        { "built", [](Lists&) {}, true },
        { "scrolled far down",
            [](Lists& L) { L.Both([](TVorevAvuLuxSmoothListBox& l) { l.SetScrollPosition(90000); }); },
            true },
        { "wider", [](Lists& L) { L.Both([](TVorevAvuLuxSmoothListBox& l) { l.resize(420, 400); }); }, true },
        { "an item inserted at the top",
            [](Lists& L) {
                // Inserting at 0 moves every later item down by one. The next step's Delete(1500)
                // therefore removes the item captioned "R row 1499", and the count is back at
                // 3000.
                L.Both([](TVorevAvuLuxSmoothListBox& l) { l.Items()->Insert(0)->SetCaption("first"); });
            },
            true },
        { "an item deleted in the middle",
            [](Lists& L) { L.Both([](TVorevAvuLuxSmoothListBox& l) { l.Items()->Delete(1500); }); }, true },
        { "taller rows",
            [](Lists& L) { L.Both([](TVorevAvuLuxSmoothListBox& l) { l.ItemAppearance()->SetHeight(52); }); },
            true },
        { "header shown taller",
            [](Lists& L) {
                L.Both([](TVorevAvuLuxSmoothListBox& l) {
                    l.Header()->SetVisible(true);
                    l.Header()->SetHeight(31);
                });
            },
            true },
    };
    Lists lists;
    for (const Step& s : steps) {
        s.Do(lists);
        // Checked before the rows are compared: if both lists were laid out the same way, equal
        // rows would say nothing about the arithmetic.
        EXPECT_EQ(lists.Uniform.DisplayList().Uniform(), s.Uniform) << s.Name;
        EXPECT_FALSE(lists.Written.DisplayList().Uniform()) << s.Name;
        ExpectSameRows(lists.Uniform, lists.Written, s.Name);
    }
}

// The list knows without looking at every item whether its rows are of one
// height: every way an item becomes hidden or a splitter, or stops being
// one, is counted.
TEST(ListBoxRowStore, HiddenItemsAndSplittersEndTheOneHeightRowsWhereverTheyComeFrom)
{
    // Break must leave the list with a hidden item or a splitter, and Mend must take away the last
    // of them. A count that is off by one in either direction then shows in the checks after each
    // call.
    struct Case {
        const char* Name;
        std::function<void(TVorevAvuLuxSmoothListBox&)> Break, Mend;
    } cases[] = {
        { "hidden", [](TVorevAvuLuxSmoothListBox& l) { l.Items()->Items(5)->SetVisible(false); },
            [](TVorevAvuLuxSmoothListBox& l) { l.Items()->Items(5)->SetVisible(true); } },
        { "a splitter", [](TVorevAvuLuxSmoothListBox& l) { l.Items()->Items(5)->SetSplitter(true); },
            [](TVorevAvuLuxSmoothListBox& l) { l.Items()->Delete(5); } },
        { "hidden and a splitter, deleted",
            [](TVorevAvuLuxSmoothListBox& l) {
                // One item is both things at once, and the single Delete in Mend must take back
                // both. If either stayed counted, the list would not return to rows of one height.
                l.Items()->Items(5)->SetSplitter(true);
                l.Items()->Items(5)->SetVisible(false);
            },
            [](TVorevAvuLuxSmoothListBox& l) { l.Items()->Delete(5); } },
        { "a copy of a hidden item",
            [](TVorevAvuLuxSmoothListBox& l) {
                // Item 0 is hidden just long enough to be copied. Once it is shown again, the copy
                // in item 1 is the one hidden item left, so the result depends on Assign alone.
                l.Items()->Items(0)->SetVisible(false);
                l.Items()->Items(1)->Assign(l.Items()->Items(0));
                l.Items()->Items(0)->SetVisible(true);
            },
            [](TVorevAvuLuxSmoothListBox& l) { l.Items()->Items(1)->Assign(l.Items()->Items(2)); } },
        { "the look of a splitter",
            [](TVorevAvuLuxSmoothListBox& l) {
                // As with the hidden copy, the source stops being a splitter before the check,
                // which leaves item 3 as the one that got it through AssignVisuals.
                l.Items()->Items(0)->SetSplitter(true);
                l.Items()->Items(3)->AssignVisuals(l.Items()->Items(0));
                l.Items()->Items(0)->SetSplitter(false);
            },
            [](TVorevAvuLuxSmoothListBox& l) { l.Items()->Items(3)->AssignVisuals(l.Items()->Items(2)); } },
        { "new items after a splitter default item",
            [](TVorevAvuLuxSmoothListBox& l) {
                // The model is a splitter while it is handed over and a plain item again before
                // Add. The rows can then stop being of one height only through the new item, which
                // must take the setting from the default item.
                TItem* model = l.Items()->Items(0);
                model->SetSplitter(true);
                l.SetDefaultItem(model);
                model->SetSplitter(false);
                l.Items()->Add();
            },
            [](TVorevAvuLuxSmoothListBox& l) { l.Items()->Delete(l.Items()->Count() - 1); } },
        { "all cleared", [](TVorevAvuLuxSmoothListBox& l) { l.Items()->Items(7)->SetVisible(false); },
            [](TVorevAvuLuxSmoothListBox& l) {
                // Clearing must forget the hidden item along with the rest; otherwise the twenty
                // fresh visible items would still not count as rows of one height.
                l.Items()->Clear();
                for (int i = 0; i < 20; ++i)
                    l.Items()->Add();
            } },
    };
    for (const Case& c : cases) {
        // Each case gets a fresh list, so what one case leaves behind cannot affect the next.
        ShownList S(20);
        TVorevAvuLuxSmoothListBox& l = *S.List;
        ASSERT_TRUE(l.DisplayList().Uniform()) << c.Name;
        c.Break(l);
        EXPECT_FALSE(l.DisplayList().Uniform()) << c.Name;
        c.Mend(l);
        EXPECT_TRUE(l.DisplayList().Uniform()) << c.Name;
    }
}

// Settings most items leave as they start are kept apart from the item;
// set, copied or set back, they read as plain properties do.
TEST(ListBoxRowStore, SettingsKeptApartReadSetAndCopyLikeTheOthers)
{
    // Declared outside the loop so that it outlives every list that is given a pointer to it.
    QWidget detail;
    // Some of the values set are false or 0 where the initial value is true or 100. They must read
    // back as set values and not be taken for a setting nobody touched.
    struct Case {
        const char* Name;
        std::function<void(TItem*)> Set;
        std::function<bool(const TItem*)> IsSet; // false for the initial value
        bool ByAssignVisuals;
    } cases[] = {
        { "hint", [](TItem* I) { I->SetHint("tip"); }, [](const TItem* I) { return I->Hint() == "tip"; },
            false },
        { "button caption", [](TItem* I) { I->SetButtonCaption("Go"); },
            [](const TItem* I) { return I->ButtonCaption() == "Go"; }, true },
        { "detail control", [&](TItem* I) { I->SetDetailControl(&detail); },
            [&](const TItem* I) { return I->DetailControl() == &detail; }, true },
        { "bevel off (initially on)", [](TItem* I) { I->SetButtonBevel(false); },
            [](const TItem* I) { return !I->ButtonBevel(); }, true },
        { "progress maximum 0 (initially 100)", [](TItem* I) { I->SetProgressMaximum(0); },
            [](const TItem* I) { return I->ProgressMaximum() == 0; }, true },
        { "notes place", [](TItem* I) { I->SetNotesLocation(TVorevAvuLuxSmoothListBoxLocation::plTopLeft); },
            [](const TItem* I) { return I->NotesLocation() == TVorevAvuLuxSmoothListBoxLocation::plTopLeft; },
            true },
        { "left graphic width", [](TItem* I) { I->SetGraphicLeftWidth(44); },
            [](const TItem* I) { return I->GraphicLeftWidth() == 44; }, true },
    };
    for (const Case& c : cases) {
        ShownList S(4);
        auto* items = S.List->Items();
        for (int i = 0; i < 4; ++i)
            ASSERT_FALSE(c.IsSet(items->Items(i))) << c.Name << ": initial value";
        // From here the four items have fixed roles: 0 is the source, 1 takes AssignVisuals, 2
        // takes Assign, and 3 stays untouched as the control.
        c.Set(items->Items(0));
        EXPECT_TRUE(c.IsSet(items->Items(0))) << c.Name;
        items->Items(1)->AssignVisuals(items->Items(0));
        items->Items(2)->Assign(items->Items(0));
        // Compared for equality, so the check fails both when a visual setting is not carried over
        // and when the hint, which is not one, is.
        EXPECT_EQ(c.IsSet(items->Items(1)), c.ByAssignVisuals) << c.Name << ": AssignVisuals";
        EXPECT_TRUE(c.IsSet(items->Items(2))) << c.Name << ": Assign";
        EXPECT_FALSE(c.IsSet(items->Items(3))) << c.Name << ": an item left alone";
        // Item 3 still has the initial values, so copying it must undo the setting in item 0. This
        // has to come after the check of item 3 and after both copies from item 0.
        items->Items(0)->Assign(items->Items(3)); // back to the initial values
        EXPECT_FALSE(c.IsSet(items->Items(0))) << c.Name << ": set back";
        // The widget is a local of this test, so the list and its items let go of it before the
        // list is destroyed.
        S.List->SetDetailControl(nullptr);
        for (int i = 0; i < 4; ++i)
            items->Items(i)->SetDetailControl(nullptr);
    }
}

// The lookup bar's letters and categories follow every change of an item
// at once, with no pass over the items (here inside an update, where no
// layout runs).
TEST(ListBoxRowStore, LookupLettersFollowEachChangeOfAnItem)
{
    ShownList S(0);
    TVorevAvuLuxSmoothListBox* L = S.List;
    L->Categories()->Add()->SetText("zero");
    L->Categories()->Add()->SetText("one");
    L->Categories()->Add()->SetText("two");
    auto* items = L->Items();
    // The captions mix cases and include a digit: "apple" must count under A, and "7up" under
    // index 26 + 7 = 33.
    for (const char* c : { "apple", "Berry", "cherry", "7up" })
        items->Add()->SetCaption(c);
    // Works out the expected flags anew from the items at each call, so the steps need no expected
    // values of their own. Splitters and items with an empty caption count for neither a letter
    // nor a category.
    auto expectLetters = [&](const char* When) {
        for (int f = 0; f < 36; ++f) {
            bool named = false;
            for (int i = 0; i < items->Count(); ++i) {
                const TItem* it = items->Items(i);
                const QString c = it->Caption().toUpper();
                // Indices 0 to 25 stand for A to Z and 26 to 35 for 0 to 9. One matching item is
                // enough to set the flag.
                named |= !it->Splitter() && !c.isEmpty() && c.at(0) == QChar(f < 26 ? 'A' + f : '0' + f - 26);
            }
            ASSERT_EQ(L->LookupBar()->CharFlag(f), named) << When << ", letter " << f;
        }
        for (int id = 0; id < 3; ++id) {
            bool named = false;
            for (int i = 0; i < items->Count(); ++i)
                named |= !items->Items(i)->Splitter() && !items->Items(i)->Caption().isEmpty()
                    && items->Items(i)->CategoryID() == id;
            ASSERT_EQ(L->LookupBar()->CustomFlags()[size_t(id)], named) << When << ", category " << id;
        }
    };
    // The steps share one list and depend on their order. After "date" and "dune", deleting item 0
    // must keep D because "dune" is still there; deleting the last item then removes "dune", and D
    // must go off. A plain on/off flag cleared at the first removal would fail here.
    struct Step {
        const char* Name;
        std::function<void()> Do;
    } steps[] = {
        { "built", [] {} },
        { "a caption changed", [&] { items->Items(0)->SetCaption("date"); } },
        { "a second item of a letter", [&] { items->Add()->SetCaption("dune"); } },
        { "one of two removed", [&] { items->Delete(0); } },
        { "the last of a letter removed", [&] { items->Delete(items->Count() - 1); } },
        { "a splitter", [&] { items->Items(0)->SetSplitter(true); } },
        { "no longer a splitter", [&] { items->Items(0)->SetSplitter(false); } },
        { "an empty caption", [&] { items->Items(1)->SetCaption(QString()); } },
        { "categories",
            [&] {
                // By now item 1 has an empty caption, so items 0 and 2 are the ones that can set a
                // category flag.
                items->Items(0)->SetCategoryID(1);
                items->Items(2)->SetCategoryID(2);
            } },
        { "a category moved", [&] { items->Items(2)->SetCategoryID(0); } },
        { "a copy", [&] { items->Items(0)->Assign(items->Items(2)); } },
        { "the look of a splitter",
            [&] {
                // Item 0 becomes a splitter through the copied look, with no call to its own
                // SetSplitter, and its letter and category must stop counting all the same.
                items->Items(1)->SetSplitter(true);
                items->Items(0)->AssignVisuals(items->Items(1));
            } },
        { "cleared and filled",
            [&] {
                // Everything counted so far must go with Clear; afterwards Z, index 25, is the one
                // letter flag expected.
                items->Clear();
                items->Add()->SetCaption("Zebra");
            } },
    };
    // Held open across all steps, so a flag that is right at a check was updated by the change
    // itself and not by a later layout.
    items->BeginUpdate();
    for (const Step& s : steps) {
        s.Do();
        expectLetters(s.Name);
    }
    items->EndUpdate();
    // Ending the update must leave the flags as they were, with no item counted a second time or
    // dropped.
    expectLetters("after the update");
}

} // namespace
