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
#include <QStyle>
#include <QTextLayout>

#include <cmath>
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
}

int TFontEntry::Width(const QString& Run)
{
    if (Run.size() > kMaxCachedRunLength)
        return Metrics.horizontalAdvance(Run);
    TRun& r = Runs[Run];
    if (r.Width < 0)
        r.Width = Metrics.horizontalAdvance(Run);
    return r.Width;
}

void TFontEntry::Paint(QPainter& P, const QString& Text, int X, int Y)
{
    // A glyph run draws no underline or strike-out of its own, and one set
    // on it is not the line drawText draws: such runs are always drawn whole.
    const bool lined = Font.underline() || Font.overline() || Font.strikeOut();
    TRun* run = Text.size() <= kMaxCachedRunLength && !lined ? &Runs[Text] : nullptr;
    if (!run || run->Draws + 1 < kKeepGlyphsAfter) {
        if (run)
            ++run->Draws;
        P.setFont(Font);
        P.drawText(X, Y + Metrics.ascent(), Text);
        return;
    }
    if (run->Draws + 1 == kKeepGlyphsAfter) {
        QTextLayout layout(Text, Font);
        QTextOption opt;
        opt.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(opt);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        if (line.isValid())
            run->Glyphs = line.glyphRuns();
        run->Draws = kKeepGlyphsAfter;
    }
    for (const QGlyphRun& g : std::as_const(run->Glyphs))
        P.drawGlyphRun(QPointF(X, Y), g);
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
    QPainter* P, TFontEntry* F, const QString& Text, int X, int Y, TColor Color, TColor Bk, int FillWidth)
{
    if (!P)
        return;
    if (Bk != clNone)
        P->fillRect(QRect(X, Y, FillWidth, F->Height), TColorToQColor(Bk));
    P->setPen(TColorToQColor(Color));
    F->Paint(*P, Text, X, Y);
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
