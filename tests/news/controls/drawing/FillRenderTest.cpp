// Painting a fill: outlines, the returned rectangle, and the pixels that
// show each part (gradient ends, halves, shadow, border, focus, corners,
// pictures); the colour conversions.
#include "FillTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace filltest;
using enum TLuxGradientType;
using enum TFillPicturePosition;
using enum TFillRoundingType;

namespace {

// QImage::pixel returns unpremultiplied ARGB, so this is the coverage that was painted, 0 for an
// untouched pixel, whatever the colour.
int Alpha(const QImage& img, int x, int y)
{
    return qAlpha(img.pixel(x, y));
}

// Scans row by row and stops at the first match. QRect's bottom and right are inclusive, hence <=:
// QRect(0, 0, 64, 32) visits x 0..63 and y 0..31. Nothing is clamped, so the area must lie inside
// the image.
bool AnyPixel(const QImage& img, const QRect& area, const std::function<bool(const QColor&)>& pred)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pred(At(img, x, y)))
                return true;
    return false;
}

// Sets only the main area. The mirror colour, border, shadow and rounding keep what the fill
// already has, so callers add those themselves, before or after this call.
void SolidWhite(TGDIPFill& f)
{
    f.SetGradientType(gtSolid);
    f.SetColor(clWhite);
    f.SetColorTo(clNone);
}

// Runs one Fill on a W by H image and returns the picture; the rectangle Fill returns is dropped.
// A width of 0 stands for "the whole image", so this helper cannot be used to test a rectangle
// that really has zero width.
QImage Paint(TGDIPFill& f, int W, int H, TGPRectF R = {})
{
    if (R.Width == 0)
        R = TGPRectF(0, 0, float(W), float(H));
    // Pixel centres on halves, so whole-number edges fall between pixels and
    // the probes below see the geometry itself.
    return Render(W, H, [&](TGPGraphics& g) {
        g.SetPixelOffsetMode(PixelOffsetModeHalf);
        f.Fill(&g, R);
    });
}

} // namespace

// ---------------------------------------------------------------- outlines

struct OutlineCase {
    // The cases are written as positional initialisers, so the order of these fields is part of
    // every line in the Values list below.
    TFillRoundingType type;
    int radius;
    bool topLeft, topRight, bottomRight, bottomLeft; // rounded?
};

class RoundRectangleOutline : public ::testing::TestWithParam<OutlineCase> { };

// Compares bounds and a handful of hit tests instead of path points, so the outline may be built
// from other segments as long as its shape stays the same.
TEST_P(RoundRectangleOutline, RoundsExactlyTheNamedCorners)
{
    const OutlineCase& c = GetParam();
    // The right edge is at 70 and the bottom at 60; the probe coordinates below are derived from
    // these numbers and must move with them.
    const TGPRectF R(10, 20, 60, 40);
    auto path = CreateRoundRectangle(R, c.radius, c.type);
    EXPECT_EQ(path->GetFillMode(), FillModeAlternate);
    TGPRectF bounds;
    path->GetBounds(bounds);
    EXPECT_NEAR(bounds.X, R.X, 0.01);
    EXPECT_NEAR(bounds.Y, R.Y, 0.01);
    EXPECT_NEAR(bounds.Width, R.Width, 0.01);
    EXPECT_NEAR(bounds.Height, R.Height, 0.01);

    // 1.5 pixels in from each corner lies outside a 10-pixel arc.
    EXPECT_NE(path->IsVisible(11.5f, 21.5f), c.topLeft);
    // EXPECT_NE acts as an exclusive or: the point must be inside exactly when the corner is not
    // rounded. For radius 10 the arc's centre is (60, 30), and this probe is 8.5 away in both
    // directions, about 12.02 in all, so it is outside. Were 10 taken as the diameter, the
    // distance would be about 4.95 against a radius of 5 and the probe would land inside.
    EXPECT_NE(path->IsVisible(68.5f, 21.5f), c.topRight);
    EXPECT_NE(path->IsVisible(68.5f, 58.5f), c.bottomRight);
    EXPECT_NE(path->IsVisible(11.5f, 58.5f), c.bottomLeft);
    // The middle of every edge and the centre are inside.
    for (auto [x, y] :
        { std::pair { 40.f, 20.5f }, { 69.5f, 40.f }, { 40.f, 59.5f }, { 10.5f, 40.f }, { 40.f, 40.f } })
        EXPECT_TRUE(path->IsVisible(x, y)) << x << "," << y;
}

