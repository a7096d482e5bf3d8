// Accessibility of the list box and its items.
#include "listbox/VorevAvuLuxSmoothListBoxAccessible.h"
#include "listbox/VorevAvuLuxSmoothListBox.h"

#include <QWindow>

using enum TVorevAvuLuxSmoothListBoxItemKind;
using enum TVorevAvuLuxSmoothListBoxGraphicType;

namespace {

// Exposes the list box and its displayed items to assistive technologies through Qt's
// accessibility classes. A factory makes an interface for the list, which presents items as
// children numbered by their place among the item rows of the display list, followed by its real
// child widgets. Item interfaces are made on first request and registered with Qt, and the list
// keeps their ids by item, so an item's entry must be dropped before the item dies. Queries read
// the list's live state, while presses and toggles go back through the list's own click handling
// and then raise accessibility events.
QAccessibleInterface* ListBoxFactory(const QString&, QObject* Object)
{
    if (auto* l = qobject_cast<TVorevAvuLuxSmoothListBox*>(Object))
        return new TVorevAvuLuxSmoothListBoxAccessible(l);
    // Null tells Qt that this factory does not handle the object, so the others get their turn.
    return nullptr;
}

// The notes as words: markup tags dropped, the common entities read.
QString PlainNotes(const QString& Markup)
{
    QString s;
    s.reserve(Markup.size());
    // Text after a "<" that is never closed is dropped to the end, while a ">" outside a tag is
    // kept as text.
    bool inTag = false;
    for (QChar c : Markup) {
        if (c == QLatin1Char('<'))
            inTag = true;
        else if (c == QLatin1Char('>') && inTag)
            inTag = false, s.append(QLatin1Char(' ')); // a tag may break a line
        else if (!inTag)
            s.append(c);
    }
    // Entities are read only after the tags are gone, so a "<" written as an entity is not taken
    // for the start of a tag.
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    // The ampersand comes last so that nothing is decoded twice: "&amp;lt;" ends as "&lt;", not as
    // "<".
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    // Collapses the spaces left by tags, so "one<br> two" gives "one two" and markup without words
    // gives an empty string.
    return s.simplified();
}

} // namespace

void InstallListBoxAccessibility()
{
    // The static's initialiser runs once, so further calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(ListBoxFactory);
        return true;
    }();
    (void)installed;
}

// ---------------------------------------------------------------- the list box's side

int TVorevAvuLuxSmoothListBox::AccessibleItemCount() const
{
    // Counts by the same test as AccessibleItemAt and AccessibleChildOf. The three must agree, or
    // child numbers would point at the wrong items.
    int n = 0;
    for (int r = 0; r < FDisplayList.Count(); ++r)
        n += FDisplayList.GetItem(r)->Kind == ikItem && FDisplayList.GetItem(r)->DisplayItem ? 1 : 0;
    return n;
}

// Turns a child number into an item by counting item rows only. With rows of another kind at 0 and
// 3 and items at 1, 2 and 4, child 2 is the item in row 4. A number out of range gives null.
TVorevAvuLuxSmoothListBoxItem* TVorevAvuLuxSmoothListBox::AccessibleItemAt(int Child) const
{
    for (int r = 0, n = 0; r < FDisplayList.Count(); ++r) {
        const auto* row = FDisplayList.GetItem(r);
        if (row->Kind != ikItem || !row->DisplayItem)
            continue;
        if (n++ == Child)
            return row->DisplayItem;
    }
    return nullptr;
}

// The inverse of AccessibleItemAt: returns the child number of an item, or -1 when it has no row
// in the display list.
int TVorevAvuLuxSmoothListBox::AccessibleChildOf(const TItem* Item) const
{
    for (int r = 0, n = 0; r < FDisplayList.Count(); ++r) {
        const auto* row = FDisplayList.GetItem(r);
        if (row->Kind != ikItem || !row->DisplayItem)
            continue;
        if (row->DisplayItem == Item)
            return n;
        ++n;
    }
    return -1;
}

