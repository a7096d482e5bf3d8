/*
 * Renders the list box into images and judges it by its pixels: fills, rounding, focus outline,
 * graphics, section captions, lookup bar, clipping and background. The fixture gives the fills
 * flat, distinct colours and blanks the captions, so that sampling one point of a row or counting
 * an exact colour shows what was painted there. Make builds a new shown list and has to run before
 * a test uses L, which is null until then and points into what S owns. One test without the
 * fixture renders a decorated list and saves the picture.
 */
#include "ListBoxTestSupport.h"

#include "TestSupport.h"
#include "drawing/VorevAvuLuxSmoothTheme.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace lbtest;
using enum TVorevAvuLuxSmoothListBoxGraphicType;

namespace {

// TColor keeps red in the low byte and blue in the high one, so 0x0000C0 is red 192. Pixels are
// QRgb with red and blue the other way round, which is why comparisons go through Rgb.
constexpr TColor ItemColor = 0x0000C0; // red
constexpr TColor SelectedColor = 0xC00000; // blue
constexpr TColor BackColor = 0x00C0C0; // yellow

struct PaintFixture : ::testing::Test {
    // Owns the window and the list in it. Calling Make again destroys both and leaves older item
    // and row pointers dangling, so tests fetch them anew after each Make.
    std::unique_ptr<ShownList> S;
    TVorevAvuLuxSmoothListBox* L = nullptr;
    void Make(int Items)
    {
        S = std::make_unique<ShownList>(Items);
        L = S->List;
        L->LookupBar()->SetVisible(false);
        SolidFill(L->Fill(), BackColor);
        SolidFill(L->ItemAppearance()->Fill(), ItemColor);
        SolidFill(L->ItemAppearance()->FillSelected(), SelectedColor);
        // Blank captions keep text ink away from the sampled points; tests that need text set it
        // themselves.
        for (int i = 0; i < Items; ++i)
            L->Items()->Items(i)->SetCaption("");
        // The shown window hands its first tab stop the focus; the outline
        // is tested on its own.
        L->clearFocus();
        QCoreApplication::processEvents();
    }
    QRgb At(const QImage& Img, int X, int Row) const { return Img.pixel(X, RowMiddle(L, Row)); }
    // Counts exact matches, so half-covered edge pixels of text and curves are left out. Right and
    // Bottom are not part of R, and the parts of R outside the image are cut off, so a rectangle
    // entirely outside gives 0.
    int CountColor(const QImage& Img, const TRect& R, QRgb C) const
    {
        int n = 0;
        for (int y = std::max(0, R.Top); y < std::min(Img.height(), R.Bottom); ++y)
            for (int x = std::max(0, R.Left); x < std::min(Img.width(), R.Right); ++x)
                n += Img.pixel(x, y) == C ? 1 : 0;
        return n;
    }
};

TEST_F(PaintFixture, SelectedRowUsesTheSelectedFill)
{
    Make(4);
    L->SetSelectedItemIndex(2);
    const QImage img = S->Render();
    EXPECT_EQ(At(img, 120, 1), Rgb(ItemColor));
    EXPECT_EQ(At(img, 120, 2), Rgb(SelectedColor));
    EXPECT_EQ(At(img, 120, 3), Rgb(ItemColor));
    // Below the rows the control's own fill shows.
    EXPECT_EQ(img.pixel(120, 250), Rgb(BackColor));
    // MultiSelect paints every selected item with the selected fill.
    L->SetMultiSelect(true);
    L->Items()->Items(0)->SetSelected(true);
    EXPECT_EQ(At(S->Render(), 120, 0), Rgb(SelectedColor));
    // A changed look is painted at once, not an older picture of it.
    L->ItemAppearance()->Fill()->SetColor(0x00A000);
    L->ItemAppearance()->Fill()->SetColorTo(0x00A000);
    EXPECT_EQ(At(S->Render(), 120, 1), qRgb(0, 0xA0, 0));
}

TEST_F(PaintFixture, DisabledFillAndGraphicsShownOnlyWhenSelected)
{
    Make(3);
    SolidFill(L->ItemAppearance()->FillDisabled(), 0x808080);
    L->Items()->Items(2)->SetEnabled(false);
    // Pure red 255 differs from the item fill's red 192, so an exact count finds the picture and
    // not the row.
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(qRgb(255, 0, 0));
    L->ItemImage()->AssignBitmap(red);
    for (int i = 0; i < 3; ++i) {
        L->Items()->Items(i)->SetGraphicLeftType(gtCommonImage);
        L->Items()->Items(i)->SetGraphicLeftShow(TVorevAvuLuxSmoothListBoxGraphicShow::gsSelected);
    }
    L->SetSelectedItemIndex(1);
    const QImage img = S->Render();
    EXPECT_EQ(At(img, 120, 2), Rgb(0x808080));
    const QRgb imageRed = qRgb(255, 0, 0);
    const int expectRed[] = { 0, 1, 0 };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CountColor(img, L->Items()->Items(i)->GraphicLeftRect(), imageRed) > 0, expectRed[i] == 1)
            << i;
}

