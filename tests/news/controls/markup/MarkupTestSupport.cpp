/*
 * Runs the markup renderer for the tests and turns its results into values they can compare.
 * Measuring, hit testing and drawing go through one shared call and differ in the flags, point and
 * surface they pass, so the same settings reach the layout in all three modes. The font helpers
 * give expected sizes from the measured font, and the pixel helpers examine a drawn image.
 */
#include "MarkupTestSupport.h"

#include "drawing/VorevAvuLuxSmoothGDIP.h"

namespace markuptest {

namespace {

Out call(const In& I, TGPGraphics* G, bool MeasureOnly, bool HitTestOnly, int X, int Y)
{
    Out o;
    o.Hit = DrawMarkup(G, I.Font, I.Text, I.Rect, I.Images, X, Y, I.FocusAnchor, I.HoverAnchor,
        I.ShadowOffset, HitTestOnly, MeasureOnly, I.Printing, I.Selected, I.Blink, I.HoverEffects, I.WordWrap,
        1.0, I.AnchorColor, I.HoverColor, I.HoverTextColor, I.ShadowColor, o.AnchorAtPoint, o.PlainText,
        o.AnchorInfo, o.Width, o.Height, o.Count, o.Number, o.AnchorRect, nullptr, I.Pictures, I.LineSpacing);
    return o;
}

} // namespace

Out Measure(const In& I)
{
    return call(I, nullptr, true, false, -1, -1);
}

Out HitTest(const In& I, int X, int Y)
{
    return call(I, nullptr, false, true, X, Y);
}

QImage Draw(const In& I, QSize Size, Out* Result)
{
    QImage img(Size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined content, and the ink checks rely on a white background.
    img.fill(Qt::white);
    {
        TGPGraphics g(&img);
        Out o = call(I, &g, false, false, -1, -1);
        if (Result)
            *Result = o;
    }
    return img;
}

QFontMetrics Metrics(int Size, TFontStyles Style, const QString& Name)
{
    TFont f;
    if (!Name.isEmpty())
        f.SetName(Name);
    f.SetSize(Size);
    f.SetStyle(Style);
    return QFontMetrics(f.ToQFont());
}

int GH(int Size, TFontStyles Style)
{
    return Metrics(Size, Style).height();
}

int W(const QString& Text, int Size, TFontStyles Style)
{
    return Metrics(Size, Style).horizontalAdvance(Text);
}

int CountPixels(const QImage& Img, const QRect& R, const std::function<bool(QColor)>& Pred)
{
    int n = 0;
    // Clipping lets callers pass areas larger than the image. QRect's right and bottom are
    // inclusive, hence the <= in the loops, and an empty intersection runs them zero times.
    const QRect r = R.intersected(Img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (Pred(Img.pixelColor(x, y)))
                ++n;
    return n;
}

bool IsReddish(QColor C)
{
    return C.red() > 180 && C.green() < 90 && C.blue() < 90;
}

bool IsDark(QColor C)
{
    return C.red() < 90 && C.green() < 90 && C.blue() < 90;
}

bool IsInk(QColor C)
{
    return C.red() < 250 || C.green() < 250 || C.blue() < 250;
}

QRect InkBox(const QImage& Img, const QRect& R)
{
    // Stays null when no ink is found; uniting a null rectangle with a pixel gives just that
    // pixel.
    QRect box;
    const QRect r = R.intersected(Img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (IsInk(Img.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace markuptest
