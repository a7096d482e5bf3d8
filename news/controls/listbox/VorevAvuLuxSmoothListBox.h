#pragma once
// The smooth list box: an owner-drawn, animated list with a caption, info
// and markup notes per row, graphics, progress bars, sections, a lookup bar,
// header and footer and a detail control that slides in over the rows.
//
// Layout, the animation step, hit tests and the flick are plain code that
// can be called with numbers; the widget routes events and paints.

#include "drawing/VorevAvuGDIPFill.h"
#include "drawing/VorevAvuGDIPPictureContainer.h"
#include "drawing/VorevAvuLuxSmoothGDIP.h"
#include "drawing/VorevAvuLuxStyleIF.h"
#include "listbox/VorevAvuLuxSmoothListBoxDragDrop.h"
#include "listbox/VorevAvuLuxSmoothListBoxText.h"
#include "markup/VorevAvuLuxSmoothMarkup.h"

#include "classlib/Classes.h"
#include "classlib/Controls.h"
#include "classlib/Graphics.h"
#include "classlib/Types.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QAccessibleInterface;
class TVorevAvuLuxSmoothListBox;
class TVorevAvuLuxSmoothListBoxItem;

// ---------------------------------------------------------------- enumerations

enum class TVorevAvuLuxSmoothListBoxLocation : uint8_t {
    plTopLeft,
    plTopCenter,
    plTopRight,
    plCenterLeft,
    plCenterCenter,
    plCenterRight,
    plBottomLeft,
    plBottomCenter,
    plBottomRight,
    plCustom
};

enum class TVorevAvuLuxSmoothListBoxCaptionLocation : uint8_t {
    cpTopLeft,
    cpTopCenter,
    cpTopRight,
    cpCenterLeft,
    cpCenterCenter,
    cpCenterRight,
    cpBottomLeft,
    cpBottomCenter,
    cpBottomRight,
    cpCustom
};

enum class TVorevAvuLuxSmoothListBoxGraphicType : uint8_t {
    gtCheckBox,
    gtRadio,
    gtButton,
    gtImage,
    gtDetailImage,
    gtCommonImage,
    gtCommonDetailImage,
    gtSmoothButton,
    gtDropDownButton,
    gtNone
};

enum class TVorevAvuLuxSmoothListBoxGraphicShow : uint8_t { gsAlways, gsSelected, gsEnabled, gsNever };
enum class TVorevAvuLuxSmoothListBoxSelectionMode : uint8_t {
    sPersistSelection,
    sAutoDeselect,
    sPersistSelectionAlways
};
enum class TVorevAvuLuxSmoothListBoxShowDetailClick : uint8_t {
    sdOnClick,
    sdOnDetailImageClick,
    sdOnDblClick,
    sdOnDetailImageDblClick
};
enum class TVorevAvuLuxSmoothListBoxShowDetailKey : uint8_t { dkSpace, dkNone, dkF2, dkReturn };
enum class TVorevAvuLuxSmoothListBoxLookUpBarPosition : uint8_t { pLeft, pRight };
enum class TVorevAvuLuxSmoothListBoxCategoryType : uint8_t { alphanumeric, custom };
enum class TVorevAvuLuxSmoothListBoxItemKind : uint8_t { ikItem, ikSection };
enum class TVorevAvuLuxSmoothListBoxDetailStatus : uint8_t { dsDetailsNotVisible, dsDetailsVisible };
enum class TVorevAvuLuxSmoothListBoxGraphicClicked : uint8_t { cLeft, cRight };
enum class TDragMode : uint8_t { dmDrag, dmRelease };

// ---------------------------------------------------------------- pure helpers

// One step of every animation of the list box: moves Pos towards Target by
// Step (at least 1 pixel), or puts it on Target when it is within Margin.
// True while it moved, false once it arrived.
bool AnimateStep(int& Pos, int Target, int Margin, double Step);

// Rounds to the nearest integer, halves to even.
int RoundHalfEvenInt(double Value);

// The offset of a W x H block inside a box for a location (plCustom and
// cpCustom leave X and Y unchanged).
void GetTextPosition(int& X, int& Y, double BoxWidth, double BoxHeight, int W, int H,
    TVorevAvuLuxSmoothListBoxLocation Location);
TVorevAvuLuxSmoothListBoxLocation CaptionToLocation(TVorevAvuLuxSmoothListBoxCaptionLocation Location);

// The flick evaluated on the first move after a release: Speed becomes
// |dy| / dt (pixels per millisecond) and the result is how far the target
// is thrown (pulling down gives a negative value). No flick (0, Speed
// unchanged) for dt = 0 or dt > 500.
int FlickThrow(int ReleaseY, int PressY, qint64 DtMs, double& Speed);

// The letter group of a caption for the lookup bar: the letter L of the
// first locale-ordered pair (L, M) with L < caption < M, "Z" for a caption
// sorting after "Z", the caption itself otherwise.
QString LookupLetterGroup(const QString& UpperCaption);

// ---------------------------------------------------------------- item

class TVorevAvuLuxSmoothListBoxItems;
template <typename T> class TSettingsSchema;

using TListBoxDropDownFactory = std::function<QWidget*(TVorevAvuLuxSmoothListBox* ListBox)>;

// What a drop-down control implements so the list box can bind it to its
// item.
class ISmoothListBox {
public:
    virtual ~ISmoothListBox() = default;
    virtual void SetListBox(TVorevAvuLuxSmoothListBox* ListBox, TVorevAvuLuxSmoothListBoxItem* Item) = 0;
    virtual void BeforeDropDown(TVorevAvuLuxSmoothListBoxItem* Item) = 0;
};