TEST_F(PaintFixture, FocusOutlineOnlyWithFocusAndTabStop)
{
    Make(3);
    L->SetFocusColor(0x00FF00);
    const TRect row0 = L->DisplayList().GetItem(0)->ItemRect;
    const QRgb green = qRgb(0, 255, 0);
    EXPECT_EQ(CountColor(S->Render(), row0, green), 0);

    S->Window->activateWindow();
    // A widget has keyboard focus only while its window is active, and an activation request may
    // be answered late or not at all where no window manager runs, so Qt is told directly. The
    // ASSERT below stops the test if focus still did not arrive.
    QApplication::setActiveWindow(S->Window.get());
    L->SetFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(L->hasFocus());
    EXPECT_GT(CountColor(S->Render(), row0, green), 0);
    const TRect row1 = L->DisplayList().GetItem(1)->ItemRect;
    EXPECT_EQ(CountColor(S->Render(), row1, green), 0); // only the focused item

    L->SetShowFocus(false);
    EXPECT_EQ(CountColor(S->Render(), row0, green), 0);
    L->SetShowFocus(true);
    L->SetTabStop(false);
    EXPECT_EQ(CountColor(S->Render(), row0, green), 0);
}

// The focus outline stays on the selected item when an item before it goes.
TEST_F(PaintFixture, FocusOutlineFollowsTheSelectedItem)
{
    Make(4);
    L->SetFocusColor(0x00FF00);
    S->Window->activateWindow();
    QApplication::setActiveWindow(S->Window.get());
    L->SetFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(L->hasFocus());
    L->SetSelectedItemIndex(2);
    // The selected item moves from index 2 to 1, and the outline must go with it, not stay at the
    // old place.
    L->Items()->Delete(0);
    const QImage img = S->Render();
    const QRgb green = qRgb(0, 255, 0);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(CountColor(img, L->DisplayList().GetItem(row)->ItemRect, green) > 0, row == 1)
            << "row " << row;
}

TEST_F(PaintFixture, RoundingGroupsItemsBetweenSplitters)
{
    Make(1);
    L->ItemAppearance()->Fill()->SetRounding(8);
    // A single item rounds its top only.
    TRect r = L->DisplayList().GetItem(0)->ItemRect;
    QImage img = S->Render();
    // One pixel in from the corner lies outside a rounded corner's curve, where the background
    // shows, and inside a square corner's fill. The bottom is sampled at Bottom - 2 because Bottom
    // is the first line past the row.
    EXPECT_NE(img.pixel(r.Left + 1, r.Top + 1), Rgb(ItemColor));
    EXPECT_EQ(img.pixel(r.Left + 1, r.Bottom - 2), Rgb(ItemColor));

    // first, middle, last of a group: top, none, bottom.
    L->Items()->Add()->SetCaption("");
    L->Items()->Add()->SetCaption("");
    img = S->Render();
    const struct {
        int Row;
        bool TopRound, BottomRound;
    } cases[] = { { 0, true, false }, { 1, false, false }, { 2, false, true } };
    for (const auto& c : cases) {
        r = L->DisplayList().GetItem(c.Row)->ItemRect;
        EXPECT_EQ(img.pixel(r.Left + 1, r.Top + 1) != Rgb(ItemColor), c.TopRound) << c.Row;
        EXPECT_EQ(img.pixel(r.Left + 1, r.Bottom - 2) != Rgb(ItemColor), c.BottomRound) << c.Row;
    }
    // A splitter in the middle closes one group and opens the next.
    L->Items()->Add()->SetCaption("");
    // Rows are now item, splitter, item, item. Row 2 opens the second group and rounds its top;
    // its bottom stays square because row 3 follows.
    L->Items()->Items(1)->SetSplitter(true);
    img = S->Render();
    r = L->DisplayList().GetItem(2)->ItemRect;
    EXPECT_NE(img.pixel(r.Left + 1, r.Top + 1), Rgb(ItemColor));
    EXPECT_EQ(img.pixel(r.Left + 1, r.Bottom - 2), Rgb(ItemColor));
    r = L->DisplayList().GetItem(1)->ItemRect; // the splitter row itself is not painted
    EXPECT_EQ(img.pixel(r.Left + 20, (r.Top + r.Bottom) / 2), Rgb(BackColor));
}

