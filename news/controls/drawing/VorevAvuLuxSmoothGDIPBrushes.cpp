// Brushes: solid, hatch, linear gradient, path gradient and texture.
#include "drawing/VorevAvuLuxSmoothGDIP.h"

#include <QLineF>
#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// ---------------------------------------------------------------- colour helpers

struct Rgba {
    float A, R, G, B; // straight, 0..255
};

Rgba Unpack(ARGB C)
{
    return { float(GetAlpha(C)), float(GetRed(C)), float(GetGreen(C)), float(GetBlue(C)) };
}

// Takes straight channels and rounds them to bytes before multiplying by alpha: A = 128 with R =
// 255 is stored as red 128. The clamp absorbs small overshoots from the float blends.
QRgb Premultiplied(float A, float R, float G, float B)
{
    auto c8 = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 255.0f))); };
    return qPremultiply(qRgba(c8(R), c8(G), c8(B), c8(A)));
}

// Linear-light conversions (sRGB-like 2.2 curve) for gamma-corrected blends.
// By table: gradients ask for these per stop and per pixel.
float ToLinear(float V)
{
    // Filled on first use; C++ makes the start-up of a local static thread-safe, so brushes drawn
    // from several threads can share the table.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t {};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = std::pow(float(i) / 255.0f, 2.2f);
        return t;
    }();
    // V is a channel value from 0 to 255 and is rounded to the nearest entry: 127.6 + 0.5 is cut
    // to 128. The result lies between 0 and 1.
    return table[size_t(std::clamp(int(V + 0.5f), 0, 255))];
}

// The way back from ToLinear: takes light from 0 to 1 and returns a channel value from 0 to 255,
// interpolated between table entries because the curve is steep near black.
float FromLinear(float V)
{
    constexpr int steps = 4096;
    static const std::array<float, steps + 1> table = [] {
        std::array<float, steps + 1> t {};
        for (int i = 0; i <= steps; ++i)
            t[size_t(i)] = 255.0f * std::pow(float(i) / steps, 1.0f / 2.2f);
        return t;
    }();
    const float x = std::clamp(V, 0.0f, 1.0f) * steps;
    // Stopping one entry short keeps i + 1 inside the table. For V = 1, x is 4096, i becomes 4095
    // and the fraction 1, which gives exactly the last entry.
    const int i = std::min(int(x), steps - 1);
    return table[size_t(i)] + (table[size_t(i) + 1] - table[size_t(i)]) * (x - float(i));
}

// Interpolates two straight colours; in premultiplied space, or in linear
// light with gamma correction. Result premultiplied.
QRgb Lerp(ARGB From, ARGB To, float F, bool Gamma)
{
    F = std::clamp(F, 0.0f, 1.0f);
    const Rgba a = Unpack(From), b = Unpack(To);
    const float alpha = a.A + (b.A - a.A) * F;
    // A fully transparent result has no colour, and leaving here also avoids dividing by zero
    // below.
    if (alpha <= 0)
        return 0;
    // Each colour counts in proportion to its own alpha. Halfway from opaque red to transparent
    // white, wa is 127.5 and wb is 0, so the result is pure red at half alpha and the invisible
    // white does not tint it.
    const float wa = a.A * (1 - F), wb = b.A * F;
    if (Gamma) {
        auto ch = [&](float x, float y) { return FromLinear((ToLinear(x) * wa + ToLinear(y) * wb) / alpha); };
        return Premultiplied(alpha, ch(a.R, b.R), ch(a.G, b.G), ch(a.B, b.B));
    }
    auto ch = [&](float x, float y) { return (x * wa + y * wb) / alpha; };
    return Premultiplied(alpha, ch(a.R, b.R), ch(a.G, b.G), ch(a.B, b.B));
}

// Gradient stops take straight colours, while Lerp and ColorAt deliver premultiplied ones.
QColor StraightColor(QRgb Premul)
{
    return QColor::fromRgba(qUnpremultiply(Premul));
}

// Position of T between sorted positions: segment index and fraction.
bool Locate(const std::vector<float>& Pos, float T, size_t& I, float& F)
{
    if (Pos.size() < 2)
        return false;
    // Values at or before the first position take the first colour, and those at or after the last
    // one take the last, so the search below sees T strictly inside the range and I + 1 exists.
    if (T <= Pos.front()) {
        I = 0;
        F = 0;
        return true;
    }
    if (T >= Pos.back()) {
        I = Pos.size() - 2;
        F = 1;
        return true;
    }
    // Finds the first position greater than T and steps back one. With 0, 0.5, 0.5, 1 and T = 0.5
    // this gives index 2, so at a repeated position the later segment wins.
    auto it = std::upper_bound(Pos.begin(), Pos.end(), T);
    I = size_t(it - Pos.begin()) - 1;
    const float span = Pos[I + 1] - Pos[I];
    F = span > 0 ? (T - Pos[I]) / span : 0;
    return true;
}

// The bell and triangle blends of the classic brushes, as factor tables.
void BellShape(std::vector<float>& Factors, std::vector<float>& Positions, float Focus, float Scale)
{
    Factors.clear();
    Positions.clear();
    Focus = std::clamp(Focus, 0.0f, 1.0f);
    Scale = std::clamp(Scale, 0.0f, 1.0f);
    // 33 samples put the positions 1/32 apart, with both ends included.
    const int n = 33;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(n - 1);
        float f;
        // f is a triangle: 0 at both ends and 1 at Focus. The guards cover a Focus at an end,
        // where one slope has no width and the division would fail.
        if (t <= Focus)
            f = Focus > 0 ? t / Focus : 1.0f;
        else
            f = Focus < 1 ? (1 - t) / (1 - Focus) : 1.0f;
        // Smooth the triangle into a bell (normal-curve like shoulders).
        const float bell = 0.5f - 0.5f * std::cos(float(M_PI) * f);
        Positions.push_back(t);
        Factors.push_back(bell * Scale);
    }
}

void TriangleShape(std::vector<float>& Factors, std::vector<float>& Positions, float Focus, float Scale)
{
    // Builds two or three points: for Focus = 0.5 the factors are 0, Scale, 0 at 0, 0.5 and 1. An
    // end that coincides with Focus is left out, so no position occurs twice and at least two
    // points remain, as Locate needs.
    Focus = std::clamp(Focus, 0.0f, 1.0f);
    Scale = std::clamp(Scale, 0.0f, 1.0f);
    Positions.clear();
    Factors.clear();
    if (Focus > 0) {
        Positions.push_back(0);
        Factors.push_back(0);
    }
    Positions.push_back(Focus);
    Factors.push_back(Scale);
    if (Focus < 1) {
        Positions.push_back(1);
        Factors.push_back(0);
    }
}

bool ValidPositions(const float* Positions, int Count)
{
    // The order of the tests matters: the pointer and the count are checked before the first and
    // last entries are read. The list has to start at 0 and end at 1, give or take 0.0001.
    if (!Positions || Count < 2 || std::abs(Positions[0]) > 1e-4f
        || std::abs(Positions[Count - 1] - 1) > 1e-4f)
        return false;
    // Positions may repeat but not fall, because Locate searches them as a sorted list.
    for (int i = 1; i < Count; ++i)
        if (Positions[i] < Positions[i - 1])
            return false;
    return true;
}

// Turns mirrored tiling into plain tiling: the tile and its mirror images are put in one larger
// picture, which a QBrush can simply repeat.
QImage FlipTiled(const QImage& Tile, WrapMode Mode)
{
    if (Tile.isNull())
        return Tile;
    const bool fx = Mode == WrapModeTileFlipX || Mode == WrapModeTileFlipXY;
    const bool fy = Mode == WrapModeTileFlipY || Mode == WrapModeTileFlipXY;
    if (!fx && !fy)
        return Tile;
    const int w = Tile.width(), h = Tile.height();
    // A tile of 10 by 6 becomes 20 by 6 for FlipX, 10 by 12 for FlipY and 20 by 12 for both.
    QImage out(w * (fx ? 2 : 1), h * (fy ? 2 : 1), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    // Source mode copies pixels with their alpha instead of blending them into the picture.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, Tile);
    if (fx)
        p.drawImage(w, 0, Tile.mirrored(true, false));
    if (fy)
        p.drawImage(0, h, Tile.mirrored(false, true));
    // The quarter diagonally opposite the original is mirrored both ways, so that it meets both
    // neighbours without a seam.
    if (fx && fy)
        p.drawImage(w, h, Tile.mirrored(true, true));
    return out;
}

} // namespace

