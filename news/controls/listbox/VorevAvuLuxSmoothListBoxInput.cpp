// Scrolling, the animation tick, pointer input, selection, hover, tooltips
// and focus of the list box.
#include "listbox/VorevAvuLuxSmoothListBox.h"

#include <cmath>

using enum TVorevAvuLuxSmoothListBoxGraphicType;
using enum TVorevAvuLuxSmoothListBoxItemKind;
using TSelectionMode = TVorevAvuLuxSmoothListBoxSelectionMode;
using TDetailClick = TVorevAvuLuxSmoothListBoxShowDetailClick;
using TStatus_ = TVorevAvuLuxSmoothListBoxDetailStatus;
using TCategoryType = TVorevAvuLuxSmoothListBoxCategoryType;

// Moves Pos towards Target by Step, but by at least one so that rounding can't stall it. Returns
// true whenever it moved, even when that move landed on Target; the next call then returns false.
// With Margin 1 the snap only happens at Target itself. A Step larger than the distance would
// overshoot, so callers pass a fraction of what is left.
bool AnimateStep(int& Pos, int Target, int Margin, double Step)
{
    if (Target - Margin < Pos && Pos < Target + Margin) {
        Pos = Target;
        return false;
    }
    const double s = std::max(Step, 1.0);
    Pos = Pos < Target ? RoundHalfEvenInt(Pos + s) : RoundHalfEvenInt(Pos - s);
    return true;
}

// Turns a press and release into a signed scroll distance. An upward stroke of 120 pixels in 200
// ms gives Speed 0.6 and a throw of 72, which increases the scroll position; the same stroke
// downwards gives -72.
int FlickThrow(int ReleaseY, int PressY, qint64 DtMs, double& Speed)
{
    // A slow or zero-length gesture is no flick. Speed is left as the caller had it, and the zero
    // test also guards the division below.
    if (DtMs > 500 || DtMs == 0)
        return 0;
    const int dist = std::abs(ReleaseY - PressY);
    Speed = double(dist) / double(DtMs);
    if (Speed <= 0)
        return 0;
    const int by = RoundHalfEvenInt(dist * Speed);
    return ReleaseY > PressY ? -by : by;
}

static bool IsButtonType(TVorevAvuLuxSmoothListBoxGraphicType T)
{
    return T == gtButton || T == gtSmoothButton || T == gtDropDownButton;
}

static bool IsDetailImage(TVorevAvuLuxSmoothListBoxGraphicType T)
{
    return T == gtDetailImage || T == gtCommonDetailImage;
}

// ---------------------------------------------------------------- item links

QString TVorevAvuLuxSmoothListBoxItem::GetAnchorAt(int X, int Y) const
{
    // The rectangles must be current before the layout is read, otherwise the hit test could use
    // an outdated notes area.
    UpdateRects();
    const TRowLayout& laid = Laid();
    if (!FOwner || laid.NotesText.isEmpty())
        return {};
    const int P = FOwner->GetPosition();
    // Notes are laid out in content coordinates while X and Y are relative to the control, so the
    // scroll position is taken off before the hit test.
    const TRect r(laid.NotesR.Left, laid.NotesR.Top - P, laid.NotesR.Right, laid.NotesR.Bottom - P);
    if (!PtInRect(r, Point(X, Y)))
        return {};
    QString anchor, plain, info;
    int mw = 0, mh = 0, count = 0, num = 0;
    TRect ar;
    // The markup runs with no drawing target: the call is made for the anchor it reports under X,
    // Y. The other outputs are needed by the signature and dropped.
    DrawMarkup(nullptr, FNotesFont.get(), laid.NotesText, r, FOwner->Images(), X, Y, -1, -1,
        NotesShadowOffset(), true, false, false, false, false, false, true, 1.0, NotesURLColor(), clNone,
        clNone, NotesShadowColor(), anchor, plain, info, mw, mh, count, num, ar, nullptr,
        FOwner->PictureContainer(), 2);
    return anchor;
}

// ---------------------------------------------------------------- timer

void TVorevAvuLuxSmoothListBox::EnsureTimer()
{
    // Code that starts a movement calls this, and AnimateSmoothPos stops the timer again once
    // nothing is left to do. Calling it while the timer runs changes nothing.
    if (!FDesignTime && !FDestroying && FSmoothTimer && !FSmoothTimer->Enabled())
        FSmoothTimer->SetEnabled(true);
}

bool TVorevAvuLuxSmoothListBox::TimerRunning() const
{
    return FSmoothTimer && FSmoothTimer->Enabled();
}

