#pragma once
// Controls, timers, the screen cursor and forms of the class library, as thin
// layers over Qt widgets.

#include "classlib/Classes.h"
#include "classlib/Graphics.h"
#include "classlib/Types.h"

#include <QDialog>
#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>

class QTimer;
class QAbstractButton;

// ---------------------------------------------------------------- cursors

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
constexpr TCursor crSize = crSizeAll;

Qt::CursorShape CursorToQt(TCursor Cursor);

// ---------------------------------------------------------------- events

using TMouseEvent
    = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent
    = std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TKeyEvent = std::function<void(TObject* Sender, int& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, QChar& Key)>;

// What a control is asked before its tooltip shows.
struct THintInfo {
    QString HintStr; // starts as the control's Hint
    TPoint CursorPos; // client coordinates of the pointer
    TRect CursorRect; // the tooltip hides when the pointer leaves it (client coordinates)
    int ReshowTimeout = 0;
};

// Hides a tooltip that is showing (the class library's Application.CancelHint).
void CancelHint();

// How the control layer treats a control's input. Only these two change
// anything here: without csClickEvents a left release does not call Click
// (controls that click by themselves); without csDoubleClicks the press that
// completes a double click is an ordinary press (no DblClick, no ssDouble).
enum TControlStyleElement : uint8_t { csClickEvents, csDoubleClicks };
using TControlStyle = TSet<TControlStyleElement>;

enum TComponentStateElement : uint8_t {
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning,
    csUpdating
};
using TComponentState = TSet<TComponentStateElement>;

// ---------------------------------------------------------------- controls

// A widget that hands Qt's events to the class library's virtuals:
//   press            -> MouseDown(button, shift, x, y)
//   double click     -> DblClick() (left button), then MouseDown with ssDouble
//   move / release   -> MouseMove / MouseUp; a left release inside the
//                       control after a single left press -> Click()
//   wheel            -> DoMouseWheel
//   key press        -> KeyDown(VK code, shift), then KeyPress per character
//                       unless KeyDown set the key to 0
//   key release      -> KeyUp
//   focus in / out   -> DoEnter / DoExit
//   enter / leave    -> MouseEnter / MouseLeave
//   resize           -> Resize
//   paint            -> Paint() with Canvas() drawing on the widget; the
//                       area is first filled with Color() unless Color()
//                       is clNone
// Every default virtual raises the matching On... event. A press does not
// move the keyboard focus by itself (controls that want it call SetFocus);
// TabStop lets the Tab key bring it.
class TCustomControl : public QWidget, public TObject {
    Q_OBJECT
public:
    explicit TCustomControl(QWidget* Parent = nullptr);
    ~TCustomControl() override;

    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetLeft(int Value) { SetBounds(Value, Top(), Width(), Height()); }
    void SetTop(int Value) { SetBounds(Left(), Value, Width(), Height()); }
    void SetWidth(int Value) { SetBounds(Left(), Top(), Value, Height()); }
    void SetHeight(int Value) { SetBounds(Left(), Top(), Width(), Value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return Bounds(Left(), Top(), Width(), Height()); }
    TRect ClientRect() const { return Rect(0, 0, Width(), Height()); }
    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    TPoint ScreenToClient(const TPoint& P) const;
    TPoint ClientToScreen(const TPoint& P) const;

    QWidget* Parent() const { return parentWidget(); }
    void SetParent(QWidget* Value);
    // True unless hidden: a control on a window not shown yet is visible.
    bool Visible() const;
    void SetVisible(bool Value);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool Value);
    bool TabStop() const;
    void SetTabStop(bool Value);
    // The tooltip; shown only with ShowHint, after HintShow has had its say.
    QString Hint() const { return FHint; }
    void SetHint(const QString& Value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    QString Name() const { return objectName(); }
    void SetName(const QString& Value) { setObjectName(Value); }
    intptr_t Tag() const { return FTag; }
    void SetTag(intptr_t Value) { FTag = Value; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);

    // The control's font; changing it repaints. With ParentFont the font
    // follows the parent's (a TCustomControl's Font, or the parent widget's
    // QFont) until the font is set directly.
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* Value) { FFont->Assign(Value); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);

    // {csClickEvents, csDoubleClicks} for a new control.
    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
    TComponentState ComponentState() const { return FComponentState; }
    void SetComponentState(TComponentState Value) { FComponentState = Value; }

    bool Focused() const { return hasFocus(); }
    bool CanFocus() const;
    void SetFocus() { setFocus(Qt::OtherFocusReason); }
    void Invalidate() { update(); }
    void Repaint() { repaint(); }
    void Refresh() { repaint(); }
    bool HandleAllocated() const { return true; }

