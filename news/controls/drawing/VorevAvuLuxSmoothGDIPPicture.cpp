// TLuxGDIPPicture: raw image bytes, decoded on use.
#include "drawing/VorevAvuLuxSmoothGDIP.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <atomic>
#include <cmath>
#include <new>

namespace {

// Raised by Decoded and DecodedAt after a decode; an answer from a stored copy leaves it alone.
std::atomic<int> gDecodeCount { 0 };
// A picture's FDecoded is reused only while the generation stored beside it equals this number.
std::atomic<unsigned> gGeneration { 1 };
bool gCacheEnabled = true;
// Decoded compares this with the size of the encoded bytes, not with the pixels they expand to.
// The shift is done in qint64 and gives 1,073,741,824.
qint64 gAllocationLimit = qint64(1) << 30;

} // namespace

namespace LuxGDIPDecodeCache {

void Clear()
{
    // Makes the FDecoded of all pictures stale at once without visiting them. The old pixels stay
    // in memory until a picture decodes again or gets new bytes.
    ++gGeneration;
}
int DecodeCount()
{
    return gDecodeCount.load();
}
void SetEnabled(bool Enabled)
{
    gCacheEnabled = Enabled;
    // Done when switching on as well as off, so copies stored before a switch are not served after
    // it.
    Clear();
}
void SetAllocationLimit(qint64 Bytes)
{
    gAllocationLimit = Bytes;
}

} // namespace LuxGDIPDecodeCache

TLuxGDIPPicture::TLuxGDIPPicture() = default;
TLuxGDIPPicture::~TLuxGDIPPicture() = default;

void TLuxGDIPPicture::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TLuxGDIPPicture::DoClear()
{
    if (OnClear)
        OnClear(this);
}

void TLuxGDIPPicture::SetBytes(const QByteArray& Bytes)
{
    // Replaces the bytes together with what was derived from them. FIsEmpty, the sizes and the
    // events are left to the caller, which sets them in its own order.
    FDatastream = Bytes;
    FDecoded.reset();
    FScaled.reset();
    FClaimed = Bytes.isEmpty() ? QSize() : ClaimedImageSize(Bytes);
}

bool TLuxGDIPPicture::Oversized() const
{
    // The product is taken in 64 bits because 70000 by 70000 is 4,900,000,000, more than an int
    // holds. A header that tells no size counts as not oversized, so such data gets a full decode.
    return FClaimed.isValid() && qint64(FClaimed.width()) * FClaimed.height() > MaxFullDecodePixels;
}

std::shared_ptr<const TGPBitmap> TLuxGDIPPicture::DecodedAt(const QSize& Size) const
{
    if (FIsEmpty || FDatastream.isEmpty() || Size.isEmpty())
        return nullptr;
    // One scaled copy is kept, so drawing alternately at two sizes decodes each time.
    if (FScaled && FScaled->Image().size() == Size)
        return FScaled;
    FScaled = std::make_shared<const TGPBitmap>(FDatastream, Size);
    ++gDecodeCount;
    return FScaled;
}

void TLuxGDIPPicture::DrawOversized(TGPGraphics* Graphics, const TRect& Rect, bool Keyed)
{
    // Drawn into Rect at the device's pixels, so what is decoded is what
    // shows; a colour key applies to those pixels.
    QPainter* p = Graphics->Painter();
    const qreal dpr = p && p->device() ? p->device()->devicePixelRatioF() : 1.0;
    // Rounded up and kept to at least 1: a width of 101 at a ratio of 1.5 is 151.5 and becomes
    // 152, and a zero-width Rect still asks for one pixel, since DecodedAt refuses an empty size.
    const QSize at(std::max(1, int(std::ceil((Rect.Right - Rect.Left) * dpr))),
        std::max(1, int(std::ceil((Rect.Bottom - Rect.Top) * dpr))));
    const auto img = DecodedAt(at);
    if (!img || img->Image().isNull())
        return;
    const TGPRectF dest(
        float(Rect.Left), float(Rect.Top), float(Rect.Right - Rect.Left), float(Rect.Bottom - Rect.Top));
    if (Keyed) {
        ARGB key;
        // The bottom-left pixel supplies the key. Draw may ask for keying while FTransparent is
        // off, and then the pixel is used whatever the mode says.
        if (FBitmapTransparentMode == tmAuto || !FTransparent)
            img->GetPixel(0, at.height() - 1, key);
        else
            key = MakeColor(255, FBitmapTransparentColor);
        TGPImageAttributes attrs;
        // Equal low and high bounds make the range a single colour, so a pixel differing by one
        // step in red, green or blue stays visible.
        attrs.SetColorKey(key, key);
        Graphics->DrawImage(img.get(), dest, 0, 0, float(at.width()), float(at.height()), UnitPixel, &attrs);
        return;
    }
    Graphics->DrawImage(img.get(), dest);
}

