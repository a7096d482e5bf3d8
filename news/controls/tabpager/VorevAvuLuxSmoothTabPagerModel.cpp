// The pager's settings objects, its page list, the pages and the management
// of pages and of the active page.

#include "tabpager/VorevAvuLuxSmoothTabPager.h"
#include "tabpager/VorevAvuLuxSmoothTabPagerAccessible.h"

#include <QShowEvent>

#include <utility>

using enum TKelvoStyle;

// ---------------------------------------------------------------- TLuxSmoothTabSettings

void TLuxSmoothTabSettings::Assign(const TPersistent* Source)
{
    // The cast also gives null for a null Source, so both a foreign class and null end up in the
    // inherited Assign.
    const auto* src = dynamic_cast<const TLuxSmoothTabSettings*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // Copies through the setters rather than the fields, so whatever a setter does on a new value
    // happens here too. OnChange is not copied: the target keeps its own listener.
    SetLeftMargin(src->FLeftMargin);
    SetRightMargin(src->FRightMargin);
    SetHeight(src->FHeight);
    SetStartMargin(src->FStartMargin);
    SetEndMargin(src->FEndMargin);
    SetWidth(src->FWidth);
    SetSpacing(src->FSpacing);
}

void TLuxSmoothTabSettings::Changed()
{
    if (OnChange)
        OnChange(this);
}

// ---------------------------------------------------------------- TLuxSmoothTabAppearance

TLuxSmoothTabAppearance::TLuxSmoothTabAppearance(TVorevAvuLuxSmoothTabPage* AOwner)
    : FOwner(AOwner)
    , FPicture(std::make_unique<TLuxGDIPPicture>())
    , FAppearance(std::make_unique<TGDIPButton>())
    , FStatus(std::make_unique<TLuxSmoothTabStatus>(this))
{
    // All three parts report into the one Changed(), so the page has a single event to listen to.
    // The lambdas hold a bare this, which is why the destructor takes them off again.
    FPicture->OnChange = [this](TObject*) { Changed(); };
    FAppearance->OnChange = [this](TObject*) { Changed(); };
    FStatus->OnChange = [this](TObject*) { Changed(); };
    if (FOwner && FOwner->DesignTime())
        SetDesignerBadge();
}

// Runs from the constructor when the owning page is already in design mode, and again from the
// page's SetDesignerPlaced, because that flag may be set only after the page was built.
void TLuxSmoothTabAppearance::SetDesignerBadge()
{
    TGDIPStatus* look = FStatus->Appearance();
    look->Fill()->SetColor(0x0000FF);
    look->Fill()->SetGradientType(TLuxGradientType::gtSolid);
    look->Fill()->SetBorderColor(0x808080);
    look->Font()->SetColor(0xFFFFFF);
}

TLuxSmoothTabAppearance::~TLuxSmoothTabAppearance()
{
    // Unhooked before the members are destroyed, so a notice raised while a part goes down cannot
    // reach this half-destroyed object.
    FPicture->OnChange = nullptr;
    FAppearance->OnChange = nullptr;
    FStatus->OnChange = nullptr;
}

void TLuxSmoothTabAppearance::Assign(const TPersistent* Source)
{
    const auto* src = dynamic_cast<const TLuxSmoothTabAppearance*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // One notice for the whole copy.
    FQuiet = true;
    // These nested copies can call Changed() through the hooks set in the constructor; FQuiet
    // swallows those calls until the last field is copied.
    FAppearance->Assign(src->FAppearance.get());
    FStatus->Assign(src->FStatus.get());
    FPicture->Assign(src->FPicture.get());
    FBevel = src->FBevel;
    FVerticalSpacing = src->FVerticalSpacing;
    FColor = src->FColor;
    FBevelColor = src->FBevelColor;
    FShadow = src->FShadow;
    FHorizontalSpacing = src->FHorizontalSpacing;
    FColorSelected = src->FColorSelected;
    FColorDown = src->FColorDown;
    FColorDisabled = src->FColorDisabled;
    FColorHot = src->FColorHot;
    // Must be cleared before the call below, as Changed() stays silent while the flag is set.
    FQuiet = false;
    Changed();
}

// Copies the content of Value and keeps no pointer to it. Null and the object's own part are
// ignored, so passing back what the getter returned does nothing.
void TLuxSmoothTabAppearance::SetAppearance(const TGDIPButton* Value)
{
    if (Value && Value != FAppearance.get()) {
        FAppearance->Assign(Value);
        Changed();
    }
}

void TLuxSmoothTabAppearance::SetStatus(const TLuxSmoothTabStatus* Value)
{
    if (Value && Value != FStatus.get()) {
        FStatus->Assign(Value);
        Changed();
    }
}

void TLuxSmoothTabAppearance::SetPicture(const TLuxGDIPPicture* Value)
{
    // Only the own picture is filtered out here; null goes on to the picture's Assign.
    if (Value != FPicture.get()) {
        FPicture->Assign(Value);
        Changed();
    }
}

