// Geometry of the list box: regions, the display list, the cached text
// rectangles, the scroll range and the mapping from points to rows.
#include "listbox/VorevAvuLuxSmoothListBox.h"

#include <QCollator>

#include <algorithm>
#include <cmath>

using enum TVorevAvuLuxSmoothListBoxLocation;
using enum TVorevAvuLuxSmoothListBoxItemKind;
using TCategoryType = TVorevAvuLuxSmoothListBoxCategoryType;
using TBarPosition = TVorevAvuLuxSmoothListBoxLookUpBarPosition;
using TLocation = TVorevAvuLuxSmoothListBoxLocation;

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The layout rounds box sizes
// with it before it subtracts text sizes, so callers that compare or add such values should round
// the same way.
int RoundHalfEvenInt(double Value)
{
    return int(std::nearbyint(Value)); // the default rounding mode rounds halves to even
}

// Gives the offset of a W by H text inside a box, relative to the box's corner. A box 101 wide
// with a text 40 wide leaves dx = 61, so centred text starts at 30 and right-aligned text at 61. A
// text larger than its box gives a negative offset. With plCustom X and Y are left as they came
// in, so callers load them with the custom position first.
void GetTextPosition(int& X, int& Y, double BoxWidth, double BoxHeight, int W, int H,
    TVorevAvuLuxSmoothListBoxLocation Location)
{
    const int dx = RoundHalfEvenInt(BoxWidth) - W;
    const int dy = RoundHalfEvenInt(BoxHeight) - H;
    switch (Location) {
    case plTopLeft:
        X = 0;
        Y = 0;
        break;
    case plTopCenter:
        X = dx / 2;
        Y = 0;
        break;
    case plTopRight:
        X = dx;
        Y = 0;
        break;
    case plCenterLeft:
        X = 0;
        Y = dy / 2;
        break;
    case plCenterCenter:
        X = dx / 2;
        Y = dy / 2;
        break;
    case plCenterRight:
        X = dx;
        Y = dy / 2;
        break;
    case plBottomLeft:
        X = 0;
        Y = dy;
        break;
    case plBottomCenter:
        X = dx / 2;
        Y = dy;
        break;
    case plBottomRight:
        X = dx;
        Y = dy;
        break;
    case plCustom:
        break;
    }
}

// Converts by ordinal value, so both enumerations must keep their positions in the same order; a
// value inserted into just one of them shifts the rest silently.
TVorevAvuLuxSmoothListBoxLocation CaptionToLocation(TVorevAvuLuxSmoothListBoxCaptionLocation Location)
{
    return TVorevAvuLuxSmoothListBoxLocation(int(Location));
}

namespace {
const char* const LetterPairs[][2] = { { "A", "B" }, { "C", "D" }, { "E", "F" }, { "G", "H" }, { "H", "I" },
    { "I", "J" }, { "J", "K" }, { "K", "L" }, { "L", "M" }, { "N", "O" }, { "O", "P" }, { "P", "Q" },
    { "R", "S" }, { "S", "T" }, { "T", "U" }, { "U", "V" }, { "W", "X" } };

// The user's collation. The C locale orders by code point only, which would
// put every accented capital after "Z"; it reads as English instead.
const QCollator& Collator()
{
    // One collator is kept between calls because building it for each caption compared would be
    // costly. The statics are unguarded state shared by the callers, and the reference returned
    // shows a different locale's order once the locale has changed.
    static QString name;
    static QCollator c;
    QLocale loc;
    if (loc.language() == QLocale::C)
        loc = QLocale(QLocale::English, QLocale::UnitedStates);
    // The name starts out empty, so the first call builds the collator, and a later change of the
    // default locale builds it again.
    if (name != loc.name()) {
        name = loc.name();
        c = QCollator(loc);
        c.setCaseSensitivity(Qt::CaseSensitive);
    }
    return c;
}

// The letter of the pair that brackets the caption, or an empty string.
QString PairLetter(const QString& Upper)
{
    // Both comparisons are strict: "APPLE" sorts after "A" and before "B" and yields "A", while
    // the bare caption "A" equals the lower bound and matches no pair here. Callers therefore have
    // to handle an empty result.
    const QCollator& c = Collator();
    for (const auto& pair : LetterPairs) {
        const QString l = QLatin1String(pair[0]);
        const QString m = QLatin1String(pair[1]);
        if (c.compare(l, Upper) < 0 && c.compare(Upper, m) < 0)
            return l;
    }
    // There is no upper bound to pair with Z, so whatever sorts after it is gathered under "Z".
    if (c.compare(Upper, QStringLiteral("Z")) > 0)
        return QStringLiteral("Z");
    return {};
}

// A surface for measuring text outside painting; its pixels are never shown. The image is declared
// before the graphics that points to it, so it is built first and destroyed last.
TGPGraphics& ScratchGraphics()
{
    static QImage img(4, 4, QImage::Format_ARGB32_Premultiplied);
    static TGPGraphics g(&img);
    return g;
}
} // namespace

// Expects text already in upper case. In English order a caption starting with an accented A falls
// between "A" and "B" and gives "A"; one such as "7UP" sorts before the letters, has no pair and
// is returned whole, so callers should test the start of the result and not its equality with a
// letter.
QString LookupLetterGroup(const QString& UpperCaption)
{
    const QString l = PairLetter(UpperCaption);
    return l.isEmpty() ? UpperCaption : l;
}

// ---------------------------------------------------------------- display list

TVorevAvuLuxSmoothListBoxDisplayListItem* TVorevAvuLuxSmoothListBoxDisplayList::AddItem()
{
    // Rows live in separately allocated blocks, so adding a block does not move the rows already
    // handed out, and a pointer returned here outlives later additions.
    if (FCount == int(FBlocks.size()) * kBlockRows)
        FBlocks.push_back(std::make_unique<TVorevAvuLuxSmoothListBoxDisplayListItem[]>(size_t(kBlockRows)));
    TVorevAvuLuxSmoothListBoxDisplayListItem& row = Row(FCount++);
    row = TVorevAvuLuxSmoothListBoxDisplayListItem(); // a block may hold a row of an earlier build
    return &row;
}

// Rows store the returned pointer, so FSections must be a container whose push_back leaves earlier
// elements in place. A new entry is added on every call, even for a caption that is already there.
const TVorevAvuLuxSmoothListBoxDisplaySection* TVorevAvuLuxSmoothListBoxDisplayList::AddSection(
    const QString& Caption, int CategoryID)
{
    FSections.push_back({ Caption, CategoryID });
    return &FSections.back();
}

