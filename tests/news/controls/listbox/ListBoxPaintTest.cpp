/*
 * Renders the list box into images and checks single pixels or counts pixels of one exact colour.
 * The fixture builds a shown list with flat, distinct colours and empty captions, so a colour
 * tells which part of the painting produced a pixel. A typical test changes the list, renders it
 * again and compares rows found through the display list. Other tests render the parent window,
 * save a picture of a richly filled list, or compare the background with the same fill drawn
 * directly.
 */
#include "ListBoxTestSupport.h"

#include "TestSupport.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace lbtest;
using enum TVorevAvuLuxSmoothListBoxGraphicType;

namespace {

// Written blue, green, red: this is red 192, which stays distinct from the pure red 255 of the
// test images, so the two can't be confused when pixels are counted.
constexpr TColor ItemColor = 0x0000C0; // red
constexpr TColor SelectedColor = 0xC00000; // blue
constexpr TColor BackColor = 0x00C0C0; // yellow

// S owns the shown list and L only points into it, so L is valid until the next Make replaces S.
struct PaintFixture : ::testing::Test {
    std::unique_ptr<ShownList> S;
    TVorevAvuLuxSmoothListBox* L = nullptr;
    // Must run first in each test, since L is null before it. Captions are emptied so that no text
    // falls on a sampled pixel, and the flat fills make one pixel enough to judge a row.
    void Make(int Items)
    {
        S = std::make_unique<ShownList>(Items);
        L = S->List;
        L->LookupBar()->SetVisible(false);
        SolidFill(L->Fill(), BackColor);
        SolidFill(L->ItemAppearance()->Fill(), ItemColor);
        SolidFill(L->ItemAppearance()->FillSelected(), SelectedColor);
        for (int i = 0; i < Items; ++i)
            L->Items()->Items(i)->SetCaption("");
        // The shown window hands its first tab stop the focus; the outline
        // is tested on its own.
        L->clearFocus();
        // Lets the loss of focus take effect before anything is rendered.
        QCoreApplication::processEvents();
    }
    QRgb At(const QImage& Img, int X, int Row) const { return Img.pixel(X, RowMiddle(L, Row)); }
    // Counts exact matches only, so blended edge pixels are left out. The rectangle is clipped to
    // the image, and its Right and Bottom lie one past the last pixel.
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
    // Item 2 is still the selected index; item 0 is now marked by its own flag, and its row must
    // take the same fill.
    L->Items()->Items(0)->SetSelected(true);
    EXPECT_EQ(At(S->Render(), 120, 0), Rgb(SelectedColor));
    // A changed look is painted at once, not an older picture of it.
    L->ItemAppearance()->Fill()->SetColor(0x00A000);
    // Both ends of the fill get the new colour, or the row could show a gradient towards the old
    // one.
    L->ItemAppearance()->Fill()->SetColorTo(0x00A000);
    EXPECT_EQ(At(S->Render(), 120, 1), qRgb(0, 0xA0, 0));
}

TEST_F(PaintFixture, DisabledFillAndGraphicsShownOnlyWhenSelected)
{
    Make(3);
    SolidFill(L->ItemAppearance()->FillDisabled(), 0x808080);
    L->Items()->Items(2)->SetEnabled(false);
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(qRgb(255, 0, 0));
    L->ItemImage()->AssignBitmap(red);
    // The three items carry the same image and differ only in state, so the selection alone
    // decides where it appears.
    for (int i = 0; i < 3; ++i) {
        L->Items()->Items(i)->SetGraphicLeftType(gtCommonImage);
        L->Items()->Items(i)->SetGraphicLeftShow(TVorevAvuLuxSmoothListBoxGraphicShow::gsSelected);
    }
    L->SetSelectedItemIndex(1);
    const QImage img = S->Render();
    EXPECT_EQ(At(img, 120, 2), Rgb(0x808080));
    const QRgb imageRed = qRgb(255, 0, 0);
    // Row 1 is the selected one, so red pixels are expected there and in neither of its
    // neighbours.
    const int expectRed[] = { 0, 1, 0 };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CountColor(img, L->Items()->Items(i)->GraphicLeftRect(), imageRed) > 0, expectRed[i] == 1)
            << i;
}

