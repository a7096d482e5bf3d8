// Painting of a TGDIPFill: shadow, main part and mirror half, pictures,
// border and focus outline; the round-rectangle outlines, the plain area
// fill and the colour conversions used by the button painter.
#include "drawing/VorevAvuGDIPFill.h"

#include <cmath>
#include <limits>

using enum TLuxGradientType;
using enum TFillPictureMode;
using enum TFillPicturePosition;
using enum TFillPictureSize;
using enum TFillRoundingType;

namespace {

// Rounding to nearest with halves to even (the default floating-point mode).
int RoundEven(double v)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.6 gives 3.
    return int(std::nearbyint(v));
}

// Keeps the caller's clip across a step that clips on its own: painting
// outside it would spill over neighbouring areas of the caller.
class TClipKeeper {
public:
    // Keepers are stack objects: the clip is read here and put back when the enclosing block ends,
    // so G must outlive the keeper.
    explicit TClipKeeper(TGPGraphics* G)
        : FGraphics(G)
    {
        G->GetClip(&FRegion);
    }
    // Replace mode is needed because the clip has been narrowed meanwhile, and intersecting with
    // the saved region could never widen it again.
    ~TClipKeeper() { FGraphics->SetClip(&FRegion, CombineModeReplace); }
    TClipKeeper(const TClipKeeper&) = delete;
    TClipKeeper& operator=(const TClipKeeper&) = delete;
    const TGPRegion* Region() const { return &FRegion; }

private:
    TGPGraphics* FGraphics;
    TGPRegion FRegion;
};

// Clips to Outline within whatever clip the caller had set.
void ClipToOutline(TGPGraphics* G, const TGPGraphicsPath* Outline)
{
    // The narrowed clip stays in force after the return, so callers create a TClipKeeper first to
    // get the old one back.
    TGPRegion region(Outline);
    G->SetClip(&region, CombineModeIntersect);
}

// Draws a picture into the integer rectangle B (left, top, right, bottom)
// at one of the fixed positions; tiling is the texture brush's business.
void DrawFillPicture(TGPGraphics* Graphics, TLuxGDIPPicture* Picture, TFillPicturePosition Position,
    const TRect& B, int W, int H, int Left, int Top)
{
    if (!Picture || Picture->Empty())
        return;
    // The centred left and top edges. A picture larger than B hangs over on both sides: with B
    // from 0 to 100 and W = 120, l is -10 and the picture runs from -10 to 110.
    const int l = B.Left + (B.Right - B.Left - W) / 2;
    const int t = B.Top + (B.Bottom - B.Top - H) / 2;
    TRect target;
    switch (Position) {
    case ppTopLeft:
        target = TRect(B.Left, B.Top, B.Left + W, B.Top + H);
        break;
    case ppTopCenter:
        target = TRect(l, B.Top, l + W, B.Top + H);
        break;
    case ppTopRight:
        target = TRect(B.Right - W, B.Top, B.Right, B.Top + H);
        break;
    case ppBottomLeft:
        target = TRect(B.Left, B.Bottom - H, B.Left + W, B.Bottom);
        break;
    case ppBottomCenter:
        target = TRect(l, B.Bottom - H, l + W, B.Bottom);
        break;
    case ppBottomRight:
        target = TRect(B.Right - W, B.Bottom - H, B.Right, B.Bottom);
        break;
    case ppTiled:
        return;
    // The picture takes the shape of B; W and H play no part here.
    case ppStretched:
        target = B;
        break;
    case ppCenterLeft:
        target = TRect(B.Left, t, B.Left + W, t + H);
        break;
    case ppCenterCenter:
        target = TRect(l, t, l + W, t + H);
        break;
    case ppCenterRight:
        target = TRect(B.Right - W, t, B.Right, t + H);
        break;
    // Left and Top are coordinates of the Graphics itself, not offsets from the corner of B.
    case ppCustom:
        target = TRect(Left, Top, Left + W, Top + H);
        break;
    default:
        return;
    }
    Picture->GDIPDraw(Graphics, target);
}

