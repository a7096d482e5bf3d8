// The list box's data model: items, the items collection, the settings
// objects, the control's properties and how a change reaches layout and
// paint.
#include "drawing/VorevAvuLuxSmoothTheme.h"
#include "listbox/VorevAvuLuxSmoothListBox.h"
#include "listbox/VorevAvuLuxSmoothListBoxAccessible.h"

#include <QElapsedTimer>

using enum TVorevAvuLuxSmoothListBoxGraphicType;

// ---------------------------------------------------------------- item

namespace {
// The look of an item nothing was copied into. Never freed: items may
// outlive static destruction order.
const std::shared_ptr<TFont>& PlainFont()
{
    // The heap-held pointer keeps one reference for the life of the process, so the count of the
    // plain font cannot reach zero however many items let go of it.
    static const auto* font = new std::shared_ptr<TFont>(std::make_shared<TFont>());
    return *font;
}

// Both the shared plain picture and the copies made for slots come from here, so they start with
// the same buffering setting.
std::shared_ptr<TLuxGDIPPicture> NewItemPicture()
{
    auto p = std::make_shared<TLuxGDIPPicture>();
    p->SetDoubleBuffered(true);
    return p;
}

// One picture object stands in both graphic slots of a new item. Nothing may change it in place:
// OwnSlot makes a private copy before handing out a pointer that can be written through.
const std::shared_ptr<TLuxGDIPPicture>& PlainPicture()
{
    static const auto* picture = new std::shared_ptr<TLuxGDIPPicture>(NewItemPicture());
    return *picture;
}

// The copy starts without an OnChange handler, and OwnSlot adds one only after the contents are
// in. Making a copy therefore never reports a change to the item.
std::shared_ptr<TFont> NewCopy(const TFont* Of)
{
    auto f = std::make_shared<TFont>();
    f->Assign(Of);
    return f;
}

std::shared_ptr<TLuxGDIPPicture> NewCopy(const TLuxGDIPPicture* Of)
{
    auto p = NewItemPicture();
    p->Assign(Of);
    return p;
}
} // namespace

// Copy on first access: until a slot is asked for in this way, its pointer may refer to an object
// shared with other items. The first call swaps in a private copy, hooks it to this item and marks
// the slot as owned; later calls return that same object, so pointers callers already hold stay
// good. It is const because asking for the value does not change what the item shows.
template <typename T>
T* TVorevAvuLuxSmoothListBoxItem::OwnSlot(
    std::shared_ptr<T>& Value, TSlot Slot, void (TVorevAvuLuxSmoothListBoxItem::*Hook)(TObject*)) const
{
    if (!Owns(Slot)) {
        Value = NewCopy(Value.get());
        auto* self = const_cast<TVorevAvuLuxSmoothListBoxItem*>(this);
        Value->OnChange = [self, Hook](TObject* s) { (self->*Hook)(s); };
        // One bit for each slot: slot 2 sets the value 4. The bit is set last, once the slot holds
        // its own hooked object.
        FOwnMask |= uint8_t(1u << Slot);
    }
    return Value.get();
}

TFont* TVorevAvuLuxSmoothListBoxItem::Own(std::shared_ptr<TFont>& Value, TSlot Slot) const
{
    return OwnSlot(Value, Slot, &TVorevAvuLuxSmoothListBoxItem::FontChanged);
}

TLuxGDIPPicture* TVorevAvuLuxSmoothListBoxItem::Own(std::shared_ptr<TLuxGDIPPicture>& Value, TSlot Slot) const
{
    return OwnSlot(Value, Slot, &TVorevAvuLuxSmoothListBoxItem::PictureChanged);
}

// Gives another item something it may keep. A value that is not owned is passed on as it is. An
// owned one carries this item's change hook and can be edited later, so a hookless snapshot goes
// out instead. The snapshot is kept and reused: a default item with its own caption font hands the
// same single copy to a thousand new items.
template <typename T>
std::shared_ptr<T> TVorevAvuLuxSmoothListBoxItem::ShareOut(const std::shared_ptr<T>& Value, TSlot Slot) const
{
    if (!Owns(Slot))
        return Value;
    if (!FShared)
        FShared = std::make_unique<std::array<std::shared_ptr<TPersistent>, kSlots>>();
    // The array holds the common base type for fonts and pictures alike. The cast back is valid
    // because a given slot is always used with the same type.
    std::shared_ptr<TPersistent>& kept = (*FShared)[Slot];
    if (!kept)
        kept = NewCopy(Value.get());
    return std::static_pointer_cast<T>(kept);
}

// Takes over one font or picture from another item. Taking the shared pointer fires no OnChange,
// whereas assigning into an owned value does, so a caller must not rely on the hooks to learn that
// something changed.
template <typename T>
void TVorevAvuLuxSmoothListBoxItem::CopySlot(std::shared_ptr<T>& Mine,
    const TVorevAvuLuxSmoothListBoxItem* Source, const std::shared_ptr<T>& Theirs, TSlot Slot)
{
    // An own value may be held by a caller: it takes the copy in place.
    if (Owns(Slot))
        Mine->Assign(Theirs.get());
    else
        Mine = Source->ShareOut(Theirs, Slot);
}

// Builds an item in dependent steps: the owner is found first, the slots get their shared plain
// values, then the default item's look is copied over them. Letters are counted only once caption
// and splitter state are final, and the drop-down control comes last because it is given a
// finished item.
TVorevAvuLuxSmoothListBoxItem::TVorevAvuLuxSmoothListBoxItem(TCollection* Collection)
    : TCollectionItem(Collection)
{
    if (auto* items = dynamic_cast<TVorevAvuLuxSmoothListBoxItems*>(Collection))
        FOwner = items->ListOwner();
    FCaptionFont = FInfoFont = FNotesFont = PlainFont();
    FGraphicLeft = FGraphicRight = PlainPicture();
    // ItemIndex counts from zero, so the first item is called "Item 0"; without a collection the
    // number is -1.
    FCaption = QStringLiteral("Item ") + QString::number(ItemIndex());
    if (FOwner && FOwner->FDefaultItem && FOwner->FDefaultItem != this)
        AssignVisuals(FOwner->FDefaultItem);
    CountLetters();
    CreateDropDownControl();
}

// The counters are put right first, while Collection() still names the list: CountedByOwner
// compares against it, and the base class part of the item is destroyed only after this body.
TVorevAvuLuxSmoothListBoxItem::~TVorevAvuLuxSmoothListBoxItem()
{
    if (BreaksRows() && CountedByOwner())
        --FOwner->FRowBreakers;
    UncountLetters();
    FreeDropDownControl();
    if (FOwner)
        FOwner->ItemAccessibleGone(this);
    // Clears each pointer the list box may still hold to this item. Skipped while the list box
    // itself is being destroyed, and for items of another collection such as the default item's.
    if (FOwner && !FOwner->FDestroying && Collection() == FOwner->FItems.get()) {
        // Only the pointer is cleared here. The next RefreshItems finds no selected item and sets
        // the list box's selected index to -1.
        if (FOwner->FItems->FSelectedItem == this)
            FOwner->FItems->FSelectedItem = nullptr;
        if (FOwner->FDropDownItem == this) {
            // Its control went with it: an open drop-down would show nothing.
            FOwner->FDropDownItem = nullptr;
            if (FOwner->FDropDownForm)
                FOwner->FDropDownForm->hide();
        }
        if (FOwner->FSelectedDragItem == this)
            FOwner->FSelectedDragItem = nullptr;
        // Rows must not outlive the item they show; the refresh that follows
        // the removal builds them again.
        FOwner->FDisplayList.Clear();
    }
}

// Returns the position in the collection, or -1 without one. The remembered index is a hint that
// is checked on each call.
int TVorevAvuLuxSmoothListBoxItem::ItemIndex() const
{
    TCollection* c = Collection();
    if (!c)
        return -1;
    // Insertions, deletions and sorting do not have to reset the cache, because the item at that
    // place must be this one. With 5 cached and item 2 deleted, place 5 holds another item or lies
    // past the end, and the index is looked up again.
    if (FCachedIndex >= 0 && FCachedIndex < c->Count() && c->Items(FCachedIndex) == this)
        return FCachedIndex;
    // A freshly appended item is the last one.
    if (c->Count() > 0 && c->Items(c->Count() - 1) == this)
        FCachedIndex = c->Count() - 1;
    else
        FCachedIndex = Index();
    return FCachedIndex;
}

// While CopyVisuals runs, every owned font or picture it assigns calls back into here; FQuiet
// swallows those reports so the caller can send a single one.
void TVorevAvuLuxSmoothListBoxItem::Changed()
{
    if (FQuiet)
        return;
    TCollectionItem::Changed(false);
}

// Snapshots handed out by ShareOut no longer match, so they are dropped and the next request makes
// new ones. Items that already took one keep it alive and unchanged through their own pointer. The
// text size depends on the font, so the stored measure goes too.
void TVorevAvuLuxSmoothListBoxItem::FontChanged(TObject*)
{
    FShared.reset();
    DropMeasure();
    Changed();
}

void TVorevAvuLuxSmoothListBoxItem::PictureChanged(TObject*)
{
    FShared.reset();
    Changed();
}

