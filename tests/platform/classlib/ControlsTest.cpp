/*
 * Feeds synthetic Qt input to the widget layer and compares the calls that come out with exact
 * expected sequences. Most control tests use a fixture that puts two probes in a shown, active
 * window. A probe overrides the layer's virtuals and appends a line of text for each call, so a
 * test sends input and then compares the log in order. Steps such as taking the focus are logged
 * too, which is why tests clear the log just before the input they check. The timer, cursor, form,
 * caption and key mapping tests at the end build their own objects instead.
 */
#include "classlib/Controls.h"
#include "classlib/Dialogs.h"

#include "TestSupport.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Joins the names of the set members with "+" in enumerator order, so Shift with the left button
// gives "Shift+Left" and an empty set gives "-". The order of names must match the enumerators
// from 0 to ssDouble, because the loop index is used for both.
std::string ShiftText(TShiftState s)
{
    std::string out;
    const char* names[] = { "Shift", "Alt", "Ctrl", "Left", "Right", "Middle", "Double" };
    for (int i = 0; i <= ssDouble; ++i)
        if (s.Contains(TShiftStateElement(i)))
            out += std::string(out.empty() ? "" : "+") + names[i];
    return out.empty() ? "-" : out;
}

// Logs every virtual the widget layer calls.
class TProbe : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Calls in the order they came; the expected lists in the tests depend on this order as much
    // as on the text.
    std::vector<std::string> log;
    int zeroKey = 0; // KeyDown sets this key to 0
    // With clNone, Paint draws nothing itself and what lies behind it stays visible.
    TColor paintColor = clNone;
    // Counted apart from the log, so a layout change never disturbs a compared sequence.
    int resizes = 0;