// A radial glow over one half: a solid base in the outline, then an
// elliptic path gradient from the outer edge towards the middle line.
void DrawRadialHalf(TGPGraphics* Graphics, const TGPRectF& R, TColor ColorFrom, TColor ColorTo,
    int OpacityFrom, int OpacityTo, bool Top, int Rounding, TFillRoundingType RoundingType)
{
    TClipKeeper keep(Graphics);
    auto outline = CreateRoundRectangle(R, Rounding, RoundingType);
    // The path gradient paints nothing outside its ellipse, so this base supplies the colour in
    // the corners. It uses the same colour and opacity as the rim of the glow below.
    TGPSolidBrush base(
        Top ? MakeColor(uint8_t(OpacityFrom), ColorFrom) : MakeColor(uint8_t(OpacityTo), ColorTo));
    Graphics->FillPath(&base, outline.get());
    ClipToOutline(Graphics, outline.get());

    // The ellipse is one and a half times as tall as R and sticks out past the outer edge. For R.Y
    // = 0 and a height of 40 it spans -20 to 40 for the top half and 0 to 60 for the bottom one,
    // while the centre point sits on the outer edge, at 0 or 40.
    TGPGraphicsPath ellipse;
    if (Top)
        ellipse.AddEllipse(R.X, R.Y - R.Height / 2, R.Width, R.Height + R.Height / 2);
    else
        ellipse.AddEllipse(R.X, R.Y, R.Width, R.Height + R.Height / 2);
    TGPPathGradientBrush glow(&ellipse);
    glow.SetCenterPoint(MakePoint(R.X + R.Width / 2, Top ? R.Y : R.Y + R.Height));
    ARGB surround;
    // The two halves use the colours in opposite roles: the top glows from ColorTo at its upper
    // edge out to ColorFrom, the bottom from ColorFrom at its lower edge out to ColorTo.
    if (Top) {
        glow.SetCenterColor(MakeColor(uint8_t(OpacityTo), ColorTo));
        surround = MakeColor(uint8_t(OpacityFrom), ColorFrom);
    } else {
        glow.SetCenterColor(MakeColor(uint8_t(OpacityFrom), ColorFrom));
        surround = MakeColor(uint8_t(OpacityTo), ColorTo);
    }
    // One surround colour serves for every point of the ellipse's rim.
    int count = 1;
    glow.SetSurroundColors(&surround, count);
    // A plain rectangle is enough, since the clip set above cuts it to the rounded outline.
    Graphics->FillRectangle(&glow, R);
}

TRect PictureBounds(const TGPRectF& R)
{
    // Position and size are rounded separately, so the pixel size of the bounds does not change as
    // R moves by fractions. X = 0.5 with Width = 10.5 gives 0 to 10, although the true right edge
    // is 11.
    const int l = RoundEven(R.X), t = RoundEven(R.Y);
    return TRect(l, t, l + RoundEven(R.Width), t + RoundEven(R.Height));
}

// Width and height of a picture after it measured itself; 0 by 0 when empty.
void MeasuredSize(TLuxGDIPPicture* Picture, int& W, int& H)
{
    W = H = 0;
    if (Picture->Empty())
        return;
    Picture->GetImageSizes();
    W = Picture->Width();
    H = Picture->Height();
}

} // namespace

// ---------------------------------------------------------------- outlines

