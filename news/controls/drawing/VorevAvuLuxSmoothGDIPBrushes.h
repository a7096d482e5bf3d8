#pragma once
// Brushes and pens.

#include "drawing/VorevAvuLuxSmoothGDIPPaths.h"

// ---------------------------------------------------------------- brushes

// What a brush needs to paint on a painter whose coordinates are the
// device pixels of the graphics object: World maps world coordinates to
// device pixels; Geometry adds the pixel-centre convention of the pixel
// offset mode (outlines and gradients use it, images and textures not);
// Visible bounds the area that can be painted (device pixels).
struct TGPPaintContext {
    QPainter* Painter = nullptr;
    QTransform World;
    QTransform Geometry;
    QRectF Visible;
    // Where hatch cells start (device pixels).
    QPoint RenderingOrigin;
};

class TGPBrush : public TGdiplusBase {
public:
    ~TGPBrush() override;
    TGPBrush(const TGPBrush&) = delete;
    TGPBrush& operator=(const TGPBrush&) = delete;
    virtual TGPBrush* Clone() const = 0;
    BrushType GetType() const { return FType; }

    // Fills Shape (device pixels; the painter's transform is the device's).
    virtual void FillShape(const TGPPaintContext& C, const QPainterPath& Shape) const;
    // The brush as a Qt brush in device pixels (used for fills and text).
    virtual QBrush QtBrush(const TGPPaintContext& C) const = 0;
    // False for a brush that could not be made (a gradient over an empty
    // rectangle, a texture without an image): it paints nothing.
    virtual bool IsUsable() const { return true; }

protected:
    explicit TGPBrush(BrushType AType)
        : FType(AType)
    {
    }

private:
    BrushType FType;
};

class TGPSolidBrush : public TGPBrush {
public:
    explicit TGPSolidBrush(ARGB Color);
    TGPBrush* Clone() const override;
    TStatus GetColor(ARGB& Color) const;
    ARGB Color() const { return FColor; }
    TStatus SetColor(ARGB Color);
    QBrush QtBrush(const TGPPaintContext& C) const override;

private:
    ARGB FColor;
};

class TGPHatchBrush : public TGPBrush {
public:
    TGPHatchBrush(HatchStyle Style, ARGB ForeColor, ARGB BackColor = MakeColor(255, 0, 0, 0));
    TGPBrush* Clone() const override;
    HatchStyle GetHatchStyle() const { return FStyle; }
    TStatus GetForegroundColor(ARGB& Color) const;
    TStatus GetBackgroundColor(ARGB& Color) const;
    QBrush QtBrush(const TGPPaintContext& C) const override;

    // The 8 by 8 cell of a style in the two colours (pixel (0, 0) is the
    // cell's top left, aligned to the device origin when painting).
    static QImage PatternImage(HatchStyle Style, ARGB ForeColor, ARGB BackColor);
    // Whether the cell pixel (X, Y) of a style is foreground.
    static bool PatternBit(HatchStyle Style, int X, int Y);

private:
    HatchStyle FStyle;
    ARGB FFore;
    ARGB FBack;
};

// Brushes with a transform of their own (brush coordinates to world).
class TGPTransformBrush : public TGPBrush {
public:
    TStatus SetTransform(const TGPMatrix* Matrix);
    TStatus GetTransform(TGPMatrix* Matrix) const;
    TStatus ResetTransform();
    TStatus MultiplyTransform(const TGPMatrix* Matrix, MatrixOrder Order = MatrixOrderPrepend);
    TStatus TranslateTransform(float Dx, float Dy, MatrixOrder Order = MatrixOrderPrepend);
    TStatus ScaleTransform(float Sx, float Sy, MatrixOrder Order = MatrixOrderPrepend);
    TStatus RotateTransform(float Angle, MatrixOrder Order = MatrixOrderPrepend);

protected:
    using TGPBrush::TGPBrush;
    QTransform FTransform;
};

// Colour stops shared by the gradient brushes: blend factors at positions,
// or preset interpolation colours; positions run from 0 to 1.
struct TGPGradientStops {
    std::vector<float> BlendFactors;
    std::vector<float> BlendPositions;
    std::vector<ARGB> PresetColors;
    std::vector<float> PresetPositions;
    bool GammaCorrection = false;
    // The colour at position T (0 .. 1) between From (T = 0) and To (T = 1),
    // premultiplied.
    QRgb ColorAt(float T, ARGB From, ARGB To) const;
};

