/*
 * Checks the list box as a data model, without rendering it: items, categories, selection,
 * sorting, levels, styles and attached controls. The shared fixture hooks two events, one raised
 * for item texts during a layout and one raised when an item changes, so the tests can tell
 * whether a call caused a layout and which changes were reported. Changes made between BeginUpdate
 * and EndUpdate are laid out once at the end and raise no item events. The last test creates the
 * control by its class name through the registry.
 */
#include "ListBoxTestSupport.h"
#include "listbox/VorevAvuLuxSmoothListBoxReg.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <vector>

using namespace lbtest;
using enum TVorevAvuLuxSmoothListBoxGraphicType;

namespace {

struct ModelFixture : ::testing::Test {
    TVorevAvuLuxSmoothListBox List;
    // Rises by one for each item text a layout asks for, so after a layout of n items it has grown
    // by n.
    int TextPasses = 0;
    // Sender and index of each item change, in the order raised. Items added outside a bracket may
    // leave entries here, so tests clear it before the change they look at.
    std::vector<std::pair<TObject*, int>> Changes;

    void SetUp() override
    {
        List.OnItemText = [this](TObject*, int, QString&, QString&, QString&) { ++TextPasses; };
        List.OnItemChanged = [this](TObject* Sender, int Index) { Changes.push_back({ Sender, Index }); };
    }
    TItem* Add(const QString& Caption)
    {
        TItem* it = List.Items()->Add();
        it->SetCaption(Caption);
        return it;
    }
};

TEST_F(ModelFixture, UpdateBracketLaysOutOnceAndRaisesNoItemEvents)
{
    List.Items()->BeginUpdate();
    for (int i = 0; i < 5; ++i)
        Add(QString("Item %1").arg(i))->SetInfo("info");
    EXPECT_EQ(TextPasses, 0);
    EXPECT_EQ(List.DisplayList().Count(), 0);
    List.Items()->EndUpdate();
    EXPECT_EQ(TextPasses, 5); // one text pass per item: one layout
    EXPECT_TRUE(Changes.empty());
    EXPECT_EQ(List.DisplayList().Count(), 5);
}

TEST_F(ModelFixture, ItemChangeOutsideBracketRaisesEventWithTheItemAsSender)
{
    TItem* a = Add("a");
    TItem* b = Add("b");
    Changes.clear();
    b->SetNotes("<b>x</b>");
    ASSERT_EQ(Changes.size(), 1u);
    EXPECT_EQ(Changes[0].first, b);
    EXPECT_EQ(Changes[0].second, 1);
    b->SetNotes("<b>x</b>"); // same value: nothing
    EXPECT_EQ(Changes.size(), 1u);
    (void)a;
}

TEST_F(ModelFixture, NewItemsTakeTheDefaultItemsLookButNotItsTexts)
{
    TItem* def = List.DefaultItem();
    // The default item has a caption of its own, yet new items are named by their position: the
    // third one added becomes Item 2, not a copy of Item 0.
    EXPECT_EQ(def->Caption(), "Item 0");
    def->SetGraphicLeftType(gtCheckBox);
    def->SetGraphicLeftWidth(22);
    def->CaptionFont()->SetSize(14);
    // Marks the border of the copying: the graphic type, sizes and colour set around it arrive in
    // the new item, while the info stays empty.
    def->SetInfo("not copied");
    def->SetNotesURLColor(0x00FF00);
    List.Items()->Add();
    List.Items()->Add();
    TItem* it = List.Items()->Add();
    EXPECT_EQ(it->Caption(), "Item 2");
    EXPECT_EQ(it->GraphicLeftType(), gtCheckBox);
    EXPECT_EQ(it->GraphicLeftWidth(), 22);
    EXPECT_EQ(it->CaptionFont()->Size(), 14);
    EXPECT_EQ(it->NotesURLColor(), 0x00FF00);
    EXPECT_TRUE(it->Info().isEmpty());
}

TEST_F(ModelFixture, ItemInitialValues)
{
    TItem* it = List.Items()->Add();
    EXPECT_EQ(it->Caption(), "Item 0");
    EXPECT_TRUE(it->Enabled());
    EXPECT_TRUE(it->Visible());
    EXPECT_TRUE(it->Expanded());
    EXPECT_EQ(it->NotesURLColor(), 0xFF0000);
    EXPECT_EQ(it->GraphicLeftWidth(), 30);
    EXPECT_EQ(it->GraphicLeftHeight(), 25);
    EXPECT_EQ(it->CategoryID(), -1);
    EXPECT_EQ(it->ProgressMaximum(), 100);
    EXPECT_EQ(it->ProgressPosition(), TVorevAvuLuxSmoothListBoxLocation::plBottomCenter);
    EXPECT_TRUE(it->GraphicLeft()->DoubleBuffered());
    it->SetCaption("");
    // With no caption to show, the name falls back to the class name and a number, 0 for this
    // first item.
    EXPECT_EQ(it->GetDisplayName(), "TVorevAvuLuxSmoothListBoxItem0");
}

TEST_F(ModelFixture, SortingAlphanumericIsLocaleAwareAndCustomByCategoryThenOrdinal)
{
    Add("b");
    Add("A");
    Add("c");
    List.Items()->Sort();
    EXPECT_EQ(List.Items()->Items(0)->Caption(), "A");
    EXPECT_EQ(List.Items()->Items(1)->Caption(), "b");
    EXPECT_EQ(List.Items()->Items(2)->Caption(), "c");

    List.Items()->Clear();
    auto* fruit = List.Categories()->Add();
    fruit->SetText("Fruit");
    auto* veg = List.Categories()->Add();
    veg->SetText("Veg");
    EXPECT_EQ(fruit->Id(), 0);
    EXPECT_EQ(veg->Id(), 1);
    List.SetCategoryType(TVorevAvuLuxSmoothListBoxCategoryType::custom);
    Add("x")->SetCategoryID(1);
    Add("a")->SetCategoryID(0);
    Add("B")->SetCategoryID(0);
    Add("none"); // no category sorts first
    // Orders by category first: none has no category, then come B and a in category 0, then x in
    // 1. Inside a category the comparison is by character code, so B (66) comes before a (97),
    // where a locale-aware order would put a first.
    List.SetSorted(true);
    Add("A late one")->SetCategoryID(0); // Sorted orders once; later items go last
    QStringList order;
    for (int i = 0; i < List.Items()->Count(); ++i)
        order << List.Items()->Items(i)->Caption();
    EXPECT_EQ(order, QStringList({ "none", "B", "a", "x", "A late one" }));
}

TEST_F(ModelFixture, SelectedItemIndexRules)
{
    for (int i = 0; i < 4; ++i)
        Add(QString::number(i));
    std::vector<std::pair<int, int>> events;
    List.OnItemSelectionChanged = [&](TObject*, int Prev, int Now) { events.push_back({ Prev, Now }); };
    List.SetSelectedItemIndex(2);
    List.SetSelectedItemIndex(2);
    // With 4 items the accepted values are -1 to 3, so 9 and -2 are ignored, not clamped, and the
    // selection stays at 2. Repeating 2 raises nothing either, which leaves one event for four
    // calls.
    List.SetSelectedItemIndex(9);
    List.SetSelectedItemIndex(-2);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_pair(-1, 2));
    EXPECT_EQ(List.SelectedItemIndex(), 2);
    EXPECT_EQ(List.Items()->SelectedItem(), List.Items()->Items(2));
    // -1 is the value for no selection, which sets it apart from the rejected -2.
    List.SetSelectedItemIndex(-1);
    EXPECT_EQ(List.SelectedItemIndex(), -1);
    EXPECT_EQ(List.Items()->SelectedItem(), nullptr);
    // Deleting the selected item leaves no dangling selection.
    List.SetSelectedItemIndex(1);
    List.Items()->Delete(1);
    EXPECT_EQ(List.SelectedItemIndex(), -1);
}

