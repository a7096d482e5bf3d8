// Accessibility of the tab pager, its tabs and its pages.
#include "tabpager/VorevAvuLuxSmoothTabPagerAccessible.h"
#include "button/VorevAvuLuxSmoothButtonAccessible.h"
#include "tabpager/VorevAvuLuxSmoothTabPager.h"

#include <QKeySequence>

#include <QHash>
#include <QWindow>

namespace {

// A page on its own: a property page labelled by its tab, so a screen
// reader says the caption once, with the tab.
class TTabPageAccessible : public QAccessibleWidget {
public:
    explicit TTabPageAccessible(TVorevAvuLuxSmoothTabPage* Page)
        : QAccessibleWidget(Page, QAccessible::PropertyPage)
    {
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation Match) const override
    {
        // The base relations come first and are kept whatever happens next. The label is added
        // only if Match asks for Labelled, the parent is a pager and TabOf finds a tab; a page
        // outside a pager reports the base relations alone.
        auto found = QAccessibleWidget::relations(Match);
        auto* page = static_cast<TVorevAvuLuxSmoothTabPage*>(widget());
        auto* pager = qobject_cast<TVorevAvuLuxSmoothTabPager*>(page->parentWidget());
        if (pager && (Match & QAccessible::Labelled))
            if (QAccessibleInterface* tab = TVorevAvuLuxSmoothTabPagerAccessible::TabOf(pager, page))
                found.append({ tab, QAccessible::Labelled });
        return found;
    }
};

// Qt offers objects to the installed factories in turn, and a null answer passes the object on to
// the next one, so this must return null for anything but a pager or a page.
QAccessibleInterface* PagerFactory(const QString&, QObject* Object)
{
    if (auto* p = qobject_cast<TVorevAvuLuxSmoothTabPager*>(Object))
        return new TVorevAvuLuxSmoothTabPagerAccessible(p);
    if (auto* page = qobject_cast<TVorevAvuLuxSmoothTabPage*>(Object))
        return new TTabPageAccessible(page);
    return nullptr;
}

// The registered interface of each page's tab; it goes with its page.
QHash<const QObject*, QAccessible::Id>& TabIds()
{
    // Built on first use and shared by the process. The keys are bare addresses that nobody
    // dereferences, so an entry must leave when its page dies; otherwise a new page at the same
    // address would be given the old page's tab.
    static QHash<const QObject*, QAccessible::Id> ids;
    return ids;
}

} // namespace

void InstallTabPagerAccessibility()
{
    // The initialiser of a local static runs once, so calling this again does not install the
    // factory a second time.
    static const bool installed = [] {
        QAccessible::installFactory(PagerFactory);
        return true;
    }();
    (void)installed;
}

// ---------------------------------------------------------------- the pager

TVorevAvuLuxSmoothTabPagerAccessible::TVorevAvuLuxSmoothTabPagerAccessible(TVorevAvuLuxSmoothTabPager* P)
    : QAccessibleWidget(P, QAccessible::PageTabList)
{
}

TVorevAvuLuxSmoothTabPager* TVorevAvuLuxSmoothTabPagerAccessible::Pager() const
{
    // The constructor takes nothing but a pager, so the unchecked cast holds.
    return static_cast<TVorevAvuLuxSmoothTabPager*>(widget());
}

QList<TVorevAvuLuxSmoothTabPage*> TVorevAvuLuxSmoothTabPagerAccessible::Tabs() const
{
    // Positions in this list are child numbers, not page indexes: with three pages and the middle
    // tab hidden, page 2 stands at position 1. Callers must not pass one for the other.
    QList<TVorevAvuLuxSmoothTabPage*> tabs;
    TVorevAvuLuxSmoothTabPager* p = Pager();
    for (int i = 0; i < p->GeTVorevAvuLuxSmoothTabPageCount(); ++i)
        if (p->CanShowTab(i))
            tabs << p->GeTVorevAvuLuxSmoothTabPages(i);
    return tabs;
}

QAccessibleInterface* TVorevAvuLuxSmoothTabPagerAccessible::TabOf(
    TVorevAvuLuxSmoothTabPager* Pager, TVorevAvuLuxSmoothTabPage* Page)
{
    if (!Page)
        return nullptr;
    auto& ids = TabIds();
    // A known page gets its registered interface back, so a screen reader meets the same object
    // each time it asks for this tab.
    const auto it = ids.constFind(Page);
    if (it != ids.constEnd())
        return QAccessible::accessibleInterface(*it);
    auto* iface = new TVorevAvuLuxSmoothTabAccessible(Pager, Page);
    // Registering hands the interface to Qt's cache, which owns it from here on. It must be freed
    // through its id, not with delete.
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(iface);
    ids.insert(Page, id);
    // The tab interface reports no QObject, so Qt cannot tie its life to the page; this connection
    // does. By the time destroyed is emitted the page is partly torn down, so the pointer serves
    // only as a key. take() yields 0 when there is no entry, and then nothing is deleted.
    QObject::connect(Page, &QObject::destroyed, [Page] {
        const QAccessible::Id gone = TabIds().take(Page);
        if (gone)
            QAccessible::deleteAccessibleInterface(gone);
    });
    return iface;
}

int TVorevAvuLuxSmoothTabPagerAccessible::childCount() const
{
    return int(Tabs().size()) + QAccessibleWidget::childCount();
}

