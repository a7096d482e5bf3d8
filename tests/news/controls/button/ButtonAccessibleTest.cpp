// The smooth button read back through Qt's accessibility.

#include "button/VorevAvuLuxSmoothButton.h"
#include "button/VorevAvuLuxSmoothButtonAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ButtonAccessible, APushButtonNamedByItsCaptionThatPressClicks)
{
    QWidget window;
    window.resize(200, 80);
    auto* b = new TVorevAvuLuxSmoothButton(&window);
    b->SetCaption("&Refresh");
    b->SetBounds(10, 10, 120, 35);
    int clicks = 0;
    // Counts the clicks that reach the ordinary handler, so doAction is judged by the same event a
    // mouse click raises.
    b->OnClick = [&](TObject*) { ++clicks; };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Qt keeps ownership of the interface it returns, so the test must not delete it.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::PushButton);
    // The ampersand marks R as the accelerator: it is left out of the name and comes back as Alt+R
    // in the platform's own spelling.
    EXPECT_EQ(a->text(QAccessible::Name), "Refresh");
    EXPECT_EQ(a->text(QAccessible::Accelerator),
        QKeySequence(Qt::ALT | Qt::Key_R).toString(QKeySequence::NativeText));
    EXPECT_FALSE(a->state().pressed);
    EXPECT_FALSE(a->state().disabled);
    QAccessibleActionInterface* act = a->actionInterface();
    ASSERT_NE(act, nullptr);
    ASSERT_EQ(act->actionNames(), QStringList { QAccessibleActionInterface::pressAction() });
    act->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);

    // The interfaces fetched earlier are used again, so state and action names must be worked out
    // at each call. With the button disabled, doAction must leave the count at 1.
    b->SetEnabled(false);
    EXPECT_TRUE(a->state().disabled);
    EXPECT_TRUE(act->actionNames().isEmpty());
    act->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);
    // The window's tree reaches the button.
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(&window);
    // indexOfChild gives -1 for an interface that is not a direct child.
    EXPECT_GE(top->indexOfChild(a), 0);
}

TEST(ButtonAccessible, CaptionsReadWithoutAcceleratorMarks)
{
    // One mark is dropped, a doubled mark becomes one literal ampersand, and a mark with nothing
    // after it stays because it marks no letter.
    EXPECT_EQ(AccessibleCaption("&Back"), "Back");
    EXPECT_EQ(AccessibleCaption("Zip && Upload"), "Zip & Upload");
    EXPECT_EQ(AccessibleCaption("Trailing&"), "Trailing&");
}

} // namespace
