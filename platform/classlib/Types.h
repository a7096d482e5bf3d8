/*
 * Gives controls one vocabulary for flag sets, points, rectangles, mouse input and key codes, with
 * conversions to and from Qt's types. TSet packs the members of an enumeration into a 32-bit mask,
 * building it through bit() and combining masks with plain bitwise operations. TRect keeps
 * exclusive right and bottom edges, and its Qt conversions go through width and height so that the
 * two conventions agree. The free functions with inline bodies are thin wrappers over the
 * constructors and methods of TPoint and TRect.
 */
#pragma once
// Geometry, flag sets, mouse buttons, alignments and the virtual-key codes
// the class library's controls speak.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

#include <cstdint>
#include <initializer_list>
#include <type_traits>

// ---------------------------------------------------------------- flag sets

// A set of enumeration members (the class library's "set of"). Members must
// have ordinals 0..31.
template <typename E> class TSet {
public:
    constexpr TSet() = default;
    // Not explicit, so a lone member can stand where a set is expected, as in Set - ssCtrl or Set
    // == ssShift.
    constexpr TSet(E e)
        : FBits(bit(e))
    {
    }
    // Members are ORed in, so duplicates collapse: { ssShift, ssCtrl, ssShift } sets bits 0 and 2
    // and gives Bits() == 5.
    constexpr TSet(std::initializer_list<E> es)
    {
        for (E e : es)
            FBits |= bit(e);
    }
    // Takes the mask as it is. Bits that match no member are kept; they make Empty() false and
    // make the set differ from one with the same members.
    static constexpr TSet FromBits(uint32_t Bits)
    {
        TSet s;
        s.FBits = Bits;
        return s;
    }

    constexpr bool Contains(E e) const { return (FBits & bit(e)) != 0; }
    constexpr TSet& Include(E e)
    {
        FBits |= bit(e);
        return *this;
    }
    constexpr TSet& Exclude(E e)
    {
        FBits &= ~bit(e);
        return *this;
    }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr uint32_t Bits() const { return FBits; }
    // Explicit, so a set works as a condition but does not slip into integer arithmetic.
    constexpr explicit operator bool() const { return FBits != 0; }

    constexpr TSet operator|(TSet o) const { return FromBits(FBits | o.FBits); }
    constexpr TSet operator+(TSet o) const { return FromBits(FBits | o.FBits); }
    constexpr TSet operator&(TSet o) const { return FromBits(FBits & o.FBits); }
    constexpr TSet operator*(TSet o) const { return FromBits(FBits & o.FBits); }
    // Members of o that this set lacks change nothing: { ssShift, ssCtrl } - { ssCtrl, ssLeft } is
    // 5 & ~12 = 1, which leaves ssShift.
    constexpr TSet operator-(TSet o) const { return FromBits(FBits & ~o.FBits); }
    constexpr TSet& operator|=(TSet o)
    {
        FBits |= o.FBits;
        return *this;
    }
    constexpr TSet& operator+=(TSet o) { return *this |= o; }
    constexpr TSet& operator&=(TSet o)
    {
        FBits &= o.FBits;
        return *this;
    }
    constexpr TSet& operator-=(TSet o)
    {
        FBits &= ~o.FBits;
        return *this;
    }
    // Pascal's "Set << Member" / "Set >> Member".
    constexpr TSet& operator<<(E e) { return Include(e); }
    // Like <<, this changes the set itself and returns it for chaining, whereas + and - leave
    // their operands alone and return a new set.
    constexpr TSet& operator>>(E e) { return Exclude(e); }
    // Compares whole masks, so State == ssShift holds only when ssShift is the sole member. Use
    // Contains to find one member among others.
    constexpr bool operator==(const TSet&) const = default;

private:
    // The unsigned 1 lets ordinal 31 give 0x80000000 without signed overflow. A shift by 32 or
    // more is undefined, hence the limit on ordinals.
    static constexpr uint32_t bit(E e) { return uint32_t(1) << static_cast<uint32_t>(e); }
    uint32_t FBits = 0;
};

// Lets "a | b" of two members of E give a TSet<E>.
#define KELVO_SET_OPERATORS(E)                                                                               \
    constexpr TSet<E> operator|(E a, E b)                                                                    \
    {                                                                                                        \
        return TSet<E> { a, b };                                                                             \
    }                                                                                                        \
    constexpr TSet<E> operator+(E a, E b)                                                                    \
    {                                                                                                        \
        return TSet<E> { a, b };                                                                             \
    }

// ---------------------------------------------------------------- geometry

struct TPoint {
    int X = 0;
    int Y = 0;
    constexpr TPoint() = default;
    constexpr TPoint(int AX, int AY)
        : X(AX)
        , Y(AY)
    {
    }
    QPoint ToQPoint() const { return QPoint(X, Y); }
    static TPoint FromQPoint(const QPoint& p) { return TPoint(p.x(), p.y()); }
    constexpr bool operator==(const TPoint&) const = default;
};

// Has no constructors, so it is filled in member order: TSize { 3, 4 } has cx 3 and cy 4.
struct TSize {
    int cx = 0;
    int cy = 0;
    constexpr bool operator==(const TSize&) const = default;
};