void TLuxSmoothTabAppearance::Changed()
{
    if (!FQuiet && OnChange)
        OnChange(this);
}

// ---------------------------------------------------------------- TDbgList

TVorevAvuLuxSmoothTabPage* TDbgList::Items(int Index) const
{
    // Nothing is clamped: a bad index raises EListError. With three pages, index 3 fails here and
    // -1 fails in the check below, which also names the index. Callers that want null instead use
    // the pager's PageAt.
    if (Index >= Count())
        throw EListError(QStringLiteral("Index out of bounds in list read access"));
    if (Index < 0)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FItems[Index];
}

void TDbgList::SetItems(int Index, TVorevAvuLuxSmoothTabPage* Value)
{
    if (Index >= Count())
        throw EListError(QStringLiteral("Index out of bounds in list write access"));
    if (Index < 0)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    FItems[Index] = Value;
}

int TDbgList::Add(TVorevAvuLuxSmoothTabPage* Item)
{
    // Takes duplicates as they come; AddLuxSmoothTabPage looks the page up first to keep each page
    // in the list once.
    FItems.append(Item);
    return Count() - 1;
}

void TDbgList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    // Drops the pointer only. The page itself lives on, and its back pointer to the pager is for
    // the caller to clear.
    FItems.removeAt(Index);
}

int TDbgList::IndexOf(const TVorevAvuLuxSmoothTabPage* Item) const
{
    // The cast only matches the element type of the list; the page is compared by address and not
    // changed. Gives -1 when it is not listed.
    return int(FItems.indexOf(const_cast<TVorevAvuLuxSmoothTabPage*>(Item)));
}

void TDbgList::Move(int CurIndex, int NewIndex)
{
    if (CurIndex < 0 || CurIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(CurIndex));
    if (NewIndex < 0 || NewIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(NewIndex));
    // NewIndex is the place after the move: with A, B, C, moving 0 to 2 gives B, C, A.
    FItems.move(CurIndex, NewIndex);
}

// ---------------------------------------------------------------- TVorevAvuLuxSmoothTabPage

TVorevAvuLuxSmoothTabPage::TVorevAvuLuxSmoothTabPage(QWidget* AOwner)
    : TCustomControl(AOwner)
{
    // Not opaque: what the fill leaves out (its last row and column,
    // rounded corners) shows the pager.
    TCustomControl::SetColor(clNone);
    // These margins shrink contentsRect(), which AlignRect hands out as the room for child
    // controls.
    setContentsMargins(ChildInset, ChildInset, ChildInset, ChildInset);
    FTabAppearance = std::make_unique<TLuxSmoothTabAppearance>(this);
    // A change of the tab look has to repaint the pager as well as the page, while a change of the
    // page fill concerns the page alone; hence two separate handlers.
    FTabAppearance->OnChange = [this](TObject*) { OnTabAppearanceChanged(); };
    FPageAppearance = std::make_unique<TGDIPFill>();
    FPageAppearance->OnChange = [this](TObject*) { OnPageAppearanceChanged(); };
    if (FDesignTime)
        SetComponentStyle(tsOffice2007Luna);
}

TVorevAvuLuxSmoothTabPage::~TVorevAvuLuxSmoothTabPage()
{
    // Leaves the pager while the members of this page still exist, since removal hides the page
    // and may raise its events. When the pager is destroyed first it has already cleared this
    // pointer, and the step is skipped.
    if (FLuxSmoothTabPager)
        FLuxSmoothTabPager->RemoveLuxSmoothTabPage(this);
    FTabAppearance->OnChange = nullptr;
    FPageAppearance->OnChange = nullptr;
}

void TVorevAvuLuxSmoothTabPage::RepaintPager()
{
    if (FLuxSmoothTabPager)
        FLuxSmoothTabPager->Invalidate();
}

void TVorevAvuLuxSmoothTabPage::SetCaption(const QString& Value)
{
    if (FCaption == Value)
        return;
    FCaption = Value;
    Invalidate();
    // The pager is told as well: its accelerators have to follow the new caption and its tabs need
    // a repaint. A page without a pager only repaints itself; AddLuxSmoothTabPage updates the
    // accelerators later.
    if (FLuxSmoothTabPager) {
        FLuxSmoothTabPager->UpdateAccelerators();
        FLuxSmoothTabPager->Invalidate();
    }
}

void TVorevAvuLuxSmoothTabPage::SetImageIndex(int Value)
{
    FImageIndex = Value;
    RepaintPager();
}

void TVorevAvuLuxSmoothTabPage::SetPageAppearance(const TGDIPFill* Value)
{
    // No repaint is asked for here; that is left to the OnChange hook of the fill, set in the
    // constructor.
    if (Value && Value != FPageAppearance.get())
        FPageAppearance->Assign(Value);
}

void TVorevAvuLuxSmoothTabPage::SetTabAppearance(const TLuxSmoothTabAppearance* Value)
{
    if (Value && Value != FTabAppearance.get())
        FTabAppearance->Assign(Value);
}

