// The designer plugin as the form designer and a program's form loader meet
// it: the controls it offers, a form saved by the designer, and every
// published property through a form file and back.
#include "FormLoading.h"
#include "button/VorevAvuLuxSmoothButton.h"
#include "drawing/VorevAvuGDIPDrawHelpers.h"
#include "drawing/VorevAvuGDIPFill.h"
#include "drawing/VorevAvuLuxSmoothGDIPPicture.h"
#include "listbox/VorevAvuLuxSmoothListBox.h"
#include "tabpager/VorevAvuLuxSmoothTabPager.h"

#include "TestPicture.h"

#include <QtDesigner/QFormBuilder>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QUiLoader>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A failed comparison shows the values.
void PrintTo(const QVariant& V, std::ostream* Os)
{
    *Os << (V.typeId() == QMetaType::QStringList ? V.toStringList().join(" | ") : V.toString()).toStdString();
}

namespace {

// Gives the tests the plugin's entries, one for each control class it offers. A plugin that fails
// to load gives an empty list and no error here, so a caller has to check: the first test asserts
// that the list is not empty, and Make returns null.
QList<QDesignerCustomWidgetInterface*> PluginWidgets()
{
    // Static, so that the plugin is loaded on the first call and the later calls get the same
    // collection object; the tests call this once for each widget they make.
    static QPluginLoader loader(QStringLiteral(KELVO_DESIGNER_PLUGIN));
    // instance() is null when the library cannot be loaded, and the cast of a null pointer is null
    // too, so both failures end in the empty list below.
    auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
    return collection ? collection->customWidgets() : QList<QDesignerCustomWidgetInterface*>();
}

} // namespace

TEST(DesignerPlugin, OffersTheControlsInTheirGroupWithIcons)
{
    const QList<QDesignerCustomWidgetInterface*> widgets = PluginWidgets();
    // Asserted first, so that a plugin that did not load is reported as that and not as a missing
    // class.
    ASSERT_FALSE(widgets.isEmpty()) << "the plugin did not load";
    const struct {
        const char* Class;
        bool Container;
    } expected[] = {
        { "TVorevAvuLuxSmoothListBox", false },
        { "TVorevAvuLuxSmoothButton", false },
        { "TVorevAvuLuxSmoothTabPager", true },
        { "TVorevAvuLuxSmoothTabPage", true },
        { "TGDIPPictureContainerControl", false },
    };
    // The table is looked up in the plugin's list and not the other way round: the order of the
    // entries is free, and an entry the table does not name passes unnoticed.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.Class);
        auto it = std::find_if(widgets.begin(), widgets.end(), [&](auto* w) { return w->name() == e.Class; });
        // This has to stop the test, since the iterator is dereferenced next. The classes after
        // the missing one are then not tried.
        ASSERT_NE(it, widgets.end());
        QDesignerCustomWidgetInterface* w = *it;
        EXPECT_EQ(w->group(), "Kelvo Controls");
        EXPECT_FALSE(w->icon().isNull());
        // An icon made from a file name is not null even when the file gives no image, so one
        // pixmap is drawn from it as well.
        EXPECT_FALSE(w->icon().pixmap(22).toImage().isNull());
        EXPECT_EQ(w->isContainer(), e.Container);
        // The include file is the header a form names for the class, so it has to exist relative
        // to the controls' source folder.
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral(KELVO_SOURCE_DIR "/news/controls/") + w->includeFile()))
            << w->includeFile().toStdString();
        // What the widget box places: the class, and the designer's defaults.
        EXPECT_TRUE(w->domXml().contains(QStringLiteral("class=\"%1\"").arg(e.Class)));
        EXPECT_TRUE(w->domXml().contains("DesignerPlaced"));
        // Made anew in each round and passed as the parent, so the created widget goes with it at
        // the end of the round.
        QWidget parent;
        QWidget* made = w->createWidget(&parent);
        ASSERT_NE(made, nullptr);
        // The meta object tells the real class of the widget, so a factory that returned a base
        // class or a sibling would fail here.
        EXPECT_STREQ(made->metaObject()->className(), e.Class);
    }
}

