// The graphics object: modes, transforms, clipping, shapes and images.
#include "drawing/VorevAvuLuxSmoothGDIP.h"

#include <QPaintDevice>
#include <QPainter>

// Draws shapes and images on a QPainter through an object that keeps its own modes, world
// transform and clip. Outline calls build a path in world coordinates and hand it to Fill or
// Stroke, which map it to device pixels themselves and let the brush paint it while the painter
// stands at FBase; images instead go through DrawImageInternal, which puts the world transform on
// the painter for the length of the call. The clip is held in device pixels, and ApplyClip joins
// it with any clip a borrowed painter came with. The struct here is one snapshot of the modes,
// transform and clip, pushed by Save and copied back by Restore, which must then bring the painter
// into line again.
struct TGPGraphics::TState {
    GraphicsState Id;
    SmoothingMode Smoothing;
    PixelOffsetMode PixelOffset;
    CompositingMode Compositing;
    CompositingQuality Quality;
    InterpolationMode Interpolation;
    TextRenderingHint TextHint;
    QTransform World;
    // Needed beside Clip because an empty path alone is ambiguous: with this flag set there is no
    // clip, without it an empty path leaves nothing to paint on.
    bool ClipInfinite;
    QPainterPath Clip;
};

namespace {

QPainterPath RectShape(const TGPRectF& R)
{
    QPainterPath p;
    p.addRect(ToQRectF(R));
    return p;
}

// Goes through TGPGraphicsPath so that drawn and filled ellipses have the same curve as an ellipse
// added to a path object.
QPainterPath EllipseShape(const TGPRectF& R)
{
    TGPGraphicsPath p;
    p.AddEllipse(R);
    return p.Path();
}

// Joins the points in order with straight lines. Null Points or a Count below 1 gives an empty
// path, so the minimum number of points is for the callers to enforce. Rule matters only when the
// path is filled.
QPainterPath PolygonShape(const TGPPointF* Points, int Count, bool Close, Qt::FillRule Rule = Qt::OddEvenFill)
{
    QPainterPath p;
    p.setFillRule(Rule);
    if (!Points || Count < 1)
        return p;
    p.moveTo(Points[0].X, Points[0].Y);
    for (int i = 1; i < Count; ++i)
        p.lineTo(Points[i].X, Points[i].Y);
    if (Close)
        p.closeSubpath();
    return p;
}

} // namespace

TGPGraphics::TGPGraphics(QPaintDevice* Device)
{
    if (!Device) {
        SetStatus(InvalidParameter);
        return;
    }
    FPainter = new QPainter();
    if (!FPainter->begin(Device)) {
        // A widget outside its paint event, a null image: nothing to paint on.
        delete FPainter;
        // A null painter is the mark of a failed construction: the destructor returns early on it,
        // and Fill, Stroke, Clear and DrawImageInternal answer WrongState.
        FPainter = nullptr;
        SetStatus(WrongState);
        return;
    }
    FOwnsPainter = true;
    Init();
}

TGPGraphics::TGPGraphics(QImage* Image)
    : TGPGraphics(static_cast<QPaintDevice*>(Image))
{
}

// Paints straight into the picture's own pixels. The painter keeps a pointer to Image->FImage, so
// the image object must outlive this one.
TGPGraphics::TGPGraphics(TGPImage* Image)
{
    if (!Image || Image->FImage.isNull()) {
        SetStatus(InvalidParameter);
        return;
    }
    // Converted before the painter is opened, because assigning a new QImage afterwards would pull
    // the pixels from under an active painter. Premultiplied ARGB gives the picture an alpha
    // channel and is a format QPainter can paint on.
    if (Image->FImage.format() != QImage::Format_ARGB32_Premultiplied)
        Image->FImage = Image->FImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    FPainter = new QPainter(&Image->FImage);
    FOwnsPainter = true;
    Init();
}

// Borrows a painter that is already active. Its transform becomes the base on which device pixels
// are counted here, so drawing lands where the owner had placed its origin. The painter must stay
// active until this object is gone.
TGPGraphics::TGPGraphics(QPainter* Painter)
{
    if (!Painter || !Painter->isActive()) {
        SetStatus(InvalidParameter);
        return;
    }
    FPainter = Painter;
    FOwnsPainter = false;
    // Saved before anything is changed; the destructor's restore is the other half, so the owner
    // must keep its own save and restore calls balanced in between.
    FPainter->save();
    FBase = FPainter->worldTransform();
    // Must be read before Init, since ApplyClip replaces the painter's clip and the owner's area
    // would be lost. clipPath answers in the painter's logical coordinates, which at this point
    // are those of FBase, the same space FClip uses.
    if (FPainter->hasClipping()) {
        FHasExternalClip = true;
        FExternalClip = FPainter->clipPath();
    }
    Init();
}