// Declares a plain property whose setter stores and runs Changed() only when
// the value differs.
#define LUXLB_PROP(T, Name, Init)                                                                            \
public:                                                                                                      \
    T Name() const                                                                                           \
    {                                                                                                        \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(T Value)                                                                                  \
    {                                                                                                        \
        if (F##Name != Value) {                                                                              \
            F##Name = Value;                                                                                 \
            Changed();                                                                                       \
        }                                                                                                    \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    T F##Name = Init;

// A property whose change also drops the item's measured text sizes.
#define LUXLB_TEXTPROP(T, Name, Init)                                                                        \
public:                                                                                                      \
    T Name() const                                                                                           \
    {                                                                                                        \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(T Value)                                                                                  \
    {                                                                                                        \
        if (F##Name != Value) {                                                                              \
            F##Name = Value;                                                                                 \
            DropMeasure();                                                                                   \
            Changed();                                                                                       \
        }                                                                                                    \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    T F##Name = Init;

// A property kept with the item's rare settings (its initial value is
// there): an item that leaves them all as they start holds none of them.
// Hook runs on a change before the owner is told.
#define LUXLB_RAREPROP_HOOKED(T, Name, Hook)                                                                 \
public:                                                                                                      \
    T Name() const                                                                                           \
    {                                                                                                        \
        return RareOrInitial().Name;                                                                         \
    }                                                                                                        \
    void Set##Name(T Value)                                                                                  \
    {                                                                                                        \
        if (SetRare(&TRare::Name, Value)) {                                                                  \
            Hook;                                                                                            \
            Changed();                                                                                       \
        }                                                                                                    \
    }                                                                                                        \
                                                                                                             \
private:
#define LUXLB_RAREPROP(T, Name) LUXLB_RAREPROP_HOOKED(T, Name, (void)0)
// A rare property whose change also drops the item's measured text sizes.
#define LUXLB_RARETEXTPROP(T, Name) LUXLB_RAREPROP_HOOKED(T, Name, DropMeasure())

class TVorevAvuLuxSmoothListBoxItem : public TCollectionItem {
    using TLocation = TVorevAvuLuxSmoothListBoxLocation;
    using TGraphicType = TVorevAvuLuxSmoothListBoxGraphicType;
    using TGraphicShow = TVorevAvuLuxSmoothListBoxGraphicShow;

public:
    explicit TVorevAvuLuxSmoothListBoxItem(TCollection* Collection);
    ~TVorevAvuLuxSmoothListBoxItem() override;

    void Assign(const TPersistent* Source) override;
    void CopySettings(const TVorevAvuLuxSmoothListBoxItem* Source);
    void AssignVisuals(const TVorevAvuLuxSmoothListBoxItem* Source);
    void SaveItemValues(const QString& ACaption, const QString& AInfo, const QString& ANotes);
    void Expand();
    void Collapse();
    bool IsCaption(int X, int Y) const;
    bool IsInfo(int X, int Y) const;
    bool IsGraphicLeft(int X, int Y) const;
    bool IsGraphicRight(int X, int Y) const;
    QString GetAnchorAt(int X, int Y) const;
    void Draw(TCanvas* ACanvas, const TRect& R, int DisplayIndex, bool DragItem);
    QString GetDisplayName() const;
    QString DisplayName() const override { return GetDisplayName(); }
    // The full refresh of the owner (nothing inside an update bracket).
    void Changed();
    // Index in the collection, cached between layouts.
    int ItemIndex() const;

    TVorevAvuLuxSmoothListBox* Owner() const { return FOwner; }

public:
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value);

private:
    QString FCaption;
    LUXLB_PROP(bool, Checked, false)
    LUXLB_PROP(bool, Enabled, true)

public:
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    LUXLB_TEXTPROP(int, Indent, 0)

public:
    bool Splitter() const { return FSplitter; }
    void SetSplitter(bool Value);

private:
    bool FVisible = true;
    bool FSplitter = false;
    // Read and written for every item by each layout of the rows: kept on
    // the cache line of the item's caption, visibility, indent and splitter.
    mutable int FCachedIndex = -1;
    int FDisplayIndex = -1; // the item's row in the last layout
    // Hidden items and splitters break the pattern of rows of one height;
    // the list box counts the items that do.
    bool BreaksRows() const { return !FVisible || FSplitter; }
    void SetRowShape(bool Visible, bool Splitter);
    bool CountedByOwner() const;
    // The lookup bar counts the letters and categories of the items as
    // they change: these take the item's part out and put it back.
    bool FLettersCounted = false;
    void UncountLetters();
    void CountLetters();

    LUXLB_PROP(TAlignment, CaptionAlignment, taLeftJustify)
    LUXLB_TEXTPROP(QString, Notes, QString())
    LUXLB_RARETEXTPROP(TColor, NotesURLColor)
    LUXLB_RARETEXTPROP(TColor, NotesShadowColor)
    LUXLB_RARETEXTPROP(int, NotesShadowOffset)
    LUXLB_RAREPROP(TLocation, NotesLocation)
    LUXLB_RAREPROP(int, NotesLeft)
    LUXLB_RAREPROP(int, NotesTop)
    LUXLB_TEXTPROP(QString, Info, QString())

public:
    const QString& Hint() const { return FRare ? FRare->Hint : NoText(); }
    void SetHint(const QString& Value);
    // Said before the info and notes to a screen reader (what a picture of
    // the item shows, for instance).
    const QString& AccessibleDescription() const { return FRare ? FRare->AccessibleDescription : NoText(); }
    void SetAccessibleDescription(const QString& Value);

private:
    LUXLB_RARETEXTPROP(int, GraphicLeftMargin)
    LUXLB_RARETEXTPROP(int, GraphicRightMargin)
    LUXLB_TEXTPROP(TGraphicType, GraphicLeftType, TGraphicType::gtNone)
    LUXLB_TEXTPROP(TGraphicType, GraphicRightType, TGraphicType::gtNone)
    LUXLB_PROP(TGraphicShow, GraphicLeftShow, TGraphicShow::gsAlways)
    LUXLB_PROP(TGraphicShow, GraphicRightShow, TGraphicShow::gsAlways)
    LUXLB_RARETEXTPROP(int, GraphicLeftWidth)
    LUXLB_RAREPROP(int, GraphicLeftHeight)
    LUXLB_RARETEXTPROP(int, GraphicRightWidth)
    LUXLB_RAREPROP(int, GraphicRightHeight)
    LUXLB_PROP(int, Tag, 0)
    LUXLB_TEXTPROP(int, CaptionMargin, 3)
    LUXLB_PROP(bool, Selected, false)

public:
    int CategoryID() const { return FCategoryID; }
    void SetCategoryID(int Value);

private:
    int FCategoryID = -1;
    LUXLB_RAREPROP(double, ProgressMinimum)
    LUXLB_RAREPROP(double, ProgressMaximum)
    LUXLB_RAREPROP(double, ProgressValue)
    LUXLB_RAREPROP(TLocation, ProgressPosition)
    LUXLB_RAREPROP(int, ProgressHeight)
    LUXLB_RAREPROP(int, ProgressWidth)
    LUXLB_RAREPROP(int, ProgressMargin)
    LUXLB_RAREPROP(bool, ProgressVisible)
    LUXLB_RAREPROP(int, ProgressLeft)
    LUXLB_RAREPROP(int, ProgressTop)
    LUXLB_RAREPROP(TColor, ButtonColor)
    LUXLB_RAREPROP(TColor, ButtonBevelColor)
    LUXLB_RAREPROP(bool, ButtonBevel)
    LUXLB_RAREPROP(bool, ButtonShadow)

public:
    const QString& ButtonCaption() const { return FRare ? FRare->ButtonCaption : NoText(); }
    void SetButtonCaption(const QString& Value);

private:
public:
    int Level() const { return FLevel; }
    void SetLevel(int Value);
    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool Value);

    // The item's own fonts and pictures, to read or change: a change never
    // shows on another item.
    TLuxGDIPPicture* GraphicLeft() const { return Own(FGraphicLeft, kGraphicLeft); }
    void SetGraphicLeft(const TLuxGDIPPicture* Value) { GraphicLeft()->Assign(Value); }
    TLuxGDIPPicture* GraphicRight() const { return Own(FGraphicRight, kGraphicRight); }
    void SetGraphicRight(const TLuxGDIPPicture* Value) { GraphicRight()->Assign(Value); }
    TFont* CaptionFont() const { return Own(FCaptionFont, kCaptionFont); }
    void SetCaptionFont(const TFont* Value) { CaptionFont()->Assign(Value); }
    TFont* InfoFont() const { return Own(FInfoFont, kInfoFont); }
    void SetInfoFont(const TFont* Value) { InfoFont()->Assign(Value); }
    TFont* NotesFont() const { return Own(FNotesFont, kNotesFont); }
    void SetNotesFont(const TFont* Value) { NotesFont()->Assign(Value); }
    QWidget* DetailControl() const { return FRare ? FRare->DetailControl.data() : nullptr; }
    void SetDetailControl(QWidget* Value);

    // Public, not persisted.
    TObject* ItemObject = nullptr;
    bool ButtonLeftDown = false;
    bool ButtonRightDown = false;
    QWidget* DropDownControl() const { return FRare ? FRare->DropDownControl.data() : nullptr; }
    // Where the row's caption, info and notes lie in the last layout
    // (content coordinates). A layout measures the rows in view; any other
    // row is laid out when it is first painted, hit-tested or read here.
    const TGPRectF& Captionr() const
    {
        UpdateRects();
        return Laid().Captionr;
    }
    const TGPRectF& Infor() const
    {
        UpdateRects();
        return Laid().Infor;
    }
    const TRect& NotesR() const
    {
        UpdateRects();
        return Laid().NotesR;
    }
    void UpdateRects() const;
    // Where painting last put the graphics (control coordinates).
    TRect GraphicLeftRect() const { return Laid().GraphicLeft; }
    TRect GraphicRightRect() const { return Laid().GraphicRight; }

private:
    friend class TVorevAvuLuxSmoothListBox;
    friend class TVorevAvuLuxSmoothListBoxItems;
    friend class TVorevAvuLuxSmoothListBoxLookUpBar;
    friend class TVorevAvuLuxSmoothListBoxDisplayList;

    // Measured sizes of the texts, kept while texts, fonts and the layout
    // box stay the same.
    struct TMeasure {
        bool Valid = false;
        float LWidth = -1, LHeight = -1;
        // Caption, info and notes an OnItemText handler gave in place of
        // the item's own, when it did.
        std::unique_ptr<std::array<QString, 3>> Replaced;
        float iw = 0, ih = 0, cw = 0, ch = 0;
        int NBoxW = -1, NBoxH = -1;
        int nw = 0, nh = 0;
    };

    // What laying the row out and painting it work out: made the first time
    // the row is laid out, so an item never shown carries none of it.
    struct TRowLayout {
        TMeasure Measure;
        int RectsLayout = -1; // the layout the rectangles belong to
        TGPRectF Captionr;
        TGPRectF Infor;
        TRect NotesR;
        TRect GraphicLeft, GraphicRight;
        QString NotesText; // notes as laid out, for link hit tests
    };
    TRowLayout& RowLayout() const
    {
        if (!FLayout)
            FLayout = std::make_unique<TRowLayout>();
        return *FLayout;
    }
    // The row's layout, empty for an item not laid out yet.
    const TRowLayout& Laid() const
    {
        static const TRowLayout none;
        return FLayout ? *FLayout : none;
    }
    void DropMeasure()
    {
        if (FLayout)
            FLayout->Measure.Valid = false;
    }

    void CopyVisuals(const TVorevAvuLuxSmoothListBoxItem* Source);

    // Fonts and pictures are shared, never changed, by the items that took
    // them from one source (the default item, an Assign) until an item hands
    // its own copy out through the accessors (copy on write): a plain item
    // holds pointers only. Slots are bits of FOwnMask.
    enum TSlot : uint8_t { kCaptionFont, kInfoFont, kNotesFont, kGraphicLeft, kGraphicRight, kSlots };
    TFont* Own(std::shared_ptr<TFont>& Value, TSlot Slot) const;
    TLuxGDIPPicture* Own(std::shared_ptr<TLuxGDIPPicture>& Value, TSlot Slot) const;
    template <typename T>
    T* OwnSlot(
        std::shared_ptr<T>& Value, TSlot Slot, void (TVorevAvuLuxSmoothListBoxItem::*Hook)(TObject*)) const;
    // What an item copying from this one shares: the shared value itself,
    // or a kept unchanging copy of this item's own one.
    template <typename T> std::shared_ptr<T> ShareOut(const std::shared_ptr<T>& Value, TSlot Slot) const;
    template <typename T>
    void CopySlot(std::shared_ptr<T>& Mine, const TVorevAvuLuxSmoothListBoxItem* Source,
        const std::shared_ptr<T>& Theirs, TSlot Slot);
    bool Owns(TSlot Slot) const { return (FOwnMask >> Slot) & 1u; }
    void CreateDropDownControl();
    void FreeDropDownControl();
    void FontChanged(TObject*);
    void PictureChanged(TObject*);
    bool GraphicVisible(TGraphicShow Show) const;
    void DrawGraphic(TGPGraphics* g, TCanvas* ACanvas, const TRect& R, bool Left);

    TVorevAvuLuxSmoothListBox* FOwner = nullptr;
    int FLevel = 0;
    bool FExpanded = true;
    mutable std::shared_ptr<TLuxGDIPPicture> FGraphicLeft;
    mutable std::shared_ptr<TLuxGDIPPicture> FGraphicRight;
    mutable std::shared_ptr<TFont> FCaptionFont;
    mutable std::shared_ptr<TFont> FInfoFont;
    mutable std::shared_ptr<TFont> FNotesFont;
    mutable uint8_t FOwnMask = 0;
    // Unchanging copies of own values handed to items copying from this
    // one; dropped when a font or picture of this item changes.
    mutable std::unique_ptr<std::array<std::shared_ptr<TPersistent>, kSlots>> FShared;
    // Settings most items leave empty, kept apart so such an item holds a
    // pointer for all of them.
    struct TRare {
        QString Hint, ButtonCaption, AccessibleDescription;
        QPointer<QWidget> DetailControl, DropDownControl;
        TColor NotesURLColor = TColor(0xFF0000);
        TColor NotesShadowColor = TColor(0x808080);
        int NotesShadowOffset = 5;
        TLocation NotesLocation = TLocation::plCenterCenter;
        int NotesLeft = 0;
        int NotesTop = 0;
        int GraphicLeftMargin = 3;
        int GraphicRightMargin = 3;
        int GraphicLeftWidth = 30;
        int GraphicLeftHeight = 25;
        int GraphicRightWidth = 30;
        int GraphicRightHeight = 25;
        double ProgressMinimum = 0;
        double ProgressMaximum = 100;
        double ProgressValue = 0;
        TLocation ProgressPosition = TLocation::plBottomCenter;
        int ProgressHeight = 15;
        int ProgressWidth = 130;
        int ProgressMargin = 3;
        bool ProgressVisible = false;
        int ProgressLeft = 0;
        int ProgressTop = 0;
        TColor ButtonColor = TColor(0x808080);
        TColor ButtonBevelColor = TColor(0xFFFFFF);
        bool ButtonBevel = true;
        bool ButtonShadow = false;
    };
    std::unique_ptr<TRare> FRare;
    TRare& Rare()
    {
        if (!FRare)
            FRare = std::make_unique<TRare>();
        return *FRare;
    }
    static const QString& NoText()
    {
        static const QString none;
        return none;
    }
    const TRare& RareOrInitial() const
    {
        static const TRare initial;
        return FRare ? *FRare : initial;
    }
    // Stores Value in the rare settings unless it is the initial value and
    // there are none yet; true when it changed.
    template <typename T, typename V> bool SetRare(T TRare::*Field, const V& Value)
    {
        if (!FRare && Value == RareOrInitial().*Field)
            return false;
        if (Rare().*Field == Value)
            return false;
        Rare().*Field = Value;
        return true;
    }
    bool FMouseEntered = false;
    bool FMouseLeft = false;
    bool FBLD = false;
    bool FBRD = false;
    int FLastNode = 0;
    bool FVisualizeNodes = false;
    bool FQuiet = false;
    mutable std::unique_ptr<TRowLayout> FLayout;
};

// ---------------------------------------------------------------- items

class TVorevAvuLuxSmoothListBoxItems : public TCollection {
public:
    explicit TVorevAvuLuxSmoothListBoxItems(TVorevAvuLuxSmoothListBox* AOwner);

    TVorevAvuLuxSmoothListBoxItem* Add();
    TVorevAvuLuxSmoothListBoxItem* Insert(int Index);
    void Delete(int Index);
    void Clear();
    void Sort();
    void SelectAll();
    void UnSelectAll();
    void Select(const std::vector<int>& AItems);
    int CountSelected() const;
    int IndexOfCaption(const QString& S) const;
    int IndexOfInfo(const QString& S) const;
    int IndexOfNotes(const QString& S) const;
    TVorevAvuLuxSmoothListBoxItem* Items(int Index) const
    {
        return static_cast<TVorevAvuLuxSmoothListBoxItem*>(TCollection::Items(Index));
    }
    TVorevAvuLuxSmoothListBoxItem* operator[](int Index) const { return Items(Index); }
    void SetItems(int Index, const TVorevAvuLuxSmoothListBoxItem* Value) { Items(Index)->Assign(Value); }

    void BeginUpdate() override;
    void EndUpdate() override;
    // Negative, zero or positive as A sorts before, with or after B.
    virtual int Compare(const TVorevAvuLuxSmoothListBoxItem* A, const TVorevAvuLuxSmoothListBoxItem* B) const;

    TVorevAvuLuxSmoothListBoxItem* SelectedItem() const { return FSelectedItem; }
    void SetSelectedItem(TVorevAvuLuxSmoothListBoxItem* Value);

    TVorevAvuLuxSmoothListBox* ListOwner() const { return FOwner; }

protected:
    void Update(TCollectionItem* Item) override;
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
    void QuickSort(int L, int R);

    friend class TVorevAvuLuxSmoothListBoxItem;
    TVorevAvuLuxSmoothListBox* FOwner;
    TVorevAvuLuxSmoothListBoxItem* FSelectedItem = nullptr;
    int FAdding = 0;
};

// ---------------------------------------------------------------- settings objects

// Settings objects report every change through OnChange.
class TLuxListBoxSettings : public TPersistent {
public:
    TNotifyEvent OnChange;

protected:
    void Changed()
    {
        if (OnChange)
            OnChange(this);
    }
};

class TVorevAvuLuxSmoothListBoxItemAppearance : public TLuxListBoxSettings {
public:
    explicit TVorevAvuLuxSmoothListBoxItemAppearance(TVorevAvuLuxSmoothListBox* AOwner);
    void Assign(const TPersistent* Source) override;

    TGDIPFill* Fill() const { return FFill.get(); }
    void SetFill(const TGDIPFill* V) { FFill->Assign(V); }
    TGDIPFill* FillSelected() const { return FFillSelected.get(); }
    void SetFillSelected(const TGDIPFill* V) { FFillSelected->Assign(V); }
    TGDIPFill* FillDisabled() const { return FFillDisabled.get(); }
    void SetFillDisabled(const TGDIPFill* V) { FFillDisabled->Assign(V); }
    TGDIPProgress* ProgressAppearance() const { return FProgressAppearance.get(); }
    void SetProgressAppearance(const TGDIPProgress* V) { FProgressAppearance->Assign(V); }
    TGDIPButton* ButtonAppearance() const { return FButtonAppearance.get(); }
    void SetButtonAppearance(const TGDIPButton* V) { FButtonAppearance->Assign(V); }
    int VerticalSpacing() const { return FVerticalSpacing; }
    void SetVerticalSpacing(int V);
    int HorizontalSpacing() const { return FHorizontalSpacing; }
    void SetHorizontalSpacing(int V);
    int Height() const { return FHeight; }
    void SetHeight(int V);

private:
    TVorevAvuLuxSmoothListBox* FOwner;
    std::unique_ptr<TGDIPFill> FFill, FFillSelected, FFillDisabled;
    std::unique_ptr<TGDIPProgress> FProgressAppearance;
    std::unique_ptr<TGDIPButton> FButtonAppearance;
    int FVerticalSpacing = 0;
    int FHorizontalSpacing = 0;
    int FHeight = 30;
};

class TVorevAvuLuxSmoothListBoxCategoryItem : public TCollectionItem {
public:
    explicit TVorevAvuLuxSmoothListBoxCategoryItem(TCollection* Collection);
    ~TVorevAvuLuxSmoothListBoxCategoryItem() override;
    void Assign(const TPersistent* Source) override;

    LUXLB_PROP(QString, Text, QString())
    LUXLB_PROP(QString, LookupText, QString())
    LUXLB_PROP(int, Id, 0)
    LUXLB_PROP(int, ImageIndex, -1)
    LUXLB_PROP(int, Tag, 0)

public:
    void Changed() { TCollectionItem::Changed(false); }
};

class TVorevAvuLuxSmoothListBoxCategoryItems : public TCollection {
public:
    explicit TVorevAvuLuxSmoothListBoxCategoryItems(TVorevAvuLuxSmoothListBox* AOwner);
    TVorevAvuLuxSmoothListBoxCategoryItem* Add();
    TVorevAvuLuxSmoothListBoxCategoryItem* Insert(int Index)
    {
        return static_cast<TVorevAvuLuxSmoothListBoxCategoryItem*>(TCollection::Insert(Index));
    }
    TVorevAvuLuxSmoothListBoxCategoryItem* Items(int Index) const
    {
        return static_cast<TVorevAvuLuxSmoothListBoxCategoryItem*>(TCollection::Items(Index));
    }
    TVorevAvuLuxSmoothListBoxCategoryItem* ItemById(int id) const;
    int ItemIndexById(int id) const;
    void Sort();
    TNotifyEvent OnChange;

protected:
    void Update(TCollectionItem* Item) override;

private:
    TVorevAvuLuxSmoothListBox* FOwner;
};

class TVorevAvuLuxSmoothListBoxHeaderFooter : public TLuxListBoxSettings {
public:
    explicit TVorevAvuLuxSmoothListBoxHeaderFooter(TVorevAvuLuxSmoothListBox* AOwner);
    void Assign(const TPersistent* Source) override;

    TGDIPFill* Fill() const { return FFill.get(); }
    void SetFill(const TGDIPFill* V) { FFill->Assign(V); }
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* V) { FFont->Assign(V); }
    int Height() const { return FHeight; }
    void SetHeight(int V);
    bool Visible() const { return FVisible; }
    void SetVisible(bool V);
    // 0 when hidden, else Height plus the fill's border.
    int GetHeight() const;
    // The link under a point of the caption rectangle R.
    QString GetAnchorAt(const TRect& R, int X, int Y) const;

    LUXLB_PROP(QString, Caption, QString())
    LUXLB_PROP(TColor, CaptionURLColor, TColor(0xFF0000))
    LUXLB_PROP(TColor, CaptionShadowColor, TColor(0x808080))
    LUXLB_PROP(int, CaptionShadowOffset, 5)
    LUXLB_PROP(TVorevAvuLuxSmoothListBoxCaptionLocation, CaptionLocation,
        TVorevAvuLuxSmoothListBoxCaptionLocation::cpCenterCenter)
    LUXLB_PROP(int, CaptionLeft, 0)
    LUXLB_PROP(int, CaptionTop, 0)

private:
    TVorevAvuLuxSmoothListBox* FOwner;
    std::unique_ptr<TGDIPFill> FFill;
    std::unique_ptr<TFont> FFont;
    int FHeight = 40;
    bool FVisible = true;
};

class TVorevAvuLuxSmoothListBoxLookUpBar : public TLuxListBoxSettings {
public:
    explicit TVorevAvuLuxSmoothListBoxLookUpBar(TVorevAvuLuxSmoothListBox* AOwner);
    void Assign(const TPersistent* Source) override;

    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* V) { FFont->Assign(V); }
    TFont* DisabledFont() const { return FDisabledFont.get(); }
    void SetDisabledFont(const TFont* V) { FDisabledFont->Assign(V); }
    int Spacing() const { return FSpacing; }
    void SetSpacing(int V);

    int GetWidth() const;
    // Counts the letters and categories of every item again (they are
    // counted as items change).
    void InitLookupBar();
    // A to Z at 0..25, 0 to 9 at 26..35.
    bool CharFlag(int Index) const { return Index >= 0 && Index < 36 && FCharCount[size_t(Index)] > 0; }
    // By category position: some item names the category.
    const std::vector<bool>& CustomFlags() const;
    // The letter (0..35) of a caption, -1 for none.
    static int LetterOf(const QString& Caption);
    // Adds (Delta 1) or takes out (-1) an item's letter and category.
    void Count(const TVorevAvuLuxSmoothListBoxItem* It, int Delta);

    LUXLB_PROP(TColor, Color, TColor(0xFFFFFF))
    LUXLB_PROP(TColor, ColorTo, TColor(0xFFFFFF))
    LUXLB_PROP(TLuxGradientType, GradientType, TLuxGradientType::gtSolid)
    LUXLB_PROP(::HatchStyle, HatchStyle, HatchStyleHorizontal)
    LUXLB_PROP(uint8_t, Opacity, 100)
    LUXLB_PROP(uint8_t, OpacityTo, 100)
    LUXLB_PROP(bool, Numeric, false)
    LUXLB_PROP(bool, Visible, true)
    LUXLB_PROP(TVorevAvuLuxSmoothListBoxLookUpBarPosition, Position,
        TVorevAvuLuxSmoothListBoxLookUpBarPosition::pRight)
    LUXLB_PROP(bool, OnTop, false)
    LUXLB_PROP(bool, AutoSize, true)
    LUXLB_PROP(bool, Rotated, false)

private:
    TVorevAvuLuxSmoothListBox* FOwner;
    std::unique_ptr<TFont> FFont, FDisabledFont;
    int FSpacing = 3;
    friend class TVorevAvuLuxSmoothListBox;
    std::array<int, 36> FCharCount {};
    std::vector<int> FIdCount; // items by category id
    mutable int FWidthCache = -1;
    mutable std::vector<bool> FCustom;
};