// A form written by the form designer (a pager dropped from the widget box,
// its second tab clicked on the design surface, saved): read back at run
// time, the pages join in their order with what the designer stored.
TEST(DesignerPlugin, AFormSavedByTheDesignerLoadsWithItsPagesAndProperties)
{
    QFile file(QStringLiteral(KELVO_SOURCE_DIR "/tests/news/controls/designer/PagerFromDesigner.ui"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The same loading helper serves all the run-time tests here; the form it returns owns the
    // controls, so the pointers found below are valid only while form lives.
    std::unique_ptr<QWidget> form = LoadForm(file.readAll());
    ASSERT_TRUE(form);
    auto* pager = form->findChild<TVorevAvuLuxSmoothTabPager*>(QStringLiteral("LuxSmoothTabPager1"));
    ASSERT_NE(pager, nullptr);
    // The form was stored by the designer, but a program reads it, so the pager must not come up
    // in its design state.
    EXPECT_FALSE(pager->DesignTime());
    // Asserted, because the loops below index the pages up to 2.
    ASSERT_EQ(pager->GeTVorevAvuLuxSmoothTabPageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // The number is appended to the pager's own name, which already ends in 1: for i = 0 the
        // page is LuxSmoothTabPager11, for i = 2 it is LuxSmoothTabPager13.
        const QString name = QStringLiteral("LuxSmoothTabPager1%1").arg(i + 1);
        EXPECT_EQ(pager->GeTVorevAvuLuxSmoothTabPages(i)->Name(), name);
        EXPECT_EQ(pager->GeTVorevAvuLuxSmoothTabPages(i)->Caption(), name);
    }
    // Counted from 0, so 1 is the second tab, the one clicked before the form was saved.
    EXPECT_EQ(pager->ActivePageIndex(), 1);
    // Needed before the visibility checks: a child of a hidden window reports isVisible() as
    // false, so page 1 would fail and page 0 would pass for the wrong reason.
    form->show();
    EXPECT_FALSE(pager->GeTVorevAvuLuxSmoothTabPages(0)->isVisible());
    EXPECT_TRUE(pager->GeTVorevAvuLuxSmoothTabPages(1)->isVisible());
    // 60 is not a fresh pager's margin (the round trip below uses the same value and asserts that
    // it differs from the default), so it can only have come from the form.
    EXPECT_EQ(pager->TabSettings()->StartMargin(), 60);
    // The design surface's style, as stored for each page.
    TVorevAvuLuxSmoothTabPage luna;
    // A page given the style in code supplies the expected colours, so the test needs no colour
    // numbers of its own and follows the style if its colours change.
    luna.SetComponentStyle(TKelvoStyle::tsOffice2007Luna);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pager->GeTVorevAvuLuxSmoothTabPages(i)->PageColor(), luna.PageColor());
        EXPECT_EQ(pager->GeTVorevAvuLuxSmoothTabPages(i)->TabColor(), luna.TabColor());
    }
}

