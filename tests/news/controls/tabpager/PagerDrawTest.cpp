// What the pager paints: tab faces by state, vertical captions, badges, the
// focus outline and the line that joins the active tab to its page.

#include "PagerTestSupport.h"

#include <QImage>

using namespace pagertest;
using enum TLuxSmoothTabPosition;

namespace {

// Renders the pager inside a shown window and judges the picture by sampling pixels at places
// worked out from GetTabRect and GetSmoothTabRect. PagerDraw gives three fixed-length tabs a
// distinct colour per state, so a coarse hue read by HueAt tells which state was painted; caption
// and focus tests turn the faces white instead and look for dark pixels. PagerJoin reuses that
// setup with page fills and strip sides as parameters. Each picture is a snapshot, so a test must
// change state first and then take a new Shot.
enum class Hue { Red, Green, Blue, Yellow, Dark, Other };

// The dominant channel of a pixel (the glass lightens and darkens a face but
// keeps its hue).
Hue HueAt(const QImage& img, QPoint p)
{
    // Darkness is tested first, so a pixel with all channels below 70 never counts as a hue. A
    // channel must lead by more than 60 to win; white and greys end as Other.
    const QColor c = img.pixelColor(p).toRgb();
    if (c.red() < 70 && c.green() < 70 && c.blue() < 70)
        return Hue::Dark;
    if (c.red() > c.green() + 60 && c.red() > c.blue() + 60)
        return Hue::Red;
    if (c.green() > c.red() + 60 && c.green() > c.blue() + 60)
        return Hue::Green;
    if (c.blue() > c.red() + 60 && c.blue() > c.green() + 60)
        return Hue::Blue;
    // Yellow has to come after Red and Green, because its test also accepts strongly uneven pairs:
    // (200, 100, 0) passes it too but is returned as Red above, while (255, 255, 0) has no single
    // leader and gets here.
    if (c.red() > c.blue() + 60 && c.green() > c.blue() + 60)
        return Hue::Yellow;
    return Hue::Other;
}

class PagerDraw : public PagerFixture {
protected:
    void SetUp() override
    {
        // The base fixture creates the pager, so it must run before anything touches it.
        PagerFixture::SetUp();
        FixedTabs(tpTopLeft);
        for (const char* caption : { "A", "B", "C" }) {
            TVorevAvuLuxSmoothTabPage* p = AddPage("");
            p->SetCaption(caption);
            TLuxSmoothTabAppearance* t = p->TabAppearance();
            // TColor keeps blue in the high byte and red in the low one, so 0xFF0000 is blue, not
            // red.
            t->SetColor(0xFF0000); // blue
            t->SetColorSelected(0x0000FF); // red
            t->SetColorHot(0x00FF00); // green
            // Down and hot share green here; a test that must tell them apart changes ColorDown
            // first.
            t->SetColorDown(0x00FF00);
            t->SetColorDisabled(0x00FFFF); // yellow
            t->SetBevel(false);
        }
        pager->SetActivePageIndex(0);
    }
    // Renders the whole window, not just the pager. The pager sits at the window's origin, so its
    // own coordinates index the image directly.
    QImage Shot() { return kelvotest::renderWidget(&window); }
    // A point in the upper, visible part of a tab's face.
    QPoint FacePoint(int index) const
    {
        const TRect r = pager->GetTabRect(index);
        return QPoint(r.Left + 20, r.Top + 6);
    }
};

} // namespace

