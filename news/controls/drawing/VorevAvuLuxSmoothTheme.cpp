// Visual-style access over the application's QStyle.
#include "drawing/VorevAvuLuxSmoothTheme.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

// Draws check boxes, radio buttons and push buttons with a QStyle, behind four function pointers
// shaped like the Windows theme calls. Bind stores the style and fills the pointers; a caller then
// opens a theme for a window, draws parts with it and closes it. The pointers are null until a
// bind succeeds, so callers must test them or ThemeLibLoaded first. An open theme holds no style:
// each draw uses the one bound at that moment.
struct TThemeData {
    QPointer<QWidget> Window;
    int Class = 0; // 1: BUTTON
};

TIsThemeActive IsThemeActive = nullptr;
TOpenThemeData OpenThemeData = nullptr;
TDrawThemeBackground DrawThemeBackground = nullptr;
TCloseThemeData CloseThemeData = nullptr;

namespace {

bool gLoaded = false;
// Turns null by itself when the application's style is destroyed; gLoaded stays true then, but
// ThemeIsActive reports false.
QPointer<QStyle> gStyle;
// Takes precedence over gStyle and must outlive the binding, since a raw pointer does not notice
// deletion.
QStyle* gGivenStyle = nullptr; // a style handed in explicitly (not owned)

QStyle* BoundStyle()
{
    return gGivenStyle ? gGivenStyle : gStyle.data();
}

bool ThemeIsActive()
{
    return gLoaded && BoundStyle() != nullptr;
}

HTHEME ThemeOpen(QWidget* Window, const wchar_t* ClassList)
{
    if (!ClassList)
        return nullptr;
    // The class list may name several classes separated by semicolons.
    const QStringList classes
        = QString::fromWCharArray(ClassList).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& c : classes)
        if (c.trimmed().compare(QLatin1String("BUTTON"), Qt::CaseInsensitive) == 0) {
            // The caller owns the result and releases it through CloseThemeData.
            auto* t = new TThemeData;
            t->Window = Window;
            t->Class = 1;
            return t;
        }
    return nullptr;
}

HRESULT ThemeDrawBackground(
    HTHEME Theme, QPainter* DC, int PartId, int StateId, const TRect* Rect, const TRect* ClipRect)
{
    QStyle* style = BoundStyle();
    if (!Theme || !DC || !Rect || !style || Theme->Class != 1)
        return E_INVALIDARG;
    QStyleOptionButton opt;
    opt.rect = Rect->ToQRect();
    // Null when the theme was opened without a window or the window has since been destroyed; the
    // application's palette and direction then stand in.
    QWidget* w = Theme->Window.data();
    opt.palette = w ? w->palette() : QApplication::palette();
    opt.direction = w ? w->layoutDirection() : QApplication::layoutDirection();
    opt.state = QStyle::State_None;
    bool disabled = false, hot = false, pressed = false, checked = false, mixed = false;
    switch (PartId) {
    case BP_CHECKBOX:
    case BP_RADIOBUTTON: {
        // Radio buttons have no mixed states, so their range ends at 8.
        if (StateId < 1 || StateId > (PartId == BP_CHECKBOX ? 12 : 8))
            return E_INVALIDARG;
        // States run in blocks of four: check box state 7 gives group 1 and kind 2, so checked and
        // pressed.
        const int group = (StateId - 1) / 4; // 0 unchecked, 1 checked, 2 mixed
        const int kind = (StateId - 1) % 4; // normal, hot, pressed, disabled
        checked = group == 1;
        mixed = group == 2;
        hot = kind == 1;
        pressed = kind == 2;
        disabled = kind == 3;
        break;
    }
    case BP_PUSHBUTTON:
        if (StateId < PBS_NORMAL || StateId > PBS_DEFAULTED)
            return E_INVALIDARG;
        hot = StateId == PBS_HOT;
        pressed = StateId == PBS_PRESSED;
        disabled = StateId == PBS_DISABLED;
        if (StateId == PBS_DEFAULTED)
            opt.features |= QStyleOptionButton::DefaultButton;
        break;
    default:
        return E_INVALIDARG;
    }
    if (!disabled)
        opt.state |= QStyle::State_Enabled;
    if (hot)
        opt.state |= QStyle::State_MouseOver;
    if (pressed)
        opt.state |= QStyle::State_Sunken;
    if (PartId != BP_PUSHBUTTON)
        opt.state |= mixed ? QStyle::State_NoChange : (checked ? QStyle::State_On : QStyle::State_Off);
    else
        opt.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    if (!disabled)
        opt.palette.setCurrentColorGroup(QPalette::Active);
    else
        opt.palette.setCurrentColorGroup(QPalette::Disabled);

    // Keeps the clip and the style's painter changes out of the caller's later drawing;
    // intersecting respects a clip already set there.
    DC->save();
    if (ClipRect)
        DC->setClipRect(ClipRect->ToQRect(), Qt::IntersectClip);
    switch (PartId) {
    case BP_CHECKBOX:
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, DC, w);
        break;
    case BP_RADIOBUTTON:
        style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &opt, DC, w);
        break;
    default:
        style->drawControl(QStyle::CE_PushButtonBevel, &opt, DC, w);
        break;
    }
    DC->restore();
    return S_OK;
}

HRESULT ThemeClose(HTHEME Theme)
{
    if (!Theme)
        return E_INVALIDARG;
    delete Theme;
    return S_OK;
}

void Bind(QStyle* Style, bool Given)
{
    // The first binding wins: another style is ignored until FreeThemeLibrary runs.
    if (gLoaded)
        return;
    if (!Style)
        return; // nothing to bind: the flag stays false, the entry points empty
    gLoaded = true;
    if (Given)
        gGivenStyle = Style;
    else
        gStyle = Style;
    IsThemeActive = &ThemeIsActive;
    OpenThemeData = &ThemeOpen;
    DrawThemeBackground = &ThemeDrawBackground;
    CloseThemeData = &ThemeClose;
}

} // namespace

bool ThemeLibLoaded()
{
    return gLoaded;
}

void InitThemeLibrary()
{
    if (gLoaded)
        return;
    // The cast gives null without an application or with a plain QCoreApplication; nothing is
    // bound then, and a later call can still succeed.
    Bind(qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style() : nullptr, false);
}

void InitThemeLibrary(QStyle* Style)
{
    Bind(Style, true);
}

// Close open themes before this, because it clears the CloseThemeData pointer that deletes them.
void FreeThemeLibrary()
{
    if (!gLoaded)
        return;
    gLoaded = false;
    gStyle.clear();
    gGivenStyle = nullptr;
    IsThemeActive = nullptr;
    OpenThemeData = nullptr;
    DrawThemeBackground = nullptr;
    CloseThemeData = nullptr;
}