    // Valid while Paint runs; outside it a canvas without a painter.
    TCanvas* Canvas() const { return FCanvas.get(); }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TMouseWheelEvent OnMouseWheel;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnResize;

protected:
    virtual void Paint();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // True when handled; the default asks OnMouseWheel.
    virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
    virtual void Click();
    virtual void DblClick();
    virtual void KeyDown(int& Key, TShiftState Shift);
    virtual void KeyUp(int& Key, TShiftState Shift);
    virtual void KeyPress(QChar& Key);
    virtual void DoEnter();
    virtual void DoExit();
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void Resize();
    // Called after the font changed (directly or through ParentFont).
    virtual void FontChanged();
    // Before the tooltip shows (with ShowHint): may change Info or forbid it.
    virtual void HintShow(THintInfo& Info, bool& CanShow);
    // Whether the Tab and Backtab keys reach KeyDown instead of moving focus.
    virtual bool WantTabs() const { return false; }
    // Whether Return and Escape stay with the control even when KeyDown
    // leaves them (the class library's "wants all keys"); otherwise they go
    // on to the window, whose default and cancel buttons answer them.
    virtual bool WantAllKeys() const { return false; }

    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    void FontPropertyChanged();
    void TakeParentFont();
    void DoubleClickPress(QMouseEvent* Event);
    void SinglePress(QMouseEvent* Event);

    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TCanvas> FCanvas;
    QString FHint;
    QString FCaption;
    TCursor FCursor = crDefault;
    TColor FColor = clBtnFace;
    intptr_t FTag = 0;
    TComponentState FComponentState;
    TControlStyle FControlStyle { csClickEvents, csDoubleClicks };
    bool FShowHint = false;
    bool FParentFont = true;
    bool FApplyingParentFont = false;
    bool FClickPending = false;
    // Qt delivers the second press of a double click as a press and then a
    // double-click event; the press is recognised as Qt recognises it so the
    // class library's order (DblClick, then the press) comes out once.
    bool FSkipDoubleClickEvent = false;
    ulong FLastPressTime = 0;
    Qt::MouseButton FLastPressButton = Qt::NoButton;
    QPoint FLastPressPos;
};

// ---------------------------------------------------------------- timers

// A repeating timer: runs while Enabled and Interval > 0 (milliseconds) and
// calls OnTimer on every tick. Tests call Timer() instead of waiting.
class TTimer : public QObject, public TObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* Owner = nullptr);
    ~TTimer() override;

    int Interval() const { return FInterval; }
    void SetInterval(int Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Whether the underlying timer is counting now.
    bool Active() const;

    TNotifyEvent OnTimer;
    // One tick: raises OnTimer.
    virtual void Timer();

private:
    void UpdateTimer();
    QTimer* FTimer;
    int FInterval = 1000;
    bool FEnabled = true;
};

// ---------------------------------------------------------------- screen

class TScreen : public TObject {
public:
    // The cursor shown over every window of the application; crDefault lets
    // each control show its own again.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    int Width() const;
    int Height() const;
    int PixelsPerInch() const { return ScreenPixelsPerInch; }

private:
    TCursor FCursor = crDefault;
};

TScreen* Screen();

// Shows a screen cursor (the hourglass by default) for its lifetime and puts
// back the one before, also when an exception leaves the scope.
class TCursorScope {
public:
    explicit TCursorScope(TCursor Cursor = crHourGlass);
    ~TCursorScope();
    TCursorScope(const TCursorScope&) = delete;
    TCursorScope& operator=(const TCursorScope&) = delete;

private:
    TCursor FSaved;
};

// Handles pending window events (input, paints, timers) and returns.
void ProcessMessages();

// A control whose Caption (a translation, say) is wider than Room pixels
// gets a smaller font, down to 7 px, rather than a cut caption or one that
// runs under the control beside it. The "&" of an access key takes no room.
// A caption that fits is left as it is.
void FitCaption(QWidget* Control, const QString& Caption, int Room);
// FitCaption for a push button of fixed size: the room inside its bevel.
void FitButtonText(QAbstractButton* Button);

// ---------------------------------------------------------------- control classes by name

// The class library's class registration: controls made known by class name
// (compared without regard to letter case), so that stored layouts naming
// them can be read back.
using TControlFactory = std::function<QWidget*(QWidget* Parent)>;
void RegisterControlClass(const QString& ClassName, TControlFactory Factory);
bool IsControlClassRegistered(const QString& ClassName);
// A new control of a registered class, or null for an unknown name.
QWidget* CreateRegisteredControl(const QString& ClassName, QWidget* Parent);

// ---------------------------------------------------------------- forms

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrClose = 8;
constexpr TModalResult mrHelp = 9;
constexpr TModalResult mrAll = 12;
constexpr TModalResult mrNoToAll = 13;
constexpr TModalResult mrYesToAll = 14;

enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// A window that can be shown modally. Setting ModalResult to anything but
// mrNone ends ShowModal with that result; closing the window gives mrCancel.
class TForm : public QDialog, public TObject {
    Q_OBJECT
public:
    explicit TForm(QWidget* Parent = nullptr);
    ~TForm() override;

    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value);
    // Runs the window modally and returns its ModalResult.
    virtual TModalResult ShowModal();
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& Value) { setWindowTitle(Value); }
    // Clicking Button sets ModalResult to Result (the class library's button
    // ModalResult property).
    void SetButtonModalResult(QAbstractButton* Button, TModalResult Result);

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void done(int Result) override;
    void reject() override;

private:
    TModalResult FModalResult = mrNone;
};
