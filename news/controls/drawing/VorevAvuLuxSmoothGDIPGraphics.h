#pragma once
// The graphics object: painting, clipping and text on a paint device.

#include "drawing/VorevAvuLuxSmoothGDIPBrushes.h"
#include "drawing/VorevAvuLuxSmoothGDIPImage.h"
#include "drawing/VorevAvuLuxSmoothGDIPText.h"

// ---------------------------------------------------------------- graphics

class TGPGraphics : public TGdiplusBase {
public:
    // Paints on a device (a widget inside its paint event, an image, a
    // pixmap) with a painter of its own.
    explicit TGPGraphics(QPaintDevice* Device);
    // Paints on an image (ARGB32 premultiplied is best).
    explicit TGPGraphics(QImage* Image);
    // Paints on a bitmap's pixels.
    explicit TGPGraphics(TGPImage* Image);
    // Paints through a painter someone else owns; its state is restored
    // when this object goes.
    explicit TGPGraphics(QPainter* Painter);
    ~TGPGraphics() override;
    TGPGraphics(const TGPGraphics&) = delete;
    TGPGraphics& operator=(const TGPGraphics&) = delete;

    static TGPGraphics* FromImage(TGPImage* Image) { return new TGPGraphics(Image); }

    // The painter; between calls its transform is the device's (the world
    // transform of this object is kept apart), its clip this object's clip.
    QPainter* Painter() const { return FPainter; }
    // The painter for class-library drawing in device pixels (a canvas on
    // it); give it back with ReleaseHDC before drawing through this object.
    QPainter* GetHDC();
    void ReleaseHDC(QPainter* DC);
    void Flush();

    TStatus SetSmoothingMode(SmoothingMode Mode);
    SmoothingMode GetSmoothingMode() const { return FSmoothing; }
    TStatus SetPixelOffsetMode(PixelOffsetMode Mode);
    PixelOffsetMode GetPixelOffsetMode() const { return FPixelOffset; }
    TStatus SetCompositingMode(CompositingMode Mode);
    CompositingMode GetCompositingMode() const { return FCompositing; }
    TStatus SetCompositingQuality(CompositingQuality Quality);
    CompositingQuality GetCompositingQuality() const { return FCompositingQuality; }
    TStatus SetInterpolationMode(InterpolationMode Mode);
    InterpolationMode GetInterpolationMode() const { return FInterpolation; }
    TStatus SetTextRenderingHint(TextRenderingHint Hint);
    TextRenderingHint GetTextRenderingHint() const { return FTextHint; }
    TStatus SetTextContrast(unsigned Contrast);
    TStatus SetRenderingOrigin(int X, int Y);
    float GetDpiX() const;
    float GetDpiY() const;

    GraphicsState Save();
    TStatus Restore(GraphicsState State);

    TStatus SetTransform(const TGPMatrix* Matrix);
    TStatus GetTransform(TGPMatrix* Matrix) const;
    TStatus ResetTransform();
    TStatus MultiplyTransform(const TGPMatrix* Matrix, MatrixOrder Order = MatrixOrderPrepend);
    TStatus TranslateTransform(float Dx, float Dy, MatrixOrder Order = MatrixOrderPrepend);
    TStatus ScaleTransform(float Sx, float Sy, MatrixOrder Order = MatrixOrderPrepend);
    TStatus RotateTransform(float Angle, MatrixOrder Order = MatrixOrderPrepend);

    // Clip. The clip is kept in device pixels, as set.
    TStatus SetClip(const TGPGraphics* G, CombineMode Mode = CombineModeReplace);
    TStatus SetClip(const TGPRectF& Rect, CombineMode Mode = CombineModeReplace);
    TStatus SetClip(const TGPGraphicsPath* Path, CombineMode Mode = CombineModeReplace);
    TStatus SetClip(const TGPRegion* Region, CombineMode Mode = CombineModeReplace);
    TStatus IntersectClip(const TGPRectF& Rect);
    TStatus IntersectClip(const TGPRegion* Region);
    TStatus ExcludeClip(const TGPRectF& Rect);
    TStatus ExcludeClip(const TGPRegion* Region);
    TStatus ResetClip();
    TStatus TranslateClip(float Dx, float Dy);
    TStatus GetClip(TGPRegion* Region) const;
    TStatus GetClipBounds(TGPRectF& Rect) const;
    bool IsClipEmpty() const;
    bool IsVisible(float X, float Y) const;

