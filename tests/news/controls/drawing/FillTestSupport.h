#pragma once
// Small helpers shared by the fill suites: pictures from bytes, rendering a
// fill into an image, and reading pixels back as straight colours.

#include "drawing/VorevAvuGDIPFill.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <functional>

namespace filltest {

inline void LoadBytes(TLuxGDIPPicture* Picture, QByteArray Bytes)
{
    QBuffer buf(&Bytes);
    buf.open(QIODevice::ReadOnly);
    Picture->LoadFromStream(&buf);
}

// A PNG file of W by H pixels of one colour.
inline QByteArray SolidPng(int W, int H, QColor Color)
{
    QImage img(W, H, QImage::Format_ARGB32);
    img.fill(Color);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// A transparent image of W by H with Paint run on a graphics object over it.
inline QImage Render(int W, int H, const std::function<void(TGPGraphics&)>& Paint)
{
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        TGPGraphics g(&img);
        Paint(g);
    }
    return img;
}

inline QColor At(const QImage& Img, int X, int Y)
{
    return Img.pixelColor(X, Y).toRgb();
}

// Whether a pixel is close to an opaque colour given as 0x00BBGGRR.
inline bool Near(const QColor& C, TColor Expected, int Tolerance = 6)
{
    return C.alpha() >= 250 && std::abs(C.red() - GetRValue(Expected)) <= Tolerance
        && std::abs(C.green() - GetGValue(Expected)) <= Tolerance
        && std::abs(C.blue() - GetBValue(Expected)) <= Tolerance;
}

} // namespace filltest

// Printing pixel colours in failures.
inline void PrintTo(const QColor& C, std::ostream* os)
{
    *os << "rgba(" << C.red() << "," << C.green() << "," << C.blue() << "," << C.alpha() << ")";
}