TEST_F(PaintFixture, FocusOutlineOnlyWithFocusAndTabStop)
{
    Make(3);
    // Neither the row fills nor the background contain this green, so a green pixel in a row comes
    // from the outline.
    L->SetFocusColor(0x00FF00);
    const TRect row0 = L->DisplayList().GetItem(0)->ItemRect;
    const QRgb green = qRgb(0, 255, 0);
    EXPECT_EQ(CountColor(S->Render(), row0, green), 0);

    // A widget holds keyboard focus only while its window is active, so the window is activated
    // first. The assertion below stops the test if focus didn't arrive, as the later counts would
    // mean nothing.
    S->Window->activateWindow();
    QApplication::setActiveWindow(S->Window.get());
    L->SetFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(L->hasFocus());
    EXPECT_GT(CountColor(S->Render(), row0, green), 0);
    const TRect row1 = L->DisplayList().GetItem(1)->ItemRect;
    EXPECT_EQ(CountColor(S->Render(), row1, green), 0); // only the focused item

    L->SetShowFocus(false);
    EXPECT_EQ(CountColor(S->Render(), row0, green), 0);
    // The outline is switched on again so that the missing tab stop is the only reason left for it
    // to be absent.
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
    // Deleting item 0 moves the selected item from row 2 to row 1, and the outline must be found
    // there and in no other of the three rows.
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
    // The sample lies one pixel inside the corner. A square corner has the item colour there,
    // while a rounded one is cut away and shows something else.
    EXPECT_NE(img.pixel(r.Left + 1, r.Top + 1), Rgb(ItemColor));
    // Bottom is one past the last pixel row, so Bottom - 2 is one pixel inside, matching Top + 1
    // above.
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
        // The rectangle is read again for each row, because adding items has caused a new layout.
        r = L->DisplayList().GetItem(c.Row)->ItemRect;
        EXPECT_EQ(img.pixel(r.Left + 1, r.Top + 1) != Rgb(ItemColor), c.TopRound) << c.Row;
        EXPECT_EQ(img.pixel(r.Left + 1, r.Bottom - 2) != Rgb(ItemColor), c.BottomRound) << c.Row;
    }
    // A splitter in the middle closes one group and opens the next.
    L->Items()->Add()->SetCaption("");
    // The four rows become a group of one, the splitter at row 1, and a group made of rows 2 and
    // 3. Row 2 therefore rounds its top as the first of its group and keeps a square bottom
    // because row 3 follows.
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
    it->SetProgressValue(100);
    // The progress bar sits at the right and the image at the left, so each can be counted without
    // the other.
    it->SetProgressPosition(TVorevAvuLuxSmoothListBoxLocation::plCenterRight);
    SolidFill(L->ItemAppearance()->ProgressAppearance()->ProgressFill(), 0x00A000);
    L->ItemAppearance()->ProgressAppearance()->ProgressFill()->SetBorderColor(clNone);
    const QRgb imageRed = qRgb(255, 0, 0), progressGreen = qRgb(0, 160, 0);
    const TRect row = L->DisplayList().GetItem(0)->ItemRect;

    QImage img = S->Render();
    // Both parts must be visible before a handler is set, or a count of zero later would prove
    // nothing.
    ASSERT_GT(CountColor(img, it->GraphicLeftRect(), imageRed), 0);
    ASSERT_GT(CountColor(img, row, progressGreen), 0);

    // Clearing Default here drops the image, while the progress bar and the row's background are
    // still painted.
    L->OnItemDraw = [](TObject*, TCanvas*, int, TRect, bool& Default) { Default = false; };
    img = S->Render();
    EXPECT_EQ(CountColor(img, it->GraphicLeftRect(), imageRed), 0);
    EXPECT_GT(CountColor(img, row, progressGreen), 0);
    EXPECT_EQ(At(img, 60, 0), Rgb(ItemColor));

    // The first handler is removed so that what changes next is due to the background handler
    // alone.
    L->OnItemDraw = nullptr;
    int bkgCalls = 0;
    TRect bkgRect;
    L->OnItemBkgDraw = [&](TObject*, TCanvas*, int, TRect R, bool& Default) {
        ++bkgCalls;
        bkgRect = R;
        Default = false;
    };
    img = S->Render();
    // One render may paint the row more than once, so the test asks for at least one call and not
    // an exact number.
    EXPECT_GE(bkgCalls, 1);
    // The handler receives the row's rectangle one pixel narrower than the row itself, with the
    // full height.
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
    // The header and footer have fills of their own that would cover the parent, so they are
    // hidden.
    L->Header()->SetVisible(false);
    L->Footer()->SetVisible(false);
    // The window is rendered here, not the list alone, because the colour that shines through
    // belongs to the parent.
    const QImage img = kelvotest::renderWidget(S->Window.get());
    // The point is 10 + 125 across and 10 + 175 down, that is 135, 185, the same one that is read
    // again once the fill is opaque.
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
    // The number of black pixels measures how much text is painted. The full caption is counted
    // first as the reference for the trimmed one.
    const int full = CountColor(S->Render(), wide, black);
    // The rectangle is passed by reference, so the narrower width applies to the drawing that
    // follows.
    L->OnItemCaptionRect = [](TObject*, TItem*, const QString&, TGPRectF& R) { R.Width = 60; };
    const QImage img = S->Render();
    const int cut = CountColor(img, wide, black);
    EXPECT_GT(cut, 0);
    EXPECT_LT(cut, full);
    // The caption may use 60 pixels from its left edge. Two more are allowed as a margin, and
    // beyond them no black may remain.
    EXPECT_EQ(CountColor(img, TRect(int(it->Captionr.X) + 62, row.Top, 250, row.Bottom), black), 0);
    // A new text colour shows at once.
    it->CaptionFont()->SetColor(0xFF0000);
    // The colour 0xFF0000 is written blue first, so it appears as pure blue in the image.
    EXPECT_GT(CountColor(S->Render(), wide, qRgb(0, 0, 255)), 0);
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
        // The inner block ends the painter before the picture is handed to an item, so the drawing
        // on it is complete by then.
        QPainter p(&pic);
        p.setBrush(Qt::white);
        p.drawEllipse(6, 6, 12, 12);
    }
    // The bracket holds back the layout until the six items and the splitter are all in place.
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
        // Items 0 and 4 get a check box, 1 and 5 a picture, 2 a button and 3 a radio button. Of
        // the two check boxes only the one on item 0 is checked.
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
    // Inserting at index 4 puts the splitter between "Blueberry" and "Cherry" and moves the last
    // two items down by one.
    TItem* sp = l->Items()->Insert(4);
    sp->SetCaption("");
    sp->SetSplitter(true);
    l->Items()->EndUpdate();
    l->SetSelectedItemIndex(1);
    const QImage img = s.Render();
    // The picture is kept for viewing by eye; the test itself asks only that it could be saved.
    const QString path = kelvotest::saveScreenshot(img, "listbox_demo");
    EXPECT_FALSE(path.isEmpty());
    // The header is painted with the style's header colour near its edge.
    EXPECT_EQ(img.pixel(3, 3) != qRgb(0, 0, 0), true);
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
    // The selected item is "b" at row 2 of d, c, b, a. Deleting row 0 moves it to 1, inserting
    // there moves it to 3, and deleting it leaves none. Sorting gives a, b, c, d, which puts it at
    // row 1.
    const Case cases[] = {
        { "item before deleted", [](auto* l) { l->Items()->Delete(0); }, 1 },
        { "item inserted before", [](auto* l) { l->Items()->Insert(0); }, 3 },
        { "selected item deleted", [](auto* l) { l->Items()->Delete(2); }, -1 },
        { "order reversed by sorting", [](auto* l) { l->SetSorted(true); }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from a new list, so no change carries over into the next.
        Make(4);
        const char* captions[] = { "d", "c", "b", "a" };
        for (int i = 0; i < 4; ++i)
            L->Items()->Items(i)->SetCaption(captions[i]);
        L->SetSelectedItemIndex(2);
        c.Change(L);
        const QImage img = S->Render();
        // The loop compares all rows, so a fill left behind on the old row fails the test as well
        // as one missing from the new row.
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
    // Without items no row covers the background, so the whole display area can be compared.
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
        // The fill is given the whole control and not just the display area, because the gradient
        // runs over the rectangle it is drawn in. A shorter rectangle would shift its colours and
        // break the exact comparison.
        fill->Fill(&g, TGPRectF(0, 0, float(L->width()), float(L->height())));
    }
    const TRect d = L->GetDisplayRect();
    ASSERT_GT(d.Height(), 200); // many bands
    // Each pixel row is sampled near the left edge, in the middle and near the right edge, which
    // would reveal a band copied to the wrong place.
    for (int y = d.Top; y < d.Bottom; ++y)
        for (int x : { d.Left + 2, (d.Left + d.Right) / 2, d.Right - 3 }) {
            ASSERT_EQ(copied.pixel(x, y), straight.pixel(x, y)) << x << "," << y;
            ASSERT_EQ(shown.pixel(x, y), copied.pixel(x, y)) << x << "," << y;
        }
    // A flat picture would match itself even with rows mixed up, so the top and bottom must differ
    // for the comparison to count.
    EXPECT_NE(copied.pixel(d.Left + 2, d.Top), copied.pixel(d.Left + 2, d.Bottom - 1)); // a gradient
}