// ---------------------------------------------------------------- stops

QRgb TGPGradientStops::ColorAt(float T, ARGB From, ARGB To) const
{
    T = std::clamp(T, 0.0f, 1.0f);
    size_t i;
    float f;
    // Preset colours take precedence and replace From and To entirely. This is why the setters of
    // the blend factors clear them.
    if (PresetColors.size() >= 2 && Locate(PresetPositions, T, i, f))
        return Lerp(PresetColors[i], PresetColors[i + 1], f, GammaCorrection);
    // Without a table the position itself is the blend. With factors 0, 1, 0 at 0, 0.5, 1, a T of
    // 0.25 gives 0.5, midway between From and To, and T = 1 is back at From.
    float factor = T;
    if (BlendFactors.size() >= 2 && Locate(BlendPositions, T, i, f))
        factor = BlendFactors[i] + (BlendFactors[i + 1] - BlendFactors[i]) * f;
    return Lerp(From, To, factor, GammaCorrection);
}

// ---------------------------------------------------------------- base

TGPBrush::~TGPBrush() = default;

// Serves the brushes that a single QBrush can express. The path gradient and texture brushes
// replace it, because a QBrush repeats its picture and has no way to stop at the edge.
void TGPBrush::FillShape(const TGPPaintContext& C, const QPainterPath& Shape) const
{
    C.Painter->fillPath(Shape, QtBrush(C));
}

// ---------------------------------------------------------------- solid

TGPSolidBrush::TGPSolidBrush(ARGB Color)
    : TGPBrush(BrushTypeSolidColor)
    , FColor(Color)
{
}

// The caller owns the new object. It starts with a clear status, as an error recorded in the
// original is not carried over.
TGPBrush* TGPSolidBrush::Clone() const
{
    return new TGPSolidBrush(FColor);
}

TStatus TGPSolidBrush::GetColor(ARGB& Color) const
{
    Color = FColor;
    return Ok;
}

TStatus TGPSolidBrush::SetColor(ARGB Color)
{
    FColor = Color;
    return Ok;
}

QBrush TGPSolidBrush::QtBrush(const TGPPaintContext&) const
{
    return QBrush(ARGBToQColor(FColor));
}

// ---------------------------------------------------------------- hatch

namespace {

// Ordered-dither thresholds: a cell pixel is set in a percent pattern when
// its threshold is below the share of 64 pixels the style names.
constexpr std::array<std::array<uint8_t, 8>, 8> Bayer8 = { {
    { 0, 32, 8, 40, 2, 34, 10, 42 },
    { 48, 16, 56, 24, 50, 18, 58, 26 },
    { 12, 44, 4, 36, 14, 46, 6, 38 },
    { 60, 28, 52, 20, 62, 30, 54, 22 },
    { 3, 35, 11, 43, 1, 33, 9, 41 },
    { 51, 19, 59, 27, 49, 17, 57, 25 },
    { 15, 47, 7, 39, 13, 45, 5, 37 },
    { 63, 31, 55, 23, 61, 29, 53, 21 },
} };

using Cell = std::array<const char*, 8>;

// Hand-drawn cells of the styles that are not simple formulas.
// clang-format off
constexpr Cell SmallConfetti = {
    "10000000",
    "00001000",
    "01000000",
    "00000010",
    "00010000",
    "00000001",
    "00100000",
    "00000100",
};
constexpr Cell LargeConfetti = {
    "11000100",
    "11000000",
    "00001100",
    "01001100",
    "00000001",
    "00110000",
    "00110011",
    "10000011",
};
constexpr Cell Wave = {
    "00011000",
    "00100100",
    "11000011",
    "00000000",
    "00011000",
    "00100100",
    "11000011",
    "00000000",
};
constexpr Cell DiagonalBrick = {
    "00000001",
    "00000010",
    "00000100",
    "00001000",
    "00011000",
    "00100100",
    "01000010",
    "10000001",
};
constexpr Cell Weave = {
    "10001000",
    "01010100",
    "00100010",
    "01000101",
    "10001000",
    "00010100",
    "00100010",
    "01010001",
};
constexpr Cell Plaid = {
    "10101010",
    "01010101",
    "10101010",
    "01010101",
    "11110000",
    "11110000",
    "11110000",
    "11110000",
};
constexpr Cell Divot = {
    "00000000",
    "00010000",
    "00001000",
    "00010000",
    "00000000",
    "10000000",
    "00000001",
    "10000000",
};
constexpr Cell Shingle = {
    "00000011",
    "00000100",
    "00001000",
    "00110000",
    "11000000",
    "00100000",
    "00010000",
    "00001111",
};
constexpr Cell Trellis = {
    "11111111",
    "01100110",
    "11111111",
    "10011001",
    "11111111",
    "01100110",
    "11111111",
    "10011001",
};
constexpr Cell Sphere = {
    "00111000",
    "01000100",
    "10011010",
    "10011010",
    "10000010",
    "01000100",
    "00111000",
    "00000000",
};
// clang-format on

bool CellBit(const Cell& C, int X, int Y)
{
    // The row comes first, then the character within it. Both indexes must already be in 0 to 7,
    // which PatternBit sees to.
    return C[size_t(Y)][X] == '1';
}

// The % operator keeps the sign of A, so -3 % 8 is -3; adding M and reducing again gives 5.
// Without it, negative coordinates and differences such as X - Y would miss the pattern.
int Mod(int A, int M)
{
    return ((A % M) + M) % M;
}

// Gives the number of set pixels out of the 64 in a cell: 20 percent of 64 is 12.8, rounded to 13.
int PercentOf(HatchStyle Style)
{
    switch (Style) {
    case HatchStyle05Percent:
        return 3;
    case HatchStyle10Percent:
        return 6;
    case HatchStyle20Percent:
        return 13;
    case HatchStyle25Percent:
        return 16;
    case HatchStyle30Percent:
        return 19;
    case HatchStyle40Percent:
        return 26;
    case HatchStyle50Percent:
        return 32;
    case HatchStyle60Percent:
        return 38;
    case HatchStyle70Percent:
        return 45;
    case HatchStyle75Percent:
        return 48;
    case HatchStyle80Percent:
        return 51;
    case HatchStyle90Percent:
        return 58;
    default:
        // Marks a style that is not a percentage, which sends PatternBit on to its switch.
        return -1;
    }
}

} // namespace

