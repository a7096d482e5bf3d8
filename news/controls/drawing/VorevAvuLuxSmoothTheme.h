#pragma once
// Access to the system's visual styles for the list box's check boxes,
// radio buttons and push buttons. The styles come from the application's
// widget style; the unit keeps the classic shape: a "loaded" flag set once
// when the styles are bound, and one entry-point variable per call the
// controls make, empty until bound.

#include "classlib/Types.h"

#include <cstdint>

class QPainter;
class QStyle;
class QWidget;

// An open theme for one window class (opaque).
struct TThemeData;
using HTHEME = TThemeData*;
using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);

// Parts of the "BUTTON" class and their states.
constexpr int BP_PUSHBUTTON = 1;
constexpr int BP_RADIOBUTTON = 2;
constexpr int BP_CHECKBOX = 3;

constexpr int PBS_NORMAL = 1;
constexpr int PBS_HOT = 2;
constexpr int PBS_PRESSED = 3;
constexpr int PBS_DISABLED = 4;
constexpr int PBS_DEFAULTED = 5;

constexpr int RBS_UNCHECKEDNORMAL = 1;
constexpr int RBS_UNCHECKEDHOT = 2;
constexpr int RBS_UNCHECKEDPRESSED = 3;
constexpr int RBS_UNCHECKEDDISABLED = 4;
constexpr int RBS_CHECKEDNORMAL = 5;
constexpr int RBS_CHECKEDHOT = 6;
constexpr int RBS_CHECKEDPRESSED = 7;
constexpr int RBS_CHECKEDDISABLED = 8;

constexpr int CBS_UNCHECKEDNORMAL = 1;
constexpr int CBS_UNCHECKEDHOT = 2;
constexpr int CBS_UNCHECKEDPRESSED = 3;
constexpr int CBS_UNCHECKEDDISABLED = 4;
constexpr int CBS_CHECKEDNORMAL = 5;
constexpr int CBS_CHECKEDHOT = 6;
constexpr int CBS_CHECKEDPRESSED = 7;
constexpr int CBS_CHECKEDDISABLED = 8;
constexpr int CBS_MIXEDNORMAL = 9;
constexpr int CBS_MIXEDHOT = 10;
constexpr int CBS_MIXEDPRESSED = 11;
constexpr int CBS_MIXEDDISABLED = 12;

using TIsThemeActive = bool (*)();
// ClassList names the window class ("BUTTON"); Window gives the palette
// (null: the application's). Null when the class is not known.
using TOpenThemeData = HTHEME (*)(QWidget* Window, const wchar_t* ClassList);
// Paints the part in the state into Rect (clipped to ClipRect when given).
using TDrawThemeBackground = HRESULT (*)(
    HTHEME Theme, QPainter* DC, int PartId, int StateId, const TRect* Rect, const TRect* ClipRect);
using TCloseThemeData = HRESULT (*)(HTHEME Theme);

// The entry points, empty until bound.
extern TIsThemeActive IsThemeActive;
extern TOpenThemeData OpenThemeData;
extern TDrawThemeBackground DrawThemeBackground;
extern TCloseThemeData CloseThemeData;

// True once the styles are bound.
bool ThemeLibLoaded();

// Binds the styles of the application's widget style, once: afterwards the
// flag is set and the entry points are filled. Without a widget
// application nothing is bound. Called by the first user; calling it again
// does nothing.
void InitThemeLibrary();
// The same with a given style (null: nothing can be bound).
void InitThemeLibrary(QStyle* Style);
// Releases the binding when it was made: the flag and the entry points
// are cleared.
void FreeThemeLibrary();