// One timer tick: glides the list towards its target, fades the scroll indicator once the list
// rests, advances the detail slide and expires the lookup state. It then decides whether another
// tick is needed, so any new kind of movement must also be counted in busy or it will stop
// halfway.
void TVorevAvuLuxSmoothListBox::AnimateSmoothPos(TObject*)
{
    if (FDesignTime || FDestroying)
        return;
    TVorevAvuLuxSmoothListBoxIndicator* ind = FScrollIndicator.get();
    const int full = GetFullHeight();
    if (FAnimate && full >= 0) {
        FCurrentScPos = GetPosition(); // a pulled-past position glides back from the limit
        const int T = GetPositionTo();
        const int P = FCurrentScPos;
        // The step is the remaining distance divided by d, which makes the glide slow down as it
        // nears the target. With d at 12 and 60 pixels to go, the first tick moves 5 and the
        // second, from 55, about 4.6. Keeping d at 1 or more means the step never exceeds the
        // distance.
        const double d = std::max(std::abs(FSp) * FSpeedFactor, 1.0);
        FAnimating = AnimateStep(FCurrentScPos, T, 1, std::abs(T - P) / d);
        if (FAnimating) {
            // The indicator is held at its full opacity while the list moves, so the fade starts
            // only after arrival.
            ind->FAnimateOpacity = ind->Opacity();
            DoScroll(FCurrentScPos, T);
            Changed();
        } else {
            // The old opacity is kept so that a repaint is requested only when the fade really
            // changed it.
            const int before = ind->FAnimateOpacity;
            FAnimatingScroll = AnimateStep(
                ind->FAnimateOpacity, 0, 1, std::abs(ind->FAnimateOpacity) / double(FSpeedFactor));
            if (before != ind->FAnimateOpacity)
                Changed();
        }
    } else {
        FAnimating = false;
        const int before = ind->FAnimateOpacity;
        // Without a glide the fade rate comes from FSp instead. With FSp at 4, an opacity of 200
        // drops to 150 on the first tick and to 112 on the next.
        FAnimatingScroll
            = AnimateStep(ind->FAnimateOpacity, 0, 1, std::abs(ind->FAnimateOpacity) / std::max(FSp, 1.0));
        if (before != ind->FAnimateOpacity)
            Changed();
    }

    SlideDetail();

    // Every hundredth tick ends a lookup. Until then FLookUp keeps MouseMove from throwing the
    // list, and both values keep the timer alive.
    if (++FTimerCount >= 100) {
        FLookUp = false;
        FLookupKey.clear();
        FTimerCount = 0;
    }

    // Nothing moves any more: the timer rests until something starts again.
    bool busy = FAnimating || FAnimatingScroll || ind->FAnimateOpacity != 0 || FAnimatingdetail || FLookUp
        || !FLookupKey.isEmpty();
    // A position still short of its target needs further ticks even if the last step reported no
    // movement.
    if (!busy && FAnimate && full >= 0 && FCurrentScPos != GetPositionTo())
        busy = true;
    // The detail control rests at 0 when shown and at the right edge when hidden. The timer must
    // also run on while a hidden detail still holds its slide bitmap.
    if (!busy && FCurrentControl) {
        const int target = FDetailShow ? 0 : InsideRect().Right;
        busy = FCurrentControl->x() != target
            || (FDetailStatus == TStatus_::dsDetailsNotVisible && !FAnimateBitmap.isNull());
    }
    if (!busy && FSmoothTimer->Enabled())
        FSmoothTimer->SetEnabled(false);
}

// ---------------------------------------------------------------- press

void TVorevAvuLuxSmoothListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (FAnimatingdetail)
        return;
    // DblClick sets FMouseDblClick, and the next press uses it up here: that press starts no drag,
    // the one after it does. This must come before the item handlers below, because InitState
    // clears FMouseDown for them.
    FMouseDown = !FMouseDblClick;
    FMouseDblClick = false;
    FContentDragged = false;

    // Links are looked up before any click handler runs, since a handler may change the items or
    // the layout under the pointer.
    const QString headerLink = FHeader->Visible()
        ? FHeader->GetAnchorAt(GetHeaderFooterCaptionRect(FHeader.get(), true), X, Y)
        : QString();
    const QString footerLink = FFooter->Visible()
        ? FFooter->GetAnchorAt(GetHeaderFooterCaptionRect(FFooter.get(), false), X, Y)
        : QString();
    QString itemLink;
    TItem* I = nullptr;
    const int row = YToItem(X, Y, false, true);
    if (row >= 0)
        I = FDisplayList.GetItem(row)->DisplayItem;
    if (I) {
        const int idx = I->ItemIndex();
        itemLink = I->GetAnchorAt(X, Y);
        // The click handlers may delete the item: nothing of it is touched
        // after one that did.
        auto kept = [&] { return idx < FItems->Count() && FItems->Items(idx) == I; };
        // IsCaption and IsInfo take a content Y, hence the added scroll position, whereas
        // GetAnchorAt takes the control's Y. The caption result is fetched before the info handler
        // can delete the item.
        const bool onCaption = I->IsCaption(X, Y + FCurrentScPos);
        if (I->IsInfo(X, Y + FCurrentScPos))
            DoItemInfoClick(idx);
        if (onCaption && kept())
            DoItemCaptionClick(idx);
        if (!kept())
            I = nullptr;
    }
    if (I) {
        I->FBLD = false;
        I->FBRD = false;
        // A press flips the button's down state and MouseUp resets it for all items. Disabled
        // items don't react.
        if (I->IsGraphicLeft(X, Y) && I->Enabled() && IsButtonType(I->GraphicLeftType())) {
            I->ButtonLeftDown = !I->ButtonLeftDown;
            I->FBLD = I->ButtonLeftDown;
            I->Changed();
        }
        if (I->IsGraphicRight(X, Y) && I->Enabled() && IsButtonType(I->GraphicRightType())) {
            I->ButtonRightDown = !I->ButtonRightDown;
            I->FBRD = I->ButtonRightDown;
            I->Changed();
        }
    }
    if (!itemLink.isEmpty() && I)
        DoItemAnchorClick(itemLink, I->ItemIndex());
    // A header or footer link ends the gesture. DoAnchorClick doesn't call InitState, so the flags
    // are cleared here, before the handler runs.
    if (!footerLink.isEmpty()) {
        FAnimate = FMouseUp = FMouseDown = false;
        DoAnchorClick(footerLink);
    }
    if (!headerLink.isEmpty()) {
        FAnimate = FMouseUp = FMouseDown = false;
        DoAnchorClick(headerLink);
    }
    // The press point is stored several times because the copies part ways: FDragY follows the
    // pointer during a drag, FScrollY stays put for the click and flick tests, and FClickX and
    // FClickY serve DblClick. FTimeStart is taken after the handlers, so their running time isn't
    // counted as part of the flick.
    FDragX = X;
    FDragY = Y;
    FScrollY = Y;
    FClickX = X;
    FClickY = Y;
    FDragClickY = Y;
    FTimeStart = TickCount();
}

