#pragma once
// The tab pager: a container with a strip of glass tabs along one of its
// four sides and a stack of pages in the rest of its area, of which the
// active one is visible. The model and page management live in
// ...TabPagerModel.cpp, the geometry in ...TabPagerGeometry.cpp, painting in
// ...TabPagerDraw.cpp and mouse, keyboard and drag input in
// ...TabPagerInput.cpp.

#include "button/VorevAvuLuxSmoothBadge.h"
#include "drawing/VorevAvuGDIPFill.h"
#include "drawing/VorevAvuLuxStyleIF.h"

#include "classlib/Controls.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

class QKeySequence;
class QShortcut;
class TVorevAvuLuxSmoothTabPage;
class TVorevAvuLuxSmoothTabPager;
class TLuxSmoothTabAppearance;

// Ordinals are stored; keep the order (and KelvoTabPager::TabPosition with it).
enum class TLuxSmoothTabPosition : uint8_t {
    tpTopRight,
    tpTopCenter,
    tpTopLeft,
    tpLeftTop,
    tpLeftBottom,
    tpLeftCenter,
    tpRightTop,
    tpRightBottom,
    tpRightCenter,
    tpBottomLeft,
    tpBottomRight,
    tpBottomCenter
};

// The tab positions by name for form files and the form designer.
namespace KelvoTabPager {
Q_NAMESPACE
enum TabPosition {
    tpTopRight,
    tpTopCenter,
    tpTopLeft,
    tpLeftTop,
    tpLeftBottom,
    tpLeftCenter,
    tpRightTop,
    tpRightBottom,
    tpRightCenter,
    tpBottomLeft,
    tpBottomRight,
    tpBottomCenter
};
Q_ENUM_NS(TabPosition)
static_assert(int(tpBottomCenter) == int(TLuxSmoothTabPosition::tpBottomCenter));
} // namespace KelvoTabPager

using TTabChangingEvent = std::function<void(TObject* Sender, int FromPage, int ToPage, bool& AllowChange)>;
using TTabMovedEvent = std::function<void(TObject* Sender, int FromPos, int ToPos)>;
using TDrawTabEvent = std::function<void(TObject* Sender, int TabIndex, TRect TabRect)>;

// ---------------------------------------------------------------- strip geometry

class TLuxSmoothTabSettings : public TPersistent {
public:
    TLuxSmoothTabSettings() = default;
    void Assign(const TPersistent* Source) override;

    int LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(int Value) { SetProp(FLeftMargin, Value); }
    int RightMargin() const { return FRightMargin; }
    void SetRightMargin(int Value) { SetProp(FRightMargin, Value); }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { SetProp(FHeight, Value); }
    int StartMargin() const { return FStartMargin; }
    void SetStartMargin(int Value) { SetProp(FStartMargin, Value); }
    int EndMargin() const { return FEndMargin; }
    void SetEndMargin(int Value) { SetProp(FEndMargin, Value); }
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value) { SetProp(FSpacing, Value); }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { SetProp(FWidth, Value); }

    // The values written to form files only when they differ from these.
    static constexpr int StoredStartMargin = 60;
    static constexpr int StoredHeight = 26;

    TNotifyEvent OnChange;

private:
    void SetProp(int& Field, int Value)
    {
        if (Field != Value) {
            Field = Value;
            Changed();
        }
    }
    void Changed();

    int FLeftMargin = 4;
    int FRightMargin = 4;
    int FHeight = 26;
    int FStartMargin = 4;
    int FEndMargin = 0;
    int FSpacing = 4;
    int FWidth = 0;
};

// ---------------------------------------------------------------- tab badge

class TLuxSmoothTabStatus : public TLuxSmoothBadgeSettings {
public:
    explicit TLuxSmoothTabStatus(TLuxSmoothTabAppearance* AOwner)
        : TLuxSmoothBadgeSettings(QStringLiteral("0"))
        , FOwner(AOwner)
    {
    }
    TLuxSmoothTabAppearance* Owner() const { return FOwner; }

private:
    TLuxSmoothTabAppearance* FOwner;
};

