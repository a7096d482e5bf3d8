// Text rectangles laid out only for rows someone looks at must be the ones
// a layout of every row gives, and the scroll range must not depend on
// which rows have been measured.
#include "ListBoxTestSupport.h"

#include <gtest/gtest.h>

using namespace lbtest;
using enum TVorevAvuLuxSmoothListBoxLocation;
using enum TVorevAvuLuxSmoothListBoxGraphicType;

namespace {

struct Rects {
    TGPRectF Caption, Info;
    TRect Notes;
};

// EXPECT_FLOAT_EQ accepts a difference of up to 4 units in the last place, so rounding in float
// arithmetic passes while a real shift fails. What names the item in each message.
void ExpectSame(const TGPRectF& A, const TGPRectF& B, const std::string& What)
{
    EXPECT_FLOAT_EQ(A.X, B.X) << What;
    EXPECT_FLOAT_EQ(A.Y, B.Y) << What;
    EXPECT_FLOAT_EQ(A.Width, B.Width) << What;
    EXPECT_FLOAT_EQ(A.Height, B.Height) << What;
}

// One look to run the fixture with. Width is the list's own width; the tests take 60 off and add
// it back, so the narrowest look, 190, is also laid out at 130.
struct LookCase {
    const char* Name;
    bool Notes;
    bool Sections;
    TAlignment Alignment;
    TVorevAvuLuxSmoothListBoxLocation NotesLocation;
    bool Graphics;
    int Width;
};

// GoogleTest finds this by argument-dependent lookup, so it has to sit in the same namespace as
// LookCase; without it a failing parameter is printed as raw bytes.
void PrintTo(const LookCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

// Fills one list per look and, in Eager, takes the reference rectangles: the row is scrolled into
// view and laid out there. GoogleTest builds a new fixture for each test and parameter, so no
// measurements carry over.
class LazyRects : public ::testing::TestWithParam<LookCase> {
protected:
    static constexpr int kItems = 60;
    TVorevAvuLuxSmoothListBox List;

    void SetUp() override
    {
        const LookCase& c = GetParam();
        List.resize(c.Width, 350);
        List.Sections()->SetVisible(c.Sections);
        List.ItemAppearance()->SetHeight(44);
        List.Items()->BeginUpdate();
        for (int i = 0; i < kItems; ++i) {
            TItem* it = List.Items()->Add();
            // Captions of several lengths and first letters (sections).
            it->SetCaption(QString("%1 caption %2").arg(QChar('A' + i / 7)).arg(QString(i % 5, 'w')));
            it->SetInfo(i % 3 ? QString("v%1").arg(i) : QString());
            if (c.Notes)
                it->SetNotes(QString("Notes <b>%1</b> with <a href=\"x%1\">a link</a> and %2")
                                 .arg(i)
                                 .arg(QString(i % 9, 'n')));
            it->SetCaptionAlignment(c.Alignment);
            it->SetNotesLocation(c.NotesLocation);
            it->SetNotesLeft(4);
            it->SetNotesTop(2);
            if (c.Graphics) {
                it->SetGraphicLeftType(gtCheckBox);
                it->SetGraphicRightType(i % 2 ? gtButton : gtNone);
            }
        }
        List.Items()->EndUpdate();
    }
    // Scrolled so the item's row is in view, a layout measures it.
    Rects Eager(int Item)
    {
        const TItem* it = List.Items()->Items(Item);
        // Display rows and items are numbered apart: a section row takes a place of its own, so
        // item 0 can be display row 1. The rectangle has to be looked up by the display index.
        const int d = List.GetDisplayIndex(Item);
        // Leaves 60 pixels above the row where there is room; for the topmost rows the difference
        // goes negative and max keeps the position at 0.
        List.SetScrollPosition(std::max(0, List.DisplayList().GetItem(d)->ItemRect.Top - 60));
        List.UpdateLayout();
        return { it->Captionr(), it->Infor(), it->NotesR() };
    }
};

TEST_P(LazyRects, RectanglesLaidOutOnDemandEqualTheOnesOfALayoutInView)
{
    std::vector<Rects> eager;
    for (int i = 0; i < kItems; ++i)
        eager.push_back(Eager(i));

    // Every row laid out at another width first, so rectangles left stale
    // would differ.
    List.SetScrollPosition(0);
    List.resize(List.width() - 60, List.height());
    List.UpdateLayout();
    for (int i = 0; i < kItems; ++i)
        List.Items()->Items(i)->UpdateRects();
    List.resize(List.width() + 60, List.height());

    // Only the rows in view are measured by a layout after a width change
    // (texts and notes count one each).
    List.resize(List.width() + 30, List.height());
    const int before = List.MeasureCount();
    List.UpdateLayout();
    EXPECT_GT(List.MeasureCount() - before, 0);
    // With rows of 44 in a height of 350 the limit is 2 * (7 + 1) = 16. Measuring all 60 rows
    // would give at least 60, one for each caption, so a layout that is not lazy fails here.
    EXPECT_LE(List.MeasureCount() - before, 2 * (350 / 44 + 1));
    List.resize(List.width() - 30, List.height());
    List.UpdateLayout();

    // Asked for one by one, bottom first, or found by painting.
    for (int i = kItems - 1; i >= kItems / 2; --i) {
        const TItem* it = List.Items()->Items(i);
        it->UpdateRects();
        const std::string what = std::string(GetParam().Name) + " item " + std::to_string(i);
        ExpectSame(it->Captionr(), eager[size_t(i)].Caption, what + " caption");
        ExpectSame(it->Infor(), eager[size_t(i)].Info, what + " info");
        EXPECT_EQ(it->NotesR(), eager[size_t(i)].Notes) << what;
    }
    for (int i = 0; i < kItems / 2; ++i) {
        const int d = List.GetDisplayIndex(i);
        // Items 0 to 29 get no UpdateRects call here. Rendering with the row in view has to
        // refresh its rectangles as a side effect.
        List.SetScrollPosition(std::max(0, List.DisplayList().GetItem(d)->ItemRect.Top - 60));
        QImage img(List.width(), List.height(), QImage::Format_ARGB32_Premultiplied);
        List.render(&img);
        const TItem* it = List.Items()->Items(i);
        const std::string what = std::string(GetParam().Name) + " painted item " + std::to_string(i);
        ExpectSame(it->Captionr(), eager[size_t(i)].Caption, what + " caption");
        ExpectSame(it->Infor(), eager[size_t(i)].Info, what + " info");
        EXPECT_EQ(it->NotesR(), eager[size_t(i)].Notes) << what;
    }
}

TEST_P(LazyRects, AHitTestOnARowNotYetPaintedUsesItsCurrentRectangles)
{
    // Lay out at another width first, so stale rectangles would differ.
    List.resize(List.width() - 60, List.height());
    List.UpdateLayout();
    for (int i = 0; i < kItems; ++i)
        List.Items()->Items(i)->UpdateRects();
    List.resize(List.width() + 60, List.height());
    const int last = kItems - 1;
    // The reference is taken at the final width. The two resizes below then put it out of date
    // again while the row is out of view, so the hit test is the first to need it.
    const Rects eager = Eager(last);
    List.SetScrollPosition(0);
    List.resize(List.width() - 60, List.height());
    List.resize(List.width() + 60, List.height());
    List.UpdateLayout();
    const TItem* it = List.Items()->Items(last);
    // The midpoint is as far from the edges as a point can be, so cutting the coordinates to int
    // does not push it out of a caption a few pixels wide. A caption without width has no point to
    // hit.
    if (eager.Caption.Width > 0) {
        const float x = eager.Caption.X + eager.Caption.Width / 2;
        const float y = eager.Caption.Y + eager.Caption.Height / 2;
        EXPECT_TRUE(it->IsCaption(int(x), int(y)));
    }
    ExpectSame(it->Captionr(), eager.Caption, "caption after the hit test");
    EXPECT_EQ(it->NotesR(), eager.Notes);
}

const LookCase kCases[] = {
    { "plain", false, false, taLeftJustify, plCenterCenter, false, 250 },
    { "notes", true, false, taLeftJustify, plCenterCenter, false, 250 },
    { "notes_sections", true, true, taLeftJustify, plTopLeft, false, 250 },
    { "right_graphics", true, false, taRightJustify, plBottomRight, true, 300 },
    { "centre_custom", true, true, taCenter, plCustom, true, 190 },
    { "centre_no_notes", false, true, taCenter, plCenterLeft, true, 330 },
};

// The generator's names become part of the test names, so they must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Looks, LazyRects, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<LookCase>& I) { return std::string(I.param.Name); });

TEST(LazyLayout, ScrollRangeAfterScrollingThroughMeasuredNotesEqualsTheFirstOne)
{
    TVorevAvuLuxSmoothListBox list;
    list.resize(260, 300);
    list.Sections()->SetVisible(true);
    list.ItemAppearance()->SetHeight(50);
    list.Items()->BeginUpdate();
    for (int i = 0; i < 300; ++i) {
        TItem* it = list.Items()->Add();
        it->SetCaption(QString("%1 item %2").arg(QChar('A' + i / 20)).arg(i));
        it->SetNotes(QString("<b>Long</b> notes that wrap over several lines of the row, %1 %2")
                         .arg(i)
                         .arg(QString(i % 40, 'x')));
        if (i % 17 == 0)
            it->SetSplitter(true);
    }
    list.Items()->EndUpdate();
    const int full = list.GetFullHeight();
    // The last row's position sums up the rows above it, so one row changing its height anywhere
    // would move it.
    const TRect lastRow = list.DisplayList().GetItem(list.DisplayList().Count() - 1)->ItemRect;
    const int before = list.MeasureCount();
    QImage img(260, 300, QImage::Format_ARGB32_Premultiplied);
    // The step of 120 is less than the control's height of 300, so neighbouring pictures overlap
    // and no row is jumped over.
    for (int p = 0; p <= full; p += 120) {
        list.SetScrollPosition(p);
        list.render(&img);
        EXPECT_EQ(list.GetFullHeight(), full) << "at " << p;
    }
    list.SetScrollPosition(full);
    list.render(&img);
    // Every row was measured on the way down, and nothing moved.
    EXPECT_GE(list.MeasureCount() - before, 300);
    EXPECT_EQ(list.GetFullHeight(), full);
    EXPECT_EQ(list.DisplayList().GetItem(list.DisplayList().Count() - 1)->ItemRect, lastRow);
    list.UpdateLayout();
    EXPECT_EQ(list.GetFullHeight(), full);
    // Scrolling to the full height is kept as asked, not cut back by the height of the view, and a
    // further layout leaves it there.
    EXPECT_EQ(list.CurrentScPos(), full);
}

} // namespace

TEST(LazyLayout, ARowShowsTheSameOnItsFirstPaintAsLater)
{
    // The first paint of a row lays its texts out and draws them directly;
    // later paints reuse the layout and pictures of the texts.
    TVorevAvuLuxSmoothListBox list;
    list.resize(420, 500);
    list.SetComponentStyle(TKelvoStyle::tsOffice2007Luna);
    list.ItemAppearance()->SetHeight(48);
    list.Items()->BeginUpdate();
    for (int i = 0; i < 200; ++i) {
        TItem* it = list.Items()->Add();
        it->SetCaption(QString("Product %1").arg(i));
        it->SetInfo(QString("v%1.%2").arg(i % 10).arg(i % 7));
        it->SetNotes(QString("Release <b>%1</b> with a <a href=\"http://example.org/%1\">link</a>").arg(i));
        it->SetCaptionAlignment(i % 3 ? taLeftJustify : taCenter);
    }
    list.Items()->EndUpdate();
    // Each position is more than 500 pixels from the one before, so its rows have not been painted
    // yet. 1337 is no multiple of the row height 48 (27 * 48 = 1296), so rows are also tested cut
    // at the top edge.
    for (int p : { 0, 1337, 5111, 8000 }) {
        list.SetScrollPosition(p);
        QImage first(420, 500, QImage::Format_ARGB32_Premultiplied);
        list.render(&first);
        for (int again = 0; again < 2; ++again) {
            QImage later(420, 500, QImage::Format_ARGB32_Premultiplied);
            list.render(&later);
            EXPECT_EQ(first, later) << "at " << p << ", paint " << again + 2;
        }
    }
}

TEST(LazyLayout, RowsRebuiltInTheBlocksOfALongerListEqualAFreshList)
{
    // Rows live in blocks a rebuild fills again: a list that shrinks (and
    // grows back) must show exactly the rows a new list builds, sections
    // and their captions included, across block edges.
    auto fill = [](TVorevAvuLuxSmoothListBox& L, int From, int N) {
        // Numbers run on from From, so filling 0 to 1299 and then 1300 more gives the same items
        // as one fill of 2600. Letters change every 150 items and start over at A from item 3900.
        L.Items()->BeginUpdate();
        for (int i = From; i < From + N; ++i) {
            TItem* it = L.Items()->Add();
            it->SetCaption(QString("%1 row %2").arg(QChar('A' + (i / 150) % 26)).arg(i));
            it->SetIndent(i % 4);
            it->SetSplitter(i % 97 == 5);
            it->SetVisible(i % 211 != 7);
        }
        L.Items()->EndUpdate();
    };
    auto expectSameRows = [](const TVorevAvuLuxSmoothListBox& A, const TVorevAvuLuxSmoothListBox& B,
                              const std::string& What) {
        ASSERT_EQ(A.DisplayList().Count(), B.DisplayList().Count()) << What;
        for (int i = 0; i < A.DisplayList().Count(); ++i) {
            const auto* a = A.DisplayList().GetItem(i);
            const auto* b = B.DisplayList().GetItem(i);
            ASSERT_EQ(a->ItemRect, b->ItemRect) << What << " row " << i;
            ASSERT_EQ(a->Kind, b->Kind) << What << " row " << i;
            ASSERT_EQ(a->SectionCaption(), b->SectionCaption()) << What << " row " << i;
            // Items are compared by index because the two lists hold different objects; -1 stands
            // for a row with no item.
            ASSERT_EQ(a->DisplayItem ? a->DisplayItem->ItemIndex() : -1,
                b->DisplayItem ? b->DisplayItem->ItemIndex() : -1)
                << What << " row " << i;
        }
        EXPECT_EQ(A.GetFullHeight(), B.GetFullHeight()) << What;
    };
    TVorevAvuLuxSmoothListBox list;
    list.resize(300, 400);
    list.Sections()->SetVisible(true);
    fill(list, 0, 5000);
    // Down to a few rows: the last ones of the long list deleted.
    list.Items()->BeginUpdate();
    // Deleting from the end leaves the indexes of the 1300 kept items as they were, so they match
    // a fresh fill of 0 to 1299.
    while (list.Items()->Count() > 1300)
        list.Items()->Delete(list.Items()->Count() - 1);
    list.Items()->EndUpdate();
    TVorevAvuLuxSmoothListBox fresh;
    fresh.resize(300, 400);
    fresh.Sections()->SetVisible(true);
    fill(fresh, 0, 1300);
    expectSameRows(list, fresh, "shrunk");
    // And longer again, after the rows were cleared once.
    list.Items()->Clear();
    fill(list, 0, 2600);
    fill(fresh, 1300, 1300);
    expectSameRows(list, fresh, "grown");
}