// Walks one pager through its states and checks which colour wins when several apply at once. The
// steps build on each other: pointer position and the disabled third tab carry over.
TEST_F(PagerDraw, FaceColourFollowsTheTabState)
{
    QImage img = Shot();
    EXPECT_EQ(HueAt(img, FacePoint(0)), Hue::Red); // active
    EXPECT_EQ(HueAt(img, FacePoint(1)), Hue::Blue); // normal

    QTest::mouseMove(pager, Centre(1));
    EXPECT_EQ(HueAt(Shot(), FacePoint(1)), Hue::Green); // hot
    QTest::mouseMove(pager, Centre(0));
    EXPECT_EQ(HueAt(Shot(), FacePoint(0)), Hue::Red); // active wins over hot

    pager->GeTVorevAvuLuxSmoothTabPages(2)->SetTabEnabled(false);
    QTest::mouseMove(pager, Centre(2));
    QTest::mousePress(pager, Qt::LeftButton, {}, Centre(2));
    // The press is recorded even on a disabled tab, so the yellow face below shows that painting
    // puts disabled before both down and hot, which are green.
    EXPECT_EQ(pager->DownPageIndex(), 2);
    EXPECT_EQ(HueAt(Shot(), FacePoint(2)), Hue::Yellow); // disabled, never pressed
    QTest::mouseRelease(pager, Qt::LeftButton, {}, Centre(2));

    // Pressing the active tab shows ColorDown until the release.
    pager->GeTVorevAvuLuxSmoothTabPages(0)->TabAppearance()->SetColorDown(0xFF0000);
    QTest::mousePress(pager, Qt::LeftButton, {}, Centre(0));
    // ColorDown was made blue for this tab, so blue can be neither its selected red nor its hot
    // green.
    EXPECT_EQ(HueAt(Shot(), FacePoint(0)), Hue::Blue);
    QTest::mouseRelease(pager, Qt::LeftButton, {}, Centre(0));
    EXPECT_EQ(HueAt(Shot(), FacePoint(0)), Hue::Red);
}

// With a strip height of 0 the page takes the full 300 by 300 control, and a point near the top
// left shows no face colour.
TEST_F(PagerDraw, NoTabsWithoutStripHeight)
{
    pager->TabSettings()->SetHeight(0);
    const QImage img = Shot();
    EXPECT_EQ(HueAt(img, QPoint(25, 10)), Hue::Other);
    EXPECT_EQ(pager->ActivePage()->BoundsRect(), TRect(0, 0, 300, 300));
}

namespace {

// Where the dark (caption) pixels of a rectangle lie: their bounding box and
// the mean of their y coordinates.
struct Ink {
    int count = 0;
    // Starts null; uniting a null QRect with a pixel's rectangle yields just that pixel, so the
    // first hit needs no special case.
    QRect box;
    double meanY = 0;
};

// Scans r with Right and Bottom exclusive, as TRect has them, and counts every pixel with a grey
// value below 70.
Ink InkIn(const QImage& img, const TRect& r)
{
    Ink ink;
    double sumY = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (qGray(img.pixel(x, y)) < 70) {
                ++ink.count;
                sumY += y;
                ink.box |= QRect(x, y, 1, 1);
            }
    // Without ink the mean stays 0 rather than dividing by zero, so callers check count before
    // relying on it.
    if (ink.count > 0)
        ink.meanY = sumY / ink.count;
    return ink;
}

} // namespace

// White faces leave the caption as the dark ink. The two W's pull the mean row towards the start
// of the text: for a box from row 20 with height 60 the middle is 50, so the left side needs a
// mean above 53 and the right side one below 47.
TEST_F(PagerDraw, VerticalCaptionsReadUpOnTheLeftAndDownOnTheRight)
{
    for (int i = 0; i < 3; ++i) {
        TLuxSmoothTabAppearance* t = pager->GeTVorevAvuLuxSmoothTabPages(i)->TabAppearance();
        t->SetColor(0xFFFFFF);
        t->SetColorSelected(0xFFFFFF);
    }
    // A heavy start and a long light tail show which way the text runs.
    pager->GeTVorevAvuLuxSmoothTabPages(0)->SetCaption("WW..........");
    for (TLuxSmoothTabPosition side : { tpLeftTop, tpRightTop }) {
        // The tab rectangle depends on the side, so the position is set before the rectangle and
        // the picture are taken.
        pager->SetTabPosition(side);
        const TRect r = pager->GetTabRect(0);
        const QImage img = Shot();
        kelvotest::saveScreenshot(img.copy(r.ToQRect()).scaled(r.Width() * 4, r.Height() * 4),
            side == tpLeftTop ? "pager_caption_left" : "pager_caption_right");
        const Ink ink = InkIn(img, r);
        // Stops the test when hardly any caption was painted, since the box and mean would then
        // say nothing about direction.
        ASSERT_GT(ink.count, 20);
        const double boxMiddle = ink.box.top() + ink.box.height() / 2.0;
        if (side == tpLeftTop)
            EXPECT_GT(ink.meanY, boxMiddle + 3) << "reads upward: starts at the bottom";
        else
            EXPECT_LT(ink.meanY, boxMiddle - 3) << "reads downward: starts at the top";
        // Centred in the tab, within a pixel or two each way.
        const QPoint mid = r.ToQRect().center();
        EXPECT_LE(std::abs(ink.box.center().x() - mid.x()), 2) << int(side);
        EXPECT_LE(std::abs(ink.box.center().y() - mid.y()), 2) << int(side);
    }
}