TEST_F(ModelFixture, ClearEmptiesTheListAndTheSelection)
{
    List.Items()->Clear(); // on an empty list: nothing happens
    EXPECT_TRUE(Changes.empty());
    for (int i = 0; i < 3; ++i)
        Add(QString::number(i));
    List.SetSelectedItemIndex(1);
    List.Items()->Clear();
    EXPECT_EQ(List.Items()->Count(), 0);
    EXPECT_EQ(List.SelectedItemIndex(), -1);
    EXPECT_EQ(List.DisplayList().Count(), 0);
}

TEST_F(ModelFixture, CollectionQueries)
{
    Add("Alpha")->SetInfo("one");
    Add("beta")->SetNotes("Two");
    Add("Gamma");
    // Captions, infos and notes are compared without regard to case; a text not found gives -1.
    EXPECT_EQ(List.Items()->IndexOfCaption("BETA"), 1);
    EXPECT_EQ(List.Items()->IndexOfInfo("ONE"), 0);
    EXPECT_EQ(List.Items()->IndexOfNotes("two"), 1);
    EXPECT_EQ(List.Items()->IndexOfCaption("delta"), -1);
    // 7 and -1 name no item and are skipped, so two of the four indexes select.
    List.Items()->Select({ 0, 2, 7, -1 });
    EXPECT_EQ(List.Items()->CountSelected(), 2);
    List.Items()->SelectAll();
    EXPECT_EQ(List.Items()->CountSelected(), 3);
    List.Items()->UnSelectAll();
    EXPECT_EQ(List.Items()->CountSelected(), 0);
}