// Changes what is drawn, not what is selected: the page keeps its place in the list, and if it is
// the active one it stays active. SelectNextPage passes over pages whose tab is hidden.
void TVorevAvuLuxSmoothTabPage::SetTabVisible(bool Value)
{
    if (FTabVisible == Value)
        return;
    FTabVisible = Value;
    if (FLuxSmoothTabPager) {
        if (TVorevAvuLuxSmoothTabPage* active = FLuxSmoothTabPager->ActivePage())
            active->Invalidate();
        FLuxSmoothTabPager->Invalidate();
    }
    Invalidate();
}

void TVorevAvuLuxSmoothTabPage::SetTabEnabled(bool Value)
{
    if (FTabEnabled == Value)
        return;
    FTabEnabled = Value;
    Invalidate();
    RepaintPager();
}

int TVorevAvuLuxSmoothTabPage::PageIndex() const
{
    // Looked up in the pager's list on each call rather than stored, so it cannot go stale when
    // pages are moved or removed. -1 means the page has no pager.
    return FLuxSmoothTabPager ? FLuxSmoothTabPager->IndexOfPage(this) : -1;
}

void TVorevAvuLuxSmoothTabPage::SetPageIndex(int Value)
{
    // An index outside the list is ignored, not clamped; the last one accepted is the page count
    // less one.
    if (!FLuxSmoothTabPager || Value < 0 || Value >= FLuxSmoothTabPager->GeTVorevAvuLuxSmoothTabPageCount())
        return;
    FLuxSmoothTabPager->MoveLuxSmoothTabPage(PageIndex(), Value);
    RepaintPager();
    Invalidate();
}

// Moves the page between pagers: out of the old list, under the new parent, into the new list,
// then the look is taken over. Null just takes the page out and leaves it without a parent.
void TVorevAvuLuxSmoothTabPage::Setwhatsnewluxsmoothtabpager(TVorevAvuLuxSmoothTabPager* Pager)
{
    if (Pager == FLuxSmoothTabPager)
        return;
    // Removal clears FLuxSmoothTabPager, so the SetParent call below takes its plain path instead
    // of coming back here.
    if (FLuxSmoothTabPager)
        FLuxSmoothTabPager->RemoveLuxSmoothTabPage(this);
    SetParent(Pager);
    if (!Pager)
        return;
    Pager->AddLuxSmoothTabPage(this);
    const int count = Pager->GeTVorevAvuLuxSmoothTabPageCount();
    // A loading page is left out because it brings its own stored look; AddPage sets csLoading for
    // just this test. With three pages after the add, the new one is at index 2 and index 1 is the
    // model.
    if (!Loading() && count >= 2) {
        // A page added in code looks like the one added before it.
        TVorevAvuLuxSmoothTabPage* before = Pager->GeTVorevAvuLuxSmoothTabPages(count - 2);
        if (before != this) {
            FTabAppearance->Assign(before->TabAppearance());
            FPageAppearance->Assign(before->PageAppearance());
        }
    }
}

// Keeps the widget parent and the pager's list in step. A widget that is neither pager nor page is
// passed straight on; a pager means "join it", and another page means "join its pager and take
// that page's place".
void TVorevAvuLuxSmoothTabPage::SetParent(QWidget* Value)
{
    auto* pagerParent = qobject_cast<TVorevAvuLuxSmoothTabPager*>(Value);
    auto* pageParent = qobject_cast<TVorevAvuLuxSmoothTabPage*>(Value);
    if (!pagerParent && !pageParent) {
        TCustomControl::SetParent(Value);
        return;
    }
    // The plain path: during the hand-over below, for a page that belongs to no pager yet, or for
    // a parent page without a pager. Without the FUpdatingParent test the SetParent call inside
    // the hand-over could start another one.
    if (FUpdatingParent || !FLuxSmoothTabPager || (pageParent && !pageParent->FLuxSmoothTabPager)) {
        TCustomControl::SetParent(Value);
        return;
    }
    TVorevAvuLuxSmoothTabPager* target = pagerParent ? pagerParent : pageParent->FLuxSmoothTabPager;
    if (target != FLuxSmoothTabPager) {
        FUpdatingParent = true;
        // The flag has to be cleared on an exception too, or later parent changes would all take
        // the plain path and bypass the list.
        try {
            Setwhatsnewluxsmoothtabpager(target);
        } catch (...) {
            FUpdatingParent = false;
            throw;
        }
        FUpdatingParent = false;
    }
    if (FLuxSmoothTabPager != target)
        throw EInvalidOperation(QStringLiteral("Invalid Parent"));
    // Dropped on another page: with this page at index 0 and the other at 2, this one moves to 2
    // and the ones between shift down by one.
    if (pageParent) {
        const int own = PageIndex();
        const int other = pageParent->PageIndex();
        const int count = target->GeTVorevAvuLuxSmoothTabPageCount();
        if (own >= 0 && own < count && other >= 0 && other < count)
            target->MoveLuxSmoothTabPage(own, other);
        else
            throw EInvalidOperation(QStringLiteral("Invalid Parent %1:%2").arg(own).arg(other));
    }
    target->Invalidate();
    Invalidate();
    // The parent set in the end is the pager, also when Value was a page, so pages stay siblings
    // and never nest by this route.
    TCustomControl::SetParent(target);
}

