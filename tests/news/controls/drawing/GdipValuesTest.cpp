// Colour values, rectangles and matrices.
#include "GdipTestSupport.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

TEST(GdipValues, MakeColorPacksAlphaRedGreenBlue)
{
    EXPECT_EQ(MakeColor(0x12, 0x34, 0x56, 0x78), 0x12345678u);
    // Without an alpha argument the colour is opaque, so 0xFF fills the top byte.
    EXPECT_EQ(MakeColor(0x34, 0x56, 0x78), 0xFF345678u);
    // A class-library colour has red in its low byte.
    EXPECT_EQ(MakeColor(128, TColor(0x00332211)), 0x80112233u);
    EXPECT_EQ(ColorToARGB(clRed), 0xFFFF0000u);
    const ARGB c = 0x80C0D0E0u;
    EXPECT_EQ(GetAlpha(c), 0x80);
    EXPECT_EQ(GetRed(c), 0xC0);
    EXPECT_EQ(GetGreen(c), 0xD0);
    EXPECT_EQ(GetBlue(c), 0xE0);
}

TEST(GdipValues, SystemColoursResolveThroughThePalette)
{
    const QColor hl = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    // The expected value is read from the running palette, so the test holds under whatever theme
    // is active.
    EXPECT_EQ(MakeColor(200, clHighlight),
        MakeColor(200, uint8_t(hl.red()), uint8_t(hl.green()), uint8_t(hl.blue())));
}

TEST(GdipValues, MakeRectPicksTheRectangleKindByItsArguments)
{
    static_assert(std::is_same_v<decltype(MakeRect(1, 2, 3, 4)), TGPRect>);
    // One floating-point argument is enough to select TGPRectF. Both choices are checked at
    // compile time.
    static_assert(std::is_same_v<decltype(MakeRect(1.5, 2, 3, 4)), TGPRectF>);
    // A TRect holds edges, a TGPRectF a size: 30 - 10 = 20 wide and 60 - 20 = 40 high.
    const TGPRectF r = MakeRect(TRect(10, 20, 30, 60));
    EXPECT_EQ(r, TGPRectF(10, 20, 20, 40));
    const TGPRectF widened = MakeRect(1, 2, 3, 4);
    EXPECT_EQ(widened, TGPRectF(1, 2, 3, 4));
}

TEST(GdipValues, MatrixOrderPrependAppliesTheNewOperationFirst)
{
    TGPMatrix m;
    m.Scale(2, 2);
    // For x = 1 this gives (1 + 10) * 2 = 22.
    m.Translate(10, 0, MatrixOrderPrepend); // translate, then scale
    TGPPointF p { 1, 1 };
    m.TransformPoints(&p);
    EXPECT_FLOAT_EQ(p.X, 22);
    EXPECT_FLOAT_EQ(p.Y, 2);

    TGPMatrix a;
    a.Scale(2, 2);
    // For x = 1 this gives 1 * 2 + 10 = 12.
    a.Translate(10, 0, MatrixOrderAppend); // scale, then translate
    TGPPointF q { 1, 1 };
    a.TransformPoints(&q);
    EXPECT_FLOAT_EQ(q.X, 12);
    EXPECT_FLOAT_EQ(q.Y, 2);
}

TEST(GdipValues, MatrixRotatesClockwiseOnScreenAndInverts)
{
    TGPMatrix m;
    m.Rotate(90);
    TGPPointF p { 10, 0 };
    m.TransformPoints(&p);
    EXPECT_NEAR(p.X, 0, 1e-4);
    EXPECT_NEAR(p.Y, 10, 1e-4); // x axis turns towards y (down)
    ASSERT_EQ(m.Invert(), Ok);
    // p still holds the rotated point, so the inverse has to bring it back to (10, 0).
    m.TransformPoints(&p);
    EXPECT_NEAR(p.X, 10, 1e-4);
    EXPECT_NEAR(p.Y, 0, 1e-4);

    // The four scale and shear values are 0, so the determinant is 0 and no inverse exists. The
    // offsets of 1 do not change that.
    TGPMatrix singular(0, 0, 0, 0, 1, 1);
    EXPECT_EQ(singular.Invert(), InvalidParameter);
    // This read has to come first, since it reports the failure and clears it for the next one.
    EXPECT_EQ(singular.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(singular.GetLastStatus(), Ok); // reading resets it
}