TEST_F(PaintFixture, DrawEventsSuppressWhatTheySay)
{
    Make(1);
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(qRgb(255, 0, 0));
    L->ItemImage()->AssignBitmap(red);
    TItem* it = L->Items()->Items(0);
    it->SetGraphicLeftType(gtCommonImage);
    it->SetProgressVisible(true);
    // 100 is the default maximum, so the bar is full. It is placed at the right, away from the
    // picture on the left.
    it->SetProgressValue(100);
    it->SetProgressPosition(TVorevAvuLuxSmoothListBoxLocation::plCenterRight);
    SolidFill(L->ItemAppearance()->ProgressAppearance()->ProgressFill(), 0x00A000);
    L->ItemAppearance()->ProgressAppearance()->ProgressFill()->SetBorderColor(clNone);
    const QRgb imageRed = qRgb(255, 0, 0), progressGreen = qRgb(0, 160, 0);
    const TRect row = L->DisplayList().GetItem(0)->ItemRect;

    QImage img = S->Render();
    // Both must be there first, or a count of 0 later would prove nothing.
    ASSERT_GT(CountColor(img, it->GraphicLeftRect(), imageRed), 0);
    ASSERT_GT(CountColor(img, row, progressGreen), 0);

    // Refusing the default here drops the item's graphic, but the progress bar and the item's
    // background are still painted.
    L->OnItemDraw = [](TObject*, TCanvas*, int, TRect, bool& Default) { Default = false; };
    img = S->Render();
    EXPECT_EQ(CountColor(img, it->GraphicLeftRect(), imageRed), 0);
    EXPECT_GT(CountColor(img, row, progressGreen), 0);
    EXPECT_EQ(At(img, 60, 0), Rgb(ItemColor));

    L->OnItemDraw = nullptr;
    int bkgCalls = 0;
    TRect bkgRect;
    L->OnItemBkgDraw = [&](TObject*, TCanvas*, int, TRect R, bool& Default) {
        ++bkgCalls;
        bkgRect = R;
        Default = false;
    };
    img = S->Render();
    EXPECT_GE(bkgCalls, 1);
    // Bounds takes a width and a height, so the handler's rectangle is the row without its last
    // column of pixels.
    EXPECT_EQ(bkgRect, Bounds(row.Left, row.Top, row.Width() - 1, row.Height()));
    EXPECT_EQ(At(img, 60, 0), Rgb(BackColor)); // no item background
    EXPECT_GT(CountColor(img, it->GraphicLeftRect(), imageRed), 0);
}

TEST_F(PaintFixture, TransparentListShowsItsParent)
{
    Make(0);
    S->Window->setAutoFillBackground(true);
    QPalette pal = S->Window->palette();
    pal.setColor(QPalette::Window, QColor(10, 200, 30));
    S->Window->setPalette(pal);
    L->Fill()->SetColor(clNone);
    L->Fill()->SetColorTo(clNone);
    L->Header()->SetVisible(false);
    L->Footer()->SetVisible(false);
    const QImage img = kelvotest::renderWidget(S->Window.get());
    // The whole window is rendered, since the parent's colour does not belong to the list's own
    // picture. The point is the middle of a 250 x 350 list, moved by 10 each way: (135, 185), used
    // again below.
    EXPECT_EQ(img.pixel(10 + 125, 10 + 175), qRgb(10, 200, 30));
    // An opaque fill hides the parent.
    SolidFill(L->Fill(), BackColor);
    EXPECT_EQ(kelvotest::renderWidget(S->Window.get()).pixel(135, 185), Rgb(BackColor));
}

TEST_F(PaintFixture, CaptionRectHandlerTrimsWithAnEllipsis)
{
    Make(1);
    TItem* it = L->Items()->Items(0);
    it->SetCaption("Several words that do not fit");
    it->CaptionFont()->SetColor(clBlack);
    const QRgb black = qRgb(0, 0, 0);
    const TRect row = L->DisplayList().GetItem(0)->ItemRect;
    const TRect wide(0, row.Top, 250, row.Bottom);
    const int full = CountColor(S->Render(), wide, black);
    // The handler gets the rectangle by reference and narrows it to 60 pixels; the caption has to
    // be trimmed to what it leaves there.
    L->OnItemCaptionRect = [](TObject*, TItem*, const QString&, TGPRectF& R) { R.Width = 60; };
    const QImage img = S->Render();
    const int cut = CountColor(img, wide, black);
    EXPECT_GT(cut, 0);
    EXPECT_LT(cut, full);
    // Two pixels of tolerance beyond the 60: from X + 62 to the right edge no fully black pixel
    // may remain.
    EXPECT_EQ(CountColor(img, TRect(int(it->Captionr().X) + 62, row.Top, 250, row.Bottom), black), 0);
    // A new text colour shows at once.
    it->CaptionFont()->SetColor(0xFF0000);
    EXPECT_GT(CountColor(S->Render(), wide, qRgb(0, 0, 255)), 0);
}

