// Brushes: gradient geometry and colours, path gradients, hatches, textures.
#include "GdipTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace gdiptest;

namespace {

QImage FillWith(const TGPBrush& Brush, int W, int H, const TGPRectF& R)
{
    QImage img = Canvas(W, H);
    TGPGraphics g(&img);
    g.FillRectangle(&Brush, R);
    return img;
}

constexpr ARGB Red = 0xFFFF0000u;
constexpr ARGB Blue = 0xFF0000FFu;
constexpr ARGB Black = 0xFF000000u;
constexpr ARGB White = 0xFFFFFFFFu;

} // namespace

TEST(GdipBrush, LinearGradientModesRunAcrossTheRectangle)
{
    const TGPRectF r(0, 0, 200, 50);
    struct Case {
        LinearGradientMode Mode;
        int X1, Y1; // pixel near the first colour
        int X2, Y2; // pixel near the second colour
    };
    const Case cases[] = {
        { LinearGradientModeHorizontal, 0, 25, 199, 25 },
        { LinearGradientModeVertical, 100, 0, 100, 49 },
        { LinearGradientModeForwardDiagonal, 0, 0, 199, 49 },
        { LinearGradientModeBackwardDiagonal, 199, 0, 0, 49 },
    };
    for (const Case& c : cases) {
        TGPLinearGradientBrush b(r, Red, Blue, c.Mode);
        const QImage img = FillWith(b, 200, 50, r);
        EXPECT_GT(At(img, c.X1, c.Y1).red(), 240) << "mode " << c.Mode;
        EXPECT_GT(At(img, c.X2, c.Y2).blue(), 240) << "mode " << c.Mode;
    }
}

TEST(GdipBrush, DiagonalGradientMeetsTheOtherCornersHalfWay)
{
    // Corner to corner on any rectangle: the other two corners share the
    // middle colour when the angle scales with the rectangle, and do not
    // when the angle is taken as it is.
    const TGPRectF r(0, 0, 200, 50);
    TGPLinearGradientBrush scaled(r, Black, White, 45.0f, true);
    QImage img = FillWith(scaled, 200, 50, r);
    EXPECT_NEAR(At(img, 199, 0).red(), At(img, 0, 49).red(), 6);
    EXPECT_NEAR(At(img, 199, 0).red(), 128, 12);

    TGPLinearGradientBrush plain(r, Black, White, 45.0f, false);
    img = FillWith(plain, 200, 50, r);
    EXPECT_GT(At(img, 199, 0).red() - At(img, 0, 49).red(), 80);
}

TEST(GdipBrush, InterpolationColoursAndBlendShapeTheGradient)
{
    const TGPRectF r(0, 0, 101, 4);
    TGPLinearGradientBrush preset(r, Black, Black, LinearGradientModeHorizontal);
    const ARGB colors[] = { Red, 0xFF00FF00u, Blue };
    const float pos[] = { 0.0f, 0.5f, 1.0f };
    ASSERT_EQ(preset.SetInterpolationColors(colors, pos, 3), Ok);
    QImage img = FillWith(preset, 101, 4, r);
    EXPECT_TRUE(NearColor(At(img, 50, 1), 0, 255, 0, 255, 12));

    // Blend: factor 0 until the middle, then straight to the end colour.
    TGPLinearGradientBrush blend(r, Black, White, LinearGradientModeHorizontal);
    const float factors[] = { 0.0f, 0.0f, 1.0f };
    ASSERT_EQ(blend.SetBlend(factors, pos, 3), Ok);
    img = FillWith(blend, 101, 4, r);
    EXPECT_LT(At(img, 40, 1).red(), 8);
    EXPECT_NEAR(At(img, 75, 1).red(), 128, 14);

    // Positions must run from 0 to 1.
    const float bad[] = { 0.1f, 0.5f, 1.0f };
    EXPECT_EQ(blend.SetBlend(factors, bad, 3), InvalidParameter);
}

TEST(GdipBrush, GammaCorrectionBlendsInLinearLight)
{
    const TGPRectF r(0, 0, 101, 2);
    TGPLinearGradientBrush b(r, Black, White, LinearGradientModeHorizontal);
    QImage img = FillWith(b, 101, 2, r);
    const int plain = At(img, 50, 0).red();
    b.SetGammaCorrection(true);
    img = FillWith(b, 101, 2, r);
    const int gamma = At(img, 50, 0).red();
    EXPECT_NEAR(plain, 128, 8);
    EXPECT_NEAR(gamma, 186, 10); // 0.5 in linear light
    // Smooth, not banded: past the steep dark start neighbouring columns
    // differ by little.
    for (int x = 6; x < 101; ++x)
        EXPECT_LE(std::abs(At(img, x, 0).red() - At(img, x - 1, 0).red()), 12) << "x " << x;
}

