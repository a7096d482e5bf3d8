/*
 * Puts the class library's controls, timer, screen cursor and forms on top of Qt widgets.
 * TCustomControl overrides Qt's event functions, translates buttons, keys and coordinates, and
 * passes them to methods such as MouseDown or KeyPress, whose base versions call the matching
 * On... handler if one is set. These calls go through Guarded, so an exception is reported later
 * from the event loop and the rest of the event function still runs. Fonts flow down from parent
 * to child controls that follow them. The rest fits captions to their room, creates controls by
 * class name and maps Qt's dialog results to modal results.
 */
#include "classlib/Controls.h"

#include "classlib/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <map>

namespace {

// Exceptions must not travel through Qt's event dispatch: report them the
// way the host reports any error that reached it, after the event is done.
template <typename Fn> void Guarded(Fn&& fn)
{
    try {
        fn();
    } catch (const Exception& e) {
        // The caught object ends with its catch block, while the report runs on a later pass of
        // the event loop, so the lambda carries its own copy.
        const Exception copy = e;
        QTimer::singleShot(0, qApp, [copy] { ShowException(copy); });
    } catch (const std::exception& e) {
        const Exception copy(QString::fromUtf8(e.what()));
        QTimer::singleShot(0, qApp, [copy] { ShowException(copy); });
    }
}

} // namespace