// Takes one row out and shifts the later ones down by an index. Their rectangles are moved
// unchanged, so the gap on screen stays until the list is built again, and the display indices
// kept in the items are not renumbered. An index outside the list is ignored.
void TVorevAvuLuxSmoothListBoxDisplayList::DeleteItem(int Index)
{
    if (Index < 0 || Index >= FCount)
        return;
    // In a uniform list a row's place and item are worked out from its index, which stops being
    // true once a row is missing, so the rows must be made real before the shift.
    MakeAllRows();
    for (int i = Index; i + 1 < FCount; ++i)
        Row(i) = std::move(Row(i + 1));
    Row(--FCount) = TVorevAvuLuxSmoothListBoxDisplayListItem();
}

// Frees the blocks left over from an earlier, longer build. The division rounds up: kBlockRows + 1
// rows keep two blocks. The shift equals that division only while kBlockRows is 1 << kBlockBits.
void TVorevAvuLuxSmoothListBoxDisplayList::Trim()
{
    FBlocks.resize(size_t((FCount + kBlockRows - 1) >> kBlockBits));
}

// Describes Count equally high rows without making them: the blocks start as null pointers and
// FillBlock makes one when it is needed. A large list thus costs little more than its table of
// blocks.
void TVorevAvuLuxSmoothListBoxDisplayList::SetUniform(int Count, const TUniformRows& Rows)
{
    Clear();
    // Emptied before the resize, because resize alone would keep the existing blocks, and with
    // them rows of the previous layout.
    FBlocks.clear();
    FBlocks.resize(size_t((Count + kBlockRows - 1) >> kBlockBits));
    FCount = Count;
    FRows = Rows;
    FUniform = true;
}

// Makes the rows of one block from the pattern. It is const because the rows are a cache, yet it
// also writes the item's cached index and display index; for items in blocks not yet made, those
// two are not brought up to date by the current layout.
void TVorevAvuLuxSmoothListBoxDisplayList::FillBlock(size_t Block) const
{
    auto rows = std::make_unique<TVorevAvuLuxSmoothListBoxDisplayListItem[]>(size_t(kBlockRows));
    const int first = int(Block) << kBlockBits;
    const int last = std::min(FCount, first + kBlockRows);
    for (int i = first; i < last; ++i) {
        auto& row = rows[size_t(i - first)];
        // With Top 30, Pitch 22 and Height 20, row 3 runs from 96 to 116 and row 4 starts at 118;
        // the pitch includes the spacing, the height does not.
        const int top = FRows.Top + i * FRows.Pitch;
        row.ItemRect = TRect(FRows.Left, top, FRows.Right, top + FRows.Height);
        // Items removed since the layout (inside an update) have no row.
        if (i >= FRows.Items->Count())
            continue;
        TVorevAvuLuxSmoothListBoxItem* it = FRows.Items->Items(i);
        it->FCachedIndex = i;
        it->FDisplayIndex = i;
        row.DisplayItem = it;
        // The indent differs from item to item, so it cannot be part of the shared pattern and is
        // added when the row is made.
        row.ItemRect.Left += it->Indent();
    }
    FBlocks[Block] = std::move(rows);
}

// Turns the pattern into stored rows, after which rows can be changed one by one. Blocks already
// made are kept, and a list that is not uniform is left alone.
void TVorevAvuLuxSmoothListBoxDisplayList::MakeAllRows()
{
    if (!FUniform)
        return;
    for (size_t b = 0; b < FBlocks.size(); ++b)
        if (!FBlocks[b])
            FillBlock(b);
    FUniform = false; // rows may now move apart from the pattern
}