bool TGPHatchBrush::PatternBit(HatchStyle Style, int X, int Y)
{
    X = Mod(X, 8);
    Y = Mod(Y, 8);
    // Each threshold from 0 to 63 occurs once in the table, so comparing with 13 sets exactly 13
    // pixels, spread over the cell.
    const int pct = PercentOf(Style);
    if (pct >= 0)
        return Bayer8[size_t(Y)][size_t(X)] < pct;
    // Diamond distance from the cell centre, in half pixels.
    const int d = std::abs(2 * X - 7) + std::abs(2 * Y - 7);
    switch (Style) {
    case HatchStyleHorizontal:
        return Y == 0;
    case HatchStyleVertical:
        return X == 0;
    case HatchStyleForwardDiagonal:
        return X == Y;
    case HatchStyleBackwardDiagonal:
        return X + Y == 7;
    // Also answers for HatchStyleLargeGrid, which has the same value.
    case HatchStyleCross:
        return X == 0 || Y == 0;
    case HatchStyleDiagonalCross:
        return X == Y || X + Y == 7;
    case HatchStyleLightDownwardDiagonal:
        // Repeats every four pixels, which gives two parallel lines in a cell that join up with
        // the neighbouring cells.
        return Mod(X - Y, 4) == 0;
    case HatchStyleLightUpwardDiagonal:
        // The remainder 3 puts one of the lines on X + Y = 7, the diagonal from corner to corner.
        return Mod(X + Y, 4) == 3;
    case HatchStyleDarkDownwardDiagonal:
        return Mod(X - Y, 4) <= 1;
    case HatchStyleDarkUpwardDiagonal:
        return Mod(X + Y, 4) >= 2;
    case HatchStyleWideDownwardDiagonal:
        // Three of the eight pixels in each row are set, and the remainder makes the band run on
        // across the cell edge.
        return Mod(X - Y, 8) <= 2;
    case HatchStyleWideUpwardDiagonal:
        return Mod(X + Y, 8) >= 5;
    case HatchStyleLightVertical:
        return X % 4 == 0;
    case HatchStyleLightHorizontal:
        return Y % 4 == 0;
    case HatchStyleNarrowVertical:
        return X % 2 == 0;
    case HatchStyleNarrowHorizontal:
        return Y % 2 == 0;
    case HatchStyleDarkVertical:
        return X % 4 <= 1;
    case HatchStyleDarkHorizontal:
        return Y % 4 <= 1;
    case HatchStyleDashedDownwardDiagonal:
        // Two short strokes fill the upper four rows and the lower four stay empty, which makes
        // the gaps between the dashes.
        return Y < 4 && (X == Y || X == Y + 4);
    case HatchStyleDashedUpwardDiagonal:
        return Y < 4 && (X + Y == 3 || X + Y == 7);
    case HatchStyleDashedHorizontal:
        return (Y == 0 && X < 4) || (Y == 4 && X >= 4);
    case HatchStyleDashedVertical:
        return (X == 0 && Y < 4) || (X == 4 && Y >= 4);
    case HatchStyleSmallConfetti:
        return CellBit(SmallConfetti, X, Y);
    case HatchStyleLargeConfetti:
        return CellBit(LargeConfetti, X, Y);
    case HatchStyleZigZag:
        // Within each group of four rows the line goes down over X = 0 to 3 and comes back up over
        // 4 to 7: X = 5 sits at row 2.
        return Y % 4 == (X < 4 ? X : 7 - X);
    case HatchStyleWave:
        return CellBit(Wave, X, Y);
    case HatchStyleDiagonalBrick:
        return CellBit(DiagonalBrick, X, Y);
    case HatchStyleHorizontalBrick:
        // Rows 0 and 4 are the joints between courses; the upright joints lie at X = 0 in the
        // upper course and X = 4 in the lower, half a brick apart.
        return Y == 0 || Y == 4 || (Y < 4 && X == 0) || (Y > 4 && X == 4);
    case HatchStyleWeave:
        return CellBit(Weave, X, Y);
    case HatchStylePlaid:
        return CellBit(Plaid, X, Y);
    case HatchStyleDivot:
        return CellBit(Divot, X, Y);
    case HatchStyleDottedGrid:
        return (Y == 0 && X % 2 == 0) || (X == 0 && Y % 2 == 0);
    case HatchStyleDottedDiamond:
        return X % 2 == 0 && (X == Y || Mod(X + Y, 8) == 0);
    case HatchStyleShingle:
        return CellBit(Shingle, X, Y);
    case HatchStyleTrellis:
        return CellBit(Trellis, X, Y);
    case HatchStyleSphere:
        return CellBit(Sphere, X, Y);
    case HatchStyleSmallGrid:
        return X % 4 == 0 || Y % 4 == 0;
    case HatchStyleSmallCheckerBoard:
        // Integer division groups the pixels into squares of two by two, and the parity of their
        // indexes alternates the colour.
        return (X / 2 + Y / 2) % 2 == 0;
    case HatchStyleLargeCheckerBoard:
        return (X / 4 + Y / 4) % 2 == 0;
    case HatchStyleOutlinedDiamond:
        // d is the sum of two odd distances, so it runs through even numbers from 2 to 14 and does
        // meet 8 exactly, as at X = 0, Y = 3, where it is 7 + 1.
        return d == 8;
    case HatchStyleSolidDiamond:
        return d <= 8;
    default:
        // A style outside the known range sets no pixel, so its cell is plain background colour.
        return false;
    }
}

QImage TGPHatchBrush::PatternImage(HatchStyle Style, ARGB ForeColor, ARGB BackColor)
{
    QImage img(8, 8, QImage::Format_ARGB32_Premultiplied);
    // The picture format stores premultiplied pixels, so both colours are converted once before
    // the loop.
    const QRgb fg = qPremultiply(ForeColor), bg = qPremultiply(BackColor);
    for (int y = 0; y < 8; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < 8; ++x)
            line[x] = PatternBit(Style, x, y) ? fg : bg;
    }
    return img;
}

TGPHatchBrush::TGPHatchBrush(HatchStyle Style, ARGB ForeColor, ARGB BackColor)
    : TGPBrush(BrushTypeHatchFill)
    , FStyle(Style)
    , FFore(ForeColor)
    , FBack(BackColor)
{
    // The brush still keeps the value it was given and stays drawable; just the status tells the
    // caller about it.
    if (Style < HatchStyleMin || Style > HatchStyleMax)
        SetStatus(InvalidParameter);
}

TGPBrush* TGPHatchBrush::Clone() const
{
    return new TGPHatchBrush(FStyle, FFore, FBack);
}

TStatus TGPHatchBrush::GetForegroundColor(ARGB& Color) const
{
    Color = FFore;
    return Ok;
}

TStatus TGPHatchBrush::GetBackgroundColor(ARGB& Color) const
{
    Color = FBack;
    return Ok;
}

QBrush TGPHatchBrush::QtBrush(const TGPPaintContext& C) const
{
    // Cells sit on the device grid from the rendering origin, whatever the
    // world transform.
    QBrush b(PatternImage(FStyle, FFore, FBack));
    if (!C.RenderingOrigin.isNull())
        b.setTransform(QTransform::fromTranslate(C.RenderingOrigin.x(), C.RenderingOrigin.y()));
    return b;
}

// ---------------------------------------------------------------- transform and gradient bases

TStatus TGPTransformBrush::SetTransform(const TGPMatrix* Matrix)
{
    if (!Matrix)
        return SetStatus(InvalidParameter);
    // The matrix is taken over by value, so later changes to Matrix do not reach the brush.
    FTransform = Matrix->Transform();
    return Ok;
}

TStatus TGPTransformBrush::GetTransform(TGPMatrix* Matrix) const
{
    if (!Matrix)
        return SetStatus(InvalidParameter);
    Matrix->SetTransform(FTransform);
    return Ok;
}

TStatus TGPTransformBrush::ResetTransform()
{
    FTransform.reset();
    return Ok;
}

TStatus TGPTransformBrush::MultiplyTransform(const TGPMatrix* Matrix, MatrixOrder Order)
{
    if (!Matrix)
        return SetStatus(InvalidParameter);
    // The work is done on a temporary TGPMatrix, so the rule for prepending and appending lives in
    // that class alone; the translate, scale and rotate methods follow the same pattern.
    TGPMatrix m(FTransform);
    m.Multiply(Matrix, Order);
    FTransform = m.Transform();
    return Ok;
}

TStatus TGPTransformBrush::TranslateTransform(float Dx, float Dy, MatrixOrder Order)
{
    TGPMatrix m(FTransform);
    m.Translate(Dx, Dy, Order);
    FTransform = m.Transform();
    return Ok;
}

TStatus TGPTransformBrush::ScaleTransform(float Sx, float Sy, MatrixOrder Order)
{
    TGPMatrix m(FTransform);
    m.Scale(Sx, Sy, Order);
    FTransform = m.Transform();
    return Ok;
}

TStatus TGPTransformBrush::RotateTransform(float Angle, MatrixOrder Order)
{
    TGPMatrix m(FTransform);
    m.Rotate(Angle, Order);
    FTransform = m.Transform();
    return Ok;
}

TStatus TGPGradientBrush::SetGammaCorrection(bool UseGammaCorrection)
{
    // Kept beside the colour tables but independent of them, so it stays in force when a new blend
    // or new colours are set.
    FStops.GammaCorrection = UseGammaCorrection;
    return Ok;
}

TStatus TGPGradientBrush::SetBlend(const float* BlendFactors, const float* BlendPositions, int Count)
{
    // The test comes before the first assignment, so a refused call leaves the previous blend
    // intact.
    if (!BlendFactors || !ValidPositions(BlendPositions, Count))
        return SetStatus(InvalidParameter);
    FStops.BlendFactors.assign(BlendFactors, BlendFactors + Count);
    FStops.BlendPositions.assign(BlendPositions, BlendPositions + Count);
    // ColorAt looks at preset colours first; left in place, they would hide the factors just set.
    FStops.PresetColors.clear();
    FStops.PresetPositions.clear();
    return Ok;
}