TRect TVorevAvuLuxSmoothTabPage::AlignRect() const
{
    return ToTRect(contentsRect());
}

void TVorevAvuLuxSmoothTabPage::OnTabAppearanceChanged()
{
    RepaintPager();
    Invalidate();
}

void TVorevAvuLuxSmoothTabPage::OnPageAppearanceChanged()
{
    Invalidate();
}

void TVorevAvuLuxSmoothTabPage::showEvent(QShowEvent* Event)
{
    // Qt marks show events from the window system, such as restoring a minimised window, as
    // spontaneous. OnShow is kept for those the program caused, such as a change of the active
    // page.
    TCustomControl::showEvent(Event);
    if (!Event->spontaneous() && OnShow)
        OnShow(this);
}

// Copies one row of fixed colours into the tab look and the page fill. A style without a row
// changes nothing.
void TVorevAvuLuxSmoothTabPage::SetComponentStyle(TKelvoStyle AStyle)
{
    TLuxSmoothTabAppearance* A = FTabAppearance.get();
    TGDIPFill* F = FPageAppearance.get();
    // The custom style has no row: it derives the bevel from the present tab colour and the
    // selected colour from the present pressed colour, and leaves the rest alone.
    if (AStyle == tsCustom) {
        A->SetBevelColor(A->Color());
        A->SetColorSelected(A->ColorDown());
        return;
    }
    // The rows below are filled in by position, so the order of these fields must match them.
    // Selected is used twice, for the pressed and the selected tab.
    struct Row {
        TKelvoStyle Style;
        TColor Color, Selected, Disabled, Bevel, Fill, FillTo, Mirror, MirrorTo, Border;
    };
    static const Row rows[] = {
        { tsOffice2003Blue, 0xE3B28D, 0xAAD9FF, 0xF2F2F2, 0x962D00, 0xFCE1CB, 0xE0A57D, clNone, clNone,
            0x962D00 },
        { tsOffice2003Silver, 0xECE2E1, 0xAAD9FF, 0x947C7C, 0x947C7C, 0xECE2E1, 0xB39698, clNone, clNone,
            0x947C7C },
        { tsOffice2003Olive, 0xCFF0EA, 0xAAD9FF, 0x947C7C, 0x588060, 0xCFF0EA, 0x8CC0B1, clNone, clNone,
            0x588060 },
        { tsOffice2003Classic, 0xFFFFFF, 0xAAD9FF, 0xFFD1AD, 0x808080, 0xFFFFFF, 0xC9D1D5, clNone, clNone,
            0x808080 },
        { tsOffice2007Luna, 0xFFEFE3, 0xAAD9FF, 0xFFD1AD, 0xFFD1AD, 0xFFEFE3, 0xFFDDC4, 0xFFD1AD, 0xFFDBC0,
            0xFFD1AD },
        { tsOffice2007Obsidian, 0xF9F8F8, 0xAAD9FF, 0xFFD1AD, 0x000000, 0xF9F8F8, 0xE4E2DF, 0xD1CBC7,
            0xE2DEDB, 0x000000 },
        { tsWindowsXP, 0xFFFFFF, 0xAAD9FF, 0xFFD1AD, 0x000000, 0xFFFFFF, clBtnFace, clNone, clNone,
            0x000000 },
        { tsWhidbey, 0xF5F9FA, 0xAAD9FF, 0xFFD1AD, 0x962D00, 0xF5F9FA, 0xA8C0C0, clNone, clNone, 0x962D00 },
        { tsOffice2007Silver, 0xFAEEEB, 0xAAD9FF, 0xFFD1AD, 0x000000, 0xFAEEEB, 0xE5DBD7, 0xE2D8D4, 0xD1C7C5,
            0x000000 },
        { tsWindowsVista, 0xFFFDF9, 0xF7DAA2, 0xFFD1AD, 0xFCF2DA, 0xFFFDF9, 0xFFFAF0, 0xFEF9F0, 0xFDF0D7,
            0xFCF2DA },
        { tsWindows7, 0xFCEBDC, 0xFCEBDC, 0xFFD1AD, 0xCEA27D, 0xFCEBDC, 0xFCDBC1, clNone, clNone, 0xCEA27D },
        { tsTerminal, 0xC0C0C0, clHighlight, clBtnFace, 0x808080, clBtnFace, clBtnFace, clNone, clNone,
            0x808080 },
    };
    for (const Row& r : rows) {
        if (r.Style != AStyle)
            continue;
        A->SetColor(r.Color);
        A->SetColorDown(r.Selected);
        A->SetColorSelected(r.Selected);
        A->SetColorDisabled(r.Disabled);
        A->SetBevelColor(r.Bevel);
        F->SetColor(r.Fill);
        F->SetColorTo(r.FillTo);
        F->SetColorMirror(r.Mirror);
        F->SetColorMirrorTo(r.MirrorTo);
        F->SetBorderColor(r.Border);
        // The terminal style leaves the mirror gradient type as it was; every other row forces it
        // to vertical.
        if (AStyle != tsTerminal)
            F->SetGradientMirrorType(TLuxGradientType::gtVertical);
        return;
    }
}