// A note far longer than its row fits is cut at the row's edges, wherever
// it sits and whichever row it is in: the rows around it and the list's
// background below show their own fills only.
TEST_F(PaintFixture, ALongNoteStaysInsideItsRow)
{
    QString words;
    while (words.size() < 32 * 1024)
        words += QStringLiteral("note ") + QString::number(words.size()) + u' ';
    const QRgb green = qRgb(0, 0xFF, 0);
    struct Case {
        const char* Name;
        int Row; // the item with the note
        TVorevAvuLuxSmoothListBoxLocation Location;
    };
    const Case cases[] = {
        { "first row, top left", 0, TVorevAvuLuxSmoothListBoxLocation::plTopLeft },
        { "middle row, centre", 1, TVorevAvuLuxSmoothListBoxLocation::plCenterCenter },
        { "last row, bottom right", 2, TVorevAvuLuxSmoothListBoxLocation::plBottomRight },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Make(3);
        TItem* it = L->Items()->Items(c.Row);
        it->SetNotes(words);
        it->SetNotesLocation(c.Location);
        it->NotesFont()->SetColor(0x00FF00);
        const QImage img = S->Render();
        const TRect row = L->DisplayList().GetItem(c.Row)->ItemRect;
        // Row rectangles count from the top of the list's content, the picture from the top of the
        // control; the scroll position is the difference.
        const int top = row.Top - L->GetPosition(), bottom = row.Bottom - L->GetPosition();
        EXPECT_GT(CountColor(img, TRect(0, top, img.width(), bottom), green), 0);
        EXPECT_EQ(CountColor(img, TRect(0, 0, img.width(), top), green), 0);
        EXPECT_EQ(CountColor(img, TRect(0, bottom, img.width(), img.height()), green), 0);
    }
}

TEST(ListBoxDemo, RenderDemoList)
{
    ShownList s(0, 420, 500);
    TVorevAvuLuxSmoothListBox* l = s.List;
    l->SetComponentStyle(TKelvoStyle::tsOffice2007Luna);
    l->Header()->SetCaption("<b>Kelvo</b> news &amp; <a href=\"http://example.org\">releases</a>");
    l->Header()->Font()->SetSize(11);
    l->Footer()->SetCaption("<i>Footer</i> with <u>markup</u>");
    l->Sections()->SetVisible(true);
    l->ItemAppearance()->SetHeight(56);
    l->ItemAppearance()->Fill()->SetRounding(6);
    l->ItemAppearance()->FillSelected()->SetRounding(6);
    QImage pic(24, 24, QImage::Format_ARGB32);
    pic.fill(QColor(40, 120, 220));
    {
        QPainter p(&pic);
        p.setBrush(Qt::white);
        p.drawEllipse(6, 6, 12, 12);
    }
    l->Items()->BeginUpdate();
    const char* names[] = { "Apple", "Apricot", "Banana", "Blueberry", "Cherry", "Date" };
    for (int i = 0; i < 6; ++i) {
        TItem* it = l->Items()->Add();
        it->SetCaption(names[i]);
        it->CaptionFont()->SetStyle(TFontStyles { fsBold });
        it->SetInfo(QString("v%1.0").arg(i + 1));
        it->SetNotes(
            QString("Notes with <b>bold</b> and a <a href=\"http://example.org/%1\">link</a>").arg(i));
        it->SetNotesLocation(TVorevAvuLuxSmoothListBoxLocation::plTopLeft);
        // Items 0 and 4 get check boxes (0 is ticked), 1 and 5 pictures, 2 a button and 3 a radio
        // button, so one picture covers several graphic kinds.
        switch (i % 4) {
        case 0:
            it->SetGraphicLeftType(gtCheckBox);
            it->SetChecked(i == 0);
            break;
        case 1:
            it->SetGraphicLeftType(gtImage);
            it->GraphicLeft()->AssignBitmap(pic);
            break;
        case 2:
            it->SetGraphicRightType(gtSmoothButton);
            it->SetButtonCaption("Go");
            it->SetButtonColor(0x40A040);
            break;
        case 3:
            it->SetGraphicLeftType(gtRadio);
            it->SetChecked(true);
            break;
        }
        if (i == 2 || i == 4) {
            it->SetProgressVisible(true);
            it->SetProgressValue(30 + 20 * i);
            it->SetProgressPosition(TVorevAvuLuxSmoothListBoxLocation::plBottomRight);
            it->SetProgressHeight(10);
            it->SetProgressWidth(100);
        }
    }
    // Goes between Blueberry and Cherry, which moves from index 4 to 5. The selection is set after
    // the bracket, when the indexes are final.
    TItem* sp = l->Items()->Insert(4);
    sp->SetCaption("");
    sp->SetSplitter(true);
    l->Items()->EndUpdate();
    l->SetSelectedItemIndex(1);
    const QImage img = s.Render();
    const QString path = kelvotest::saveScreenshot(img, "listbox_demo");
    EXPECT_FALSE(path.isEmpty());
    // The header is painted with the style's header colour near its edge.
    EXPECT_EQ(img.pixel(3, 3) != qRgb(0, 0, 0), true);
}