TEST(GdipBrush, BrushesOverNothingPaintNothing)
{
    // A progress bar at 0 % asks for gradients over empty rectangles.
    QImage img = Canvas(20, 20);
    TGPGraphics g(&img);
    for (LinearGradientMode m : { LinearGradientModeHorizontal, LinearGradientModeVertical,
             LinearGradientModeForwardDiagonal, LinearGradientModeBackwardDiagonal }) {
        TGPLinearGradientBrush b(TGPRectF(0, 0, 0, 10), Red, Blue, m);
        EXPECT_EQ(b.GetLastStatus(), OutOfMemory);
        EXPECT_EQ(g.FillRectangle(&b, 0.0f, 0.0f, 20.0f, 20.0f), InvalidParameter) << m;
    }
    TGPLinearGradientBrush angle(TGPRectF(0, 0, 10, 0), Red, Blue, 30.0f, true);
    EXPECT_EQ(g.FillRectangle(&angle, 0.0f, 0.0f, 20.0f, 20.0f), InvalidParameter);
    TGPPen pen(&angle, 2.0f);
    EXPECT_EQ(g.DrawLine(&pen, 0.0f, 5.0f, 20.0f, 5.0f), InvalidParameter);
    TGPGraphicsPath flat;
    flat.AddLine(0.0f, 0.0f, 10.0f, 0.0f);
    TGPPathGradientBrush line(&flat);
    EXPECT_EQ(g.FillRectangle(&line, 0.0f, 0.0f, 20.0f, 20.0f), InvalidParameter);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(At(img, x, y).alpha(), 0);
}

TEST(GdipBrush, GradientRepeatsOutsideItsRectangle)
{
    // The classic brush tiles: one step past the right edge is the first
    // colour again.
    TGPLinearGradientBrush b(TGPRectF(0, 0, 50, 2), Red, Blue, LinearGradientModeHorizontal);
    const QImage img = FillWith(b, 100, 2, TGPRectF(0, 0, 100, 2));
    EXPECT_GT(At(img, 51, 0).red(), 220);
}

TEST(GdipBrush, PathGradientRunsFromTheOutlineToTheCentre)
{
    TGPGraphicsPath ellipse;
    ellipse.AddEllipse(0.0f, 0.0f, 100.0f, 50.0f);
    TGPPathGradientBrush b(&ellipse);
    b.SetCenterColor(White);
    int n = 1;
    ARGB surround = Black;
    b.SetSurroundColors(&surround, n);
    const QImage img = FillWith(b, 100, 50, TGPRectF(0, 0, 100, 50));
    EXPECT_GT(At(img, 50, 25).red(), 245);
    // Along both axes the colour falls to black at the outline, at the same
    // relative distance the same colour (an ellipse, not a circle).
    EXPECT_LT(At(img, 1, 25).red(), 20);
    EXPECT_NEAR(At(img, 75, 25).red(), At(img, 50, 37).red(), 14);
    int last = 256;
    for (int x = 50; x < 99; x += 4) {
        EXPECT_LE(At(img, x, 25).red(), last + 1) << "x " << x;
        last = At(img, x, 25).red();
    }
    // Outside the outline nothing is painted (clamped) ...
    EXPECT_EQ(At(img, 1, 1).alpha(), 0);
    // ... while a tiled brush repeats its outline's bounds.
    b.SetWrapMode(WrapModeTile);
    const QImage tiled = FillWith(b, 200, 50, TGPRectF(0, 0, 200, 50));
    EXPECT_EQ(At(tiled, 1, 1).alpha(), 0);
    EXPECT_GT(At(tiled, 150, 25).red(), 245); // centre of the second tile
}