// The gradient brushes share blends, preset colours and gamma correction.
class TGPGradientBrush : public TGPTransformBrush {
public:
    TStatus SetGammaCorrection(bool UseGammaCorrection);
    bool GetGammaCorrection() const { return FStops.GammaCorrection; }
    // Positions run from 0 to 1 (first to last, or outline to centre).
    TStatus SetBlend(const float* BlendFactors, const float* BlendPositions, int Count);
    int GetBlendCount() const { return int(FStops.BlendFactors.size()); }
    TStatus SetInterpolationColors(const ARGB* PresetColors, const float* BlendPositions, int Count);
    int GetInterpolationColorCount() const { return int(FStops.PresetColors.size()); }
    TStatus SetBlendBellShape(float Focus, float Scale = 1.0f);
    TStatus SetBlendTriangularShape(float Focus, float Scale = 1.0f);

protected:
    using TGPTransformBrush::TGPTransformBrush;
    TGPGradientStops FStops;
};

class TGPLinearGradientBrush : public TGPGradientBrush {
public:
    TGPLinearGradientBrush(const TGPPointF& Point1, const TGPPointF& Point2, ARGB Color1, ARGB Color2);
    TGPLinearGradientBrush(const TGPRectF& Rect, ARGB Color1, ARGB Color2, LinearGradientMode Mode);
    // Angle in degrees clockwise; with IsAngleScalable the angle is taken in
    // the rectangle's own proportions (45 degrees runs corner to corner).
    TGPLinearGradientBrush(
        const TGPRectF& Rect, ARGB Color1, ARGB Color2, float Angle, bool IsAngleScalable = false);
    TGPBrush* Clone() const override;

    TStatus SetLinearColors(ARGB Color1, ARGB Color2);
    TStatus GetLinearColors(ARGB* Colors) const;
    TStatus GetRectangle(TGPRectF& Rect) const;
    TStatus SetWrapMode(WrapMode Mode);
    WrapMode GetWrapMode() const { return FWrapMode; }

    QBrush QtBrush(const TGPPaintContext& C) const override;
    // The gradient position (0 at the first colour, 1 at the second; outside
    // the band it wraps) of a point in brush coordinates.
    float PositionAt(const QPointF& P) const;
    bool IsUsable() const override;

private:
    TGPLinearGradientBrush()
        : TGPGradientBrush(BrushTypeLinearGradient)
    {
    }
    TGPRectF FRect;
    ARGB FColor1 = 0, FColor2 = 0;
    // Maps gradient space (position along x, 0..1) to brush coordinates.
    QTransform FGradientToBrush;
    WrapMode FWrapMode = WrapModeTile;
};

class TGPPathGradientBrush : public TGPGradientBrush {
public:
    explicit TGPPathGradientBrush(const TGPGraphicsPath* Path);
    TGPPathGradientBrush(const TGPPointF* Points, int Count, WrapMode Mode = WrapModeClamp);
    TGPBrush* Clone() const override;

    TStatus GetCenterColor(ARGB& Color) const;
    TStatus SetCenterColor(ARGB Color);
    TStatus GetCenterPoint(TGPPointF& Point) const;
    TStatus SetCenterPoint(const TGPPointF& Point);
    int GetPointCount() const;
    int GetSurroundColorCount() const { return int(FSurround.size()); }
    // Count is in/out as in the classic call: colours taken.
    TStatus SetSurroundColors(const ARGB* Colors, int& Count);
    TStatus GetSurroundColors(ARGB* Colors, int& Count) const;
    TStatus GetRectangle(TGPRectF& Rect) const;
    // Positions: 0 is the outline, 1 the centre point.
    TStatus SetWrapMode(WrapMode Mode);
    WrapMode GetWrapMode() const { return FWrapMode; }