// The top-left corner of the ink inside R (-1, -1 when there is none).
QPoint InkCorner(const QImage& Img, const TRect& R, const std::function<bool(QRgb)>& Ink)
{
    // The two edges are found apart from each other, so the corner need not be ink itself: ink at
    // (5, 9) and (7, 3) gives (5, 3).
    int left = -1, top = -1;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x)
            if (Ink(Img.pixel(x, y))) {
                if (left < 0 || x < left)
                    left = x;
                if (top < 0 || y < top)
                    top = y;
            }
    return QPoint(left, top);
}

// Where a text's ink starts relative to the point it is drawn at, in a font:
// the caption of a section drawn at (x, y) has its ink at (x, y) plus this.
QPoint InkOffset(const QString& Text, const TFont* Font, const std::function<bool(QRgb)>& Ink)
{
    // Fonts differ between machines, so the offset is measured, not assumed: the text is drawn in
    // the same font at the origin of an empty white picture. The layout rectangle below is 10000
    // wide so that a short caption does not wrap.
    QImage img(200, 100, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        TGPGraphics g(&img);
        std::unique_ptr<TGPFont> font(g.MakeFont(Font));
        TGPSolidBrush brush(MakeColor(255, Font->Color()));
        TGPStringFormat fmt;
        g.DrawString(Text, -1, font.get(), TGPRectF(0, 0, 10000, 100), &fmt, &brush);
    }
    return InkCorner(img, TRect(0, 0, img.width(), img.height()), Ink);
}

bool Bluish(QRgb C)
{
    // The margin of 60 also takes in antialiased edges: blue half covering white is about (127,
    // 127, 255), a difference of 128, while white gives 0 and pure green a negative value.
    return qBlue(C) - std::max(qRed(C), qGreen(C)) > 60;
}

// A section's caption is drawn 2 pixels right of and below its row's corner;
// a category picture comes first, 2 in and 1 down, and moves the caption
// right by its width + 4.
TEST_F(PaintFixture, SectionCaptionAndPictureSitWhereTheRowBegins)
{
    for (const bool withPicture : { false, true }) {
        SCOPED_TRACE(withPicture ? "with a category picture" : "letters");
        Make(0);
        TVorevAvuLuxSmoothListBoxSections* sec = L->Sections();
        sec->SetVisible(true);
        // White, opaque and without a border, the section row holds no bluish pixel but the
        // caption's.
        sec->SetColor(0xFFFFFF);
        sec->SetColorTo(0xFFFFFF);
        sec->SetOpacity(255);
        sec->SetOpacityTo(255);
        sec->SetBorderWidth(0);
        sec->Font()->SetSize(14);
        sec->Font()->SetColor(0xFF0000); // blue
        TCustomImageList images(16, 16);
        QImage green(16, 16, QImage::Format_ARGB32);
        green.fill(qRgb(0, 200, 0));
        images.Add(green);
        L->Items()->BeginUpdate();
        if (withPicture) {
            L->SetImages(&images);
            L->SetCategoryType(TVorevAvuLuxSmoothListBoxCategoryType::custom);
            L->Categories()->Add()->SetText("W");
            L->Categories()->Add()->SetText("Y");
            // Category 1 gets no picture, so the Y section shows that a category without one keeps
            // its caption at the plain place.
            L->Categories()->Items(0)->SetImageIndex(0);
        }
        for (const char* c : { "Walnut", "Yam" }) {
            TItem* it = L->Items()->Add();
            it->SetCaption(c);
            it->SetCategoryID(c[0] == 'W' ? 0 : 1);
        }
        L->Items()->EndUpdate();
        const QImage img = S->Render();
        // Display rows are section W, Walnut, section Y, Yam, so the sections are rows 0 and 2.
        struct {
            int Row;
            QString Caption;
            bool Picture;
        } const rows[] = { { 0, "W", withPicture }, { 2, "Y", false } };
        for (const auto& r : rows) {
            const TRect row = L->DisplayList().GetItem(r.Row)->ItemRect;
            ASSERT_EQ(L->DisplayList().GetItem(r.Row)->Kind, TVorevAvuLuxSmoothListBoxItemKind::ikSection);
            const QPoint ink = InkOffset(r.Caption, sec->Font(), Bluish);
            // With the 16 pixel picture the caption starts at Left + 2 + 16 + 4 = Left + 22,
            // otherwise at Left + 2; the ink offset of the letter comes on top.
            const int shift = r.Picture ? 16 + 4 : 0;
            EXPECT_EQ(
                InkCorner(img, row, Bluish), QPoint(row.Left + 2 + shift + ink.x(), row.Top + 2 + ink.y()))
                << r.Caption.toStdString();
            const TRect pic(row.Left + 2, row.Top + 1, row.Left + 2 + 16, row.Top + 1 + 16);
            // 16 x 16 pixels give 256. The same count in the exact square and in the whole row
            // means the picture is complete there and leaves nothing outside.
            EXPECT_EQ(CountColor(img, pic, qRgb(0, 200, 0)), r.Picture ? 256 : 0) << r.Caption.toStdString();
            EXPECT_EQ(CountColor(img, row, qRgb(0, 200, 0)), r.Picture ? 256 : 0) << r.Caption.toStdString();
        }
        // The image list is a local of this turn of the loop while the list box lives on, so the
        // list box has to let go of it before the turn ends.
        L->SetImages(nullptr);
    }
}

