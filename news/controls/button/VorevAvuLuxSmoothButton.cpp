#include "button/VorevAvuLuxSmoothButton.h"
#include "button/VorevAvuLuxSmoothButtonAccessible.h"

#include "classlib/IniFiles.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QPainter>
#include <QPointer>
#include <QShortcut>

#include <cmath>

// ---------------------------------------------------------------- action link

TVorevAvuLuxSmoothButtonActionLink::TVorevAvuLuxSmoothButtonActionLink(TVorevAvuLuxSmoothButton* AClient)
    : QObject(AClient)
{
    AssignClient(AClient);
}

// The former action's signal is dropped first, so it can no longer write into the button. Passing
// null only detaches: caption, hint and states taken from the old action stay.
void TVorevAvuLuxSmoothButtonActionLink::SetAction(QAction* Value)
{
    if (FAction == Value)
        return;
    disconnect(FChanged);
    FAction = Value;
    if (FAction) {
        FChanged = connect(FAction, &QAction::changed, this, [this] { ActionChanged(); });
        // The signal reports later changes only, so the present state is copied once here.
        ActionChanged();
    }
    FClient->Changed();
}

bool TVorevAvuLuxSmoothButtonActionLink::Execute()
{
    if (!FAction)
        return false;
    FAction->trigger();
    return true;
}

// The signal does not say which property changed, so all four are copied each time. Values set on
// the button by hand last only until the action's next change.
void TVorevAvuLuxSmoothButtonActionLink::ActionChanged()
{
    if (!FAction)
        return;
    FClient->SetCaption(FAction->text());
    FClient->SetEnabled(FAction->isEnabled());
    FClient->SetHint(FAction->toolTip());
    FClient->SetVisible(FAction->isVisible());
    FClient->Changed();
}

// ---------------------------------------------------------------- the button

TVorevAvuLuxSmoothButton::TVorevAvuLuxSmoothButton(QWidget* AOwner)
    : TCustomControl(AOwner)
{
    // No background of our own: Qt paints the parent under the face, which
    // is what lets the rounded corners and the shadow blend.
    TCustomControl::SetColor(clNone);
    InstallSmoothButtonAccessibility();

    FPicture = std::make_unique<TLuxGDIPPicture>();
    FPicture->OnChange = [this](TObject*) { Changed(); };

    FAppearance = std::make_unique<TGDIPButton>();
    FAppearance->OnChange = [this](TObject*) { Changed(); };
    FAppearance->OnFontChange = [this](TObject*) { AppearanceFontChanged(); };
    // A font that follows the parent is reported as not stored.
    FAppearance->OnIsFontStored = [this](TObject*, bool& IsStored) { IsStored = !ParentFont(); };
    if (ParentFont())
        CopyFontToAppearance();

    TCustomControl::SetBounds(Left(), Top(), 120, 35);
    InvalidateCache();

    FButtonStatus = std::make_unique<TVorevAvuLuxSmoothButtonStatus>(this);
    FButtonStatus->OnChange = [this](TObject*) { Changed(); };

    // The button clicks on every release itself, not only on a left one.
    TControlStyle style = ControlStyle();
    style.Exclude(csClickEvents);
    SetControlStyle(style);
    SetTabStop(true);

    // Runs only after a shortcut click; AcceleratorUp stops it at the first tick, which makes it a
    // one-shot timer.
    FAcceleratorTimer = new TTimer(this);
    FAcceleratorTimer->SetEnabled(false);
    FAcceleratorTimer->SetInterval(AcceleratorDownMs);
    FAcceleratorTimer->OnTimer = [this](TObject*) { AcceleratorUp(); };
}

TVorevAvuLuxSmoothButton::~TVorevAvuLuxSmoothButton()
{
    // These handlers capture this, so they are taken off before the members are destroyed; a late
    // notice would otherwise reach a half-destroyed button.
    FAppearance->OnChange = nullptr;
    FAppearance->OnFontChange = nullptr;
    FAppearance->OnIsFontStored = nullptr;
    FPicture->OnChange = nullptr;
    FButtonStatus->OnChange = nullptr;
}

