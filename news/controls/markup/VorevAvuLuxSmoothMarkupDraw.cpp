// Painting for the markup engine: fonts and their measured widths, text
// runs, error zigzags, rules, bullets, the image list and system icons.

#include "markup/VorevAvuLuxSmoothMarkupEngine.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QStyle>
#include <QTextLayout>

#include <cmath>
#include <limits>
#include <memory>

// ---------------------------------------------------------------- image list

TCustomImageList::TCustomImageList(int AWidth, int AHeight)
    : FWidth(std::max(0, AWidth))
    , FHeight(std::max(0, AHeight))
{
}

TCustomImageList::TCustomImageList(const TCustomImageList& Other)
    : FWidth(Other.FWidth)
    , FHeight(Other.FHeight)
    , FImages(Other.FImages)
    , FSources(Other.FSources)
{
}

TCustomImageList& TCustomImageList::operator=(const TCustomImageList& Other)
{
    FWidth = Other.FWidth;
    FHeight = Other.FHeight;
    FImages = Other.FImages;
    FSources = Other.FSources;
    FDevice.clear();
    return *this;
}

TCustomImageList::~TCustomImageList()
{
    const auto notifications = std::move(FFreeNotifications);
    for (const auto& n : notifications)
        n.second();
}

int TCustomImageList::AddFreeNotification(std::function<void()> Notify)
{
    FFreeNotifications.push_back({ ++FNextNotification, std::move(Notify) });
    return FNextNotification;
}

void TCustomImageList::RemoveFreeNotification(int Id)
{
    std::erase_if(FFreeNotifications, [Id](const auto& n) { return n.first == Id; });
}

int TCustomImageList::Add(const QImage& Image)
{
    QImage img = Image;
    if (!img.isNull() && img.size() != QSize(FWidth, FHeight))
        img = img.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FImages.push_back(img);
    FSources.push_back(Image);
    return int(FImages.size()) - 1;
}

void TCustomImageList::Clear()
{
    FImages.clear();
    FSources.clear();
    FDevice.clear();
}

QImage TCustomImageList::Image(int Index) const
{
    if (Index < 0 || Index >= Count())
        return QImage();
    return FImages[size_t(Index)];
}

void TCustomImageList::Draw(QPainter& Painter, int X, int Y, int Index) const
{
    if (Index < 0 || Index >= Count() || FImages[size_t(Index)].isNull())
        return;
    const qreal dpr = Painter.device() ? Painter.device()->devicePixelRatioF() : 1.0;
    const QImage& source = FSources[size_t(Index)];
    const QSize device = (QSizeF(FWidth, FHeight) * dpr).toSize();
    // On a high-density screen the picture is resized from what was added
    // straight to the screen's pixels, not taken from the 1x one and
    // enlarged; one such picture per image is kept for the last ratio.
    if (dpr == 1.0 || source.size() == FImages[size_t(Index)].size() || device.isEmpty()) {
        Painter.drawImage(QPoint(X, Y), FImages[size_t(Index)]);
        return;
    }
    if (FDevice.size() != FImages.size())
        FDevice.assign(FImages.size(), QImage());
    QImage& picture = FDevice[size_t(Index)];
    if (picture.isNull() || picture.devicePixelRatio() != dpr) {
        picture = source.size() == device
            ? source
            : source.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        picture.setDevicePixelRatio(dpr);
    }
    Painter.drawImage(QRectF(X, Y, FWidth, FHeight), picture);
}