protected:
    // The filled square covers pixels 5 to 14 both ways, since the right and bottom edges of a
    // Rect are not part of it.
    void Paint() override
    {
        log.push_back("Paint");
        if (paintColor != clNone) {
            Canvas()->Brush.Color = paintColor;
            Canvas()->FillRect(Rect(5, 5, 15, 15));
        }
    }
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override
    {
        // The button is logged as its number: 0 for left, 1 for right.
        log.push_back("Down " + std::to_string(b) + " " + ShiftText(s) + " " + std::to_string(x) + ","
            + std::to_string(y));
        TCustomControl::MouseDown(b, s, x, y);
    }
    // Does not call the base class, and a Click entry still comes before the Up entry. The click
    // is therefore raised ahead of this virtual, not from inside it.
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override
    {
        log.push_back("Up " + std::to_string(b) + " " + ShiftText(s) + " " + std::to_string(x) + ","
            + std::to_string(y));
    }
    void MouseMove(TShiftState s, int x, int y) override
    {
        log.push_back("Move " + ShiftText(s) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void Click() override
    {
        // Logged before the base call, so the entry is there even when a handler run from that
        // call throws.
        log.push_back("Click");
        TCustomControl::Click();
    }
    void DblClick() override { log.push_back("DblClick"); }
    void KeyDown(int& Key, TShiftState Shift) override
    {
        // Logged before the key is set to 0, so a key that is taken still shows its real code.
        log.push_back("KeyDown " + std::to_string(Key) + " " + ShiftText(Shift));
        if (Key == zeroKey)
            Key = 0;
    }
    void KeyUp(int& Key, TShiftState Shift) override { log.push_back("KeyUp " + std::to_string(Key)); }
    void KeyPress(QChar& Key) override { log.push_back("KeyPress " + QString(Key).toStdString()); }
    void DoEnter() override { log.push_back("Enter"); }
    void DoExit() override { log.push_back("Exit"); }
    void Resize() override
    {
        ++resizes;
        TCustomControl::Resize();
    }
};

class Control : public ::testing::Test {
protected:
    // The window is the probes' parent and deletes them, so the raw pointers need no cleanup.
    // Focus tests need the window both shown and active. The log of probe is cleared last to drop
    // what showing the window caused; the log of other is not cleared.
    void SetUp() override
    {
        window.resize(200, 150);
        probe = new TProbe(&window);
        probe->SetBounds(10, 20, 100, 80);
        other = new TProbe(&window);
        other->SetBounds(120, 20, 50, 50);
        window.show();
        QApplication::setActiveWindow(&window);
        probe->log.clear();
    }
    // Returns a copy of probe's log without Paint and Move entries, whose number depends on when
    // the window system repaints or moves the pointer. The rfind from position 0 tests whether the
    // entry starts with "Move".
    std::vector<std::string> events(const char* prefixFilter = nullptr)
    {
        std::vector<std::string> out;
        for (const auto& e : probe->log)
            if (e != "Paint" && e.rfind("Move", 0) != 0)
                out.push_back(e);
        return out;
    }
    QWidget window;
    TProbe* probe = nullptr;
    TProbe* other = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(Control, ClickGivesDownClickUpWithButtonShiftAndPosition)
{
    probe->SetTabStop(true); // a press alone does not take the focus
    int clicks = 0;
    probe->OnClick = [&](TObject* s) {
        EXPECT_EQ(s, static_cast<TObject*>(probe));
        ++clicks;
    };
    QTest::mouseClick(probe, Qt::LeftButton, Qt::ShiftModifier, QPoint(7, 9));
    // The state of a press includes the button going down, while that of the release no longer
    // does: "Shift+Left" becomes "Shift". The click comes between the two.
    EXPECT_EQ(events(), (Log { "Down 0 Shift+Left 7,9", "Click", "Up 0 Shift 7,9" }));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Control, OnlyALeftPressReleasedInsideClicks)
{
    // A right press gives Down and Up with button 1 but no Click, even when it is released on the
    // same spot.
    QTest::mouseClick(probe, Qt::RightButton, Qt::ControlModifier, QPoint(3, 4));
    EXPECT_EQ(events(), (Log { "Down 1 Ctrl+Right 3,4", "Up 1 Ctrl 3,4" }));
    probe->log.clear();
    QTest::mousePress(probe, Qt::LeftButton, {}, QPoint(3, 4));
    // The probe is 100 wide, so x = 150 lies outside it. The release still arrives with its real
    // position, and just the Click is missing.
    QTest::mouseRelease(probe, Qt::LeftButton, {}, QPoint(150, 4)); // outside
    EXPECT_EQ(events(), (Log { "Down 0 Left 3,4", "Up 0 - 150,4" }));
}

// Sends a mouse event as the window system does, with its own timestamp.
void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, ulong timestamp)
{
    // Qt's buttons() names what is still held after the event, so a release carries none and a
    // press or double-click carries the left button.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
    // A fixed timestamp makes the gap between two presses exact, however slowly the test runs.
    e.setTimestamp(timestamp);
    QApplication::sendEvent(w, &e);
}

TEST_F(Control, DoubleClickRaisesDblClickBeforeTheSecondPressAndNoSecondClick)
{
    // Qt sends the second press and then a double-click event.
    const QPoint p(5, 6);
    // The second press comes 150 ms after the first. It and the double-click event share time 1150
    // and together must give one DblClick and one Down with Double, not two Down entries.
    SendMouse(probe, QEvent::MouseButtonPress, p, 1000);
    SendMouse(probe, QEvent::MouseButtonRelease, p, 1050);
    SendMouse(probe, QEvent::MouseButtonPress, p, 1150);
    SendMouse(probe, QEvent::MouseButtonDblClick, p, 1150);
    SendMouse(probe, QEvent::MouseButtonRelease, p, 1200);
    const Log expected { "Down 0 Left 5,6", "Click", "Up 0 - 5,6", "DblClick", "Down 0 Left+Double 5,6",
        "Up 0 - 5,6" };
    EXPECT_EQ(events(), expected);

    // A third press soon after is an ordinary press again.
    probe->log.clear();
    // This press is just 100 ms after the one at 1150, yet it must not pair with it: a press that
    // completed a double click does not start another.
    SendMouse(probe, QEvent::MouseButtonPress, p, 1250);
    SendMouse(probe, QEvent::MouseButtonRelease, p, 1260);
    EXPECT_EQ(events(), (Log { "Down 0 Left 5,6", "Click", "Up 0 - 5,6" }));

    // Presses far apart in time are two clicks.
    probe->log.clear();
    // The presses are 100 seconds apart, and no double-click event is sent.
    SendMouse(probe, QEvent::MouseButtonPress, p, 100000);
    SendMouse(probe, QEvent::MouseButtonRelease, p, 100010);
    SendMouse(probe, QEvent::MouseButtonPress, p, 200000);
    SendMouse(probe, QEvent::MouseButtonRelease, p, 200010);
    EXPECT_EQ(std::count(probe->log.begin(), probe->log.end(), "Click"), 2);
    EXPECT_EQ(std::count(probe->log.begin(), probe->log.end(), "DblClick"), 0);

    // A lone double-click event (as synthesised input may send) still
    // gives the double press.
    probe->log.clear();
    QTest::mouseDClick(probe, Qt::LeftButton, {}, p);
    // Only the first two entries matter here, since the helper may send other events around the
    // double click.
    EXPECT_EQ(events()[0], "DblClick");
    EXPECT_EQ(events()[1], "Down 0 Left+Double 5,6");
}

// A control style and the number of log entries it must give for one fixed input: two quick
// presses on the same spot, with Qt's double-click event.
struct StyleCase {
    TControlStyle style;
    long clicks;
    long dblClicks;
    long doublePresses;
};

class ControlStyles : public Control, public ::testing::WithParamInterface<StyleCase> { };

// Uses the same input for each style, so a difference in the counts can come from the style alone.
TEST_P(ControlStyles, DecideClicksAndDoubleClicks)
{
    probe->SetControlStyle(GetParam().style);
    const QPoint p(5, 6);
    SendMouse(probe, QEvent::MouseButtonPress, p, 1000);
    SendMouse(probe, QEvent::MouseButtonRelease, p, 1050);
    SendMouse(probe, QEvent::MouseButtonPress, p, 1150);
    SendMouse(probe, QEvent::MouseButtonDblClick, p, 1150);
    SendMouse(probe, QEvent::MouseButtonRelease, p, 1200);
    const auto& log = probe->log;
    EXPECT_EQ(std::count(log.begin(), log.end(), "Click"), GetParam().clicks);
    EXPECT_EQ(std::count(log.begin(), log.end(), "DblClick"), GetParam().dblClicks);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Down 0 Left+Double 5,6"), GetParam().doublePresses);
    // Styles change how the second press is reported, not whether it arrives: each case must log
    // two Down entries, with or without Double.
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(), [](const std::string& e) { return e.rfind("Down", 0) == 0; }),
        2);
}