// rtNone must ignore its radius of 10, and a radius of 0 or -3 must give square corners even with
// rtBoth.
INSTANTIATE_TEST_SUITE_P(Types, RoundRectangleOutline,
    ::testing::Values(OutlineCase { rtNone, 10, false, false, false, false },
        OutlineCase { rtTop, 10, true, true, false, false },
        OutlineCase { rtBottom, 10, false, false, true, true },
        OutlineCase { rtBoth, 10, true, true, true, true },
        OutlineCase { rtLeft, 10, true, false, false, true },
        OutlineCase { rtRight, 10, false, true, true, false },
        OutlineCase { rtBoth, 0, false, false, false, false },
        OutlineCase { rtBoth, -3, false, false, false, false }));

// ---------------------------------------------------------------- returned rectangle

struct ResultCase {
    // Printed with each failed expectation, because the cases share one loop and the line number
    // alone would not tell them apart.
    const char* name;
    TGPRectF r;
    int shadowOffset;
    TColor shadowColor;
    int borderWidth;
    TGPRectF expected;
    // The expected rectangle shrunk by borderWidth on each side; it is compared with the FocusRect
    // that Fill leaves in the object.
    TGPRectF focus;
};

TEST(FillResult, ReturnsTheOccupiedRectangleAndStoresTheFocusRect)
{
    // An active shadow takes its offset from width and height only: 100 x 40 with offset 4 gives
    // 96 x 36 at the same origin. The focus rectangle then loses the border twice, 96 - 2 = 94 and
    // 36 - 2 = 34. Nothing clamps it, so the one-pixel line ends up with a focus height of 1 - 2 =
    // -1.
    const ResultCase cases[] = {
        { "plain", { 5, 6, 100, 40 }, 0, clGray, 1, { 5, 6, 100, 40 }, { 6, 7, 98, 38 } },
        { "shadow 4", { 5, 6, 100, 40 }, 4, clGray, 1, { 5, 6, 96, 36 }, { 6, 7, 94, 34 } },
        { "shadow switched off by clNone", { 5, 6, 100, 40 }, 4, clNone, 2, { 5, 6, 100, 40 },
            { 7, 8, 96, 36 } },
        { "line: no shadow", { 0, 3, 100, 1 }, 4, clGray, 1, { 0, 3, 100, 1 }, { 1, 4, 98, -1 } },
    };
    for (const auto& c : cases) {
        // A new fill for each case, so neither settings nor the stored FocusRect can leak from one
        // case into the next.
        TGDIPFill f;
        f.SetShadowOffset(c.shadowOffset);
        f.SetShadowColor(c.shadowColor);
        f.SetBorderWidth(c.borderWidth);
        TGPRectF result;
        // The result is captured by reference, which relies on Render having run the callback by
        // the time it returns.
        Render(120, 60, [&](TGPGraphics& g) { result = f.Fill(&g, c.r); });
        EXPECT_EQ(result, c.expected) << c.name;
        EXPECT_EQ(f.FocusRect, c.focus) << c.name;
    }
    TGDIPFill f;
    const TGPRectF r(1, 2, 3, 4);
    // Without a graphics object Fill must hand the rectangle back unchanged instead of
    // dereferencing the null pointer.
    EXPECT_EQ(f.Fill(nullptr, r), r);
}

// ---------------------------------------------------------------- pixels

struct Probe {
    int x, y;
    TColor color; // clNone: transparent
};

struct AreaCase {
    const char* name;
    // Applied to a freshly constructed fill, so whatever it does not set is tested with the
    // default value.
    std::function<void(TGDIPFill&)> setup;
    std::vector<Probe> probes;
};

