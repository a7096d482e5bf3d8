// Value routines, the wrapper base, matrices, paths, regions and pens.
#include "drawing/VorevAvuLuxSmoothGDIP.h"

#include <QLineF>
#include <QtMath>

#include <cmath>

// ---------------------------------------------------------------- values

ARGB MakeColor(uint8_t A, TColor Color)
{
    const TColor C = ColorToRGB(Color);
    return MakeColor(A, uint8_t(GetRValue(C)), uint8_t(GetGValue(C)), uint8_t(GetBValue(C)));
}

QColor ARGBToQColor(ARGB Color)
{
    return QColor(GetRed(Color), GetGreen(Color), GetBlue(Color), GetAlpha(Color));
}

ARGB QColorToARGB(const QColor& Color)
{
    // rgba() converts any colour spec to 8 bits per channel, so the finer precision a QColor can
    // hold is lost here.
    const QRgb c = Color.rgba();
    return MakeColor(uint8_t(qAlpha(c)), uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)));
}

TGPRectF MakeRect(const TRect& R)
{
    return TGPRectF(float(R.Left), float(R.Top), float(R.Width()), float(R.Height()));
}

QRectF ToQRectF(const TGPRectF& R)
{
    return QRectF(R.X, R.Y, R.Width, R.Height);
}

TGPRectF FromQRectF(const QRectF& R)
{
    return TGPRectF(float(R.x()), float(R.y()), float(R.width()), float(R.height()));
}

// ---------------------------------------------------------------- base

TGdiplusBase::~TGdiplusBase() = default;

// Reading the status also clears it: after one failed call the first read gives the error and the
// next gives Ok.
TStatus TGdiplusBase::GetLastStatus() const
{
    const TStatus s = FLastResult;
    FLastResult = Ok;
    return s;
}

// Only failures are stored, so a later success does not hide an earlier error. S is passed back so
// that callers can record and return it in one statement.
TStatus TGdiplusBase::SetStatus(TStatus S) const
{
    if (S != Ok)
        FLastResult = S;
    return S;
}

// ---------------------------------------------------------------- matrix

namespace {

// Row-vector convention (as QTransform): "prepend" applies the new
// operation before the existing ones.
void Combine(QTransform& T, const QTransform& Op, MatrixOrder Order)
{
    // With T moving by (10, 0) and Op scaling by 2, prepending takes x to 2x + 10, while appending
    // takes it to 2(x + 10) = 2x + 20.
    T = Order == MatrixOrderPrepend ? Op * T : T * Op;
}

QTransform RotationOf(float Angle)
{
    QTransform r;
    r.rotate(Angle); // Qt rotates clockwise on a y-down device, as we want
    return r;
}

} // namespace

TGPMatrix::TGPMatrix() = default;

TGPMatrix::TGPMatrix(float M11, float M12, float M21, float M22, float Dx, float Dy)
    : FTransform(M11, M12, M21, M22, Dx, Dy)
{
}

// Builds the matrix that takes Rect's top left corner to DstPlg[0], its top right to DstPlg[1] and
// its bottom left to DstPlg[2]; the fourth corner follows from these. DstPlg must hold three
// points. A constructor cannot return a status, so bad input is left for GetLastStatus to report.
TGPMatrix::TGPMatrix(const TGPRectF& Rect, const TGPPointF* DstPlg)
{
    if (!DstPlg || Rect.Width == 0 || Rect.Height == 0) {
        SetStatus(InvalidParameter);
        return;
    }
    const QPointF p0(DstPlg[0].X, DstPlg[0].Y), p1(DstPlg[1].X, DstPlg[1].Y), p2(DstPlg[2].X, DstPlg[2].Y);
    // The images of one unit along x and along y. A 10 by 20 rectangle at the origin sent to (5,
    // 5), (25, 5), (5, 25) gives ex = (2, 0) and ey = (0, 1), so its corner (10, 20) lands on (25,
    // 25).
    const QPointF ex = (p1 - p0) / Rect.Width, ey = (p2 - p0) / Rect.Height;
    QTransform m(ex.x(), ex.y(), ey.x(), ey.y(), p0.x(), p0.y());
    // The rectangle's corner is moved to the origin first, because ex and ey are measured from
    // that corner.
    FTransform = QTransform::fromTranslate(-Rect.X, -Rect.Y) * m;
}

TGPMatrix::TGPMatrix(const QTransform& T)
    : FTransform(T)
{
}

// The caller owns the new matrix. A pending error status is not carried over.
TGPMatrix* TGPMatrix::Clone() const
{
    return new TGPMatrix(FTransform);
}

TStatus TGPMatrix::GetElements(float* M) const
{
    if (!M)
        return SetStatus(InvalidParameter);
    // M needs room for six floats: the two rows of the linear part, then the offset.
    M[0] = float(FTransform.m11());
    M[1] = float(FTransform.m12());
    M[2] = float(FTransform.m21());
    M[3] = float(FTransform.m22());
    M[4] = float(FTransform.dx());
    M[5] = float(FTransform.dy());
    return Ok;
}

TStatus TGPMatrix::SetElements(float M11, float M12, float M21, float M22, float Dx, float Dy)
{
    // The fixed third column 0, 0, 1 keeps the matrix affine.
    FTransform.setMatrix(M11, M12, 0, M21, M22, 0, Dx, Dy, 1);
    return Ok;
}

float TGPMatrix::OffsetX() const
{
    return float(FTransform.dx());
}
float TGPMatrix::OffsetY() const
{
    return float(FTransform.dy());
}

TStatus TGPMatrix::Reset()
{
    FTransform.reset();
    return Ok;
}

TStatus TGPMatrix::Multiply(const TGPMatrix* Matrix, MatrixOrder Order)
{
    if (!Matrix)
        return SetStatus(InvalidParameter);
    // Passing the matrix itself squares it, since Combine works out the product before storing it.
    Combine(FTransform, Matrix->FTransform, Order);
    return Ok;
}

