#pragma once
// TLuxGDIPPicture, the picture class every image of the controls lives in.

#include "drawing/VorevAvuLuxSmoothGDIPBase.h"

// ---------------------------------------------------------------- picture

enum TTransparentMode : uint8_t { tmAuto, tmFixed };

// One image file's raw bytes, decoded when the picture is measured or
// drawn. The decoded image is kept until the bytes change, so a picture
// drawn often decodes once; what is drawn is always the current bytes.
class TLuxGDIPPicture : public TPersistent {
public:
    TLuxGDIPPicture();
    ~TLuxGDIPPicture() override;
    TLuxGDIPPicture(const TLuxGDIPPicture&) = delete;
    TLuxGDIPPicture& operator=(const TLuxGDIPPicture&) = delete;

    // From another picture (its bytes), nullptr (clears) or any other class
    // (left empty, no error).
    void Assign(const TPersistent* Source) override;
    // Takes an image as a class-library bitmap would give it: BMP file bytes.
    void AssignBitmap(const QImage& Bitmap);

    virtual void Draw(TCanvas* ACanvas, const TRect& Rect);
    void GDIPDraw(TGPGraphics* Graphics, const TRect& Rect);
    void FillRect(TGPGraphics* Graphics, const TGPRectF& R);
    void FillPath(TGPGraphics* Graphics, const TGPGraphicsPath* Path);

    virtual bool GetEmpty() const { return FIsEmpty; }
    bool Empty() const { return GetEmpty(); }
    virtual int GetWidth() const { return FWidth; }
    virtual int GetHeight() const { return FHeight; }
    int Width() const { return GetWidth(); }
    int Height() const { return GetHeight(); }
    // Setting the size does nothing.
    virtual void SetWidth(int) { }
    virtual void SetHeight(int) { }

    virtual void LoadFromFile(const QString& FileName);
    virtual void LoadFromStream(QIODevice* Stream);
    virtual void SaveToStream(QIODevice* Stream) const;
    virtual void ReadData(QIODevice* Stream);
    virtual void WriteData(QIODevice* Stream) const;
    // A resource of the application's own resources, found by name without
    // regard to letter case; nothing when there is none.
    void LoadFromResourceName(const QString& ResName);
    // Raises Exception "Resource <id> not found" when missing.
    void LoadFromResourceID(int ResID);
    // "res://<name>" or "file://<path>" (any letter case); anything else,
    // or nothing after the prefix, does nothing.
    void LoadFromURL(const QString& Url);
    virtual void LoadFromClipboardFormat() { }
    virtual void SaveToClipboardFormat() const { }

    bool GetImageSizes();
    bool GetImageSizesFromFileName(const QString& FileName);

    // The raw bytes (the stream form).
    const QByteArray& Data() const { return FDatastream; }
    void SetData(const QByteArray& Bytes);

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TTransparentMode TransparentMode() const { return FBitmapTransparentMode; }
    void SetTransparentMode(TTransparentMode Value) { FBitmapTransparentMode = Value; }
    TColor TransparentColor() const { return FBitmapTransparentColor; }
    void SetTransparentColor(TColor Value) { FBitmapTransparentColor = Value; }
    bool DoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
    QString ID() const { return FID; }
    void SetID(const QString& Value) { FID = Value; }
    int PixelDepth() const { return FPixelDepth; }
    int PixelFormat() const { return FPixelFormat; }
    bool HasAlpha() const { return FHasAlpha; }
    bool HasPalette() const { return FHasPalette; }

    TNotifyEvent OnChange;
    TNotifyEvent OnClear;

    // Decoded pixels of the current bytes (null image when empty or
    // undecodable); kept until the bytes change.
    // An image whose header claims more pixels than MaxFullDecodePixels is
    // never decoded whole: it is decoded at the size it is drawn at (and
    // fills nothing as a tile).
    std::shared_ptr<const TGPBitmap> Decoded() const;
    static constexpr qint64 MaxFullDecodePixels = qint64(4) << 20;
    bool Oversized() const;

protected:
    virtual void Changed();
    void DoClear();

private:
    void SetBytes(const QByteArray& Bytes);
    bool TakeStream(QIODevice* Stream);
    void NoteFormat(const TGPImage& Img);
    static QString FindResource(const QString& ResName);

    QByteArray FDatastream;
    mutable std::shared_ptr<const TGPBitmap> FDecoded;
    mutable unsigned FDecodedGeneration = 0;
    // Oversized images: the claimed size, and the last decode at a drawn size.
    QSize FClaimed;
    std::shared_ptr<const TGPBitmap> DecodedAt(const QSize& Size) const;
    void DrawOversized(TGPGraphics* Graphics, const TRect& Rect, bool Keyed);
    mutable std::shared_ptr<const TGPBitmap> FScaled;
    bool FIsEmpty = true;
    int FWidth = 0;
    int FHeight = 0;
    bool FDoubleBuffered = false;
    bool FTransparent = false;
    TTransparentMode FBitmapTransparentMode = tmAuto;
    TColor FBitmapTransparentColor = clWhite;
    QString FID;
    int FPixelDepth = 0;
    int FPixelFormat = 0;
    bool FHasAlpha = false;
    bool FHasPalette = false;
};

// Each picture keeps the image decoded from its current bytes until the
// bytes change, so repeated measuring and drawing decode once.
namespace LuxGDIPDecodeCache {
// Drops every kept image.
void Clear();
// Images decoded since start (for tests and benchmarks of the kept images).
int DecodeCount();
void SetEnabled(bool Enabled);
// Data larger than this is refused with "Could not allocate memory for
// image" (default 1 GiB).
void SetAllocationLimit(qint64 Bytes);
} // namespace LuxGDIPDecodeCache

// Text message of the decode failure when memory cannot be had.
inline const char* const SCouldNotAllocateImage = "Could not allocate memory for image";
