// Mouse, keyboard, focus, accelerators and drag reordering of the pager.

#include "tabpager/VorevAvuLuxSmoothTabPager.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QShortcutEvent>

#include <limits>
#include <set>

using enum TLuxSmoothTabPosition;

namespace {

// The character after a single ampersand, upper-cased; null without one.
QChar AcceleratorOf(const QString& Caption)
{
    // Stopping one short keeps the look-ahead inside the string, so an ampersand at the very end
    // counts for nothing and an empty caption skips the loop.
    for (qsizetype i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption[i] != u'&')
            continue;
        // A doubled ampersand stands for a literal one, and both are stepped over: "R&&D" has no
        // accelerator, while "R&&D &Lab" gives L.
        if (Caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return Caption[i + 1].toUpper();
    }
    return QChar();
}

} // namespace

void TVorevAvuLuxSmoothTabPager::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (TabStop() && !FDesignTime)
        SetFocus();
    // Cleared on every press, even one outside the tabs, so that no state from an earlier press
    // reaches MouseMove or MouseUp.
    FDownPageIndex = -1;
    FDragArmed = false;
    FDragPage = nullptr;
    if (!PtInRect(GetTabsArea(), Point(X, Y)))
        return;
    const int i = PTOnTab(X, Y);
    if (i < 0)
        return;
    // The drag moves this page, whether or not its activation is allowed.
    QPointer<TVorevAvuLuxSmoothTabPage> pressed = FLuxSmoothTabPages.Items(i);
    // Read while the page surely exists. Changing the active page may remove or destroy it, which
    // is why the pointer and its index are tested again before a drag is armed.
    const bool enabled = pressed->TabEnabled();
    FDownPageIndex = i;
    InvalidateTab(i);
    if (i != FActivePageIndex && enabled) {
        ChangeActivePage(i);
        Invalidate();
    }
    // Any button activates a tab, but only the left one arms a drag. Dragging proper starts in
    // MouseMove.
    if (Button == mbLeft && enabled && FTabReorder && pressed && IndexOfPage(pressed) >= 0) {
        FDragArmed = true;
        FDragStart = QPoint(X, Y);
        FDragPage = pressed;
    }
}

void TVorevAvuLuxSmoothTabPager::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (FDragArmed && Shift.Contains(ssLeft)) {
        // Moving far enough along either axis starts the drag. The flag then stays set until the
        // button is released, so coming back near the start does not end it.
        if (!FDragging
            && (std::abs(X - FDragStart.x()) >= DragThreshold
                || std::abs(Y - FDragStart.y()) >= DragThreshold))
            FDragging = true;
        if (FDragging) {
            bool accept = false;
            DragOver(this, X, Y, accept);
            // DragOver gives the same verdict here as on release, so the cursor foretells whether
            // a drop would count. Returning afterwards leaves the hover state alone during a drag.
            setCursor(CursorToQt(accept ? crDrag : crNoDrop));
            return;
        }
    }
    if (FDesignTime || !PtInRect(GetTabsArea(), Point(X, Y)))
        return;
    const int i = PTOnTab(X, Y);
    // On reaching a tab that is not the hot one, the old press and hover marks are cleared first.
    // Only an enabled tab becomes hot; over a disabled one the index stays -1.
    if (i >= 0 && i != FHotPageIndex) {
        if (FDownPageIndex >= 0) {
            FDownPageIndex = -1;
            InvalidateTab(-1);
        }
        if (FHotPageIndex >= 0) {
            FHotPageIndex = -1;
            InvalidateTab(-1);
        }
        if (FLuxSmoothTabPages.Items(i)->TabEnabled()) {
            FHotPageIndex = i;
            Invalidate();
        }
    } else if (i < 0 && FHotPageIndex >= 0) {
        if (FDownPageIndex >= 0) {
            FDownPageIndex = -1;
            InvalidateTab(-1);
        }
        FHotPageIndex = -1;
        InvalidateTab(-1);
    }
}

void TVorevAvuLuxSmoothTabPager::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (FDragging) {
        // The drag ends before the drop is carried out, and the release point is judged afresh.
        // FDragPage may be cleared only after DragDrop, which reads it to learn what to move.
        FDragging = false;
        unsetCursor();
        bool accept = false;
        DragOver(this, X, Y, accept);
        if (accept)
            DragDrop(this, X, Y);
    }
    FDragArmed = false;
    FDragPage = nullptr;
    if (FDownPageIndex >= 0) {
        FDownPageIndex = -1;
        InvalidateTab(-1);
    }
}

