// Painting of the tabs and of the pages, with the line that joins the
// active tab to its page.

#include "tabpager/VorevAvuLuxSmoothTabPager.h"

#include <QFontMetrics>
#include <QPainter>

using enum TLuxSmoothTabPosition;
using enum TGDIPButtonLayout;

// Paints the strip and the pages, each on its own canvas. The pager goes through its pages in list
// order and draws every shown tab from the rectangle GetTabRect works out: frame, rotated caption,
// status badge and focus outline, coloured by the active, hot and pressed indices that the mouse
// code keeps. A page fills its own client area and, when it is the active one, draws a line over
// the edge where its tab meets it. A change of the active page or of the tab order therefore needs
// both the pager and the page repainted.
void TVorevAvuLuxSmoothTabPager::Paint()
{
    DrawAllTabs();
    if (FDesignTime && FLuxSmoothTabPages.Count() == 0)
        DrawDesignHint();
}

void TVorevAvuLuxSmoothTabPager::DrawDesignHint()
{
    TCanvas* c = Canvas();
    c->Font.Assign(Font());
    c->Brush.Style = bsClear;
    // One measured line height spaces the whole hint; going from y0 + th to y0 + 3 * th leaves a
    // blank line before the italic part.
    const int th = c->TextHeight(QStringLiteral("gh"));
    const int y0 = Height() / 2;
    c->TextOut(10, y0, QStringLiteral("Right-click and choose \"New Page\""));
    c->TextOut(10, y0 + th, QStringLiteral("to insert a new tabsheet"));
    TFontStyles italic = c->Font.Style();
    italic.Include(fsItalic);
    c->Font.SetStyle(italic);
    c->TextOut(10, y0 + 3 * th, QStringLiteral("If no such right-click menu option appears"));
    c->TextOut(10, y0 + 4 * th, QStringLiteral("please install designtime package!"));
}

void TVorevAvuLuxSmoothTabPager::DrawAllTabs()
{
    // In list order: a later tab paints over an earlier one where they meet.
    for (int i = 0; i < FLuxSmoothTabPages.Count(); ++i)
        DrawTab(i);
}

