/*
 * Rectangle arithmetic on TRect and the translation of Qt input values into the class library's
 * shift states, mouse buttons and virtual key codes. The rectangle helpers either change their
 * argument in place or build a new rectangle. Key translation runs both ways: contiguous ranges
 * such as letters, digits and function keys are computed by offset, and the rest is looked up in
 * one shared table. Several Qt keys share one virtual key, so a round trip may not return the key
 * it started from.
 */
#include "classlib/Types.h"

#include <algorithm>

bool IsRectEmpty(const TRect& R)
{
    return R.IsEmpty();
}

// Moves each edge outward, so the width grows by twice DX: Left 10, Right 20 with DX 3 gives 7 and
// 23. Negative amounts shrink, and nothing stops the edges from crossing.
void InflateRect(TRect& R, int DX, int DY)
{
    R.Left -= DX;
    R.Top -= DY;
    R.Right += DX;
    R.Bottom += DY;
}

void OffsetRect(TRect& R, int DX, int DY)
{
    R.Left += DX;
    R.Top += DY;
    R.Right += DX;
    R.Bottom += DY;
}

bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B)
{
    // Built in a local first, so Dest may be the same object as A or B. For spans 0..10 and 5..20
    // the overlap is 5..10; for 0..10 and 20..30 it comes out inverted as 20..10.
    TRect r(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
        std::min(A.Bottom, B.Bottom));
    if (r.IsEmpty()) {
        Dest = TRect();
        return false;
    }
    Dest = r;
    return true;
}

TRect UnionRect(const TRect& A, const TRect& B)
{
    // An empty operand is skipped, otherwise its coordinates would still stretch the result. If
    // both are empty, B is returned.
    if (A.IsEmpty())
        return B;
    if (B.IsEmpty())
        return A;
    return TRect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
        std::max(A.Bottom, B.Bottom));
}

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons)
{
    TShiftState s;
    if (Modifiers & Qt::ShiftModifier)
        s.Include(ssShift);
    if (Modifiers & Qt::AltModifier)
        s.Include(ssAlt);
    if (Modifiers & Qt::ControlModifier)
        s.Include(ssCtrl);
    if (Buttons & Qt::LeftButton)
        s.Include(ssLeft);
    if (Buttons & Qt::RightButton)
        s.Include(ssRight);
    if (Buttons & Qt::MiddleButton)
        s.Include(ssMiddle);
    return s;
}

TMouseButton MouseButtonFromQt(Qt::MouseButton Button)
{
    switch (Button) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    // Everything else, including NoButton and the extra side buttons, counts as left.
    default:
        return mbLeft;
    }
}

