// Drawing a small picture many times (the list items' and buttons' case),
// with and without the kept decoded image; and the path gradient behind
// drop shadows.
#include "drawing/VorevAvuLuxSmoothGDIP.h"

#include <QBuffer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

QByteArray SmallPng()
{
    QImage img(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            img.setPixel(x, y, qRgba(x * 16, y * 16, 128, 255 - x * 8));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

void DrawPicture1000(benchmark::State& State, bool Cache)
{
    LuxGDIPDecodeCache::SetEnabled(Cache);
    TLuxGDIPPicture pic;
    pic.SetData(SmallPng());
    QImage target(400, 400, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    TGPGraphics g(&target);
    for (auto _ : State) {
        for (int i = 0; i < 1000; ++i)
            pic.GDIPDraw(
                &g, TRect((i % 20) * 20, (i / 20 % 20) * 20, (i % 20) * 20 + 16, (i / 20 % 20) * 20 + 16));
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations() * 1000);
    LuxGDIPDecodeCache::SetEnabled(true);
}

void BM_DrawPng16x16_1000_Kept(benchmark::State& State)
{
    DrawPicture1000(State, true);
}
void BM_DrawPng16x16_1000_DecodedEachTime(benchmark::State& State)
{
    DrawPicture1000(State, false);
}

void BM_ShadowPathGradient(benchmark::State& State)
{
    // One item-sized rounded shadow, as the list box paints per row.
    QImage target(320, 60, QImage::Format_ARGB32_Premultiplied);
    TGPGraphicsPath rr;
    rr.AddArc(2.0f, 2.0f, 16.0f, 16.0f, 180.0f, 90.0f);
    rr.AddArc(302.0f, 2.0f, 16.0f, 16.0f, 270.0f, 90.0f);
    rr.AddArc(302.0f, 42.0f, 16.0f, 16.0f, 0.0f, 90.0f);
    rr.AddArc(2.0f, 42.0f, 16.0f, 16.0f, 90.0f, 90.0f);
    rr.CloseFigure();
    TGPGraphics g(&target);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    for (auto _ : State) {
        TGPPathGradientBrush b(&rr);
        b.SetWrapMode(WrapModeClamp);
        const ARGB c[] = { 0u, MakeColor(180, 0, 0, 0), MakeColor(180, 0, 0, 0) };
        const float p[] = { 0.0f, 0.1f, 1.0f };
        b.SetInterpolationColors(c, p, 3);
        g.FillPath(&b, &rr);
        benchmark::ClobberMemory();
    }
}

void BM_DrawTextCalcRect(benchmark::State& State)
{
    // The markup engine measures every text run this way.
    QImage target(10, 10, QImage::Format_ARGB32_Premultiplied);
    TGPGraphics g(&target);
    TFont font;
    for (auto _ : State) {
        TRect r(0, 0, 0, 0);
        benchmark::DoNotOptimize(g.DrawText(QStringLiteral("Release notes "), -1, r, &font, DT_CALCRECT));
    }
}

} // namespace

BENCHMARK(BM_DrawTextCalcRect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawPng16x16_1000_Kept)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPng16x16_1000_DecodedEachTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShadowPathGradient)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
