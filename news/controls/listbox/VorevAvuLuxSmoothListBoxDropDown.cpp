// Item drop-downs: the item's drop-down control opens in a borderless window
// under its drop-down button graphic and closes on deactivation, a second
// click, Escape, a choice or a key that does not navigate.
#include "listbox/VorevAvuLuxSmoothListBox.h"

void TVorevAvuLuxSmoothListBox::HideParent()
{
    if (FDesignTime)
        return;
    bool allow = true;
    if (OnItemDropDownHide)
        OnItemDropDownHide(this, FDropDownItem, allow);
    if (!allow)
        return;
    FDeactivating = false;
    if (FDropDownForm && FDropDownForm->isVisible()) {
        FDropDownForm->hide();
        SetFocus();
    }
}
