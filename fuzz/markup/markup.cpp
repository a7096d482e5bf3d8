// Arbitrary bytes as markup, measured, hit-tested and drawn. The first two
// bytes pick the flags and the hit point; the rest is the text (UTF-8).

#include "FuzzApplication.h"
#include "drawing/VorevAvuGDIPPictureContainer.h"
#include "drawing/VorevAvuLuxSmoothGDIP.h"
#include "markup/VorevAvuLuxSmoothMarkup.h"

#include <QBuffer>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <memory>

// One input goes through three DrawMarkup passes that differ only in mode: 0 measures, 1
// hit-tests, 2 paints. The font, image list, pictures and flags are shared, so all three see the
// same text under the same settings.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApplication();
    static TCustomImageList images = [] {
        TCustomImageList l(16, 16);
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(Qt::red);
        l.Add(img);
        l.Add(img);
        return l;
    }();
    static QImage canvas(160, 80, QImage::Format_ARGB32_Premultiplied);
    // Pictures named "p" (8 by 6) and "e" (empty).
    static TGDIPPictureContainer* pictures = [] {
        // Held by a static pointer and never deleted, so every input reuses the same container.
        auto* c = new TGDIPPictureContainer();
        QImage img(8, 6, QImage::Format_ARGB32);
        img.fill(Qt::blue);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        TLuxGDIPPicture pic;
        pic.SetData(png);
        TPictureItem* item = c->Items()->Add();
        item->SetName("p");
        item->SetPicture(&pic);
        c->Items()->Add()->SetName("e");
        return c;
    }();

    // Inputs shorter than two bytes are not rejected: a missing byte counts as 0, and the text is
    // then empty.
    const uint8_t flags = size > 0 ? data[0] : 0;
    const uint8_t point = size > 1 ? data[1] : 0;
    const QString text = size > 2
        ? QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2))
        : QString();

    TFont font;
    // The top three bits give sizes 6 to 13: flags 0xE0 shifts down to 7, so 13.
    font.SetSize(6 + (flags >> 5));
    const bool wordWrap = flags & 1;
    const bool selected = flags & 2;
    const bool blink = flags & 4;
    const bool hoverEffects = flags & 8;
    const bool printing = flags & 16;
    // The low four bits give x from 0 to 150, the high four y from 0 to 75. Point 0xF3 gives (30,
    // 75), which lies below the 70-high rectangle, so misses are tried too.
    const int hitX = (point & 15) * 10;
    const int hitY = (point >> 4) * 5;
    const TRect rect(0, 0, 150, 70);

    QString anchor, plain, info;
    int width = 0, height = 0, count = 0, number = -1;
    TRect anchorRect;
    for (int mode = 0; mode < 3; ++mode) {
        const bool measureOnly = mode == 0;
        const bool hitTestOnly = mode == 1;
        std::unique_ptr<TGPGraphics> g;
        // Only the painting pass has a graphics object; the others pass null. The static canvas is
        // cleared first because it still holds the previous input's pixels.
        if (mode == 2) {
            canvas.fill(Qt::white);
            g = std::make_unique<TGPGraphics>(&canvas);
        }
        DrawMarkup(g.get(), &font, text, rect, &images, hitX, hitY, point % 3, point % 4, 1, hitTestOnly,
            measureOnly, printing, selected, blink, hoverEffects, wordWrap, 1.5, clBlue, clYellow, clRed,
            clGray, anchor, plain, info, width, height, count, number, anchorRect, nullptr, pictures, 2);
        // Checked after each pass. Even empty text must come back with a height above zero, while
        // a width of zero is accepted.
        if (height <= 0 || width < 0 || count < 0)
            std::abort();
    }
    return 0;
}