// ---------------------------------------------------------------- tab look

class TLuxSmoothTabAppearance : public TPersistent {
public:
    explicit TLuxSmoothTabAppearance(TVorevAvuLuxSmoothTabPage* AOwner);
    ~TLuxSmoothTabAppearance() override;
    TLuxSmoothTabAppearance(const TLuxSmoothTabAppearance&) = delete;
    TLuxSmoothTabAppearance& operator=(const TLuxSmoothTabAppearance&) = delete;

    void Assign(const TPersistent* Source) override;

    TGDIPButton* Appearance() const { return FAppearance.get(); }
    void SetAppearance(const TGDIPButton* Value);
    TLuxSmoothTabStatus* Status() const { return FStatus.get(); }
    void SetStatus(const TLuxSmoothTabStatus* Value);
    TLuxGDIPPicture* Picture() const { return FPicture.get(); }
    void SetPicture(const TLuxGDIPPicture* Value);
    bool Bevel() const { return FBevel; }
    void SetBevel(bool Value) { SetProp(FBevel, Value); }
    TColor BevelColor() const { return FBevelColor; }
    void SetBevelColor(TColor Value) { SetProp(FBevelColor, Value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetProp(FColor, Value); }
    TColor ColorDown() const { return FColorDown; }
    void SetColorDown(TColor Value) { SetProp(FColorDown, Value); }
    TColor ColorSelected() const { return FColorSelected; }
    void SetColorSelected(TColor Value) { SetProp(FColorSelected, Value); }
    TColor ColorHot() const { return FColorHot; }
    void SetColorHot(TColor Value) { SetProp(FColorHot, Value); }
    TColor ColorDisabled() const { return FColorDisabled; }
    void SetColorDisabled(TColor Value) { SetProp(FColorDisabled, Value); }
    bool Shadow() const { return FShadow; }
    void SetShadow(bool Value) { SetProp(FShadow, Value); }
    int HorizontalSpacing() const { return FHorizontalSpacing; }
    void SetHorizontalSpacing(int Value) { SetProp(FHorizontalSpacing, Value); }
    int VerticalSpacing() const { return FVerticalSpacing; }
    void SetVerticalSpacing(int Value) { SetProp(FVerticalSpacing, Value); }

    TNotifyEvent OnChange;
    void Changed();
    // The badge look a tab gets on a design surface.
    void SetDesignerBadge();

private:
    template <typename T> void SetProp(T& Field, T Value)
    {
        if (Field != Value) {
            Field = Value;
            Changed();
        }
    }

    TVorevAvuLuxSmoothTabPage* FOwner;
    std::unique_ptr<TLuxGDIPPicture> FPicture;
    bool FBevel = true;
    int FVerticalSpacing = 0;
    TColor FColor = 0xC0C0C0;
    std::unique_ptr<TGDIPButton> FAppearance;
    TColor FBevelColor = 0x808080;
    bool FShadow = false;
    std::unique_ptr<TLuxSmoothTabStatus> FStatus;
    int FHorizontalSpacing = 0;
    TColor FColorSelected = 0xAAD9FF;
    TColor FColorDown = 0x808080;
    TColor FColorDisabled = 0x545454;
    TColor FColorHot = 0xFFFFFF;
    bool FQuiet = false;
};

// ---------------------------------------------------------------- page list

// The ordered pages of a pager. Reading or writing at or past the end
// raises "Index out of bounds in list read access" / "... write access";
// a negative index gets the ordinary list error.
class TDbgList {
public:
    int Count() const { return int(FItems.size()); }
    TVorevAvuLuxSmoothTabPage* Items(int Index) const;
    void SetItems(int Index, TVorevAvuLuxSmoothTabPage* Value);
    int Add(TVorevAvuLuxSmoothTabPage* Item);
    void Delete(int Index);
    int IndexOf(const TVorevAvuLuxSmoothTabPage* Item) const;
    void Move(int CurIndex, int NewIndex);

private:
    QList<TVorevAvuLuxSmoothTabPage*> FItems;
};

// ---------------------------------------------------------------- page

class TVorevAvuLuxSmoothTabPage : public TCustomControl, public IKelvoStyle {
    Q_OBJECT
    // The published properties, for form files and the form designer
    // (which writes a property once it was changed from a fresh control's value); the tab's
    // look is reachable as Tab... properties. Colours are TColor values.
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool TabVisible READ TabVisible WRITE SetTabVisible)
    Q_PROPERTY(bool TabEnabled READ TabEnabled WRITE SetTabEnabled)
    Q_PROPERTY(int TabColor READ TabColor WRITE SetTabColor)
    Q_PROPERTY(int TabColorDown READ TabColorDown WRITE SetTabColorDown)
    Q_PROPERTY(int TabColorSelected READ TabColorSelected WRITE SetTabColorSelected)
    Q_PROPERTY(int TabColorHot READ TabColorHot WRITE SetTabColorHot)
    Q_PROPERTY(int TabColorDisabled READ TabColorDisabled WRITE SetTabColorDisabled)
    Q_PROPERTY(int PageColor READ PageColor WRITE SetPageColor)
    Q_PROPERTY(int PageColorTo READ PageColorTo WRITE SetPageColorTo)
    Q_PROPERTY(int PageBorderColor READ PageBorderColor WRITE SetPageBorderColor)
    // The page's fill and the tab's look, each as property text of what
    // differs from a fresh page's; TabAppearance leaves out the tab colours
    // (the Tab... properties above).
    Q_PROPERTY(QStringList PageAppearance READ PageAppearanceText WRITE SetPageAppearanceText)
    Q_PROPERTY(QStringList TabAppearance READ TabAppearanceText WRITE SetTabAppearanceText)
    // Set by the form designer on a page it has just made (never written to
    // a form): the page takes the design surface's style.
    Q_PROPERTY(bool DesignerPlaced READ DesignTime WRITE SetDesignerPlaced STORED false DESIGNABLE false)
public:
    explicit TVorevAvuLuxSmoothTabPage(QWidget* AOwner = nullptr);
    ~TVorevAvuLuxSmoothTabPage() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    TGDIPFill* PageAppearance() const { return FPageAppearance.get(); }
    void SetPageAppearance(const TGDIPFill* Value);
    TLuxSmoothTabAppearance* TabAppearance() const { return FTabAppearance.get(); }
    void SetTabAppearance(const TLuxSmoothTabAppearance* Value);
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    bool TabEnabled() const { return FTabEnabled; }
    void SetTabEnabled(bool Value);
    int PageIndex() const;
    void SetPageIndex(int Value);

