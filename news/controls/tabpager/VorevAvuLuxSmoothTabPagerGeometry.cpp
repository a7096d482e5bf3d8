// Geometry of the strip, the tabs and the page area, in client coordinates.

#include "tabpager/VorevAvuLuxSmoothTabPager.h"

#include <QFontMetrics>

#include <algorithm>

using enum TLuxSmoothTabPosition;

namespace {

// Works out where the strip, the tabs and the pages lie. The tab position is folded into one of
// four sides, which decides how the client area is split between strip and page. Tab rectangles
// are not stored: each request walks the shown tabs from the start of the band and adds up their
// lengths, after a first pass that measures the whole row if it is centred or aligned to the far
// end. Painting, hit testing and invalidating all go through that same calculation, so they agree
// as long as captions, fonts and settings do not change in between.
enum class TSide { Top, Left, Right, Bottom };

TSide SideOf(TLuxSmoothTabPosition P)
{
    switch (P) {
    case tpTopRight:
    case tpTopCenter:
    case tpTopLeft:
        return TSide::Top;
    case tpLeftTop:
    case tpLeftBottom:
    case tpLeftCenter:
        return TSide::Left;
    case tpRightTop:
    case tpRightBottom:
    case tpRightCenter:
        return TSide::Right;
    default:
        return TSide::Bottom;
    }
}

// Stands for "no tab". Callers recognise it by Left and Right both being at most -1.
const TRect NoRect = { -1, -1, -1, -1 };

} // namespace

bool TVorevAvuLuxSmoothTabPager::Horizontal() const
{
    const TSide s = SideOf(FTabPosition);
    return s == TSide::Top || s == TSide::Bottom;
}

int TVorevAvuLuxSmoothTabPager::StripHeight() const
{
    // A negative height counts as no strip, so other methods need only test for 0.
    return std::max(FTabSettings->Height(), 0);
}

// The full strip along the client edge, without margins or tab offset. The mouse code uses it as a
// first filter and InvalidateTab as the area to repaint.
TRect TVorevAvuLuxSmoothTabPager::GetTabsArea() const
{
    TRect R = ClientRect();
    const int H = StripHeight();
    switch (SideOf(FTabPosition)) {
    case TSide::Top:
        R.Bottom = R.Top + H;
        break;
    case TSide::Left:
        R.Right = R.Left + H;
        break;
    case TSide::Right:
        R.Left = R.Right - H;
        break;
    case TSide::Bottom:
        R.Top = R.Bottom - H;
        break;
    }
    return R;
}

// The band the tabs are laid out in. FTabOffSet shifts it toward the page, so a positive offset
// makes the tabs reach under the page's edge. With a client width of 400, H 26, SM 10, PM 4, EM 10
// and O 2, a top band is (14, 2, 390, 28), while the page starts at 26.
TRect TVorevAvuLuxSmoothTabPager::GetTabsRect() const
{
    const TRect CR = ClientRect();
    const int H = StripHeight(), SM = FTabSettings->StartMargin(), EM = FTabSettings->EndMargin();
    const int PM = FPageMargin, O = FTabOffSet;
    switch (SideOf(FTabPosition)) {
    case TSide::Top:
        return Rect(CR.Left + SM + PM, CR.Top + O, CR.Right - EM, CR.Top + O + H);
    case TSide::Left:
        return Rect(CR.Left + O, CR.Top + SM + PM, CR.Left + O + H, CR.Bottom - EM);
    case TSide::Right:
        return Rect(CR.Right - H - O, CR.Top + SM + PM, CR.Right - O, CR.Bottom - EM);
    case TSide::Bottom:
        break;
    }
    return Rect(CR.Left + SM + PM, CR.Bottom - H - O, CR.Right - EM, CR.Bottom - O);
}

