// The controls on a design surface: what a control placed by the form
// designer starts with, what one read from a form keeps, and the pager's
// tabs taking clicks that the designer holds back from every other control.
#include "button/VorevAvuLuxSmoothButton.h"
#include "listbox/VorevAvuLuxSmoothListBox.h"
#include "tabpager/VorevAvuLuxSmoothTabPager.h"

#include <QMetaProperty>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Holds every mouse press back from the control, as the form designer's own
// filter does for the controls on its forms.
struct TDesignerFilter : QObject {
    int Presses = 0;
    bool eventFilter(QObject*, QEvent* E) override
    {
        if (E->type() != QEvent::MouseButtonPress && E->type() != QEvent::MouseButtonRelease)
            return false;
        Presses += E->type() == QEvent::MouseButtonPress;
        return true;
    }
};

} // namespace

// The designer's defaults come with the property the widget box sets, which
// is never written to a form: a control read from a form does not get them.
TEST(DesignSurface, DesignerPlacedIsNeverStored)
{
    TVorevAvuLuxSmoothListBox list;
    TVorevAvuLuxSmoothButton button;
    TVorevAvuLuxSmoothTabPager pager;
    TVorevAvuLuxSmoothTabPage page;
    for (QObject* o : std::initializer_list<QObject*> { &list, &button, &pager, &page }) {
        SCOPED_TRACE(o->metaObject()->className());
        const QMetaProperty p = o->metaObject()->property(o->metaObject()->indexOfProperty("DesignerPlaced"));
        ASSERT_TRUE(p.isValid());
        EXPECT_FALSE(p.isStored());
        EXPECT_FALSE(p.isDesignable());
        EXPECT_FALSE(o->property("DesignerPlaced").toBool());
        ASSERT_TRUE(o->setProperty("DesignerPlaced", true));
        EXPECT_TRUE(o->property("DesignerPlaced").toBool());
    }
    // The button's badge takes the designer's look.
    EXPECT_EQ(button.StatusCaption(), "0");
    EXPECT_EQ(button.StatusColor(), clRed);
    EXPECT_EQ(button.StatusFontColor(), clWhite);
}

TEST(DesignSurface, APlacedPagerMakesThreePagesInTheDesignStyle)
{
    QWidget form;
    auto* pager = new TVorevAvuLuxSmoothTabPager(&form);
    pager->SetName("Pager1");
    pager->SetDesignerPlaced(true);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EQ(pager->GeTVorevAvuLuxSmoothTabPageCount(), 3);
    TVorevAvuLuxSmoothTabPage luna;
    luna.SetComponentStyle(TKelvoStyle::tsOffice2007Luna);
    for (int i = 0; i < 3; ++i) {
        TVorevAvuLuxSmoothTabPage* page = pager->GeTVorevAvuLuxSmoothTabPages(i);
        EXPECT_EQ(page->Name(), QStringLiteral("Pager1%1").arg(i + 1));
        EXPECT_EQ(page->Caption(), page->Name());
        EXPECT_TRUE(page->DesignTime());
        EXPECT_EQ(page->PageColor(), luna.PageColor());
        EXPECT_EQ(page->TabAppearance()->Status()->Appearance()->Fill()->Color(), 0x0000FF);
    }
    EXPECT_EQ(pager->ActivePageIndex(), 0);
    EXPECT_EQ(pager->TabSettings()->StartMargin(), TLuxSmoothTabSettings::StoredStartMargin);
}

// A pager read from a form onto a design surface keeps the pages it was
// stored with, none at all included.
TEST(DesignSurface, APagerReadFromAFormMakesNoPages)
{
    QWidget form;
    auto* pager = new TVorevAvuLuxSmoothTabPager(&form);
    pager->SetName("Pager1");
    pager->SetDesignTime(true);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(pager->GeTVorevAvuLuxSmoothTabPageCount(), 0);
    EXPECT_EQ(pager->TabSettings()->StartMargin(), 4);
}

// The form designer keeps presses from its controls; a press on a pager's tab
// still switches pages there and tells the form it changed. Elsewhere on the
// pager, and for a pager not on a design surface, the press does nothing.
TEST(DesignSurface, AClickOnATabSwitchesPagesOnTheDesignSurface)
{
    for (bool design : { true, false }) {
        SCOPED_TRACE(design ? "on a design surface" : "at run time");
        QWidget form;
        form.resize(520, 280);
        auto* pager = new TVorevAvuLuxSmoothTabPager(&form);
        for (const char* caption : { "One", "Two", "Three" })
            pager->AddLuxSmoothTabPage(caption);
        pager->SetActivePageIndex(0);
        pager->SetDesignTime(design);
        int modified = 0;
        pager->OnDesignModified = [&](TObject*) { ++modified; };
        TDesignerFilter designer;
        pager->installEventFilter(&designer);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

        QTest::mouseClick(pager, Qt::LeftButton, {}, pager->GetTabRect(1).ToQRect().center());
        EXPECT_EQ(designer.Presses, 1);
        EXPECT_EQ(pager->ActivePageIndex(), design ? 1 : 0);
        EXPECT_EQ(modified, design ? 1 : 0);
        // Below the strip: a press for the designer only.
        QTest::mouseClick(pager, Qt::LeftButton, {}, QPoint(250, 200));
        EXPECT_EQ(pager->ActivePageIndex(), design ? 1 : 0);
        QTest::mouseClick(pager, Qt::RightButton, {}, pager->GetTabRect(2).ToQRect().center());
        EXPECT_EQ(pager->ActivePageIndex(), design ? 1 : 0);
        EXPECT_EQ(modified, design ? 1 : 0);
    }
}

TEST(DesignSurface, APlacedListBoxShowsThePreviewInTheDesignStyle)
{
    TVorevAvuLuxSmoothListBox list;
    list.Items()->Add()->SetCaption("kept");
    list.SetDesignTime(true);
    // Only on a design surface: the items stay.
    EXPECT_EQ(list.Items()->Count(), 1);
    list.SetDesignerPlaced(true);
    EXPECT_EQ(list.Items()->Count(), 21);
    EXPECT_EQ(list.Items()->IndexOfCaption("kept"), -1);
    // The preview's captions in size 10, then the design style's colours.
    TVorevAvuLuxSmoothListBox luna;
    luna.SetComponentStyle(TKelvoStyle::tsOffice2007Luna);
    for (auto* part : { list.Header(), list.Footer() })
        EXPECT_EQ(part->Font()->Size(), 10);
    EXPECT_EQ(list.Header()->Font()->Color(), luna.Header()->Font()->Color());
    EXPECT_EQ(list.Header()->Caption(), "Header");
    EXPECT_EQ(list.Footer()->Caption(), "Footer");
    EXPECT_EQ(list.Fill()->Color(), luna.Fill()->Color());
    EXPECT_EQ(list.ItemAppearance()->Fill()->Color(), luna.ItemAppearance()->Fill()->Color());
    // The list does not scroll on a design surface.
    EXPECT_EQ(list.GetPosition(), 0);
}
