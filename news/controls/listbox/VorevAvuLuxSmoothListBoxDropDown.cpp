// Item drop-downs: the item's drop-down control opens in a borderless window
// under its drop-down button graphic and closes on deactivation, a second
// click, Escape, a choice or a key that does not navigate.
#include "listbox/VorevAvuLuxSmoothListBox.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

namespace {

// The window a drop-down control opens in. As a popup it closes when the
// user clicks elsewhere (the deactivation); a handler may keep it open.
class TDropDownForm : public QWidget {
public:
    explicit TDropDownForm(TVorevAvuLuxSmoothListBox* Owner)
        : QWidget(Owner, Qt::Popup | Qt::FramelessWindowHint)
        , FOwner(Owner)
    {
        resize(0, 0);
    }

protected:
    void closeEvent(QCloseEvent* Event) override
    {
        if (FOwner->DropDownFormDeactivate())
            Event->accept();
        else
            Event->ignore();
    }
    void keyPressEvent(QKeyEvent* Event) override
    {
        // Escape closes the drop-down as a request (not a deactivation).
        if (Event->key() == Qt::Key_Escape) {
            Event->accept();
            FOwner->HideParent();
            return;
        }
        QWidget::keyPressEvent(Event);
    }

private:
    TVorevAvuLuxSmoothListBox* FOwner;
};

} // namespace

void TVorevAvuLuxSmoothListBox::CreateDropDownForm()
{
    FDropDownForm = new TDropDownForm(this);
}

void TVorevAvuLuxSmoothListBox::DoItemButtonDropDownClick(int itemindex)
{
    DoItemButtonClick(itemindex);
    FDropDownItem = itemindex >= 0 && itemindex < FItems->Count() ? FItems->Items(itemindex) : nullptr;
    if (!FDropDownForm || !FDropDownItem || !FDropDownItem->DropDownControl())
        return;
    if (FDeactivating) {
        // This is the click that just closed the drop-down by taking the
        // activation away from it.
        FDeactivating = false;
        return;
    }
    bool allow = true;
    if (FDropDownForm->isVisible()) {
        if (OnItemDropDownHide)
            OnItemDropDownHide(this, FDropDownItem, allow);
        if (allow) {
            FDeactivating = true;
            CloseDropDownWindow();
            FTimer->SetEnabled(true); // as after a deactivation: the closing state ends by itself
        }
        return;
    }
    if (OnItemDropDownShow)
        OnItemDropDownShow(this, FDropDownItem, allow);
    if (allow && FDropDownItem) // the handler may have removed the item
        DropDown(FDropDownItem);
}

void TVorevAvuLuxSmoothListBox::DropDown(TItem* Item)
{
    if (!Item || !FDropDownForm || !Item->DropDownControl())
        return;
    const TRect G = Item->FBLD ? Item->GraphicLeftRect() : Item->FBRD ? Item->GraphicRightRect() : TRect();
    QPoint q = mapToGlobal(QPoint(G.Left - 2, G.Top + G.Height() - 3));
    const QScreen* screen = this->screen();
    const QRect W = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
    FDropDownForm->resize(0, 0);
    QWidget* K = Item->DropDownControl();
    // Opens above the graphic when there is no room below it, and ends at
    // the graphic's right edge when there is none to the right.
    if (q.y() + K->height() > W.bottom())
        q.ry() -= K->height() + G.Height() - 3;
    if (q.x() + K->width() > W.right())
        q.rx() += G.Width() - K->width();
    if (auto* bound = dynamic_cast<ISmoothListBox*>(K))
        bound->BeforeDropDown(Item);
    // The handler may have changed the control's size.
    K->setParent(FDropDownForm);
    K->move(0, 0);
    K->show();
    FDropDownForm->setGeometry(QRect(q, K->size()));
    FDropDownForm->show();
    K->setFocus(Qt::PopupFocusReason);
}

void TVorevAvuLuxSmoothListBox::CloseDropDownWindow()
{
    if (FDropDownItem && FDropDownItem->DropDownControl()) {
        QWidget* K = FDropDownItem->DropDownControl();
        K->hide();
        K->setParent(this);
    }
    if (FDropDownForm)
        FDropDownForm->hide();
}

bool TVorevAvuLuxSmoothListBox::DropDownFormDeactivate()
{
    bool allow = true;
    if (OnItemDropDownHide)
        OnItemDropDownHide(this, FDropDownItem, allow);
    if (!allow)
        return false;
    CloseDropDownWindow();
    FDeactivating = true;
    FTimer->SetEnabled(true);
    return true;
}

void TVorevAvuLuxSmoothListBox::TimerEvent(TObject*)
{
    FDeactivating = false;
    FTimer->SetEnabled(false);
}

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
        CloseDropDownWindow();
        SetFocus();
    }
}

void TVorevAvuLuxSmoothListBox::DoItemDropDownSelect(
    TObject* Sender, TItem* Item, int ItemIndex, const QString& Value)
{
    if (OnItemDropDownSelect) {
        InitState();
        OnItemDropDownSelect(Sender, Item, ItemIndex, Value);
    }
    HideParent();
}
