// A gallery of fills, hatches, glass buttons, badges and progress bars in
// one picture under <build>/screenshots/fill_gallery.png, for a person to
// look at; the test checks a few places that tell smooth from blocky.
#include "FillTestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace filltest;
using enum TLuxGradientType;
using enum TFillRoundingType;

namespace {

// Writes a small caption into the picture. The y passed to drawText is the baseline and not the
// top, so the letters stand above it. The painter closes when the function returns.
void Label(QImage& img, int x, int y, const QString& text)
{
    QPainter p(&img);
    QFont f(MapFontName("Tahoma"));
    f.setPixelSize(10);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(x, y, text);
}

} // namespace

TEST(FillGallery, RendersEveryLookIntoOnePicture)
{
    // The picture is meant for the eye, so the test checks little: that it was saved, and that one
    // gradient is smooth and really runs from dark to light.
    QImage img(900, 580, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(236, 236, 236));
    const TColor blue = TColor(0xC07030), orange = TColor(0x2080F0);

    // Row 1: every gradient kind, with mirror halves and rounding.
    const std::pair<TLuxGradientType, const char*> kinds[]
        = { { gtSolid, "solid" }, { gtVertical, "vertical" }, { gtHorizontal, "horizontal" },
              { gtForwardDiagonal, "fwd diag" }, { gtBackwardDiagonal, "bwd diag" }, { gtAngle, "angle 30" },
              { gtRadial, "radial" }, { gtHatch, "hatch" }, { gtTexture, "texture" } };
    // The texture picture is an 8 by 8 checkerboard of four 4 by 4 squares, so tiling shows as a
    // regular pattern. It goes through PNG bytes because LoadBytes fills a picture from encoded
    // data.
    TLuxGDIPPicture tile;
    {
        QImage t(8, 8, QImage::Format_ARGB32);
        t.fill(QColor(250, 220, 120));
        QPainter p(&t);
        p.fillRect(0, 0, 4, 4, QColor(200, 120, 40));
        p.fillRect(4, 4, 4, 4, QColor(200, 120, 40));
        // The painter has to finish before the image is saved below.
        p.end();
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        t.save(&buf, "PNG");
        LoadBytes(&tile, bytes);
    }
    std::vector<TGDIPFill*> keep;
    {
        // The graphics object lives in this block, so it is gone before Label opens its own
        // painter on the same image; a QImage takes one painter at a time.
        TGPGraphics g(&img);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        int x = 10;
        for (auto [kind, name] : kinds) {
            // A new fill for each kind, so that the tile and the hatch style set for one column
            // cannot carry over into the next.
            TGDIPFill f;
            f.SetGradientType(kind);
            f.SetColor(blue);
            f.SetColorTo(clWhite);
            f.SetAngle(30);
            f.SetRounding(8);
            f.SetBorderColor(TColor(0x604020));
            f.SetShadowOffset(4);
            f.SetShadowColor(clBlack);
            if (kind == gtTexture) {
                f.SetBackGroundPicture(&tile);
                f.SetBackGroundPicturePosition(TFillPicturePosition::ppTiled);
            }
            if (kind == gtHatch)
                f.SetHatchStyle(HatchStyleDiagonalCross);
            f.Fill(&g, TGPRectF(float(x), 20, 88, 60));
            TGDIPFill m;
            // The lower panel starts as a copy of the upper one, including any tile, and then gets
            // its own mirror colours. The radial kind is mirrored radially and the others
            // vertically.
            m.Assign(&f);
            m.SetColorMirror(TColor(0x804010));
            m.SetColorMirrorTo(blue);
            m.SetGradientMirrorType(kind == gtRadial ? gtRadial : gtVertical);
            m.SetColorTo(TColor(0xF0D0B0));
            m.Fill(&g, TGPRectF(float(x), 95, 88, 60));
            // Panels are 88 wide with a gap of 10. The ninth starts at 10 + 8 * 98 = 794 and ends
            // at 882, just inside the 900 wide picture.
            x += 98;
        }

        // Row 3: a strip of hatch styles.
        for (int i = 0; i <= HatchStyleMax; ++i) {
            TGDIPFill h;
            h.SetGradientType(gtHatch);
            h.SetHatchStyle(::HatchStyle(i));
            h.SetColor(clNavy);
            h.SetColorTo(clWhite);
            h.SetBorderColor(clGray);
            // There are 27 styles to a row: style 26 stands at x = 842 in the first, and style 27
            // starts the second at x = 10, y = 205.
            h.Fill(&g, TGPRectF(float(10 + (i % 27) * 32), float(175 + (i / 27) * 30), 28, 26));
        }

        // Row 4: glass buttons.
        TGDIPButton button;
        button.Font()->SetSize(10);
        TLuxGDIPPicture glyph;
        LoadBytes(&glyph, SolidPng(12, 12, QColor(40, 160, 40)));
        struct B {
            const char* caption;
            TColor color;
            bool down, shadow, bevel;
            TLuxGDIPPicture* pic;
        };
        const B buttons[] = { { "Normal", TColor(0x808080), false, false, false, nullptr },
            { "Pressed", TColor(0x808080), true, false, false, nullptr },
            { "Shadow", blue, false, true, false, nullptr }, { "Bevel", orange, false, false, true, nullptr },
            { "Picture", TColor(0x40A040), false, true, true, &glyph },
            { "Red", clRed, false, false, false, nullptr } };
        x = 10;
        for (const B& b : buttons) {
            // One button object draws the whole row, as colour, state and picture are arguments of
            // Draw. The pressed colour is clNone, so "Pressed" shows the darkened grey.
            button.Draw(&g, b.caption, x, 250, 130, 44, 0, 0, b.color, clNone, clWhite, b.shadow, b.down,
                b.bevel, false, false, rtBoth, b.pic, 0, 0, true);
            x += 145;
        }

        // A button wearing a badge in its upper right corner, as the smooth
        // button shows a count.
        TGDIPStatus counter;
        counter.Fill()->SetColor(clRed);
        counter.Fill()->SetGradientType(gtSolid);
        counter.Fill()->SetBorderColor(clWhite);
        counter.Font()->SetColor(clWhite);
        button.Draw(&g, "Updates", 10, 302, 130, 44, 6, 6, TColor(0x806040), clNone, clWhite, true, false,
            false, false, false, rtBoth, nullptr, 0, 0, true);
        // The size has to be calculated before drawing, because Width() is used to place the
        // badge: its right edge meets the button's at 10 + 130 = 140.
        counter.CalculateSize(&g, "5");
        counter.Draw(&g, 10 + 130 - counter.Width(), 302, 0, 0, true, "5");
        // A focused fill: the dotted outline inside the border.
        TGDIPFill focused;
        focused.SetColor(clWhite);
        focused.SetColorTo(TColor(0xE0E0E0));
        focused.SetBorderColor(clGray);
        focused.SetRounding(6);
        focused.SetFocus(true);
        focused.Fill(&g, TGPRectF(160, 304, 130, 40));

        // Row 5: badges.
        TGDIPStatus badge;
        badge.Fill()->SetColor(clRed);
        badge.Fill()->SetGradientType(gtSolid);
        badge.Fill()->SetBorderColor(clWhite);
        badge.Fill()->SetBorderWidth(2);
        badge.Font()->SetColor(clWhite);
        badge.Font()->SetStyle(TFontStyles { fsBold });
        x = 10;
        for (const char* caption : { "7", "42", "128", "new" }) {
            // Each caption is measured first, since the step to the next badge uses the width that
            // CalculateSize has just set.
            badge.CalculateSize(&g, caption);
            badge.Draw(&g, x, 375, 0, 0, true, caption);
            x += badge.Width() + 20;
        }
        TGDIPStatus green;
        green.Assign(&badge);
        green.Fill()->SetColor(TColor(0x30A030));
        // The copy keeps the bold white font and the border; spacing 4 then adds 4 on each side of
        // the digit.
        green.SetSpacing(4);
        green.CalculateSize(&g, "3");
        green.Draw(&g, x, 375, 0, 0, true, "3");

        // Row 6: progress bars.
        TGDIPProgress progress;
        progress.BackGroundFill()->SetColor(TColor(0xF0F0F0));
        progress.BackGroundFill()->SetColorTo(TColor(0xD0D0D0));
        progress.BackGroundFill()->SetBorderColor(clGray);
        progress.ProgressFill()->SetColor(TColor(0x40C040));
        progress.ProgressFill()->SetColorTo(TColor(0x108010));
        progress.SetValueVisible(true);
        progress.SetValueType(TGDIPProgressValueType::vtPercentage);
        progress.ProgressFont()->SetColor(clWhite);
        int y = 420;
        // The values include both ends of the range, where the bar has no filled part and no free
        // part. Bars are 22 high and 30 apart, so the last ends at 532 of 580 rows.
        for (double pos : { 0.0, 25.0, 62.0, 100.0 }) {
            progress.Draw(&g, TRect(10, y, 410, y + 22), 0, 100, pos);
            y += 30;
        }
        TGDIPProgress thin;
        thin.Assign(&progress);
        // The background is not painted, so beyond 70 percent the light grey of the picture itself
        // should show through.
        thin.SetTransparent(true);
        thin.Draw(&g, TRect(450, 420, 850, 442), 0, 100, 70);
    }
    Label(img, 10, 14, "gradient kinds; second row with mirror halves");
    Label(img, 10, 171, "hatch styles 0..52");
    Label(img, 10, 246, "glass buttons");
    Label(img, 10, 371, "badges");
    Label(img, 10, 416, "progress bars");
    const QString path = kelvotest::saveScreenshot(img, "fill_gallery");
    EXPECT_FALSE(path.isEmpty());
    // Buttons and badges three times as large, to judge edges and glass.
    const QImage zoom = img.copy(0, 240, 900, 160);
    // Fast scaling repeats pixels instead of blending them, so the enlarged edges show what was
    // really drawn. The cut covers rows 240 to 399, from the glass buttons down to the badges.
    kelvotest::saveScreenshot(
        zoom.scaled(zoom.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation), "fill_gallery_zoom");

    // Smooth, not blocky: along the vertical gradient each row differs from
    // its neighbour by a little, never by a jump.
    int largestStep = 0;
    // Column 150 lies in the second panel, x from 108 to 196, which holds the vertical gradient.
    // Red climbs from 48 to 255 over 60 rows, about 3.5 per row, so a limit of 12 leaves room for
    // rounding but catches bands.
    for (int y = 22; y < 74; ++y) {
        const QColor a = At(img, 150, y), b = At(img, 150, y + 1);
        largestStep = std::max(largestStep, std::abs(a.red() - b.red()));
    }
    EXPECT_LE(largestStep, 12);
    // A flat fill would pass the step check as well, so the colour must also have climbed clearly
    // between rows 24 and 72.
    EXPECT_GT(At(img, 150, 72).red(), At(img, 150, 24).red() + 100);
}
