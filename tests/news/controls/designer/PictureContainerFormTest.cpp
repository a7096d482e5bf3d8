// The picture container in form files: its named pictures written by the
// designer's form builder and read back by the run-time form loader, and a
// list box on the same form drawing them in its markup.
#include "../drawing/FillTestSupport.h"
#include "FormLoading.h"
#include "drawing/VorevAvuGDIPPictureContainerControl.h"
#include "listbox/VorevAvuLuxSmoothListBox.h"

#include <QtDesigner/QFormBuilder>

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString Hex(const QByteArray& Bytes)
{
    return QString::fromLatin1(Bytes.toHex().toUpper());
}

const QByteArray RedPng = filltest::SolidPng(12, 12, QColor(255, 0, 0));

} // namespace

// Names, tags and picture bytes come back in their order through a form.
TEST(PictureContainerForm, PicturesComeBackThroughAFormFile)
{
    QWidget form;
    form.setObjectName("form");
    auto* pictures = new TGDIPPictureContainerControl(&form);
    pictures->setObjectName("pics");
    const QStringList text { "Items.Count = 3", "Items[0].Name = 'logo'", "Items[0].Tag = 7",
        "Items[0].Picture.Data = {" + Hex(RedPng) + "}", "Items[1].Name = 'empty'",
        "Items[2].Name = 'Fl''ag #2'",
        "Items[2].Picture.Data = {" + Hex(filltest::SolidPng(3, 3, Qt::blue)) + "}" };
    pictures->SetItemsText(text);
    ASSERT_EQ(pictures->LastError(), "");
    ASSERT_EQ(pictures->Container()->Items()->Count(), 3);
    EXPECT_EQ(pictures->ItemsText(), text);

    QBuffer ui;
    ui.open(QIODevice::WriteOnly);
    QFormBuilder().save(&ui, &form);
    std::unique_ptr<QWidget> loaded = LoadForm(ui.data());
    ASSERT_TRUE(loaded);
    auto* back = loaded->findChild<TGDIPPictureContainerControl*>("pics");
    ASSERT_NE(back, nullptr);
    TPictureCollection* items = back->Container()->Items();
    ASSERT_EQ(items->Count(), 3);
    EXPECT_EQ(items->Items(0)->Name(), "logo");
    EXPECT_EQ(items->Items(0)->Tag(), 7);
    EXPECT_EQ(items->Items(0)->Picture()->Data(), RedPng);
    EXPECT_TRUE(items->Items(1)->Picture()->Empty());
    EXPECT_EQ(items->Items(2)->Name(), "Fl'ag #2");
    // Found as the markup finds it, by name without regard to case.
    EXPECT_EQ(back->Container()->FindPicture("LOGO"), items->Items(0)->Picture());
    // Only a design surface shows the container.
    loaded->show();
    EXPECT_FALSE(back->isVisible());
}

// Text that cannot be read leaves the pictures as they were and says which
// line and why.
TEST(PictureContainerForm, UnreadableItemsChangeNothing)
{
    TGDIPPictureContainerControl pictures;
    pictures.SetItemsText({ "Items.Count = 1", "Items[0].Name = 'logo'" });
    const struct {
        QStringList Lines;
        const char* Said;
    } bad[] = {
        { { "Items[0].Name = 'a'", "Items[0].Colour = 3" }, "Colour" },
        { { "Items[0].Name = 5" }, "Items[0].Name" },
        { { "Items[0].Tag = 99999999999" }, "Items[0].Tag" },
        { { "Items[0].Picture.Data = 'not bytes'" }, "Picture.Data" },
        { { "Items.Count = 1", "Items[1].Name = 'b'" }, "item 1 is given" },
        { { "Items[0].Name = 'a'", "Items[0].Name = {" }, "2" },
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.Lines.join(" | ").toStdString());
        pictures.SetItemsText(b.Lines);
        EXPECT_TRUE(pictures.LastError().contains(QLatin1String(b.Said)))
            << pictures.LastError().toStdString();
        ASSERT_EQ(pictures.Container()->Items()->Count(), 1);
        EXPECT_EQ(pictures.Container()->Items()->Items(0)->Name(), "logo");
    }
}

// A list box stored before its container in the form still finds it by name,
// and draws the named picture where its markup places it.
TEST(PictureContainerForm, AListBoxDrawsPicturesOfTheContainerItNames)
{
    const QByteArray ui = QStringLiteral(R"(<ui version="4.0"><widget class="QWidget" name="form">
  <property name="geometry"><rect><x>0</x><y>0</y><width>240</width><height>200</height></rect></property>
  <widget class="TVorevAvuLuxSmoothListBox" name="list">
   <property name="geometry"><rect><x>0</x><y>0</y><width>240</width><height>200</height></rect></property>
   <property name="PictureContainer"><string>pics</string></property>
  </widget>
  <widget class="TGDIPPictureContainerControl" name="pics">
   <property name="Items"><stringlist><string>Items[0].Name = 'logo'</string>
    <string>Items[0].Picture.Data = {%1}</string></stringlist></property>
  </widget></widget></ui>)")
                              .arg(Hex(RedPng))
                              .toUtf8();
    std::unique_ptr<QWidget> form = LoadForm(ui);
    ASSERT_TRUE(form);
    auto* list = form->findChild<TVorevAvuLuxSmoothListBox*>("list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->PictureContainer(), nullptr);
    TVorevAvuLuxSmoothListBoxItem* item = list->Items()->Add();
    item->SetCaption(QStringLiteral("Release"));
    item->SetNotes(QStringLiteral("<IMG src=\"logo\"> with a logo"));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_NE(list->PictureContainer(), nullptr);
    EXPECT_EQ(list->PictureContainer()->objectName(), "pics");
    const QImage shot = list->grab().toImage();
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            red += shot.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_GE(red, 12 * 12) << "the named picture is not drawn";
}