// With both styles the second press becomes a double click, so there is one Click. With
// csClickEvents alone the same press is an ordinary click, giving 2. With csDoubleClicks alone the
// first press gives no Click at all.
INSTANTIATE_TEST_SUITE_P(Styles, ControlStyles,
    ::testing::Values(StyleCase { TControlStyle { csClickEvents, csDoubleClicks }, 1, 1, 1 },
        StyleCase { TControlStyle { csDoubleClicks }, 0, 1, 1 },
        StyleCase { TControlStyle { csClickEvents }, 2, 0, 0 }, StyleCase { TControlStyle {}, 0, 0, 0 }));

TEST_F(Control, KeysArriveAsVirtualKeysThenCharacters)
{
    probe->SetFocus();
    ASSERT_TRUE(probe->Focused());
    // Drops the Enter entry that taking the focus has just logged.
    probe->log.clear();
    QTest::keyClick(probe, Qt::Key_A);
    QTest::keyClick(probe, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(probe, Qt::Key_Return);
    // Letters arrive as the code of the capital, so A is 65, while KeyPress has the typed "a". The
    // test helper presses and releases Shift itself, hence code 16 around code 40. The arrow key
    // has no character and so no KeyPress; Return gives "\r".
    EXPECT_EQ(events(),
        (Log { "KeyDown 65 -", "KeyPress a", "KeyUp 65", "KeyDown 16 Shift", "KeyDown 40 Shift", "KeyUp 40",
            "KeyUp 16", "KeyDown 13 -", "KeyPress \r", "KeyUp 13" }));
}

// Setting Key to 0 in KeyDown stops the KeyPress that would follow, but the KeyUp for the same key
// still comes.
TEST_F(Control, KeyDownThatTakesTheKeySuppressesTheCharacter)
{
    probe->SetFocus();
    probe->zeroKey = 'B';
    probe->log.clear();
    QTest::keyClick(probe, Qt::Key_B);
    EXPECT_EQ(events(), (Log { "KeyDown 66 -", "KeyUp 66" }));
}

// Lets a test switch the answer to WantAllKeys, so both outcomes are checked on the same kind of
// control.
class TGreedy : public TProbe {
public:
    using TProbe::TProbe;
    bool greedy = false;

protected:
    bool WantAllKeys() const override { return greedy; }
};

TEST(ControlKeys, ReturnReachesTheDefaultButtonUnlessTheControlWantsAllKeys)
{
    for (bool greedy : { false, true }) {
        // A new dialog for each pass, so that the result starts at 0, which is Rejected, and
        // nothing is left from the pass before.
        QDialog dialog;
        auto* ok = new QPushButton("OK", &dialog);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        auto* c = new TGreedy(&dialog);
        c->greedy = greedy;
        c->SetBounds(0, 30, 50, 50);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        c->SetFocus();
        QTest::keyClick(c, Qt::Key_Return);
        EXPECT_NE(std::find(c->log.begin(), c->log.end(), "KeyDown 13 -"), c->log.end())
            << greedy; // the control sees it first either way
        // When the control does not want all keys, Return goes on to the default button, which
        // accepts and hides the dialog. When it does, the dialog stays open and its result is
        // untouched.
        EXPECT_EQ(dialog.isVisible(), greedy);
        EXPECT_EQ(dialog.result(), greedy ? QDialog::Rejected : QDialog::Accepted);
    }
}

TEST_F(Control, FocusMovesRaiseEnterAndExit)
{
    probe->SetFocus();
    other->SetFocus();
    EXPECT_EQ(events(), (Log { "Enter", "Exit" }));
    // Just the last entry is compared, because SetUp leaves earlier entries in this log.
    EXPECT_EQ(other->log.back(), "Enter");
}

TEST_F(Control, TabStopDecidesWhetherTabReachesTheControl)
{
    // Both controls must be tab stops: the first as the starting point, the second so that Tab has
    // somewhere to go.
    probe->SetTabStop(true);
    other->SetTabStop(true);
    EXPECT_TRUE(probe->TabStop());
    probe->SetFocus();
    QTest::keyClick(probe, Qt::Key_Tab);
    EXPECT_TRUE(other->Focused());
    other->SetTabStop(false);
    EXPECT_FALSE(other->TabStop());
}

TEST_F(Control, PaintFillsTheColourThenLetsPaintDrawOnTheCanvas)
{
    probe->SetColor(clYellow);
    probe->paintColor = clBlue;
    const QImage img = kelvotest::renderWidget(probe);
    kelvotest::saveScreenshot(img, "classlib_control_paint");
    // Pixel 1,1 lies outside the blue square and shows the control's own colour, which must be
    // filled before Paint runs or it would cover the square. Pixels 14 and 15 check both sides of
    // the square's far edge.
    EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::yellow));
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(14, 14), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(15, 15), QColor(Qt::yellow));
    // The canvas has a painter while Paint runs and none afterwards, so code that draws at other
    // times can't count on one.
    EXPECT_EQ(probe->Canvas()->Painter(), nullptr); // only during Paint
}

