#include "ListBoxTestSupport.h"

#include <gtest/gtest.h>

using namespace lbtest;
using enum TVorevAvuLuxSmoothListBoxItemKind;
using enum TVorevAvuLuxSmoothListBoxLocation;
using enum TVorevAvuLuxSmoothListBoxGraphicType;

namespace {

struct LayoutFixture : ::testing::Test {
    TVorevAvuLuxSmoothListBox List;
    void Fill(const QStringList& Captions)
    {
        List.Items()->BeginUpdate();
        for (const QString& c : Captions)
            List.Items()->Add()->SetCaption(c);
        List.Items()->EndUpdate();
    }
    const TVorevAvuLuxSmoothListBoxDisplayListItem* Row(int i) const { return List.DisplayList().GetItem(i); }
};

TEST(ListBoxPlacement, TextPositionTable)
{
    struct Case {
        TVorevAvuLuxSmoothListBoxLocation Loc;
        int X, Y;
    } cases[] = { { plTopLeft, 0, 0 }, { plTopCenter, 35, 0 }, { plTopRight, 70, 0 }, { plCenterLeft, 0, 7 },
        { plCenterCenter, 35, 7 }, { plCenterRight, 70, 7 }, { plBottomLeft, 0, 15 },
        { plBottomCenter, 35, 15 }, { plBottomRight, 70, 15 }, { plCustom, -4, -9 } };
    for (const Case& c : cases) {
        int x = -4, y = -9;
        // Box 100.4 x 30.5 rounds to 100 x 30 (halves to even) before the
        // block of 30 x 15 is placed.
        GetTextPosition(x, y, 100.4, 30.5, 30, 15, c.Loc);
        EXPECT_EQ(x, c.X) << int(c.Loc);
        EXPECT_EQ(y, c.Y) << int(c.Loc);
    }
    // Division truncates towards zero when the block is larger than the box.
    int x = 0, y = 0;
    GetTextPosition(x, y, 10, 10, 13, 13, plCenterCenter);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
}

TEST_F(LayoutFixture, RegionsOfAPlainList)
{
    List.LookupBar()->SetVisible(false);
    EXPECT_EQ(List.InsideRect(), TRect(0, 0, 249, 349));
    EXPECT_EQ(List.GetDisplayRect(), Bounds(0, 40, 249, 269));
    EXPECT_EQ(List.GetHeaderFooterRect(List.Footer(), false), Bounds(0, 309, 249, 40));
    // A border on the control fill shrinks the inside; a border on the
    // header fill adds to its height.
    List.Fill()->SetBorderColor(clBlack);
    List.Fill()->SetBorderWidth(3);
    List.Header()->Fill()->SetBorderColor(clBlack);
    List.Header()->Fill()->SetBorderWidth(2);
    EXPECT_EQ(List.InsideRect(), TRect(2, 2, 247, 347));
    EXPECT_EQ(List.Header()->GetHeight(), 42);
    List.Header()->SetVisible(false);
    EXPECT_EQ(List.Header()->GetHeight(), 0);
}

TEST_F(LayoutFixture, EmptyAndFittingListsReadPositionZero)
{
    EXPECT_LT(List.GetFullHeight(), 0);
    List.SetScrollPosition(100);
    EXPECT_EQ(List.GetPosition(), 0);
    Fill({ "a", "b", "c" });
    EXPECT_LT(List.GetFullHeight(), 0);
    EXPECT_EQ(List.GetPosition(), 0);
    Fill(QStringList(20, "x"));
    // 23 rows of 30 from y 40, footer 40, control 350.
    EXPECT_EQ(List.GetFullHeight(), 40 + 22 * 30 + 30 - 350 + 40);
}

TEST_F(LayoutFixture, SpacingIndentAndHiddenItems)
{
    List.LookupBar()->SetVisible(false);
    List.ItemAppearance()->SetVerticalSpacing(4);
    List.ItemAppearance()->SetHorizontalSpacing(6);
    Fill({ "a", "b", "c" });
    List.Items()->Items(1)->SetIndent(10);
    EXPECT_EQ(Row(0)->ItemRect, TRect(6, 44, 243, 74));
    EXPECT_EQ(Row(1)->ItemRect, TRect(16, 78, 243, 108));
    List.Items()->Items(1)->SetVisible(false);
    ASSERT_EQ(List.DisplayList().Count(), 2);
    EXPECT_EQ(Row(1)->DisplayItem, List.Items()->Items(2));
    EXPECT_EQ(Row(1)->ItemRect.Top, 78); // no gap where the hidden item was
    // Splitters have their own height; asking past the end gives the last row.
    List.Items()->Items(0)->SetSplitter(true);
    EXPECT_EQ(Row(0)->ItemRect.Height(), 20);
    EXPECT_EQ(List.DisplayList().GetItem(99), Row(1));
}

TEST_F(LayoutFixture, SectionsByFirstLetterAndSplitters)
{
    List.Sections()->SetVisible(true);
    Fill({ "Apple", "Avocado", "banana", "Zed", "Zoo" });
    List.Items()->Items(3)->SetSplitter(true);
    struct Expect {
        TVorevAvuLuxSmoothListBoxItemKind Kind;
        QString Text;
    };
    // The splitter "Zed" opens no section, and "Zoo" is compared with
    // "banana", the last item that was not a splitter.
    const Expect rows[] = { { ikSection, "A" }, { ikItem, "Apple" }, { ikItem, "Avocado" },
        { ikSection, "b" }, { ikItem, "banana" }, { ikItem, "Zed" }, { ikSection, "Z" }, { ikItem, "Zoo" } };
    ASSERT_EQ(List.DisplayList().Count(), int(std::size(rows)));
    for (int i = 0; i < int(std::size(rows)); ++i) {
        EXPECT_EQ(Row(i)->Kind, rows[i].Kind) << i;
        const QString text
            = Row(i)->Kind == ikSection ? Row(i)->SectionCaption() : Row(i)->DisplayItem->Caption();
        EXPECT_EQ(text, rows[i].Text) << i;
    }
    // Section rows are stacked without spacing; item rows skip them in hit tests.
    EXPECT_EQ(Row(1)->ItemRect.Top, Row(0)->ItemRect.Bottom);
    EXPECT_EQ(List.YToItem(50, Row(0)->ItemRect.Top + 1, false, true), -1);
    EXPECT_EQ(List.YToItem(50, Row(0)->ItemRect.Top + 1, true, true), 0);
    EXPECT_EQ(List.ItemAtXY(50, Row(4)->ItemRect.Top + 1), 2);
}

// First letters are compared exactly: captions that differ only in the case
// of their first letter fall into sections of their own.
TEST_F(LayoutFixture, SectionsOfFirstLettersDifferingInCaseAreApart)
{
    List.Sections()->SetVisible(true);
    Fill({ "Apple", "apricot", "avocado", "Banana", "BEAN", "Ézé", "éte" });
    const QString rows[] = { "[A]", "Apple", "[a]", "apricot", "avocado", "[B]", "Banana", "BEAN", "[É]",
        "Ézé", "[é]", "éte" };
    ASSERT_EQ(List.DisplayList().Count(), int(std::size(rows)));
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const QString text = Row(i)->Kind == ikSection ? "[" + Row(i)->SectionCaption() + "]"
                                                       : Row(i)->DisplayItem->Caption();
        EXPECT_EQ(text, rows[i]) << i;
    }
}