TGPGraphics::~TGPGraphics()
{
    if (!FPainter)
        return;
    // An owned painter is ended and deleted; a borrowed one is only put back to the state saved by
    // the constructor and stays with its owner.
    if (FOwnsPainter) {
        FPainter->end();
        delete FPainter;
    } else {
        FPainter->restore();
    }
}

void TGPGraphics::Init()
{
    ApplyRenderHints();
    ApplyClip();
}

void TGPGraphics::Flush()
{
    // Painting is immediate; nothing is queued.
}

// Translates the mode fields into painter settings. It has to run after a change to smoothing,
// interpolation, text hint or compositing mode, as the painter does not look at the fields itself.
void TGPGraphics::ApplyRenderHints()
{
    if (!FPainter)
        return;
    const bool aa = FSmoothing == SmoothingModeAntiAlias || FSmoothing == SmoothingModeHighQuality
        || FSmoothing == SmoothingModeAntiAlias8x8;
    FPainter->setRenderHint(QPainter::Antialiasing, aa);
    // QPainter only knows smooth or not, so the interpolation modes other than nearest neighbour
    // all come out as smooth.
    FPainter->setRenderHint(
        QPainter::SmoothPixmapTransform, FInterpolation != InterpolationModeNearestNeighbor);
    const bool textAA = FTextHint != TextRenderingHintSingleBitPerPixel
        && FTextHint != TextRenderingHintSingleBitPerPixelGridFit;
    FPainter->setRenderHint(QPainter::TextAntialiasing, textAA);
    FPainter->setCompositionMode(FCompositing == CompositingModeSourceCopy
            ? QPainter::CompositionMode_Source
            : QPainter::CompositionMode_SourceOver);
}

QTransform TGPGraphics::GeometryTransform() const
{
    // Without a half-pixel offset, pixel centres sit on whole coordinates:
    // outlines are shifted by half a pixel onto Qt's grid, whose pixel
    // centres sit on halves.
    const bool half = FPixelOffset == PixelOffsetModeHalf || FPixelOffset == PixelOffsetModeHighQuality;
    if (half)
        return FWorld;
    // Qt's aliased rasteriser takes an edge exactly on a pixel centre
    // into the pixel after it; stopping just short keeps whole coordinates
    // on the pixels the classic rules give (top-left edges in, bottom-right
    // edges out).
    const bool aa = FSmoothing == SmoothingModeAntiAlias || FSmoothing == SmoothingModeHighQuality
        || FSmoothing == SmoothingModeAntiAlias8x8;
    // Example without anti-aliasing: a rectangle from x = 2 to x = 5 becomes 2.49 to 5.49. The
    // pixel centres 2.5, 3.5 and 4.5 lie inside and 5.5 does not, so pixels 2, 3 and 4 are filled.
    // With anti-aliasing a line at x = 3 is centred on 3.5, the middle of pixel 3.
    const double shift = aa ? 0.5 : 0.49;
    // In Qt the left factor is applied first, so the shift comes after the world transform and
    // stays half a device pixel whatever the world scale.
    return FWorld * QTransform::fromTranslate(shift, shift);
}

// Bounds of what can be painted, in the coordinates of FBase. The device rectangle is mapped back
// through FBase: on a device of 100 by 50 with a base shifted by (10, 0) it starts at (-10, 0).
// Clips count by their bounding box, so the result may be larger than the true area but not
// smaller.
QRectF TGPGraphics::VisibleRect() const
{
    if (!FPainter || !FPainter->device())
        return QRectF();
    const QPaintDevice* d = FPainter->device();
    QRectF r = FBase.inverted().mapRect(QRectF(0, 0, d->width(), d->height()));
    if (FHasExternalClip)
        r = r.intersected(FExternalClip.boundingRect());
    if (!FClipInfinite)
        r = r.intersected(FClip.boundingRect());
    return r;
}

// A snapshot for a single paint call. Later changes to the transform, offset mode or clip do not
// reach it, so it is built anew for each Fill and Stroke.
TGPPaintContext TGPGraphics::Context() const
{
    TGPPaintContext c;
    c.Painter = FPainter;
    c.World = FWorld;
    c.Geometry = GeometryTransform();
    c.Visible = VisibleRect();
    c.RenderingOrigin = FRenderingOrigin;
    return c;
}