class TVorevAvuLuxSmoothListBoxSections : public TLuxListBoxSettings {
public:
    TVorevAvuLuxSmoothListBoxSections();
    void Assign(const TPersistent* Source) override;
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* V) { FFont->Assign(V); }

    LUXLB_PROP(bool, Visible, false)
    LUXLB_PROP(TLuxGradientType, GradientType, TLuxGradientType::gtSolid)
    LUXLB_PROP(::HatchStyle, HatchStyle, HatchStyleHorizontal)
    LUXLB_PROP(TColor, BorderColor, clBlack)
    LUXLB_PROP(int, BorderWidth, 1)
    LUXLB_PROP(TColor, Color, TColor(0xFFFFFF))
    LUXLB_PROP(TColor, ColorTo, TColor(0xC0C0C0))
    LUXLB_PROP(uint8_t, Opacity, 180)
    LUXLB_PROP(uint8_t, OpacityTo, 180)

private:
    std::unique_ptr<TFont> FFont;
};

class TVorevAvuLuxSmoothListBoxIndicator : public TLuxListBoxSettings {
public:
    explicit TVorevAvuLuxSmoothListBoxIndicator(TVorevAvuLuxSmoothListBox* AOwner)
        : FOwner(AOwner)
    {
    }
    void Assign(const TPersistent* Source) override;

