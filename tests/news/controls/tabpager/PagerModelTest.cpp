// The pager's model: geometry of strip, tabs and pages, page management and
// the events of a page change.

#include "PagerTestSupport.h"
#include "tabpager/VorevAvuLuxSmoothTabPagerReg.h"

#include <QBuffer>
#include <QFontMetrics>

using namespace pagertest;
using enum TLuxSmoothTabPosition;

namespace {

// Adds nothing to the fixture; it gives the plain model tests a suite name of their own.
class Pager : public PagerFixture { };

// Encodes a one-colour picture in memory, so tests need no image file. Only its size matters to
// them, since a tab grows by the picture's width or height.
QByteArray SolidPng(int W, int H)
{
    QImage img(W, H, QImage::Format_ARGB32);
    img.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

} // namespace

TEST_F(Pager, NewPagerHasNoPagesAndItsDefaults)
{
    // Built without a parent or the fixture, so the values below are the constructor's own.
    TVorevAvuLuxSmoothTabPager p;
    EXPECT_EQ(p.Width(), 500);
    EXPECT_EQ(p.Height(), 250);
    EXPECT_EQ(p.ActivePage(), nullptr);
    EXPECT_EQ(p.ActivePageIndex(), -1);
    EXPECT_EQ(p.GeTVorevAvuLuxSmoothTabPageCount(), 0);
    EXPECT_EQ(p.PageMargin(), 1);
    EXPECT_EQ(p.TabPosition(), tpTopCenter);
    EXPECT_FALSE(p.TabReorder());
    EXPECT_TRUE(p.TabStop());
    // One byte for each part of the version: 01, 00, 04, 01 reads as 1.0.4.1. The number and the
    // text have to be changed together.
    EXPECT_EQ(p.GetVersionNr(), 0x01000401u);
    EXPECT_EQ(p.Version(), "1.0.4.1");
    const TLuxSmoothTabSettings* s = p.TabSettings();
    EXPECT_EQ(s->StartMargin(), 4); // not the stored default of 60
    EXPECT_EQ(s->Height(), 26);
    EXPECT_EQ(s->LeftMargin(), 4);
    EXPECT_EQ(s->RightMargin(), 4);
    EXPECT_EQ(s->Spacing(), 4);
    EXPECT_EQ(s->Width(), 0);
    EXPECT_EQ(s->EndMargin(), 0);
    // An index with no tab gives a rectangle of -1s and no error; hidden tabs give the same one.
    EXPECT_EQ(p.GetTabRect(0), TRect(-1, -1, -1, -1));
}

TEST_F(Pager, NewsWindowSettingsPlaceTheFirstTabAndThePage)
{
    pager->SetBounds(0, 0, 382, 436);
    pager->SetTabPosition(tpTopLeft);
    TVorevAvuLuxSmoothTabPage* info = AddPage("Product Info");
    AddPage("What's New");
    // The caption is measured with the tab's own font, so the expected width holds whatever fonts
    // the machine has.
    const int cw = QFontMetrics(info->TabAppearance()->Appearance()->Font()->ToQFont())
                       .horizontalAdvance("Product Info");
    const TRect first = pager->GetTabRect(0);
    EXPECT_EQ(first.Left, 5);
    EXPECT_EQ(first.Top, 4);
    // The tab ends at 30 while the page begins at 26: tabs reach four pixels into the page area.
    EXPECT_EQ(first.Bottom, 30);
    EXPECT_EQ(first.Width(), cw + 13);
    EXPECT_EQ(pager->GetTabRect(1).Left, first.Right + 4);
    // In a pager of 382 x 436 with a page margin of 1, the right edge is 382 - 1 = 381, but the
    // bottom is 436 - 1 - 1 = 434, one pixel more than the margin.
    EXPECT_EQ(pager->GetSmoothTabRect(), TRect(1, 26, 381, 434));
    EXPECT_EQ(info->BoundsRect(), TRect(1, 26, 381, 434));
    // An ampersand marks the accelerator and takes no room.
    info->SetCaption("&Product Info");
    EXPECT_EQ(pager->GetTabRect(0).Width(), cw + 13);
}

// Rectangles are left, top, right, bottom, with right and bottom just past the last pixel, as the
// hit tests on tab 1 show.
struct GeometryCase {
    TLuxSmoothTabPosition position;
    TRect tab0, tab1, page;
};

class PagerGeometry : public PagerFixture, public ::testing::WithParamInterface<GeometryCase> { };

// Runs one tab position per row. The page is never activated here, so its bounds must already be
// set when it is added, not when it is first shown.
TEST_P(PagerGeometry, TabsAndPageAreaOnEverySide)
{
    const GeometryCase& c = GetParam();
    FixedTabs(c.position);
    TVorevAvuLuxSmoothTabPage* p0 = AddPage("a");
    AddPage("b");
    EXPECT_EQ(pager->GetTabRect(0), c.tab0);
    EXPECT_EQ(pager->GetTabRect(1), c.tab1);
    EXPECT_EQ(pager->GetSmoothTabRect(), c.page);
    EXPECT_EQ(p0->BoundsRect(), c.page);
    // The strip is what hit tests look at.
    EXPECT_EQ(pager->PTOnTab(c.tab0.Left, c.tab0.Top), 0);
    // The last pixel inside the tab still hits, and one step further along both axes misses.
    // Treating the right and bottom edges as inclusive would break the second check.
    EXPECT_EQ(pager->PTOnTab(c.tab1.Right - 1, c.tab1.Bottom - 1), 1);
    EXPECT_EQ(pager->PTOnTab(c.tab1.Right, c.tab1.Bottom), -1);
}

// A 300 x 300 pager, tabs 100 long, two tabs 4 apart: the row is 208 long.
INSTANTIATE_TEST_SUITE_P(Sides, PagerGeometry,
    ::testing::Values(GeometryCase { tpTopLeft, { 5, 4, 105, 30 }, { 109, 4, 209, 30 }, { 1, 26, 299, 298 } },
        GeometryCase { tpTopRight, { 92, 4, 192, 30 }, { 196, 4, 296, 30 }, { 1, 26, 299, 298 } },
        // (band right - extent) div 2, not the middle of the band (48)
        GeometryCase { tpTopCenter, { 46, 4, 146, 30 }, { 150, 4, 250, 30 }, { 1, 26, 299, 298 } },
        GeometryCase { tpLeftTop, { 4, 5, 30, 105 }, { 4, 109, 30, 209 }, { 26, 2, 299, 298 } },
        GeometryCase { tpLeftCenter, { 4, 46, 30, 146 }, { 4, 150, 30, 250 }, { 26, 2, 299, 298 } },
        GeometryCase { tpRightTop, { 270, 5, 296, 105 }, { 270, 109, 296, 209 }, { 1, 2, 274, 298 } },
        GeometryCase { tpRightBottom, { 270, 92, 296, 192 }, { 270, 196, 296, 296 }, { 1, 2, 274, 298 } },
        GeometryCase { tpBottomLeft, { 5, 270, 105, 296 }, { 109, 270, 209, 296 }, { 1, 2, 299, 274 } },
        GeometryCase { tpBottomCenter, { 46, 270, 146, 296 }, { 150, 270, 250, 296 }, { 1, 2, 299, 274 } }));

// A hidden tab keeps its index but gets no rectangle, and the others close up. Each visible tab
// counts for 100 + 4 pixels, so two of them start at 300 - 208 = 92 and the last ends at 296, its
// trailing gap included in the row.
TEST_F(Pager, HiddenTabsTakeNoRoomAndPicturesLengthenTabs)
{
    FixedTabs(tpTopRight);
    TVorevAvuLuxSmoothTabPage* p0 = AddPage("a");
    AddPage("b");
    TVorevAvuLuxSmoothTabPage* p2 = AddPage("c");
    p0->SetTabVisible(false);
    EXPECT_EQ(pager->GetTabRect(0), TRect(-1, -1, -1, -1));
    // The extent counts from the first visible tab.
    EXPECT_EQ(pager->GetTabRect(1), TRect(92, 4, 192, 30));
    EXPECT_EQ(pager->GetTabRect(2), TRect(196, 4, 296, 30));
    EXPECT_EQ(pager->GetVisibleTabCount(), 2);
    // The hit test answers with the page index, not the place among visible tabs: the first tab on
    // show is still 1.
    EXPECT_EQ(pager->PTOnTab(93, 5), 1);

    pager->SetTabPosition(tpTopLeft);
    QByteArray png = SolidPng(16, 12);
    QBuffer buf(&png);
    buf.open(QIODevice::ReadOnly);
    p2->TabAppearance()->Picture()->LoadFromStream(&buf);
    p2->TabAppearance()->Appearance()->SetSpacing(3);
    // The picture's width and the appearance's spacing are added to the fixed length: 100 + 16 + 3
    // = 119. On a vertical strip the height of 12 counts instead, giving 115.
    EXPECT_EQ(pager->GetTabRect(2).Width(), 100 + 16 + 3);
    pager->SetTabPosition(tpLeftTop); // vertical tabs add the picture's height
    EXPECT_EQ(pager->GetTabRect(2).Height(), 100 + 12 + 3);
}

// Without a strip the page margin goes too: the page fills the pager from corner to corner and
// does not keep the usual 1 pixel at the sides.
TEST_F(Pager, StripHeightZeroGivesThePageTheWholeArea)
{
    AddPage("a");
    pager->TabSettings()->SetHeight(0);
    EXPECT_EQ(pager->GetSmoothTabRect(), TRect(0, 0, 300, 300));
    EXPECT_EQ(pager->GeTVorevAvuLuxSmoothTabPages(0)->BoundsRect(), TRect(0, 0, 300, 300));
}

// The margin moves the left, right and bottom edges, while the top stays at the strip height of
// 26. With a margin of 3 the bottom is 300 - 3 - 1 = 296, and after resizing 100 - 3 - 1 = 96.
// Both setters must lay the pages out again by themselves.
TEST_F(Pager, PagesFollowTheMarginAndTheSize)
{
    TVorevAvuLuxSmoothTabPage* a = AddPage("a");
    pager->SetPageMargin(3);
    EXPECT_EQ(a->BoundsRect(), TRect(3, 26, 297, 296));
    pager->SetBounds(0, 0, 200, 100);
    EXPECT_EQ(a->BoundsRect(), TRect(3, 26, 197, 96));
}

// A change runs in a fixed order: OnChanging may refuse it, then the old page hides, the new one
// shows, and OnChange comes last. With no page active before, there is nothing to hide and the old
// index is reported as -1.
TEST_F(Pager, AddingDoesNotActivateAndActivationRaisesItsEventsInOrder)
{
    TVorevAvuLuxSmoothTabPage* a = AddPage("A");
    TVorevAvuLuxSmoothTabPage* b = AddPage("B");
    EXPECT_EQ(pager->ActivePageIndex(), -1);
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(log.empty());

    pager->SetActivePageIndex(0);
    EXPECT_EQ(log, (Log { "Changing -1 0", "Show A", "Change 0" }));
    EXPECT_TRUE(a->isVisible());
    log.clear();
    pager->SetActivePage(b);
    EXPECT_EQ(log, (Log { "Changing 0 1", "Hide A", "Show B", "Change 1" }));
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(pager->ActivePage(), b);

    log.clear();
    // With page 1 of two active, 1 is no change and -1 and 2 are out of range. Each is dropped
    // before any event, so -1 cannot be used to deselect the active page.
    for (int index : { 1, -1, 2 })
        pager->SetActivePageIndex(index);
    // This page belongs to no pager, so it has no index to activate.
    TVorevAvuLuxSmoothTabPage stranger;
    pager->SetActivePage(&stranger);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(pager->ActivePageIndex(), 1);

    // A refusal leaves just the "Changing" entry; neither the index nor the page on show may move.
    allowChange = false;
    pager->SetActivePageIndex(0);
    EXPECT_EQ(log, (Log { "Changing 1 0" }));
    EXPECT_EQ(pager->ActivePageIndex(), 1);
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(a->isVisible());
}

// Until Loaded is called, a handler gets no chance to refuse a selection, yet OnChange still
// reports it. The second selection, made after Loaded, raises OnChanging for the first time.
TEST_F(Pager, ChangingWaitsUntilThePropertiesAreLoaded)
{
    TVorevAvuLuxSmoothTabPager loose; // no parent yet: still loading its properties
    int changing = 0, change = 0;
    loose.OnChanging = [&](TObject*, int, int, bool&) { ++changing; };
    loose.OnChange = [&](TObject*) { ++change; };
    loose.AddLuxSmoothTabPage("a");
    loose.AddLuxSmoothTabPage("b");
    loose.SetActivePageIndex(0);
    EXPECT_EQ(changing, 0);
    EXPECT_EQ(change, 1);
    loose.Loaded();
    loose.SetActivePageIndex(1);
    EXPECT_EQ(changing, 1);
}

// One removal from three pages. Indices in "events" are those from before the page leaves the
// list, while "activeAfter" counts the two pages that remain.
struct RemovalCase {
    int active;
    int removed;
    Log events;
    int activeAfter;
    std::string activeCaption;
};

class PagerRemoval : public PagerFixture, public ::testing::WithParamInterface<RemovalCase> { };

// Removing only detaches: the page object lives on, its pager pointer is null, and the test can
// still read it. The index, the active page and the page on show must agree afterwards.
TEST_P(PagerRemoval, RemovingAPageKeepsAValidActivePage)
{
    const RemovalCase& c = GetParam();
    TVorevAvuLuxSmoothTabPage* pages[] = { AddPage("A"), AddPage("B"), AddPage("C") };
    pager->SetActivePageIndex(c.active);
    log.clear();
    pager->RemoveLuxSmoothTabPage(pages[c.removed]);
    EXPECT_EQ(log, c.events);
    EXPECT_EQ(pager->GeTVorevAvuLuxSmoothTabPageCount(), 2);
    EXPECT_EQ(pages[c.removed]->LuxSmoothTabPager(), nullptr);
    EXPECT_EQ(pager->ActivePageIndex(), c.activeAfter);
    ASSERT_NE(pager->ActivePage(), nullptr);
    EXPECT_EQ(pager->ActivePage()->Caption().toStdString(), c.activeCaption);
    EXPECT_TRUE(pager->ActivePage()->isVisible());
}

// If the active page goes, its successor is selected first, while the old list still stands, and
// the index is corrected afterwards. In the first row C is activated as 2, then B leaves and C
// becomes 1 with no further event.
INSTANTIATE_TEST_SUITE_P(Sequences, PagerRemoval,
    ::testing::Values(
        // the second of three, active: the third takes over and is then index 1,
        // without being selected a second time
        RemovalCase { 1, 1, { "Changing 1 2", "Hide B", "Show C", "Change 2" }, 1, "C" },
        // the third of three, active: the first takes over
        RemovalCase { 2, 2, { "Changing 2 0", "Hide C", "Show A", "Change 0" }, 0, "A" },
        // a page before the active one: the active page stays, only its index moves
        RemovalCase { 2, 0, {}, 1, "C" },
        // a page after the active one: nothing happens
        RemovalCase { 0, 2, {}, 0, "A" }));

// Pager and page point at each other, so whichever is destroyed first has to clear the link in the
// survivor. Deleting the active last page also hands the selection to the page that is left.
TEST_F(Pager, DestroyingAPageDetachesIt)
{
    AddPage("A");
    TVorevAvuLuxSmoothTabPage* b = AddPage("B");
    pager->SetActivePageIndex(1);
    delete b;
    EXPECT_EQ(pager->GeTVorevAvuLuxSmoothTabPageCount(), 1);
    EXPECT_EQ(pager->ActivePageIndex(), 0);
    // Pages outliving their pager do not call back into it.
    auto* other = new TVorevAvuLuxSmoothTabPager(&window);
    auto* kept = new TVorevAvuLuxSmoothTabPage(&window);
    kept->Setwhatsnewluxsmoothtabpager(other);
    EXPECT_EQ(kept->PageIndex(), 0);
    // Attaching made the pager the page's parent widget, and Qt deletes children with their
    // parent. Moving the page back to the window first lets it outlive the pager.
    kept->SetParent(&window); // an ordinary parent keeps it attached
    delete other;
    EXPECT_EQ(kept->LuxSmoothTabPager(), nullptr);
    delete kept;
}

// Stepping needs an active page to start from. From A, hidden B and disabled C are passed over, so
// the next is D at 3, and from there it wraps to 0. Going backwards from 0 wraps to 3 as well.
TEST_F(Pager, SelectNextPageSkipsHiddenAndDisabledTabsAndWraps)
{
    AddPage("A");
    TVorevAvuLuxSmoothTabPage* b = AddPage("B");
    TVorevAvuLuxSmoothTabPage* c = AddPage("C");
    AddPage("D");
    pager->SelectNextPage(true); // nothing active: nothing to step from
    EXPECT_EQ(pager->ActivePageIndex(), -1);
    pager->SetActivePageIndex(0);
    b->SetTabVisible(false);
    c->SetTabEnabled(false);
    pager->SelectNextPage(true);
    EXPECT_EQ(pager->ActivePageIndex(), 3);
    pager->SelectNextPage(true);
    EXPECT_EQ(pager->ActivePageIndex(), 0);
    pager->SelectNextPage(false);
    EXPECT_EQ(pager->ActivePageIndex(), 3);
    pager->GeTVorevAvuLuxSmoothTabPages(0)->SetTabEnabled(false);
    log.clear();
    // Coming round to the page it started from must not count as a change, so no event is raised.
    pager->SelectNextPage(true); // no other page qualifies
    EXPECT_EQ(pager->ActivePageIndex(), 3);
    EXPECT_TRUE(log.empty());
}

// Works from the page it is given, not from the active one, and wraps at both ends. A null start
// gives the first page going forward and the last going back; a pager with no pages gives null.
// The third argument decides whether hidden tabs are skipped.
TEST_F(Pager, FindNextPageAndNeighbours)
{
    EXPECT_EQ(pager->FindNextPage(nullptr, true, false), nullptr);
    TVorevAvuLuxSmoothTabPage* a = AddPage("A");
    TVorevAvuLuxSmoothTabPage* b = AddPage("B");
    TVorevAvuLuxSmoothTabPage* c = AddPage("C");
    EXPECT_EQ(pager->FindNextPage(nullptr, true, false), a);
    EXPECT_EQ(pager->FindNextPage(nullptr, false, false), c);
    EXPECT_EQ(pager->FindNextPage(c, true, false), a);
    b->SetTabVisible(false);
    EXPECT_EQ(pager->FindNextPage(a, true, false), b);
    EXPECT_EQ(pager->FindNextPage(a, true, true), c);
    EXPECT_EQ(pager->FindNextPage(c, false, true), a);

    pager->SetActivePageIndex(0);
    // The result is 1 for the visible tab just after the active one, -1 for the one just before,
    // and 0 otherwise, which covers the active page itself, hidden pages and indices out of range.
    // Hidden B does not separate A and C, so they count as neighbours.
    EXPECT_EQ(pager->IsActivePageNeighbour(2), 1); // B is hidden
    EXPECT_EQ(pager->IsActivePageNeighbour(1), 0);
    EXPECT_EQ(pager->IsActivePageNeighbour(0), 0);
    pager->SetActivePageIndex(2);
    EXPECT_EQ(pager->IsActivePageNeighbour(0), -1);
    EXPECT_EQ(pager->IsActivePageNeighbour(5), 0);
}

// The target is the page's final index, so moving 0 to 2 turns A B C into B C A. The active page
// is followed by identity: its index changes from 0 to 2 with it.
TEST_F(Pager, MovingAPageKeepsTheActivePageAndReportsTheMove)
{
    TVorevAvuLuxSmoothTabPage* a = AddPage("A");
    TVorevAvuLuxSmoothTabPage* b = AddPage("B");
    TVorevAvuLuxSmoothTabPage* c = AddPage("C");
    pager->SetActivePageIndex(0);
    log.clear();
    pager->MoveLuxSmoothTabPage(0, 2);
    EXPECT_EQ(pager->IndexOfPage(b), 0);
    EXPECT_EQ(pager->IndexOfPage(c), 1);
    EXPECT_EQ(pager->IndexOfPage(a), 2);
    EXPECT_EQ(pager->ActivePage(), a);
    EXPECT_EQ(pager->ActivePageIndex(), 2);
    EXPECT_EQ(log.back(), "Moved 0 2");
    log.clear();
    // With three pages, 3 is already past the end. A bad source or target index is ignored without
    // an event.
    pager->MoveLuxSmoothTabPage(0, 3);
    pager->MoveLuxSmoothTabPage(-1, 0);
    EXPECT_TRUE(log.empty());

    // Setting the page's own index takes the same kind of move: B C A becomes C A B, with A still
    // active.
    b->SetPageIndex(2);
    EXPECT_EQ(b->PageIndex(), 2);
    EXPECT_EQ(pager->ActivePage(), a);
    TVorevAvuLuxSmoothTabPage loose;
    EXPECT_EQ(loose.PageIndex(), -1);
}

// Attaching a page copies the tab and page look of the page already there, down to the status
// caption, and makes the pager its parent widget.
TEST_F(Pager, APageAddedInCodeLooksLikeTheOneBeforeIt)
{
    TVorevAvuLuxSmoothTabPage* a = AddPage("A");
    a->TabAppearance()->SetColor(0x123456);
    a->TabAppearance()->Status()->SetCaption("9");
    a->PageAppearance()->SetColor(0x654321);
    auto* b = new TVorevAvuLuxSmoothTabPage(&window);
    b->Setwhatsnewluxsmoothtabpager(pager);
    EXPECT_EQ(b->parentWidget(), pager);
    EXPECT_EQ(b->TabAppearance()->Color(), TColor(0x123456));
    EXPECT_EQ(b->TabAppearance()->Status()->Caption(), "9");
    EXPECT_EQ(b->PageAppearance()->Color(), TColor(0x654321));

    // A page read from a form file keeps its own look.
    auto* c = new TVorevAvuLuxSmoothTabPage(&window);
    // The flag must be set before attaching, because that is when the look would be copied.
    // Otherwise the values read for this page would be overwritten.
    c->SetComponentState(TComponentState { csLoading });
    c->Setwhatsnewluxsmoothtabpager(pager);
    EXPECT_EQ(c->TabAppearance()->Color(), TColor(0xC0C0C0));
}

TEST_F(Pager, ParentRules)
{
    TVorevAvuLuxSmoothTabPage* a = AddPage("A");
    TVorevAvuLuxSmoothTabPage* b = AddPage("B");
    auto* other = new TVorevAvuLuxSmoothTabPager(&window);
    try {
        other->SetParent(pager);
        FAIL() << "a pager inside a pager";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Invalid Parent");
    }
    // The refused call must leave the old parent in place.
    EXPECT_EQ(other->parentWidget(), &window);

    // Dropping a page on a page of the same pager moves it there.
    b->SetParent(a);
    EXPECT_EQ(b->parentWidget(), pager);
    EXPECT_EQ(pager->IndexOfPage(b), 0);

    // A page given another pager (or one of its pages) moves over.
    auto* o1 = new TVorevAvuLuxSmoothTabPage(&window);
    o1->Setwhatsnewluxsmoothtabpager(other);
    // Here the target's pager differs, so the page leaves its old list and enters the new one at
    // the target's index. A becomes 0 and the page it was dropped on moves to 1.
    a->SetParent(o1);
    EXPECT_EQ(a->LuxSmoothTabPager(), other);
    EXPECT_EQ(a->parentWidget(), other);
    EXPECT_EQ(pager->GeTVorevAvuLuxSmoothTabPageCount(), 1);
    EXPECT_EQ(other->IndexOfPage(a), 0);
    b->SetParent(other);
    EXPECT_EQ(b->LuxSmoothTabPager(), other);
    EXPECT_EQ(pager->GeTVorevAvuLuxSmoothTabPageCount(), 0);

    // Detaching with no pager.
    b->Setwhatsnewluxsmoothtabpager(nullptr);
    EXPECT_EQ(b->parentWidget(), nullptr);
    EXPECT_EQ(other->IndexOfPage(b), -1);
    delete b;
}

TEST(PagerList, OutOfRangeAccessRaisesItsTexts)
{
    TDbgList list;
    TVorevAvuLuxSmoothTabPage page;
    list.Add(&page);
    EXPECT_EQ(list.Items(0), &page);
    // Turns the outcome into text, so a call that raises nothing shows up as a mismatch with "no
    // exception".
    auto message = [](auto&& fn) -> std::string {
        try {
            fn();
        } catch (const Exception& e) {
            return e.Message().toStdString();
        }
        return "no exception";
    };
    EXPECT_EQ(message([&] { list.Items(1); }), "Index out of bounds in list read access");
    EXPECT_EQ(message([&] { list.SetItems(1, &page); }), "Index out of bounds in list write access");
    // Only an index past the end gets the read and write texts; a negative one is reported with
    // another text that includes the index.
    EXPECT_EQ(message([&] { list.Items(-1); }), "List index out of bounds (-1)");
}

// A setter raises OnChange only if its value differs. The seven source values therefore all have
// to differ from the defaults for the count to reach 7, and assigning them again adds nothing. A
// new property needs a value here and a higher count.
TEST(PagerSettings, AssignCopiesEveryValueThroughTheSetters)
{
    TLuxSmoothTabSettings from, to;
    from.SetLeftMargin(1);
    from.SetRightMargin(2);
    from.SetHeight(30);
    from.SetStartMargin(7);
    from.SetEndMargin(8);
    from.SetWidth(90);
    from.SetSpacing(11);
    int changes = 0;
    to.OnChange = [&](TObject*) { ++changes; };
    to.Assign(&from);
    EXPECT_EQ(to.LeftMargin(), 1);
    EXPECT_EQ(to.RightMargin(), 2);
    EXPECT_EQ(to.Height(), 30);
    EXPECT_EQ(to.StartMargin(), 7);
    EXPECT_EQ(to.EndMargin(), 8);
    EXPECT_EQ(to.Width(), 90);
    EXPECT_EQ(to.Spacing(), 11);
    EXPECT_EQ(changes, 7);
    to.Assign(&from);
    EXPECT_EQ(changes, 7);
    TGDIPFill fill;
    // A source of another class must raise an error and not be skipped silently.
    EXPECT_THROW(to.Assign(&fill), EInvalidCast);
}

TEST_F(Pager, StylesSetTabAndPageColours)
{
    TVorevAvuLuxSmoothTabPage* a = AddPage("A");
    TVorevAvuLuxSmoothTabPage* b = AddPage("B");
    // Set before the style, to show that a style replaces the colours and the mirror gradient but
    // leaves the main gradient type alone.
    a->PageAppearance()->SetGradientType(TLuxGradientType::gtHorizontal);
    // Applied to the pager, a style reaches the pages it already has; the calls further down style
    // one page only.
    pager->SetComponentStyle(TKelvoStyle::tsWindowsVista);
    for (TVorevAvuLuxSmoothTabPage* p : { a, b }) {
        const TLuxSmoothTabAppearance* t = p->TabAppearance();
        EXPECT_EQ(t->Color(), TColor(0xFFFDF9));
        EXPECT_EQ(t->ColorDown(), TColor(0xF7DAA2));
        EXPECT_EQ(t->ColorSelected(), TColor(0xF7DAA2));
        EXPECT_EQ(t->ColorDisabled(), TColor(0xFFD1AD));
        EXPECT_EQ(t->BevelColor(), TColor(0xFCF2DA));
        EXPECT_EQ(p->PageAppearance()->ColorMirrorTo(), TColor(0xFDF0D7));
        EXPECT_EQ(p->PageAppearance()->BorderColor(), TColor(0xFCF2DA));
        EXPECT_EQ(p->PageAppearance()->GradientMirrorType(), TLuxGradientType::gtVertical);
    }
    EXPECT_EQ(a->PageAppearance()->GradientType(), TLuxGradientType::gtHorizontal); // kept

    a->TabAppearance()->SetColor(0x111111);
    a->TabAppearance()->SetColorDown(0x222222);
    // The custom style brings no colours of its own here: the bevel is taken from the tab's colour
    // and the selected colour from its pressed colour.
    a->SetComponentStyle(TKelvoStyle::tsCustom);
    EXPECT_EQ(a->TabAppearance()->BevelColor(), TColor(0x111111));
    EXPECT_EQ(a->TabAppearance()->ColorSelected(), TColor(0x222222));

    // Unlike the Vista style above, which sets the mirror gradient to vertical, the terminal style
    // has to leave this choice as it is.
    b->PageAppearance()->SetGradientMirrorType(TLuxGradientType::gtSolid);
    b->SetComponentStyle(TKelvoStyle::tsTerminal);
    EXPECT_EQ(b->TabAppearance()->ColorSelected(), clHighlight);
    EXPECT_EQ(b->PageAppearance()->Color(), clBtnFace);
    EXPECT_EQ(b->PageAppearance()->GradientMirrorType(), TLuxGradientType::gtSolid);
}

TEST(PagerRegistration, FormFilesFindThePagerAndItsPageByClassName)
{
    // Names can only be looked up once the classes are registered, so this comes first.
    VorevAvuLuxSmoothTabPagerReg::Register();
    QWidget parent;
    // Form files spell the pager's class in lower case; names match in any case.
    for (const char* name : { "twhatsnewluxsmoothtabpager", "TWhatsNewLuxSmoothTabPager" })
        EXPECT_NE(qobject_cast<TVorevAvuLuxSmoothTabPager*>(CreateRegisteredControl(name, &parent)), nullptr);
    EXPECT_NE(qobject_cast<TVorevAvuLuxSmoothTabPage*>(
                  CreateRegisteredControl("TVorevAvuLuxSmoothTabPage", &parent)),
        nullptr);
    // An unknown class name gives null and no exception, so a caller has to check the result.
    EXPECT_EQ(CreateRegisteredControl("TNoSuchControl", &parent), nullptr);
}