void TLuxGDIPPicture::SetData(const QByteArray& Bytes)
{
    SetBytes(Bytes);
    // Must be set before GetImageSizes, because Decoded returns null while the picture is marked
    // empty. With empty bytes the measuring fails and the former width and height remain.
    FIsEmpty = Bytes.isEmpty();
    GetImageSizes();
    Changed();
}

void TLuxGDIPPicture::SetTransparent(bool Value)
{
    if (FTransparent == Value)
        return;
    FTransparent = Value;
    Changed();
}

std::shared_ptr<const TGPBitmap> TLuxGDIPPicture::Decoded() const
{
    // Oversized pictures yield null here, so callers that can draw them test Oversized first and
    // take the scaled route.
    if (FIsEmpty || FDatastream.isEmpty() || Oversized())
        return nullptr;
    if (gCacheEnabled && FDecoded && FDecodedGeneration == gGeneration.load())
        return FDecoded;
    // Data of exactly the limit still decodes; one byte more throws.
    if (FDatastream.size() > gAllocationLimit)
        throw Exception(QString::fromLatin1(SCouldNotAllocateImage));
    std::shared_ptr<const TGPBitmap> img;
    // Running out of memory reaches callers as the same exception as the limit above, with the
    // counter and the stored copy untouched.
    try {
        img = std::make_shared<const TGPBitmap>(FDatastream);
    } catch (const std::bad_alloc&) {
        throw Exception(QString::fromLatin1(SCouldNotAllocateImage));
    }
    // Undecodable data also gets this far as a 0 by 0 image. It is counted and stored like any
    // other, so it is not tried again on each draw.
    ++gDecodeCount;
    if (gCacheEnabled) {
        FDecoded = img;
        FDecodedGeneration = gGeneration.load();
    }
    return img;
}

// ---------------------------------------------------------------- assigning and loading

void TLuxGDIPPicture::Assign(const TPersistent* Source)
{
    FIsEmpty = true;
    if (!Source) {
        SetBytes(QByteArray());
        Changed();
        DoClear();
        return;
    }
    if (auto* p = dynamic_cast<const TLuxGDIPPicture*>(Source)) {
        const QByteArray bytes = p->FDatastream; // Source may be this picture
        // Taken before SetBytes, which resets FDecoded and would lose it when a picture is
        // assigned to itself. Both pictures then share the one decoded image.
        auto decoded = p->FDecoded;
        const unsigned generation = p->FDecodedGeneration;
        SetBytes(bytes);
        FDecoded = decoded;
        FDecodedGeneration = generation;
        FIsEmpty = FDatastream.isEmpty();
        Changed();
        GetImageSizes();
        return;
    }
    // Any other class: nothing copied, the picture stays marked empty.
}

void TLuxGDIPPicture::AssignBitmap(const QImage& Bitmap)
{
    FIsEmpty = true;
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // The picture holds encoded bytes whatever its source, so the image is written out as a BMP.
    // The bytes then begin with "BM", which the oversized drawing paths look for.
    Bitmap.save(&buf, "BMP");
    SetBytes(bytes);
    // Set even if nothing was written, as for a null image; Decoded checks the bytes too and still
    // returns null.
    FIsEmpty = false;
    Changed();
    GetImageSizes();
}

void TLuxGDIPPicture::LoadFromFile(const QString& FileName)
{
    QFile f(FileName);
    // Thrown before anything is changed, so a failed open leaves the present picture in place.
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    SetBytes(f.readAll());
    FIsEmpty = false;
    DoClear();
    GetImageSizesFromFileName(FileName);
    Changed();
}

bool TLuxGDIPPicture::TakeStream(QIODevice* Stream)
{
    if (!Stream)
        return false;
    // A seekable stream is read from its start wherever it stood, while a sequential one is read
    // from where it is.
    if (!Stream->isSequential()) {
        if (Stream->size() == 0)
            return false;
        Stream->seek(0);
    }
    const QByteArray bytes = Stream->readAll();
    // Nothing has been replaced yet, so an empty stream keeps the old picture and LoadFromStream
    // raises no change event.
    if (bytes.isEmpty())
        return false;
    SetBytes(bytes);
    FIsEmpty = false;
    GetImageSizes();
    return true;
}