// ---------------------------------------------------------------- TVorevAvuLuxSmoothTabPager

TVorevAvuLuxSmoothTabPager::TVorevAvuLuxSmoothTabPager(QWidget* AOwner)
    : TCustomControl(CheckedParent(AOwner))
    , FTabSettings(std::make_unique<TLuxSmoothTabSettings>())
{
    // Changes to the settings object itself, made without going through SetTabSettings, reach the
    // pager by this hook.
    FTabSettings->OnChange = [this](TObject*) { OnTabSettingsChanged(); };
    InstallTabPagerAccessibility();
    TCustomControl::SetBounds(Left(), Top(), 500, 250);
    TCustomControl::SetTabStop(true);
    // Created straight onto a parent: that is its parent change.
    if (AOwner && !Loading() && !FDesignTime)
        FPropertiesLoaded = true;
}

TVorevAvuLuxSmoothTabPager::~TVorevAvuLuxSmoothTabPager()
{
    // Set first, so code that asks Destroying() keeps the change events quiet from here on.
    SetComponentState(ComponentState() + csDestroying);
    // Pages still parented here are destroyed later, by the base class. With their back pointer
    // cleared, their destructors do not call into a pager that is already gone.
    for (int i = 0; i < FLuxSmoothTabPages.Count(); ++i)
        FLuxSmoothTabPages.Items(i)->FLuxSmoothTabPager = nullptr;
    FTabSettings->OnChange = nullptr;
}

// Returns its argument so that it can stand in the constructor's initializer list, where the base
// is not built yet; it must therefore not touch the object's state. Only a pager directly inside a
// pager is refused; null and other widgets pass.
QWidget* TVorevAvuLuxSmoothTabPager::CheckedParent(QWidget* Value)
{
    if (qobject_cast<TVorevAvuLuxSmoothTabPager*>(Value))
        throw EInvalidOperation(QStringLiteral("Invalid Parent"));
    return Value;
}

void TVorevAvuLuxSmoothTabPager::SetParent(QWidget* Value)
{
    TCustomControl::SetParent(CheckedParent(Value));
    // FPropertiesLoaded opens the way for OnChanging in ChangeActivePage. While a form loads it
    // stays off until Loaded().
    if (!Loading() && !FDesignTime)
        FPropertiesLoaded = true;
}

void TVorevAvuLuxSmoothTabPager::Loaded()
{
    TComponentState state = ComponentState();
    state.Exclude(csLoading);
    SetComponentState(state);
    FPropertiesLoaded = true;
}

// Puts a page in the list, under this parent and in position, but does not select it. Null gives
// -1; a page already listed keeps its index.
int TVorevAvuLuxSmoothTabPager::AddLuxSmoothTabPage(TVorevAvuLuxSmoothTabPage* Page)
{
    if (!Page)
        return -1;
    // This lookup also covers re-entry: a page still held by another pager comes back here through
    // SetParent below, and the inner call must not list it twice.
    if (FLuxSmoothTabPages.IndexOf(Page) < 0)
        FLuxSmoothTabPages.Add(Page);
    // Comes before the back pointer is set, so that SetParent can still see whether the page is
    // new or belongs to another pager.
    if (Page->parentWidget() != this)
        Page->SetParent(this);
    Page->FLuxSmoothTabPager = this;
    SetPagePosition(Page);
    if (Page != ActivePage())
        Page->hide();
    InvalidateTab(-1);
    // A widget added later sits above its siblings, so the active page is brought to the front
    // again.
    if (TVorevAvuLuxSmoothTabPage* active = ActivePage()) {
        active->raise();
        active->Invalidate();
    }
    UpdateAccelerators();
    return FLuxSmoothTabPages.IndexOf(Page);
}

int TVorevAvuLuxSmoothTabPager::AddLuxSmoothTabPage(const QString& Caption)
{
    // Created as a child of this pager, so Qt owns it and the add has no parent to change. It does
    // not pass through Setwhatsnewluxsmoothtabpager and so keeps its default look.
    auto* page = new TVorevAvuLuxSmoothTabPage(this);
    page->SetCaption(Caption);
    return AddLuxSmoothTabPage(page);
}

