// The button's font, face, picture and badge look as property text, the form in which
// form files keep them: what differs from a fresh button's.

#include "button/VorevAvuLuxSmoothButton.h"

#include "drawing/VorevAvuGDIPDrawHelpers.h"
#include "drawing/VorevAvuLuxSettingsText.h"
#include "drawing/VorevAvuLuxSmoothGDIPPicture.h"

#include <memory>

namespace {

const QString kFontPrefix = QStringLiteral("Font.");

} // namespace

// A font of its own always writes at least its name, so that the text is
// empty only for the parent's font.
QStringList TVorevAvuLuxSmoothButton::FontText() const
{
    if (ParentFont())
        return QStringList();
    const TFont fresh;
    QList<TStreamProperty> out;
    FontSchema().Write(*Font(), fresh, out, QString());
    if (out.isEmpty())
        out.append({ QStringLiteral("Name"), TStreamValue::String(Font()->Name()) });
    return WritePropertyText(out);
}

void TVorevAvuLuxSmoothButton::SetFontText(const QStringList& Lines)
{
    bool empty = true;
    for (const QString& line : Lines)
        empty = empty && line.trimmed().isEmpty();
    if (empty) {
        SetParentFont(true);
        return;
    }
    TFont font;
    const QString error
        = ApplySettingsText(FontSchema(), font, Lines, [] { return std::make_unique<TFont>(); });
    if (error.isEmpty())
        SetFont(&font);
    ReportSettingsText(this, "Font", error);
}

QStringList TVorevAvuLuxSmoothButton::AppearanceText() const
{
    const TGDIPButton fresh;
    QList<TStreamProperty> out;
    if (!ParentFont())
        FontSchema().Write(*FAppearance->Font(), *fresh.Font(), out, kFontPrefix);
    ButtonFaceSchema().Write(*FAppearance, fresh, out, QString());
    return WritePropertyText(out);
}

// Without font lines the face's font stays as it is while it follows the
// parent's font; with a font of its own it goes back to its default.
void TVorevAvuLuxSmoothButton::SetAppearanceText(const QStringList& Lines)
{
    QString error;
    try {
        QList<TStreamProperty> face, font;
        for (TStreamProperty& p : ReadPropertyText(Lines))
            (p.Name.startsWith(kFontPrefix, Qt::CaseInsensitive) ? font : face).append(std::move(p));
        const TGDIPButton fresh;
        TGDIPButton scratch;
        ButtonFaceSchema().Read(scratch, fresh, face, QString());
        FontSchema().Read(*scratch.Font(), *fresh.Font(), font, kFontPrefix);
        ButtonFaceSchema().Read(*FAppearance, fresh, face, QString());
        if (!font.isEmpty() || !ParentFont())
            FontSchema().Read(*FAppearance->Font(), *fresh.Font(), font, kFontPrefix);
    } catch (const EReadError& e) {
        error = e.Message();
    }
    ReportSettingsText(this, "Appearance", error);
}

QStringList TVorevAvuLuxSmoothButton::PictureText() const
{
    return SettingsToText(PictureSchema(), *FPicture, TLuxGDIPPicture());
}

void TVorevAvuLuxSmoothButton::SetPictureText(const QStringList& Lines)
{
    ReportSettingsText(this, "Picture", ApplySettingsText(PictureSchema(), *FPicture, Lines, [] {
        return std::make_unique<TLuxGDIPPicture>();
    }));
}

QStringList TVorevAvuLuxSmoothButton::StatusAppearanceText() const
{
    return SettingsToText(StatusAppearanceSchema(), *FButtonStatus->Appearance(), TGDIPStatus());
}

void TVorevAvuLuxSmoothButton::SetStatusAppearanceText(const QStringList& Lines)
{
    ReportSettingsText(this, "StatusAppearance",
        ApplySettingsText(StatusAppearanceSchema(), *FButtonStatus->Appearance(), Lines,
            [] { return std::make_unique<TGDIPStatus>(); }));
}
