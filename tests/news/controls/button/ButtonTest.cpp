// The smooth button driven through real input on a shown window, judged by
// the events it raises and the pixels it paints.

#include "button/VorevAvuLuxSmoothButton.h"

#include "TestSupport.h"
#include "classlib/IniFiles.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The face alone, rendered as the button paints it (transparent around).
QImage Face(TVorevAvuLuxSmoothButton* b)
{
    return kelvotest::renderWidget(b);
}

// A solid-coloured parent so blending under the corners can be seen.
class TBackdrop : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
};

// Two buttons side by side on a green parent: button covers x 20 to 139 and other x 160 to 279.
// Only button has the counting handlers, so clicks on other do not change the counters.
class Button : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 120);
        back = new TBackdrop(&window);
        back->SetColor(0x00FF00); // green
        back->SetBounds(0, 0, 300, 120);
        button = new TVorevAvuLuxSmoothButton(back);
        button->SetBounds(20, 30, 120, 35);
        // Each click also checks its sender. The cast makes both sides TObject pointers before
        // they are compared.
        button->OnClick = [this](TObject* s) {
            EXPECT_EQ(s, static_cast<TObject*>(button));
            ++clicks;
        };
        button->OnDblClick = [this](TObject*) { ++dblClicks; };
        other = new TVorevAvuLuxSmoothButton(back);
        other->SetBounds(160, 30, 120, 35);
        window.show();
        // The focus tests need an active window, because keyboard focus is only given to widgets
        // inside one.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Showing the window focuses its first control; start without focus.
        if (QWidget* f = QApplication::focusWidget())
            f->clearFocus();
    }
    QWidget window;
    TBackdrop* back = nullptr;
    TVorevAvuLuxSmoothButton* button = nullptr;
    TVorevAvuLuxSmoothButton* other = nullptr;
    int clicks = 0;
    int dblClicks = 0;
};

