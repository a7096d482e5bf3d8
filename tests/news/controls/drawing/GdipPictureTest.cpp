// TLuxGDIPPicture and the image header readers.
#include "GdipTestSupport.h"

#include "TestSupport.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace gdiptest;

namespace {

// Each int is cut to its low eight bits, so callers can pass 0x89 or H >> 8 without a cast. A
// value above 255 would lose its upper bits silently.
QByteArray Bytes(std::initializer_list<int> B)
{
    QByteArray a;
    for (int b : B)
        a.append(char(b));
    return a;
}

// A JPEG header: start of image, an application segment, maybe a restart
// marker, then a frame marker with the size.
QByteArray JpegHeader(int Frame, int W, int H, bool Restart = false)
{
    // The segment length 0x0010 counts its own two bytes, so exactly 14 payload bytes must follow.
    // A reader that hops by length then lands on the next marker.
    QByteArray a = Bytes({ 0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10 });
    // The explicit size is needed because the text holds zero bytes; without it the array would
    // end after JFIF.
    a += QByteArray("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
    // A restart marker carries no length. A reader that took the next two bytes as one would get
    // 0xFFC0 for a C0 frame and jump past the end of the data.
    if (Restart)
        a += Bytes({ 0xFF, 0xD3 });
    // Height comes before width, both high byte first: a width of 300 is written as 0x01 0x2C.
    // Length 0x11 also covers nine component bytes, which the zero filler below supplies.
    a += Bytes({ 0xFF, Frame, 0x00, 0x11, 0x08, H >> 8, H & 0xFF, W >> 8, W & 0xFF, 0x03 });
    a += QByteArray(20, '\0');
    return a;
}

// The logical screen is 10 by 5 while the image descriptor says 3 by 4, so a reader that takes the
// wrong pair is caught. Without Separator the stream goes from the extension block straight to the
// trailer 0x3B.
QByteArray GifBytes(bool GlobalTable, bool Separator)
{
    QByteArray a("GIF89a");
    a += Bytes({ 10, 0, 5, 0, GlobalTable ? 0x80 : 0x00, 0, 0 });
    // Flag 0x80 with a size field of 0 means two entries of three bytes. The filler 0x11 differs
    // from the separator 0x2C, so the table cannot be mistaken for a descriptor.
    if (GlobalTable)
        a += QByteArray(6, '\x11'); // two colours
    a += Bytes({ 0x21, 0xF9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00 });
    if (Separator)
        a += Bytes({ 0x2C, 0, 0, 0, 0, 3, 0, 4, 0, 0 });
    a += Bytes({ 0x3B });
    return a;
}

// Little-endian header whose only directory starts at offset 8, right behind it. The entry count
// must agree with the entries appended below, so both depend on WithHeight.
QByteArray TiffBytes(bool WithHeight)
{
    QByteArray a = Bytes({ 'I', 'I', 42, 0, 8, 0, 0, 0, WithHeight ? 2 : 1, 0 });
    // Width is stored as type 3 (short) and height as type 4 (long), so one file exercises both
    // value types.
    a += Bytes({ 0x00, 0x01, 3, 0, 1, 0, 0, 0, 20, 0, 0, 0 }); // 256: width 20
    if (WithHeight)
        a += Bytes({ 0x01, 0x01, 4, 0, 1, 0, 0, 0, 30, 0, 0, 0 }); // 257: height 30
    return a;
}

// Four directory entries of 16 bytes each and no image data. In the icon format a size byte of 0
// stands for 256, so of 16, 48, 256 and 200 only the first two are within the limit of 128, and 48
// is the expected answer.
QByteArray IcoBytes(int Reserved)
{
    QByteArray a = Bytes({ Reserved, 0, 1, 0, 4, 0 });
    for (int size : { 16, 48, 0, 200 }) {
        a += Bytes({ size, size, 0, 0, 1, 0, 32, 0 });
        a += QByteArray(8, '\0');
    }
    return a;
}

// Signature and IHDR fields only, without checksum or pixels, which is enough for a header reader
// but not for a decoder. Sizes are big-endian 32-bit values: 70000 is 0x00011170, whose low 16
// bits give 4464.
QByteArray PngWithWidth(uint32_t W, uint32_t H)
{
    QByteArray a = Bytes({ 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R' });
    for (uint32_t v : { W, H })
        a += Bytes({ int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF) });
    a += Bytes({ 8, 6, 0, 0, 0 });
    return a;
}

// Encodes a real three-row file and overwrites only its height field, so the pixel data no longer
// matches. The field sits at offset 22: 14 bytes of file header, then 4 of header size and 4 of
// width. A height of -7 is stored as 0xFFFFFFF9, low byte first.
QByteArray BmpWithHeight(int W, int H)
{
    QByteArray a = Encode(QImage(W, 3, QImage::Format_RGB32), "BMP");
    const uint32_t h = uint32_t(H);
    for (int i = 0; i < 4; ++i)
        a[22 + i] = char((h >> (8 * i)) & 0xFF);
    return a;
}

// Every test gets its own fixture object and so its own temporary directory, which is deleted with
// the fixture.
class PictureTest : public ::testing::Test {
protected:
    // Writing the same name again replaces the earlier contents. The file is closed when f goes
    // out of scope, so the data is on disk before the caller opens the returned path.
    QString Write(const QString& Name, const QByteArray& Data)
    {
        const QString path = dir.filePath(Name);
        QFile f(path);
        // An ASSERT macro cannot be used here because it returns without a value, and this
        // function returns a string.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Data);
        return path;
    }
    QTemporaryDir dir;
};

using Reader = void (*)(const QString&, Word&, Word&);

// Data is a function so that each file is built only when its row runs; std::function is needed
// because some rows capture the sample image.
struct HeaderCase {
    const char* Name;
    Reader Read;
    std::function<QByteArray()> Data;
    int W, H; // expected; -1 keeps the values passed in (7 by 9)
};

} // namespace

TEST_F(PictureTest, HeaderReadersReadSizesByteExactly)
{
    // Width and height differ so that a reader which swaps them fails.
    QImage rgb(13, 7, QImage::Format_RGB32);
    rgb.fill(Qt::gray);
    // The readers fail in two ways: the JPEG, PNG and BMP rows leave the caller's values alone,
    // while the GIF, TIFF and icon rows set both to 0.
    const HeaderCase cases[] = {
        { "jpeg baseline made by Qt", GetJPGSize, [&] { return Encode(rgb, "JPEG"); }, 13, 7 },
        { "jpeg extended C1", GetJPGSize, [] { return JpegHeader(0xC1, 300, 200); }, 300, 200 },
        { "jpeg progressive C2", GetJPGSize, [] { return JpegHeader(0xC2, 640, 480); }, 640, 480 },
        { "jpeg lossless C3 is not measured", GetJPGSize, [] { return JpegHeader(0xC3, 640, 480); }, -1, -1 },
        { "jpeg restart marker skipped", GetJPGSize, [] { return JpegHeader(0xC0, 33, 44, true); }, 33, 44 },
        { "jpeg without signature", GetJPGSize, [] { return QByteArray("not a jpeg at all"); }, -1, -1 },
        { "png made by Qt", GetPNGSize, [&] { return Encode(rgb, "PNG"); }, 13, 7 },
        { "png keeps the low 16 bits", GetPNGSize, [] { return PngWithWidth(70000, 5); }, 70000 & 0xFFFF, 5 },
        { "png without signature", GetPNGSize, [] { return QByteArray("GIF89a........................"); },
            -1, -1 },
        { "gif descriptor after colour table", GetGIFSize, [] { return GifBytes(true, true); }, 3, 4 },
        { "gif without colour table", GetGIFSize, [] { return GifBytes(false, true); }, 3, 4 },
        { "gif without image separator", GetGIFSize, [] { return GifBytes(true, false); }, 0, 0 },
        { "gif without signature", GetGIFSize, [] { return QByteArray("JIF89a.............."); }, 0, 0 },
        { "bmp made by Qt", GetBMPSize, [&] { return Encode(rgb, "BMP"); }, 13, 7 },
        { "bmp top-down height keeps its low 16 bits", GetBMPSize, [] { return BmpWithHeight(5, -7); }, 5,
            0xFFF9 },
        { "bmp without signature", GetBMPSize, [] { return QByteArray("XM......................"); }, -1,
            -1 },
        { "tiff made by Qt", GetTifSize, [&] { return Encode(rgb, "TIFF"); }, 13, 7 },
        { "tiff short and long values", GetTifSize, [] { return TiffBytes(true); }, 20, 30 },
        { "tiff without height", GetTifSize, [] { return TiffBytes(false); }, 0, 0 },
        { "icon keeps the largest entry up to 128", GetICOSize, [] { return IcoBytes(0); }, 48, 48 },
        { "icon with reserved word set", GetICOSize, [] { return IcoBytes(1); }, 0, 0 },
    };
    for (const HeaderCase& c : cases) {
        const QString path = Write(QStringLiteral("case.bin"), c.Data());
        // Fresh non-zero values for each row, so that an untouched result can be told from one set
        // to 0.
        Word w = 7, h = 9;
        c.Read(path, w, h);
        EXPECT_EQ(w, c.W < 0 ? 7 : c.W) << c.Name;
        EXPECT_EQ(h, c.H < 0 ? 9 : c.H) << c.Name;
    }
    Word w = 7, h = 9;
    // A file that does not exist also leaves the passed values as they were.
    GetPNGSize(dir.filePath(QStringLiteral("missing.png")), w, h);
    EXPECT_EQ(w, 7);
}

TEST_F(PictureTest, NewPictureIsEmptyAndDrawsNothing)
{
    TLuxGDIPPicture p;
    EXPECT_TRUE(p.Empty());
    EXPECT_EQ(p.Width(), 0);
    EXPECT_EQ(p.Height(), 0);
    EXPECT_FALSE(p.Transparent());
    EXPECT_EQ(p.TransparentMode(), tmAuto);
    EXPECT_EQ(p.TransparentColor(), clWhite);
    QImage img = Canvas(10, 10);
    TGPGraphics g(&img);
    p.GDIPDraw(&g, TRect(0, 0, 10, 10));
    // With no bytes to decode, measuring reports failure rather than a size of 0 by 0.
    EXPECT_FALSE(p.GetImageSizes());
    EXPECT_EQ(At(img, 5, 5).alpha(), 0);
}

TEST_F(PictureTest, LoadFromFileTakesTheHeaderSizeAndRaisesClearThenChange)
{
    QImage src(9, 4, QImage::Format_ARGB32);
    src.fill(QColor(10, 200, 30));
    const QByteArray bytes = Encode(src, "PNG");
    const QString png = Write(QStringLiteral("pic.png"), bytes);
    TLuxGDIPPicture p;
    std::vector<std::string> events;
    p.OnChange = [&](TObject*) { events.push_back("change"); };
    p.OnClear = [&](TObject*) { events.push_back("clear"); };
    p.LoadFromFile(png);
    // Loading a file raises clear before change, the reverse of assigning null.
    EXPECT_EQ(events, (std::vector<std::string> { "clear", "change" }));
    EXPECT_FALSE(p.Empty());
    EXPECT_EQ(p.Width(), 9);
    EXPECT_EQ(p.Height(), 4);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    p.SaveToStream(&out);
    // Saving gives back the loaded bytes themselves, not a fresh encoding of the picture.
    EXPECT_EQ(out.data(), bytes);

    // An extension without a header reader measures 0 by 0 until drawn.
    TLuxGDIPPicture q;
    // The contents are the same PNG as before; only the extension differs, which shows that the
    // name and not the signature selects the header reader.
    q.LoadFromFile(Write(QStringLiteral("pic.dat"), bytes));
    EXPECT_EQ(q.Width(), 0);
    EXPECT_TRUE(q.GetImageSizes());
    EXPECT_EQ(q.Width(), 9);

    EXPECT_THROW(q.LoadFromFile(dir.filePath(QStringLiteral("missing.png"))), Exception);
}

TEST_F(PictureTest, AssignCopiesClearsOrIgnoresWithItsEvents)
{
    TLuxGDIPPicture src;
    QImage img(5, 6, QImage::Format_ARGB32);
    img.fill(Qt::red);
    src.SetData(Encode(img, "PNG"));

    TLuxGDIPPicture p;
    std::vector<std::string> events;
    p.OnChange = [&](TObject*) { events.push_back("change"); };
    p.OnClear = [&](TObject*) { events.push_back("clear"); };
    p.Assign(&src);
    // Copying from another picture raises change alone, even though it replaces the contents.
    EXPECT_EQ(events, std::vector<std::string> { "change" });
    EXPECT_FALSE(p.Empty());
    EXPECT_EQ(p.Width(), 5);
    EXPECT_EQ(p.Data(), src.Data());

    events.clear();
    p.Assign(nullptr);
    EXPECT_EQ(events, (std::vector<std::string> { "change", "clear" }));
    EXPECT_TRUE(p.Empty());
    EXPECT_TRUE(p.Data().isEmpty());

    // The picture is filled again so that the emptying by a foreign object can be seen. That case
    // neither throws nor raises an event, unlike assigning null.
    p.Assign(&src);
    events.clear();
    TFont other;
    EXPECT_NO_THROW(p.Assign(&other));
    EXPECT_TRUE(p.Empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(PictureTest, LoadFromStreamTakesAllBytesFromTheStart)
{
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QBuffer buf;
    buf.setData(Encode(img, "BMP"));
    buf.open(QIODevice::ReadOnly);
    // The stream is moved off its start on purpose: loading must still take all the bytes, not
    // those from position 10 onwards.
    buf.seek(10);
    TLuxGDIPPicture p;
    int changes = 0;
    p.OnChange = [&](TObject*) { ++changes; };
    p.LoadFromStream(&buf);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(p.Data(), buf.data());
    EXPECT_EQ(p.Width(), 3);

    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    // An empty stream and a null one are both ignored: the old picture stays and no further change
    // is raised.
    p.LoadFromStream(&empty);
    p.LoadFromStream(nullptr);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(p.Width(), 3);
}

TEST_F(PictureTest, LoadFromURLKnowsResourcesAndFilesOnly)
{
    const QString bmp = Write(QStringLiteral("u.bmp"), Encode(QImage(8, 3, QImage::Format_RGB32), "BMP"));
    struct Case {
        QString Url;
        int Width; // 0: nothing loaded
    };
    // Scheme and resource name match in any letter case, and an extension after the name is
    // ignored. Unknown names, other schemes and a bare path leave the picture empty without an
    // error.
    const Case cases[] = {
        { QStringLiteral("res://KelvoTestPicture"), 6 },
        { QStringLiteral("RES://kelvotestpicture"), 6 },
        { QStringLiteral("Res://KELVOTESTPICTURE.xpm"), 6 },
        { QStringLiteral("res://NoSuchResource"), 0 },
        { QStringLiteral("res://"), 0 },
        { QStringLiteral("file://") + bmp, 8 },
        { QStringLiteral("FILE://") + bmp, 8 },
        { QStringLiteral("file://"), 0 },
        { QStringLiteral("http://127.0.0.1/pic.png"), 0 },
        { bmp, 0 },
    };
    for (const Case& c : cases) {
        TLuxGDIPPicture p;
        p.LoadFromURL(c.Url);
        EXPECT_EQ(p.Empty(), c.Width == 0) << c.Url.toStdString();
        // The result is ignored because it is false for the rows that load nothing; the call is
        // there so that Width is measured before it is read.
        p.GetImageSizes();
        EXPECT_EQ(p.Width(), c.Width) << c.Url.toStdString();
    }
    TLuxGDIPPicture p;
    try {
        // A missing resource number raises an exception, whereas a missing name in LoadFromURL
        // above does not.
        p.LoadFromResourceID(4711);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Resource 4711 not found"));
    }
}

TEST_F(PictureTest, TransparentBitmapDrawsAtItsOwnSizeWithoutItsKeyColour)
{
    QImage src(8, 8, QImage::Format_RGB32);
    src.fill(QColor(0, 0, 200));
    src.setPixel(0, 7, qRgb(255, 0, 255)); // bottom left: the automatic key
    src.setPixel(3, 3, qRgb(255, 0, 255));
    src.setPixel(4, 4, qRgb(0, 255, 0));
    TLuxGDIPPicture p;
    p.SetData(Encode(src, "BMP"));
    p.SetTransparent(true);

    struct Case {
        TTransparentMode Mode;
        TColor Key;
        QPoint Clear, Kept;
    };
    // The two rows swap roles: magenta at (3, 3) vanishes with the automatic key and green at (4,
    // 4) with the fixed one. In each row the other colour has to survive.
    const Case cases[] = {
        { tmAuto, clWhite, QPoint(3, 3), QPoint(4, 4) },
        { tmFixed, TColor(0x00FF00), QPoint(4, 4), QPoint(3, 3) },
    };
    for (const Case& c : cases) {
        p.SetTransparentMode(c.Mode);
        p.SetTransparentColor(c.Key);
        QImage img = Canvas(60, 60, Qt::white);
        {
            TGPGraphics g(&img);
            p.GDIPDraw(&g, TRect(10, 10, 50, 50));
        }
        EXPECT_TRUE(NearColor(At(img, 10 + c.Clear.x(), 10 + c.Clear.y()), 255, 255, 255)) << c.Mode;
        EXPECT_FALSE(NearColor(At(img, 10 + c.Kept.x(), 10 + c.Kept.y()), 255, 255, 255)) << c.Mode;
        EXPECT_TRUE(NearColor(At(img, 11, 11), 0, 0, 200)) << c.Mode;
        // The 8 by 8 bitmap placed at 10 ends before 18, so this point stays white although it
        // lies inside the 40 by 40 target.
        EXPECT_TRUE(NearColor(At(img, 30, 30), 255, 255, 255)) << "unscaled, mode " << c.Mode;
    }
    // Not transparent: scaled into the rectangle.
    p.SetTransparent(false);
    QImage img = Canvas(60, 60, Qt::white);
    {
        TGPGraphics g(&img);
        p.GDIPDraw(&g, TRect(10, 10, 50, 50));
    }
    // Scaled by 5, this point is 35 across and 10 down in the target, which maps to source pixel
    // (7, 2), a blue one. The wide tolerance allows for interpolation.
    EXPECT_TRUE(NearColor(At(img, 45, 20), 0, 0, 200, 255, 30));
}

TEST_F(PictureTest, CanvasDrawKeysBitmapsAndScalesOthers)
{
    QImage bmp(4, 4, QImage::Format_RGB32);
    bmp.fill(QColor(0, 0, 200));
    bmp.setPixel(0, 3, qRgb(255, 0, 255));
    bmp.setPixel(2, 1, qRgb(255, 0, 255));
    TLuxGDIPPicture b;
    b.SetData(Encode(bmp, "BMP"));
    TLuxGDIPPicture png;
    // Both pictures hold the same pixels, so any difference in drawing comes from the format
    // alone. Transparent is not set on either, yet the bitmap is still keyed by its bottom left
    // colour.
    png.SetData(Encode(bmp, "PNG"));

    QImage img = Canvas(40, 40, Qt::white);
    {
        QPainter painter(&img);
        TCanvas canvas(&painter);
        b.Draw(&canvas, TRect(0, 0, 20, 20));
        png.Draw(&canvas, TRect(20, 20, 40, 40));
    }
    EXPECT_TRUE(NearColor(At(img, 2, 1), 255, 255, 255)); // keyed out
    EXPECT_TRUE(NearColor(At(img, 1, 1), 0, 0, 200));
    // The 4 by 4 bitmap covers only the corner of its 20 by 20 target.
    EXPECT_TRUE(NearColor(At(img, 10, 10), 255, 255, 255)); // bitmap unscaled
    EXPECT_TRUE(NearColor(At(img, 35, 35), 0, 0, 200, 255, 30)); // png scaled
}

TEST_F(PictureTest, DrawingReportsFormatDepthAlphaAndPalette)
{
    QImage argb(4, 4, QImage::Format_ARGB32);
    // Alpha 100 makes the pixels partly transparent, so the encoder has to keep an alpha channel.
    argb.fill(QColor(255, 0, 0, 100));
    QImage indexed(4, 4, QImage::Format_Indexed8);
    indexed.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 255, 0) });
    indexed.fill(2);
    QImage rgb(4, 4, QImage::Format_RGB32);
    rgb.fill(Qt::green);
    struct Case {
        const char* Name;
        QByteArray Data;
        int Depth;
        bool Alpha, Palette;
    };
    const Case cases[] = {
        { "png with alpha", Encode(argb, "PNG"), 32, true, false },
        { "png with palette", Encode(indexed, "PNG"), 8, false, true },
        { "jpeg", Encode(rgb, "JPEG"), 24, false, false },
    };
    for (const Case& c : cases) {
        TLuxGDIPPicture p;
        p.SetData(c.Data);
        QImage img = Canvas(8, 8);
        TGPGraphics g(&img);
        // The format properties are read after a draw, once the bytes have been through the
        // decoder.
        p.GDIPDraw(&g, TRect(0, 0, 8, 8));
        if (c.Palette)
            EXPECT_LE(p.PixelDepth(), c.Depth) << c.Name; // palette images report their index size
        else
            EXPECT_EQ(p.PixelDepth(), c.Depth) << c.Name;
        EXPECT_EQ(p.HasAlpha(), c.Alpha) << c.Name;
        EXPECT_EQ(p.HasPalette(), c.Palette) << c.Name;
    }
}

TEST_F(PictureTest, DecodedImageIsKeptUntilTheBytesChange)
{
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    TLuxGDIPPicture p;
    p.SetData(Encode(red, "PNG"));
    // The counter is shared by all pictures, so only its growth across the draws means anything.
    const int before = LuxGDIPDecodeCache::DecodeCount();
    QImage img = Canvas(4, 4);
    {
        TGPGraphics g(&img);
        for (int i = 0; i < 5; ++i)
            p.GDIPDraw(&g, TRect(0, 0, 4, 4));
    }
    // Five draws may cost one decode at most; none is also accepted, in case the image was already
    // decoded when the data was set.
    EXPECT_LE(LuxGDIPDecodeCache::DecodeCount() - before, 1);
    EXPECT_TRUE(NearColor(At(img, 2, 2), 255, 0, 0));

    QBuffer buf;
    buf.setData(Encode(blue, "PNG"));
    buf.open(QIODevice::ReadOnly);
    p.LoadFromStream(&buf);
    {
        TGPGraphics g(&img);
        p.GDIPDraw(&g, TRect(0, 0, 4, 4));
    }
    // Red here would mean that the old decoded image outlived the bytes it came from.
    EXPECT_TRUE(NearColor(At(img, 2, 2), 0, 0, 255));
}

TEST_F(PictureTest, UndecodableOrOversizedDataIsHandled)
{
    TLuxGDIPPicture p;
    p.SetData(QByteArray("definitely not an image"));
    // Empty tells whether bytes are held, not whether they can be decoded, so this picture is not
    // empty yet measures 0 and draws nothing.
    EXPECT_FALSE(p.Empty());
    EXPECT_EQ(p.Width(), 0);
    QImage img = Canvas(4, 4);
    {
        TGPGraphics g(&img);
        EXPECT_NO_THROW(p.GDIPDraw(&g, TRect(0, 0, 4, 4)));
    }
    EXPECT_EQ(At(img, 1, 1).alpha(), 0);

    // With a limit of 8 the 64 bytes below are refused, and SetData reports it by throwing.
    LuxGDIPDecodeCache::SetAllocationLimit(8);
    TLuxGDIPPicture big;
    try {
        big.SetData(QByteArray(64, 'x'));
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Could not allocate memory for image"));
    }
    // The limit is static state shared with later tests, so it goes back up to 1 GiB. The cast
    // makes the shift a 64-bit one.
    LuxGDIPDecodeCache::SetAllocationLimit(qint64(1) << 30);
}

TEST_F(PictureTest, TiffAndIconsDecode)
{
    QImage src(12, 10, QImage::Format_ARGB32);
    src.fill(QColor(0, 128, 255));
    for (const char* fmt : { "TIFF", "ICO", "GIF" }) {
        const QByteArray data = Encode(src, fmt);
        // Only a missing GIF encoder is excused; an empty TIFF or icon encoding goes on to the
        // checks below.
        if (data.isEmpty() && QByteArray(fmt) == "GIF")
            continue; // no GIF writer here; GIF reading is covered by the header tests
        TLuxGDIPPicture p;
        p.SetData(data);
        EXPECT_TRUE(p.GetImageSizes()) << fmt;
        EXPECT_EQ(p.Width(), 12) << fmt;
        EXPECT_EQ(p.Height(), 10) << fmt;
    }
}