// Brings the painter's clip into line with FClip and the owner's clip, and leaves the painter's
// world transform at FBase.
void TGPGraphics::ApplyClip()
{
    if (!FPainter)
        return;
    // setClipPath reads its path under the current world transform, and both clip paths are kept
    // relative to FBase, so this has to come first.
    FPainter->setWorldTransform(FBase);
    if (FClipInfinite && !FHasExternalClip) {
        FPainter->setClipping(false);
        return;
    }
    QPainterPath eff;
    if (FClipInfinite)
        eff = FExternalClip;
    else if (FHasExternalClip)
        eff = FClip.intersected(FExternalClip);
    else
        eff = FClip;
    // Clip areas cover whole pixels, never partly.
    const bool aa = FPainter->testRenderHint(QPainter::Antialiasing);
    // The hint is switched off only while the clip is set and then put back, so that drawing keeps
    // the smoothing mode chosen by the caller.
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    FPainter->setClipPath(eff, Qt::ReplaceClip);
    FPainter->setRenderHint(QPainter::Antialiasing, aa);
}

// Combines the current clip with DeviceShape by region arithmetic. The shape must already be in
// device pixels, since FClip is stored that way; this is why a later change of the world transform
// does not move a clip that was set before it.
void TGPGraphics::CombineClip(const QPainterPath& DeviceShape, CombineMode Mode)
{
    TGPRegion r;
    r.SetPath(FClipInfinite ? QPainterPath() : FClip, FClipInfinite);
    if (FClipInfinite)
        r.MakeInfinite();
    TGPRegion other;
    other.SetPath(DeviceShape);
    switch (Mode) {
    case CombineModeReplace:
        r.SetPath(DeviceShape);
        break;
    case CombineModeIntersect:
        r.Intersect(&other);
        break;
    case CombineModeUnion:
        r.Union(&other);
        break;
    case CombineModeXor:
        r.Xor(&other);
        break;
    case CombineModeExclude:
        r.Exclude(&other);
        break;
    case CombineModeComplement:
        r.Complement(&other);
        break;
    }
    // The flag and the path are updated together: while the clip is infinite, FClip is kept empty
    // and is not to be read as an area.
    FClipInfinite = r.IsInfinite();
    FClip = FClipInfinite ? QPainterPath() : r.Path();
    ApplyClip();
}

TStatus TGPGraphics::SetSmoothingMode(SmoothingMode Mode)
{
    if (Mode == SmoothingModeInvalid)
        return SetStatus(InvalidParameter);
    // The smoothing mode also decides the shift in GeometryTransform, so it moves outlines mapped
    // from now on. A clip already set keeps its place, having been mapped when it was set.
    FSmoothing = Mode;
    ApplyRenderHints();
    return Ok;
}

TStatus TGPGraphics::SetPixelOffsetMode(PixelOffsetMode Mode)
{
    if (Mode == PixelOffsetModeInvalid)
        return SetStatus(InvalidParameter);
    // Nothing to tell the painter: the mode is read by GeometryTransform when the next shape or
    // clip is mapped.
    FPixelOffset = Mode;
    return Ok;
}

TStatus TGPGraphics::SetCompositingMode(CompositingMode Mode)
{
    FCompositing = Mode;
    ApplyRenderHints();
    return Ok;
}

TStatus TGPGraphics::SetCompositingQuality(CompositingQuality Quality)
{
    if (Quality == CompositingQualityInvalid)
        return SetStatus(InvalidParameter);
    FCompositingQuality = Quality;
    return Ok;
}

TStatus TGPGraphics::SetInterpolationMode(InterpolationMode Mode)
{
    if (Mode == InterpolationModeInvalid)
        return SetStatus(InvalidParameter);
    // Default is stored as bilinear, so the field holds the concrete mode from here on.
    FInterpolation = Mode == InterpolationModeDefault ? InterpolationModeBilinear : Mode;
    ApplyRenderHints();
    return Ok;
}

TStatus TGPGraphics::SetTextRenderingHint(TextRenderingHint Hint)
{
    FTextHint = Hint;
    ApplyRenderHints();
    return Ok;
}

TStatus TGPGraphics::SetTextContrast(unsigned Contrast)
{
    return Contrast <= 12 ? Ok : SetStatus(InvalidParameter);
}

TStatus TGPGraphics::SetRenderingOrigin(int X, int Y)
{
    FRenderingOrigin = QPoint(X, Y);
    return Ok;
}

float TGPGraphics::GetDpiX() const
{
    return float(ScreenPixelsPerInch);
}
float TGPGraphics::GetDpiY() const
{
    return float(ScreenPixelsPerInch);
}

