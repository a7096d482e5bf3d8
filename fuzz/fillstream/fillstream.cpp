// Arbitrary bytes as a "GDI+ Fill" clipboard block: parsed as a component
// stream, applied to a fill and painted; and as the hex text of an INI
// picture value.

#include "drawing/VorevAvuGDIPFill.h"

#include "classlib/ComponentStream.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <memory>

namespace {

void App()
{
    static int argc = 1;
    static char name[] = "fuzz_fillstream";
    static char* argv[] = { name, nullptr };
    static std::unique_ptr<QGuiApplication> app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    App();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        HexToBytes(QString::fromLatin1(bytes));
    } catch (const EConvertError&) {
    }

    TGDIPFill fill;
    try {
        const TStreamComponent c = ReadComponentStream(bytes);
        fill.ReadStreamProperties(c.Properties, QStringLiteral("SaveObject."));
    } catch (const EReadError&) {
        return 0;
    }
    // Keep painting bounded: huge radii or picture sizes are legal values
    // but only cost time here.
    if (std::abs(fill.Rounding()) > 200 || std::abs(fill.PictureWidth()) > 200
        || std::abs(fill.PictureHeight()) > 200)
        return 0;
    static QImage canvas(96, 48, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    TGPGraphics g(&canvas);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    fill.SetFocus(true);
    fill.Fill(&g, TGPRectF(2, 2, 90, 40));
    return 0;
}