std::unique_ptr<TGPGraphicsPath> CreateRoundRectangle(
    const TGPRectF& R, int Radius, TFillRoundingType RoundingType)
{
    auto path = std::make_unique<TGPGraphicsPath>(FillModeAlternate);
    const float x0 = R.X, y0 = R.Y, x1 = R.X + R.Width, y1 = R.Y + R.Height;
    // GDI+ takes an arc as the box of its full ellipse, hence the doubled radius d; the straight
    // edges stop one r short of the corner.
    const float r = float(Radius), d = 2 * r;
    // A radius of 0 or less has no arcs to draw: the corners stay square
    // (a negative one, as the focus outline of a square fill asks for, would
    // otherwise push the straight edges out past the corners).
    if (Radius <= 0)
        RoundingType = rtNone;
    switch (RoundingType) {
    case rtNone:
        path->AddLine(x0, y0, x1, y0);
        path->AddLine(x1, y0, x1, y1);
        path->AddLine(x1, y1, x0, y1);
        path->AddLine(x0, y1, x0, y0);
        break;
    case rtTop:
        // Angles run clockwise from the x axis, so 180 plus 90 is the top left corner. With R at
        // 0,0, 100 wide and Radius 5, this arc goes from (0,5) to (5,0) and the next line
        // continues to (95,0). The outline runs clockwise, and each piece should begin where the
        // last one ended, because GDI+ joins any gap with a straight line.
        path->AddArc(x0, y0, d, d, 180, 90);
        path->AddLine(x0 + r, y0, x1 - r, y0);
        path->AddArc(x1 - d, y0, d, d, 270, 90);
        path->AddLine(x1, y0 + r, x1, y1);
        path->AddLine(x1, y1, x0, y1);
        path->AddLine(x0, y1, x0, y0 + r);
        break;
    case rtBottom:
        path->AddLine(x0, y0, x1, y0);
        path->AddLine(x1, y0, x1, y1 - r);
        path->AddArc(x1 - d, y1 - d, d, d, 0, 90);
        path->AddLine(x1 - r, y1, x0 + r, y1);
        path->AddArc(x0, y1 - d, d, d, 90, 90);
        path->AddLine(x0, y1 - r, x0, y0);
        break;
    case rtBoth:
        path->AddArc(x0, y0, d, d, 180, 90);
        path->AddLine(x0 + r, y0, x1 - r, y0);
        path->AddArc(x1 - d, y0, d, d, 270, 90);
        path->AddLine(x1, y0 + r, x1, y1 - r);
        path->AddArc(x1 - d, y1 - d, d, d, 0, 90);
        path->AddLine(x1 - r, y1, x0 + r, y1);
        path->AddArc(x0, y1 - d, d, d, 90, 90);
        path->AddLine(x0, y1 - r, x0, y0 + r);
        break;
    case rtLeft:
        path->AddArc(x0, y0, d, d, 180, 90);
        // This line stops r short of the square right corner; the automatic join to the next
        // line's start at (x1, y0) completes the edge.
        path->AddLine(x0 + r, y0, x1 - r, y0);
        path->AddLine(x1, y0, x1, y1);
        path->AddLine(x1 - r, y1, x0 + r, y1);
        path->AddArc(x0, y1 - d, d, d, 90, 90);
        path->AddLine(x0, y1 - r, x0, y0 + r);
        break;
    case rtRight:
        path->AddLine(x0, y0, x1 - r, y0);
        path->AddArc(x1 - d, y0, d, d, 270, 90);
        path->AddLine(x1, y0 + r, x1, y1 - r);
        path->AddArc(x1 - d, y1 - d, d, d, 0, 90);
        path->AddLine(x1, y1, x0, y1);
        path->AddLine(x0, y1 - r, x0, y0 + r);
        break;
    }
    // Closing gives a pen a proper join at the starting point instead of two loose line ends.
    path->CloseFigure();
    return path;
}

// ---------------------------------------------------------------- plain area fill

