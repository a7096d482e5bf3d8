// Painting of the list box: background, rows, sections, the scroll
// indicator, the lookup bar, header and footer, and one item's look.
#include "drawing/VorevAvuLuxSmoothTheme.h"
#include "listbox/VorevAvuLuxSmoothListBox.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

using enum TVorevAvuLuxSmoothListBoxGraphicType;
using enum TVorevAvuLuxSmoothListBoxItemKind;
using TShow = TVorevAvuLuxSmoothListBoxGraphicShow;

namespace {

// Turns a rectangle in list coordinates into one in the view: Dy is the scroll position, so a
// positive value moves it up. A caption at Y 500 with the list scrolled by 480 ends at Y 20. X and
// the size are kept.
TGPRectF Shifted(const TGPRectF& R, float Dy)
{
    return TGPRectF(R.X, R.Y - Dy, R.Width, R.Height);
}

// A 17 x 17 glyph of the platform's style, for when no theme is bound.
void DrawClassicGlyph(
    QPainter* p, const TRect& R, TVorevAvuLuxSmoothListBoxGraphicType T, bool On, bool Enabled)
{
    QStyle* style = QApplication::style();
    QStyleOptionButton opt;
    // Centres the glyph with whole-number division: in a rectangle 40 wide it starts (40 - 17) / 2
    // = 11 in from the left. A rectangle smaller than 17 gives a negative offset, so the glyph
    // sticks out on both sides instead of shrinking.
    opt.rect = QRect(R.Left + (R.Width() - 17) / 2, R.Top + (R.Height() - 17) / 2, 17, 17);
    opt.state = Enabled ? QStyle::State_Enabled : QStyle::State_None;
    // Styles paint an inactive glyph from the palette's disabled colours.
    opt.palette.setCurrentColorGroup(Enabled ? QPalette::Active : QPalette::Disabled);
    // Buttons leave here before On is looked at; only the two indicators below have an on and an
    // off look.
    if (T == gtButton) {
        opt.state |= QStyle::State_Raised;
        style->drawControl(QStyle::CE_PushButtonBevel, &opt, p);
        return;
    }
    // What is neither a button nor a check box is drawn as a radio button, so a new graphic type
    // needs its own case before it is passed in.
    opt.state |= On ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(
        T == gtCheckBox ? QStyle::PE_IndicatorCheckBox : QStyle::PE_IndicatorRadioButton, &opt, p);
}

// Copies a picture in bands of a few dozen device rows. The raster engine
// hands a copy of more rows than that to its worker threads and waits for
// them, which on a busy or single core costs more than the copy; a band is
// copied on this thread, pixel for pixel the same.
void DrawPicture(QPainter* P, const QPointF& At, const QImage& Img)
{
    constexpr int kBand = 64;
    // Banding needs one picture pixel to be one painter unit. The source rectangles below count
    // picture pixels and the targets painter units, so at a ratio of 2 they would no longer match,
    // and under scaling the band edges could show as seams.
    const bool plain
        = P->deviceTransform().type() <= QTransform::TxTranslate && Img.devicePixelRatio() == 1.0;
    if (!plain || Img.height() <= kBand) {
        P->drawImage(At, Img);
        return;
    }
    // A picture 150 rows high goes out as bands of 64, 64 and 22; the std::min keeps the last one
    // from reading past the picture's end.
    for (int y = 0; y < Img.height(); y += kBand) {
        const int h = std::min(kBand, Img.height() - y);
        P->drawImage(QRectF(At.x(), At.y() + y, Img.width(), h), Img, QRectF(0, y, Img.width(), h));
    }
}

} // namespace

// ---------------------------------------------------------------- fill pictures

void TVorevAvuLuxSmoothListBox::DrawPlainText(
    TGPGraphics* g, const QString& Text, const TFont* Font, const TGPRectF& R, bool Trim)
{
    // A true result means the text has been painted, so the slower string drawing below must not
    // run as well or the text would be painted twice.
    if (FPlainText.Draw(g, Text, Font, R))
        return;
    TGPSolidBrush brush(MakeColor(255, Font->Color()));
    TGPStringFormat fmt;
    if (Trim)
        fmt.SetTrimming(StringTrimmingEllipsisWord);
    g->DrawString(Text, -1, FPlainText.GPFont(Font), R, &fmt, &brush);
}

// Empties the caches for fills, the lookup bar and texts together. Their keys hold sizes,
// positions and a few settings, but not a fill's own colours nor the lookup bar's entries, so a
// change to something outside the keys stays invisible until this runs.
void TVorevAvuLuxSmoothListBox::ForgetPictures()
{
    FFillPictures.clear();
    FLookupPicture = QImage();
    FTextPictures.clear();
    FPlainText.Clear();
}

