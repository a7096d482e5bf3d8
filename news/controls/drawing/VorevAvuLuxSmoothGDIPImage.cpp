// Images, bitmaps, image attributes and the image header readers.
#include "drawing/VorevAvuLuxSmoothGDIP.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

// ---------------------------------------------------------------- formats

namespace {

// Tells the format from the leading bytes alone. Decode trusts this answer first and asks the
// image reader only when it is ifUndefined.
TGPImageFormat SniffFormat(const QByteArray& D)
{
    // Reading past the end yields 0 instead of failing, so a test that compares with 0 needs its
    // own length check.
    auto at = [&](int i) { return i < D.size() ? uint8_t(D[i]) : 0u; };
    if (D.size() >= 2 && D[0] == 'B' && D[1] == 'M')
        return TGPImageFormat::ifBMP;
    if (at(0) == 0xFF && at(1) == 0xD8)
        return TGPImageFormat::ifJPEG;
    if (D.startsWith("\x89PNG\r\n\x1a\n"))
        return TGPImageFormat::ifPNG;
    if (D.startsWith("GIF8"))
        return TGPImageFormat::ifGIF;
    // The length 4 is given because these signatures hold a zero byte: built from the bare
    // literal, the byte array would stop at that zero and lose part of the signature.
    if (D.startsWith(QByteArray("II*\0", 4)) || D.startsWith(QByteArray("MM\0*", 4)))
        return TGPImageFormat::ifTIFF;
    // Three of the four bytes compared are 0, which is also what at() gives past the end, so the
    // size check keeps short data from matching on missing bytes.
    if (D.size() >= 4 && at(0) == 0 && at(1) == 0 && at(2) == 1 && at(3) == 0)
        return TGPImageFormat::ifIcon;
    // An EMF carries its signature at offset 40, behind other header fields, so at least 44 bytes
    // are needed.
    if (D.size() >= 44 && D.mid(40, 4) == " EMF")
        return TGPImageFormat::ifEMF;
    return TGPImageFormat::ifUndefined;
}

// Reports the depth of the picture as it was decoded. Callers must pass the image before they
// convert it to premultiplied ARGB32, since that conversion erases the original depth.
PixelFormat PixelFormatOf(const QImage& I, TGPImageFormat Raw)
{
    switch (I.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return PixelFormat1bppIndexed;
    case QImage::Format_Indexed8:
        // An 8-bit indexed image may come from a file with fewer bits per pixel, so the palette
        // size decides: 2 colours give 1bpp, 16 give 4bpp, 17 give 8bpp.
        if (I.colorCount() <= 2)
            return PixelFormat1bppIndexed;
        if (I.colorCount() <= 16)
            return PixelFormat4bppIndexed;
        return PixelFormat8bppIndexed;
    case QImage::Format_Grayscale8:
        return PixelFormat8bppIndexed;
    case QImage::Format_Grayscale16:
        return PixelFormat16bppGrayScale;
    case QImage::Format_RGB16:
        return PixelFormat16bppRGB565;
    case QImage::Format_RGB555:
        return PixelFormat16bppRGB555;
    case QImage::Format_RGBX64:
        return PixelFormat48bppRGB;
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        return PixelFormat64bppARGB;
    case QImage::Format_ARGB32_Premultiplied:
        // Premultiplied alpha is reported only for memory bitmaps; a decoded file with the same
        // layout is reported as plain ARGB.
        return Raw == TGPImageFormat::ifMemoryBMP ? PixelFormat32bppPARGB : PixelFormat32bppARGB;
    default:
        return I.hasAlphaChannel() ? PixelFormat32bppARGB : PixelFormat24bppRGB;
    }
}

} // namespace

// The names serve both as format names for QImageWriter in Save and as the second half of the MIME
// type, so a change here alters both.
QByteArray ImageTypeFormatName(TImageType Type)
{
    switch (Type) {
    case TImageType::itPNG:
        return "png";
    case TImageType::itBMP:
        return "bmp";
    case TImageType::itJPEG:
        return "jpeg";
    case TImageType::itTIFF:
        return "tiff";
    case TImageType::itGIF:
        return "gif";
    }
    // Reached only by a value outside the enumeration, which is then treated as PNG.
    return "png";
}