TStatus TGPMatrix::Translate(float OffsetX, float OffsetY, MatrixOrder Order)
{
    Combine(FTransform, QTransform::fromTranslate(OffsetX, OffsetY), Order);
    return Ok;
}

TStatus TGPMatrix::Scale(float ScaleX, float ScaleY, MatrixOrder Order)
{
    Combine(FTransform, QTransform::fromScale(ScaleX, ScaleY), Order);
    return Ok;
}

TStatus TGPMatrix::Rotate(float Angle, MatrixOrder Order)
{
    Combine(FTransform, RotationOf(Angle), Order);
    return Ok;
}

TStatus TGPMatrix::RotateAt(float Angle, const TGPPointF& Center, MatrixOrder Order)
{
    // Moves the centre to the origin, turns, and moves back; the three factors apply from left to
    // right. Turning (20, 10) by 90 degrees about (10, 10) goes through (10, 0) and (0, 10) to
    // (10, 20).
    const QTransform op = QTransform::fromTranslate(-Center.X, -Center.Y) * RotationOf(Angle)
        * QTransform::fromTranslate(Center.X, Center.Y);
    Combine(FTransform, op, Order);
    return Ok;
}

TStatus TGPMatrix::Shear(float ShearX, float ShearY, MatrixOrder Order)
{
    // Gives x + ShearX * y and y + ShearY * x, which is why ShearY comes before ShearX in Qt's row
    // order.
    Combine(FTransform, QTransform(1, ShearY, ShearX, 1, 0, 0), Order);
    return Ok;
}

TStatus TGPMatrix::Invert()
{
    bool ok = false;
    const QTransform inv = FTransform.inverted(&ok);
    // A matrix without an inverse is left unchanged.
    if (!ok)
        return SetStatus(InvalidParameter);
    FTransform = inv;
    return Ok;
}

TStatus TGPMatrix::TransformPoints(TGPPointF* Pts, int Count) const
{
    // The points are changed in place. A count of zero is accepted and does nothing, but a null
    // array is an error even then.
    if (!Pts || Count < 0)
        return SetStatus(InvalidParameter);
    for (int i = 0; i < Count; ++i) {
        const QPointF p = FTransform.map(QPointF(Pts[i].X, Pts[i].Y));
        Pts[i] = { float(p.x()), float(p.y()) };
    }
    return Ok;
}

// Like TransformPoints but without the offset, since a vector has direction and length but no
// position. Under a scale of 2 with offset (5, 5), the vector (1, 1) becomes (2, 2), while the
// point (1, 1) would become (7, 7).
TStatus TGPMatrix::TransformVectors(TGPPointF* Pts, int Count) const
{
    if (!Pts || Count < 0)
        return SetStatus(InvalidParameter);
    for (int i = 0; i < Count; ++i) {
        const double x = Pts[i].X, y = Pts[i].Y;
        Pts[i] = { float(x * FTransform.m11() + y * FTransform.m21()),
            float(x * FTransform.m12() + y * FTransform.m22()) };
    }
    return Ok;
}

bool TGPMatrix::IsInvertible() const
{
    return FTransform.isInvertible();
}
bool TGPMatrix::IsIdentity() const
{
    return FTransform.isIdentity();
}
bool TGPMatrix::Equals(const TGPMatrix* Matrix) const
{
    // The elements are compared exactly, so two matrices that reach the same mapping through
    // different rounding can count as different.
    return Matrix && Matrix->FTransform == FTransform;
}

// ---------------------------------------------------------------- paths

namespace {

// The parametric angle (what Qt's arc calls take, counter-clockwise) of a
// point at true angle Degrees (clockwise on screen) on an ellipse.
double ParametricAngle(double Degrees, double W, double H)
{
    // On a circle both angles are the same. A size of zero or less has no usable ratio, so the
    // angle passes through unchanged.
    if (W <= 0 || H <= 0 || W == H)
        return Degrees;
    const double r = qDegreesToRadians(Degrees);
    // On an ellipse 200 wide and 100 high, 45 degrees becomes atan2(2, 1), about 63.4 degrees,
    // while 90 stays 90. The sign is kept, and QtArc turns it round for Qt. The result lies
    // between -180 and 180, so QtArc has to undo the wrap.
    return qRadiansToDegrees(std::atan2(W * std::sin(r), H * std::cos(r)));
}

// Start and sweep in Qt's terms for an arc in the classic terms: the angles are
// true angles on the ellipse, clockwise on screen.
void QtArc(double W, double H, double Start, double Sweep, double& QStart, double& QSweep)
{
    // A full turn is handled apart, because its start and end angles would come out equal and the
    // sweep as nothing. Anything longer is cut to one turn.
    if (std::abs(Sweep) >= 360) {
        QStart = -ParametricAngle(Start, W, H);
        QSweep = Sweep > 0 ? -360 : 360;
        return;
    }
    const double ps = ParametricAngle(Start, W, H);
    double pe = ParametricAngle(Start + Sweep, W, H);
    // May have the wrong sign because ParametricAngle wraps. On a 200 by 100 ellipse, start 90 and
    // sweep 180 give ps = 90 and pe = -90, so ds is -180 until 360 is added to make it 180.
    double ds = pe - ps;
    // Same turning direction as asked, less than one turn.
    while (Sweep > 0 && ds < 0)
        ds += 360;
    while (Sweep < 0 && ds > 0)
        ds -= 360;
    if (Sweep > 0 && ds > 360)
        ds -= 360;
    if (Sweep < 0 && ds < -360)
        ds += 360;
    // Qt counts angles counter-clockwise, so both values change sign.
    QStart = -ps;
    QSweep = -ds;
}

// Bézier control points of a cardinal spline segment.
void CardinalSegment(const QPointF& P0, const QPointF& P1, const QPointF& P2, const QPointF& P3,
    double Tension, QPointF& C1, QPointF& C2)
{
    // The tangent at a point is Tension times the chord between its neighbours, and a Bézier
    // control point lies a third of the tangent away. With tension 0.5 and points (0, 0), (30, 0),
    // (60, 30), C1 is (30, 0) + (60, 30) / 6 = (40, 5). Tension 0 puts the control points on the
    // ends, giving straight lines.
    const double t = Tension / 3.0;
    C1 = P1 + (P2 - P0) * t;
    C2 = P2 - (P3 - P1) * t;
}

QPainterPath CurvePath(const TGPPointF* Points, int Count, float Tension, bool Closed)
{
    QPainterPath p;
    if (!Points || Count < 2)
        return p;
    std::vector<QPointF> pts(static_cast<size_t>(Count));
    for (int i = 0; i < Count; ++i)
        pts[size_t(i)] = QPointF(Points[i].X, Points[i].Y);
    // Supplies neighbours beyond the ends. A closed curve wraps round: with four points, -1 gives
    // point 3 and 5 gives point 1. An open curve repeats its end point instead.
    auto at = [&](int i) -> const QPointF& {
        if (Closed)
            return pts[size_t((i % Count + Count) % Count)];
        return pts[size_t(std::clamp(i, 0, Count - 1))];
    };
    p.moveTo(pts[0]);
    // A closed curve has one segment more, from the last point back to the first.
    const int segments = Closed ? Count : Count - 1;
    for (int i = 0; i < segments; ++i) {
        QPointF c1, c2;
        CardinalSegment(at(i - 1), at(i), at(i + 1), at(i + 2), Tension, c1, c2);
        p.cubicTo(c1, c2, at(i + 1));
    }
    if (Closed)
        p.closeSubpath();
    return p;
}

} // namespace

