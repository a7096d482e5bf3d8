// What the graphics object paints: the pixel grid convention, smoothing,
// clipping, pens, images and image attributes.
#include "GdipTestSupport.h"

#include <QPainter>
#include <QWidget>

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace gdiptest;

TEST(GdipRender, WholeCoordinatesAreCentresOfPixelsUnlessOffsetByHalf)
{
    // With the default offset and smoothing on, pixel 2 spans 1.5 to 2.5 and pixel 12 spans 11.5
    // to 12.5, so the edges at 2 and 12 each cover half a pixel: alpha 128 on both sides. The half
    // offset moves pixel edges onto whole numbers, and columns 2 to 11 fill exactly.
    struct Case {
        SmoothingMode Smoothing;
        PixelOffsetMode Offset;
        int EdgeAlpha; // alpha of the first and last column of rect (2, 2, 10, 10)
        int Outside; // alpha of the column after it
    };
    const Case cases[] = {
        { SmoothingModeNone, PixelOffsetModeDefault, 255, 0 },
        { SmoothingModeAntiAlias, PixelOffsetModeDefault, 128, 128 },
        { SmoothingModeAntiAlias, PixelOffsetModeHalf, 255, 0 },
    };
    for (const Case& c : cases) {
        QImage img = Canvas(20, 20);
        {
            TGPGraphics g(&img);
            g.SetSmoothingMode(c.Smoothing);
            g.SetPixelOffsetMode(c.Offset);
            TGPSolidBrush b(MakeColor(255, 0, 0, 0));
            g.FillRectangle(&b, 2.0f, 2.0f, 10.0f, 10.0f);
        }
        // Wide enough for rounding of half coverage (108 to 148 passes for 128), yet far too
        // narrow to mistake a half-covered column for a full or an empty one.
        const int tol = 20;
        EXPECT_NEAR(At(img, 2, 6).alpha(), c.EdgeAlpha, tol) << c.Smoothing << "/" << c.Offset;
        EXPECT_NEAR(At(img, 12, 6).alpha(), c.Outside, tol) << c.Smoothing << "/" << c.Offset;
        EXPECT_EQ(At(img, 6, 6).alpha(), 255);
        EXPECT_EQ(At(img, 1, 6).alpha(), 0);
    }
}

TEST(GdipRender, OnePixelLineOnWholeCoordinatesCoversOneRow)
{
    QImage img = Canvas(20, 10);
    {
        TGPGraphics g(&img);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        TGPPen pen(MakeColor(255, 0, 0, 255), 1.0f);
        // One pixel wide around y 5, the line spans 4.5 to 5.5, which is just row 5 when whole
        // coordinates are pixel centres. Half a pixel of shift would spread it over two rows at
        // half strength, even with the same coordinates.
        g.DrawLine(&pen, 0.0f, 5.0f, 19.0f, 5.0f);
    }
    EXPECT_TRUE(NearColor(At(img, 10, 5), 0, 0, 255, 255, 2));
    EXPECT_EQ(At(img, 10, 4).alpha(), 0);
    EXPECT_EQ(At(img, 10, 6).alpha(), 0);
}

TEST(GdipRender, DotPenAlternatesOnAndOffPixels)
{
    QImage img = Canvas(20, 3);
    {
        TGPGraphics g(&img);
        TGPPen pen(MakeColor(255, 0, 0, 0), 1.0f);
        pen.SetDashStyle(DashStyleDot);
        // Dash lengths are counted in pen widths, so a dot and its gap are one pixel each only
        // because the pen is 1 wide.
        g.DrawLine(&pen, 0.0f, 1.0f, 20.0f, 1.0f);
    }
    // One on, one off, from the start of the line.
    for (int x = 0; x < 18; ++x)
        EXPECT_EQ(At(img, x, 1).alpha() > 128, x % 2 == 0) << "x " << x;
}