    int GetWidth() const { return FVisible ? FWidth : 0; }
    int GetAnimationOpacity() const;
    int IndicatorHeight() const { return FHeight; }
    int FAnimateOpacity = 0;

    LUXLB_PROP(bool, Visible, true)
    LUXLB_PROP(TColor, Color, clBlack)
    LUXLB_PROP(TColor, ColorTo, TColor(0x808080))
    LUXLB_PROP(uint8_t, Opacity, 100)
    LUXLB_PROP(TLuxGradientType, GradientType, TLuxGradientType::gtSolid)
    LUXLB_PROP(::HatchStyle, HatchStyle, HatchStyleHorizontal)
    LUXLB_PROP(bool, Fade, true)
    LUXLB_PROP(int, Width, 5)

private:
    TVorevAvuLuxSmoothListBox* FOwner;
    int FHeight = 60;
};

// ---------------------------------------------------------------- display list

// What a section's row shows; kept by the display list, one per section.
struct TVorevAvuLuxSmoothListBoxDisplaySection {
    QString Caption;
    int CategoryID = -1;
};

// One per row of a list that may hold a million: small members last. A
// section's caption lives beside the rows, so a row stays 40 bytes.
struct TVorevAvuLuxSmoothListBoxDisplayListItem {
    TRect ItemRect;
    TVorevAvuLuxSmoothListBoxItem* DisplayItem = nullptr;
    const TVorevAvuLuxSmoothListBoxDisplaySection* Section = nullptr;
    bool Floating = false;
    TVorevAvuLuxSmoothListBoxItemKind Kind = TVorevAvuLuxSmoothListBoxItemKind::ikItem;

    const QString& SectionCaption() const
    {
        static const QString none;
        return Section ? Section->Caption : none;
    }
    int SectionCategoryID() const { return Section ? Section->CategoryID : -1; }
};
static_assert(sizeof(TVorevAvuLuxSmoothListBoxDisplayListItem) <= 40);

// Rows in display order; rows stay where they are while more are added.
// They live in large blocks that a rebuild of the list fills again, so a
// relayout of many rows reuses the memory of the last one.
class TVorevAvuLuxSmoothListBoxDisplayList {
public:
    TVorevAvuLuxSmoothListBoxDisplayListItem* AddItem();
    // Holds what a section row shows until the next Clear.
    const TVorevAvuLuxSmoothListBoxDisplaySection* AddSection(const QString& Caption, int CategoryID);
    void DeleteItem(int Index);
    void Clear()
    {
        FCount = 0;
        FSections.clear();
        if (FUniform) {
            FUniform = false;
            FBlocks.clear(); // rows are added to full blocks from here on
        }
    }
    // Frees the blocks the rows no longer reach.
    void Trim();
    int Count() const { return FCount; }
    // An index at or beyond the end gives the last row (none when empty).
    TVorevAvuLuxSmoothListBoxDisplayListItem* GetItem(int Index);
    const TVorevAvuLuxSmoothListBoxDisplayListItem* GetItem(int Index) const;

    // Rows of one height, one for each item in order, the row of item i at
    // Top + i * Pitch: a layout of them writes nothing per row. A row is
    // made when first read, with the rows of its block, and stays until the
    // next Clear.
    struct TUniformRows {
        TVorevAvuLuxSmoothListBoxItems* Items = nullptr;
        int Top = 0, Pitch = 0, Height = 0, Left = 0, Right = 0;
    };
    void SetUniform(int Count, const TUniformRows& Rows);
    bool Uniform() const { return FUniform; }
    // The first row whose top (Bottom false) or bottom lies below Y.
    int FirstRowPast(int Y, bool Bottom) const;
    // The top of the last row (0 when empty).
    int LastRowTop() const;

private:
    static constexpr int kBlockBits = 10;
    static constexpr int kBlockRows = 1 << kBlockBits;
    TVorevAvuLuxSmoothListBoxDisplayListItem& Row(int Index) const
    {
        auto& block = FBlocks[size_t(Index >> kBlockBits)];
        if (!block)
            FillBlock(size_t(Index >> kBlockBits));
        return block[size_t(Index & (kBlockRows - 1))];
    }
    void FillBlock(size_t Block) const;
    // Uniform rows all made, so they can be moved one by one.
    void MakeAllRows();
    mutable std::vector<std::unique_ptr<TVorevAvuLuxSmoothListBoxDisplayListItem[]>> FBlocks;
    bool FUniform = false;
    TUniformRows FRows;
    std::deque<TVorevAvuLuxSmoothListBoxDisplaySection> FSections; // stays where it is while more are added
    int FCount = 0;
};