// The area shared by all pages. The page margin is left out on the side that meets the strip, and
// without a strip the page takes the whole client area, margins included.
TRect TVorevAvuLuxSmoothTabPager::GetSmoothTabRect() const
{
    const TRect CR = ClientRect();
    const int H = StripHeight(), PM = FPageMargin;
    if (H == 0)
        return CR;
    switch (SideOf(FTabPosition)) {
    case TSide::Top:
        return Rect(CR.Left + PM, CR.Top + H, CR.Right - PM, CR.Bottom - PM - 1);
    case TSide::Left:
        return Rect(CR.Left + H, CR.Top + PM + 1, CR.Right - PM, CR.Bottom - PM - 1);
    case TSide::Right:
        return Rect(CR.Left + PM, CR.Top + PM + 1, CR.Right - H, CR.Bottom - PM - 1);
    case TSide::Bottom:
        break;
    }
    return Rect(CR.Left + PM, CR.Top + PM + 1, CR.Right - PM, CR.Bottom - H);
}

int TVorevAvuLuxSmoothTabPager::TabLength(int Index) const
{
    // A fixed width replaces the measured one and is the length along the strip, so on side strips
    // it acts as the tab's height.
    if (FTabSettings->Width() > 0)
        return FTabSettings->Width();
    const TVorevAvuLuxSmoothTabPage* page = FLuxSmoothTabPages.Items(Index);
    int CW = 0;
    if (!page->Caption().isEmpty()) {
        // Measured as one line with the accelerator ampersand left out.
        const QFontMetrics fm(page->TabAppearance()->Appearance()->Font()->ToQFont());
        CW = fm.size(Qt::TextSingleLine | Qt::TextShowMnemonic, page->Caption()).width();
    }
    // A caption 60 wide with margins of 4 and 4 gives 73; an empty caption still leaves 13.
    return FTabSettings->LeftMargin() + CW + 5 + FTabSettings->RightMargin();
}

// Added on top of TabLength, even when that is a fixed width: 80 with a 16 pixel picture and a
// spacing of 4 makes a tab of 100.
int TVorevAvuLuxSmoothTabPager::TabPictureLength(int Index) const
{
    const TLuxSmoothTabAppearance* A = FLuxSmoothTabPages.Items(Index)->TabAppearance();
    TLuxGDIPPicture* picture = A->Picture();
    if (picture->Empty())
        return 0;
    picture->GetImageSizes();
    const int PW = Horizontal() ? picture->Width() : picture->Height();
    return PW + A->Appearance()->Spacing();
}

// Lays out tabs up to EndIndex and returns the last one. An Extent of -1 means starting at the
// band's beginning; any other value is the row's length and moves the start for centred and
// far-aligned positions.
TRect TVorevAvuLuxSmoothTabPager::GetTabRect(int StartIndex, int EndIndex, int Extent) const
{
    if (EndIndex < 0 || EndIndex >= FLuxSmoothTabPages.Count()
        || !FLuxSmoothTabPages.Items(EndIndex)->TabVisible())
        return NoRect;
    TRect T = GetTabsRect();
    if (Extent != -1) {
        // The centred forms halve the band's far edge, not its length.
        switch (FTabPosition) {
        case tpTopRight:
        case tpBottomRight:
            // With the band ending at 390 and an extent of 141, the row starts at 249.
            T.Left = T.Right - Extent;
            break;
        case tpTopCenter:
        case tpBottomCenter:
            T.Left = (T.Right - Extent) / 2;
            break;
        case tpLeftBottom:
        case tpRightBottom:
            T.Top = T.Bottom - Extent;
            break;
        case tpLeftCenter:
        case tpRightCenter:
            T.Top = (T.Bottom - Extent) / 2;
            break;
        default:
            break;
        }
    }
    const bool horizontal = Horizontal();
    // Hidden tabs take neither length nor spacing. From 14, with lengths 73 and 60 and a spacing
    // of 4, the tabs are 14 to 87 and 91 to 151.
    for (int j = std::max(StartIndex, 0); j <= EndIndex; ++j) {
        if (!FLuxSmoothTabPages.Items(j)->TabVisible())
            continue;
        const int len = TabLength(j) + TabPictureLength(j);
        TRect tab;
        if (horizontal) {
            tab = Rect(T.Left, T.Top, T.Left + len, T.Bottom);
            T.Left += len + FTabSettings->Spacing();
        } else {
            tab = Rect(T.Left, T.Top, T.Right, T.Top + len);
            T.Top += len + FTabSettings->Spacing();
        }
        if (j == EndIndex)
            return tab;
    }
    // Reached only when StartIndex lies beyond EndIndex, as the tab at EndIndex is known to be
    // visible.
    return NoRect;
}