TEST(GdipBrush, PathGradientShadowStopsFadeTheOutlineBand)
{
    // The drop shadow: transparent at the outline, alpha 180 from a tenth
    // of the way in to the centre.
    TGPGraphicsPath rr;
    rr.AddArc(0.0f, 0.0f, 20.0f, 20.0f, 180.0f, 90.0f);
    rr.AddArc(180.0f, 0.0f, 20.0f, 20.0f, 270.0f, 90.0f);
    rr.AddArc(180.0f, 40.0f, 20.0f, 20.0f, 0.0f, 90.0f);
    rr.AddArc(0.0f, 40.0f, 20.0f, 20.0f, 90.0f, 90.0f);
    rr.CloseFigure();
    TGPPathGradientBrush b(&rr);
    b.SetWrapMode(WrapModeClamp);
    const ARGB colors[] = { 0u, MakeColor(180, 0, 0, 0), MakeColor(180, 0, 0, 0) };
    const float pos[] = { 0.0f, 0.1f, 1.0f };
    ASSERT_EQ(b.SetInterpolationColors(colors, pos, 3), Ok);
    QImage img = Canvas(200, 60);
    {
        TGPGraphics g(&img);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.FillPath(&b, &rr);
    }
    EXPECT_NEAR(At(img, 100, 30).alpha(), 180, 3);
    EXPECT_NEAR(At(img, 100, 20).alpha(), 180, 3);
    // The band at the bottom edge: fading outwards.
    EXPECT_LT(At(img, 100, 59).alpha(), At(img, 100, 58).alpha());
    EXPECT_LT(At(img, 100, 58).alpha(), At(img, 100, 56).alpha());
    EXPECT_LT(At(img, 100, 59).alpha(), 80);
}

TEST(GdipBrush, PathGradientPixelsMatchTheGradientAtTheirCentres)
{
    // Every rendered pixel against the gradient's own colour at the pixel
    // centre: for a shadow (constant inside) and a glow, on an ellipse and a
    // rounded rectangle, moved by the world transform.
    TGPGraphicsPath ellipse;
    ellipse.AddEllipse(3.0f, 2.0f, 57.0f, 31.0f);
    TGPGraphicsPath rr;
    rr.AddArc(1.0f, 1.0f, 12.0f, 12.0f, 180.0f, 90.0f);
    rr.AddArc(47.0f, 1.0f, 12.0f, 12.0f, 270.0f, 90.0f);
    rr.AddArc(47.0f, 21.0f, 12.0f, 12.0f, 0.0f, 90.0f);
    rr.AddArc(1.0f, 21.0f, 12.0f, 12.0f, 90.0f, 90.0f);
    rr.CloseFigure();
    const ARGB shadow[] = { 0u, MakeColor(180, 0, 0, 0), MakeColor(180, 0, 0, 0) };
    const ARGB glow[] = { MakeColor(255, 20, 60, 160), MakeColor(255, 120, 160, 220), White };
    const float pos[] = { 0.0f, 0.25f, 1.0f };
    for (const TGPGraphicsPath* path : { &ellipse, &rr })
        for (const ARGB* colors : { shadow, glow }) {
            TGPPathGradientBrush b(path);
            b.SetInterpolationColors(colors, pos, 3);
            QImage img = Canvas(70, 40);
            {
                TGPGraphics g(&img);
                g.SetPixelOffsetMode(PixelOffsetModeHalf);
                g.TranslateTransform(4, 3);
                g.FillRectangle(&b, -4.0f, -3.0f, 70.0f, 40.0f);
            }
            int worst = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 70; ++x) {
                    QRgb want = 0;
                    b.ColorAt(QPointF(x + 0.5 - 4, y + 0.5 - 3), want);
                    const QRgb got = img.pixel(x, y);
                    worst = std::max({ worst, std::abs(qAlpha(got) - qAlpha(want)),
                        std::abs(qRed(got) - qRed(want)), std::abs(qBlue(got) - qBlue(want)) });
                }
            EXPECT_LE(worst, 2);
        }
}

TEST(GdipBrush, PathGradientCentrePointCanSitOffCentre)
{
    // The radial glow: an ellipse whose centre point is the middle of the
    // rectangle's top edge.
    TGPGraphicsPath e;
    e.AddEllipse(0.0f, -25.0f, 100.0f, 75.0f);
    TGPPathGradientBrush b(&e);
    b.SetCenterPoint(TGPPointF { 50, 0 });
    b.SetCenterColor(White);
    int n = 1;
    ARGB s = Black;
    b.SetSurroundColors(&s, n);
    const QImage img = FillWith(b, 100, 50, TGPRectF(0, 0, 100, 50));
    EXPECT_GT(At(img, 50, 0).red(), 240);
    EXPECT_GT(At(img, 50, 10).red(), At(img, 50, 30).red());
    EXPECT_GT(At(img, 50, 30).red(), At(img, 50, 45).red());
}