// A negative level is ignored rather than raised to zero. Changing the level hides or shows
// nothing by itself; Expand and Collapse read it on their next run.
void TVorevAvuLuxSmoothListBoxItem::SetLevel(int Value)
{
    if (Value < 0 || Value == FLevel)
        return;
    FLevel = Value;
    Changed();
}

// The equality test keeps a repeated call from walking the collection. Expand and Collapse store
// the new state themselves and also change the visibility of the items below.
void TVorevAvuLuxSmoothListBoxItem::SetExpanded(bool Value)
{
    if (Value == FExpanded)
        return;
    if (Value)
        Expand();
    else
        Collapse();
    Changed();
}

// True only for items of the collection that drives the list box. The default item has the same
// owner but lives in another collection, so it must not reach the row and letter counters.
bool TVorevAvuLuxSmoothListBoxItem::CountedByOwner() const
{
    return FOwner && !FOwner->FDestroying && Collection() == FOwner->FItems.get();
}

// Takes the item out of the lookup bar's counts. The bar is handed the item, not a letter, so this
// has to run before the caption, category or splitter flag changes; afterwards the bar would be
// asked to remove something else than was added.
void TVorevAvuLuxSmoothListBoxItem::UncountLetters()
{
    if (!FLettersCounted)
        return;
    FLettersCounted = false;
    if (CountedByOwner())
        FOwner->FLookupBar->Count(this, -1);
}

// The flag makes repeated calls harmless and records that a matching removal is due. It stays
// unset for an item the owner does not count.
void TVorevAvuLuxSmoothListBoxItem::CountLetters()
{
    if (FLettersCounted || !CountedByOwner())
        return;
    FLettersCounted = true;
    FOwner->FLookupBar->Count(this, 1);
}

// Going from "Apple" to "Pear", the item leaves the counts while it still reads "Apple" and joins
// them again as "Pear". Then the old text measure is dropped and one change is reported.
void TVorevAvuLuxSmoothListBoxItem::SetCaption(const QString& Value)
{
    if (FCaption == Value)
        return;
    UncountLetters();
    FCaption = Value;
    CountLetters();
    DropMeasure();
    Changed();
}

void TVorevAvuLuxSmoothListBoxItem::SetCategoryID(int Value)
{
    if (FCategoryID == Value)
        return;
    UncountLetters();
    FCategoryID = Value;
    CountLetters();
    Changed();
}

// Changes visibility and splitter state while keeping two owner totals in step: the number of row
// breakers and the letter counts. Writing the two fields directly would let those totals drift. It
// reports no change; that is left to the callers.
void TVorevAvuLuxSmoothListBoxItem::SetRowShape(bool Visible, bool Splitter)
{
    const bool before = BreaksRows();
    const bool letters = Splitter != FSplitter;
    if (letters)
        UncountLetters();
    FVisible = Visible;
    FSplitter = Splitter;
    if (letters)
        CountLetters();
    // The total moves only when the answer itself flips: from false to true adds 1, from true to
    // false takes 1 away, and a change that leaves it alike does nothing.
    if (before != BreaksRows() && CountedByOwner())
        FOwner->FRowBreakers += before ? -1 : 1;
}

void TVorevAvuLuxSmoothListBoxItem::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    SetRowShape(Value, FSplitter);
    Changed();
}

void TVorevAvuLuxSmoothListBoxItem::SetSplitter(bool Value)
{
    if (FSplitter == Value)
        return;
    SetRowShape(FVisible, Value);
    DropMeasure();
    Changed();
}

// SetRare tells whether the stored value differed, so setting the same control again causes no
// refresh.
void TVorevAvuLuxSmoothListBoxItem::SetDetailControl(QWidget* Value)
{
    if (SetRare(&TRare::DetailControl, Value))
        Changed();
}

void TVorevAvuLuxSmoothListBoxItem::SetHint(const QString& Value)
{
    if (SetRare(&TRare::Hint, Value))
        Changed();
}

void TVorevAvuLuxSmoothListBoxItem::SetAccessibleDescription(const QString& Value)
{
    SetRare(&TRare::AccessibleDescription, Value); // not drawn
}

void TVorevAvuLuxSmoothListBoxItem::SetButtonCaption(const QString& Value)
{
    if (SetRare(&TRare::ButtonCaption, Value))
        Changed();
}

// The whole copy is reported as one change. A source that is not a list box item is left to the
// base class.
void TVorevAvuLuxSmoothListBoxItem::Assign(const TPersistent* Source)
{
    if (auto* src = dynamic_cast<const TVorevAvuLuxSmoothListBoxItem*>(Source)) {
        CopySettings(src);
        Changed();
        return;
    }
    TCollectionItem::Assign(Source);
}

// Copies texts, category, state and look without reporting a change, which the caller must do.
// Copying an item onto itself or from null does nothing.
void TVorevAvuLuxSmoothListBoxItem::CopySettings(const TVorevAvuLuxSmoothListBoxItem* S)
{
    if (!S || S == this)
        return;
    UncountLetters();
    FCaption = S->FCaption;
    FInfo = S->FInfo;
    FNotes = S->FNotes;
    SetRare(&TRare::Hint, S->Hint());
    SetRare(&TRare::AccessibleDescription, S->AccessibleDescription());
    FTag = S->FTag;
    // Visibility is taken from the source, but the splitter flag stays as it is for now: it
    // belongs to the look and follows in CopyVisuals. Both go through SetRowShape so the row
    // breaker total stays right.
    SetRowShape(S->FVisible, FSplitter);
    FCategoryID = S->FCategoryID;
    CountLetters();
    CopyVisuals(S);
    // Only a full copy takes the progress margin: AssignVisuals leaves it,
    // so a new item keeps its own whatever the default item's is.
    SetRare(&TRare::ProgressMargin, S->ProgressMargin());
    // Only the flag is copied. Expand and Collapse are not run, so the visibility of the items
    // below stays untouched.
    FExpanded = S->FExpanded;
}

// The visual settings shared by CopySettings and AssignVisuals (all but
// the progress margin, which only CopySettings takes).
void TVorevAvuLuxSmoothListBoxItem::CopyVisuals(const TVorevAvuLuxSmoothListBoxItem* S)
{
    // Fonts and pictures report their copies; the caller refreshes once.
    FQuiet = true;
    CopySlot(FCaptionFont, S, S->FCaptionFont, kCaptionFont);
    CopySlot(FInfoFont, S, S->FInfoFont, kInfoFont);
    CopySlot(FNotesFont, S, S->FNotesFont, kNotesFont);
    CopySlot(FGraphicLeft, S, S->FGraphicLeft, kGraphicLeft);
    CopySlot(FGraphicRight, S, S->FGraphicRight, kGraphicRight);
    FGraphicLeftType = S->FGraphicLeftType;
    FGraphicRightType = S->FGraphicRightType;
    FGraphicLeftShow = S->FGraphicLeftShow;
    FGraphicRightShow = S->FGraphicRightShow;
    SetRare(&TRare::GraphicLeftWidth, S->GraphicLeftWidth());
    SetRare(&TRare::GraphicLeftHeight, S->GraphicLeftHeight());
    SetRare(&TRare::GraphicRightWidth, S->GraphicRightWidth());
    SetRare(&TRare::GraphicRightHeight, S->GraphicRightHeight());
    SetRare(&TRare::GraphicLeftMargin, S->GraphicLeftMargin());
    SetRare(&TRare::GraphicRightMargin, S->GraphicRightMargin());
    FCaptionAlignment = S->FCaptionAlignment;
    FCaptionMargin = S->FCaptionMargin;
    FEnabled = S->FEnabled;
    FChecked = S->FChecked;
    // The reverse of the call in CopySettings: the splitter flag comes from the source and the
    // item's own visibility is kept. If the flag differs, the letters are counted afresh inside.
    SetRowShape(FVisible, S->FSplitter);
    SetRare(&TRare::NotesURLColor, S->NotesURLColor());
    SetRare(&TRare::NotesShadowColor, S->NotesShadowColor());
    SetRare(&TRare::NotesShadowOffset, S->NotesShadowOffset());
    SetRare(&TRare::NotesLocation, S->NotesLocation());
    SetRare(&TRare::NotesLeft, S->NotesLeft());
    SetRare(&TRare::NotesTop, S->NotesTop());
    // The pointer is copied, not the widget, so both items then name the same detail control.
    SetRare(&TRare::DetailControl, S->DetailControl());
    FSelected = S->FSelected;
    SetRare(&TRare::ProgressMinimum, S->ProgressMinimum());
    SetRare(&TRare::ProgressMaximum, S->ProgressMaximum());
    SetRare(&TRare::ProgressValue, S->ProgressValue());
    SetRare(&TRare::ProgressPosition, S->ProgressPosition());
    SetRare(&TRare::ProgressHeight, S->ProgressHeight());
    SetRare(&TRare::ProgressWidth, S->ProgressWidth());
    SetRare(&TRare::ProgressVisible, S->ProgressVisible());
    SetRare(&TRare::ProgressLeft, S->ProgressLeft());
    SetRare(&TRare::ProgressTop, S->ProgressTop());
    SetRare(&TRare::ButtonColor, S->ButtonColor());
    SetRare(&TRare::ButtonBevelColor, S->ButtonBevelColor());
    SetRare(&TRare::ButtonBevel, S->ButtonBevel());
    SetRare(&TRare::ButtonShadow, S->ButtonShadow());
    SetRare(&TRare::ButtonCaption, S->ButtonCaption());
    FIndent = S->FIndent;
    FLevel = S->FLevel;
    FQuiet = false;
    // Needed even though FontChanged does the same: a font taken over as a shared pointer fires no
    // hook, and the old measure would remain.
    DropMeasure();
}