TEST_F(LayoutFixture, CustomCategorySections)
{
    List.Sections()->SetVisible(true);
    List.SetCategoryType(TVorevAvuLuxSmoothListBoxCategoryType::custom);
    List.Categories()->Add()->SetText("Fruit");
    List.Categories()->Add()->SetText("Veg");
    Fill({ "a", "b", "c" });
    List.Items()->Items(0)->SetCategoryID(0);
    List.Items()->Items(1)->SetCategoryID(0);
    List.Items()->Items(2)->SetCategoryID(1);
    ASSERT_EQ(List.DisplayList().Count(), 5);
    EXPECT_EQ(Row(0)->SectionCaption(), "Fruit");
    EXPECT_EQ(Row(3)->SectionCaption(), "Veg");
    EXPECT_EQ(Row(3)->SectionCategoryID(), 1);
    EXPECT_EQ(List.FindFirstSectionWithCategoryID(1), 3);
    EXPECT_EQ(List.FindFirstItemWithCategoryID(1), 4);
    EXPECT_TRUE(List.LookupBar()->CustomFlags()[1]);
}

TEST_F(LayoutFixture, StickySectionHeaderIsPushedUpByTheNextSection)
{
    List.Sections()->SetVisible(true);
    QStringList captions;
    for (int i = 1; i <= 9; ++i)
        captions << QString("A%1").arg(i);
    for (int i = 1; i <= 9; ++i)
        captions << QString("B%1").arg(i);
    Fill(captions);
    const int sh = Row(0)->ItemRect.Height();
    const int sectionB = 10; // A, nine items, then B
    ASSERT_EQ(Row(sectionB)->Kind, ikSection);
    const int bTop = Row(sectionB)->ItemRect.Top;
    int top = 0;
    List.SetScrollPosition(100);
    EXPECT_EQ(List.StickySection(top), 0);
    EXPECT_EQ(top, 100 + 40); // stuck right under the header
    List.SetScrollPosition(bTop - 40 - sh / 2);
    EXPECT_EQ(List.StickySection(top), 0);
    EXPECT_EQ(top, bTop - sh); // the arriving section pushes it up
    List.SetScrollPosition(bTop - 40);
    EXPECT_EQ(List.StickySection(top), sectionB);
    List.Sections()->SetVisible(false);
    EXPECT_EQ(List.StickySection(top), -1);
}