// A form written by the form designer: a list box dropped from the widget
// box (its design preview and style), its items then changed in the
// designer's string list editor, and a button whose face was changed there.
// Read at run time, the controls are as the designer showed them.
TEST(DesignerPlugin, SettingsObjectsSavedByTheDesignerLoad)
{
    QFile file(
        QStringLiteral(KELVO_SOURCE_DIR "/tests/news/controls/designer/ListBoxAndButtonFromDesigner.ui"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::unique_ptr<QWidget> form = LoadForm(file.readAll());
    ASSERT_TRUE(form);
    auto* list = form->findChild<TVorevAvuLuxSmoothListBox*>(QStringLiteral("LuxSmoothListBox1"));
    ASSERT_NE(list, nullptr);
    // Asserted before the items are read by index. The count is that of the list as edited, not of
    // the preview items a dropped list box starts with.
    ASSERT_EQ(list->Items()->Count(), 3);
    EXPECT_EQ(list->Items()->Items(0)->Caption(), "Designer news");
    EXPECT_EQ(list->Items()->Items(1)->Caption(), "Release notes");
    EXPECT_EQ(list->Items()->Items(1)->Info(), "today");
    EXPECT_EQ(list->Items()->Items(2)->Caption(), "Tips");
    EXPECT_TRUE(list->Items()->Items(2)->CaptionFont()->Style().Contains(fsBold));
    // The neighbour is checked too: bold was stored for item 2 alone and must not reach the other
    // items' fonts.
    EXPECT_FALSE(list->Items()->Items(1)->CaptionFont()->Style().Contains(fsBold));
    // The design style's look, as the designer stored it.
    TVorevAvuLuxSmoothListBox luna;
    // As with the page above, a list box styled in code gives the colours to compare with.
    luna.SetComponentStyle(TKelvoStyle::tsOffice2007Luna);
    EXPECT_EQ(list->Fill()->Color(), luna.Fill()->Color());
    // A colour two objects deep, the selected fill inside the item appearance, shows that nested
    // settings are restored as well as the list's own fill.
    EXPECT_EQ(list->ItemAppearance()->FillSelected()->ColorMirror(),
        luna.ItemAppearance()->FillSelected()->ColorMirror());
    EXPECT_EQ(list->Header()->Font()->Size(), 10);
    EXPECT_EQ(list->Header()->Caption(), "Header");

    auto* button = form->findChild<TVorevAvuLuxSmoothButton*>(QStringLiteral("LuxSmoothButton1"));
    ASSERT_NE(button, nullptr);
    const TGDIPButton* face = button->Appearance();
    EXPECT_EQ(face->Layout(), TGDIPButtonLayout::blPictureTop);
    EXPECT_EQ(face->Spacing(), 8);
    EXPECT_EQ(face->Alignment(), taLeftJustify);
    EXPECT_EQ(face->Font()->Color(), clRed);
    // Colour and style are separate lines in the stored text, so each is checked by itself.
    EXPECT_TRUE(face->Font()->Style().Contains(fsBold));
    // Written again, the controls give the designer's text back.
    EXPECT_EQ(button->property("Appearance").toStringList(),
        QStringList({ "Font.Color = clRed", "Font.Style = [fsBold]", "Layout = blPictureTop", "Spacing = 8",
            "Alignment = taLeftJustify" }));
    // The number of items leads the text, ahead of the lines for single items. Only this line is
    // compared, as the others depend on the stored design style.
    EXPECT_EQ(list->property("Items").toStringList().first(), "Items.Count = 3");
}

namespace {

// Builds the text form of a settings object, one setting per string. The literals are read as
// UTF-8, which the Cyrillic text in the Items value needs.
QStringList Lines(std::initializer_list<const char*> L)
{
    QStringList out;
    for (const char* l : L)
        out.append(QString::fromUtf8(l));
    return out;
}

// The form builder writes the controls but not what the plugin declares of
// them (the pager's page method); the form designer writes both, as here.
QByteArray WithPluginDeclarations(QByteArray Ui)
{
    // Collects the declaration of each plugin class, whether or not the form uses it.
    QString declarations;
    for (QDesignerCustomWidgetInterface* w : PluginWidgets()) {
        const QString xml = w->domXml();
        // The closing bracket is part of the search text, so the enclosing customwidgets tag is
        // not taken for the start of a declaration.
        const qsizetype from = xml.indexOf("<customwidget>");
        // An entry whose XML declares nothing gives -1 and is left out. Otherwise the closing tag,
        // 15 characters long, is included: with the start at 40 and the closing tag at 200, 200 +
        // 15 - 40 = 175 characters are copied.
        if (from >= 0)
            declarations += xml.mid(from, xml.indexOf("</customwidget>") + 15 - from);
    }
    // The section goes in just before the last closing ui tag, which makes it a child of the
    // document's root beside the form's widget.
    const qsizetype end = Ui.lastIndexOf("</ui>");
    Ui.insert(end, ("<customwidgets>" + declarations + "</customwidgets>\n").toUtf8());
    return Ui;
}

// One case of the round trip: a class and the values to set, in the order they are set. Each value
// has to differ from the default and be written just as the property's getter returns it, because
// the test compares for equality right after setting.
struct TRoundTrip {
    const char* Class;
    std::vector<std::pair<const char*, QVariant>> Values;
};

// Creates a control through the plugin's factory, as the designer does. The result is null for an
// unknown class or an unloaded plugin. With a null Parent the returned pointer is the sole owner;
// with a parent the caller has to release it, as the test below does.
std::unique_ptr<QWidget> Make(const QString& Class, QWidget* Parent)
{
    for (QDesignerCustomWidgetInterface* w : PluginWidgets())
        if (w->name() == Class)
            return std::unique_ptr<QWidget>(w->createWidget(Parent));
    return nullptr;
}

// Needs no state of its own; it only ties the table's cases to the parameterised test.
class RoundTrip : public ::testing::TestWithParam<TRoundTrip> { };

} // namespace

// Every published property set to a value other than a fresh control's,
// written by the designer's form builder and read back by the run-time form
// loader, comes back as it was set.
TEST_P(RoundTrip, EveryPublishedPropertyComesBack)
{
    const TRoundTrip& c = GetParam();
    QWidget form;
    form.setObjectName("form");
    // release() is needed here: the temporary pointer would delete the control at the end of this
    // statement, while the form, as its parent, is to keep it until the test ends.
    QWidget* control = Make(c.Class, &form).release();
    ASSERT_NE(control, nullptr);
    // The form builder writes the object name, and the control is found again by it after loading.
    control->setObjectName("control");
    // A pager made in code gets its pages before any value is set: the table's ActivePageIndex of
    // 2 means the third page, so three have to be there.
    if (auto* pager = qobject_cast<TVorevAvuLuxSmoothTabPager*>(control))
        for (const char* caption : { "One", "Two", "Three" }) {
            auto* page = new TVorevAvuLuxSmoothTabPage(pager);
            page->SetName(caption);
            // Being the pager's child does not replace this call; the page is assigned to its
            // pager explicitly.
            page->Setwhatsnewluxsmoothtabpager(pager);
            page->SetCaption(caption);
        }
    // Stays untouched, as the measure of what the defaults are.
    const std::unique_ptr<QWidget> fresh = Make(c.Class, nullptr);
    for (const auto& [name, value] : c.Values) {
        SCOPED_TRACE(name);
        ASSERT_NE(fresh->property(name), value) << "the table's value is the default";
        // setProperty() returns false for a name the class does not declare, even though it then
        // stores a dynamic property, so a misspelt name in the table stops the test here.
        ASSERT_TRUE(control->setProperty(name, value));
        // Checked before saving, so that a setter that changes or refuses a value is told apart
        // from a loss in the form file.
        ASSERT_EQ(control->property(name), value);
    }
    // Every property of the class is in the table.
    const QMetaObject* meta = control->metaObject();
    // propertyCount() includes the inherited properties, so starting at the base class's count
    // passes over those of TCustomControl and its bases and visits just what the control classes
    // add.
    for (int i = TCustomControl::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        // The version is fixed; a selected item needs items, which a form
        // does not hold; the form builder writes no enumerations (the
        // designer does: EnumerationsAreReadByName).
        if (!p.isWritable() || !p.isStored() || p.isEnumType() || QByteArray(p.name()) == "Version"
            || QByteArray(p.name()) == "SelectedItemIndex")
            continue;
        // This direction catches a property added to a class later: without a value in the table
        // the test fails and names it. The name is compared as a QByteArray, by content and not by
        // pointer.
        EXPECT_TRUE(std::any_of(
            c.Values.begin(), c.Values.end(), [&](auto& v) { return v.first == QByteArray(p.name()); }))
            << p.name() << " is not tried";
    }

    QBuffer ui;
    ui.open(QIODevice::WriteOnly);
    // The form is the root that is saved, and the control and its pages are written as its
    // children.
    QFormBuilder().save(&ui, &form);
    // The declarations are added between saving and loading, since the loader needs the pager's
    // page method to hand the pages over.
    std::unique_ptr<QWidget> loaded = LoadForm(WithPluginDeclarations(ui.data()));
    ASSERT_TRUE(loaded);
    QWidget* back = loaded->findChild<QWidget*>("control");
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->metaObject()->className(), c.Class);
    // All values are compared again after the whole form is loaded, so a property that disturbs
    // another one when set in the file's order shows up here.
    for (const auto& [name, value] : c.Values)
        EXPECT_EQ(back->property(name), value) << name;
    // The objects themselves: pictures byte for byte, items in their order.
    const QByteArray png = QByteArray::fromHex(KELVO_TEST_PNG);
    // The casts choose the block for the class under test; for the other classes they give null
    // and the block is skipped.
    if (auto* list = qobject_cast<TVorevAvuLuxSmoothListBox*>(back)) {
        EXPECT_EQ(list->Fill()->Picture()->Data(), png);
        EXPECT_EQ(list->ItemImage()->Data(), png);
        ASSERT_EQ(list->Items()->Count(), 4);
        // The doubled quote in the stored text stands for one quote and #13#10 for a line break of
        // two characters. No line of the table describes item 2, yet the count of 4 creates it,
        // and it has the caption Item 2.
        const char* captions[] = { "A first", "B second, it's\r\ntwo lines", "Item 2", "Z fourth" };
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(list->Items()->Items(i)->Caption(), QString::fromUtf8(captions[i])) << i;
        EXPECT_EQ(list->Items()->Items(1)->Info(), QString::fromUtf8("Привет"));
        EXPECT_EQ(list->Items()->Items(1)->ProgressValue(), 42.5);
        EXPECT_TRUE(list->Items()->Items(1)->CaptionFont()->Style().Contains(fsBold));
        EXPECT_EQ(list->Items()->Items(3)->GraphicLeft()->Data(), png);
        // Item 2 was given no picture, so the one stored for item 3 must not have landed on it.
        EXPECT_TRUE(list->Items()->Items(2)->GraphicLeft()->Empty());
        EXPECT_EQ(list->Categories()->Items(1)->Text(), "Tips");
    }
    if (auto* button = qobject_cast<TVorevAvuLuxSmoothButton*>(back)) {
        EXPECT_EQ(button->Picture()->Data(), png);
        EXPECT_EQ(button->Appearance()->Layout(), TGDIPButtonLayout::blPictureTop);
        EXPECT_EQ(button->Appearance()->Font()->Color(), clRed);
        // The button has two fonts: this one was set to DejaVu Serif and the appearance's to
        // DejaVu Sans, so a mix-up of the two would show.
        EXPECT_EQ(button->Font()->Name(), "DejaVu Serif");
    }
    if (auto* page = qobject_cast<TVorevAvuLuxSmoothTabPage*>(back)) {
        EXPECT_EQ(page->PageAppearance()->BackGroundPicture()->Data(), png);
        EXPECT_EQ(page->TabAppearance()->Status()->Caption(), "7");
    }
    if (auto* pager = qobject_cast<TVorevAvuLuxSmoothTabPager*>(back)) {
        ASSERT_EQ(pager->GeTVorevAvuLuxSmoothTabPageCount(), 3);
        // The last page's caption shows that the pages joined in the order they were made.
        EXPECT_EQ(pager->GeTVorevAvuLuxSmoothTabPages(2)->Caption(), "Three");
    }
}

// Some values show one setting from two sides and have to agree, or setting the later one breaks
// the earlier. The page's PageColor 0x0A0B0C is 10 * 65536 + 11 * 256 + 12 = 658188, the Color
// line of its PageAppearance, and PageBorderColor 0x111111 is 1118481 there. The button's
// StatusColor 0x0000FF is clRed in StatusAppearance, as the low byte is red. The test names drop
// the first letter of the class.
INSTANTIATE_TEST_SUITE_P(Controls, RoundTrip,
    ::testing::Values(
        TRoundTrip { "TVorevAvuLuxSmoothButton",
            { { "Caption", QString("Save &all") }, { "Bevel", false }, { "BevelColor", 0x123456 },
                { "Color", 0x00FF00 }, { "Shadow", true }, { "ParentFont", false }, { "TabStop", false },
                { "HorizontalSpacing", 9 }, { "VerticalSpacing", 7 }, { "ModalResult", 2 },
                { "StatusVisible", true }, { "StatusCaption", QString("12") }, { "StatusOffsetLeft", 3 },
                { "StatusOffsetTop", 4 }, { "StatusColor", 0x0000FF }, { "StatusBorderColor", 0x808080 },
                { "StatusFontColor", 0xFFFFFF },
                { "Font", Lines({ "Height = -15", "Name = 'DejaVu Serif'", "Style = [fsBold, fsItalic]" }) },
                { "Appearance",
                    Lines({ "Font.Color = clRed", "Font.Name = 'DejaVu Sans'", "Layout = blPictureTop",
                        "Spacing = 6", "Alignment = taLeftJustify" }) },
                { "Picture", Lines({ "Data = {" KELVO_TEST_PNG "}" }) },
                // The badge's look, with the colours the Status... properties set.
                { "StatusAppearance",
                    Lines({ "Fill.Color = clRed", "Fill.GradientType = gtSolid", "Fill.BorderColor = clGray",
                        "Font.Color = clWhite", "Font.Name = 'DejaVu Serif'", "Spacing = 5",
                        "Glow = False" }) } } },
        TRoundTrip { "TVorevAvuLuxSmoothTabPager",
            { { "PageMargin", 3 }, { "TabReorder", true }, { "ActivePageIndex", 2 },
                { "TabSettingsLeftMargin", 6 }, { "TabSettingsRightMargin", 7 }, { "TabSettingsHeight", 30 },
                { "TabSettingsStartMargin", 60 }, { "TabSettingsEndMargin", 2 }, { "TabSettingsSpacing", 5 },
                { "TabSettingsWidth", 90 } } },
        TRoundTrip { "TVorevAvuLuxSmoothTabPage",
            { { "Caption", QString("&Notes") }, { "ImageIndex", 2 }, { "TabVisible", false },
                { "TabEnabled", false }, { "TabColor", 0x102030 }, { "TabColorDown", 0x405060 },
                { "TabColorSelected", 0x708090 }, { "TabColorHot", 0xA0B0C0 },
                { "TabColorDisabled", 0x010203 }, { "PageColor", 0x0A0B0C }, { "PageColorTo", 0x0D0E0F },
                { "PageBorderColor", 0x111111 },
                { "PageAppearance",
                    Lines({ "Color = 658188", "ColorTo = 855567", "GradientType = gtHorizontal",
                        "BackGroundPicture.Data = {" KELVO_TEST_PNG "}", "Opacity = 200",
                        "BorderColor = 1118481", "Rounding = 6" }) },
                { "TabAppearance",
                    Lines({ "Appearance.Font.Style = [fsUnderline]", "Appearance.Spacing = 9",
                        "Status.Visible = True", "Status.Caption = '7'",
                        "Status.Appearance.Fill.GradientType = gtRadial",
                        "Picture.Data = {" KELVO_TEST_PNG "}", "Bevel = False", "Shadow = True" }) } } },
        TRoundTrip { "TVorevAvuLuxSmoothListBox",
            { { "SplitterHeight", 25 }, { "SpeedFactor", 6 }, { "DetailSpeedFactor", 2 }, { "Sorted", true },
                { "KeyBoardLookup", true }, { "ShowDetailClick", 2 }, { "ShowDetailKey", 3 },
                { "ShowFocus", false }, { "FocusColor", 0x0000FF }, { "DragOpacity", 120 },
                { "DragAlphaBlend", false }, { "DragBorderWidth", 3 }, { "DragBorderColor", 0x00FF00 },
                { "SelectionMode", 2 }, { "ItemDragging", false }, { "MultiSelect", true },
                { "CategoryType", 1 }, { "OleDragDrop", true }, { "HeaderCaption", QString("<b>News</b>") },
                { "HeaderVisible", false }, { "HeaderHeight", 50 }, { "FooterCaption", QString("More") },
                { "FooterVisible", false }, { "FooterHeight", 30 }, { "PictureContainer", QString("pics") },
                { "Fill",
                    Lines({ "Color = clRed", "GradientType = gtRadial", "Picture.Data = {" KELVO_TEST_PNG "}",
                        "Opacity = 128", "BorderColor = clBlue", "Rounding = 8" }) },
                { "ItemAppearance",
                    Lines({ "Fill.Color = clYellow", "FillSelected.GradientType = gtAngle",
                        "ProgressAppearance.ProgressFill.Color = clLime",
                        "ProgressAppearance.ValueFormat = '%.1f units'", "ButtonAppearance.Font.Height = -14",
                        "ButtonAppearance.Layout = blNone", "Height = 44" }) },
                { "LookupBar",
                    Lines({ "Font.Style = [fsBold]", "DisabledFont.Color = clGray", "Color = clAqua",
                        "GradientType = gtVertical", "Opacity = 50", "Numeric = True",
                        "Position = pLeft" }) },
                { "Sections",
                    Lines({ "Font.Name = 'DejaVu Sans Mono'", "Visible = True", "BorderWidth = 2" }) },
                { "Header",
                    Lines({ "Fill.GradientType = gtHatch", "Font.Height = -20",
                        "CaptionLocation = cpTopLeft" }) },
                { "Footer", Lines({ "Fill.Color = clNavy", "CaptionShadowOffset = 2" }) },
                { "ScrollIndicator", Lines({ "Color = clMaroon", "Fade = False", "Width = 8" }) },
                { "ItemImage", Lines({ "Data = {" KELVO_TEST_PNG "}" }) },
                { "DetailItemImage", Lines({ "Data = {" KELVO_TEST_PNG "}" }) },
                { "DefaultItem", Lines({ "Notes = 'Read <b>more</b>'", "GraphicLeftType = gtCheckBox" }) },
                // In sorted order, as the list is sorted (Sorted).
                { "Items",
                    Lines({ "Items.Count = 4", "Items[0].Caption = 'A first'", "Items[0].Checked = True",
                        "Items[1].Caption = 'B second, it''s'#13#10'two lines'", "Items[1].Info = 'Привет'",
                        "Items[1].ProgressValue = 42.5", "Items[1].CaptionFont.Style = [fsBold]",
                        "Items[3].Caption = 'Z fourth'", "Items[3].GraphicLeft.Data = {" KELVO_TEST_PNG "}",
                        "Items[3].NotesFont.Color = clRed" }) },
                { "Categories",
                    Lines({ "Categories.Count = 2", "Categories[0].Text = 'News'", "Categories[0].Id = 1",
                        "Categories[1].Text = 'Tips'", "Categories[1].Id = 2" }) } } }),
    [](const auto& info) { return std::string(info.param.Class + 1); });

// The form designer writes an enumeration by its name; the form loader reads
// it back so.
TEST(DesignerPlugin, EnumerationsAreReadByName)
{
    // Written by hand, because the form builder used in the round trip leaves enumerations out. It
    // has no customwidgets section, so the loader has to know the pager's class from the plugin.
    const QByteArray ui = R"(<ui version="4.0"><widget class="QWidget" name="form">
  <widget class="TVorevAvuLuxSmoothTabPager" name="pager">
   <property name="TabPosition" stdset="0"><enum>KelvoTabPager::tpLeftCenter</enum></property>
  </widget></widget></ui>)";
    std::unique_ptr<QWidget> form = LoadForm(ui);
    ASSERT_TRUE(form);
    auto* pager = form->findChild<TVorevAvuLuxSmoothTabPager*>("pager");
    ASSERT_NE(pager, nullptr);
    // The scope in the form's text, KelvoTabPager, is not the name of the C++ type compared here;
    // the value is found by its key, tpLeftCenter.
    EXPECT_EQ(pager->TabPosition(), TLuxSmoothTabPosition::tpLeftCenter);
}
