// Named pictures of a picture container in image and bullet tags.

#include "MarkupTestSupport.h"

#include "drawing/VorevAvuGDIPPictureContainer.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace markuptest;

namespace {

// Differs from the white background, black text and red text, so its pixels can be counted by
// exact comparison.
const QColor kPictureColor(0, 0, 200);

// Gives a test a container with two names: "logo", a 20 by 10 picture, and "empty", an item with
// no picture set. The test framework builds a new fixture for each test, so a test may change In
// without affecting the others.
class MarkupPictures : public ::testing::Test {
protected:
    MarkupPictures()
    {
        QImage img(20, 10, QImage::Format_ARGB32);
        img.fill(kPictureColor);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        // The format has to be named, because a buffer has no file suffix to derive it from.
        img.save(&buf, "PNG");
        TLuxGDIPPicture pic;
        pic.SetData(png);
        TPictureItem* logo = Pictures.Items()->Add();
        logo->SetName("logo");
        logo->SetPicture(&pic);
        TPictureItem* empty = Pictures.Items()->Add();
        empty->SetName("empty");
        In.Pictures = &Pictures;
    }

    // Declared before In, which keeps a plain pointer to it, so it is destroyed after In.
    TGDIPPictureContainer Pictures;
    // The member hides the type of the same name, hence the qualified type.
    markuptest::In In;
};

bool IsPicture(QColor C)
{
    return C == kPictureColor;
}

TEST_F(MarkupPictures, SizeComesFromThePictureOrWidthAndHeight)
{
    struct {
        QString Tag;
        int W, H;
    } const cases[] = {
        { "<IMG src=\"LOGO\">", 20, 10 }, // names match without regard to case
        { "<IMG src=\"logo\" width=\"40\" height=\"30\">", 40, 30 },
        { "<IMG src=\"logo\" width=\"40\">", 20, 10 }, // both are needed
        { "<IMG src=\"empty\">", 0, 0 },
        { "<IMG src=\"missing\">", 0, 0 },
        { "<IMG src=\"file:logo\">", 0, 0 },
    };
    for (const auto& c : cases) {
        In.Text = "a" + c.Tag;
        const Out o = Measure(In);
        EXPECT_EQ(o.Width, W("a") + c.W + 2) << c.Tag.toStdString();
        EXPECT_EQ(o.Height, std::max(GH(), c.H) + 2) << c.Tag.toStdString();
    }
    // Without a container the name resolves to nothing and the image takes no room.
    In.Pictures = nullptr;
    In.Text = "a<IMG src=\"logo\">";
    EXPECT_EQ(Measure(In).Width, W("a") + 2);
}

TEST_F(MarkupPictures, PictureIsDrawnAtItsSizeAndFoundInsideAnAnchor)
{
    In.Text = "<A href=\"pic\" title=\"Logo\"><IMG src=\"logo\" width=\"40\" height=\"30\"></A>";
    const QImage img = Draw(In);
    // All 1200 pixels must match exactly, so a blended edge or a scaled size that is off by one
    // fails.
    EXPECT_EQ(CountPixels(img, QRect(1, 0, 40, 30), IsPicture), 40 * 30);
    EXPECT_EQ(CountPixels(img, QRect(41, 0, 100, 60), IsPicture), 0);

    Out o = HitTest(In, 20, 15);
    EXPECT_TRUE(o.Hit);
    EXPECT_EQ(o.AnchorAtPoint, "pic");
    EXPECT_EQ(o.AnchorInfo, "Logo");
    o = HitTest(In, 45, 15);
    EXPECT_FALSE(o.Hit);
    EXPECT_TRUE(o.AnchorAtPoint.isEmpty());

    // Outside an anchor a picture is not a link.
    In.Text = "<IMG src=\"logo\">";
    EXPECT_FALSE(HitTest(In, 5, 5).Hit);
}

TEST_F(MarkupPictures, DrawingFollowsTheSurfaceTransform)
{
    In.Text = "<IMG src=\"logo\"><FONT color=\"clRed\">MMMM</FONT>";
    QImage img(200, 60, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        TGPGraphics g(&img);
        g.TranslateTransform(30, 20);
        Out o;
        // Called directly because Draw offers no way to set a transform. The four -1 values mean
        // no point, no focused and no hovered anchor.
        DrawMarkup(&g, nullptr, In.Text, In.Rect, nullptr, -1, -1, -1, -1, 0, false, false, false, false,
            false, false, true, 1.0, clBlue, clNone, clNone, clGray, o.AnchorAtPoint, o.PlainText,
            o.AnchorInfo, o.Width, o.Height, o.Count, o.Number, o.AnchorRect, nullptr, &Pictures, 2);
    }
    // Layout position (1, 0) moved by (30, 20) is (31, 20).
    EXPECT_EQ(CountPixels(img, QRect(31, 20, 20, 10), IsPicture), 200);
    // Output that ignored the translation would leave ink in this strip.
    EXPECT_EQ(CountPixels(img, QRect(0, 0, 200, 20), IsInk), 0);
    // The text follows the picture at 30 + 1 + 20 = 51. If nothing is drawn the box is null, its
    // left edge is 0 and the next check fails.
    const QRect red = InkBox(img, QRect(51, 0, 150, 60));
    EXPECT_GE(red.left(), 51);
    EXPECT_GE(red.top(), 20);
    EXPECT_GT(CountPixels(img, red, IsReddish), 10);
}

TEST_F(MarkupPictures, ImageBulletIsTheNamedPicture)
{
    In.Text = "<UL><LI type=\"image\" name=\"logo\">item";
    const QImage img = Draw(In);
    const int top = GH() + 2; // after the list tag's line
    EXPECT_EQ(CountPixels(img, QRect(1, top + 2, 20, 10), IsPicture), 200);
    // A picture wider than 12 pixels pushes the text right by the excess.
    const QRect ink = InkBox(img, QRect(22, top, 200, GH()));
    // The list indents by 12 and the picture is 8 wider, so the text starts at 1 + 12 + 8 = 21.
    // The 2 pixels of slack below allow for blank space in front of the first letter.
    EXPECT_GE(ink.left(), 1 + 20);
    EXPECT_LE(ink.left(), 1 + 20 + 2);
}

} // namespace