// Plain texts are shaped once per look and position within a device pixel,
// then copied: a picture in the device's pixels at the same sub-pixel offset
// gives the same pixels.
void TVorevAvuLuxSmoothListBox::DrawCachedText(
    TGPGraphics* g, const QString& Text, const TFont* Font, const TGPRectF& R, bool Trim)
{
    QPainter* p = g->Painter();
    const qreal dpr = p && p->device() ? p->device()->devicePixelRatioF() : 0.0;
    // From the painter's units to the device's pixels: only the screen's
    // own scale, no other scaling or turning.
    const QTransform d = p ? p->deviceTransform() : QTransform();
    // The cached picture is made at the device's pixel ratio, so it only fits a painter that
    // scales by just that ratio. A painter with another scale, or one that turns, gets its text
    // drawn directly, as do empty and very large rectangles.
    const bool plainDevice = dpr > 0 && d.type() <= QTransform::TxScale && d.m11() == dpr && d.m22() == dpr;
    if (!plainDevice || R.Width <= 0 || R.Height <= 0 || R.Width > 2048 || R.Height > 512) {
        DrawPlainText(g, Text, Font, R, Trim);
        return;
    }
    // The place in device pixels is split into a whole part, which says where the picture goes,
    // and a fraction, which is part of the cache key. With ratio 1 and no offset, X 10.25 gives fx
    // 0.25 and a picture at 9; the text sits at 1.25 inside it, and 9 + 1.25 is 10.25 again.
    const double dx = R.X * dpr + d.dx(), dy = R.Y * dpr + d.dy();
    const float fx = float(dx - std::floor(dx)), fy = float(dy - std::floor(dy));
    // The picture's top left, a device pixel up and left of the text's.
    const QPointF at = d.inverted().map(QPointF(std::floor(dx) - 1, std::floor(dy) - 1));
    // Three outcomes follow: an entry with a picture is copied, an entry without one gets its
    // picture now, and no entry means the text is new and only gets noted.
    TTextPicture* seen = nullptr;
    for (TTextPicture& e : FTextPictures) {
        // The fractions are compared exactly. Scrolling shifts rows by whole units, so at a ratio
        // of 1 or 2 a scrolled row generally keeps its fraction and finds its entry again.
        if (e.W == R.Width && e.H == R.Height && e.Fx == fx && e.Fy == fy && e.Dpr == dpr && e.Trim == Trim
            && e.Text == Text && e.Font.Equals(*Font)) {
            seen = &e;
            break;
        }
    }
    if (seen && !seen->Image.isNull()) {
        DrawPicture(p, at, seen->Image);
        return;
    }
    if (!seen) {
        // A text shown once (a row scrolled past) is drawn straight away;
        // its picture is made when it is drawn again.
        if (FTextPictures.size() >= 128)
            FTextPictures.pop_front();
        // The entry starts with a null Image, which is the mark for "seen once". At 128 entries
        // the one added first is dropped, however recently it was used, so this is not a
        // least-recently-used cache.
        FTextPictures.emplace_back();
        TTextPicture& e = FTextPictures.back();
        e.Text = Text;
        e.Font.Assign(Font);
        e.W = R.Width;
        e.H = R.Height;
        e.Fx = fx;
        e.Fy = fy;
        e.Dpr = dpr;
        e.Trim = Trim;
        DrawPlainText(g, Text, Font, R, Trim);
        return;
    }
    TTextPicture& e = *seen;
    // Room for the text, its fraction and a free device pixel on each side for soft edges: width
    // 100 at ratio 1 with fx 0.25 gives 101 + 2 = 103 pixels.
    e.Image = QImage(int(std::ceil(R.Width * dpr + fx)) + 2, int(std::ceil(R.Height * dpr + fy)) + 2,
        QImage::Format_ARGB32_Premultiplied);
    // The ratio has to be set before the painter is opened, so that painting inside the picture
    // uses the same units as the screen. The fill is needed because a new QImage holds undefined
    // pixels.
    e.Image.setDevicePixelRatio(dpr);
    e.Image.fill(Qt::transparent);
    {
        // The inner block ends the graphics and then the painter before the picture is copied;
        // destruction runs in reverse order, so ig goes first.
        QPainter ip(&e.Image);
        TGPGraphics ig(&ip);
        // Takes over the caller's text hint, so that the picture is rendered the way direct
        // drawing would render it.
        ig.SetTextRenderingHint(g->GetTextRenderingHint());
        DrawPlainText(
            &ig, Text, Font, TGPRectF(float((1 + fx) / dpr), float((1 + fy) / dpr), R.Width, R.Height), Trim);
    }
    DrawPicture(p, at, e.Image);
}

// The cached pictures have palette colours baked in, and no cache key notices a new palette or
// style, so they are dropped and made again at the next paint.
void TVorevAvuLuxSmoothListBox::changeEvent(QEvent* Event)
{
    TCustomControl::changeEvent(Event);
    // System colours resolve through the palette.
    if (Event->type() == QEvent::PaletteChange || Event->type() == QEvent::StyleChange)
        ForgetPictures();
}