// Each case is painted on 100 x 40, so valid probes run from (0, 0) to (99, 39). A few probes
// stand for a whole area; they sit on edges, corners and the middle, where a wrong size or split
// shows first.
TEST(FillPixels, AreasPaintTheColoursTheirSettingsName)
{
    const std::vector<AreaCase> cases {
        { "solid when ColorTo is clNone",
            [](TGDIPFill& f) {
                // The gradient type is left at its default on purpose: the clNone end colour alone
                // has to turn the area into one plain colour, hence the same red in the first and
                // last row.
                f.SetColor(clRed);
                f.SetColorTo(clNone);
            },
            { { 50, 0, clRed }, { 50, 39, clRed } } },
        { "no area when Color is clNone",
            [](TGDIPFill& f) {
                f.SetColor(clNone);
                f.SetGradientType(gtHatch);
            },
            { { 50, 20, clNone } } },
        { "radial with clNone paints nothing",
            [](TGDIPFill& f) {
                f.SetColor(clNone);
                f.SetGradientType(gtRadial);
            },
            { { 50, 20, clNone }, { 2, 38, clNone } } },
        { "halves overlap by 2 in the middle",
            [](TGDIPFill& f) {
                // Forty rows would split at row 20, but the mirror half starts one row earlier:
                // row 18 is still red and row 19 is already blue. The mirror wins where the halves
                // overlap, so the order of painting matters.
                f.SetColor(clRed);
                f.SetColorTo(clNone);
                f.SetColorMirror(clBlue);
            },
            { { 50, 0, clRed }, { 50, 18, clRed }, { 50, 19, clBlue }, { 50, 39, clBlue } } },
        { "rounded corners are transparent",
            [](TGDIPFill& f) {
                SolidWhite(f);
                f.SetRounding(12);
                f.SetRoundingType(rtTop);
            },
            { { 0, 0, clNone }, { 99, 0, clNone }, { 0, 39, clWhite }, { 99, 39, clWhite },
                { 50, 20, clWhite } } },
        { "rounded mirror fill keeps its rounding type per half",
            [](TGDIPFill& f) {
                // With both halves white, only the outline can differ. The outer corners are cut
                // away, while (0, 20) at the seam must be painted; if each half were rounded on
                // all its corners, a notch would show there.
                SolidWhite(f);
                f.SetColorMirror(clWhite);
                f.SetRounding(12);
                f.SetRoundingType(rtBoth);
            },
            { { 0, 0, clNone }, { 0, 39, clNone }, { 0, 20, clWhite } } },
        { "background picture is used only by texture fills",
            [](TGDIPFill& f) {
                // The picture is loaded and positioned in the centre, right under the probe, so a
                // red pixel there shows that a fill of another type ignored it.
                f.SetColor(clRed);
                f.SetColorTo(clNone);
                LoadBytes(f.BackGroundPicture(), SolidPng(10, 10, Qt::green));
                f.SetBackGroundPicturePosition(ppCenterCenter);
            },
            { { 50, 20, clRed } } },
        { "tiled background picture is a texture inside the outline",
            [](TGDIPFill& f) {
                // Qt::green is pure 0, 255, 0, which is clLime in the VCL palette and not clGreen.
                // Probes near two opposite corners show that the 10 x 10 tile is repeated over the
                // area.
                f.SetGradientType(gtTexture);
                LoadBytes(f.BackGroundPicture(), SolidPng(10, 10, Qt::green));
                f.SetBackGroundPicturePosition(ppTiled);
            },
            { { 1, 1, clLime }, { 98, 38, clLime } } },
        { "centred background picture is placed once",
            [](TGDIPFill& f) {
                // Centred in 100 x 40, the 10 x 10 picture covers x 45..54 and y 15..24. The probe
                // at (2, 2) must stay transparent, so a texture fill lays no colour around its
                // picture.
                f.SetGradientType(gtTexture);
                LoadBytes(f.BackGroundPicture(), SolidPng(10, 10, Qt::green));
                f.SetBackGroundPicturePosition(ppCenterCenter);
            },
            { { 50, 20, clLime }, { 2, 2, clNone } } },
    };
    for (const auto& c : cases) {
        TGDIPFill f;
        c.setup(f);
        const QImage img = Paint(f, 100, 40);
        for (const Probe& p : c.probes) {
            const QColor px = At(img, p.x, p.y);
            // clNone is tested through alpha alone, because a fully transparent pixel has no
            // meaningful colour to compare.
            if (p.color == clNone)
                EXPECT_EQ(px.alpha(), 0) << c.name << " at " << p.x << "," << p.y;
            else
                EXPECT_TRUE(Near(px, p.color, 14))
                    << c.name << " at " << p.x << "," << p.y << ": " << ::testing::PrintToString(px);
        }
    }
}

