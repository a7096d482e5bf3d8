// Keyboard navigation, selection by keys, the detail key, check box toggling
// with Space and type-ahead of the list box.
#include "listbox/VorevAvuLuxSmoothListBox.h"

using enum TVorevAvuLuxSmoothListBoxGraphicType;
using TSelectionMode = TVorevAvuLuxSmoothListBoxSelectionMode;
using TDetailKey = TVorevAvuLuxSmoothListBoxShowDetailKey;
using TStatus_ = TVorevAvuLuxSmoothListBoxDetailStatus;

namespace {

// Page Up, Page Down, End, Home, Left, Up, Right and Down: the virtual-key
// codes run in this order.
bool IsNavigationKey(int Key)
{
    return Key >= VK_PRIOR && Key <= VK_DOWN;
}

// Keys after which the typed text starts afresh: every navigation key but
// the page keys, Return and Space.
bool ClearsTypeAhead(int Key)
{
    return Key == VK_RETURN || Key == VK_SPACE || (Key >= VK_END && Key <= VK_DOWN);
}

} // namespace

bool TVorevAvuLuxSmoothListBox::IsDetailKey(int Key) const
{
    switch (ShowDetailKey()) {
    case TDetailKey::dkSpace:
        return Key == VK_SPACE;
    case TDetailKey::dkF2:
        return Key == VK_F2;
    case TDetailKey::dkReturn:
        return Key == VK_RETURN;
    case TDetailKey::dkNone:
        return false;
    }
    return false;
}

void TVorevAvuLuxSmoothListBox::SelectRange(int From, int To)
{
    ItemsUnselect();
    if (From < 0)
        return;
    const int n = FItems->Count();
    const int a = std::clamp(std::min(From, To), 0, n - 1), b = std::clamp(std::max(From, To), 0, n - 1);
    for (int j = a; j <= b; ++j)
        FItems->Items(j)->FSelected = true;
}

// Where a navigation key moves the focus (MoveSelection false) or the
// selection from From: clamped to the list, passing over splitters and
// hidden items. A move that cannot leave such an item by repeating itself
// (End on a trailing splitter, Page Down past the end) turns back towards
// the nearest item that can take the focus; Home goes to the first shown
// item even when it is a splitter. -1 when the key does not move.
int TVorevAvuLuxSmoothListBox::KeyMoveTarget(int From, int Key, bool MoveSelection) const
{
    const int n = FItems->Count();
    if (n == 0)
        return -1;
    int delta = 0;
    switch (Key) {
    case VK_UP:
        delta = -1;
        break;
    case VK_DOWN:
        delta = 1;
        break;
    case VK_LEFT:
        delta = MoveSelection ? -1 : 0;
        break;
    case VK_RIGHT:
        delta = MoveSelection ? 1 : 0;
        break;
    case VK_PRIOR:
        delta = -5;
        break;
    case VK_NEXT:
        delta = 5;
        break;
    case VK_HOME: {
        // The first item, splitter or not; a hidden one has no row to show.
        int first = 0;
        while (first < n - 1 && !FItems->Items(first)->Visible())
            ++first;
        return first;
    }
    case VK_END:
        delta = -1; // a trailing splitter is passed upwards
        From = n;
        break;
    default:
        return -1;
    }
    if (delta == 0)
        return -1;
    auto skippable = [this](int i) {
        const TItem* it = FItems->Items(i);
        return it->Splitter() || !it->Visible();
    };
    int i = std::clamp(From + delta, 0, n - 1);
    while (i > 0 && skippable(i)) {
        const int next = i + delta;
        if (next < 0 || next >= n)
            break;
        i = next;
    }
    if (i > 0 && skippable(i)) {
        // Ran off the end on a splitter: the nearest takeable item before it.
        const int step = delta > 0 ? -1 : 1;
        int j = i;
        while (j >= 0 && j < n && skippable(j))
            j += step;
        if (j >= 0 && j < n)
            i = j;
    }
    return i;
}