TEST(GdipBrush, HatchCellsFollowTheirPatternsOnTheDeviceGrid)
{
    // Each style's cell as painted, even with a world offset.
    QImage img = Canvas(16, 16);
    for (int style = HatchStyleMin; style <= HatchStyleMax; ++style) {
        img.fill(Qt::transparent);
        {
            TGPGraphics g(&img);
            g.TranslateTransform(3, 5);
            TGPHatchBrush b(HatchStyle(style), Black, White);
            g.FillRectangle(&b, -3.0f, -5.0f, 16.0f, 16.0f);
        }
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool fg = At(img, x, y).red() < 128;
                ASSERT_EQ(fg, TGPHatchBrush::PatternBit(HatchStyle(style), x, y))
                    << "style " << style << " at " << x << "," << y;
            }
    }
}

TEST(GdipBrush, RenderingOriginMovesTheHatchCells)
{
    QImage img = Canvas(16, 1);
    {
        TGPGraphics g(&img);
        g.SetRenderingOrigin(3, 0);
        TGPHatchBrush b(HatchStyleVertical, Black, White);
        g.FillRectangle(&b, 0.0f, 0.0f, 16.0f, 1.0f);
    }
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(At(img, x, 0).red() < 128, x == 3 || x == 11) << "x " << x;
}

TEST(GdipBrush, HatchStylesAreDistinctAndPercentsCoverTheirShare)
{
    std::set<std::vector<bool>> seen;
    for (int style = HatchStyleMin; style <= HatchStyleMax; ++style) {
        std::vector<bool> cell;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                cell.push_back(TGPHatchBrush::PatternBit(HatchStyle(style), x, y));
        EXPECT_TRUE(seen.insert(cell).second) << "style " << style << " repeats another";
    }
    const std::pair<HatchStyle, int> percents[] = {
        { HatchStyle05Percent, 5 },
        { HatchStyle10Percent, 10 },
        { HatchStyle20Percent, 20 },
        { HatchStyle25Percent, 25 },
        { HatchStyle30Percent, 30 },
        { HatchStyle40Percent, 40 },
        { HatchStyle50Percent, 50 },
        { HatchStyle60Percent, 60 },
        { HatchStyle70Percent, 70 },
        { HatchStyle75Percent, 75 },
        { HatchStyle80Percent, 80 },
        { HatchStyle90Percent, 90 },
    };
    for (const auto& [style, pct] : percents) {
        int on = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                on += TGPHatchBrush::PatternBit(style, x, y);
        EXPECT_NEAR(on * 100.0 / 64, pct, 1.6) << "style " << style;
    }
    // Two colours, foreground and background.
    const QImage cell = TGPHatchBrush::PatternImage(HatchStyleHorizontal, Red, Blue);
    EXPECT_EQ(At(cell, 3, 0).red(), 255);
    EXPECT_EQ(At(cell, 3, 1).blue(), 255);
}

TEST(GdipBrush, TextureTilesFromTheWorldOriginWithItsWrapMode)
{
    QImage tile(2, 1, QImage::Format_ARGB32);
    tile.setPixel(0, 0, qRgb(255, 0, 0));
    tile.setPixel(1, 0, qRgb(0, 0, 255));
    const TGPBitmap bmp(tile);
    struct Case {
        WrapMode Mode;
        const char* Row; // r/b per column, '.' nothing
    };
    const Case cases[] = {
        { WrapModeTile, "rbrbrbrb" },
        { WrapModeTileFlipX, "rbbrrbbr" },
        { WrapModeClamp, "rb......" },
    };
    for (const Case& c : cases) {
        TGPTextureBrush b(&bmp, c.Mode);
        const QImage img = FillWith(b, 8, 1, TGPRectF(0, 0, 8, 1));
        for (int x = 0; x < 8; ++x) {
            const QColor px = At(img, x, 0);
            const char got = px.alpha() == 0 ? '.' : (px.red() > 128 ? 'r' : 'b');
            EXPECT_EQ(got, c.Row[x]) << "mode " << c.Mode << " x " << x;
        }
    }
    // The brush's own transform moves the tiles.
    TGPTextureBrush moved(&bmp, WrapModeTile);
    moved.TranslateTransform(1, 0);
    moved.ScaleTransform(2, 1, MatrixOrderPrepend); // scale first, then move
    const QImage img = FillWith(moved, 8, 1, TGPRectF(0, 0, 8, 1));
    const char* row = "brrbbrrb";
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(At(img, x, 0).red() > 128 ? 'r' : 'b', row[x]) << "moved x " << x;
}
