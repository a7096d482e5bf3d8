/*
 * Declares a 2D affine transform kept in one QTransform, which callers read through Transform()
 * and replace whole through SetTransform(). The composing methods change that matrix in place and
 * take a MatrixOrder, so the same calls in another order give another result. Copies to work on
 * come from Clone().
 */
#pragma once
// Affine matrices of the drawing layer.

#include "drawing/VorevAvuLuxSmoothGDIPBase.h"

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
    // Overwrites the caller's array, so keep a copy if the old points are still needed. The
    // default Count of 1 lets the address of a single point be passed.
    TStatus TransformPoints(TGPPointF* Pts, int Count = 1) const;
    TStatus TransformVectors(TGPPointF* Pts, int Count = 1) const;
    bool IsInvertible() const;
    bool IsIdentity() const;
    bool Equals(const TGPMatrix* Matrix) const;

    const QTransform& Transform() const { return FTransform; }
    void SetTransform(const QTransform& T) { FTransform = T; }

private:
    // A QTransform can also hold a projective part, which the six numbers of SetElements and
    // GetElements cannot express.
    QTransform FTransform;
};

