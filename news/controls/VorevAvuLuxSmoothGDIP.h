#pragma once
// Object access to the anti-aliased drawing layer: graphics, paths, regions,
// matrices, pens, brushes, images, fonts and string formats with the
// classic GDI+ object model, written over QPainter; value routines; the
// text routines of the markup engine; and TLuxGDIPPicture, the picture class
// every image of the controls lives in.

#include "classlib/Classes.h"
#include "classlib/Graphics.h"
#include "classlib/SysUtils.h"
#include "classlib/Types.h"

#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

class QIODevice;
class QPainter;
class QPaintDevice;

// ---------------------------------------------------------------- status and enumerations

enum Status : int {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};
using TStatus = Status;

enum FillMode : int { FillModeAlternate = 0, FillModeWinding = 1 };

enum Unit_ : int {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6,
};
using TUnit = Unit_;

enum QualityMode : int {
    QualityModeInvalid = -1,
    QualityModeDefault = 0,
    QualityModeLow = 1,
    QualityModeHigh = 2,
};

enum SmoothingMode : int {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    SmoothingModeAntiAlias8x8 = 5,
};

enum CompositingMode : int { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };

enum CompositingQuality : int {
    CompositingQualityInvalid = -1,
    CompositingQualityDefault = 0,
    CompositingQualityHighSpeed = 1,
    CompositingQualityHighQuality = 2,
    CompositingQualityGammaCorrected = 3,
    CompositingQualityAssumeLinear = 4,
};

enum InterpolationMode : int {
    InterpolationModeInvalid = -1,
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};

enum PixelOffsetMode : int {
    PixelOffsetModeInvalid = -1,
    PixelOffsetModeDefault = 0,
    PixelOffsetModeHighSpeed = 1,
    PixelOffsetModeHighQuality = 2,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4,
};