TEST(GdipRender, EachEndOfALineGetsItsOwnCap)
{
    // A 6-pixel line from x 10 to 30: round start, flat end; then an arrow
    // anchor at the end.
    struct Case {
        LineCap Start, End;
        bool BeforeStart, AfterEnd; // ink 2 pixels beyond each end
    };
    // Half the pen's width is 3, so a round or square cap reaches x 7 or x 33 and inks the probes
    // at 8 and 32. A flat end stops at 10 or 30 and leaves them empty.
    const Case cases[] = {
        { LineCapRound, LineCapFlat, true, false },
        { LineCapFlat, LineCapSquare, false, true },
        { LineCapFlat, LineCapArrowAnchor, false, true },
        { LineCapFlat, LineCapFlat, false, false },
    };
    for (const Case& c : cases) {
        QImage img = Canvas(40, 20);
        {
            TGPGraphics g(&img);
            g.SetSmoothingMode(SmoothingModeAntiAlias);
            TGPPen pen(MakeColor(255, 0, 0, 0), 6.0f);
            pen.SetStartCap(c.Start);
            pen.SetEndCap(c.End);
            g.DrawLine(&pen, 10.0f, 10.0f, 30.0f, 10.0f);
        }
        EXPECT_EQ(At(img, 8, 10).alpha() > 128, c.BeforeStart) << c.Start << "/" << c.End;
        EXPECT_EQ(At(img, 32, 10).alpha() > 128, c.AfterEnd) << c.Start << "/" << c.End;
        EXPECT_EQ(At(img, 20, 10).alpha(), 255);
        EXPECT_EQ(At(img, 11, 10).alpha(), 255); // where a cap overlaps the line
        EXPECT_EQ(At(img, 29, 10).alpha(), 255);
    }
}

TEST(GdipRender, ClipRestrictsPaintingUntilReset)
{
    QImage img = Canvas(40, 20);
    {
        TGPGraphics g(&img);
        TGPSolidBrush b(MakeColor(255, 0, 255, 0));
        g.SetClip(TGPRectF(0, 0, 20, 20));
        // Cuts a hole out of the clip set just before, so the order matters: what remains is 0 to
        // 20 without the square from 5 to 10.
        g.ExcludeClip(TGPRectF(5, 5, 5, 5));
        g.FillRectangle(&b, 0.0f, 0.0f, 40.0f, 20.0f);
        // IsVisible answers from the current clip, so these checks must come before ResetClip;
        // after it (30, 2) would count as visible.
        EXPECT_TRUE(g.IsVisible(2, 2));
        EXPECT_FALSE(g.IsVisible(7, 7));
        EXPECT_FALSE(g.IsVisible(30, 2));
        g.ResetClip();
        TGPSolidBrush red(MakeColor(255, 255, 0, 0));
        // Lies wholly outside the earlier clip, so red can only appear here once the clip is gone.
        g.FillRectangle(&red, 35.0f, 0.0f, 5.0f, 5.0f);
    }
    EXPECT_EQ(At(img, 2, 2).green(), 255);
    EXPECT_EQ(At(img, 19, 19).green(), 255);
    EXPECT_EQ(At(img, 7, 7).alpha(), 0); // excluded
    EXPECT_EQ(At(img, 25, 10).alpha(), 0); // outside the clip
    EXPECT_EQ(At(img, 37, 2).red(), 255); // after ResetClip
}

TEST(GdipRender, PathClipKeepsRoundCornersAndAddsToAPainterClip)
{
    QImage img = Canvas(40, 40);
    QPainter painter(&img);
    painter.setClipRect(0, 0, 40, 20); // the caller's own clip stays in force
    {
        TGPGraphics g(&painter);
        TGPGraphicsPath circle;
        circle.AddEllipse(0.0f, 0.0f, 40.0f, 40.0f);
        // Narrows the painting to the overlap of circle and painter clip. The circle has radius 20
        // around (20, 20): (1, 1) is about 27 away and stays empty, while (20, 10) is 10 away and
        // above row 20, so it is painted.
        g.SetClip(&circle);
        TGPSolidBrush b(MakeColor(255, 0, 0, 0));
        g.FillRectangle(&b, 0.0f, 0.0f, 40.0f, 40.0f);
    }
    painter.end();
    EXPECT_EQ(At(img, 1, 1).alpha(), 0); // corner outside the circle
    EXPECT_EQ(At(img, 20, 10).alpha(), 255); // inside both
    EXPECT_EQ(At(img, 20, 30).alpha(), 0); // inside the circle, outside the painter's clip
}