// Right and Bottom are exclusive: Width() = Right - Left.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    constexpr TRect() = default;
    constexpr TRect(int L, int T, int R, int B)
        : Left(L)
        , Top(T)
        , Right(R)
        , Bottom(B)
    {
    }
    constexpr TRect(TPoint TopLeft, TPoint BottomRight)
        : Left(TopLeft.X)
        , Top(TopLeft.Y)
        , Right(BottomRight.X)
        , Bottom(BottomRight.Y)
    {
    }
    // Negative when the edges are inverted, because the constructors store edges without
    // reordering them.
    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr TPoint TopLeft() const { return TPoint(Left, Top); }
    // This corner lies just outside the rectangle, so Contains(BottomRight()) is false.
    constexpr TPoint BottomRight() const { return TPoint(Right, Bottom); }
    // Inverted edges count as empty, just like a zero width or height; Contains finds no point in
    // either case.
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool Contains(TPoint p) const
    {
        return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
    }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    static TRect FromQRect(const QRect& r)
    {
        // QRect::right() is left + width - 1, so using it here would lose a column. A QRect at
        // (10, 20) sized 100 x 50 has right() 109 but becomes TRect(10, 20, 110, 70), which
        // ToQRect turns back into 100 x 50.
        return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    }
    constexpr bool operator==(const TRect&) const = default;
};

constexpr TRect Rect(int Left, int Top, int Right, int Bottom)
{
    return TRect(Left, Top, Right, Bottom);
}
// Takes a size where Rect takes edges: Bounds(10, 20, 100, 50) equals Rect(10, 20, 110, 70).
constexpr TRect Bounds(int Left, int Top, int Width, int Height)
{
    return TRect(Left, Top, Left + Width, Top + Height);
}
constexpr TPoint Point(int X, int Y)
{
    return TPoint(X, Y);
}
constexpr bool PtInRect(const TRect& R, const TPoint& P)
{
    return R.Contains(P);
}
inline QRect ToQRect(const TRect& R)
{
    return R.ToQRect();
}
inline TRect ToTRect(const QRect& R)
{
    return TRect::FromQRect(R);
}
inline QPoint ToQPoint(const TPoint& P)
{
    return P.ToQPoint();
}
inline TPoint ToTPoint(const QPoint& P)
{
    return TPoint::FromQPoint(P);
}
bool IsRectEmpty(const TRect& R);
void InflateRect(TRect& R, int DX, int DY);
void OffsetRect(TRect& R, int DX, int DY);
// Intersection into Dest; false (and an empty Dest) when they do not meet.
bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B);
TRect UnionRect(const TRect& A, const TRect& B);

// ---------------------------------------------------------------- input

enum TShiftStateElement : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateElement>;
// Without these overloads ssShift | ssCtrl would be the integer 0 | 2 = 2; with them it is a set
// whose bits are 1 | 4 = 5. They accept two members only, so when a set and a member are mixed the
// set must be on the left.
KELVO_SET_OPERATORS(TShiftStateElement)

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// The ordinals do not run from left to right: taCenter is 2, after both sides.
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TVerticalAlignment : uint8_t { taAlignTop, taAlignBottom, taVerticalCenter };

// Shift state of a Qt event: modifiers plus the mouse buttons held.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons = Qt::NoButton);
// mbLeft for anything that is not right or middle.
TMouseButton MouseButtonFromQt(Qt::MouseButton Button);

// Windows virtual-key codes (the numeric values the class library uses).
// Letters and digits are their upper-case ASCII codes ('A' = 0x41).
enum : int {
    // Mouse buttons share one number range with the keys, and VK_CANCEL sits among them, so the
    // middle button is 0x04 and not 0x03.
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_CANCEL = 0x03,
    VK_MBUTTON = 0x04,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_CLEAR = 0x0C,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_SELECT = 0x29,
    VK_PRINT = 0x2A,
    VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_HELP = 0x2F,
    VK_LWIN = 0x5B,
    VK_RWIN = 0x5C,
    VK_APPS = 0x5D,
    // The keypad digits are consecutive, so digit d is VK_NUMPAD0 + d (7 gives 0x67). They differ
    // from the main row's digits, which are '0' to '9' (0x30 to 0x39).
    VK_NUMPAD0 = 0x60,
    VK_NUMPAD1 = 0x61,
    VK_NUMPAD2 = 0x62,
    VK_NUMPAD3 = 0x63,
    VK_NUMPAD4 = 0x64,
    VK_NUMPAD5 = 0x65,
    VK_NUMPAD6 = 0x66,
    VK_NUMPAD7 = 0x67,
    VK_NUMPAD8 = 0x68,
    VK_NUMPAD9 = 0x69,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SEPARATOR = 0x6C,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    // Function key n is VK_F1 + n - 1, so F10 is 0x79. These values overlap lower-case ASCII ('p'
    // is also 0x70), so a letter must be upper-cased before it is used as a key code.
    VK_F1 = 0x70,
    VK_F2 = 0x71,
    VK_F3 = 0x72,
    VK_F4 = 0x73,
    VK_F5 = 0x74,
    VK_F6 = 0x75,
    VK_F7 = 0x76,
    VK_F8 = 0x77,
    VK_F9 = 0x78,
    VK_F10 = 0x79,
    VK_F11 = 0x7A,
    VK_F12 = 0x7B,
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    // The sided codes are separate values from VK_SHIFT, VK_CONTROL and VK_MENU, so a comparison
    // with VK_SHIFT does not match VK_LSHIFT.
    VK_LSHIFT = 0xA0,
    VK_RSHIFT = 0xA1,
    VK_LCONTROL = 0xA2,
    VK_RCONTROL = 0xA3,
    VK_LMENU = 0xA4,
    VK_RMENU = 0xA5,
};

// Qt key (Qt::Key_*) to virtual-key code; 0 for keys without one. With
// Keypad set, digits and operators map to the VK_NUMPAD* / operator codes.
int QtKeyToVK(int QtKey, bool Keypad = false);
// Virtual-key code back to a Qt key (0 when unknown), for tests and menus.
int VKToQtKey(int VK);