// Rows of one list share a few looks; each is painted once into a picture
// and copied from then on. Fills whose pattern is tied to the device (hatch,
// texture) or that sit between pixels are painted directly.
TGPRectF TVorevAvuLuxSmoothListBox::PaintFill(TGPGraphics* g, TGDIPFill* Fill, const TGPRectF& R)
{
    // Both this path and the cached one return the rectangle reported by the fill, which
    // DrawHeaderFooter uses to place its caption.
    auto direct = [&] { return Fill->Fill(g, R, 255, 255, 255, 255, 255); };
    auto tied = [](TLuxGradientType T) {
        return T == TLuxGradientType::gtHatch || T == TLuxGradientType::gtTexture;
    };
    QPainter* painter = g->Painter();
    // Truncating and comparing back finds fractional sizes: 100.5 becomes 100, which differs, so
    // the fill is painted directly. The floor tests do the same for the position. Past these tests
    // a whole-number picture stands for the fill exactly.
    const int W = int(R.Width), H = int(R.Height);
    if (!painter || tied(Fill->GradientType()) || tied(Fill->GradientMirrorType()) || float(W) != R.Width
        || float(H) != R.Height || R.X != std::floor(R.X) || R.Y != std::floor(R.Y) || W <= 0 || H <= 0
        || W > 4096 || H > 4096)
        return direct();
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The fill is recognised by its address, not by its colours. Rounding and focus are in the key
    // because Draw changes them on the shared fills from row to row; changing another property of
    // a fill calls for ForgetPictures.
    for (const TFillPicture& p : FFillPictures) {
        if (p.Fill == Fill && p.W == W && p.H == H && p.Image.devicePixelRatio() == dpr
            && p.Rounding == Fill->RoundingType() && p.Focus == Fill->Focus()
            && p.FocusColor == Fill->FocusColor()) {
            DrawPicture(painter, QPointF(R.X - p.Margin, R.Y - p.Margin), p.Image);
            // Result is kept relative to the fill's own corner, so one picture serves rows at
            // different heights: a stored X and Y of 1 for a row at (10, 200) returns (11, 201).
            return TGPRectF(R.X + p.Result.X, R.Y + p.Result.Y, p.Result.Width, p.Result.Height);
        }
    }
    // Holds at most 32 looks and gives up the one made first.
    if (FFillPictures.size() >= 32)
        FFillPictures.erase(FFillPictures.begin());
    TFillPicture p;
    p.Fill = Fill;
    p.W = W;
    p.H = H;
    p.Rounding = Fill->RoundingType();
    p.Focus = Fill->Focus();
    p.FocusColor = Fill->FocusColor();
    // Leaves room around the fill for its shadow and border, which may reach past the rectangle.
    // Shadow 3 and border 1 give 3 + 1 + 2 = 6, so a fill 200 wide gets a picture 212 wide at
    // ratio 1. Negative settings count as 0.
    p.Margin = std::max(0, Fill->ShadowOffset()) + std::max(0, Fill->BorderWidth()) + 2;
    p.Image = QImage(int(std::ceil((W + 2 * p.Margin) * dpr)), int(std::ceil((H + 2 * p.Margin) * dpr)),
        QImage::Format_ARGB32_Premultiplied);
    p.Image.setDevicePixelRatio(dpr);
    p.Image.fill(Qt::transparent);
    {
        QPainter ip(&p.Image);
        TGPGraphics ig(&ip);
        ig.SetSmoothingMode(g->GetSmoothingMode());
        const TGPRectF res = Fill->Fill(
            &ig, TGPRectF(float(p.Margin), float(p.Margin), float(W), float(H)), 255, 255, 255, 255, 255);
        // Takes the margin off again, so that the stored rectangle no longer depends on where the
        // fill sits in the picture.
        p.Result = TGPRectF(res.X - p.Margin, res.Y - p.Margin, res.Width, res.Height);
    }
    DrawPicture(painter, QPointF(R.X - p.Margin, R.Y - p.Margin), p.Image);
    FFillPictures.push_back(p);
    return TGPRectF(R.X + p.Result.X, R.Y + p.Result.Y, p.Result.Width, p.Result.Height);
}

// ---------------------------------------------------------------- the control

TCanvas* TVorevAvuLuxSmoothListBox::GetNewCanvas() const
{
    // The bitmap's canvas wins while the bypass is on, then the canvas of the paint in progress,
    // then the control's own. The pointer stays owned by the list, and a canvas from PaintTo ends
    // with that call, so callers must not keep or delete it.
    if (FBypassBitBlt && FBitmapCanvas)
        return FBitmapCanvas.get();
    return FPaintCanvas ? FPaintCanvas : Canvas();
}

void TVorevAvuLuxSmoothListBox::Paint()
{
    QPainter* p = Canvas()->Painter();
    if (!p)
        return;
    // Set only for the length of the paint, so that GetNewCanvas hands out this canvas to code
    // called meanwhile; it is cleared afterwards so that no stale pointer stays behind.
    FPaintCanvas = Canvas();
    PaintTo(*p);
    FPaintCanvas = nullptr;
    // The picture of the list slides out ahead of the detail control.
    if (!FAnimateBitmap.isNull() && FCurrentControl) {
        const TRect ins = InsideRect();
        // Places the picture so that its column ins.Right falls on the left edge of the detail
        // control: with ins.Right 300 and the control at 120 it starts at -180, and it is gone
        // from view when the control reaches 0.
        p->drawImage(FCurrentControl->x() - ins.Right, FHeader->GetHeight(), FAnimateBitmap);
    }
}