// Copies the fields and returns a number for Restore. The painter's own save stack is not used, so
// these states do not have to nest with GetHDC or with the owner's saves.
GraphicsState TGPGraphics::Save()
{
    auto s = std::make_unique<TState>();
    s->Id = FNextState++;
    s->Smoothing = FSmoothing;
    s->PixelOffset = FPixelOffset;
    s->Compositing = FCompositing;
    s->Quality = FCompositingQuality;
    s->Interpolation = FInterpolation;
    s->TextHint = FTextHint;
    s->World = FWorld;
    s->ClipInfinite = FClipInfinite;
    s->Clip = FClip;
    const GraphicsState id = s->Id;
    FSaved.push_back(std::move(s));
    return id;
}

// Looks from the newest state back to the one asked for, then drops it and those saved after it.
// With states 5, 6 and 7 stored, Restore(6) finds index 1 and leaves only 5; a following
// Restore(7) fails with InvalidParameter and changes nothing.
TStatus TGPGraphics::Restore(GraphicsState State)
{
    for (size_t i = FSaved.size(); i-- > 0;) {
        if (FSaved[i]->Id != State)
            continue;
        const TState& s = *FSaved[i];
        FSmoothing = s.Smoothing;
        FPixelOffset = s.PixelOffset;
        FCompositing = s.Compositing;
        FCompositingQuality = s.Quality;
        FInterpolation = s.Interpolation;
        FTextHint = s.TextHint;
        FWorld = s.World;
        FClipInfinite = s.ClipInfinite;
        FClip = s.Clip;
        // Must follow the copying above, because s refers to an object this line destroys.
        FSaved.resize(i);
        // The saved values only reached the fields; the painter still has the newer hints and clip
        // until these two calls.
        ApplyRenderHints();
        ApplyClip();
        return Ok;
    }
    return SetStatus(InvalidParameter);
}

// ---------------------------------------------------------------- transforms

TStatus TGPGraphics::SetTransform(const TGPMatrix* Matrix)
{
    if (!Matrix)
        return SetStatus(InvalidParameter);
    // Only stored. The painter's transform is left alone, because shapes are mapped by this class
    // and images set the transform when they are drawn.
    FWorld = Matrix->Transform();
    return Ok;
}

TStatus TGPGraphics::GetTransform(TGPMatrix* Matrix) const
{
    if (!Matrix)
        return SetStatus(InvalidParameter);
    Matrix->SetTransform(FWorld);
    return Ok;
}

TStatus TGPGraphics::ResetTransform()
{
    FWorld.reset();
    return Ok;
}

TStatus TGPGraphics::MultiplyTransform(const TGPMatrix* Matrix, MatrixOrder Order)
{
    if (!Matrix)
        return SetStatus(InvalidParameter);
    // The left factor acts first, so Prepend applies Matrix before the existing transform and
    // Append after it. With a world scale of 2 and a shift of 10, x = 1 goes to (1 + 10) * 2 = 22
    // when prepended and to 1 * 2 + 10 = 12 when appended.
    FWorld = Order == MatrixOrderPrepend ? Matrix->Transform() * FWorld : FWorld * Matrix->Transform();
    return Ok;
}

TStatus TGPGraphics::TranslateTransform(float Dx, float Dy, MatrixOrder Order)
{
    TGPMatrix m(1, 0, 0, 1, Dx, Dy);
    return MultiplyTransform(&m, Order);
}

TStatus TGPGraphics::ScaleTransform(float Sx, float Sy, MatrixOrder Order)
{
    TGPMatrix m(Sx, 0, 0, Sy, 0, 0);
    return MultiplyTransform(&m, Order);
}

TStatus TGPGraphics::RotateTransform(float Angle, MatrixOrder Order)
{
    TGPMatrix m;
    m.Rotate(Angle);
    return MultiplyTransform(&m, Order);
}

// ---------------------------------------------------------------- clip

TStatus TGPGraphics::SetClip(const TGPGraphics* G, CombineMode Mode)
{
    if (!G)
        return SetStatus(InvalidParameter);
    // An infinite clip has no path to combine, so it is settled here: replacing with it or adding
    // it removes the clip, and intersecting with it changes nothing.
    if (G->FClipInfinite) {
        if (Mode == CombineModeReplace || Mode == CombineModeUnion) {
            FClipInfinite = true;
            FClip = QPainterPath();
            ApplyClip();
        }
        return Ok;
    }
    CombineClip(G->FClip, Mode);
    return Ok;
}

TStatus TGPGraphics::SetClip(const TGPRectF& Rect, CombineMode Mode)
{
    // Mapped with the same transform as fills, so a clip and a fill of the same rectangle meet on
    // the same edges. Under a rotation the clip is the rotated shape, not its bounding box.
    CombineClip(GeometryTransform().map(RectShape(Rect)), Mode);
    return Ok;
}