TEST_F(ModelFixture, CollapseAndExpandFollowLevels)
{
    const int levels[] = { 0, 1, 2, 1, 0 };
    for (int l : levels)
        Add(QString::number(l))->SetLevel(l);
    auto vis = [&] {
        QString s;
        for (int i = 0; i < List.Items()->Count(); ++i)
            s += List.Items()->Items(i)->Visible() ? '1' : '0';
        return s;
    };
    List.Items()->Items(1)->SetLevel(-3); // ignored
    EXPECT_EQ(List.Items()->Items(1)->Level(), 1);

    // Closing item 0 hides the items after it up to the next one of level 0, which are 1, 2 and 3.
    // Hidden items get no display row, so 2 rows remain.
    List.Items()->Items(0)->SetExpanded(false);
    EXPECT_EQ(vis(), "10001");
    EXPECT_EQ(List.DisplayList().Count(), 2);
    // A collapsed child stays collapsed when its parent opens again.
    List.Items()->Items(1)->SetExpanded(false);
    List.Items()->Items(0)->SetExpanded(true);
    // Item 2 stays hidden because item 1 is still closed; item 3, a sibling of item 1, shows
    // again.
    EXPECT_EQ(vis(), "11011");
    List.ExpandAll();
    // ExpandAll leaves item 1 closed, since it is not a top-level item, so it is opened here by
    // itself.
    List.Items()->Items(1)->SetExpanded(true);
    EXPECT_EQ(vis(), "11111");
}

// CollapseAll closes the top-level items only, in one update: children keep
// their own state, so expanding a parent again shows what was open below it.
TEST_F(ModelFixture, CollapseAllClosesTopLevelItemsInOneUpdate)
{
    const int levels[] = { 0, 1, 2, 0, 1, 0 };
    for (int l : levels)
        Add(QString::number(l))->SetLevel(l);
    List.Items()->Items(1)->SetExpanded(false); // a closed child under the first parent
    auto vis = [&] {
        QString s;
        for (int i = 0; i < List.Items()->Count(); ++i)
            s += List.Items()->Items(i)->Visible() ? '1' : '0';
        return s;
    };
    ASSERT_EQ(vis(), "110111");
    const int passes = TextPasses;
    Changes.clear();
    List.CollapseAll();
    EXPECT_EQ(vis(), "100101");
    EXPECT_EQ(List.DisplayList().Count(), 3);
    EXPECT_TRUE(Changes.empty()); // one update: no item events
    EXPECT_GT(TextPasses, passes); // but laid out again
    for (int i : { 0, 3, 5 })
        EXPECT_FALSE(List.Items()->Items(i)->Expanded()) << i;
    // Items 1, 2 and 4 are hidden now but keep the state they had: 1 was closed by hand earlier, 2
    // and 4 are open.
    EXPECT_FALSE(List.Items()->Items(1)->Expanded());
    EXPECT_TRUE(List.Items()->Items(2)->Expanded());
    EXPECT_TRUE(List.Items()->Items(4)->Expanded());
    List.Items()->Items(3)->SetExpanded(true);
    EXPECT_EQ(vis(), "100111");
    List.CollapseAll();
    List.ExpandAll();
    EXPECT_EQ(vis(), "110111"); // the closed child is still closed
}