// Turning design time on overwrites the badge's caption and colours with sample values; turning it
// off leaves them. A repeated true returns early, so later edits to the badge survive it.
void TVorevAvuLuxSmoothButton::SetDesignTime(bool Value)
{
    if (FDesignTime == Value)
        return;
    FDesignTime = Value;
    if (!Value)
        return;
    TGDIPStatus* look = FButtonStatus->Appearance();
    FButtonStatus->SetCaption(QStringLiteral("0"));
    look->Fill()->SetColor(clRed);
    look->Fill()->SetGradientType(TLuxGradientType::gtSolid);
    look->Fill()->SetBorderColor(clGray);
    look->Font()->SetColor(clWhite);
}

// Null and the button's own appearance are ignored. The repaint is left to the appearance's
// OnChange.
void TVorevAvuLuxSmoothButton::SetAppearance(const TGDIPButton* Value)
{
    if (Value && Value != FAppearance.get())
        FAppearance->Assign(Value);
}

void TVorevAvuLuxSmoothButton::SetStatus(const TVorevAvuLuxSmoothButtonStatus* Value)
{
    if (Value && Value != FButtonStatus.get()) {
        FButtonStatus->Assign(Value);
        // Requested here rather than relying on the status to report the copy.
        Changed();
    }
}

void TVorevAvuLuxSmoothButton::SetBevel(bool Value)
{
    if (FBevel != Value) {
        FBevel = Value;
        Changed();
    }
}

void TVorevAvuLuxSmoothButton::SetBevelColor(TColor Value)
{
    if (FBevelColor != Value) {
        FBevelColor = Value;
        Changed();
    }
}

void TVorevAvuLuxSmoothButton::SetColor(TColor Value)
{
    if (FColor != Value) {
        FColor = Value;
        Changed();
    }
}

void TVorevAvuLuxSmoothButton::SetCaption(const QString& Value)
{
    if (Value == Caption())
        return;
    TCustomControl::SetCaption(Value);
    // Must follow the base call, because the mnemonic is read back from Caption().
    UpdateAccelerator();
    Changed();
}

// Null is handed on to the picture's Assign, whereas SetAppearance and SetStatus ignore it.
void TVorevAvuLuxSmoothButton::SetPicture(const TLuxGDIPPicture* Value)
{
    if (Value != FPicture.get())
        FPicture->Assign(Value);
}

void TVorevAvuLuxSmoothButton::SetShadow(bool Value)
{
    if (FShadow != Value) {
        FShadow = Value;
        Changed();
    }
}

void TVorevAvuLuxSmoothButton::SetHorizontalSpacing(int Value)
{
    if (FHorizontalSpacing != Value) {
        FHorizontalSpacing = Value;
        Changed();
    }
}

void TVorevAvuLuxSmoothButton::SetVerticalSpacing(int Value)
{
    if (FVerticalSpacing != Value) {
        FVerticalSpacing = Value;
        Changed();
    }
}

void TVorevAvuLuxSmoothButton::SetTabStop(bool Value)
{
    if (Value == TabStop())
        return;
    TCustomControl::SetTabStop(Value);
    // The focus outline is drawn only for a tab stop, so the face depends on this value.
    Changed();
}

QString TVorevAvuLuxSmoothButton::Version() const
{
    return QStringLiteral("1.6.6.0");
}

QAction* TVorevAvuLuxSmoothButton::Action() const
{
    return FActionLink ? FActionLink->Action() : nullptr;
}

void TVorevAvuLuxSmoothButton::SetAction(QAction* Value)
{
    // The link is created with the first real action and then kept; clearing the action later
    // passes null to it.
    if (!FActionLink) {
        if (!Value)
            return;
        FActionLink = new TVorevAvuLuxSmoothButtonActionLink(this);
    }
    FActionLink->SetAction(Value);
}

// Only the face colour follows the style, and tsCustom keeps the current one.
void TVorevAvuLuxSmoothButton::SetComponentStyle(TKelvoStyle AStyle)
{
    using enum TKelvoStyle;
    switch (AStyle) {
    case tsOffice2003Blue:
        SetColor(0xE3B28D);
        break;
    case tsOffice2003Silver:
        SetColor(0x927476);
        break;
    case tsOffice2003Olive:
        SetColor(0x447A63);
        break;
    case tsOffice2003Classic:
        SetColor(0xC9D1D5);
        break;
    case tsOffice2007Luna:
        SetColor(0xFDEADA);
        break;
    case tsOffice2007Obsidian:
        SetColor(0x6E6E6D);
        break;
    case tsWindowsXP:
        SetColor(0xB9D8DC);
        break;
    case tsWhidbey:
        SetColor(0x828F92);
        break;
    case tsCustom:
        break;
    case tsOffice2007Silver:
        SetColor(0xE7DCD5);
        break;
    case tsWindowsVista:
        SetColor(0xFDF8F1);
        break;
    case tsWindows7:
        SetColor(0xFCEBDC);
        break;
    case tsTerminal:
        SetColor(clBtnFace);
        break;
    }
}