// Qt names the diagonals by their slash: NESW runs like "/" and is BDiag, NWSE runs like "\" and
// is FDiag. Values not listed, crDefault among them, give the arrow.
Qt::CursorShape CursorToQt(TCursor Cursor)
{
    switch (Cursor) {
    case crNone:
        return Qt::BlankCursor;
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
        return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag:
        return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo:
        return Qt::ForbiddenCursor;
    case crHSplit:
        return Qt::SplitHCursor;
    case crVSplit:
        return Qt::SplitVCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crHelp:
        return Qt::WhatsThisCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// ---------------------------------------------------------------- TCustomControl

TCustomControl::TCustomControl(QWidget* Parent)
    : QWidget(Parent)
    , FFont(std::make_unique<TFont>())
    , FCanvas(std::make_unique<TCanvas>())
{
    // As in the class library a press does not focus a control by itself;
    // controls that want the focus take it in MouseDown.
    setFocusPolicy(Qt::NoFocus);
    // Without tracking Qt sends moves only while a button is held, and MouseMove is wanted for
    // plain hovering too.
    setMouseTracking(true);
    // Promises Qt that paintEvent covers every pixel, which holds while FColor is a real colour;
    // SetColor withdraws the promise for clNone.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    FFont->OnChange = [this](TObject*) { FontPropertyChanged(); };
    // The handler above reacts only to later changes, so the initial font is handed to Qt here.
    QWidget::setFont(FFont->ToQFont());
    if (FParentFont)
        TakeParentFont();
}

// The font's callback captures this, so it is cut before the members are destroyed.
TCustomControl::~TCustomControl()
{
    FComponentState.Include(csDestroying);
    FFont->OnChange = nullptr;
}

void TCustomControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // The size is compared before and after, not with the requested one, because setGeometry keeps
    // to the widget's minimum and maximum sizes. A visible control gets its Resize from
    // resizeEvent instead, so it does not run twice.
    const QSize old = size();
    setGeometry(ALeft, ATop, std::max(0, AWidth), std::max(0, AHeight));
    if (!testAttribute(Qt::WA_WState_Visible) && size() != old) {
        // Qt defers the resize event of a hidden widget until it is shown;
        // the class library's controls lay themselves out at once.
        setAttribute(Qt::WA_PendingResizeEvent, false);
        Guarded([this] { Resize(); });
    }
}

TPoint TCustomControl::ScreenToClient(const TPoint& P) const
{
    return ToTPoint(mapFromGlobal(P.ToQPoint()));
}

TPoint TCustomControl::ClientToScreen(const TPoint& P) const
{
    return ToTPoint(mapToGlobal(P.ToQPoint()));
}

// Qt hides a widget when its parent changes, so the state is read beforehand. Only a control
// hidden by an explicit call stays hidden; one never shown yet becomes visible in its new parent.
// With a null parent it is not shown, since it would turn into a window of its own.
void TCustomControl::SetParent(QWidget* Value)
{
    if (Value == parentWidget())
        return;
    const bool wasHidden = testAttribute(Qt::WA_WState_ExplicitShowHide) && isHidden();
    setParent(Value);
    if (!wasHidden && Value)
        show();
}

// Answers for the control's own setting: under a parent that is itself hidden this is still true,
// unless the control was hidden too. CanFocus, by contrast, needs the whole chain on screen.
bool TCustomControl::Visible() const
{
    if (parentWidget())
        return isVisibleTo(parentWidget());
    return !isHidden();
}

void TCustomControl::SetVisible(bool Value)
{
    QWidget::setVisible(Value);
}

void TCustomControl::SetEnabled(bool Value)
{
    QWidget::setEnabled(Value);
}

bool TCustomControl::TabStop() const
{
    return (focusPolicy() & Qt::TabFocus) != 0;
}

// Replaces the whole focus policy. With TabFocus alone a mouse press still does not focus the
// control, which keeps the rule set in the constructor.
void TCustomControl::SetTabStop(bool Value)
{
    setFocusPolicy(Value ? Qt::TabFocus : Qt::NoFocus);
}

void TCustomControl::SetHint(const QString& Value)
{
    FHint = Value;
}

void TCustomControl::SetShowHint(bool Value)
{
    FShowHint = Value;
}

// Called from event() before a hint appears, only when hints are switched on. An override may
// change the text or the rectangle in Info, or clear CanShow; this version leaves both as they
// are.
void TCustomControl::HintShow(THintInfo& Info, bool& CanShow) { }

// Does nothing when no hint is up. The label is found by the object name Qt gives its tooltip
// window.
void CancelHint()
{
    QToolTip::hideText();
    // Qt lets a tooltip fade out later; a cancelled hint goes at once.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QLabel") && w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
            w->hide();
}

// crDefault removes the control's own cursor, so the one of its parent shows through again.
void TCustomControl::SetCursor(TCursor Value)
{
    if (FCursor == Value)
        return;
    FCursor = Value;
    if (Value == crDefault)
        unsetCursor();
    else
        setCursor(CursorToQt(Value));
}

void TCustomControl::SetColor(TColor Value)
{
    if (FColor == Value)
        return;
    FColor = Value;
    // Without a colour the parent shows through, so Qt must paint it first.
    setAttribute(Qt::WA_OpaquePaintEvent, FColor != clNone);
    update();
}

void TCustomControl::SetCaption(const QString& Value)
{
    if (FCaption == Value)
        return;
    FCaption = Value;
    update();
}

// Switching on takes the parent's font at once; switching off keeps the font as it is and only
// stops following.
void TCustomControl::SetParentFont(bool Value)
{
    if (FParentFont == Value)
        return;
    FParentFont = Value;
    if (Value)
        TakeParentFont();
}

// Looks at the direct parent only, and leaves the font alone if that is not a TCustomControl.
void TCustomControl::TakeParentFont()
{
    auto* parent = dynamic_cast<TCustomControl*>(parentWidget());
    if (!parent)
        return;
    // The flag tells FontPropertyChanged that this change comes from the parent. Without it,
    // following the parent once would count as a font of the control's own and end the following.
    FApplyingParentFont = true;
    FFont->Assign(parent->Font());
    FApplyingParentFont = false;
}

// Runs on each change FFont reports. A change made directly on the control ends its tie to the
// parent. Children that still follow take the new font, and their own change reports carry it on
// to the next level, so one change at the top reaches down through an unbroken chain of followers.
void TCustomControl::FontPropertyChanged()
{
    if (!FApplyingParentFont)
        FParentFont = false;
    QWidget::setFont(FFont->ToQFont());
    for (QObject* child : children())
        if (auto* c = dynamic_cast<TCustomControl*>(child); c && c->FParentFont)
            c->TakeParentFont();
    Guarded([this] { FontChanged(); });
    update();
}

void TCustomControl::FontChanged() { }

// Qt counts a widget as disabled or not visible when an ancestor is, so this is false inside a
// disabled or hidden parent as well.
bool TCustomControl::CanFocus() const
{
    return isEnabled() && isVisible();
}

void TCustomControl::Paint() { }

void TCustomControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TCustomControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TCustomControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

// The result decides in wheelEvent whether the event is accepted; with no handler it is false and
// Qt offers the wheel to the parent.
bool TCustomControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    return handled;
}

void TCustomControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TCustomControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

// Key is passed by reference so that a handler can set it to 0, which keyPressEvent takes as
// "handled" and then sends no KeyPress.
void TCustomControl::KeyDown(int& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TCustomControl::KeyUp(int& Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TCustomControl::KeyPress(QChar& Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

void TCustomControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TCustomControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

void TCustomControl::MouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TCustomControl::MouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TCustomControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

// The canvas has a painter only while Paint runs. Font, brush and pen are set afresh each time, so
// what one Paint left in them does not leak into the next.
void TCustomControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    FCanvas->SetPainter(&p);
    FCanvas->Font.Assign(FFont.get());
    FCanvas->Brush = TBrush { FColor == clNone ? clWhite : FColor, bsSolid };
    FCanvas->Pen = TPen {};
    if (FColor != clNone)
        p.fillRect(rect(), TColorToQColor(FColor));
    Guarded([this] { Paint(); });
    // The painter is a local variable, so the canvas must let go of it before returning. Guarded
    // holds back exceptions from Paint, which lets this line run after an error too.
    FCanvas->SetPainter(nullptr);
}

// Recognises double clicks itself: same button, within Qt's interval, and no further than its
// distance in screen coordinates. With an interval of 400 ms, presses at 1000 and 1300 ms make a
// pair.
void TCustomControl::mousePressEvent(QMouseEvent* Event)
{
    const QPoint global = Event->globalPosition().toPoint();
    const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    const bool isDouble = FLastPressButton == Event->button()
        && Event->timestamp() - FLastPressTime
            < ulong(QGuiApplication::styleHints()->mouseDoubleClickInterval())
        && (global - FLastPressPos).manhattanLength() <= distance;
    FLastPressTime = Event->timestamp();
    FLastPressPos = global;
    // A completed pair clears the button, so a third quick press starts a new pair instead of
    // forming a second double click with the one before.
    FLastPressButton = isDouble ? Qt::NoButton : Event->button();
    FSkipDoubleClickEvent = isDouble;
    if (isDouble && FControlStyle.Contains(csDoubleClicks))
        DoubleClickPress(Event);
    else
        SinglePress(Event);
}

// Only notes that a Click may follow; mouseReleaseEvent decides whether it does. The note is for
// the left button alone.
void TCustomControl::SinglePress(QMouseEvent* Event)
{
    const QPoint pos = Event->position().toPoint();
    const TMouseButton button = MouseButtonFromQt(Event->button());
    if (Event->button() == Qt::LeftButton)
        FClickPending = true;
    const TShiftState shift = ShiftStateFromQt(Event->modifiers(), Event->buttons());
    Guarded([&] { MouseDown(button, shift, pos.x(), pos.y()); });
    Event->accept();
}

void TCustomControl::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (FSkipDoubleClickEvent) {
        // Its press already went out.
        FSkipDoubleClickEvent = false;
        Event->accept();
        return;
    }
    // Here Qt saw a double click that mousePressEvent did not count as one, so it is delivered now
    // and the pair is closed.
    FLastPressButton = Qt::NoButton;
    if (FControlStyle.Contains(csDoubleClicks))
        DoubleClickPress(Event);
    else
        SinglePress(Event);
}

void TCustomControl::DoubleClickPress(QMouseEvent* Event)
{
    const QPoint pos = Event->position().toPoint();
    const TMouseButton button = MouseButtonFromQt(Event->button());
    TShiftState shift = ShiftStateFromQt(Event->modifiers(), Event->buttons());
    shift.Include(ssDouble);
    // The press that completes a double click does not end in a Click.
    FClickPending = false;
    // A DblClick handler may delete the control, for instance by closing its window, so MouseDown
    // follows only if it still exists. DblClick comes first, and MouseDown then sees ssDouble in
    // its shift state.
    QPointer<TCustomControl> self(this);
    if (button == mbLeft)
        Guarded([&] { DblClick(); });
    if (self)
        Guarded([&] { MouseDown(button, shift, pos.x(), pos.y()); });
    Event->accept();
}

void TCustomControl::mouseMoveEvent(QMouseEvent* Event)
{
    // Once the pointer has strayed too far the next press is a single one, even if the pointer
    // comes back. The length is the sum of both axes: at a distance of 5, a move of 3 across and 3
    // down is 6 and ends the pair.
    if (FLastPressButton != Qt::NoButton
        && (Event->globalPosition().toPoint() - FLastPressPos).manhattanLength()
            > QGuiApplication::styleHints()->mouseDoubleClickDistance())
        FLastPressButton = Qt::NoButton;
    const QPoint pos = Event->position().toPoint();
    const TShiftState shift = ShiftStateFromQt(Event->modifiers(), Event->buttons());
    Guarded([&] { MouseMove(shift, pos.x(), pos.y()); });
}

void TCustomControl::mouseReleaseEvent(QMouseEvent* Event)
{
    const QPoint pos = Event->position().toPoint();
    const TMouseButton button = MouseButtonFromQt(Event->button());
    const TShiftState shift = ShiftStateFromQt(Event->modifiers(), Event->buttons());
    // Settled before any handler runs. Qt sends the release to the pressed control even when the
    // pointer has left it, so the position is tested: in a control 80 wide, x = 79 still clicks
    // and x = 80 does not. Click goes out before MouseUp.
    const bool click = Event->button() == Qt::LeftButton && FClickPending && rect().contains(pos)
        && FControlStyle.Contains(csClickEvents);
    if (Event->button() == Qt::LeftButton)
        FClickPending = false;
    QPointer<TCustomControl> self(this);
    if (click)
        Guarded([&] { Click(); });
    if (self)
        Guarded([&] { MouseUp(button, shift, pos.x(), pos.y()); });
    Event->accept();
}

void TCustomControl::wheelEvent(QWheelEvent* Event)
{
    const TShiftState shift = ShiftStateFromQt(Event->modifiers(), Event->buttons());
    // Uses the horizontal turn when there is no vertical one, so a sideways wheel also arrives as
    // a plain delta. The position handed on is in screen coordinates, unlike that of the other
    // mouse methods.
    const int delta = Event->angleDelta().y() != 0 ? Event->angleDelta().y() : Event->angleDelta().x();
    const TPoint pos = ToTPoint(Event->globalPosition().toPoint());
    bool handled = false;
    Guarded([&] { handled = DoMouseWheel(shift, delta, pos); });
    Event->setAccepted(handled);
}

// One Qt event becomes a KeyDown and then a KeyPress for each character of its text. A key with no
// virtual code skips KeyDown but still sends its characters.
void TCustomControl::keyPressEvent(QKeyEvent* Event)
{
    const bool keypad = Event->modifiers() & Qt::KeypadModifier;
    int key = QtKeyToVK(Event->key(), keypad);
    // Kept because KeyDown may zero key: 0 here with a nonzero original means handled, 0 in both
    // means there was no code to begin with.
    const int original = key;
    const TShiftState shift = ShiftStateFromQt(Event->modifiers());
    QPointer<TCustomControl> self(this);
    Guarded([&] {
        if (key != 0)
            KeyDown(key, shift);
        if (key == 0 && original != 0)
            return; // handled: no character follows
        const QString text = Event->text();
        for (QChar c : text) {
            if (!self)
                return;
            if (c.unicode() == 0x7F)
                continue; // Delete is a key, not a character
            QChar ch = c;
            KeyPress(ch);
        }
    });
    // Return and Escape nobody took go on to the window (default and
    // cancel buttons); everything else stays with the focused control.
    if (key != 0 && (original == VK_RETURN || original == VK_ESCAPE) && !WantAllKeys())
        Event->ignore();
    else
        Event->accept();
}

void TCustomControl::keyReleaseEvent(QKeyEvent* Event)
{
    const bool keypad = Event->modifiers() & Qt::KeypadModifier;
    int key = QtKeyToVK(Event->key(), keypad);
    const TShiftState shift = ShiftStateFromQt(Event->modifiers());
    if (key != 0)
        Guarded([&] { KeyUp(key, shift); });
    Event->accept();
}

void TCustomControl::focusInEvent(QFocusEvent* Event)
{
    QWidget::focusInEvent(Event);
    Guarded([this] { DoEnter(); });
}

void TCustomControl::focusOutEvent(QFocusEvent* Event)
{
    QWidget::focusOutEvent(Event);
    Guarded([this] { DoExit(); });
}

void TCustomControl::enterEvent(QEnterEvent* Event)
{
    QWidget::enterEvent(Event);
    Guarded([this] { MouseEnter(); });
}

void TCustomControl::leaveEvent(QEvent* Event)
{
    QWidget::leaveEvent(Event);
    Guarded([this] { MouseLeave(); });
}

void TCustomControl::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // Covers visible controls; SetBounds calls Resize itself for hidden ones.
    Guarded([this] { Resize(); });
}