// Returns the one interface kept for an item, making it on first use. Registration hands the
// interface to Qt's cache, which owns it from then on, so only the id is stored here.
QAccessibleInterface* TVorevAvuLuxSmoothListBox::AccessibleItem(TItem* Item)
{
    if (!Item)
        return nullptr;
    auto it = FAccessibleItems.find(Item);
    if (it != FAccessibleItems.end())
        return QAccessible::accessibleInterface(it->second);
    auto* iface = new TVorevAvuLuxSmoothListBoxItemAccessible(this, Item);
    FAccessibleItems[Item] = QAccessible::registerAccessibleInterface(iface);
    return iface;
}

// Must run while the item is still alive, because its interface holds a plain pointer to it. An
// item that never had an interface is ignored.
void TVorevAvuLuxSmoothListBox::ItemAccessibleGone(const TItem* Item)
{
    auto it = FAccessibleItems.find(Item);
    if (it == FAccessibleItems.end())
        return;
    // The id is copied first because erasing the entry invalidates the iterator.
    const QAccessible::Id id = it->second;
    FAccessibleItems.erase(it);
    QAccessible::deleteAccessibleInterface(id);
}

void TVorevAvuLuxSmoothListBox::NotifyAccessibleFocus()
{
    // Without an assistive technology listening, nothing is worked out.
    if (!QAccessible::isActive() || FDestroying)
        return;
    const int n = FItems->Count();
    if (FSelectedItemIndex >= 0 && FSelectedItemIndex < n) {
        // Items without a displayed row give -1 and raise no event, as there is no child to name.
        const int child = AccessibleChildOf(FItems->Items(FSelectedItemIndex));
        if (child >= 0) {
            QAccessibleEvent e(this, QAccessible::Selection);
            e.setChild(child);
            QAccessible::updateAccessibility(&e);
        }
    }
    // Selection is reported whether or not the list has the keyboard focus, but focus only when it
    // does.
    if (hasFocus() && FFocusedItemIndex >= 0 && FFocusedItemIndex < n) {
        const int child = AccessibleChildOf(FItems->Items(FFocusedItemIndex));
        if (child >= 0) {
            QAccessibleEvent e(this, QAccessible::Focus);
            e.setChild(child);
            QAccessible::updateAccessibility(&e);
        }
    }
}

void TVorevAvuLuxSmoothListBox::AccessiblePress(TItem* Item)
{
    const int i = Item ? Item->ItemIndex() : -1;
    if (i < 0 || !Item->Enabled())
        return;
    // As a click on the row: the selection rules, then the detail.
    ClickSelection(Item, i, TShiftState());
    // The selection step may change the items, so the detail opens only if the same item still
    // stands at the same index.
    if (i < FItems->Count() && FItems->Items(i) == Item
        && ShowDetailClick() == TVorevAvuLuxSmoothListBoxShowDetailClick::sdOnClick)
        ShowDetails(-1, false);
    NotifyAccessibleFocus();
}

void TVorevAvuLuxSmoothListBox::AccessibleToggle(TItem* Item)
{
    const int i = Item ? Item->ItemIndex() : -1;
    if (i < 0 || !Item->Enabled())
        return;
    // A check box or radio button on the left wins; otherwise the right graphic's type is passed
    // on. With an image on the left and a check box on the right, the click counts as one on the
    // check box.
    const bool left = Item->GraphicLeftType() == gtCheckBox || Item->GraphicLeftType() == gtRadio;
    GraphicClick(Item, i, left ? Item->GraphicLeftType() : Item->GraphicRightType());
    QAccessible::State changed;
    // In this event the flag marks which part of the state changed, not its new value; listeners
    // read that from state().
    changed.checked = true;
    const int child = AccessibleChildOf(Item);
    if (QAccessible::isActive() && child >= 0) {
        QAccessibleStateChangeEvent e(this, changed);
        e.setChild(child);
        QAccessible::updateAccessibility(&e);
    }
}

// ---------------------------------------------------------------- the list

TVorevAvuLuxSmoothListBoxAccessible::TVorevAvuLuxSmoothListBoxAccessible(TVorevAvuLuxSmoothListBox* ListBox)
    : QAccessibleWidget(ListBox, QAccessible::List)
{
}

TVorevAvuLuxSmoothListBox* TVorevAvuLuxSmoothListBoxAccessible::List() const
{
    return static_cast<TVorevAvuLuxSmoothListBox*>(widget());
}