TStatus TGPGradientBrush::SetInterpolationColors(
    const ARGB* PresetColors, const float* BlendPositions, int Count)
{
    if (!PresetColors || !ValidPositions(BlendPositions, Count))
        return SetStatus(InvalidParameter);
    FStops.PresetColors.assign(PresetColors, PresetColors + Count);
    FStops.PresetPositions.assign(BlendPositions, BlendPositions + Count);
    // Just one kind of table stays filled. Leftover blend positions would otherwise still add
    // stops in TGPLinearGradientBrush::QtBrush.
    FStops.BlendFactors.clear();
    FStops.BlendPositions.clear();
    return Ok;
}

TStatus TGPGradientBrush::SetBlendBellShape(float Focus, float Scale)
{
    BellShape(FStops.BlendFactors, FStops.BlendPositions, Focus, Scale);
    FStops.PresetColors.clear();
    FStops.PresetPositions.clear();
    return Ok;
}

TStatus TGPGradientBrush::SetBlendTriangularShape(float Focus, float Scale)
{
    TriangleShape(FStops.BlendFactors, FStops.BlendPositions, Focus, Scale);
    FStops.PresetColors.clear();
    FStops.PresetPositions.clear();
    return Ok;
}

// ---------------------------------------------------------------- linear gradient

namespace {

// Gradient space (x from 0 to 1 across the band) into brush coordinates
// for a rectangle and an angle.
QTransform AngleGradient(const TGPRectF& Rect, float Angle, bool Scalable)
{
    const double a = qDegreesToRadians(double(Angle));
    const QPointF d(std::cos(a), std::sin(a));
    // A scalable angle is worked out on the unit square and stretched with the rectangle
    // afterwards; otherwise the real size is used and the angle stays as given.
    const double w = Scalable ? 1.0 : Rect.Width, h = Scalable ? 1.0 : Rect.Height;
    const std::array<QPointF, 4> corners = { QPointF(0, 0), QPointF(w, 0), QPointF(0, h), QPointF(w, h) };
    double lo = 1e300, hi = -1e300;
    QPointF start;
    for (const QPointF& c : corners) {
        // The length of the corner's projection on the gradient direction. The lowest and highest
        // of the four mark where the band begins and ends, so it just covers the rectangle.
        const double p = c.x() * d.x() + c.y() * d.y();
        // The small tolerance keeps the first of two level corners: at 90 degrees the cosine is
        // not quite zero, and rounding alone could otherwise pick the other one.
        if (p < lo - 1e-9) {
            lo = p;
            start = c;
        }
        hi = std::max(hi, p);
    }
    const double len = hi - lo;
    // Takes (0, 0) to the start corner and (1, 0) to the far end of the band. On the unit square
    // at 45 degrees the length is 1.414, so the end is (1, 1); placed in a 200 by 100 rectangle,
    // that is its far corner (200, 100).
    const QTransform band(d.x() * len, d.y() * len, -d.y() * len, d.x() * len, start.x(), start.y());
    const QTransform place = Scalable ? QTransform(Rect.Width, 0, 0, Rect.Height, Rect.X, Rect.Y)
                                      : QTransform::fromTranslate(Rect.X, Rect.Y);
    // Qt applies the left factor first: the band is built at the origin, then moved into the
    // rectangle.
    return band * place;
}

QGradient::Spread SpreadOf(WrapMode Mode)
{
    switch (Mode) {
    case WrapModeTile:
        return QGradient::RepeatSpread;
    case WrapModeClamp:
        return QGradient::PadSpread;
    // The three flip modes give the same result, since a linear gradient varies in one direction
    // and can only be mirrored along it.
    default:
        return QGradient::ReflectSpread;
    }
}

} // namespace

TGPLinearGradientBrush::TGPLinearGradientBrush(
    const TGPPointF& Point1, const TGPPointF& Point2, ARGB Color1, ARGB Color2)
    : TGPGradientBrush(BrushTypeLinearGradient)
    , FColor1(Color1)
    , FColor2(Color2)
{
    const QPointF p1(Point1.X, Point1.Y), p2(Point2.X, Point2.Y);
    const QPointF d = p2 - p1;
    // Equal points give no direction, and the matrix below would be all zeros in its linear part.
    if (d.isNull()) {
        SetStatus(OutOfMemory);
        return;
    }
    FRect = FromQRectF(QRectF(p1, p2).normalized());
    // Takes (0, 0) to the first point and (1, 0) to the second, with the other axis at right
    // angles and of the same length. From (10, 0) to (30, 0), the point x = 20 is at position 0.5.
    FGradientToBrush = QTransform(d.x(), d.y(), -d.y(), d.x(), p1.x(), p1.y());
}

TGPLinearGradientBrush::TGPLinearGradientBrush(
    const TGPRectF& Rect, ARGB Color1, ARGB Color2, LinearGradientMode Mode)
    : TGPGradientBrush(BrushTypeLinearGradient)
    , FRect(Rect)
    , FColor1(Color1)
    , FColor2(Color2)
{
    // The constructor carries on after this. With a zero width or height the matrix built below
    // cannot be inverted, and IsUsable reports that later.
    if (Rect.Width <= 0 || Rect.Height <= 0)
        SetStatus(OutOfMemory);
    static constexpr float angles[] = { 0, 90, 45, 135 };
    // Keeps a mode outside 0 to 3 from reading beyond the four angles.
    const int m = std::clamp(int(Mode), 0, 3);
    FGradientToBrush = AngleGradient(Rect, angles[m], true);
}

TGPLinearGradientBrush::TGPLinearGradientBrush(
    const TGPRectF& Rect, ARGB Color1, ARGB Color2, float Angle, bool IsAngleScalable)
    : TGPGradientBrush(BrushTypeLinearGradient)
    , FRect(Rect)
    , FColor1(Color1)
    , FColor2(Color2)
{
    if (Rect.Width <= 0 || Rect.Height <= 0)
        SetStatus(OutOfMemory);
    FGradientToBrush = AngleGradient(Rect, Angle, IsAngleScalable);
}

TGPBrush* TGPLinearGradientBrush::Clone() const
{
    // Fields are copied one by one, so a field added to the brush has to be added here, or clones
    // would lose it.
    auto* b = new TGPLinearGradientBrush();
    b->FRect = FRect;
    b->FColor1 = FColor1;
    b->FColor2 = FColor2;
    b->FGradientToBrush = FGradientToBrush;
    b->FTransform = FTransform;
    b->FStops = FStops;
    b->FWrapMode = FWrapMode;
    return b;
}

TStatus TGPLinearGradientBrush::SetLinearColors(ARGB Color1, ARGB Color2)
{
    FColor1 = Color1;
    FColor2 = Color2;
    return Ok;
}

TStatus TGPLinearGradientBrush::GetLinearColors(ARGB* Colors) const
{
    if (!Colors)
        return SetStatus(InvalidParameter);
    Colors[0] = FColor1;
    Colors[1] = FColor2;
    return Ok;
}

TStatus TGPLinearGradientBrush::GetRectangle(TGPRectF& Rect) const
{
    Rect = FRect;
    return Ok;
}

TStatus TGPLinearGradientBrush::SetWrapMode(WrapMode Mode)
{
    if (Mode == WrapModeClamp)
        return SetStatus(InvalidParameter); // as the classic brush: clamping is not offered
    FWrapMode = Mode;
    return Ok;
}

bool TGPLinearGradientBrush::IsUsable() const
{
    // PositionAt inverts the product of these two, and a product can be inverted just when both
    // factors can.
    return FGradientToBrush.isInvertible() && FTransform.isInvertible();
}

float TGPLinearGradientBrush::PositionAt(const QPointF& P) const
{
    // The result is not limited: a point before the start gives a value below 0 and one past the
    // end a value above 1. The wrap mode is not applied here.
    const QPointF g = (FGradientToBrush * FTransform).inverted().map(P);
    return float(g.x());
}

