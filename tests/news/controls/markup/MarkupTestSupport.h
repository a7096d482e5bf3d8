#pragma once
// Calls DrawMarkup the way its users do and reads what a caller sees:
// outputs, and pixels of a drawn image.

#include "markup/VorevAvuLuxSmoothMarkup.h"

#include <QFontMetrics>
#include <QImage>

#include <functional>

namespace markuptest {

struct In {
    QString Text;
    TRect Rect { 0, 0, 400, 300 };
    bool WordWrap = true;
    int FocusAnchor = -1;
    int HoverAnchor = -1;
    bool Selected = false;
    bool Blink = false;
    bool HoverEffects = false;
    bool Printing = false;
    TColor AnchorColor = clBlue;
    TColor HoverColor = clNone;
    TColor HoverTextColor = clNone;
    TColor ShadowColor = clGray;
    int ShadowOffset = 2;
    int LineSpacing = 2;
    const TCustomImageList* Images = nullptr;
    TGDIPPictureContainer* Pictures = nullptr;
    const TFont* Font = nullptr; // the default font when null
};

struct Out {
    bool Hit = false;
    QString AnchorAtPoint;
    QString PlainText;
    QString AnchorInfo;
    int Width = -1;
    int Height = -1;
    int Count = -1;
    int Number = -99;
    TRect AnchorRect;
};

Out Measure(const In& I);
Out HitTest(const In& I, int X, int Y);
// Draws on a white image of the given size; Result (optional) gets the outputs.
QImage Draw(const In& I, QSize Size = QSize(400, 120), Out* Result = nullptr);

// Metrics of the font the engine uses for a font of that size and style
// (the default font's name).
QFontMetrics Metrics(int Size = 8, TFontStyles Style = {}, const QString& Name = QString());
int GH(int Size = 8, TFontStyles Style = {});
int W(const QString& Text, int Size = 8, TFontStyles Style = {});

// Pixel helpers over a region of an image.
int CountPixels(const QImage& Img, const QRect& R, const std::function<bool(QColor)>& Pred);
bool IsReddish(QColor C);
bool IsDark(QColor C);
bool IsInk(QColor C); // anything not white
// Bounding box of the ink in R (null rect when none).
QRect InkBox(const QImage& Img, const QRect& R);

} // namespace markuptest