void TVorevAvuLuxSmoothButton::SaveToTheme(const QString& FileName)
{
    TIniFile ini(FileName);
    ini.WriteInteger(GetThemeId(), QStringLiteral("Color"), FColor);
}

void TVorevAvuLuxSmoothButton::LoadFromTheme(const QString& FileName)
{
    const TIniFile ini(FileName);
    // The present colour serves as the default, so a theme without this entry changes nothing.
    FColor = ini.ReadInteger(GetThemeId(), QStringLiteral("Color"), FColor);
    Changed();
}

void TVorevAvuLuxSmoothButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    InvalidateCache();
}

// Keeps the bitmap and marks its content stale, so several changes in a row cost one rendering at
// the next Paint. Use InvalidateCache instead when the bitmap's size no longer fits.
void TVorevAvuLuxSmoothButton::Changed()
{
    FValidCache = false;
    Invalidate();
}

void TVorevAvuLuxSmoothButton::InvalidateCache()
{
    // A button without area has no face to keep. The face is kept in the
    // screen's pixels, so it is as sharp as painting it directly.
    if (Width() > 0 && Height() > 0) {
        const qreal dpr = devicePixelRatioF();
        // Rounded up so that a fractional ratio loses no edge: 120 by 35 at 1.25 is 150 by 43.75
        // and gives 150 by 44 pixels.
        QImage face(int(std::ceil(Width() * dpr)), int(std::ceil(Height() * dpr)),
            QImage::Format_ARGB32_Premultiplied);
        face.setDevicePixelRatio(dpr);
        face.fill(Qt::transparent);
        FCache = std::make_unique<TGPBitmap>(face);
    } else
        FCache.reset();
    // The new bitmap is still blank and must be rendered before it is shown.
    FValidCache = false;
}

// Sets the modal result on the nearest enclosing form, then runs OnClick or, only if there is
// none, the attached action.
void TVorevAvuLuxSmoothButton::DoClick()
{
    QPointer<TVorevAvuLuxSmoothButton> self(this);
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* form = qobject_cast<TForm*>(w)) {
            form->SetModalResult(FModalResult);
            break;
        }
    }
    // Setting the result may have destroyed the button, after which no member may be touched.
    if (!self)
        return;
    if (OnClick)
        OnClick(this);
    else if (FActionLink)
        FActionLink->Execute();
}

// A badge with an empty caption still shows if its fill has a picture; without either, Visible
// alone is not enough.
bool TVorevAvuLuxSmoothButton::BadgeShows() const
{
    const TGDIPStatus* look = FButtonStatus->Appearance();
    return FButtonStatus->Visible()
        && (!FButtonStatus->Caption().isEmpty() || !look->Fill()->Picture()->Empty());
}

// Needs an existing bitmap, which Paint checks beforehand. The order of drawing is the stacking
// order: face, focus outline, then badge on top.
void TVorevAvuLuxSmoothButton::RenderFace()
{
    TGPGraphics g(FCache.get());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    // The bitmap is reused between renderings, so the old face is wiped to full transparency
    // first.
    g.Clear(MakeColor(0, 255, 255, 255));

    const bool badge = BadgeShows();
    // The spacings count only while a badge shows; otherwise the face gets the whole area.
    const int HS = badge ? FHorizontalSpacing : 0;
    const int VS = badge ? FVerticalSpacing : 0;
    const TColor face = Enabled() ? FColor : TColor(0x505050);
    // The pressed look needs both the pressed flag and the pointer inside.
    FAppearance->Draw(&g, Caption(), 0, 0, Width(), Height(), VS, HS, face, clNone, FBevelColor, FShadow,
        FDown && FMouseInside, FBevel, false, false, TFillRoundingType::rtBoth, FPicture.get(), 0, 0, true);

    if (TabStop() && FFocused) {
        g.SetSmoothingMode(SmoothingModeDefault);
        // One less than width and height, so the one-pixel line stays on the bitmap: a width of
        // 120 ends at 119.
        auto outline = CreateRoundRectangle(
            TGPRectF(0, 0, float(Width() - 1), float(Height() - 1)), 8, TFillRoundingType::rtBoth);
        TGPPen pen(MakeColor(255, 0, 0, 0), 1.0f);
        pen.SetDashStyle(DashStyleDot);
        g.DrawPath(&pen, outline.get());
    }

    if (badge) {
        TGDIPStatus* look = FButtonStatus->Appearance();
        // Measured first, because x depends on the resulting width: a button 120 wide, a look 20
        // wide and an OffsetLeft of -5 give x = 120 - 20 - 10 = 90.
        look->CalculateSize(&g, FButtonStatus->Caption());
        // The offset counts twice: that is where existing layouts expect the badge.
        const int x = Width() - look->GetWidth() + 2 * FButtonStatus->OffsetLeft();
        look->Draw(&g, x, FButtonStatus->OffsetTop(), 0, 0, true, FButtonStatus->Caption());
    }
    FValidCache = true;
}