void TCustomControl::changeEvent(QEvent* Event)
{
    // Moving to another parent means following that parent's font from now on.
    if (Event->type() == QEvent::ParentChange && FParentFont)
        TakeParentFont();
    if (Event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(Event);
}

bool TCustomControl::event(QEvent* Event)
{
    if (Event->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(Event);
        THintInfo info;
        info.HintStr = FHint;
        info.CursorPos = ToTPoint(he->pos());
        info.CursorRect = ClientRect();
        bool canShow = FShowHint;
        if (canShow)
            Guarded([&] { HintShow(info, canShow); });
        if (canShow && !info.HintStr.isEmpty())
            QToolTip::showText(he->globalPos(), info.HintStr, this, info.CursorRect.ToQRect());
        else
            CancelHint();
        // Counts as dealt with even if nothing was shown; otherwise Qt would offer the event to
        // the parent, whose hint could appear over this control.
        return true;
    }
    // QWidget::event uses Tab and Backtab to move the focus before keyPressEvent sees them, so a
    // control that wants them gets them here.
    if (Event->type() == QEvent::KeyPress && WantTabs()) {
        auto* ke = static_cast<QKeyEvent*>(Event);
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
            keyPressEvent(ke);
            return true;
        }
    }
    return QWidget::event(Event);
}