TEST(FillPixels, GradientsRunFromColorToColorTo)
{
    // The points from and to are the pixels where the first and the second colour are expected.
    // Backward diagonal therefore starts at the top right, angle 0 shares its probes with
    // horizontal and angle 90 with vertical.
    struct Case {
        const char* name;
        TLuxGradientType type;
        int angle;
        QPoint from, to;
    };
    const Case cases[] = { { "vertical", gtVertical, 0, { 50, 0 }, { 50, 39 } },
        { "horizontal", gtHorizontal, 0, { 0, 20 }, { 99, 20 } },
        { "forward diagonal", gtForwardDiagonal, 0, { 0, 0 }, { 99, 39 } },
        { "backward diagonal", gtBackwardDiagonal, 0, { 99, 0 }, { 0, 39 } },
        { "angle 0", gtAngle, 0, { 0, 20 }, { 99, 20 } },
        { "angle 90", gtAngle, 90, { 50, 0 }, { 50, 39 } } };
    for (const auto& c : cases) {
        TGDIPFill f;
        f.SetGradientType(c.type);
        // Set for each type, though only the gtAngle rows vary it; the others pass 0.
        f.SetAngle(c.angle);
        f.SetColor(clRed);
        f.SetColorTo(clBlue);
        const QImage img = Paint(f, 100, 40);
        const QColor from = At(img, c.from.x(), c.from.y()), to = At(img, c.to.x(), c.to.y());
        const QColor middle = At(img, 50, 20);
        // The end pixels are not compared exactly, since a pixel centre lies half a pixel inside
        // the gradient and already holds a little of the other colour. The lead of 100 over the
        // other channel rules out a purple blend.
        EXPECT_TRUE(from.red() > 200 && from.red() > from.blue() + 100)
            << c.name << ::testing::PrintToString(from);
        EXPECT_TRUE(to.blue() > 200 && to.blue() > to.red() + 100) << c.name << ::testing::PrintToString(to);
        // Smooth: the middle is a blend, not one of the ends.
        EXPECT_TRUE(middle.red() > 60 && middle.blue() > 60) << c.name << ::testing::PrintToString(middle);
    }

    // A mirror half's first row is exactly its start colour, then it runs to its end.
    TGDIPFill f;
    // The upper half stays plain white, so the last check can show that the mirror's gradient does
    // not reach into it.
    SolidWhite(f);
    f.SetColorMirror(clRed);
    f.SetColorMirrorTo(clBlue);
    f.SetGradientMirrorType(gtVertical);
    const QImage img = Paint(f, 100, 40);
    EXPECT_TRUE(Near(At(img, 50, 19), clRed, 2)) << ::testing::PrintToString(At(img, 50, 19));
    EXPECT_GT(At(img, 50, 39).blue(), At(img, 50, 39).red() + 100);
    EXPECT_TRUE(Near(At(img, 50, 10), clWhite, 2));
}

TEST(FillPixels, OpacityArgumentsBelow255OverrideTheProperties)
{
    // The same opacity given as property or as argument paints the same.
    auto paint = [](int property, int argument) {
        TGDIPFill f;
        SolidWhite(f);
        f.SetColorMirror(clWhite);
        f.SetOpacity(uint8_t(property));
        f.SetOpacityMirror(uint8_t(property));
        f.SetBorderColor(clBlack);
        f.SetBorderOpacity(uint8_t(property));
        return Render(100, 40, [&](TGPGraphics& g) {
            g.SetPixelOffsetMode(PixelOffsetModeHalf);
            f.Fill(&g, TGPRectF(0, 0, 100, 40), argument, argument, 255, argument, 255);
        });
    };
    // Zero is included because it must count as a real opacity and not as "argument not given";
    // only 255 has that meaning.
    for (int v : { 0, 50, 200 }) {
        // The third picture sets both. If the two were multiplied, 90 with 50 would give about 18
        // instead of 50, so matching the argument-only picture proves that the argument replaces
        // the property.
        const QImage byProperty = paint(v, 255), byArgument = paint(255, v), both = paint(90, v);
        // One point in each half, then one on the left and one on the top edge, where the border
        // is drawn over the fill.
        for (const QPoint p : { QPoint(50, 8), QPoint(50, 32), QPoint(0, 20), QPoint(50, 0) }) {
            EXPECT_EQ(byProperty.pixel(p), byArgument.pixel(p)) << v << " at " << p.x() << "," << p.y();
            EXPECT_EQ(both.pixel(p), byArgument.pixel(p)) << v << " at " << p.x() << "," << p.y();
        }
        // One step of tolerance leaves room for rounding when the colour is blended into the
        // image.
        EXPECT_NEAR(Alpha(byArgument, 50, 8), v, 1);
        EXPECT_NEAR(Alpha(byArgument, 50, 32), v, 1);
    }
    EXPECT_EQ(Alpha(paint(255, 255), 50, 8), 255);
}