// ---------------------------------------------------------------- move

void TVorevAvuLuxSmoothListBox::ItemsUnselect()
{
    // Selection flags only change the paint, not the layout.
    for (int i = 0; i < FItems->Count(); ++i)
        FItems->Items(i)->FSelected = false;
}

// While the button is down the content follows the pointer. The first move after a release
// performs the flick that MouseUp only prepared. Outside an item drag it then updates the cursor,
// the hovered item and the enter and leave events.
void TVorevAvuLuxSmoothListBox::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    // With a detail shown or sliding, a pending drag or flick is dropped so it can't resume when
    // the list comes back.
    if (FDesignTime || FDetailStatus == TStatus_::dsDetailsVisible || FAnimatingdetail) {
        FMouseDown = false;
        FMouseUp = false;
        return;
    }
    // Equal times give a duration of zero, which FlickThrow answers with no throw. A jump made
    // from the lookup bar therefore stays where it landed.
    if (FLookUp) {
        FTimeStart = 0;
        FTimeStop = 0;
    }
    if (FMouseDown) {
        // A sideways drift of 15 pixels starts dragging the control, however
        // far the pointer went down, once per press and only before the
        // content has begun to follow the pointer: a content drag that
        // drifts sideways goes on (the list would otherwise stop under the
        // pointer and a drop begin that nobody asked for).
        const int dx = std::abs(X - FDragX);
        if (dx >= 15 && FItems->SelectedItem() && !FContentDragged) {
            FMouseDown = false; // the drag owns the rest of the gesture
            StartHostDrag();
            return;
        }
        if (Shift.Contains(ssAlt) && ItemDragging()) {
            ItemDragMove(X, Y);
            return;
        }
        // The item drag lives only as long as Alt is held; without it the move ends that drag and
        // goes back to scrolling.
        if (FDragItemForm)
            EndItemDrag();
        FDragTimer->SetEnabled(false);
        FMode = TDragMode::dmRelease;
        // Small jitter doesn't scroll. FDragY is left alone below the threshold, so slow movement
        // adds up: from 100, moves to 101 and 102 do nothing and 103 scrolls by 3.
        if (std::abs(Y - FDragY) > 2) {
            FScrollIndicator->FAnimateOpacity = FScrollIndicator->Opacity();
            FSp = 4.0;
            FhoveredItemIndex = -1;
            if (SelectionMode() == TSelectionMode::sAutoDeselect) {
                ItemsUnselect();
                FSelectedItemIndex = -1;
            }
            // The glide is switched off while the pointer holds the content; otherwise the timer
            // would pull the list towards a target of its own.
            FAnimate = false;
            FContentDragged = true;
            // The drag continues from GetPosition rather than from the raw field. With P at 200, a
            // move from 150 up to 140 gives 210.
            const int P = GetPosition();
            FCurrentScPos = P - (Y - FDragY);
            FDragY = Y;
            // The target follows the drag, so a release without a flick has nothing to glide back
            // to, and a flick is added to the place where the drag ended.
            FScPosTo = GetPosition();
            Changed();
            EnsureTimer(); // the indicator fades once the drag ends
        }
    } else if (FMouseUp && !FLookUp) {
        // Clearing the flag first makes each release throw at most once.
        FMouseUp = false;
        const qint64 dt = FTimeStop - FTimeStart;
        // The distance is measured up to this move, the time only up to the release. FlickThrow
        // also stores the flick's speed in FSp, which AnimateSmoothPos uses to pace the glide.
        const int by = FlickThrow(Y, FScrollY, dt, FSp);
        if (by != 0) {
            FScPosTo += by;
            EnsureTimer();
        }
    }

    // During an item drag neither the cursor nor the hover state changes.
    if (FMode != TDragMode::dmRelease)
        return;
    bool link = false;
    // The header is asked first, then the footer, then the item, and the search stops at the first
    // link found.
    if (FHeader->Visible())
        link = !FHeader->GetAnchorAt(GetHeaderFooterCaptionRect(FHeader.get(), true), X, Y).isEmpty();
    if (!link && FFooter->Visible())
        link = !FFooter->GetAnchorAt(GetHeaderFooterCaptionRect(FFooter.get(), false), X, Y).isEmpty();
    const int row = YToItem(X, Y, false, true);
    TItem* I = row >= 0 ? FDisplayList.GetItem(row)->DisplayItem : nullptr;
    if (!link && I)
        link = !I->GetAnchorAt(X, Y).isEmpty();
    // The flag is raised around this one SetCursor call. FoldCursor is what the pointer returns to
    // once it is off the links.
    keepoldcursor = true;
    SetCursor(link ? crHandPoint : FoldCursor);
    keepoldcursor = false;

    const int n = FItems->Count();
    if (n == 0)
        return;
    if (I) {
        const int idx = I->ItemIndex();
        if (idx != FhoveredItemIndex)
            CancelHint();
        FhoveredItemIndex = idx;
        // The previous item gets its leave event before the new one gets its enter event. The
        // range test is needed because items may have been removed since the index was stored.
        if (FPrevHoveredItemIndex != FhoveredItemIndex && FPrevHoveredItemIndex >= 0
            && FPrevHoveredItemIndex < n) {
            TItem* prev = FItems->Items(FPrevHoveredItemIndex);
            if (!prev->FMouseLeft) {
                if (OnItemMouseLeave)
                    OnItemMouseLeave(this, FPrevHoveredItemIndex);
                FPrevHoveredItemIndex = FhoveredItemIndex;
                prev->FMouseLeft = true;
                prev->FMouseEntered = false;
            }
        }
        // FMouseEntered and FMouseLeft are switched as a pair, so repeated moves within one item
        // raise the enter event once.
        if (!I->FMouseEntered) {
            FPrevHoveredItemIndex = idx;
            if (OnItemMouseEnter)
                OnItemMouseEnter(this, idx);
            I->FMouseEntered = true;
            I->FMouseLeft = false;
        }
    } else if (FhoveredItemIndex >= 0 && FhoveredItemIndex < n) {
        // The pointer is over no item. The hovered index is kept here, and FMouseLeft is what
        // stops the leave event from repeating on the next move.
        TItem* h = FItems->Items(FhoveredItemIndex);
        if (!h->FMouseLeft) {
            if (OnItemMouseLeave)
                OnItemMouseLeave(this, FhoveredItemIndex);
            h->FMouseLeft = true;
            h->FMouseEntered = false;
        }
    }
}