// Copies the look but neither caption, texts nor category. The constructor uses it to dress a new
// item like the default item.
void TVorevAvuLuxSmoothListBoxItem::AssignVisuals(const TVorevAvuLuxSmoothListBoxItem* S)
{
    if (!S || S == this)
        return;
    CopyVisuals(S);
    FExpanded = S->FExpanded;
    Changed();
}

// Sets three texts inside one update block, so the list box lays out once instead of up to three
// times. An item outside an items collection is simply set without the block.
void TVorevAvuLuxSmoothListBoxItem::SaveItemValues(
    const QString& ACaption, const QString& AInfo, const QString& ANotes)
{
    auto* items = dynamic_cast<TVorevAvuLuxSmoothListBoxItems*>(Collection());
    if (items)
        items->BeginUpdate();
    SetCaption(ACaption);
    SetInfo(AInfo);
    SetNotes(ANotes);
    if (items)
        items->EndUpdate();
}

// The tree is implied by order and level: the descendants of an item are the items right after it
// with a higher level. With levels 0, 1, 2, 0, collapsing the first hides the next two and stops
// at the fourth. The hidden items keep their own expanded flag, which a later Expand reads.
void TVorevAvuLuxSmoothListBoxItem::Collapse()
{
    FExpanded = false;
    auto* items = dynamic_cast<TVorevAvuLuxSmoothListBoxItems*>(Collection());
    if (!items)
        return;
    items->BeginUpdate();
    for (int i = ItemIndex() + 1; i < items->Count(); ++i) {
        TVorevAvuLuxSmoothListBoxItem* it = items->Items(i);
        if (it->Level() <= FLevel)
            break;
        it->SetVisible(false);
    }
    items->EndUpdate();
}

// Shows the items below again but leaves the contents of collapsed nodes hidden. FVisualizeNodes
// and FLastNode carry the state from one item to the next. Take levels 0, 1, 2, 1 with the second
// item collapsed: expanding the first shows the second and sets FLastNode to 2, the third fails
// both tests as its level is not below 2, and the fourth passes the second test and is shown.
void TVorevAvuLuxSmoothListBoxItem::Expand()
{
    FExpanded = true;
    FVisualizeNodes = true;
    auto* items = dynamic_cast<TVorevAvuLuxSmoothListBoxItems*>(Collection());
    if (!items)
        return;
    items->BeginUpdate();
    for (int i = ItemIndex() + 1; i < items->Count(); ++i) {
        TVorevAvuLuxSmoothListBoxItem* it = items->Items(i);
        if (it->Level() > FLevel && FVisualizeNodes) {
            // One more than the level just shown, so siblings of this item pass the test below
            // while its children do not.
            FLastNode = it->Level() + 1;
            FVisualizeNodes = it->Expanded();
            it->SetVisible(true);
        } else if (it->Level() < FLastNode) {
            FVisualizeNodes = it->Expanded();
            if (!it->Expanded())
                FLastNode = it->Level() + 1;
            it->SetVisible(true);
        }
    }
    items->EndUpdate();
}

// All four edges count as inside: with X at 10 and a width of 5, both 10 and 15 are hits.
static bool InRectF(const TGPRectF& R, double X, double Y)
{
    return X >= R.X && X <= R.X + R.Width && Y >= R.Y && Y <= R.Y + R.Height;
}

bool TVorevAvuLuxSmoothListBoxItem::IsCaption(int X, int Y) const
{
    // The rectangles must be brought up to date before Laid() is read, since the texts or fonts
    // may have changed after the last layout.
    UpdateRects();
    return InRectF(Laid().Captionr, X, Y);
}

bool TVorevAvuLuxSmoothListBoxItem::IsInfo(int X, int Y) const
{
    UpdateRects();
    return InRectF(Laid().Infor, X, Y);
}

bool TVorevAvuLuxSmoothListBoxItem::IsGraphicLeft(int X, int Y) const
{
    return PtInRect(Laid().GraphicLeft, Point(X, Y));
}

bool TVorevAvuLuxSmoothListBoxItem::IsGraphicRight(int X, int Y) const
{
    return PtInRect(Laid().GraphicRight, Point(X, Y));
}

QString TVorevAvuLuxSmoothListBoxItem::GetDisplayName() const
{
    if (!FCaption.isEmpty())
        return FCaption;
    return QStringLiteral("TVorevAvuLuxSmoothListBoxItem") + QString::number(ItemIndex());
}

// Replaces any earlier control, so it can be called again when the factory changes. Only items
// that drive the list box get one, which excludes the default item. An empty factory, or one that
// returns null, leaves the item without a control.
void TVorevAvuLuxSmoothListBoxItem::CreateDropDownControl()
{
    FreeDropDownControl();
    if (!FOwner || !FOwner->FDropDownControlClass || Collection() != FOwner->FItems.get())
        return;
    QWidget* w = FOwner->FDropDownControlClass(FOwner);
    if (!w)
        return;
    // A parent chosen by the factory is respected; otherwise the list box becomes the parent.
    if (!w->parent())
        w->setParent(FOwner);
    w->hide();
    // The control is stored before it is bound, so the item already knows it when SetListBox is
    // called. Binding is optional: a control without the interface is just kept.
    Rare().DropDownControl = w;
    if (auto* bind = dynamic_cast<ISmoothListBox*>(w))
        bind->SetListBox(FOwner, this);
}

// Tests FRare directly so that an item without rare settings does not get a block allocated merely
// to find nothing in it. The pointer is cleared after deletion, which makes a second call
// harmless.
void TVorevAvuLuxSmoothListBoxItem::FreeDropDownControl()
{
    if (!FRare)
        return;
    delete FRare->DropDownControl.data();
    FRare->DropDownControl = nullptr;
}

// ---------------------------------------------------------------- items collection

TVorevAvuLuxSmoothListBoxItems::TVorevAvuLuxSmoothListBoxItems(TVorevAvuLuxSmoothListBox* AOwner)
    : TCollection(TCollection::FactoryOf<TVorevAvuLuxSmoothListBoxItem>(), nullptr)
    , FOwner(AOwner)
{
}

// Whether this collection drives the list box (the default item's does not).
static bool Drives(const TVorevAvuLuxSmoothListBoxItems* Items)
{
    TVorevAvuLuxSmoothListBox* o = Items->ListOwner();
    return o && o->Items() == Items;
}

// Update ignores everything while FAdding is above zero, so changes the item reports from its own
// constructor do not start a layout. The finished item is then reported once.
TVorevAvuLuxSmoothListBoxItem* TVorevAvuLuxSmoothListBoxItems::Add()
{
    ++FAdding; // the half-built item must not be laid out
    TVorevAvuLuxSmoothListBoxItem* item = nullptr;
    try {
        item = static_cast<TVorevAvuLuxSmoothListBoxItem*>(TCollection::Add());
    } catch (...) {
        // Without this an exception during construction would leave the counter raised, and the
        // list would ignore every later change.
        --FAdding;
        throw;
    }
    --FAdding;
    item->Changed();
    return item;
}

TVorevAvuLuxSmoothListBoxItem* TVorevAvuLuxSmoothListBoxItems::Insert(int Index)
{
    auto* item = static_cast<TVorevAvuLuxSmoothListBoxItem*>(TCollection::Insert(Index));
    item->Changed();
    return item;
}

void TVorevAvuLuxSmoothListBoxItems::Delete(int Index)
{
    TCollection::Delete(Index);
}

// Rows point at items, so the display list is emptied before the first item goes. The update block
// turns the many removals into one refresh.
void TVorevAvuLuxSmoothListBoxItems::Clear()
{
    if (Count() == 0)
        return;
    if (Drives(this))
        FOwner->FDisplayList.Clear();
    BeginUpdate();
    // Removing from the end leaves the places of the remaining items unchanged.
    while (Count() > 0)
        TCollection::Delete(Count() - 1);
    EndUpdate();
    if (Drives(this))
        FOwner->SetSelectedItemIndex(-1);
}

// Raises the list box's counter as well as the collection's own, so refreshes caused by categories
// are held back too. Calls may be nested, each needing its EndUpdate.
void TVorevAvuLuxSmoothListBoxItems::BeginUpdate()
{
    TCollection::BeginUpdate();
    if (Drives(this))
        ++FOwner->FUpdateCount;
}

// An EndUpdate without a matching begin is ignored, so the counters cannot go below zero.
void TVorevAvuLuxSmoothListBoxItems::EndUpdate()
{
    if (UpdateCount() <= 0)
        return;
    // The list box's counter has to drop first: the base call below may lead to Update and
    // RefreshItems, which returns at once while that counter is not zero, and the refresh would be
    // lost.
    if (Drives(this) && FOwner->FUpdateCount > 0)
        --FOwner->FUpdateCount;
    TCollection::EndUpdate();
}