TEST_F(Control, WithoutAColourTheParentShowsThrough)
{
    probe->SetColor(clRed);
    auto* glass = new TProbe(probe);
    glass->SetBounds(20, 20, 30, 30);
    glass->SetColor(clNone);
    glass->paintColor = clBlue;
    // Qt keeps a child hidden when it is added to a parent that is already visible, so it must be
    // shown explicitly.
    glass->show();
    const QImage img = kelvotest::renderWidget(probe);
    // Coordinates are the child's offset of 20 plus a position inside it: 2 is outside its blue
    // square, so the parent's red must show; 6 is inside.
    EXPECT_EQ(img.pixelColor(20 + 2, 20 + 2), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(20 + 6, 20 + 6), QColor(Qt::blue));
}

TEST_F(Control, BoundsAndResizeAlsoWhileHidden)
{
    EXPECT_EQ(probe->Left(), 10);
    EXPECT_EQ(probe->Top(), 20);
    EXPECT_EQ(probe->Width(), 100);
    // Right and bottom are sums, 10 + 100 and 20 + 80, not the last pixel.
    EXPECT_EQ(probe->BoundsRect(), Rect(10, 20, 110, 100));
    TProbe hidden;
    // Construction may already have counted a resize, so the checks compare with this value
    // instead of 0.
    const int before = hidden.resizes;
    hidden.SetBounds(0, 0, 40, 30);
    // Qt holds back the resize event of a hidden widget until it is shown. The layer must call
    // Resize at once, and the late event must then not raise it a second time.
    EXPECT_EQ(hidden.resizes, before + 1);
    EXPECT_EQ(hidden.ClientRect(), Rect(0, 0, 40, 30));
    const int atShow = hidden.resizes;
    hidden.show();
    EXPECT_EQ(hidden.resizes, atShow); // not again when shown
    hidden.SetWidth(60);
    EXPECT_EQ(hidden.resizes, atShow + 1);
}