// Finds the badge by its red fill on a blue, unselected tab and compares its corner with the
// measured size and the offsets set here.
TEST_F(PagerDraw, BadgeStandsAtTheTabsRightEdgeAndTheFaceKeepsItsRectangle)
{
    TVorevAvuLuxSmoothTabPage* p = pager->GeTVorevAvuLuxSmoothTabPages(1);
    TLuxSmoothTabAppearance* t = p->TabAppearance();
    t->SetHorizontalSpacing(5);
    t->SetVerticalSpacing(3);
    TGDIPStatus* look = t->Status()->Appearance();
    look->Fill()->SetColor(0x0000FF);
    look->Fill()->SetGradientType(TLuxGradientType::gtSolid);
    t->Status()->SetCaption("5");
    t->Status()->SetOffsetLeft(2);
    t->Status()->SetOffsetTop(1);
    t->Status()->SetVisible(true);
    const TRect r = pager->GetTabRect(1);
    const QImage img = Shot();
    kelvotest::saveScreenshot(img.copy(0, 0, 300, 60), "pager_badge");

    // The small image only supplies a graphics object to measure with; nothing is drawn on it.
    QImage probe(10, 10, QImage::Format_ARGB32_Premultiplied);
    TGPGraphics g(&probe);
    look->CalculateSize(&g, "5");
    // The badge is expected to end 4 pixels beyond the tab's right edge: with Right at 200 and a
    // width of 16 it starts at 188. That is why the searches below run on to x 300 instead of
    // stopping at r.Right.
    const int expectedLeft = r.Right - look->GetWidth() + 4;
    // The first search goes column by column to get the leftmost red pixel, the second row by row
    // to get the topmost. Both start at r.Left to keep out the active first tab, which is red as
    // well. The outer conditions end the search, as break leaves only the inner loop.
    int left = -1, top = -1;
    for (int x = r.Left; x < 300 && left < 0; ++x)
        for (int y = 0; y < r.Bottom; ++y)
            if (HueAt(img, QPoint(x, y)) == Hue::Red) {
                left = x;
                break;
            }
    for (int y = 0; y < r.Bottom && top < 0; ++y)
        for (int x = r.Left; x < 300; ++x)
            if (HueAt(img, QPoint(x, y)) == Hue::Red) {
                top = y;
                break;
            }
    EXPECT_LE(std::abs(left - expectedLeft), 1);
    EXPECT_LE(std::abs(top - (r.Top + 1)), 1);
    // The face still starts at the tab's own left edge, not 5 pixels out.
    EXPECT_EQ(HueAt(img, QPoint(r.Left + 8, r.Top + 12)), Hue::Blue);
    // Three pixels left of the tab the hue must match the same column at row 2; a face drawn 5
    // pixels out would cover this point.
    EXPECT_EQ(HueAt(img, QPoint(r.Left - 3, r.Top + 12)), HueAt(img, QPoint(r.Left - 3, 2)));
}

TEST_F(PagerDraw, FocusOutlineOnTheActiveTabOnlyWhileFocused)
{
    for (int i = 0; i < 3; ++i) {
        TLuxSmoothTabAppearance* t = pager->GeTVorevAvuLuxSmoothTabPages(i)->TabAppearance();
        t->SetColor(0xFFFFFF);
        t->SetColorSelected(0xFFFFFF);
    }
    // Takes a fresh picture on each call and counts dark pixels along the tab's top row, leaving
    // out 10 pixels at each end. For a 100-pixel tab that is 80 columns, so a solid line would
    // count 80 and fail the limit of 70.
    auto dotsOnTop = [&](int index) {
        const QImage img = Shot();
        const TRect r = pager->GetTabRect(index);
        int dark = 0;
        for (int x = r.Left + 10; x < r.Right - 10; ++x)
            if (qGray(img.pixel(x, r.Top)) < 70)
                ++dark;
        return dark;
    };
    EXPECT_EQ(dotsOnTop(0), 0);
    pager->SetFocus();
    EXPECT_GT(dotsOnTop(0), 20);
    EXPECT_LT(dotsOnTop(0), 70); // dotted, not solid
    EXPECT_EQ(dotsOnTop(1), 0);
    // Turning the tab stop off must take the outline away too.
    pager->SetTabStop(false);
    pager->Invalidate();
    EXPECT_EQ(dotsOnTop(0), 0);
}