    TVorevAvuLuxSmoothTabPager* LuxSmoothTabPager() const { return FLuxSmoothTabPager; }
    // Attaches the page to a pager, or with null detaches it.
    void Setwhatsnewluxsmoothtabpager(TVorevAvuLuxSmoothTabPager* Pager);
    // The parent rules: a pager or one of its pages as parent attaches the
    // page to that pager; a page never becomes the parent of a page. Raises
    // "Invalid Parent" (or "Invalid Parent <own>:<other>" for a drop on a
    // page with a bad index) and leaves the parent as it was.
    void SetParent(QWidget* Value);

    // The tab's look (TabAppearance()) and the page's fill (PageAppearance())
    // as properties of the page.
    TColor TabColor() const { return FTabAppearance->Color(); }
    void SetTabColor(TColor Value) { FTabAppearance->SetColor(Value); }
    TColor TabColorDown() const { return FTabAppearance->ColorDown(); }
    void SetTabColorDown(TColor Value) { FTabAppearance->SetColorDown(Value); }
    TColor TabColorSelected() const { return FTabAppearance->ColorSelected(); }
    void SetTabColorSelected(TColor Value) { FTabAppearance->SetColorSelected(Value); }
    TColor TabColorHot() const { return FTabAppearance->ColorHot(); }
    void SetTabColorHot(TColor Value) { FTabAppearance->SetColorHot(Value); }
    TColor TabColorDisabled() const { return FTabAppearance->ColorDisabled(); }
    void SetTabColorDisabled(TColor Value) { FTabAppearance->SetColorDisabled(Value); }
    TColor PageColor() const { return FPageAppearance->Color(); }
    void SetPageColor(TColor Value) { FPageAppearance->SetColor(Value); }
    TColor PageColorTo() const { return FPageAppearance->ColorTo(); }
    void SetPageColorTo(TColor Value) { FPageAppearance->SetColorTo(Value); }
    TColor PageBorderColor() const { return FPageAppearance->BorderColor(); }
    void SetPageBorderColor(TColor Value) { FPageAppearance->SetBorderColor(Value); }
    // The settings objects as property text (VorevAvuLuxSmoothTabPagerForm.cpp).
    // Text that does not read leaves the object as it was and is reported as
    // a warning naming the property and the line.
    QStringList PageAppearanceText() const;
    void SetPageAppearanceText(const QStringList& Lines);
    QStringList TabAppearanceText() const;
    void SetTabAppearanceText(const QStringList& Lines);

