// The glass button face, the count badge and the progress bar.
#include "FillTestSupport.h"

#include <gtest/gtest.h>

using namespace filltest;
using enum TGDIPButtonLayout;
using enum TGDIPProgressValueType;
using enum TGDIPProgressValuePosition;
using enum TFillRoundingType;

namespace {

// The inputs of TGDIPButton::Draw that the button tests vary. Left alone they describe a grey 120
// by 40 face that is not pressed and has no shadow, bevel or picture. With colorDown at clNone, a
// pressed face takes its colour from PressedColor.
struct FaceArgs {
    QString caption;
    int w = 120, h = 40;
    TColor color = TColor(0x808080);
    TColor colorDown = clNone;
    bool shadow = false, down = false, bevel = false, vertical = false, rtl = false;
    TLuxGDIPPicture* picture = nullptr;
    int textW = 0, textH = 0;
};

// Draws the face at the origin of a canvas larger than the default 120 by 40, so a test can also
// look at pixels just outside it. The bevel colour is fixed to white here, which is why the bevel
// test calls Draw itself.
QImage Face(TGDIPButton& b, const FaceArgs& a, int canvasW = 140, int canvasH = 60)
{
    return Render(canvasW, canvasH, [&](TGPGraphics& g) {
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        b.Draw(&g, a.caption, 0, 0, a.w, a.h, 0, 0, a.color, a.colorDown, clWhite, a.shadow, a.down, a.bevel,
            a.vertical, a.rtl, rtBoth, a.picture, a.textW, a.textH, true);
    });
}

// Bounding box of the pixels close to an opaque colour.
QRect Find(const QImage& img, TColor color, int tolerance = 10)
{
    // A default QRect is null, and uniting it with a pixel gives just that pixel. If nothing
    // matches, the result stays empty, and callers use isEmpty() to prove that a colour is absent.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (Near(At(img, x, y), color, tolerance))
                r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

// ---------------------------------------------------------------- button

TEST(GDIPButton, PressedFaceWithoutItsOwnColourIsTheColourDarkened)
{
    // The expected values are four fifths of each channel, rounded: 0x80 is 128, times 0.8 is
    // 102.4, so 0x66. In the third case 0x20 gives 25.6, so 0x1A, and 0x40 gives 51.2, so 0x33.
    EXPECT_EQ(TGDIPButton::PressedColor(TColor(0x808080)), TColor(0x666666));
    EXPECT_EQ(TGDIPButton::PressedColor(clRed), TColor(0x0000CC));
    EXPECT_EQ(TGDIPButton::PressedColor(TColor(0x204080)), TColor(0x1A3366)); // hue kept

    // What the user sees: a pressed 0x808080 face is the 0x666666 face.
    TGDIPButton b;
    FaceArgs pressed;
    pressed.down = true;
    FaceArgs plain;
    plain.color = TColor(0x666666);
    const QImage a = Face(b, pressed), c = Face(b, plain);
    // The points cover the upper glass, the middle, the lower glass and a spot near the left side.
    // The comparison is exact, since the two faces should differ in nothing but how they came by
    // their colour.
    for (const QPoint p : { QPoint(60, 5), QPoint(60, 20), QPoint(60, 35), QPoint(10, 30) })
        EXPECT_EQ(a.pixel(p), c.pixel(p)) << p.x() << "," << p.y();

    // With a pressed colour of its own, that colour is used.
    FaceArgs own = pressed;
    // 0x404040 is neither the face colour nor its darkened form 0x666666, so a match shows that an
    // explicit pressed colour is taken as given and not darkened again.
    own.colorDown = TColor(0x404040);
    plain.color = TColor(0x404040);
    EXPECT_EQ(Face(b, own).pixel(60, 20), Face(b, plain).pixel(60, 20));
}

TEST(GDIPButton, GlassFaceIsBrightAboveAndBelowAndDarkerAtTheDividingArc)
{
    TGDIPButton b;
    FaceArgs a;
    // TColor holds blue in the high byte and red in the low one, so this is blue 128, green 64,
    // red 32. The brightness checks below therefore compare the blue channel.
    a.color = TColor(0x804020); // a blue face
    const QImage img = Face(b, a);
    // On a face 40 high, rows 2 and 38 lie just inside the upper and lower edges, while row 19
    // lies at the dividing arc near the middle.
    const QColor top = At(img, 60, 2), arc = At(img, 60, 19), bottom = At(img, 60, 38);
    EXPECT_GT(top.blue(), arc.blue()) << ::testing::PrintToString(top) << ::testing::PrintToString(arc);
    EXPECT_GT(bottom.blue(), arc.blue());
    EXPECT_EQ(At(img, 0, 0).alpha() < 255, true) << "corners are rounded";
    EXPECT_EQ(At(img, 60, 20).alpha(), 255);

    // No seam across the upper glass where the arc meets the sides, with
    // or without a shadow underneath.
    for (bool shadow : { false, true }) {
        a.shadow = shadow;
        const QImage face = Face(b, a);
        // Compares neighbouring rows from 3/4 to 16/17 and allows 12 levels between them. The loop
        // stops above row 19, because the drop in brightness at the arc is wanted.
        for (int y = 3; y < 17; ++y)
            EXPECT_LE(std::abs(At(face, 60, y).blue() - At(face, 60, y + 1).blue()), 12)
                << "row " << y << (shadow ? " with shadow" : "");
    }
}

TEST(GDIPButton, ShadowMakesTheFaceSmallerAndShowsBelowAndRight)
{
    TGDIPButton b;
    FaceArgs a;
    a.color = clWhite;
    a.shadow = true;
    const QImage img = Face(b, a);
    // The face is 114 by 36; beyond it the shadow is dark and see-through.
    for (const QPoint p : { QPoint(116, 20), QPoint(60, 37) }) {
        // (116, 20) lies right of the 114 wide face and (60, 37) below its 36 rows. The face is
        // white, so a low red value shows that the pixel belongs to the shadow and not to the
        // face.
        const QColor c = At(img, p.x(), p.y());
        EXPECT_GT(c.alpha(), 0) << p.x() << "," << p.y();
        EXPECT_LT(c.alpha(), 255);
        EXPECT_LT(c.red(), 60);
    }
    EXPECT_EQ(At(img, 60, 20).alpha(), 255);
    // Column 119 is the last one inside the requested width of 120. The shadow must already be
    // fainter there than at 116, and column 130 must be untouched.
    EXPECT_EQ(At(img, 119, 20).alpha() < At(img, 116, 20).alpha(), true) << "fades outwards";
    EXPECT_EQ(At(img, 130, 20).alpha(), 0);
}

TEST(GDIPButton, FacesTooLowForGlassStillGetTheirBevel)
{
    TGDIPButton b;
    // Heights of one, zero and below zero must get through Draw as well as the merely low 5. The
    // negative height is the one drawn with a shadow, which takes a further few pixels off the
    // face.
    for (int h : { 5, 1, 0, -12 }) {
        FaceArgs a;
        a.h = h;
        a.bevel = true;
        a.shadow = h < 0;
        // Calls Draw directly to pass clRed as the bevel colour. Face() passes white, which could
        // not be told from brightened glass in the check at the end.
        const QImage img = Render(140, 20, [&](TGPGraphics& g) {
            b.Draw(&g, "x", 0, 0, a.w, a.h, 0, 0, a.color, clNone, clRed, a.shadow, false, true, false, false,
                rtBoth, nullptr, 0, 0, true);
        });
        int bevel = 0; // the ring is red at alpha 160
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = At(img, x, y);
                // Adds one for each matching pixel. The alpha limit of 100 admits the ring at 160,
                // and the red and green limits keep out the grey face, whose channels are all near
                // 128.
                bevel += c.alpha() > 100 && c.red() > 200 && c.green() < 60;
            }
        // A visible ring is demanded just for the 5 pixel face. For the other heights the test is
        // content that drawing finishes and leaves no white glass behind.
        if (h == 5) {
            EXPECT_GT(bevel, 50);
        }
        // No glass: nothing in the face colour brightened by 220.
        EXPECT_TRUE(Find(img, clWhite, 20).isEmpty()) << h;
    }
}

TEST(GDIPButton, VerticalTextRemapsTheLayout)
{
    // One layout as set on the button, with the layout expected for vertical text in left-to-right
    // and in right-to-left reading.
    struct Case {
        TGDIPButtonLayout in;
        TGDIPButtonLayout ltr, rtl;
    };
    for (const Case c : { Case { blPictureLeft, blPictureTop, blPictureBottom },
             Case { blPictureRight, blPictureBottom, blPictureTop },
             Case { blPictureBottom, blPictureRight, blPictureRight },
             Case { blPictureTop, blPictureLeft, blPictureLeft }, Case { blNone, blNone, blNone } }) {
        // Reading direction matters for the left and right layouts, which swap top and bottom. A
        // bottom picture goes to the right and a top picture to the left in both directions.
        EXPECT_EQ(TGDIPButton::VerticalLayout(c.in, false), c.ltr);
        EXPECT_EQ(TGDIPButton::VerticalLayout(c.in, true), c.rtl);
    }
}

TEST(GDIPButton, PicturePlacement)
{
    TLuxGDIPPicture pic;
    // The picture is plain red and 10 by 10, so the box that Find returns for clRed is the place
    // where the button put it.
    LoadBytes(&pic, SolidPng(10, 10, Qt::red));
    struct Case {
        const char* name;
        QString caption;
        TGDIPButtonLayout layout;
        bool vertical;
        // A function and not a fixed rectangle, because the captioned cases depend on the width of
        // the text in the current font and can only be bounded on one side.
        std::function<void(const QRect&)> check;
    };
    // The centred place follows from the default face: (120 - 10) / 2 = 55 across and (40 - 10) /
    // 2 = 15 down. The other cases are judged by how they move away from that spot.
    const std::vector<Case> cases {
        { "no caption: centred", "", blPictureLeft, false,
            [](const QRect& r) { EXPECT_EQ(r, QRect(55, 15, 10, 10)); } },
        { "blNone: centred", "Caption", blNone, false,
            [](const QRect& r) { EXPECT_EQ(r, QRect(55, 15, 10, 10)); } },
        { "left of the caption", "Caption", blPictureLeft, false,
            [](const QRect& r) {
                // QRect::right() is left + width - 1, so a value below 55 means the whole picture
                // lies left of its centred place.
                EXPECT_LT(r.right(), 55);
                EXPECT_EQ(r.top(), 15);
            } },
        { "right of the caption", "Caption", blPictureRight, false,
            [](const QRect& r) {
                // The centred picture covers columns 55 to 64, so a left edge beyond 65 puts it
                // wholly to the right of that place.
                EXPECT_GT(r.left(), 65);
                EXPECT_EQ(r.top(), 15);
            } },
        { "above the caption", "Caption", blPictureTop, false,
            [](const QRect& r) {
                EXPECT_EQ(r.left(), 55);
                EXPECT_LT(r.top(), 15);
            } },
        // Vertical text: left becomes top, placed around TextW by TextH.
        { "vertical, left becomes top", "Caption", blPictureLeft, true,
            [](const QRect& r) {
                EXPECT_EQ(r.left(), 55);
                EXPECT_LT(r.top(), 15);
            } },
    };
    for (const auto& c : cases) {
        TGDIPButton b;
        b.SetLayout(c.layout);
        FaceArgs a;
        a.caption = c.caption;
        a.color = clWhite;
        a.picture = &pic;
        a.vertical = c.vertical;
        // The text size comes from the caller. The button does not draw a vertical caption, yet it
        // must know how much room to leave beside the picture.
        a.textW = 12;
        a.textH = 10;
        SCOPED_TRACE(c.name);
        c.check(Find(Face(b, a), clRed));
    }
}

TEST(GDIPButton, CaptionIsDrawnInTheFontColourOnlyForHorizontalText)
{
    TGDIPButton b;
    TFont font;
    font.SetColor(clRed);
    font.SetSize(12);
    b.SetFont(&font);
    FaceArgs a;
    a.caption = "Refresh";
    a.color = clWhite;
    // The tolerance is wide because smoothed glyph edges blend the red font into the white face;
    // at the default of 10 many of those pixels would be missed.
    const QRect text = Find(Face(b, a), clRed, 90);
    ASSERT_FALSE(text.isEmpty());
    // The face is 120 by 40, so its middle is (60, 20). The few pixels of slack allow for glyphs
    // that do not fill their text box evenly.
    EXPECT_NEAR(text.center().x(), 60, 3); // centred
    EXPECT_NEAR(text.center().y(), 20, 4);
    a.vertical = true;
    EXPECT_TRUE(Find(Face(b, a), clRed, 90).isEmpty());
}

TEST(GDIPButton, ChangesAndAssign)
{
    TGDIPButton b;
    int changes = 0, fontChanges = 0;
    std::vector<const char*> order;
    b.OnChange = [&](TObject*) {
        ++changes;
        order.push_back("change");
    };
    b.OnFontChange = [&](TObject*) {
        ++fontChanges;
        order.push_back("font");
    };
    // 3 is the spacing a new button already has, so setting it must stay silent. The next two
    // calls change a value and count once each.
    b.SetSpacing(3);
    EXPECT_EQ(changes, 0);
    b.SetSpacing(5);
    b.SetAlignment(taLeftJustify);
    EXPECT_EQ(changes, 2);
    order.clear();
    // The font belongs to the button, and changing it from outside reaches both handlers, OnChange
    // first and OnFontChange second. The list was cleared because the setters above had already
    // added entries.
    b.Font()->SetSize(20);
    EXPECT_EQ(order, (std::vector<const char*> { "change", "font" }));

    TGDIPButton other;
    other.SetLayout(blPictureTop);
    other.SetShiftDown(2);
    b.Assign(&other);
    EXPECT_EQ(b.Layout(), blPictureTop);
    EXPECT_EQ(b.ShiftDown(), 2);
    // The spacing of 5 set earlier is gone: Assign also copies values that the source never
    // changed, here the default 3.
    EXPECT_EQ(b.Spacing(), 3);
    EXPECT_EQ(b.Font()->Size(), other.Font()->Size());
    TGDIPFill notAButton;
    // Unlike TGDIPFill::Assign, which raises EInvalidCast for a font, the button accepts a source
    // of another class without an exception.
    EXPECT_NO_THROW(b.Assign(&notAButton));

    EXPECT_TRUE(b.IsFontStored());
    // The handler receives the answer by reference and may overrule it. Without a handler the font
    // counts as stored.
    b.OnIsFontStored = [](TObject*, bool& stored) { stored = false; };
    EXPECT_FALSE(b.IsFontStored());
}

// ---------------------------------------------------------------- badge

TEST(GDIPStatus, BadgeSizes)
{
    // Nothing is drawn on this canvas; CalculateSize takes the graphics object to measure the
    // caption.
    QImage canvas(10, 10, QImage::Format_ARGB32_Premultiplied);
    TGPGraphics g(&canvas);
    TGDIPStatus s;
    s.CalculateSize(&g, "7");
    EXPECT_GT(s.Height(), 4);
    EXPECT_EQ(s.Width(), s.Height()); // a one-character badge is a circle
    const int h = s.Height();

    s.SetSpacing(3);
    s.CalculateSize(&g, "7");
    // Spacing is added on both sides, so 3 makes the one-character badge 2 * 3 = 6 wider than the
    // circle measured above.
    EXPECT_EQ(s.Width(), h + 6);

    s.CalculateSize(&g, "1234567");
    EXPECT_GT(s.Width(), h + 6);
    const int wide = s.Width();
    s.CalculateSize(&g, ""); // an empty caption keeps the last size
    EXPECT_EQ(s.Width(), wide);

    // A picture larger than the text grows the badge.
    TGDIPStatus p;
    LoadBytes(p.Fill()->Picture(), SolidPng(30, 25, Qt::red));
    p.CalculateSize(&g, "7");
    EXPECT_EQ(p.Width(), 30);
    EXPECT_EQ(p.Height(), 25);
    // With a custom size the picture's own 30 by 25 no longer counts. Setting just the width
    // therefore leaves the height at the fill's stored value, not at 25.
    p.Fill()->SetPictureSize(TFillPictureSize::psCustom);
    p.Fill()->SetPictureWidth(40);
    p.CalculateSize(&g, "7");
    EXPECT_EQ(p.Width(), 40);
    EXPECT_EQ(p.Height(), 50); // the custom height's default
}

TEST(GDIPStatus, DrawRoundsTheFillToHalfItsHeightWithoutNotifying)
{
    TGDIPStatus s;
    s.Fill()->SetColor(clRed);
    s.Fill()->SetColorTo(clNone);
    s.Fill()->SetGradientType(TLuxGradientType::gtSolid);
    s.Fill()->SetBorderWidth(10); // no border colour: the width does not count
    s.SetGlow(false);
    int changes = 0;
    s.OnChange = [&](TObject*) { ++changes; };
    const QImage img = Render(60, 30, [&](TGPGraphics& g) {
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        // With false the badge takes the 40 by 20 passed here, covering columns 5 to 44 and rows 5
        // to 24.
        s.Draw(&g, 5, 5, 40, 20, false, QString());
    });
    // Draw itself stores the rounding, 20 / 2 = 10, in the fill. OnChange must stay silent while
    // it does so, or a handler that repaints would start another paint from within this one.
    EXPECT_EQ(s.Fill()->Rounding(), 10);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(Near(At(img, 25, 15), clRed));
    EXPECT_TRUE(Near(At(img, 44, 15), clRed, 40)); // reaches the right edge
    EXPECT_EQ(At(img, 5, 5).alpha(), 0); // round end
    EXPECT_EQ(At(img, 46, 15).alpha(), 0);
}

TEST(GDIPStatus, GlowBrightensTheUpperHalf)
{
    TGDIPStatus s;
    s.Fill()->SetColor(clNavy);
    s.Fill()->SetColorTo(clNone);
    s.Fill()->SetGradientType(TLuxGradientType::gtSolid);
    auto paint
        = [&] { return Render(60, 30, [&](TGPGraphics& g) { s.Draw(&g, 0, 0, 60, 30, false, QString()); }); };
    const QImage glow = paint();
    s.SetGlow(false);
    const QImage plain = paint();
    // Navy has no red at all, so red in row 3 can only come from the glow. Row 25 lies in the
    // lower half and must be identical with and without it.
    EXPECT_GT(At(glow, 30, 3).red(), At(plain, 30, 3).red() + 60);
    EXPECT_EQ(glow.pixel(30, 25), plain.pixel(30, 25));
}

// ---------------------------------------------------------------- progress

TEST(GDIPProgress, Geometry)
{
    TGDIPProgress p;
    const TRect r(10, 20, 110, 40);
    // The rectangle is 100 by 20, and the inside is one less each way, 99 by 19, so that the
    // outline drawn along it ends on the last pixel.
    EXPECT_EQ(p.GetInsideRectF(r), TGPRectF(10, 20, 99, 19));
    struct Case {
        int width;
        float inset;
    };
    // The inset is half the border width, rounded up. A width of 3 gives 2, so the inside starts
    // at (12, 22) and measures 95 by 15.
    for (const Case c : { Case { 1, 1 }, Case { 2, 1 }, Case { 3, 2 }, Case { 4, 2 } }) {
        p.BackGroundFill()->SetBorderColor(clBlack);
        p.BackGroundFill()->SetBorderWidth(c.width);
        EXPECT_EQ(
            p.GetInsideRectF(r), TGPRectF(10 + c.inset, 20 + c.inset, 99 - 2 * c.inset, 19 - 2 * c.inset))
            << c.width;
    }
    p.BackGroundFill()->SetBorderColor(clNone);

    // Half the range fills half of the inside width: 99 / 2 = 49.5. The background border was
    // switched off just above, since its inset would shift these numbers.
    EXPECT_EQ(p.CalculateProgressRectangle(r, 0, 100, 50), TGPRectF(10, 20, 49.5f, 19));
    EXPECT_EQ(p.CalculateProgressRectangle(r, 0, 100, 250).Width, 99); // clamped to the track
    // Minimum and maximum are equal, so a plain ratio would divide by zero; the result must be a
    // width of 0.
    EXPECT_EQ(p.CalculateProgressRectangle(r, 5, 5, 7).Width, 0); // empty range
    p.ProgressFill()->SetBorderColor(clBlack);
    p.ProgressFill()->SetBorderWidth(2);
    // The progress fill's own border insets the bar in the same manner: width 2 gives 1 on each
    // side, so 99 by 19 becomes 97 by 17.
    EXPECT_EQ(p.CalculateProgressRectangle(r, 0, 100, 100), TGPRectF(11, 21, 97, 17));
}

TEST(GDIPProgress, ValueText)
{
    struct Case {
        TGDIPProgressValueType type;
        const char* format;
        double min, max, pos;
        const char* expected;
    };
    // A percentage is the share of the range, 50 of 0 to 200 giving 25, while an absolute value is
    // the position limited to the range. An empty range shows the position itself. The first
    // floating-point placeholder is replaced and the rest stays as text; handing such formats
    // straight to printf would make it read arguments that were never passed.
    const Case cases[] = {
        { vtPercentage, "%.0f%%", 0, 200, 50, "25%" },
        { vtAbsolute, "%.0f%%", 0, 100, 42.4, "42%" },
        { vtAbsolute, "%.0f%%", 0, 100, 142, "100%" },
        { vtAbsolute, "%.0f%%", 10, 100, -5, "10%" },
        { vtPercentage, "%.0f%%", 5, 5, 5, "5%" },
        { vtPercentage, "%.1f done", 0, 3, 1, "33.3 done" },
        { vtAbsolute, "%6.2f|", 0, 10, 2.5, "  2.50|" },
        { vtAbsolute, "%d %s %n", 0, 1, 1, "%d %s %n" },
        { vtAbsolute, "%g and %g", 0, 2, 2, "2 and %g" },
        { vtAbsolute, "100%", 0, 1, 1, "100%" },
    };
    for (const auto& c : cases) {
        TGDIPProgress p;
        p.SetValueType(c.type);
        p.SetValueFormat(c.format);
        EXPECT_EQ(p.ValueText(c.min, c.max, c.pos), c.expected) << c.format;
    }
}

TEST(GDIPProgress, FilledPartAndFonts)
{
    // The two fonts differ in colour, so the colour of the value text tells whether it was drawn
    // over the background or over the filled part. Solid fills keep the pixel checks simple.
    auto setup = [](TGDIPProgress& p) {
        for (TGDIPFill* f : { p.BackGroundFill(), p.ProgressFill() }) {
            f->SetGradientType(TLuxGradientType::gtSolid);
            f->SetColorTo(clNone);
        }
        p.BackGroundFill()->SetColor(clWhite);
        p.ProgressFill()->SetColor(clLime);
        p.Font()->SetColor(clRed);
        p.Font()->SetSize(10);
        p.ProgressFont()->SetColor(clBlue);
        p.ProgressFont()->SetSize(10);
        p.SetValueVisible(true);
    };
    const TRect r(0, 0, 200, 24);
    auto draw = [&](TGDIPProgress& p, double pos) {
        return Render(200, 24, [&](TGPGraphics& g) { p.Draw(&g, r, 0, 100, pos); });
    };
    // The upper limits on the other channels matter: the white background is strong in red and
    // blue too and would otherwise be counted as text.
    auto reddish = [](const QColor& c) { return c.red() > 150 && c.green() < 120 && c.blue() < 120; };
    auto bluish = [](const QColor& c) { return c.blue() > 150 && c.red() < 120 && c.green() < 120; };
    auto count = [](const QImage& img, auto pred) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += pred(At(img, x, y));
        return n;
    };