void TVorevAvuLuxSmoothButton::Paint()
{
    if (FCache && FCache->Image().devicePixelRatio() != devicePixelRatioF())
        InvalidateCache(); // moved to a screen of another pixel density
    // Without area there is no bitmap, and nothing to paint.
    if (!FCache)
        return;
    if (!FValidCache)
        RenderFace();
    // Drawn at its own ratio: one face pixel on one screen pixel.
    if (QPainter* p = Canvas()->Painter())
        p->drawImage(QPointF(0, 0), FCache->Image());
}

void TVorevAvuLuxSmoothButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The press that completes a double click only raises OnDblClick.
    if (Button == mbLeft && Shift.Contains(ssDouble))
        return;
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Enabled()) {
        FDown = true;
        // Only a tab stop takes the focus on a press.
        if (TabStop())
            SetFocus();
        Changed();
    }
}

void TVorevAvuLuxSmoothButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    // While a button is held the pointer belongs to us and no leave or
    // enter arrives, so crossing the edge is noticed here.
    const bool inside = rect().contains(X, Y);
    if (inside == FMouseInside)
        return;
    FMouseInside = inside;
    // Dragging out drops the pressed state, and coming back with the button still held does not
    // restore it.
    if (!inside)
        FDown = false;
    Changed();
}

void TVorevAvuLuxSmoothButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Both the base call and DoClick can run handlers that destroy the button, hence a check after
    // each.
    QPointer<TVorevAvuLuxSmoothButton> self(this);
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (!self)
        return;
    DoClick();
    if (self && Enabled()) {
        FDown = false;
        Changed();
    }
}

void TVorevAvuLuxSmoothButton::MouseEnter()
{
    TCustomControl::MouseEnter();
    FMouseInside = true;
    Changed();
}

void TVorevAvuLuxSmoothButton::MouseLeave()
{
    TCustomControl::MouseLeave();
    FMouseInside = false;
    FDown = false;
    Changed();
}

void TVorevAvuLuxSmoothButton::DoEnter()
{
    TCustomControl::DoEnter();
    // Enables the focus outline and the keyboard clicks in KeyPress.
    FFocused = true;
    Changed();
}

void TVorevAvuLuxSmoothButton::DoExit()
{
    TCustomControl::DoExit();
    FFocused = false;
    Changed();
}

void TVorevAvuLuxSmoothButton::KeyPress(QChar& Key)
{
    QPointer<TVorevAvuLuxSmoothButton> self(this);
    TCustomControl::KeyPress(Key);
    // 13 is Enter and 32 is Space. Key is passed by reference, so what the base call leaves in it
    // decides.
    if (self && FFocused && (Key == QChar(13) || Key == QChar(32)))
        DoClick();
}

void TVorevAvuLuxSmoothButton::Resize()
{
    TCustomControl::Resize();
    if (!FCache || FCache->GetWidth() != unsigned(Width()) || FCache->GetHeight() != unsigned(Height()))
        InvalidateCache();
}

void TVorevAvuLuxSmoothButton::FontChanged()
{
    TCustomControl::FontChanged();
    // The appearance follows the control's font only while that font comes from the parent.
    if (ParentFont())
        CopyFontToAppearance();
}

void TVorevAvuLuxSmoothButton::CopyFontToAppearance()
{
    // A font change may arrive before the constructor has created the appearance.
    if (!FAppearance)
        return;
    // Detached for the copy, so following the parent keeps ParentFont on.
    FCopyingFont = true;
    FAppearance->Font()->Assign(Font());
    FCopyingFont = false;
}