void TLuxGDIPPicture::ReadData(QIODevice* Stream)
{
    // Unlike LoadFromStream, this takes the data without calling Changed.
    TakeStream(Stream);
}

void TLuxGDIPPicture::LoadFromStream(QIODevice* Stream)
{
    if (TakeStream(Stream))
        Changed();
}

void TLuxGDIPPicture::SaveToStream(QIODevice* Stream) const
{
    // Writes the stored bytes as they came, without encoding again.
    if (Stream)
        Stream->write(FDatastream);
}

void TLuxGDIPPicture::WriteData(QIODevice* Stream) const
{
    SaveToStream(Stream);
}

void TLuxGDIPPicture::LoadFromResourceName(const QString& ResName)
{
    if (ResName.isEmpty())
        return;
    const QString path = FindResource(ResName);
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QBuffer buf;
    // The data has to be set before the buffer is opened, as QBuffer ignores setData while open.
    buf.setData(f.readAll());
    buf.open(QIODevice::ReadOnly);
    LoadFromStream(&buf);
}

void TLuxGDIPPicture::LoadFromResourceID(int ResID)
{
    const QString name = QString::number(ResID);
    // A missing number throws, whereas LoadFromResourceName returns quietly for a missing name.
    if (FindResource(name).isEmpty())
        throw Exception(QStringLiteral("Resource %1 not found").arg(ResID));
    LoadFromResourceName(name);
}

QString TLuxGDIPPicture::FindResource(const QString& ResName)
{
    // Exact paths first, then a file anywhere in the resources whose name,
    // with or without its extension, matches without regard to case.
    for (const QString& exact : { QStringLiteral(":/") + ResName, ResName })
        if (exact.startsWith(QLatin1Char(':')) && QFileInfo(exact).isFile())
            return exact;
    QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
    QString byBase;
    while (it.hasNext()) {
        const QString p = it.next();
        // Qt's own built-in resources are passed over so that they can't match.
        if (p.startsWith(QLatin1String(":/qt-project.org")))
            continue;
        const QFileInfo fi(p);
        if (fi.fileName().compare(ResName, Qt::CaseInsensitive) == 0)
            return p;
        // Only the first base-name match is remembered and the search goes on, because a full-name
        // match found later wins. For "logo", ":/a/logo.png" is kept in reserve but ":/b/LOGO" is
        // returned.
        if (byBase.isEmpty() && fi.completeBaseName().compare(ResName, Qt::CaseInsensitive) == 0)
            byBase = p;
    }
    return byBase;
}

void TLuxGDIPPicture::LoadFromURL(const QString& Url)
{
    // The upper-case copy serves for testing the prefix only; the rest is cut from Url itself to
    // keep its case. Other schemes do nothing.
    const QString up = Url.toUpper();
    if (up.startsWith(QLatin1String("RES://"))) {
        const QString rest = Url.mid(6);
        if (!rest.isEmpty())
            LoadFromResourceName(rest);
    } else if (up.startsWith(QLatin1String("FILE://"))) {
        const QString rest = Url.mid(7);
        if (!rest.isEmpty())
            LoadFromFile(rest);
    }
}

// ---------------------------------------------------------------- measuring

bool TLuxGDIPPicture::GetImageSizes()
{
    // The header's claim is used so that measuring a huge image doesn't decode it.
    if (!FIsEmpty && Oversized()) {
        FWidth = FClaimed.width();
        FHeight = FClaimed.height();
        return true;
    }
    const auto img = Decoded();
    if (!img)
        return false;
    FWidth = int(img->GetWidth());
    FHeight = int(img->GetHeight());
    return true;
}

bool TLuxGDIPPicture::GetImageSizesFromFileName(const QString& FileName)
{
    if (FIsEmpty || FDatastream.isEmpty())
        return false;
    const QString ext = QFileInfo(FileName).suffix().toUpper();
    // An extension without a branch below leaves both at 0, and the picture measures 0 by 0 until
    // a later measurement or draw stores the decoded size.
    Word w = 0, h = 0;
    if (ext == QLatin1String("JPG") || ext == QLatin1String("JPEG"))
        GetJPGSize(FileName, w, h);
    else if (ext == QLatin1String("PNG"))
        GetPNGSize(FileName, w, h);
    else if (ext == QLatin1String("BMP"))
        GetBMPSize(FileName, w, h);
    else if (ext == QLatin1String("TIFF"))
        GetTifSize(FileName, w, h);
    else if (ext == QLatin1String("GIF"))
        GetGIFSize(FileName, w, h);
    FWidth = w;
    FHeight = h;
    return false;
}

