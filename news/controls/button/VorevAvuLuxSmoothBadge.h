#pragma once
// Settings of a count badge shared by the smooth button and the tabs of the
// tab pager: whether it shows, its text, its offsets and its look.

#include "drawing/VorevAvuGDIPFill.h"

#include <memory>

class TLuxSmoothBadgeSettings : public TPersistent {
public:
    explicit TLuxSmoothBadgeSettings(const QString& InitialCaption = QString());
    ~TLuxSmoothBadgeSettings() override;
    TLuxSmoothBadgeSettings(const TLuxSmoothBadgeSettings&) = delete;
    TLuxSmoothBadgeSettings& operator=(const TLuxSmoothBadgeSettings&) = delete;

    // Copies the look, caption, offsets and visibility; raises nothing.
    void Assign(const TPersistent* Source) override;

    int OffsetTop() const { return FOffsetTop; }
    void SetOffsetTop(int Value);
    // Counts twice where the badge is placed.
    int OffsetLeft() const { return FOffsetLeft; }
    void SetOffsetLeft(int Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    TGDIPStatus* Appearance() const { return FAppearance.get(); }
    // Copies the given look.
    void SetAppearance(const TGDIPStatus* Value);

    // Raised by every change, also one inside Appearance.
    TNotifyEvent OnChange;

protected:
    void Changed();

private:
    int FOffsetTop = 0;
    int FOffsetLeft = 0;
    bool FVisible = false;
    QString FCaption;
    std::unique_ptr<TGDIPStatus> FAppearance;
    bool FQuiet = false;
};
