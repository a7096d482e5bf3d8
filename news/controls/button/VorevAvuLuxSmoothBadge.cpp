/*
 * Holds the badge's values and reports changes to its owner through OnChange. Each plain setter
 * compares first, so setting an equal value raises nothing. Changes made inside the appearance
 * object arrive through its own handler and leave by the same Changed method, which the quiet flag
 * can mute.
 */
#include "button/VorevAvuLuxSmoothBadge.h"

TLuxSmoothBadgeSettings::TLuxSmoothBadgeSettings(const QString& InitialCaption)
    : FCaption(InitialCaption)
    , FAppearance(std::make_unique<TGDIPStatus>())
{
    FAppearance->OnChange = [this](TObject*) { Changed(); };
}

TLuxSmoothBadgeSettings::~TLuxSmoothBadgeSettings()
{
    // The handler captures this, so it is detached before the members go.
    FAppearance->OnChange = nullptr;
}

void TLuxSmoothBadgeSettings::Assign(const TPersistent* Source)
{
    const auto* src = dynamic_cast<const TLuxSmoothBadgeSettings*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // Copying the look could raise OnChange through the handler, so it is muted; the other fields
    // are written directly, past their setters.
    FQuiet = true;
    FAppearance->Assign(src->FAppearance.get());
    FQuiet = false;
    FCaption = src->FCaption;
    FOffsetTop = src->FOffsetTop;
    FOffsetLeft = src->FOffsetLeft;
    FVisible = src->FVisible;
}

void TLuxSmoothBadgeSettings::SetOffsetTop(int Value)
{
    if (FOffsetTop != Value) {
        FOffsetTop = Value;
        Changed();
    }
}

void TLuxSmoothBadgeSettings::SetOffsetLeft(int Value)
{
    if (FOffsetLeft != Value) {
        FOffsetLeft = Value;
        Changed();
    }
}

void TLuxSmoothBadgeSettings::SetVisible(bool Value)
{
    if (FVisible != Value) {
        FVisible = Value;
        Changed();
    }
}

void TLuxSmoothBadgeSettings::SetCaption(const QString& Value)
{
    if (FCaption != Value) {
        FCaption = Value;
        Changed();
    }
}

void TLuxSmoothBadgeSettings::SetAppearance(const TGDIPStatus* Value)
{
    if (Value && Value != FAppearance.get()) {
        FAppearance->Assign(Value);
        // Raised in addition to anything the look reports during the copy, so a listener may be
        // called more than once.
        Changed();
    }
}

void TLuxSmoothBadgeSettings::Changed()
{
    if (!FQuiet && OnChange)
        OnChange(this);
}