void FillGDIP(const TGDIPFillParameters& P)
{
    if (!P.Graphics)
        return;
    TGPGraphics* g = P.Graphics;
    // Path and rectangle are strict alternatives: with Fillpath set but no Path nothing is
    // painted, and R is not used as a fallback.
    auto fill = [&](const TGPBrush* brush) {
        if (P.Fillpath && P.Path)
            g->FillPath(brush, P.Path);
        else if (!P.Fillpath)
            g->FillRectangle(brush, P.R);
    };
    const ARGB from = MakeColor(uint8_t(P.OpacityFrom), P.ColorFrom);
    const ARGB to = MakeColor(uint8_t(P.OpacityTo), P.ColorTo);
    // The gradient brushes span one pixel more than R on each side. A linear gradient repeats
    // beyond its band, so with an exact fit the edge pixels could pick up the colour of the
    // opposite end. R at 0,0 sized 100 by 20 gives a band at -1,-1 sized 102 by 22.
    const TGPRectF band(P.R.X - 1, P.R.Y - 1, P.R.Width + 2, P.R.Height + 2);

    switch (P.GT) {
    case gtSolid: {
        TGPSolidBrush b(from);
        fill(&b);
        break;
    }
    case gtVertical:
    case gtHorizontal:
    case gtForwardDiagonal:
    case gtBackwardDiagonal: {
        const LinearGradientMode mode = P.GT == gtVertical ? LinearGradientModeVertical
            : P.GT == gtHorizontal                         ? LinearGradientModeHorizontal
            : P.GT == gtForwardDiagonal                    ? LinearGradientModeForwardDiagonal
                                                           : LinearGradientModeBackwardDiagonal;
        TGPLinearGradientBrush b(band, from, to, mode);
        b.SetGammaCorrection(true);
        fill(&b);
        // Because the band begins one pixel above R, the first row inside R is already slightly
        // blended towards the second colour.
        if (P.Mirror) {
            // The top row of a mirror half starts exactly at its colour.
            TGPSolidBrush row(from);
            g->FillRectangle(&row, TGPRectF(P.R.X, P.R.Y, P.R.Width, 1));
        }
        break;
    }
    case gtAngle: {
        TGPLinearGradientBrush b(band, from, to, float(P.Angle), true);
        b.SetGammaCorrection(true);
        fill(&b);
        break;
    }
    // The hatch lines take the first colour and the ground between them the second.
    case gtHatch:
        // A style outside the enumeration is refused, as the drawing layer
        // refuses an invalid parameter: nothing is painted.
        if (P.HatchStyle >= HatchStyleMin && P.HatchStyle <= HatchStyleMax) {
            TGPHatchBrush b(P.HatchStyle, from, to);
            fill(&b);
        }
        break;
    case gtTexture:
        if (P.Image) {
            if (P.Fillpath && P.Path)
                P.Image->FillPath(g, P.Path);
            else if (!P.Fillpath)
                P.Image->FillRect(g, P.R);
        }
        break;
    case gtRadial:
    case gtPath:
    case gtNone:
        break;
    }

    // The outline shares OpacityFrom with the area, and it is drawn for types that paint no area
    // as well.
    if (P.BorderColor != clNone) {
        TGPPen pen(MakeColor(uint8_t(P.OpacityFrom), P.BorderColor), float(P.BorderWidth));
        pen.SetDashStyle(P.BorderStyle);
        if (P.Fillpath && P.Path)
            g->DrawPath(&pen, P.Path);
        else if (!P.Fillpath)
            g->DrawRectangle(&pen, P.R);
    }
}

// ---------------------------------------------------------------- the fill's parts