TEST_F(LayoutFixture, InfoAndCaptionPlacementWithAndWithoutNotes)
{
    List.LookupBar()->SetVisible(false);
    Fill({ "Caption" });
    TItem* it = List.Items()->Items(0);
    it->SetInfo("Info");
    it->SetGraphicRightType(gtImage);
    it->SetGraphicLeftType(gtImage);
    const TRect row = Row(0)->ItemRect;
    const float L = float(row.Right - row.Left - 1); // no visible fill border: one narrower
    const TGPRectF info = it->Infor();
    const float iw = info.Width - 2;
    // Without notes: vertically centred, left of the indicator and the right graphic.
    EXPECT_NEAR(info.Y, row.Top + (30 - info.Height) / 2, 0.01);
    EXPECT_NEAR(info.X, L - iw - 5 - 30 - 3 - 5, 0.01);
    EXPECT_NEAR(it->Captionr().X, 3 + 30, 0.01); // margin + left graphic
    EXPECT_NEAR(it->Captionr().Y, row.Top + (30 - it->Captionr().Height) / 2, 0.01);

    it->SetNotes("notes");
    EXPECT_NEAR(it->Infor().Y, row.Top, 0.01);
    EXPECT_NEAR(it->Infor().X, L - iw - 5 - 3 - 5, 0.01); // ignores the right graphic
    EXPECT_NEAR(it->Captionr().X, 3, 0.01);
    EXPECT_NEAR(it->Captionr().Y, row.Top, 0.01);
    EXPECT_GE(it->NotesR().Top, row.Top + int(it->Captionr().Height)); // notes sit below the texts

    // A right-aligned caption ends a margin left of the item's own info
    // width, inside the row.
    it->SetNotes("");
    it->SetCaptionAlignment(taRightJustify);
    EXPECT_NEAR(it->Captionr().X + it->Captionr().Width, row.Left + L - iw - 3, 0.01);
}

TEST_F(LayoutFixture, LookupBarLightsLettersOfCaptions)
{
    struct Case {
        QString Caption;
        int Flag; // 0..25 letters, 26..35 digits
    } cases[] = { { "Ñandu", 'N' - 'A' }, { "éclair", 'E' - 'A' }, { "apple", 0 }, { "7up", 26 + 7 },
        { "Zoë", 'Z' - 'A' } };
    for (const Case& c : cases) {
        List.Items()->Clear();
        Fill({ c.Caption });
        for (int f = 0; f < 36; ++f)
            EXPECT_EQ(List.LookupBar()->CharFlag(f), f == c.Flag) << c.Caption.toStdString() << " flag " << f;
    }
    // Splitters light nothing.
    List.Items()->Items(0)->SetSplitter(true);
    EXPECT_FALSE(List.LookupBar()->CharFlag('Z' - 'A'));
    EXPECT_EQ(LookupLetterGroup("ÑANDU"), "N");
    EXPECT_EQ(LookupLetterGroup("MANGO"), "MANGO"); // M opens no pair of its own
}

