// The owner-drawn controls on a high-density screen. Run with QT_SCALE_FACTOR
// set (1, 1.25, 1.5, 2), a grab of the window must show edges as sharp as
// the screen allows: along a row of device pixels an edge goes from the
// background to the ink within 2 pixels, and the area holds clearly more
// detail than the same render made at 1x and scaled up smoothly (which
// takes 3 pixels or more for an edge at ratio 2).

#include "button/VorevAvuLuxSmoothButton.h"
#include "drawing/VorevAvuLuxSmoothGDIP.h"
#include "listbox/VorevAvuLuxSmoothListBox.h"
#include "markup/VorevAvuLuxSmoothMarkup.h"
#include "tabpager/VorevAvuLuxSmoothTabPager.h"

#include "RezovodIzizuduWcAnimation.h"
#include "RezovodIzizuduWebCopy.h"

#include "TestSupport.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

qreal ExpectedRatio()
{
    bool ok = false;
    const qreal r = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? r : 1.0;
}

double Luma(QRgb c)
{
    return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
}

// The width of the first edge along row y of Image from x0 to x1 (device
// pixels): from the last pixel on the background to the first one where the
// ramp stops (the colour settles or turns back), or -1 when the row holds no
// edge.
int EdgeWidth(const QImage& Image, int y, int x0, int x1)
{
    constexpr double kStep = 8; // luma steps below this count as flat
    const double bg = Luma(Image.pixel(x0, y));
    int x = x0;
    while (x < x1 && std::abs(Luma(Image.pixel(x + 1, y)) - bg) <= kStep)
        ++x;
    if (x >= x1)
        return -1;
    const int last = x;
    const double dir = Luma(Image.pixel(x + 1, y)) > bg ? 1 : -1;
    while (x < x1 && (Luma(Image.pixel(x + 1, y)) - Luma(Image.pixel(x, y))) * dir > kStep)
        ++x;
    // A row that leaves the background only by a faint shade holds no edge.
    if (std::abs(Luma(Image.pixel(x, y)) - bg) < 30)
        return -1;
    return x - last;
}

// The typical edge width over the rows of Area (logical pixels, scaled to
// the image's ratio): the median of the rows with an edge.
int TypicalEdge(const QImage& Image, const QRect& Area)
{
    const qreal r = Image.devicePixelRatio();
    const int x0 = int(std::ceil(Area.left() * r)), x1 = int(std::floor(Area.right() * r));
    std::vector<int> widths;
    for (int y = int(std::ceil(Area.top() * r)); y <= int(std::floor(Area.bottom() * r)); ++y)
        if (const int w = EdgeWidth(Image, y, x0, x1); w >= 0)
            widths.push_back(w);
    if (widths.empty())
        return -1;
    std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
    return widths[widths.size() / 2];
}

// A picture scaled up by whole pixels without smoothing has every aligned
// 2x2 block of device pixels in one colour; one painted at ratio 2 has
// blocks with detail wherever a curve, a slant or a glyph passes.
int BlocksWithDetail(const QImage& Image, const QRect& Area)
{
    int n = 0;
    const QRect device(Area.topLeft() * 2, Area.size() * 2);
    for (int y = device.top(); y + 1 <= device.bottom(); y += 2)
        for (int x = device.left(); x + 1 <= device.right(); x += 2) {
            const QRgb c = Image.pixel(x, y);
            n += (Image.pixel(x + 1, y) != c || Image.pixel(x, y + 1) != c || Image.pixel(x + 1, y + 1) != c)
                ? 1
                : 0;
        }
    return n;
}

// How sharp Area is: the sum of squared luma steps between neighbours
// along its rows (device pixels), which blurring lowers.
double Sharpness(const QImage& Image, const QRect& Area)
{
    const qreal r = Image.devicePixelRatio();
    const QRect d
        = QRectF(Area.left() * r, Area.top() * r, Area.width() * r, Area.height() * r).toAlignedRect();
    double e = 0;
    for (int y = d.top(); y <= d.bottom(); ++y)
        for (int x = d.left(); x < d.right(); ++x) {
            const double s = Luma(Image.pixel(x + 1, y)) - Luma(Image.pixel(x, y));
            e += s * s;
        }
    return e;
}