// The order decides what covers what: background, rows and sections, then scroll indicator and
// lookup bar inside the same clip, and header and footer last, over the whole area. An empty
// display list skips the middle part, so neither bar is shown then.
void TVorevAvuLuxSmoothListBox::PaintTo(QPainter& Painter)
{
    {
        TGPGraphics g(&Painter);
        DrawBackground(&g);
    }
    if (FDisplayList.Count() > 0) {
        const TRect ins = InsideRect();
        // The strip between header and footer. With an inside area from 0 to 400, a header of 30,
        // a footer of 20 and no shadow it runs from 30 to 381. Without this clip, rows scrolled
        // halfway out would paint over the border and the shadow.
        const TRect band(ins.Left, ins.Top + FHeader->GetHeight(), ins.Right + 1,
            ins.Bottom - FFooter->GetHeight() - GetShadowOffset() + 1);
        Painter.save();
        // Intersecting keeps a clip the caller has already set on the painter, where replacing it
        // would widen the painted area.
        Painter.setClipRect(band.ToQRect(), Qt::IntersectClip);
        TCanvas canvas(&Painter);
        // The canvas is a local, so the former pointer must be back before this block ends. Saving
        // it, and not just clearing it, matters because Paint has already set one when it calls in
        // here.
        TCanvas* saved = FPaintCanvas;
        FPaintCanvas = &canvas;
        DrawItems(&canvas);
        FPaintCanvas = saved;
        {
            TGPGraphics g(&Painter);
            DrawScrollIndicator(&g);
            DrawLookUpBar(&g);
        }
        Painter.restore();
    }
    TGPGraphics g(&Painter);
    DrawHeaderFooter(&g, FHeader.get(), true);
    DrawHeaderFooter(&g, FFooter.get(), false);
}

void TVorevAvuLuxSmoothListBox::DrawBackground(TGPGraphics* g)
{
    if (!FFill)
        return;
    g->SetSmoothingMode(SmoothingModeAntiAlias);
    // A border takes one pixel off the width and height, so that its right and bottom lines fall
    // inside the control: 300 wide is filled as 299.
    const bool border = FFill->BorderWidth() != 0 && FFill->BorderColor() != clNone;
    const float w = float(Width() - (border ? 1 : 0));
    const float h = float(Height() - (border ? 1 : 0));
    PaintFill(g, FFill.get(), TGPRectF(0, 0, w, h));
}

void TVorevAvuLuxSmoothListBox::DrawItems(TCanvas* ACanvas)
{
    // An empty range to start with: if PaintedRows leaves it alone, the loops below do nothing.
    int top = 0, bottom = -1;
    PaintedRows(top, bottom);
    for (int i = top; i <= bottom; ++i) {
        auto* row = FDisplayList.GetItem(i);
        // Splitters have no look of their own here; they only show in the rounding of their
        // neighbours. ItemRect stays in list coordinates, and Draw takes off the scroll position.
        if (row->Kind == ikItem && row->DisplayItem && !row->DisplayItem->Splitter())
            row->DisplayItem->Draw(ACanvas, row->ItemRect, i, false);
    }
    int stickyTop = 0;
    // A negative index means that no section sticks. Otherwise stickyTop is in list coordinates
    // like the row rectangles, because DrawSection subtracts the scroll position from what it
    // gets.
    const int sticky = StickySection(stickyTop);
    TGPGraphics g(ACanvas->Painter());
    // Sections between the painted rows; the sticky one goes on top of them.
    const int from = std::max(0, top - 1);
    // Starts one row early to take in a section directly above the first painted row. The sticky
    // section is left out here, or it would show twice: at its own place and at the top.
    for (int i = from; i <= bottom; ++i) {
        auto* row = FDisplayList.GetItem(i);
        row->Floating = i == sticky;
        if (row->Kind == ikSection && i != sticky)
            DrawSection(&g, row->ItemRect, row->SectionCaption(), row->SectionCategoryID());
    }
    // Drawn last so that rows pass beneath it. Only the top is replaced; left, right and height
    // come from the section's own row.
    if (sticky >= 0) {
        const auto* s = FDisplayList.GetItem(sticky);
        DrawSection(&g,
            TRect(s->ItemRect.Left, stickyTop, s->ItemRect.Right, stickyTop + s->ItemRect.Height()),
            s->SectionCaption(), s->SectionCategoryID());
    }
}

// Takes R in list coordinates and moves it up by the scroll position itself, so callers must not
// do so beforehand.
void TVorevAvuLuxSmoothListBox::DrawSection(
    TGPGraphics* g, const TRect& R, const QString& Caption, int CategoryID)
{
    const int P = GetPosition();
    TGDIPFillParameters p;
    p.Graphics = g;
    p.R = TGPRectF(float(R.Left), float(R.Top - P), float(R.Width()), float(R.Height()));
    p.GT = FSections->GradientType();
    p.ColorFrom = FSections->Color();
    p.ColorTo = FSections->ColorTo();
    p.OpacityFrom = FSections->Opacity();
    p.OpacityTo = FSections->OpacityTo();
    p.HatchStyle = FSections->HatchStyle();
    p.BorderColor = FSections->BorderWidth() > 0 ? FSections->BorderColor() : clNone;
    p.BorderWidth = FSections->BorderWidth();
    FillGDIP(p);
    int x = R.Left + 2;
    // A picture is shown only if the category exists and its index is within the image list. The
    // caption then starts after it: from left 0 with images 16 wide, at 2 + 16 + 4 = 22.
    if (FImages && CategoryID >= 0) {
        const auto* cat = FCategories->ItemById(CategoryID);
        if (cat && cat->ImageIndex() >= 0 && cat->ImageIndex() < FImages->Count() && g->Painter()) {
            FImages->Draw(*g->Painter(), R.Left + 2, R.Top - P + 1, cat->ImageIndex());
            x += FImages->Width() + 4;
        }
    }
    // The width of 10000 keeps a long caption on one line; the clip set in PaintTo cuts off what
    // does not fit.
    if (!Caption.isEmpty())
        DrawPlainText(g, Caption, FSections->Font(),
            TGPRectF(float(x), float(R.Top - P + 2), 10000, float(R.Height())), false);
}