// Sends a mouse event as the window system does, with its own timestamp.
void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, ulong timestamp)
{
    // Qt reports the buttons still held after the event, so a release carries none while a press
    // or double click carries the left one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
    // Explicit times let a test place two presses close together without depending on how fast it
    // runs.
    e.setTimestamp(timestamp);
    // sendEvent delivers directly and returns after the handlers have run, so callers can check
    // the counters at once.
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST_F(Button, NewButtonHasItsDefaults)
{
    TVorevAvuLuxSmoothButton b;
    EXPECT_EQ(b.Width(), 120);
    EXPECT_EQ(b.Height(), 35);
    EXPECT_EQ(b.Color(), TColor(0x808080));
    EXPECT_TRUE(b.Bevel());
    EXPECT_EQ(b.BevelColor(), TColor(0xFFFFFF));
    EXPECT_FALSE(b.Shadow());
    EXPECT_FALSE(b.Status()->Visible());
    EXPECT_TRUE(b.TabStop());
    EXPECT_TRUE(b.ParentFont());
    EXPECT_EQ(b.HorizontalSpacing(), 5);
    EXPECT_EQ(b.VerticalSpacing(), 5);
    EXPECT_EQ(b.ModalResult(), 0);
    EXPECT_EQ(b.Version(), "1.6.6.0");
    // Setting the version is accepted but changes nothing; the next line reads the same value
    // again.
    b.SetVersion("9.9");
    EXPECT_EQ(b.Version(), "1.6.6.0");
    EXPECT_EQ(b.GetThemeId(), "TVorevAvuLuxSmoothButton");
    EXPECT_EQ(b.Appearance()->Layout(), TGDIPButtonLayout::blPictureLeft);
    EXPECT_EQ(b.Appearance()->Spacing(), 3);
    ASSERT_NE(b.Cache(), nullptr);
    // The cache already exists at the default size although nothing has been painted yet.
    EXPECT_EQ(b.Cache()->GetWidth(), 120u);
    EXPECT_EQ(b.Cache()->GetHeight(), 35u);
    // A button made at run time does not get the designer's badge.
    EXPECT_EQ(b.Status()->Caption(), "");
    // Switching to design time is what gives the badge its "0" caption and red fill.
    b.SetDesignTime(true);
    EXPECT_EQ(b.Status()->Caption(), "0");
    EXPECT_EQ(b.Status()->Appearance()->Fill()->Color(), clRed);
}

TEST_F(Button, ParentShowsUnderTheRoundedCorners)
{
    // The whole window is rendered, not the button alone, because only then is the parent painted
    // beneath it. Point (20, 30) is the button's top left pixel, and (80, 47) lies half of 120 and
    // half of 35 further in.
    const QImage img = kelvotest::renderWidget(&window);
    // The corner is outside the rounded glass: the green parent shows.
    EXPECT_EQ(img.pixelColor(20, 30).rgb(), QColor(0, 255, 0).rgb());
    // The middle of the face is glass, not parent.
    EXPECT_NE(img.pixelColor(80, 47).rgb(), QColor(0, 255, 0).rgb());
}

TEST_F(Button, EveryRedrawOfTheFaceFollowsAChange)
{
    // The first rendering fills the cache, which gives the checks below a valid state to start
    // from.
    Face(button);
    ASSERT_TRUE(button->ValidCache());
    button->SetColor(button->Color()); // same value: nothing to redraw
    EXPECT_TRUE(button->ValidCache());
    button->SetColor(clBlue);
    EXPECT_FALSE(button->ValidCache());
    Face(button);
    // A resize replaces the cache at once with one of the new size but leaves it invalid; the
    // drawing waits for the next paint.
    button->SetBounds(20, 30, 90, 40);
    ASSERT_NE(button->Cache(), nullptr);
    EXPECT_EQ(button->Cache()->GetWidth(), 90u);
    EXPECT_EQ(button->Cache()->GetHeight(), 40u);
    EXPECT_FALSE(button->ValidCache());
    EXPECT_EQ(Face(button).size(), QSize(90, 40));
    // No area: nothing to render, and painting does not fail.
    button->SetBounds(20, 30, 0, 35);
    // A button without area has no cache at all, so code that uses Cache() must be ready for null.
    EXPECT_EQ(button->Cache(), nullptr);
    // There is nothing to compare here: getting through the paint with a null cache is the check.
    kelvotest::renderWidget(&window);
}

TEST_F(Button, PressReleasedOutsideStillClicksAndLosesThePressedLook)
{
    // The reference is a second button at rest, coloured with the pressed shade. Equal images
    // therefore mean that pressing changes the face colour and nothing else.
    TVorevAvuLuxSmoothButton pressedLook;
    pressedLook.SetColor(TGDIPButton::PressedColor(button->Color()));
    const QImage expectedPressed = Face(&pressedLook);
    const QImage normal = Face(button);

    QTest::mouseMove(button, QPoint(60, 17));
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(60, 17));
    EXPECT_TRUE(button->Down());
    EXPECT_TRUE(button->Focused()); // a press takes the focus with TabStop
    // The reference button never had the focus, so the outline must go before the two images can
    // match.
    button->SetTabStop(false); // leaves the focus outline out of the comparison
    EXPECT_EQ(Face(button), expectedPressed);
    EXPECT_EQ(clicks, 0);

    // x 200 lies beyond the 120 pixel width. The pressed look ends as soon as the pointer leaves,
    // although the mouse button is still held.
    QTest::mouseMove(button, QPoint(200, 17));
    EXPECT_FALSE(button->Down());
    EXPECT_EQ(Face(button), normal);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(200, 17));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Button, AnyMouseButtonClicksOnRelease)
{
    for (Qt::MouseButton b : { Qt::LeftButton, Qt::RightButton, Qt::MiddleButton }) {
        // The counter restarts for each mouse button, so one that clicked twice could not hide one
        // that did not click.
        clicks = 0;
        QTest::mouseClick(button, b, {}, QPoint(30, 10));
        EXPECT_EQ(clicks, 1) << int(b);
        EXPECT_FALSE(button->Down());
    }
}

TEST_F(Button, DoubleClickNeitherPressesNorClicks)
{
    const QPoint p(30, 10);
    SendMouse(button, QEvent::MouseButtonPress, p, 1000);
    SendMouse(button, QEvent::MouseButtonRelease, p, 1050);
    EXPECT_EQ(clicks, 1);
    // The second press and the double click share the time 1150, which is 150 ms after the first
    // press. After the pair the button must be up and the click count must still be 1.
    SendMouse(button, QEvent::MouseButtonPress, p, 1150);
    SendMouse(button, QEvent::MouseButtonDblClick, p, 1150);
    EXPECT_EQ(dblClicks, 1);
    EXPECT_FALSE(button->Down());
    EXPECT_EQ(clicks, 1);
    // The release after it clicks as any release does.
    SendMouse(button, QEvent::MouseButtonRelease, p, 1200);
    // Two clicks in total, one for each release.
    EXPECT_EQ(clicks, 2);
}