    TStatus Clear(ARGB Color);

    TStatus DrawLine(const TGPPen* Pen, float X1, float Y1, float X2, float Y2);
    TStatus DrawLine(const TGPPen* Pen, const TGPPointF& Pt1, const TGPPointF& Pt2);
    TStatus DrawLines(const TGPPen* Pen, const TGPPointF* Points, int Count);
    TStatus DrawArc(
        const TGPPen* Pen, float X, float Y, float Width, float Height, float StartAngle, float SweepAngle);
    TStatus DrawArc(const TGPPen* Pen, const TGPRectF& Rect, float StartAngle, float SweepAngle);
    TStatus DrawBezier(const TGPPen* Pen, const TGPPointF& Pt1, const TGPPointF& Pt2, const TGPPointF& Pt3,
        const TGPPointF& Pt4);
    TStatus DrawRectangle(const TGPPen* Pen, float X, float Y, float Width, float Height);
    TStatus DrawRectangle(const TGPPen* Pen, const TGPRectF& Rect);
    TStatus DrawRectangles(const TGPPen* Pen, const TGPRectF* Rects, int Count);
    TStatus DrawEllipse(const TGPPen* Pen, float X, float Y, float Width, float Height);
    TStatus DrawEllipse(const TGPPen* Pen, const TGPRectF& Rect);
    TStatus DrawPie(const TGPPen* Pen, const TGPRectF& Rect, float StartAngle, float SweepAngle);
    TStatus DrawPolygon(const TGPPen* Pen, const TGPPointF* Points, int Count);
    TStatus DrawCurve(const TGPPen* Pen, const TGPPointF* Points, int Count, float Tension = 0.5f);
    TStatus DrawClosedCurve(const TGPPen* Pen, const TGPPointF* Points, int Count, float Tension = 0.5f);
    TStatus DrawPath(const TGPPen* Pen, const TGPGraphicsPath* Path);

    TStatus FillRectangle(const TGPBrush* Brush, float X, float Y, float Width, float Height);
    TStatus FillRectangle(const TGPBrush* Brush, const TGPRectF& Rect);
    TStatus FillRectangles(const TGPBrush* Brush, const TGPRectF* Rects, int Count);
    TStatus FillPolygon(
        const TGPBrush* Brush, const TGPPointF* Points, int Count, FillMode Mode = FillModeAlternate);
    TStatus FillEllipse(const TGPBrush* Brush, float X, float Y, float Width, float Height);
    TStatus FillEllipse(const TGPBrush* Brush, const TGPRectF& Rect);
    TStatus FillPie(const TGPBrush* Brush, const TGPRectF& Rect, float StartAngle, float SweepAngle);
    TStatus FillClosedCurve(const TGPBrush* Brush, const TGPPointF* Points, int Count, float Tension = 0.5f);
    TStatus FillPath(const TGPBrush* Brush, const TGPGraphicsPath* Path);
    TStatus FillRegion(const TGPBrush* Brush, const TGPRegion* Region);

    // Images: at their pixel size, scaled into a rectangle, or a source part
    // through attributes.
    TStatus DrawImage(const TGPImage* Image, float X, float Y);
    TStatus DrawImage(const TGPImage* Image, float X, float Y, float Width, float Height);
    TStatus DrawImage(const TGPImage* Image, const TGPRectF& Rect);
    TStatus DrawImage(const TGPImage* Image, const TGPRectF& DestRect, float SrcX, float SrcY, float SrcWidth,
        float SrcHeight, Unit_ SrcUnit, const TGPImageAttributes* Attributes = nullptr);
    TStatus DrawImage(const TGPImage* Image, const TGPRect& DestRect, int SrcX, int SrcY, int SrcWidth,
        int SrcHeight, Unit_ SrcUnit, const TGPImageAttributes* Attributes = nullptr);