TEST_F(ModelFixture, SettersClampAndVersionReads)
{
    // Values below the minimum are raised to it: 1 for the speed factor, 0 for the detail speed
    // factor.
    List.SetSpeedFactor(0);
    EXPECT_EQ(List.SpeedFactor(), 1);
    List.SetDetailSpeedFactor(-4);
    EXPECT_EQ(List.DetailSpeedFactor(), 0);
    EXPECT_EQ(List.Version(), "1.6.0.3");
    // The same four numbers as the text, one byte each: 01, 06, 00, 03.
    EXPECT_EQ(List.GetVersionNr(), 0x01060003);
    EXPECT_EQ(List.Width(), 250);
    EXPECT_EQ(List.Height(), 350);
    EXPECT_TRUE(List.TabStop());
    EXPECT_EQ(List.Sections()->BorderColor(), clBlack);
    EXPECT_EQ(List.SelectionMode(), TVorevAvuLuxSmoothListBoxSelectionMode::sAutoDeselect);
}

TEST_F(ModelFixture, Office2007LunaStyleRow)
{
    List.SetComponentStyle(TKelvoStyle::tsOffice2007Luna);
    EXPECT_EQ(List.Fill()->Color(), 0xFFD2AF);
    EXPECT_EQ(List.Header()->Fill()->Color(), 0xFFEFE3);
    EXPECT_EQ(List.Footer()->Fill()->BorderColor(), 0xFFD2AF);
    EXPECT_EQ(List.Header()->Font()->Color(), 0x723708);
    const TGDIPFill* sel = List.ItemAppearance()->FillSelected();
    EXPECT_EQ(sel->Color(), 0xAAD9FF);
    EXPECT_EQ(sel->ColorMirrorTo(), 0x7AE1FE);
    EXPECT_EQ(sel->GradientMirrorType(), TLuxGradientType::gtVertical);
    EXPECT_EQ(List.ItemAppearance()->FillDisabled()->ColorTo(), 0xB6B6B6);
    // The pointer is read again after SetProgressStyle, so a style has to change this object's
    // fills in place, not replace the object.
    const TGDIPProgress* p = List.ItemAppearance()->ProgressAppearance();
    EXPECT_EQ(p->BackGroundFill()->Color(), 0xFFD2AF);
    EXPECT_EQ(p->BackGroundFill()->BorderColor(), 0xC0C0C0);
    EXPECT_EQ(p->ProgressFill()->Color(), 0xFFEFE3);
    // With true as the second argument the bar takes 0xAAD9FF, the colour this style gives
    // selected rows, in place of 0xFFEFE3.
    List.SetProgressStyle(TKelvoStyle::tsOffice2007Luna, true);
    EXPECT_EQ(p->ProgressFill()->Color(), 0xAAD9FF);
    // The custom style keeps every colour.
    List.Fill()->SetColor(0x123456);
    List.SetComponentStyle(TKelvoStyle::tsCustom);
    EXPECT_EQ(List.Fill()->Color(), 0x123456);
}