int TVorevAvuLuxSmoothListBoxAccessible::childCount() const
{
    // Item children come first and child widgets after them, an order that child() and
    // indexOfChild() rely on.
    return List()->AccessibleItemCount() + QAccessibleWidget::childCount();
}

QAccessibleInterface* TVorevAvuLuxSmoothListBoxAccessible::child(int Index) const
{
    const int items = List()->AccessibleItemCount();
    if (Index < 0)
        return nullptr;
    if (Index < items)
        return List()->AccessibleItem(List()->AccessibleItemAt(Index));
    // Numbers past the items are shifted down to the base class's own: with 5 items, child 6 is
    // widget child 1.
    return QAccessibleWidget::child(Index - items);
}

int TVorevAvuLuxSmoothListBoxAccessible::indexOfChild(const QAccessibleInterface* Child) const
{
    // Item interfaces are unknown to the base class, so they are told apart here by type.
    if (auto* item = dynamic_cast<const TVorevAvuLuxSmoothListBoxItemAccessible*>(Child))
        return List()->AccessibleChildOf(item->Item());
    const int i = QAccessibleWidget::indexOfChild(Child);
    // A failure stays -1; adding the item count to it would make it look like a valid number.
    return i < 0 ? -1 : i + List()->AccessibleItemCount();
}

QAccessibleInterface* TVorevAvuLuxSmoothListBoxAccessible::childAt(int X, int Y) const
{
    // Qt asks in screen coordinates while ItemAtXY is given the list's own. The base class below
    // still gets the screen point.
    const QPoint p = List()->mapFromGlobal(QPoint(X, Y));
    const int i = List()->ItemAtXY(p.x(), p.y());
    if (i >= 0)
        return List()->AccessibleItem(List()->Items()->Items(i));
    return QAccessibleWidget::childAt(X, Y);
}

// Gives the focused item while the list itself has the focus and the item has a displayed row;
// otherwise the base class answers, which covers focus in a child widget.
QAccessibleInterface* TVorevAvuLuxSmoothListBoxAccessible::focusChild() const
{
    TVorevAvuLuxSmoothListBox* l = List();
    const int f = l->FocusedItemIndex();
    if (l->hasFocus() && f >= 0 && f < l->Items()->Count() && l->AccessibleChildOf(l->Items()->Items(f)) >= 0)
        return l->AccessibleItem(l->Items()->Items(f));
    return QAccessibleWidget::focusChild();
}

QAccessible::State TVorevAvuLuxSmoothListBoxAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.multiSelectable = List()->MultiSelect();
    return s;
}

QString TVorevAvuLuxSmoothListBoxAccessible::text(QAccessible::Text T) const
{
    QString s = QAccessibleWidget::text(T);
    // Without a name of its own the list is called by its header.
    if (T == QAccessible::Name && s.isEmpty() && List()->Header()->Visible())
        s = PlainNotes(List()->Header()->Caption());
    return s;
}

// ---------------------------------------------------------------- an item

TVorevAvuLuxSmoothListBoxItemAccessible::TVorevAvuLuxSmoothListBoxItemAccessible(
    TVorevAvuLuxSmoothListBox* ListBox, TVorevAvuLuxSmoothListBoxItem* Item)
    : FList(ListBox)
    , FItem(Item)
{
}

int TVorevAvuLuxSmoothListBoxItemAccessible::Index() const
{
    // The list forgets the interface before its item goes, so the item is
    // alive while the list is.
    return FList ? FItem->ItemIndex() : -1;
}

bool TVorevAvuLuxSmoothListBoxItemAccessible::isValid() const
{
    // An index of -1 means the list is gone or the item has no place in it. Most queries test this
    // before they touch the item or the list.
    return Index() >= 0;
}