TStatus TGPGraphics::SetClip(const TGPGraphicsPath* Path, CombineMode Mode)
{
    if (!Path)
        return SetStatus(InvalidParameter);
    CombineClip(GeometryTransform().map(Path->Path()), Mode);
    return Ok;
}

TStatus TGPGraphics::SetClip(const TGPRegion* Region, CombineMode Mode)
{
    if (!Region)
        return SetStatus(InvalidParameter);
    if (Region->IsInfinite()) {
        if (Mode == CombineModeReplace || Mode == CombineModeUnion) {
            FClipInfinite = true;
            FClip = QPainterPath();
            ApplyClip();
        } else if (Mode == CombineModeExclude) {
            CombineClip(Region->Path(), Mode);
        }
        return Ok;
    }
    CombineClip(GeometryTransform().map(Region->Path()), Mode);
    return Ok;
}

TStatus TGPGraphics::IntersectClip(const TGPRectF& Rect)
{
    return SetClip(Rect, CombineModeIntersect);
}
TStatus TGPGraphics::IntersectClip(const TGPRegion* Region)
{
    return SetClip(Region, CombineModeIntersect);
}
TStatus TGPGraphics::ExcludeClip(const TGPRectF& Rect)
{
    return SetClip(Rect, CombineModeExclude);
}
TStatus TGPGraphics::ExcludeClip(const TGPRegion* Region)
{
    return SetClip(Region, CombineModeExclude);
}

TStatus TGPGraphics::ResetClip()
{
    FClipInfinite = true;
    FClip = QPainterPath();
    ApplyClip();
    return Ok;
}

TStatus TGPGraphics::TranslateClip(float Dx, float Dy)
{
    if (FClipInfinite)
        return Ok;
    // Subtracting the mapped origin leaves the scale and rotation of the world transform and drops
    // its shift, as a distance needs. With a scale of 2 and a shift of 100, a move of 5 gives 110
    // - 100 = 10 device pixels.
    const QPointF d = FWorld.map(QPointF(Dx, Dy)) - FWorld.map(QPointF(0, 0));
    FClip.translate(d);
    ApplyClip();
    return Ok;
}

TStatus TGPGraphics::GetClip(TGPRegion* Region) const
{
    if (!Region)
        return SetStatus(InvalidParameter);
    if (FClipInfinite) {
        Region->MakeInfinite();
        return Ok;
    }
    // The inverse of the mapping done in SetClip, so setting the region again under the same
    // transform and modes gives the same clip back.
    Region->SetPath(GeometryTransform().inverted().map(FClip));
    return Ok;
}

// Unlike GetClip this starts from VisibleRect, so it also takes in the device's size and the
// owner's clip and has bounds even when no clip is set. Under a rotation it is the box around the
// area in world coordinates.
TStatus TGPGraphics::GetClipBounds(TGPRectF& Rect) const
{
    Rect = FromQRectF(GeometryTransform().inverted().mapRect(VisibleRect()));
    return Ok;
}

bool TGPGraphics::IsClipEmpty() const
{
    // A clip of zero width or zero height counts as empty too. No clip at all is not an empty one.
    return !FClipInfinite && FClip.boundingRect().isEmpty();
}

bool TGPGraphics::IsVisible(float X, float Y) const
{
    // Tests the point where an outline through it would run: with anti-aliasing and no half-pixel
    // offset mode, (3, 3) is looked up at (3.5, 3.5), the centre of that pixel.
    const QPointF p = GeometryTransform().map(QPointF(X, Y));
    if (FHasExternalClip && !FExternalClip.contains(p))
        return false;
    return FClipInfinite || FClip.contains(p);
}

// ---------------------------------------------------------------- painting

TStatus TGPGraphics::Clear(ARGB Color)
{
    if (!FPainter)
        return SetStatus(WrongState);
    FPainter->save();
    FPainter->setWorldTransform(FBase);
    // Source mode replaces pixels together with their alpha, so a transparent colour erases
    // instead of leaving the picture as it was. The enclosing save and restore bring back the mode
    // the caller had set.
    FPainter->setCompositionMode(QPainter::CompositionMode_Source);
    FPainter->fillRect(VisibleRect().toAlignedRect(), ARGBToQColor(Color));
    FPainter->restore();
    return Ok;
}