// What a picture kept at 1x would show on this screen: the control rendered
// at ratio 1, then scaled up to the screen's pixels.
QImage ScaledFromOneX(QWidget* Window, qreal Ratio)
{
    QImage one(Window->size(), QImage::Format_ARGB32_Premultiplied);
    one.fill(Qt::white);
    Window->render(&one);
    QImage up = one.scaled(Window->size() * Ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    up.setDevicePixelRatio(Ratio);
    return up;
}

struct Probe {
    const char* what;
    QRect area; // window coordinates, logical pixels
};

class HiDpi : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(420, 300);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, Qt::white);
        window.setPalette(pal);
        window.setAutoFillBackground(true);

        button = new TVorevAvuLuxSmoothButton(&window);
        button->SetBounds(20, 20, 140, 40);
        button->SetCaption(QStringLiteral("HHHH"));

        list = new TVorevAvuLuxSmoothListBox(&window);
        list->SetBounds(20, 80, 180, 120);
        TVorevAvuLuxSmoothListBoxItem* item = list->Items()->Add();
        item->SetCaption(QStringLiteral("HHHH"));
        item->CaptionFont()->SetSize(14);
        item->CaptionFont()->SetStyle({ fsBold });

        pager = new TVorevAvuLuxSmoothTabPager(&window);
        pager->SetBounds(220, 20, 180, 180);
        pager->AddLuxSmoothTabPage(QStringLiteral("HHHH"));
        pager->AddLuxSmoothTabPage(QStringLiteral("HH"));

        animation = new TWcAnimation(&window);
        animation->move(20, 220);
        animation->SetClip(TWcClip::wcUpload);

        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (QWidget* f = QApplication::focusWidget())
            f->clearFocus(); // no focus outline over the button's edge
        QApplication::processEvents();
    }

    // Where edges are looked for, in window coordinates: from a point on the
    // background to past the first stroke.
    std::vector<Probe> Probes() const
    {
        const QRect b = button->geometry();
        const TRect item = list->DisplayList().GetItem(0)->ItemRect;
        const QRect tab = pager->GetTabRect(0).ToQRect().translated(pager->pos());
        const QPoint l = list->pos();
        return {
            { "button caption", QRect(b.left() + b.width() / 5, b.center().y() - 3, b.width() * 3 / 10, 7) },
            { "button border", QRect(b.left() - 6, b.center().y() - 4, 12, 9) },
            { "list caption", QRect(l.x() + item.Left + 2, l.y() + (item.Top + item.Bottom) / 2 - 4, 40, 9) },
            { "tab caption", QRect(tab.left() + 4, tab.center().y() - 3, tab.width() / 2 - 4, 7) },
            { "animation folder", QRect(animation->x() + 10, animation->y() + 30, 12, 12) },
        };
    }

    QWidget window;
    TVorevAvuLuxSmoothButton* button = nullptr;
    TVorevAvuLuxSmoothListBox* list = nullptr;
    TVorevAvuLuxSmoothTabPager* pager = nullptr;
    TWcAnimation* animation = nullptr;
};

TEST_F(HiDpi, EdgesAreSharpAtTheScreensRatio)
{
    const qreal ratio = ExpectedRatio();
    ASSERT_DOUBLE_EQ(window.devicePixelRatioF(), ratio) << "QT_SCALE_FACTOR did not take";
    const QImage grab = window.grab().toImage();
    ASSERT_EQ(grab.width(), int(std::ceil(window.width() * ratio)));
    kelvotest::saveScreenshot(grab, QStringLiteral("hidpi-%1").arg(ratio));
    // The same render kept at 1x and scaled up, as a control painted
    // without regard to the ratio would show.
    const QImage blurred = ScaledFromOneX(&window, ratio);
    for (const Probe& p : Probes()) {
        const int sharp = TypicalEdge(grab, p.area);
        EXPECT_GE(sharp, 1) << p.what << ": no edge found";
        EXPECT_LE(sharp, 2) << p.what;
        // A picture kept at 1x and scaled up has no more detail than the
        // smoothly scaled render (about 1.0); painted at the ratio, 1.5 or more.
        if (ratio > 1) {
            EXPECT_GE(Sharpness(grab, p.area), 1.3 * Sharpness(blurred, p.area)) << p.what;
        }
        // Below 2 a picture scaled up smoothly spreads an edge over fewer
        // pixels than the edge check can tell from a sharp one.
        if (ratio >= 2) {
            EXPECT_GE(TypicalEdge(blurred, p.area), 3)
                << p.what << ": the check would not see a scaled picture";
        }
    }
}