// ---------------------------------------------------------------- drawing

void TLuxGDIPPicture::NoteFormat(const TGPImage& Img)
{
    const ::PixelFormat pf = Img.GetPixelFormat();
    FHasAlpha = (Img.GetFlags() & ImageFlagsHasAlpha) != 0;
    FHasPalette = IsIndexedPixelFormat(pf);
    FPixelDepth = GetPixelFormatSize(pf);
    FPixelFormat = pf;
    FWidth = int(Img.GetWidth());
    FHeight = int(Img.GetHeight());
}

void TLuxGDIPPicture::GDIPDraw(TGPGraphics* Graphics, const TRect& Rect)
{
    if (!Graphics)
        return;
    if (!FIsEmpty && Oversized()) {
        // No decoded image exists to ask for its format, so the leading "BM" of the bytes decides
        // whether a key applies.
        DrawOversized(Graphics, Rect, FTransparent && FDatastream.startsWith("BM"));
        return;
    }
    const auto img = Decoded();
    if (!img || img->Image().isNull())
        return;
    // Must come before the keyed branch, which takes FHeight and FWidth for the key pixel and the
    // drawn area.
    NoteFormat(*img);
    if (img->GetRawFormat() == TGPImageFormat::ifBMP && FTransparent) {
        ARGB key;
        if (FBitmapTransparentMode == tmAuto)
            img->GetPixel(0, FHeight - 1, key);
        else
            key = MakeColor(255, FBitmapTransparentColor);
        TGPImageAttributes attrs;
        attrs.SetColorKey(key, key);
        // A keyed bitmap is drawn at its own size from the top-left of Rect, whose right and
        // bottom are ignored; other images are stretched to Rect.
        Graphics->DrawImage(img.get(), MakeRect(Rect.Left, Rect.Top, FWidth, FHeight), 0, 0, FWidth, FHeight,
            UnitPixel, &attrs);
        return;
    }
    Graphics->DrawImage(img.get(), float(Rect.Left), float(Rect.Top), float(Rect.Right - Rect.Left),
        float(Rect.Bottom - Rect.Top));
}

void TLuxGDIPPicture::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    if (!ACanvas || !ACanvas->Painter())
        return;
    if (!FIsEmpty && Oversized()) {
        TGPGraphics g(ACanvas->Painter());
        // Keyed for any BMP data, whatever FTransparent says, in line with the unscaled branch
        // below.
        DrawOversized(&g, Rect, FDatastream.startsWith("BM"));
        return;
    }
    const auto img = Decoded();
    if (!img || img->Image().isNull())
        return;
    TGPGraphics g(ACanvas->Painter());
    if (img->GetRawFormat() == TGPImageFormat::ifBMP) {
        // As a class-library bitmap: transparent in its bottom-left colour,
        // unscaled.
        ARGB key;
        img->GetPixel(0, int(img->GetHeight()) - 1, key);
        TGPImageAttributes attrs;
        attrs.SetColorKey(key, key);
        const int w = int(img->GetWidth()), h = int(img->GetHeight());
        g.DrawImage(img.get(), MakeRect(Rect.Left, Rect.Top, w, h), 0, 0, w, h, UnitPixel, &attrs);
        return;
    }
    FWidth = int(img->GetWidth());
    FHeight = int(img->GetHeight());
    g.DrawImage(img.get(), float(Rect.Left), float(Rect.Top), float(Rect.Width()), float(Rect.Height()));
}

void TLuxGDIPPicture::FillRect(TGPGraphics* Graphics, const TGPRectF& R)
{
    if (!Graphics)
        return;
    // Null for an oversized picture, so nothing is filled; FillPath behaves the same.
    const auto img = Decoded();
    if (!img || img->Image().isNull())
        return;
    // Declared after img and so destroyed before it, which keeps the decoded image alive for as
    // long as the brush exists.
    TGPTextureBrush brush(img.get(), WrapModeTile);
    Graphics->FillRectangle(&brush, R);
}

void TLuxGDIPPicture::FillPath(TGPGraphics* Graphics, const TGPGraphicsPath* Path)
{
    if (!Graphics || !Path)
        return;
    const auto img = Decoded();
    if (!img || img->Image().isNull())
        return;
    TGPTextureBrush brush(img.get(), WrapModeTile);
    Graphics->FillPath(&brush, Path);
}