// A direct edit of the appearance's font ends following the parent; the flag keeps
// CopyFontToAppearance from counting as such an edit.
void TVorevAvuLuxSmoothButton::AppearanceFontChanged()
{
    if (!FCopyingFont)
        SetParentFont(false);
}

void TVorevAvuLuxSmoothButton::changeEvent(QEvent* Event)
{
    TCustomControl::changeEvent(Event);
    // RenderFace picks another face colour for a disabled button, so the cached face is out of
    // date.
    if (Event->type() == QEvent::EnabledChange)
        Changed();
}

// Keeps the shortcut in step with the caption: "&Save" gives Alt+S, while a caption without a
// mnemonic removes the shortcut.
void TVorevAvuLuxSmoothButton::UpdateAccelerator()
{
    const QKeySequence key = QKeySequence::mnemonic(Caption());
    if (key.isEmpty()) {
        delete FAccelerator;
        FAccelerator = nullptr;
        return;
    }
    // An existing shortcut is reused with a new key, so its signals are connected only once.
    if (!FAccelerator) {
        FAccelerator = new QShortcut(this);
        FAccelerator->setContext(Qt::WindowShortcut);
        connect(FAccelerator, &QShortcut::activated, this, [this] { AcceleratorClick(); });
        // Qt sends this signal instead of activated when several shortcuts share the key, so a
        // shared mnemonic still clicks.
        connect(FAccelerator, &QShortcut::activatedAmbiguously, this, [this] { AcceleratorClick(); });
    }
    FAccelerator->setKey(key);
}

void TVorevAvuLuxSmoothButton::AcceleratorClick()
{
    // A button that cannot take the focus ignores its shortcut.
    if (!CanFocus())
        return;
    QPointer<TVorevAvuLuxSmoothButton> self(this);
    FDown = true;
    Changed();
    // Painted before DoClick, whose handler may run for long.
    Repaint();
    DoClick();
    // The pressed flag stays for a moment without holding up the window.
    if (self)
        FAcceleratorTimer->SetEnabled(true);
}

void TVorevAvuLuxSmoothButton::AcceleratorUp()
{
    // Stopped first, as the timer would otherwise keep ticking.
    FAcceleratorTimer->SetEnabled(false);
    FDown = false;
    Changed();
}

// ---------------------------------------------------------------- the badge as button properties

bool TVorevAvuLuxSmoothButton::StatusVisible() const { return FButtonStatus->Visible(); }
void TVorevAvuLuxSmoothButton::SetStatusVisible(bool Value) { FButtonStatus->SetVisible(Value); }
QString TVorevAvuLuxSmoothButton::StatusCaption() const { return FButtonStatus->Caption(); }
void TVorevAvuLuxSmoothButton::SetStatusCaption(const QString& Value) { FButtonStatus->SetCaption(Value); }
int TVorevAvuLuxSmoothButton::StatusOffsetLeft() const { return FButtonStatus->OffsetLeft(); }
void TVorevAvuLuxSmoothButton::SetStatusOffsetLeft(int Value) { FButtonStatus->SetOffsetLeft(Value); }
int TVorevAvuLuxSmoothButton::StatusOffsetTop() const { return FButtonStatus->OffsetTop(); }
void TVorevAvuLuxSmoothButton::SetStatusOffsetTop(int Value) { FButtonStatus->SetOffsetTop(Value); }
TColor TVorevAvuLuxSmoothButton::StatusColor() const { return FButtonStatus->Appearance()->Fill()->Color(); }
void TVorevAvuLuxSmoothButton::SetStatusColor(TColor Value) { FButtonStatus->Appearance()->Fill()->SetColor(Value); }
TColor TVorevAvuLuxSmoothButton::StatusBorderColor() const
{
    return FButtonStatus->Appearance()->Fill()->BorderColor();
}
void TVorevAvuLuxSmoothButton::SetStatusBorderColor(TColor Value)
{
    FButtonStatus->Appearance()->Fill()->SetBorderColor(Value);
}
TColor TVorevAvuLuxSmoothButton::StatusFontColor() const { return FButtonStatus->Appearance()->Font()->Color(); }
void TVorevAvuLuxSmoothButton::SetStatusFontColor(TColor Value)
{
    FButtonStatus->Appearance()->Font()->SetColor(Value);
}

