#pragma once
// TVorevAvuLuxSmoothButton: a focusable glass push button with an optional
// count badge in its upper right corner. The face is rendered into a kept
// ARGB bitmap that is redrawn only when something changed; the control has
// no background of its own, so the parent shows under its rounded corners
// and shadow.

#include "button/VorevAvuLuxSmoothBadge.h"
#include "drawing/VorevAvuGDIPFill.h"
#include "drawing/VorevAvuLuxStyleIF.h"

#include "classlib/Controls.h"

#include <QPointer>

#include <memory>

class QAction;
class QShortcut;
class TVorevAvuLuxSmoothButton;

// Settings of the count badge, owned by one button.
class TVorevAvuLuxSmoothButtonStatus : public TLuxSmoothBadgeSettings {
public:
    explicit TVorevAvuLuxSmoothButtonStatus(TVorevAvuLuxSmoothButton* AOwner)
        : FOwner(AOwner)
    {
    }
    TVorevAvuLuxSmoothButton* Owner() const { return FOwner; }

private:
    TVorevAvuLuxSmoothButton* FOwner;
};

// Links a Qt action to the button: the action's text, enabled state,
// visibility and tooltip follow onto the button, and a click without an
// OnClick handler triggers the action.
class TVorevAvuLuxSmoothButtonActionLink : public QObject {
    Q_OBJECT
public:
    explicit TVorevAvuLuxSmoothButtonActionLink(TVorevAvuLuxSmoothButton* AClient);
    void SetAction(QAction* Value);
    QAction* Action() const { return FAction; }
    // Runs the action; false when there is none.
    bool Execute();

private:
    void AssignClient(TVorevAvuLuxSmoothButton* AClient) { FClient = AClient; }
    void ActionChanged();

    TVorevAvuLuxSmoothButton* FClient = nullptr;
    QPointer<QAction> FAction;
    QMetaObject::Connection FChanged;
};

class TVorevAvuLuxSmoothButton : public TCustomControl, public IKelvoStyle {
    Q_OBJECT
    // The published properties, for form files and the form designer (which
    // writes a property once it was changed from a fresh button's value).
    // Colours are TColor values (0x00BBGGRR, clNone for none). The badge's
    // settings are reachable as Status... properties.
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Bevel READ Bevel WRITE SetBevel)
    Q_PROPERTY(int BevelColor READ BevelColor WRITE SetBevelColor)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool Shadow READ Shadow WRITE SetShadow)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
    Q_PROPERTY(int HorizontalSpacing READ HorizontalSpacing WRITE SetHorizontalSpacing)
    Q_PROPERTY(int VerticalSpacing READ VerticalSpacing WRITE SetVerticalSpacing)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
    Q_PROPERTY(bool StatusVisible READ StatusVisible WRITE SetStatusVisible)
    Q_PROPERTY(QString StatusCaption READ StatusCaption WRITE SetStatusCaption)
    Q_PROPERTY(int StatusOffsetLeft READ StatusOffsetLeft WRITE SetStatusOffsetLeft)
    Q_PROPERTY(int StatusOffsetTop READ StatusOffsetTop WRITE SetStatusOffsetTop)
    Q_PROPERTY(int StatusColor READ StatusColor WRITE SetStatusColor)
    Q_PROPERTY(int StatusBorderColor READ StatusBorderColor WRITE SetStatusBorderColor)
    Q_PROPERTY(int StatusFontColor READ StatusFontColor WRITE SetStatusFontColor)
    // The control's font, the glass face's settings and the face's picture,
    // each as property text of what differs from a fresh button's. Font is
    // empty exactly while the button takes its parent's font (ParentFont);
    // the face's font is part of Appearance only when the button has a font
    // of its own, as the face follows the control's font otherwise.
    Q_PROPERTY(QStringList Font READ FontText WRITE SetFontText)
    Q_PROPERTY(QStringList Appearance READ AppearanceText WRITE SetAppearanceText)
    Q_PROPERTY(QStringList Picture READ PictureText WRITE SetPictureText)
    // The badge's look (fill, font, spacing, glow) as property text of what
    // differs from a fresh badge's; its colours are the Status... colour
    // properties too, both read from the same look.
    Q_PROPERTY(QStringList StatusAppearance READ StatusAppearanceText WRITE SetStatusAppearanceText)
    // Set by the form designer on a button it has just placed (never
    // written to a form, so a loaded button does not get it): the badge
    // takes the designer's defaults.
    Q_PROPERTY(bool DesignerPlaced READ DesignTime WRITE SetDesignTime STORED false DESIGNABLE false)