TEST_F(Button, EnterAndSpaceClickOnceWhileFocused)
{
    other->SetFocus();
    // Tab is sent from other and has to arrive at button, so this also shows that the button can
    // be reached by keyboard.
    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_TRUE(button->Focused());
    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space }) {
        clicks = 0;
        // keyClick sends a press and a release, so exactly one of the two may raise the click.
        QTest::keyClick(button, key);
        EXPECT_EQ(clicks, 1) << key;
    }
    clicks = 0;
    QTest::keyClick(button, Qt::Key_A);
    EXPECT_EQ(clicks, 0);
}

TEST_F(Button, FocusOutlineIsADottedBlackRing)
{
    // A white face without a bevel leaves the outline as the only dark thing on the edge; the
    // count of 0 before focusing confirms it.
    button->SetColor(clWhite);
    button->SetBevel(false);
    // Counts dark, nearly opaque pixels in the top row from x 20 to 99. These 80 pixels keep clear
    // of the rounded corners. A solid line would count 80 and every other pixel 40, which is why
    // the limits below are 25 and 60.
    auto darkOnTopEdge = [](const QImage& img) {
        int dark = 0;
        for (int x = 20; x < 100; ++x)
            if (qGray(img.pixel(x, 0)) < 60 && qAlpha(img.pixel(x, 0)) > 200)
                ++dark;
        return dark;
    };
    EXPECT_EQ(darkOnTopEdge(Face(button)), 0);
    button->SetFocus();
    const int dark = darkOnTopEdge(Face(button));
    // Dotted: about every other pixel, never a solid line.
    EXPECT_GT(dark, 25);
    EXPECT_LT(dark, 60);
    // Without TabStop the outline is not drawn, even though nothing here moves the focus away.
    button->SetTabStop(false);
    EXPECT_EQ(darkOnTopEdge(Face(button)), 0);
}

TEST_F(Button, ModalResultIsHandedToTheForm)
{
    for (TModalResult result : { mrCancel, mrYes }) {
        TForm form;
        auto* b = new TVorevAvuLuxSmoothButton(&form);
        b->SetModalResult(result);
        // ShowModal does not return until the form closes, so the click is queued beforehand and
        // runs inside the form's own event loop. Passing b as context drops the timer if the
        // button is destroyed first.
        QTimer::singleShot(0, b, [b] { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10)); });
        EXPECT_EQ(form.ShowModal(), result);
    }
    // Zero is handed over too and leaves the form open.
    TForm form;
    // This button keeps its default modal result of 0.
    auto* b = new TVorevAvuLuxSmoothButton(&form);
    form.show();
    // Setting a result closes the shown form and leaves mrOk in it. When the click later gives
    // mrNone, the zero must really have been written and not merely been there from the start.
    form.SetModalResult(mrOk);
    EXPECT_FALSE(form.isVisible());
    form.show();
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(form.ModalResult(), mrNone);
    EXPECT_TRUE(form.isVisible());
}

namespace {

// Leftmost column holding a strongly red pixel, or -1.
int LeftmostRed(const QImage& img)
{
    // Columns are the outer loop, so the first match is the leftmost one whatever its row.
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() > 200 && c.red() > 200 && c.green() < 60 && c.blue() < 60)
                return x;
        }
    return -1;
}

// The solid gradient keeps the fill one even red. A blend could fall below the limits in
// LeftmostRed and shift the column it finds.
void RedBadge(TVorevAvuLuxSmoothButton* b, const QString& caption)
{
    b->Status()->Appearance()->Fill()->SetColor(clRed);
    b->Status()->Appearance()->Fill()->SetGradientType(TLuxGradientType::gtSolid);
    b->Status()->SetCaption(caption);
    b->Status()->SetVisible(true);
}

} // namespace

TEST_F(Button, BadgeSitsAtTheRightAndItsOffsetCountsTwice)
{
    // Silver has equal red, green and blue, so the face itself can never pass for the red badge.
    button->SetColor(clSilver);
    const QImage plain = Face(button);
    RedBadge(button, QString());
    // Visible without a caption or picture: no badge and the full-size body.
    EXPECT_EQ(Face(button), plain);

    button->Status()->SetCaption("7");
    const int x0 = LeftmostRed(Face(button));
    // Beyond 60 means the right half of the 120 pixel face; it also rules out the -1 returned when
    // no red is found.
    ASSERT_GT(x0, 60);
    EXPECT_NE(Face(button), plain);
    button->Status()->SetOffsetLeft(3);
    // An offset of 3 moves the badge 6 pixels. The -2 below is also measured from x0 and gives 4
    // to the left, because a new offset replaces the old one and does not add to it.
    EXPECT_EQ(LeftmostRed(Face(button)), x0 + 6);
    button->Status()->SetOffsetLeft(-2);
    EXPECT_EQ(LeftmostRed(Face(button)), x0 - 4);
}