QWindow* TVorevAvuLuxSmoothListBoxItemAccessible::window() const
{
    // The handle may be null as long as the top-level widget has no native window.
    return FList && FList->window() ? FList->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TVorevAvuLuxSmoothListBoxItemAccessible::parent() const
{
    return FList ? QAccessible::queryAccessibleInterface(FList.data()) : nullptr;
}

QString TVorevAvuLuxSmoothListBoxItemAccessible::text(QAccessible::Text T) const
{
    if (!isValid())
        return {};
    switch (T) {
    case QAccessible::Name:
        return FItem->Caption();
    case QAccessible::Description: {
        QStringList parts;
        if (!FItem->AccessibleDescription().isEmpty())
            parts << FItem->AccessibleDescription();
        if (!FItem->Info().isEmpty())
            parts << FItem->Info();
        // The notes are tested after stripping, so markup without words adds no empty part to the
        // description.
        const QString notes = PlainNotes(FItem->Notes());
        if (!notes.isEmpty())
            parts << notes;
        return parts.join(QLatin1String(". "));
    }
    case QAccessible::Help:
        return FItem->Hint();
    default:
        return {};
    }
}

QRect TVorevAvuLuxSmoothListBoxItemAccessible::rect() const
{
    if (!isValid())
        return {};
    // An item's index and its display row differ, so the index is converted first; an item without
    // a row gets an empty rectangle.
    const int d = FList->GetDisplayIndex(Index());
    if (d < 0)
        return {};
    const TRect r = FList->DisplayList().GetItem(d)->ItemRect;
    const int P = FList->GetPosition();
    // The row rectangle is in scrolled content coordinates. A row at top 500 with the list
    // scrolled to 420 lies at 80 in the widget, and is then mapped to the screen.
    return QRect(FList->mapToGlobal(QPoint(r.Left, r.Top - P)), QSize(r.Width(), r.Height()));
}

QAccessible::Role TVorevAvuLuxSmoothListBoxItemAccessible::role() const
{
    return isValid() && FItem->Splitter() ? QAccessible::Separator : QAccessible::ListItem;
}

bool TVorevAvuLuxSmoothListBoxItemAccessible::Checkable() const
{
    for (auto t : { FItem->GraphicLeftType(), FItem->GraphicRightType() })
        if (t == gtCheckBox || t == gtRadio)
            return true;
    return false;
}

QAccessible::State TVorevAvuLuxSmoothListBoxItemAccessible::state() const
{
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    const int i = Index();
    s.selectable = true;
    s.focusable = true;
    // With multiple selection an item counts as selected by its own flag too; otherwise only the
    // selected index decides.
    s.selected = i == FList->SelectedItemIndex() || (FList->MultiSelect() && FItem->Selected());
    s.focused = FList->hasFocus() && i == FList->FocusedItemIndex();
    s.disabled = !FItem->Enabled() || !FList->isEnabled();
    if (Checkable()) {
        s.checkable = true;
        s.checked = FItem->Checked();
    }
    const QRect r = rect();
    const QRect view(FList->mapToGlobal(QPoint(0, 0)), FList->size());
    // Both rectangles are in screen coordinates. An item without a row has an empty one, which
    // intersects nothing, so it is reported as offscreen.
    s.offscreen = !FList->isVisible() || !r.intersects(view);
    return s;
}

void* TVorevAvuLuxSmoothListBoxItemAccessible::interface_cast(QAccessible::InterfaceType Type)
{
    // The cast matters because the result is an untyped pointer: it must hold the address of the
    // action interface part, which can differ from that of the whole object.
    if (Type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList TVorevAvuLuxSmoothListBoxItemAccessible::actionNames() const
{
    // Invalid or disabled items and splitters offer no actions, and doAction refuses whatever is
    // not listed here.
    if (!isValid() || !FItem->Enabled() || FItem->Splitter())
        return {};
    QStringList names { pressAction() };
    if (Checkable())
        names << toggleAction();
    return names;
}

void TVorevAvuLuxSmoothListBoxItemAccessible::doAction(const QString& ActionName)
{
    // This check also ensures that the list still exists and that a toggle reaches only items with
    // a check box or radio button.
    if (!actionNames().contains(ActionName))
        return;
    if (ActionName == pressAction())
        FList->AccessiblePress(FItem);
    else if (ActionName == toggleAction())
        FList->AccessibleToggle(FItem);
}

QStringList TVorevAvuLuxSmoothListBoxItemAccessible::keyBindingsForAction(const QString& ActionName) const
{
    if (ActionName == pressAction() || ActionName == toggleAction())
        return { QStringLiteral("Space") };
    return {};
}