// ---------------------------------------------------------------- release

void TVorevAvuLuxSmoothListBox::GraphicClick(TItem* I, int i, TVorevAvuLuxSmoothListBoxGraphicType T)
{
    switch (T) {
    case gtCheckBox:
        I->SetChecked(!I->Checked());
        DoItemCheckClick(i, I->Checked());
        break;
    case gtRadio:
        // All items of the list form one radio group. The flags are written directly and followed
        // by a single Changed, not one per item.
        for (int j = 0; j < FItems->Count(); ++j)
            FItems->Items(j)->FChecked = false;
        I->FChecked = true;
        Changed();
        DoItemRadioClick(i, true);
        break;
    case gtButton:
    case gtSmoothButton:
        DoItemButtonClick(i);
        break;
    case gtDropDownButton:
        DoItemButtonDropDownClick(i);
        break;
    case gtImage:
    case gtCommonImage:
    case gtDetailImage:
    case gtCommonDetailImage:
        DoItemImageClick(i);
        break;
    case gtNone:
        break;
    }
}

// Applies a row click: Shift selects a range, Ctrl or the persistent mode toggles one item, and
// anything else selects just this item. The first two need MultiSelect and leave
// FSelectedItemIndex alone, so it stays the anchor: with 2 selected, Shift-clicking 5 marks 2 to
// 5, and then 0 marks 0 to 2.
void TVorevAvuLuxSmoothListBox::ClickSelection(TItem* I, int i, TShiftState Shift)
{
    // Raised before the index changes, so the handler receives both the old and the new one. The
    // old index may be -1.
    if (i != FSelectedItemIndex)
        DoItemSelectionChanged(FSelectedItemIndex, i);
    if (Shift.Contains(ssShift) && MultiSelect()) {
        ItemsUnselect();
        if (FSelectedItemIndex != -1) {
            const int a = std::min(FSelectedItemIndex, i), b = std::max(FSelectedItemIndex, i);
            for (int j = a; j <= b && j < FItems->Count(); ++j)
                FItems->Items(j)->FSelected = true;
        }
        DoItemSelected(i);
    } else if (MultiSelect()
        && (Shift.Contains(ssCtrl) || SelectionMode() == TSelectionMode::sPersistSelectionAlways)) {
        I->FSelected = !I->FSelected;
        DoItemSelected(i);
    } else {
        ItemsUnselect();
        FItems->SetSelectedItem(I);
        FSelectedItemIndex = i;
        I->FSelected = true;
        DoItemClick(i);
        DoItemSelected(i);
    }
    Changed();
    NotifyAccessibleFocus();
}