TEST(GdipRender, BorrowedPainterKeepsItsTransformAndGetsItsStateBack)
{
    QImage img = Canvas(40, 20);
    QPainter painter(&img);
    painter.translate(20, 0); // a control painting at its own origin
    // Set to the opposite of what the graphics object asks for below, so that a hint left behind
    // would show.
    painter.setRenderHint(QPainter::Antialiasing, false);
    {
        TGPGraphics g(&painter);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.SetClip(TGPRectF(0, 0, 5, 5));
        TGPSolidBrush b(MakeColor(255, 0, 0, 0));
        // In image columns the fill spans 20 to 30 and the clip 20 to 25, hence ink at 22 and none
        // at 27. Without the painter's translation the ink would start at column 0.
        g.FillRectangle(&b, 0.0f, 0.0f, 10.0f, 10.0f);
        TGPHatchBrush h(HatchStyleVertical, MakeColor(255, 255, 0, 0), 0);
        g.ResetClip();
        // Starts at x 6, off the 8-pixel hatch grid, so that lines counted from the rectangle's
        // own corner would miss columns 8 and 16.
        g.FillRectangle(&h, 6.0f, 10.0f, 14.0f, 8.0f);
    }
    // Checked after the graphics object is destroyed, which is when the state is handed back, and
    // before end(), after which the painter has no state to ask for.
    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
    EXPECT_FALSE(painter.hasClipping());
    EXPECT_EQ(painter.worldTransform(), QTransform::fromTranslate(20, 0));
    painter.end();
    EXPECT_EQ(At(img, 22, 2).alpha(), 255);
    EXPECT_EQ(At(img, 2, 2).alpha(), 0);
    EXPECT_EQ(At(img, 27, 7).alpha(), 0); // clipped
    // Hatch cells sit on the painter's own grid: columns 28 and 36 of the
    // image are column 8 and 16 in its coordinates.
    EXPECT_EQ(At(img, 28, 12).red(), 255);
    EXPECT_EQ(At(img, 36, 12).red(), 255);
    EXPECT_EQ(At(img, 29, 12).alpha(), 0);
}

TEST(GdipRender, DeviceContextPaintsInDevicePixelsInsideTheClip)
{
    QImage img = Canvas(30, 10);
    {
        TGPGraphics g(&img);
        g.TranslateTransform(10, 0);
        g.SetClip(TGPRectF(0, 0, 10, 10)); // device 10..20
        TGPSolidBrush b(MakeColor(255, 0, 0, 255));
        // The temporary pointer lives until the end of this statement, long enough for the call.
        // The blue fill below covers the same pixels.
        g.DrawImage(std::make_unique<TGPBitmap>(2, 2).get(), 0.0f, 0.0f);
        QPainter* dc = g.GetHDC();
        ASSERT_NE(dc, nullptr);
        TCanvas canvas(dc);
        canvas.Brush.Color = clRed;
        // Asks for the full width of the image; the clip carried over from the graphics object
        // leaves only columns 10 to 20.
        canvas.FillRect(TRect(0, 0, 30, 10));
        g.ReleaseHDC(dc);
        g.FillRectangle(&b, 0.0f, 0.0f, 2.0f, 2.0f); // world still moved
    }
    EXPECT_EQ(At(img, 5, 5).alpha(), 0);
    EXPECT_TRUE(NearColor(At(img, 15, 5), 255, 0, 0));
    EXPECT_EQ(At(img, 25, 5).alpha(), 0);
    EXPECT_TRUE(NearColor(At(img, 10, 0), 0, 0, 255));
}

TEST(GdipRender, SaveAndRestoreBringBackTransformAndClip)
{
    QImage img = Canvas(30, 10);
    {
        TGPGraphics g(&img);
        const GraphicsState s = g.Save();
        // Both changes must be undone for the fill to reach (1, 8): a leftover translation would
        // move it to columns 10 to 13, and the leftover clip would be columns 10 to 15, rows 0 to
        // 5.
        g.TranslateTransform(10, 0);
        g.SetClip(TGPRectF(0, 0, 5, 5));
        g.Restore(s);
        TGPSolidBrush b(MakeColor(255, 0, 0, 0));
        g.FillRectangle(&b, 0.0f, 0.0f, 3.0f, 10.0f);
    }
    EXPECT_EQ(At(img, 1, 8).alpha(), 255);
    EXPECT_EQ(At(img, 11, 1).alpha(), 0);
}

TEST(GdipRender, ImagesDrawAtTheirSizeOrScaledAndThroughAColourKey)
{
    QImage src(4, 2, QImage::Format_ARGB32);
    src.fill(QColor(255, 0, 255));
    // One odd pixel in the top-left corner shows position, scale and orientation in each of the
    // three draws.
    src.setPixel(0, 0, qRgb(0, 128, 0));
    const TGPBitmap bmp(src);
    QImage img = Canvas(20, 20, Qt::white);
    {
        TGPGraphics g(&img);
        g.DrawImage(&bmp, 1.0f, 1.0f);
        // Keeps hard edges when scaling, so each source pixel becomes a plain 2 by 2 block and
        // colours can be compared without blending.
        g.SetInterpolationMode(InterpolationModeNearestNeighbor);
        g.DrawImage(&bmp, TGPRectF(0, 10, 8, 4)); // twice the size
        TGPImageAttributes attrs;
        const ARGB key = MakeColor(255, 255, 0, 255);
        // Low and high bound are the same, so just this exact colour drops out and the white
        // canvas shows through.
        attrs.SetColorKey(key, key);
        g.DrawImage(&bmp, TGPRectF(10, 1, 4, 2), 0, 0, 4, 2, UnitPixel, &attrs);
    }
    EXPECT_TRUE(NearColor(At(img, 1, 1), 0, 128, 0));
    EXPECT_TRUE(NearColor(At(img, 4, 2), 255, 0, 255));
    EXPECT_TRUE(NearColor(At(img, 5, 1), 255, 255, 255)); // right of the image
    EXPECT_TRUE(NearColor(At(img, 1, 11), 0, 128, 0)); // scaled: 2 by 2 pixels
    EXPECT_TRUE(NearColor(At(img, 7, 13), 255, 0, 255));
    EXPECT_TRUE(NearColor(At(img, 10, 1), 0, 128, 0));
    EXPECT_TRUE(NearColor(At(img, 12, 2), 255, 255, 255)); // keyed out
}