public:
    explicit TVorevAvuLuxSmoothButton(QWidget* AOwner = nullptr);
    ~TVorevAvuLuxSmoothButton() override;

    // ---- published properties
    TGDIPButton* Appearance() const { return FAppearance.get(); }
    void SetAppearance(const TGDIPButton* Value);
    TVorevAvuLuxSmoothButtonStatus* Status() const { return FButtonStatus.get(); }
    void SetStatus(const TVorevAvuLuxSmoothButtonStatus* Value);
    bool Bevel() const { return FBevel; }
    void SetBevel(bool Value);
    TColor BevelColor() const { return FBevelColor; }
    void SetBevelColor(TColor Value);
    // The glass colour. (The control itself paints no background.)
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    QString Caption() const { return TCustomControl::Caption(); }
    void SetCaption(const QString& Value);
    TLuxGDIPPicture* Picture() const { return FPicture.get(); }
    void SetPicture(const TLuxGDIPPicture* Value);
    bool Shadow() const { return FShadow; }
    void SetShadow(bool Value);
    int HorizontalSpacing() const { return FHorizontalSpacing; }
    void SetHorizontalSpacing(int Value);
    int VerticalSpacing() const { return FVerticalSpacing; }
    void SetVerticalSpacing(int Value);
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    // The focus outline depends on it, so a change re-renders.
    void SetTabStop(bool Value);
    QString Version() const;
    void SetVersion(const QString&) { }
    QAction* Action() const;
    void SetAction(QAction* Value);

    // The badge's own settings as properties of the button (Status()).
    bool StatusVisible() const;
    void SetStatusVisible(bool Value);
    QString StatusCaption() const;
    void SetStatusCaption(const QString& Value);
    int StatusOffsetLeft() const;
    void SetStatusOffsetLeft(int Value);
    int StatusOffsetTop() const;
    void SetStatusOffsetTop(int Value);
    // The badge's fill, border and font colours (Status()->Appearance()).
    TColor StatusColor() const;
    void SetStatusColor(TColor Value);
    TColor StatusBorderColor() const;
    void SetStatusBorderColor(TColor Value);
    TColor StatusFontColor() const;
    void SetStatusFontColor(TColor Value);

    // The settings objects as property text (VorevAvuLuxSmoothButtonForm.cpp).
    // Text that does not read leaves the object as it was and is reported as
    // a warning naming the property and the line.
    QStringList FontText() const;
    void SetFontText(const QStringList& Lines);
    QStringList AppearanceText() const;
    void SetAppearanceText(const QStringList& Lines);
    QStringList PictureText() const;
    void SetPictureText(const QStringList& Lines);
    QStringList StatusAppearanceText() const;
    void SetStatusAppearanceText(const QStringList& Lines);

    // ---- style and theme
    void SetComponentStyle(TKelvoStyle AStyle) override;
    void SaveToTheme(const QString& FileName);
    void LoadFromTheme(const QString& FileName);
    QString GetThemeId() const { return QStringLiteral("TVorevAvuLuxSmoothButton"); }

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    // The face as last rendered (null for a button without area).
    const TGPBitmap* Cache() const { return FCache.get(); }
    bool ValidCache() const { return FValidCache; }
    bool Down() const { return FDown; }
    bool MouseInside() const { return FMouseInside; }
    bool DesignTime() const { return FDesignTime; }
    // Created on a design surface: the badge gets the designer's defaults.
    void SetDesignTime(bool Value);

    // The accelerator click keeps the pressed flag for this long.
    static constexpr int AcceleratorDownMs = 150;
    // Ends the accelerator's down time (its timer calls this).
    void AcceleratorUp();

    // Repaints from a new face (used by the badge and the picture).
    void Changed();

protected:
    virtual void DoClick();
    void InvalidateCache();

    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void DoEnter() override;
    void DoExit() override;
    void KeyPress(QChar& Key) override;
    void Resize() override;
    void FontChanged() override;
    bool WantAllKeys() const override { return TabStop(); }
    void changeEvent(QEvent* Event) override;

private:
    friend class TVorevAvuLuxSmoothButtonActionLink;

    void RenderFace();
    void AppearanceFontChanged();
    void CopyFontToAppearance();
    void UpdateAccelerator();
    void AcceleratorClick();
    bool BadgeShows() const;

    bool FMouseInside = false;
    std::unique_ptr<TGPBitmap> FCache;
    bool FValidCache = false;
    bool FFocused = false;
    bool FDesignTime = false;
    std::unique_ptr<TGDIPButton> FAppearance;
    TColor FColor = clGray;
    bool FDown = false;
    std::unique_ptr<TLuxGDIPPicture> FPicture;
    bool FBevel = true;
    bool FShadow = false;
    TColor FBevelColor = clWhite;
    std::unique_ptr<TVorevAvuLuxSmoothButtonStatus> FButtonStatus;
    int FVerticalSpacing = 5;
    int FHorizontalSpacing = 5;
    TModalResult FModalResult = mrNone;

    TVorevAvuLuxSmoothButtonActionLink* FActionLink = nullptr;
    QShortcut* FAccelerator = nullptr;
    TTimer* FAcceleratorTimer = nullptr;
    bool FCopyingFont = false;
};