// Translates a release on the lookup bar into an entry and jumps to its first row. OnBar is true
// for the whole bar, even where no entry is hit, so that MouseUp doesn't treat the release as a
// row click.
void TVorevAvuLuxSmoothListBox::ReleaseOnLookupBar(int X, int Y, bool& OnBar)
{
    OnBar = false;
    if (!FLookupBar->Visible())
        return;
    const TRect ins = InsideRect();
    const int so = GetShadowOffset();
    const bool left = FLookupBar->Position() == TVorevAvuLuxSmoothListBoxLookUpBarPosition::pLeft;
    // The bar drawn on top of the rows takes no width from them
    // (FLookUpSize is 0 then) but is as wide as ever to the pointer.
    const int barW = FLookupBar->OnTop() ? FLookupBar->GetWidth() : FLookUpSize;
    OnBar = left ? X < barW : X > ins.Right - barW - so;
    if (!OnBar)
        return;
    // The tiny image is never shown; it only provides a graphics object to measure text with.
    QImage scratch(2, 2, QImage::Format_ARGB32_Premultiplied);
    TGPGraphics g(&scratch);
    const TFont* font = FLookupBar->Font();
    const bool rot = FLookupBar->Rotated();
    const bool alnum = FCategoryType == TCategoryType::alphanumeric;
    double s = 0;
    // s is the length of one entry along the bar: a text height when upright, a width when
    // rotated. Rotated categories all use the widest label plus 4.
    if (alnum || !rot) {
        s = rot ? g.TextWidth(QStringLiteral("W"), font) : g.TextHeight(QStringLiteral("gh"), font);
    } else {
        int m = 0;
        for (int j = 0; j < FCategories->Count(); ++j) {
            const auto* c = FCategories->Items(j);
            m = std::max(m, g.TextWidth(c->LookupText().isEmpty() ? c->Text() : c->LookupText(), font));
        }
        s = m > 0 ? m + 4 : 0;
    }
    const int hh = FHeader->GetHeight(), fh = FFooter->GetHeight();
    const int n = alnum ? (FLookupBar->Numeric() ? 36 : 26) : FCategories->Count();
    const double A = ins.Bottom - ins.Top - fh - hh;
    int k;
    // With AutoSize the n entries share the height A evenly, and taking off half an entry makes
    // the rounding pick the nearest centre. With hh 30, A 260, n 26 and s 10, a Y of 55 gives k 2,
    // the letter C. A bar without height gives -1, which both branches below reject.
    if (FLookupBar->AutoSize())
        k = A > 0 ? RoundHalfEvenInt(((Y - hh) - s / 2) / A * n) : -1;
    else
        k = RoundHalfEvenInt(((Y - hh) - (FLookupBar->Spacing() + s) / 2) / (s + FLookupBar->Spacing()));
    const int firstBottom = FDisplayList.Count() > 0 ? FDisplayList.GetItem(0)->ItemRect.Bottom : hh;
    if (alnum) {
        // Entries count from 1 here: 1 to 26 are the letters and 27 to 36 the digits, so 27 gives
        // "0" and 36 gives "9". The flags count from 0.
        const int j = k + 1;
        if (j < 1 || j > n || !FLookupBar->CharFlag(j - 1))
            return;
        const QString c = j <= 26 ? QString(QChar('A' + j - 1)) : QString(QChar('0' + j - 27));
        // The event is raised before the row is searched, so the handler is told even when no row
        // matches and the list stays put.
        DoLookUpClick(j, c);
        const auto* row = FDisplayList.GetItem(FindFirstItemWithChar(c));
        if (!row)
            return;
        FScPosTo = row->ItemRect.Top - (FSections->Visible() ? firstBottom : hh);
    } else {
        if (k < 0 || k >= n)
            return;
        const int id = FCategories->Items(k)->Id();
        const auto& flags = FLookupBar->CustomFlags();
        // The id indexes both the flags and the category list, so it has to lie within both.
        if (id < 0 || id >= int(flags.size()) || !flags[size_t(id)] || id >= n)
            return;
        const auto* cat = FCategories->Items(id);
        DoLookUpClick(k, cat->LookupText().isEmpty() ? cat->Text() : cat->LookupText());
        const auto* row = FDisplayList.GetItem(
            FSections->Visible() ? FindFirstSectionWithCategoryID(id) : FindFirstItemWithCategoryID(id));
        if (!row)
            return;
        // The category's first row comes to rest right under the header
        // (or the first section's header).
        FScPosTo = row->ItemRect.Top - (FSections->Visible() ? firstBottom : hh);
    }
    // Setting position and target together makes this a jump without a glide. FLookUp then blocks
    // a flick until the timer clears it.
    FCurrentScPos = FScPosTo;
    FLookUp = true;
}

void TVorevAvuLuxSmoothListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (FAnimatingdetail || FDesignTime)
        return;
    if (FAnimating && FAnimate && GetFullHeight() >= Height()) {
        // A release during a glide stops the list where it is.
        FAnimate = false;
        // The list is pinned to the position it has now. With FTimeStart at zero, the duration
        // computed below normally runs far past the 500 ms FlickThrow accepts, so the next move
        // doesn't throw the list again.
        const int P = GetPosition();
        FScrollY = P;
        FScPosTo = P;
        FCurrentScPos = P;
        FTimeStart = 0;
        FTimeStop = 0;
    }
    FMouseDown = false;
    FMouseUp = true;
    // Only the facts are recorded here; MouseMove works out the throw and the timer carries it out
    // once FAnimate allows it.
    FTimeStop = TickCount();
    FAnimate = FTimeStop - FTimeStart > 0;
    FDragTimer->SetEnabled(false);
    // All items are reset, not just the one under the pointer, because the pointer may have left
    // the pressed button before the release.
    for (int j = 0; j < FItems->Count(); ++j) {
        TItem* it = FItems->Items(j);
        if (IsButtonType(it->GraphicLeftType()))
            it->ButtonLeftDown = false;
        if (IsButtonType(it->GraphicRightType()))
            it->ButtonRightDown = false;
    }
    if (FMode == TDragMode::dmDrag) {
        DropDraggedItem(X, Y);
        return;
    }
    bool onBar = false;
    // The bar is asked first because it may lie on top of the rows; a release it claims never
    // reaches them.
    ReleaseOnLookupBar(X, Y, onBar);
    const bool inDisplay = PtInRect(GetDisplayRect(), Point(X, Y));
    if (!onBar && inDisplay) {
        const int i = ItemAtXY(X, Y);
        if (i >= 0) {
            TItem* I = FItems->Items(i);
            // A row counts as clicked only if the pointer is within one pixel of the press height.
            // This keeps a content drag from changing the selection.
            const bool click = std::abs(Y - FScrollY) <= 1;
            if (I->Enabled()) {
                if (I->IsGraphicLeft(X, Y) && I->GraphicLeftType() != gtNone) {
                    FGraphicClicked = TVorevAvuLuxSmoothListBoxGraphicClicked::cLeft;
                    // A left graphic of any other kind also expands or collapses its item, before
                    // the matching click event is raised.
                    if (!(I->GraphicLeftType() == gtCheckBox || I->GraphicLeftType() == gtRadio
                            || I->GraphicLeftType() == gtButton))
                        I->SetExpanded(!I->Expanded());
                    GraphicClick(I, i, I->GraphicLeftType());
                } else if (I->IsGraphicRight(X, Y) && I->GraphicRightType() != gtNone) {
                    FGraphicClicked = TVorevAvuLuxSmoothListBoxGraphicClicked::cRight;
                    GraphicClick(I, i, I->GraphicRightType());
                } else if (click) {
                    ClickSelection(I, i, Shift);
                }
            }
            // The click handlers may have deleted the item or moved it.
            const bool itemKept = i < FItems->Count() && FItems->Items(i) == I;
            // A disabled item opens no detail: -1 would name the item
            // selected before it.
            if (click && itemKept && I->Enabled()) {
                // i is an index into the items and d a row of the display list. An item that
                // currently has no row gives a negative d and opens nothing.
                const int d = GetDisplayIndex(i);
                if (ShowDetailClick() == TDetailClick::sdOnClick && d >= 0) {
                    const int P = GetPosition();
                    const TRect rr = FDisplayList.GetItem(d)->ItemRect;
                    // Only the part of the row between the two graphics opens the detail, shifted
                    // from content to control coordinates.
                    const TRect r(rr.Left + I->GraphicLeftRect().Width(), rr.Top - P,
                        rr.Right - I->GraphicRightRect().Width(), rr.Bottom - P);
                    if (PtInRect(r, Point(X, Y)))
                        ShowDetails(-1, false);
                } else if (ShowDetailClick() == TDetailClick::sdOnDetailImageClick) {
                    if (I->IsGraphicLeft(X, Y) && IsDetailImage(I->GraphicLeftType()))
                        ShowDetails(i, false);
                    else if (I->IsGraphicRight(X, Y) && IsDetailImage(I->GraphicRightType()))
                        ShowDetails(i, false);
                }
            }
        }
        Changed();
    }
    if (onBar || !inDisplay) {
        // Showing the indicator at full opacity relies on EnsureTimer at the end to fade it out
        // again.
        FScrollIndicator->FAnimateOpacity = FScrollIndicator->Opacity();
        FSp = 4.0;
    }
    if (FHeader->Visible() && PtInRect(GetHeaderFooterRect(FHeader.get(), true), Point(X, Y))
        && OnHeaderClick)
        OnHeaderClick(this, X, Y);
    if (FFooter->Visible() && PtInRect(GetHeaderFooterRect(FFooter.get(), false), Point(X, Y))
        && OnFooterClick)
        OnFooterClick(this, X, Y);
    EnsureTimer();
}

