// The pager's tabs read back through Qt's accessibility.

#include "PagerTestSupport.h"

#include "tabpager/VorevAvuLuxSmoothTabPagerAccessible.h"

#include <QAccessible>

namespace {

using pagertest::PagerFixture;

TEST_F(PagerFixture, TabsArePageTabsNamedByCaptionAndPressShowsThePage)
{
    AddPage("&Products");
    AddPage("Blog");
    TVorevAvuLuxSmoothTabPage* hidden = AddPage("Hidden");
    hidden->SetTabVisible(false);
    AddPage("Tweets")->SetTabEnabled(false);
    FixedTabs(TLuxSmoothTabPosition::tpTopLeft);
    pager->SetActivePageIndex(0);

    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(pager);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::PageTabList);
    ASSERT_GE(a->childCount(), 3); // the shown tabs, then the pages
    const struct {
        const char* Name;
        bool Selected, Disabled;
    } tabs[] = { { "Products", true, false }, { "Blog", false, false }, { "Tweets", false, true } };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(tabs[i].Name);
        QAccessibleInterface* t = a->child(i);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->role(), QAccessible::PageTab);
        EXPECT_EQ(t->text(QAccessible::Name), tabs[i].Name);
        EXPECT_EQ(bool(t->state().selected), tabs[i].Selected);
        EXPECT_EQ(bool(t->state().disabled), tabs[i].Disabled);
        EXPECT_EQ(t->parent(), a);
        EXPECT_EQ(a->indexOfChild(t), i);
        EXPECT_EQ(t, a->child(i));
    }
    // The tab's rectangle is where it is painted; the point finds it.
    const QRect r = a->child(1)->rect();
    EXPECT_EQ(r,
        QRect(pager->mapToGlobal(pager->GetTabRect(1).ToQRect().topLeft()),
            pager->GetTabRect(1).ToQRect().size()));
    EXPECT_EQ(a->childAt(r.center().x(), r.center().y()), a->child(1));

    // Press on the Blog tab shows its page; the disabled tab offers nothing.
    a->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pager->ActivePageIndex(), 1);
    EXPECT_TRUE(a->child(1)->state().selected);
    EXPECT_FALSE(a->child(0)->state().selected);
    EXPECT_TRUE(a->child(2)->actionInterface()->actionNames().isEmpty());

    // With the focus on the pager, it is on the active tab.
    pager->setFocus();
    EXPECT_EQ(a->focusChild(), a->child(1));
    EXPECT_TRUE(a->child(1)->state().focused);

    // The pages follow the tabs as property pages labelled by their tabs;
    // the caption is said once, with the tab.
    bool pageFound = false;
    for (int i = 3; i < a->childCount(); ++i) {
        QAccessibleInterface* page = a->child(i);
        if (page->role() != QAccessible::PropertyPage)
            continue;
        EXPECT_TRUE(page->text(QAccessible::Name).isEmpty()) << page->text(QAccessible::Name).toStdString();
        for (const auto& [label, relation] : page->relations(QAccessible::Labelled))
            if (relation == QAccessible::Labelled && label == a->child(1)
                && label->text(QAccessible::Name) == "Blog")
                pageFound = true;
    }
    EXPECT_TRUE(pageFound);
}

TEST_F(PagerFixture, ARemovedPageTakesItsTabInterfaceAlong)
{
    AddPage("One");
    TVorevAvuLuxSmoothTabPage* two = AddPage("Two");
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(pager);
    const QAccessible::Id id = QAccessible::uniqueId(a->child(1));
    delete two;
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
    EXPECT_EQ(a->child(0)->text(QAccessible::Name), "One");
}

} // namespace