TEST(FillPixels, HatchIsNeverSplitAndShowsItsCells)
{
    TGDIPFill f;
    f.SetGradientType(gtHatch);
    f.SetHatchStyle(HatchStyleVertical);
    f.SetColor(clBlack);
    f.SetColorTo(clWhite);
    // A mirror colour would normally split the area into halves. Here it serves as a marker: any
    // trace of red means the hatch was split.
    f.SetColorMirror(clRed);
    const QImage img = Paint(f, 64, 32);
    EXPECT_FALSE(AnyPixel(img, QRect(0, 0, 64, 32), [](const QColor& c) { return Near(c, clRed, 40); }));
    // Vertical lines: one column in eight is black, the rest white, in every row.
    int black = 0, white = 0;
    for (int x = 0; x < 64; ++x) {
        // Row 3 is in the upper half and row 28 in the lower, so equal columns also show that the
        // pattern runs through the middle unbroken.
        const QColor top = At(img, x, 3), bottom = At(img, x, 28);
        EXPECT_EQ(top, bottom) << x;
        // Near adds 0 or 1. A blurred column would match neither colour, and the totals would then
        // fall short of 64, which the two exact counts below detect.
        black += Near(top, clBlack, 10);
        white += Near(top, clWhite, 10);
    }
    // The vertical hatch repeats every 8 pixels: 64 / 8 = 8 black lines in Color, leaving 64 - 8 =
    // 56 columns in ColorTo.
    EXPECT_EQ(black, 8);
    EXPECT_EQ(white, 56);
}

TEST(FillPixels, ShadowBandFadesOutwardsAlongRightAndBottom)
{
    TGDIPFill f;
    SolidWhite(f);
    f.SetShadowOffset(4);
    f.SetShadowColor(clBlack);
    // The offset of 4 shrinks the body to 96 x 36, which leaves columns 96..99 and rows 36..39 to
    // the shadow.
    const QImage img = Paint(f, 100, 40);
    EXPECT_TRUE(Near(At(img, 50, 20), clWhite));
    // Right band (x 96..99) and bottom band (y 36..39), darker inside.
    EXPECT_GT(Alpha(img, 96, 20), 0);
    EXPECT_GT(Alpha(img, 96, 20), Alpha(img, 99, 20));
    EXPECT_GT(Alpha(img, 50, 36), Alpha(img, 50, 39));
    // A low red value also shows that the white body does not extend beneath the band, since white
    // under a translucent black would come out grey.
    const QColor band = At(img, 97, 20);
    EXPECT_LT(band.red(), 40); // black, partly transparent
    EXPECT_LT(band.alpha(), 255);
}

TEST(FillPixels, BorderAndDottedFocusOutline)
{
    TGDIPFill f;
    SolidWhite(f);
    f.SetBorderColor(clBlue);
    f.SetBorderWidth(1);
    f.SetFocus(true);
    f.SetFocusColor(clRed);
    // The area covers x 10..89 and y 10..29, away from the image edges so that the outlines are
    // not cut off.
    const QImage img = Paint(f, 100, 40, TGPRectF(10, 10, 80, 20));
    // Three columns around the left edge at x = 10, so the check does not depend on which side of
    // the edge the pen falls.
    EXPECT_TRUE(
        AnyPixel(img, QRect(9, 20, 3, 1), [](const QColor& c) { return c.blue() > 150 && c.red() < 100; }));
    EXPECT_TRUE(Near(At(img, 50, 20), clWhite));
    // The focus outline runs one pixel inside the border as dots.
    int red = 0, other = 0;
    // Row 11 is the first row inside the one-pixel border. Starting at 20 and stopping before 80
    // keeps the side lines out of the 60 pixels counted.
    for (int x = 20; x < 80; ++x) {
        const QColor c = At(img, x, 11);
        (c.red() > 200 && c.green() < 80 ? red : other)++;
    }
    // Only a lower bound for each kind, so the dot spacing may vary while a missing or a solid
    // line still fails.
    EXPECT_GT(red, 10) << "no dots";
    EXPECT_GT(other, 10) << "a solid line, not dots";
}