    void SetComponentStyle(TKelvoStyle AStyle) override;
    bool DesignTime() const { return FDesignTime; }
    // On a design surface: input goes to the form designer.
    void SetDesignTime(bool Value) { FDesignTime = Value; }
    // A page the form designer has just made: on the design surface, with
    // its style.
    void SetDesignerPlaced(bool Value);
    // Loading from a form file: the page keeps its stored look when it joins.
    bool Loading() const { return ComponentState().Contains(csLoading); }

    // The area children are aligned in: the client rectangle less
    // ChildInset pixels on every side. It is the page's contents rectangle,
    // so a layout set on the page keeps its children inside it.
    static constexpr int ChildInset = 2;
    TRect AlignRect() const;

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

protected:
    void Paint() override;
    void showEvent(QShowEvent* Event) override;
    void MouseEnter() override;

private:
    friend class TVorevAvuLuxSmoothTabPager;
    void OnTabAppearanceChanged();
    void OnPageAppearanceChanged();
    void RepaintPager();

    bool FDesignTime = false;
    bool FTabVisible = true;
    TVorevAvuLuxSmoothTabPager* FLuxSmoothTabPager = nullptr;
    QString FCaption;
    bool FTabEnabled = true;
    int FImageIndex = -1;
    bool FUpdatingParent = false;
    std::unique_ptr<TLuxSmoothTabAppearance> FTabAppearance;
    std::unique_ptr<TGDIPFill> FPageAppearance;
};

// ---------------------------------------------------------------- pager