QAccessibleInterface* TVorevAvuLuxSmoothTabPagerAccessible::child(int Index) const
{
    // Tabs come first, then the children the base class knows. With three shown tabs, Index 1 is
    // the second tab and Index 4 becomes the base class's child 1. childCount and indexOfChild
    // must keep to the same order.
    const auto tabs = Tabs();
    if (Index < 0)
        return nullptr;
    if (Index < tabs.size())
        return TabOf(Pager(), tabs.at(Index));
    return QAccessibleWidget::child(Index - int(tabs.size()));
}

int TVorevAvuLuxSmoothTabPagerAccessible::indexOfChild(const QAccessibleInterface* Child) const
{
    const auto tabs = Tabs();
    // Tabs are unknown to the base class, so they are looked up in the list of shown tabs; a tab
    // that is hidden by now gives -1.
    if (auto* tab = dynamic_cast<const TVorevAvuLuxSmoothTabAccessible*>(Child))
        return int(tabs.indexOf(tab->Page()));
    const int i = QAccessibleWidget::indexOfChild(Child);
    // The base's -1 has to be kept apart: with three tabs, adding the offset would turn it into 2,
    // the last tab.
    return i < 0 ? -1 : i + int(tabs.size());
}

QAccessibleInterface* TVorevAvuLuxSmoothTabPagerAccessible::childAt(int X, int Y) const
{
    // X and Y are screen coordinates, while IndexOfTabAt gets the pager's own. Tabs are not child
    // widgets, so they are tried before the base class searches the children.
    const QPoint p = Pager()->mapFromGlobal(QPoint(X, Y));
    const int i = Pager()->IndexOfTabAt(p.x(), p.y());
    if (i >= 0 && Pager()->CanShowTab(i))
        return TabOf(Pager(), Pager()->GeTVorevAvuLuxSmoothTabPages(i));
    return QAccessibleWidget::childAt(X, Y);
}

QAccessibleInterface* TVorevAvuLuxSmoothTabPagerAccessible::focusChild() const
{
    // With the focus on the pager itself, it is on the active tab.
    if (Pager()->hasFocus() && Pager()->ActivePage() && Pager()->CanShowTab(Pager()->ActivePageIndex()))
        return TabOf(Pager(), Pager()->ActivePage());
    return QAccessibleWidget::focusChild();
}

// ---------------------------------------------------------------- a tab

TVorevAvuLuxSmoothTabAccessible::TVorevAvuLuxSmoothTabAccessible(
    TVorevAvuLuxSmoothTabPager* Pager, TVorevAvuLuxSmoothTabPage* Page)
    : FPager(Pager)
    , FPage(Page)
{
}

int TVorevAvuLuxSmoothTabAccessible::Index() const
{
    // Both pointers turn null when their widget is destroyed, and the result is then -1. The other
    // methods rely on this through isValid before they touch the pager or the page.
    return FPager && FPage ? FPager->IndexOfPage(FPage) : -1;
}

bool TVorevAvuLuxSmoothTabAccessible::isValid() const
{
    return Index() >= 0;
}

QWindow* TVorevAvuLuxSmoothTabAccessible::window() const
{
    // windowHandle() stays null until the top-level widget has a native window.
    return FPager && FPager->window() ? FPager->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TVorevAvuLuxSmoothTabAccessible::parent() const
{
    return FPager ? QAccessible::queryAccessibleInterface(FPager.data()) : nullptr;
}

QString TVorevAvuLuxSmoothTabAccessible::text(QAccessible::Text T) const
{
    if (!isValid())
        return {};
    if (T == QAccessible::Name)
        return AccessibleCaption(FPage->Caption());
    // For the caption "&File" the mnemonic is Alt+F on platforms that use mnemonics; a caption
    // without one gives an empty text.
    if (T == QAccessible::Accelerator)
        return QKeySequence::mnemonic(FPage->Caption()).toString(QKeySequence::NativeText);
    return {};
}

QRect TVorevAvuLuxSmoothTabAccessible::rect() const
{
    if (!isValid())
        return {};
    // The tab rectangle is in the pager's coordinates. Only its corner is mapped to the screen;
    // the size carries over.
    const TRect r = FPager->GetTabRect(Index());
    return QRect(FPager->mapToGlobal(QPoint(r.Left, r.Top)), QSize(r.Width(), r.Height()));
}

QAccessible::State TVorevAvuLuxSmoothTabAccessible::state() const
{
    QAccessible::State s;
    // This must come first, because everything below dereferences the pager and the page.
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    const bool active = Index() == FPager->ActivePageIndex();
    s.selectable = true;
    s.focusable = true;
    s.selected = active;
    // The keyboard focus belongs to the pager, so only the active tab can report it, in line with
    // focusChild.
    s.focused = active && FPager->hasFocus();
    s.disabled = !FPage->TabEnabled() || !FPager->isEnabled();
    s.offscreen = !FPager->isVisible() || rect().isEmpty();
    return s;
}

void* TVorevAvuLuxSmoothTabAccessible::interface_cast(QAccessible::InterfaceType Type)
{
    // The cast is needed: the action interface is the second base, so its address differs from
    // this, and a void pointer would lose the adjustment.
    if (Type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList TVorevAvuLuxSmoothTabAccessible::actionNames() const
{
    if (!isValid() || state().disabled)
        return {};
    return { pressAction() };
}

void TVorevAvuLuxSmoothTabAccessible::doAction(const QString& ActionName)
{
    // Asking actionNames again repeats the checks for a live, enabled tab, so a press that arrives
    // after the tab was disabled does nothing.
    if (actionNames().contains(ActionName))
        FPager->SetActivePageIndex(Index());
}