// ---------------------------------------------------------------- double click, wheel, hints, focus

void TVorevAvuLuxSmoothListBox::DblClick()
{
    TCustomControl::DblClick();
    if (FDisplayList.Count() == 0)
        return;
    // A double click brings no coordinates, so the point stored by MouseDown is used.
    const int row = YToItem(FClickX, FClickY, false, true);
    bool armed = false;
    if (row >= 0) {
        if (ShowDetailClick() == TDetailClick::sdOnDblClick)
            ShowDetails(-1, false);
        else if (ShowDetailClick() == TDetailClick::sdOnDetailImageDblClick)
            armed = true;
    }
    if (FSelectedItemIndex >= 0 && FSelectedItemIndex < FItems->Count()) {
        TItem* S = FItems->Items(FSelectedItemIndex);
        // The graphic is tested on the selected item, using the stored press point.
        // ShowDetails(-1) then opens the detail of that selection.
        if (armed && S->IsGraphicLeft(FClickX, FClickY) && IsDetailImage(S->GraphicLeftType()))
            ShowDetails(-1, false);
        else if (armed && S->IsGraphicRight(FClickX, FClickY) && IsDetailImage(S->GraphicRightType()))
            ShowDetails(-1, false);
        if (row >= 0 && FDisplayList.GetItem(row)->DisplayItem)
            DoItemDblClick(FDisplayList.GetItem(row)->DisplayItem->ItemIndex());
    }
    // Tells the next MouseDown not to start a drag.
    FMouseDblClick = true;
}

bool TVorevAvuLuxSmoothListBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    const bool handled = TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos);
    if (FDetailStatus == TStatus_::dsDetailsVisible)
        return handled;
    // The wheel sets its own pace, so a glide doesn't inherit the speed of an earlier flick.
    FSp = FSpeedFactor;
    // Only the sign of the delta counts: -120 and -240 both move the target down by one row
    // height. Quick turns add up in FScPosTo while the glide is still running.
    FScPosTo += WheelDelta < 0 ? FItemAppearance->Height() : -FItemAppearance->Height();
    FAnimate = true;
    EnsureTimer();
    return true;
}

void TVorevAvuLuxSmoothListBox::HintShow(THintInfo& Info, bool& CanShow)
{
    TCustomControl::HintShow(Info, CanShow);
    QString text = Hint();
    const int row = YToItem(Info.CursorPos.X, Info.CursorPos.Y, false, true);
    if (row >= 0) {
        const auto* r = FDisplayList.GetItem(row);
        if (r->DisplayItem) {
            // The item's hint replaces the control's, and an OnItemHint handler has the last word
            // on the text.
            if (!r->DisplayItem->Hint().isEmpty())
                text = r->DisplayItem->Hint();
            if (OnItemHint)
                OnItemHint(this, row, text);
            const int P = GetPosition();
            // The hint belongs to this row only, so its rectangle is given in control coordinates,
            // with the scroll position taken off.
            Info.CursorRect
                = TRect(r->ItemRect.Left, r->ItemRect.Top - P, r->ItemRect.Right, r->ItemRect.Bottom - P);
        }
    }
    Info.HintStr = text;
    Info.ReshowTimeout = 0;
}

void TVorevAvuLuxSmoothListBox::MouseLeave()
{
    TCustomControl::MouseLeave();
    // Raises the leave event that MouseMove can no longer deliver, unless it already did.
    // Resetting both indexes afterwards makes the next entry start afresh.
    if (FhoveredItemIndex >= 0 && FhoveredItemIndex < FItems->Count()) {
        TItem* h = FItems->Items(FhoveredItemIndex);
        if (!h->FMouseLeft) {
            if (OnItemMouseLeave)
                OnItemMouseLeave(this, FhoveredItemIndex);
            h->FMouseLeft = true;
            h->FMouseEntered = false;
        }
    }
    FPrevHoveredItemIndex = -1;
    FhoveredItemIndex = -1;
    CancelHint();
}

void TVorevAvuLuxSmoothListBox::Click()
{
    TCustomControl::Click();
    SetFocus();
}

void TVorevAvuLuxSmoothListBox::DoEnter()
{
    TCustomControl::DoEnter();
    FFocused = true;
    Changed();
    NotifyAccessibleFocus();
}

void TVorevAvuLuxSmoothListBox::DoExit()
{
    TCustomControl::DoExit();
    // Losing the focus drops the hover state without a leave event.
    FhoveredItemIndex = -1;
    FPrevHoveredItemIndex = -1;
    CancelHint();
    FFocused = false;
    Changed();
}

// ---------------------------------------------------------------- utilities