// A badge is as high as its caption measures plus 4 (2 above, 2 below),
// rounded; a one-character badge is as wide as it is high. Seen through the
// rows the badge covers in its middle column on the button's face.
TEST_F(Button, BadgeIsTheCaptionsHeightPlusFour)
{
    button->SetBounds(20, 30, 120, 60);
    RedBadge(button, "7");
    // No glow, no border and a red caption: the badge is red from its top
    // to its bottom.
    button->Status()->Appearance()->SetGlow(false);
    button->Status()->Appearance()->Fill()->SetBorderColor(clNone);
    TFont* font = button->Status()->Appearance()->Font();
    font->SetColor(clRed);
    for (const int size : { 8, 10, 14, 20 }) {
        font->SetSize(size);
        QImage scratch(10, 10, QImage::Format_ARGB32_Premultiplied);
        TGPGraphics g(&scratch);
        std::unique_ptr<TGPFont> gpFont(g.MakeFont(font));
        TGPStringFormat format(0);
        TGPRectF text;
        g.MeasureString("7", -1, gpFont.get(), TGPRectF(0, 0, 10000, 10000), &format, text);
        const int expected = int(std::nearbyint(text.Height + 4));

        const QImage face = Face(button);
        // Red over the grey body: each row counts with how much of it the
        // badge covers (its edges are smoothed), so the sum is its height.
        const int middle = button->Width() - expected / 2 - 1;
        double covered = 0;
        for (int y = 0; y < face.height(); ++y) {
            const QColor c = face.pixelColor(middle, y);
            covered += std::max(0, c.red() - c.green()) / 255.0;
        }
        EXPECT_EQ(button->Status()->Appearance()->Height(), expected) << size;
        EXPECT_EQ(button->Status()->Appearance()->Width(), expected) << size;
        EXPECT_NEAR(covered, expected, 0.5) << size;
        EXPECT_EQ(face.pixelColor(middle, 1), QColor(Qt::red)) << size; // it starts at the top
    }
}

TEST_F(Button, DisabledFaceIsDarkGreyWhateverTheColour)
{
    // The reference is an enabled button in 0x505050. The tested one is made red first, so equal
    // images show that its own colour plays no part while it is disabled.
    TVorevAvuLuxSmoothButton grey;
    grey.SetColor(0x505050);
    const QImage expected = Face(&grey);
    button->SetColor(clRed);
    button->setEnabled(false);
    EXPECT_EQ(Face(button), expected);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_EQ(clicks, 0);
}

TEST_F(Button, CaptionFontFollowsTheParentUntilSetOnItsOwn)
{
    // The size reaches the button's font through the parent, and this inherited change must not
    // count as the button's own.
    back->Font()->SetSize(14);
    EXPECT_TRUE(button->ParentFont());
    EXPECT_EQ(button->Appearance()->Font()->Size(), 14);
    EXPECT_TRUE(button->ParentFont());
    // Starts as true, so the false below can only have been written by the handler.
    bool stored = true;
    button->Appearance()->OnIsFontStored(nullptr, stored);
    EXPECT_FALSE(stored);

    // Any direct change to the font ends the link to the parent. The size stays at the last
    // inherited value, 14, when the parent goes to 20.
    button->Appearance()->Font()->SetStyle(TFontStyles { fsBold });
    EXPECT_FALSE(button->ParentFont());
    button->Appearance()->OnIsFontStored(nullptr, stored);
    EXPECT_TRUE(stored);
    back->Font()->SetSize(20);
    EXPECT_EQ(button->Appearance()->Font()->Size(), 14);
}