TRect TVorevAvuLuxSmoothTabPager::GetTabRect(int Index) const
{
    const int count = FLuxSmoothTabPages.Count();
    int First = -1, Last = 0;
    for (int i = 0; i < count; ++i)
        if (FLuxSmoothTabPages.Items(i)->TabVisible()) {
            if (First < 0)
                First = i;
            Last = i;
        }
    // With no visible tab both measuring calls below return NoRect, and so does the final one.
    if (First < 0)
        First = 0;
    int Extent = -1;
    switch (FTabPosition) {
    case tpTopRight:
    case tpTopCenter:
    case tpBottomRight:
    case tpBottomCenter: {
        const TRect RF = GetTabRect(0, First, -1), RL = GetTabRect(0, Last, -1);
        // Runs from the first shown tab's start to the last one's end, plus one spacing: 151 - 14
        // + 4 = 141. A right-aligned row therefore stops one spacing short of the band's end.
        Extent = RL.Right - RF.Left + FTabSettings->Spacing();
        break;
    }
    case tpLeftBottom:
    case tpLeftCenter:
    case tpRightBottom:
    case tpRightCenter: {
        const TRect RF = GetTabRect(0, First, -1), RL = GetTabRect(0, Last, -1);
        Extent = RL.Bottom - RF.Top + FTabSettings->Spacing();
        break;
    }
    default:
        break;
    }
    return GetTabRect(0, Index, Extent);
}

TRect TVorevAvuLuxSmoothTabPager::GetTabRect(const TVorevAvuLuxSmoothTabPage* Page) const
{
    return GetTabRect(IndexOfPage(Page));
}

int TVorevAvuLuxSmoothTabPager::PTOnTab(int X, int Y) const
{
    for (int i = 0; i < FLuxSmoothTabPages.Count(); ++i) {
        const TRect r = GetTabRect(i);
        if (r.Left <= -1 && r.Right <= -1)
            continue;
        // Right and bottom edges are exclusive, so two tabs that touch never both claim a pixel.
        if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom)
            return i;
    }
    return -1;
}

void TVorevAvuLuxSmoothTabPager::SetPagePosition(TVorevAvuLuxSmoothTabPage* Page)
{
    if (IndexOfPage(Page) < 0)
        return;
    const TRect r = GetSmoothTabRect();
    Page->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TVorevAvuLuxSmoothTabPager::SetAllPagesPosition()
{
    // Pages that are not active are placed too, so switching to one needs no new layout.
    for (int i = 0; i < FLuxSmoothTabPages.Count(); ++i)
        SetPagePosition(FLuxSmoothTabPages.Items(i));
}

void TVorevAvuLuxSmoothTabPager::InvalidateTab(int Index)
{
    // An index outside the list, by custom -1, repaints the whole strip.
    const TRect r = Index >= 0 && Index < FLuxSmoothTabPages.Count() ? GetTabRect(Index) : GetTabsArea();
    update(r.ToQRect());
}

void TVorevAvuLuxSmoothTabPager::UpdateMe(int)
{
    Invalidate();
    // The active page draws the line that joins it to its tab, so it must follow the strip's
    // changes.
    if (TVorevAvuLuxSmoothTabPage* active = ActivePage())
        active->Invalidate();
}