// The lookup bar's strip runs from Color at its top to ColorTo at its
// bottom; letters that have items are in the bar's font colour, the others
// in the disabled font's colour.
TEST_F(PaintFixture, LookupBarStripAndLettersInTheirColours)
{
    Make(0);
    TVorevAvuLuxSmoothListBoxLookUpBar* bar = L->LookupBar();
    bar->SetVisible(true);
    bar->SetGradientType(TLuxGradientType::gtVertical);
    bar->SetColor(0x00FF00); // green
    bar->SetColorTo(0x00FFFF); // yellow
    bar->SetOpacity(255);
    bar->SetOpacityTo(255);
    bar->Font()->SetColor(0x0000FF); // red
    bar->DisabledFont()->SetColor(0xFF0000); // blue
    S->SetCaptions({ "Apple", "Mango" });
    const QImage img = S->Render();
    const TRect r = L->LookupBarRect();
    ASSERT_FALSE(r.IsEmpty());
    // From green to yellow just the red part changes, 0 to 255, so red tells the two ends apart
    // while green stays high and blue near 0. The small margins allow for the ends of the gradient
    // not being hit exactly.
    const QColor top = img.pixelColor(r.Right - 1, r.Top);
    const QColor bottom = img.pixelColor(r.Right - 1, r.Bottom - 1);
    EXPECT_LT(top.red(), 30);
    EXPECT_GT(top.green(), 230);
    EXPECT_GT(bottom.red(), 225);
    EXPECT_GT(bottom.green(), 230);
    EXPECT_LT(std::max(top.blue(), bottom.blue()), 20);

    const auto entries = L->LookupBarEntries();
    // The strip's own colours do not pass for red, as green is not below red in them: yellow gives
    // 255 - 255 = 0, a red letter 255.
    auto reddish = [](QRgb c) { return qRed(c) - std::max(qGreen(c), qBlue(c)) > 60; };
    auto count = [&](char Letter, const std::function<bool(QRgb)>& Ink) {
        const auto& e = entries[Letter - 'A'];
        // The distance between A and B is taken as the band height of each letter, which holds as
        // long as the entries are evenly spaced.
        const int h = entries[1].Y - entries[0].Y;
        int n = 0;
        for (int y = e.Y; y < e.Y + h; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                n += Ink(img.pixel(x, y)) ? 1 : 0;
        return n;
    };
    for (const char lit : { 'A', 'M' }) {
        EXPECT_GT(count(lit, reddish), 5) << lit;
        EXPECT_EQ(count(lit, Bluish), 0) << lit;
    }
    for (const char unlit : { 'B', 'Z' }) {
        EXPECT_GT(count(unlit, Bluish), 5) << unlit;
        EXPECT_EQ(count(unlit, reddish), 0) << unlit;
    }
}

// Check boxes, radio buttons and push buttons are drawn by the bound visual
// style in the state the item's own Checked and Enabled give; without a
// style the classic glyph shows on and off, the push button never pressed,
// and all of them inactive only when the list box itself is disabled.
TEST_F(PaintFixture, CheckRadioAndButtonGlyphStates)
{
    Make(1);
    ASSERT_TRUE(ThemeLibLoaded());
    // The bound entry point, with a record of what the list asks it for.
    struct Drawn {
        int Part, State;
        TRect R;
    };
    // Static, because the hook is a plain function pointer: the lambda assigned to it cannot
    // capture anything and has to reach the record and the bound function another way.
    static std::vector<Drawn> drawn;
    static TDrawThemeBackground bound;
    // Hooks the entry point for its lifetime. The destructor puts the bound function back, also
    // when a failed ASSERT leaves the test early.
    struct Spy {
        Spy()
        {
            bound = DrawThemeBackground;
            DrawThemeBackground
                = [](HTHEME T, QPainter* DC, int Part, int State, const TRect* R, const TRect* Clip) {
                      drawn.push_back({ Part, State, *R });
                      return bound(T, DC, Part, State, R, Clip);
                  };
        }
        ~Spy() { DrawThemeBackground = bound; }
    };
    auto spy = std::make_unique<Spy>();
    // The expected part and state for each mix. A disabled push button has one state whether on or
    // off, while check boxes and radio buttons keep showing their mark when disabled.
    struct Case {
        TVorevAvuLuxSmoothListBoxGraphicType Type;
        bool On, Enabled;
        int Part, State;
    } const cases[] = {
        { gtCheckBox, true, true, BP_CHECKBOX, CBS_CHECKEDNORMAL },
        { gtCheckBox, true, false, BP_CHECKBOX, CBS_CHECKEDDISABLED },
        { gtCheckBox, false, true, BP_CHECKBOX, CBS_UNCHECKEDNORMAL },
        { gtCheckBox, false, false, BP_CHECKBOX, CBS_UNCHECKEDDISABLED },
        { gtRadio, true, true, BP_RADIOBUTTON, RBS_CHECKEDNORMAL },
        { gtRadio, true, false, BP_RADIOBUTTON, RBS_CHECKEDDISABLED },
        { gtRadio, false, true, BP_RADIOBUTTON, RBS_UNCHECKEDNORMAL },
        { gtRadio, false, false, BP_RADIOBUTTON, RBS_UNCHECKEDDISABLED },
        { gtButton, true, true, BP_PUSHBUTTON, PBS_PRESSED },
        { gtButton, true, false, BP_PUSHBUTTON, PBS_DISABLED },
        { gtButton, false, true, BP_PUSHBUTTON, PBS_NORMAL },
        { gtButton, false, false, BP_PUSHBUTTON, PBS_DISABLED },
    };
    TItem* it = L->Items()->Items(0);
    // Keeps the row's colour the same when the item is disabled, so the picture comparisons
    // further down see the glyph and not a change of fill.
    SolidFill(L->ItemAppearance()->FillDisabled(), ItemColor);
    it->SetGraphicLeftWidth(24);
    it->SetGraphicLeftHeight(24);
    for (const Case& c : cases) {
        SCOPED_TRACE(
            ::testing::Message() << "type " << int(c.Type) << " on " << c.On << " enabled " << c.Enabled);
        it->SetGraphicLeftType(c.Type);
        it->SetChecked(c.On);
        it->SetEnabled(c.Enabled);
        // Emptied just before rendering, so the single call expected below belongs to this
        // picture, for the one graphic of the one row.
        drawn.clear();
        S->Render();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].Part, c.Part);
        EXPECT_EQ(drawn[0].State, c.State);
        const TRect g = it->GraphicLeftRect();
        // Buttons fill the graphic's rectangle; the others are 17 x 17 in its middle. For a width
        // of 24 the offset is (24 - 17) / 2 = 3 in whole numbers, leaving 3 pixels on the left and
        // 4 on the right.
        const TRect glyph = c.Type == gtButton
            ? g
            : TRect(g.Left + (g.Width() - 17) / 2, g.Top + (g.Height() - 17) / 2,
                g.Left + (g.Width() - 17) / 2 + 17, g.Top + (g.Height() - 17) / 2 + 17);
        EXPECT_EQ(drawn[0].R, glyph);
    }
    // The hook must go before the library is unbound: a Spy destroyed later would write the old
    // entry point over what unbinding leaves.
    spy.reset();

    // Without a bound style: the classic glyph in its 17 x 17 box.
    FreeThemeLibrary();
    // The binding is shared by the whole process, so later tests need it back; the destructor does
    // that on each way out of this test.
    struct Rebind {
        ~Rebind() { InitThemeLibrary(); }
    } rebind;
    // Sets each state anew on every call, so calls do not depend on their order, and cuts out the
    // 17 x 17 middle for comparing as a picture.
    auto glyph = [&](TVorevAvuLuxSmoothListBoxGraphicType Type, bool On, bool ItemEnabled, bool ListEnabled) {
        it->SetGraphicLeftType(Type);
        it->SetChecked(On);
        it->SetEnabled(ItemEnabled);
        L->setEnabled(ListEnabled);
        const TRect g = it->GraphicLeftRect();
        return S->Render().copy(g.Left + (g.Width() - 17) / 2, g.Top + (g.Height() - 17) / 2, 17, 17);
    };
    for (const auto type : { gtCheckBox, gtRadio }) {
        SCOPED_TRACE(int(type));
        const QImage on = glyph(type, true, true, true);
        EXPECT_NE(on, glyph(type, false, true, true));
        EXPECT_EQ(on, glyph(type, true, false, true)); // the item's own state does not count
        EXPECT_NE(on, glyph(type, true, true, false));
        EXPECT_EQ(glyph(type, true, false, false), glyph(type, true, true, false));
    }
    const QImage up = glyph(gtButton, false, true, true);
    EXPECT_EQ(glyph(gtButton, true, true, true), up);
    EXPECT_NE(glyph(gtButton, false, true, false), up);
}

} // namespace