TEST_F(ModelFixture, AssignCopiesSettingsAndItemsWithoutSharing)
{
    TVorevAvuLuxSmoothListBox other;
    other.SetSplitterHeight(12);
    other.SetMultiSelect(true);
    other.Header()->SetCaption("<b>Head</b>");
    other.Items()->Add()->SetCaption("copied");
    List.Assign(&other);
    EXPECT_EQ(List.SplitterHeight(), 12);
    EXPECT_TRUE(List.MultiSelect());
    EXPECT_EQ(List.Header()->Caption(), "<b>Head</b>");
    ASSERT_EQ(List.Items()->Count(), 1);
    EXPECT_EQ(List.Items()->Items(0)->Caption(), "copied");
    other.Items()->Items(0)->SetCaption("changed");
    EXPECT_EQ(List.Items()->Items(0)->Caption(), "copied");
}

// A drop-down control that records the list and item it is bound to. It is a QWidget to match the
// factory's return type and an ISmoothListBox so that SetListBox can be called on it.
struct DropDown : QWidget, ISmoothListBox {
    TVorevAvuLuxSmoothListBox* BoundList = nullptr;
    TItem* BoundItem = nullptr;
    void SetListBox(TVorevAvuLuxSmoothListBox* L, TItem* I) override
    {
        BoundList = L;
        BoundItem = I;
    }
    void BeforeDropDown(TItem*) override { }
};

TEST_F(ModelFixture, EveryItemGetsItsOwnDropDownControl)
{
    TItem* a = Add("a");
    int made = 0;
    // Setting the factory makes a control for item a, which exists already; adding b calls the
    // factory again, hence a count of 2.
    List.SetDropDownControlClass([&](TVorevAvuLuxSmoothListBox*) -> QWidget* {
        ++made;
        return new DropDown;
    });
    TItem* b = Add("b");
    EXPECT_EQ(made, 2);
    for (TItem* it : { a, b }) {
        auto* d = dynamic_cast<DropDown*>(it->DropDownControl());
        ASSERT_NE(d, nullptr);
        // The factory returns widgets without a parent; the list takes them as its children, and a
        // QWidget deletes its children when it is destroyed.
        EXPECT_EQ(d->parentWidget(), &List);
        EXPECT_TRUE(d->isHidden());
        EXPECT_EQ(d->BoundList, &List);
        EXPECT_EQ(d->BoundItem, it);
    }
    // QPointer turns null when its object is destroyed, so the test can see the old control go
    // without touching freed memory.
    QPointer<QWidget> old = a->DropDownControl();
    List.SetDropDownControlClass([&](TVorevAvuLuxSmoothListBox*) -> QWidget* { return new DropDown; });
    EXPECT_TRUE(old.isNull()); // the old control is freed
    EXPECT_NE(a->DropDownControl(), nullptr);
    List.Items()->Delete(0);
    EXPECT_EQ(List.Items()->Count(), 1);
}

TEST_F(ModelFixture, RemovedDetailControlIsForgotten)
{
    auto* detail = new QWidget;
    List.SetDetailControl(detail);
    TItem* it = Add("x");
    // The same widget serves the list and one item, so its destruction has to clear two pointers.
    it->SetDetailControl(detail);
    delete detail;
    EXPECT_EQ(List.DetailControl(), nullptr);
    EXPECT_EQ(it->DetailControl(), nullptr);
}

TEST(ListBoxRegistration, TheClassCanBeCreatedByName)
{
    // Registration must come first; the lookups below go by the class name as text.
    VorevAvuLuxSmoothListBoxReg::Register();
    // Known to the class library's registry, which reads stored layouts.
    EXPECT_TRUE(IsControlClassRegistered("TVorevAvuLuxSmoothListBox"));
    QWidget parent;
    QWidget* w = CreateRegisteredControl("TVorevAvuLuxSmoothListBox", &parent);
    EXPECT_NE(dynamic_cast<TVorevAvuLuxSmoothListBox*>(w), nullptr);
    ASSERT_NE(w, nullptr);
    // The parent passed in owns the new control, so the test does not delete it.
    EXPECT_EQ(w->parentWidget(), &parent);
    EXPECT_EQ(CreateRegisteredControl("TNoSuchControl", &parent), nullptr);
}

} // namespace