QString ImageTypeMimeType(TImageType Type)
{
    return QStringLiteral("image/") + QString::fromLatin1(ImageTypeFormatName(Type));
}

// ---------------------------------------------------------------- image

TGPImage::TGPImage(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) {
        SetStatus(FileNotFound);
        return;
    }
    Decode(f.readAll());
}

TGPImage::TGPImage(QIODevice* Stream)
{
    if (!Stream) {
        SetStatus(InvalidParameter);
        return;
    }
    Decode(Stream->readAll());
}

TGPImage::TGPImage(const QByteArray& Data)
{
    Decode(Data);
}

// When the claimed size exceeds AtMost on either side, the result is exactly AtMost and
// proportions are not kept: 4000 x 1000 with a limit of 100 x 100 gives 100 x 100. An image that
// fits keeps its size.
TGPImage::TGPImage(const QByteArray& Data, const QSize& AtMost)
{
    Decode(Data, AtMost);
}

namespace {
// The size a reader says its header claims. A BMP's negative height means
// its rows are stored top-down: the reader still decodes that many rows.
QSize ClaimedBy(QImageReader& Reader)
{
    const QSize s = Reader.size();
    // Widening to 64 bits first lets the most negative int be negated without overflow; its
    // magnitude, 2147483648, is then cut to INT_MAX.
    auto magnitude = [](int v) { return int(std::min<qint64>(std::abs(qint64(v)), INT_MAX)); };
    // The pair -1, -1 is the reader's way of saying that the size is unknown. It must stay
    // invalid, or it would turn into a believable 1 x 1.
    return s.width() == -1 && s.height() == -1 ? s : QSize(magnitude(s.width()), magnitude(s.height()));
}
} // namespace

// Asks the reader for the size without reading the picture. It goes through ClaimedBy as Decode
// does, so both see the same dimensions.
QSize ClaimedImageSize(const QByteArray& Data)
{
    QBuffer buf;
    buf.setData(Data);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    return ClaimedBy(reader);
}

TGPImage::TGPImage(const QImage& Image, TGPImageFormat RawFormat)
    : FRawFormat(RawFormat)
{
    // Taken from the image as given, because the next line replaces its format.
    FPixelFormat = PixelFormatOf(Image, RawFormat);
    FImage = Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    FFlags = ImageFlagsColorSpaceRGB | (Image.hasAlphaChannel() ? ImageFlagsHasAlpha : 0u);
}

TGPImage::~TGPImage() = default;

TGPImage* TGPImage::FromFile(const QString& FileName)
{
    return new TGPImage(FileName);
}
TGPImage* TGPImage::FromStream(QIODevice* Stream)
{
    return new TGPImage(Stream);
}

// Starts from an empty image and copies the four fields. QImage shares its pixels until one side
// writes, so the copy is cheap and later changes do not show in the other object.
TGPImage* TGPImage::Clone() const
{
    auto* c = new TGPImage(QImage());
    c->FImage = FImage;
    c->FRawFormat = FRawFormat;
    c->FPixelFormat = FPixelFormat;
    c->FFlags = FFlags;
    return c;
}

