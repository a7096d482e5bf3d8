/*
 * Supplies the shared vocabulary of the drawing objects: modes as enumerations, geometry as small
 * value structs, colours as packed 32-bit numbers with straight alpha. The MakeRect and MakePoint
 * helpers choose the integer or floating-point struct from their argument types, and the ARGB
 * helpers pack and split channels or cross over to QColor. Failures are reported by value: a
 * method passes its code through SetStatus, which keeps it in the object, so a constructor can
 * report one too and the caller collects it with GetLastStatus. Several enumerations serve as
 * table indexes, range limits or bit sets elsewhere, so their numbers matter as much as their
 * names.
 */
#pragma once
// Status codes, enumerations and value types of the drawing layer, and the base of its objects.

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

// Forward declarations are enough for pointers and references, so users of these value types do
// not pull in the painter headers.
class QIODevice;
class QPainter;
class QPaintDevice;

// ---------------------------------------------------------------- status and enumerations

enum Status : int {
    // Must stay the success value: FLastResult starts with it, and SetStatus does not remember it.
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    // The gradient brushes also report this for degenerate geometry, such as two equal end points,
    // a rectangle of zero width or an outline of fewer than three points, so it need not mean that
    // memory ran out.
    OutOfMemory = 3,
    ObjectBusy = 4,
    // Reported by TGPPathGradientBrush::GetSurroundColors when the caller's array is null or
    // smaller than the stored list.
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

// Alternate is the even-odd rule and Winding the non-zero rule. Two nested squares drawn in the
// same direction leave a hole with the first and are filled throughout with the second.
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

// The values run without a gap from 0 to 52, which lets the TGPHatchBrush constructor check a
// style with one comparison at each end. A new style has to go before HatchStyleTotal and needs
// its own case in PatternBit or PercentOf.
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
    // An alias with the value 4, so a switch can list HatchStyleCross or this name but not both.
    HatchStyleLargeGrid = HatchStyleCross,
    HatchStyleMin = HatchStyleHorizontal,
    // 53 - 1 = 52, the value of HatchStyleSolidDiamond; it moves along when HatchStyleTotal grows.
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

// The value 1 is left out, so that round and triangle have the same numbers here as in LineCap.
enum DashCap : int { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };

// The anchor caps carry the bit 0x10: LineCapRoundAnchor is 0x12, which is LineCapRound (2) with
// that bit set.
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

// The flip values act as two bits: 1 mirrors alternate tiles across, 2 mirrors them downwards, and
// 3 does both. Clamp stands apart and means no repeats; the texture and path gradient brushes
// accept it, while TGPLinearGradientBrush::SetWrapMode refuses it.
enum WrapMode : int {
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4,
};

// The values index the angle table in the TGPLinearGradientBrush constructor (0, 90, 45 and 135
// degrees), so a change of order here must be made there as well.
enum LinearGradientMode : int {
    LinearGradientModeHorizontal = 0,
    LinearGradientModeVertical = 1,
    LinearGradientModeForwardDiagonal = 2,
    LinearGradientModeBackwardDiagonal = 3,
};

// Exclude and Complement are mirror images: with a current region A and a new region B, the first
// leaves A without B and the second leaves B without A.
enum CombineMode : int {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};

// Prepend applies the new step before the existing transform, Append after it. With a shift of 10
// in place, a scale by 2 takes x = 1 to 12 when prepended (1 * 2 + 10) and to 22 when appended ((1
// + 10) * 2).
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
    // The bold and italic bits together, so bold italic underlined text is 3 | 4 = 7 and a test
    // for bold must mask the bit rather than compare.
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

// Sixteen names share eight results. The low two bits count the quarter turns and 4 adds a
// horizontal flip; a flip in Y equals a half turn plus a flip in X, which is why RotateNoneFlipY
// has the value 6. Because of the aliases, a switch may list just one name for each value.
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
// These flags lie above bit 15, clear of the depth in bits 8-15 and of the running number of the
// format in the low byte.
constexpr PixelFormat PixelFormatIndexed = 0x00010000;
constexpr PixelFormat PixelFormatGDI = 0x00020000;
constexpr PixelFormat PixelFormatAlpha = 0x00040000;
constexpr PixelFormat PixelFormatPAlpha = 0x00080000;
constexpr PixelFormat PixelFormatExtended = 0x00100000;
constexpr PixelFormat PixelFormatCanonical = 0x00200000;
constexpr PixelFormat PixelFormatUndefined = 0;
constexpr PixelFormat PixelFormatDontCare = 0;
// The parts are disjoint bit ranges, so they can be joined with |: number 1, depth 1 << 8 and the
// two flags give 0x30101.
constexpr PixelFormat PixelFormat1bppIndexed = 1 | (1 << 8) | PixelFormatIndexed | PixelFormatGDI;
constexpr PixelFormat PixelFormat4bppIndexed = 2 | (4 << 8) | PixelFormatIndexed | PixelFormatGDI;
constexpr PixelFormat PixelFormat8bppIndexed = 3 | (8 << 8) | PixelFormatIndexed | PixelFormatGDI;
constexpr PixelFormat PixelFormat16bppGrayScale = 4 | (16 << 8) | PixelFormatExtended;
constexpr PixelFormat PixelFormat16bppRGB555 = 5 | (16 << 8) | PixelFormatGDI;
constexpr PixelFormat PixelFormat16bppRGB565 = 6 | (16 << 8) | PixelFormatGDI;
constexpr PixelFormat PixelFormat16bppARGB1555 = 7 | (16 << 8) | PixelFormatAlpha | PixelFormatGDI;
constexpr PixelFormat PixelFormat24bppRGB = 8 | (24 << 8) | PixelFormatGDI;
// The depth counts storage, not colour bits: this format takes 32 bits for a pixel, yet has no
// alpha flag and so fails IsAlphaPixelFormat.
constexpr PixelFormat PixelFormat32bppRGB = 9 | (32 << 8) | PixelFormatGDI;
constexpr PixelFormat PixelFormat32bppARGB
    = 10 | (32 << 8) | PixelFormatAlpha | PixelFormatGDI | PixelFormatCanonical;
// Carries both alpha flags, so a test for PixelFormatAlpha accepts it along with straight alpha;
// PixelFormatPAlpha tells the two apart.
constexpr PixelFormat PixelFormat32bppPARGB
    = 11 | (32 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatGDI;
constexpr PixelFormat PixelFormat48bppRGB = 12 | (48 << 8) | PixelFormatExtended;
constexpr PixelFormat PixelFormat64bppARGB
    = 13 | (64 << 8) | PixelFormatAlpha | PixelFormatCanonical | PixelFormatExtended;
constexpr PixelFormat PixelFormat64bppPARGB
    = 14 | (64 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatExtended;

// Returns bits per pixel, not bytes, and 0 for PixelFormatUndefined.
constexpr int GetPixelFormatSize(PixelFormat Format)
{
    // The mask drops the flags that the shift leaves above the depth: 24bppRGB is 0x21808, the
    // shift gives 0x218, and the low byte 0x18 is 24.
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

// Equality compares the floats exactly, without a tolerance, so two points reached by different
// sums may differ although they would print alike.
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

// Holds a corner and a size, so the right edge is X + Width. Nothing here rejects a zero or
// negative size; users that need an area test for it themselves, as the gradient constructors do.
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

// A float holds whole numbers exactly up to 16777216, so larger coordinates of a TGPRect are
// rounded when they widen to this type.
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
    // The casts come before the shifts because a uint8_t would be promoted to a signed int, and an
    // alpha of 128 or more shifted by 24 would reach its sign bit. MakeColor(128, 255, 0, 0) gives
    // 0x80FF0000.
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
    // A TColor passed this way comes out opaque, since the alpha is fixed at 255.
    return MakeColor(255, Color);
}
constexpr uint8_t GetAlpha(ARGB Color)
{
    return uint8_t(Color >> 24);
}
constexpr uint8_t GetRed(ARGB Color)
{
    // The cast to eight bits cuts off the alpha left above: 0x80FF4020 shifted by 16 is 0x80FF,
    // which becomes 0xFF.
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

// Four ints select this overload and four floats the next one; both win over the template below
// because a plain function is preferred when the match is equally good. The argument types thus
// decide whether the result is a TGPRect or a TGPRectF.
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
    // The braces forbid narrowing, so an int or double argument would not compile here without the
    // explicit casts.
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
    // Virtual so that an object deleted through a base pointer runs its own destructor.
    virtual ~TGdiplusBase();
    // The status of the last failing call; reading it resets it to Ok.
    TStatus GetLastStatus() const;

protected:
    // Remembers any status other than Ok and returns the status given.
    TStatus SetStatus(TStatus S) const;

private:
    // Mutable because const getters also record failures through SetStatus, and because reading
    // the status clears it.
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