// The common end of the filling calls. Shape is in world coordinates and is mapped to device
// pixels here. A missing or unusable brush is reported before a missing painter.
TStatus TGPGraphics::Fill(const TGPBrush* Brush, const QPainterPath& Shape)
{
    if (!Brush || !Brush->IsUsable())
        return SetStatus(InvalidParameter);
    if (!FPainter)
        return SetStatus(WrongState);
    const TGPPaintContext c = Context();
    // The shape already carries the world transform through c.Geometry, so the painter must stand
    // at the base or the transform would count twice.
    FPainter->setWorldTransform(FBase);
    Brush->FillShape(c, c.Geometry.map(Shape));
    return Ok;
}

// Draws a line as an area: the pen works out the outline it covers in device pixels, and its brush
// fills that. Gradient and texture pens therefore take the same route as fills.
TStatus TGPGraphics::Stroke(const TGPPen* Pen, const QPainterPath& Shape)
{
    if (!Pen || !Pen->Brush()->IsUsable())
        return SetStatus(InvalidParameter);
    if (!FPainter)
        return SetStatus(WrongState);
    const TGPPaintContext c = Context();
    FPainter->setWorldTransform(FBase);
    Pen->Brush()->FillShape(c, Pen->StrokeOutline(Shape, c.Geometry));
    return Ok;
}

TStatus TGPGraphics::DrawLine(const TGPPen* Pen, float X1, float Y1, float X2, float Y2)
{
    QPainterPath p;
    p.moveTo(X1, Y1);
    p.lineTo(X2, Y2);
    return Stroke(Pen, p);
}

TStatus TGPGraphics::DrawLine(const TGPPen* Pen, const TGPPointF& Pt1, const TGPPointF& Pt2)
{
    return DrawLine(Pen, Pt1.X, Pt1.Y, Pt2.X, Pt2.Y);
}

TStatus TGPGraphics::DrawLines(const TGPPen* Pen, const TGPPointF* Points, int Count)
{
    if (!Points || Count < 2)
        return SetStatus(InvalidParameter);
    return Stroke(Pen, PolygonShape(Points, Count, false));
}

TStatus TGPGraphics::DrawArc(
    const TGPPen* Pen, float X, float Y, float Width, float Height, float StartAngle, float SweepAngle)
{
    TGPGraphicsPath p;
    if (p.AddArc(X, Y, Width, Height, StartAngle, SweepAngle) != Ok)
        return SetStatus(InvalidParameter);
    return Stroke(Pen, p.Path());
}

TStatus TGPGraphics::DrawArc(const TGPPen* Pen, const TGPRectF& Rect, float StartAngle, float SweepAngle)
{
    return DrawArc(Pen, Rect.X, Rect.Y, Rect.Width, Rect.Height, StartAngle, SweepAngle);
}

TStatus TGPGraphics::DrawBezier(
    const TGPPen* Pen, const TGPPointF& Pt1, const TGPPointF& Pt2, const TGPPointF& Pt3, const TGPPointF& Pt4)
{
    TGPGraphicsPath p;
    p.AddBezier(Pt1, Pt2, Pt3, Pt4);
    return Stroke(Pen, p.Path());
}

TStatus TGPGraphics::DrawRectangle(const TGPPen* Pen, float X, float Y, float Width, float Height)
{
    return Stroke(Pen, RectShape(TGPRectF(X, Y, Width, Height)));
}

TStatus TGPGraphics::DrawRectangle(const TGPPen* Pen, const TGPRectF& Rect)
{
    return Stroke(Pen, RectShape(Rect));
}

// The rectangles go into one path and are stroked in one step. A Count of 0 leaves the path empty
// and is not an error.
TStatus TGPGraphics::DrawRectangles(const TGPPen* Pen, const TGPRectF* Rects, int Count)
{
    if (!Rects || Count < 0)
        return SetStatus(InvalidParameter);
    QPainterPath p;
    for (int i = 0; i < Count; ++i)
        p.addRect(ToQRectF(Rects[i]));
    return Stroke(Pen, p);
}

TStatus TGPGraphics::DrawEllipse(const TGPPen* Pen, float X, float Y, float Width, float Height)
{
    return Stroke(Pen, EllipseShape(TGPRectF(X, Y, Width, Height)));
}

TStatus TGPGraphics::DrawEllipse(const TGPPen* Pen, const TGPRectF& Rect)
{
    return Stroke(Pen, EllipseShape(Rect));
}

TStatus TGPGraphics::DrawPie(const TGPPen* Pen, const TGPRectF& Rect, float StartAngle, float SweepAngle)
{
    TGPGraphicsPath p;
    if (p.AddPie(Rect, StartAngle, SweepAngle) != Ok)
        return SetStatus(InvalidParameter);
    return Stroke(Pen, p.Path());
}