void TVorevAvuLuxSmoothTabPager::MouseLeave()
{
    TCustomControl::MouseLeave();
    // The leave notice carries no position, so the cursor is asked for one and converted to the
    // pager's coordinates.
    PointerLeftStrip(ScreenToClient(ToTPoint(QCursor::pos())));
}

void TVorevAvuLuxSmoothTabPager::PointerLeftStrip(TPoint P)
{
    if (FDesignTime)
        return;
    // The band without the part the page covers.
    TRect T = GetTabsRect();
    // The covered strip lies on the side facing the page, so that edge moves in. With tabs on top,
    // a band from 0 to 30 and an offset of 4, the bottom becomes 26, and a pointer at 28 counts as
    // gone. The default case serves the remaining positions, where the top edge moves.
    switch (FTabPosition) {
    case tpTopRight:
    case tpTopCenter:
    case tpTopLeft:
        T.Bottom -= FTabOffSet;
        break;
    case tpLeftTop:
    case tpLeftBottom:
    case tpLeftCenter:
        T.Right -= FTabOffSet;
        break;
    case tpRightTop:
    case tpRightBottom:
    case tpRightCenter:
        T.Left += FTabOffSet;
        break;
    default:
        T.Top += FTabOffSet;
        break;
    }
    if (PtInRect(T, P))
        return;
    if (FHotPageIndex == FActivePageIndex) {
        FHotPageIndex = -1;
        Invalidate();
    } else if (FHotPageIndex >= 0) {
        FHotPageIndex = -1;
        InvalidateTab(-1);
    }
}

void TVorevAvuLuxSmoothTabPage::MouseEnter()
{
    TCustomControl::MouseEnter();
    // Qt tells the pager nothing when the pointer moves from a tab onto the
    // page lying over its inner end.
    if (FLuxSmoothTabPager)
        FLuxSmoothTabPager->PointerLeftStrip(FLuxSmoothTabPager->ScreenToClient(ToTPoint(QCursor::pos())));
}