void TVorevAvuLuxSmoothListBox::ScrollToItem(int ItemIndex)
{
    if (ItemIndex < 0 || ItemIndex >= FItems->Count())
        return;
    // The index and the selected item must be set together, as ClickSelection does for a plain
    // click. No selection event is raised here.
    FSelectedItemIndex = ItemIndex;
    FItems->SetSelectedItem(FItems->Items(ItemIndex));
    BringIntoView(ItemIndex);
    Changed();
}

// True when the point is on an item but on neither of its visible graphics, that is, where a click
// is meant for the row itself.
bool TVorevAvuLuxSmoothListBox::CheckSelection(int X, int Y) const
{
    const int i = ItemAtXY(X, Y);
    if (i < 0)
        return false;
    const TItem* I = FItems->Items(i);
    const bool left = I->GraphicLeftType() != gtNone && I->IsGraphicLeft(X, Y);
    const bool right = I->GraphicRightType() != gtNone && I->IsGraphicRight(X, Y);
    return !left && !right;
}

// Gives up the current gesture: with both flags down, MouseMove neither drags the content nor
// throws it.
void TVorevAvuLuxSmoothListBox::InitState()
{
    FMouseUp = false;
    FMouseDown = false;
}

void TVorevAvuLuxSmoothListBox::InitSelection(int)
{
    FSelectedItemIndex = -1;
    FFocusedItemIndex = -1;
}

// ---------------------------------------------------------------- dispatchers

// The press is given up (InitState) only for a handler, which may open a
// dialog: without one, a press on a caption, a link or a graphic goes on to
// drag the content and a release may still flick it.
#define LUXLB_DISPATCH_STATE(Name, Event)                                                                    \
    void TVorevAvuLuxSmoothListBox::Do##Name(int i)                                                          \
    {                                                                                                        \
        if (!Event)                                                                                          \
            return;                                                                                          \
        InitState();                                                                                         \
        Event(this, i);                                                                                      \
    }

// Defines DoItemClick(int), which raises OnItemClick with the list and the index; the lines below
// do the same for their events.
LUXLB_DISPATCH_STATE(ItemClick, OnItemClick)
LUXLB_DISPATCH_STATE(ItemDblClick, OnItemDblClick)
LUXLB_DISPATCH_STATE(ItemImageClick, OnItemImageClick)
LUXLB_DISPATCH_STATE(ItemButtonClick, OnItemButtonClick)
LUXLB_DISPATCH_STATE(ShowDetail, OnShowDetail)
LUXLB_DISPATCH_STATE(HideDetail, OnHideDetail)
LUXLB_DISPATCH_STATE(ItemCaptionClick, OnItemCaptionClick)
LUXLB_DISPATCH_STATE(ItemInfoClick, OnItemInfoClick)
#undef LUXLB_DISPATCH_STATE

void TVorevAvuLuxSmoothListBox::DoItemSelected(int i)
{
    // Unlike the click events, the selection events leave the press state alone.
    if (OnItemSelected)
        OnItemSelected(this, i);
}

void TVorevAvuLuxSmoothListBox::DoItemSelectionChanged(int Prev, int i)
{
    if (OnItemSelectionChanged)
        OnItemSelectionChanged(this, Prev, i);
}

void TVorevAvuLuxSmoothListBox::DoItemCheckClick(int i, bool Checked)
{
    if (!OnItemCheckClick)
        return;
    // As in the macro, the gesture is dropped before the handler runs, not after, since the
    // handler may take control for a while.
    InitState();
    OnItemCheckClick(this, i, Checked);
}

void TVorevAvuLuxSmoothListBox::DoItemRadioClick(int i, bool Checked)
{
    if (!OnItemRadioClick)
        return;
    InitState();
    OnItemRadioClick(this, i, Checked);
}

void TVorevAvuLuxSmoothListBox::DoItemAnchorClick(const QString& Anchor, int i)
{
    if (!OnItemAnchorClick)
        return;
    InitState();
    OnItemAnchorClick(this, Anchor, i);
}

void TVorevAvuLuxSmoothListBox::DoAnchorClick(const QString& Anchor)
{
    if (OnAnchorClick)
        OnAnchorClick(this, Anchor);
}

void TVorevAvuLuxSmoothListBox::DoItemChanged(TItem* Item, int i)
{
    // The first argument here is the item itself, where the other events pass the list.
    if (OnItemChanged)
        OnItemChanged(Item, i);
}

void TVorevAvuLuxSmoothListBox::DoLookUpClick(int k, const QString& Value)
{
    // k counts from 1 for letters and digits but is the zero-based position in the list for
    // categories.
    if (OnLookUpClick)
        OnLookUpClick(this, k, Value);
}

void TVorevAvuLuxSmoothListBox::DoScroll(double Current, double End)
{
    // Raised by AnimateSmoothPos for each step of a glide, with the new position and the target.
    // Dragging the content in MouseMove doesn't raise it.
    if (OnScroll)
        OnScroll(this, Current, End);
}

void TVorevAvuLuxSmoothListBox::StartHostDrag()
{
    // The handler runs before the drag begins, so it can still prepare for it.
    if (OnStartDrag)
        OnStartDrag(this);
    StartControlDrag(this);
}
