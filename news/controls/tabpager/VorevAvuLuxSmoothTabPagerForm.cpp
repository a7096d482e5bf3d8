// A page's fill and tab look as property text, the form in which form files
// keep them: what differs from a fresh page's.

#include "tabpager/VorevAvuLuxSmoothTabPager.h"

#include "drawing/VorevAvuGDIPDrawHelpers.h"
#include "drawing/VorevAvuLuxSettingsText.h"
#include "drawing/VorevAvuLuxSmoothGDIPPicture.h"

#include <memory>

namespace {

// Ties each text name to a getter and a setter of the badge. The names are what the saved text is
// matched by, so renaming one cuts it off from text already stored.
const TSettingsSchema<TLuxSmoothBadgeSettings>& BadgeSchema()
{
    using B = TLuxSmoothBadgeSettings;
    // Built on the first call and shared afterwards; the returned reference stays good until the
    // program ends.
    static const TSettingsSchema<B> schema = [] {
        TSettingsSchema<B> s;
        // Whole numbers pass through the schema as qint64 and are narrowed to int in the setters.
        // The nested Appearance has a getter but no setter: its own schema deals with the fields
        // inside it.
        s.Int(
             "OffsetTop", [](const B& O) { return O.OffsetTop(); },
             [](B& O, qint64 V) { O.SetOffsetTop(int(V)); })
            .Int(
                "OffsetLeft", [](const B& O) { return O.OffsetLeft(); },
                [](B& O, qint64 V) { O.SetOffsetLeft(int(V)); })
            .Bool(
                "Visible", [](const B& O) { return O.Visible(); }, [](B& O, bool V) { O.SetVisible(V); })
            .Text(
                "Caption", [](const B& O) { return O.Caption(); },
                [](B& O, const QString& V) { O.SetCaption(V); })
            .Object<TGDIPStatus>(
                "Appearance", [](const B& O) { return O.Appearance(); }, StatusAppearanceSchema());
        return s;
    }();
    return schema;
}

// The tab colours are the page's Tab... properties.
const TSettingsSchema<TLuxSmoothTabAppearance>& TabAppearanceSchema()
{
    using A = TLuxSmoothTabAppearance;
    static const TSettingsSchema<A> schema = [] {
        TSettingsSchema<A> s;
        // The schemas nest: Status leads to BadgeSchema, which leads on to the status appearance,
        // so a field there lies two objects below the tab appearance.
        s.Object<TGDIPButton>(
             "Appearance", [](const A& O) { return O.Appearance(); }, ButtonAppearanceSchema())
            .Object<TLuxSmoothBadgeSettings>(
                "Status", [](const A& O) { return O.Status(); }, BadgeSchema())
            .Object<TLuxGDIPPicture>(
                "Picture", [](const A& O) { return O.Picture(); }, PictureSchema())
            .Bool(
                "Bevel", [](const A& O) { return O.Bevel(); }, [](A& O, bool V) { O.SetBevel(V); })
            .Color(
                "BevelColor", [](const A& O) { return O.BevelColor(); },
                [](A& O, TColor V) { O.SetBevelColor(V); })
            .Bool(
                "Shadow", [](const A& O) { return O.Shadow(); }, [](A& O, bool V) { O.SetShadow(V); })
            .Int(
                "HorizontalSpacing", [](const A& O) { return O.HorizontalSpacing(); },
                [](A& O, qint64 V) { O.SetHorizontalSpacing(int(V)); })
            .Int(
                "VerticalSpacing", [](const A& O) { return O.VerticalSpacing(); },
                [](A& O, qint64 V) { O.SetVerticalSpacing(int(V)); });
        return s;
    }();
    return schema;
}

} // namespace

QStringList TVorevAvuLuxSmoothTabPage::PageAppearanceText() const
{
    // The default-built fill is the baseline for the comparison. It must match the one made in
    // SetPageAppearanceText, since a value left out of the text can only be recovered from there.
    return SettingsToText(FillSchema(), *FPageAppearance, TGDIPFill());
}

void TVorevAvuLuxSmoothTabPage::SetPageAppearanceText(const QStringList& Lines)
{
    // ApplySettingsText works on the page's existing fill object, with a factory for fresh ones.
    // Its result goes straight to ReportSettingsText, together with the page and the property
    // name.
    ReportSettingsText(this, "PageAppearance", ApplySettingsText(FillSchema(), *FPageAppearance, Lines, [] {
        return std::make_unique<TGDIPFill>();
    }));
}

QStringList TVorevAvuLuxSmoothTabPage::TabAppearanceText() const
{
    // The baseline is built with nullptr, exactly as in the factory of SetTabAppearanceText;
    // change the two together.
    return SettingsToText(TabAppearanceSchema(), *FTabAppearance, TLuxSmoothTabAppearance(nullptr));
}

void TVorevAvuLuxSmoothTabPage::SetTabAppearanceText(const QStringList& Lines)
{
    // Follows the same path as the page's fill, with the tab schema and a factory for a fresh tab
    // appearance.
    ReportSettingsText(this, "TabAppearance",
        ApplySettingsText(TabAppearanceSchema(), *FTabAppearance, Lines,
            [] { return std::make_unique<TLuxSmoothTabAppearance>(nullptr); }));
}
