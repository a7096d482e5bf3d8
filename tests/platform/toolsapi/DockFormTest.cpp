// A dockable form outside the host: a plain window that counts as floating
// and keeps its window state through the desktop section.

#include "toolsapi/DockForm.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

TEST(DockableFormWithoutHost, WindowStateRoundTripsThroughADesktopSection)
{
    ASSERT_EQ(TDockableForm::DockHost(), nullptr);
    TDockableForm form;
    form.setGeometry(60, 70, 300, 200);
    form.ForceShow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.GetFloating());

    TDesktopSection section;
    form.SaveWindowState(section);
    EXPECT_TRUE(section.ReadBool("Visible", false));
    EXPECT_TRUE(section.ReadBool("Floating", false));
    EXPECT_EQ(section.ReadInteger("Width", 0), 300);

    TDockableForm other;
    other.LoadWindowState(section);
    EXPECT_TRUE(other.isVisible());
    EXPECT_EQ(other.geometry(), form.geometry());

    section.WriteBool("Visible", false);
    other.LoadWindowState(section);
    EXPECT_FALSE(other.isVisible());
}

} // namespace
