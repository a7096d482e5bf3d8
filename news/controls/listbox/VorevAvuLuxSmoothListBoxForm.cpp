// The list box's settings objects and collections as property text, the
// form in which form files keep them: what differs from a fresh list box's.

#include "listbox/VorevAvuLuxSmoothListBox.h"

#include "drawing/VorevAvuLuxSettingsText.h"

#include <memory>

// The schemas' accessors, one line a property.
#define LB_INT(T, Name)                                                                                      \
    .Int(                                                                                                    \
        #Name, [](const T& O) -> qint64 { return O.Name(); }, [](T& O, qint64 V) { O.Set##Name(int(V)); })
// The cast alone would turn 256 into 0, so the range 0 to 255 is handed to the schema along with
// the two accessors. As in the other macros, the property's name in the text is the accessor's
// name turned into a string: renaming an accessor also renames the property, and text saved under
// the old name no longer matches it.
#define LB_BYTE(T, Name)                                                                                     \
    .Int(                                                                                                    \
        #Name, [](const T& O) -> qint64 { return O.Name(); },                                                \
        [](T& O, qint64 V) { O.Set##Name(uint8_t(V)); }, 0, 255)
#define LB_BOOL(T, Name)                                                                                     \
    .Bool(                                                                                                   \
        #Name, [](const T& O) { return O.Name(); }, [](T& O, bool V) { O.Set##Name(V); })
#define LB_TEXT(T, Name)                                                                                     \
    .Text(                                                                                                   \
        #Name, [](const T& O) { return O.Name(); }, [](T& O, const QString& V) { O.Set##Name(V); })
// The getter's result is converted to TColor explicitly, so the lambda returns a TColor whatever
// type the accessor itself gives.
#define LB_COLOR(T, Name)                                                                                    \
    .Color(                                                                                                  \
        #Name, [](const T& O) { return TColor(O.Name()); }, [](T& O, TColor V) { O.Set##Name(V); })
#define LB_DOUBLE(T, Name)                                                                                   \
    .Double(                                                                                                 \
        #Name, [](const T& O) { return O.Name(); }, [](T& O, double V) { O.Set##Name(V); })
// The value travels as a plain int and E turns it back into the enumeration. E has to be the type
// that the setter takes, and Names has to list its enumerators in ordinal order, because no other
// link between name and value is passed.
#define LB_ENUM(T, Name, E, Names)                                                                           \
    .Enum(                                                                                                   \
        #Name, Names, [](const T& O) { return int(O.Name()); }, [](T& O, int V) { O.Set##Name(E(V)); })
// There is no setter: the getter gives a pointer to the object that T already holds, and text is
// applied to that object in place. Schema is an expression such as FillSchema(), evaluated while
// the outer schema is being built, so the inner schema exists first.
#define LB_OBJECT(T, C, Name, Schema)                                                                        \
    .Object<C>(                                                                                              \
        #Name, [](const T& O) { return O.Name(); }, Schema)

namespace {

using TItem = TVorevAvuLuxSmoothListBoxItem;
using TLocation = TVorevAvuLuxSmoothListBoxLocation;
using TCaptionLocation = TVorevAvuLuxSmoothListBoxCaptionLocation;
using TGraphicType = TVorevAvuLuxSmoothListBoxGraphicType;
using TGraphicShow = TVorevAvuLuxSmoothListBoxGraphicShow;
using TLookUpBarPosition = TVorevAvuLuxSmoothListBoxLookUpBarPosition;
using TAppearance = TVorevAvuLuxSmoothListBoxItemAppearance;
using TLookUpBar = TVorevAvuLuxSmoothListBoxLookUpBar;
using TSections = TVorevAvuLuxSmoothListBoxSections;
using THeaderFooter = TVorevAvuLuxSmoothListBoxHeaderFooter;
using TIndicator = TVorevAvuLuxSmoothListBoxIndicator;
using TCategory = TVorevAvuLuxSmoothListBoxCategoryItem;

// The position in the list is the ordinal: entry 0 is plTopLeft, entry 4 plCenterCenter and entry
// 9 plCustom. A new enumerator needs its name at the matching place, since a name put in the
// middle shifts the meaning of those after it.
const QStringList& LocationNames()
{
    static const QStringList names { "plTopLeft", "plTopCenter", "plTopRight", "plCenterLeft",
        "plCenterCenter", "plCenterRight", "plBottomLeft", "plBottomCenter", "plBottomRight", "plCustom" };
    return names;
}

// The same ten places as LocationNames under the cp prefix. The header and footer captions use
// these names, while an item's notes and progress bar use the pl names, so the two lists are not
// interchangeable in form text.
const QStringList& CaptionLocationNames()
{
    static const QStringList names { "cpTopLeft", "cpTopCenter", "cpTopRight", "cpCenterLeft",
        "cpCenterCenter", "cpCenterRight", "cpBottomLeft", "cpBottomCenter", "cpBottomRight", "cpCustom" };
    return names;
}

// An item's left and right graphics both use this list. gtNone comes last, at ordinal 9, so it is
// not the value that a zero stands for; zero is gtCheckBox.
const QStringList& GraphicTypeNames()
{
    static const QStringList names { "gtCheckBox", "gtRadio", "gtButton", "gtImage", "gtDetailImage",
        "gtCommonImage", "gtCommonDetailImage", "gtSmoothButton", "gtDropDownButton", "gtNone" };
    return names;
}

// Ordinals 0 to 3, for the left and the right graphic alike.
const QStringList& GraphicShowNames()
{
    static const QStringList names { "gsAlways", "gsSelected", "gsEnabled", "gsNever" };
    return names;
}

const QStringList& LookUpBarPositionNames()
{
    static const QStringList names { "pLeft", "pRight" };
    return names;
}

// The schema is built at the first call and the same object is returned from then on, so callers
// may keep the reference. Each macro line begins with a dot and continues one chained expression,
// which is why only the last entry ends in a semicolon; an entry added at the end has to take the
// semicolon over.
const TSettingsSchema<TAppearance>& AppearanceSchema()
{
    // clang-format off
    static const TSettingsSchema<TAppearance> schema = TSettingsSchema<TAppearance>()
        LB_OBJECT(TAppearance, TGDIPFill, Fill, FillSchema())
        LB_OBJECT(TAppearance, TGDIPFill, FillSelected, FillSchema())
        LB_OBJECT(TAppearance, TGDIPFill, FillDisabled, FillSchema())
        LB_OBJECT(TAppearance, TGDIPProgress, ProgressAppearance, ProgressAppearanceSchema())
        LB_OBJECT(TAppearance, TGDIPButton, ButtonAppearance, ButtonAppearanceSchema())
        LB_INT(TAppearance, VerticalSpacing)
        LB_INT(TAppearance, HorizontalSpacing)
        LB_INT(TAppearance, Height);
    // clang-format on
    return schema;
}

// The type is written ::HatchStyle because the property has the same name: the plain word gives
// the accessors and the property name, the qualified one the enumeration to cast to. Both
// opacities are limited to a byte, while Spacing passes no range to the schema.
const TSettingsSchema<TLookUpBar>& LookUpBarSchema()
{
    // clang-format off
    static const TSettingsSchema<TLookUpBar> schema = TSettingsSchema<TLookUpBar>()
        LB_OBJECT(TLookUpBar, TFont, Font, FontSchema())
        LB_OBJECT(TLookUpBar, TFont, DisabledFont, FontSchema())
        LB_INT(TLookUpBar, Spacing)
        LB_COLOR(TLookUpBar, Color)
        LB_COLOR(TLookUpBar, ColorTo)
        LB_ENUM(TLookUpBar, GradientType, TLuxGradientType, LuxGradientTypeNames)
        LB_ENUM(TLookUpBar, HatchStyle, ::HatchStyle, HatchStyleNames)
        LB_BYTE(TLookUpBar, Opacity)
        LB_BYTE(TLookUpBar, OpacityTo)
        LB_BOOL(TLookUpBar, Numeric)
        LB_BOOL(TLookUpBar, Visible)
        LB_ENUM(TLookUpBar, Position, TLookUpBarPosition, LookUpBarPositionNames)
        LB_BOOL(TLookUpBar, OnTop)
        LB_BOOL(TLookUpBar, AutoSize)
        LB_BOOL(TLookUpBar, Rotated);
    // clang-format on
    return schema;
}

// Describes one settings object shared by the whole list, not one per section. BorderWidth is a
// plain integer without a range here; the two opacities carry the byte range.
const TSettingsSchema<TSections>& SectionsSchema()
{
    // clang-format off
    static const TSettingsSchema<TSections> schema = TSettingsSchema<TSections>()
        LB_OBJECT(TSections, TFont, Font, FontSchema())
        LB_BOOL(TSections, Visible)
        LB_ENUM(TSections, GradientType, TLuxGradientType, LuxGradientTypeNames)
        LB_ENUM(TSections, HatchStyle, ::HatchStyle, HatchStyleNames)
        LB_COLOR(TSections, BorderColor)
        LB_INT(TSections, BorderWidth)
        LB_COLOR(TSections, Color)
        LB_COLOR(TSections, ColorTo)
        LB_BYTE(TSections, Opacity)
        LB_BYTE(TSections, OpacityTo);
    // clang-format on
    return schema;
}

// Caption, Visible and Height are the list box's Header... and Footer...
// properties.
const TSettingsSchema<THeaderFooter>& HeaderFooterSchema()
{
    // clang-format off
    static const TSettingsSchema<THeaderFooter> schema = TSettingsSchema<THeaderFooter>()
        LB_OBJECT(THeaderFooter, TGDIPFill, Fill, FillSchema())
        LB_OBJECT(THeaderFooter, TFont, Font, FontSchema())
        LB_COLOR(THeaderFooter, CaptionURLColor)
        LB_COLOR(THeaderFooter, CaptionShadowColor)
        LB_INT(THeaderFooter, CaptionShadowOffset)
        LB_ENUM(THeaderFooter, CaptionLocation, TCaptionLocation, CaptionLocationNames)
        LB_INT(THeaderFooter, CaptionLeft)
        LB_INT(THeaderFooter, CaptionTop);
    // clang-format on
    return schema;
}

// A single Opacity goes with both Color and ColorTo here, where the lookup bar and the sections
// have an OpacityTo as well.
const TSettingsSchema<TIndicator>& IndicatorSchema()
{
    // clang-format off
    static const TSettingsSchema<TIndicator> schema = TSettingsSchema<TIndicator>()
        LB_BOOL(TIndicator, Visible)
        LB_COLOR(TIndicator, Color)
        LB_COLOR(TIndicator, ColorTo)
        LB_BYTE(TIndicator, Opacity)
        LB_ENUM(TIndicator, GradientType, TLuxGradientType, LuxGradientTypeNames)
        LB_ENUM(TIndicator, HatchStyle, ::HatchStyle, HatchStyleNames)
        LB_BOOL(TIndicator, Fade)
        LB_INT(TIndicator, Width);
    // clang-format on
    return schema;
}

// Describes one category; the collection around it is handled by CategoriesText and
// SetCategoriesText, which both pass this schema, so a property added here is written and read
// alike.
const TSettingsSchema<TCategory>& CategorySchema()
{
    // clang-format off
    static const TSettingsSchema<TCategory> schema = TSettingsSchema<TCategory>()
        LB_TEXT(TCategory, Text)
        LB_TEXT(TCategory, LookupText)
        LB_INT(TCategory, Id)
        LB_INT(TCategory, ImageIndex)
        LB_INT(TCategory, Tag);
    // clang-format on
    return schema;
}

// The collection names are used for both writing and reading, so the two directions cannot drift
// apart. Changing one makes text saved under the old name stop matching.
const QString kItems = QStringLiteral("Items");
const QString kCategories = QStringLiteral("Categories");

} // namespace

// Items' fonts and pictures are shared until changed: they are read
// without taking a copy, and copied only when the text changes them.
const TSettingsSchema<TVorevAvuLuxSmoothListBoxItem>& TVorevAvuLuxSmoothListBox::ItemTextSchema()
{
    // The lambda runs once, at the first call, and its result is kept. The item list and the
    // default item both use this schema, so a property added here appears in the text of both. The
    // five objects at the end take two getters each: the first looks at the field directly and the
    // second goes through the accessor that gives the item its own copy. Swapping them would make
    // merely saving a form copy every font and picture.
    static const TSettingsSchema<TItem> schema = [] {
        TSettingsSchema<TItem> s;
        // clang-format off
        s
            LB_TEXT(TItem, Caption)
            LB_BOOL(TItem, Checked)
            LB_BOOL(TItem, Enabled)
            LB_BOOL(TItem, Visible)
            LB_INT(TItem, Indent)
            LB_BOOL(TItem, Splitter)
            LB_ENUM(TItem, CaptionAlignment, TAlignment, AlignmentNames)
            LB_TEXT(TItem, Notes)
            LB_COLOR(TItem, NotesURLColor)
            LB_COLOR(TItem, NotesShadowColor)
            LB_INT(TItem, NotesShadowOffset)
            LB_ENUM(TItem, NotesLocation, TLocation, LocationNames)
            LB_INT(TItem, NotesLeft)
            LB_INT(TItem, NotesTop)
            LB_TEXT(TItem, Info)
            LB_TEXT(TItem, Hint)
            LB_TEXT(TItem, AccessibleDescription)
            LB_INT(TItem, GraphicLeftMargin)
            LB_INT(TItem, GraphicRightMargin)
            LB_ENUM(TItem, GraphicLeftType, TGraphicType, GraphicTypeNames)
            LB_ENUM(TItem, GraphicRightType, TGraphicType, GraphicTypeNames)
            LB_ENUM(TItem, GraphicLeftShow, TGraphicShow, GraphicShowNames)
            LB_ENUM(TItem, GraphicRightShow, TGraphicShow, GraphicShowNames)
            LB_INT(TItem, GraphicLeftWidth)
            LB_INT(TItem, GraphicLeftHeight)
            LB_INT(TItem, GraphicRightWidth)
            LB_INT(TItem, GraphicRightHeight)
            LB_INT(TItem, Tag)
            LB_INT(TItem, CaptionMargin)
            LB_BOOL(TItem, Selected)
            LB_INT(TItem, CategoryID)
            LB_DOUBLE(TItem, ProgressMinimum)
            LB_DOUBLE(TItem, ProgressMaximum)
            LB_DOUBLE(TItem, ProgressValue)
            LB_ENUM(TItem, ProgressPosition, TLocation, LocationNames)
            LB_INT(TItem, ProgressHeight)
            LB_INT(TItem, ProgressWidth)
            LB_INT(TItem, ProgressMargin)
            LB_BOOL(TItem, ProgressVisible)
            LB_INT(TItem, ProgressLeft)
            LB_INT(TItem, ProgressTop)
            LB_COLOR(TItem, ButtonColor)
            LB_COLOR(TItem, ButtonBevelColor)
            LB_BOOL(TItem, ButtonBevel)
            LB_BOOL(TItem, ButtonShadow)
            LB_TEXT(TItem, ButtonCaption)
            LB_INT(TItem, Level)
            LB_BOOL(TItem, Expanded);
        // clang-format on
        s.Object<TLuxGDIPPicture>(
             "GraphicLeft", [](const TItem& I) { return I.FGraphicLeft.get(); }, PictureSchema(),
             [](TItem& I) { return I.GraphicLeft(); })
            .Object<TLuxGDIPPicture>(
                "GraphicRight", [](const TItem& I) { return I.FGraphicRight.get(); }, PictureSchema(),
                [](TItem& I) { return I.GraphicRight(); })
            .Object<TFont>(
                "CaptionFont", [](const TItem& I) { return I.FCaptionFont.get(); }, FontSchema(),
                [](TItem& I) { return I.CaptionFont(); })
            .Object<TFont>(
                "InfoFont", [](const TItem& I) { return I.FInfoFont.get(); }, FontSchema(),
                [](TItem& I) { return I.InfoFont(); })
            .Object<TFont>(
                "NotesFont", [](const TItem& I) { return I.FNotesFont.get(); }, FontSchema(),
                [](TItem& I) { return I.NotesFont(); });
        return s;
    }();
    return schema;
}

// The settings objects compared with fresh ones made alone (a fresh list
// box's are as they are made).
#define LB_SETTINGS_TEXT(Name, Field, Schema, Make)                                                          \
    QStringList TVorevAvuLuxSmoothListBox::Name##Text() const                                                \
    {                                                                                                        \
        return SettingsToText(Schema, *Field, *Make());                                                      \
    }                                                                                                        \
    void TVorevAvuLuxSmoothListBox::Set##Name##Text(const QStringList& Lines)                                \
    {                                                                                                        \
        ReportSettingsText(this, #Name, ApplySettingsText(Schema, *Field, Lines, Make));                     \
    }

// Each use defines a pair, here FillText and SetFillText, and the name also labels any error
// reported. Make is called anew for every read or write, and the object it gives lives until that
// call has finished. It has to build the same class as the field with its constructor's values, or
// unchanged settings would be written as changed. A comma in the lambda outside parentheses would
// be taken as the start of another macro argument.
LB_SETTINGS_TEXT(Fill, FFill, FillSchema(), [] { return std::make_unique<TGDIPFill>(); })
LB_SETTINGS_TEXT(ItemAppearance, FItemAppearance, AppearanceSchema(),
    [] { return std::make_unique<TAppearance>(nullptr); })
LB_SETTINGS_TEXT(
    LookupBar, FLookupBar, LookUpBarSchema(), [] { return std::make_unique<TLookUpBar>(nullptr); })
LB_SETTINGS_TEXT(Sections, FSections, SectionsSchema(), [] { return std::make_unique<TSections>(); })
LB_SETTINGS_TEXT(
    Header, FHeader, HeaderFooterSchema(), [] { return std::make_unique<THeaderFooter>(nullptr); })
LB_SETTINGS_TEXT(
    Footer, FFooter, HeaderFooterSchema(), [] { return std::make_unique<THeaderFooter>(nullptr); })
LB_SETTINGS_TEXT(ScrollIndicator, FScrollIndicator, IndicatorSchema(),
    [] { return std::make_unique<TIndicator>(nullptr); })
LB_SETTINGS_TEXT(ItemImage, FItemImage, PictureSchema(), [] { return std::make_unique<TLuxGDIPPicture>(); })
LB_SETTINGS_TEXT(
    DetailItemImage, FDetailItemImage, PictureSchema(), [] { return std::make_unique<TLuxGDIPPicture>(); })

QStringList TVorevAvuLuxSmoothListBox::DefaultItemText() const
{
    // A whole list box is made just for its untouched default item. It has no parent, is never
    // shown and goes away on return, after the text has been built.
    TVorevAvuLuxSmoothListBox fresh;
    return SettingsToText(ItemTextSchema(), *FDefaultItem, *fresh.FDefaultItem);
}
void TVorevAvuLuxSmoothListBox::SetDefaultItemText(const QStringList& Lines)
{
    // Two extra list boxes serve here: fresh supplies the unchanged default item to compare with,
    // and scratch takes a trial read. They are separate because the trial alters its item.
    TVorevAvuLuxSmoothListBox fresh;
    TVorevAvuLuxSmoothListBox scratch;
    QString error;
    try {
        // Parsing is inside the try too, so an EReadError raised for the lines themselves is
        // reported in the same way as one raised for a property.
        const QList<TStreamProperty> props = ReadPropertyText(Lines);
        // The trial read comes first so that bad text leaves the real default item alone. If the
        // third of five properties raises an error, the first two have changed only the scratch
        // item, and neither the read below nor Changed is reached.
        ItemTextSchema().Read(*scratch.FDefaultItem, *fresh.FDefaultItem, props, QString());
        // Repeats the read with the same properties and the same fresh item, now on the real
        // default item.
        ItemTextSchema().Read(*FDefaultItem, *fresh.FDefaultItem, props, QString());
        Changed();
    } catch (const EReadError& e) {
        error = e.Message();
    }
    // Reached on success as well as after an error; error holds a message only when a read raised
    // one. Exceptions other than EReadError leave the method before this point.
    ReportSettingsText(this, "DefaultItem", error);
}

// Items are compared with the items a fresh list box makes at their
// places (whose captions count up: "Item 0", "Item 1", ...), so items left
// as they were made write only their count.
namespace {

// The fresh list's items are never laid out (a layout per item made would
// make a long list quadratic).
auto FreshItemAt(TVorevAvuLuxSmoothListBoxItems& Fresh)
{
    // The update is opened here, before the first item is added, and stays open for as long as the
    // fresh list lives. The returned function holds a reference to Fresh, so the list must outlive
    // it; the callers keep it as a local variable declared before the call.
    Fresh.BeginUpdate();
    return [&Fresh](int Index) {
        // Adds just enough items to reach the index: asking an empty list for 3 adds four, at
        // places 0 to 3, and asking for 1 afterwards adds none. Items made earlier stay, so going
        // through a list of n items adds n in all, not n for each lookup.
        while (Fresh.Count() <= Index)
            Fresh.Add();
        return Fresh.Items(Index);
    };
}

// The index is ignored and one category, made at the first request, stands for every place. That
// suits defaults that do not depend on the place; a value that Add gave differently to later
// categories would count as changed. Fresh is held by reference here too and must outlive the
// returned function.
auto FreshCategoryAt(TVorevAvuLuxSmoothListBoxCategoryItems& Fresh)
{
    return [&Fresh](int) {
        if (Fresh.Count() == 0)
            Fresh.Add();
        return Fresh.Items(0);
    };
}

} // namespace

// The comparison goes by place, not by the history of an item. If "Item 1" is deleted from a list
// of three, "Item 2" moves to place 1, where the fresh caption is "Item 1", so its caption is now
// written.
QStringList TVorevAvuLuxSmoothListBox::ItemsText() const
{
    TVorevAvuLuxSmoothListBox fresh;
    return CollectionToText(ItemTextSchema(), kItems, *FItems, FreshItemAt(*fresh.FItems));
}

// The last argument is an item from the fresh list's FDefaultItems, a different collection from
// the one that FreshItemAt fills. Adding it therefore neither shifts nor alters the items used for
// comparison, and it does not matter which of the two arguments is evaluated first.
void TVorevAvuLuxSmoothListBox::SetItemsText(const QStringList& Lines)
{
    TVorevAvuLuxSmoothListBox fresh;
    ReportSettingsText(this, "Items",
        ApplyCollectionText(ItemTextSchema(), kItems, *FItems, Lines, FreshItemAt(*fresh.FItems),
            *fresh.FDefaultItems->Add()));
}

QStringList TVorevAvuLuxSmoothListBox::CategoriesText() const
{
    // Categories need no list box around them: the collection is made alone with a null owner,
    // which is cheaper than the fresh list box that ItemsText makes.
    TVorevAvuLuxSmoothListBoxCategoryItems fresh(nullptr);
    return CollectionToText(CategorySchema(), kCategories, *FCategories, FreshCategoryAt(fresh));
}

void TVorevAvuLuxSmoothListBox::SetCategoriesText(const QStringList& Lines)
{
    // The spare category comes from a second collection because FreshCategoryAt hands out the same
    // object for every place. If the two shared one collection, the spare could be that very
    // object, and a change to it would alter the defaults for all categories.
    TVorevAvuLuxSmoothListBoxCategoryItems fresh(nullptr);
    TVorevAvuLuxSmoothListBoxCategoryItems scratch(nullptr);
    ReportSettingsText(this, "Categories",
        ApplyCollectionText(
            CategorySchema(), kCategories, *FCategories, Lines, FreshCategoryAt(fresh), *scratch.Add()));
}