TEST_F(Button, ThemeFileCarriesTheColour)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("theme.ini");
    {
        // The inner scope closes the file, which writes out its contents before LoadFromTheme
        // opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The section is the button's theme id and the colour is a decimal number with red in the
        // lowest byte, so 255 is clRed.
        f.write("[TVorevAvuLuxSmoothButton]\nColor=255\n");
    }
    TVorevAvuLuxSmoothButton red;
    red.SetColor(clRed);
    button->LoadFromTheme(path);
    EXPECT_EQ(button->Color(), clRed);
    EXPECT_EQ(Face(button), Face(&red));

    // Missing file or key: the colour stays.
    other->SetColor(clBlue);
    other->LoadFromTheme(dir.filePath("missing.ini"));
    EXPECT_EQ(other->Color(), clBlue);

    other->SaveToTheme(dir.filePath("saved.ini"));
    TIniFile ini(dir.filePath("saved.ini"));
    // The default of -1 differs from clBlue, so a key that was not saved fails the check.
    EXPECT_EQ(ini.ReadInteger("TVorevAvuLuxSmoothButton", "Color", -1), int(clBlue));
}

TEST_F(Button, StylesSetTheColour)
{
    struct Case {
        TKelvoStyle style;
        TColor color;
    };
    // Two styles share clBtnFace. The first of them comes right after tsWindows7, so the change of
    // colour there shows that the style really set it.
    const Case cases[] = { { TKelvoStyle::tsOffice2003Blue, 0xE3B28D },
        { TKelvoStyle::tsOffice2007Obsidian, 0x6E6E6D }, { TKelvoStyle::tsWindows7, 0xFCEBDC },
        { TKelvoStyle::tsTerminal, clBtnFace }, { TKelvoStyle::tsCustom, clBtnFace } };
    for (const Case& c : cases) {
        button->SetComponentStyle(c.style);
        EXPECT_EQ(button->Color(), c.color) << int(c.style);
    }
}

TEST_F(Button, AcceleratorClicksOnceAndHoldsTheDownFlagBriefly)
{
    button->SetCaption("&Go");
    // The key goes to the window, not to the button, so the click has to come through the
    // accelerator.
    QTest::keyClick(&window, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->Down());
    // Ends the held state directly, so the test need not wait for it to run out.
    button->AcceleratorUp();
    EXPECT_FALSE(button->Down());

    // A button that cannot take the focus ignores its accelerator.
    button->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Button, LinkedActionGivesCaptionEnablingAndTheClick)
{
    QAction action("&Refresh");
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    other->SetAction(&action);
    EXPECT_EQ(other->Caption(), "&Refresh");
    // The action is disabled after it was linked, so later changes must reach the button too. It
    // is enabled again before the click, since a disabled button would not trigger it.
    action.setEnabled(false);
    EXPECT_FALSE(other->Enabled());
    action.setEnabled(true);
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(triggered, 1);
}

TEST_F(Button, Screenshots)
{
    // The window and its backdrop grow together to make room for two more rows of buttons.
    window.resize(300, 260);
    back->SetBounds(0, 0, 300, 260);
    back->SetColor(0xF0E0D0);
    button->SetCaption("&Normal");
    other->SetCaption("Shadow");
    other->SetShadow(true);
    other->SetColor(0xC08040);
    auto* focused = new TVorevAvuLuxSmoothButton(back);
    focused->SetBounds(20, 90, 120, 35);
    focused->SetCaption("Focused");
    focused->SetColor(0x2060C0);
    // Qt keeps a child hidden when it is added to a parent already shown, so each new button needs
    // its own show call.
    focused->show();
    auto* badge = new TVorevAvuLuxSmoothButton(back);
    badge->SetBounds(160, 90, 120, 40);
    badge->SetCaption("Badge");
    RedBadge(badge, "12");
    badge->Status()->Appearance()->Font()->SetColor(clWhite);
    badge->show();
    auto* disabled = new TVorevAvuLuxSmoothButton(back);
    disabled->SetBounds(20, 150, 120, 35);
    disabled->SetCaption("Disabled");
    disabled->setEnabled(false);
    disabled->show();
    auto* pressed = new TVorevAvuLuxSmoothButton(back);
    pressed->SetBounds(160, 150, 120, 35);
    pressed->SetCaption("Pressed");
    pressed->SetColor(0x40A040);
    pressed->show();
    focused->SetFocus();
    QTest::mouseMove(pressed, QPoint(50, 15));
    QTest::mousePress(pressed, Qt::LeftButton, {}, QPoint(50, 15));
    // The press moved the focus to pressed. It is given back so that one picture holds both a
    // focus outline and a held button.
    focused->SetFocus();
    kelvotest::saveScreenshot(kelvotest::renderWidget(&window), "button_states");
    // The mouse button is released only after the picture is saved, as the pressed look would
    // otherwise be gone.
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, QPoint(50, 15));
}