    // Text. Length -1 takes the whole string; a layout rectangle of width
    // (height) 0 does not wrap (limit) the text.
    TStatus DrawString(const QString& Text, int Length, const TGPFont* Font, const TGPRectF& LayoutRect,
        const TGPStringFormat* Format, const TGPBrush* Brush);
    TStatus DrawString(
        const QString& Text, int Length, const TGPFont* Font, const TGPPointF& Origin, const TGPBrush* Brush);
    TStatus DrawString(const QString& Text, int Length, const TGPFont* Font, const TGPPointF& Origin,
        const TGPStringFormat* Format, const TGPBrush* Brush);
    TStatus MeasureString(const QString& Text, int Length, const TGPFont* Font, const TGPRectF& LayoutRect,
        const TGPStringFormat* Format, TGPRectF& BoundingBox, int* CodepointsFitted = nullptr,
        int* LinesFilled = nullptr) const;
    TStatus MeasureString(const QString& Text, int Length, const TGPFont* Font, const TGPRectF& LayoutRect,
        TGPRectF& BoundingBox) const;
    TStatus MeasureString(const QString& Text, int Length, const TGPFont* Font, const TGPPointF& Origin,
        TGPRectF& BoundingBox) const;
    TStatus MeasureString(const QString& Text, int Length, const TGPFont* Font, const TGPPointF& Origin,
        const TGPStringFormat* Format, TGPRectF& BoundingBox) const;

    // Additions for the controls.
    // A new font for a class-library font (the caller frees it): mapped
    // family, "Arial" when the family or style is missing, size in points,
    // bold 1 + italic 2 + underline 4.
    TGPFont* MakeFont(const TFont* Font) const;
    int TextHeight(const QString& Text, const TFont* Font);
    int TextWidth(const QString& Text, const TFont* Font);
    // The counterpart of the classic text call for the markup engine: only
    // DT_CALCRECT of Format is looked at; returns the text height.
    int DrawText(const QString& Text, int Count, TRect& Rect, const TFont* Font, unsigned Format,
        TColor BkColor = clNone);

private:
    struct TState;
    void Init();
    void ApplyRenderHints();
    void ApplyClip();
    // The painter transform for geometry: the world transform plus the
    // pixel-centre convention of the pixel offset mode.
    QTransform GeometryTransform() const;
    // What can be painted, in device pixels.
    QRectF VisibleRect() const;
    TGPPaintContext Context() const;
    void CombineClip(const QPainterPath& DeviceShape, CombineMode Mode);
    TStatus Fill(const TGPBrush* Brush, const QPainterPath& Shape);
    TStatus Stroke(const TGPPen* Pen, const QPainterPath& Shape);
    TStatus DrawImageInternal(const TGPImage* Image, const QRectF& Dest, const QRectF& Source,
        const TGPImageAttributes* Attributes);

    QPainter* FPainter = nullptr;
    bool FOwnsPainter = false;
    // The painter's transform and clip when it was handed to us: our
    // device pixels are its coordinates then.
    QTransform FBase;
    bool FHasExternalClip = false;
    QPainterPath FExternalClip;
    QPoint FRenderingOrigin;
    SmoothingMode FSmoothing = SmoothingModeDefault;
    PixelOffsetMode FPixelOffset = PixelOffsetModeDefault;
    CompositingMode FCompositing = CompositingModeSourceOver;
    CompositingQuality FCompositingQuality = CompositingQualityDefault;
    InterpolationMode FInterpolation = InterpolationModeBilinear;
    TextRenderingHint FTextHint = TextRenderingHintSystemDefault;
    QTransform FWorld;
    bool FClipInfinite = true;
    QPainterPath FClip; // device pixels
    std::vector<std::unique_ptr<TState>> FSaved;
    unsigned FNextState = 1;
};

// The one text-format bit TGPGraphics::DrawText looks at.
constexpr unsigned DT_CALCRECT = 1024;

