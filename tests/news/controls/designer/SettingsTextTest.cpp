// The controls' settings objects as the string-list properties form files
// keep: nothing for an untouched control, the designer's defaults for a
// placed one, values on top of the defaults, and text that does not read
// changing nothing and saying why.
#include "button/VorevAvuLuxSmoothButton.h"
#include "classlib/ComponentStreamText.h"
#include "drawing/VorevAvuGDIPFill.h"
#include "drawing/VorevAvuLuxSmoothGDIPPicture.h"
#include "listbox/VorevAvuLuxSmoothListBox.h"
#include "tabpager/VorevAvuLuxSmoothTabPager.h"

#include "TestPicture.h"

#include <QImage>
#include <QMetaProperty>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<QWidget> MakeControl(const QString& Class, QWidget* Parent = nullptr)
{
    if (Class == "TVorevAvuLuxSmoothListBox")
        return std::make_unique<TVorevAvuLuxSmoothListBox>(Parent);
    if (Class == "TVorevAvuLuxSmoothButton")
        return std::make_unique<TVorevAvuLuxSmoothButton>(Parent);
    if (Class == "TVorevAvuLuxSmoothTabPager")
        return std::make_unique<TVorevAvuLuxSmoothTabPager>(Parent);
    return std::make_unique<TVorevAvuLuxSmoothTabPage>(Parent);
}

const char* const kClasses[] = { "TVorevAvuLuxSmoothListBox", "TVorevAvuLuxSmoothButton",
    "TVorevAvuLuxSmoothTabPager", "TVorevAvuLuxSmoothTabPage" };

// The string-list properties of a control.
QList<QByteArray> TextProperties(const QObject* Control)
{
    QList<QByteArray> names;
    const QMetaObject* meta = Control->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i)
        if (meta->property(i).typeId() == QMetaType::QStringList)
            names.append(meta->property(i).name());
    return names;
}

// The program's warnings while it lives.
struct TWarnings {
    TWarnings()
    {
        Seen().clear();
        FOld = qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext&, const QString& Text) {
            if (Type == QtWarningMsg)
                Seen().append(Text);
        });
    }
    ~TWarnings() { qInstallMessageHandler(FOld); }
    static QStringList& Seen()
    {
        static QStringList seen;
        return seen;
    }
    QtMessageHandler FOld;
};

} // namespace

// An untouched control writes none of its settings objects, even inside a
// form whose font is not the controls' own (the button follows it).
TEST(SettingsText, AnUntouchedControlWritesNothing)
{
    TCustomControl form;
    form.Font()->SetName("DejaVu Serif");
    form.Font()->SetSize(15);
    for (const char* cls : kClasses) {
        for (QWidget* parent : { static_cast<QWidget*>(nullptr), static_cast<QWidget*>(&form) }) {
            const std::unique_ptr<QWidget> control = MakeControl(cls, parent);
            if (auto* button = qobject_cast<TVorevAvuLuxSmoothButton*>(control.get()); button && parent) {
                ASSERT_EQ(button->Appearance()->Font()->Name(), "DejaVu Serif");
            }
            const QList<QByteArray> names = TextProperties(control.get());
            // The pager's settings are all scalar properties.
            EXPECT_EQ(names.isEmpty(), QByteArray(cls) == "TVorevAvuLuxSmoothTabPager") << cls;
            for (const QByteArray& name : names)
                EXPECT_EQ(control->property(name).toStringList(), QStringList()) << cls << "." << name.data();
        }
    }
}

// What the designer gives a placed control is text to write, so the form
// keeps it.
TEST(SettingsText, TheDesignersDefaultsAreWritten)
{
    TVorevAvuLuxSmoothListBox list;
    list.SetDesignerPlaced(true);
    EXPECT_EQ(list.property("Items").toStringList(), QStringList { "Items.Count = 21" });
    // The header's 10-point font, its colours in the design style.
    const QStringList header = list.property("Header").toStringList();
    EXPECT_TRUE(header.contains("Font.Height = -13")) << header.join(" | ").toStdString();
    EXPECT_TRUE(header.filter("Fill.Color = ").size() == 1) << header.join(" | ").toStdString();

    TVorevAvuLuxSmoothListBox loaded;
    const QList<QByteArray> names = TextProperties(&list);
    for (const QByteArray& name : names)
        loaded.setProperty(name, list.property(name));
    for (const QByteArray& name : names)
        EXPECT_EQ(loaded.property(name), list.property(name)) << name.data();
    EXPECT_EQ(loaded.Items()->Count(), 21);
    EXPECT_EQ(loaded.Header()->Font()->Size(), 10);
    EXPECT_EQ(loaded.Header()->Font()->Color(), list.Header()->Font()->Color());
    EXPECT_EQ(loaded.Header()->Fill()->Color(), list.Header()->Fill()->Color());
}

namespace {

struct TOnTop {
    const char* Class;
    const char* Property;
    QStringList First, Second;
};

void PrintTo(const TOnTop& C, std::ostream* Os)
{
    *Os << C.Class << "." << C.Property;
}

class OnTopOfTheDefaults : public ::testing::TestWithParam<TOnTop> { };

} // namespace