TEST(FillPixels, OnePixelHighAreaPaintsOnlyTheBorderLine)
{
    // The run without a border shows that the blue seen in the other run comes from the border and
    // from nothing else.
    for (bool withBorder : { true, false }) {
        TGDIPFill f;
        f.SetColor(clRed);
        f.SetShadowOffset(3);
        if (withBorder)
            f.SetBorderColor(clBlue);
        const QImage img = Paint(f, 100, 20, TGPRectF(0, 10, 100, 1));
        // Red is the fill colour and blue has no red part, so any strong red would mean that the
        // area itself was painted.
        EXPECT_FALSE(AnyPixel(img, QRect(0, 0, 100, 20), [](const QColor& c) { return c.red() > 100; }));
        EXPECT_EQ(
            AnyPixel(img, QRect(0, 9, 100, 3), [](const QColor& c) { return c.blue() > 100; }), withBorder);
        // The line is at y = 10, so a shadow with offset 3 would begin at row 13. Rows 13..19 must
        // stay empty, in line with the returned rectangle not being reduced for such a line.
        EXPECT_FALSE(AnyPixel(img, QRect(0, 13, 100, 7), [](const QColor& c) { return c.alpha() > 0; }));
    }
}

TEST(FillPixels, RadialGlowRunsFromItsCentreColourAtTheTopEdge)
{
    TGDIPFill f;
    f.SetGradientType(gtRadial);
    f.SetColor(clRed);
    // For a radial fill ColorTo is the glow's centre and Color the outside. Yellow and red differ
    // only in green, which makes green the measure of distance from the centre.
    f.SetColorTo(clYellow);
    const QImage img = Paint(f, 100, 40);
    EXPECT_TRUE(Near(At(img, 50, 0), clYellow, 30)) << ::testing::PrintToString(At(img, 50, 0));
    EXPECT_TRUE(Near(At(img, 1, 38), clRed, 30)) << ::testing::PrintToString(At(img, 1, 38));
    // Green falls from the centre towards the lower corners.
    EXPECT_GT(At(img, 50, 10).green(), At(img, 10, 35).green());
}

// Covers kinds of fill that need a clip of their own. They must narrow the caller's clip while
// painting and put it back afterwards, not replace or reset it.
TEST(FillPixels, StepsThatClipOnTheirOwnKeepTheCallersClip)
{
    const std::vector<std::pair<const char*, std::function<void(TGDIPFill&)>>> looks {
        { "radial", [](TGDIPFill& f) { f.SetGradientType(gtRadial); } },
        { "radial halves",
            [](TGDIPFill& f) {
                f.SetGradientType(gtRadial);
                f.SetColorMirror(clBlue);
                f.SetGradientMirrorType(gtRadial);
            } },
        { "picture inside the outline",
            [](TGDIPFill& f) {
                f.SetGradientType(gtTexture);
                f.SetBackGroundPictureMode(TFillPictureMode::pmInsideFill);
                f.SetBackGroundPicturePosition(ppStretched);
                LoadBytes(f.BackGroundPicture(), SolidPng(4, 4, Qt::green));
            } },
    };
    for (const auto& [name, setup] : looks) {
        TGDIPFill f;
        setup(f);
        // Rounding gives each look an outline that is not a plain rectangle to paint within.
        f.SetRounding(6);
        const QImage img = Render(100, 40, [&](TGPGraphics& g) {
            // The caller allows only x below 50, yet both Fill and the later rectangle ask for the
            // full width. A pixel at x = 75 would therefore reveal either Fill painting past the
            // clip or Fill leaving the clip wider than it found it.
            g.SetClip(TGPRectF(0, 0, 50, 40));
            f.Fill(&g, TGPRectF(0, 0, 100, 40));
            TGPSolidBrush after(MakeColor(255, 255, 0, 255));
            g.FillRectangle(&after, TGPRectF(0, 0, 100, 40));
        });
        EXPECT_EQ(Alpha(img, 75, 20), 0) << name << ": painted outside the caller's clip";
        EXPECT_GT(Alpha(img, 25, 20), 0) << name;
    }
}

struct PictureCase {
    TFillPicturePosition position;
    int left, top;
    // Selects the custom size of 20 x 10 instead of the picture's own 6 x 6.
    bool custom;
    // Sample pixels the picture must cover. An empty list means that no red may appear anywhere.
    std::vector<QPoint> red;
};