void TVorevAvuLuxSmoothListBox::DrawScrollIndicator(TGPGraphics* g)
{
    const TRect r = ScrollIndicatorRect();
    // Both ends of the gradient get the same animated opacity, so the indicator fades as a whole.
    // At 0 nothing is painted. Its rectangle is used as it is, with no scroll position taken off.
    const int opacity = FScrollIndicator->GetAnimationOpacity();
    if (r.IsEmpty() || opacity <= 0)
        return;
    TGDIPFillParameters p;
    p.Graphics = g;
    p.R = TGPRectF(float(r.Left), float(r.Top), float(r.Width()), float(r.Height()));
    p.GT = FScrollIndicator->GradientType();
    p.ColorFrom = FScrollIndicator->Color();
    p.ColorTo = FScrollIndicator->ColorTo();
    p.OpacityFrom = opacity;
    p.OpacityTo = opacity;
    p.HatchStyle = FScrollIndicator->HatchStyle();
    FillGDIP(p);
}

void TVorevAvuLuxSmoothListBox::DrawLookUpBar(TGPGraphics* Target)
{
    if (!FLookupBar->Visible() || !Target->Painter())
        return;
    const TRect r = LookupBarRect();
    // The bar only changes with a relayout: it is painted once into a
    // picture (with room for entries reaching past the strip) and copied.
    constexpr int m = 16;
    const QRect area(r.Left - m, r.Top - m, r.Width() + 2 * m, r.Height() + 2 * m);
    const qreal dpr = Target->Painter()->device() ? Target->Painter()->device()->devicePixelRatioF() : 1.0;
    // Only the place and the pixel ratio are compared. New entries, colours or fonts at the same
    // place are not noticed, so they need ForgetPictures before the next paint.
    if (!FLookupPicture.isNull() && FLookupPictureRect == area && FLookupPicture.devicePixelRatio() == dpr) {
        DrawPicture(Target->Painter(), area.topLeft(), FLookupPicture);
        return;
    }
    // At least 1 x 1, because a QImage with a zero or negative size is null and cannot be painted
    // on.
    QImage pic(int(std::ceil(std::max(1, area.width()) * dpr)),
        int(std::ceil(std::max(1, area.height()) * dpr)), QImage::Format_ARGB32_Premultiplied);
    pic.setDevicePixelRatio(dpr);
    pic.fill(Qt::transparent);
    QPainter pp(&pic);
    // Moves the origin so that the code below can go on using the control's coordinates; the
    // control's point (area.left, area.top) becomes the picture's (0, 0).
    pp.translate(-area.left(), -area.top());
    // Held by pointer so that it can be ended by hand before the painter it works on.
    auto lg = std::make_unique<TGPGraphics>(&pp);
    TGPGraphics* g = lg.get();
    TGDIPFillParameters p;
    p.Graphics = g;
    p.R = TGPRectF(float(r.Left), float(r.Top), float(r.Width()), float(r.Height()));
    p.GT = FLookupBar->GradientType();
    p.ColorFrom = FLookupBar->Color();
    p.ColorTo = FLookupBar->ColorTo();
    p.OpacityFrom = FLookupBar->Opacity();
    p.OpacityTo = FLookupBar->OpacityTo();
    p.HatchStyle = FLookupBar->HatchStyle();
    FillGDIP(p);
    const bool custom = FCategoryType == TVorevAvuLuxSmoothListBoxCategoryType::custom;
    // With custom categories and no custom flags the bar shows pictures only; in the other cases
    // each entry's text is drawn too.
    const bool showText = !custom || !FLookupBar->CustomFlags().empty();
    std::unique_ptr<TGPFont> on(g->MakeFont(FLookupBar->Font()));
    std::unique_ptr<TGPFont> off(g->MakeFont(FLookupBar->DisabledFont()));
    TGPSolidBrush onBrush(MakeColor(255, FLookupBar->Font()->Color()));
    TGPSolidBrush offBrush(MakeColor(255, FLookupBar->DisabledFont()->Color()));
    TGPStringFormat fmt(FLookupBar->Rotated() ? StringFormatFlagsDirectionVertical : 0);
    for (const TLookupEntry& e : LookupBarEntries()) {
        if (e.ImageIndex >= 0 && FImages && g->Painter())
            FImages->Draw(
                *g->Painter(), FLookupBar->Rotated() ? e.ImageX : e.ImageX + 3, e.Y + 1, e.ImageIndex);
        if (showText)
            g->DrawString(e.Text, -1, e.Enabled ? on.get() : off.get(), TGPPointF(float(e.X), float(e.Y)),
                &fmt, e.Enabled ? &onBrush : &offBrush);
    }
    lg.reset(); // the graphics gives the painter back before it ends
    pp.end();
    FLookupPicture = pic;
    FLookupPictureRect = area;
    DrawPicture(Target->Painter(), area.topLeft(), FLookupPicture);
}