// Takes the page out of the list without destroying it or changing its parent widget. A page that
// is not listed is ignored, so a second call does no harm.
void TVorevAvuLuxSmoothTabPager::RemoveLuxSmoothTabPage(TVorevAvuLuxSmoothTabPage* Page)
{
    if (FLuxSmoothTabPages.IndexOf(Page) < 0)
        return;
    // The page on show hands over to the next selectable one.
    if (Page == ActivePage())
        SelectNextPage(true);
    // The events of the hand-over may have removed the page already.
    const int I = FLuxSmoothTabPages.IndexOf(Page);
    if (I < 0)
        return;
    // Taken before the deletion, because indices after the gap shift: with page 2 active, removing
    // page 0 makes the active index 1.
    const TMarkedPages marked = MarkedPages();
    FLuxSmoothTabPages.Delete(I);
    Page->FLuxSmoothTabPager = nullptr;
    // The page on show stays; only its index moves.
    FollowMarkedPages(marked);
    // Still the active page after the attempt above: there was no other visible and enabled page,
    // or OnChanging refused the change. FActivePageIndex is -1 by now.
    if (marked.Active == Page) {
        // No page took over: none is on show now.
        Page->hide();
        if (Page->OnHide)
            Page->OnHide(Page);
        if (OnChange && !Destroying() && !Loading())
            OnChange(this);
    }
    InvalidateTab(-1);
    Invalidate();
    if (TVorevAvuLuxSmoothTabPage* active = ActivePage())
        active->Invalidate();
    if (!Destroying())
        UpdateAccelerators();
}

void TVorevAvuLuxSmoothTabPager::MoveLuxSmoothTabPage(int CurIndex, int NewIndex)
{
    const int count = FLuxSmoothTabPages.Count();
    if (CurIndex < 0 || CurIndex >= count || NewIndex < 0 || NewIndex >= count)
        return;
    // The page on show stays on show at its new index; nothing is selected
    // again, so no page change is asked for or reported.
    const TMarkedPages marked = MarkedPages();
    // The list moves first, then the indices are looked up by page: with A, B, C and B active,
    // moving 0 to 2 gives B, C, A and the active index goes from 1 to 0.
    FLuxSmoothTabPages.Move(CurIndex, NewIndex);
    FollowMarkedPages(marked);
    Invalidate();
    if (marked.Active)
        marked.Active->Invalidate();
    // Raised last, when list and indices agree again, so a handler may query the pager. It also
    // comes when both indices are equal.
    if (OnTabMoved)
        OnTabMoved(this, CurIndex, NewIndex);
}

TVorevAvuLuxSmoothTabPage* TVorevAvuLuxSmoothTabPager::PageAt(int Index) const
{
    // The lenient counterpart of Items(): any index outside the list, -1 for "none" included,
    // gives null instead of an exception.
    return Index >= 0 && Index < FLuxSmoothTabPages.Count() ? FLuxSmoothTabPages.Items(Index) : nullptr;
}

TVorevAvuLuxSmoothTabPager::TMarkedPages TVorevAvuLuxSmoothTabPager::MarkedPages() const
{
    // The indices lose their meaning once the list changes; the pages do not. Take this before a
    // change and give it to FollowMarkedPages after it.
    return { PageAt(FActivePageIndex), PageAt(FHotPageIndex), PageAt(FDownPageIndex) };
}

void TVorevAvuLuxSmoothTabPager::FollowMarkedPages(const TMarkedPages& Marked)
{
    // A page no longer in the list (or none) gives -1.
    FActivePageIndex = FLuxSmoothTabPages.IndexOf(Marked.Active);
    FHotPageIndex = FLuxSmoothTabPages.IndexOf(Marked.Hot);
    FDownPageIndex = FLuxSmoothTabPages.IndexOf(Marked.Down);
}

TVorevAvuLuxSmoothTabPage* TVorevAvuLuxSmoothTabPager::ActivePage() const
{
    return PageAt(FActivePageIndex);
}

void TVorevAvuLuxSmoothTabPager::SetActivePage(TVorevAvuLuxSmoothTabPage* Page)
{
    // A page of another pager is not found and leaves the selection as it is.
    const int index = FLuxSmoothTabPages.IndexOf(Page);
    if (index >= 0)
        SetActivePageIndex(index);
}

void TVorevAvuLuxSmoothTabPager::SetActivePageIndex(int Index)
{
    ChangeActivePage(Index);
    // Repaints even when the index was ignored or the change refused.
    Invalidate();
}

// The order is: ask OnChanging, hide the old page and raise its OnHide, show the new page, raise
// OnChange. Index -1 is ignored, so a selection cannot be cleared this way.
void TVorevAvuLuxSmoothTabPager::ChangeActivePage(int Index)
{
    const int count = FLuxSmoothTabPages.Count();
    if (Index < 0 || Index >= count || Index == FActivePageIndex)
        return;
    // Handlers may remove or move pages: the pages are followed, not their
    // indices.
    QPointer<TVorevAvuLuxSmoothTabPage> target = FLuxSmoothTabPages.Items(Index);
    bool AllowChange = true;
    // Before FPropertiesLoaded is set, the page is changed without asking.
    if (OnChanging && FPropertiesLoaded && !Destroying())
        OnChanging(this, FActivePageIndex, Index, AllowChange);
    // Everything is checked again after the handler: it may have refused, destroyed the target,
    // taken it out of the list, or made it active itself.
    if (!AllowChange || !target || FLuxSmoothTabPages.IndexOf(target) < 0 || target == ActivePage())
        return;
    // Held by QPointer because hiding can run code that destroys the page; the OnHide test then
    // sees null.
    if (QPointer<TVorevAvuLuxSmoothTabPage> old = ActivePage()) {
        old->hide();
        if (old->OnHide)
            old->OnHide(old);
    }
    // OnHide may have moved or removed the target, so its index is looked up afresh. If it is
    // gone, -1 is stored and no page is on show.
    FActivePageIndex = target ? FLuxSmoothTabPages.IndexOf(target) : -1;
    if (FActivePageIndex >= 0) {
        target->show();
        target->raise();
    }
    if (OnChange && !Destroying() && !Loading())
        OnChange(this);
    if (FDesignTime && !Loading() && OnDesignModified)
        OnDesignModified(this);
}