namespace {

struct KeyPair {
    int qt;
    int vk;
};

// Order matters: VKToQtKey returns the first match, so the preferred Qt key of a shared code must
// come first, as Tab before Backtab and Semicolon before Colon.
const KeyPair kKeys[] = {
    { Qt::Key_Backspace, VK_BACK },
    { Qt::Key_Tab, VK_TAB },
    { Qt::Key_Backtab, VK_TAB },
    { Qt::Key_Clear, VK_CLEAR },
    { Qt::Key_Return, VK_RETURN },
    { Qt::Key_Enter, VK_RETURN },
    { Qt::Key_Shift, VK_SHIFT },
    { Qt::Key_Control, VK_CONTROL },
    { Qt::Key_Alt, VK_MENU },
    { Qt::Key_Pause, VK_PAUSE },
    { Qt::Key_CapsLock, VK_CAPITAL },
    { Qt::Key_Escape, VK_ESCAPE },
    { Qt::Key_Space, VK_SPACE },
    { Qt::Key_PageUp, VK_PRIOR },
    { Qt::Key_PageDown, VK_NEXT },
    { Qt::Key_End, VK_END },
    { Qt::Key_Home, VK_HOME },
    { Qt::Key_Left, VK_LEFT },
    { Qt::Key_Up, VK_UP },
    { Qt::Key_Right, VK_RIGHT },
    { Qt::Key_Down, VK_DOWN },
    { Qt::Key_Select, VK_SELECT },
    { Qt::Key_Print, VK_SNAPSHOT },
    { Qt::Key_Insert, VK_INSERT },
    { Qt::Key_Delete, VK_DELETE },
    { Qt::Key_Help, VK_HELP },
    { Qt::Key_Meta, VK_LWIN },
    { Qt::Key_Menu, VK_APPS },
    { Qt::Key_NumLock, VK_NUMLOCK },
    { Qt::Key_ScrollLock, VK_SCROLL },
    // Punctuation: the codes of the US layout.
    { Qt::Key_Semicolon, 0xBA },
    { Qt::Key_Colon, 0xBA },
    { Qt::Key_Equal, 0xBB },
    { Qt::Key_Plus, 0xBB },
    { Qt::Key_Comma, 0xBC },
    { Qt::Key_Less, 0xBC },
    { Qt::Key_Minus, 0xBD },
    { Qt::Key_Underscore, 0xBD },
    { Qt::Key_Period, 0xBE },
    { Qt::Key_Greater, 0xBE },
    { Qt::Key_Slash, 0xBF },
    { Qt::Key_Question, 0xBF },
    { Qt::Key_QuoteLeft, 0xC0 },
    { Qt::Key_AsciiTilde, 0xC0 },
    { Qt::Key_BracketLeft, 0xDB },
    { Qt::Key_BraceLeft, 0xDB },
    { Qt::Key_Backslash, 0xDC },
    { Qt::Key_Bar, 0xDC },
    { Qt::Key_BracketRight, 0xDD },
    { Qt::Key_BraceRight, 0xDD },
    { Qt::Key_Apostrophe, 0xDE },
    { Qt::Key_QuoteDbl, 0xDE },
};

} // namespace

int QtKeyToVK(int QtKey, bool Keypad)
{
    // Must precede the general ranges, or keypad digits would get the codes of the main row.
    // Keypad keys not handled here, such as Enter, go on to the common lookup.
    if (Keypad) {
        if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9)
            return VK_NUMPAD0 + (QtKey - Qt::Key_0);
        switch (QtKey) {
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return VK_DECIMAL;
        case Qt::Key_Asterisk:
            return VK_MULTIPLY;
        case Qt::Key_Plus:
            return VK_ADD;
        case Qt::Key_Minus:
            return VK_SUBTRACT;
        case Qt::Key_Slash:
            return VK_DIVIDE;
        default:
            break;
        }
    }
    if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z)
        return 'A' + (QtKey - Qt::Key_A);
    if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9)
        return '0' + (QtKey - Qt::Key_0);
    if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24)
        return VK_F1 + (QtKey - Qt::Key_F1);
    for (const KeyPair& k : kKeys)
        if (k.qt == QtKey)
            return k.vk;
    // 0 means the key has no virtual key code here.
    return 0;
}

int VKToQtKey(int VK)
{
    if (VK >= 'A' && VK <= 'Z')
        return Qt::Key_A + (VK - 'A');
    if (VK >= '0' && VK <= '9')
        return Qt::Key_0 + (VK - '0');
    // Whether the key was on the keypad is lost: VK_NUMPAD0 + 5 gives Key_5, just as '5' does.
    if (VK >= VK_NUMPAD0 && VK <= VK_NUMPAD9)
        return Qt::Key_0 + (VK - VK_NUMPAD0);
    // 23 past VK_F1 is F24, the same upper limit as in QtKeyToVK.
    if (VK >= VK_F1 && VK <= VK_F1 + 23)
        return Qt::Key_F1 + (VK - VK_F1);
    switch (VK) {
    case VK_DECIMAL:
        return Qt::Key_Period;
    case VK_MULTIPLY:
        return Qt::Key_Asterisk;
    case VK_ADD:
        return Qt::Key_Plus;
    case VK_SUBTRACT:
        return Qt::Key_Minus;
    case VK_DIVIDE:
        return Qt::Key_Slash;
    default:
        break;
    }
    for (const KeyPair& k : kKeys)
        if (k.vk == VK)
            return k.qt;
    return 0;
}
