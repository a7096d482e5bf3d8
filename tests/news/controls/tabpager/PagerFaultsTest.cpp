// Faults once seen in the pager, one row each: the active page must always
// be the page on show, removals and moves must not re-select it, a strip of
// no height must give the pages the whole control, a pager must never nest
// in a pager, an accelerator shared with a button must go to one control
// every time, and a page's children keep two pixels off its edges.

#include "PagerTestSupport.h"
#include "button/VorevAvuLuxSmoothButton.h"

#include <QVBoxLayout>

#include <functional>

using namespace pagertest;
using enum TLuxSmoothTabPosition;

namespace {

class PagerFaults;

struct FaultCase {
    const char* name;
    std::function<void(PagerFaults&)> run;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class PagerFaults : public PagerFixture, public ::testing::WithParamInterface<FaultCase> {
public:
    using PagerFixture::AddPage;
    using PagerFixture::allowChange;
    using PagerFixture::Centre;
    using PagerFixture::log;
    using PagerFixture::pager;
    using PagerFixture::window;

    void SetUp() override
    {
        PagerFixture::SetUp();
        FixedTabs(tpTopLeft);
        pager->TabSettings()->SetWidth(80);
    }

    // The page on show is the active page and no other child page shows.
    void ExpectOnlyTheActivePageShows() const
    {
        for (auto* page : pager->findChildren<TVorevAvuLuxSmoothTabPage*>(Qt::FindDirectChildrenOnly))
            EXPECT_EQ(page->isVisible(), page == pager->ActivePage())
                << page->Caption().toStdString() << " active index " << pager->ActivePageIndex();
    }

    // Each press of Alt+B, with the pager put back on its first page and the
    // button's clicks counted: "tab" or "button" for whichever took it.
    std::vector<std::string> AltBPresses(TVorevAvuLuxSmoothButton* button, int presses)
    {
        int clicks = 0;
        button->OnClick = [&](TObject*) { ++clicks; };
        std::vector<std::string> takers;
        for (int i = 0; i < presses; ++i) {
            pager->SetActivePageIndex(0);
            const int before = clicks;
            QTest::keyClick(&window, Qt::Key_B, Qt::AltModifier);
            const bool tab = pager->ActivePageIndex() == 1, pressed = clicks > before;
            takers.push_back(tab && !pressed ? "tab" : pressed && !tab ? "button" : "both or none");
        }
        button->OnClick = nullptr;
        return takers;
    }

    // A button sharing the tab "&Beta"'s letter; Qt tries shortcuts in the
    // order they were made, so the button's may come before the tab's.
    TVorevAvuLuxSmoothButton* SharedLetterButton(bool ButtonBeforeTabs = false)
    {
        auto* button = new TVorevAvuLuxSmoothButton(&window);
        button->SetBounds(305, 0, 14, 14);
        button->show();
        if (ButtonBeforeTabs)
            button->SetCaption("&Buy");
        AddPage("&Alpha");
        AddPage("&Beta");
        if (!ButtonBeforeTabs)
            button->SetCaption("&Buy");
        return button;
    }
};

TEST_P(PagerFaults, Case)
{
    GetParam().run(*this);
}

INSTANTIATE_TEST_SUITE_P(Faults, PagerFaults,
    ::testing::Values(FaultCase { "removingTheOnlyPageLeavesNoActivePage",
                          [](PagerFaults& f) {
                              TVorevAvuLuxSmoothTabPage* a = f.AddPage("A");
                              f.pager->SetActivePageIndex(0);
                              f.pager->RemoveLuxSmoothTabPage(a);
                              EXPECT_EQ(f.pager->ActivePageIndex(), -1);
                              delete a;
                              // A page added afterwards shows once its tab is clicked.
                              TVorevAvuLuxSmoothTabPage* b = f.AddPage("B");
                              QTest::mouseClick(f.pager, Qt::LeftButton, {}, f.Centre(0));
                              EXPECT_EQ(f.pager->ActivePage(), b);
                              EXPECT_TRUE(b->isVisible());
                          } },
        FaultCase { "removingTheActivePageWithNoSuccessorShowsNoStalePage",
            [](PagerFaults& f) {
                TVorevAvuLuxSmoothTabPage* a = f.AddPage("A");
                TVorevAvuLuxSmoothTabPage* b = f.AddPage("B");
                b->SetTabEnabled(false);
                f.pager->SetActivePageIndex(0);
                f.log.clear();
                f.pager->RemoveLuxSmoothTabPage(a);
                EXPECT_EQ(f.pager->ActivePage(), nullptr);
                EXPECT_EQ(f.pager->ActivePageIndex(), -1);
                EXPECT_FALSE(a->isVisible()); // still the pager's child, no longer shown
                EXPECT_EQ(f.log, (Log { "Hide A", "Change -1" }));
                b->SetTabEnabled(true);
                QTest::mouseClick(f.pager, Qt::LeftButton, {}, f.Centre(0));
                EXPECT_EQ(f.pager->ActivePage(), b);
                EXPECT_TRUE(b->isVisible());
                delete a;
            } },
        FaultCase { "aRefusedChangeNeverKeepsAMovedPageFromItsIndex",
            [](PagerFaults& f) {
                TVorevAvuLuxSmoothTabPage* a = f.AddPage("A");
                f.AddPage("B");
                f.AddPage("C");
                f.pager->SetActivePageIndex(0);
                f.log.clear();
                f.allowChange = false;
                f.pager->MoveLuxSmoothTabPage(0, 2);
                EXPECT_EQ(f.pager->ActivePage(), a);
                EXPECT_EQ(f.pager->ActivePageIndex(), 2);
                f.ExpectOnlyTheActivePageShows();
                f.allowChange = true;
                f.pager->MoveLuxSmoothTabPage(2, 1);
                EXPECT_EQ(f.pager->ActivePage(), a);
                EXPECT_EQ(f.pager->ActivePageIndex(), 1);
                f.ExpectOnlyTheActivePageShows();
                // The active page never changed: only the moves are reported.
                EXPECT_EQ(f.log, (Log { "Moved 0 2", "Moved 2 1" }));
            } },
        FaultCase { "removingAPageBeforeTheActiveOneShiftsItQuietly",
            [](PagerFaults& f) {
                TVorevAvuLuxSmoothTabPage* a = f.AddPage("A");
                TVorevAvuLuxSmoothTabPage* b = f.AddPage("B");
                f.pager->SetActivePageIndex(1);
                f.log.clear();
                f.allowChange = false; // would refuse a re-selection
                f.pager->RemoveLuxSmoothTabPage(a);
                EXPECT_EQ(f.pager->ActivePage(), b);
                EXPECT_EQ(f.pager->ActivePageIndex(), 0);
                EXPECT_TRUE(f.log.empty());
                f.ExpectOnlyTheActivePageShows();
                delete a;
            } },
        FaultCase { "draggingATabWhoseActivationWasRefusedMovesThatTab",
            [](PagerFaults& f) {
                f.AddPage("A");
                TVorevAvuLuxSmoothTabPage* b = f.AddPage("B");
                f.AddPage("C");
                f.pager->SetActivePageIndex(0);
                f.pager->SetTabReorder(true);
                f.allowChange = false;
                const QPoint start = f.Centre(1), end = f.Centre(2);
                QTest::mouseMove(f.pager, start);
                QTest::mousePress(f.pager, Qt::LeftButton, {}, start);
                QTest::mouseMove(f.pager, start + QPoint(0, -5));
                QTest::mouseMove(f.pager, end);
                QTest::mouseRelease(f.pager, Qt::LeftButton, {}, end);
                EXPECT_EQ(f.pager->IndexOfPage(b), 2);
                EXPECT_EQ(f.pager->ActivePage()->Caption(), "A");
                // The hot tab is still the dragged one, under the pointer.
                EXPECT_EQ(f.pager->HotPageIndex(), 2);
                f.ExpectOnlyTheActivePageShows();
                // Off the tabs again, so that cases sharing one process
                // (repeated or shuffled runs) start with no tab under the pointer.
                QTest::mouseMove(f.pager, QPoint(290, 10));
            } },
        FaultCase { "aNegativeStripHeightHidesTheStrip",
            [](PagerFaults& f) {
                TVorevAvuLuxSmoothTabPage* a = f.AddPage("A");
                f.pager->SetActivePageIndex(0);
                for (TLuxSmoothTabPosition side : { tpTopLeft, tpLeftTop, tpRightTop, tpBottomLeft }) {
                    f.pager->SetTabPosition(side);
                    f.pager->TabSettings()->SetHeight(-10);
                    EXPECT_EQ(f.pager->GetSmoothTabRect(), TRect(0, 0, 300, 300)) << int(side);
                    EXPECT_EQ(a->BoundsRect(), TRect(0, 0, 300, 300)) << int(side);
                    const TRect strip = f.pager->GetTabsArea();
                    EXPECT_TRUE(strip.IsEmpty() && strip.Width() >= 0 && strip.Height() >= 0) << int(side);
                    EXPECT_EQ(f.pager->PTOnTab(f.Centre(0).x(), f.Centre(0).y()), -1) << int(side);
                    f.pager->TabSettings()->SetHeight(26);
                }
            } },
        FaultCase { "aPagerRefusesAPagerParentWhenCreated",
            [](PagerFaults& f) {
                try {
                    new TVorevAvuLuxSmoothTabPager(f.pager);
                    ADD_FAILURE() << "a pager was created inside a pager";
                } catch (const Exception& e) {
                    EXPECT_EQ(e.Message(), "Invalid Parent");
                }
                EXPECT_TRUE(f.pager->findChildren<TVorevAvuLuxSmoothTabPager*>().isEmpty());
                // A pager on a page is no pager inside a pager.
                TVorevAvuLuxSmoothTabPage* a = f.AddPage("A");
                auto* inner = new TVorevAvuLuxSmoothTabPager(a);
                EXPECT_EQ(inner->parentWidget(), a);
            } },
        FaultCase { "aSharedAcceleratorGoesToThePagerFirstInTabOrderEveryTime",
            [](PagerFaults& f) {
                TVorevAvuLuxSmoothButton* button = f.SharedLetterButton();
                EXPECT_EQ(f.AltBPresses(button, 4), (std::vector<std::string>(4, "tab")));
            } },
        FaultCase { "aSharedAcceleratorMadeForTheButtonFirstStillGoesToThePager",
            [](PagerFaults& f) {
                TVorevAvuLuxSmoothButton* button = f.SharedLetterButton(true);
                EXPECT_EQ(f.AltBPresses(button, 4), (std::vector<std::string>(4, "tab")));
            } },
        FaultCase { "aSharedAcceleratorGoesToTheButtonFirstInTabOrderEveryTime",
            [](PagerFaults& f) {
                TVorevAvuLuxSmoothButton* button = f.SharedLetterButton();
                // (Qt leaves the order alone when the first widget is the
                // window's last, so a control follows.)
                auto* after = new QWidget(&f.window);
                after->setFocusPolicy(Qt::TabFocus);
                QWidget::setTabOrder(button, f.pager);
                QWidget* w = &f.window;
                while (w != button && w != f.pager)
                    w = w->nextInFocusChain();
                ASSERT_EQ(w, button) << "the button comes first";
                EXPECT_EQ(f.AltBPresses(button, 4), (std::vector<std::string>(4, "button")));
                // Once the button cannot take it, the tab does.
                button->SetEnabled(false);
                EXPECT_EQ(f.AltBPresses(button, 2), (std::vector<std::string>(2, "tab")));
            } },
        FaultCase { "childrenOfAPageKeepTwoPixelsOffItsEdges",
            [](PagerFaults& f) {
                TVorevAvuLuxSmoothTabPage* a = f.AddPage("A");
                f.pager->SetActivePageIndex(0);
                auto* layout = new QVBoxLayout(a);
                layout->setContentsMargins(0, 0, 0, 0);
                auto* child = new QWidget;
                layout->addWidget(child);
                child->show();
                layout->activate();
                EXPECT_EQ(ToTRect(a->contentsRect()), a->AlignRect());
                EXPECT_EQ(child->geometry(), a->AlignRect().ToQRect());
                EXPECT_EQ(child->geometry(), QRect(2, 2, a->Width() - 4, a->Height() - 4));
            } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