TEST(GdipRender, BitmapPixelsReadBackWhatWasSet)
{
    TGPBitmap bmp(3, 3);
    EXPECT_EQ(bmp.SetPixel(1, 1, 0x80FF0000u), Ok);
    ARGB c = 0;
    EXPECT_EQ(bmp.GetPixel(1, 1, c), Ok);
    EXPECT_EQ(GetAlpha(c), 0x80);
    EXPECT_NEAR(GetRed(c), 0xFF, 1);
    // Valid columns are 0 to 2, so 3 is the first one past the edge.
    EXPECT_EQ(bmp.GetPixel(3, 0, c), InvalidParameter);
    {
        TGPGraphics g(&bmp);
        TGPSolidBrush b(MakeColor(255, 0, 0, 255));
        g.FillRectangle(&b, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    bmp.GetPixel(0, 0, c);
    EXPECT_EQ(c, 0xFF0000FFu);

    // Turned a quarter clockwise the top-left pixel goes to the top right;
    // saved and decoded again the pixels stay.
    ASSERT_EQ(bmp.RotateFlip(Rotate90FlipNone), Ok);
    // In a 3 by 3 bitmap the turn takes (x, y) to (2 - y, x), so (0, 0) lands on (2, 0).
    bmp.GetPixel(2, 0, c);
    EXPECT_EQ(c, 0xFF0000FFu);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // PNG is lossless and keeps alpha, so the decoded pixel can be compared exactly.
    ASSERT_EQ(bmp.Save(&out, TImageType::itPNG), Ok);
    const TGPBitmap back(out.data());
    EXPECT_EQ(back.GetRawFormat(), TGPImageFormat::ifPNG);
    back.GetPixel(2, 0, c);
    EXPECT_EQ(c, 0xFF0000FFu);
    // Mirrors x to 2 - x, which brings the blue pixel from (2, 0) back to (0, 0).
    ASSERT_EQ(bmp.RotateFlip(RotateNoneFlipX), Ok);
    bmp.GetPixel(0, 0, c);
    EXPECT_EQ(c, 0xFF0000FFu);
}

namespace {

// A widget that paints itself through the graphics object, as the controls do.
class PaintedWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        TGPGraphics g(this);
        Status = g.GetLastStatus();
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        TGPSolidBrush b(MakeColor(255, 0, 128, 0));
        g.FillEllipse(&b, 0.0f, 0.0f, float(width()), float(height()));
    }

public:
    // Starts as an error, so Ok afterwards proves that the paint event ran and the graphics object
    // was usable in it.
    TStatus Status = GenericError;
};

} // namespace

TEST(GdipRender, WidgetPaintsThroughTheGraphicsObjectInItsPaintEvent)
{
    PaintedWidget w;
    w.resize(40, 30);
    const QImage img = kelvotest::renderWidget(&w);
    EXPECT_EQ(w.Status, Ok);
    EXPECT_TRUE(NearColor(At(img, 20, 15), 0, 128, 0));
    // The ellipse touches the widget's edges but not its corners. NearColor fails as soon as one
    // channel is off by more than 60, so the corner must differ clearly from the green.
    EXPECT_FALSE(NearColor(At(img, 1, 1), 0, 128, 0, 255, 60)); // the corner shows the background
    // Outside its paint event a widget cannot be painted: reported, no crash.
    TGPGraphics outside(&w);
    EXPECT_EQ(outside.GetLastStatus(), WrongState);
    TGPSolidBrush b(0xFF000000u);
    // The failed construction sticks: later drawing calls return the same status instead of
    // painting.
    EXPECT_EQ(outside.FillRectangle(&b, 0.0f, 0.0f, 5.0f, 5.0f), WrongState);
}