TEST_F(Control, VisibleEnabledHintAndCursor)
{
    // Lives on the stack but gets the window as parent. It is destroyed at the end of the test,
    // before the window, and so takes itself out of the window's children in time.
    TProbe child(nullptr);
    child.SetParent(&window);
    EXPECT_EQ(child.Parent(), &window);
    // A plain Qt setParent leaves a widget hidden; after SetParent the control must count as
    // visible without a call to show.
    EXPECT_TRUE(child.Visible());
    child.SetVisible(false);
    EXPECT_FALSE(child.Visible());
    child.SetEnabled(false);
    EXPECT_FALSE(child.Enabled());
    child.SetCursor(crHandPoint);
    EXPECT_EQ(child.cursor().shape(), Qt::PointingHandCursor);
    child.SetCursor(crDefault);
    EXPECT_EQ(child.Cursor(), crDefault);
    // crDefault removes the control's own cursor instead of setting an arrow, so the widget takes
    // its parent's cursor again.
    EXPECT_FALSE(child.testAttribute(Qt::WA_SetCursor));
}

// Shows the tooltip for the pointer at pos, as the window system asks for it.
QString TooltipAt(QWidget* w, QPoint pos)
{
    // Takes down a tooltip left from an earlier call, whose text could otherwise be read as the
    // answer to this one. An empty result means no tooltip came up.
    CancelHint();
    QHelpEvent e(QEvent::ToolTip, pos, w->mapToGlobal(pos));
    QApplication::sendEvent(w, &e);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Splits the control by the pointer's height: above 10 no tooltip, from 10 to 39 the hint as set,
// from 40 down a text for the row. At y = 65 the row is 65 / 20 = 3.
class THintProbe : public TProbe {
public:
    using TProbe::TProbe;

protected:
    void HintShow(THintInfo& Info, bool& CanShow) override
    {
        if (Info.CursorPos.Y < 10)
            CanShow = false;
        else if (Info.CursorPos.Y >= 40)
            Info.HintStr = QString("row %1").arg(Info.CursorPos.Y / 20);
    }
};

TEST_F(Control, TooltipsShowTheHintOnlyWithShowHintAndAsHintShowDecides)
{
    auto* c = new THintProbe(&window);
    c->SetBounds(0, 0, 100, 100);
    c->show();
    c->SetHint("Refresh the news");
    EXPECT_EQ(TooltipAt(c, QPoint(5, 20)), QString()); // ShowHint off
    c->SetShowHint(true);
    EXPECT_EQ(TooltipAt(c, QPoint(5, 20)), QString("Refresh the news"));
    EXPECT_EQ(TooltipAt(c, QPoint(5, 5)), QString());
    EXPECT_EQ(TooltipAt(c, QPoint(5, 65)), QString("row 3"));
    CancelHint();
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(Control, ParentFontFollowsUntilSetDirectly)
{
    auto* child = new TProbe(probe);
    EXPECT_TRUE(child->ParentFont());
    probe->Font()->SetSize(14);
    EXPECT_EQ(child->Font()->Size(), 14);
    // 14 points at 96 dots per inch are 14 * 96 / 72 = 18.67 pixels, rounded to 19.
    EXPECT_EQ(child->font().pixelSize(), 19);
    // Changing one property cuts the whole font loose from the parent, so the size stays at 14
    // when the parent goes to 20.
    child->Font()->SetStyle(fsBold);
    EXPECT_FALSE(child->ParentFont());
    probe->Font()->SetSize(20);
    EXPECT_EQ(child->Font()->Size(), 14);
    // Following the parent again drops the control's own settings: it takes size 20 and loses the
    // bold.
    child->SetParentFont(true);
    EXPECT_EQ(child->Font()->Size(), 20);
    EXPECT_FALSE(child->Font()->Style().Contains(fsBold));
}

TEST_F(Control, ErrorsInHandlersReachTheStandardErrorBoxNotTheEventLoop)
{
    QStringList shown;
    // The handler is shared by the whole process and refers to a local list, so the old one must
    // be back before this test returns.
    auto old = SetExceptionHandler([&](const Exception& e) { shown << e.Message(); });
    probe->OnClick = [](TObject*) { throw EInvalidOperation("Invalid Parent"); };
    QTest::mouseClick(probe, Qt::LeftButton, {}, QPoint(2, 2));
    // Lets a report that was queued arrive while the test's handler is still installed.
    QCoreApplication::processEvents();
    SetExceptionHandler(old);
    EXPECT_EQ(shown, QStringList({ "Invalid Parent" }));
    EXPECT_EQ(events().back(), "Up 0 - 2,2"); // the rest of the event still ran
}

TEST(Timer, RunsWhileEnabledWithAnIntervalAndTicksCallOnTimer)
{
    TTimer timer;
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);
    // Active needs both an enabled timer and an interval above 0; the steps below take away one
    // and then the other.
    EXPECT_TRUE(timer.Active());
    timer.SetInterval(0);
    EXPECT_FALSE(timer.Active());
    timer.SetInterval(1);
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Active());
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Active());
    int ticks = 0;
    timer.OnTimer = [&](TObject* s) {
        EXPECT_EQ(s, static_cast<TObject*>(&timer));
        ++ticks;
    };
    // Ticks are raised by hand. No event loop runs in this test, so the 1 ms interval adds none of
    // its own and the count is exact.
    timer.Timer();
    timer.Timer();
    EXPECT_EQ(ticks, 2);
}