    TGDIPProgress p;
    setup(p);
    // On a bar 200 wide, position 10 fills about 20 pixels and 90 about 180, so the text lies
    // wholly on the background in the first picture and wholly on the filled part in the second.
    const QImage low = draw(p, 10), high = draw(p, 90), none = draw(p, 0);
    EXPECT_GT(count(low, reddish), 5);
    EXPECT_EQ(count(low, bluish), 0);
    EXPECT_GT(count(high, bluish), 5);
    EXPECT_EQ(count(high, reddish), 0);
    // Position at min: no filled part at all.
    EXPECT_GT(At(none, 5, 12).red(), 200);
    EXPECT_GT(At(low, 5, 12).green(), At(low, 5, 12).red() + 60);
    EXPECT_GT(At(low, 150, 12).red(), 200);

    // Transparent: only the filled part and the text.
    TGDIPProgress t;
    setup(t);
    t.SetTransparent(true);
    // Position 30 fills about 60 pixels. Column 20 is inside that part, while column 150 is beyond
    // it and must stay empty because the background is not painted.
    const QImage img = draw(t, 30);
    EXPECT_EQ(At(img, 150, 3).alpha(), 0);
    EXPECT_GT(At(img, 20, 12).alpha(), 0);
}

TEST(GDIPProgress, EdgeShadowsAndGlassOverlay)
{
    TGDIPProgress p;
    p.BackGroundFill()->SetGradientType(TLuxGradientType::gtSolid);
    p.BackGroundFill()->SetColor(TColor(0x808080));
    p.BackGroundFill()->SetColorTo(clNone);
    // Position 0 leaves out the filled part, so what differs from the flat 0x808080 comes from the
    // edge shadows and the glass bands.
    const QImage img = Render(200, 30, [&](TGPGraphics& g) { p.Draw(&g, TRect(0, 0, 200, 30), 0, 100, 0); });
    const int mid = 14;
    EXPECT_LT(At(img, 1, mid).red(), At(img, 30, mid).red()); // left edge shadow
    EXPECT_LT(At(img, 197, mid).red(), At(img, 30, mid).red()); // right edge shadow
    EXPECT_NEAR(At(img, 30, mid).red(), 128, 3); // untouched middle
    EXPECT_GT(At(img, 30, 1).red(), At(img, 30, mid).red() + 40); // bright top band
    EXPECT_GT(At(img, 30, 27).red(), At(img, 30, mid).red() + 40); // bright bottom band
}

TEST(GDIPProgress, ChangesAndAssign)
{
    TGDIPProgress p;
    int changes = 0;
    p.OnChange = [&](TObject*) { ++changes; };
    // These two values are what a new progress bar already holds, so neither call may notify.
    p.SetValueVisible(false);
    p.SetValueFormat("%.0f%%");
    EXPECT_EQ(changes, 0);
    p.SetValuePosition(vpRight);
    p.ProgressFill()->SetColor(clRed); // a change inside an owned fill
    p.Font()->SetSize(14);
    // One for the position, one for the fill and one for the font: the progress bar passes on
    // changes made inside the objects it owns.
    EXPECT_EQ(changes, 3);

    TGDIPProgress q;
    int qChanges = 0;
    q.OnChange = [&](TObject*) { ++qChanges; };
    q.Assign(&p);
    // Assign copies silently here, unlike TGDIPFill::Assign, which notifies for each differing
    // property. Code that has to repaint after assigning a progress bar must see to that itself.
    EXPECT_EQ(qChanges, 0);
    EXPECT_EQ(q.ValuePosition(), vpRight);
    EXPECT_EQ(q.ProgressFill()->Color(), clRed);
    EXPECT_EQ(q.Font()->Size(), 14);
}