void TVorevAvuLuxSmoothListBox::KeyDown(int& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    if (Key == VK_ESCAPE && FMode == TDragMode::dmDrag) {
        // Cancels an item drag: nothing moves, and the rest of the gesture
        // does nothing.
        EndItemDrag();
        FMouseDown = false;
        Key = 0;
        return;
    }
    const int n = FItems->Count();
    if (Key == VK_SPACE && FFocusedItemIndex >= 0 && FFocusedItemIndex < n) {
        TItem* f = FItems->Items(FFocusedItemIndex);
        if (f->GraphicLeftType() == gtCheckBox || f->GraphicRightType() == gtCheckBox)
            f->SetChecked(!f->Checked());
    }
    if (FDisplayList.Count() == 0 || n == 0 || Key == VK_MENU || Key == VK_CONTROL || Key == VK_SHIFT
        || Key == 0)
        return;
    const int old = FSelectedItemIndex;
    FTimerCount = 0;
    const bool nav = IsNavigationKey(Key);

    const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
    if (FDetailStatus == TStatus_::dsDetailsVisible) {
        // While the detail is shown nothing moves; the detail key hides it.
        // The events after the keys below are raised all the same.
        if (IsDetailKey(Key))
            HideDetails();
    } else if (IsDetailKey(Key) || SelectionMode() == TSelectionMode::sPersistSelectionAlways) {
        if (MultiSelect()) {
            const bool focusValid = FFocusedItemIndex >= 0 && FFocusedItemIndex < n;
            if (FFocusedItemIndex == FSelectedItemIndex) {
                ShowDetails(-1, false);
            } else if (!ctrl && !shift && focusValid) {
                ItemsUnselect();
                TItem* f = FItems->Items(FFocusedItemIndex);
                FSelectedItemIndex = FFocusedItemIndex;
                FItems->SetSelectedItem(f);
                f->FSelected = true;
            }
            if (ctrl && focusValid)
                FItems->Items(FFocusedItemIndex)->FSelected = !FItems->Items(FFocusedItemIndex)->FSelected;
            else if (shift && focusValid)
                SelectRange(FSelectedItemIndex, FFocusedItemIndex);
            Changed();
        } else {
            ShowDetails(-1, false);
        }
    } else if (MultiSelect()) {
        const int to = KeyMoveTarget(FFocusedItemIndex, Key, false);
        if (to >= 0)
            FFocusedItemIndex = to;
        // With Shift the range is selected again also when the key did not
        // move the focus (Left, Right, a letter).
        if (FFocusedItemIndex >= 0 && FFocusedItemIndex < n) {
            if (shift)
                SelectRange(FSelectedItemIndex, FFocusedItemIndex);
            BringIntoView(FFocusedItemIndex);
        }
        Changed();
    } else if (nav) {
        const int to = KeyMoveTarget(FSelectedItemIndex, Key, true);
        if (to >= 0) {
            ItemsUnselect();
            FItems->SetSelectedItem(FItems->Items(to));
            FSelectedItemIndex = to;
            FItems->Items(to)->FSelected = true;
            BringIntoView(to);
        }
        Changed();
    }

    if (FSelectedItemIndex != old)
        DoItemSelectionChanged(old, FSelectedItemIndex);
    if (nav)
        DoItemSelected(FSelectedItemIndex);
    else
        HideParent();
    if (ClearsTypeAhead(Key))
        FLookupKey.clear();
    NotifyAccessibleFocus();
}

void TVorevAvuLuxSmoothListBox::KeyPress(QChar& Key)
{
    TCustomControl::KeyPress(Key);
    // Not on an empty selection: handlers index the items with it.
    if (Key == QLatin1Char(' ') && OnItemClick && SelectedItemIndex() >= 0)
        OnItemClick(this, SelectedItemIndex());
    if (FKeyBoardLookup)
        TypeAhead(Key);
}

void TVorevAvuLuxSmoothListBox::TypeAhead(QChar Key)
{
    FTimerCount = 0;
    if (Key >= QLatin1Char('0') && Key <= QLatin1Char('z'))
        FLookupKey += Key;
    else if (Key == QChar(0x08))
        FLookupKey.chop(1);
    const QString typed = FLookupKey.toUpper();
    if (!typed.isEmpty()) {
        for (int r = 0; r < FDisplayList.Count(); ++r) {
            const auto* row = FDisplayList.GetItem(r);
            TItem* it = row->DisplayItem;
            if (!it || !it->Caption().toUpper().startsWith(typed))
                continue;
            const int old = FSelectedItemIndex;
            const int idx = it->ItemIndex();
            if (!MultiSelect()) {
                ItemsUnselect();
                it->FSelected = true;
            }
            FItems->SetSelectedItem(it);
            FAnimate = true;
            const int top
                = FSections->Visible() ? FDisplayList.GetItem(0)->ItemRect.Bottom : FHeader->GetHeight();
            FScPosTo = row->ItemRect.Top - top;
            FSelectedItemIndex = idx;
            if (idx != old)
                DoItemSelectionChanged(old, idx);
            DoItemSelected(idx);
            FSp = FSpeedFactor;
            EnsureTimer();
            Changed();
            NotifyAccessibleFocus();
            return;
        }
    }
    FLookupKey.clear();
}