struct JoinCase {
    const char* name;
    TLuxSmoothTabPosition side;
    TLuxGradientType gradient;
    // Whether the page's colour is expected to replace the border where the active tab meets it.
    // The cases expect this for solid fills, a vertical gradient under a top strip and a
    // horizontal one beside a left strip, but not for a horizontal gradient at the top or a
    // vertical one at the right.
    bool joined;
};

class PagerJoin : public PagerDraw, public ::testing::WithParamInterface<JoinCase> { };

TEST_P(PagerJoin, JoinLineBridgesTheActiveTabAndItsPage)
{
    const JoinCase& c = GetParam();
    pager->SetTabPosition(c.side);
    for (int i = 0; i < 3; ++i) {
        TGDIPFill* f = pager->GeTVorevAvuLuxSmoothTabPages(i)->PageAppearance();
        f->SetColor(0x00FF00); // green page
        // Both ends of the gradient are green enough for HueAt, so any blend between them still
        // reads as Green and stays distinct from the black border and the red active tab.
        f->SetColorTo(0x00C000);
        f->SetGradientType(c.gradient);
        f->SetBorderColor(0x000000);
    }
    const QImage img = Shot();
    kelvotest::saveScreenshot(img, std::string("pager_join_").append(c.name).c_str());
    const TRect tab = pager->GetTabRect(0);
    const TRect page = pager->GetSmoothTabRect();
    // The point of the page's border where the active tab meets it.
    QPoint edge;
    switch (c.side) {
    case tpTopLeft:
        edge = QPoint((tab.Left + tab.Right) / 2, page.Top);
        break;
    case tpLeftTop:
        edge = QPoint(page.Left, (tab.Top + tab.Bottom) / 2);
        break;
    case tpRightTop:
        // Right and Bottom are exclusive, so the last border pixel lies one before them.
        edge = QPoint(page.Right - 1, (tab.Top + tab.Bottom) / 2);
        break;
    // Covers the bottom strip, the one remaining side among the cases.
    default:
        edge = QPoint((tab.Left + tab.Right) / 2, page.Bottom - 1);
        break;
    }
    EXPECT_EQ(HueAt(img, edge), c.joined ? Hue::Green : Hue::Dark) << edge.x() << "," << edge.y();
    // Beside the tab the border stays.
    const QPoint beside = c.side == tpTopLeft || c.side == tpBottomLeft ? QPoint(page.Right - 20, edge.y())
                                                                        : QPoint(edge.x(), page.Bottom - 20);
    // The active tab is the first, about 100 pixels long at the start of its side, so a point 20
    // pixels before the far end is clear of it.
    EXPECT_EQ(HueAt(img, beside), Hue::Dark);
}

// The name of each case becomes part of the test's name, so it must be unique and hold only
// characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Fills, PagerJoin,
    ::testing::Values(JoinCase { "solidTop", tpTopLeft, TLuxGradientType::gtSolid, true },
        JoinCase { "verticalTop", tpTopLeft, TLuxGradientType::gtVertical, true },
        JoinCase { "horizontalTop", tpTopLeft, TLuxGradientType::gtHorizontal, false },
        JoinCase { "solidLeft", tpLeftTop, TLuxGradientType::gtSolid, true },
        JoinCase { "horizontalLeft", tpLeftTop, TLuxGradientType::gtHorizontal, true },
        JoinCase { "verticalRight", tpRightTop, TLuxGradientType::gtVertical, false },
        JoinCase { "solidRight", tpRightTop, TLuxGradientType::gtSolid, true },
        JoinCase { "solidBottom", tpBottomLeft, TLuxGradientType::gtSolid, true }),
    [](const auto& info) { return std::string(info.param.name); });