QBrush TGPLinearGradientBrush::QtBrush(const TGPPaintContext& C) const
{
    // The gradient runs along a unit line, and the brush transform at the end puts it in place.
    // This way skew and rotation of the band need no separate handling.
    QLinearGradient g(QPointF(0, 0), QPointF(1, 0));
    g.setSpread(SpreadOf(FWrapMode));
    // Two stops are enough when Qt's own interpolation between them is wanted. A blend table,
    // preset colours or gamma need sampled stops instead.
    const bool plain = FStops.PresetColors.empty() && FStops.BlendFactors.empty() && !FStops.GammaCorrection;
    if (plain) {
        g.setColorAt(0, ARGBToQColor(FColor1));
        g.setColorAt(1, ARGBToQColor(FColor2));
    } else {
        // Enough samples that gamma curves and blends stay smooth; the
        // given positions are included exactly.
        std::vector<float> at;
        // Gamma bends the colour between positions, so it gets 49 evenly spaced samples. Without
        // it n is 0 and the loop adds the start alone, because the blend is straight between the
        // given positions.
        const int n = FStops.GammaCorrection ? 48 : 0;
        for (int i = 0; i <= n; ++i)
            at.push_back(n ? float(i) / float(n) : 0.0f);
        at.push_back(1.0f);
        for (float p : FStops.PresetPositions)
            at.push_back(p);
        for (float p : FStops.BlendPositions)
            at.push_back(p);
        // The samples and the given positions may coincide, at the ends for instance; sorting
        // brings equal values together so that unique can drop them.
        std::sort(at.begin(), at.end());
        at.erase(std::unique(at.begin(), at.end()), at.end());
        // Sorted already: handed over at once rather than inserted one by one.
        QGradientStops stops;
        stops.reserve(qsizetype(at.size()));
        for (float p : at)
            stops.append({std::clamp(p, 0.0f, 1.0f), StraightColor(FStops.ColorAt(p, FColor1, FColor2))});
        g.setStops(stops);
    }
    QBrush b(g);
    // Read from left to right: unit line to brush coordinates, then the brush's own transform,
    // then the geometry of the target.
    b.setTransform(FGradientToBrush * FTransform * C.Geometry);
    return b;
}

// ---------------------------------------------------------------- path gradient

TGPPathGradientBrush::TGPPathGradientBrush(const TGPGraphicsPath* Path)
    : TGPGradientBrush(BrushTypePathGradient)
{
    if (!Path) {
        SetStatus(InvalidParameter);
        return;
    }
    // Curves arrive here flattened into line segments. The first subpath alone becomes the
    // outline; further ones are ignored.
    const QList<QPolygonF> polys = Path->Path().toSubpathPolygons();
    if (polys.isEmpty() || polys.first().size() < 3) {
        SetStatus(OutOfMemory);
        return;
    }
    SetOutline(polys.first());
}

TGPPathGradientBrush::TGPPathGradientBrush(const TGPPointF* Points, int Count, WrapMode Mode)
    : TGPGradientBrush(BrushTypePathGradient)
    , FWrapMode(Mode)
{
    // A null array is reported with the same code as too few points. In both cases the outline
    // stays empty, and IsUsable answers false.
    if (!Points || Count < 3) {
        SetStatus(OutOfMemory);
        return;
    }
    QPolygonF poly;
    for (int i = 0; i < Count; ++i)
        poly << QPointF(Points[i].X, Points[i].Y);
    SetOutline(poly);
}

void TGPPathGradientBrush::SetOutline(const QPolygonF& Outline)
{
    // Repeated points (where segments meet) would make empty edges.
    FOutline.clear();
    for (const QPointF& p : Outline)
        if (FOutline.isEmpty() || QLineF(FOutline.last(), p).length() > 1e-6)
            FOutline << p;
    // A closed path repeats its first point at the end. A square given as five points keeps four,
    // so the edge from last to first is a real one.
    while (FOutline.size() > 1 && QLineF(FOutline.first(), FOutline.last()).length() <= 1e-6)
        FOutline.removeLast();
    FOutlinePath = QPainterPath();
    FOutlinePath.addPolygon(FOutline);
    FOutlinePath.closeSubpath();
    // Centre point: the area centroid (the middle of round shapes).
    double a = 0, cx = 0, cy = 0;
    // Sums the cross products of neighbouring points, which makes a twice the signed area. For a
    // square of side 10 at the origin a is 200 and the x sum 3000, so the centre is 3000 / 600 =
    // 5. The signs cancel, so the direction of the outline does not matter.
    const int n = int(FOutline.size());
    for (int i = 0; i < n; ++i) {
        const QPointF& p = FOutline[i];
        const QPointF& q = FOutline[(i + 1) % n];
        const double cr = p.x() * q.y() - q.x() * p.y();
        a += cr;
        cx += (p.x() + q.x()) * cr;
        cy += (p.y() + q.y()) * cr;
    }
    // An outline without area, such as points on one line, would divide by zero; the middle of its
    // bounds serves instead.
    if (std::abs(a) > 1e-9)
        FCenter = QPointF(cx / (3 * a), cy / (3 * a));
    else
        FCenter = FOutline.boundingRect().center();
}

TGPBrush* TGPPathGradientBrush::Clone() const
{
    // The centre is copied rather than computed again, so one set through SetCenterPoint survives
    // the clone.
    auto* b = new TGPPathGradientBrush();
    b->FOutline = FOutline;
    b->FOutlinePath = FOutlinePath;
    b->FCenter = FCenter;
    b->FCenterColor = FCenterColor;
    b->FSurround = FSurround;
    b->FStops = FStops;
    b->FWrapMode = FWrapMode;
    b->FTransform = FTransform;
    return b;
}

TStatus TGPPathGradientBrush::GetCenterColor(ARGB& Color) const
{
    Color = FCenterColor;
    return Ok;
}

TStatus TGPPathGradientBrush::SetCenterColor(ARGB Color)
{
    FCenterColor = Color;
    return Ok;
}

TStatus TGPPathGradientBrush::GetCenterPoint(TGPPointF& Point) const
{
    Point = { float(FCenter.x()), float(FCenter.y()) };
    return Ok;
}

TStatus TGPPathGradientBrush::SetCenterPoint(const TGPPointF& Point)
{
    // The point is not checked against the outline. If it leaves the shape, or some edges are
    // hidden from it, Fan clears its Star flag and searches through the edges.
    FCenter = QPointF(Point.X, Point.Y);
    return Ok;
}

int TGPPathGradientBrush::GetPointCount() const
{
    return int(FOutline.size());
}

TStatus TGPPathGradientBrush::SetSurroundColors(const ARGB* Colors, int& Count)
{
    // One colour is accepted whatever the outline; more than one colour for a point is refused.
    // The lower limit also keeps this call from emptying the list, whose first entry ColorAt and
    // Render read without asking.
    if (!Colors || Count < 1 || Count > std::max(1, GetPointCount()))
        return SetStatus(InvalidParameter);
    // Fewer colours than points are allowed: the remaining points then take the last colour given.
    FSurround.assign(Colors, Colors + Count);
    return Ok;
}

TStatus TGPPathGradientBrush::GetSurroundColors(ARGB* Colors, int& Count) const
{
    // Count goes in as the room in Colors and comes out as the number written; on failure neither
    // is touched.
    if (!Colors || Count < int(FSurround.size()))
        return SetStatus(InsufficientBuffer);
    std::copy(FSurround.begin(), FSurround.end(), Colors);
    Count = int(FSurround.size());
    return Ok;
}

TStatus TGPPathGradientBrush::GetRectangle(TGPRectF& Rect) const
{
    // In brush coordinates: the brush's own transform is not applied.
    Rect = FromQRectF(FOutline.boundingRect());
    return Ok;
}

TStatus TGPPathGradientBrush::SetWrapMode(WrapMode Mode)
{
    FWrapMode = Mode;
    return Ok;
}

namespace {

// The outline seen from the centre point: for a point P the ray from the
// centre through P leaves the outline at one edge; s = |CP| / |CB| (B the
// exit point) is linear inside each triangle (centre, edge), so each edge
// keeps a normal n and d = (A - C) . n with s = ((P - C) . n) / d.
struct Fan {
    struct Edge {
        double Nx, Ny, D;
        double InvD; // 1 / D, 0 for an edge through the centre
        double Slack; // how much s grows over one pixel out of this edge
        double Ax, Ay, Ex, Ey; // edge start and direction, relative to C
        int From, To; // vertex indexes (for surround colours)
    };
    std::vector<Edge> Edges;
    std::vector<double> StartAngle; // pseudo-angle of each edge's start, ascending
    // True when a ray from the centre leaves the outline at a single edge, which allows S to find
    // that edge by its angle.
    bool Star = false;
    // The edge found last, written even by const calls, so one Fan must not be used from two
    // threads at a time.
    mutable size_t Last = 0;