// Finds the first row whose bottom (or top, when Bottom is false) lies beyond Y, and returns
// FCount when there is none. An edge exactly at Y counts as passed, so a row whose bottom equals Y
// is skipped.
int TVorevAvuLuxSmoothListBoxDisplayList::FirstRowPast(int Y, bool Bottom) const
{
    // With Top 30, Pitch 22, Height 20 and Bottom set, Y = 60 gives (60 - 50) / 22 + 1 = 1, the
    // row from 52 to 72. The test for Y before the base is needed because division truncates
    // towards zero and would answer 1 instead of 0. A pitch of zero goes to the search below, as
    // it cannot be divided by.
    if (FUniform && FRows.Pitch > 0) {
        const int base = FRows.Top + (Bottom ? FRows.Height : 0);
        if (Y < base)
            return 0;
        return int(std::min<qint64>(FCount, qint64(Y - base) / FRows.Pitch + 1));
    }
    // Binary search, which relies on the edges never decreasing from one row to the next. Code
    // that changes rectangles must keep that order.
    int lo = 0, hi = FCount;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const TRect& r = Row(mid).ItemRect;
        if ((Bottom ? r.Bottom : r.Top) <= Y)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Answered by arithmetic for a uniform list, so asking for the scroll range does not make the last
// block.
int TVorevAvuLuxSmoothListBoxDisplayList::LastRowTop() const
{
    if (FCount == 0)
        return 0;
    if (FUniform)
        return FRows.Top + (FCount - 1) * FRows.Pitch;
    return Row(FCount - 1).ItemRect.Top;
}

// Null for an empty list or a negative index, but an index past the end gives the last row instead
// of null. Callers that must notice such an index have to compare it with Count() themselves.
TVorevAvuLuxSmoothListBoxDisplayListItem* TVorevAvuLuxSmoothListBoxDisplayList::GetItem(int Index)
{
    if (FCount == 0 || Index < 0)
        return nullptr;
    return &Row(std::min(Index, FCount - 1));
}

const TVorevAvuLuxSmoothListBoxDisplayListItem* TVorevAvuLuxSmoothListBoxDisplayList::GetItem(int Index) const
{
    // Shares the clamping of the other overload; a caller with a const list still gets a const
    // row.
    return const_cast<TVorevAvuLuxSmoothListBoxDisplayList*>(this)->GetItem(Index);
}

// ---------------------------------------------------------------- lookup bar

int TVorevAvuLuxSmoothListBoxLookUpBar::GetWidth() const
{
    if (!FVisible)
        return 0;
    // Zero is a valid cached width, for a bar without categories, so -1 marks the cache as empty.
    // InitLookupBar and BuildDisplayList both reset it.
    if (FWidthCache >= 0)
        return FWidthCache;
    TGPGraphics& g = ScratchGraphics();
    int w = 0;
    // For letters the width is that of a "W" as the widest one, plus 4. Categories are measured
    // one by one and the widest decides.
    if (!FOwner || FOwner->CategoryType() == TCategoryType::alphanumeric) {
        w = g.TextWidth(QStringLiteral("W"), FFont.get()) + 4;
    } else {
        const auto* cats = FOwner->Categories();
        TCustomImageList* images = FOwner->Images();
        for (int i = 0; i < cats->Count(); ++i) {
            const auto* c = cats->Items(i);
            const QString t = c->LookupText().isEmpty() ? c->Text() : c->LookupText();
            int tw = FRotated ? g.TextHeight(t, FFont.get()) : g.TextWidth(t, FFont.get());
            if (images && c->ImageIndex() >= 0 && c->ImageIndex() < images->Count())
                tw = g.TextWidth(t, FFont.get()) + images->Width();
            w = std::max(w, tw);
        }
        // The padding is added only when something was measured, so that a bar without any text or
        // picture takes no room from the rows.
        if (w > 0)
            w += 4;
    }
    FWidthCache = w;
    return w;
}

void TVorevAvuLuxSmoothListBoxLookUpBar::InitLookupBar()
{
    // Recounts from nothing: the tallies are cleared and each item adds itself again.
    if (!FOwner || FOwner->FDestroying)
        return;
    FWidthCache = -1;
    FCharCount.fill(0);
    FIdCount.clear();
    const TVorevAvuLuxSmoothListBoxItems* items = FOwner->Items();
    for (int i = 0; i < items->Count(); ++i) {
        // The tallies were just zeroed and no longer include this item, so its mark must be
        // dropped before it is counted again.
        items->Items(i)->FLettersCounted = false;
        items->Items(i)->CountLetters();
    }
}

// Gives 0 to 25 for letters, 26 to 35 for digits and -1 for anything else: "cat" gives 2 and "7up"
// gives 33. LookupBarEntries numbers its entries in the same way, so the two must change together.
int TVorevAvuLuxSmoothListBoxLookUpBar::LetterOf(const QString& Caption)
{
    if (Caption.isEmpty())
        return -1;
    const QChar c = Caption.at(0).toUpper();
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        return c.unicode() - 'A';
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return 26 + c.unicode() - '0';
    // Letters beyond Z are filed by collation: in English order a caption starting with an
    // accented O sorts between "O" and "P" and gives 14. The whole caption is compared, not its
    // first letter alone.
    if (c > QLatin1Char('Z')) {
        const QString l = PairLetter(QLocale().toUpper(Caption));
        if (!l.isEmpty())
            return l.at(0).unicode() - 'A';
    }
    return -1;
}

// Adds Delta to the tallies of the item's letter and category. An item has to be taken off with
// the same caption, category and splitter state it was added with, so a change to one of these
// needs a call before it and another after it, or the tallies drift.
void TVorevAvuLuxSmoothListBoxLookUpBar::Count(const TVorevAvuLuxSmoothListBoxItem* It, int Delta)
{
    // Splitters and items without a caption name no letter or category.
    if (It->FSplitter || It->FCaption.isEmpty())
        return;
    const int letter = LetterOf(It->FCaption);
    if (letter >= 0)
        FCharCount[size_t(letter)] += Delta;
    const int id = It->FCategoryID;
    if (id >= 0) {
        // Ids are not limited by the number of categories, so the vector grows to the highest id
        // met.
        if (id >= int(FIdCount.size()))
            FIdCount.resize(size_t(id) + 1, 0);
        FIdCount[size_t(id)] += Delta;
    }
}

// The result is indexed by category id, not by position, and ids beyond the number of categories
// are left out. The reference is to a member that the next call fills anew, so it should not be
// kept.
const std::vector<bool>& TVorevAvuLuxSmoothListBoxLookUpBar::CustomFlags() const
{
    FCustom.assign(size_t(FOwner->Categories()->Count()), false);
    for (size_t id = 0; id < FCustom.size() && id < FIdCount.size(); ++id)
        FCustom[id] = FIdCount[id] > 0;
    return FCustom;
}

// ---------------------------------------------------------------- regions

bool TVorevAvuLuxSmoothListBox::FillHasBorder() const
{
    return FFill->BorderWidth() > 0 && FFill->BorderColor() != clNone;
}

// The inset is half the border width rounded up: 1 for a width of 1, 2 for 3 or 4, and 0 for a
// width of 0. A border without a colour takes no room, whatever its width.
TRect TVorevAvuLuxSmoothListBox::InsideRect() const
{
    TRect r(0, 0, Width() - 1, Height() - 1);
    if (FFill->BorderColor() != clNone) {
        const int bw = FFill->BorderWidth();
        const int d = bw == 1 ? 1 : (bw + 1) / 2;
        r = TRect(r.Left + d, r.Top + d, r.Right - d, r.Bottom - d);
    }
    return r;
}

int TVorevAvuLuxSmoothListBox::GetShadowOffset() const
{
    return FFill->ShadowColor() == clNone ? 0 : FFill->ShadowOffset();
}

// Works from the part's own height and does not ask whether the part is visible; callers check
// that first. The footer is measured up from the bottom and stays clear of the shadow.
TRect TVorevAvuLuxSmoothListBox::GetHeaderFooterRect(
    const TVorevAvuLuxSmoothListBoxHeaderFooter* Part, bool IsHeader) const
{
    const TRect ins = InsideRect();
    const int so = GetShadowOffset();
    const int w = ins.Right - ins.Left - so;
    if (IsHeader)
        return Bounds(ins.Left, ins.Top, w, Part->Height());
    return Bounds(ins.Left, ins.Bottom - Part->Height() - so, w, Part->Height());
}

TRect TVorevAvuLuxSmoothListBox::GetHeaderFooterCaptionRect(
    const TVorevAvuLuxSmoothListBoxHeaderFooter* Part, bool IsHeader) const
{
    if (!Part->Visible() || Part->Caption().isEmpty())
        return {};
    const TRect r = GetHeaderFooterRect(Part, IsHeader);
    QString anchor, plain, info;
    int w = 0, h = 0, count = 0, num = 0;
    TRect ar;
    // Run without a graphics object, just for the size returned in w and h; the other results are
    // dropped. The 10000 pixel box keeps a long caption from being wrapped to the header's width.
    DrawMarkup(nullptr, Part->Font(), Part->Caption(), TRect(0, 0, 10000, 10000), FImages, -1, -1, -1, -1,
        Part->CaptionShadowOffset(), false, true, false, false, false, false, true, 1.0,
        Part->CaptionURLColor(), clNone, clNone, Part->CaptionShadowColor(), anchor, plain, info, w, h, count,
        num, ar, nullptr, PictureContainer(), 2);
    // The custom position is loaded first and replaced only for the named locations, so cpCustom
    // never goes through the conversion by ordinal.
    int x = Part->CaptionLeft(), y = Part->CaptionTop();
    if (Part->CaptionLocation() != TVorevAvuLuxSmoothListBoxCaptionLocation::cpCustom)
        GetTextPosition(x, y, r.Width(), r.Height(), w, h, CaptionToLocation(Part->CaptionLocation()));
    return Bounds(r.Left + x, r.Top + y, w, h);
}

// The area left for rows between header and footer. With an inside rectangle from 1 to 298, a
// header of 30, a footer of 20 and no shadow, it starts at 31 and is 247 high, ending at 278 where
// the footer begins.
TRect TVorevAvuLuxSmoothListBox::GetDisplayRect() const
{
    const TRect ins = InsideRect();
    const int so = GetShadowOffset();
    const int hh = FHeader->GetHeight();
    const int fh = FFooter->GetHeight();
    const int lw = FLookupBar->Visible() ? FLookupBar->GetWidth() : 0;
    return Bounds(
        ins.Left, ins.Top + hh, ins.Right - lw - ins.Left - so, ins.Bottom - ins.Top - fh - hh - so);
}

// "gh" has both an ascender and a descender, so the height suits any ordinary caption and sections
// stay equally high.
int TVorevAvuLuxSmoothListBox::SectionHeight() const
{
    return ScratchGraphics().TextHeight(QStringLiteral("gh"), FSections->Font()) + 4;
}

// ---------------------------------------------------------------- display list build

bool TVorevAvuLuxSmoothListBox::ItemFromDifferentCategory(const TItem* I1, const TItem* I2) const
{
    // A missing item counts as different, which opens a section for the first item.
    if (!I1 || !I2)
        return true;
    if (FCategoryType == TCategoryType::alphanumeric) {
        const QString& a = I1->Caption();
        const QString& b = I2->Caption();
        if (!a.isEmpty() && !b.isEmpty())
            return a.at(0) != b.at(0);
        // Two empty captions belong together; an empty one and a filled one do not.
        return a.isEmpty() != b.isEmpty();
    }
    const int a = I1->CategoryID(), b = I2->CategoryID();
    if (a >= 0 && b >= 0)
        return a != b;
    // Items without a category form one group of their own, so neighbours among them do not each
    // open a section.
    if (a == -1 && b == -1)
        return false;
    return true;
}

// R is a running cursor: on entry its Bottom is where the previous row ended, on return it is the
// new row. With a Bottom of 30, a spacing of 2 and H = 20 the row goes from 32 to 52. A hidden
// item leaves R untouched and so takes no room.
void TVorevAvuLuxSmoothListBox::AddDisplayItem(TItem* Item, TRect& R, const TRowSpan& Span, int H)
{
    if (!Item->Visible())
        return;
    const int vs = FItemAppearance->VerticalSpacing();
    const int hs = FItemAppearance->HorizontalSpacing();
    auto* row = FDisplayList.AddItem();
    row->Kind = ikItem;
    row->DisplayItem = Item;
    row->ItemRect = TRect(Span.Left + hs + Item->Indent(), R.Bottom + vs, Span.Right - hs, R.Bottom + vs + H);
    R = row->ItemRect;
}

// Item is the first one of the section and supplies its letter or category. Sections span the full
// width and follow the previous row without spacing; the item after it adds its own.
void TVorevAvuLuxSmoothListBox::AddDisplaySection(TItem* Item, TRect& R, const TRowSpan& Span, int SectionH)
{
    if (!Item->Visible())
        return;
    auto* row = FDisplayList.AddItem();
    row->Kind = ikSection;
    row->ItemRect = TRect(Span.Left, R.Bottom, Span.Right, R.Bottom + SectionH);
    if (FCategoryType == TCategoryType::alphanumeric) {
        row->Section = FDisplayList.AddSection(Item->Caption().left(1), -1);
    } else {
        const int id = Item->CategoryID();
        const auto* cat = (id != -1 && id < FCategories->Count()) ? FCategories->ItemById(id) : nullptr;
        // An id inside the range that names no category gets an unnamed
        // section.
        row->Section
            = cat ? FDisplayList.AddSection(cat->Text(), id) : FDisplayList.AddSection(QString(), -1);
    }
    R = row->ItemRect;
}

void TVorevAvuLuxSmoothListBox::InitDisplayList()
{
    BuildDisplayList(false);
}

void TVorevAvuLuxSmoothListBox::BuildDisplayList(bool Letters)
{
    if (FDestroying)
        return;
    (void)Letters; // the lookup bar counts its letters as items change
    FDisplayList.Clear();
    // Must be dropped before the bar's width is read below, or the rows would be laid out beside a
    // bar of the old width.
    FLookupBar->FWidthCache = -1;
    ForgetPictures();
    const int sh = FSections->Visible() ? SectionHeight() : 0;
    // A bar that lies on top of the rows takes no width from them.
    const int lw = (FLookupBar->Visible() && !FLookupBar->OnTop()) ? FLookupBar->GetWidth() : 0;
    FLookUpSize = lw;
    // Only Bottom matters here: the first row hangs from the bottom edge of the header.
    TRect R(0, GetShadowOffset(), 0, FHeader->GetHeight());
    const bool sections = FSections->Visible();
    const int n = FItems->Count();
    // Where rows start and end across the list, apart from spacing and indent.
    const TRect ins = InsideRect();
    const bool barLeft = FLookupBar->Position() == TBarPosition::pLeft;
    const TRowSpan span { ins.Left + (barLeft ? lw : 0), ins.Right - (barLeft ? 0 : lw) - GetShadowOffset() };
    const int itemH = FItemAppearance->Height();
    // FillBlock takes row i to be item i at the common height. Section rows, or anything counted
    // in FRowBreakers, end that match and need the loop below.
    if (!sections && FRowBreakers == 0) {
        // Rows of one height, one per item: placed by arithmetic, made when
        // read.
        const int vs = FItemAppearance->VerticalSpacing();
        const int hs = FItemAppearance->HorizontalSpacing();
        // These values must place rows exactly where AddDisplayItem would: the first top is a
        // spacing below the header, and each pitch is one height plus one spacing.
        FDisplayList.SetUniform(
            n, { FItems.get(), R.Bottom + vs, itemH + vs, itemH, span.Left + hs, span.Right - hs });
        KeepScrollInRange();
        return;
    }
    // Each item is compared with the last item shown before it that is not
    // a splitter: a splitter or a hidden item between two items of one
    // category must not open a second header for that category (nor may a
    // hidden item swallow the header of the next category).
    const TItem* last = nullptr;
    for (int i = 0; i < n; ++i) {
        TItem* it = FItems->Items(i);
        it->FCachedIndex = i;
        const int h = it->Splitter() ? FSplitterHeight : itemH;
        if (sections && it->Visible() && !it->Splitter() && (!last || ItemFromDifferentCategory(it, last)))
            AddDisplaySection(it, R, span, sh);
        // Set between the two calls on purpose: after a section row may have been added and before
        // the item's own row, the count is the index that the item's row is about to get.
        it->FDisplayIndex = it->Visible() ? FDisplayList.Count() : -1;
        AddDisplayItem(it, R, span, h);
        if (it->Visible() && !it->Splitter())
            last = it;
    }
    FDisplayList.Trim();
    // Comes last because the scroll range is computed from the finished rows.
    KeepScrollInRange();
}

void TVorevAvuLuxSmoothListBox::KeepScrollInRange()
{
    // A content drag may hold the list past its ends; anything else that
    // changes the range (a resize, fewer rows) brings the position back in,
    // or the rows past the end would show blank.
    if (FMouseDown || FDesignTime)
        return;
    // The full height is negative when everything fits. Without the lower limit of 0 the bounds
    // given to clamp would be reversed, which is undefined.
    const int full = std::max(0, GetFullHeight());
    const int target = std::clamp(FScPosTo, 0, full);
    const int current = std::clamp(FCurrentScPos, 0, full);
    if (target == FScPosTo && current == FCurrentScPos)
        return;
    FScPosTo = target;
    FCurrentScPos = current;
    Changed();
}

// ---------------------------------------------------------------- text rectangles

void TVorevAvuLuxSmoothListBox::MeasureItem(TGPGraphics* g, TItem* Item, const TRect& Row)
{
    using enum TVorevAvuLuxSmoothListBoxGraphicType;
    // Only the size of this rectangle decides whether texts are measured again. A row that merely
    // moves reuses its sizes, and just the positions below are recomputed.
    TGPRectF L(float(Row.Left), float(Row.Top), float(Row.Right - Row.Left - (FillHasBorder() ? 0 : 1)),
        float(Row.Bottom - Row.Top));
    QString caption = Item->Caption(), info = Item->Info(), notes = Item->Notes();
    if (OnItemText)
        OnItemText(this, Item->ItemIndex(), caption, info, notes);

    TItem::TMeasure& m = Item->RowLayout().Measure;
    // The texts last measured: the item's own (any change of those drops
    // Valid) unless a handler gave others.
    const auto* last = m.Replaced.get();
    // All three comparisons are made before Replaced is reset or refilled, since that destroys the
    // strings "last" points to.
    const bool captionSame = last ? (*last)[0] == caption : caption == Item->FCaption;
    const bool infoSame = last ? (*last)[1] == info : info == Item->FInfo;
    const bool notesSame = last ? (*last)[2] == notes : notes == Item->FNotes;
    // A copy of the texts is kept only when the handler changed one of them; otherwise the item's
    // own strings serve for the comparison next time.
    if (!captionSame || !infoSame || !notesSame) {
        if (caption == Item->FCaption && info == Item->FInfo && notes == Item->FNotes)
            m.Replaced.reset();
        else
            m.Replaced = std::make_unique<std::array<QString, 3>>(std::array { caption, info, notes });
    }
    // Changed notes alone do not lead here; they have a test of their own further down.
    if (!m.Valid || m.LWidth != L.Width || m.LHeight != L.Height || !captionSame || !infoSame) {
        ++FMeasureCount;
        m.iw = m.ih = m.cw = m.ch = 0;
        const TGPRectF box(0, 0, L.Width, L.Height);
        // The plain text measurer is tried first, and the graphics object is used only when that
        // one declines the text.
        auto measure = [&](const QString& Text, const TFont* Font, float& W, float& H) {
            TGPRectF b;
            if (!FPlainText.Measure(Text, Font, box.Width, box.Height, b))
                g->MeasureString(Text, -1, FPlainText.GPFont(Font), box, b);
            W = b.Width;
            H = b.Height;
        };
        if (!info.isEmpty())
            measure(info, Item->FInfoFont.get(), m.iw, m.ih);
        if (!caption.isEmpty())
            measure(caption, Item->FCaptionFont.get(), m.cw, m.ch);
        m.LWidth = L.Width;
        m.LHeight = L.Height;
        m.NBoxW = -1; // the notes box may have moved
        m.Valid = true;
    }

    const int indicatorW = FScrollIndicator->GetWidth();
    float iw = 0;
    if (!info.isEmpty()) {
        iw = m.iw;
        // In a row 200 wide starting at 0, with an info text 40 wide, an indicator of 10, a right
        // margin of 2, no right graphic and no notes, the text starts at 200 - 40 - 10 - 2 - 5 =
        // 143. Without notes it is centred vertically; with notes it shares the top line with the
        // caption.
        const float x0 = L.X + L.Width - m.iw;
        float x, y;
        if (notes.isEmpty()) {
            y = L.Y + (L.Height - m.ih) / 2;
            x = x0 - indicatorW - (Item->GraphicRightType() != gtNone ? Item->GraphicRightWidth() : 0);
        } else {
            y = L.Y;
            x = x0 - indicatorW;
        }
        Item->RowLayout().Infor = TGPRectF(x - Item->GraphicRightMargin() - 5, y, m.iw + 2, m.ih);
    } else {
        Item->RowLayout().Infor = TGPRectF();
    }
    if (!caption.isEmpty()) {
        const int gw = Item->GraphicLeftType() != gtNone ? Item->GraphicLeftWidth() : 0;
        const float y = notes.isEmpty() ? L.Y + (L.Height - m.ch) / 2 : L.Y;
        // A left caption starts after the margin (and the left graphic when
        // there are no notes). Right and centre captions are placed within
        // the row itself: a right caption ends a margin before the info text
        // (or the right edge), a centred one is centred in the row; neither
        // starts before where a left caption would.
        const float start = L.X + Item->CaptionMargin() + (notes.isEmpty() ? gw : 0);
        float x = start;
        // In a row 200 wide starting at 0, with info 40 wide and a margin of 5, a caption of 60
        // starts at 200 - 40 - 5 - 60 = 95. One of 180 would start at -25 and is held at the left
        // start instead.
        if (Item->CaptionAlignment() == taRightJustify)
            x = std::max(start, L.X + L.Width - iw - Item->CaptionMargin() - m.cw);
        else if (Item->CaptionAlignment() == taCenter)
            x = std::max(start, L.X + (L.Width - m.cw) / 2);
        Item->RowLayout().Captionr = TGPRectF(x, y, m.cw, m.ch);
    } else {
        Item->RowLayout().Captionr = TGPRectF();
    }
    // The measured text is kept, as it may be the handler's and not the item's own.
    Item->RowLayout().NotesText = notes;
    if (notes.isEmpty()) {
        Item->RowLayout().NotesR = TRect();
        return;
    }
    const TLocation loc = Item->NotesLocation();
    // Notes go under the first line, whose height is the taller of caption and info. Custom notes
    // get the whole row, so NotesTop counts from the row's top.
    const int t = loc == plCustom ? 0
                                  : std::max(caption.isEmpty() ? 0 : RoundHalfEvenInt(m.ch),
                                      info.isEmpty() ? 0 : RoundHalfEvenInt(m.ih));
    const int ls
        = Item->GraphicLeftType() != gtNone ? Item->GraphicLeftMargin() + Item->GraphicLeftWidth() : 0;
    const int rs
        = Item->GraphicRightType() != gtNone ? Item->GraphicRightMargin() + Item->GraphicRightWidth() : 0;
    int nl = RoundHalfEvenInt(L.X), nt = RoundHalfEvenInt(L.Y + t);
    int nw = RoundHalfEvenInt(L.Width), nh = RoundHalfEvenInt(L.Height - t);
    // With a row 200 wide and 30 taken by the left graphic, left-aligned notes get the box from 30
    // to 170. Right-aligned notes only give up the room of the right graphic, and centred ones use
    // the full width.
    if (loc == plTopLeft || loc == plCenterLeft || loc == plBottomLeft) {
        nl += ls;
        nw -= 2 * ls;
    } else if (loc == plTopRight || loc == plCenterRight || loc == plBottomRight) {
        nw -= rs;
    }
    // Laying out markup is repeated only for a new box size or new notes. The box's position is
    // left out of the test because it does not affect the size of the text.
    if (m.NBoxW != nw || m.NBoxH != nh || !notesSame) {
        ++FMeasureCount;
        QString anchor, plain, ainfo;
        int count = 0, num = 0;
        TRect ar;
        DrawMarkup(nullptr, Item->FNotesFont.get(), notes, Bounds(nl, nt, nw, nh), FImages, -1, -1, -1, -1,
            Item->NotesShadowOffset(), false, true, false, false, false, false, true, 1.0,
            Item->NotesURLColor(), clNone, clNone, Item->NotesShadowColor(), anchor, plain, ainfo, m.nw, m.nh,
            count, num, ar, nullptr, PictureContainer(), 2);
        m.NBoxW = nw;
        m.NBoxH = nh;
    }
    int ox = Item->NotesLeft(), oy = Item->NotesTop();
    if (loc != plCustom)
        GetTextPosition(ox, oy, nw, nh, m.nw, m.nh, loc);
    Item->RowLayout().NotesR = Bounds(nl + ox, nt + oy, m.nw, m.nh);
}

void TVorevAvuLuxSmoothListBox::CalculateRects()
{
    if (FDestroying)
        return;
    // Row positions come from fixed heights; only the texts need measuring,
    // and only for rows someone looks at: those in view now, the others
    // when they are first painted or hit-tested.
    ++FLayoutNumber;
    // Together with the counter raised above, this outdates the rectangles of all items at once
    // while measuring only a few. The start values describe an empty range.
    int top = 0, bottom = -1;
    PaintedRows(top, bottom);
    for (int i = top; i <= bottom; ++i) {
        auto* row = FDisplayList.GetItem(i);
        if (row->Kind == ikItem && row->DisplayItem)
            EnsureItemRects(row->DisplayItem);
    }
}

void TVorevAvuLuxSmoothListBox::EnsureItemRects(TItem* Item)
{
    if (FDestroying || Item->Laid().RectsLayout == FLayoutNumber)
        return;
    // The stored row index may be stale, and GetItem returns the last row for an index past the
    // end, so the row found must also name this very item.
    const int d = RowOf(Item);
    // An item without a row keeps the rectangles it was last shown with.
    if (d < 0 || d >= FDisplayList.Count() || FDisplayList.GetItem(d)->DisplayItem != Item)
        return;
    // Stamped before measuring: MeasureItem raises OnItemText, and a handler that asks for the
    // item's rectangles would otherwise come back here through UpdateRects without end.
    Item->RowLayout().RectsLayout = FLayoutNumber;
    MeasureItem(&ScratchGraphics(), Item, FDisplayList.GetItem(d)->ItemRect);
}

// Const because the rectangles are a cache brought up to date on demand; an item without an owner
// has no row to measure against.
void TVorevAvuLuxSmoothListBoxItem::UpdateRects() const
{
    if (FOwner)
        FOwner->EnsureItemRects(const_cast<TVorevAvuLuxSmoothListBoxItem*>(this));
}

// ---------------------------------------------------------------- scroll range

int TVorevAvuLuxSmoothListBox::GetFullHeight() const
{
    // The result is the largest scroll position, not a height. With the last row at 470, a row
    // height of 20, a footer of 20, no shadow and a control 300 high it is 210, which puts the
    // last row's bottom at 280, right on the footer. It is negative when all rows fit.
    const int tail = FFooter->GetHeight() + GetShadowOffset() - Height();
    if (FDisplayList.Count() == 0)
        return tail;
    return FDisplayList.LastRowTop() + FItemAppearance->Height() + tail;
}

int TVorevAvuLuxSmoothListBox::GetPosition() const
{
    if (FDesignTime)
        return 0;
    const int full = GetFullHeight();
    int p = FCurrentScPos;
    // While current and target position differ, the list may run up to 50 pixels past either end.
    // The inner max keeps the bounds in order for a very negative full height.
    if (p != FScPosTo)
        p = std::clamp(p, -50, std::max(-50, full + 50));
    return full < 0 ? 0 : p;
}

int TVorevAvuLuxSmoothListBox::GetPositionTo()
{
    if (FDesignTime)
        return 0;
    // The clamped value is written back, so reading the target also corrects it.
    FScPosTo = std::clamp(FScPosTo, 0, std::max(0, GetFullHeight()));
    return FScPosTo;
}

void TVorevAvuLuxSmoothListBox::SetScrollPosition(int Pos)
{
    // Setting both values leaves no distance to animate. The position is not clamped here;
    // KeepScrollInRange does that at the next build.
    FCurrentScPos = Pos;
    FScPosTo = Pos;
    Changed();
}

// ---------------------------------------------------------------- point to row

int TVorevAvuLuxSmoothListBox::YToItem(int X, int Y, bool CountSections, bool CheckDisplayRectangle) const
{
    if (CheckDisplayRectangle && !PtInRect(GetDisplayRect(), Point(X, Y)))
        return -1;
    // Rows are stored in list coordinates and the point comes in control coordinates: Y = 40 at
    // position 100 looks for the row at 140.
    const int yc = Y + GetPosition();
    const int n = FDisplayList.Count();
    // Starts at the first row that ends below the point and stops at the first that begins below
    // it, so few rows are tested. A point in a gap, in an indent or on an uncounted section gives
    // -1.
    const int lo = FirstRowBelow(yc);
    for (int i = lo; i < n; ++i) {
        const auto* row = FDisplayList.GetItem(i);
        if (row->ItemRect.Top > yc)
            break;
        if (row->Kind == ikSection && !CountSections)
            continue;
        if (PtInRect(row->ItemRect, Point(X, yc)))
            return i;
    }
    return -1;
}

int TVorevAvuLuxSmoothListBox::FirstRowBelow(int Y) const
{
    return FDisplayList.FirstRowPast(Y, true);
}

void TVorevAvuLuxSmoothListBox::PaintedRows(int& Top, int& Bottom) const
{
    // From the row at the top of the display rectangle to one row past its
    // bottom. Where an edge falls on a section or a gap between rows, the
    // nearest row inwards, not the whole list.
    const TRect d = GetDisplayRect();
    const int P = GetPosition();
    const int x = InsideRect().Width() / 2;
    Top = YToItem(x, d.Top, false, true);
    if (Top < 0)
        Top = FirstRowBelow(d.Top + P);
    Bottom = YToItem(x, d.Bottom, false, false);
    if (Bottom >= 0)
        ++Bottom;
    else
        Bottom = FirstRowBelow(d.Bottom + P);
    // Both ways of finding Bottom can end one past the last row. For an empty list this gives -1,
    // so a loop from Top to Bottom does not run.
    Bottom = std::min(Bottom, FDisplayList.Count() - 1);
}

int TVorevAvuLuxSmoothListBox::ItemAtXY(int X, int Y) const
{
    const int r = YToItem(X, Y, false, true);
    if (r < 0)
        return -1;
    const auto* row = FDisplayList.GetItem(r);
    return row->DisplayItem ? row->DisplayItem->ItemIndex() : -1;
}

int TVorevAvuLuxSmoothListBox::GetTopIndex() const
{
    // A display row, not an item index. When the top edge falls on a section or a gap, this gives
    // 0 and not the nearest row; PaintedRows handles that case more closely.
    return std::max(0, YToItem(InsideRect().Width() / 2, GetDisplayRect().Top, false, true));
}

int TVorevAvuLuxSmoothListBox::GetBottomIndex() const
{
    const TRect d = GetDisplayRect();
    const int r = YToItem(InsideRect().Width() / 2, d.Bottom, false, false);
    // One past the row at the bottom edge, so it can equal Count(); GetItem takes such a value as
    // the last row.
    return r >= 0 ? r + 1 : FDisplayList.Count() - 1;
}

int TVorevAvuLuxSmoothListBox::GetDisplayIndex(int ItemIndex) const
{
    if (ItemIndex < 0 || ItemIndex >= FItems->Count())
        return -1;
    const TItem* it = FItems->Items(ItemIndex);
    const int d = RowOf(it);
    // The remembered row is trusted only if it still holds the item; after a row was deleted the
    // search below finds the right one. Hidden items have no row and give -1.
    if (d >= 0 && d < FDisplayList.Count() && FDisplayList.GetItem(d)->DisplayItem == it)
        return d;
    for (int i = 0; i < FDisplayList.Count(); ++i)
        if (FDisplayList.GetItem(i)->DisplayItem == it)
            return i;
    return -1;
}

int TVorevAvuLuxSmoothListBox::FindFirstItemWithChar(const QString& S) const
{
    for (int i = 0; i < FDisplayList.Count(); ++i) {
        const auto* row = FDisplayList.GetItem(i);
        if (row->Kind != ikItem || !row->DisplayItem || row->DisplayItem->Caption().isEmpty())
            continue;
        const QString group = LookupLetterGroup(QLocale().toUpper(row->DisplayItem->Caption()));
        // S must be in upper case, like the group. An item starting with an accented E is found
        // under "E" because the group, not the caption, is compared.
        if (group.toUpper().startsWith(S))
            return i;
    }
    // Without a match the last row is returned, and -1 only for an empty list, so a caller cannot
    // tell a miss from a hit on the last row. The three searches below do the same.
    return FDisplayList.Count() - 1;
}

int TVorevAvuLuxSmoothListBox::FindFirstItemWithCategoryID(int id) const
{
    for (int i = 0; i < FDisplayList.Count(); ++i) {
        const auto* row = FDisplayList.GetItem(i);
        if (row->Kind == ikItem && row->DisplayItem && row->DisplayItem->CategoryID() >= 0
            && row->DisplayItem->CategoryID() == id)
            return i;
    }
    return FDisplayList.Count() - 1;
}

int TVorevAvuLuxSmoothListBox::FindFirstSectionWithChar(const QString& S) const
{
    for (int i = 0; i < FDisplayList.Count(); ++i) {
        const auto* row = FDisplayList.GetItem(i);
        // One character is compared with the whole of S, so S must be a single capital or digit.
        if (row->Kind == ikSection && !row->SectionCaption().isEmpty()
            && QString(row->SectionCaption().at(0).toUpper()) == S)
            return i;
    }
    return FDisplayList.Count() - 1;
}

int TVorevAvuLuxSmoothListBox::FindFirstSectionWithCategoryID(int id) const
{
    for (int i = 0; i < FDisplayList.Count(); ++i) {
        const auto* row = FDisplayList.GetItem(i);
        if (row->Kind == ikSection && row->SectionCategoryID() != -1 && row->SectionCategoryID() == id)
            return i;
    }
    return FDisplayList.Count() - 1;
}

// ---------------------------------------------------------------- sticky section

int TVorevAvuLuxSmoothListBox::StickySection(int& DrawTop) const
{
    DrawTop = 0;
    if (!FSections->Visible() || FDisplayList.Count() == 0)
        return -1;
    const int P = GetPosition();
    const int hh = FHeader->GetHeight();
    const int limit = P + hh;
    // The last section at or above the content line under the header.
    const int lo = FDisplayList.FirstRowPast(limit, false);
    int sticky = -1;
    for (int i = lo - 1; i >= 0; --i)
        if (FDisplayList.GetItem(i)->Kind == ikSection) {
            sticky = i;
            break;
        }
    // Happens when the list is pulled down past its start: the first section then lies below the
    // header and is drawn at its own place.
    if (sticky < 0)
        return -1;
    const auto* s = FDisplayList.GetItem(sticky);
    const int sh = s->ItemRect.Height();
    DrawTop = limit;
    for (int i = sticky + 1; i < FDisplayList.Count(); ++i) {
        const auto* next = FDisplayList.GetItem(i);
        if (next->Kind != ikSection)
            continue;
        // The next section pushes the sticky one up. With a header of 30, a section height of 20,
        // position 100 and the next section at 140, DrawTop becomes 120, which is 20 on screen and
        // partly under the header. At 150 the result equals the limit, so the push starts without
        // a jump.
        if (next->ItemRect.Top - P <= hh + sh)
            DrawTop = next->ItemRect.Top - sh;
        break;
    }
    return sticky;
}

// ---------------------------------------------------------------- indicator and lookup bar geometry

TRect TVorevAvuLuxSmoothListBox::ScrollIndicatorRect() const
{
    const int full = GetFullHeight();
    if (!FScrollIndicator->Visible() || full < 0)
        return {};
    const int H = Height();
    const int hh = FHeader->GetHeight(), fh = FFooter->GetHeight(), so = GetShadowOffset();
    const double A = H - hh - fh - so;
    // With a height of 300, a header of 30, a footer of 20, no shadow and a full height of 200,
    // the indicator is 250 / 500 * 300 = 150 high. At position 100 it is moved down by 50; at 200
    // by 100, so it ends at 280 on the footer.
    const double h = full > 0 ? A / double(full + H + so) * H : 0;
    const int P = GetPosition();
    const double t = (P > 0 && full > 0) ? double(H - hh - h - fh - so) / full * P : 0;
    const TRect ins = InsideRect();
    int x = ins.Right - FScrollIndicator->Width() - 2 - so;
    if (FLookupBar->Visible() && FLookupBar->Position() == TBarPosition::pRight)
        x -= FLookupBar->GetWidth();
    const int top = hh + RoundHalfEvenInt(t);
    return TRect(x, top, x + FScrollIndicator->Width(), top + RoundHalfEvenInt(h));
}

TRect TVorevAvuLuxSmoothListBox::LookupBarRect() const
{
    if (!FLookupBar->Visible())
        return {};
    const TRect ins = InsideRect();
    const int so = GetShadowOffset();
    const int w = FLookupBar->GetWidth();
    const int x = FLookupBar->Position() == TBarPosition::pLeft ? ins.Left : ins.Right - so - w;
    return TRect(x, ins.Top + FHeader->GetHeight(), x + w, ins.Bottom - FFooter->GetHeight() - 1 - so);
}

std::vector<TVorevAvuLuxSmoothListBox::TLookupEntry> TVorevAvuLuxSmoothListBox::LookupBarEntries() const
{
    std::vector<TLookupEntry> out;
    if (!FLookupBar->Visible())
        return out;
    TGPGraphics& g = ScratchGraphics();
    const TFont* font = FLookupBar->Font();
    const TRect ins = InsideRect();
    const int so = GetShadowOffset();
    const int top = ins.Top + FHeader->GetHeight();
    const double A = ins.Bottom - top - so - FFooter->GetHeight();
    const bool rot = FLookupBar->Rotated();
    const bool left = FLookupBar->Position() == TBarPosition::pLeft;
    const int barW = FLookupBar->GetWidth();
    auto placeY = [&](int j, int n, int prevY, int prevAlong, int extra) {
        // Auto-sized entries are placed from their index, so rounding errors do not add up: 26
        // entries over 260 pixels are 10 apart. Otherwise each entry follows the previous one, and
        // the caller must pass that one's values.
        if (FLookupBar->AutoSize())
            return top + RoundHalfEvenInt(A / n * j);
        return j == 0 ? top : prevY + prevAlong + FLookupBar->Spacing() + extra;
    };
    if (FCategoryType == TCategoryType::alphanumeric) {
        // Digits follow the letters, in the numbering of LetterOf, which CharFlag is asked with
        // below.
        const int n = FLookupBar->Numeric() ? 36 : 26;
        const int along
            = rot ? g.TextWidth(QStringLiteral("W"), font) : g.TextHeight(QStringLiteral("gh"), font);
        const int across
            = rot ? g.TextHeight(QStringLiteral("gh"), font) : g.TextWidth(QStringLiteral("W"), font);
        int y = top;
        for (int j = 0; j < n; ++j) {
            TLookupEntry e;
            e.Text = j < 26 ? QString(QChar('A' + j)) : QString(QChar('0' + j - 26));
            e.X = left ? ins.Left : ins.Right - so - (across + 2);
            y = placeY(j, n, y, along, 0);
            e.Y = y;
            e.Enabled = FLookupBar->CharFlag(j);
            out.push_back(e);
        }
        return out;
    }
    const int n = FCategories->Count();
    const auto& flags = FLookupBar->CustomFlags();
    int y = top, prevAlong = 0, prevExtra = 0;
    for (int j = 0; j < n; ++j) {
        const auto* c = FCategories->Items(j);
        TLookupEntry e;
        e.Text = c->LookupText().isEmpty() ? c->Text() : c->LookupText();
        const int along = rot ? g.TextWidth(e.Text, font) : g.TextHeight(e.Text, font);
        const int across = rot ? g.TextHeight(e.Text, font) : g.TextWidth(e.Text, font);
        e.X = left ? ins.Left + (barW - 4 - across) / 2 : ins.Right - 1 - so - (barW + 4 + across) / 2;
        int extra = 0;
        if (FImages && c->ImageIndex() >= 0 && c->ImageIndex() < FImages->Count()) {
            e.ImageIndex = c->ImageIndex();
            if (rot) {
                e.ImageX = left ? ins.Left + (barW - 4 - FImages->Width()) / 2
                                : ins.Right - 1 - so - (barW + 4 + FImages->Width()) / 2;
                extra = FImages->Height();
            } else {
                e.ImageX = left ? ins.Left : ins.Right - 1 - barW;
                // Centres the text in the room right of the picture. In a left bar 60 wide, a text
                // of 20 beside a picture of 16 moves from 18 to 26, the middle of the space from
                // 16 to 56.
                e.X += FImages->Width() / 2;
            }
        }
        // y is the start of the entry before its picture, so the next entry has to add the
        // previous picture's height as well: from 30, with a text of 12, spacing 2 and a picture
        // of 16, it starts at 60.
        y = placeY(j, n, y, prevAlong, prevExtra);
        e.Y = y + extra;
        prevAlong = along;
        prevExtra = extra;
        // Entries follow category positions; an entry whose category id is
        // outside the list shows disabled.
        const int id = c->Id();
        e.Enabled = id >= 0 && id < int(flags.size()) && flags[size_t(id)];
        out.push_back(e);
    }
    return out;
}

// ---------------------------------------------------------------- scroll into view and resize

void TVorevAvuLuxSmoothListBox::BringIntoView(int ItemIndex)
{
    const int d = GetDisplayIndex(ItemIndex);
    if (d < 0)
        return;
    const TRect row = FDisplayList.GetItem(d)->ItemRect;
    // A row scrolled to the top must also clear the sticky section, whose height is taken from the
    // first row.
    const int sectionOffset
        = (FSections->Visible() && FDisplayList.Count() > 0) ? FDisplayList.GetItem(0)->ItemRect.Height() : 0;
    const int P = GetPosition();
    const int hh = FHeader->GetHeight(), fh = FFooter->GetHeight();
    const int bottomLimit = Height() - fh - row.Height();
    int target = P;
    // Going up, a row at 200 under a header of 30 and a section of 20 sets the position to 150,
    // which shows it at 50. A row that just touches the footer takes the other branch, which then
    // computes the current position and moves nothing.
    if (row.Top - P < bottomLimit) {
        if (P + hh > row.Top)
            target = row.Top - hh - sectionOffset;
    } else {
        target = row.Bottom + fh - Height();
    }
    if (target != P) {
        // Both positions are set, so the list jumps to the row instead of gliding there.
        FCurrentScPos = target;
        FScPosTo = target;
        FScrollIndicator->FAnimateOpacity = FScrollIndicator->Opacity();
        FAnimate = true;
        EnsureTimer();
    }
}

void TVorevAvuLuxSmoothListBox::Resize()
{
    TCustomControl::Resize();
    // The regions and the scroll range derive from the control's size, so they are renewed before
    // the detail is placed.
    UpdateLayout();
    PlaceDetail();
}
