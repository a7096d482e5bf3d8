/*
 * Declares two shapes built on QPainterPath: an outline grown segment by segment, and an area
 * changed by set operations. The outline tracks whether a figure is open, so the order of
 * StartFigure, the Add calls and CloseFigure decides what gets connected. The area takes
 * rectangles, outlines or other areas as operands and keeps a separate flag for being infinite.
 * Both hand their result to Qt code through Path(), and both forbid plain copying, leaving Clone()
 * for that.
 */
#pragma once
// Graphics paths and regions.

#include "drawing/VorevAvuLuxSmoothGDIPMatrix.h"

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
    // Matrix and Pen are optional, and the method is const: they affect the rectangle reported,
    // not the stored outline.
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
    // Has no initializer here, unlike FFigureOpen, so each constructor must set it.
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
    // The five operations by example, for a region covering x 0 to 10 and an operand covering 5 to
    // 15: Intersect leaves 5 to 10, Union 0 to 15, Xor 0 to 5 and 10 to 15, Exclude 0 to 5, and
    // Complement 10 to 15. Exclude and Complement are thus mirror images, and swapping them keeps
    // the wrong side.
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
    // Infinite defaults to false, so a caller passing the very large rectangle of an infinite
    // region must pass true as well, or the flag is lost.
    void SetPath(const QPainterPath& P, bool Infinite = false);

private:
    // Returns nothing, so a bad operand has to be reported by the CombineWith overloads, which do
    // have a status.
    void Combine(const QPainterPath& Other, CombineMode Mode);
    TStatus CombineWith(const TGPGraphicsPath* Path, CombineMode Mode);
    TStatus CombineWith(const TGPRegion* Region, CombineMode Mode);
    QPainterPath FPath;
    // Starts true to suit the default constructor; a constructor given a finite area has to turn
    // it off. The path alone cannot tell an infinite region from a merely huge one.
    bool FInfinite = true;
};

