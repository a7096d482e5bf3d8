// The detail control that slides in over the rows, and the picture of the
// list that slides out ahead of it.
#include "listbox/VorevAvuLuxSmoothListBox.h"

#include <QPainter>

#include <cmath>

using TStatus_ = TVorevAvuLuxSmoothListBoxDetailStatus;

// Takes -1 for the selected item and otherwise an item index; an index out of range, or no
// selection, does nothing. It only sets the goal and the starting place, and SlideDetail then
// moves the control step by step.
void TVorevAvuLuxSmoothListBox::ShowDetails(int itemindex, bool bypasstimer)
{
    TItem* item = nullptr;
    if (itemindex == -1)
        item = FItems->SelectedItem();
    else if (itemindex >= 0 && itemindex < FItems->Count())
        item = FItems->Items(itemindex);
    if (!item)
        return;
    // An item's own detail control takes precedence over the one shared by the list.
    QWidget* dc = item->DetailControl() ? item->DetailControl() : FDetailControl.data();
    if (!dc)
        return;
    FCurrentControl = dc;
    FDetailIndex = item->ItemIndex();
    FDetailShow = true;
    FDetailStatus = TStatus_::dsDetailsVisible;
    if (dc->parentWidget() != this) {
        // The former parent is noted before setParent replaces it. The control stays hidden and
        // without size until SlideDetail gives it a place and shows it.
        FDetailParents.push_back({ QPointer<QWidget>(dc), QPointer<QWidget>(dc->parentWidget()) });
        dc->resize(0, 0);
        dc->hide();
        dc->setParent(this);
    }
    // The slide starts at the inner right edge, because SlideDetail goes on from the control's
    // current x.
    dc->move(InsideRect().Right, dc->y());
    // A picture still held from an earlier showing is used again; it is dropped only when a slide
    // out has finished.
    if (FAnimateBitmap.isNull())
        TakeDetailPicture();
    DoShowDetail(FDetailIndex);
    EnsureTimer();
    if (bypasstimer) {
        const int saved = FSpeedFactor;
        // Runs one animation step at once at factor 1, then restores the set speed for the steps
        // that follow.
        FSpeedFactor = 1;
        AnimateSmoothPos();
        FSpeedFactor = saved;
    }
}

void TVorevAvuLuxSmoothListBox::HideDetails()
{
    // A second call during the slide out stops here, so the control does not jump back to the left
    // and the hide event is not repeated.
    if (!FCurrentControl || !FDetailShow)
        return;
    FDetailShow = false;
    FDetailStatus = TStatus_::dsDetailsNotVisible;
    // The slide out begins from the fully open place, even if the slide in had not ended. The
    // control and the picture are kept, as SlideDetail still needs both.
    FCurrentControl->move(0, FCurrentControl->y());
    DoHideDetail(FDetailIndex);
    EnsureTimer();
}

void TVorevAvuLuxSmoothListBox::TakeDetailPicture()
{
    const TRect ins = InsideRect();
    const int hh = FHeader->GetHeight(), fh = FFooter->GetHeight();
    const int w = std::max(1, ins.Right), h = std::max(1, ins.Bottom - fh - hh);
    // The list is painted off-screen, so this works whether or not the
    // control is showing; in the screen's pixels, so the sliding picture is
    // as sharp as the list.
    const qreal dpr = devicePixelRatioF();
    const QSize device(
        int(std::ceil(std::max(1, Width()) * dpr)), int(std::ceil(std::max(1, Height()) * dpr)));
    // The ratio is compared as well as the size, since the image is reused between calls and its
    // ratio decides how painting is scaled.
    if (FDrawingBitmap.size() != device || FDrawingBitmap.devicePixelRatio() != dpr) {
        FDrawingBitmap = QImage(device, QImage::Format_ARGB32_Premultiplied);
        FDrawingBitmap.setDevicePixelRatio(dpr);
    }
    FDrawingBitmap.fill(palette().color(QPalette::Window));
    {
        QPainter p(&FDrawingBitmap);
        FBitmapCanvas = std::make_unique<TCanvas>(&p);
        FBypassBitBlt = true;
        PaintTo(p);
        FBypassBitBlt = false;
        // The canvas draws through the painter, so it must go before the painter does. The painter
        // in turn ends with this block, before the image is copied.
        FBitmapCanvas.reset();
    }
    // copy() counts in device pixels, hence the scaling. toAlignedRect rounds outwards, so pixels
    // that are only partly covered are included.
    FAnimateBitmap = FDrawingBitmap.copy(QRectF(ins.Left * dpr, hh * dpr, w * dpr, h * dpr).toAlignedRect());
}

void TVorevAvuLuxSmoothListBox::SlideDetail()
{
    if (!FCurrentControl)
        return;
    const TRect ins = InsideRect();
    const int x0 = FDetailShow ? 0 : ins.Right;
    int c = FCurrentControl->x();
    // A speed factor of 0 would divide by zero and counts as 1. With factor 4, AnimateStep is
    // given 75 when 300 pixels remain and 37.5 when 150 remain.
    const int d = FDetailSpeedFactor == 0 ? 1 : FDetailSpeedFactor;
    // AnimateStep updates c, which is the new left edge, and its result tells whether this step
    // still belongs to a running slide.
    FAnimatingdetail = AnimateStep(c, x0, 1, std::abs(c - x0) / double(d));
    if (FAnimatingdetail) {
        const int hh = FHeader->GetHeight(), fh = FFooter->GetHeight();
        FCurrentControl->setGeometry(c, hh, Width(), Height() - hh - fh);
        FCurrentControl->show();
        FCurrentControl->raise();
        Changed(); // the picture follows the control's left edge
    } else if (FDetailStatus == TStatus_::dsDetailsNotVisible && !FAnimateBitmap.isNull()) {
        FCurrentControl->hide();
        FAnimateBitmap = QImage();
        Changed();
    }
}

void TVorevAvuLuxSmoothListBox::MoveDetailToEdge()
{
    if (FCurrentControl) {
        // Only the x changes. SlideDetail starts from wherever the control is, so the next steps
        // run from the right edge.
        FCurrentControl->move(Width(), FCurrentControl->y());
        EnsureTimer();
    }
}

void TVorevAvuLuxSmoothListBox::PlaceDetail()
{
    if (!FCurrentControl)
        return;
    const TRect ins = InsideRect();
    const int hh = FHeader->GetHeight(), fh = FFooter->GetHeight();
    // Puts the control straight to its resting place, at the left when open and beyond the right
    // edge when not, and keeps its y.
    FCurrentControl->setGeometry(FDetailStatus == TStatus_::dsDetailsVisible ? 0 : Width(),
        FCurrentControl->y(), ins.Right + 1, ins.Bottom - fh - hh + 1);
    EnsureTimer();
}