class TVorevAvuLuxSmoothTabPager : public TCustomControl, public IKelvoStyle {
    Q_OBJECT
    // The published properties, for form files and the form designer
    // (which writes a property once it was changed from a fresh control's value); the strip
    // geometry is reachable as TabSettings... properties. Pages are the
    // pager's child widgets, in their order.
    Q_PROPERTY(int PageMargin READ PageMargin WRITE SetPageMargin)
    Q_PROPERTY(KelvoTabPager::TabPosition TabPosition READ TabPositionProperty WRITE SetTabPositionProperty)
    Q_PROPERTY(bool TabReorder READ TabReorder WRITE SetTabReorder)
    Q_PROPERTY(int ActivePageIndex READ ActivePageIndex WRITE SetStoredActivePageIndex)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
    Q_PROPERTY(int TabSettingsLeftMargin READ TabSettingsLeftMargin WRITE SetTabSettingsLeftMargin)
    Q_PROPERTY(int TabSettingsRightMargin READ TabSettingsRightMargin WRITE SetTabSettingsRightMargin)
    Q_PROPERTY(int TabSettingsHeight READ TabSettingsHeight WRITE SetTabSettingsHeight)
    Q_PROPERTY(int TabSettingsStartMargin READ TabSettingsStartMargin WRITE SetTabSettingsStartMargin)
    Q_PROPERTY(int TabSettingsEndMargin READ TabSettingsEndMargin WRITE SetTabSettingsEndMargin)
    Q_PROPERTY(int TabSettingsSpacing READ TabSettingsSpacing WRITE SetTabSettingsSpacing)
    Q_PROPERTY(int TabSettingsWidth READ TabSettingsWidth WRITE SetTabSettingsWidth)
    // Set by the form designer on a pager it has just placed (never written
    // to a form): the strip starts at the designer's start margin.
    Q_PROPERTY(bool DesignerPlaced READ DesignTime WRITE SetDesignerPlaced STORED false DESIGNABLE false)
public:
    // The class name form files know the pager by.
    static constexpr const char* StreamClassName = "twhatsnewluxsmoothtabpager";

    explicit TVorevAvuLuxSmoothTabPager(QWidget* AOwner = nullptr);
    ~TVorevAvuLuxSmoothTabPager() override;

    // ---- pages
    int AddLuxSmoothTabPage(TVorevAvuLuxSmoothTabPage* Page);
    int AddLuxSmoothTabPage(const QString& Caption);
    void RemoveLuxSmoothTabPage(TVorevAvuLuxSmoothTabPage* Page);
    void MoveLuxSmoothTabPage(int CurIndex, int NewIndex);
    int GeTVorevAvuLuxSmoothTabPageCount() const { return FLuxSmoothTabPages.Count(); }
    TVorevAvuLuxSmoothTabPage* GeTVorevAvuLuxSmoothTabPages(int Index) const
    {
        return FLuxSmoothTabPages.Items(Index);
    }
    int IndexOfPage(const TVorevAvuLuxSmoothTabPage* Page) const { return FLuxSmoothTabPages.IndexOf(Page); }

    // The page on show, or none. Removing or moving other pages shifts its
    // index without selecting it again.
    TVorevAvuLuxSmoothTabPage* ActivePage() const;
    void SetActivePage(TVorevAvuLuxSmoothTabPage* Page);
    int ActivePageIndex() const { return FActivePageIndex; }
    void SetActivePageIndex(int Index);
    void SelectNextPage(bool GoForward);
    TVorevAvuLuxSmoothTabPage* FindNextPage(
        TVorevAvuLuxSmoothTabPage* CurPage, bool GoForward, bool CheckTabVisible) const;
    bool CanShowTab(int Index) const;
    int GetVisibleTabCount() const;
    int IsActivePageNeighbour(int Index) const;
    int HotPageIndex() const { return FHotPageIndex; }
    int DownPageIndex() const { return FDownPageIndex; }

    // ---- geometry (client coordinates)
    TRect GetTabsArea() const;
    TRect GetTabsRect() const;
    TRect GetSmoothTabRect() const;
    TRect GetTabRect(int Index) const;
    TRect GetTabRect(const TVorevAvuLuxSmoothTabPage* Page) const;
    TRect GetTabRect(int StartIndex, int EndIndex, int Extent) const;
    // Length of a tab along the strip without its picture part, and the
    // picture part (picture length plus spacing, 0 without a picture).
    int TabLength(int Index) const;
    int TabPictureLength(int Index) const;
    int PTOnTab(int X, int Y) const;
    int IndexOfTabAt(int X, int Y) const { return PTOnTab(X, Y); }
    void SetPagePosition(TVorevAvuLuxSmoothTabPage* Page);
    void SetAllPagesPosition();
    void InvalidateTab(int Index);
    void UpdateMe(int Index);

