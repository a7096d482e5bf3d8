// Path conventions: arcs in degrees clockwise, joined segments, fill modes.
#include "GdipTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TGPPointF LastPoint(const TGPGraphicsPath& P)
{
    TGPPointF pt;
    P.GetLastPoint(pt);
    return pt;
}

} // namespace

TEST(GdipPath, ArcRunsClockwiseOnScreen)
{
    // From 3 o'clock a quarter turn clockwise ends at 6 o'clock.
    TGPGraphicsPath p;
    p.AddArc(0.0f, 0.0f, 100.0f, 100.0f, 0.0f, 90.0f);
    const TGPPointF end = LastPoint(p);
    EXPECT_NEAR(end.X, 50, 0.01);
    EXPECT_NEAR(end.Y, 100, 0.01);
    // A negative sweep goes the other way, to 12 o'clock.
    TGPGraphicsPath q;
    q.AddArc(0.0f, 0.0f, 100.0f, 100.0f, 0.0f, -90.0f);
    EXPECT_NEAR(LastPoint(q).Y, 0, 0.01);
}

TEST(GdipPath, ArcAnglesAreTrueAnglesOnEllipses)
{
    // On a 200 by 100 ellipse the point at 45 degrees lies on the diagonal
    // through the centre, not at the parametric 45 degrees.
    TGPGraphicsPath p;
    p.AddArc(0.0f, 0.0f, 200.0f, 100.0f, 45.0f, 0.0f);
    const TGPPointF pt = LastPoint(p);
    const double d = 1.0 / std::sqrt(1.0 / 10000 + 1.0 / 2500);
    EXPECT_NEAR(pt.X, 100 + d, 0.05);
    EXPECT_NEAR(pt.Y, 50 + d, 0.05);
}

TEST(GdipPath, SegmentsOfOneFigureAreJoinedByStraightLines)
{
    // A line, then an arc elsewhere: the figure runs from the line's end to
    // the arc's start, so the closed figure covers the area between them.
    TGPGraphicsPath p;
    p.AddLine(0.0f, 0.0f, 100.0f, 0.0f);
    p.AddArc(0.0f, 50.0f, 100.0f, 100.0f, 0.0f, 180.0f); // lower half of a circle below
    p.CloseFigure();
    EXPECT_TRUE(p.IsVisible(50, 50)); // inside the joined outline
    EXPECT_TRUE(p.IsVisible(95, 40)); // only inside thanks to the joining line
    // After CloseFigure a new segment starts a new figure.
    p.AddLine(300.0f, 300.0f, 310.0f, 300.0f);
    EXPECT_FALSE(p.IsVisible(200, 150));
}

TEST(GdipPath, CloseAllFiguresClosesEveryOpenFigure)
{
    TGPGraphicsPath p;
    p.AddLine(0.0f, 0.0f, 10.0f, 0.0f);
    p.AddLine(10.0f, 0.0f, 10.0f, 10.0f);
    p.StartFigure();
    p.AddLine(20.0f, 0.0f, 30.0f, 0.0f);
    p.AddLine(30.0f, 0.0f, 30.0f, 10.0f);
    p.CloseAllFigures();
    // Both outlines now run back to their starts: a pen shows the closing
    // diagonals.
    TGPPen pen(0xFF000000u, 1.0f);
    EXPECT_TRUE(p.IsOutlineVisible(5, 5, &pen));
    EXPECT_TRUE(p.IsOutlineVisible(25, 5, &pen));
    EXPECT_FALSE(p.IsOutlineVisible(15, 5, &pen));
}

TEST(GdipPath, AlternateFillLeavesNestedFiguresHollowWindingFillsThem)
{
    for (FillMode mode : { FillModeAlternate, FillModeWinding }) {
        TGPGraphicsPath p(mode);
        p.AddRectangle(TGPRectF(0, 0, 100, 100));
        p.AddRectangle(TGPRectF(25, 25, 50, 50));
        EXPECT_TRUE(p.IsVisible(10, 10));
        EXPECT_EQ(p.IsVisible(50, 50), mode == FillModeWinding) << "mode " << mode;
    }
}

TEST(GdipPath, RegionCombinesAndIsInfiniteByDefault)
{
    TGPRegion r;
    EXPECT_TRUE(r.IsInfinite());
    EXPECT_TRUE(r.IsVisible(-100000, 100000));
    r.Intersect(TGPRectF(0, 0, 100, 100));
    EXPECT_FALSE(r.IsInfinite());
    r.Exclude(TGPRectF(0, 0, 50, 100));
    EXPECT_FALSE(r.IsVisible(25, 50));
    EXPECT_TRUE(r.IsVisible(75, 50));
    r.Union(TGPRectF(200, 0, 10, 10));
    EXPECT_TRUE(r.IsVisible(205, 5));
    r.MakeEmpty();
    EXPECT_TRUE(r.IsEmpty());
}
