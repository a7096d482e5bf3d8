// Items share their fonts and pictures until one is changed: whatever a
// caller does through an item's fonts and pictures shows on that item only.
#include "../drawing/FillTestSupport.h"
#include "ListBoxTestSupport.h"

#include <gtest/gtest.h>

using namespace lbtest;

namespace {

struct FontSlot {
    const char* Name;
    TFont* (TItem::*Get)() const;
};
const FontSlot kFonts[]
    = { { "caption", &TItem::CaptionFont }, { "info", &TItem::InfoFont }, { "notes", &TItem::NotesFont } };

struct PictureSlot {
    const char* Name;
    TLuxGDIPPicture* (TItem::*Get)() const;
};
const PictureSlot kPictures[] = { { "left", &TItem::GraphicLeft }, { "right", &TItem::GraphicRight } };

struct ShareFixture : ::testing::Test {
    TVorevAvuLuxSmoothListBox List;
    TItem* Add(const QString& Caption)
    {
        TItem* it = List.Items()->Add();
        it->SetCaption(Caption);
        return it;
    }
};

TEST_F(ShareFixture, AFontChangedOnOneItemShowsOnNoOther)
{
    for (const FontSlot& s : kFonts) {
        List.Items()->Clear();
        TItem* a = Add("a");
        TItem* b = Add("b");
        TFont* fa = (a->*s.Get)();
        fa->SetColor(clRed);
        fa->SetSize(14);
        EXPECT_EQ((a->*s.Get)()->Color(), clRed) << s.Name;
        EXPECT_NE((b->*s.Get)()->Color(), clRed) << s.Name;
        EXPECT_NE((List.DefaultItem()->*s.Get)()->Size(), 14) << s.Name;

        // The default item's look goes to items added after it changed only.
        (List.DefaultItem()->*s.Get)()->SetStyle({ fsItalic });
        TItem* c = Add("c");
        EXPECT_TRUE((c->*s.Get)()->Style().Contains(fsItalic)) << s.Name;
        EXPECT_FALSE((b->*s.Get)()->Style().Contains(fsItalic)) << s.Name;
        (List.DefaultItem()->*s.Get)()->SetStyle({});
        EXPECT_TRUE((c->*s.Get)()->Style().Contains(fsItalic)) << s.Name;

        // Assign copies the look; a pointer taken before keeps working on
        // its own item.
        TFont* fb = (b->*s.Get)();
        b->Assign(a);
        EXPECT_EQ(fb, (b->*s.Get)()) << s.Name;
        EXPECT_TRUE(fb->Equals(*fa)) << s.Name;
        fa->SetColor(clBlue);
        EXPECT_EQ(fb->Color(), clRed) << s.Name;
        fb->SetSize(20);
        EXPECT_EQ(fa->Size(), 14) << s.Name;

        // Copied from an item whose font was handed out earlier: later
        // changes through that pointer stay on the source.
        TItem* d = Add("d");
        d->Assign(a);
        fa->SetColor(clGreen);
        EXPECT_EQ((d->*s.Get)()->Color(), clBlue) << s.Name;
    }
}

TEST_F(ShareFixture, APictureChangedOnOneItemShowsOnNoOther)
{
    const QByteArray red = filltest::SolidPng(4, 4, Qt::red), blue = filltest::SolidPng(4, 4, Qt::blue);
    for (const PictureSlot& s : kPictures) {
        List.Items()->Clear();
        (List.DefaultItem()->*s.Get)()->SetData(red);
        TItem* a = Add("a");
        TItem* b = Add("b");
        EXPECT_EQ((a->*s.Get)()->Data(), red) << s.Name;
        (a->*s.Get)()->SetData(blue);
        EXPECT_EQ((b->*s.Get)()->Data(), red) << s.Name;
        EXPECT_EQ((List.DefaultItem()->*s.Get)()->Data(), red) << s.Name;
        EXPECT_TRUE((b->*s.Get)()->DoubleBuffered()) << s.Name;
        b->Assign(a);
        EXPECT_EQ((b->*s.Get)()->Data(), blue) << s.Name;
        (List.DefaultItem()->*s.Get)()->Assign(nullptr);
        EXPECT_EQ((b->*s.Get)()->Data(), blue) << s.Name;
        EXPECT_TRUE(Add("c")->GraphicLeft()->Empty()) << s.Name;
    }
}

TEST_F(ShareFixture, AChangeToASharedFontLaysTheItemOutAgain)
{
    List.resize(250, 350);
    TItem* a = Add("Caption");
    TItem* b = Add("Caption");
    List.UpdateLayout();
    const float h = b->Captionr().Height;
    a->CaptionFont()->SetSize(24);
    a->UpdateRects();
    b->UpdateRects();
    EXPECT_GT(a->Captionr().Height, h);
    EXPECT_FLOAT_EQ(b->Captionr().Height, h);
    List.DefaultItem()->SetCaptionFont(a->CaptionFont());
    TItem* c = Add("Caption");
    c->UpdateRects();
    EXPECT_FLOAT_EQ(c->Captionr().Height, a->Captionr().Height);
}

} // namespace
