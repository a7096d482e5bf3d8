#pragma once
// Colours, fonts and the canvas of the class library, over Qt.

#include "classlib/Classes.h"
#include "classlib/Types.h"

#include <QColor>
#include <QFont>

#include <cstdint>

class QPainter;
class QPalette;
class QImage;

// ---------------------------------------------------------------- colours

// 0x00BBGGRR; 0xFF0000nn names system colour nn; clNone switches a colour off.
using TColor = int32_t;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

constexpr TColor clSystemColor = int32_t(0xFF000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clHotLight = clSystemColor | 26;
constexpr TColor clGradientActiveCaption = clSystemColor | 27;
constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
constexpr TColor clMenuHighlight = clSystemColor | 29;
constexpr TColor clMenuBar = clSystemColor | 30;

constexpr TColor RGB(int R, int G, int B)
{
    return TColor((R & 0xFF) | ((G & 0xFF) << 8) | ((B & 0xFF) << 16));
}
constexpr int GetRValue(TColor C)
{
    return C & 0xFF;
}
constexpr int GetGValue(TColor C)
{
    return (C >> 8) & 0xFF;
}
constexpr int GetBValue(TColor C)
{
    return (C >> 16) & 0xFF;
}
constexpr bool IsSystemColor(TColor C)
{
    return (uint32_t(C) & 0xFF000000u) == 0xFF000000u;
}

// System colours resolve through the application's palette (active group);
// other values come back unchanged (clNone and clDefault too).
TColor ColorToRGB(TColor Color);
// The same against a given palette.
TColor ColorToRGB(TColor Color, const QPalette& Palette);
// Opaque QColor of Color; clNone and clDefault give a transparent colour.
QColor TColorToQColor(TColor Color);
TColor QColorToTColor(const QColor& Color);
// "clRed", "clBtnFace" ... or "$00BBGGRR"; StringToColor reads both forms
// and decimal numbers, raising EConvertError for anything else.
QString ColorToString(TColor Color);
TColor StringToColor(const QString& S);

// ---------------------------------------------------------------- fonts

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
KELVO_SET_OPERATORS(TFontStyle)

enum TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };

// The installed family that stands for a font name of the class library's
// platform: "Tahoma", "MS Sans Serif", "Segoe UI", "Verdana" ->
// "DejaVu Sans"; "Arial" -> "Liberation Sans"; "Times New Roman" ->
// "Liberation Serif"; "Courier New" -> "Liberation Mono"; others unchanged.
QString MapFontName(const QString& Name);

// Pixels per inch of the logical screen the class library measures with.
constexpr int ScreenPixelsPerInch = 96;

class TFont : public TPersistent {
public:
    TFont();
    ~TFont() override;

    // Defaults: "Tahoma", 8 points (Height -11), no style, clWindowText.
    QString Name() const { return FName; }
    void SetName(const QString& Value);
    // Points; Size and Height are two views of one value
    // (Height = -Size * 96 / 72, rounded).
    int Size() const;
    void SetSize(int Value);
    // Negative: character height in pixels; positive: cell height.
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch Value);
    int Charset() const { return FCharset; }
    void SetCharset(int Value);

    TNotifyEvent OnChange;

    void Assign(const TPersistent* Source) override;
    bool Equals(const TFont& Other) const;

    // A QFont with the mapped family, the pixel size of Height and the style.
    QFont ToQFont() const;
    // Takes family, size and style from a QFont (the name as given).
    void AssignQFont(const QFont& F);

protected:
    virtual void Changed();

private:
    QString FName;
    int FHeight;
    TFontStyles FStyle;
    TColor FColor;
    TFontPitch FPitch = fpDefault;
    int FCharset = 1;
};

// ---------------------------------------------------------------- canvas

enum TBrushStyle : uint8_t {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};
enum TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
};

// A drawing surface over a QPainter that someone else owns (the paint event
// of a control, or an image being rendered). Coordinates are integers with
// exclusive right/bottom edges.
class TCanvas : public TPersistent {
public:
    TCanvas();
    explicit TCanvas(QPainter* Painter);
    ~TCanvas() override;

    TFont Font;
    TBrush Brush;
    TPen Pen;

    QPainter* Painter() const { return FPainter; }
    void SetPainter(QPainter* Painter) { FPainter = Painter; }
    bool HandleAllocated() const { return FPainter != nullptr; }

    void FillRect(const TRect& R);
    void FrameRect(const TRect& R);
    void Rectangle(const TRect& R);
    void Rectangle(int X1, int Y1, int X2, int Y2) { Rectangle(TRect(X1, Y1, X2, Y2)); }
    void Ellipse(const TRect& R);
    void MoveTo(int X, int Y);
    void LineTo(int X, int Y);
    TPoint PenPos() const { return FPenPos; }
    // Text with its top-left at (X, Y); the background is filled with
    // Brush.Color unless Brush.Style is bsClear.
    void TextOut(int X, int Y, const QString& Text);
    // TextOut clipped to R.
    void TextRect(const TRect& R, int X, int Y, const QString& Text);
    int TextWidth(const QString& Text) const;
    int TextHeight(const QString& Text) const;
    TSize TextExtent(const QString& Text) const;
    void Draw(int X, int Y, const QImage& Image);
    void StretchDraw(const TRect& R, const QImage& Image);

private:
    QPainter* FPainter = nullptr;
    TPoint FPenPos;
};