TStatus TGPGraphics::DrawPolygon(const TGPPen* Pen, const TGPPointF* Points, int Count)
{
    if (!Points || Count < 2)
        return SetStatus(InvalidParameter);
    return Stroke(Pen, PolygonShape(Points, Count, true));
}

TStatus TGPGraphics::DrawCurve(const TGPPen* Pen, const TGPPointF* Points, int Count, float Tension)
{
    TGPGraphicsPath p;
    // Points and Count are left for AddCurve to judge; whatever it returns other than Ok is
    // reported as InvalidParameter, and nothing is drawn.
    if (p.AddCurve(Points, Count, Tension) != Ok)
        return SetStatus(InvalidParameter);
    return Stroke(Pen, p.Path());
}

TStatus TGPGraphics::DrawClosedCurve(const TGPPen* Pen, const TGPPointF* Points, int Count, float Tension)
{
    TGPGraphicsPath p;
    if (p.AddClosedCurve(Points, Count, Tension) != Ok)
        return SetStatus(InvalidParameter);
    return Stroke(Pen, p.Path());
}

TStatus TGPGraphics::DrawPath(const TGPPen* Pen, const TGPGraphicsPath* Path)
{
    if (!Path)
        return SetStatus(InvalidParameter);
    return Stroke(Pen, Path->Path());
}

TStatus TGPGraphics::FillRectangle(const TGPBrush* Brush, float X, float Y, float Width, float Height)
{
    return Fill(Brush, RectShape(TGPRectF(X, Y, Width, Height)));
}

TStatus TGPGraphics::FillRectangle(const TGPBrush* Brush, const TGPRectF& Rect)
{
    return Fill(Brush, RectShape(Rect));
}

TStatus TGPGraphics::FillRectangles(const TGPBrush* Brush, const TGPRectF* Rects, int Count)
{
    if (!Rects || Count < 0)
        return SetStatus(InvalidParameter);
    QPainterPath p;
    // With the odd-even rule a spot covered by two rectangles would be a hole. Winding counts 2
    // there, which is not zero, so it is filled, and being one path it is painted only once even
    // with a translucent brush.
    p.setFillRule(Qt::WindingFill);
    for (int i = 0; i < Count; ++i)
        p.addRect(ToQRectF(Rects[i]));
    return Fill(Brush, p);
}

TStatus TGPGraphics::FillPolygon(const TGPBrush* Brush, const TGPPointF* Points, int Count, FillMode Mode)
{
    if (!Points || Count < 3)
        return SetStatus(InvalidParameter);
    return Fill(Brush,
        PolygonShape(Points, Count, true, Mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill));
}

TStatus TGPGraphics::FillEllipse(const TGPBrush* Brush, float X, float Y, float Width, float Height)
{
    return Fill(Brush, EllipseShape(TGPRectF(X, Y, Width, Height)));
}

TStatus TGPGraphics::FillEllipse(const TGPBrush* Brush, const TGPRectF& Rect)
{
    return Fill(Brush, EllipseShape(Rect));
}

TStatus TGPGraphics::FillPie(const TGPBrush* Brush, const TGPRectF& Rect, float StartAngle, float SweepAngle)
{
    TGPGraphicsPath p;
    if (p.AddPie(Rect, StartAngle, SweepAngle) != Ok)
        return SetStatus(InvalidParameter);
    return Fill(Brush, p.Path());
}

TStatus TGPGraphics::FillClosedCurve(const TGPBrush* Brush, const TGPPointF* Points, int Count, float Tension)
{
    TGPGraphicsPath p;
    if (p.AddClosedCurve(Points, Count, Tension) != Ok)
        return SetStatus(InvalidParameter);
    return Fill(Brush, p.Path());
}

TStatus TGPGraphics::FillPath(const TGPBrush* Brush, const TGPGraphicsPath* Path)
{
    if (!Path)
        return SetStatus(InvalidParameter);
    return Fill(Brush, Path->Path());
}

TStatus TGPGraphics::FillRegion(const TGPBrush* Brush, const TGPRegion* Region)
{
    if (!Region)
        return SetStatus(InvalidParameter);
    return Fill(Brush, Region->Path());
}

// ---------------------------------------------------------------- images