    void FillShape(const TGPPaintContext& C, const QPainterPath& Shape) const override;
    QBrush QtBrush(const TGPPaintContext& C) const override;
    // The premultiplied colour at a point in brush coordinates, and whether
    // the brush paints there: inside the outline, and up to a pixel outside
    // it (in the outline's colour, for anti-aliased edges); further out a
    // clamped brush paints nothing.
    bool ColorAt(const QPointF& P, QRgb& Color) const;
    bool IsUsable() const override;

private:
    TGPPathGradientBrush()
        : TGPGradientBrush(BrushTypePathGradient)
    {
    }
    void SetOutline(const QPolygonF& Outline);
    // Renders the gradient over Area (painter units) into a picture of
    // Pixels.
    QImage Render(const TGPPaintContext& C, const QRectF& Area, QSize Pixels) const;
    QBrush DeviceBrush(const TGPPaintContext& C, const QRect& Area) const;
    static qreal DeviceRatio(const TGPPaintContext& C);

    QPolygonF FOutline; // closed, in brush coordinates
    QPainterPath FOutlinePath;
    QPointF FCenter;
    ARGB FCenterColor = MakeColor(255, 0, 0, 0);
    std::vector<ARGB> FSurround { MakeColor(255, 255, 255, 255) };
    WrapMode FWrapMode = WrapModeClamp;
};

class TGPTextureBrush : public TGPTransformBrush {
public:
    explicit TGPTextureBrush(const TGPImage* Image, WrapMode Mode = WrapModeTile);
    TGPTextureBrush(const TGPImage* Image, WrapMode Mode, const TGPRectF& DstRect);
    TGPBrush* Clone() const override;

    TStatus SetWrapMode(WrapMode Mode);
    WrapMode GetWrapMode() const { return FWrapMode; }
    const QImage& Image() const { return FImage; }

    void FillShape(const TGPPaintContext& C, const QPainterPath& Shape) const override;
    QBrush QtBrush(const TGPPaintContext& C) const override;
    bool IsUsable() const override;

private:
    TGPTextureBrush()
        : TGPTransformBrush(BrushTypeTextureFill)
    {
    }
    QImage FImage;
    WrapMode FWrapMode = WrapModeTile;
};

// ---------------------------------------------------------------- pens

class TGPPen : public TGdiplusBase {
public:
    TGPPen(ARGB Color, float Width = 1.0f);
    TGPPen(const TGPBrush* Brush, float Width = 1.0f);
    ~TGPPen() override;
    TGPPen(const TGPPen&) = delete;
    TGPPen& operator=(const TGPPen&) = delete;
    TGPPen* Clone() const;

    TStatus SetWidth(float Width);
    float GetWidth() const { return FWidth; }
    TStatus SetColor(ARGB Color);
    TStatus GetColor(ARGB& Color) const;
    TStatus SetBrush(const TGPBrush* Brush);
    TStatus SetLineCap(LineCap StartCap, LineCap EndCap, DashCap ADashCap);
    TStatus SetStartCap(LineCap Cap);
    TStatus SetEndCap(LineCap Cap);
    TStatus SetDashCap(DashCap Cap);
    LineCap GetStartCap() const { return FStartCap; }
    LineCap GetEndCap() const { return FEndCap; }
    TStatus SetLineJoin(LineJoin Join);
    LineJoin GetLineJoin() const { return FLineJoin; }
    TStatus SetMiterLimit(float Limit);
    TStatus SetDashStyle(DashStyle Style);
    DashStyle GetDashStyle() const { return FDashStyle; }
    TStatus SetDashOffset(float Offset);
    // Lengths in pen widths, dash and gap alternating.
    TStatus SetDashPattern(const float* DashArray, int Count);

    // The area the pen covers along Shape (world coordinates), in device
    // pixels; a width of 0 is one device pixel wide.
    QPainterPath StrokeOutline(const QPainterPath& Shape, const QTransform& Geometry) const;
    // The brush the outline is filled with (a solid one for a colour pen).
    const TGPBrush* Brush() const;

private:
    ARGB FColor = 0;
    float FWidth = 1;
    std::unique_ptr<TGPBrush> FBrush;
    mutable std::unique_ptr<TGPBrush> FSolid;
    LineCap FStartCap = LineCapFlat;
    LineCap FEndCap = LineCapFlat;
    DashCap FDashCap = DashCapFlat;
    LineJoin FLineJoin = LineJoinMiter;
    float FMiterLimit = 10;
    DashStyle FDashStyle = DashStyleSolid;
    float FDashOffset = 0;
    std::vector<float> FDashPattern;
};