// ---------------------------------------------------------------- TTimer

TTimer::TTimer(QObject* Owner)
    : QObject(Owner)
    , FTimer(new QTimer(this))
{
    // Qt's default coarse timers may be off by about five percent of the interval.
    FTimer->setTimerType(Qt::PreciseTimer);
    connect(FTimer, &QTimer::timeout, this, [this] { Guarded([this] { Timer(); }); });
    UpdateTimer();
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int Value)
{
    if (FInterval == Value)
        return;
    FInterval = Value;
    UpdateTimer();
}

void TTimer::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    UpdateTimer();
}

bool TTimer::Active() const
{
    return FTimer->isActive();
}

void TTimer::Timer()
{
    if (OnTimer)
        OnTimer(this);
}

// Any real change of interval or state starts the count anew. An interval of 0 means stopped here,
// whereas a QTimer started with 0 would fire on every pass of the event loop.
void TTimer::UpdateTimer()
{
    FTimer->stop();
    if (FEnabled && FInterval > 0)
        FTimer->start(FInterval);
}

// ---------------------------------------------------------------- screen

TScreen* Screen()
{
    static TScreen screen;
    return &screen;
}

// Qt keeps override cursors on a stack. At most one entry there belongs to this object: the old
// one is taken off before the new one goes on, and crDefault has none. Without a GUI application
// only the value is remembered.
void TScreen::SetCursor(TCursor Value)
{
    if (FCursor == Value)
        return;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (FCursor != crDefault)
            QGuiApplication::restoreOverrideCursor();
        if (Value != crDefault)
            QGuiApplication::setOverrideCursor(QCursor(CursorToQt(Value)));
    }
    FCursor = Value;
}

int TScreen::Width() const
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

int TScreen::Height() const
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

// The old cursor is saved before the new one is set, so nested scopes unwind in reverse order,
// also when an exception leaves the block.
TCursorScope::TCursorScope(TCursor Cursor)
    : FSaved(Screen()->Cursor())
{
    Screen()->SetCursor(Cursor);
}

TCursorScope::~TCursorScope()
{
    Screen()->SetCursor(FSaved);
}