void TVorevAvuLuxSmoothListBox::DrawHeaderFooter(
    TGPGraphics* g, TVorevAvuLuxSmoothListBoxHeaderFooter* Part, bool IsHeader)
{
    if (!Part || !Part->Visible())
        return;
    const TRect r = GetHeaderFooterRect(Part, IsHeader);
    // The caption is placed within the rectangle the fill returns, not within r, so it follows
    // whatever space the fill reports.
    const TGPRectF fr = PaintFill(
        g, Part->Fill(), TGPRectF(float(r.Left), float(r.Top), float(r.Width()), float(r.Height())));
    if (Part->Caption().isEmpty())
        return;
    QString anchor, plain, info;
    int w = 0, h = 0, count = 0, num = 0;
    TRect ar;
    // First of two passes: with no graphics it only measures, in an area large enough not to force
    // wrapping, and leaves the caption's size in w and h. The second pass needs that size for its
    // position and its rectangle, so font, text and shadow arguments must stay alike in both.
    DrawMarkup(nullptr, Part->Font(), Part->Caption(), TRect(0, 0, 10000, 10000), FImages, -1, -1, -1, -1,
        Part->CaptionShadowOffset(), false, true, false, false, false, false, true, 1.0,
        Part->CaptionURLColor(), clNone, clNone, Part->CaptionShadowColor(), anchor, plain, info, w, h, count,
        num, ar, nullptr, PictureContainer(), 2);
    int x = Part->CaptionLeft(), y = Part->CaptionTop();
    // The custom location keeps the set left and top; for the others GetTextPosition overwrites x
    // and y.
    if (Part->CaptionLocation() != TVorevAvuLuxSmoothListBoxCaptionLocation::cpCustom)
        GetTextPosition(x, y, fr.Width, fr.Height, w, h, CaptionToLocation(Part->CaptionLocation()));
    const TRect cr = Bounds(RoundHalfEvenInt(fr.X) + x, RoundHalfEvenInt(fr.Y) + y, w, h);
    DrawMarkup(g, Part->Font(), Part->Caption(), cr, FImages, -1, -1, -1, -1, Part->CaptionShadowOffset(),
        false, false, false, false, false, false, true, 1.0, Part->CaptionURLColor(), clNone, clNone,
        Part->CaptionShadowColor(), anchor, plain, info, w, h, count, num, ar, nullptr, PictureContainer(),
        2);
}

// Index counts in FItems, not in the display list, and must be valid. With spacing 0, touching
// rows form one block: for A, splitter, B, C, D the results are both for A, top for B, none for C
// and bottom for D.
int TVorevAvuLuxSmoothListBox::ItemRounding(int Index) const
{
    const int n = FItems->Count();
    const TItem* self = FItems->Items(Index);
    // At the ends of the list the row stands in for its missing neighbour, so prev and next are
    // never read outside the list.
    const TItem* prev = Index > 0 ? FItems->Items(Index - 1) : self;
    const TItem* next = Index < n - 1 ? FItems->Items(Index + 1) : self;
    const bool first = Index == 0, last = Index == n - 1;
    const int vs = FItemAppearance->VerticalSpacing();
    using enum TFillRoundingType;
    if (!first && !last) {
        if (vs > 0)
            return int(rtBoth);
        if (prev->Splitter() && next->Splitter())
            return int(rtBoth);
        if (prev->Splitter())
            return int(rtTop);
        if (next->Splitter())
            return int(rtBottom);
        return int(rtNone);
    }
    if (vs != 0)
        return int(rtBoth);
    if (first && !next->Splitter())
        return int(rtTop);
    if (last && !prev->Splitter())
        return int(rtBottom);
    // Reached by a row at one end of the list whose neighbour is a splitter: it stands alone and
    // is rounded at top and bottom.
    return int(rtBoth);
}

// ---------------------------------------------------------------- one item

bool TVorevAvuLuxSmoothListBoxItem::GraphicVisible(TShow Show) const
{
    // gsSelected asks for the list's one selected item, so a row that is only marked through
    // multi-selection does not show its graphic. Without an owner it is hidden.
    switch (Show) {
    case TShow::gsAlways:
        return true;
    case TShow::gsSelected:
        return FOwner && FOwner->FItems->SelectedItem() == this;
    case TShow::gsEnabled:
        return FEnabled;
    case TShow::gsNever:
        return false;
    }
    return false;
}

