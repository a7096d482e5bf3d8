// Draws the news window's pictures and icons into PNG files at build time,
// so the package's artwork is our own and needs no binary files in the tree.
//
//   heraldpane-artwork <output folder>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

using Draw = std::function<void(QPainter&, QSizeF)>;

// Paints one picture on a transparent W by H image and saves it as Name.png in Folder. A failed
// save is reported on stderr and returned as false, leaving it to the caller to go on or stop.
bool Write(const QString& Folder, const char* Name, int W, int H, const Draw& Paint)
{
    QImage Image(W, H, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter P(&Image);
        P.setRenderHint(QPainter::Antialiasing);
        Paint(P, QSizeF(W, H));
    }
    const QString File = Folder + QLatin1Char('/') + QLatin1String(Name) + QStringLiteral(".png");
    if (!Image.save(File, "PNG")) {
        std::fprintf(stderr, "heraldpane-artwork: cannot write %s\n", qPrintable(File));
        return false;
    }
    return true;
}

QPen Outline(const QColor& C, qreal Width = 1.0)
{
    return QPen(C, Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A five-pointed star filling the box.
QPolygonF Star(QRectF Box)
{
    QPolygonF Poly;
    const QPointF C = Box.center();
    const qreal R = Box.width() / 2, r = R * 0.45;
    // Ten corners, 36 degrees apart, alternate between the outer radius R and the inner r. The
    // first is at -90 degrees, which is straight up because y grows downwards. A box 15 wide gives
    // R 7.5 and r 3.375; the height of the box only sets the centre.
    for (int i = 0; i < 10; ++i) {
        const qreal A = -M_PI / 2 + i * M_PI / 5;
        const qreal Rad = i % 2 ? r : R;
        Poly << QPointF(C.x() + Rad * std::cos(A), C.y() + Rad * std::sin(A));
    }
    return Poly;
}

void Badge(QPainter& P, QSizeF S, const QColor& Top, const QColor& Bottom)
{
    QLinearGradient G(0, 0, 0, S.height());
    G.setColorAt(0, Top);
    G.setColorAt(1, Bottom);
    P.setPen(Outline(Bottom.darker(140)));
    P.setBrush(G);
    // The half pixel inset keeps the one pixel outline inside the image: on 16 by 16 the ellipse
    // runs from 0.5 to 15.5. The outline pen and the gradient brush stay set, so callers choose
    // their own pen before drawing on top.
    P.drawEllipse(QRectF(0.5, 0.5, S.width() - 1, S.height() - 1));
}

void Tick(QPainter& P, QSizeF S, const QColor& C, qreal Width)
{
    QPainterPath Path;
    // The corners are fractions of the size, so the mark scales with the picture. At 16 by 16 it
    // goes from (3.52, 8.32) down to (6.72, 11.52) and up to (12.48, 4.48).
    Path.moveTo(S.width() * 0.22, S.height() * 0.52);
    Path.lineTo(S.width() * 0.42, S.height() * 0.72);
    Path.lineTo(S.width() * 0.78, S.height() * 0.28);
    P.setPen(Outline(C, Width));
    P.setBrush(Qt::NoBrush);
    P.drawPath(Path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: heraldpane-artwork <output folder>\n");
        return 2;
    }
    const QString Out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(Out);
    // Combined with &= rather than &&, so a failed picture doesn't keep the later ones from being
    // written; one failure is enough for exit code 1. A folder that could not be made shows up
    // here as failed writes.
    bool Ok = true;

    // The mark of a new entry: a gold star.
    Ok &= Write(Out, "IMG_NEWITEM", 16, 16, [](QPainter& P, QSizeF S) {
        QLinearGradient G(0, 0, 0, S.height());
        G.setColorAt(0, QColor(0xFF, 0xE0, 0x4A));
        G.setColorAt(1, QColor(0xF0, 0x9A, 0x10));
        P.setPen(Outline(QColor(0xA8, 0x5A, 0x00)));
        P.setBrush(G);
        P.drawPolygon(Star(QRectF(0.5, 0.8, S.width() - 1, S.height() - 1)));
    });
    // Back: an arrow to the left.
    Ok &= Write(Out, "IMG_ARROW_LEFT", 24, 16, [](QPainter& P, QSizeF S) {
        QPolygonF Arrow;
        const qreal M = S.height() / 2;
        // The outline starts at the tip and goes round clockwise. With a height of 16, M is 8, the
        // shaft fills y 5 to 11 and the head spans x 1.5 to 10.
        Arrow << QPointF(1.5, M) << QPointF(10, 1.5) << QPointF(10, M - 3) << QPointF(S.width() - 1.5, M - 3)
              << QPointF(S.width() - 1.5, M + 3) << QPointF(10, M + 3) << QPointF(10, S.height() - 1.5);
        QLinearGradient G(0, 0, 0, S.height());
        G.setColorAt(0, QColor(0x5A, 0x8F, 0xD0));
        G.setColorAt(1, QColor(0x1E, 0x4E, 0x96));
        P.setPen(Outline(QColor(0x12, 0x2E, 0x5A)));
        P.setBrush(G);
        P.drawPolygon(Arrow);
    });
    // Refresh: a circular arrow.
    Ok &= Write(Out, "IMG_REFRESH", 17, 20, [](QPainter& P, QSizeF S) {
        // The width is used for both sides to get a circle, here 12 by 12, and the extra height
        // leaves room above it for the arrow head.
        const QRectF Ring(2.5, 4.5, S.width() - 5, S.width() - 5);
        P.setPen(QPen(QColor(0x1E, 0x5A, 0x9C), 2.6, Qt::SolidLine, Qt::FlatCap));
        P.setBrush(Qt::NoBrush);
        // Qt takes angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
        // runs from 100 to 390 degrees, that is round to 30, leaving a gap of 70 degrees at the
        // upper right.
        P.drawArc(Ring, 100 * 16, 290 * 16);
        // The arrow head at the arc's start, pointing along it.
        const QPointF Tip(Ring.center().x() + 1.5, Ring.top() - 0.5);
        QPolygonF Head;
        Head << QPointF(Tip.x() + 4.5, Tip.y()) << QPointF(Tip.x() - 1, Tip.y() - 4)
             << QPointF(Tip.x() - 1, Tip.y() + 4);
        // Without a pen the head keeps its exact size; the wide ring pen would swell it.
        P.setPen(Qt::NoPen);
        P.setBrush(QColor(0x1E, 0x5A, 0x9C));
        P.drawPolygon(Head);
    });
    // A supported version: a green tick.
    Ok &= Write(
        Out, "IMG_OK", 16, 16, [](QPainter& P, QSizeF S) { Tick(P, S, QColor(0x1F, 0x8A, 0x2E), 2.6); });
    // Version rows: new (plus), improved (up arrow), fixed (tick).
    Ok &= Write(Out, "IMG_NEW", 16, 16, [](QPainter& P, QSizeF S) {
        Badge(P, S, QColor(0x6C, 0xD1, 0x5C), QColor(0x2E, 0x8B, 0x22));
        // Replaces the dark outline pen that Badge left behind.
        P.setPen(Outline(Qt::white, 2.2));
        P.drawLine(QPointF(8, 4), QPointF(8, 12));
        P.drawLine(QPointF(4, 8), QPointF(12, 8));
    });
    Ok &= Write(Out, "IMG_IMPROVED", 16, 16, [](QPainter& P, QSizeF S) {
        Badge(P, S, QColor(0x6A, 0xA8, 0xF0), QColor(0x1F, 0x5B, 0xB8));
        P.setPen(Outline(Qt::white, 2.0));
        P.drawLine(QPointF(8, 12), QPointF(8, 4.5));
        // Both strokes of the head meet at (8, 4), just above the end of the shaft, so the round
        // caps merge into one point.
        P.drawLine(QPointF(4.5, 7.5), QPointF(8, 4));
        P.drawLine(QPointF(11.5, 7.5), QPointF(8, 4));
    });
    Ok &= Write(Out, "IMG_FIXED", 16, 16, [](QPainter& P, QSizeF S) {
        Badge(P, S, QColor(0xFF, 0xB0, 0x50), QColor(0xD0, 0x6A, 0x10));
        Tick(P, S, Qt::white, 2.0);
    });

    // The three tab icons: 0 blog posts, 1 tweets, 2 product releases.
    Ok &= Write(Out, "IMAGELIST1_0", 16, 16, [](QPainter& P, QSizeF) {
        P.setPen(Outline(QColor(0x60, 0x60, 0x60)));
        P.setBrush(Qt::white);
        P.drawRect(QRectF(2.5, 1.5, 11, 13));
        P.setPen(Outline(QColor(0x3A, 0x6E, 0xB4), 1.2));
        // The line at y 12 stops at 8.5 instead of 11.5, like the short last line of a paragraph.
        for (qreal y : { 4.5, 7.0, 9.5, 12.0 })
            P.drawLine(QPointF(4.5, y), QPointF(y < 11 ? 11.5 : 8.5, y));
    });
    Ok &= Write(Out, "IMAGELIST1_1", 16, 16, [](QPainter& P, QSizeF) {
        QPainterPath Bubble;
        Bubble.addRoundedRect(QRectF(1.5, 2.5, 13, 9), 3, 3);
        QPolygonF Tail;
        Tail << QPointF(4, 11) << QPointF(3.5, 14.5) << QPointF(8, 11);
        Bubble.addPolygon(Tail);
        P.setPen(Outline(QColor(0x1A, 0x6E, 0xA8)));
        P.setBrush(QColor(0x4F, 0xB0, 0xEA));
        // The tail starts at y 11 while the bubble ends at 11.5, so the two overlap. Merging them
        // removes the edges between them and the hole that the path's default odd-even fill would
        // leave in the overlap.
        P.drawPath(Bubble.simplified());
        P.setPen(Qt::NoPen);
        P.setBrush(Qt::white);
        for (qreal x : { 5.0, 8.0, 11.0 })
            P.drawEllipse(QPointF(x, 7), 1.1, 1.1);
    });
    Ok &= Write(Out, "IMAGELIST1_2", 16, 16, [](QPainter& P, QSizeF) {
        // A parcel seen from the front.
        P.setPen(Outline(QColor(0x7A, 0x4A, 0x16)));
        P.setBrush(QColor(0xE2, 0xA8, 0x5A));
        P.drawRect(QRectF(1.5, 4.5, 13, 10));
        P.setBrush(QColor(0xF2, 0xC4, 0x80));
        // The lid is a pixel wider than the box on each side and is drawn after it, covering its
        // top edge; the ribbon comes last to cross both.
        P.drawRect(QRectF(0.5, 2.5, 15, 3));
        P.setPen(Outline(QColor(0xB0, 0x22, 0x22), 1.6));
        P.drawLine(QPointF(8, 2.5), QPointF(8, 14.5));
    });

    // The menu entry's icon: a newspaper with a star.
    Ok &= Write(Out, "ICON_NEW", 32, 32, [](QPainter& P, QSizeF) {
        P.setPen(Outline(QColor(0x50, 0x50, 0x50), 1.2));
        P.setBrush(Qt::white);
        P.drawRoundedRect(QRectF(3.5, 5.5, 24, 22), 2, 2);
        P.setPen(Outline(QColor(0x90, 0x90, 0x90), 1.4));
        for (qreal y : { 17.0, 20.5, 24.0 })
            P.drawLine(QPointF(7, y), QPointF(24, y));
        P.setBrush(QColor(0x3A, 0x6E, 0xB4));
        P.setPen(Qt::NoPen);
        P.drawRect(QRectF(7, 9, 9, 5));
        // The gradient ends at 14 instead of the full 32, because the star takes up only the top
        // of the picture and would otherwise show little but the first colour.
        QLinearGradient G(0, 0, 0, 14);
        G.setColorAt(0, QColor(0xFF, 0xE0, 0x4A));
        G.setColorAt(1, QColor(0xF0, 0x9A, 0x10));
        P.setPen(Outline(QColor(0xA8, 0x5A, 0x00)));
        P.setBrush(G);
        // Drawn last, since its box reaches from x 17 to 31 and overlaps the paper's upper right
        // corner.
        P.drawPolygon(Star(QRectF(17, 0.8, 14, 14)));
    });
    return Ok ? 0 : 1;
}