// Handlers of waiting events, user input included, run inside this call, so a caller must expect
// its own state to have changed afterwards.
void ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void FitCaption(QWidget* Control, const QString& Caption, int Room)
{
    // What is shown: "&&" is one "&", a single "&" marks the access key.
    QString text = Caption;
    // Real ampersands are parked as \x01 while the access-key marks are removed: "Save && E&xit"
    // is measured as "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    QFont f = Control->font();
    // A font set in points has no pixel size and reports -1; its line height then serves as the
    // starting size.
    int px = f.pixelSize() > 0 ? f.pixelSize() : QFontMetrics(f).height();
    bool smaller = false;
    // Shrinks a pixel at a time and gives up at 7, so a very long caption can still be wider than
    // Room. The font is set only if it shrank, and is not enlarged again later.
    while (px > 7 && QFontMetrics(f).horizontalAdvance(text) > Room) {
        f.setPixelSize(--px);
        smaller = true;
    }
    if (smaller)
        Control->setFont(f);
}

void FitButtonText(QAbstractButton* Button)
{
    // The room is the width less the style's margin on both sides and 2 pixels: 80 wide with a
    // margin of 4 leaves 70. The button must have its final width by then.
    FitCaption(Button, Button->text(),
        Button->width() - 2 * Button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, Button) - 2);
}

// ---------------------------------------------------------------- control classes by name

namespace {
// Built on first use, so a class can be registered during static initialisation, whatever the
// order of the files.
std::map<QString, TControlFactory>& ControlClasses()
{
    static std::map<QString, TControlFactory> classes;
    return classes;
}
} // namespace

// Names are kept in lower case, as in the lookups, and registering a name again replaces its
// factory.
void RegisterControlClass(const QString& ClassName, TControlFactory Factory)
{
    ControlClasses()[ClassName.toLower()] = std::move(Factory);
}

bool IsControlClassRegistered(const QString& ClassName)
{
    return ControlClasses().count(ClassName.toLower()) > 0;
}

QWidget* CreateRegisteredControl(const QString& ClassName, QWidget* Parent)
{
    const auto it = ControlClasses().find(ClassName.toLower());
    return it == ControlClasses().end() ? nullptr : it->second(Parent);
}

// ---------------------------------------------------------------- TForm

TForm::TForm(QWidget* Parent)
    : QDialog(Parent)
{
}

TForm::~TForm() = default;

// Closes the form only if it is visible and the value is not mrNone; otherwise the value is just
// stored.
void TForm::SetModalResult(TModalResult Value)
{
    FModalResult = Value;
    if (Value != mrNone && isVisible())
        done(Value);
}

// Returns FModalResult, not what exec() gives, because done() has by then turned Qt's Rejected
// into mrCancel. The reset keeps the result of an earlier run from showing.
TModalResult TForm::ShowModal()
{
    FModalResult = mrNone;
    exec();
    return FModalResult;
}

// Each call adds a connection and does not replace an earlier one, so it is meant to be made once
// per button.
void TForm::SetButtonModalResult(QAbstractButton* Button, TModalResult Result)
{
    connect(Button, &QAbstractButton::clicked, this, [this, Result] { SetModalResult(Result); });
}

void TForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (OnShow)
        Guarded([this] { OnShow(this); });
}

void TForm::hideEvent(QHideEvent* Event)
{
    QDialog::hideEvent(Event);
    if (OnHide)
        Guarded([this] { OnHide(this); });
}

// OnCloseQuery can veto; only if it agrees is OnClose asked what to do, with hiding as the
// default. A veto or caNone ignores the event and leaves the form open.
void TForm::closeEvent(QCloseEvent* Event)
{
    bool canClose = true;
    if (OnCloseQuery)
        Guarded([&] { OnCloseQuery(this, canClose); });
    TCloseAction action = caHide;
    if (canClose && OnClose)
        Guarded([&] { OnClose(this, action); });
    if (!canClose || action == caNone) {
        Event->ignore();
        return;
    }
    QDialog::closeEvent(Event);
    // The form is still inside its own event here, so deletion waits until control is back in the
    // event loop.
    if (action == caFree)
        deleteLater();
}

void TForm::done(int Result)
{
    // Stored before QDialog::done, which hides the form and lets exec() return, so that handlers
    // run on the way and ShowModal find the final value.
    FModalResult = Result == QDialog::Rejected ? mrCancel : Result;
    QDialog::done(Result);
}

void TForm::reject()
{
    done(mrCancel);
}