TStatus TGPGraphics::DrawImageInternal(
    const TGPImage* Image, const QRectF& Dest, const QRectF& Source, const TGPImageAttributes* Attributes)
{
    if (!Image)
        return SetStatus(InvalidParameter);
    if (!FPainter)
        return SetStatus(WrongState);
    if (Image->Image().isNull())
        return SetStatus(InvalidParameter);
    if (Dest.isEmpty() || Source.isEmpty())
        return Ok;
    // Images use the painter's own transform, world first and base second, without the
    // pixel-centre shift of outlines: an image placed at 0 begins at the left edge of pixel 0.
    FPainter->setWorldTransform(FWorld * FBase);
    if (Attributes && !Attributes->IsIdentity()) {
        // Adjustments cost a pass over every pixel: over those that show
        // when the image is drawn smaller than it is.
        const QSizeF shown = FPainter->deviceTransform().mapRect(Dest).size();
        const QRect part = Source.toAlignedRect().intersected(Image->Image().rect());
        // Example: a part of 100 by 100 shown at 20 by 20 is 400 against 10000, so it is shrunk
        // first and only 400 pixels are adjusted. The product is taken in double because a large
        // picture could overflow an int. A part that lies outside the image takes the other
        // branch.
        if (!part.isEmpty() && shown.width() * shown.height() < double(part.width()) * part.height()) {
            // Rounded up and held to at least 1, since scaling to a width or height of 0 would
            // give a null image.
            const QImage small
                = Image->Image().copy(part).scaled(QSize(std::max(1, int(std::ceil(shown.width()))),
                                                       std::max(1, int(std::ceil(shown.height())))),
                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // The part has been cut out and resampled, so Source no longer fits it; the whole
            // small picture is drawn over Dest.
            FPainter->drawImage(Dest, Attributes->Apply(small), QRectF(small.rect()));
        } else {
            FPainter->drawImage(Dest, Attributes->Apply(Image->Image()), Source);
        }
    } else
        FPainter->drawImage(Dest, Image->Image(), Source);
    // Clip and shape code count in coordinates of FBase, so the transform does not stay on the
    // painter.
    FPainter->setWorldTransform(FBase);
    return Ok;
}

// Lends out the object's own painter, set to the base transform, with the clip still in force. The
// caller must not end or delete it, and has to hand it back through ReleaseHDC, which undoes the
// save made here.
QPainter* TGPGraphics::GetHDC()
{
    if (!FPainter)
        return nullptr;
    FPainter->save();
    FPainter->setWorldTransform(FBase);
    // Class-library drawing is not anti-aliased and paints over.
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return FPainter;
}

void TGPGraphics::ReleaseHDC(QPainter* DC)
{
    // A pointer that is not the lent painter is ignored, as restoring for it would upset the
    // balance of saves.
    if (!FPainter || DC != FPainter)
        return;
    FPainter->restore();
    FPainter->setWorldTransform(FBase);
    // The restore brought back the hints from the time of GetHDC; modes set on this object since
    // then are in the fields and are applied again.
    ApplyRenderHints();
}

TStatus TGPGraphics::DrawImage(const TGPImage* Image, float X, float Y)
{
    if (!Image)
        return SetStatus(InvalidParameter);
    const QRectF src(0, 0, Image->GetWidth(), Image->GetHeight());
    // The target has the size of the image, so one image pixel covers one world unit before the
    // world transform.
    return DrawImageInternal(Image, src.translated(X, Y), src, nullptr);
}

TStatus TGPGraphics::DrawImage(const TGPImage* Image, float X, float Y, float Width, float Height)
{
    if (!Image)
        return SetStatus(InvalidParameter);
    return DrawImageInternal(
        Image, QRectF(X, Y, Width, Height), QRectF(0, 0, Image->GetWidth(), Image->GetHeight()), nullptr);
}

TStatus TGPGraphics::DrawImage(const TGPImage* Image, const TGPRectF& Rect)
{
    return DrawImage(Image, Rect.X, Rect.Y, Rect.Width, Rect.Height);
}

TStatus TGPGraphics::DrawImage(const TGPImage* Image, const TGPRectF& DestRect, float SrcX, float SrcY,
    float SrcWidth, float SrcHeight, Unit_ SrcUnit, const TGPImageAttributes* Attributes)
{
    // Source rectangles are understood in pixels only; another unit is refused before anything is
    // drawn.
    if (SrcUnit != UnitPixel)
        return SetStatus(NotImplemented);
    return DrawImageInternal(Image, ToQRectF(DestRect), QRectF(SrcX, SrcY, SrcWidth, SrcHeight), Attributes);
}

TStatus TGPGraphics::DrawImage(const TGPImage* Image, const TGPRect& DestRect, int SrcX, int SrcY,
    int SrcWidth, int SrcHeight, Unit_ SrcUnit, const TGPImageAttributes* Attributes)
{
    return DrawImage(Image, TGPRectF(DestRect), float(SrcX), float(SrcY), float(SrcWidth), float(SrcHeight),
        SrcUnit, Attributes);
}