// The selected fill stays on the selected item, wherever the item moves.
TEST_F(PaintFixture, SelectedFillFollowsTheItemWhenTheListChanges)
{
    struct Case {
        const char* Name;
        std::function<void(TVorevAvuLuxSmoothListBox*)> Change;
        int SelectedRow; // -1: no row painted selected
    };
    // The selected item is number 2, caption b. Deleting item 0 moves it to 1, inserting at 0
    // moves it to 3, deleting it leaves no selection, and sorting d, c, b, a gives a, b, c, d with
    // b at 1.
    const Case cases[] = {
        { "item before deleted", [](auto* l) { l->Items()->Delete(0); }, 1 },
        { "item inserted before", [](auto* l) { l->Items()->Insert(0); }, 3 },
        { "selected item deleted", [](auto* l) { l->Items()->Delete(2); }, -1 },
        { "order reversed by sorting", [](auto* l) { l->SetSorted(true); }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Make(4);
        const char* captions[] = { "d", "c", "b", "a" };
        for (int i = 0; i < 4; ++i)
            L->Items()->Items(i)->SetCaption(captions[i]);
        L->SetSelectedItemIndex(2);
        c.Change(L);
        const QImage img = S->Render();
        for (int row = 0; row < L->Items()->Count(); ++row)
            EXPECT_EQ(At(img, 200, row) == Rgb(SelectedColor), row == c.SelectedRow) << "row " << row;
        EXPECT_EQ(L->SelectedItemIndex(), c.SelectedRow);
    }
}

// The background is painted once into a picture and copied from then on, a
// band of rows at a time: every row of the display area shows what the fill
// paints when drawn straight onto the control.
TEST_F(PaintFixture, TallBackgroundIsTheFillDrawnStraight)
{
    Make(0);
    TGDIPFill* fill = L->Fill();
    fill->SetGradientType(TLuxGradientType::gtVertical);
    fill->SetColor(0x2040E0);
    fill->SetColorTo(0xE08020);
    const QImage shown = S->Render();
    (void)S->Render(); // the second paint copies the picture made by the first
    const QImage copied = S->Render();
    QImage straight(L->width(), L->height(), QImage::Format_ARGB32_Premultiplied);
    straight.fill(Qt::transparent);
    {
        QPainter p(&straight);
        TGPGraphics g(&p);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        // The fill gets the rectangle of the whole control, not of the display area, because the
        // gradient runs over the height it is given; another height would give other colours in
        // each line.
        fill->Fill(&g, TGPRectF(0, 0, float(L->width()), float(L->height())));
    }
    const TRect d = L->GetDisplayRect();
    ASSERT_GT(d.Height(), 200); // many bands
    // Three columns, near both sides and in the middle, are compared in each line. A seam or a
    // shift between two bands would show as a line of a different colour.
    for (int y = d.Top; y < d.Bottom; ++y)
        for (int x : { d.Left + 2, (d.Left + d.Right) / 2, d.Right - 3 }) {
            ASSERT_EQ(copied.pixel(x, y), straight.pixel(x, y)) << x << "," << y;
            ASSERT_EQ(shown.pixel(x, y), copied.pixel(x, y)) << x << "," << y;
        }
    EXPECT_NE(copied.pixel(d.Left + 2, d.Top), copied.pixel(d.Left + 2, d.Bottom - 1)); // a gradient
}