// Goes round the list from the active page to the first one both visible and enabled. It tries
// only that one, even if OnChanging refuses it. If there is none the selection stays, which
// RemoveLuxSmoothTabPage detects afterwards.
void TVorevAvuLuxSmoothTabPager::SelectNextPage(bool GoForward)
{
    const int count = FLuxSmoothTabPages.Count();
    if (FActivePageIndex < 0 || count == 0)
        return;
    int i = FActivePageIndex;
    for (int step = 0; step < count; ++step) {
        // Adding count keeps the operand from going negative: with four pages, back from 0 is (0 -
        // 1 + 4) % 4 = 3, and forward from 3 is 0.
        i = GoForward ? (i + 1) % count : (i - 1 + count) % count;
        if (i == FActivePageIndex)
            continue;
        const TVorevAvuLuxSmoothTabPage* page = FLuxSmoothTabPages.Items(i);
        if (page->TabVisible() && page->TabEnabled()) {
            SetActivePageIndex(i);
            return;
        }
    }
}

TVorevAvuLuxSmoothTabPage* TVorevAvuLuxSmoothTabPager::FindNextPage(
    TVorevAvuLuxSmoothTabPage* CurPage, bool GoForward, bool CheckTabVisible) const
{
    // Only searches and selects nothing. Unlike SelectNextPage it does not look at TabEnabled.
    const int count = FLuxSmoothTabPages.Count();
    const int start = FLuxSmoothTabPages.IndexOf(CurPage);
    // With no known starting page the search begins at an end: the first page going forward, the
    // last going back.
    if (start < 0) {
        if (count == 0)
            return nullptr;
        return FLuxSmoothTabPages.Items(GoForward ? 0 : count - 1);
    }
    int i = start;
    // The last of the count steps lands on CurPage again, so a page that is the only visible one
    // is returned as its own successor.
    for (int step = 0; step < count; ++step) {
        i = GoForward ? (i + 1) % count : (i - 1 + count) % count;
        TVorevAvuLuxSmoothTabPage* page = FLuxSmoothTabPages.Items(i);
        if (!CheckTabVisible || page->TabVisible())
            return page;
    }
    return nullptr;
}

bool TVorevAvuLuxSmoothTabPager::CanShowTab(int Index) const
{
    // The range test has to come first, as Items() throws on a bad index.
    return Index >= 0 && Index < FLuxSmoothTabPages.Count() && FLuxSmoothTabPages.Items(Index)->TabVisible();
}

int TVorevAvuLuxSmoothTabPager::GetVisibleTabCount() const
{
    int n = 0;
    for (int i = 0; i < FLuxSmoothTabPages.Count(); ++i)
        if (FLuxSmoothTabPages.Items(i)->TabVisible())
            ++n;
    return n;
}

// Gives 1 for the nearest visible tab after the active one, -1 for the nearest before it, and 0
// otherwise. Hidden tabs are stepped over: with page 2 active and 3 hidden, page 4 gives 1, page 1
// gives -1 and page 0 gives 0.
int TVorevAvuLuxSmoothTabPager::IsActivePageNeighbour(int Index) const
{
    const int count = FLuxSmoothTabPages.Count();
    if (Index < 0 || Index >= count || Index == FActivePageIndex)
        return 0;
    for (int i = FActivePageIndex + 1; i < count; ++i)
        if (FLuxSmoothTabPages.Items(i)->TabVisible()) {
            if (i == Index)
                return 1;
            break;
        }
    for (int j = std::min(FActivePageIndex, count) - 1; j >= 0; --j)
        if (FLuxSmoothTabPages.Items(j)->TabVisible())
            return j == Index ? -1 : 0;
    return 0;
}

void TVorevAvuLuxSmoothTabPager::SetPageMargin(int Value)
{
    if (FPageMargin == Value)
        return;
    FPageMargin = Value;
    // The pages move with the margin at once, so they never sit apart from
    // the tabs that were laid out with it.
    SetAllPagesPosition();
    Invalidate();
}

void TVorevAvuLuxSmoothTabPager::SeTLuxSmoothTabPosition(TLuxSmoothTabPosition Value)
{
    if (FTabPosition == Value)
        return;
    FTabPosition = Value;
    OnTabSettingsChanged();
}

void TVorevAvuLuxSmoothTabPager::SetTabSettings(const TLuxSmoothTabSettings* Value)
{
    // Layout and repaint follow from the OnChange hook of the settings, not from here.
    if (Value && Value != FTabSettings.get())
        FTabSettings->Assign(Value);
}