TEST(FillPixels, ForegroundPictureGoesWhereItsPositionSays)
{
    // At its own size the 6 x 6 picture covers x 94..99 when placed right, x 47..52 and y 17..22
    // when centred, and x 70..75 and y 5..10 for the custom position 70, 5. The samples lie in or
    // near the corners of these squares, so a shift of a pixel or two is noticed.
    const std::vector<PictureCase> cases {
        { ppTopLeft, 0, 0, false, { { 1, 1 }, { 5, 5 } } },
        { ppTopRight, 0, 0, false, { { 98, 1 } } },
        { ppBottomCenter, 0, 0, false, { { 50, 38 } } },
        { ppCenterCenter, 0, 0, false, { { 47, 17 }, { 52, 22 } } },
        { ppCenterRight, 0, 0, false, { { 98, 20 } } },
        { ppStretched, 0, 0, false, { { 1, 1 }, { 98, 38 } } },
        { ppCustom, 70, 5, false, { { 71, 6 }, { 75, 10 } } },
        { ppTopLeft, 0, 0, true, { { 1, 1 }, { 18, 9 } } },
        { ppTiled, 0, 0, false, {} },
    };
    for (const auto& c : cases) {
        TGDIPFill f;
        SolidWhite(f);
        LoadBytes(f.Picture(), SolidPng(6, 6, Qt::red));
        f.SetPicturePosition(c.position);
        // Left and top are set in every case but are 0 except for ppCustom, the one position whose
        // expected place depends on them.
        f.SetPictureLeft(c.left);
        f.SetPictureTop(c.top);
        if (c.custom) {
            f.SetPictureSize(TFillPictureSize::psCustom);
            f.SetPictureWidth(20);
            f.SetPictureHeight(10);
        }
        const QImage img = Paint(f, 100, 40);
        // Counting red over the whole image complements the samples: it catches a picture that is
        // drawn twice, too large or partly cut off. The exact totals are 6 x 6 = 36, 20 x 10 = 200
        // and 100 x 40 = 4000.
        int redCount = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 100; ++x)
                redCount += Near(At(img, x, y), clRed, 10);
        for (const QPoint& p : c.red)
            EXPECT_TRUE(Near(At(img, p.x(), p.y()), clRed, 10))
                << int(c.position) << " at " << p.x() << "," << p.y();
        if (c.red.empty())
            EXPECT_EQ(redCount, 0) << "tiled draws no foreground picture";
        else if (c.position == ppStretched)
            EXPECT_EQ(redCount, 4000);
        else
            EXPECT_EQ(redCount, c.custom ? 200 : 36) << int(c.position);
    }
}

// Calls FillGDIP directly, without TGDIPFill choosing the steps. HatchStyleTotal is one past the
// last GDI+ hatch and -3 lies below the first, so both must be treated as having no brush; for the
// other types the hatch value is only a filler.
TEST(FillGDIP, KindsWithoutABrushPaintOnlyTheOutline)
{
    struct Case {
        TLuxGradientType gt;
        ::HatchStyle hatch;
    };
    for (const Case c : { Case { gtRadial, HatchStyleHorizontal }, Case { gtPath, HatchStyleHorizontal },
             Case { gtNone, HatchStyleHorizontal }, Case { gtTexture, HatchStyleHorizontal },
             Case { gtHatch, HatchStyleTotal }, Case { gtHatch, ::HatchStyle(-3) } }) {
        for (TColor border : { clNone, clBlue }) {
            const QImage img = Render(60, 30, [&](TGPGraphics& g) {
                g.SetPixelOffsetMode(PixelOffsetModeHalf);
                TGDIPFillParameters p;
                p.Graphics = &g;
                p.R = TGPRectF(10, 5, 40, 20);
                p.GT = c.gt;
                p.HatchStyle = c.hatch;
                // Two visible colours are supplied, so an empty middle is due to the type and not
                // to missing colours.
                p.ColorFrom = clRed;
                p.ColorTo = clYellow;
                p.BorderColor = border;
                p.BorderWidth = 1;
                FillGDIP(p);
            });
            EXPECT_EQ(Alpha(img, 30, 15), 0) << int(c.gt) << " filled its area";
            // Rows 4 and 5 lie on either side of the top edge at y = 5. Blue must appear there
            // exactly when a border colour was given, so lacking a brush must not skip the
            // outline.
            EXPECT_EQ(AnyPixel(img, QRect(9, 4, 43, 2), [](const QColor& px) { return px.blue() > 150; }),
                border == clBlue)
                << int(c.gt);
        }
    }
}