// Text is applied on top of a fresh object's values: what the second text
// leaves out goes back to its default, so reading it back gives the second
// text alone.
TEST_P(OnTopOfTheDefaults, WhatIsNotListedReturnsToItsDefault)
{
    const TOnTop& c = GetParam();
    const std::unique_ptr<QWidget> control = MakeControl(c.Class);
    ASSERT_TRUE(control->setProperty(c.Property, c.First));
    ASSERT_EQ(control->property(c.Property).toStringList(), c.First);
    ASSERT_TRUE(control->setProperty(c.Property, c.Second));
    EXPECT_EQ(control->property(c.Property).toStringList(), c.Second);
    ASSERT_TRUE(control->setProperty(c.Property, QStringList()));
    EXPECT_EQ(control->property(c.Property).toStringList(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Objects, OnTopOfTheDefaults,
    ::testing::Values(TOnTop { "TVorevAvuLuxSmoothListBox", "LookupBar",
                          { "Font.Height = -20", "Color = clRed", "Opacity = 50" }, { "Opacity = 60" } },
        TOnTop { "TVorevAvuLuxSmoothListBox", "Fill",
            { "Color = clRed", "Picture.Data = {" KELVO_TEST_PNG "}", "Rounding = 4" },
            { "ColorTo = clBlue" } },
        TOnTop { "TVorevAvuLuxSmoothListBox", "ItemAppearance",
            { "Fill.Color = clRed", "ButtonAppearance.Font.Style = [fsBold]", "Height = 50" },
            { "ProgressAppearance.Font.Name = 'DejaVu Sans'" } },
        TOnTop { "TVorevAvuLuxSmoothListBox", "Items",
            { "Items.Count = 3", "Items[1].Caption = 'x'", "Items[2].InfoFont.Color = clRed" },
            { "Items.Count = 2", "Items[0].Notes = 'y'" } },
        TOnTop { "TVorevAvuLuxSmoothButton", "Appearance", { "Font.Color = clRed", "Layout = blNone" },
            { "Spacing = 1" } },
        // Empty: the button takes its parent's font again.
        TOnTop { "TVorevAvuLuxSmoothButton", "Font", { "Height = -20", "Style = [fsItalic]" },
            { "Name = 'DejaVu Sans'" } },
        TOnTop { "TVorevAvuLuxSmoothTabPage", "TabAppearance",
            { "Appearance.Layout = blNone", "Status.Caption = '3'", "Shadow = True" },
            { "Bevel = False" } }));

namespace {

struct TBadText {
    const char* Class;
    const char* Property;
    QStringList Good, Bad;
    const char* Why;
};

void PrintTo(const TBadText& C, std::ostream* Os)
{
    *Os << C.Class << "." << C.Property << ": " << C.Why;
}

class TextThatDoesNotRead : public ::testing::TestWithParam<TBadText> { };

} // namespace

// Text that does not read leaves the object as it was, whatever part of it
// did read, and the warning names the control, the property and the fault.
TEST_P(TextThatDoesNotRead, ChangesNothingAndSaysWhy)
{
    const TBadText& c = GetParam();
    const std::unique_ptr<QWidget> control = MakeControl(c.Class);
    control->setObjectName("Control1");
    ASSERT_TRUE(control->setProperty(c.Property, c.Good));
    ASSERT_EQ(control->property(c.Property).toStringList(), c.Good);
    TWarnings warnings;
    control->setProperty(c.Property, c.Bad);
    EXPECT_EQ(control->property(c.Property).toStringList(), c.Good);
    ASSERT_EQ(TWarnings::Seen().size(), 1) << TWarnings::Seen().join("\n").toStdString();
    const QString warning = TWarnings::Seen().first();
    EXPECT_TRUE(warning.startsWith(QStringLiteral("%1 of Control1 was left as it was: ").arg(c.Property)))
        << warning.toStdString();
    EXPECT_TRUE(warning.contains(QLatin1String(c.Why))) << warning.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Objects, TextThatDoesNotRead,
    ::testing::Values(
        TBadText { "TVorevAvuLuxSmoothListBox", "Fill", { "Color = clRed" },
            { "GradientType = gtSolid", "Opacity = 300" }, "Invalid value for property Opacity" },
        TBadText { "TVorevAvuLuxSmoothListBox", "Fill", { "Color = clRed" }, { "Colour = clBlue" },
            "Property Colour does not exist" },
        TBadText { "TVorevAvuLuxSmoothListBox", "ItemAppearance", { "Height = 40" },
            { "Height = 50", "Fill.GradientType = gtNope" }, "Invalid value for property Fill.GradientType" },
        TBadText { "TVorevAvuLuxSmoothListBox", "ItemAppearance", { "Height = 40" },
            { "Fill.Color = clRed", "Height = 'tall'" }, "Invalid value for property Height" },
        TBadText { "TVorevAvuLuxSmoothListBox", "LookupBar", { "Opacity = 10" }, { "Opacity = 256" },
            "Invalid value for property Opacity" },
        TBadText { "TVorevAvuLuxSmoothListBox", "LookupBar", { "Opacity = 10" },
            { "Font.Style = [fsBold, fsNope]" }, "Invalid value for property Font.Style" },
        TBadText { "TVorevAvuLuxSmoothListBox", "Items", { "Items.Count = 2" },
            { "Items.Count = 2", "Items[2].Caption = 'x'" }, "Items.Count is 2, but item 2 is given" },
        TBadText { "TVorevAvuLuxSmoothListBox", "Items", { "Items.Count = 2" },
            { "Items.Count = 3", "Items[0].Nope = 1" }, "Property Items[0].Nope does not exist" },
        TBadText { "TVorevAvuLuxSmoothListBox", "Items", { "Items.Count = 2" },
            { "Items.Count = 3", "Items[1].Caption = 'ok'", "Items[2].Caption = 5" },
            "Invalid value for property Items[2].Caption" },
        TBadText { "TVorevAvuLuxSmoothListBox", "Items", { "Items.Count = 2" }, { "Items.Count = 100001" },
            "0 to 100000 items" },
        TBadText { "TVorevAvuLuxSmoothListBox", "Items", { "Items.Count = 2" }, { "Count = 3" },
            "Property Count does not exist" },
        TBadText { "TVorevAvuLuxSmoothListBox", "Categories", { "Categories.Count = 1" },
            { "Categories.Count = -1" }, "Invalid value for property Categories.Count" },
        TBadText { "TVorevAvuLuxSmoothButton", "Appearance", { "Spacing = 5" },
            { "Layout = blPictureTop", "Spacing = 'x'" }, "Invalid value for property Spacing" },
        TBadText { "TVorevAvuLuxSmoothButton", "Font", { "Name = 'DejaVu Sans'" },
            { "Height = -20", "Style = [fsBold, fsNope]" }, "Invalid value for property Style" },
        TBadText { "TVorevAvuLuxSmoothButton", "Picture", { "Data = {" KELVO_TEST_PNG "}" },
            { "Data = 'png'" }, "Invalid value for property Data" },
        TBadText { "TVorevAvuLuxSmoothTabPage", "TabAppearance", { "Bevel = False" },
            { "Shadow = True", "Status.Caption = 'open" }, "Property text line 2" },
        TBadText { "TVorevAvuLuxSmoothTabPage", "PageAppearance", { "Opacity = 10" },
            { "Opacity = 20", "Opacity = 30" }, "Property text line 2" }));

// A new fill shows at once: the list box is painted with it.
TEST(SettingsText, ANewFillIsPainted)
{
    TVorevAvuLuxSmoothListBox list;
    list.resize(120, 120);
    list.LookupBar()->SetVisible(false);
    list.setProperty("HeaderVisible", false);
    list.setProperty("FooterVisible", false);
    const QPoint middle(60, 60);
    EXPECT_NE(list.grab().toImage().pixelColor(middle), QColor(Qt::red));
    list.setProperty(
        "Fill", QStringList { "Color = clRed", "GradientType = gtSolid", "BorderColor = clNone" });
    EXPECT_EQ(list.grab().toImage().pixelColor(middle), QColor(Qt::red));
    list.setProperty(
        "Fill", QStringList { "Color = clBlue", "GradientType = gtSolid", "BorderColor = clNone" });
    EXPECT_EQ(list.grab().toImage().pixelColor(middle), QColor(Qt::blue));
}

// A fill whose owner starts it other than a fresh fill is written and read
// against that start, its pictures too: a value equal to a fresh fill's is
// written when the start differs, and what the text leaves out is the
// start's.
TEST(SettingsText, AFillIsWrittenAndReadAgainstItsOwnersStart)
{
    TGDIPFill start;
    start.SetColor(clRed);
    start.SetOpacity(100);
    start.Picture()->SetData(QByteArray::fromHex(KELVO_TEST_PNG));

    TGDIPFill fill;
    fill.Assign(&start);
    fill.SetColor(clSilver); // a fresh fill's colour
    fill.Picture()->Assign(nullptr);
    fill.SetColorTo(clBlue);
    QList<TStreamProperty> out;
    fill.WriteStreamProperties(out, QString(), &start);
    EXPECT_EQ(
        WritePropertyText(out), QStringList({ "Color = clSilver", "ColorTo = clBlue", "Picture.Data = {}" }));

    TGDIPFill back;
    back.ReadStreamProperties({ { "ColorTo", TStreamValue::Ident("clBlue") } }, QString(), &start);
    EXPECT_EQ(back.Color(), clRed);
    EXPECT_EQ(back.Opacity(), 100);
    EXPECT_EQ(back.ColorTo(), clBlue);
    EXPECT_EQ(back.Picture()->Data(), QByteArray::fromHex(KELVO_TEST_PNG));
    back.ReadStreamProperties(out, QString(), &start);
    EXPECT_EQ(back.Color(), clSilver);
    EXPECT_TRUE(back.Picture()->Empty());
    EXPECT_EQ(back.Opacity(), 100);
}