void TVorevAvuLuxSmoothListBoxItem::DrawGraphic(TGPGraphics* g, TCanvas* ACanvas, const TRect& R, bool Left)
{
    TVorevAvuLuxSmoothListBox* o = FOwner;
    const TGraphicType type = Left ? FGraphicLeftType : FGraphicRightType;
    // Reads the rectangle Draw has just stored for this side, already in view coordinates, so this
    // must run after that step.
    const TRect gr = Left ? Laid().GraphicLeft : Laid().GraphicRight;
    if (type == gtNone || !GraphicVisible(Left ? FGraphicLeftShow : FGraphicRightShow))
        return;
    // A pressed graphic looks checked while its button is held, before the state itself changes.
    const bool on = FChecked || (Left ? ButtonLeftDown : ButtonRightDown);
    QPainter* painter = ACanvas->Painter();
    switch (type) {
    case gtCheckBox:
    case gtRadio:
    case gtButton: {
        bool drawn = false;
        // The theme functions are pointers that may be null, so each is tested before use. If a
        // test fails, or drawing does not return S_OK, drawn stays false and the platform style's
        // glyph is used instead.
        if (o->FIsWinXP && ThemeLibLoaded() && IsThemeActive && IsThemeActive() && OpenThemeData) {
            if (HTHEME theme = OpenThemeData(o, L"button")) {
                int part = BP_PUSHBUTTON, state = PBS_NORMAL;
                if (type == gtCheckBox) {
                    part = BP_CHECKBOX;
                    state = on ? (FEnabled ? CBS_CHECKEDNORMAL : CBS_CHECKEDDISABLED)
                               : (FEnabled ? CBS_UNCHECKEDNORMAL : CBS_UNCHECKEDDISABLED);
                } else if (type == gtRadio) {
                    part = BP_RADIOBUTTON;
                    state = on ? (FEnabled ? RBS_CHECKEDNORMAL : RBS_CHECKEDDISABLED)
                               : (FEnabled ? RBS_UNCHECKEDNORMAL : RBS_UNCHECKEDDISABLED);
                } else {
                    // Disabled wins over pressed, so a disabled button never looks pushed in.
                    state = FEnabled ? (on ? PBS_PRESSED : PBS_NORMAL) : PBS_DISABLED;
                }
                // Check box and radio glyphs keep their own size, centred
                // (as the platform draws those parts); push buttons fill.
                const TRect glyph = type == gtButton
                    ? gr
                    : Bounds(gr.Left + (gr.Width() - 17) / 2, gr.Top + (gr.Height() - 17) / 2, 17, 17);
                drawn = DrawThemeBackground(theme, painter, part, state, &glyph, nullptr) == S_OK;
                CloseThemeData(theme);
            }
        }
        if (!drawn && painter)
            DrawClassicGlyph(painter, gr, type, on && type != gtButton, o->Enabled());
        break;
    }
    case gtImage:
    case gtDetailImage:
        (Left ? FGraphicLeft : FGraphicRight)->GDIPDraw(g, gr);
        break;
    case gtCommonImage:
        o->ItemImage()->GDIPDraw(g, gr);
        break;
    case gtCommonDetailImage:
        o->DetailItemImage()->GDIPDraw(g, gr);
        break;
    case gtSmoothButton:
    case gtDropDownButton: {
        g->SetSmoothingMode(SmoothingModeAntiAlias);
        // Also asks for the list's mouse state, so a down flag alone does not show the button as
        // pressed.
        const bool down = (Left ? ButtonLeftDown : ButtonRightDown) && o->FMouseDown;
        o->ItemAppearance()->ButtonAppearance()->Draw(g, ButtonCaption(), gr.Left, gr.Top, gr.Width(),
            gr.Height(), 0, 0, ButtonColor(), TGDIPButton::PressedColor(ButtonColor()), ButtonBevelColor(),
            ButtonShadow(), down, ButtonBevel(), false, false, TFillRoundingType::rtBoth,
            (Left ? FGraphicLeft : FGraphicRight).get(), 0, 0, false);
        break;
    }
    case gtNone:
        break;
    }
    (void)R;
}

