// Renders the brushes side by side into one picture for a person to look
// at, and checks the few pixels that show each row is right.
#include "GdipTestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace gdiptest;

namespace {

TGPGraphicsPath* RoundRect(float X, float Y, float W, float H, float R)
{
    auto* p = new TGPGraphicsPath();
    const float d = 2 * R;
    p->AddArc(X, Y, d, d, 180, 90);
    p->AddArc(X + W - d, Y, d, d, 270, 90);
    p->AddArc(X + W - d, Y + H - d, d, d, 0, 90);
    p->AddArc(X, Y + H - d, d, d, 90, 90);
    p->CloseFigure();
    return p;
}

} // namespace

TEST(GdipGallery, GradientsHatchesAndGlows)
{
    QImage img = Canvas(640, 420, Qt::white);
    {
        TGPGraphics g(&img);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        const ARGB c1 = MakeColor(255, 40, 90, 200), c2 = MakeColor(255, 230, 240, 255);

        // Row 1: linear gradients by mode, by angle, with gamma and presets.
        for (int m = 0; m < 4; ++m) {
            const TGPRectF r(10 + m * 105, 10, 95, 50);
            TGPLinearGradientBrush b(
                TGPRectF(r.X - 1, r.Y - 1, r.Width + 2, r.Height + 2), c1, c2, LinearGradientMode(m));
            b.SetGammaCorrection(true);
            g.FillRectangle(&b, r);
        }
        {
            const TGPRectF r(430, 10, 95, 50);
            TGPLinearGradientBrush b(r, c1, c2, 30.0f, true);
            g.FillRectangle(&b, r);
            const TGPRectF p(535, 10, 95, 50);
            TGPLinearGradientBrush preset(p, 0, 0, LinearGradientModeVertical);
            const ARGB cols[] = { MakeColor(255, 255, 255, 255), MakeColor(255, 180, 200, 230),
                MakeColor(255, 90, 120, 180), MakeColor(255, 160, 190, 240) };
            const float pos[] = { 0.0f, 0.45f, 0.5f, 1.0f };
            preset.SetInterpolationColors(cols, pos, 4);
            g.FillRectangle(&preset, p);
        }

        // Rows 2-4: every hatch style.
        for (int s = HatchStyleMin; s <= HatchStyleMax; ++s) {
            const int col = s % 18, row = s / 18;
            TGPHatchBrush b(HatchStyle(s), MakeColor(255, 30, 60, 120), MakeColor(255, 235, 240, 250));
            g.FillRectangle(&b, float(10 + col * 34), float(80 + row * 34), 30.0f, 30.0f);
        }

        // Row 5: drop shadow under a glass-like round rectangle, an
        // elliptic glow and a radial half glow.
        std::unique_ptr<TGPGraphicsPath> shadow(RoundRect(10, 200, 200, 60, 8));
        TGPPathGradientBrush sb(shadow.get());
        sb.SetWrapMode(WrapModeClamp);
        const ARGB sc[] = { 0u, MakeColor(180, 0, 0, 0), MakeColor(180, 0, 0, 0) };
        const float sp[] = { 0.0f, 0.1f, 1.0f };
        sb.SetInterpolationColors(sc, sp, 3);
        g.FillPath(&sb, shadow.get());
        std::unique_ptr<TGPGraphicsPath> face(RoundRect(10, 200, 195, 55, 8));
        TGPLinearGradientBrush fb(TGPRectF(9, 199, 197, 57), MakeColor(255, 250, 252, 255),
            MakeColor(255, 120, 160, 220), LinearGradientModeVertical);
        fb.SetGammaCorrection(true);
        g.FillPath(&fb, face.get());

        TGPGraphicsPath ellipse;
        ellipse.AddEllipse(230.0f, 190.0f, 160.0f, 90.0f);
        TGPPathGradientBrush eb(&ellipse);
        eb.SetCenterColor(MakeColor(255, 255, 255, 255));
        int n = 1;
        ARGB around = MakeColor(255, 20, 60, 160);
        eb.SetSurroundColors(&around, n);
        g.FillPath(&eb, &ellipse);

        const TGPRectF half(410, 200, 220, 60);
        TGPSolidBrush base(MakeColor(255, 60, 110, 190));
        g.FillRectangle(&base, half);
        TGPGraphicsPath glow;
        glow.AddEllipse(half.X, half.Y - half.Height / 2, half.Width, half.Height * 1.5f);
        TGPPathGradientBrush gb(&glow);
        gb.SetCenterPoint(TGPPointF { half.X + half.Width / 2, half.Y });
        gb.SetCenterColor(MakeColor(255, 230, 245, 255));
        ARGB edge = MakeColor(255, 60, 110, 190);
        gb.SetSurroundColors(&edge, n);
        g.SetClip(half);
        g.FillRectangle(&gb, half);
        g.ResetClip();

        // Row 6: text in the three alignments.
        TGPFont font(QStringLiteral("Tahoma"), 10, FontStyleBold);
        TGPSolidBrush ink(MakeColor(255, 20, 30, 60));
        const StringAlignment al[] = { StringAlignmentNear, StringAlignmentCenter, StringAlignmentFar };
        for (int i = 0; i < 3; ++i) {
            TGPStringFormat fmt;
            fmt.SetAlignment(al[i]);
            fmt.SetLineAlignment(StringAlignmentCenter);
            fmt.SetHotkeyPrefix(HotkeyPrefixShow);
            const TGPRectF r(10 + i * 210, 300, 200, 40);
            TGPPen frame(MakeColor(255, 180, 180, 200), 1);
            g.DrawRectangle(&frame, r);
            g.DrawString(QStringLiteral("&Kelvo caption"), -1, &font, r, &fmt, &ink);
        }
    }
    kelvotest::saveScreenshot(img, QStringLiteral("gdip_gallery"));

    // Gradient ends, shadow band, glow centre.
    EXPECT_LT(At(img, 12, 35).red(), 80); // horizontal: dark on the left
    EXPECT_GT(At(img, 102, 35).red(), 200); // light on the right
    EXPECT_GT(At(img, 310, 235).red(), 235); // elliptic glow: white centre
    EXPECT_LT(At(img, 232, 235).red(), 60); // blue at its outline
    EXPECT_LT(At(img, 100, 258).red(), 150); // shadow band below the face
    EXPECT_GT(At(img, 520, 201).red(), 200); // half glow bright at the top middle
    EXPECT_LT(At(img, 412, 258).red(), 90); // base colour at the bottom corner
}