TEST(ScreenCursor, ScopeShowsTheHourglassAndRestoresEvenOnErrors)
{
    // The last check expects no override cursor, which proves something only if there was none at
    // the start.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    try {
        TCursorScope wait;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_EQ(Screen()->Cursor(), crHourGlass);
        {
            TCursorScope drag(crDrag);
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::DragCopyCursor);
        }
        // The end of the inner scope brings back the cursor of the outer one, not the default.
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw EConvertError("x");
    } catch (const EConvertError&) {
    }
    // The outer scope has already ended here, as the stack was unwound before the catch block.
    EXPECT_EQ(Screen()->Cursor(), crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Form, ModalResultEndsShowModal)
{
    TForm form;
    auto* ok = new QPushButton("OK", &form);
    form.SetButtonModalResult(ok, mrOk);
    // Queued, so that the click is handled once the modal loop runs and not while the form is
    // still being shown.
    form.OnShow = [&](TObject*) { QMetaObject::invokeMethod(ok, "click", Qt::QueuedConnection); };
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(form.ModalResult(), mrOk);

    // The same form is shown again, so mrOk from the first run must not carry over into this
    // result.
    form.OnShow = [&](TObject*) { QMetaObject::invokeMethod(&form, "reject", Qt::QueuedConnection); };
    EXPECT_EQ(form.ShowModal(), mrCancel);

    form.OnShow = [&](TObject*) { QMetaObject::invokeMethod(&form, "close", Qt::QueuedConnection); };
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST(Form, CloseQueryCanKeepTheWindowOpen)
{
    TForm form;
    bool allow = false;
    int asked = 0;
    form.OnCloseQuery = [&](TObject*, bool& canClose) {
        ++asked;
        canClose = allow;
    };
    // Each call to close asks once: the first answer keeps the window visible and makes close
    // return false, the second lets it go.
    form.show();
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    allow = true;
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(asked, 2);
}

// A caption wider than its room gets the largest smaller font that fits, not
// below 7 px; one that fits keeps its font, inherited. Rooms are measured here, on the
// fonts installed.
TEST(FitCaption, ShrinksTheFontToTheLargestThatFitsItsRoom)
{
    // Fonts are built by pixel and by point size because Qt reports a pixelSize of -1 for a font
    // set in points, and shrinking must cope with both.
    auto pixels = [](int size) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(size);
        return f;
    };
    auto points = [](int size) { return QFont(QStringLiteral("DejaVu Sans"), size); };
    auto width = [](const QFont& f, const char* text) {
        return QFontMetrics(f).horizontalAdvance(QString::fromUtf8(text));
    };
    // Where the font must shrink, the room is the exact width of the caption at the expected size,
    // so one pixel size larger would no longer fit. Widths are measured on the text as shown,
    // without the access key's & and with a doubled one written once. With 3 pixels of room the
    // caption can't fit, and the font stops at 7.
    const struct {
        const char* what;
        QFont font;
        const char* caption;
        int room;
        int pixelSize; // 0: the font is left as it was
    } cases[] = {
        { "fits", pixels(11), "Port :", width(pixels(11), "Port :"), 0 },
        { "the access key takes no room", pixels(11), "&User name:", width(pixels(11), "User name:"), 0 },
        { "a doubled & is shown", pixels(11), "Save && Close", width(pixels(11), "Save & Close"), 0 },
        { "too wide", pixels(11), "HTTP base URL :", width(pixels(10), "HTTP base URL :"), 10 },
        { "too wide, in points", points(8), "&Password:", width(pixels(9), "Password:"), 9 },
        { "no room at all", pixels(11), "Subfolders", 3, 7 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget parent;
        parent.setFont(c.font);
        auto* label = new QLabel(&parent);
        // Room and parent font come from the case; the label has no font of its own until
        // FitCaption sets one.
        FitCaption(label, QString::fromUtf8(c.caption), c.room);
        // A caption that fits keeps following its parent's font.
        EXPECT_EQ(label->testAttribute(Qt::WA_SetFont), c.pixelSize != 0);
        if (c.pixelSize != 0) {
            EXPECT_EQ(label->font().pixelSize(), c.pixelSize);
        }
    }
}

// The keypad flag is needed because Qt uses one key value for both places: Key_5 is '5' on the
// main keys and VK_NUMPAD5 on the keypad.
struct KeyCase {
    int qt;
    bool keypad;
    int vk;
};

class KeyMapping : public ::testing::TestWithParam<KeyCase> { };

TEST_P(KeyMapping, QtKeysToVirtualKeys)
{
    EXPECT_EQ(QtKeyToVK(GetParam().qt, GetParam().keypad), GetParam().vk);
}

// Letters and digits map to their own character codes. Minus differs between keypad and main keys,
// while the keypad's Enter gives the same VK_RETURN as Return.
INSTANTIATE_TEST_SUITE_P(Keys, KeyMapping,
    ::testing::Values(KeyCase { Qt::Key_Z, false, 'Z' }, KeyCase { Qt::Key_5, false, '5' },
        KeyCase { Qt::Key_5, true, VK_NUMPAD5 }, KeyCase { Qt::Key_F10, false, VK_F10 },
        KeyCase { Qt::Key_PageUp, false, VK_PRIOR }, KeyCase { Qt::Key_PageDown, false, VK_NEXT },
        KeyCase { Qt::Key_Home, false, VK_HOME }, KeyCase { Qt::Key_End, false, VK_END },
        KeyCase { Qt::Key_Escape, false, VK_ESCAPE }, KeyCase { Qt::Key_Space, false, VK_SPACE },
        KeyCase { Qt::Key_Delete, false, VK_DELETE }, KeyCase { Qt::Key_Enter, true, VK_RETURN },
        KeyCase { Qt::Key_Minus, true, VK_SUBTRACT }, KeyCase { Qt::Key_Minus, false, 0xBD }));

} // namespace