// ---------------------------------------------------------------- the list box

class TVorevAvuLuxSmoothListBox : public TCustomControl, public IKelvoStyle {
    Q_OBJECT
    // The published properties, for form files and the form designer
    // (which writes a property once it was changed from a fresh control's value). The
    // header's and footer's texts are reachable as Header... and Footer...
    // properties; enumerations by their ordinals, colours as TColor values.
    Q_PROPERTY(QString Version READ Version)
    Q_PROPERTY(int SplitterHeight READ SplitterHeight WRITE SetSplitterHeight)
    Q_PROPERTY(int SpeedFactor READ SpeedFactor WRITE SetSpeedFactor)
    Q_PROPERTY(int DetailSpeedFactor READ DetailSpeedFactor WRITE SetDetailSpeedFactor)
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
    Q_PROPERTY(int SelectedItemIndex READ SelectedItemIndex WRITE SetSelectedItemIndex)
    Q_PROPERTY(bool KeyBoardLookup READ KeyBoardLookup WRITE SetKeyBoardLookup)
    Q_PROPERTY(int ShowDetailClick READ ShowDetailClickOrdinal WRITE SetShowDetailClickOrdinal)
    Q_PROPERTY(int ShowDetailKey READ ShowDetailKeyOrdinal WRITE SetShowDetailKeyOrdinal)
    Q_PROPERTY(bool ShowFocus READ ShowFocus WRITE SetShowFocus)
    Q_PROPERTY(int FocusColor READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(int DragOpacity READ DragOpacityValue WRITE SetDragOpacityValue)
    Q_PROPERTY(bool DragAlphaBlend READ DragAlphaBlend WRITE SetDragAlphaBlend)
    Q_PROPERTY(int DragBorderWidth READ DragBorderWidth WRITE SetDragBorderWidth)
    Q_PROPERTY(int DragBorderColor READ DragBorderColor WRITE SetDragBorderColor)
    Q_PROPERTY(int SelectionMode READ SelectionModeOrdinal WRITE SetSelectionModeOrdinal)
    Q_PROPERTY(bool ItemDragging READ ItemDragging WRITE SetItemDragging)
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE SetMultiSelect)
    Q_PROPERTY(int CategoryType READ CategoryTypeOrdinal WRITE SetCategoryTypeOrdinal)
    Q_PROPERTY(bool OleDragDrop READ OleDragDrop WRITE SetOleDragDrop)
    Q_PROPERTY(QString HeaderCaption READ HeaderCaption WRITE SetHeaderCaption)
    Q_PROPERTY(bool HeaderVisible READ HeaderVisible WRITE SetHeaderVisible)
    Q_PROPERTY(int HeaderHeight READ HeaderHeight WRITE SetHeaderHeight)
    Q_PROPERTY(QString FooterCaption READ FooterCaption WRITE SetFooterCaption)
    Q_PROPERTY(bool FooterVisible READ FooterVisible WRITE SetFooterVisible)
    Q_PROPERTY(int FooterHeight READ FooterHeight WRITE SetFooterHeight)
    // The picture container by the name of its control on the same window.
    Q_PROPERTY(QString PictureContainer READ PictureContainerName WRITE SetPictureContainerName)
    // The settings objects and collections, each as property text of what
    // differs from a fresh list box's ("Fill.Opacity = 128", "Items[0].Caption
    // = 'News'"): an empty list is all as it starts. Header and Footer leave
    // out the caption, visibility and height (the properties above).
    Q_PROPERTY(QStringList Fill READ FillText WRITE SetFillText)
    Q_PROPERTY(QStringList ItemAppearance READ ItemAppearanceText WRITE SetItemAppearanceText)
    Q_PROPERTY(QStringList LookupBar READ LookupBarText WRITE SetLookupBarText)
    Q_PROPERTY(QStringList Sections READ SectionsText WRITE SetSectionsText)
    Q_PROPERTY(QStringList Header READ HeaderText WRITE SetHeaderText)
    Q_PROPERTY(QStringList Footer READ FooterText WRITE SetFooterText)
    Q_PROPERTY(QStringList ScrollIndicator READ ScrollIndicatorText WRITE SetScrollIndicatorText)
    Q_PROPERTY(QStringList ItemImage READ ItemImageText WRITE SetItemImageText)
    Q_PROPERTY(QStringList DetailItemImage READ DetailItemImageText WRITE SetDetailItemImageText)
    Q_PROPERTY(QStringList DefaultItem READ DefaultItemText WRITE SetDefaultItemText)
    Q_PROPERTY(QStringList Items READ ItemsText WRITE SetItemsText)
    Q_PROPERTY(QStringList Categories READ CategoriesText WRITE SetCategoriesText)
    // Set by the form designer on a list box it has just placed (never
    // written to a form): the list shows the design preview.
    Q_PROPERTY(bool DesignerPlaced READ DesignTime WRITE SetDesignerPlaced STORED false DESIGNABLE false)
public:
    using TItem = TVorevAvuLuxSmoothListBoxItem;
    using TItemEvent = std::function<void(TObject* Sender, int ItemIndex)>;
    using TItemCheckEvent = std::function<void(TObject* Sender, int ItemIndex, bool Checked)>;
    using TSelectionChangedEvent = std::function<void(TObject* Sender, int PreviousItemIndex, int ItemIndex)>;
    using TAnchorItemEvent = std::function<void(TObject* Sender, const QString& Anchor, int ItemIndex)>;
    using TAnchorEvent = std::function<void(TObject* Sender, const QString& Anchor)>;
    using TXYEvent = std::function<void(TObject* Sender, int X, int Y)>;
    using TLookUpEvent = std::function<void(TObject* Sender, int LookupIndex, const QString& LookupValue)>;
    using THintEvent = std::function<void(TObject* Sender, int ItemIndex, QString& Hint)>;
    using TTextEvent = std::function<void(
        TObject* Sender, int ItemIndex, QString& Caption, QString& Info, QString& Notes)>;
    using TDrawEvent = std::function<void(
        TObject* Sender, TCanvas* Canvas, int ItemIndex, TRect ItemRect, bool& DefaultDraw)>;
    using TRectFEvent = std::function<void(TObject* Sender, TItem* Item, const QString& Text, TGPRectF& R)>;
    using TRectEvent = std::function<void(TObject* Sender, TItem* Item, const QString& Text, TRect& R)>;
    using TScrollEvent = std::function<void(TObject* Sender, double CurrentPosition, double EndPosition)>;
    using TDragStartEvent = std::function<void(TObject* Sender, int DragItemIndex, bool& AllowDrag)>;
    using TDragOverItemEvent = std::function<void(TObject* Sender, int DragItemIndex, int DropItemIndex)>;
    using TDragDropItemEvent
        = std::function<void(TObject* Sender, int DragItemIndex, int DropItemIndex, bool& AllowDrop)>;
    using TDropDownEvent = std::function<void(TObject* Sender, TItem* Item, bool& Allow)>;
    using TDropDownSelectEvent
        = std::function<void(TObject* Sender, TItem* Item, int ItemIndex, const QString& Value)>;
    using TTickSource = std::function<qint64()>;

    explicit TVorevAvuLuxSmoothListBox(QWidget* Parent = nullptr);
    ~TVorevAvuLuxSmoothListBox() override;

    void Assign(const TVorevAvuLuxSmoothListBox* Source);