void TGDIPFill::DrawGradientBackGround(TGPGraphics* Graphics, const TGPRectF& R, bool Mirror, int Opacity,
    int OpacityTo, int OpacityMirror, int OpacityMirrorTo)
{
    TGDIPFillParameters p;
    p.Graphics = Graphics;
    p.R = R;
    if (Mirror) {
        p.GT = FGradientMirrorType;
        p.ColorFrom = FColorMirror;
        p.ColorTo = FColorMirrorTo;
        p.OpacityFrom = OpacityMirror;
        p.OpacityTo = OpacityMirrorTo;
        p.HatchStyle = FHatchStyleMirror;
    } else {
        p.GT = FGradientType;
        p.ColorFrom = FColor;
        p.ColorTo = FColorTo;
        p.OpacityFrom = Opacity;
        p.OpacityTo = OpacityTo;
        p.HatchStyle = FHatchStyle;
    }
    // Missing colours overrule the gradient type, hatch and texture included: without a first
    // colour nothing is painted, without a second one the first is used flat. Silver with clNone
    // and gtVertical thus gives plain silver. This also keeps clNone from reaching the two-colour
    // brushes.
    if (p.ColorFrom == clNone)
        p.GT = gtNone;
    else if (p.ColorTo == clNone)
        p.GT = gtSolid;

    // Stays null when FRounding is 0, which makes FillGDIP paint the plain rectangle.
    std::unique_ptr<TGPGraphicsPath> path;
    if (FRounding != 0) {
        TFillRoundingType rt = FRoundingType;
        // With a mirror colour set, the top and bottom roundings are shared out so that the halves
        // meet with square corners: rtBoth becomes rtTop for the main part and rtBottom for the
        // mirror, and rtTop leaves the mirror square.
        if (FColorMirror != clNone) {
            if (Mirror) {
                if (rt == rtNone || rt == rtTop)
                    rt = rtNone;
                else if (rt == rtBottom || rt == rtBoth)
                    rt = rtBottom;
            } else {
                if (rt == rtNone || rt == rtBottom)
                    rt = rtNone;
                else if (rt == rtTop || rt == rtBoth)
                    rt = rtTop;
            }
        }
        path = CreateRoundRectangle(R, FRounding, rt);
    }
    // The parameters only borrow the path, so the unique_ptr must live until FillGDIP has
    // returned.
    p.Path = path.get();
    p.Fillpath = path != nullptr;
    p.Angle = FAngle;
    // Only a tiled picture goes through the texture brush; Fill draws the other positions itself
    // with DrawFillPicture.
    p.Image = FBackGroundPicturePosition == ppTiled ? FBackGroundPicture.get() : nullptr;
    // No outline here: Fill draws one border around the whole shape later, so none appears between
    // the halves.
    p.BorderColor = clNone;
    p.BorderWidth = 0;
    p.BorderStyle = DashStyleSolid;
    p.Mirror = Mirror;

    if (path) {
        // Only outlines built as paths are antialiased, and the caller's mode is put back
        // afterwards.
        const SmoothingMode old = Graphics->GetSmoothingMode();
        Graphics->SetSmoothingMode(SmoothingModeAntiAlias);
        FillGDIP(p);
        Graphics->SetSmoothingMode(old);
    } else {
        FillGDIP(p);
    }
}