// At ratio 2 (run only there): the list's picture sliding out ahead of its
// detail control, the button's face and the animation frame are made in
// device pixels, not 1x pictures drawn twice as large.
TEST_F(HiDpi, WholeRatioPicturesAreNotScaledUp)
{
    ASSERT_DOUBLE_EQ(window.devicePixelRatioF(), 2.0);
    qint64 now = 1000;
    list->SetTickSource([&now] { return now; });
    auto* detail = new QWidget;
    list->SetDetailControl(detail);
    list->ShowDetails(0, false);
    list->AnimateSmoothPos(); // part of the way in
    ASSERT_TRUE(list->HasDetailPicture());
    const int slid = detail->x();
    ASSERT_GT(slid, 20);
    const TRect item = list->DisplayList().GetItem(0)->ItemRect;
    const QImage grab = window.grab().toImage();
    kelvotest::saveScreenshot(grab, QStringLiteral("hidpi-sliding"));
    const Probe areas[] = {
        { "sliding list picture", QRect(list->x(), list->y() + item.Top, slid, item.Bottom - item.Top) },
        { "button face", button->geometry() },
        { "animation frame", animation->geometry() },
    };
    for (const Probe& p : areas)
        EXPECT_GE(BlocksWithDetail(grab, p.area), 20) << p.what;
    delete detail;
}

// A caption drawn a second time comes from its kept picture, which is made
// in the screen's pixels: the later paints show what the first one (drawn
// straight) showed, pixel for pixel.
TEST_F(HiDpi, ListCaptionPicturesKeepTheDirectPixels)
{
    // The second list sits off the device's pixel grid at 1.25 and 1.5.
    const struct {
        const char* caption;
        QPoint at;
    } cases[] = { { "Quartz glyphs", QPoint(20, 80) }, { "Wavy 1.25", QPoint(21, 83) } };
    for (const auto& [caption, at] : cases) {
        list->move(at);
        list->Items()->Add()->SetCaption(QString::fromUtf8(caption));
        const QImage first = window.grab().toImage();
        const int kept = list->TextPictureCount();
        const QImage later = window.grab().toImage();
        EXPECT_GT(list->TextPictureCount(), kept) << caption << ": the caption was not kept as a picture";
        EXPECT_EQ(first, later) << caption;
        EXPECT_EQ(window.grab().toImage(), first) << caption;
    }
}