// Sniffs the format, compares the claimed size with AtMost, reads the picture small if it can, and
// stores it as premultiplied ARGB32. FRawFormat and FPixelFormat keep what the source was, as the
// stored pixels no longer show it.
void TGPImage::Decode(const QByteArray& Data, const QSize& AtMost)
{
    FRawFormat = SniffFormat(Data);
    QBuffer buf;
    buf.setData(Data);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    // Headers may claim any size; refuse absurd allocations.
    reader.setAllocationLimit(256);
    // The size must be asked for before reading, as it decides both whether to scale and whether
    // to decode at all.
    const QSize claimed = ClaimedBy(reader);
    const bool smaller = AtMost.isValid() && claimed.isValid()
        && (claimed.width() > AtMost.width() || claimed.height() > AtMost.height());
    const bool scaledRead = smaller && reader.supportsOption(QImageIOHandler::ScaledSize);
    if (scaledRead)
        reader.setScaledSize(AtMost);
    // A header that claims far more pixels than its file could hold (more
    // than a thousand a byte), and that cannot be read small, would only be
    // decoded into a vast empty image: it is not decoded at all.
    const qint64 claimedPixels = claimed.isValid() ? qint64(claimed.width()) * claimed.height() : 0;
    // For example, a header claiming 10000 x 10000 has 100000000 pixels, and divided by 1024 that
    // is 97656: a file of 50000 bytes is refused, one of 100000 bytes is decoded. The test applies
    // only when AtMost asks for a smaller picture.
    const bool hollow = smaller && !scaledRead
        && claimedPixels > 4 * 1024 * 1024 // a picture's full-decode size
        && claimedPixels / 1024 > qint64(Data.size());
    QImage img = hollow ? QImage() : reader.read();
    if (smaller && !scaledRead && !img.isNull()) {
        // Formats that cannot decode small: sampled down at once, reading
        // only the pixels kept, before any conversion touches the rest.
        img = img.scaled(AtMost, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    // A refused picture and a failed read end the same way: empty image, undefined pixel format,
    // no flags. Empty data counts as a bad parameter, other data as an unknown format.
    if (img.isNull()) {
        FImage = QImage();
        FPixelFormat = PixelFormatUndefined;
        FFlags = 0;
        SetStatus(Data.isEmpty() ? InvalidParameter : UnknownImageFormat);
        return;
    }
    // Only when the leading bytes said nothing is the reader's own format name used; a name not
    // listed here leaves the format undefined.
    if (FRawFormat == TGPImageFormat::ifUndefined) {
        const QByteArray f = reader.format().toLower();
        if (f == "jpeg" || f == "jpg")
            FRawFormat = TGPImageFormat::ifJPEG;
        else if (f == "tif" || f == "tiff")
            FRawFormat = TGPImageFormat::ifTIFF;
        else if (f == "ico")
            FRawFormat = TGPImageFormat::ifIcon;
    }
    // This has to come before the conversion below, which would make every source look like 32-bit
    // ARGB.
    FPixelFormat = PixelFormatOf(img, FRawFormat);
    FFlags = ImageFlagsColorSpaceRGB | ImageFlagsHasRealPixelSize;
    if (img.hasAlphaChannel())
        FFlags |= ImageFlagsHasAlpha;
    FImage = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

unsigned TGPImage::GetWidth() const
{
    return unsigned(FImage.width());
}
unsigned TGPImage::GetHeight() const
{
    return unsigned(FImage.height());
}
unsigned TGPImage::GetFlags() const
{
    return FFlags;
}
ImageType TGPImage::GetType() const
{
    return FImage.isNull() ? ImageTypeUnknown : ImageTypeBitmap;
}

float TGPImage::GetHorizontalResolution() const
{
    // Qt stores dots per metre and an inch is 0.0254 m, so 3780 dots per metre give about 96 dpi.
    return FImage.isNull() ? 0.0f : float(FImage.dotsPerMeterX() * 0.0254);
}

float TGPImage::GetVerticalResolution() const
{
    return FImage.isNull() ? 0.0f : float(FImage.dotsPerMeterY() * 0.0254);
}

// The dimension is given in pixels; the resolution plays no part.
TStatus TGPImage::GetPhysicalDimension(TGPSizeF& Size) const
{
    Size = { float(FImage.width()), float(FImage.height()) };
    return Ok;
}

// The low two bits of the type count quarter turns clockwise and values from 4 up add a horizontal
// mirror. Type 5 is one turn and then the mirror, so 300 x 200 becomes 200 x 300. The turn must
// come first: mirroring before a quarter turn gives a different picture.
TStatus TGPImage::RotateFlip(RotateFlipType Type)
{
    if (FImage.isNull())
        return SetStatus(InvalidParameter);
    const int t = int(Type);
    const int rot = t & 3;
    const bool flipX = t >= 4;
    if (rot) {
        QTransform r;
        r.rotate(90.0 * rot);
        FImage = FImage.transformed(r);
    }
    if (flipX)
        FImage = FImage.mirrored(true, false);
    return Ok;
}

// Writes the current pixels in the requested format, whatever the source format was. Quality is
// brought into 0 to 100, so 150 is written as 100.
TStatus TGPImage::Save(QIODevice* Stream, TImageType Format, int Quality) const
{
    if (!Stream || FImage.isNull())
        return SetStatus(InvalidParameter);
    QImageWriter w(Stream, ImageTypeFormatName(Format));
    w.setQuality(std::clamp(Quality, 0, 100));
    QImage out = FImage;
    // These two are written without an alpha channel.
    if (Format == TImageType::itJPEG || Format == TImageType::itBMP)
        out = FImage.convertToFormat(QImage::Format_RGB32);
    return w.write(out) ? Ok : SetStatus(GenericError);
}

// Any failure to open the file is reported as AccessDenied, whatever its cause; later errors come
// from the stream version.
TStatus TGPImage::Save(const QString& FileName, TImageType Format, int Quality) const
{
    QFile f(FileName);
    if (!f.open(QIODevice::WriteOnly))
        return SetStatus(AccessDenied);
    return Save(&f, Format, Quality);
}

// ---------------------------------------------------------------- bitmap

TGPBitmap::TGPBitmap(int Width, int Height, PixelFormat Format)
    : TGPImage(QImage())
{
    // A bitmap with a zero or negative side keeps the null image from the base constructor, so its
    // methods that check for null or valid positions report InvalidParameter.
    if (Width <= 0 || Height <= 0) {
        SetStatus(InvalidParameter);
        return;
    }
    // The pixels are premultiplied ARGB32 whatever Format says. Format is only remembered for
    // reporting and for the alpha flag.
    FImage = QImage(Width, Height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared before anyone paints on it.
    FImage.fill(Qt::transparent);
    FRawFormat = TGPImageFormat::ifMemoryBMP;
    FPixelFormat = Format;
    FFlags = ImageFlagsColorSpaceRGB | (IsAlphaPixelFormat(Format) ? ImageFlagsHasAlpha : 0u);
}

TGPBitmap::TGPBitmap(const QString& FileName)
    : TGPImage(FileName)
{
}
TGPBitmap::TGPBitmap(QIODevice* Stream)
    : TGPImage(Stream)
{
}
TGPBitmap::TGPBitmap(const QByteArray& Data)
    : TGPImage(Data)
{
}
TGPBitmap::TGPBitmap(const QByteArray& Data, const QSize& AtMost)
    : TGPImage(Data, AtMost)
{
}
TGPBitmap::TGPBitmap(const QImage& Image)
    : TGPImage(Image, TGPImageFormat::ifMemoryBMP)
{
}

// Makes a TGPBitmap rather than a plain TGPImage. The constructor marks the copy as a memory
// bitmap, so the raw format has to be copied over it afterwards.
TGPImage* TGPBitmap::Clone() const
{
    auto* c = new TGPBitmap(QImage());
    c->FImage = FImage;
    c->FRawFormat = FRawFormat;
    c->FPixelFormat = FPixelFormat;
    c->FFlags = FFlags;
    return c;
}

TStatus TGPBitmap::GetPixel(int X, int Y, ARGB& Color) const
{
    if (!FImage.valid(X, Y))
        return SetStatus(InvalidParameter);
    // Stored colours are scaled by alpha and callers expect plain ARGB, so the scaling is undone
    // here. At low alpha the rounding loses detail, and a colour may not come back exactly as
    // SetPixel got it.
    const QRgb p = qUnpremultiply(FImage.pixel(X, Y));
    Color = MakeColor(uint8_t(qAlpha(p)), uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p)));
    return Ok;
}

TStatus TGPBitmap::SetPixel(int X, int Y, ARGB Color)
{
    if (!FImage.valid(X, Y))
        return SetStatus(InvalidParameter);
    // ARGB and QRgb share the same byte order, so a cast is enough, but the stored form is
    // premultiplied: 0x80FF0000 is stored with red 128, not 255.
    FImage.setPixel(X, Y, qPremultiply(QRgb(Color)));
    return Ok;
}

// Flattens the image onto a solid background. On failure Bitmap is left as it was.
TStatus TGPBitmap::GetHBITMAP(ARGB Background, QImage& Bitmap) const
{
    if (FImage.isNull())
        return SetStatus(InvalidParameter);
    Bitmap = QImage(FImage.size(), QImage::Format_RGB32);
    // The background's own alpha is forced to full, so a half-transparent colour still fills
    // solidly.
    Bitmap.fill(ARGBToQColor(Background | 0xFF000000u));
    QPainter p(&Bitmap);
    p.drawImage(0, 0, FImage);
    return Ok;
}

// ---------------------------------------------------------------- attributes

TGPImageAttributes::TGPImageAttributes() = default;

TGPImageAttributes* TGPImageAttributes::Clone() const
{
    return new TGPImageAttributes(*this);
}

// Puts every setting back to its default. The adjust type is ignored here and in the other
// setters, so one group of settings serves all categories.
TStatus TGPImageAttributes::Reset(ColorAdjustType)
{
    *this = TGPImageAttributes();
    return Ok;
}

TStatus TGPImageAttributes::SetColorKey(ARGB ColorLow, ARGB ColorHigh, ColorAdjustType)
{
    FHasKey = true;
    FKeyLow = ColorLow;
    FKeyHigh = ColorHigh;
    return Ok;
}

TStatus TGPImageAttributes::ClearColorKey(ColorAdjustType)
{
    FHasKey = false;
    return Ok;
}

TStatus TGPImageAttributes::SetColorMatrix(const TColorMatrix& Matrix, ColorMatrixFlags, ColorAdjustType)
{
    FHasMatrix = true;
    FMatrix = Matrix;
    return Ok;
}

TStatus TGPImageAttributes::ClearColorMatrix(ColorAdjustType)
{
    FHasMatrix = false;
    return Ok;
}

// Gamma must be above 0; Apply uses it directly as an exponent. A refused value leaves the earlier
// setting in place.
TStatus TGPImageAttributes::SetGamma(float Gamma, ColorAdjustType)
{
    if (Gamma <= 0)
        return SetStatus(InvalidParameter);
    FHasGamma = true;
    FGamma = Gamma;
    return Ok;
}

TStatus TGPImageAttributes::ClearGamma(ColorAdjustType)
{
    FHasGamma = false;
    return Ok;
}

TStatus TGPImageAttributes::SetThreshold(float Threshold, ColorAdjustType)
{
    FHasThreshold = true;
    FThreshold = Threshold;
    return Ok;
}

TStatus TGPImageAttributes::ClearThreshold(ColorAdjustType)
{
    FHasThreshold = false;
    return Ok;
}

// Replaces the whole table instead of adding to it. Duplicate old colours are kept, but Apply
// takes the first match, so the earlier entry wins.
TStatus TGPImageAttributes::SetRemapTable(
    const ARGB* OldColors, const ARGB* NewColors, int Count, ColorAdjustType)
{
    if (!OldColors || !NewColors || Count < 0)
        return SetStatus(InvalidParameter);
    FRemap.clear();
    for (int i = 0; i < Count; ++i)
        FRemap.emplace_back(OldColors[i], NewColors[i]);
    return Ok;
}

TStatus TGPImageAttributes::ClearRemapTable(ColorAdjustType)
{
    FRemap.clear();
    return Ok;
}

bool TGPImageAttributes::IsIdentity() const
{
    return !FHasKey && !FHasMatrix && !FHasGamma && !FHasThreshold && FRemap.empty();
}

// Runs each pixel through remap, colour key, matrix, threshold and gamma, in that order, so each
// step sees the result of the one before. With nothing set, the source comes back unchanged in its
// own format.
QImage TGPImageAttributes::Apply(const QImage& Source) const
{
    if (IsIdentity() || Source.isNull())
        return Source;
    // Colours must not be premultiplied here, or remap and key comparisons would miss translucent
    // pixels.
    QImage img = Source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            ARGB c = line[x];
            // The match covers all four channels, so a colour with another alpha is not remapped.
            // Stopping at the first hit keeps a new colour from being remapped again by a later
            // entry.
            for (const auto& [from, to] : FRemap)
                if (c == from) {
                    c = to;
                    break;
                }
            // The key looks at red, green and blue only, with both ends of each range included;
            // alpha in the key colours has no effect. A pixel within all three ranges becomes
            // transparent black.
            if (FHasKey) {
                const int r = GetRed(c), g = GetGreen(c), b = GetBlue(c);
                if (r >= GetRed(FKeyLow) && r <= GetRed(FKeyHigh) && g >= GetGreen(FKeyLow)
                    && g <= GetGreen(FKeyHigh) && b >= GetBlue(FKeyLow) && b <= GetBlue(FKeyHigh))
                    c = 0;
            }
            float v[4]
                = { GetRed(c) / 255.0f, GetGreen(c) / 255.0f, GetBlue(c) / 255.0f, GetAlpha(c) / 255.0f };
            if (FHasMatrix) {
                // The results go to a separate array because each output channel needs all four
                // original inputs. Row 4 of the matrix is the constant added to each channel.
                float o[4];
                for (int k = 0; k < 4; ++k)
                    o[k] = v[0] * FMatrix.M[0][k] + v[1] * FMatrix.M[1][k] + v[2] * FMatrix.M[2][k]
                        + v[3] * FMatrix.M[3][k] + FMatrix.M[4][k];
                std::copy(o, o + 4, v);
            }
            // Threshold and gamma touch the colours, not alpha. After the threshold a channel is 0
            // or 1, and a positive power leaves both unchanged, so gamma shows only without a
            // threshold.
            for (int k = 0; k < 3; ++k) {
                if (FHasThreshold)
                    v[k] = v[k] > FThreshold ? 1.0f : 0.0f;
                if (FHasGamma)
                    v[k] = std::pow(std::clamp(v[k], 0.0f, 1.0f), FGamma);
            }
            // Rounds to the nearest step: a matrix that halves full alpha gives 0.5, then 127.5,
            // stored as 128.
            auto b8 = [](float f) { return uint8_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
            line[x] = MakeColor(b8(v[3]), b8(v[0]), b8(v[1]), b8(v[2]));
        }
    }
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// ---------------------------------------------------------------- header readers

namespace {

// A short read counts as failure, so callers never work with a partly filled buffer as if it were
// complete.
bool ReadBytes(QIODevice* S, void* Dst, qint64 N)
{
    return S->read(static_cast<char*>(Dst), N) == N;
}

bool ReadByte(QIODevice* S, uint8_t& B)
{
    return ReadBytes(S, &B, 1);
}

// High byte first: 01 2C gives 300.
bool ReadBE16(QIODevice* S, uint16_t& V)
{
    uint8_t b[2];
    if (!ReadBytes(S, b, 2))
        return false;
    V = uint16_t((b[0] << 8) | b[1]);
    return true;
}

// Low byte first: 2C 01 gives 300.
bool ReadLE16(QIODevice* S, uint16_t& V)
{
    uint8_t b[2];
    if (!ReadBytes(S, b, 2))
        return false;
    V = uint16_t(b[0] | (b[1] << 8));
    return true;
}

bool ReadLE32(QIODevice* S, uint32_t& V)
{
    uint8_t b[4];
    if (!ReadBytes(S, b, 4))
        return false;
    // Each byte is widened to unsigned before shifting, as a large top byte shifted by 24 would
    // not fit a signed int.
    V = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return true;
}

// Skips forward; false when the device ends first.
bool Skip(QIODevice* S, qint64 N)
{
    if (N <= 0)
        return true;
    if (!S->isSequential()) {
        // Seeking past the end of a file can succeed, so the end is checked by hand.
        if (S->pos() + N > S->size())
            return false;
        return S->seek(S->pos() + N);
    }
    return S->skip(N) == N;
}

// Calls the reader only if the file opens. Otherwise nothing runs and nothing is reported, so the
// caller's variables keep their values.
template <typename Reader> void WithFile(const QString& FileName, Reader R)
{
    QFile f(FileName);
    if (f.open(QIODevice::ReadOnly))
        R(&f);
}

} // namespace

// Walks from marker to marker until a frame header gives the size. Width and Height are written
// only on success, so callers should set them beforehand to notice a failure.
void GetJPGSize(QIODevice* S, Word& Width, Word& Height)
{
    uint8_t sig[2];
    if (!S || !ReadBytes(S, sig, 2) || sig[0] != 0xFF || sig[1] != 0xD8)
        return;
    uint8_t b = 0;
    if (!ReadByte(S, b))
        return;
    // Here b is the 0xFF that introduces a marker. After a continue it is still 0xFF, so the next
    // byte is taken as a marker code; if that byte is itself 0xFF, it is passed over as well.
    while (b == 0xFF) {
        uint8_t marker;
        if (!ReadByte(S, marker))
            return;
        if (marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // no segment: the next byte is another marker
        if (marker >= 0xC0 && marker <= 0xC2) {
            uint16_t h, w;
            // The three skipped bytes are the segment length and the sample precision. Height is
            // stored before width.
            if (!Skip(S, 3) || !ReadBE16(S, h) || !ReadBE16(S, w))
                return;
            Height = h;
            Width = w;
            return;
        }
        uint16_t len;
        // The length counts its own two bytes, so 16 leaves 14 to skip. Values below 2 must be
        // refused here, because Skip accepts a negative distance as nothing to do.
        if (!ReadBE16(S, len) || len < 2 || !Skip(S, len - 2))
            return;
        if (!ReadByte(S, b))
            return;
    }
}

// Needs only the first 24 bytes: the signature and the start of the first chunk. On failure the
// caller's values stay as they were.
void GetPNGSize(QIODevice* S, Word& Width, Word& Height)
{
    if (!S)
        return;
    const QByteArray head = S->read(24);
    if (head.size() < 8 || !head.startsWith("\x89PNG\r\n\x1a\n"))
        return;
    if (head.size() < 24)
        return;
    // The bytes are made unsigned first, since a plain char of 0x80 or more may be negative and
    // spoil the combined value.
    auto be16 = [&](int at) { return Word((uint8_t(head[at]) << 8) | uint8_t(head[at + 1])); };
    // Width and height are four-byte big-endian numbers at 16 and 20, and their low halves, at 18
    // and 22, are read: 00 00 04 B0 gives 1200.
    Width = be16(18);
    Height = be16(22);
}

// Takes the size from an image descriptor, not from the logical screen size in the header. Both
// results are zeroed first, so 0 x 0 means failure.
void GetGIFSize(QIODevice* S, Word& Width, Word& Height)
{
    Width = 0;
    Height = 0;
    uint8_t head[13];
    if (!S || !ReadBytes(S, head, 13))
        return;
    if (head[0] != 'G' || head[1] != 'I' || head[2] != 'F')
        return;
    const uint8_t packed = head[10];
    if (packed & 0x80) {
        // The low three bits give the size of the global colour table: 7 means 2 to the 8th, 256
        // entries of three bytes, so 768 bytes are skipped.
        if (!Skip(S, 3LL * (1LL << ((packed & 7) + 1))))
            return;
    }
    uint8_t b;
    do {
        if (!ReadByte(S, b))
            return;
    } while (b != 0x2C);
    uint8_t desc[9];
    if (!ReadBytes(S, desc, 9))
        return;
    // The descriptor starts with left and top, two bytes each, so width begins at 4 and height at
    // 6, low byte first.
    Width = Word(desc[4] | (desc[5] << 8));
    Height = Word(desc[6] | (desc[7] << 8));
}

void GetBMPSize(QIODevice* S, Word& Width, Word& Height)
{
    uint8_t sig[2];
    if (!S || !ReadBytes(S, sig, 2) || sig[0] != 'B' || sig[1] != 'M')
        return;
    // Six 32-bit fields follow the two signature bytes, so v[4] lies at offset 18 and v[5] at 22,
    // where the common BMP info header keeps width and height.
    uint32_t v[6];
    for (uint32_t& x : v)
        if (!ReadLE32(S, x))
            return;
    Width = Word(v[4] & 0xFFFF);
    Height = Word(v[5] & 0xFFFF);
}

void GetTifSize(QIODevice* S, Word& Width, Word& Height)
{
    Width = 0;
    Height = 0;
    uint8_t head[8];
    if (!S || !ReadBytes(S, head, 8))
        return;
    const uint32_t ifd = uint32_t(head[4]) | (uint32_t(head[5]) << 8) | (uint32_t(head[6]) << 16)
        | (uint32_t(head[7]) << 24);
    // The directory may lie anywhere in the file, so the device must be able to seek; a sequential
    // one fails here and the size stays 0 x 0.
    if ((!S->isSequential() && qint64(ifd) > S->size()) || !S->seek(qint64(ifd)))
        return;
    uint16_t count;
    if (!ReadLE16(S, count))
        return;
    bool haveW = false, haveH = false;
    int32_t w = 0, h = 0;
    // Each entry takes 12 bytes: tag, type, count and value. All four are read even for tags of no
    // interest, to keep the position in step. The loop ends early once both sides are known.
    for (int i = 0; i < count && !(haveW && haveH); ++i) {
        uint16_t tag, type;
        uint32_t n, value;
        if (!ReadLE16(S, tag) || !ReadLE16(S, type) || !ReadLE32(S, n) || !ReadLE32(S, value))
            return;
        if (tag == 256) {
            w = int32_t(value);
            haveW = true;
        } else if (tag == 257) {
            h = int32_t(value);
            haveH = true;
        }
    }
    // A size is given only when both tags, 256 for width and 257 for height, were found, so one
    // side alone still reports 0 x 0.
    if (haveW && haveH) {
        Width = Word(std::abs(int64_t(w)) & 0xFFFF);
        Height = Word(std::abs(int64_t(h)) & 0xFFFF);
    }
}

void GetICOSize(QIODevice* S, Word& Width, Word& Height)
{
    Width = 0;
    Height = 0;
    uint16_t reserved, type, count;
    if (!S || !ReadLE16(S, reserved) || !ReadLE16(S, type) || !ReadLE16(S, count) || reserved != 0)
        return;
    for (int i = 0; i < count; ++i) {
        uint8_t entry[16];
        if (!ReadBytes(S, entry, 16))
            return;
        const int w = entry[0], h = entry[1];
        // Keeps the largest icon up to 128 x 128; a candidate must beat the best so far on both
        // sides. Entries of 16, 48 and 32 pixels square give 48 x 48. A stored 0 is never greater
        // than the current best, so it is passed over.
        if (w > Width && h > Height && w <= 128 && h <= 128) {
            Width = Word(w);
            Height = Word(h);
        }
    }
}

// If the file cannot be opened, the caller's values stay as they were, as with any other failure
// of the JPEG reader.
void GetJPGSize(const QString& FileName, Word& Width, Word& Height)
{
    WithFile(FileName, [&](QIODevice* d) { GetJPGSize(d, Width, Height); });
}

void GetPNGSize(const QString& FileName, Word& Width, Word& Height)
{
    WithFile(FileName, [&](QIODevice* d) { GetPNGSize(d, Width, Height); });
}

void GetGIFSize(const QString& FileName, Word& Width, Word& Height)
{
    // Zeroed here as well, because the stream version, which also does it, is not called when the
    // file fails to open.
    Width = 0;
    Height = 0;
    WithFile(FileName, [&](QIODevice* d) { GetGIFSize(d, Width, Height); });
}

void GetBMPSize(const QString& FileName, Word& Width, Word& Height)
{
    WithFile(FileName, [&](QIODevice* d) { GetBMPSize(d, Width, Height); });
}

void GetTifSize(const QString& FileName, Word& Width, Word& Height)
{
    Width = 0;
    Height = 0;
    WithFile(FileName, [&](QIODevice* d) { GetTifSize(d, Width, Height); });
}

void GetICOSize(const QString& FileName, Word& Width, Word& Height)
{
    Width = 0;
    Height = 0;
    WithFile(FileName, [&](QIODevice* d) { GetICOSize(d, Width, Height); });
}
