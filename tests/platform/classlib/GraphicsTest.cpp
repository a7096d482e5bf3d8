/*
 * Checks colours, fonts and drawing against Qt's own view of them. System colours are resolved
 * through an application palette filled with known values, plain colours through their byte order,
 * and fonts through the QFont they turn into. The canvas test paints into an image in memory and
 * reads single pixels back. The palette belongs to the whole application, so its fixture saves and
 * restores it.
 */
#include "classlib/Graphics.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

// A palette with a distinct colour in every role, so each system colour
// shows where it came from.
class SystemColors : public ::testing::Test {
protected:
    // Colours come from a running number n: the first entry is (7, 13, 29). Since 7 and 256 share
    // no factor, the red part alone does not repeat within 256 entries, which is more than roles
    // times groups, so a colour taken from the wrong role or group cannot match by chance.
    void SetUp() override
    {
        saved = QApplication::palette();
        QPalette p;
        int n = 1;
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            for (auto g : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
                p.setColor(g, QPalette::ColorRole(role), QColor(n * 7 % 256, n * 13 % 256, n * 29 % 256));
                ++n;
            }
        QApplication::setPalette(p);
    }
    void TearDown() override { QApplication::setPalette(saved); }
    QPalette saved;
};

struct SysCase {
    TColor color;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

class SystemColorCases : public SystemColors, public ::testing::WithParamInterface<SysCase> { };

// Looks the expected colour up in the palette that SetUp installed, then asks for it in both
// forms, as a QColor and as a packed RGB value.
TEST_P(SystemColorCases, ResolveThroughTheApplicationPalette)
{
    const QColor expected = QApplication::palette().color(GetParam().group, GetParam().role);
    EXPECT_EQ(TColorToQColor(GetParam().color), expected);
    EXPECT_EQ(ColorToRGB(GetParam().color), RGB(expected.red(), expected.green(), expected.blue()));
}

// Two pairs are easy to get wrong: clWindow is the Base role, not Window, and clGrayText is the
// ordinary Text role taken from the Disabled group.
INSTANTIATE_TEST_SUITE_P(Colors, SystemColorCases,
    ::testing::Values(SysCase { clBtnFace, QPalette::Active, QPalette::Button },
        SysCase { clWindow, QPalette::Active, QPalette::Base },
        SysCase { clWindowText, QPalette::Active, QPalette::Text },
        SysCase { clHighlight, QPalette::Active, QPalette::Highlight },
        SysCase { clHighlightText, QPalette::Active, QPalette::HighlightedText },
        SysCase { clGrayText, QPalette::Disabled, QPalette::Text },
        SysCase { clBtnShadow, QPalette::Active, QPalette::Dark },
        SysCase { clBtnHighlight, QPalette::Active, QPalette::Light },
        SysCase { clInfoBk, QPalette::Active, QPalette::ToolTipBase },
        SysCase { clInfoText, QPalette::Active, QPalette::ToolTipText },
        SysCase { clBtnText, QPalette::Active, QPalette::ButtonText },
        SysCase { clHotLight, QPalette::Active, QPalette::Link }));

TEST_F(SystemColors, EveryIndexResolvesToAnOpaqueColour)
{
    for (int i = 0; i <= 30; ++i) {
        const TColor c = clSystemColor | i;
        // ColorToRGB must return a plain value. If the system mark were still set, a caller would
        // have to resolve the result again.
        EXPECT_FALSE(IsSystemColor(ColorToRGB(c))) << i;
        EXPECT_EQ(TColorToQColor(c).alpha(), 255) << i;
    }
}

TEST(Colors, PlainValuesAreRedInTheLowByte)
{
    EXPECT_EQ(TColorToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(TColorToQColor(clNavy), QColor(0, 0, 128));
    EXPECT_EQ(TColorToQColor(RGB(1, 2, 3)), QColor(1, 2, 3));
    // Red sits in the lowest byte, so red 12, green 34 and blue 56 read as 563412 in hexadecimal,
    // the reverse of the usual web order.
    EXPECT_EQ(QColorToTColor(QColor(0x12, 0x34, 0x56)), TColor(0x563412));
    // clNone is not a colour: it passes through ColorToRGB unchanged and becomes fully transparent
    // as a QColor.
    EXPECT_EQ(ColorToRGB(clNone), clNone);
    EXPECT_EQ(TColorToQColor(clNone).alpha(), 0);
    // A system colour is written so that it reads back as the same system colour, not as the RGB
    // value it has at the moment.
    EXPECT_EQ(StringToColor(ColorToString(clBtnFace)), clBtnFace);
    EXPECT_EQ(StringToColor(ColorToString(RGB(9, 8, 7))), RGB(9, 8, 7));
    EXPECT_EQ(StringToColor("clred"), clRed);
    EXPECT_THROW(StringToColor("reddish"), EConvertError);
}

TEST(Font, SizeAndHeightAreOneValueAndChangesNotifyOnce)
{
    TFont font;
    EXPECT_EQ(font.Name(), QString("Tahoma"));
    EXPECT_EQ(font.Size(), 8);
    // A negative height is the size in pixels at 96 pixels and 72 points to the inch: 8 * 96 / 72
    // is 10.67, rounded to 11, and 12 points give exactly 16.
    EXPECT_EQ(font.Height(), -11);
    int changes = 0;
    font.OnChange = [&](TObject* s) {
        EXPECT_EQ(s, &font);
        ++changes;
    };
    font.SetSize(12);
    EXPECT_EQ(font.Height(), -16);
    // Setting the value already held must stay silent. The same goes for the second SetStyle,
    // which names the same two styles in another order, so the count ends at four: size, style,
    // colour and name.
    font.SetSize(12);
    font.SetStyle(fsBold | fsUnderline);
    font.SetStyle(TFontStyles { fsUnderline, fsBold });
    font.SetColor(clRed);
    font.SetName("Arial");
    EXPECT_EQ(changes, 4);

    TFont copy;
    int copyChanges = 0;
    copy.OnChange = [&](TObject*) { ++copyChanges; };
    // Several properties change at once here, but the handler runs once for the whole assignment,
    // and not at all when the fonts are already equal.
    copy.Assign(&font);
    EXPECT_TRUE(copy.Equals(font));
    EXPECT_EQ(copyChanges, 1);
    copy.Assign(&font);
    EXPECT_EQ(copyChanges, 1);
}

struct FontMapCase {
    const char* name;
    const char* family;
};

class FontMapping : public ::testing::TestWithParam<FontMapCase> { };

TEST_P(FontMapping, PlatformNamesUseInstalledFonts)
{
    TFont font;
    font.SetName(GetParam().name);
    font.SetStyle(fsItalic | fsStrikeOut);
    const QFont f = font.ToQFont();
    EXPECT_EQ(f.family(), QString(GetParam().family));
    // QFont::family returns the name that was asked for, while QFontInfo reports the font really
    // matched. The second check therefore needs these fonts on the machine running the test.
    EXPECT_EQ(QFontInfo(f).family(), QString(GetParam().family)) << "font not installed";
    // The font still has its default size of 8 points, which is 11 pixels.
    EXPECT_EQ(f.pixelSize(), 11);
    EXPECT_TRUE(f.italic());
    EXPECT_TRUE(f.strikeOut());
    EXPECT_FALSE(f.bold());
}

INSTANTIATE_TEST_SUITE_P(Names, FontMapping,
    ::testing::Values(FontMapCase { "Tahoma", "DejaVu Sans" }, FontMapCase { "MS Sans Serif", "DejaVu Sans" },
        FontMapCase { "Segoe UI", "DejaVu Sans" }, FontMapCase { "Arial", "Liberation Sans" },
        FontMapCase { "Courier New", "Liberation Mono" },
        FontMapCase { "Times New Roman", "Liberation Serif" }));

TEST(Canvas, FillsTextAndFramesWhereTheyBelong)
{
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The canvas draws through this painter, so it is declared later and destroyed first. Both
        // are gone before the pixels are read.
        QPainter p(&img);
        TCanvas canvas(&p);
        canvas.Brush.Color = clBlue;
        canvas.FillRect(Rect(0, 0, 10, 10));
        canvas.Brush.Color = clRed;
        canvas.FrameRect(Rect(20, 0, 30, 10));
        canvas.Brush.Style = bsClear;
        canvas.Font.SetColor(clBlack);
        canvas.Font.SetSize(14);
        // The point is the top left corner of the text, not its baseline; the pixel checks below
        // start at row 15 and column 2 for that reason.
        canvas.TextOut(2, 15, "WW");
        EXPECT_GT(canvas.TextWidth("WW"), canvas.TextWidth("W"));
        EXPECT_GT(canvas.TextHeight("W"), 14);
    }
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(9, 9), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::white)); // right/bottom exclusive
    EXPECT_EQ(img.pixelColor(20, 5), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(29, 5), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(25, 5), QColor(Qt::white)); // a frame, not a fill
    // Counts pixels that are clearly dark. The exact number depends on the font and its smoothing,
    // so a low minimum is enough to show that text was drawn.
    int dark = 0;
    for (int y = 15; y < 40; ++y)
        for (int x = 2; x < 40; ++x)
            dark += img.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(dark, 20);
    for (int y = 15; y < 40; ++y)
        EXPECT_EQ(img.pixelColor(1, y), QColor(Qt::white)); // nothing left of the text
}

} // namespace
