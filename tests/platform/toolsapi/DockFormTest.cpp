// A dockable form outside the host: a plain window that counts as floating
// and keeps its window state through the desktop section.

#include "toolsapi/DockForm.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace {

TEST(DockableFormWithoutHost, WindowStateRoundTripsThroughADesktopSection)
{
    // The rest of the test is about a form with no host, so a registered one ends it here.
    ASSERT_EQ(TDockableForm::DockHost(), nullptr);
    TDockableForm form;
    form.setGeometry(60, 70, 300, 200);
    form.ForceShow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.GetFloating());

    // Only this section passes between the two forms, so the second can learn its place and
    // visibility from nowhere else.
    TDesktopSection section;
    form.SaveWindowState(section);
    EXPECT_TRUE(section.ReadBool("Visible", false));
    EXPECT_TRUE(section.ReadBool("Floating", false));
    EXPECT_EQ(section.ReadInteger("Width", 0), 300);

    TDockableForm other;
    other.LoadWindowState(section);
    EXPECT_TRUE(other.isVisible());
    EXPECT_EQ(other.geometry(), form.geometry());

    // Only one value changes before the second load, which shows that a stored false hides a
    // window already on screen.
    section.WriteBool("Visible", false);
    other.LoadWindowState(section);
    EXPECT_FALSE(other.isVisible());
}

// A saved place, and where the window goes on the test's one screen
// (the offscreen platform's 800 by 800).
struct SavedPlace {
    // The numbers are kept as text and go in through WriteString, so a row can hold exactly what a
    // section would.
    const char* Name;
    const char *Left, *Top, *Width, *Height;
    QRect Expected;
    // gtest finds this by argument-dependent lookup and names the row in a failure.
    friend void PrintTo(const SavedPlace& p, std::ostream* os) { *os << p.Name; }
};

class DockableFormPlace : public ::testing::TestWithParam<SavedPlace> { };

TEST_P(DockableFormPlace, IsWithinReachOnTheScreen)
{
    const SavedPlace& p = GetParam();
    // The expected rectangles are worked out for exactly this screen, so with another size the
    // comparison would mean nothing.
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));
    TDesktopSection section;
    section.WriteBool("Visible", false);
    section.WriteString("Left", p.Left);
    section.WriteString("Top", p.Top);
    section.WriteString("Width", p.Width);
    section.WriteString("Height", p.Height);
    TDockableForm form;
    form.LoadWindowState(section);
    EXPECT_EQ(form.geometry(), p.Expected);
}

// The size is cut to the screen and the window is then moved inside: 600 + 300 is 900, 100 past
// the edge, so Left becomes 500; 650 + 200 is 850, so Top becomes 600. At the limits Left + Width
// no longer fits an int.
INSTANTIATE_TEST_SUITE_P(Saved, DockableFormPlace,
    ::testing::Values(SavedPlace { "OnTheScreen", "60", "70", "300", "200", QRect(60, 70, 300, 200) },
        SavedPlace { "OnAScreenThatIsGone", "5000", "-4000", "300", "200", QRect(0, 0, 300, 200) },
        SavedPlace { "StickingOutAtTheBottomRight", "600", "650", "300", "200", QRect(500, 600, 300, 200) },
        SavedPlace { "StickingOutAtTheTopLeft", "-100", "-50", "300", "200", QRect(0, 0, 300, 200) },
        SavedPlace { "LargerThanTheScreen", "-10", "-10", "100000", "90000", QRect(0, 0, 800, 800) },
        SavedPlace { "NumbersAtTheirLimits", "2147483647", "-2147483648", "2147483647", "2147483647",
            QRect(0, 0, 800, 800) }),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