    // ---- properties
    int PageMargin() const { return FPageMargin; }
    void SetPageMargin(int Value);
    TLuxSmoothTabPosition TabPosition() const { return FTabPosition; }
    void SeTLuxSmoothTabPosition(TLuxSmoothTabPosition Value);
    void SetTabPosition(TLuxSmoothTabPosition Value) { SeTLuxSmoothTabPosition(Value); }
    TLuxSmoothTabSettings* TabSettings() const { return FTabSettings.get(); }
    void SetTabSettings(const TLuxSmoothTabSettings* Value);
    bool TabReorder() const { return FTabReorder; }
    void SetTabReorder(bool Value) { FTabReorder = Value; }
    // The strip geometry (TabSettings()) as properties of the pager.
    int TabSettingsLeftMargin() const { return FTabSettings->LeftMargin(); }
    void SetTabSettingsLeftMargin(int Value) { FTabSettings->SetLeftMargin(Value); }
    int TabSettingsRightMargin() const { return FTabSettings->RightMargin(); }
    void SetTabSettingsRightMargin(int Value) { FTabSettings->SetRightMargin(Value); }
    int TabSettingsHeight() const { return FTabSettings->Height(); }
    void SetTabSettingsHeight(int Value) { FTabSettings->SetHeight(Value); }
    int TabSettingsStartMargin() const { return FTabSettings->StartMargin(); }
    void SetTabSettingsStartMargin(int Value) { FTabSettings->SetStartMargin(Value); }
    int TabSettingsEndMargin() const { return FTabSettings->EndMargin(); }
    void SetTabSettingsEndMargin(int Value) { FTabSettings->SetEndMargin(Value); }
    int TabSettingsSpacing() const { return FTabSettings->Spacing(); }
    void SetTabSettingsSpacing(int Value) { FTabSettings->SetSpacing(Value); }
    int TabSettingsWidth() const { return FTabSettings->Width(); }
    void SetTabSettingsWidth(int Value) { FTabSettings->SetWidth(Value); }
    KelvoTabPager::TabPosition TabPositionProperty() const { return KelvoTabPager::TabPosition(FTabPosition); }
    void SetTabPositionProperty(KelvoTabPager::TabPosition Value) { SetTabPosition(TLuxSmoothTabPosition(Value)); }

    unsigned GetVersionNr() const { return 0x01000401; }
    QString Version() const;
    void SetVersion(const QString&) { }

    void SetComponentStyle(TKelvoStyle AStyle) override;

    // A pager is never a pager's child: raises "Invalid Parent".
    void SetParent(QWidget* Value);
    // The end of form loading: events may be raised from now on.
    void Loaded();
    bool PropertiesLoaded() const { return FPropertiesLoaded; }
    bool DesignTime() const { return FDesignTime; }
    // On a design surface, presses on tabs switch pages (DesignHitTest)
    // ahead of the form designer, which still sees them.
    void SetDesignTime(bool Value);
    // A pager the form designer has just placed: on the design surface,
    // with the strip's stored start margin.
    void SetDesignerPlaced(bool Value);
    // Makes a page for the pager on a design surface (the form designer's
    // own, so that it knows the page); without it a plain page is made.
    std::function<TVorevAvuLuxSmoothTabPage*(TVorevAvuLuxSmoothTabPager* Pager)> OnCreateDesignPage;
    // The form designer's notice that the form changed (a click on a tab of
    // a pager on a design surface switches pages); set by the designer.
    TNotifyEvent OnDesignModified;
    // On a design surface: whether a left press at P (client coordinates)
    // is the pager's own, a press on a tab, so that it switches pages there.
    bool DesignHitTest(TPoint P) const;

    // A page read from a form file joins its pager (the form loader's
    // page method): pages join in the order they are stored.
    Q_INVOKABLE void AddPage(QWidget* Page);
    // The stored active page: applied now, or once the page of that index
    // has joined (pages are read after the pager's own properties).
    void SetStoredActivePageIndex(int Index);