namespace markup {

// ---------------------------------------------------------------- fonts

namespace {

struct FontKey {
    QString Name;
    int Size;
    uint32_t Style;
    bool operator==(const FontKey&) const = default;
};

size_t qHash(const FontKey& K, size_t Seed = 0)
{
    return qHashMulti(Seed, K.Name, K.Size, K.Style);
}

// Both caches only hold what measuring gives anyway, so dropping them at a
// call's start never changes a result; the bounds keep hostile texts from
// growing them without end.
constexpr int kMaxFonts = 64;
constexpr qsizetype kMaxCachedRuns = 20000; // over all fonts
constexpr int kMaxCachedRunLength = 64;

QHash<FontKey, std::shared_ptr<TFontEntry>>& fontCache()
{
    // Fonts and glyphs must go while the application's font database is
    // still there: with the application, never in the exit handlers.
    static auto* cache = [] {
        qAddPostRoutine([] { fontCache().clear(); });
        return new QHash<FontKey, std::shared_ptr<TFontEntry>>();
    }();
    return *cache;
}

} // namespace

TFontEntry::TFontEntry(const QFont& F)
    : Font(F)
    , Metrics(F)
{
    Height = Metrics.height();
    Ascent = Metrics.ascent();
    Lined = Font.underline() || Font.overline() || Font.strikeOut();
}

TFontEntry::TRun& TFontEntry::Entry(const QString& Text)
{
    auto it = Runs.find(Text);
    if (it == Runs.end())
        it = Runs.insert(QString(Text.constData(), Text.size()), TRun()); // Text may not own its characters
    return *it;
}

int TFontEntry::Width(const QString& Run)
{
    auto measure = [&] {
        const qreal placed = PlacedWidth(Run);
        return placed >= 0 ? qRound(placed) : Metrics.horizontalAdvance(Run);
    };
    if (Run.size() > kMaxCachedRunLength)
        return measure();
    TRun& r = Entry(Run);
    if (r.Width < 0)
        r.Width = measure();
    return r.Width;
}

namespace {

// Characters whose shaping in the fonts used here is the font's glyph and
// advance with pair kerning: Latin letters, digits and punctuation, with
// no marks that join a neighbour and no right-to-left text.
constexpr char16_t kPlacedEnd = 0x250;
bool placedChar(char16_t C)
{
    return C >= 0x20 && C < kPlacedEnd && !(C >= 0x7F && C < 0xA0);
}

// Text shaped on one line without wrapping.
void layOut(QTextLayout& Layout)
{
    QTextOption opt;
    opt.setWrapMode(QTextOption::NoWrap);
    Layout.setTextOption(opt);
    Layout.beginLayout();
    Layout.createLine();
    Layout.endLayout();
}

// The one glyph run of Text shaped alone, when it has Count glyphs in Raw.
bool shapeAlone(const QFont& Font, const QRawFont& Raw, const QString& Text, int Count, QTextLine& Line,
    QTextLayout& Layout, QGlyphRun& Run)
{
    Layout.setText(Text);
    Layout.setFont(Font);
    layOut(Layout);
    Line = Layout.lineAt(0);
    if (!Line.isValid())
        return false;
    const QList<QGlyphRun> runs = Line.glyphRuns();
    if (runs.size() != 1 || runs.front().rawFont() != Raw || runs.front().isRightToLeft()
        || runs.front().glyphIndexes().size() != Count)
        return false;
    Run = runs.front();
    return true;
}

} // namespace

const TFontEntry::TChar* TFontEntry::Char(char16_t C)
{
    if (!placedChar(C))
        return nullptr;
    if (!FRawChecked) {
        FRawChecked = true;
        Raw = QRawFont::fromFont(Font);
        FChars.assign(kPlacedEnd, TChar());
    }
    if (!Raw.isValid())
        return nullptr;
    TChar& c = FChars[C];
    if (c.State == 0) {
        // Shaped alone, the character gives the font's own glyph and advance.
        c.State = 2;
        QTextLayout layout;
        QTextLine line;
        QGlyphRun run;
        const QChar ch(C);
        if (shapeAlone(Font, Raw, QString(ch), 1, line, layout, run)) {
            const quint32 index = run.glyphIndexes().front();
            const QList<QPointF> adv = Raw.advancesForGlyphIndexes(QList<quint32> { index });
            if (index != 0 && adv.size() == 1 && qreal(line.cursorToX(1)) == adv.front().x()
                && run.positions().front() == QPointF(0, line.ascent())) {
                c.Index = index;
                c.Advance = adv.front().x();
                c.State = 1;
            }
        }
    }
    return c.State == 1 ? &c : nullptr;
}

qreal TFontEntry::KnownPair(char16_t A, char16_t B) const
{
    if (A >= 0x20 && A < 0x80 && B >= 0x20 && B < 0x80)
        return FAsciiPairs.empty() ? kUnknownPair : FAsciiPairs[(A - 0x20) * 96 + (B - 0x20)];
    return FPairs.value((quint32(A) << 16) | B, kUnknownPair);
}

void TFontEntry::SetPair(char16_t A, char16_t B, qreal Kern)
{
    // Pairs of ASCII characters, the most looked at, in a table; kerning
    // is in 1/64 pixels, which a float holds exactly.
    if (A >= 0x20 && A < 0x80 && B >= 0x20 && B < 0x80) {
        if (FAsciiPairs.empty())
            FAsciiPairs.assign(96 * 96, float(kUnknownPair));
        FAsciiPairs[(A - 0x20) * 96 + (B - 0x20)] = float(Kern);
        return;
    }
    if (FPairs.size() > 65536)
        FPairs.clear();
    FPairs.insert((quint32(A) << 16) | B, Kern);
}

void TFontEntry::LearnPairs(QStringView Text)
{
    // The unknown pairs of Text, each followed by a blank, shaped at once:
    // each pair's second glyph must sit where the first one's kerned
    // advance ends, and the blank after it where its own advance (kerned
    // with the blank) ends; the pairs that fail this are shaped alone.
    constexpr qsizetype kMaxBatch = 3 * 64;
    QString batch;
    for (qsizetype i = 1; i < Text.size() && batch.size() < kMaxBatch; ++i) {
        const char16_t a = Text[i - 1].unicode(), b = Text[i].unicode();
        if (a == u' ' || b == u' ' || !std::isinf(KnownPair(a, b)) || !Char(a) || !Char(b))
            continue;
        const QChar pair[] = { QChar(a), QChar(b) };
        if (batch.contains(QStringView(pair, 2)))
            continue;
        if (std::isnan(Pair(u' ', a)) || std::isnan(Pair(b, u' ')))
            continue;
        batch += QStringView(pair, 2);
        batch += u' ';
    }
    if (batch.size() < 6)
        return; // one pair: shaped alone anyway
    QTextLayout layout;
    QTextLine line;
    QGlyphRun run;
    if (!shapeAlone(Font, Raw, batch, int(batch.size()), line, layout, run))
        return;
    const QList<quint32> idx = run.glyphIndexes();
    const QList<QPointF> pos = run.positions();
    const qreal base = line.ascent();
    const TChar* blank = Char(u' ');
    std::vector<std::pair<qsizetype, qreal>> found;
    qreal pen = 0;
    for (qsizetype i = 0; i + 2 < batch.size(); i += 3) {
        const char16_t a = batch[i].unicode(), b = batch[i + 1].unicode();
        const TChar* ca = Char(a);
        const TChar* cb = Char(b);
        if (i > 0)
            pen += blank->Advance + Pair(u' ', a);
        const qreal kern = pos[i + 1].x() - pos[i].x() - ca->Advance;
        if (idx[i] != ca->Index || idx[i + 1] != cb->Index || idx[i + 2] != blank->Index
            || pos[i] != QPointF(pen, base) || pos[i + 1].y() != base
            || pos[i + 2] != QPointF(pos[i + 1].x() + cb->Advance + Pair(b, u' '), base))
            return;
        found.push_back({ i, kern });
        pen = pos[i + 2].x();
    }
    for (const auto& [i, kern] : found)
        SetPair(batch[i].unicode(), batch[i + 1].unicode(), kern);
}

qreal TFontEntry::Pair(char16_t A, char16_t B)
{
    const qreal known = KnownPair(A, B);
    if (!std::isinf(known))
        return known;
    // Shaped together, the pair keeps both glyphs, the second where the
    // first one's advance (kerned or not) ends, with its own advance.
    qreal kern = std::numeric_limits<qreal>::quiet_NaN();
    const TChar* a = Char(A);
    const TChar* b = Char(B);
    QTextLayout layout;
    QTextLine line;
    QGlyphRun run;
    if (a && b && shapeAlone(Font, Raw, QString(QChar(A)) + QChar(B), 2, line, layout, run)) {
        const QList<quint32> idx = run.glyphIndexes();
        const QList<QPointF> pos = run.positions();
        const qreal first = line.cursorToX(1);
        if (idx[0] == a->Index && idx[1] == b->Index && pos[0] == QPointF(0, line.ascent())
            && pos[1] == QPointF(first, line.ascent()) && line.cursorToX(2) == first + b->Advance)
            kern = first - a->Advance;
    }
    SetPair(A, B, kern);
    return kern;
}

template <typename Emit> qreal TFontEntry::Place(QStringView Text, Emit&& Glyph)
{
    qreal x = 0;
    char16_t prev = 0;
    bool learnt = false;
    for (QChar ch : Text) {
        const char16_t u = ch.unicode();
        const TChar* c = Char(u);
        if (!c)
            return -1;
        if (prev) {
            if (!learnt && std::isinf(KnownPair(prev, u))) {
                LearnPairs(Text);
                learnt = true;
            }
            const qreal kern = Pair(prev, u);
            if (std::isnan(kern))
                return -1;
            x += kern;
        }
        Glyph(c->Index, x);
        x += c->Advance;
        prev = u;
    }
    return x;
}

qreal TFontEntry::PlacedWidth(QStringView Text)
{
    return Place(Text, [](quint32, qreal) {});
}

bool TFontEntry::PlaceGlyphs(
    QStringView Text, qreal Dx, QList<quint32>& Indexes, QList<QPointF>& Positions, qreal* Width)
{
    const qsizetype start = Indexes.size();
    const qreal width = Place(Text, [&](quint32 Index, qreal X) {
        Indexes.append(Index);
        Positions.append(QPointF(Dx + X, Ascent));
    });
    if (width < 0) {
        Indexes.resize(start);
        Positions.resize(start);
        return false;
    }
    if (Width)
        *Width = width;
    return true;
}

TFontEntry::TRun* TFontEntry::Drawn(const QString& Text)
{
    if (Text.size() > kMaxCachedRunLength || Lined)
        return nullptr;
    TRun& run = Entry(Text);
    if (run.Draws + 1 < kKeepGlyphsAfter) {
        ++run.Draws;
        return nullptr;
    }
    if (run.Draws + 1 == kKeepGlyphsAfter) {
        QTextLayout layout(Text, Font);
        layOut(layout);
        const QTextLine line = layout.lineAt(0);
        if (line.isValid()) {
            // Glyph runs hold their baseline at the layout's ascent.
            run.Glyphs = line.glyphRuns();
            for (QGlyphRun& g : run.Glyphs) {
                QList<QPointF> pos = g.positions();
                for (QPointF& p : pos)
                    p.ry() += Ascent - line.ascent();
                g.setPositions(pos);
            }
        }
        run.Draws = kKeepGlyphsAfter;
    }
    return &run;
}

TFontEntry* FontFor(const TFontState& F)
{
    auto& cache = fontCache();
    const FontKey key { F.Name, F.Size, F.Style };
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return it->get();
    TFont tf;
    tf.SetName(F.Name);
    tf.SetSize(F.Size);
    tf.SetStyle(TFontStyles::FromBits(F.Style));
    auto entry = std::make_shared<TFontEntry>(tf.ToQFont());
    TFontEntry* raw = entry.get();
    cache.insert(key, std::move(entry));
    return raw;
}

void TrimFontCache()
{
    auto& cache = fontCache();
    qsizetype runs = 0;
    for (const auto& e : std::as_const(cache))
        runs += e->Runs.size();
    if (cache.size() > kMaxFonts) {
        cache.clear();
    } else if (runs > kMaxCachedRuns) {
        for (auto& e : cache)
            e->Runs.clear();
    }
}

// ---------------------------------------------------------------- painting

void PaintText(
    TTextBatch& B, TFontEntry* F, const QString& Text, int X, int Y, TColor Color, TColor Bk, int Width)
{
    if (!B.Painter)
        return;
    if (Bk != clNone) {
        B.Flush();
        B.Painter->fillRect(QRect(X, Y, Width, F->Height), TColorToQColor(Bk));
    }
    B.Add(F, Text, X, Y, Width, TColorToQColor(Color));
}

void TTextBatch::Begin(QPainter* P)
{
    Painter = P;
    const QTransform t = P ? P->deviceTransform() : QTransform();
    FPlaced = P && t.type() <= QTransform::TxTranslate && t.dx() == std::round(t.dx())
        && t.dy() == std::round(t.dy());
}

void TTextBatch::Add(TFontEntry* F, const QString& Text, int X, int Y, int Width, const QColor& Color)
{
    if (!FItems.empty() && (F != FFont || Y != FY || X != FNextX || Color != FColor))
        Flush();
    if (FItems.empty()) {
        FFont = F;
        FY = Y;
        FColor = Color;
    }
    FItems.push_back({ Text, X, Width });
    FNextX = X + Width;
}

void TTextBatch::Flush()
{
    if (FItems.empty())
        return;
    if (!FPenSet || FPen != FColor) {
        Painter->setPen(FColor);
        FPen = FColor;
        FPenSet = true;
    }
    // Runs the font places glyph by glyph go into one glyph run; the
    // others are drawn one by one (text of one colour looks the same in
    // any order).
    FIndexes.resize(0);
    FPositions.resize(0);
    qsizetype length = 0;
    for (const TItem& item : FItems)
        length += item.Text.size();
    FIndexes.reserve(length);
    FPositions.reserve(length);
    const int left = FItems.front().X;
    for (const TItem& item : FItems) {
        if (!FPlaced) {
            PaintItem(item);
        } else if (FFont->Lined) {
            // Each run with its lines, as the painter draws them.
            qreal width = 0;
            if (FFont->PlaceGlyphs(item.Text, 0, FIndexes, FPositions, &width)) {
                PaintGlyphs(item.X);
                PaintLines(item.X, width);
            } else {
                PaintItem(item);
            }
        } else if (!FFont->PlaceGlyphs(item.Text, item.X - left, FIndexes, FPositions)) {
            PaintItem(item);
        }
    }
    PaintGlyphs(left);
    FItems.clear();
}

void TTextBatch::PaintGlyphs(int X)
{
    if (FIndexes.isEmpty())
        return;
    QGlyphRun all;
    all.setRawFont(FFont->Raw);
    all.setGlyphIndexes(FIndexes);
    all.setPositions(FPositions);
    Painter->drawGlyphRun(QPointF(X, FY), all);
    FIndexes.resize(0);
    FPositions.resize(0);
}

void TTextBatch::PaintLines(int X, qreal Width)
{
    // Where the painter puts the lines of a text item of this width: from
    // whole pixels, the underline a whole pixel and a half below the
    // baseline but within the descent, the strike-out a third of the
    // ascent above it, the overline at the ascent.
    const QRawFont& raw = FFont->Raw;
    const QFont& f = FFont->Font;
    const QPen old = Painter->pen();
    const QBrush oldBrush = Painter->brush();
    Painter->setBrush(Qt::NoBrush);
    QPen pen = old;
    pen.setStyle(Qt::SolidLine);
    pen.setWidthF(raw.lineThickness());
    pen.setCapStyle(Qt::FlatCap);
    Painter->setPen(pen);
    const qreal baseline = FY + FFont->Ascent;
    const QLineF line(std::floor(qreal(X)), baseline, std::floor(X + Width), baseline);
    if (f.underline()) {
        const qreal offset = raw.underlinePosition();
        qreal below = std::ceil(offset) + 0.5;
        if (offset <= raw.descent())
            below = std::min(below, raw.descent() - 0.5);
        Painter->drawLine(line.translated(0, below));
    }
    if (f.overline())
        Painter->drawLine(line.translated(0, -raw.ascent()));
    if (f.strikeOut())
        Painter->drawLine(line.translated(0, -raw.ascent() / 3));
    Painter->setPen(old);
    Painter->setBrush(oldBrush);
}

void TTextBatch::PaintItem(const TItem& Item)
{
    if (TFontEntry::TRun* run = FPlaced ? FFont->Drawn(Item.Text) : nullptr) {
        for (const QGlyphRun& g : std::as_const(run->Glyphs))
            Painter->drawGlyphRun(QPointF(Item.X, FY), g);
        return;
    }
    if (FFontSet != FFont) {
        Painter->setFont(FFont->Font);
        FFontSet = FFont;
    }
    Painter->drawText(Item.X, FY + FFont->Ascent, Item.Text);
}

void PaintZigzag(QPainter* P, int Left, int Right, int Bottom)
{
    if (!P)
        return;
    P->setPen(QPen(TColorToQColor(clRed), 1));
    int x = Left - (((Left % 2) + 2) % 2); // rounded down to an even number
    int phase = (((x % 4) + 4) % 4 == 0) ? 2 : 0;
    auto step = [&] {
        phase = 2 - phase;
        P->drawLine(x, Bottom - 4 + phase, x + 2, Bottom - 2 - phase);
        x += 2;
    };
    while (x < Right)
        step();
    step();
}

void PaintLine(QPainter* P, int X1, int Y1, int X2, int Y2, TColor Color)
{
    if (!P)
        return;
    P->setPen(QPen(TColorToQColor(Color), 1));
    P->drawLine(X1, Y1, X2, Y2);
}

void PaintSquare(QPainter* P, int X, int Y, TColor Color, bool Round)
{
    if (!P)
        return;
    const QColor c = TColorToQColor(Color);
    if (Round) {
        P->save();
        P->setRenderHint(QPainter::Antialiasing, true);
        P->setPen(Qt::NoPen);
        P->setBrush(c);
        P->drawEllipse(QRect(X, Y, 8, 8));
        P->restore();
    } else {
        P->fillRect(QRect(X, Y, 8, 8), c);
    }
}

// ---------------------------------------------------------------- images

namespace {

// A system icon: a number picks one of the style's standard icons; a path
// gets the icon of its type. Only the name is looked at (and whether it is
// a folder): the file itself is never opened, since the markup may come
// from a feed.
QIcon systemIcon(const QString& What)
{
    bool isNumber = false;
    const int index = What.toInt(&isNumber);
    QStyle* style = QApplication::style();
    if (isNumber) {
        // The style's own icons are numbered from 0 up; unknown ones are null.
        if (style && index >= 0 && index < 1024)
            return style->standardIcon(QStyle::StandardPixmap(index));
        return QIcon();
    }
    // A name with a NUL character names no file.
    const bool usable = !What.contains(QChar(0));
    const QFileInfo fi(usable ? What : QString());
    if (What.endsWith(u'/') || (usable && fi.isDir())) {
        QIcon icon = QIcon::fromTheme(QStringLiteral("folder"));
        if (icon.isNull() && style)
            icon = style->standardIcon(QStyle::SP_DirIcon);
        return icon;
    }
    static QMimeDatabase db;
    const QMimeType mime = db.mimeTypeForFile(fi.fileName(), QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
    if (icon.isNull() && style)
        icon = style->standardIcon(QStyle::SP_FileIcon);
    return icon;
}

QHash<QString, QPixmap>& pixmapCache()
{
    static auto* cache = [] {
        qAddPostRoutine([] { pixmapCache().clear(); });
        return new QHash<QString, QPixmap>();
    }();
    return *cache;
}

// At Dpr device pixels per pixel, so a sharp screen gets a sharp icon.
QPixmap systemPixmap(const QString& What, int Size, qreal Dpr)
{
    auto& cache = pixmapCache();
    const QString key = QString::number(Size) + u'|' + QString::number(Dpr) + u'|' + What;
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() > 256)
        cache.clear();
    const QPixmap pm = systemIcon(What).pixmap(QSize(Size, Size), Dpr);
    cache.insert(key, pm);
    return pm;
}

bool startsWithNoCase(const QString& S, const char* Prefix)
{
    return S.startsWith(QLatin1StringView(Prefix), Qt::CaseInsensitive);
}

} // namespace

TImageRef ResolveImage(const TCall& C, const QString& Src)
{
    TImageRef r;
    if (Src.isEmpty())
        return r;
    if (startsWithNoCase(Src, "IDX:")) {
        const int n = ReadNumber(QStringView(Src).mid(4), 1 << 30);
        if (C.Images && n >= 0 && n < C.Images->Count()) {
            r.K = TImageRef::ListImage;
            r.Index = n;
            r.W = C.Images->Width();
            r.H = C.Images->Height();
        }
        return r;
    }
    const bool small = startsWithNoCase(Src, "SSYS:");
    if (small || startsWithNoCase(Src, "LSYS:")) {
        r.K = TImageRef::SystemIcon;
        r.Large = !small;
        r.Name = Src.mid(5);
        r.W = r.H = small ? 16 : 32;
        return r;
    }
    if (!Src.contains(u':')) {
        int w = 0, h = 0;
        if (PictureSize(C.Pictures, Src, w, h)) {
            r.K = TImageRef::Picture;
            r.Name = Src;
            r.W = w;
            r.H = h;
        }
    }
    return r;
}

void PaintImage(const TCall& C, const TImageRef& Img, int X, int Y)
{
    QPainter* p = C.Painter;
    if (!p)
        return;
    switch (Img.K) {
    case TImageRef::ListImage:
        if (!C.Printing)
            C.Images->Draw(*p, X, Y, Img.Index);
        break;
    case TImageRef::SystemIcon: {
        const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        const QPixmap pm
            = systemPixmap(Img.Name, Img.W, C.Printing ? dpr * std::max(1.0, double(C.Scale)) : dpr);
        if (pm.isNull())
            break;
        if (C.Printing) {
            const int w = int(std::lround(Img.W * C.Scale));
            const int h = int(std::lround(Img.H * C.Scale));
            if (w > 0 && h > 0 && w <= 4096 && h <= 4096)
                p->drawPixmap(QRect(X, Y, w, h), pm);
        } else {
            p->drawPixmap(QRect(X, Y, Img.W, Img.H), pm);
        }
        break;
    }
    case TImageRef::Picture:
        PaintPicture(C, Img.Name, TRect(X, Y, X + Img.W, Y + Img.H));
        break;
    case TImageRef::None:
        break;
    }
}

} // namespace markup