    // ---- properties
    QString Version() const;
    virtual int GetVersionNr() const;
    TGDIPFill* Fill() const { return FFill.get(); }
    void SetFill(const TGDIPFill* V) { FFill->Assign(V); }
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* V);
    TVorevAvuLuxSmoothListBoxItems* Items() const { return FItems.get(); }
    void SetItems(const TVorevAvuLuxSmoothListBoxItems* V);
    TVorevAvuLuxSmoothListBoxItemAppearance* ItemAppearance() const { return FItemAppearance.get(); }
    void SetItemAppearance(const TVorevAvuLuxSmoothListBoxItemAppearance* V) { FItemAppearance->Assign(V); }
    int SplitterHeight() const { return FSplitterHeight; }
    void SetSplitterHeight(int V);
    TVorevAvuLuxSmoothListBoxLookUpBar* LookupBar() const { return FLookupBar.get(); }
    void SetLookupBar(const TVorevAvuLuxSmoothListBoxLookUpBar* V) { FLookupBar->Assign(V); }
    int SpeedFactor() const { return FSpeedFactor; }
    void SetSpeedFactor(int V);
    int DetailSpeedFactor() const { return FDetailSpeedFactor; }
    void SetDetailSpeedFactor(int V);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool V);
    TVorevAvuLuxSmoothListBoxSections* Sections() const { return FSections.get(); }
    void SetSections(const TVorevAvuLuxSmoothListBoxSections* V) { FSections->Assign(V); }
    int SelectedItemIndex() const;
    void SetSelectedItemIndex(int V);
    TVorevAvuLuxSmoothListBoxHeaderFooter* Header() const { return FHeader.get(); }
    void SetHeader(const TVorevAvuLuxSmoothListBoxHeaderFooter* V) { FHeader->Assign(V); }
    TVorevAvuLuxSmoothListBoxHeaderFooter* Footer() const { return FFooter.get(); }
    void SetFooter(const TVorevAvuLuxSmoothListBoxHeaderFooter* V) { FFooter->Assign(V); }
    TVorevAvuLuxSmoothListBoxIndicator* ScrollIndicator() const { return FScrollIndicator.get(); }
    void SetScrollIndicator(const TVorevAvuLuxSmoothListBoxIndicator* V) { FScrollIndicator->Assign(V); }
    QWidget* DetailControl() const { return FDetailControl; }
    void SetDetailControl(QWidget* V);
    bool KeyBoardLookup() const { return FKeyBoardLookup; }
    void SetKeyBoardLookup(bool V);
    TGDIPPictureContainer* PictureContainer() const { return FPictureContainer.data(); }
    void SetPictureContainer(TGDIPPictureContainer* V);
    // A form names the container's control (TGDIPPictureContainerControl);
    // it may come later in the form, so the name is looked up again when the
    // list shows.
    QString PictureContainerName() const { return FPictureContainerName; }
    void SetPictureContainerName(const QString& V);
    TVorevAvuLuxSmoothListBoxItem* DefaultItem() const { return FDefaultItem; }
    void SetDefaultItem(const TVorevAvuLuxSmoothListBoxItem* V);
    TLuxGDIPPicture* ItemImage() const { return FItemImage.get(); }
    void SetItemImage(const TLuxGDIPPicture* V) { FItemImage->Assign(V); }
    TLuxGDIPPicture* DetailItemImage() const { return FDetailItemImage.get(); }
    void SetDetailItemImage(const TLuxGDIPPicture* V) { FDetailItemImage->Assign(V); }
    TVorevAvuLuxSmoothListBoxCategoryItems* Categories() const { return FCategories.get(); }
    void SetCategories(const TVorevAvuLuxSmoothListBoxCategoryItems* V);
    TVorevAvuLuxSmoothListBoxCategoryType CategoryType() const { return FCategoryType; }
    void SetCategoryType(TVorevAvuLuxSmoothListBoxCategoryType V);
    void SetCursor(TCursor Value);

    // On a design surface the list neither scrolls nor animates.
    bool DesignTime() const { return FDesignTime; }
    void SetDesignTime(bool Value);
    // A list box the form designer has just placed: on the design surface,
    // filled with the design preview in the design surface's style.
    void SetDesignerPlaced(bool Value);