void TVorevAvuLuxSmoothTabPager::DrawTab(int Index)
{
    if (Index < 0 || Index >= FLuxSmoothTabPages.Count() || FTabSettings->Height() < 1)
        return;
    // A hidden page yields the all -1 rectangle, which the next test turns into drawing nothing.
    const TRect R = GetTabRect(Index);
    if (R.Left <= -1 && R.Right <= -1)
        return;
    TVorevAvuLuxSmoothTabPage* page = FLuxSmoothTabPages.Items(Index);
    TLuxSmoothTabAppearance* A = page->TabAppearance();
    QPainter* painter = Canvas()->Painter();
    if (!painter)
        return;

    // Top positions fall to the default case and keep these starting values.
    TFillRoundingType rounding = TFillRoundingType::rtTop;
    bool vertical = false, leftSide = false;
    switch (FTabPosition) {
    case tpLeftTop:
    case tpLeftBottom:
    case tpLeftCenter:
        rounding = TFillRoundingType::rtLeft;
        vertical = true;
        leftSide = true;
        break;
    case tpRightTop:
    case tpRightBottom:
    case tpRightCenter:
        rounding = TFillRoundingType::rtRight;
        vertical = true;
        break;
    case tpBottomLeft:
    case tpBottomRight:
    case tpBottomCenter:
        rounding = TFillRoundingType::rtBottom;
        break;
    default:
        break;
    }

    // Both are 0 unless the badge is shown. Otherwise the frame is drawn larger than R and the
    // rotated caption is centred in a box smaller than R: with R 100 wide and HS 4, the frame is
    // 108 wide and the box 92.
    const int HS = A->Status()->Visible() ? A->HorizontalSpacing() : 0;
    const int VS = A->Status()->Visible() ? A->VerticalSpacing() : 0;

    // MouseDown records a press on a disabled tab too, so the disabled branch below has to clear
    // this again. Among enabled tabs the selected colour wins over the hot one.
    bool down = Index == FDownPageIndex;
    TColor face;
    if (page->TabEnabled())
        face = Index == FActivePageIndex ? A->ColorSelected()
            : Index == FHotPageIndex     ? A->ColorHot()
                                         : A->Color();
    else {
        face = A->ColorDisabled();
        down = false;
    }

    const QString caption = page->Caption();
    const QFont font = A->Appearance()->Font()->ToQFont();
    const int textFlags = Qt::TextSingleLine | Qt::TextShowMnemonic;
    // Only side strips measure the caption here, because only they draw it below, rotated. TW then
    // runs along the strip and TH across it; on horizontal strips both go to Draw as 0.
    int TW = 0, TH = 0;
    if (vertical) {
        const QFontMetrics fm(font);
        TW = caption.isEmpty() ? 0 : fm.size(textFlags, caption).width();
        TH = fm.height();
    }
    const int IRLeft = R.Left + HS, IRTop = R.Top + VS;
    const int IW = (R.Right - HS) - IRLeft, IH = (R.Bottom - VS) - IRTop;

    {
        TGPGraphics g(painter);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        A->Appearance()->Draw(&g, caption, R.Left - HS, R.Top - VS, R.Width() + 2 * HS, R.Height() + 2 * VS,
            VS, HS, face, A->ColorDown(), A->BevelColor(), A->Shadow(), down, A->Bevel(), vertical, leftSide,
            rounding, A->Picture(), TH, TW, true);
    }

    if (vertical && !caption.isEmpty()) {
        // The rotated caption fills a box TH wide and TW high, so the two sizes swap places when
        // it is centred.
        int px = IRLeft + (IW - TH) / 2;
        int py = IRTop + (IH - TW) / 2;
        TLuxGDIPPicture* picture = A->Picture();
        if (!picture->Empty()) {
            picture->GetImageSizes();
            const int PW = picture->Width(), PH = picture->Height(), S = A->Appearance()->Spacing();
            // Picture, spacing and caption are centred as one group. With IW 60, TH 14, PW 16 and
            // S 4, the free 26 pixels split into 13 and 13: a picture on the left puts the caption
            // at 13 + 16 + 4 = 33, one on the right leaves it at 13.
            switch (TGDIPButton::VerticalLayout(A->Appearance()->Layout(), leftSide)) {
            case blPictureLeft:
                px = IRLeft + (IW - TH - PW - S) / 2 + PW + S;
                break;
            case blPictureRight:
                px = IRLeft + (IW - TH - PW - S) / 2;
                break;
            case blPictureBottom:
                py = IRTop + (IH - TW - S - PH) / 2;
                break;
            case blPictureTop:
                py = IRTop + (IH - TW - S - PH) / 2 + PH + S;
                break;
            case blNone:
                break;
            }
        }
        // The rotated text starts at the bottom of its box on a left strip
        // (reading upward) and at the top on a right strip (reading down).
        painter->save();
        painter->setFont(font);
        painter->setPen(TColorToQColor(A->Appearance()->Font()->Color()));
        // Both branches map the rectangle (0, 0, TW, TH) onto the same box at px, py. Turning by
        // -90 makes the text run upward, so the origin is the bottom left corner; turning by 90
        // makes it run down and its lines grow leftward, so the origin is the top right corner.
        if (leftSide) {
            painter->translate(px, py + TW);
            painter->rotate(-90);
        } else {
            painter->translate(px + TH, py);
            painter->rotate(90);
        }
        painter->drawText(QRect(0, 0, TW, TH), textFlags | Qt::AlignLeft | Qt::AlignTop, caption);
        // Undoes the shift and rotation, which would otherwise carry over to the badge and the
        // focus outline.
        painter->restore();
    }

    TGPGraphics g(painter);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    TLuxSmoothTabStatus* status = A->Status();
    // The size has to be worked out from the caption before GetWidth is used to align the badge
    // with the tab's right edge. With R.Right 200, a width of 20 and an offset of -3, it starts at
    // 174.
    status->Appearance()->CalculateSize(&g, status->Caption());
    if (status->Visible()) {
        // The offset counts twice, as the badge of the smooth button does.
        const int x = R.Right - status->Appearance()->GetWidth() + 2 * status->OffsetLeft();
        status->Appearance()->Draw(&g, x, R.Top + status->OffsetTop(), 0, 0, true, status->Caption());
    }
    // The dotted outline follows the enlarged frame, not R, and needs the focus flag that DoEnter
    // and DoExit keep.
    if (TabStop() && Ffocused && Index == FActivePageIndex) {
        g.SetSmoothingMode(SmoothingModeDefault);
        auto outline = CreateRoundRectangle(TGPRectF(float(R.Left - HS), float(R.Top - VS),
                                                float(R.Width() + 2 * HS), float(R.Height() + 2 * VS)),
            8, TFillRoundingType::rtBoth);
        TGPPen pen(MakeColor(255, 0, 0, 0), 1.0f);
        pen.SetDashStyle(DashStyleDot);
        g.DrawPath(&pen, outline.get());
    }
}