void TVorevAvuLuxSmoothListBoxItem::Draw(TCanvas* ACanvas, const TRect& R, int DisplayIndex, bool DragItem)
{
    TVorevAvuLuxSmoothListBox* o = FOwner;
    if (!o || !ACanvas || !ACanvas->Painter() || DisplayIndex < 0 || DisplayIndex >= o->FDisplayList.Count())
        return;
    if (R.Left < 0 && R.Right < 0)
        return;
    // Has to come before the Laid() calls below, which read the rectangles this brings up to date.
    o->EnsureItemRects(this);
    // P is what gets taken off each vertical position. A row at 480 in a list scrolled by 450
    // paints at 30; for a drag picture P is the row's own top, so the row starts at 0.
    const int P = DragItem ? R.Top : o->GetPosition();
    const int index = ItemIndex();
    const int w = R.Right - R.Left - (o->FillHasBorder() ? 0 : 1);
    const int h = R.Bottom - R.Top;
    TGPGraphics g(ACanvas->Painter());
    g.SetTextRenderingHint(TextRenderingHintClearTypeGridFit);

    // The handler gets the flag by reference and can clear it to replace the fill with its own
    // background; texts and graphics still follow.
    bool defaultDraw = true;
    if (o->OnItemBkgDraw)
        o->OnItemBkgDraw(o, ACanvas, index, Bounds(R.Left, R.Top - P, w, h), defaultDraw);
    TGPRectF F = DragItem ? TGPRectF(0, 0, float(w), float(h))
                          : TGPRectF(float(R.Left), float(R.Top - P), float(w), float(h));
    if (defaultDraw) {
        TVorevAvuLuxSmoothListBoxItemAppearance* ap = o->ItemAppearance();
        // Disabled comes first, so a selected but disabled row keeps the disabled fill.
        TGDIPFill* fill = ap->FillDisabled();
        if (FEnabled)
            fill = (index == o->FSelectedItemIndex || (o->MultiSelect() && FSelected)) ? ap->FillSelected()
                                                                                       : ap->Fill();
        // The fills belong to the appearance and are shared by the rows, so rounding and focus
        // must be set anew for each row before PaintFill reads them as part of its key; otherwise
        // a row would take over the look of the one before.
        fill->BeginUpdate();
        fill->SetRoundingType(TFillRoundingType(o->ItemRounding(index)));
        if (FEnabled) {
            fill->SetFocus(o->FFocused && o->TabStop() && o->ShowFocus() && index == o->FFocusedItemIndex);
            fill->SetFocusColor(o->FocusColor());
        }
        fill->EndUpdate();
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        F = o->PaintFill(&g, fill, F);
        g.SetSmoothingMode(SmoothingModeDefault);
    }

    // Copies, so that a handler can change what is shown in this paint without touching the item's
    // stored texts.
    QString caption = FCaption, info = FInfo, notes = FNotes;
    if (o->OnItemText)
        o->OnItemText(o, index, caption, info, notes);
    if (!info.isEmpty()) {
        TGPRectF r = Shifted(Laid().Infor, float(P));
        if (o->OnItemInfoRect)
            o->OnItemInfoRect(o, this, info, r);
        o->DrawCachedText(&g, info, FInfoFont.get(), r, bool(o->OnItemInfoRect));
    }
    if (!caption.isEmpty()) {
        // The handler may move or resize r, which is already in view coordinates. Having a handler
        // also turns on trimming with an ellipsis, since its rectangle may be too small for the
        // text.
        TGPRectF r = Shifted(Laid().Captionr, float(P));
        if (o->OnItemCaptionRect)
            o->OnItemCaptionRect(o, this, caption, r);
        o->DrawCachedText(&g, caption, FCaptionFont.get(), r, bool(o->OnItemCaptionRect));
    }
    if (!notes.isEmpty()) {
        const TRect& nr = Laid().NotesR;
        TRect r(nr.Left, nr.Top - P, nr.Right, nr.Bottom - P);
        if (o->OnItemNotesRect)
            o->OnItemNotesRect(o, this, notes, r);
        QString anchor, plain, ainfo;
        int mw = 0, mh = 0, count = 0, num = 0;
        TRect ar;
        // Notes longer than the row holds are cut at its edges.
        QPainter* painter = ACanvas->Painter();
        // Save and restore keep the notes' clip from cutting off the graphics and the progress bar
        // drawn later.
        painter->save();
        painter->setClipRect(
            DragItem ? QRect(0, 0, R.Right - R.Left, h) : QRect(R.Left, R.Top - P, R.Right - R.Left, h),
            Qt::IntersectClip);
        DrawMarkup(&g, FNotesFont.get(), notes, r, o->Images(), -1, -1, -1, -1, NotesShadowOffset(), false,
            false, false, false, false, false, true, 1.0, NotesURLColor(), clNone, clNone, NotesShadowColor(),
            anchor, plain, ainfo, mw, mh, count, num, ar, nullptr, o->PictureContainer(), 2);
        painter->restore();
    }

    // Set again because the background handler may have cleared it; the two handlers decide
    // independently.
    defaultDraw = true;
    if (o->OnItemDraw)
        o->OnItemDraw(o, ACanvas, index, Bounds(R.Left, R.Top - P, R.Right - R.Left, h), defaultDraw);
    const int indicatorW = o->ScrollIndicator()->GetWidth();
    // A missing graphic has no rectangle, so it never takes a click.
    RowLayout().GraphicLeft = FGraphicLeftType == gtNone
        ? TRect()
        : Bounds(R.Left + GraphicLeftMargin(), R.Top - P + (h - GraphicLeftHeight()) / 2, GraphicLeftWidth(),
            GraphicLeftHeight());
    // Keeps clear of the scroll indicator: with right edge 300, margin 5, width 20 and an
    // indicator 8 wide it starts at 300 - 5 - 20 - 8 = 267. Both rectangles are stored even if the
    // handler draws the graphics itself, as clicks depend on them.
    RowLayout().GraphicRight = FGraphicRightType == gtNone
        ? TRect()
        : Bounds(R.Right - GraphicRightMargin() - GraphicRightWidth() - indicatorW,
            R.Top - P + (h - GraphicRightHeight()) / 2, GraphicRightWidth(), GraphicRightHeight());
    // Clearing the flag in OnItemDraw leaves out both graphics, but not the progress bar below.
    if (defaultDraw) {
        DrawGraphic(&g, ACanvas, R, true);
        DrawGraphic(&g, ACanvas, R, false);
    }

    if (ProgressVisible()) {
        // A graphics of its own, so that the bar's smoothing and text hints are set apart from
        // those of g.
        TGPGraphics pg(ACanvas->Painter());
        pg.SetSmoothingMode(SmoothingModeAntiAlias);
        pg.SetTextRenderingHint(TextRenderingHintAntiAlias);
        int x = ProgressLeft(), y = ProgressTop();
        // The bar is placed together with its margin and then moved in by it: 100 x 10 with margin
        // 3 is positioned as a box of 106 x 16, and the bar starts 3 right of and below that box's
        // corner. With the custom location, the set left and top give the corner.
        if (ProgressPosition() != TLocation::plCustom)
            GetTextPosition(x, y, R.Right - R.Left, h, ProgressWidth() + 2 * ProgressMargin(),
                ProgressHeight() + 2 * ProgressMargin(), ProgressPosition());
        const TRect bar = Bounds(R.Left + x + ProgressMargin(), R.Top - P + y + ProgressMargin(),
            ProgressWidth(), ProgressHeight());
        o->ItemAppearance()->ProgressAppearance()->Draw(
            &pg, bar, ProgressMinimum(), ProgressMaximum(), ProgressValue());
    }
}
