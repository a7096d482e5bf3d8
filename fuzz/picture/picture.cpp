// Arbitrary bytes through the image header readers and the picture's
// stream loading, measuring and drawing.
#include "drawing/VorevAvuLuxSmoothGDIP.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace {

QGuiApplication* App()
{
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char* argv[] = { name, nullptr };
    static QGuiApplication* app = [] {
        // Set before the application is constructed, since the platform is picked there; it
        // replaces any value from the environment.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    App();
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    using ReaderFn = void (*)(QIODevice*, Word&, Word&);
    // Each reader gets the bytes whatever format they are in, so it also meets foreign headers.
    // The casts give the list a single element type.
    for (ReaderFn read : { static_cast<ReaderFn>(GetJPGSize), static_cast<ReaderFn>(GetPNGSize),
             static_cast<ReaderFn>(GetGIFSize), static_cast<ReaderFn>(GetBMPSize),
             static_cast<ReaderFn>(GetTifSize), static_cast<ReaderFn>(GetICOSize) }) {
        // A new buffer per reader starts at position 0, however far the previous one read.
        QBuffer buf;
        buf.setData(bytes);
        buf.open(QIODevice::ReadOnly);
        Word w = 0, h = 0;
        read(&buf, w, h);
    }
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    TLuxGDIPPicture pic;
    pic.LoadFromStream(&buf);
    QImage target(32, 32, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    TGPGraphics g(&target);
    // The input's length picks the mode, so both get run: 10 bytes draw as transparent, 11 do not.
    pic.SetTransparent(Size % 2 == 0);
    pic.GDIPDraw(&g, TRect(0, 0, 32, 32));
    pic.FillRect(&g, TGPRectF(0, 0, 8, 8));
    return 0;
}