void TVorevAvuLuxSmoothTabPager::KeyDown(int& Key, TShiftState Shift)
{
    if (Key == VK_TAB) {
        // Shift+Tab goes back, as everywhere else on the desktop.
        const bool back = Shift.Contains(ssShift);
        QWidget* parent = parentWidget();
        auto step = [back](QWidget* w) { return back ? w->previousInFocusChain() : w->nextInFocusChain(); };
        // The focus chain is a ring, so the walk ends when it comes back to the pager; if no
        // widget qualifies, the focus stays. Widgets outside the pager's parent are passed over,
        // which keeps Tab among its siblings and their children.
        for (QWidget* w = step(this); w && w != this; w = step(w)) {
            if (parent && !parent->isAncestorOf(w))
                continue;
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    } else if (Key == VK_LEFT || Key == VK_UP) {
        SelectNextPage(false);
    } else if (Key == VK_RIGHT || Key == VK_DOWN) {
        SelectNextPage(true);
    }
    // Handled keys are passed on as well, with Key unchanged, so the base class sees each press
    // after the page or focus has moved.
    TCustomControl::KeyDown(Key, Shift);
}

void TVorevAvuLuxSmoothTabPager::DoEnter()
{
    // Set before the base call, so whatever that call triggers already sees the new state. DoExit
    // keeps the same order.
    Ffocused = true;
    TCustomControl::DoEnter();
    Invalidate();
    InvalidateTab(-1);
}

void TVorevAvuLuxSmoothTabPager::DoExit()
{
    Ffocused = false;
    TCustomControl::DoExit();
    Invalidate();
    InvalidateTab(-1);
}

void TVorevAvuLuxSmoothTabPager::DragOver(TObject* Source, int X, int Y, bool& Accept)
{
    // Only a drag begun by this pager, and held over one of its tabs, is accepted.
    Accept = PTOnTab(X, Y) >= 0 && Source == static_cast<TObject*>(this);
}

void TVorevAvuLuxSmoothTabPager::DragDrop(TObject*, int X, int Y)
{
    // The page is looked up now instead of relying on the index at the press, since the order may
    // have changed meanwhile. Without a drag page the active one is moved.
    const int From = FDragPage ? IndexOfPage(FDragPage) : FActivePageIndex;
    const int To = PTOnTab(X, Y);
    const int count = FLuxSmoothTabPages.Count();
    // Covers an empty pager, a page no longer found, a point off the tabs and a release over the
    // page's own tab; in each case nothing moves.
    if (From < 0 || From >= count || To < 0 || To >= count || From == To)
        return;
    MoveLuxSmoothTabPage(From, To);
    Invalidate();
    if (TVorevAvuLuxSmoothTabPage* active = ActivePage())
        active->Invalidate();
}

int TVorevAvuLuxSmoothTabPager::AcceleratorPage(QChar Key) const
{
    const QChar key = Key.toUpper();
    // The first page in order wins when several share a letter. A page whose tab is hidden is
    // passed over, so a later one with the same letter can answer.
    for (int i = 0; i < FLuxSmoothTabPages.Count(); ++i)
        if (AcceleratorOf(FLuxSmoothTabPages.Items(i)->Caption()) == key && CanShowTab(i) && CanFocus())
            return i;
    return -1;
}

bool TVorevAvuLuxSmoothTabPager::DialogChar(QChar Key)
{
    const int i = AcceleratorPage(Key);
    if (i < 0)
        return false;
    SetActivePageIndex(i);
    return true;
}

void TVorevAvuLuxSmoothTabPager::UpdateAccelerators()
{
    // A set, so two captions with the same letter share one shortcut; AcceleratorPage picks the
    // page when it is pressed.
    std::set<QChar> wanted;
    for (int i = 0; i < FLuxSmoothTabPages.Count(); ++i) {
        const QChar c = AcceleratorOf(FLuxSmoothTabPages.Items(i)->Caption());
        if (!c.isNull())
            wanted.insert(c);
    }
    for (auto it = FAccelerators.begin(); it != FAccelerators.end();) {
        if (wanted.count(it->first) == 0) {
            delete it->second;
            // erase returns the next entry, so the iterator is advanced by hand only when nothing
            // was removed.
            it = FAccelerators.erase(it);
        } else
            ++it;
    }
    bool added = false;
    for (QChar c : wanted) {
        if (FAccelerators.count(c) != 0)
            continue;
        added = true;
        // The pager is the parent, which ties the shortcut's life to it and lets RivalShortcuts
        // tell the pager's own shortcuts from others.
        auto* shortcut = new QShortcut(QKeySequence::mnemonic(QStringLiteral("&") + c), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, c] { DialogChar(c); });
        // Qt emits this signal instead of activated when several shortcuts share the key, so both
        // must be connected for the key to work in either case.
        connect(shortcut, &QShortcut::activatedAmbiguously, this, [this, c] { ResolveAccelerator(c); });
        FAccelerators[c] = shortcut;
    }
    if (added)
        WatchRivals();
}

namespace {

// Whether a shortcut answers its key now, where the focus is.
bool ShortcutLive(const QShortcut* Shortcut, const QWidget* Owner)
{
    // The two widget contexts depend on the focus and are dead when no widget has it; the wider
    // contexts count as live.
    const QWidget* focus = QApplication::focusWidget();
    switch (Shortcut->context()) {
    case Qt::WidgetShortcut:
        return focus == Owner;
    case Qt::WidgetWithChildrenShortcut:
        return focus && (focus == Owner || Owner->isAncestorOf(focus));
    default:
        return true;
    }
}

// Position of a widget in its window's tab order.
int TabOrderOf(QWidget* Widget)
{
    // Counts steps along the focus chain from the window, which is 0 itself. A widget not met
    // before the chain closes gets the largest int and so sorts last.
    QWidget* window = Widget->window();
    int position = 0;
    QWidget* w = window;
    do {
        if (w == Widget)
            return position;
        ++position;
        w = w->nextInFocusChain();
    } while (w && w != window);
    return std::numeric_limits<int>::max();
}

} // namespace

QList<QShortcut*> TVorevAvuLuxSmoothTabPager::RivalShortcuts(const QKeySequence& Key) const
{
    QList<QShortcut*> rivals;
    QWidget* win = window();
    for (QShortcut* s : win->findChildren<QShortcut*>()) {
        auto* owner = qobject_cast<QWidget*>(s->parent());
        if (owner == this || !owner || s->key() != Key || !s->isEnabled())
            continue;
        // findChildren also reaches into dialogs parented to this window, hence the test of the
        // owner's window. Hidden or disabled owners do not compete.
        if (owner->window() == win && owner->isVisible() && owner->isEnabled() && ShortcutLive(s, owner))
            rivals.append(s);
    }
    return rivals;
}

