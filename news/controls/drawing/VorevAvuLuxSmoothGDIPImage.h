#pragma once
// Images, bitmaps, image attributes, and the image header readers.

#include "drawing/VorevAvuLuxSmoothGDIPBase.h"

// ---------------------------------------------------------------- images

class TGPImage : public TGdiplusBase {
public:
    // Decodes a file, a stream (read from its current position to the end)
    // or bytes; undecodable data gives an image of 0 by 0 and a status.
    explicit TGPImage(const QString& FileName);
    explicit TGPImage(QIODevice* Stream);
    explicit TGPImage(const QByteArray& Data);
    // Decodes at most at AtMost (the size it is drawn at): larger images
    // come out scaled to it, decoded that small where the format allows.
    TGPImage(const QByteArray& Data, const QSize& AtMost);
    explicit TGPImage(const QImage& Image, TGPImageFormat RawFormat = TGPImageFormat::ifMemoryBMP);
    ~TGPImage() override;
    TGPImage(const TGPImage&) = delete;
    TGPImage& operator=(const TGPImage&) = delete;

    static TGPImage* FromFile(const QString& FileName);
    static TGPImage* FromStream(QIODevice* Stream);
    virtual TGPImage* Clone() const;

    unsigned GetWidth() const;
    unsigned GetHeight() const;
    TGPImageFormat GetRawFormat() const { return FRawFormat; }
    PixelFormat GetPixelFormat() const { return FPixelFormat; }
    unsigned GetFlags() const;
    ImageType GetType() const;
    float GetHorizontalResolution() const;
    float GetVerticalResolution() const;
    TStatus GetPhysicalDimension(TGPSizeF& Size) const;
    TStatus RotateFlip(RotateFlipType Type);
    // Quality 0..100 for JPEG (clamped), ignored by the others.
    TStatus Save(const QString& FileName, TImageType Format, int Quality = 90) const;
    TStatus Save(QIODevice* Stream, TImageType Format, int Quality = 90) const;

    // The decoded pixels (ARGB32 premultiplied, or null).
    const QImage& Image() const { return FImage; }

protected:
    friend class TGPGraphics;
    void Decode(const QByteArray& Data, const QSize& AtMost = QSize());
    QImage FImage;
    TGPImageFormat FRawFormat = TGPImageFormat::ifUndefined;
    PixelFormat FPixelFormat = PixelFormatUndefined;
    unsigned FFlags = 0;
};

class TGPBitmap : public TGPImage {
public:
    TGPBitmap(int Width, int Height, PixelFormat Format = PixelFormat32bppARGB);
    explicit TGPBitmap(const QString& FileName);
    explicit TGPBitmap(QIODevice* Stream);
    explicit TGPBitmap(const QByteArray& Data);
    TGPBitmap(const QByteArray& Data, const QSize& AtMost);
    explicit TGPBitmap(const QImage& Image);
    TGPImage* Clone() const override;

    TStatus GetPixel(int X, int Y, ARGB& Color) const;
    TStatus SetPixel(int X, int Y, ARGB Color);
    // The pixels composed over Background, as an opaque image.
    TStatus GetHBITMAP(ARGB Background, QImage& Bitmap) const;
    // Writable pixels for drawing with a TGPGraphics.
    QImage* MutableImage() { return &FImage; }
};

// The size an image's header claims (invalid when it tells none), read
// without decoding.
QSize ClaimedImageSize(const QByteArray& Data);

// Colour adjustments applied when an image is drawn.
struct TColorMatrix {
    float M[5][5];
};

class TGPImageAttributes : public TGdiplusBase {
public:
    TGPImageAttributes();
    TGPImageAttributes* Clone() const;
    TStatus Reset(ColorAdjustType Type = ColorAdjustTypeDefault);
    // Pixels whose red, green and blue all lie between the two colours'
    // become transparent.
    TStatus SetColorKey(ARGB ColorLow, ARGB ColorHigh, ColorAdjustType Type = ColorAdjustTypeDefault);
    TStatus ClearColorKey(ColorAdjustType Type = ColorAdjustTypeDefault);
    TStatus SetColorMatrix(const TColorMatrix& Matrix, ColorMatrixFlags Flags = ColorMatrixFlagsDefault,
        ColorAdjustType Type = ColorAdjustTypeDefault);
    TStatus ClearColorMatrix(ColorAdjustType Type = ColorAdjustTypeDefault);
    TStatus SetGamma(float Gamma, ColorAdjustType Type = ColorAdjustTypeDefault);
    TStatus ClearGamma(ColorAdjustType Type = ColorAdjustTypeDefault);
    TStatus SetThreshold(float Threshold, ColorAdjustType Type = ColorAdjustTypeDefault);
    TStatus ClearThreshold(ColorAdjustType Type = ColorAdjustTypeDefault);
    // Pairs of old and new colours.
    TStatus SetRemapTable(const ARGB* OldColors, const ARGB* NewColors, int Count,
        ColorAdjustType Type = ColorAdjustTypeDefault);
    TStatus ClearRemapTable(ColorAdjustType Type = ColorAdjustTypeDefault);

    // Image with the adjustments applied (straight copy when there are none).
    QImage Apply(const QImage& Source) const;
    bool IsIdentity() const;

private:
    bool FHasKey = false;
    ARGB FKeyLow = 0, FKeyHigh = 0;
    bool FHasMatrix = false;
    TColorMatrix FMatrix {};
    bool FHasGamma = false;
    float FGamma = 1;
    bool FHasThreshold = false;
    float FThreshold = 0;
    std::vector<std::pair<ARGB, ARGB>> FRemap;
};

// ---------------------------------------------------------------- image header readers

// Each reads the size from a file's header without decoding it; see the
// notes at each for when the out values are left alone.
void GetJPGSize(const QString& FileName, Word& Width, Word& Height);
void GetPNGSize(const QString& FileName, Word& Width, Word& Height);
void GetGIFSize(const QString& FileName, Word& Width, Word& Height);
void GetBMPSize(const QString& FileName, Word& Width, Word& Height);
void GetTifSize(const QString& FileName, Word& Width, Word& Height);
void GetICOSize(const QString& FileName, Word& Width, Word& Height);
// The same readers over any sequential device (used by the fuzz target).
void GetJPGSize(QIODevice* Stream, Word& Width, Word& Height);
void GetPNGSize(QIODevice* Stream, Word& Width, Word& Height);
void GetGIFSize(QIODevice* Stream, Word& Width, Word& Height);
void GetBMPSize(QIODevice* Stream, Word& Width, Word& Height);
void GetTifSize(QIODevice* Stream, Word& Width, Word& Height);
void GetICOSize(QIODevice* Stream, Word& Width, Word& Height);

// The format name Qt's image writer uses for an encoder choice ("png" ...)
// and its MIME type ("image/png" ...).
QByteArray ImageTypeFormatName(TImageType Type);
QString ImageTypeMimeType(TImageType Type);
