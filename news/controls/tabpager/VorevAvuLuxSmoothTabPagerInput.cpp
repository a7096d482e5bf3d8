// Mouse, keyboard, focus, accelerators and drag reordering of the pager.

#include "tabpager/VorevAvuLuxSmoothTabPager.h"

#include <QCursor>
#include <QKeySequence>
#include <QShortcut>

#include <set>

using enum TLuxSmoothTabPosition;

namespace {

// The character after a single ampersand, upper-cased; null without one.
QChar AcceleratorOf(const QString& Caption)
{
    for (qsizetype i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption[i] != u'&')
            continue;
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
    FDownPageIndex = -1;
    FDragArmed = false;
    if (!PtInRect(GetTabsArea(), Point(X, Y)))
        return;
    const int i = PTOnTab(X, Y);
    if (i < 0)
        return;
    const bool enabled = FLuxSmoothTabPages.Items(i)->TabEnabled();
    FDownPageIndex = i;
    InvalidateTab(i);
    if (i != FActivePageIndex && enabled) {
        ChangeActivePage(i);
        Invalidate();
    }
    if (Button == mbLeft && enabled && FTabReorder && i < FLuxSmoothTabPages.Count()) {
        FDragArmed = true;
        FDragStart = QPoint(X, Y);
    }
}

void TVorevAvuLuxSmoothTabPager::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (FDragArmed && Shift.Contains(ssLeft)) {
        if (!FDragging
            && (std::abs(X - FDragStart.x()) >= DragThreshold
                || std::abs(Y - FDragStart.y()) >= DragThreshold))
            FDragging = true;
        if (FDragging) {
            bool accept = false;
            DragOver(this, X, Y, accept);
            setCursor(CursorToQt(accept ? crDrag : crNoDrop));
            return;
        }
    }
    if (FDesignTime || !PtInRect(GetTabsArea(), Point(X, Y)))
        return;
    const int i = PTOnTab(X, Y);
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
        FDragging = false;
        unsetCursor();
        bool accept = false;
        DragOver(this, X, Y, accept);
        if (accept)
            DragDrop(this, X, Y);
    }
    FDragArmed = false;
    if (FDownPageIndex >= 0) {
        FDownPageIndex = -1;
        InvalidateTab(-1);
    }
}

void TVorevAvuLuxSmoothTabPager::MouseLeave()
{
    TCustomControl::MouseLeave();
    PointerLeftStrip(ScreenToClient(ToTPoint(QCursor::pos())));
}

void TVorevAvuLuxSmoothTabPager::PointerLeftStrip(TPoint P)
{
    if (FDesignTime)
        return;
    // The band without the part the page covers.
    TRect T = GetTabsRect();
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
    TCustomControl::KeyDown(Key, Shift);
}

void TVorevAvuLuxSmoothTabPager::DoEnter()
{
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
    Accept = PTOnTab(X, Y) >= 0 && Source == static_cast<TObject*>(this);
}

void TVorevAvuLuxSmoothTabPager::DragDrop(TObject*, int X, int Y)
{
    const int From = FActivePageIndex;
    const int To = PTOnTab(X, Y);
    const int count = FLuxSmoothTabPages.Count();
    if (From < 0 || From >= count || To < 0 || To >= count || From == To)
        return;
    MoveLuxSmoothTabPage(From, To);
    Invalidate();
    if (TVorevAvuLuxSmoothTabPage* active = ActivePage())
        active->Invalidate();
}

bool TVorevAvuLuxSmoothTabPager::DialogChar(QChar Key)
{
    const QChar key = Key.toUpper();
    for (int i = 0; i < FLuxSmoothTabPages.Count(); ++i) {
        if (AcceleratorOf(FLuxSmoothTabPages.Items(i)->Caption()) == key && CanShowTab(i) && CanFocus()) {
            SetActivePageIndex(i);
            return true;
        }
    }
    return false;
}

void TVorevAvuLuxSmoothTabPager::UpdateAccelerators()
{
    std::set<QChar> wanted;
    for (int i = 0; i < FLuxSmoothTabPages.Count(); ++i) {
        const QChar c = AcceleratorOf(FLuxSmoothTabPages.Items(i)->Caption());
        if (!c.isNull())
            wanted.insert(c);
    }
    for (auto it = FAccelerators.begin(); it != FAccelerators.end();) {
        if (wanted.count(it->first) == 0) {
            delete it->second;
            it = FAccelerators.erase(it);
        } else
            ++it;
    }
    for (QChar c : wanted) {
        if (FAccelerators.count(c) != 0)
            continue;
        auto* shortcut = new QShortcut(QKeySequence::mnemonic(QStringLiteral("&") + c), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, c] { DialogChar(c); });
        connect(shortcut, &QShortcut::activatedAmbiguously, this, [this, c] { DialogChar(c); });
        FAccelerators[c] = shortcut;
    }
}
