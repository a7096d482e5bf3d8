// Moving an item by dragging a floating, semi-transparent image of it, with
// the list scrolling under the image while it is pushed against the top or
// bottom of the content area. Escape cancels the drag.
#include "listbox/VorevAvuLuxSmoothListBox.h"

#include <QLabel>
#include <QPainter>

#include <cmath>

namespace {

// The floating image: a borderless window that never takes the focus or the
// pointer, placed by the list box alone.
QLabel* MakeDragImageWindow(
    const QImage& Picture, int BorderWidth, TColor BorderColor, bool AlphaBlend, int Opacity)
{
    auto* w = new QLabel(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
            | Qt::X11BypassWindowManagerHint);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setAttribute(Qt::WA_DeleteOnClose);
    QImage img = Picture;
    if (BorderWidth > 0 && BorderColor != clNone) {
        QPainter p(&img);
        QPen pen(QColor(BorderColor & 0xFF, (BorderColor >> 8) & 0xFF, (BorderColor >> 16) & 0xFF));
        pen.setWidth(BorderWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        const QSize logical = (QSizeF(img.size()) / img.devicePixelRatio()).toSize();
        const int h = BorderWidth / 2;
        p.drawRect(QRect(h, h, logical.width() - BorderWidth, logical.height() - BorderWidth));
    }
    w->setPixmap(QPixmap::fromImage(img));
    w->resize((QSizeF(img.size()) / img.devicePixelRatio()).toSize());
    if (AlphaBlend)
        w->setWindowOpacity(Opacity / 255.0);
    return w;
}

} // namespace

bool TVorevAvuLuxSmoothListBox::DragTimerRunning() const
{
    return FDragTimer && FDragTimer->Enabled();
}

void TVorevAvuLuxSmoothListBox::ItemDragMove(int X, int Y)
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    if (!FDragItemForm) {
        // The row that was pressed: the first move may already be over the
        // next one.
        const int row = YToItem(FDragX, FDragClickY, false, true);
        if (row < 0)
            return;
        bool allow = true;
        if (OnItemDragStart)
            OnItemDragStart(this, row, allow);
        auto* r = FDisplayList.GetItem(row);
        if (!allow || !r || !r->DisplayItem)
            return;
        FMode = TDragMode::dmDrag;
        FSelectedDragItem = r->DisplayItem;
        const TRect R = r->ItemRect;
        const int w = std::max(1, R.Right - R.Left), h = std::max(1, R.Bottom - R.Top);
        // In the screen's pixels, so the image is as sharp as the row.
        const qreal dpr = devicePixelRatioF();
        QImage picture(int(std::ceil(w * dpr)), int(std::ceil(h * dpr)), QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            TCanvas canvas(&p);
            FSelectedDragItem->Draw(&canvas, Bounds(0, R.Top, w, h), row, true);
        }
        QLabel* win = MakeDragImageWindow(
            picture, DragBorderWidth(), DragBorderColor(), DragAlphaBlend(), DragOpacity());
        win->move(origin.x() + R.Left, origin.y() + R.Top - GetPosition());
        FDragOldTop = win->y();
        FDragItemForm = win;
        win->show();
        // Escape must reach the list while the pointer drags the image.
        grabKeyboard();
    }
    QWidget* win = FDragItemForm;
    const int hh = FHeader->GetHeight(), fh = FFooter->GetHeight();
    const int topLimit = origin.y() + hh;
    const int bottomLimit = origin.y() + Height() - GetShadowOffset() - fh - win->height();
    FDragDelta = Y - FDragClickY;
    const int top = std::min(bottomLimit, std::max(topLimit, FDragOldTop + FDragDelta));
    win->move(win->x(), top);
    const int pointerY = origin.y() + Y;
    const bool atTop = top == topLimit, atBottom = top == bottomLimit;
    if (atTop && pointerY < top)
        FDragAnimateDelta = pointerY - top;
    else if (atBottom && pointerY > top + win->height())
        FDragAnimateDelta = pointerY - (top + win->height());
    else
        FDragAnimateDelta = 0;
    FDragTimer->SetEnabled(atTop || atBottom);
    if (OnItemDragOver && FSelectedDragItem)
        OnItemDragOver(this, FSelectedDragItem->ItemIndex(), ItemAtXY(X, Y));
}

void TVorevAvuLuxSmoothListBox::DragSmoothPos(TObject*)
{
    FScPosTo = std::min(std::max(FScPosTo + FDragAnimateDelta, 0), std::max(0, GetFullHeight()));
    FCurrentScPos = FScPosTo;
    Changed();
}

void TVorevAvuLuxSmoothListBox::EndItemDrag()
{
    const bool had = FDragItemForm || FMode == TDragMode::dmDrag;
    delete FDragItemForm.data();
    releaseKeyboard();
    FDragTimer->SetEnabled(false);
    FDragAnimateDelta = 0;
    FMode = TDragMode::dmRelease;
    if (had && OnItemDragEnd && FSelectedDragItem)
        OnItemDragEnd(this, FSelectedDragItem->ItemIndex());
}

void TVorevAvuLuxSmoothListBox::DropDraggedItem(int X, int Y)
{
    delete FDragItemForm.data();
    releaseKeyboard();
    FMode = TDragMode::dmRelease;
    const int row = YToItem(X, Y, false, true);
    TItem* target = row >= 0 ? FDisplayList.GetItem(row)->DisplayItem : nullptr;
    if (!FSelectedDragItem)
        return;
    const int from = FSelectedDragItem->ItemIndex();
    if (!target) {
        if (OnItemDragEnd)
            OnItemDragEnd(this, from);
        return;
    }
    const int to = target->ItemIndex();
    bool allow = true;
    if (OnItemDragDrop)
        OnItemDragDrop(this, from, to, allow);
    // The handler may have removed or moved either item.
    const bool intact = FSelectedDragItem && from < FItems->Count()
        && FItems->Items(from) == FSelectedDragItem && to < FItems->Count() && FItems->Items(to) == target;
    if (!allow || !intact || from == to)
        return;
    // The refresh that the move runs keeps the selection on its item.
    FSelectedDragItem->SetIndex(to);
    UpdateLayout();
}