QString TVorevAvuLuxSmoothTabPager::Version() const
{
    const unsigned v = GetVersionNr();
    return QStringLiteral("%1.%2.%3.%4")
        .arg(v >> 24)
        .arg((v >> 16) & 0xFF)
        .arg((v >> 8) & 0xFF)
        .arg(v & 0xFF);
}

void TVorevAvuLuxSmoothTabPager::SetComponentStyle(TKelvoStyle AStyle)
{
    // Reaches only the pages present now and is not remembered; a page joining later through
    // Setwhatsnewluxsmoothtabpager copies the look of the one before it.
    for (int i = 0; i < FLuxSmoothTabPages.Count(); ++i)
        FLuxSmoothTabPages.Items(i)->SetComponentStyle(AStyle);
}

void TVorevAvuLuxSmoothTabPager::OnTabSettingsChanged()
{
    // Shared by the settings hook and the tab position setter: both alter the room left for pages,
    // so positions come before the repaint.
    SetAllPagesPosition();
    Invalidate();
    if (TVorevAvuLuxSmoothTabPage* active = ActivePage())
        active->Invalidate();
}

void TVorevAvuLuxSmoothTabPager::Resize()
{
    TCustomControl::Resize();
    SetAllPagesPosition();
}

void TVorevAvuLuxSmoothTabPager::showEvent(QShowEvent* Event)
{
    TCustomControl::showEvent(Event);
    WatchRivals();
    // Once only, at the first show. The constructor would be too early, since the name and the
    // designer flag that CreateDesignPages asks for are set on a finished object.
    if (!FConstructed) {
        FConstructed = true;
        CreateDesignPages();
    }
}

void TVorevAvuLuxSmoothTabPager::CreateDesignPages()
{
    // Only a pager just placed on a design surface: one read from a form
    // has the pages it was stored with.
    if (!FDesignTime || !FDesignerPlaced || Name().isEmpty() || FLuxSmoothTabPages.Count() > 0)
        return;
    // A pager named "Pager" gets pages named and captioned "Pager1" to "Pager3". If the factory
    // returns null, the loop ends and no page is selected.
    for (int i = 1; i <= 3; ++i) {
        TVorevAvuLuxSmoothTabPage* page
            = OnCreateDesignPage ? OnCreateDesignPage(this) : new TVorevAvuLuxSmoothTabPage(parentWidget());
        if (!page)
            return;
        page->SetDesignerPlaced(true);
        page->SetName(Name() + QString::number(i));
        page->Setwhatsnewluxsmoothtabpager(this);
        page->SetCaption(page->Name());
    }
    SetActivePageIndex(0);
}

// ---------------------------------------------------------------- form files and the form designer

void TVorevAvuLuxSmoothTabPage::SetDesignerPlaced(bool Value)
{
    if (!Value)
        return;
    // The constructor ran before this flag was set, so the design-time look is applied here.
    // Passing false does not undo it.
    FDesignTime = true;
    FTabAppearance->SetDesignerBadge();
    SetComponentStyle(tsOffice2007Luna);
}

void TVorevAvuLuxSmoothTabPager::SetDesignerPlaced(bool Value)
{
    if (!Value)
        return;
    // FDesignerPlaced is what separates a pager freshly dropped by the user from one merely opened
    // in the designer; CreateDesignPages needs both flags.
    SetDesignTime(true);
    FDesignerPlaced = true;
    FTabSettings->SetStartMargin(TLuxSmoothTabSettings::StoredStartMargin);
}

void TVorevAvuLuxSmoothTabPager::AddPage(QWidget* Page)
{
    auto* page = qobject_cast<TVorevAvuLuxSmoothTabPage*>(Page);
    if (!page || IndexOfPage(page) >= 0)
        return;
    // Read from a form: the page keeps the look stored with it.
    TComponentState state = page->ComponentState();
    // Marked as loading just for this call, so that the page does not take over the look of the
    // page before it; its real state is put back right after.
    page->SetComponentState(state + csLoading);
    page->Setwhatsnewluxsmoothtabpager(this);
    page->SetComponentState(state);
    // The stored index can arrive before its page. With 2 stored, the third page added brings the
    // count to 3 and is selected. The exchange resets the store to -1, so pages read later do not
    // select again.
    if (FStoredActivePageIndex >= 0 && FStoredActivePageIndex < FLuxSmoothTabPages.Count())
        SetActivePageIndex(std::exchange(FStoredActivePageIndex, -1));
    else if (FActivePageIndex != IndexOfPage(page))
        page->hide();
}

void TVorevAvuLuxSmoothTabPager::SetStoredActivePageIndex(int Index)
{
    // Selects at once if the page is already there, otherwise waits for AddPage. A negative index
    // takes the first branch, where ChangeActivePage ignores it.
    if (Index < FLuxSmoothTabPages.Count())
        SetActivePageIndex(Index);
    else
        FStoredActivePageIndex = Index;
}
