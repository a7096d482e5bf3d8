// Font families, fonts, string formats, and measuring and drawing text.
#include "drawing/VorevAvuLuxSmoothGDIP.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QTextLayout>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The class library rounds halves to even.
int RoundHalfEven(double V)
{
    // nearbyint follows the current rounding mode, which is ties-to-even by default: 2.5 gives 2
    // and 3.5 gives 4, where lround would give 3 and 4.
    return int(std::nearbyint(V));
}

// Measuring happens at 96 dots per inch whatever the target device, so
// layouts are the same on screen and in images.
const QPaintDevice* MeasureDevice()
{
    // Built on the first call and kept for the life of the process, so the pointer stays valid in
    // whatever metrics or layouts use it.
    static QImage* img = [] {
        auto* i = new QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        // QImage stores its resolution as whole dots per metre: 96 / 0.0254 is 3779.5, rounded to
        // 3780, which reads back as 96 dots per inch.
        const int dpm = int(std::lround(ScreenPixelsPerInch / 0.0254));
        i->setDotsPerMeterX(dpm);
        i->setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

// Compares the mapped name with Qt's families without regard to case and gives back Qt's own
// spelling. On a miss Found is false and the mapped name comes back, so the caller still has a
// name to report. Entries are keyed by the name asked for, not the mapped one, so two spellings of
// one family take two entries.
QString InstalledFamily(const QString& Name, bool& Found)
{
    // Families found stay found; a name not found is looked up again, in
    // case a font was added since.
    static QHash<QString, QString> known;
    if (auto it = known.constFind(Name); it != known.constEnd()) {
        Found = true;
        return *it;
    }
    const QString mapped = MapFontName(Name);
    const QStringList families = QFontDatabase::families();
    for (const QString& f : families)
        if (f.compare(mapped, Qt::CaseInsensitive) == 0) {
            Found = true;
            known.insert(Name, f);
            return f;
        }
    Found = false;
    return mapped;
}

} // namespace

// ---------------------------------------------------------------- collections and families

TGPFontCollection::TGPFontCollection() = default;
int TGPFontCollection::GetFamilyCount() const
{
    // The collection keeps no list of its own; the font database is asked on each call, so the
    // count can change between calls.
    return int(QFontDatabase::families().size());
}
QStringList TGPFontCollection::FamilyNames() const
{
    return QFontDatabase::families();
}

TGPFontFamily::TGPFontFamily() = default;

// The collection argument is ignored: the search covers the families Qt knows. A missing family
// still gives a usable object, with FAvailable false and the status set.
TGPFontFamily::TGPFontFamily(const QString& Name, const TGPFontCollection*)
{
    FName = InstalledFamily(Name, FAvailable);
    if (!FAvailable)
        SetStatus(FontFamilyNotFound);
}

// Copies the fields directly instead of going through the name constructor, which saves a lookup
// and leaves the copy's status alone. GetFamilyName still reports a missing family, since it tests
// FAvailable. The caller owns the copy.
TGPFontFamily* TGPFontFamily::Clone() const
{
    auto* f = new TGPFontFamily();
    f->FName = FName;
    f->FAvailable = FAvailable;
    return f;
}

TGPFontFamily* TGPFontFamily::GenericSansSerif()
{
    return new TGPFontFamily(QStringLiteral("MS Sans Serif"));
}
TGPFontFamily* TGPFontFamily::GenericSerif()
{
    return new TGPFontFamily(QStringLiteral("Times New Roman"));
}
TGPFontFamily* TGPFontFamily::GenericMonospace()
{
    return new TGPFontFamily(QStringLiteral("Courier New"));
}

TStatus TGPFontFamily::GetFamilyName(QString& Name) const
{
    // Written on failure too, so the caller gets the name that was looked for along with the
    // error.
    Name = FName;
    return FAvailable ? Ok : SetStatus(FontFamilyNotFound);
}

bool TGPFontFamily::IsStyleAvailable(int Style) const
{
    if (!FAvailable)
        return false;
    // Just bold and italic count here. Underline and strikeout need no face of their own, so a
    // style with those bits alone passes below.
    const bool bold = Style & FontStyleBold, italic = Style & FontStyleItalic;
    if (!bold && !italic)
        return true;
    const QStringList styles = QFontDatabase::styles(FName);
    for (const QString& s : styles) {
        const bool sb = s.contains(QLatin1String("Bold"), Qt::CaseInsensitive);
        const bool si = s.contains(QLatin1String("Italic"), Qt::CaseInsensitive)
            || s.contains(QLatin1String("Oblique"), Qt::CaseInsensitive);
        // Both properties must match: for plain bold, a face named "Bold Italic" does not count,
        // because its italic half differs.
        if (sb == bold && si == italic)
            return true;
    }
    // Qt synthesises missing bold and italic faces.
    return QFontDatabase::isSmoothlyScalable(FName);
}

namespace {

// The font is made 2048 pixels high, the figure GetEmHeight returns, so its pixel metrics can be
// read directly as design units. An ascent of 1536 units, say, is 1536 / 2048 * 12 = 9 pixels in a
// 12 pixel font. Hinting is off because it would snap the metrics to a grid.
QFontMetricsF DesignMetrics(const QString& Family, int Style)
{
    QFont f(Family);
    f.setPixelSize(2048);
    f.setBold(Style & FontStyleBold);
    f.setItalic(Style & FontStyleItalic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return QFontMetricsF(f, MeasureDevice());
}

} // namespace

// Must stay equal to the pixel size in DesignMetrics, since callers scale ascent, descent and line
// spacing by this number.
uint16_t TGPFontFamily::GetEmHeight(int) const
{
    return 2048;
}

uint16_t TGPFontFamily::GetCellAscent(int Style) const
{
    return uint16_t(std::lround(DesignMetrics(FName, Style).ascent()));
}

uint16_t TGPFontFamily::GetCellDescent(int Style) const
{
    return uint16_t(std::lround(DesignMetrics(FName, Style).descent()));
}

uint16_t TGPFontFamily::GetLineSpacing(int Style) const
{
    return uint16_t(std::lround(DesignMetrics(FName, Style).lineSpacing()));
}

// ---------------------------------------------------------------- fonts

TGPFont::TGPFont(const TGPFontFamily* Family, float EmSize, int Style, Unit_ Unit)
    : FSize(EmSize)
    , FStyle(Style)
    , FUnit(Unit)
{
    // Without a family the size, style and unit are still stored, but the family name is left
    // unset.
    if (!Family) {
        SetStatus(InvalidParameter);
        return;
    }
    FFamily = Family->FamilyName();
    FAvailable = Family->IsAvailable();
    // The family is tested first because IsStyleAvailable is false for a missing family too, and
    // the status would then blame the style.
    if (!FAvailable)
        SetStatus(FontFamilyNotFound);
    else if (!Family->IsStyleAvailable(Style))
        SetStatus(FontStyleNotFound);
}

// Resolves the name through a temporary family and keeps its resolved spelling. Unlike the
// constructor taking a family, it does not test the style, so a missing family is the one error it
// sets.
TGPFont::TGPFont(
    const QString& FamilyName, float EmSize, int Style, Unit_ Unit, const TGPFontCollection* Collection)
    : FSize(EmSize)
    , FStyle(Style)
    , FUnit(Unit)
{
    const TGPFontFamily family(FamilyName, Collection);
    FFamily = family.FamilyName();
    FAvailable = family.IsAvailable();
    if (!FAvailable)
        SetStatus(FontFamilyNotFound);
}

// Goes through the name constructor, so the family is looked up again: a clone can find a font
// that was added after the original failed to find it. The caller owns the result.
TGPFont* TGPFont::Clone() const
{
    auto* f = new TGPFont(FFamily, FSize, FStyle, FUnit);
    return f;
}

TStatus TGPFont::GetFamily(TGPFontFamily& Family) const
{
    // Ok refers to the call itself. For a font whose family is missing, the family handed back
    // reports that when asked for its name.
    Family = TGPFontFamily(FFamily);
    return Ok;
}

float TGPFont::PixelSize() const
{
    const float dpi = float(ScreenPixelsPerInch);
    switch (FUnit) {
    case UnitPoint:
        return FSize * dpi / 72.0f;
    case UnitInch:
        return FSize * dpi;
    case UnitDocument:
        return FSize * dpi / 300.0f;
    case UnitMillimeter:
        return FSize * dpi / 25.4f;
    default:
        return FSize;
    }
}

// Expresses PixelSize in points of the target device, so the glyphs come out equally many pixels
// high on each one: 10.67 pixels are 8 points at 96 dots per inch and 4 points at 192. Points are
// used because QFont takes pixel sizes as whole numbers, which would lose the fraction.
QFont TGPFont::ToQFont(const QPaintDevice* Device) const
{
    QFont f(FFamily);
    const QPaintDevice* d = Device ? Device : MeasureDevice();
    const int dpi = d->logicalDpiY() > 0 ? d->logicalDpiY() : ScreenPixelsPerInch;
    // QFont refuses a point size of zero or less, so such sizes are raised to a tenth of a point.
    f.setPointSizeF(std::max(0.1, double(PixelSize()) * 72.0 / dpi));
    f.setBold(FStyle & FontStyleBold);
    f.setItalic(FStyle & FontStyleItalic);
    f.setUnderline(FStyle & FontStyleUnderline);
    f.setStrikeOut(FStyle & FontStyleStrikeout);
    // Design metrics: the same advances on every machine, whatever its
    // hinting settings.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// The line spacing is measured at 96 dots per inch and then scaled, so asking for 192 gives
// exactly twice the height for 96.
float TGPFont::GetHeight(float Dpi) const
{
    const QFontMetricsF m(ToQFont(), MeasureDevice());
    return float(m.lineSpacing() * Dpi / ScreenPixelsPerInch);
}

// ---------------------------------------------------------------- string formats

TGPStringFormat::TGPStringFormat(int FormatFlags, int)
    : FFlags(FormatFlags)
{
}

// A null source leaves the defaults in place and sets InvalidParameter.
TGPStringFormat::TGPStringFormat(const TGPStringFormat* Format)
{
    if (Format)
        Assign(Format);
    else
        SetStatus(InvalidParameter);
}

TGPStringFormat* TGPStringFormat::Clone() const
{
    return new TGPStringFormat(this);
}

// Clone and the copying constructor both rely on this list, so a new field must be added here, and
// to MeasureKey as well if it affects layout. The status is not copied, and a null source changes
// nothing.
void TGPStringFormat::Assign(const TGPStringFormat* Source)
{
    if (!Source)
        return;
    FFlags = Source->FFlags;
    FAlignment = Source->FAlignment;
    FLineAlignment = Source->FLineAlignment;
    FHotkeyPrefix = Source->FHotkeyPrefix;
    FTrimming = Source->FTrimming;
    FTabStops = Source->FTabStops;
    FTypographic = Source->FTypographic;
}

TGPStringFormat* TGPStringFormat::GenericDefault()
{
    return new TGPStringFormat();
}

// FTypographic makes Layout drop the padding at the line ends, so the measured width is the bare
// advance width. It is kept apart from the flags, so a later SetFormatFlags does not clear it. The
// caller owns the object.
TGPStringFormat* TGPStringFormat::GenericTypographic()
{
    auto* f = new TGPStringFormat(
        StringFormatFlagsLineLimit | StringFormatFlagsNoClip | StringFormatFlagsNoFitBlackBox);
    f->FTrimming = StringTrimmingNone;
    f->FTypographic = true;
    return f;
}

TStatus TGPStringFormat::SetFormatFlags(int Flags)
{
    // Replaces the whole set; to add one flag, combine it with GetFormatFlags first.
    FFlags = Flags;
    return Ok;
}

TStatus TGPStringFormat::SetAlignment(StringAlignment Align)
{
    FAlignment = Align;
    return Ok;
}

TStatus TGPStringFormat::SetLineAlignment(StringAlignment Align)
{
    FLineAlignment = Align;
    return Ok;
}

TStatus TGPStringFormat::SetHotkeyPrefix(HotkeyPrefix Prefix)
{
    FHotkeyPrefix = Prefix;
    return Ok;
}

TStatus TGPStringFormat::SetTrimming(StringTrimming Trimming)
{
    FTrimming = Trimming;
    return Ok;
}

TStatus TGPStringFormat::SetTabStops(float FirstTabOffset, int Count, const float* TabStops)
{
    // Checked before the old stops are cleared, so a refused call leaves them as they were.
    if (Count < 0 || (Count > 0 && !TabStops))
        return SetStatus(InvalidParameter);
    FTabStops.clear();
    // The first entry is the starting offset and the rest are distances from stop to stop. A list
    // of one entry therefore holds no real stops, and OptionsOf ignores it.
    FTabStops.push_back(FirstTabOffset);
    for (int i = 0; i < Count; ++i)
        FTabStops.push_back(TabStops[i]);
    return Ok;
}

// ---------------------------------------------------------------- text layout

namespace {

struct TextLine {
    QString Text;
    int Source = 0; // index of the first character in the processed text
    std::vector<int> Underline; // indexes into Text
    double Width = 0;
};

// What Layout hands on to LinePos, BlockBounds and DrawString. Positions are not kept: they depend
// on the alignment and are worked out for each line when needed.
struct TextBlock {
    std::vector<TextLine> Lines;
    double LineSpacing = 0;
    double Ascent = 0;
    // Space on each side of a line, so a padded line takes its width plus twice this.
    double Padding = 0;
    double Width = 0; // widest line, without padding
    // Counted in the processed text, after hot-key ampersands and carriage returns have been
    // removed.
    int Fitted = 0;
};

// Removes hot-key ampersands ("&&" is a literal one) and notes which
// characters are underlined.
QString ProcessPrefix(const QString& Text, HotkeyPrefix Prefix, std::vector<int>& Underline)
{
    if (Prefix == HotkeyPrefixNone)
        return Text;
    QString out;
    out.reserve(Text.size());
    for (int i = 0; i < Text.size(); ++i) {
        if (Text[i] == QLatin1Char('&') && i + 1 < Text.size()) {
            ++i;
            // The output size is the index the character is about to get. "&File" gives "File"
            // with 0 underlined; "A&&B" gives "A&B" with nothing underlined. Other prefix modes
            // drop the ampersand and note no underline.
            if (Text[i] != QLatin1Char('&') && Prefix == HotkeyPrefixShow)
                Underline.push_back(int(out.size()));
        } else if (Text[i] == QLatin1Char('&')) {
            continue; // a lone ampersand at the end shows nothing
        }
        out += Text[i];
    }
    return out;
}

bool IsBreak(QChar C)
{
    return C.isSpace();
}

// Wrapping, direction and tab stops of a format as Qt text options.
QTextOption OptionsOf(const TGPStringFormat* Format, bool Wrap)
{
    QTextOption opt;
    // A word wider than the line is broken inside instead of running out of the box.
    opt.setWrapMode(Wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    if (!Format)
        return opt;
    if (Format->GetFormatFlags() & StringFormatFlagsDirectionRightToLeft)
        opt.setTextDirection(Qt::RightToLeft);
    const std::vector<float>& stops = Format->TabStops();
    if (stops.size() > 1) {
        QList<QTextOption::Tab> tabs;
        double at = 0;
        for (size_t i = 0; i < stops.size(); ++i) {
            // Qt wants positions from the line start, so the distances are summed: 10, 50, 30
            // become tabs at 10, 60 and 90. With a first offset of 0 the tabs are just 50 and 80.
            at += stops[i];
            if (i > 0 || stops[0] > 0)
                tabs << QTextOption::Tab(at, QTextOption::LeftTab);
        }
        opt.setTabs(tabs);
    }
    return opt;
}

// Widths are compared with this much room, so that a box made from a
// measured width (kept in single precision) holds what was measured.
constexpr double FitTolerance = 1e-3;

// The largest N in 0..Len with Fits(N), for a Fits that holds up to some
// length and not beyond (0 is taken to fit): doubling, then halving, so a
// few measurements of prefixes no longer than about twice the answer.
int LongestFitting(int Len, const std::function<bool(int)>& Fits)
{
    if (Len <= 0)
        return 0;
    int lo = 0, hi = 1; // Fits(lo) holds
    while (Fits(hi)) {
        lo = hi;
        if (hi == Len)
            return Len;
        hi = std::min(Len, hi * 2);
    }
    // Fits(lo) holds and Fits(hi) does not.
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (Fits(mid))
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

// The longest prefix of S that fits Width with the trimming rule.
QString Trim(const QString& S, double Width, StringTrimming Trimming, const QFontMetricsF& M)
{
    const QString ellipsis = QString(QChar(0x2026));
    const bool withEllipsis = Trimming == StringTrimmingEllipsisCharacter
        || Trimming == StringTrimmingEllipsisWord || Trimming == StringTrimmingEllipsisPath;
    const bool atWords = Trimming == StringTrimmingWord || Trimming == StringTrimmingEllipsisWord;
    // Prefixes are measured growing from the start, so a long text costs
    // what the part that fits costs, not what the whole text does.
    const int len = int(S.size());
    auto wider = [&](int N, double Room) { return M.horizontalAdvance(S.left(N)) > Room; };
    int n = LongestFitting(len, [&](int N) { return !wider(N, Width + FitTolerance); });
    if (n == len)
        return S;
    const double room = withEllipsis ? Width - M.horizontalAdvance(ellipsis) : Width;
    n = LongestFitting(n, [&](int N) { return !wider(N, room); });
    if (atWords) {
        // Back to the end of a word; a first word too long is cut anyway.
        int w = n;
        while (w > 0 && w < S.size() && !IsBreak(S[w]))
            --w;
        if (w > 0)
            n = w;
    }
    QString kept = S.left(n);
    if (withEllipsis) {
        while (!kept.isEmpty() && kept.back().isSpace())
            kept.chop(1);
        kept += ellipsis;
    }
    return kept;
}

// The advance width of a line of text: what a line measures and what must
// fit its box.
double Advance(const QString& S, const QFont& Font, const QPaintDevice* Device, const TGPStringFormat* Format,
    const QFontMetricsF& M)
{
    if (!S.contains(QLatin1Char('\t')))
        return M.horizontalAdvance(S);
    // Tabs need the layout's tab stops.
    QTextLayout tl(S, Font, const_cast<QPaintDevice*>(Device));
    // Wrapping is off so that the whole string stays on one line and its full width is read.
    tl.setTextOption(OptionsOf(Format, false));
    tl.beginLayout();
    QTextLine l = tl.createLine();
    tl.endLayout();
    return l.isValid() ? l.naturalTextWidth() : 0.0;
}

QString WithoutTrailingSpaces(QString S)
{
    while (!S.isEmpty() && S.back().isSpace())
        S.chop(1);
    return S;
}

// How far the ink of any character of S may reach past its advance, as
// Qt's breaker counts it now (the figure changes once a glyph has been
// rasterised), with a pixel to spare for characters of fallback fonts.
double Overhang(const QString& S, const QFontMetricsF& M)
{
    double most = 0;
    QSet<char16_t> seen;
    for (QChar c : S)
        if (!seen.contains(c.unicode())) {
            seen.insert(c.unicode());
            // A right bearing is negative when the ink passes the advance, hence the sign change.
            // Starting from 0 means that characters whose ink stays inside never lower the result.
            most = std::max(most, -M.rightBearing(c));
        }
    return most + 1;
}

// The length of a prefix of Text that holds every character that Lines
// wrapped lines of Width can show, and all that the trimming of the last
// one looks at: short texts whole; a long one is cut where a prefix's
// advance passes all those lines and two more, found by prefixes growing
// fourfold, so the rest is never shaped. A line's advances fit its width
// but for its trailing blanks, so each line is given room for the longest
// run of blanks in the prefix too. Wrapped lines are measured with their
// tab stops, which plain measuring does not know: Tabs false takes a text
// with tabs whole.
qsizetype ShowablePrefix(const QString& Text, const QFontMetricsF& M, size_t Lines, double Width, bool Tabs)
{
    qsizetype scanned = 0;
    int run = 0, longest = 0;
    double widestBlank = 0;
    char16_t lastBlank = 0;
    for (qsizetype n = 256; n < Text.size(); n *= 4) {
        for (; scanned < n; ++scanned) {
            const QChar c = Text[scanned];
            if (c == QLatin1Char('\t') && !Tabs)
                return Text.size();
            run = c.isSpace() ? run + 1 : 0;
            longest = std::max(longest, run);
            if (run > 0 && c.unicode() != lastBlank) {
                lastBlank = c.unicode();
                widestBlank = std::max(widestBlank, M.horizontalAdvance(c));
            }
        }
        const double reach = (double(Lines) + 2) * (Width + longest * widestBlank) + 4 * M.height();
        if (M.horizontalAdvance(Text, int(n)) > reach)
            return Text[n - 1].isHighSurrogate() ? n + 1 : n;
    }
    return Text.size();
}

// Lays out L as the widest line whose advances (without trailing blanks)
// fit Avail. Qt's own breaker also counts how far the last glyph's ink
// reaches past its advance, so on its own it would wrap a text drawn into
// the very box its measure gave. Given Slack, the most any line's ink can
// overhang, Avail + Slack takes every line whose advances fit; when it
// takes more, the widest width whose line fits lies between Avail and that,
// found by halving, since a wider line width never takes less text.
void FitLine(QTextLine& L, double Avail, double Slack, const std::function<double(int, int)>& AdvanceOf)
{
    // Each test also lays the line out again at the tried width, so L holds the result of the
    // latest test. That is why a hit on hi can return at once.
    auto fits = [&](double Width) {
        L.setLineWidth(Width);
        return AdvanceOf(L.textStart(), L.textLength()) <= Avail + FitTolerance;
    };
    double lo = Avail, hi = Avail + Slack;
    if (fits(hi))
        return;
    // lo is the widest width known to fit, or Avail itself, and hi is one that failed. A slack of
    // 3 pixels takes 8 halvings to come under 1/64 of a pixel.
    while (hi - lo > 1.0 / 64) {
        const double mid = (lo + hi) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid;
    }
    // The last width tried may have been one that failed, so the line must be laid out once more.
    // If no wider width fitted, this is Avail.
    L.setLineWidth(lo);
}

TextBlock Layout(const QString& Text, int Length, const QFont& Font, const QPaintDevice* Device,
    const QSizeF& Box, const TGPStringFormat* Format, double EmPixels)
{
    TextBlock b;
    const int flags = Format ? Format->GetFormatFlags() : 0;
    const HotkeyPrefix prefix = Format ? Format->GetHotkeyPrefix() : HotkeyPrefixNone;
    const StringTrimming trimming = Format ? Format->GetTrimming() : StringTrimmingCharacter;
    const bool typographic = Format && Format->IsTypographic();
    const bool measureTrailing = flags & StringFormatFlagsMeasureTrailingSpaces;

    std::vector<int> underline;
    QString src = Length < 0 ? Text : Text.left(Length);
    QString text = ProcessPrefix(src, prefix, underline);
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);

    const QFontMetricsF m(Font, Device);
    b.LineSpacing = m.lineSpacing();
    b.Ascent = m.ascent();
    b.Padding = typographic ? 0.0 : EmPixels / 6.0;
    const bool wrap = Box.width() > 0 && !(flags & StringFormatFlagsNoWrap);
    const double avail = Box.width() > 0 ? std::max(0.0, Box.width() - 2 * b.Padding) : 1e9;

    const double slack = wrap ? Overhang(text, m) : 0.0;
    // Which lines show: whole lines always; a partly visible last line only
    // without a line limit and without trimming. One line more than that
    // tells whether the text goes on; the lines after it are never laid out.
    const bool limit = (flags & StringFormatFlagsLineLimit) || trimming != StringTrimmingNone;
    size_t most = std::numeric_limits<size_t>::max();
    if (Box.height() > 0) {
        const size_t whole = size_t(std::floor((Box.height() + 1e-3) / b.LineSpacing));
        const size_t partial = size_t(std::ceil(Box.height() / b.LineSpacing - 1e-3));
        most = limit ? std::max<size_t>(whole, 1) : partial;
    }
    if (wrap && most < 1000)
        text.truncate(ShowablePrefix(text, m, most, avail + slack, false));
    // Unwrapped lines, the last shown trimmed to the box: of a long one only
    // its start is laid out (and nothing after it); it still counts as
    // fitted whole.
    qsizetype lastLength = -1;
    if (!wrap && Box.width() > 0 && most < 1000 && trimming != StringTrimmingNone) {
        qsizetype start = 0;
        for (size_t i = 1; i < most && start >= 0; ++i) {
            start = text.indexOf(QChar::LineSeparator, start);
            start = start < 0 ? -1 : start + 1;
        }
        if (start >= 0) {
            const qsizetype end = text.indexOf(QChar::LineSeparator, start);
            const qsizetype line = (end < 0 ? text.size() : end) - start;
            // Trimming measures without tab stops, as this does.
            const qsizetype keep = ShowablePrefix(text.mid(start, line), m, 1, avail, true);
            if (keep < line) {
                lastLength = end < 0 ? line : line + 1;
                text.truncate(start + keep);
            }
        }
    }

    QTextLayout layout(text, Font, const_cast<QPaintDevice*>(Device));
    layout.setTextOption(OptionsOf(Format, wrap));
    struct Range {
        int Start, Len;
    };
    std::vector<Range> ranges;
    layout.beginLayout();
    while (ranges.size() <= most) {
        QTextLine l = layout.createLine();
        if (!l.isValid())
            break;
        if (wrap)
            FitLine(l, avail, slack, [&](int Start, int Len) {
                return Advance(WithoutTrailingSpaces(text.mid(Start, Len)), Font, Device, Format, m);
            });
        else
            l.setLineWidth(1e9);
        ranges.push_back({ l.textStart(), l.textLength() });
    }
    layout.endLayout();
    if (text.isEmpty())
        ranges.clear();
    if (lastLength >= 0 && !ranges.empty())
        ranges.back().Len = int(lastLength);

    const size_t shown = std::min(ranges.size(), most);
    const bool cut = shown < ranges.size();
    for (size_t i = 0; i < shown; ++i) {
        TextLine line;
        line.Source = ranges[i].Start;
        QString s = text.mid(ranges[i].Start, ranges[i].Len);
        if (s.endsWith(QChar::LineSeparator))
            s.chop(1);
        const bool last = i + 1 == shown;
        if (last && trimming != StringTrimmingNone && (cut || (!wrap && Box.width() > 0))) {
            // The rest of the text on this line, trimmed to the width.
            QString rest = cut ? text.mid(ranges[i].Start) : s;
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            s = Trim(rest, avail, trimming, m);
        }
        line.Text = s;
        for (int u : underline)
            if (u >= line.Source && u < line.Source + s.size())
                line.Underline.push_back(u - line.Source);
        line.Width = Advance(measureTrailing ? s : WithoutTrailingSpaces(s), Font, Device, Format, m);
        b.Width = std::max(b.Width, line.Width);
        b.Fitted += int(ranges[i].Len);
        b.Lines.push_back(std::move(line));
    }
    return b;
}

// Top-left of line I inside the layout box, and the block's own box.
QPointF LinePos(const TextBlock& B, size_t I, const QRectF& Box, const TGPStringFormat* Format)
{
    const StringAlignment h = Format ? Format->GetAlignment() : StringAlignmentNear;
    const StringAlignment v = Format ? Format->GetLineAlignment() : StringAlignmentNear;
    const double w = B.Lines[I].Width;
    const double total = double(B.Lines.size()) * B.LineSpacing;
    double x = Box.x() + B.Padding;
    // In a box 100 wide with padding 2, a line of 40 starts at 2 when near, at 2 + (96 - 40) / 2 =
    // 30 when centred and at 58 when far.
    if (Box.width() > 0) {
        const double avail = Box.width() - 2 * B.Padding;
        if (h == StringAlignmentCenter)
            x += (avail - w) / 2;
        else if (h == StringAlignmentFar)
            x += avail - w;
    } else {
        // Without a width the box is just a point, which serves as the anchor: centred lines
        // straddle it and far ones end one padding to its left.
        if (h == StringAlignmentCenter)
            x = Box.x() - w / 2;
        else if (h == StringAlignmentFar)
            x = Box.x() - w - B.Padding;
    }
    double y = Box.y();
    // A block higher than the box moves up past its top: 26 of text centred in 20 starts 3 above.
    // Without a height the block is placed about the anchor in the same way as across.
    if (Box.height() > 0) {
        if (v == StringAlignmentCenter)
            y += (Box.height() - total) / 2;
        else if (v == StringAlignmentFar)
            y += Box.height() - total;
    } else {
        if (v == StringAlignmentCenter)
            y -= total / 2;
        else if (v == StringAlignmentFar)
            y -= total;
    }
    return QPointF(x, y + double(I) * B.LineSpacing);
}

QRectF BlockBounds(const TextBlock& B, const QRectF& Box, const TGPStringFormat* Format)
{
    if (B.Lines.empty())
        return QRectF(Box.x(), Box.y(), 0, 0);
    double left = 1e300, right = -1e300;
    for (size_t i = 0; i < B.Lines.size(); ++i) {
        const QPointF p = LinePos(B, i, Box, Format);
        // LinePos gives where the text starts, so the padding is added back on both sides to get
        // the outer edges.
        left = std::min(left, p.x() - B.Padding);
        right = std::max(right, p.x() + B.Lines[i].Width + B.Padding);
    }
    double height = double(B.Lines.size()) * B.LineSpacing;
    if (Box.height() > 0)
        height = std::min(height, Box.height());
    double width = right - left;
    // Wrapped text is reported as no wider than its box. With NoWrap the real width is kept, so
    // callers can see that it sticks out.
    if (Box.width() > 0 && width > Box.width()
        && !(Format && (Format->GetFormatFlags() & StringFormatFlagsNoWrap))) {
        width = Box.width();
        left = std::max(left, Box.x());
    }
    const QPointF top = LinePos(B, 0, Box, Format);
    return QRectF(left, top.y(), width, height);
}

struct Measured {
    QRectF Bounds;
    int Fitted = 0;
    int Lines = 0;
};

// One table for the whole process, shared by all graphics objects. That works because measuring
// uses MeasureDevice and not the object's own target.
QHash<QString, Measured>& MeasureCache()
{
    static QHash<QString, Measured> cache;
    return cache;
}

// Must contain everything Layout and BlockBounds read from the font, box and format; anything left
// out would let two different layouts share one result.
QString MeasureKey(const QString& Text, const TGPFont* Font, const QSizeF& Box, const TGPStringFormat* Format)
{
    QString key;
    key.reserve(Text.size() + 64);
    key += Font->FamilyName();
    key += QLatin1Char('|');
    // The size in pixels is used, so equal sizes given in different units share an entry. Nine
    // digits are enough to tell any two single-precision values apart.
    key += QString::number(double(Font->PixelSize()), 'g', 9);
    key += QLatin1Char('|');
    key += QString::number(Font->GetStyle());
    key += QLatin1Char('|');
    key += QString::number(Box.width(), 'g', 9);
    key += QLatin1Char('x');
    key += QString::number(Box.height(), 'g', 9);
    key += QLatin1Char('|');
    if (Format) {
        key += QString::number(Format->GetFormatFlags());
        key += QLatin1Char(',');
        // Three values are packed as decimal digits, which keeps them distinct as long as each
        // stays below ten.
        key += QString::number(int(Format->GetAlignment()) * 100 + int(Format->GetLineAlignment()) * 10
            + int(Format->GetHotkeyPrefix()));
        key += QLatin1Char(',');
        key += QString::number(int(Format->GetTrimming()) + (Format->IsTypographic() ? 10 : 0));
        for (float t : Format->TabStops()) {
            key += QLatin1Char(',');
            key += QString::number(double(t), 'g', 9);
        }
    } else {
        key += QLatin1Char('-');
    }
    key += QLatin1Char('|');
    // The text comes last, so separator characters inside it cannot be taken for one of the fields
    // before it.
    key += Text;
    return key;
}

} // namespace

TStatus TGPGraphics::MeasureString(const QString& Text, int Length, const TGPFont* Font,
    const TGPRectF& LayoutRect, const TGPStringFormat* Format, TGPRectF& BoundingBox, int* CodepointsFitted,
    int* LinesFilled) const
{
    if (!Font)
        return SetStatus(InvalidParameter);
    // Cut before the key is made, so a call with a length and a call with the shorter text share
    // an entry. Layout then gets -1.
    const QString text = Length < 0 ? Text : Text.left(Length);
    const QRectF box = ToQRectF(LayoutRect);
    // Results are kept relative to the layout box: the same text, font,
    // box size and format always measure the same.
    const QString key = MeasureKey(text, Font, box.size(), Format);
    auto& cache = MeasureCache();
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        const QFont f = Font->ToQFont(MeasureDevice());
        const bool vertical = Format && (Format->GetFormatFlags() & StringFormatFlagsDirectionVertical);
        // Vertical lines run down the box: laid out in the box turned a
        // quarter clockwise, then turned back.
        const QSizeF size = vertical ? box.size().transposed() : box.size();
        const TextBlock b = Layout(text, -1, f, MeasureDevice(), size, Format, Font->PixelSize());
        QRectF at = BlockBounds(b, QRectF(QPointF(0, 0), size), Format);
        // Along the laid-out line becomes down, and from line to line becomes right to left. In a
        // box 50 wide and 200 high, a block of 80 by 13 at the origin becomes 13 wide and 80 high
        // at x = 50 - 13 = 37.
        if (vertical)
            at = QRectF(box.width() - at.bottom(), at.left(), at.height(), at.width());
        // The table is emptied as a whole, with no order of age kept. This invalidates the
        // iterator, which the insert below sets again.
        if (cache.size() >= 4096)
            cache.clear();
        it = cache.insert(key, Measured { at, b.Fitted, int(b.Lines.size()) });
    }
    // Moves the stored bounds to the caller's box, so the same text measured elsewhere can reuse
    // the entry.
    BoundingBox = FromQRectF(it->Bounds.translated(box.topLeft()));
    if (CodepointsFitted)
        *CodepointsFitted = it->Fitted;
    if (LinesFilled)
        *LinesFilled = it->Lines;
    return Ok;
}

TStatus TGPGraphics::MeasureString(const QString& Text, int Length, const TGPFont* Font,
    const TGPRectF& LayoutRect, TGPRectF& BoundingBox) const
{
    return MeasureString(Text, Length, Font, LayoutRect, nullptr, BoundingBox);
}

TStatus TGPGraphics::MeasureString(const QString& Text, int Length, const TGPFont* Font,
    const TGPPointF& Origin, TGPRectF& BoundingBox) const
{
    // A box of no size means no wrapping and no line limit, with the origin as the anchor for
    // alignment.
    return MeasureString(Text, Length, Font, TGPRectF(Origin.X, Origin.Y, 0, 0), nullptr, BoundingBox);
}

TStatus TGPGraphics::MeasureString(const QString& Text, int Length, const TGPFont* Font,
    const TGPPointF& Origin, const TGPStringFormat* Format, TGPRectF& BoundingBox) const
{
    return MeasureString(Text, Length, Font, TGPRectF(Origin.X, Origin.Y, 0, 0), Format, BoundingBox);
}

TStatus TGPGraphics::DrawString(const QString& Text, int Length, const TGPFont* Font,
    const TGPRectF& LayoutRect, const TGPStringFormat* Format, const TGPBrush* Brush)
{
    if (!Font || !Brush || !Brush->IsUsable())
        return SetStatus(InvalidParameter);
    if (!FPainter)
        return SetStatus(WrongState);
    // Drawing lays out for the painter's own device, and ToQFont adapts the point size to it so
    // that the pixel size matches the measured one.
    const QPaintDevice* device = FPainter->device();
    QFont f = Font->ToQFont(device);
    if (FTextHint == TextRenderingHintSingleBitPerPixel
        || FTextHint == TextRenderingHintSingleBitPerPixelGridFit)
        f.setStyleStrategy(QFont::NoAntialias);
    QRectF box = ToQRectF(LayoutRect);
    const bool vertical = Format && (Format->GetFormatFlags() & StringFormatFlagsDirectionVertical);
    // Vertical text: lines laid out in the box turned a quarter clockwise.
    QTransform frame;
    if (vertical) {
        // The origin goes to the box's top right corner, and turning by 90 degrees points the
        // lines downwards: a laid-out point (10, 3) lands 3 left of the right edge and 10 below
        // the top. From here on box is in the turned coordinates, which Layout, the clip and
        // LinePos all use.
        frame.translate(box.x() + box.width(), box.y());
        frame.rotate(90);
        box = QRectF(QPointF(0, 0), box.size().transposed());
    }
    const TextBlock b = Layout(Text, Length, f, device, box.size(), Format, Font->PixelSize());
    if (b.Lines.empty())
        return Ok;

    const TGPPaintContext c = Context();
    QBrush qb = Brush->QtBrush(c);
    // Qt applies the left factor first: the quarter turn, then the world transform, then the base
    // one.
    const QTransform toLogical = frame * FWorld * FBase;
    // The painter will apply frame and FWorld to the brush along with the glyphs. Multiplying by
    // the inverse cancels that, so a gradient or texture is not moved or turned a second time. A
    // solid colour has no position and needs none of this.
    if (qb.style() != Qt::SolidPattern)
        qb.setTransform(qb.transform() * (frame * FWorld).inverted());
    FPainter->save();
    FPainter->setWorldTransform(toLogical);
    const int flags = Format ? Format->GetFormatFlags() : 0;
    // Set after the transform, because box is in layout coordinates. It narrows the clip already
    // in force, and text drawn at a point has no box to clip to.
    if (box.width() > 0 && box.height() > 0 && !(flags & StringFormatFlagsNoClip))
        FPainter->setClipRect(box, Qt::IntersectClip);
    // QTextLayout draws glyphs with the painter's pen, so the brush must be passed through it to
    // colour the text.
    FPainter->setPen(QPen(qb, 0));
    for (size_t i = 0; i < b.Lines.size(); ++i) {
        const TextLine& line = b.Lines[i];
        // Each line is laid out again from its final text, which trimming may have changed.
        // Wrapping is off and the width practically unlimited, so it cannot break a second time.
        QTextLayout tl(line.Text, f, const_cast<QPaintDevice*>(device));
        tl.setTextOption(OptionsOf(Format, false));
        QList<QTextLayout::FormatRange> formats;
        for (int u : line.Underline) {
            QTextLayout::FormatRange r;
            r.start = u;
            r.length = 1;
            r.format.setFontUnderline(true);
            formats << r;
        }
        tl.setFormats(formats);
        tl.beginLayout();
        QTextLine l = tl.createLine();
        if (l.isValid())
            l.setLineWidth(1e9);
        tl.endLayout();
        tl.draw(FPainter, LinePos(b, i, box, Format));
    }
    FPainter->restore();
    // restore() brought back the clip and transform of before.
    return Ok;
}

TStatus TGPGraphics::DrawString(
    const QString& Text, int Length, const TGPFont* Font, const TGPPointF& Origin, const TGPBrush* Brush)
{
    return DrawString(Text, Length, Font, TGPRectF(Origin.X, Origin.Y, 0, 0), nullptr, Brush);
}

TStatus TGPGraphics::DrawString(const QString& Text, int Length, const TGPFont* Font, const TGPPointF& Origin,
    const TGPStringFormat* Format, const TGPBrush* Brush)
{
    return DrawString(Text, Length, Font, TGPRectF(Origin.X, Origin.Y, 0, 0), Format, Brush);
}

// ---------------------------------------------------------------- additions for the controls

TGPFont* TGPGraphics::MakeFont(const TFont* Font) const
{
    // A null font stands for 8 point regular Tahoma. The caller owns the TGPFont that is returned.
    const QString name = Font ? Font->Name() : QStringLiteral("Tahoma");
    const float size = Font ? float(Font->Size()) : 8.0f;
    int style = FontStyleRegular;
    if (Font) {
        const TFontStyles s = Font->Style();
        if (s.Contains(fsBold))
            style |= FontStyleBold;
        if (s.Contains(fsItalic))
            style |= FontStyleItalic;
        if (s.Contains(fsUnderline))
            style |= FontStyleUnderline;
    }
    TGPFontFamily family(name);
    // Arial replaces both a missing family and one without the style. It is not tested in turn; if
    // it is missing too, the returned font carries the error status.
    if (!family.IsAvailable() || !family.IsStyleAvailable(style))
        family = TGPFontFamily(QStringLiteral("Arial"));
    // The constructor takes the name and availability out of the family and keeps no pointer to
    // it, so passing a local is enough.
    return new TGPFont(&family, size, style, UnitPoint);
}

int TGPGraphics::TextHeight(const QString& Text, const TFont* Font)
{
    std::unique_ptr<TGPFont> f(MakeFont(Font));
    TGPRectF box;
    // The box is large enough that ordinary text neither wraps nor loses lines, so the height is
    // the number of line breaks plus one, times the line spacing. Empty text gives 0.
    MeasureString(Text, -1, f.get(), TGPRectF(0, 0, 10000, 10000), nullptr, box);
    return RoundHalfEven(box.Height);
}

int TGPGraphics::TextWidth(const QString& Text, const TFont* Font)
{
    std::unique_ptr<TGPFont> f(MakeFont(Font));
    TGPRectF box;
    // The result includes the padding on both sides, about 3.6 pixels in all at 8 points. For
    // several lines it is the widest one that counts.
    MeasureString(Text, -1, f.get(), TGPRectF(0, 0, 10000, 10000), nullptr, box);
    return RoundHalfEven(box.Width);
}

int TGPGraphics::DrawText(
    const QString& Text, int Count, TRect& Rect, const TFont* Font, unsigned Format, TColor BkColor)
{
    std::unique_ptr<TGPFont> font(MakeFont(Font));
    const QString passed = Count < 0 ? Text : Text.left(Count);
    // With this flag Rect is resized and no text is drawn. Without it and without a background
    // colour, Rect is left alone and the returned height is the one passed in.
    const bool calc = Format & DT_CALCRECT;
    if (calc || BkColor != clNone) {
        // Taken off the measured width to allow for the padding, and grown with the font: 2 up to
        // 8 points, 3 at 10 and 6 at 14.
        double margin = 2;
        if (font->GetSize() > 8)
            margin += RoundHalfEven((font->GetSize() - 8) / 1.5);
        SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
        QString copy = passed;
        // A trailing blank would not be measured; an "i" stands in for it.
        if (copy.size() > 1 && copy.back() == QLatin1Char(' '))
            copy.back() = QLatin1Char('i');
        TGPRectF box;
        // The extra 1000 keeps text wider than Rect from wrapping. The height of Rect does limit
        // the lines counted, unless it is zero.
        MeasureString(copy, -1, font.get(),
            TGPRectF(float(Rect.Left), float(Rect.Top), float(Rect.Right - Rect.Left + 1000),
                float(Rect.Bottom - Rect.Top)),
            nullptr, box);
        Rect.Right = Rect.Left + RoundHalfEven(box.Width - margin);
        Rect.Bottom = Rect.Top + RoundHalfEven(box.Height);
        // The fill comes before the text is drawn, or it would cover it. It also happens when only
        // the size was asked for.
        if (BkColor != clNone) {
            TGPSolidBrush bk(ColorToARGB(BkColor));
            FillRectangle(
                &bk, float(Rect.Left + 1), float(Rect.Top), float(box.Width - margin + 1), box.Height);
        }
    }
    if (!calc) {
        // Set here as well because the branch above may have been skipped. The hint is not put
        // back, so it stays in force for later drawing.
        SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
        TGPSolidBrush brush(ColorToARGB(Font ? Font->Color() : clWindowText));
        // Drawn at a point, so the text neither wraps nor is clipped to Rect.
        DrawString(passed, -1, font.get(), TGPPointF { float(Rect.Left), float(Rect.Top) }, &brush);
    }
    return Rect.Bottom - Rect.Top;
}