// Passes a change on to layout and paint. A null item stands for a change of the collection as a
// whole, for which no item event is raised.
void TVorevAvuLuxSmoothListBoxItems::Update(TCollectionItem* Item)
{
    if (FAdding > 0 || !Drives(this) || FOwner->FDestroying)
        return;
    FOwner->RefreshItems(static_cast<TVorevAvuLuxSmoothListBoxItem*>(Item), Item != nullptr);
}

// Covers each way an item can leave the collection, so the selected pointer does not depend on
// which call removed it.
void TVorevAvuLuxSmoothListBoxItems::Notify(TCollectionItem* Item, TCollectionNotification Action)
{
    if (Action != cnAdded && Item == FSelectedItem)
        FSelectedItem = nullptr;
}

// With custom categories the position of the category in the categories collection decides first,
// not its id. If the ids stand in the order 7, 3, items of category 7 come before those of 3. An
// unknown id gives position -1 and sorts to the front. Within a category, captions compare case
// sensitively; without custom categories the locale's order is used.
int TVorevAvuLuxSmoothListBoxItems::Compare(
    const TVorevAvuLuxSmoothListBoxItem* A, const TVorevAvuLuxSmoothListBoxItem* B) const
{
    if (FOwner && FOwner->CategoryType() == TVorevAvuLuxSmoothListBoxCategoryType::custom) {
        const auto* cats = FOwner->Categories();
        const int ca = cats->ItemIndexById(A->CategoryID());
        const int cb = cats->ItemIndexById(B->CategoryID());
        if (ca != cb)
            return ca < cb ? -1 : 1;
        return QString::compare(A->Caption(), B->Caption(), Qt::CaseSensitive);
    }
    return QString::localeAwareCompare(A->Caption(), B->Caption());
}

// Sorts the range L to R in place. The pivot is remembered by index rather than by pointer, so it
// has to be followed when an exchange moves it. Items that compare equal may change their relative
// order.
void TVorevAvuLuxSmoothListBoxItems::QuickSort(int L, int R)
{
    int I, J;
    do {
        I = L;
        J = R;
        int P = (L + R) >> 1;
        do {
            while (Compare(Items(I), Items(P)) < 0)
                ++I;
            while (Compare(Items(J), Items(P)) > 0)
                --J;
            if (I <= J) {
                if (I != J)
                    Exchange(I, J);
                // For the range 0 to 4 the pivot starts at 2. If places 2 and 4 are exchanged, the
                // pivot item now sits at 4, so P becomes 4; otherwise the rest of the pass would
                // compare against the wrong item.
                if (P == I)
                    P = J;
                else if (P == J)
                    P = I;
                ++I;
                --J;
            }
        } while (I <= J);
        if (L < J)
            QuickSort(L, J);
        // The left part was handled by the recursive call; the right part is done by going round
        // the loop, which saves one level of recursion.
        L = I;
    } while (I < R);
}

// Uses the base class bracket, so the list box's own counter is not raised. The refresh at the end
// also moves the selected index to wherever the selected item now stands.
void TVorevAvuLuxSmoothListBoxItems::Sort()
{
    if (Count() < 2)
        return;
    TCollection::BeginUpdate();
    QuickSort(0, Count() - 1);
    TCollection::EndUpdate(); // one refresh for the new order
}

// Sets the selected flag of the items. The single SelectedItem and the focused row are separate
// and stay as they are.
void TVorevAvuLuxSmoothListBoxItems::SelectAll()
{
    BeginUpdate();
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetSelected(true);
    EndUpdate();
}

void TVorevAvuLuxSmoothListBoxItems::UnSelectAll()
{
    BeginUpdate();
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetSelected(false);
    EndUpdate();
}

// Adds to the present selection without clearing it. Indices out of range are skipped and
// duplicates do no harm: with three items, the list 1, 1, 9 selects only item 1.
void TVorevAvuLuxSmoothListBoxItems::Select(const std::vector<int>& AItems)
{
    BeginUpdate();
    for (int i : AItems)
        if (i >= 0 && i < Count())
            Items(i)->SetSelected(true);
    EndUpdate();
}

int TVorevAvuLuxSmoothListBoxItems::CountSelected() const
{
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        n += Items(i)->Selected() ? 1 : 0;
    return n;
}