    // ---- drag reordering (the pager is the only drag source it accepts)
    static constexpr int DragThreshold = 4;
    bool Dragging() const { return FDragging; }
    virtual void DragOver(TObject* Source, int X, int Y, bool& Accept);
    // Moves the tab pressed when the drag began (the active one when no
    // tab was pressed) to the tab under (X, Y).
    virtual void DragDrop(TObject* Source, int X, int Y);
    // The accelerator character handling; true when a page took it.
    bool DialogChar(QChar Key);

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;
    TTabMovedEvent OnTabMoved;
    TDrawTabEvent OnDrawTab;

protected:
    void ChangeActivePage(int Index);
    void DrawAllTabs();
    void DrawTab(int Index);
    void DrawDesignHint();

    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseLeave() override;
    void KeyDown(int& Key, TShiftState Shift) override;
    void DoEnter() override;
    void DoExit() override;
    void Resize() override;
    bool WantTabs() const override { return true; }
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    friend class TVorevAvuLuxSmoothTabPage;
    // A pager is no pager's child; raises "Invalid Parent".
    static QWidget* CheckedParent(QWidget* Value);
    // Tab thickness as laid out: a height of 0 or less hides the strip.
    int StripHeight() const;
    TVorevAvuLuxSmoothTabPage* PageAt(int Index) const;
    // The pages the active, hot and pressed indices name, so that the
    // indices follow their pages when pages are removed or moved.
    struct TMarkedPages {
        TVorevAvuLuxSmoothTabPage* Active;
        TVorevAvuLuxSmoothTabPage* Hot;
        TVorevAvuLuxSmoothTabPage* Down;
    };
    TMarkedPages MarkedPages() const;
    void FollowMarkedPages(const TMarkedPages& Marked);
    void OnTabSettingsChanged();
    // The pointer left the strip (or moved onto a page) at P: the hot tab goes.
    void PointerLeftStrip(TPoint P);
    void UpdateAccelerators();
    // The first page whose tab takes the accelerator Key, or -1.
    int AcceleratorPage(QChar Key) const;
    // Other controls' shortcuts in this window that answer Key now.
    QList<QShortcut*> RivalShortcuts(const QKeySequence& Key) const;
    // Watches the rivals of every accelerator, so that each press of a
    // shared one reaches ResolveAccelerator whichever shortcut Qt picks.
    void WatchRivals();
    // A press of Alt+Key that more than one control answers: the first of
    // them in tab order takes it, every time.
    void ResolveAccelerator(QChar Key);
    void CreateDesignPages();
    bool Destroying() const { return ComponentState().Contains(csDestroying); }
    bool Loading() const { return ComponentState().Contains(csLoading); }
    bool Horizontal() const;

    bool Ffocused = false;
    int FPageMargin = 1;
    TDbgList FLuxSmoothTabPages;
    bool FPropertiesLoaded = false;
    std::unique_ptr<TLuxSmoothTabSettings> FTabSettings;
    int FActivePageIndex = -1;
    int FHotPageIndex = -1;
    int FDownPageIndex = -1;
    TLuxSmoothTabPosition FTabPosition = TLuxSmoothTabPosition::tpTopCenter;
    int FTabOffSet = 4;
    bool FTabReorder = false;
    bool FConstructed = false;
    bool FDesignTime = false;
    bool FDesignerPlaced = false;
    int FStoredActivePageIndex = -1;
    // Watches presses on a design surface ahead of the form designer.
    std::unique_ptr<QObject> FDesignPresses;

    // Drag reordering: armed by a left press on an enabled tab, started
    // once the pointer moved DragThreshold pixels with the button held.
    bool FDragArmed = false;
    bool FDragging = false;
    QPoint FDragStart;
    QPointer<TVorevAvuLuxSmoothTabPage> FDragPage;
    std::map<QChar, QShortcut*> FAccelerators;
};