// Same solid fill that joins under a visible strip, but with height 0 there is no tab to meet, so
// the border at the top edge must run on unbroken.
TEST_F(PagerDraw, NoJoinLineWithoutStrip)
{
    TGDIPFill* f = pager->ActivePage()->PageAppearance();
    f->SetColor(0x00FF00);
    f->SetGradientType(TLuxGradientType::gtSolid);
    f->SetBorderColor(0x000000);
    pager->TabSettings()->SetHeight(0);
    const QImage img = Shot();
    EXPECT_EQ(HueAt(img, QPoint(50, 0)), Hue::Dark);
}

// Has no expectations of its own; it saves pictures of four pagers, one per side, for judging by
// eye.
TEST_F(PagerDraw, Screenshots)
{
    window.resize(660, 660);
    pager->SetBounds(0, 0, 320, 320);
    pager->TabSettings()->SetWidth(0);
    const TLuxSmoothTabPosition sides[] = { tpTopLeft, tpRightCenter, tpLeftBottom, tpBottomCenter };
    std::vector<TVorevAvuLuxSmoothTabPager*> pagers { pager };
    for (int i = 1; i < 4; ++i) {
        auto* p = new TVorevAvuLuxSmoothTabPager(&window);
        // Lays the pagers out in a two by two grid with a step of 330: index 1 at (330, 0), 2 at
        // (0, 330), 3 at (330, 330). The last ends at 650, inside the 660-pixel window.
        p->SetBounds((i % 2) * 330, (i / 2) * 330, 320, 320);
        for (const char* caption : { "&Product Info", "What's New", "Notes" })
            p->AddLuxSmoothTabPage(caption);
        p->SetActivePageIndex(1);
        // The window is already on show, and Qt keeps a child added after that hidden until it is
        // shown itself.
        p->show();
        pagers.push_back(p);
    }
    pager->GeTVorevAvuLuxSmoothTabPages(0)->SetCaption("&Product Info");
    pager->GeTVorevAvuLuxSmoothTabPages(1)->SetCaption("What's New");
    pager->GeTVorevAvuLuxSmoothTabPages(2)->SetCaption("Notes");
    for (int i = 0; i < 4; ++i) {
        pagers[i]->SetComponentStyle(i % 2 ? TKelvoStyle::tsOffice2007Luna : TKelvoStyle::tsWindows7);
        pagers[i]->SetTabPosition(sides[i]);
    }
    TLuxSmoothTabStatus* badge = pagers[3]->GeTVorevAvuLuxSmoothTabPages(2)->TabAppearance()->Status();
    badge->Appearance()->Fill()->SetColor(clRed);
    badge->Appearance()->Fill()->SetGradientType(TLuxGradientType::gtSolid);
    badge->Appearance()->Font()->SetColor(clWhite);
    badge->SetCaption("3");
    badge->SetVisible(true);
    pagers[2]->SetFocus();
    QTest::mouseMove(pagers[1], pagers[1]->GetTabRect(2).ToQRect().center());
    // Pressed: the first tab of the bottom strip, held down.
    const QPoint pressAt = pagers[3]->GetTabRect(0).ToQRect().center();
    QTest::mousePress(pagers[3], Qt::LeftButton, {}, pressAt);
    // Sets the focus again after the press, so the picture has it on the third pager even if the
    // press moved it.
    pagers[2]->SetFocus();
    // Must come between press and release, or the held-down look would be gone from the picture.
    const QImage all = Shot();
    QTest::mouseRelease(pagers[3], Qt::LeftButton, {}, pressAt);
    kelvotest::saveScreenshot(all, "pager_sides");
    // The strips close up, to judge how the tabs meet their pages.
    kelvotest::saveScreenshot(all.copy(0, 0, 200, 50).scaled(600, 150), "pager_top_strip");
    // The fourth pager spans rows 330 to 650, so this cut from row 610 holds its bottom strip,
    // enlarged three times.
    kelvotest::saveScreenshot(all.copy(370, 610, 250, 50).scaled(750, 150), "pager_bottom_strip");
}