TEST(FillGDIP, SolidFillsThePathOrTheRectangle)
{
    // The path is owned here and handed over as a raw pointer, so it has to outlive both Render
    // calls.
    auto path = CreateRoundRectangle(TGPRectF(0, 0, 40, 30), 10, rtBoth);
    for (bool usePath : { false, true }) {
        const QImage img = Render(40, 30, [&](TGPGraphics& g) {
            g.SetPixelOffsetMode(PixelOffsetModeHalf);
            TGDIPFillParameters p;
            p.Graphics = &g;
            p.R = TGPRectF(0, 0, 40, 30);
            p.Path = path.get();
            // The path is supplied in both runs; this flag alone decides whether it or R is
            // filled. The corner pixel shows the difference: 0 outside the arc, 128 in the plain
            // rectangle.
            p.Fillpath = usePath;
            p.GT = gtSolid;
            p.ColorFrom = clRed;
            p.OpacityFrom = 128;
            FillGDIP(p);
        });
        // Half opacity also reveals double painting, as a second layer would raise 128 to about
        // 192.
        EXPECT_NEAR(Alpha(img, 20, 15), 128, 1);
        EXPECT_EQ(Alpha(img, 0, 0), usePath ? 0 : 128);
    }
}

// ---------------------------------------------------------------- colour routines

TEST(FillColours, RgbAndHsvConvertBothWays)
{
    // Red, green, blue and v run from 0 to 255, h is in degrees and s runs from 0 to 1.
    struct Case {
        double r, g, b, h, s, v;
    };
    // For 128, 64, 32 the largest value gives v = 128, s = (128 - 32) / 128 = 0.75 and h = 60 *
    // (64 - 32) / 96 = 20. For 10, 200, 150 green leads, so h = 60 * (2 + 140 / 190), about
    // 164.2105.
    const Case cases[] = { { 255, 0, 0, 0, 1, 255 }, { 0, 255, 0, 120, 1, 255 }, { 0, 0, 255, 240, 1, 255 },
        { 255, 0, 255, 300, 1, 255 }, { 255, 255, 0, 60, 1, 255 }, { 128, 64, 32, 20, 0.75, 128 },
        { 10, 200, 150, 164.2105, 0.95, 200 } };
    for (const auto& c : cases) {
        double h, s, v, r, g, b;
        RGBtoHSV(c.r, c.g, c.b, h, s, v);
        // The looser tolerance is for the expected hue, written with four decimals. The way back
        // uses the computed hue, so it can be held to 1e-9.
        EXPECT_NEAR(h, c.h, 1e-3) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(s, c.s, 1e-9);
        EXPECT_DOUBLE_EQ(v, c.v);
        HSVtoRGB(h, s, v, r, g, b);
        EXPECT_NEAR(r, c.r, 1e-9);
        EXPECT_NEAR(g, c.g, 1e-9);
        EXPECT_NEAR(b, c.b, 1e-9);
    }
    double r, g, b;
    HSVtoRGB(360, 1, 255, r, g, b); // 360 counts as 0
    EXPECT_DOUBLE_EQ(r, 255);
    EXPECT_DOUBLE_EQ(g, 0);
}

TEST(FillColours, GreyHasNoHueAndAHueWithoutSaturationIsAnError)
{
    double h, s, v, r, g, b;
    RGBtoHSV(90, 90, 90, h, s, v);
    // NaN marks "no hue". It compares unequal even to itself, so it has to be tested with isnan.
    EXPECT_TRUE(std::isnan(h));
    EXPECT_EQ(s, 0);
    // Passes the NaN on: saturation 0 is accepted only together with an undefined hue, and each
    // channel then equals v.
    HSVtoRGB(h, 0, 72, r, g, b);
    EXPECT_EQ(r, 72);
    EXPECT_EQ(g, 72);
    EXPECT_EQ(b, 72);
    // Black is a case of its own, because its largest channel is 0 and a saturation computed by
    // dividing by it would be undefined.
    RGBtoHSV(0, 0, 0, h, s, v);
    EXPECT_TRUE(std::isnan(h));
    // Written as try and catch so that the message can be checked too. ADD_FAILURE reports the
    // missing exception if the call returns normally.
    try {
        HSVtoRGB(30, 0, 100, r, g, b);
        ADD_FAILURE() << "no error";
    } catch (const EColorError& e) {
        EXPECT_EQ(e.Message(), "HSVtoRGB: S = 0 and H has a value");
    }
}