// A path gradient's fill is worked out for every device pixel: each pixel
// shows the gradient's colour at its own centre, as at ratio 1, not a 1x
// picture enlarged (which misses along the outline and the colour ramp).
TEST(HiDpiBrush, PathGradientIsRenderedInDevicePixels)
{
    const qreal r = ExpectedRatio();
    TGPGraphicsPath ellipse;
    ellipse.AddEllipse(3.0f, 2.0f, 57.0f, 31.0f);
    const ARGB glow[] = { MakeColor(255, 20, 60, 160), MakeColor(255, 240, 200, 40), 0xFFFFFFFFu };
    const float pos[] = { 0.0f, 0.5f, 1.0f };
    for (const bool tiled : { false, true }) {
        // Tiles repeat every 57 by 31: only where that is a whole number
        // of device pixels can each tile's pixels sit on the device's.
        if (tiled && (57 * r != std::floor(57 * r) || 31 * r != std::floor(31 * r)))
            continue;
        TGPPathGradientBrush b(&ellipse);
        b.SetInterpolationColors(glow, pos, 3);
        b.SetWrapMode(tiled ? WrapModeTile : WrapModeClamp);
        QImage img(QSize(70, 40) * r, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(r);
        img.fill(Qt::transparent);
        {
            TGPGraphics g(&img);
            g.SetPixelOffsetMode(PixelOffsetModeHalf);
            g.TranslateTransform(4, 3);
            g.FillRectangle(&b, -4.0f, -3.0f, 70.0f, 40.0f);
        }
        // The tiled fill repeats the outline's bounds (7, 5 to 64, 36 on
        // the image), so only that first tile is compared.
        const QRect area = tiled ? QRectF(7 * r, 5 * r, 57 * r, 31 * r).toRect() : img.rect();
        int worst = 0, off = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                QRgb want = 0;
                b.ColorAt(QPointF((x + 0.5) / r - 4, (y + 0.5) / r - 3), want);
                const QRgb got = img.pixel(x, y);
                const int d
                    = std::max({ std::abs(qAlpha(got) - qAlpha(want)), std::abs(qRed(got) - qRed(want)),
                        std::abs(qGreen(got) - qGreen(want)), std::abs(qBlue(got) - qBlue(want)) });
                worst = std::max(worst, d);
                off += d > 2 ? 1 : 0;
            }
        EXPECT_LE(worst, 3) << (tiled ? "tiled" : "clamped");
        EXPECT_LE(off, 2) << (tiled ? "tiled" : "clamped");
    }
}

// An image-list picture in markup is resized from the image as added to the
// screen's pixels. Stripes 8 pixels wide on a 160-pixel image shown at 16
// leave no pixel of a single colour at 1x (each takes 10 pixels of the image)
// but plenty at 1.25 and above.
TEST(HiDpiMarkup, ImageListPicturesAreResizedToDevicePixels)
{
    const qreal r = ExpectedRatio();
    QImage stripes(160, 160, QImage::Format_ARGB32);
    for (int x = 0; x < 160; ++x)
        for (int y = 0; y < 160; ++y)
            stripes.setPixel(x, y, (x / 8) % 2 ? qRgb(0, 0, 255) : qRgb(255, 0, 0));
    TCustomImageList images(16, 16);
    images.Add(stripes);
    QImage img(QSize(80, 40) * r, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(r);
    img.fill(Qt::white);
    {
        TGPGraphics g(&img);
        QString anchor, plain, info;
        int mw = 0, mh = 0, count = 0, number = 0;
        TRect anchorRect;
        // The picture starts 1 in from the left: at (3, 3), between device
        // pixels at 1.25 and 1.5.
        DrawMarkup(&g, nullptr, QStringLiteral("<IMG src=\"idx:0\">"), TRect(2, 3, 80, 40), &images, -1, -1,
            -1, -1, 0, false, false, false, false, false, false, true, 1.0, clBlue, clNone, clNone, clGray,
            anchor, plain, info, mw, mh, count, number, anchorRect, nullptr, nullptr, 0);
    }
    kelvotest::saveScreenshot(img, QStringLiteral("hidpi-imagelist-%1").arg(r));
    if (r == 1) {
        // At 1x the list's own picture is drawn as it is.
        EXPECT_EQ(img.copy(3, 3, 16, 16), images.Image(0).convertToFormat(img.format()));
        return;
    }
    int red = 0, blue = 0, other = 0;
    const QRect device = QRectF(3 * r, 3 * r, 16 * r, 16 * r).toAlignedRect();
    for (int y = device.top(); y <= device.bottom(); ++y)
        for (int x = device.left(); x <= device.right(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (qRed(c) > 240 && qGreen(c) < 15 && qBlue(c) < 15)
                ++red;
            else if (qBlue(c) > 240 && qGreen(c) < 15 && qRed(c) < 15)
                ++blue;
            else
                ++other;
        }
    // Pure colour in at least a quarter of the picture's pixels.
    EXPECT_GE(red + blue, device.width() * device.height() / 4)
        << red << " red, " << blue << " blue, " << other;
    EXPECT_GT(red, 0);
    EXPECT_GT(blue, 0);
}

} // namespace