TGPGraphicsPath::TGPGraphicsPath(FillMode AFillMode)
    : FFillMode(AFillMode)
{
    // The fill mode is kept both in FFillMode and as the path's own rule, so every change has to
    // set the two together.
    FPath.setFillRule(AFillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
}

TGPGraphicsPath* TGPGraphicsPath::Clone() const
{
    auto* c = new TGPGraphicsPath(FFillMode);
    c->FPath = FPath;
    // The open state is copied too, so a segment added to the clone continues the same figure as
    // it would here.
    c->FFigureOpen = FFigureOpen;
    return c;
}

TStatus TGPGraphicsPath::Reset()
{
    // A fresh path is followed by the alternate mode, whatever mode the constructor was given.
    FPath = QPainterPath();
    FFillMode = FillModeAlternate;
    FPath.setFillRule(Qt::OddEvenFill);
    FFigureOpen = false;
    return Ok;
}

TStatus TGPGraphicsPath::SetFillMode(FillMode Mode)
{
    FFillMode = Mode;
    FPath.setFillRule(Mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    return Ok;
}

TStatus TGPGraphicsPath::StartFigure()
{
    // Nothing is added to the path yet. The cleared flag makes the next JoinTo begin a new figure
    // with a move.
    FFigureOpen = false;
    return Ok;
}

TStatus TGPGraphicsPath::CloseFigure()
{
    // Without an open figure there is nothing to close, so a second call in a row adds nothing.
    if (FFigureOpen)
        FPath.closeSubpath();
    FFigureOpen = false;
    return Ok;
}

TStatus TGPGraphicsPath::CloseAllFigures()
{
    // Rebuilt with every figure ending where it began.
    QPainterPath closed;
    // A new QPainterPath starts with the odd-even rule, so the current rule must be copied over.
    closed.setFillRule(FPath.fillRule());
    QPointF start, last;
    bool open = false;
    for (int i = 0; i < FPath.elementCount(); ++i) {
        const QPainterPath::Element e = FPath.elementAt(i);
        if (e.isMoveTo()) {
            // A move ends the figure before it, so that figure is closed first. The figure (0, 0),
            // (10, 0), (10, 10) gets a line back to (0, 0); one that already ends at its start
            // gets none.
            if (open && last != start)
                closed.lineTo(start);
            closed.moveTo(e);
            start = last = e;
            open = true;
        } else if (e.isLineTo()) {
            closed.lineTo(e);
            last = e;
        } else if (e.isCurveTo() && i + 2 < FPath.elementCount()) {
            // Qt stores a curve as three elements: the first control point, the second one and the
            // end point. The two after e are read here and then skipped.
            const QPointF c2 = FPath.elementAt(i + 1), end = FPath.elementAt(i + 2);
            closed.cubicTo(e, c2, end);
            last = end;
            i += 2;
        }
    }
    // The last figure has no move after it, so the loop cannot have closed it.
    if (open && last != start)
        closed.lineTo(start);
    FPath = closed;
    FFigureOpen = false;
    return Ok;
}

// Common start of the open segment kinds. In an open figure a line runs from the current point to
// P; otherwise P begins a new figure. The figure is left open, so the next segment connects as
// well.
void TGPGraphicsPath::JoinTo(const QPointF& P)
{
    if (FFigureOpen)
        FPath.lineTo(P);
    else
        FPath.moveTo(P);
    FFigureOpen = true;
}

TStatus TGPGraphicsPath::AddLine(float X1, float Y1, float X2, float Y2)
{
    // Adding (0, 0)-(10, 0) and then (20, 0)-(30, 0) also draws the link from (10, 0) to (20, 0),
    // unless StartFigure or CloseFigure comes between.
    JoinTo(QPointF(X1, Y1));
    FPath.lineTo(X2, Y2);
    return Ok;
}

TStatus TGPGraphicsPath::AddLine(const TGPPointF& Pt1, const TGPPointF& Pt2)
{
    return AddLine(Pt1.X, Pt1.Y, Pt2.X, Pt2.Y);
}

TStatus TGPGraphicsPath::AddLines(const TGPPointF* Points, int Count)
{
    // A single point is accepted and adds just the join.
    if (!Points || Count < 1)
        return SetStatus(InvalidParameter);
    JoinTo(QPointF(Points[0].X, Points[0].Y));
    for (int i = 1; i < Count; ++i)
        FPath.lineTo(Points[i].X, Points[i].Y);
    return Ok;
}

TStatus TGPGraphicsPath::AddArc(
    float X, float Y, float Width, float Height, float StartAngle, float SweepAngle)
{
    if (Width <= 0 || Height <= 0)
        return SetStatus(InvalidParameter);
    const QRectF r(X, Y, Width, Height);
    double qs, qw;
    QtArc(Width, Height, StartAngle, SweepAngle, qs, qw);
    if (!FFigureOpen) {
        // Puts the current point on the start of the arc, so that the line arcTo draws to it has
        // no length.
        FPath.arcMoveTo(r, qs);
        FFigureOpen = true;
    }
    // arcTo joins the current point to the arc's start with a line.
    FPath.arcTo(r, qs, qw);
    return Ok;
}

TStatus TGPGraphicsPath::AddArc(const TGPRectF& Rect, float StartAngle, float SweepAngle)
{
    return AddArc(Rect.X, Rect.Y, Rect.Width, Rect.Height, StartAngle, SweepAngle);
}

TStatus TGPGraphicsPath::AddBezier(
    float X1, float Y1, float X2, float Y2, float X3, float Y3, float X4, float Y4)
{
    JoinTo(QPointF(X1, Y1));
    FPath.cubicTo(X2, Y2, X3, Y3, X4, Y4);
    return Ok;
}

TStatus TGPGraphicsPath::AddBezier(
    const TGPPointF& Pt1, const TGPPointF& Pt2, const TGPPointF& Pt3, const TGPPointF& Pt4)
{
    return AddBezier(Pt1.X, Pt1.Y, Pt2.X, Pt2.Y, Pt3.X, Pt3.Y, Pt4.X, Pt4.Y);
}

TStatus TGPGraphicsPath::AddBeziers(const TGPPointF* Points, int Count)
{
    // One start point plus three for each curve, so 4, 7, 10 and so on are valid counts.
    if (!Points || Count < 4 || (Count - 1) % 3 != 0)
        return SetStatus(InvalidParameter);
    JoinTo(QPointF(Points[0].X, Points[0].Y));
    for (int i = 1; i + 2 < Count; i += 3)
        FPath.cubicTo(
            Points[i].X, Points[i].Y, Points[i + 1].X, Points[i + 1].Y, Points[i + 2].X, Points[i + 2].Y);
    return Ok;
}

TStatus TGPGraphicsPath::AddCurve(const TGPPointF* Points, int Count, float Tension)
{
    if (!Points || Count < 2)
        return SetStatus(InvalidParameter);
    // The curve is built as a path of its own and then replayed, because its first point has to go
    // through JoinTo to connect with an open figure.
    const QPainterPath c = CurvePath(Points, Count, Tension, false);
    JoinTo(c.elementAt(0));
    // Element 0 was the start point; after it each cubic takes up three elements.
    for (int i = 1; i + 2 < c.elementCount(); i += 3)
        FPath.cubicTo(c.elementAt(i), c.elementAt(i + 1), c.elementAt(i + 2));
    return Ok;
}

TStatus TGPGraphicsPath::AddClosedCurve(const TGPPointF* Points, int Count, float Tension)
{
    if (!Points || Count < 3)
        return SetStatus(InvalidParameter);
    FPath.addPath(CurvePath(Points, Count, Tension, true));
    // A closed shape is a figure of its own, so the segment added next must not be joined to it.
    FFigureOpen = false;
    return Ok;
}

TStatus TGPGraphicsPath::AddRectangle(const TGPRectF& Rect)
{
    FPath.addRect(ToQRectF(Rect));
    FFigureOpen = false;
    return Ok;
}

TStatus TGPGraphicsPath::AddRectangles(const TGPRectF* Rects, int Count)
{
    // A count of zero is valid and adds nothing.
    if (!Rects || Count < 0)
        return SetStatus(InvalidParameter);
    for (int i = 0; i < Count; ++i)
        AddRectangle(Rects[i]);
    return Ok;
}

TStatus TGPGraphicsPath::AddEllipse(float X, float Y, float Width, float Height)
{
    // Starts at 0 degrees (the right end) and runs clockwise, as the
    // classic outline does.
    const QRectF r(X, Y, Width, Height);
    FPath.arcMoveTo(r, 0);
    FPath.arcTo(r, 0, -360);
    FPath.closeSubpath();
    FFigureOpen = false;
    return Ok;
}

TStatus TGPGraphicsPath::AddEllipse(const TGPRectF& Rect)
{
    return AddEllipse(Rect.X, Rect.Y, Rect.Width, Rect.Height);
}

TStatus TGPGraphicsPath::AddPie(
    float X, float Y, float Width, float Height, float StartAngle, float SweepAngle)
{
    if (Width <= 0 || Height <= 0)
        return SetStatus(InvalidParameter);
    const QRectF r(X, Y, Width, Height);
    double qs, qw;
    QtArc(Width, Height, StartAngle, SweepAngle, qs, qw);
    // From the centre, arcTo draws the first radius as its joining line, and closing the subpath
    // draws the second.
    FPath.moveTo(r.center());
    FPath.arcTo(r, qs, qw);
    FPath.closeSubpath();
    FFigureOpen = false;
    return Ok;
}

TStatus TGPGraphicsPath::AddPie(const TGPRectF& Rect, float StartAngle, float SweepAngle)
{
    return AddPie(Rect.X, Rect.Y, Rect.Width, Rect.Height, StartAngle, SweepAngle);
}

TStatus TGPGraphicsPath::AddPolygon(const TGPPointF* Points, int Count)
{
    if (!Points || Count < 3)
        return SetStatus(InvalidParameter);
    // Begins with a move even when a figure is open, so a polygon is not linked to what came
    // before.
    FPath.moveTo(Points[0].X, Points[0].Y);
    for (int i = 1; i < Count; ++i)
        FPath.lineTo(Points[i].X, Points[i].Y);
    FPath.closeSubpath();
    FFigureOpen = false;
    return Ok;
}

TStatus TGPGraphicsPath::AddPath(const TGPGraphicsPath* AddingPath, bool Connect)
{
    if (!AddingPath)
        return SetStatus(InvalidParameter);
    const QPainterPath& other = AddingPath->FPath;
    // Qt also calls a path empty when it holds nothing but a starting move. Returning here leaves
    // the open state of this path as it was.
    if (other.isEmpty())
        return Ok;
    if (Connect && FFigureOpen) {
        // The first figure of the other path continues the current one.
        for (int i = 0; i < other.elementCount(); ++i) {
            const QPainterPath::Element e = other.elementAt(i);
            // A path's first element is a move. Drawing a line to it instead is what links the two
            // figures; later moves stay moves.
            if (i == 0) {
                FPath.lineTo(e.x, e.y);
            } else if (e.isMoveTo()) {
                FPath.moveTo(e.x, e.y);
            } else if (e.isLineTo()) {
                FPath.lineTo(e.x, e.y);
            } else if (e.type == QPainterPath::CurveToElement && i + 2 < other.elementCount()) {
                FPath.cubicTo(e, other.elementAt(i + 1), other.elementAt(i + 2));
                i += 2;
            }
        }
    } else {
        FPath.addPath(other);
    }
    // The last figure is now the one from the added path, so that path's state decides whether the
    // next segment connects.
    FFigureOpen = AddingPath->FFigureOpen;
    return Ok;
}

TStatus TGPGraphicsPath::Transform(const TGPMatrix* Matrix)
{
    // No matrix counts as the identity here and is not an error.
    if (!Matrix)
        return Ok;
    const Qt::FillRule rule = FPath.fillRule();
    FPath = Matrix->Transform().map(FPath);
    // The fill rule is saved before the mapping and set again after it, so that it keeps matching
    // FFillMode.
    FPath.setFillRule(rule);
    return Ok;
}

TStatus TGPGraphicsPath::GetBounds(TGPRectF& Bounds, const TGPMatrix* Matrix, const TGPPen* Pen) const
{
    QPainterPath p = Matrix ? Matrix->Transform().map(FPath) : FPath;
    QRectF r = p.boundingRect();
    if (Pen) {
        // Half the pen width goes on each side after the matrix has been applied, so the matrix
        // does not scale it. A 100 by 50 path at the origin with a pen of width 4 gives (-2, -2)
        // and a size of 104 by 54.
        const double hw = Pen->GetWidth() / 2.0;
        r.adjust(-hw, -hw, hw, hw);
    }
    Bounds = FromQRectF(r);
    return Ok;
}

TStatus TGPGraphicsPath::GetLastPoint(TGPPointF& LastPoint) const
{
    // An empty path has no last point; Qt would answer (0, 0), which could pass for a real one.
    if (FPath.elementCount() == 0)
        return SetStatus(InvalidParameter);
    const QPointF p = FPath.currentPosition();
    LastPoint = { float(p.x()), float(p.y()) };
    return Ok;
}

int TGPGraphicsPath::GetPointCount() const
{
    // Control points count too: a start point and one Bézier curve make 4.
    return FPath.elementCount();
}

bool TGPGraphicsPath::IsVisible(float X, float Y, const TGPGraphics*) const
{
    return FPath.contains(QPointF(X, Y));
}

bool TGPGraphicsPath::IsVisible(const TGPPointF& Point, const TGPGraphics* G) const
{
    return IsVisible(Point.X, Point.Y, G);
}

bool TGPGraphicsPath::IsOutlineVisible(float X, float Y, const TGPPen* Pen, const TGPGraphics*) const
{
    QPainterPathStroker s;
    // At least one unit wide, so that very thin lines can still be hit. Of the pen only the width
    // counts, not its caps, joins or dashes.
    s.setWidth(Pen ? std::max(1.0f, Pen->GetWidth()) : 1.0);
    return s.createStroke(FPath).contains(QPointF(X, Y));
}

QPainterPath TGPGraphicsPath::Path() const
{
    return FPath;
}

// ---------------------------------------------------------------- regions

namespace {

// The classic infinite region spans +-2^22 pixels.
QPainterPath InfinitePath()
{
    QPainterPath p;
    p.addRect(QRectF(-4194304.0, -4194304.0, 8388608.0, 8388608.0));
    return p;
}

QPainterPath RectPath(const TGPRectF& R)
{
    QPainterPath p;
    p.addRect(ToQRectF(R));
    return p;
}

} // namespace

// A new region covers everything. The flag goes with the large rectangle in FPath, so that tests
// can answer for points outside that rectangle as well.
TGPRegion::TGPRegion()
    : FPath(InfinitePath())
    , FInfinite(true)
{
}

TGPRegion::TGPRegion(const TGPRectF& Rect)
    : FPath(RectPath(Rect))
    , FInfinite(false)
{
}

TGPRegion::TGPRegion(const TGPRect& Rect)
    : TGPRegion(TGPRectF(Rect))
{
}

TGPRegion::TGPRegion(const TGPGraphicsPath* Path)
    : FInfinite(false)
{
    // A null path leaves an empty region that is not infinite, with the error kept for
    // GetLastStatus.
    if (Path)
        FPath = Path->Path();
    else
        SetStatus(InvalidParameter);
}

TGPRegion* TGPRegion::Clone() const
{
    auto* r = new TGPRegion();
    r->FPath = FPath;
    r->FInfinite = FInfinite;
    return r;
}

// Path and flag are taken as given and not checked against each other, so the caller must pass a
// pair that matches.
void TGPRegion::SetPath(const QPainterPath& P, bool Infinite)
{
    FPath = P;
    FInfinite = Infinite;
}

TStatus TGPRegion::MakeInfinite()
{
    FPath = InfinitePath();
    FInfinite = true;
    return Ok;
}

TStatus TGPRegion::MakeEmpty()
{
    FPath = QPainterPath();
    FInfinite = false;
    return Ok;
}

// Shared by all the set operations, with this region as the left operand. The result is worked out
// before FPath is overwritten, so Other may be this region's own path.
void TGPRegion::Combine(const QPainterPath& Other, CombineMode Mode)
{
    switch (Mode) {
    case CombineModeReplace:
        FPath = Other;
        FInfinite = false;
        return;
    case CombineModeIntersect:
        // Everything cut down to Other is Other itself, so no geometry is needed and nothing is
        // clipped to the large rectangle.
        FPath = FInfinite ? Other : FPath.intersected(Other);
        break;
    case CombineModeUnion:
        // Returns instead of breaking, so that the flag stays set: adding to everything changes
        // nothing.
        if (FInfinite)
            return;
        FPath = FPath.united(Other);
        break;
    case CombineModeXor:
        // The area covered by either shape, less the area covered by both.
        FPath = FPath.united(Other).subtracted(FPath.intersected(Other));
        break;
    case CombineModeExclude:
        // Taken from an infinite region, this leaves the large rectangle with a hole in it, and
        // the region then counts as finite.
        FPath = FPath.subtracted(Other);
        break;
    case CombineModeComplement:
        // The reverse of exclude. With the region spanning 0 to 10 and Other 5 to 15, complement
        // leaves 10 to 15 where exclude would leave 0 to 5.
        FPath = Other.subtracted(FPath);
        break;
    }
    FInfinite = false;
}

TStatus TGPRegion::CombineWith(const TGPGraphicsPath* Path, CombineMode Mode)
{
    if (!Path)
        return SetStatus(InvalidParameter);
    Combine(Path->Path(), Mode);
    return Ok;
}

TStatus TGPRegion::CombineWith(const TGPRegion* Region, CombineMode Mode)
{
    if (!Region)
        return SetStatus(InvalidParameter);
    if (Region->FInfinite) {
        // Only these need the infinite area itself.
        if (Mode == CombineModeUnion)
            return MakeInfinite();
        // Intersecting with everything leaves this region as it is, its flag included.
        if (Mode == CombineModeIntersect)
            return Ok;
    }
    Combine(Region->FPath, Mode);
    return Ok;
}

TStatus TGPRegion::Intersect(const TGPRectF& Rect)
{
    // In this and the four operations below, the rectangle form has no pointer to check and goes
    // straight to Combine. The path and region forms go through CombineWith, which refuses null.
    Combine(RectPath(Rect), CombineModeIntersect);
    return Ok;
}
TStatus TGPRegion::Intersect(const TGPGraphicsPath* Path)
{
    return CombineWith(Path, CombineModeIntersect);
}
TStatus TGPRegion::Intersect(const TGPRegion* Region)
{
    return CombineWith(Region, CombineModeIntersect);
}

TStatus TGPRegion::Union(const TGPRectF& Rect)
{
    Combine(RectPath(Rect), CombineModeUnion);
    return Ok;
}
TStatus TGPRegion::Union(const TGPGraphicsPath* Path)
{
    return CombineWith(Path, CombineModeUnion);
}
TStatus TGPRegion::Union(const TGPRegion* Region)
{
    return CombineWith(Region, CombineModeUnion);
}

TStatus TGPRegion::Xor(const TGPRectF& Rect)
{
    Combine(RectPath(Rect), CombineModeXor);
    return Ok;
}
TStatus TGPRegion::Xor(const TGPGraphicsPath* Path)
{
    return CombineWith(Path, CombineModeXor);
}
TStatus TGPRegion::Xor(const TGPRegion* Region)
{
    return CombineWith(Region, CombineModeXor);
}

TStatus TGPRegion::Exclude(const TGPRectF& Rect)
{
    Combine(RectPath(Rect), CombineModeExclude);
    return Ok;
}
TStatus TGPRegion::Exclude(const TGPGraphicsPath* Path)
{
    return CombineWith(Path, CombineModeExclude);
}
TStatus TGPRegion::Exclude(const TGPRegion* Region)
{
    return CombineWith(Region, CombineModeExclude);
}

TStatus TGPRegion::Complement(const TGPRectF& Rect)
{
    Combine(RectPath(Rect), CombineModeComplement);
    return Ok;
}
TStatus TGPRegion::Complement(const TGPGraphicsPath* Path)
{
    return CombineWith(Path, CombineModeComplement);
}
TStatus TGPRegion::Complement(const TGPRegion* Region)
{
    return CombineWith(Region, CombineModeComplement);
}

TStatus TGPRegion::Translate(float Dx, float Dy)
{
    // Moving the large rectangle would leave it off centre while the flag still says infinite;
    // Transform skips it for the same reason.
    if (!FInfinite)
        FPath.translate(Dx, Dy);
    return Ok;
}

TStatus TGPRegion::Transform(const TGPMatrix* Matrix)
{
    if (Matrix && !FInfinite)
        FPath = Matrix->Transform().map(FPath);
    return Ok;
}

TStatus TGPRegion::GetBounds(TGPRectF& Rect, const TGPGraphics*) const
{
    // For an infinite region this is the large rectangle: -4194304 for both corner values and
    // 8388608 for both sizes.
    Rect = FromQRectF(FPath.boundingRect());
    return Ok;
}

bool TGPRegion::IsEmpty(const TGPGraphics*) const
{
    // A path without width or without height encloses no area and counts as empty.
    return !FInfinite && FPath.boundingRect().isEmpty();
}
bool TGPRegion::IsInfinite(const TGPGraphics*) const
{
    return FInfinite;
}
bool TGPRegion::IsVisible(float X, float Y, const TGPGraphics*) const
{
    return FInfinite || FPath.contains(QPointF(X, Y));
}

bool TGPRegion::Equals(const TGPRegion* Region, const TGPGraphics*) const
{
    if (!Region)
        return false;
    // Two infinite regions are equal, and an infinite one differs from any finite one, without
    // comparing outlines.
    if (FInfinite || Region->FInfinite)
        return FInfinite == Region->FInfinite;
    const QPainterPath a = FPath.simplified(), b = Region->FPath.simplified();
    // Both directions are needed: a small square inside a larger one leaves nothing when the
    // larger is subtracted from it, yet the two differ. Comparing areas also makes the order of
    // the points irrelevant.
    return a.subtracted(b).isEmpty() && b.subtracted(a).isEmpty();
}

// ---------------------------------------------------------------- pens

TGPPen::TGPPen(ARGB Color, float Width)
    : FColor(Color)
    , FWidth(Width)
{
}

TGPPen::TGPPen(const TGPBrush* Brush, float Width)
    : FWidth(Width)
{
    if (Brush) {
        // The pen owns a clone, so the caller keeps its own brush. For a solid brush the colour is
        // noted as well, which lets GetColor report it.
        FBrush.reset(Brush->Clone());
        if (auto* solid = dynamic_cast<const TGPSolidBrush*>(Brush))
            FColor = solid->Color();
    } else {
        SetStatus(InvalidParameter);
    }
}

TGPPen::~TGPPen() = default;

// The caller owns the copy. FSolid is not copied, as Brush() builds it again when needed.
TGPPen* TGPPen::Clone() const
{
    auto* p = new TGPPen(FColor, FWidth);
    if (FBrush)
        p->FBrush.reset(FBrush->Clone());
    p->FStartCap = FStartCap;
    p->FEndCap = FEndCap;
    p->FDashCap = FDashCap;
    p->FLineJoin = FLineJoin;
    p->FMiterLimit = FMiterLimit;
    p->FDashStyle = FDashStyle;
    p->FDashOffset = FDashOffset;
    p->FDashPattern = FDashPattern;
    return p;
}

TStatus TGPPen::SetWidth(float Width)
{
    FWidth = Width;
    return Ok;
}

TStatus TGPPen::SetColor(ARGB Color)
{
    FColor = Color;
    // Brush() prefers FBrush, so the old brush must go for the new colour to show.
    FBrush.reset();
    return Ok;
}

TStatus TGPPen::GetColor(ARGB& Color) const
{
    Color = FColor;
    return Ok;
}

TStatus TGPPen::SetBrush(const TGPBrush* Brush)
{
    // A null brush is refused and the present one stays.
    if (!Brush)
        return SetStatus(InvalidParameter);
    FBrush.reset(Brush->Clone());
    return Ok;
}

TStatus TGPPen::SetLineCap(LineCap StartCap, LineCap EndCap, DashCap ADashCap)
{
    FStartCap = StartCap;
    FEndCap = EndCap;
    FDashCap = ADashCap;
    return Ok;
}

TStatus TGPPen::SetStartCap(LineCap Cap)
{
    FStartCap = Cap;
    return Ok;
}
TStatus TGPPen::SetEndCap(LineCap Cap)
{
    FEndCap = Cap;
    return Ok;
}
TStatus TGPPen::SetDashCap(DashCap Cap)
{
    FDashCap = Cap;
    return Ok;
}
TStatus TGPPen::SetLineJoin(LineJoin Join)
{
    FLineJoin = Join;
    return Ok;
}
TStatus TGPPen::SetMiterLimit(float Limit)
{
    FMiterLimit = Limit;
    return Ok;
}
TStatus TGPPen::SetDashStyle(DashStyle Style)
{
    // FDashPattern is left alone, so going back to the custom style brings the last pattern back.
    FDashStyle = Style;
    return Ok;
}
TStatus TGPPen::SetDashOffset(float Offset)
{
    FDashOffset = Offset;
    return Ok;
}

TStatus TGPPen::SetDashPattern(const float* DashArray, int Count)
{
    // Lengths come in pairs of dash and gap, so an odd count is refused. The pattern { 2, 1 }
    // draws two pen widths and skips one.
    if (!DashArray || Count <= 0 || Count % 2 != 0)
        return SetStatus(InvalidParameter);
    FDashPattern.assign(DashArray, DashArray + Count);
    // Switches the style too, since StrokeOutline reads the pattern for the custom style only.
    FDashStyle = DashStyleCustom;
    return Ok;
}

// The pen keeps ownership of the result. Without a brush of its own it hands out a solid one,
// built on first use and replaced once FColor differs. A pointer obtained earlier is then no
// longer valid.
const TGPBrush* TGPPen::Brush() const
{
    if (FBrush)
        return FBrush.get();
    if (!FSolid || static_cast<const TGPSolidBrush*>(FSolid.get())->Color() != FColor)
        FSolid = std::make_unique<TGPSolidBrush>(FColor);
    return FSolid.get();
}

namespace {

bool IsAnchor(LineCap Cap)
{
    // Relies on the anchor caps being consecutive in the enumeration, from LineCapNoAnchor to
    // LineCapArrowAnchor.
    return Cap >= LineCapNoAnchor && Cap <= LineCapArrowAnchor;
}

// The shape a cap adds at end point P of a line of width W whose direction
// leaving the line is D (unit length).
QPainterPath CapShape(LineCap Cap, const QPointF& P, const QPointF& D, double W)
{
    // D turned by a quarter: n points across the line, and P + n * h and P - n * h are the two
    // corners of its flat end.
    const QPointF n(-D.y(), D.x());
    const double h = W / 2;
    QPainterPath c;
    c.setFillRule(Qt::WindingFill);
    auto poly = [&](std::initializer_list<QPointF> pts) {
        QPolygonF q(pts);
        c.addPolygon(q);
        c.closeSubpath();
    };
    switch (Cap) {
    case LineCapSquare:
        // For P = (10, 0), D = (1, 0) and W = 4, the corners are (10, 2), (12, 2), (12, -2) and
        // (10, -2), half a width beyond the end.
        poly({ P + n * h, P + n * h + D * h, P - n * h + D * h, P - n * h });
        break;
    case LineCapRound:
        c.addEllipse(P, h, h);
        break;
    case LineCapTriangle:
        poly({ P + n * h, P + D * h, P - n * h });
        break;
    case LineCapSquareAnchor:
        // Anchors are larger than the line and centred on P: this square has sides of 2 W, and the
        // round one below a diameter of 2 W.
        poly({ P + (n + D) * W, P + (D - n) * W, P - (n + D) * W, P + (n - D) * W });
        break;
    case LineCapRoundAnchor:
        c.addEllipse(P, W, W);
        break;
    case LineCapDiamondAnchor:
        poly({ P + D * W * 1.5, P + n * W * 1.5, P - D * W * 1.5, P - n * W * 1.5 });
        break;
    case LineCapArrowAnchor:
        // The tip lies two widths beyond P, and the base through P is three widths across.
        poly({ P + D * W * 2, P + n * W * 1.5, P - n * W * 1.5 });
        break;
    // Flat caps and LineCapNoAnchor add nothing, so the path stays empty.
    default:
        break;
    }
    return c;
}

QPointF Unit(const QPointF& V)
{
    const double l = std::hypot(V.x(), V.y());
    // A zero vector has no direction. Pointing right avoids a division by zero and still gives the
    // cap a unit length to work with.
    return l > 0 ? V / l : QPointF(1, 0);
}

} // namespace

// Strokes Shape in its own coordinates and maps the finished outline through Geometry, so the pen
// grows with the transform. With a scale of 3, a width of 2 covers 6 device pixels.
QPainterPath TGPPen::StrokeOutline(const QPainterPath& Shape, const QTransform& Geometry) const
{
    QPainterPathStroker s;
    // Qt has one cap style for both ends; other combinations and anchors
    // are added to a flat-capped outline below.
    const bool ownCaps
        = FStartCap != FEndCap || IsAnchor(FStartCap) || IsAnchor(FEndCap) || FStartCap == LineCapTriangle;
    // When ownCaps is false both ends have the same cap, so FStartCap speaks for the two.
    // Otherwise the stroker must leave flat ends for CapShape to build on.
    switch (ownCaps ? LineCapFlat : FStartCap) {
    case LineCapSquare:
        s.setCapStyle(Qt::SquareCap);
        break;
    case LineCapRound:
        s.setCapStyle(Qt::RoundCap);
        break;
    default:
        s.setCapStyle(Qt::FlatCap);
        break;
    }
    switch (FLineJoin) {
    case LineJoinBevel:
        s.setJoinStyle(Qt::BevelJoin);
        break;
    case LineJoinRound:
        s.setJoinStyle(Qt::RoundJoin);
        break;
    default:
        // This kind of miter falls back to a bevel once the limit is passed.
        s.setJoinStyle(Qt::SvgMiterJoin);
        s.setMiterLimit(FMiterLimit);
        break;
    }
    // Dash lengths in pen widths, as the classic styles define them.
    QList<qreal> dashes;
    switch (FDashStyle) {
    case DashStyleSolid:
        break;
    case DashStyleDash:
        // A pen of width 4 draws 12 units and skips 4, since the stroker multiplies these numbers
        // by its width.
        dashes = { 3, 1 };
        break;
    case DashStyleDot:
        dashes = { 1, 1 };
        break;
    case DashStyleDashDot:
        dashes = { 3, 1, 1, 1 };
        break;
    case DashStyleDashDotDot:
        dashes = { 3, 1, 1, 1, 1, 1 };
        break;
    case DashStyleCustom:
        // With the custom style but no pattern set, the list stays empty and the line is solid.
        for (float f : FDashPattern)
            dashes << qreal(f);
        break;
    }
    if (!dashes.isEmpty()) {
        // The stroker has one cap style for dashes and line ends alike, so a round dash cap
        // replaces the style chosen above.
        if (FDashCap == DashCapRound)
            s.setCapStyle(Qt::RoundCap);
        s.setDashPattern(dashes);
        s.setDashOffset(FDashOffset);
    }
    if (FWidth <= 0) {
        // One device pixel whatever the transform.
        s.setWidth(1.0);
        // The shape is mapped before stroking, so Geometry moves the line but does not thicken it.
        // Returning here also leaves out the separate end caps.
        return s.createStroke(Geometry.map(Shape));
    }
    s.setWidth(FWidth);
    QPainterPath outline = s.createStroke(Shape);
    outline.setFillRule(Qt::WindingFill);
    if (ownCaps) {
        // Caps at the two ends of every open figure.
        for (const QPolygonF& fig : Shape.toSubpathPolygons()) {
            // A closed figure has no ends to cap, and a single point gives no direction.
            if (fig.size() < 2 || fig.first() == fig.last())
                continue;
            // Both directions point out of the line, as CapShape expects. For a line from (0, 0)
            // to (10, 0), d0 is (-1, 0) and d1 is (1, 0). Curves are already flattened to short
            // lines here, so the neighbouring point gives nearly the tangent.
            const QPointF d0 = Unit(fig[0] - fig[1]);
            const QPointF d1 = Unit(fig.last() - fig[fig.size() - 2]);
            // A union, not added figures: opposite windings would cancel.
            outline = outline.united(CapShape(FStartCap, fig.first(), d0, FWidth));
            outline = outline.united(CapShape(FEndCap, fig.last(), d1, FWidth));
        }
    }
    // The caps were added in Shape's coordinates, so they are scaled and turned together with the
    // line.
    return Geometry.map(outline);
}
