// Visual-style access: binding once, and the glyphs in their states.
#include "drawing/VorevAvuLuxSmoothTheme.h"

#include "TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>

#include <gtest/gtest.h>

namespace {

// The theme functions are global pointers that outlive a test, and binding happens only once.
// Freeing before and after each test keeps one test from running on the binding of another.
class ThemeTest : public ::testing::Test {
protected:
    void SetUp() override { FreeThemeLibrary(); }
    void TearDown() override { FreeThemeLibrary(); }
};

// Paints one part in one state on a white 20 by 20 image. The library must be bound first, because
// OpenThemeData and the other entry points are null pointers until then.
QImage Glyph(int Part, int State)
{
    QImage img(20, 20, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    HTHEME t = OpenThemeData(nullptr, L"BUTTON");
    // These are edges, not a size: pixels 2 to 14 are inside, which leaves a white border for
    // checking that nothing spills over.
    const TRect r(2, 2, 15, 15);
    EXPECT_EQ(DrawThemeBackground(t, &p, Part, State, &r, nullptr), S_OK);
    EXPECT_EQ(CloseThemeData(t), S_OK);
    return img;
}

} // namespace

TEST_F(ThemeTest, WithoutAStyleNothingIsBound)
{
    // With no style to draw with, the entry points stay null, so callers have to check
    // ThemeLibLoaded() or the pointers before calling.
    InitThemeLibrary(nullptr);
    EXPECT_FALSE(ThemeLibLoaded());
    EXPECT_EQ(IsThemeActive, nullptr);
    EXPECT_EQ(OpenThemeData, nullptr);
    EXPECT_EQ(DrawThemeBackground, nullptr);
    EXPECT_EQ(CloseThemeData, nullptr);
    FreeThemeLibrary(); // frees nothing
    EXPECT_FALSE(ThemeLibLoaded());
}

TEST_F(ThemeTest, BindsOnceAndOpensButtonThemesOnly)
{
    InitThemeLibrary();
    ASSERT_TRUE(ThemeLibLoaded());
    ASSERT_NE(IsThemeActive, nullptr);
    EXPECT_TRUE(IsThemeActive());
    // Kept to show that a second call to InitThemeLibrary leaves the pointer as it was.
    const auto bound = DrawThemeBackground;
    InitThemeLibrary(); // once only
    EXPECT_EQ(DrawThemeBackground, bound);

    HTHEME button = OpenThemeData(nullptr, L"BUTTON");
    EXPECT_NE(button, nullptr);
    EXPECT_EQ(OpenThemeData(nullptr, L"EDIT"), nullptr);
    QImage img(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    const TRect r(0, 0, 10, 10);
    // The handle, painter and rectangle are good in both calls, so the error can only come from
    // the part number here and from the state number in the next call.
    EXPECT_EQ(DrawThemeBackground(button, &p, 99, 1, &r, nullptr), E_INVALIDARG);
    EXPECT_EQ(DrawThemeBackground(button, &p, BP_CHECKBOX, 13, &r, nullptr), E_INVALIDARG);
    // Has to come before FreeThemeLibrary, which sets the entry points back to null.
    EXPECT_EQ(CloseThemeData(button), S_OK);

    FreeThemeLibrary();
    EXPECT_FALSE(ThemeLibLoaded());
    EXPECT_EQ(IsThemeActive, nullptr);
}

TEST_F(ThemeTest, StatesOfTheListBoxPaintDistinctGlyphs)
{
    // A fixed style makes the glyphs independent of the desktop's own. It is owned by this test
    // and must stay alive for as long as it is bound.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    InitThemeLibrary(fusion.get());
    ASSERT_TRUE(ThemeLibLoaded());
    // The state pairs the list box draws: checked / unchecked, normal / disabled.
    struct Pair {
        int Part, A, B;
    };
    const Pair pairs[] = {
        { BP_CHECKBOX, CBS_CHECKEDNORMAL, CBS_UNCHECKEDNORMAL },
        { BP_CHECKBOX, CBS_CHECKEDNORMAL, CBS_CHECKEDDISABLED },
        { BP_RADIOBUTTON, RBS_CHECKEDNORMAL, RBS_UNCHECKEDNORMAL },
        { BP_RADIOBUTTON, RBS_UNCHECKEDNORMAL, RBS_UNCHECKEDDISABLED },
        { BP_PUSHBUTTON, PBS_PRESSED, PBS_NORMAL },
        { BP_PUSHBUTTON, PBS_NORMAL, PBS_DISABLED },
    };
    for (const Pair& p : pairs) {
        // The two images differ only if the state changes the drawing, as part, size and
        // background are the same.
        const QImage a = Glyph(p.Part, p.A), b = Glyph(p.Part, p.B);
        EXPECT_NE(a, b) << "part " << p.Part << " states " << p.A << "/" << p.B;
        // Something was painted inside the rectangle, nothing outside it.
        int ink = 0;
        for (int y = 2; y < 15; ++y)
            for (int x = 2; x < 15; ++x)
                ink += a.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(ink, 10) << "part " << p.Part;
        // Column and row 18 lie beyond the rectangle's edges at 15, so this pixel must keep the
        // white fill.
        EXPECT_EQ(a.pixel(18, 18), qRgb(255, 255, 255));
    }
    // Room for six glyphs of 20 pixels side by side, one for each pair; a further pair needs a
    // wider strip.
    QImage strip(120, 20, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::white);
    {
        QPainter painter(&strip);
        int x = 0;
        for (const Pair& p : pairs) {
            painter.drawImage(x, 0, Glyph(p.Part, p.A));
            x += 20;
        }
    }
    kelvotest::saveScreenshot(strip, QStringLiteral("theme_glyphs"));
    // Unbinds while fusion still exists. TearDown would come too late, since the unique_ptr
    // deletes the style when the test body ends.
    FreeThemeLibrary();
}

#include "drawing/VorevAvuLuxStyleIF.h"

TEST(KelvoStyle, OrdinalsAndNamesStayAsStored)
{
    // Ordinals are written to settings; names to component streams.
    const std::pair<TKelvoStyle, const char*> table[] = {
        {TKelvoStyle::tsOffice2003Blue, "tsOffice2003Blue"},
        {TKelvoStyle::tsCustom, "tsCustom"},
        {TKelvoStyle::tsOffice2007Silver, "tsOffice2007Silver"},
        {TKelvoStyle::tsTerminal, "tsTerminal"},
    };
    // Fixed numbers catch an enumerator inserted or moved ahead of these, which would make stored
    // ordinals mean another style.
    EXPECT_EQ(int(TKelvoStyle::tsCustom), 8);
    EXPECT_EQ(int(TKelvoStyle::tsTerminal), 12);
    for (const auto& [style, name] : table) {
        EXPECT_EQ(KelvoStyleName(style), QLatin1String(name));
        // Starts with a style that is not in the table, so a lookup that reports success without
        // writing the result fails the comparison.
        TKelvoStyle back = TKelvoStyle::tsWhidbey;
        EXPECT_TRUE(KelvoStyleFromName(QLatin1String(name), back));
        EXPECT_EQ(back, style);
    }
    // An unknown name must return false and leave the caller's value alone, so a default set
    // beforehand survives.
    TKelvoStyle untouched = TKelvoStyle::tsWhidbey;
    EXPECT_FALSE(KelvoStyleFromName(QStringLiteral("tsNoSuchStyle"), untouched));
    EXPECT_EQ(untouched, TKelvoStyle::tsWhidbey);

    struct Styled : IKelvoStyle {
        // Starts with a different style from the one set below, so the last check proves that the
        // call through the interface reached this object.
        TKelvoStyle Last = TKelvoStyle::tsCustom;
        void SetComponentStyle(TKelvoStyle AStyle) override { Last = AStyle; }
    } control;
    IKelvoStyle* i = SupportsKelvoStyle(&control);
    ASSERT_NE(i, nullptr);
    i->SetComponentStyle(TKelvoStyle::tsWindows7);
    EXPECT_EQ(control.Last, TKelvoStyle::tsWindows7);
}