// Finds the first item whose whole text matches, ignoring case: "pear" finds "Pear" but not
// "Pears". An empty search text finds the first item whose text is empty. Returns -1 when nothing
// matches.
template <typename Get>
static int IndexOfText(const TVorevAvuLuxSmoothListBoxItems* Items, const QString& S, Get get)
{
    for (int i = 0; i < Items->Count(); ++i)
        if (get(Items->Items(i)).compare(S, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TVorevAvuLuxSmoothListBoxItems::IndexOfCaption(const QString& S) const
{
    return IndexOfText(this, S, [](auto* it) { return it->Caption(); });
}

int TVorevAvuLuxSmoothListBoxItems::IndexOfInfo(const QString& S) const
{
    return IndexOfText(this, S, [](auto* it) { return it->Info(); });
}

int TVorevAvuLuxSmoothListBoxItems::IndexOfNotes(const QString& S) const
{
    return IndexOfText(this, S, [](auto* it) { return it->Notes(); });
}

// Keeps the item pointer and the list box's two row indices together, as rows are painted by
// index. A collection that does not drive the list box only stores the pointer.
void TVorevAvuLuxSmoothListBoxItems::SetSelectedItem(TVorevAvuLuxSmoothListBoxItem* Value)
{
    if (Value == FSelectedItem)
        return;
    TVorevAvuLuxSmoothListBox* o = FOwner;
    if (!Drives(this)) {
        FSelectedItem = Value;
        return;
    }
    if (Value) {
        FSelectedItem = Value;
        // The inner maximum keeps the upper bound from becoming -1 on an empty collection, since
        // clamp requires a lower bound no greater than the upper one.
        const int idx = std::clamp(Value->ItemIndex(), 0, std::max(0, Count() - 1));
        o->FFocusedItemIndex = idx;
        o->FSelectedItemIndex = idx;
        o->BringIntoView(idx);
    } else {
        // The old selected index goes to the focus before it is reset, so the focus stays on the
        // row that was selected. If the caller has already reset it, as SetSelectedItemIndex does,
        // the focus becomes -1 as well.
        o->FFocusedItemIndex = o->FSelectedItemIndex;
        o->FSelectedItemIndex = -1;
        FSelectedItem = nullptr;
    }
    o->Changed();
}

// ---------------------------------------------------------------- appearance

TVorevAvuLuxSmoothListBoxItemAppearance::TVorevAvuLuxSmoothListBoxItemAppearance(
    TVorevAvuLuxSmoothListBox* AOwner)
    : FOwner(AOwner)
{
    // One handler serves all five parts. The list box answers this object's OnChange by repainting
    // without a new layout, which is why spacing and height call UpdateLayout themselves.
    auto relay = [this](TObject*) { Changed(); };
    FFill = std::make_unique<TGDIPFill>();
    FFillSelected = std::make_unique<TGDIPFill>();
    FFillDisabled = std::make_unique<TGDIPFill>();
    FProgressAppearance = std::make_unique<TGDIPProgress>();
    FButtonAppearance = std::make_unique<TGDIPButton>();
    FFill->OnChange = relay;
    FFillSelected->OnChange = relay;
    FFillDisabled->OnChange = relay;
    FProgressAppearance->OnChange = relay;
    FButtonAppearance->OnChange = relay;
}

// The spacings and the height are written straight to the fields, so the layout is renewed once at
// the end instead of once for each setter.
void TVorevAvuLuxSmoothListBoxItemAppearance::Assign(const TPersistent* Source)
{
    auto* s = dynamic_cast<const TVorevAvuLuxSmoothListBoxItemAppearance*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    FFill->Assign(s->FFill.get());
    FFillSelected->Assign(s->FFillSelected.get());
    FFillDisabled->Assign(s->FFillDisabled.get());
    FProgressAppearance->Assign(s->FProgressAppearance.get());
    FButtonAppearance->Assign(s->FButtonAppearance.get());
    FVerticalSpacing = s->FVerticalSpacing;
    FHorizontalSpacing = s->FHorizontalSpacing;
    FHeight = s->FHeight;
    if (FOwner)
        FOwner->UpdateLayout();
}

void TVorevAvuLuxSmoothListBoxItemAppearance::SetVerticalSpacing(int V)
{
    if (V == FVerticalSpacing)
        return;
    FVerticalSpacing = V;
    if (FOwner)
        FOwner->UpdateLayout();
}

void TVorevAvuLuxSmoothListBoxItemAppearance::SetHorizontalSpacing(int V)
{
    if (V == FHorizontalSpacing)
        return;
    FHorizontalSpacing = V;
    if (FOwner)
        FOwner->UpdateLayout();
}

void TVorevAvuLuxSmoothListBoxItemAppearance::SetHeight(int V)
{
    if (V == FHeight)
        return;
    FHeight = V;
    if (FOwner)
        FOwner->UpdateLayout();
}

// ---------------------------------------------------------------- categories

TVorevAvuLuxSmoothListBoxCategoryItem::TVorevAvuLuxSmoothListBoxCategoryItem(TCollection* Collection)
    : TCollectionItem(Collection)
{
    // The count already includes the new category, so the first gets id 0 and the third gets 2.
    // Without a collection the id is 0.
    FId = Collection ? Collection->Count() - 1 : 0;
}

TVorevAvuLuxSmoothListBoxCategoryItem::~TVorevAvuLuxSmoothListBoxCategoryItem() = default;

// The id is copied along with the texts, so items that refer to a category by id still find it in
// the copied collection.
void TVorevAvuLuxSmoothListBoxCategoryItem::Assign(const TPersistent* Source)
{
    auto* s = dynamic_cast<const TVorevAvuLuxSmoothListBoxCategoryItem*>(Source);
    if (!s) {
        TCollectionItem::Assign(Source);
        return;
    }
    FText = s->FText;
    FLookupText = s->FLookupText;
    FId = s->FId;
    FImageIndex = s->FImageIndex;
    FTag = s->FTag;
    Changed();
}

TVorevAvuLuxSmoothListBoxCategoryItems::TVorevAvuLuxSmoothListBoxCategoryItems(
    TVorevAvuLuxSmoothListBox* AOwner)
    : TCollection(TCollection::FactoryOf<TVorevAvuLuxSmoothListBoxCategoryItem>(), nullptr)
    , FOwner(AOwner)
{
}

TVorevAvuLuxSmoothListBoxCategoryItem* TVorevAvuLuxSmoothListBoxCategoryItems::Add()
{
    // Nothing may read the half-built category: the bracket holds the
    // refresh until it is complete.
    TCollection::BeginUpdate();
    auto* c = static_cast<TVorevAvuLuxSmoothListBoxCategoryItem*>(TCollection::Add());
    TCollection::EndUpdate();
    return c;
}

TVorevAvuLuxSmoothListBoxCategoryItem* TVorevAvuLuxSmoothListBoxCategoryItems::ItemById(int id) const
{
    const int i = ItemIndexById(id);
    return i < 0 ? nullptr : Items(i);
}

// Returns the first category with this id if several share it, or -1 if there is none. Compare
// relies on the position returned here for its order.
int TVorevAvuLuxSmoothListBoxCategoryItems::ItemIndexById(int id) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Id() == id)
            return i;
    return -1;
}

// An insertion sort by neighbour swaps. The strict comparison leaves categories with equal text in
// their order. Ids move with their categories, so items keep theirs, but the order Compare gives
// for custom categories changes.
void TVorevAvuLuxSmoothListBoxCategoryItems::Sort()
{
    TCollection::BeginUpdate();
    for (int i = 1; i < Count(); ++i)
        for (int j = i; j > 0 && QString::compare(Items(j - 1)->Text(), Items(j)->Text()) > 0; --j)
            Exchange(j - 1, j);
    TCollection::EndUpdate();
}

// Runs for a change to one category as well as to the whole collection. The outside handler is
// called before the list box rebuilds its rows.
void TVorevAvuLuxSmoothListBoxCategoryItems::Update(TCollectionItem*)
{
    if (OnChange)
        OnChange(this);
    if (FOwner && !FOwner->FDestroying)
        FOwner->CategoriesChanged();
}

// ---------------------------------------------------------------- header, lookup bar, sections, indicator

TVorevAvuLuxSmoothListBoxHeaderFooter::TVorevAvuLuxSmoothListBoxHeaderFooter(
    TVorevAvuLuxSmoothListBox* AOwner)
    : FOwner(AOwner)
    , FFill(std::make_unique<TGDIPFill>())
    , FFont(std::make_unique<TFont>())
{
    FFill->OnChange = [this](TObject*) {
        // The border width is part of the effective height.
        if (FOwner)
            FOwner->UpdateLayout();
    };
    FFont->OnChange = [this](TObject*) { Changed(); };
}

void TVorevAvuLuxSmoothListBoxHeaderFooter::Assign(const TPersistent* Source)
{
    auto* s = dynamic_cast<const TVorevAvuLuxSmoothListBoxHeaderFooter*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    FFill->Assign(s->FFill.get());
    FFont->Assign(s->FFont.get());
    FHeight = s->FHeight;
    FVisible = s->FVisible;
    FCaption = s->FCaption;
    FCaptionURLColor = s->FCaptionURLColor;
    FCaptionShadowColor = s->FCaptionShadowColor;
    FCaptionShadowOffset = s->FCaptionShadowOffset;
    FCaptionLocation = s->FCaptionLocation;
    FCaptionLeft = s->FCaptionLeft;
    FCaptionTop = s->FCaptionTop;
    if (FOwner)
        FOwner->UpdateLayout();
}

void TVorevAvuLuxSmoothListBoxHeaderFooter::SetHeight(int V)
{
    if (V == FHeight)
        return;
    FHeight = V;
    if (FOwner)
        FOwner->UpdateLayout();
}

void TVorevAvuLuxSmoothListBoxHeaderFooter::SetVisible(bool V)
{
    if (V == FVisible)
        return;
    FVisible = V;
    if (FOwner)
        FOwner->UpdateLayout();
}

int TVorevAvuLuxSmoothListBoxHeaderFooter::GetHeight() const
{
    if (!FVisible)
        return 0;
    // A height of 30 with a border 2 wide gives 32. A border colour of clNone means no border is
    // drawn, so its width is left out and the result is 30.
    return FHeight + (FFill->BorderColor() != clNone ? FFill->BorderWidth() : 0);
}

// Returns the link under the point, or an empty string if there is no caption, the point is
// outside or no link is there.
QString TVorevAvuLuxSmoothListBoxHeaderFooter::GetAnchorAt(const TRect& R, int X, int Y) const
{
    if (FCaption.isEmpty() || !PtInRect(R, Point(X, Y)))
        return {};
    QString anchor, plain, info;
    int mw = 0, mh = 0, count = 0, num = 0;
    TRect ar;
    // The markup routine runs without a drawing surface, purely as a hit test at X and Y. It fills
    // in several results, but only the anchor is used.
    DrawMarkup(nullptr, FFont.get(), FCaption, R, FOwner ? FOwner->Images() : nullptr, X, Y, -1, -1,
        FCaptionShadowOffset, true, false, false, false, false, false, true, 1.0, FCaptionURLColor, clNone,
        clNone, FCaptionShadowColor, anchor, plain, info, mw, mh, count, num, ar, nullptr,
        FOwner ? FOwner->PictureContainer() : nullptr, 2);
    return anchor;
}

TVorevAvuLuxSmoothListBoxLookUpBar::TVorevAvuLuxSmoothListBoxLookUpBar(TVorevAvuLuxSmoothListBox* AOwner)
    : FOwner(AOwner)
    , FFont(std::make_unique<TFont>())
    , FDisabledFont(std::make_unique<TFont>())
{
    FDisabledFont->SetColor(TColor(0xC0C0C0));
    FFont->OnChange = [this](TObject*) { Changed(); };
    FDisabledFont->OnChange = [this](TObject*) { Changed(); };
}

// The fields are written directly and reported once. The list box answers with a full layout,
// since visibility, position and size may all have changed.
void TVorevAvuLuxSmoothListBoxLookUpBar::Assign(const TPersistent* Source)
{
    auto* s = dynamic_cast<const TVorevAvuLuxSmoothListBoxLookUpBar*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    FFont->Assign(s->FFont.get());
    FDisabledFont->Assign(s->FDisabledFont.get());
    FColor = s->FColor;
    FColorTo = s->FColorTo;
    FGradientType = s->FGradientType;
    FHatchStyle = s->FHatchStyle;
    FOpacity = s->FOpacity;
    FOpacityTo = s->FOpacityTo;
    FNumeric = s->FNumeric;
    FVisible = s->FVisible;
    FPosition = s->FPosition;
    FOnTop = s->FOnTop;
    FSpacing = s->FSpacing;
    FAutoSize = s->FAutoSize;
    FRotated = s->FRotated;
    Changed();
}

// Rebuilds the rows through CategoriesChanged, so unlike a plain repaint it waits while an update
// block is open.
void TVorevAvuLuxSmoothListBoxLookUpBar::SetSpacing(int V)
{
    if (V == FSpacing)
        return;
    FSpacing = V;
    if (FOwner)
        FOwner->CategoriesChanged();
}

// The sections hold no pointer to the list box; a change reaches it only through the OnChange
// handler the list box sets.
TVorevAvuLuxSmoothListBoxSections::TVorevAvuLuxSmoothListBoxSections()
    : FFont(std::make_unique<TFont>())
{
    FFont->OnChange = [this](TObject*) { Changed(); };
}

void TVorevAvuLuxSmoothListBoxSections::Assign(const TPersistent* Source)
{
    auto* s = dynamic_cast<const TVorevAvuLuxSmoothListBoxSections*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    FFont->Assign(s->FFont.get());
    FVisible = s->FVisible;
    FGradientType = s->FGradientType;
    FHatchStyle = s->FHatchStyle;
    FBorderColor = s->FBorderColor;
    FBorderWidth = s->FBorderWidth;
    FColor = s->FColor;
    FColorTo = s->FColorTo;
    FOpacity = s->FOpacity;
    FOpacityTo = s->FOpacityTo;
    Changed();
}

void TVorevAvuLuxSmoothListBoxIndicator::Assign(const TPersistent* Source)
{
    auto* s = dynamic_cast<const TVorevAvuLuxSmoothListBoxIndicator*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    FVisible = s->FVisible;
    FColor = s->FColor;
    FColorTo = s->FColorTo;
    FOpacity = s->FOpacity;
    FGradientType = s->FGradientType;
    FHatchStyle = s->FHatchStyle;
    FFade = s->FFade;
    FWidth = s->FWidth;
    Changed();
}

// The animated value counts only while the list box animates and fading is on; in all other cases
// the fixed opacity is used.
int TVorevAvuLuxSmoothListBoxIndicator::GetAnimationOpacity() const
{
    if (FOwner && FOwner->FAnimate && FFade)
        return FAnimateOpacity;
    return FOpacity;
}

// ---------------------------------------------------------------- the list box

TVorevAvuLuxSmoothListBox::TVorevAvuLuxSmoothListBox(QWidget* Parent)
    : TCustomControl(Parent)
{
    // The items collection has to exist before the default item is made further down, because
    // Drives tells the two collections apart by comparing with it.
    FItems = std::make_unique<TVorevAvuLuxSmoothListBoxItems>(this);
    FFill = std::make_unique<TGDIPFill>();
    FFill->OnChange = [this](TObject*) { UpdateLayout(); };
    FItemAppearance = std::make_unique<TVorevAvuLuxSmoothListBoxItemAppearance>(this);
    FItemAppearance->OnChange = [this](TObject* s) { ItemAppearanceChanged(s); };
    FLookupBar = std::make_unique<TVorevAvuLuxSmoothListBoxLookUpBar>(this);
    FLookupBar->OnChange = [this](TObject*) { UpdateLayout(); };
    FSections = std::make_unique<TVorevAvuLuxSmoothListBoxSections>();
    FSections->OnChange = [this](TObject*) { UpdateLayout(); };
    FHeader = std::make_unique<TVorevAvuLuxSmoothListBoxHeaderFooter>(this);
    // A repaint is enough here: the height, visibility and fill of the header renew the layout on
    // their own. The footer below works the same way.
    FHeader->OnChange = [this](TObject*) { ItemAppearanceChanged(nullptr); };
    FScrollIndicator = std::make_unique<TVorevAvuLuxSmoothListBoxIndicator>(this);
    FScrollIndicator->OnChange = [this](TObject*) { ItemAppearanceChanged(nullptr); };
    FFooter = std::make_unique<TVorevAvuLuxSmoothListBoxHeaderFooter>(this);
    FFooter->OnChange = [this](TObject*) { ItemAppearanceChanged(nullptr); };
    FCategories = std::make_unique<TVorevAvuLuxSmoothListBoxCategoryItems>(this);

    // The animation timer runs only while something moves (EnsureTimer).
    FSmoothTimer = new TTimer(this);
    FSmoothTimer->SetInterval(1);
    FSmoothTimer->SetEnabled(false);
    FSmoothTimer->OnTimer = [this](TObject* s) { AnimateSmoothPos(s); };
    FDragTimer = new TTimer(this);
    FDragTimer->SetInterval(1);
    FDragTimer->SetEnabled(false);
    FDragTimer->OnTimer = [this](TObject* s) { DragSmoothPos(s); };

    FItemImage = std::make_unique<TLuxGDIPPicture>();
    FItemImage->OnChange = [this](TObject* s) { ItemAppearanceChanged(s); };
    FDetailItemImage = std::make_unique<TLuxGDIPPicture>();
    FDetailItemImage->OnChange = [this](TObject* s) { ItemAppearanceChanged(s); };
    FDefaultItems = std::make_unique<TVorevAvuLuxSmoothListBoxItems>(this);
    // Calls the base Add directly. FDefaultItem is assigned only after the item is built, so its
    // constructor finds no default to copy from.
    FDefaultItem = static_cast<TVorevAvuLuxSmoothListBoxItem*>(FDefaultItems->TCollection::Add());

    FTimer = new TTimer(this);
    FTimer->SetInterval(100);
    FTimer->SetEnabled(false);
    FTimer->OnTimer = [this](TObject* s) { TimerEvent(s); };
    CreateDropDownForm();

    setAttribute(Qt::WA_OpaquePaintEvent, false);
    SetColor(clNone); // the parent shows through what the fills leave open
    SetTabStop(true);
    setAcceptDrops(true); // drags of controls of this process; foreign data with OleDragDrop
    setMouseTracking(true);
    resize(250, 350);
    // Themed glyphs come from the platform style once it is bound.
    if (!ThemeLibLoaded())
        InitThemeLibrary();
    // Asked again after the attempt above, so the flag tells whether binding succeeded and not
    // merely that it was tried.
    FIsWinXP = ThemeLibLoaded();
    InstallListBoxAccessibility();
    FConstructed = true;
}

TVorevAvuLuxSmoothListBox::~TVorevAvuLuxSmoothListBox()
{
    // Set before anything is taken apart: Changed, UpdateLayout, RefreshItems and the item
    // destructors test it and keep away from members that are about to go.
    FDestroying = true;
    FSmoothTimer->SetEnabled(false);
    if (FImages)
        FImages->RemoveFreeNotification(FImagesNotification);
    // Detail controls belong to someone else. Those still inside the list box go back to their
    // former parent, because Qt deletes the children of a widget along with it. A null former
    // parent leaves the control as a hidden window of its own.
    for (auto& [control, former] : FDetailParents)
        if (control && control->parentWidget() == this) {
            control->hide();
            control->setParent(former.data());
        }
    // Rows point at items, so they go first. The items are then freed while the rest of the list
    // box still exists, as their destructors call back into it through FOwner.
    FDisplayList.Clear();
    FDefaultItem = nullptr;
    FDefaultItems.reset();
    FItems.reset();
    FCategories.reset();
}

QString TVorevAvuLuxSmoothListBox::Version() const
{
    const int v = GetVersionNr();
    return QStringLiteral("%1.%2.%3.%4")
        .arg((v >> 24) & 0xFF)
        .arg((v >> 16) & 0xFF)
        .arg((v >> 8) & 0xFF)
        .arg(v & 0xFF);
}

int TVorevAvuLuxSmoothListBox::GetVersionNr() const
{
    return (1 << 24) | (6 << 16) | (0 << 8) | 3;
}

// Only asks for a repaint. Qt merges several requests into one paint event, so calling this
// repeatedly costs little.
void TVorevAvuLuxSmoothListBox::Changed()
{
    if (!FDestroying)
        update();
}

// For changes that alter how rows look but not where they are: the rows are not rebuilt.
void TVorevAvuLuxSmoothListBox::ItemAppearanceChanged(TObject*)
{
    ForgetPictures();
    Changed();
}

// The rectangles are worked out from the display list, so that has to be prepared first. This
// method does not test the update counter, so a property set inside an update block is still acted
// on.
void TVorevAvuLuxSmoothListBox::UpdateLayout()
{
    if (FDestroying)
        return;
    InitDisplayList();
    CalculateRects();
    Changed();
}

// The central answer to changes in the items: correct the selection, rebuild the rows, place them,
// raise the event and repaint. Does nothing inside an update block; the closing EndUpdate brings
// the refresh about.
void TVorevAvuLuxSmoothListBox::RefreshItems(TItem* Item, bool RaiseEvent)
{
    if (FUpdateCount != 0 || FDestroying)
        return;
    // Rows are painted selected and focused by index: follow the selected
    // item when items before it come or go or the order changes.
    if (FSelectedItemIndex != -1) {
        // If row 3 is selected and item 1 is deleted, the selected item now reports 2 and the
        // index follows. The focus moves along only if it was on that same row. If the selected
        // item itself is gone, the index becomes -1 and the focus stays.
        const TItem* selected = FItems->SelectedItem();
        const int now = selected ? selected->ItemIndex() : -1;
        if (selected && FFocusedItemIndex == FSelectedItemIndex)
            FFocusedItemIndex = now;
        FSelectedItemIndex = now;
    }
    if (FCurrentControl && !FAnimatingdetail)
        MoveDetailToEdge();
    BuildDisplayList(true);
    CalculateRects();
    // Raised only after rows and rectangles are in place, so a handler that asks for positions
    // gets the new ones.
    if (RaiseEvent && Item)
        DoItemChanged(Item, Item->ItemIndex());
    Changed();
}

// Like RefreshItems but without correcting the selection, as a change of categories does not move
// items within their collection.
void TVorevAvuLuxSmoothListBox::CategoriesChanged()
{
    if (FUpdateCount != 0 || FDestroying)
        return;
    if (FCurrentControl && !FAnimatingdetail)
        MoveDetailToEdge();
    BuildDisplayList(true);
    CalculateRects();
    Changed();
}

void TVorevAvuLuxSmoothListBox::SetImages(TCustomImageList* V)
{
    if (FImages == V)
        return;
    // The callback left with the old list must be withdrawn. Otherwise that list's later end would
    // clear FImages although a new list is already set.
    if (FImages)
        FImages->RemoveFreeNotification(FImagesNotification);
    FImages = V;
    // Zero stands for no registration, so setting a null list leaves no stale number behind.
    FImagesNotification = 0;
    if (FImages)
        FImagesNotification = FImages->AddFreeNotification([this] {
            // The list is going: paint and layout must not reach it.
            FImages = nullptr;
            FImagesNotification = 0;
            UpdateLayout();
        });
    UpdateLayout();
}

void TVorevAvuLuxSmoothListBox::SetItems(const TVorevAvuLuxSmoothListBoxItems* V)
{
    FItems->Assign(V);
    Changed();
}

void TVorevAvuLuxSmoothListBox::SetSplitterHeight(int V)
{
    if (V == FSplitterHeight)
        return;
    FSplitterHeight = V;
    UpdateLayout();
}

// Values below 1 are raised to 1, and the comparison is made afterwards: setting 0 when the factor
// is already 1 changes nothing. The detail factor below may go down to 0.
void TVorevAvuLuxSmoothListBox::SetSpeedFactor(int V)
{
    V = std::max(1, V);
    if (V == FSpeedFactor)
        return;
    FSpeedFactor = V;
    Changed();
}

void TVorevAvuLuxSmoothListBox::SetDetailSpeedFactor(int V)
{
    V = std::max(0, V);
    if (V == FDetailSpeedFactor)
        return;
    FDetailSpeedFactor = V;
    Changed();
}

// Sorts once at the moment the property is switched on. Switching it off leaves the items in their
// present order.
void TVorevAvuLuxSmoothListBox::SetSorted(bool V)
{
    if (V == FSorted)
        return;
    FSorted = V;
    if (FSorted)
        FItems->Sort();
}

// Asks the item instead of returning FSelectedItemIndex, which is corrected only at the next
// refresh. The answer is therefore right even inside an update block. The items pointer is tested
// because the destructor releases it.
int TVorevAvuLuxSmoothListBox::SelectedItemIndex() const
{
    TItem* s = FItems ? FItems->SelectedItem() : nullptr;
    return s ? s->ItemIndex() : -1;
}

// Accepts a valid row or -1 to clear the selection; other values are ignored. The selection event
// is raised only when a row is selected, not when the selection is cleared.
void TVorevAvuLuxSmoothListBox::SetSelectedItemIndex(int V)
{
    if (V >= 0 && V <= FItems->Count() - 1) {
        if (V == FSelectedItemIndex)
            return;
        // Saved now because SetSelectedItem overwrites the index that the event has to report as
        // the previous one.
        const int prev = FSelectedItemIndex;
        FItems->SetSelectedItem(FItems->Items(V));
        if (OnItemSelectionChanged)
            OnItemSelectionChanged(this, prev, V);
    } else if (V == -1) {
        FSelectedItemIndex = -1;
        FItems->SetSelectedItem(nullptr);
    }
}

void TVorevAvuLuxSmoothListBox::SetDetailControl(QWidget* V)
{
    if (FDetailControl == V)
        return;
    FDetailControl = V;
    Changed();
}

void TVorevAvuLuxSmoothListBox::SetKeyBoardLookup(bool V)
{
    if (V == FKeyBoardLookup)
        return;
    FKeyBoardLookup = V;
    FLookupKey.clear();
    Changed();
}

void TVorevAvuLuxSmoothListBox::SetPictureContainer(TGDIPPictureContainer* V)
{
    if (FPictureContainer == V)
        return;
    FPictureContainer = V;
    UpdateLayout();
}

// Copies into the existing default item, which belongs to its own collection, and never takes over
// the caller's object. Items already in the list keep their look; only items created later start
// from the new one.
void TVorevAvuLuxSmoothListBox::SetDefaultItem(const TVorevAvuLuxSmoothListBoxItem* V)
{
    if (V && V != FDefaultItem)
        FDefaultItem->CopySettings(V);
    Changed();
}

void TVorevAvuLuxSmoothListBox::SetCategories(const TVorevAvuLuxSmoothListBoxCategoryItems* V)
{
    FCategories->Assign(V);
    Changed();
}

void TVorevAvuLuxSmoothListBox::SetCategoryType(TVorevAvuLuxSmoothListBoxCategoryType V)
{
    if (V == FCategoryType)
        return;
    FCategoryType = V;
    CategoriesChanged();
}

void TVorevAvuLuxSmoothListBox::SetCursor(TCursor Value)
{
    TCustomControl::SetCursor(Value);
    // While keepoldcursor is set the new cursor is shown but not recorded, so FoldCursor keeps the
    // earlier one.
    if (!keepoldcursor)
        FoldCursor = Value;
}

// Existing items rebuild their controls at once; items created later do so in their constructor.
// An empty factory merely frees the old controls.
void TVorevAvuLuxSmoothListBox::SetDropDownControlClass(TListBoxDropDownFactory V)
{
    FDropDownControlClass = std::move(V);
    for (int i = 0; i < FItems->Count(); ++i)
        FItems->Items(i)->CreateDropDownControl();
}

// Only the top level is expanded. Expand shows deeper items according to their own flags, so a
// nested node that was collapsed stays collapsed. The update block gives one refresh for all.
void TVorevAvuLuxSmoothListBox::ExpandAll()
{
    FItems->BeginUpdate();
    for (int i = 0; i < FItems->Count(); ++i) {
        TItem* it = FItems->Items(i);
        if (it->Level() == 0 && !it->Expanded())
            it->SetExpanded(true);
    }
    FItems->EndUpdate();
}

// Collapsing the top level hides everything beneath it; nested nodes keep their flags for the next
// expansion.
void TVorevAvuLuxSmoothListBox::CollapseAll()
{
    FItems->BeginUpdate();
    for (int i = 0; i < FItems->Count(); ++i) {
        TItem* it = FItems->Items(i);
        if (it->Level() == 0 && it->Expanded())
            it->SetExpanded(false);
    }
    FItems->EndUpdate();
}

// Copies contents and settings into this control's own objects, so the two list boxes share none
// of them afterwards. The image list, the picture container, the drop-down factory and the event
// handlers are not taken over.
void TVorevAvuLuxSmoothListBox::Assign(const TVorevAvuLuxSmoothListBox* S)
{
    if (!S || S == this)
        return;
    FFill->Assign(S->FFill.get());
    FItems->Assign(S->FItems.get());
    FItemAppearance->Assign(S->FItemAppearance.get());
    FScrollIndicator->Assign(S->FScrollIndicator.get());
    FLookupBar->Assign(S->FLookupBar.get());
    SetSpeedFactor(S->FSpeedFactor);
    SetDetailSpeedFactor(S->FDetailSpeedFactor);
    SetSorted(S->FSorted);
    FSections->Assign(S->FSections.get());
    FHeader->Assign(S->FHeader.get());
    FFooter->Assign(S->FFooter.get());
    SetKeyBoardLookup(S->FKeyBoardLookup);
    SetSplitterHeight(S->FSplitterHeight);
    SetShowDetailClick(S->FShowDetailClick);
    SetShowDetailKey(S->FShowDetailKey);
    SetShowFocus(S->FShowFocus);
    SetFocusColor(S->FFocusColor);
    FItemImage->Assign(S->FItemImage.get());
    FDetailItemImage->Assign(S->FDetailItemImage.get());
    SetSelectionMode(S->FSelectionMode);
    SetDragOpacity(S->FDragOpacity);
    SetDragAlphaBlend(S->FDragAlphaBlend);
    SetDragBorderWidth(S->FDragBorderWidth);
    SetDragBorderColor(S->FDragBorderColor);
    SetItemDragging(S->FItemDragging);
    SetMultiSelect(S->FMultiSelect);
    SetCategoryType(S->FCategoryType);
    FCategories->Assign(S->FCategories.get());
    SetDefaultItem(S->FDefaultItem);
    SetOleDragDrop(S->FOleDragDrop);
    Changed();
}

// Milliseconds for the animations. A source set from outside replaces the clock, which allows time
// to be controlled.
qint64 TVorevAvuLuxSmoothListBox::TickCount() const
{
    if (FTickSource)
        return FTickSource();
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // All list boxes share one clock that starts at the first call. Adding 1 keeps the result from
    // ever being zero.
    return clock.elapsed() + 1;
}

// ---------------------------------------------------------------- styles

namespace {
struct TFillColors {
    TColor Color, ColorTo, Mirror, MirrorTo, Border;
};
// The table below fills these fields by position, so reordering them or adding one in the middle
// shifts the colours of every style.
struct TStyleRow {
    TColor Fill, FillTo;
    TColor HF, HFTo, HFBorder, HFMirror, HFMirrorTo, HFFont;
    TFillColors Item, Disabled, Selected;
};

// One row per style, in the style enumeration's order; the custom style
// keeps the colours the control has.
const TStyleRow StyleRows[KelvoStyleCount] = {
    // tsOffice2003Blue
    { 0xFADAC4, 0xFADAC4, 0xFCE1CB, 0xE0A57D, 0xE0A57D, clNone, clNone, 0x000000,
        { 0xFCE1CB, 0xF5C8A8, clNone, clNone, 0xE0A57D }, { 0xF2F2F2, 0xB6B6B6, clNone, clNone, 0xE0A57D },
        { 0x94E6FB, 0x1595EE, clNone, clNone, 0x962D00 } },
    // tsOffice2003Silver
    { 0xECE2E1, 0xECE2E1, 0xECE2E1, 0xB39698, 0x947C7C, clNone, clNone, 0x000000,
        { 0xECE2E1, 0xD8C7C8, clNone, clNone, 0x947C7C }, { 0xF2F2F2, 0xB6B6B6, clNone, clNone, 0x947C7C },
        { 0x94E6FB, 0x1595EE, clNone, clNone, 0x947C7C } },
    // tsOffice2003Olive
    { 0xCFF0EA, 0xCFF0EA, 0xCFF0EA, 0x8CC0B1, 0x588060, clNone, clNone, 0x000000,
        { 0xCFF0EA, 0xB3DDD4, clNone, clNone, 0x588060 }, { 0xF2F2F2, 0xB6B6B6, clNone, clNone, 0x588060 },
        { 0x94E6FB, 0x1595EE, clNone, clNone, 0x588060 } },
    // tsOffice2003Classic
    { 0xF2F2F2, 0xF2F2F2, 0xFFFFFF, 0xC9D1D5, 0x808080, clNone, clNone, 0x000000,
        { 0xFFFFFF, 0xE9ECEE, clNone, clNone, 0x808080 }, { 0xF2F2F2, 0xB6B6B6, clNone, clNone, 0x808080 },
        { 0xB59285, 0xB59285, clNone, clNone, 0x6F4B4B } },
    // tsOffice2007Luna
    { 0xFFD2AF, 0xFFD2AF, 0xFFEFE3, 0xFFD2AF, 0xFFD2AF, clNone, clNone, 0x723708,
        { 0xFFEFE3, 0xFFDDC4, 0xFFD1AD, 0xFFDBC0, 0xFFD1AD },
        { 0xF2F2F2, 0xB6B6B6, 0xB6B6B6, 0xF2F2F2, 0xFFD1AD },
        { 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE, 0xFFD1AD } },
    // tsOffice2007Obsidian
    { 0x5C534C, 0x5C534C, 0xF2F1F0, 0xC9C2BD, 0x5C534C, clNone, clNone, 0x433C37,
        { 0xF9F8F8, 0xE4E2DF, 0xD1CBC7, 0xE2DEDB, 0x5C534C },
        { 0xF2F2F2, 0xB6B6B6, 0xB6B6B6, 0xF2F2F2, 0x5C534C },
        { 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE, 0x5C534C } },
    // tsWindowsXP
    { 0xF7F7F7, 0xF7F7F7, 0xFFFFFF, 0xD7DCDD, 0x808080, clNone, clNone, 0x000000,
        { 0xF9F9F9, 0xE7EBEC, clNone, clNone, 0xB99D7F }, { 0xF2F2F2, 0xB6B6B6, clNone, clNone, 0xB99D7F },
        { 0xC0A47F, 0xC0A47F, clNone, clNone, 0x800000 } },
    // tsWhidbey
    { 0xEBEEEF, 0xEBEEEF, 0xF5F9FA, 0xA8C0C0, 0x962D00, clNone, clNone, 0x000000,
        { 0xF5F9FA, 0xE3E8E9, clNone, clNone, 0x962D00 }, { 0xF2F2F2, 0xB6B6B6, clNone, clNone, 0x962D00 },
        { 0x94E6FB, 0x1595EE, clNone, clNone, 0x962D00 } },
    // tsCustom (unused)
    {},
    // tsOffice2007Silver
    { 0xE7DCD5, 0xE7DCD5, 0xFAEEEB, 0xE5DBD7, 0xE3D9D4, clNone, clNone, 0x5C534C,
        { 0xFAEEEB, 0xE5DBD7, 0xE2D8D4, 0xD1C7C5, 0xE3D9D4 },
        { 0xF2F2F2, 0xB6B6B6, 0xB6B6B6, 0xF2F2F2, 0xE3D9D4 },
        { 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE, 0xE3D9D4 } },
    // tsWindowsVista
    { 0xFDF8F1, 0xFDF8F1, 0xFFFDF9, 0xFFFAF0, 0xFCF2DA, 0xFFF5E2, 0xFDF0D7, 0x000000,
        { 0xFFFDF9, 0xFFFAF0, 0xFEF9F0, 0xFDF0D7, 0xFCF2DA },
        { 0xF7F7F7, 0xF3F3F3, 0xECECEC, 0xE6E6E6, 0xD8D8D8 },
        { 0xFEF9F0, 0xFDF0D7, 0xFEE4A6, 0xFBD485, 0xFEDF9A } },
    // tsWindows7
    { 0xFCEBDC, 0xFCEBDC, 0xFDFBFA, 0xFDF3EB, 0xFBD6B8, 0xFCEBDC, 0xFCDBC1, 0x000000,
        { 0xFDFBFA, 0xFDF3EB, 0xFDF0E6, 0xFCE6D6, 0xFBD6B8 },
        { 0xF7F7F7, 0xF3F3F3, 0xECECEC, 0xE6E6E6, 0xD8D8D8 },
        { 0xFCEBDC, 0xFCDBC1, 0xFCD2AE, 0xFBC28E, 0xCEA27D } },
    // tsTerminal
    { 0xF0F0F0, 0xF0F0F0, 0xD4D0C8, 0xD4D0C8, 0x808080, 0xD4D0C8, 0xD4D0C8, 0x000000,
        { 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x808080 },
        { 0xD4D0C8, 0xD4D0C8, 0xD4D0C8, 0xD4D0C8, 0x808080 },
        { 0x800000, 0x800000, 0x800000, 0x800000, 0x800000 } },
};

// Sets the five colours within one update block so they are reported together. Without Mirror the
// gradient type stays as it was.
void ApplyFill(TGDIPFill* F, const TFillColors& C, bool Mirror)
{
    F->BeginUpdate();
    F->SetColor(C.Color);
    F->SetColorTo(C.ColorTo);
    F->SetColorMirror(C.Mirror);
    F->SetColorMirrorTo(C.MirrorTo);
    F->SetBorderColor(C.Border);
    if (Mirror)
        F->SetGradientMirrorType(TLuxGradientType::gtVertical);
    F->EndUpdate();
}
} // namespace

// Colours the progress bar from the style table, with either the selected or the normal item
// colours. The custom style has to leave early because its table row is empty.
void TVorevAvuLuxSmoothListBox::SetProgressStyle(TKelvoStyle AStyle, bool Selected)
{
    if (AStyle == TKelvoStyle::tsCustom)
        return;
    // The style's numeric value is the row number, so the table must follow the order of the
    // enumeration exactly.
    const TStyleRow& row = StyleRows[int(AStyle)];
    const bool mirror = AStyle != TKelvoStyle::tsTerminal;
    TGDIPProgress* p = FItemAppearance->ProgressAppearance();
    TGDIPFill* bg = p->BackGroundFill();
    // Both background colours are the same, which gives a flat background instead of a gradient.
    bg->SetColor(row.Fill);
    bg->SetColorTo(row.Fill);
    bg->SetBorderColor(TColor(0xC0C0C0));
    const TFillColors& c = Selected ? row.Selected : row.Item;
    TGDIPFill* pf = p->ProgressFill();
    pf->SetColor(c.Color);
    pf->SetColorTo(c.ColorTo);
    pf->SetColorMirror(c.Mirror);
    pf->SetColorMirrorTo(c.MirrorTo);
    pf->SetBorderColor(c.Border);
    if (mirror)
        pf->SetGradientMirrorType(TLuxGradientType::gtVertical);
}

// Applies one table row to the whole control, starting with the progress bar in its normal
// colours. The custom style changes nothing, so colours set by hand survive.
void TVorevAvuLuxSmoothListBox::SetComponentStyle(TKelvoStyle AStyle)
{
    SetProgressStyle(AStyle, false);
    if (AStyle == TKelvoStyle::tsCustom)
        return;
    const TStyleRow& row = StyleRows[int(AStyle)];
    const bool mirror = AStyle != TKelvoStyle::tsTerminal;
    // For the other styles the header and footer keep whatever mirror colours they had before, as
    // only these three write them.
    const bool hfMirror = AStyle == TKelvoStyle::tsWindowsVista || AStyle == TKelvoStyle::tsWindows7
        || AStyle == TKelvoStyle::tsTerminal;
    FFill->SetColor(row.Fill);
    FFill->SetColorTo(row.FillTo);
    for (TVorevAvuLuxSmoothListBoxHeaderFooter* part : { FHeader.get(), FFooter.get() }) {
        TGDIPFill* f = part->Fill();
        f->SetColor(row.HF);
        f->SetColorTo(row.HFTo);
        f->SetBorderColor(row.HFBorder);
        if (hfMirror) {
            f->SetColorMirror(row.HFMirror);
            f->SetColorMirrorTo(row.HFMirrorTo);
        }
        part->Font()->SetColor(row.HFFont);
    }
    ApplyFill(FItemAppearance->Fill(), row.Item, mirror);
    ApplyFill(FItemAppearance->FillDisabled(), row.Disabled, mirror);
    ApplyFill(FItemAppearance->FillSelected(), row.Selected, mirror);
    // A final layout with all colours in place.
    UpdateLayout();
}