void TVorevAvuLuxSmoothTabPager::WatchRivals()
{
    // Installing a filter again only moves it to the front.
    for (const auto& [c, shortcut] : FAccelerators)
        for (QShortcut* rival : RivalShortcuts(shortcut->key()))
            rival->installEventFilter(this);
}

void TVorevAvuLuxSmoothTabPager::ResolveAccelerator(QChar Key)
{
    const auto own = FAccelerators.find(Key);
    if (own == FAccelerators.end())
        return;
    // Searched again at each press, because rivals may have appeared since the last WatchRivals.
    // Filtering them now brings their later ambiguous presses to eventFilter.
    const QList<QShortcut*> rivals = RivalShortcuts(own->second->key());
    for (QShortcut* rival : rivals)
        rival->installEventFilter(this);
    QShortcut* first = nullptr;
    // The lowest place in the tab order wins. With the pager at 5 and rivals at 3 and 8, the one
    // at 3 is activated. If the pager has no page to offer it starts at the maximum, so any rival
    // found in the chain beats it; on a tie the pager keeps the key.
    int firstAt = AcceleratorPage(Key) >= 0 ? TabOrderOf(this) : std::numeric_limits<int>::max();
    for (QShortcut* rival : rivals) {
        const int at = TabOrderOf(static_cast<QWidget*>(rival->parent()));
        if (at < firstAt) {
            first = rival;
            firstAt = at;
        }
    }
    if (first)
        emit first->activated(); // as if it were the only one with the key
    else
        DialogChar(Key);
}

bool TVorevAvuLuxSmoothTabPager::eventFilter(QObject* Watched, QEvent* Event)
{
    // A rival's shortcut picked by Qt for an ambiguous press the pager
    // shares: decided here as for the pager's own, so that the turn Qt gives
    // each of them does not count.
    if (Event->type() == QEvent::Shortcut && isVisible()
        && static_cast<QShortcutEvent*>(Event)->isAmbiguous()) {
        if (auto* rival = qobject_cast<QShortcut*>(Watched)) {
            for (const auto& [c, shortcut] : FAccelerators)
                if (shortcut->key() == rival->key()) {
                    // Return at once: the activated handlers may change captions and with them
                    // FAccelerators, so the loop must not go on. True stops the rival from
                    // handling the press too.
                    ResolveAccelerator(c);
                    return true;
                }
        }
    }
    return TCustomControl::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------- design surface

bool TVorevAvuLuxSmoothTabPager::DesignHitTest(TPoint P) const
{
    // True only at design time and over a tab; the rest of the band is left to the designer.
    return FDesignTime && PtInRect(GetTabsRect(), P) && PTOnTab(P.X, P.Y) >= 0;
}

namespace {
// Sees a pager's presses before the form designer's own filters do (an
// application filter runs first), so a press on a tab switches pages; the
// press goes on to the designer, which selects the pager as usual.
class TDesignPressFilter : public QObject {
public:
    explicit TDesignPressFilter(TVorevAvuLuxSmoothTabPager* Pager)
        : FPager(Pager)
    {
    }
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // An application filter sees the events of every object in the main thread, so all but
        // this pager's own presses are dropped early.
        if (Watched != FPager || Event->type() != QEvent::MouseButtonPress)
            return false;
        const auto* press = static_cast<QMouseEvent*>(Event);
        const TPoint p = ToTPoint(press->position().toPoint());
        if (press->button() == Qt::LeftButton && FPager->DesignHitTest(p))
            FPager->SetActivePageIndex(FPager->PTOnTab(p.X, p.Y));
        return false;
    }

private:
    // A plain pointer is enough, because the pager owns the filter through FDesignPresses.
    TVorevAvuLuxSmoothTabPager* FPager;
};
} // namespace

void TVorevAvuLuxSmoothTabPager::SetDesignTime(bool Value)
{
    if (FDesignTime == Value)
        return;
    FDesignTime = Value;
    // Destroying the old filter also takes it out of the application's list, so leaving design
    // time needs no explicit removal. Without an application object no filter is made.
    FDesignPresses.reset();
    if (Value && QCoreApplication::instance()) {
        FDesignPresses = std::make_unique<TDesignPressFilter>(this);
        QCoreApplication::instance()->installEventFilter(FDesignPresses.get());
    }
}