TGPRectF TGDIPFill::Fill(TGPGraphics* Graphics, const TGPRectF& ARect, int ABorderOpacity, int AOpacity,
    int AOpacityTo, int AOpacityMirror, int AOpacityMirrorTo)
{
    // An argument of 255 means "use the property", so it cannot force full opacity: with FOpacity
    // at 200, passing 128 gives 128 but passing 255 gives 200.
    const int op = AOpacity < 255 ? AOpacity : FOpacity;
    const int opTo = AOpacityTo < 255 ? AOpacityTo : FOpacityTo;
    const int opM = AOpacityMirror < 255 ? AOpacityMirror : FOpacityMirror;
    const int opMTo = AOpacityMirrorTo < 255 ? AOpacityMirrorTo : FOpacityMirrorTo;
    const int opB = ABorderOpacity < 255 ? ABorderOpacity : FBorderOpacity;
    if (!Graphics)
        return ARect;

    TGPRectF R = ARect;
    const int BW = FBorderWidth;
    const bool hasBorder = BW >= 1 && FBorderColor != clNone;

    // The test is for exactly 1, so a height of 1.5 still takes the full route. The focus outline
    // and the outside pictures further down are handled for thin areas too.
    if (R.Height == 1.0f || R.Width == 1.0f) {
        // Too thin to fill: only a line in the border colour.
        if (hasBorder) {
            TGPPen pen(MakeColor(uint8_t(opB), FBorderColor), float(BW));
            Graphics->DrawLine(&pen, R.X, R.Y, R.X + R.Width, R.Y + R.Height);
        }
    } else {
        // The shadow is painted over the full outline first, then R shrinks at its right and
        // bottom, so the main part leaves only a strip there. With an offset of 4, an area of 100
        // by 30 keeps its corner and becomes 96 by 26. All later steps use the smaller R.
        if (FShadowOffset >= 1 && FShadowColor != clNone) {
            auto outline = CreateRoundRectangle(R, FRounding, FRoundingType);
            TGPPathGradientBrush shadow(outline.get());
            shadow.SetWrapMode(WrapModeClamp);
            // Position 0 is the rim and 1 the centre: the shadow is transparent at the edge and
            // reaches alpha 180 a tenth of the way in.
            const ARGB colors[3] = { 0, MakeColor(180, FShadowColor), MakeColor(180, FShadowColor) };
            const float positions[3] = { 0.0f, 0.1f, 1.0f };
            shadow.SetInterpolationColors(colors, positions, 3);
            Graphics->FillPath(&shadow, outline.get());
            R.Width -= float(FShadowOffset);
            R.Height -= float(FShadowOffset);
        }

        const bool split = FGradientType != gtHatch && FGradientType != gtTexture && FColorMirror != clNone;
        if (split) {
            // The halves overlap by two pixels so that no gap shows at the seam. For a height of
            // 40 at Y = 0 the main part covers 0 to 21 and the mirror 19 to 40; the mirror is
            // painted last and lies on top in between.
            const float half = R.Height / 2;
            const TGPRectF top(R.X, R.Y, R.Width, R.Height - half + 1);
            const TGPRectF mirror(R.X, R.Y + half - 1, R.Width, R.Height - half + 1);
            if (FGradientType == gtRadial) {
                // DrawRadialHalf always blends two colours, so a missing second colour is replaced
                // by the first, giving one hue throughout.
                if (FColor != clNone)
                    DrawRadialHalf(Graphics, top, FColor, FColorTo == clNone ? FColor : FColorTo, op, opTo,
                        true, FRounding, rtTop);
            } else {
                DrawGradientBackGround(Graphics, top, false, op, opTo, opM, opMTo);
            }
            if (FGradientMirrorType == gtRadial)
                DrawRadialHalf(Graphics, mirror, FColorMirror,
                    FColorMirrorTo == clNone ? FColorMirror : FColorMirrorTo, opM, opMTo, false, FRounding,
                    rtBottom);
            else
                DrawGradientBackGround(Graphics, mirror, true, op, opTo, opM, opMTo);
        } else if (FGradientType == gtRadial) {
            if (FColor != clNone)
                DrawRadialHalf(Graphics, R, FColor, FColorTo == clNone ? FColor : FColorTo, op, opTo, true,
                    FRounding, FRoundingType);
        } else {
            DrawGradientBackGround(Graphics, R, false, op, opTo, opM, opMTo);
        }

        // The inside picture is clipped to the outline and comes before the border, which
        // therefore lies over its edge. The keeper must end with this block: the border pen is
        // centred on the outline, and a clip still in force would cut off its outer half.
        if (FBackGroundPictureMode == pmInsideFill && FGradientType == gtTexture) {
            int w, h;
            MeasuredSize(FBackGroundPicture.get(), w, h);
            TClipKeeper keep(Graphics);
            auto outline = CreateRoundRectangle(R, FRounding, FRoundingType);
            ClipToOutline(Graphics, outline.get());
            DrawFillPicture(Graphics, FBackGroundPicture.get(), FBackGroundPicturePosition, PictureBounds(R),
                w, h, FBackGroundPictureLeft, FBackGroundPictureTop);
        }

        if (hasBorder) {
            auto outline = CreateRoundRectangle(R, FRounding, FRoundingType);
            TGPPen pen(MakeColor(uint8_t(opB), FBorderColor), float(BW));
            Graphics->DrawPath(&pen, outline.get());
        }
    }

    // BW is taken off each side even when no border is drawn: 100 by 30 at 0,0 with BW = 2 gives
    // 2,2 and 96 by 26.
    FocusRect = TGPRectF(R.X + BW, R.Y + BW, R.Width - 2 * BW, R.Height - 2 * BW);
    if (FFocus) {
        Graphics->SetSmoothingMode(SmoothingModeDefault);
        // Taking the border width off the radius keeps the focus outline parallel to the border. A
        // rounding of 1 with BW = 2 gives -1, which CreateRoundRectangle turns into square
        // corners.
        auto outline = CreateRoundRectangle(FocusRect, FRounding - BW, FRoundingType);
        TGPPen pen(MakeColor(uint8_t(op), FFocusColor), 1.0f);
        pen.SetDashStyle(DashStyleDot);
        Graphics->DrawPath(&pen, outline.get());
    }

    // The outside picture is not clipped to the outline and comes after the border and focus
    // outline, so it can cover both.
    if (FBackGroundPictureMode == pmOutsideFill && FGradientType == gtTexture) {
        int w, h;
        MeasuredSize(FBackGroundPicture.get(), w, h);
        DrawFillPicture(Graphics, FBackGroundPicture.get(), FBackGroundPicturePosition, PictureBounds(R), w,
            h, FBackGroundPictureLeft, FBackGroundPictureTop);
    }

    // Drawn last, hence above everything else; a custom size replaces the measured one and scales
    // the picture.
    if (!FPicture->Empty()) {
        int w, h;
        MeasuredSize(FPicture.get(), w, h);
        if (FPictureSize == psCustom) {
            w = FPictureWidth;
            h = FPictureHeight;
        }
        DrawFillPicture(
            Graphics, FPicture.get(), FPicturePosition, PictureBounds(R), w, h, FPictureLeft, FPictureTop);
    }
    // Smaller than ARect when a shadow was painted, so callers can place content on the fill
    // itself.
    return R;
}

