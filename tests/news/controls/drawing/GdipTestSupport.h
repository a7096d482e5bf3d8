#pragma once
// Small helpers shared by the drawing-layer tests.

#include "drawing/VorevAvuLuxSmoothGDIP.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <cstdlib>

namespace gdiptest {

// A transparent (or filled) ARGB32 premultiplied canvas.
inline QImage Canvas(int W, int H, QColor Fill = Qt::transparent)
{
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    img.fill(Fill);
    return img;
}

// Straight (not premultiplied) colour of a pixel.
inline QColor At(const QImage& Img, int X, int Y)
{
    const QRgb p = Img.pixel(X, Y);
    return QColor::fromRgba(Img.format() == QImage::Format_ARGB32_Premultiplied ? qUnpremultiply(p) : p);
}

inline bool Near(int A, int B, int Tol)
{
    return std::abs(A - B) <= Tol;
}

inline bool NearColor(const QColor& C, int R, int G, int B, int A = 255, int Tol = 6)
{
    return Near(C.red(), R, Tol) && Near(C.green(), G, Tol) && Near(C.blue(), B, Tol)
        && Near(C.alpha(), A, Tol);
}

// An image file's bytes in a Qt-supported format ("PNG", "BMP", "JPEG", "TIFF").
inline QByteArray Encode(const QImage& Img, const char* Format, int Quality = -1)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    Img.save(&buf, Format, Quality);
    return bytes;
}

} // namespace gdiptest