enum TextRenderingHint : int {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

enum HatchStyle : int {
    HatchStyleHorizontal = 0,
    HatchStyleVertical = 1,
    HatchStyleForwardDiagonal = 2,
    HatchStyleBackwardDiagonal = 3,
    HatchStyleCross = 4,
    HatchStyleDiagonalCross = 5,
    HatchStyle05Percent = 6,
    HatchStyle10Percent = 7,
    HatchStyle20Percent = 8,
    HatchStyle25Percent = 9,
    HatchStyle30Percent = 10,
    HatchStyle40Percent = 11,
    HatchStyle50Percent = 12,
    HatchStyle60Percent = 13,
    HatchStyle70Percent = 14,
    HatchStyle75Percent = 15,
    HatchStyle80Percent = 16,
    HatchStyle90Percent = 17,
    HatchStyleLightDownwardDiagonal = 18,
    HatchStyleLightUpwardDiagonal = 19,
    HatchStyleDarkDownwardDiagonal = 20,
    HatchStyleDarkUpwardDiagonal = 21,
    HatchStyleWideDownwardDiagonal = 22,
    HatchStyleWideUpwardDiagonal = 23,
    HatchStyleLightVertical = 24,
    HatchStyleLightHorizontal = 25,
    HatchStyleNarrowVertical = 26,
    HatchStyleNarrowHorizontal = 27,
    HatchStyleDarkVertical = 28,
    HatchStyleDarkHorizontal = 29,
    HatchStyleDashedDownwardDiagonal = 30,
    HatchStyleDashedUpwardDiagonal = 31,
    HatchStyleDashedHorizontal = 32,
    HatchStyleDashedVertical = 33,
    HatchStyleSmallConfetti = 34,
    HatchStyleLargeConfetti = 35,
    HatchStyleZigZag = 36,
    HatchStyleWave = 37,
    HatchStyleDiagonalBrick = 38,
    HatchStyleHorizontalBrick = 39,
    HatchStyleWeave = 40,
    HatchStylePlaid = 41,
    HatchStyleDivot = 42,
    HatchStyleDottedGrid = 43,
    HatchStyleDottedDiamond = 44,
    HatchStyleShingle = 45,
    HatchStyleTrellis = 46,
    HatchStyleSphere = 47,
    HatchStyleSmallGrid = 48,
    HatchStyleSmallCheckerBoard = 49,
    HatchStyleLargeCheckerBoard = 50,
    HatchStyleOutlinedDiamond = 51,
    HatchStyleSolidDiamond = 52,
    HatchStyleTotal = 53,
    HatchStyleLargeGrid = HatchStyleCross,
    HatchStyleMin = HatchStyleHorizontal,
    HatchStyleMax = HatchStyleTotal - 1,
};

enum DashStyle : int {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
    DashStyleCustom = 5,
};

enum DashCap : int { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };

enum LineCap : int {
    LineCapFlat = 0,
    LineCapSquare = 1,
    LineCapRound = 2,
    LineCapTriangle = 3,
    LineCapNoAnchor = 0x10,
    LineCapSquareAnchor = 0x11,
    LineCapRoundAnchor = 0x12,
    LineCapDiamondAnchor = 0x13,
    LineCapArrowAnchor = 0x14,
    LineCapCustom = 0xff,
};

enum LineJoin : int { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };

enum WrapMode : int {
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4,
};

enum LinearGradientMode : int {
    LinearGradientModeHorizontal = 0,
    LinearGradientModeVertical = 1,
    LinearGradientModeForwardDiagonal = 2,
    LinearGradientModeBackwardDiagonal = 3,
};

enum CombineMode : int {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};

enum MatrixOrder : int { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };

enum StringAlignment : int { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

enum StringTrimming : int {
    StringTrimmingNone = 0,
    StringTrimmingCharacter = 1,
    StringTrimmingWord = 2,
    StringTrimmingEllipsisCharacter = 3,
    StringTrimmingEllipsisWord = 4,
    StringTrimmingEllipsisPath = 5,
};

enum HotkeyPrefix : int { HotkeyPrefixNone = 0, HotkeyPrefixShow = 1, HotkeyPrefixHide = 2 };

// String format flag bits.
enum StringFormatFlags : int {
    StringFormatFlagsDirectionRightToLeft = 0x00000001,
    StringFormatFlagsDirectionVertical = 0x00000002,
    StringFormatFlagsNoFitBlackBox = 0x00000004,
    StringFormatFlagsDisplayFormatControl = 0x00000020,
    StringFormatFlagsNoFontFallback = 0x00000400,
    StringFormatFlagsMeasureTrailingSpaces = 0x00000800,
    StringFormatFlagsNoWrap = 0x00001000,
    StringFormatFlagsLineLimit = 0x00002000,
    StringFormatFlagsNoClip = 0x00004000,
};

// Font style bits.
enum FontStyle : int {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

enum ColorAdjustType : int {
    ColorAdjustTypeDefault = 0,
    ColorAdjustTypeBitmap = 1,
    ColorAdjustTypeBrush = 2,
    ColorAdjustTypePen = 3,
    ColorAdjustTypeText = 4,
    ColorAdjustTypeCount = 5,
    ColorAdjustTypeAny = 6,
};

enum ColorMatrixFlags : int {
    ColorMatrixFlagsDefault = 0,
    ColorMatrixFlagsSkipGrays = 1,
    ColorMatrixFlagsAltGray = 2,
};

enum BrushType : int {
    BrushTypeSolidColor = 0,
    BrushTypeHatchFill = 1,
    BrushTypeTextureFill = 2,
    BrushTypePathGradient = 3,
    BrushTypeLinearGradient = 4,
};

enum ImageType : int { ImageTypeUnknown = 0, ImageTypeBitmap = 1, ImageTypeMetafile = 2 };

enum RotateFlipType : int {
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1,
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7,
    RotateNoneFlipY = Rotate180FlipX,
    Rotate90FlipY = Rotate270FlipX,
    Rotate180FlipY = RotateNoneFlipX,
    Rotate270FlipY = Rotate90FlipX,
    RotateNoneFlipXY = Rotate180FlipNone,
    Rotate90FlipXY = Rotate270FlipNone,
    Rotate180FlipXY = RotateNoneFlipNone,
    Rotate270FlipXY = Rotate90FlipNone,
};

// Pixel formats: bits 8-15 hold the depth.
using PixelFormat = int;
constexpr PixelFormat PixelFormatIndexed = 0x00010000;
constexpr PixelFormat PixelFormatGDI = 0x00020000;
constexpr PixelFormat PixelFormatAlpha = 0x00040000;
constexpr PixelFormat PixelFormatPAlpha = 0x00080000;
constexpr PixelFormat PixelFormatExtended = 0x00100000;
constexpr PixelFormat PixelFormatCanonical = 0x00200000;
constexpr PixelFormat PixelFormatUndefined = 0;
constexpr PixelFormat PixelFormatDontCare = 0;
constexpr PixelFormat PixelFormat1bppIndexed = 1 | (1 << 8) | PixelFormatIndexed | PixelFormatGDI;
constexpr PixelFormat PixelFormat4bppIndexed = 2 | (4 << 8) | PixelFormatIndexed | PixelFormatGDI;
constexpr PixelFormat PixelFormat8bppIndexed = 3 | (8 << 8) | PixelFormatIndexed | PixelFormatGDI;
constexpr PixelFormat PixelFormat16bppGrayScale = 4 | (16 << 8) | PixelFormatExtended;
constexpr PixelFormat PixelFormat16bppRGB555 = 5 | (16 << 8) | PixelFormatGDI;
constexpr PixelFormat PixelFormat16bppRGB565 = 6 | (16 << 8) | PixelFormatGDI;
constexpr PixelFormat PixelFormat16bppARGB1555 = 7 | (16 << 8) | PixelFormatAlpha | PixelFormatGDI;
constexpr PixelFormat PixelFormat24bppRGB = 8 | (24 << 8) | PixelFormatGDI;
constexpr PixelFormat PixelFormat32bppRGB = 9 | (32 << 8) | PixelFormatGDI;
constexpr PixelFormat PixelFormat32bppARGB
    = 10 | (32 << 8) | PixelFormatAlpha | PixelFormatGDI | PixelFormatCanonical;
constexpr PixelFormat PixelFormat32bppPARGB
    = 11 | (32 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatGDI;
constexpr PixelFormat PixelFormat48bppRGB = 12 | (48 << 8) | PixelFormatExtended;
constexpr PixelFormat PixelFormat64bppARGB
    = 13 | (64 << 8) | PixelFormatAlpha | PixelFormatCanonical | PixelFormatExtended;
constexpr PixelFormat PixelFormat64bppPARGB
    = 14 | (64 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatExtended;

constexpr int GetPixelFormatSize(PixelFormat Format)
{
    return (Format >> 8) & 0xff;
}
constexpr bool IsIndexedPixelFormat(PixelFormat Format)
{
    return (Format & PixelFormatIndexed) != 0;
}
constexpr bool IsAlphaPixelFormat(PixelFormat Format)
{
    return (Format & PixelFormatAlpha) != 0;
}

// Image flag bits.
constexpr unsigned ImageFlagsNone = 0;
constexpr unsigned ImageFlagsScalable = 0x0001;
constexpr unsigned ImageFlagsHasAlpha = 0x0002;
constexpr unsigned ImageFlagsHasTranslucent = 0x0004;
constexpr unsigned ImageFlagsColorSpaceRGB = 0x0010;
constexpr unsigned ImageFlagsColorSpaceGRAY = 0x0040;
constexpr unsigned ImageFlagsHasRealPixelSize = 0x2000;

// The file format of a decoded image.
enum class TGPImageFormat : uint8_t {
    ifUndefined,
    ifMemoryBMP,
    ifBMP,
    ifEMF,
    ifWMF,
    ifJPEG,
    ifPNG,
    ifGIF,
    ifTIFF,
    ifEXIF,
    ifIcon,
};

// Encoder choice for saving.
enum class TImageType : uint8_t { itPNG, itBMP, itJPEG, itTIFF, itGIF };

using GraphicsState = unsigned;
using GraphicsContainer = unsigned;

// ---------------------------------------------------------------- values

using ARGB = uint32_t;

struct TGPPointF {
    float X = 0;
    float Y = 0;
    constexpr TGPPointF() = default;
    constexpr TGPPointF(float AX, float AY)
        : X(AX)
        , Y(AY)
    {
    }
    constexpr bool operator==(const TGPPointF&) const = default;
};

struct TGPPoint {
    int X = 0;
    int Y = 0;
    constexpr TGPPoint() = default;
    constexpr TGPPoint(int AX, int AY)
        : X(AX)
        , Y(AY)
    {
    }
    constexpr bool operator==(const TGPPoint&) const = default;
};

struct TGPSizeF {
    float Width = 0;
    float Height = 0;
    constexpr TGPSizeF() = default;
    constexpr TGPSizeF(float AWidth, float AHeight)
        : Width(AWidth)
        , Height(AHeight)
    {
    }
    constexpr bool operator==(const TGPSizeF&) const = default;
};

struct TGPSize {
    int Width = 0;
    int Height = 0;
    constexpr TGPSize() = default;
    constexpr TGPSize(int AWidth, int AHeight)
        : Width(AWidth)
        , Height(AHeight)
    {
    }
    constexpr bool operator==(const TGPSize&) const = default;
};

struct TGPRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    constexpr TGPRect() = default;
    constexpr TGPRect(int AX, int AY, int AWidth, int AHeight)
        : X(AX)
        , Y(AY)
        , Width(AWidth)
        , Height(AHeight)
    {
    }
    constexpr bool operator==(const TGPRect&) const = default;
};

struct TGPRectF {
    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;
    constexpr TGPRectF() = default;
    constexpr TGPRectF(float AX, float AY, float AWidth, float AHeight)
        : X(AX)
        , Y(AY)
        , Width(AWidth)
        , Height(AHeight)
    {
    }
    // Integer rectangles widen silently, as the drawing calls accept both.
    constexpr TGPRectF(const TGPRect& R)
        : X(float(R.X))
        , Y(float(R.Y))
        , Width(float(R.Width))
        , Height(float(R.Height))
    {
    }
    constexpr bool operator==(const TGPRectF&) const = default;
};

// ARGB: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
constexpr ARGB MakeColor(uint8_t A, uint8_t R, uint8_t G, uint8_t B)
{
    return (ARGB(A) << 24) | (ARGB(R) << 16) | (ARGB(G) << 8) | ARGB(B);
}
constexpr ARGB MakeColor(uint8_t R, uint8_t G, uint8_t B)
{
    return MakeColor(255, R, G, B);
}
// Resolves Color to RGB first (system colours through the palette).
ARGB MakeColor(uint8_t A, TColor Color);
inline ARGB ColorToARGB(TColor Color)
{
    return MakeColor(255, Color);
}
constexpr uint8_t GetAlpha(ARGB Color)
{
    return uint8_t(Color >> 24);
}
constexpr uint8_t GetRed(ARGB Color)
{
    return uint8_t(Color >> 16);
}
constexpr uint8_t GetGreen(ARGB Color)
{
    return uint8_t(Color >> 8);
}
constexpr uint8_t GetBlue(ARGB Color)
{
    return uint8_t(Color);
}
// A straight (not premultiplied) QColor of an ARGB value and back.
QColor ARGBToQColor(ARGB Color);
ARGB QColorToARGB(const QColor& Color);

constexpr TGPRect MakeRect(int X, int Y, int Width, int Height)
{
    return TGPRect { X, Y, Width, Height };
}
constexpr TGPRectF MakeRect(float X, float Y, float Width, float Height)
{
    return TGPRectF(X, Y, Width, Height);
}
// Any other mix of numbers gives the floating-point rectangle.
template <typename A, typename B, typename C, typename D>
requires(std::is_arithmetic_v<A>&& std::is_arithmetic_v<B>&& std::is_arithmetic_v<C>&&
        std::is_arithmetic_v<D>) constexpr TGPRectF MakeRect(A X, B Y, C Width, D Height)
{
    return TGPRectF(float(X), float(Y), float(Width), float(Height));
}
// The class library's rectangle (exclusive right/bottom) as X, Y, width, height.
TGPRectF MakeRect(const TRect& R);

constexpr TGPPoint MakePoint(int X, int Y)
{
    return TGPPoint { X, Y };
}
constexpr TGPPointF MakePoint(float X, float Y)
{
    return TGPPointF { X, Y };
}
template <typename A, typename B>
requires(std::is_arithmetic_v<A>&& std::is_arithmetic_v<B>) constexpr TGPPointF MakePoint(A X, B Y)
{
    return TGPPointF { float(X), float(Y) };
}
constexpr TGPSizeF MakeSize(float Width, float Height)
{
    return TGPSizeF { Width, Height };
}

QRectF ToQRectF(const TGPRectF& R);
TGPRectF FromQRectF(const QRectF& R);

// ---------------------------------------------------------------- base

class TGdiplusBase {
public:
    virtual ~TGdiplusBase();
    // The status of the last failing call; reading it resets it to Ok.
    TStatus GetLastStatus() const;

protected:
    // Remembers any status other than Ok and returns the status given.
    TStatus SetStatus(TStatus S) const;

private:
    mutable TStatus FLastResult = Ok;
};

class TGPGraphics;
class TGPImage;
class TGPBitmap;
class TGPBrush;
class TGPPen;
class TGPMatrix;
class TGPRegion;
class TGPGraphicsPath;
class TGPFontFamily;
class TGPFont;
class TGPStringFormat;
class TGPImageAttributes;

// ---------------------------------------------------------------- matrix

class TGPMatrix : public TGdiplusBase {
public:
    TGPMatrix();
    TGPMatrix(float M11, float M12, float M21, float M22, float Dx, float Dy);
    // Maps Rect onto the parallelogram of three points (upper left, upper
    // right, lower left).
    TGPMatrix(const TGPRectF& Rect, const TGPPointF* DstPlg);
    explicit TGPMatrix(const QTransform& T);

    TGPMatrix* Clone() const;
    // M11, M12, M21, M22, Dx, Dy.
    TStatus GetElements(float* M) const;
    TStatus SetElements(float M11, float M12, float M21, float M22, float Dx, float Dy);
    float OffsetX() const;
    float OffsetY() const;
    TStatus Reset();
    TStatus Multiply(const TGPMatrix* Matrix, MatrixOrder Order = MatrixOrderPrepend);
    TStatus Translate(float OffsetX, float OffsetY, MatrixOrder Order = MatrixOrderPrepend);
    TStatus Scale(float ScaleX, float ScaleY, MatrixOrder Order = MatrixOrderPrepend);
    // Degrees, clockwise on screen.
    TStatus Rotate(float Angle, MatrixOrder Order = MatrixOrderPrepend);
    TStatus RotateAt(float Angle, const TGPPointF& Center, MatrixOrder Order = MatrixOrderPrepend);
    TStatus Shear(float ShearX, float ShearY, MatrixOrder Order = MatrixOrderPrepend);
    TStatus Invert();
    TStatus TransformPoints(TGPPointF* Pts, int Count = 1) const;
    TStatus TransformVectors(TGPPointF* Pts, int Count = 1) const;
    bool IsInvertible() const;
    bool IsIdentity() const;
    bool Equals(const TGPMatrix* Matrix) const;

    const QTransform& Transform() const { return FTransform; }
    void SetTransform(const QTransform& T) { FTransform = T; }

private:
    QTransform FTransform;
};

// ---------------------------------------------------------------- paths

class TGPGraphicsPath : public TGdiplusBase {
public:
    explicit TGPGraphicsPath(FillMode AFillMode = FillModeAlternate);
    TGPGraphicsPath(const TGPGraphicsPath&) = delete;
    TGPGraphicsPath& operator=(const TGPGraphicsPath&) = delete;

    TGPGraphicsPath* Clone() const;
    TStatus Reset();
    FillMode GetFillMode() const { return FFillMode; }
    TStatus SetFillMode(FillMode Mode);
    TStatus StartFigure();
    TStatus CloseFigure();
    TStatus CloseAllFigures();

    // Open segments join the current figure: its last point is connected to
    // the segment's first point by a straight line.
    TStatus AddLine(float X1, float Y1, float X2, float Y2);
    TStatus AddLine(const TGPPointF& Pt1, const TGPPointF& Pt2);
    TStatus AddLines(const TGPPointF* Points, int Count);
    // Degrees, clockwise on screen from the positive x axis.
    TStatus AddArc(float X, float Y, float Width, float Height, float StartAngle, float SweepAngle);
    TStatus AddArc(const TGPRectF& Rect, float StartAngle, float SweepAngle);
    TStatus AddBezier(float X1, float Y1, float X2, float Y2, float X3, float Y3, float X4, float Y4);
    TStatus AddBezier(const TGPPointF& Pt1, const TGPPointF& Pt2, const TGPPointF& Pt3, const TGPPointF& Pt4);
    TStatus AddBeziers(const TGPPointF* Points, int Count);
    // Cardinal spline through the points.
    TStatus AddCurve(const TGPPointF* Points, int Count, float Tension = 0.5f);
    // Closed figures of their own.
    TStatus AddClosedCurve(const TGPPointF* Points, int Count, float Tension = 0.5f);
    TStatus AddRectangle(const TGPRectF& Rect);
    TStatus AddRectangles(const TGPRectF* Rects, int Count);
    TStatus AddEllipse(float X, float Y, float Width, float Height);
    TStatus AddEllipse(const TGPRectF& Rect);
    TStatus AddPie(float X, float Y, float Width, float Height, float StartAngle, float SweepAngle);
    TStatus AddPie(const TGPRectF& Rect, float StartAngle, float SweepAngle);
    TStatus AddPolygon(const TGPPointF* Points, int Count);
    TStatus AddPath(const TGPGraphicsPath* AddingPath, bool Connect);

    TStatus Transform(const TGPMatrix* Matrix);
    TStatus GetBounds(TGPRectF& Bounds, const TGPMatrix* Matrix = nullptr, const TGPPen* Pen = nullptr) const;
    TStatus GetLastPoint(TGPPointF& LastPoint) const;
    int GetPointCount() const;
    bool IsVisible(float X, float Y, const TGPGraphics* G = nullptr) const;
    bool IsVisible(const TGPPointF& Point, const TGPGraphics* G = nullptr) const;
    bool IsOutlineVisible(float X, float Y, const TGPPen* Pen, const TGPGraphics* G = nullptr) const;

    // The outline as a Qt path, with the fill rule of the fill mode.
    QPainterPath Path() const;

private:
    void JoinTo(const QPointF& P);
    QPainterPath FPath;
    FillMode FFillMode;
    bool FFigureOpen = false;
};

// ---------------------------------------------------------------- regions

class TGPRegion : public TGdiplusBase {
public:
    // Infinite.
    TGPRegion();
    explicit TGPRegion(const TGPRectF& Rect);
    explicit TGPRegion(const TGPRect& Rect);
    explicit TGPRegion(const TGPGraphicsPath* Path);
    TGPRegion(const TGPRegion&) = delete;
    TGPRegion& operator=(const TGPRegion&) = delete;

    TGPRegion* Clone() const;
    TStatus MakeInfinite();
    TStatus MakeEmpty();
    TStatus Intersect(const TGPRectF& Rect);
    TStatus Intersect(const TGPGraphicsPath* Path);
    TStatus Intersect(const TGPRegion* Region);
    TStatus Union(const TGPRectF& Rect);
    TStatus Union(const TGPGraphicsPath* Path);
    TStatus Union(const TGPRegion* Region);
    TStatus Xor(const TGPRectF& Rect);
    TStatus Xor(const TGPGraphicsPath* Path);
    TStatus Xor(const TGPRegion* Region);
    TStatus Exclude(const TGPRectF& Rect);
    TStatus Exclude(const TGPGraphicsPath* Path);
    TStatus Exclude(const TGPRegion* Region);
    TStatus Complement(const TGPRectF& Rect);
    TStatus Complement(const TGPGraphicsPath* Path);
    TStatus Complement(const TGPRegion* Region);
    TStatus Translate(float Dx, float Dy);
    TStatus Transform(const TGPMatrix* Matrix);
    TStatus GetBounds(TGPRectF& Rect, const TGPGraphics* G = nullptr) const;
    bool IsEmpty(const TGPGraphics* G = nullptr) const;
    bool IsInfinite(const TGPGraphics* G = nullptr) const;
    bool IsVisible(float X, float Y, const TGPGraphics* G = nullptr) const;
    bool Equals(const TGPRegion* Region, const TGPGraphics* G = nullptr) const;

    // The area as a Qt path (an infinite region is a very large rectangle).
    QPainterPath Path() const { return FPath; }
    void SetPath(const QPainterPath& P, bool Infinite = false);

private:
    void Combine(const QPainterPath& Other, CombineMode Mode);
    TStatus CombineWith(const TGPGraphicsPath* Path, CombineMode Mode);
    TStatus CombineWith(const TGPRegion* Region, CombineMode Mode);
    QPainterPath FPath;
    bool FInfinite = true;
};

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
    // Renders the gradient over DeviceRect (device pixels).
    QImage Render(const TGPPaintContext& C, const QRect& DeviceRect) const;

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

// ---------------------------------------------------------------- images

class TGPImage : public TGdiplusBase {
public:
    // Decodes a file, a stream (read from its current position to the end)
    // or bytes; undecodable data gives an image of 0 by 0 and a status.
    explicit TGPImage(const QString& FileName);
    explicit TGPImage(QIODevice* Stream);
    explicit TGPImage(const QByteArray& Data);
    explicit TGPImage(const QImage& Image, TGPImageFormat RawFormat = TGPImageFormat::ifMemoryBMP);
    ~TGPImage() override;
    TGPImage(const TGPImage&) = delete;
    TGPImage& operator=(const TGPImage&) = delete;

    static TGPImage* FromFile(const QString& FileName);
    static TGPImage* FromStream(QIODevice* Stream);
    virtual TGPImage* Clone() const;

    unsigned GetWidth() const;
    unsigned GetHeight() const;
    TGPImageFormat GetRawFormat() const { return FRawFormat; }
    PixelFormat GetPixelFormat() const { return FPixelFormat; }
    unsigned GetFlags() const;
    ImageType GetType() const;
    float GetHorizontalResolution() const;
    float GetVerticalResolution() const;
    TStatus GetPhysicalDimension(TGPSizeF& Size) const;
    TStatus RotateFlip(RotateFlipType Type);
    // Quality 0..100 for JPEG (clamped), ignored by the others.
    TStatus Save(const QString& FileName, TImageType Format, int Quality = 90) const;
    TStatus Save(QIODevice* Stream, TImageType Format, int Quality = 90) const;

    // The decoded pixels (ARGB32 premultiplied, or null).
    const QImage& Image() const { return FImage; }

protected:
    friend class TGPGraphics;
    void Decode(const QByteArray& Data);
    QImage FImage;
    TGPImageFormat FRawFormat = TGPImageFormat::ifUndefined;
    PixelFormat FPixelFormat = PixelFormatUndefined;
    unsigned FFlags = 0;
};

class TGPBitmap : public TGPImage {
public:
    TGPBitmap(int Width, int Height, PixelFormat Format = PixelFormat32bppARGB);
    explicit TGPBitmap(const QString& FileName);
    explicit TGPBitmap(QIODevice* Stream);
    explicit TGPBitmap(const QByteArray& Data);
    explicit TGPBitmap(const QImage& Image);
    TGPImage* Clone() const override;

    TStatus GetPixel(int X, int Y, ARGB& Color) const;
    TStatus SetPixel(int X, int Y, ARGB Color);
    // The pixels composed over Background, as an opaque image.
    TStatus GetHBITMAP(ARGB Background, QImage& Bitmap) const;
    // Writable pixels for drawing with a TGPGraphics.
    QImage* MutableImage() { return &FImage; }
};

// Colour adjustments applied when an image is drawn.
struct TColorMatrix {
    float M[5][5];
};

class TGPImageAttributes : public TGdiplusBase {
public:
    TGPImageAttributes();
    TGPImageAttributes* Clone() const;
    TStatus Reset(ColorAdjustType Type = ColorAdjustTypeDefault);
    // Pixels whose red, green and blue all lie between the two colours'
    // become transparent.
    TStatus SetColorKey(ARGB ColorLow, ARGB ColorHigh, ColorAdjustType Type = ColorAdjustTypeDefault);
    TStatus ClearColorKey(ColorAdjustType Type = ColorAdjustTypeDefault);
    TStatus SetColorMatrix(const TColorMatrix& Matrix, ColorMatrixFlags Flags = ColorMatrixFlagsDefault,
        ColorAdjustType Type = ColorAdjustTypeDefault);
    TStatus ClearColorMatrix(ColorAdjustType Type = ColorAdjustTypeDefault);
    TStatus SetGamma(float Gamma, ColorAdjustType Type = ColorAdjustTypeDefault);
    TStatus ClearGamma(ColorAdjustType Type = ColorAdjustTypeDefault);
    TStatus SetThreshold(float Threshold, ColorAdjustType Type = ColorAdjustTypeDefault);
    TStatus ClearThreshold(ColorAdjustType Type = ColorAdjustTypeDefault);
    // Pairs of old and new colours.
    TStatus SetRemapTable(const ARGB* OldColors, const ARGB* NewColors, int Count,
        ColorAdjustType Type = ColorAdjustTypeDefault);
    TStatus ClearRemapTable(ColorAdjustType Type = ColorAdjustTypeDefault);

    // Image with the adjustments applied (straight copy when there are none).
    QImage Apply(const QImage& Source) const;
    bool IsIdentity() const;

private:
    bool FHasKey = false;
    ARGB FKeyLow = 0, FKeyHigh = 0;
    bool FHasMatrix = false;
    TColorMatrix FMatrix {};
    bool FHasGamma = false;
    float FGamma = 1;
    bool FHasThreshold = false;
    float FThreshold = 0;
    std::vector<std::pair<ARGB, ARGB>> FRemap;
};

// ---------------------------------------------------------------- fonts and text

class TGPFontCollection : public TGdiplusBase {
public:
    TGPFontCollection();
    int GetFamilyCount() const;
    // Installed family names.
    QStringList FamilyNames() const;
};

class TGPInstalledFontCollection : public TGPFontCollection { };

class TGPFontFamily : public TGdiplusBase {
public:
    TGPFontFamily();
    // The name goes through the font substitution of the class library;
    // an unknown family sets FontFamilyNotFound.
    explicit TGPFontFamily(const QString& Name, const TGPFontCollection* Collection = nullptr);
    TGPFontFamily* Clone() const;
    static TGPFontFamily* GenericSansSerif();
    static TGPFontFamily* GenericSerif();
    static TGPFontFamily* GenericMonospace();

    TStatus GetFamilyName(QString& Name) const;
    QString FamilyName() const { return FName; }
    bool IsAvailable() const { return FAvailable; }
    bool IsStyleAvailable(int Style) const;
    // Design units of the family (the em square is 2048 units).
    uint16_t GetEmHeight(int Style) const;
    uint16_t GetCellAscent(int Style) const;
    uint16_t GetCellDescent(int Style) const;
    uint16_t GetLineSpacing(int Style) const;

private:
    QString FName;
    bool FAvailable = false;
};

class TGPFont : public TGdiplusBase {
public:
    TGPFont(const TGPFontFamily* Family, float EmSize, int Style = FontStyleRegular, Unit_ Unit = UnitPoint);
    TGPFont(const QString& FamilyName, float EmSize, int Style = FontStyleRegular, Unit_ Unit = UnitPoint,
        const TGPFontCollection* Collection = nullptr);
    TGPFont* Clone() const;

    TStatus GetFamily(TGPFontFamily& Family) const;
    QString FamilyName() const { return FFamily; }
    int GetStyle() const { return FStyle; }
    float GetSize() const { return FSize; }
    Unit_ GetUnit() const { return FUnit; }
    bool IsAvailable() const { return FAvailable; }
    // Line spacing in pixels at 96 dots per inch.
    float GetHeight(float Dpi = 96) const;
    // Em size in pixels at 96 dots per inch.
    float PixelSize() const;
    // The Qt font for drawing on Device (pixel size kept at 96 dpi whatever
    // the device's own resolution); null device means the screen.
    QFont ToQFont(const QPaintDevice* Device = nullptr) const;

private:
    QString FFamily;
    float FSize;
    int FStyle;
    Unit_ FUnit;
    bool FAvailable = false;
};

class TGPStringFormat : public TGdiplusBase {
public:
    explicit TGPStringFormat(int FormatFlags = 0, int Language = 0);
    explicit TGPStringFormat(const TGPStringFormat* Format);
    TGPStringFormat* Clone() const;
    void Assign(const TGPStringFormat* Source);
    // The two stock formats: default has padding and character trimming;
    // typographic measures tightly (no padding, no trimming, no clip).
    static TGPStringFormat* GenericDefault();
    static TGPStringFormat* GenericTypographic();

    TStatus SetFormatFlags(int Flags);
    int GetFormatFlags() const { return FFlags; }
    TStatus SetAlignment(StringAlignment Align);
    StringAlignment GetAlignment() const { return FAlignment; }
    TStatus SetLineAlignment(StringAlignment Align);
    StringAlignment GetLineAlignment() const { return FLineAlignment; }
    TStatus SetHotkeyPrefix(HotkeyPrefix Prefix);
    HotkeyPrefix GetHotkeyPrefix() const { return FHotkeyPrefix; }
    TStatus SetTrimming(StringTrimming Trimming);
    StringTrimming GetTrimming() const { return FTrimming; }
    // The first offset, then the distances between further stops (pixels).
    TStatus SetTabStops(float FirstTabOffset, int Count, const float* TabStops);
    const std::vector<float>& TabStops() const { return FTabStops; }
    bool IsTypographic() const { return FTypographic; }

private:
    friend class TGPGraphics;
    int FFlags = 0;
    StringAlignment FAlignment = StringAlignmentNear;
    StringAlignment FLineAlignment = StringAlignmentNear;
    HotkeyPrefix FHotkeyPrefix = HotkeyPrefixNone;
    StringTrimming FTrimming = StringTrimmingCharacter;
    std::vector<float> FTabStops;
    bool FTypographic = false;
};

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

// ---------------------------------------------------------------- image header readers

// Each reads the size from a file's header without decoding it; see the
// notes at each for when the out values are left alone.
void GetJPGSize(const QString& FileName, Word& Width, Word& Height);
void GetPNGSize(const QString& FileName, Word& Width, Word& Height);
void GetGIFSize(const QString& FileName, Word& Width, Word& Height);
void GetBMPSize(const QString& FileName, Word& Width, Word& Height);
void GetTifSize(const QString& FileName, Word& Width, Word& Height);
void GetICOSize(const QString& FileName, Word& Width, Word& Height);
// The same readers over any sequential device (used by the fuzz target).
void GetJPGSize(QIODevice* Stream, Word& Width, Word& Height);
void GetPNGSize(QIODevice* Stream, Word& Width, Word& Height);
void GetGIFSize(QIODevice* Stream, Word& Width, Word& Height);
void GetBMPSize(QIODevice* Stream, Word& Width, Word& Height);
void GetTifSize(QIODevice* Stream, Word& Width, Word& Height);
void GetICOSize(QIODevice* Stream, Word& Width, Word& Height);

// The format name Qt's image writer uses for an encoder choice ("png" ...)
// and its MIME type ("image/png" ...).
QByteArray ImageTypeFormatName(TImageType Type);
QString ImageTypeMimeType(TImageType Type);

// ---------------------------------------------------------------- picture

enum TTransparentMode : uint8_t { tmAuto, tmFixed };

// One image file's raw bytes, decoded when the picture is measured or
// drawn. The decoded image is kept until the bytes change, so a picture
// drawn often decodes once; what is drawn is always the current bytes.
class TLuxGDIPPicture : public TPersistent {
public:
    TLuxGDIPPicture();
    ~TLuxGDIPPicture() override;
    TLuxGDIPPicture(const TLuxGDIPPicture&) = delete;
    TLuxGDIPPicture& operator=(const TLuxGDIPPicture&) = delete;

    // From another picture (its bytes), nullptr (clears) or any other class
    // (left empty, no error).
    void Assign(const TPersistent* Source) override;
    // Takes an image as a class-library bitmap would give it: BMP file bytes.
    void AssignBitmap(const QImage& Bitmap);

    virtual void Draw(TCanvas* ACanvas, const TRect& Rect);
    void GDIPDraw(TGPGraphics* Graphics, const TRect& Rect);
    void FillRect(TGPGraphics* Graphics, const TGPRectF& R);
    void FillPath(TGPGraphics* Graphics, const TGPGraphicsPath* Path);

    virtual bool GetEmpty() const { return FIsEmpty; }
    bool Empty() const { return GetEmpty(); }
    virtual int GetWidth() const { return FWidth; }
    virtual int GetHeight() const { return FHeight; }
    int Width() const { return GetWidth(); }
    int Height() const { return GetHeight(); }
    // Setting the size does nothing.
    virtual void SetWidth(int) { }
    virtual void SetHeight(int) { }

    virtual void LoadFromFile(const QString& FileName);
    virtual void LoadFromStream(QIODevice* Stream);
    virtual void SaveToStream(QIODevice* Stream) const;
    virtual void ReadData(QIODevice* Stream);
    virtual void WriteData(QIODevice* Stream) const;
    // A resource of the application's own resources, found by name without
    // regard to letter case; nothing when there is none.
    void LoadFromResourceName(const QString& ResName);
    // Raises Exception "Resource <id> not found" when missing.
    void LoadFromResourceID(int ResID);
    // "res://<name>" or "file://<path>" (any letter case); anything else,
    // or nothing after the prefix, does nothing.
    void LoadFromURL(const QString& Url);
    virtual void LoadFromClipboardFormat() { }
    virtual void SaveToClipboardFormat() const { }

    bool GetImageSizes();
    bool GetImageSizesFromFileName(const QString& FileName);

    // The raw bytes (the stream form).
    const QByteArray& Data() const { return FDatastream; }
    void SetData(const QByteArray& Bytes);

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TTransparentMode TransparentMode() const { return FBitmapTransparentMode; }
    void SetTransparentMode(TTransparentMode Value) { FBitmapTransparentMode = Value; }
    TColor TransparentColor() const { return FBitmapTransparentColor; }
    void SetTransparentColor(TColor Value) { FBitmapTransparentColor = Value; }
    bool DoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
    QString ID() const { return FID; }
    void SetID(const QString& Value) { FID = Value; }
    int PixelDepth() const { return FPixelDepth; }
    int PixelFormat() const { return FPixelFormat; }
    bool HasAlpha() const { return FHasAlpha; }
    bool HasPalette() const { return FHasPalette; }

    TNotifyEvent OnChange;
    TNotifyEvent OnClear;

    // Decoded pixels of the current bytes (null image when empty or
    // undecodable); kept until the bytes change.
    std::shared_ptr<const TGPBitmap> Decoded() const;

protected:
    virtual void Changed();
    void DoClear();

private:
    void SetBytes(const QByteArray& Bytes);
    bool TakeStream(QIODevice* Stream);
    void NoteFormat(const TGPImage& Img);
    static QString FindResource(const QString& ResName);

    QByteArray FDatastream;
    mutable std::shared_ptr<const TGPBitmap> FDecoded;
    mutable unsigned FDecodedGeneration = 0;
    bool FIsEmpty = true;
    int FWidth = 0;
    int FHeight = 0;
    bool FDoubleBuffered = false;
    bool FTransparent = false;
    TTransparentMode FBitmapTransparentMode = tmAuto;
    TColor FBitmapTransparentColor = clWhite;
    QString FID;
    int FPixelDepth = 0;
    int FPixelFormat = 0;
    bool FHasAlpha = false;
    bool FHasPalette = false;
};

// Each picture keeps the image decoded from its current bytes until the
// bytes change, so repeated measuring and drawing decode once.
namespace LuxGDIPDecodeCache {
// Drops every kept image.
void Clear();
// Images decoded since start (for tests and benchmarks of the kept images).
int DecodeCount();
void SetEnabled(bool Enabled);
// Data larger than this is refused with "Could not allocate memory for
// image" (default 1 GiB).
void SetAllocationLimit(qint64 Bytes);
} // namespace LuxGDIPDecodeCache

// Text message of the decode failure when memory cannot be had.
inline const char* const SCouldNotAllocateImage = "Could not allocate memory for image";