// ---------------------------------------------------------------- colour routines

void RGBtoHSV(double R, double G, double B, double& H, double& S, double& V)
{
    const double mx = std::max({ R, G, B });
    const double mn = std::min({ R, G, B });
    const double delta = mx - mn;
    V = mx;
    // Black has a maximum of 0 and would divide by zero, so its saturation is set to 0 directly.
    S = mx == 0 ? 0 : delta / mx;
    // Greys leave here, which also keeps a delta of 0 out of the divisions below. HSVtoRGB accepts
    // S = 0 only with this NaN.
    if (S == 0) {
        H = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    // The largest channel picks the base angle and the difference of the other two shifts it by up
    // to 60 degrees. For 100, 200, 0 green leads: (0 - 100) * 60 / 200 + 120 = 90.
    if (R == mx)
        H = (G - B) * 60 / delta;
    else if (G == mx)
        H = (B - R) * 60 / delta + 120;
    else
        H = (R - G) * 60 / delta + 240;
    // Reds that lean to blue come out negative: 200, 0, 100 gives -30, stored as 330.
    if (H < 0)
        H += 360;
}

void HSVtoRGB(double H, double S, double V, double& R, double& G, double& B)
{
    if (S == 0) {
        if (!std::isnan(H))
            throw EColorError(QStringLiteral("HSVtoRGB: S = 0 and H has a value"));
        R = G = B = V;
        return;
    }
    // A full turn is the same hue as 0 and must not reach the sector choice as sector 6.
    if (H == 360)
        H = 0;
    // The hue circle has six sectors of 60 degrees; i is the sector and f the position within it.
    // p is the lowest channel, q falls and t rises across the sector. H = 90, S = 1, V = 200 gives
    // i = 1, f = 0.5, p = 0 and q = 100, so case 1 returns 100, 200, 0.
    const double h = H / 60;
    const int i = int(std::trunc(h));
    const double f = h - i;
    const double p = V * (1 - S);
    const double q = V * (1 - S * f);
    const double t = V * (1 - S * (1 - f));
    switch (i) {
    case 0:
        R = V, G = t, B = p;
        break;
    case 1:
        R = q, G = V, B = p;
        break;
    case 2:
        R = p, G = V, B = t;
        break;
    case 3:
        R = p, G = q, B = V;
        break;
    case 4:
        R = t, G = p, B = V;
        break;
    // Takes sector 5, the hues from 300 up to 360.
    default:
        R = V, G = p, B = q;
        break;
    }
}
