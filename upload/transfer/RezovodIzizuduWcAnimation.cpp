/*
 * Plays a short looping picture of a sheet of paper flying between two places. The clip decides
 * the number of frames, the timer interval and the pictures at both ends. While the timer runs,
 * its timeouts call Tick, which moves FFrame on and asks for a repaint; paintEvent then has
 * RenderFrame draw that frame from scratch. RenderFrame is static and depends on its arguments
 * alone, so a frame can be had without a widget.
 */
#include "RezovodIzizuduWcAnimation.h"

#include "RezovodIzizuduWebCopy.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace {

void drawServer(QPainter& p, const QRectF& r)
{
    // A small tower with three drive bays and a light each.
    p.setPen(QPen(QColor(40, 50, 70), 1));
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor(120, 130, 150));
    g.setColorAt(1, QColor(70, 80, 100));
    p.setBrush(g);
    p.drawRoundedRect(r, 3, 3);
    for (int i = 0; i < 3; ++i) {
        const QRectF bay(r.left() + 4, r.top() + 6 + i * 11, r.width() - 8, 7);
        p.setBrush(QColor(50, 58, 75));
        p.drawRect(bay);
        p.setBrush(QColor(90, 220, 110));
        p.drawEllipse(QPointF(bay.right() - 4, bay.center().y()), 1.6, 1.6);
    }
}

void drawFolder(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(QColor(150, 110, 20), 1));
    QPainterPath tab;
    tab.addRoundedRect(QRectF(r.left(), r.top(), r.width() * 0.45, 8), 2, 2);
    p.setBrush(QColor(230, 180, 60));
    p.drawPath(tab);
    // The body is painted after the tab and overlaps its lower 3 pixels, which hides the tab's
    // bottom corners.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(255, 215, 100));
    g.setColorAt(1, QColor(235, 170, 40));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(r.left(), r.top() + 5, r.width(), r.height() - 5), 2, 2);
}

void drawSheet(QPainter& p, const QPointF& centre, double angle)
{
    p.save();
    // Moving the origin before rotating makes the sheet turn about its own centre, since its
    // rectangle is centred on (0, 0). The save and restore around it keep the caller's coordinates
    // unchanged.
    p.translate(centre);
    p.rotate(angle);
    const QRectF r(-8, -10, 16, 20);
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - 5, r.top());
    path.lineTo(r.right(), r.top() + 5);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 110), 1));
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.setPen(QPen(QColor(120, 140, 200), 1));
    for (int i = 0; i < 4; ++i)
        p.drawLine(
            QPointF(r.left() + 3, r.top() + 6 + i * 3.5), QPointF(r.right() - 3, r.top() + 6 + i * 3.5));
    p.restore();
}

} // namespace

TWcAnimation::TWcAnimation(QWidget* Parent)
    : QWidget(Parent)
    , FTimer(new QTimer(this))
    , FClip(TWcClip::wcDownload)
{
    setFixedSize(kWidth, kHeight);
    FTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(FTimer, &QTimer::timeout, this, [this] { Tick(); });
    // The timer counts whole milliseconds, so 66667 microseconds become 66.
    FTimer->setInterval(FrameTimeUs(FClip) / 1000);
}

int TWcAnimation::FrameCount(TWcClip Clip)
{
    switch (Clip) {
    case TWcClip::wcDownload:
        return 31;
    case TWcClip::wcUpload:
        return 26;
    case TWcClip::wcCopy:
        return 24;
    }
    return 1;
}

int TWcAnimation::FrameTimeUs(TWcClip Clip)
{
    switch (Clip) {
    case TWcClip::wcDownload:
        return 66667;
    case TWcClip::wcUpload:
        return 100000;
    case TWcClip::wcCopy:
        return 50000;
    }
    return 100000;
}

void TWcAnimation::SetClip(TWcClip Clip)
{
    // Setting the current clip again must not throw the animation back to its first frame.
    if (Clip == FClip)
        return;
    FClip = Clip;
    FFrame = 0;
    // A running timer goes on with the new interval; a stopped one stays stopped until Play.
    FTimer->setInterval(FrameTimeUs(Clip) / 1000);
    update();
}

void TWcAnimation::Play()
{
    FTimer->start();
}

void TWcAnimation::Stop()
{
    FTimer->stop();
}

bool TWcAnimation::Playing() const
{
    return FTimer->isActive();
}

void TWcAnimation::Tick()
{
    FFrame = (FFrame + 1) % FrameCount(FClip);
    update();
}

QImage TWcAnimation::RenderFrame(TWcClip Clip, int Frame, qreal Dpr)
{
    // Rounding up keeps the right and bottom edges at fractional ratios. At 1.25 the image has 340
    // x 75 device pixels, while the drawing below still uses 272 x 60 coordinates.
    QImage img(
        int(std::ceil(kWidth * Dpr)), int(std::ceil(kHeight * Dpr)), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(Dpr);
    // A new QImage holds undefined pixels, so it has to be cleared before painting.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF left(22, 12, 34, 40);
    const QRectF right(kWidth - 62, 16, 44, 34);
    if (Clip == TWcClip::wcCopy) {
        drawFolder(p, QRectF(16, 16, 44, 34));
        drawFolder(p, right);
    } else if (Clip == TWcClip::wcDownload) {
        drawServer(p, left);
        drawFolder(p, right);
    } else {
        drawFolder(p, QRectF(16, 16, 44, 34));
        drawServer(p, QRectF(kWidth - 56, 12, 34, 40));
    }

    // The sheet always flies on an arc from the source on the left to the
    // target on the right; the pictures at the ends tell the direction.
    const int n = FrameCount(Clip);
    // Runs from 0 to exactly 1 on the last frame, so a clip needs at least two frames. Frame 15 of
    // 31 gives 0.5: x is 133, y is 14 at the top of the arc, and the sheet is level.
    const double t = double(Frame % n) / double(n - 1);
    const double x0 = 64, x1 = kWidth - 70;
    const double x = x0 + (x1 - x0) * t;
    const double y = 38 - std::sin(t * M_PI) * 24;
    // Dotted trail.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 140, 200, 140));
    // The dots follow the same arc formula as the sheet, so both must change together. They stop
    // short of t, which leaves none on frame 0.
    for (double s = 0; s < t; s += 0.08) {
        const double tx = x0 + (x1 - x0) * s;
        const double ty = 38 - std::sin(s * M_PI) * 24;
        p.drawEllipse(QPointF(tx, ty), 1.5, 1.5);
    }
    drawSheet(p, QPointF(x, y), -20 + 40 * t);
    return img;
}

void TWcAnimation::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, RenderFrame(FClip, FFrame, devicePixelRatioF()));
}