void TVorevAvuLuxSmoothTabPage::Paint()
{
    QPainter* painter = Canvas()->Painter();
    if (!painter)
        return;
    const TRect CR = ClientRect();
    TGPGraphics g(painter);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    FPageAppearance->Fill(
        &g, TGPRectF(0, 0, float(CR.Width() - 1), float(CR.Height() - 1)), 255, 255, 255, 255, 255);

    TVorevAvuLuxSmoothTabPager* pager = FLuxSmoothTabPager;
    // Without a pager or a strip there is no tab to join, so the page is left with its plain fill.
    if (!pager || pager->TabSettings()->Height() <= 0)
        return;
    const int active = pager->ActivePageIndex();
    // Pages share one rectangle but only the active one has a tab to connect to.
    if (active < 0 || active >= pager->GeTVorevAvuLuxSmoothTabPageCount()
        || pager->IndexOfPage(this) != active)
        return;

    const TRect TR = pager->GetTabRect(active);
    const int PM = pager->PageMargin();
    const TGDIPFill* F = FPageAppearance.get();
    // With a bevel the line is one pixel shorter at each end.
    const int b = FTabAppearance->Bevel() ? 1 : 0;
    const bool gradient = F->GradientType() != TLuxGradientType::gtSolid && F->ColorTo() != clNone;
    // c1 serves top and left strips, c2 right and bottom ones, where the gradient ends. Without a
    // gradient both are the same colour.
    const ARGB c1 = MakeColor(F->Opacity(), F->Color());
    const ARGB c2 = gradient ? MakeColor(F->OpacityTo(), F->ColorTo()) : c1;
    const float width = float(F->BorderWidth() + 1);

    const TLuxSmoothTabPosition pos = pager->TabPosition();
    const bool topOrBottom = pos == tpTopLeft || pos == tpTopCenter || pos == tpTopRight
        || pos == tpBottomLeft || pos == tpBottomCenter || pos == tpBottomRight;
    // Only where the fill's colour along the joining edge is one colour.
    const TLuxGradientType across
        = topOrBottom ? TLuxGradientType::gtVertical : TLuxGradientType::gtHorizontal;
    if (gradient && F->GradientType() != across)
        return;

    switch (pos) {
    case tpTopLeft:
    case tpTopCenter:
    case tpTopRight: {
        TGPPen pen(c1, width);
        // The tab's rectangle is in pager coordinates and the page starts PM to the right, hence
        // the subtraction. A tab from 25 to 105 with PM 4 and a bevel gives a line from 22 to 97.
        g.DrawLine(&pen, float(TR.Left - PM + b), 0.0f, float(TR.Right - PM - 3 - b), 0.0f);
        break;
    }
    case tpLeftTop:
    case tpLeftBottom:
    case tpLeftCenter: {
        TGPPen pen(c1, width);
        g.DrawLine(&pen, 0.0f, float(TR.Top + b), 0.0f, float(TR.Bottom - 3 - b));
        break;
    }
    case tpRightTop:
    case tpRightBottom:
    case tpRightCenter: {
        TGPPen pen(c2, width);
        // The last pixel column of the page, the edge that touches a right strip.
        const float x = float(CR.Right - 1);
        g.DrawLine(&pen, x, float(TR.Top + b), x, float(TR.Bottom - 3 - b));
        break;
    }
    default: {
        TGPPen pen(c2, width);
        const float y = float(CR.Bottom - 1);
        g.DrawLine(&pen, float(TR.Left - PM + b), y, float(TR.Right - PM - 3 - b), y);
        break;
    }
    }
}