TEST_F(LayoutFixture, LookupBarTakesItsWidthFromTheRows)
{
    Fill({ "a" });
    const int w = List.LookupBar()->GetWidth();
    EXPECT_GT(w, 4);
    EXPECT_EQ(List.LookUpSize(), w);
    EXPECT_EQ(Row(0)->ItemRect.Right, 249 - w);
    List.LookupBar()->SetPosition(TVorevAvuLuxSmoothListBoxLookUpBarPosition::pLeft);
    EXPECT_EQ(Row(0)->ItemRect.Left, w);
    List.LookupBar()->SetOnTop(true);
    EXPECT_EQ(Row(0)->ItemRect.Left, 0);
    const auto entries = List.LookupBarEntries();
    ASSERT_EQ(entries.size(), 26u);
    EXPECT_TRUE(entries[0].Enabled);
    EXPECT_FALSE(entries[1].Enabled);
    EXPECT_EQ(entries[0].Y, 40);
}

TEST_F(LayoutFixture, OnlyChangedTextsAreMeasuredAgain)
{
    QStringList captions;
    for (int i = 0; i < 50; ++i)
        captions << QString("Item %1").arg(i);
    Fill(captions);
    for (int i = 0; i < 50; ++i)
        List.Items()->Items(i)->SetInfo("i");
    const int before = List.MeasureCount();
    List.Items()->Items(7)->SetCaption("Changed");
    EXPECT_EQ(List.MeasureCount() - before, 1);
    List.show(); // a shown control reports its resizes at once
    const int mid = List.MeasureCount();
    List.Fill()->SetColor(clRed); // relayout with nothing textual changed
    List.SetSplitterHeight(11);
    EXPECT_EQ(List.MeasureCount(), mid);
    const QRect g = List.geometry();
    // A new width measures the rows in view at once and every other row
    // when it is asked for.
    List.resize(g.width() + 40, g.height());
    const int inView = List.GetBottomIndex() - List.GetTopIndex() + 1;
    EXPECT_EQ(List.MeasureCount() - mid, inView);
    for (int i = 0; i < 50; ++i)
        List.Items()->Items(i)->UpdateRects();
    EXPECT_EQ(List.MeasureCount() - mid, 50);
    // An OnItemText handler that changes the texts is measured with them.
    List.OnItemText = [](TObject*, int Index, QString& Caption, QString&, QString&) {
        if (Index == 3)
            Caption = "A much longer replacement caption";
    };
    List.Fill()->SetColor(clBlue);
    EXPECT_GT(List.Items()->Items(3)->Captionr().Width, List.Items()->Items(4)->Captionr().Width);
}

TEST_F(LayoutFixture, TopBottomAndScrolledHitTests)
{
    List.LookupBar()->SetVisible(false);
    Fill(QStringList(40, "x"));
    EXPECT_EQ(List.GetTopIndex(), 0);
    EXPECT_EQ(List.GetBottomIndex(), 9); // 269 pixels of rows from y 40 reach into row 8
    List.SetScrollPosition(95);
    EXPECT_EQ(List.GetTopIndex(), 3);
    EXPECT_EQ(List.ItemAtXY(10, 40), 3);
    EXPECT_EQ(List.ItemAtXY(10, 39), -1); // the header is not the content
    EXPECT_EQ(List.GetDisplayIndex(5), 5);
    EXPECT_EQ(List.GetDisplayIndex(40), -1);
    // Past the end: the target clamps to the range, the position to 50 beyond it.
    List.SetScrollPosition(5000);
    EXPECT_EQ(List.GetPositionTo(), List.GetFullHeight());
    EXPECT_EQ(List.GetPosition(), List.GetFullHeight() + 50);
}

} // namespace