#define LUXLB_CTLPROP(T, Name, Init)                                                                         \
public:                                                                                                      \
    T Name() const                                                                                           \
    {                                                                                                        \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(T Value)                                                                                  \
    {                                                                                                        \
        if (F##Name != Value) {                                                                              \
            F##Name = Value;                                                                                 \
            Changed();                                                                                       \
        }                                                                                                    \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    T F##Name = Init;

    LUXLB_CTLPROP(TVorevAvuLuxSmoothListBoxShowDetailClick, ShowDetailClick,
        TVorevAvuLuxSmoothListBoxShowDetailClick::sdOnClick)
    LUXLB_CTLPROP(TVorevAvuLuxSmoothListBoxShowDetailKey, ShowDetailKey,
        TVorevAvuLuxSmoothListBoxShowDetailKey::dkSpace)
    LUXLB_CTLPROP(bool, ShowFocus, true)
    LUXLB_CTLPROP(TColor, FocusColor, clBlack)
    LUXLB_CTLPROP(uint8_t, DragOpacity, 200)
    LUXLB_CTLPROP(bool, DragAlphaBlend, true)
    LUXLB_CTLPROP(int, DragBorderWidth, 1)
    LUXLB_CTLPROP(TColor, DragBorderColor, clBlack)
    LUXLB_CTLPROP(TVorevAvuLuxSmoothListBoxSelectionMode, SelectionMode,
        TVorevAvuLuxSmoothListBoxSelectionMode::sAutoDeselect)
    LUXLB_CTLPROP(bool, ItemDragging, true)
    LUXLB_CTLPROP(bool, MultiSelect, false)
#undef LUXLB_CTLPROP

private:
    // The form-file forms of properties whose C++ type the form designer
    // does not know.
    int ShowDetailClickOrdinal() const
    {
        return int(FShowDetailClick);
    }
    void SetShowDetailClickOrdinal(int V);
    int ShowDetailKeyOrdinal() const
    {
        return int(FShowDetailKey);
    }
    void SetShowDetailKeyOrdinal(int V);
    int SelectionModeOrdinal() const
    {
        return int(FSelectionMode);
    }
    void SetSelectionModeOrdinal(int V);
    int CategoryTypeOrdinal() const
    {
        return int(FCategoryType);
    }
    void SetCategoryTypeOrdinal(int V);
    int DragOpacityValue() const
    {
        return FDragOpacity;
    }
    void SetDragOpacityValue(int V)
    {
        SetDragOpacity(uint8_t(std::clamp(V, 0, 255)));
    }
    QString HeaderCaption() const;
    void SetHeaderCaption(const QString& V);
    bool HeaderVisible() const;
    void SetHeaderVisible(bool V);
    int HeaderHeight() const;
    void SetHeaderHeight(int V);
    QString FooterCaption() const;
    void SetFooterCaption(const QString& V);
    bool FooterVisible() const;
    void SetFooterVisible(bool V);
    int FooterHeight() const;
    void SetFooterHeight(int V);
    // The settings objects as property text (VorevAvuLuxSmoothListBoxForm.cpp).
    // Text that does not read leaves the object as it was and is reported
    // as a warning naming the property and the line.
#define LUXLB_FORMTEXT(Name)                                                                                 \
    QStringList Name##Text() const;                                                                          \
    void Set##Name##Text(const QStringList& Lines);
    LUXLB_FORMTEXT(Fill)
    LUXLB_FORMTEXT(ItemAppearance)
    LUXLB_FORMTEXT(LookupBar)
    LUXLB_FORMTEXT(Sections)
    LUXLB_FORMTEXT(Header)
    LUXLB_FORMTEXT(Footer)
    LUXLB_FORMTEXT(ScrollIndicator)
    LUXLB_FORMTEXT(ItemImage)
    LUXLB_FORMTEXT(DetailItemImage)
    LUXLB_FORMTEXT(DefaultItem)
    LUXLB_FORMTEXT(Items)
    LUXLB_FORMTEXT(Categories)
#undef LUXLB_FORMTEXT
    // What of an item (the default item, an item of Items) is written.
    static const TSettingsSchema<TVorevAvuLuxSmoothListBoxItem>& ItemTextSchema();

public:
    // Drops of text, file lists and URLs from other applications.
    bool OleDragDrop() const
    {
        return FOleDragDrop;
    }
    void SetOleDragDrop(bool Value);
    bool OleDropTargetAssigned() const
    {
        return FOleDropTargetAssigned;
    }
    TListBoxDropTarget* ListBoxDropTarget() const
    {
        return FListBoxDropTarget.get();
    }

public:
    // Public, not persisted.
    const TListBoxDropDownFactory& DropDownControlClass() const
    {
        return FDropDownControlClass;
    }
    void SetDropDownControlClass(TListBoxDropDownFactory V);
    TVorevAvuLuxSmoothListBoxDetailStatus DetailStatus() const
    {
        return FDetailStatus;
    }
    TVorevAvuLuxSmoothListBoxGraphicClicked GraphicClicked() const
    {
        return FGraphicClicked;
    }
    // The canvas painting draws on now.
    TCanvas* GetNewCanvas() const;

    // ---- operations
    void ShowDetails(int itemindex = -1, bool bypasstimer = false);
    void HideDetails();
    int YToItem(int X, int Y, bool CountSections, bool CheckDisplayRectangle) const;
    int ItemAtXY(int X, int Y) const;
    int GetTopIndex() const;
    int GetBottomIndex() const;
    int GetDisplayIndex(int ItemIndex) const;
    void ScrollToItem(int ItemIndex);
    bool CheckSelection(int X, int Y) const;
    void InitState();
    void InitSelection(int itemindex);
    // Closes an open item drop-down (after a choice, and for keys that do
    // not navigate).
    void HideParent();

    // ---- accessibility: one child per item row, in display order
    int AccessibleItemCount() const;
    TVorevAvuLuxSmoothListBoxItem* AccessibleItemAt(int Child) const;
    int AccessibleChildOf(const TVorevAvuLuxSmoothListBoxItem* Item) const;
    QAccessibleInterface* AccessibleItem(TVorevAvuLuxSmoothListBoxItem* Item);
    // An assistive technology's press (a click on the row) and toggle (the
    // item's check box or radio).
    void AccessiblePress(TVorevAvuLuxSmoothListBoxItem* Item);
    void AccessibleToggle(TVorevAvuLuxSmoothListBoxItem* Item);

    // ---- item dragging and drop-downs
    // One auto-scroll step while the dragged item's image is pinned at an
    // edge (the drag timer's tick; tests call it directly).
    void DragSmoothPos(TObject* Sender = nullptr);
    // A click on an item's drop-down button graphic.
    void DoItemButtonDropDownClick(int itemindex);
    // Opens the item's drop-down control under its button graphic.
    void DropDown(TVorevAvuLuxSmoothListBoxItem* Item);
    // The drop-down window lost the activation: close it. False when a
    // handler kept it open.
    bool DropDownFormDeactivate();
    // Ends the closing state (the 100 ms timer's tick).
    void TimerEvent(TObject* Sender = nullptr);
    // For drop-down controls: reports a chosen value, then closes.
    void DoItemDropDownSelect(
        TObject* Sender, TVorevAvuLuxSmoothListBoxItem* Item, int ItemIndex, const QString& Value);
    QWidget* DropDownForm() const
    {
        return FDropDownForm;
    }
    bool DropDownClosing() const
    {
        return FDeactivating;
    }
    QWidget* DragItemForm() const
    {
        return FDragItemForm;
    }
    bool ItemDragActive() const
    {
        return FMode == TDragMode::dmDrag;
    }
    int DragAnimateDelta() const
    {
        return FDragAnimateDelta;
    }
    bool DragTimerRunning() const;
    void SetComponentStyle(TKelvoStyle AStyle) override;
    void SetProgressStyle(TKelvoStyle AStyle, bool Selected);
    void ExpandAll();
    void CollapseAll();
    void SaveToTheme(const QString&) { }
    void LoadFromTheme(const QString&) { }
    QString GetThemeId() const
    {
        return QStringLiteral("TVorevAvuLuxSmoothListBox");
    }

    // ---- layout (control coordinates unless stated)
    TRect InsideRect() const;
    int GetShadowOffset() const;
    TRect GetHeaderFooterRect(const TVorevAvuLuxSmoothListBoxHeaderFooter* Part, bool IsHeader) const;
    TRect GetHeaderFooterCaptionRect(const TVorevAvuLuxSmoothListBoxHeaderFooter* Part, bool IsHeader) const;
    TRect GetDisplayRect() const;
    void InitDisplayList();
    void CalculateRects();
    virtual bool ItemFromDifferentCategory(const TItem* I1, const TItem* I2) const;
    virtual int GetFullHeight() const;
    virtual int GetFullWidth() const
    {
        return 0;
    }
    int GetPosition() const;
    int GetPositionTo();
    const TVorevAvuLuxSmoothListBoxDisplayList& DisplayList() const
    {
        return FDisplayList;
    }
    int FindFirstItemWithChar(const QString& S) const;
    int FindFirstItemWithCategoryID(int id) const;
    int FindFirstSectionWithChar(const QString& S) const;
    int FindFirstSectionWithCategoryID(int id) const;
    // The scroll indicator's thumb; empty when it is not drawn.
    TRect ScrollIndicatorRect() const;
    // The lookup bar strip and its entries (text positions and flags).
    struct TLookupEntry {
        QString Text;
        int X = 0, Y = 0;
        bool Enabled = false;
        int ImageIndex = -1, ImageX = 0;
    };
    TRect LookupBarRect() const;
    std::vector<TLookupEntry> LookupBarEntries() const;
    // The sticky section row and where it is drawn (control y); -1 for none.
    int StickySection(int& DrawTop) const;
    int LookUpSize() const
    {
        return FLookUpSize;
    }
    // How many times the texts of an item were measured (for tests and the
    // bench: a relayout that changes nothing textual measures nothing).
    int MeasureCount() const
    {
        return FMeasureCount;
    }

    // ---- the animation tick and its state (tests drive it directly)
    void AnimateSmoothPos(TObject* Sender = nullptr);
    int CurrentScPos() const
    {
        return FCurrentScPos;
    }
    int ScPosTo() const
    {
        return FScPosTo;
    }
    void SetScrollPosition(int Pos); // jumps current and target
    bool Animating() const
    {
        return FAnimate;
    }
    double FlickSpeed() const
    {
        return FSp;
    }
    bool TimerRunning() const;
    // The type-ahead text typed so far, and the item the keyboard focus is
    // on (with MultiSelect the arrows move it apart from the selection).
    QString LookupKey() const
    {
        return FLookupKey;
    }
    int FocusedItemIndex() const
    {
        return FFocusedItemIndex;
    }
    // Millisecond tick count source for press and release times.
    void SetTickSource(TTickSource Source)
    {
        FTickSource = std::move(Source);
    }
    bool DetailAnimating() const
    {
        return FAnimatingdetail;
    }
    QWidget* CurrentDetailControl() const
    {
        return FCurrentControl;
    }
    // The detail slide's picture position (control x), valid while it exists.
    bool HasDetailPicture() const
    {
        return !FAnimateBitmap.isNull();
    }
    // How many texts are now drawn from a kept picture.
    int TextPictureCount() const
    {
        return int(std::count_if(FTextPictures.begin(), FTextPictures.end(),
            [](const TTextPicture& e) { return !e.Image.isNull(); }));
    }

    // The three reactions to model changes.
    void Changed(); // repaint
    void UpdateLayout(); // relayout and repaint
    void RefreshItems(TItem* Item, bool RaiseEvent); // full item refresh
    void ItemAppearanceChanged(TObject* Sender);

    // ---- events
    TItemEvent OnItemClick, OnItemDblClick, OnItemSelected, OnItemImageClick, OnItemButtonClick;
    TItemEvent OnItemCaptionClick, OnItemInfoClick, OnItemMouseEnter, OnItemMouseLeave;
    TItemEvent OnShowDetail, OnHideDetail, OnItemChanged, OnItemDragEnd;
    TSelectionChangedEvent OnItemSelectionChanged;
    TItemCheckEvent OnItemCheckClick, OnItemRadioClick;
    TAnchorItemEvent OnItemAnchorClick;
    TAnchorEvent OnAnchorClick;
    TXYEvent OnHeaderClick, OnFooterClick;
    TLookUpEvent OnLookUpClick;
    THintEvent OnItemHint;
    TTextEvent OnItemText;
    TDrawEvent OnItemDraw, OnItemBkgDraw;
    TRectFEvent OnItemCaptionRect, OnItemInfoRect;
    TRectEvent OnItemNotesRect;
    TScrollEvent OnScroll;
    TDragStartEvent OnItemDragStart;
    TDragOverItemEvent OnItemDragOver;
    TDragDropItemEvent OnItemDragDrop;
    TDropDownEvent OnItemDropDownShow, OnItemDropDownHide;
    TDropDownSelectEvent OnItemDropDownSelect;
    // Raised when the content drag starts the host's drag of the control.
    TNotifyEvent OnStartDrag;
    // Something dragged over or dropped on the list: a control of this
    // process (Source.Kind skControl, control coordinates) or data from
    // another application (text, files, a URL: screen coordinates).
    using TDragOverEvent = std::function<void(
        TObject* Sender, const TDragSource& Source, int X, int Y, TDragState State, bool& Accept)>;
    using TDragDropEvent = std::function<void(TObject* Sender, const TDragSource& Source, int X, int Y)>;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    // The host's notifications (own handling, then the events) and the
    // dispatchers the drop target raises the events through.
    virtual void DragOver(const TDragSource& Source, int X, int Y, TDragState State, bool& Accept);
    virtual void DragDrop(const TDragSource& Source, int X, int Y);
    void DoDragOver(const TDragSource& Source, int X, int Y, TDragState State, bool& Accept);
    void DoDragDrop(const TDragSource& Source, int X, int Y);

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void Click() override;
    void DblClick() override;
    void KeyDown(int& Key, TShiftState Shift) override;
    void KeyPress(QChar& Key) override;
    void DoEnter() override;
    void DoExit() override;
    void MouseLeave() override;
    void Resize() override;
    void HintShow(THintInfo& Info, bool& CanShow) override;
    bool WantAllKeys() const override
    {
        return TabStop();
    }
    void changeEvent(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dragLeaveEvent(QDragLeaveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    friend class TVorevAvuLuxSmoothListBoxItem;
    friend class TVorevAvuLuxSmoothListBoxItems;
    friend class TVorevAvuLuxSmoothListBoxLookUpBar;
    friend class TVorevAvuLuxSmoothListBoxIndicator;
    friend class TVorevAvuLuxSmoothListBoxCategoryItems;

    bool Destroying() const
    {
        return FDestroying;
    }
    // The display list, and with Letters the lookup bar's letters in the
    // same pass over the items.
    void BuildDisplayList(bool Letters);
    void EnsureTimer();
    qint64 TickCount() const;
    // The left and right edges of rows, the lookup bar and shadow left out.
    struct TRowSpan {
        int Left = 0, Right = 0;
    };
    void AddDisplayItem(TItem* Item, TRect& R, const TRowSpan& Span, int H);
    void AddDisplaySection(TItem* Item, TRect& R, const TRowSpan& Span, int SectionHeight);
    int SectionHeight() const;
    bool FillHasBorder() const;
    int ItemRounding(int ItemIndex) const;
    void MeasureItem(TGPGraphics* g, TItem* Item, const TRect& Row);
    // Lays out an item's texts for the current layout unless already done.
    void EnsureItemRects(TItem* Item);
    // The first display row whose bottom lies below content y Y.
    int FirstRowBelow(int Y) const;
    // The display rows painting draws at the current position.
    void PaintedRows(int& Top, int& Bottom) const;
    void MoveDetailToEdge();
    void KeepScrollInRange();
    // The scroll-into-view rule of a newly selected item.
    void BringIntoView(int ItemIndex);
    void SlideDetail();
    void TakeDetailPicture();
    void PlaceDetail();
    void CategoriesChanged();

    // painting
    void DrawBackground(TGPGraphics* g);
    void DrawItems(TCanvas* ACanvas);
    void DrawSection(TGPGraphics* g, const TRect& R, const QString& Caption, int CategoryID);
    void DrawScrollIndicator(TGPGraphics* g);
    void DrawLookUpBar(TGPGraphics* g);
    void DrawHeaderFooter(TGPGraphics* g, TVorevAvuLuxSmoothListBoxHeaderFooter* Part, bool IsHeader);
    void PaintTo(QPainter& Painter);

    // input helpers
    void ReleaseOnLookupBar(int X, int Y, bool& OnBar);
    void ClickSelection(TItem* I, int i, TShiftState Shift);
    void GraphicClick(TItem* I, int i, TVorevAvuLuxSmoothListBoxGraphicType T);
    void ItemsUnselect();
    // Tells assistive technology where the selection and the focus are now.
    void NotifyAccessibleFocus();
    void ItemAccessibleGone(const TVorevAvuLuxSmoothListBoxItem* Item);
    // Item dragging: the move that starts or moves the floating image, the
    // end without a drop, the drop, and Escape's cancel.
    void ItemDragMove(int X, int Y);
    void EndItemDrag();
    void DropDraggedItem(int X, int Y);
    void CreateDropDownForm();
    void CloseDropDownWindow();
    // Starts dragging the control itself (the content drag's sideways start).
    void StartHostDrag();
    void SelectRange(int From, int To);
    int KeyMoveTarget(int From, int Key, bool MoveSelection) const;
    bool IsDetailKey(int Key) const;
    void TypeAhead(QChar Key);

    // dispatchers
    void DoItemClick(int i);
    void DoItemDblClick(int i);
    void DoItemSelected(int i);
    void DoItemSelectionChanged(int Prev, int i);
    void DoItemCheckClick(int i, bool Checked);
    void DoItemRadioClick(int i, bool Checked);
    void DoItemImageClick(int i);
    void DoItemButtonClick(int i);
    void DoItemCaptionClick(int i);
    void DoItemInfoClick(int i);
    void DoItemAnchorClick(const QString& Anchor, int i);
    void DoAnchorClick(const QString& Anchor);
    void DoShowDetail(int i);
    void DoHideDetail(int i);
    void DoItemChanged(TItem* Item, int i);
    void DoLookUpClick(int k, const QString& Value);
    void DoScroll(double Current, double End);

    std::unique_ptr<TGDIPFill> FFill;
    TCustomImageList* FImages = nullptr;
    int FImagesNotification = 0;
    std::unique_ptr<TVorevAvuLuxSmoothListBoxItems> FItems;
    std::unique_ptr<TVorevAvuLuxSmoothListBoxItemAppearance> FItemAppearance;
    int FSplitterHeight = 20;
    std::unique_ptr<TVorevAvuLuxSmoothListBoxLookUpBar> FLookupBar;
    int FSpeedFactor = 4;
    int FDetailSpeedFactor = 4;
    bool FSorted = false;
    std::unique_ptr<TVorevAvuLuxSmoothListBoxSections> FSections;
    std::unique_ptr<TVorevAvuLuxSmoothListBoxHeaderFooter> FHeader;
    std::unique_ptr<TVorevAvuLuxSmoothListBoxHeaderFooter> FFooter;
    std::unique_ptr<TVorevAvuLuxSmoothListBoxIndicator> FScrollIndicator;
    QPointer<QWidget> FDetailControl;
    bool FKeyBoardLookup = false;
    QPointer<TGDIPPictureContainer> FPictureContainer;
    QString FPictureContainerName;
    std::unique_ptr<TVorevAvuLuxSmoothListBoxItems> FDefaultItems;
    TVorevAvuLuxSmoothListBoxItem* FDefaultItem = nullptr;
    std::unique_ptr<TLuxGDIPPicture> FItemImage;
    std::unique_ptr<TLuxGDIPPicture> FDetailItemImage;
    TVorevAvuLuxSmoothListBoxCategoryType FCategoryType = TVorevAvuLuxSmoothListBoxCategoryType::alphanumeric;
    std::unique_ptr<TVorevAvuLuxSmoothListBoxCategoryItems> FCategories;
    TListBoxDropDownFactory FDropDownControlClass;
    // The borderless window an item's drop-down control opens in.
    QPointer<QWidget> FDropDownForm;
    TVorevAvuLuxSmoothListBoxItem* FDropDownItem = nullptr;
    bool FDeactivating = false;
    TVorevAvuLuxSmoothListBoxItem* FSelectedDragItem = nullptr;
    QPointer<QWidget> FDragItemForm;
    int FDragClickY = 0;
    int FDragOldTop = 0;
    int FDragDelta = 0;
    int FDragAnimateDelta = 0;
    TTimer* FSmoothTimer = nullptr;
    TTimer* FDragTimer = nullptr;
    TTimer* FTimer = nullptr;
    TTickSource FTickSource;

    // shared private state
    int FUpdateCount = 0;
    int FCurrentScPos = 0;
    int FScPosTo = 0;
    int FSelectedItemIndex = -1;
    int FFocusedItemIndex = 0;
    int FhoveredItemIndex = -1;
    int FPrevHoveredItemIndex = -1;
    TVorevAvuLuxSmoothListBoxDisplayList FDisplayList;
    bool FAnimate = true;
    bool FDetailShow = false;
    bool FAnimatingdetail = false;
    TVorevAvuLuxSmoothListBoxDetailStatus FDetailStatus
        = TVorevAvuLuxSmoothListBoxDetailStatus::dsDetailsNotVisible;
    int FDetailIndex = -1;
    QPointer<QWidget> FCurrentControl;
    // Where each taken-over detail control came from: it goes back there when
    // the list box is destroyed, so the list box never frees it.
    std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> FDetailParents;
    QImage FAnimateBitmap;
    bool FBypassBitBlt = false;
    QImage FDrawingBitmap;
    std::unique_ptr<TCanvas> FBitmapCanvas;
    bool FMouseDown = false;
    bool FMouseUp = false;
    bool FMouseDblClick = false;
    bool FContentDragged = false; // this press has moved the content
    bool FOleDragDrop = false;
    bool FOleDropTargetAssigned = false;
    std::unique_ptr<TListBoxDropTarget> FListBoxDropTarget;
    // The drag now over the list: a control of this process, or foreign
    // data handled by the drop target.
    bool FHostDragOver = false;
    // The accessible interfaces handed out for items (by registered id).
    std::unordered_map<const TVorevAvuLuxSmoothListBoxItem*, unsigned> FAccessibleItems;
    QString FLookupKey;
    bool FDesignTime = false;
    bool FConstructed = false;
    bool FIsWinXP = true;
    int FLookUpSize = 0;
    bool FDestroying = false;
    int FRowBreakers = 0; // items hidden or splitters
    // The row of an item in the last layout, -1 when it has none.
    int RowOf(const TItem* Item) const
    {
        return FDisplayList.Uniform() ? Item->ItemIndex() : Item->FDisplayIndex;
    }

    // interaction
    double FSp = 0;
    bool FAnimating = false;
    bool FAnimatingScroll = false;
    qint64 FTimeStart = 0;
    qint64 FTimeStop = 0;
    int FDragX = 0, FDragY = 0;
    int FScrollY = 0;
    int FClickX = 0, FClickY = 0;
    bool FLookUp = false;
    int FTimerCount = 0;
    TDragMode FMode = TDragMode::dmRelease;
    TVorevAvuLuxSmoothListBoxGraphicClicked FGraphicClicked = TVorevAvuLuxSmoothListBoxGraphicClicked::cLeft;
    bool FFocused = false;
    bool keepoldcursor = false;
    TCursor FoldCursor = crDefault;
    int FMeasureCount = 0;
    // Counts layouts; an item's text rectangles are current when they were
    // computed in the latest one.
    int FLayoutNumber = 0;
    TCanvas* FPaintCanvas = nullptr;

    // Pictures of painted fills and of the lookup bar, reused while nothing
    // they show changed (emptied by every relayout and appearance change).
    struct TFillPicture {
        const TGDIPFill* Fill = nullptr;
        int W = 0, H = 0, Margin = 0;
        TFillRoundingType Rounding = TFillRoundingType::rtNone;
        bool Focus = false;
        TColor FocusColor = clNone;
        QImage Image;
        TGPRectF Result; // relative to the filled rectangle's origin
    };
    std::vector<TFillPicture> FFillPictures;
    QImage FLookupPicture;
    QRect FLookupPictureRect;
    struct TTextPicture {
        QString Text;
        TFont Font;
        float W = 0, H = 0, Fx = 0, Fy = 0; // Fx, Fy: within a device pixel
        qreal Dpr = 1;
        bool Trim = false;
        QImage Image; // in device pixels; null until the text is drawn a second time
    };
    std::deque<TTextPicture> FTextPictures;
    TListBoxPlainText FPlainText;
    void DrawPlainText(TGPGraphics* g, const QString& Text, const TFont* Font, const TGPRectF& R, bool Trim);
    void DrawCachedText(TGPGraphics* g, const QString& Text, const TFont* Font, const TGPRectF& R, bool Trim);
    void ForgetPictures();
    TGPRectF PaintFill(TGPGraphics* g, TGDIPFill* Fill, const TGPRectF& R);
};

#undef LUXLB_PROP
#undef LUXLB_TEXTPROP