    // Cheap monotonic stand-in for atan2, in [0, 4).
    static double PseudoAngle(double X, double Y)
    {
        const double s = std::abs(X) + std::abs(Y);
        if (s == 0)
            return 0;
        const double p = X / s; // -1 .. 1
        // The four axes give 0 for right, 1 for positive Y, 2 for left and 3 for negative Y, and
        // the value climbs towards 4 on the way back. It is not proportional to the real angle,
        // but sorts in the same order.
        return Y >= 0 ? 1 - p : 3 + p;
    }

    Fan(const QPolygonF& Poly, const QPointF& C)
    {
        const int n = int(Poly.size());
        std::vector<QPointF> r(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            r[size_t(i)] = Poly[i] - C;
        // Walk the outline so the angle increases; check it is star-shaped
        // around the centre (each step turns the same way, one turn in all).
        double turn = 0;
        bool sameWay = true;
        int sign = 0;
        for (int i = 0; i < n; ++i) {
            const QPointF& a = r[size_t(i)];
            const QPointF& b = r[size_t((i + 1) % n)];
            const double cr = a.x() * b.y() - a.y() * b.x();
            // The signed angle between the directions to two neighbouring points, from their cross
            // and dot products. Summed round the outline it gives 2 pi for one turn about the
            // centre and 0 if the centre lies outside.
            const double step = std::atan2(cr, a.x() * b.x() + a.y() * b.y());
            turn += step;
            // The tolerance keeps points in line with the centre from counting as a turn the other
            // way.
            const int sg = cr > 1e-12 ? 1 : (cr < -1e-12 ? -1 : 0);
            if (sg != 0) {
                if (sign == 0)
                    sign = sg;
                else if (sg != sign)
                    sameWay = false;
            }
        }
        std::vector<int> order(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            order[size_t(i)] = turn >= 0 ? i : (n - i) % n;
        // One turn is required as well as one direction: a five-pointed star drawn in a single
        // stroke turns the same way throughout but goes round twice, and is rejected here.
        Star = sameWay && std::abs(std::abs(turn) - 2 * M_PI) < 1e-3;
        for (int k = 0; k < n; ++k) {
            const int i = order[size_t(k)], j = order[size_t((k + 1) % n)];
            const QPointF a = r[size_t(i)], b = r[size_t(j)];
            const QPointF e = b - a;
            Edge ed;
            // The edge turned by a right angle. Its dot product with a point depends just on the
            // distance from the edge's line, so dividing by D gives 1 on the edge itself and 0 at
            // the centre.
            ed.Nx = e.y();
            ed.Ny = -e.x();
            ed.D = a.x() * ed.Nx + a.y() * ed.Ny;
            ed.InvD = std::abs(ed.D) < 1e-12 ? 0.0 : 1.0 / ed.D;
            // This is 1 divided by the distance from the centre to the edge's line. For an edge 20
            // units away it is 0.05, so a point one unit outside has s = 1.05.
            ed.Slack = std::hypot(ed.Nx, ed.Ny) * std::abs(ed.InvD);
            ed.Ax = a.x();
            ed.Ay = a.y();
            ed.Ex = e.x();
            ed.Ey = e.y();
            ed.From = i;
            ed.To = j;
            Edges.push_back(ed);
        }
        if (Star) {
            // Rotate so the smallest start angle comes first.
            size_t first = 0;
            // Larger than any pseudo-angle, which stay below 4, so the first edge replaces it.
            double best = 10;
            for (size_t k = 0; k < Edges.size(); ++k) {
                const double pa = PseudoAngle(Edges[k].Ax, Edges[k].Ay);
                if (pa < best) {
                    best = pa;
                    first = k;
                }
            }
            // Rotating keeps the order round the outline. From and To still hold the original
            // vertex numbers, so the surround colours stay with their points.
            std::rotate(Edges.begin(), Edges.begin() + long(first), Edges.end());
            for (const Edge& ed : Edges)
                StartAngle.push_back(PseudoAngle(ed.Ax, ed.Ay));
            // The search in S needs ascending angles. Should rounding break the order, the slower
            // search takes over.
            for (size_t k = 1; k < StartAngle.size(); ++k)
                if (StartAngle[k] < StartAngle[k - 1])
                    Star = false;
        }
    }

    // Whether edge K spans pseudo-angle Pa (the last edge wraps round).
    bool Spans(size_t K, double Pa) const
    {
        const size_t n = StartAngle.size();
        if (K + 1 < n)
            return StartAngle[K] <= Pa && Pa < StartAngle[K + 1];
        // The last edge runs past the end of the range: if it starts at 3.5 and the first edge at
        // 0.3, both 3.8 and 0.1 belong to it.
        return Pa >= StartAngle[K] || Pa < StartAngle[0];
    }

    // s for a point relative to the centre, and the edge that was hit.
    // Neighbouring pixels mostly hit the same edge, so the last one is
    // tried first.
    double S(double X, double Y, const Edge*& Hit) const
    {
        if (Star) {
            const double pa = PseudoAngle(X, Y);
            size_t k = Last;
            if (k >= Edges.size() || !Spans(k, pa)) {
                auto it = std::upper_bound(StartAngle.begin(), StartAngle.end(), pa);
                // An angle before the first start lies on the edge that wraps round, the last in
                // the list; otherwise it is the edge that starts just before the angle.
                k = it == StartAngle.begin() ? Edges.size() - 1 : size_t(it - StartAngle.begin()) - 1;
                Last = k;
            }
            const Edge& ed = Edges[k];
            Hit = &ed;
            return (X * ed.Nx + Y * ed.Ny) * ed.InvD;
        }
        // Any outline: the nearest exit along the ray.
        double best = -1;
        Hit = nullptr;
        for (const Edge& ed : Edges) {
            const double den = X * ed.Ey - Y * ed.Ex; // cross(q, e)
            // The ray runs parallel to the edge and does not cross it.
            if (std::abs(den) < 1e-12)
                continue;
            const double t = (ed.Ax * Y - ed.Ay * X) / den; // cross(a, q) / cross(q, e)
            // t is the place along the edge where the ray crosses. The small margin at both ends
            // keeps a ray through a corner from slipping between two edges.
            if (t < -1e-9 || t > 1 + 1e-9)
                continue;
            const double num = ed.Ax * ed.Ey - ed.Ay * ed.Ex; // cross(a, e)
            if (std::abs(num) < 1e-12)
                continue;
            // The ray reaches the edge at num / den times the distance of the point. With the edge
            // at x = 10 and the point at (5, 0), s is 0.5; the largest s therefore belongs to the
            // nearest exit.
            const double s = den / num; // = 1 / u
            if (s > 0 && s > best) {
                best = s;
                Hit = &ed;
            }
        }
        // No edge was crossed: 2 lies beyond the limit in Paints, which without a hit edge is
        // barely above 1, so the point stays unpainted.
        return best < 0 ? 2.0 : best;
    }

    // Inside the outline, or outside by less than a pixel: such pixels are
    // partly covered by a shape filled along the outline, and take the
    // outline's colour so its anti-aliased edge keeps that colour.
    static bool Paints(double S, const Edge* Hit) { return S <= 1.0 + (Hit ? Hit->Slack : 1e-9); }

    // Where along the hit edge the ray leaves (0 at From, 1 at To).
    static double EdgeParam(const Edge& ed, double X, double Y)
    {
        const double den = X * ed.Ey - Y * ed.Ex;
        if (std::abs(den) < 1e-12)
            return 0;
        // S accepts crossings slightly beyond an edge's ends, so the share is limited before it
        // mixes two colours.
        return std::clamp((ed.Ax * Y - ed.Ay * X) / den, 0.0, 1.0);
    }
};

} // namespace

bool TGPPathGradientBrush::IsUsable() const
{
    return FOutline.size() >= 3 && FTransform.isInvertible();
}

namespace {

// Tests that the corners turn the same way and passes over nearly straight ones. A star drawn in
// one stroke also satisfies this, so Render asks for the single turn in Fan::Star first.
bool IsConvex(const QPolygonF& P)
{
    const int n = int(P.size());
    int sign = 0;
    for (int i = 0; i < n; ++i) {
        const QPointF a = P[(i + 1) % n] - P[i], b = P[(i + 2) % n] - P[(i + 1) % n];
        const double cr = a.x() * b.y() - a.y() * b.x();
        const int sg = cr > 1e-9 ? 1 : (cr < -1e-9 ? -1 : 0);
        if (sg == 0)
            continue;
        if (sign == 0)
            sign = sg;
        else if (sg != sign)
            return false;
    }
    return true;
}

// Where the row at height Y crosses a convex polygon: from Lo to Hi.
bool RowSpan(const QPolygonF& P, double Y, double& Lo, double& Hi)
{
    Lo = 1e300;
    Hi = -1e300;
    const int n = int(P.size());
    for (int i = 0; i < n; ++i) {
        const QPointF a = P[i], b = P[(i + 1) % n];
        // One end counts and the other does not, so a corner shared by two edges is not taken
        // twice on its way through. Level edges are never taken, which also keeps the division
        // below from meeting zero.
        if ((a.y() <= Y && b.y() > Y) || (b.y() <= Y && a.y() > Y)) {
            const double x = a.x() + (Y - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            Lo = std::min(Lo, x);
            Hi = std::max(Hi, x);
        }
    }
    // False for a row that misses the polygon, where Lo and Hi still have their start values in
    // reversed order.
    return Lo < Hi;
}

} // namespace

bool TGPPathGradientBrush::ColorAt(const QPointF& P, QRgb& Color) const
{
    Color = 0;
    if (FOutline.size() < 3)
        return false;
    // The fan is built anew for each call. That suits single points; Render builds one for its
    // whole picture.
    const Fan fan(FOutline, FCenter);
    const Fan::Edge* hit = nullptr;
    const QPointF q = FTransform.inverted().map(P) - FCenter;
    // The centre itself has no direction to look along, so it is given position 0 directly.
    const double s = (q.x() == 0 && q.y() == 0) ? 0.0 : fan.S(q.x(), q.y(), hit);
    if (!Fan::Paints(s, hit))
        return false;
    ARGB surround = FSurround.front();
    if (FSurround.size() > 1 && hit) {
        const auto n = FSurround.size();
        const ARGB a = FSurround[std::min(size_t(hit->From), n - 1)];
        const ARGB b = FSurround[std::min(size_t(hit->To), n - 1)];
        // The mix comes back premultiplied, while the final blend expects a straight colour, hence
        // the conversion on the next line.
        const QRgb mix = Lerp(a, b, float(Fan::EdgeParam(*hit, q.x(), q.y())), false);
        surround = QColorToARGB(StraightColor(mix));
    }
    // s grows outwards and the stops run inwards, from the surround colour at 0 to the centre
    // colour at 1. A point just outside gives a negative position, which the stops limit to 0.
    Color = FStops.ColorAt(float(1.0 - s), surround, FCenterColor);
    return true;
}

QImage TGPPathGradientBrush::Render(const TGPPaintContext& C, const QRectF& Area, QSize Pixels) const
{
    QImage img(Pixels, QImage::Format_ARGB32_Premultiplied);
    // Pixels that the loops pass over stay transparent.
    img.fill(Qt::transparent);
    if (FOutline.size() < 3 || Area.isEmpty() || img.isNull())
        return img;
    // One pixel's extent in painter units.
    const double sx = Area.width() / Pixels.width(), sy = Area.height() / Pixels.height();
    const Fan fan(FOutline, FCenter);
    bool invertible = false;
    // Leads from painter units back to brush coordinates, where the outline and the fan are
    // defined.
    const QTransform toBrush = (FTransform * C.Geometry).inverted(&invertible);
    if (!invertible)
        return img;
    const bool uniform
        = std::all_of(FSurround.begin(), FSurround.end(), [&](ARGB c) { return c == FSurround[0]; });
    // Colour table over the position (0 outline .. 1 centre).
    constexpr int lutSize = 512;
    std::vector<QRgb> lut;
    // With one surround colour the result depends on the position alone, so 513 ready colours
    // replace a blend for each pixel.
    if (uniform) {
        lut.resize(lutSize + 1);
        for (int i = 0; i <= lutSize; ++i)
            lut[size_t(i)] = FStops.ColorAt(float(i) / lutSize, FSurround[0], FCenterColor);
    }
    const double m11 = toBrush.m11(), m12 = toBrush.m12(), m21 = toBrush.m21(), m22 = toBrush.m22();
    const double cx = FCenter.x(), cy = FCenter.y();
    const int w = img.width(), h = img.height();

    // Where the colour table ends in one colour (a shadow's inside, say),
    // the outline shrunk towards the centre by that share holds only that
    // colour: for a convex outline its rows are spans filled at once.
    QPolygonF inner;
    QRgb innerColor = 0;
    // Needs straight rows: a convex outline is crossed in one piece, and a transform without
    // perspective keeps the shrunken outline in proportion.
    if (uniform && fan.Star && IsConvex(FOutline) && toBrush.type() <= QTransform::TxShear) {
        // Walks back from the centre while the colours equal the last one. If entries 412 to 512
        // agree, first ends at 412 and sInner is 1 - 413 / 512, about 0.19.
        int first = lutSize;
        while (first > 0 && lut[size_t(first - 1)] == lut[size_t(lutSize)])
            --first;
        // Pixels with t at or above first / lutSize, less a margin for
        // rounding, take the last entry.
        const double sInner = 1.0 - (double(first) + 1.0) / lutSize;
        // Below a twentieth of the outline's size the inner area is left to the normal loop.
        if (sInner > 0.05) {
            innerColor = lut[size_t(lutSize)];
            const QTransform toDevice = FTransform * C.Geometry;
            for (const QPointF& v : FOutline)
                inner << toDevice.map(FCenter + (v - FCenter) * sInner);
        }
    }

    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        // Sampled at the middle of the pixel, as is the first column below.
        const double dy = Area.top() + (y + 0.5) * sy;
        const double dx0 = Area.left() + 0.5 * sx;
        int spanFrom = w, spanTo = w; // pixels [spanFrom, spanTo) lie inside `inner`
        if (!inner.isEmpty()) {
            double lo, hi;
            if (RowSpan(inner, dy, lo, hi)) {
                // Takes the pixels whose middles lie between lo and hi. With lo = 10.2, hi = 13.7,
                // dx0 = 0.5 and sx = 1, the span runs from 10 up to but not including 14, that is,
                // middles 10.5 to 13.5.
                spanFrom = std::clamp(int(std::ceil((lo + 1e-6 - dx0) / sx)), 0, w);
                spanTo = std::clamp(int(std::floor((hi - 1e-6 - dx0) / sx)) + 1, spanFrom, w);
            }
        }
        // Brush coordinates of the row's first pixel; each step right adds
        // the transform's first row, times a pixel's width.
        const double stepX = m11 * sx, stepY = m12 * sx;
        double bx = dx0 * m11 + dy * m21 + toBrush.dx() - cx;
        double by = dx0 * m12 + dy * m22 + toBrush.dy() - cy;
        for (int x = 0; x < w; ++x, bx += stepX, by += stepY) {
            if (x == spanFrom) {
                std::fill(line + spanFrom, line + spanTo, innerColor);
                const int skip = spanTo - spanFrom;
                if (skip > 0) {
                    // The running position has to jump with x, or the pixels to the right of the
                    // span would be coloured as if they lay further left.
                    bx += stepX * skip;
                    by += stepY * skip;
                    // The loop body goes on with this pixel, the first one after the span, so it
                    // is not skipped.
                    x = spanTo;
                    if (x >= w)
                        break;
                }
            }
            const Fan::Edge* hit = nullptr;
            const double s = (bx == 0 && by == 0) ? 0.0 : fan.S(bx, by, hit);
            if (!Fan::Paints(s, hit))
                continue;
            // Pixels just outside the outline have s above 1; limiting it gives them the outline's
            // own colour.
            const double t = 1.0 - std::clamp(s, 0.0, 1.0);
            if (uniform) {
                // Rounds to the nearest entry; t = 1 reaches index 512, the last of the table.
                line[x] = lut[size_t(t * lutSize + 0.5)];
            } else {
                ARGB surround = FSurround[0];
                if (hit) {
                    const auto n = FSurround.size();
                    const ARGB a = FSurround[std::min(size_t(hit->From), n - 1)];
                    const ARGB b = FSurround[std::min(size_t(hit->To), n - 1)];
                    surround
                        = QColorToARGB(StraightColor(Lerp(a, b, float(Fan::EdgeParam(*hit, bx, by)), false)));
                }
                line[x] = FStops.ColorAt(float(t), surround, FCenterColor);
            }
        }
    }
    return img;
}

void TGPPathGradientBrush::FillShape(const TGPPaintContext& C, const QPainterPath& Shape) const
{
    const QRectF outline = (FTransform * C.Geometry).map(FOutlinePath).boundingRect();
    if (FWrapMode != WrapModeClamp) {
        // Tiled: the outline's bounds repeat over the shape (mirrored for
        // the flip modes).
        const QRect tile = outline.toAlignedRect();
        // Tiles of more than 16 million pixels are not drawn; 4096 by 4096 still passes. The
        // product is formed in 64 bits so that large sides cannot overflow.
        if (tile.isEmpty() || qint64(tile.width()) * tile.height() > 16 * 1024 * 1024)
            return;
        // The tile keeps its size in painter units; its picture has the
        // target's pixels.
        const QSize pixels = (QSizeF(tile.size()) * DeviceRatio(C)).toSize().expandedTo(QSize(1, 1));
        // The tile picture is rendered once and repeated by the QBrush; the transform that follows
        // scales its pixels to painter units and moves it to the outline's corner.
        QBrush b(FlipTiled(Render(C, tile, pixels), FWrapMode));
        b.setTransform(QTransform::fromScale(
                           qreal(tile.width()) / pixels.width(), qreal(tile.height()) / pixels.height())
            * QTransform::fromTranslate(tile.left(), tile.top()));
        C.Painter->fillPath(Shape, b);
        return;
    }
    // Outside its outline the brush paints nothing (clamped), so only the
    // part of the shape over the outline is rendered.
    // A pixel more all round for the outline's anti-aliased edge.
    QRectF area = Shape.boundingRect().intersected(outline.adjusted(-1, -1, 1, 1));
    // Limits the rendering to what can be seen, which saves work when the outline is far larger
    // than the view.
    if (C.Visible.isValid())
        area = area.intersected(C.Visible);
    const QRect pix = area.toAlignedRect();
    if (pix.isEmpty() || qint64(pix.width()) * pix.height() > 64 * 1024 * 1024)
        return;
    const QBrush b = DeviceBrush(C, pix);
    C.Painter->save();
    // The brush holds a picture of this area and would repeat it outside, so the clip cuts off the
    // repeats. Save and restore around it keep the caller's clip unchanged.
    C.Painter->setClipRect(pix, Qt::IntersectClip);
    C.Painter->fillPath(Shape, b);
    C.Painter->restore();
}

QBrush TGPPathGradientBrush::QtBrush(const TGPPaintContext& C) const
{
    // For text and pens: the gradient over its outline's bounds as a texture.
    QRectF area = (FTransform * C.Geometry).map(FOutlinePath).boundingRect().adjusted(-1, -1, 1, 1);
    if (C.Visible.isValid())
        area = area.intersected(C.Visible);
    const QRect pix = area.toAlignedRect();
    // Nothing visible, or more than 64 million pixels: a transparent brush lets the caller draw
    // without a special case.
    if (pix.isEmpty() || qint64(pix.width()) * pix.height() > 64 * 1024 * 1024)
        return QBrush(Qt::transparent);
    return DeviceBrush(C, pix);
}

qreal TGPPathGradientBrush::DeviceRatio(const TGPPaintContext& C)
{
    // Without a painter or a device the ratio is taken as 1.
    const QPaintDevice* d = C.Painter ? C.Painter->device() : nullptr;
    return d ? d->devicePixelRatioF() : 1.0;
}

// The gradient over Area rendered in the target's own pixels (a screen at
// a ratio of 2 gets twice as many each way), laid back over Area in painter
// units: the edges of the outline stay as sharp as the screen shows them.
QBrush TGPPathGradientBrush::DeviceBrush(const TGPPaintContext& C, const QRect& Area) const
{
    const qreal r = DeviceRatio(C);
    // Whole device pixels covering Area, so the picture lands on them.
    const QRect device
        = QRectF(Area.left() * r, Area.top() * r, Area.width() * r, Area.height() * r).toAlignedRect();
    QBrush b(Render(C, QRectF(device.left() / r, device.top() / r, device.width() / r, device.height() / r),
        device.size()));
    // Undoes the enlargement first, then moves the picture to its place. At a ratio of 1.5, an
    // area from 1 to 4 covers device pixels 1 to 6, so the picture is laid out from 0.67 to 4 in
    // painter units.
    b.setTransform(
        QTransform::fromScale(1 / r, 1 / r) * QTransform::fromTranslate(device.left() / r, device.top() / r));
    return b;
}

// ---------------------------------------------------------------- texture

TGPTextureBrush::TGPTextureBrush(const TGPImage* Image, WrapMode Mode)
    : TGPTransformBrush(BrushTypeTextureFill)
    , FWrapMode(Mode)
{
    if (!Image || Image->Image().isNull()) {
        SetStatus(InvalidParameter);
        return;
    }
    // The brush holds its own image value, so Image may be deleted while the brush is still in
    // use.
    FImage = Image->Image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TGPTextureBrush::TGPTextureBrush(const TGPImage* Image, WrapMode Mode, const TGPRectF& DstRect)
    : TGPTransformBrush(BrushTypeTextureFill)
    , FWrapMode(Mode)
{
    if (!Image || Image->Image().isNull()) {
        SetStatus(InvalidParameter);
        return;
    }
    // The rectangle picks the part of the image that is tiled.
    const QRect part = ToQRectF(DstRect).toRect().intersected(Image->Image().rect());
    // A rectangle partly outside the image is cut to it: on a 32 by 32 image, one at (24, 0) of 16
    // by 16 leaves 8 by 16. If nothing is left there is no tile to repeat.
    if (part.isEmpty()) {
        SetStatus(InvalidParameter);
        return;
    }
    FImage = Image->Image().copy(part).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TGPBrush* TGPTextureBrush::Clone() const
{
    auto* b = new TGPTextureBrush();
    b->FImage = FImage;
    b->FTransform = FTransform;
    b->FWrapMode = FWrapMode;
    return b;
}

TStatus TGPTextureBrush::SetWrapMode(WrapMode Mode)
{
    FWrapMode = Mode;
    return Ok;
}

bool TGPTextureBrush::IsUsable() const
{
    // A singular transform would squeeze the tile to a line or a point, so it counts as unusable
    // along with a missing image.
    return !FImage.isNull() && FTransform.isInvertible();
}

QBrush TGPTextureBrush::QtBrush(const TGPPaintContext& C) const
{
    // Constructors that failed leave the image null; the transparent brush then draws nothing
    // visible.
    if (FImage.isNull())
        return QBrush(Qt::transparent);
    // Tiles start at the world origin; texels land on whole device pixels.
    QBrush b(FlipTiled(FImage, FWrapMode));
    // Uses the world transform where the gradients use C.Geometry; the brush's own transform comes
    // first.
    b.setTransform(FTransform * C.World);
    return b;
}

void TGPTextureBrush::FillShape(const TGPPaintContext& C, const QPainterPath& Shape) const
{
    if (FImage.isNull())
        return;
    if (FWrapMode != WrapModeClamp) {
        C.Painter->fillPath(Shape, QtBrush(C));
        return;
    }
    // Clamped: one copy of the image, nothing around it.
    QPainterPath once;
    once.addRect(QRectF(FImage.rect()));
    C.Painter->save();
    // The clip is the image's rectangle taken through the same transform as the texture, so it
    // fits the first copy exactly, even when rotated. QtBrush on its own would go on repeating the
    // image. The restore below lifts the clip again.
    C.Painter->setClipPath((FTransform * C.World).map(once), Qt::IntersectClip);
    C.Painter->fillPath(Shape, QtBrush(C));
    C.Painter->restore();
}
