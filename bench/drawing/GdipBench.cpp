// Drawing a small picture many times (the list items' and buttons' case),
// with and without the kept decoded image; and the path gradient behind
// drop shadows.
#include "drawing/VorevAvuLuxSmoothGDIP.h"

#include <QBuffer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

// Times three kinds of work on a TGPGraphics over an in-memory image: drawing a PNG picture,
// filling a path with a gradient brush, and measuring text. The picture cases share
// DrawPicture1000 and differ only in the decode cache switch, which is static and so outlives each
// case. The text cases share CalcRect, one with fresh strings per iteration and one with a fixed
// string. main creates the application object before any of them runs.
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

// The switch is set before the picture exists and turned back on at the end, so a run without the
// cache does not affect the benchmarks after it.
void DrawPicture1000(benchmark::State& State, bool Cache)
{
    LuxGDIPDecodeCache::SetEnabled(Cache);
    TLuxGDIPPicture pic;
    pic.SetData(SmallPng());
    QImage target(400, 400, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    TGPGraphics g(&target);
    for (auto _ : State) {
        // Walks a 20 by 20 grid of 20-pixel cells: i = 23 gives column 3, row 1, the rectangle
        // (60, 20) to (76, 36). After 400 draws it starts over at the top left, so pictures land
        // on earlier ones.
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
    // Four quarter circles of radius 8, clockwise from the top left; the path joins each arc to
    // the next with a straight edge, and CloseFigure adds the last one.
    rr.AddArc(2.0f, 2.0f, 16.0f, 16.0f, 180.0f, 90.0f);
    rr.AddArc(302.0f, 2.0f, 16.0f, 16.0f, 270.0f, 90.0f);
    rr.AddArc(302.0f, 42.0f, 16.0f, 16.0f, 0.0f, 90.0f);
    rr.AddArc(2.0f, 42.0f, 16.0f, 16.0f, 90.0f, 90.0f);
    rr.CloseFigure();
    TGPGraphics g(&target);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    for (auto _ : State) {
        // Built inside the loop, so the time covers creating and setting up the brush as well as
        // the fill.
        TGPPathGradientBrush b(&rr);
        b.SetWrapMode(WrapModeClamp);
        // Position 0 is the outline and 1 the centre: the colour goes from transparent to alpha
        // 180 over the first tenth of the way in, then stays there.
        const ARGB c[] = { 0u, MakeColor(180, 0, 0, 0), MakeColor(180, 0, 0, 0) };
        const float p[] = { 0.0f, 0.1f, 1.0f };
        b.SetInterpolationColors(c, p, 3);
        g.FillPath(&b, &rr);
        benchmark::ClobberMemory();
    }
}

// Distinct texts of one to four words, new ones for each batch, so no
// measured width is found in a cache.
QStringList DistinctTexts(int Count, quint32 Seed)
{
    QStringList out;
    out.reserve(Count);
    quint32 x = Seed * 2654435761u + 1;
    for (int i = 0; i < Count; ++i) {
        QString s;
        const int words = 1 + int(x % 4);
        for (int w = 0; w < words; ++w) {
            if (w)
                s += QLatin1Char(' ');
            // x changes with each letter, so this bound is worked out anew on each pass; a word
            // has at least 3 letters and at most 9.
            for (int k = 0; k < 3 + int((x >> 8) % 7); ++k) {
                x = x * 1664525u + 1013904223u;
                s += QChar(u'a' + int((x >> 16) % 26));
            }
        }
        out << s;
    }
    return out;
}

void CalcRect(TGPGraphics& G, const TFont& Font, const QString& Text)
{
    // A new empty rectangle for each call, so no size from an earlier measure carries over.
    TRect r(0, 0, 0, 0);
    benchmark::DoNotOptimize(G.DrawText(Text, -1, r, &Font, DT_CALCRECT));
}

void BM_DrawTextCalcRect(benchmark::State& State)
{
    // The markup engine and the list box measure text runs this way.
    constexpr int kBatch = 1000;
    QImage target(10, 10, QImage::Format_ARGB32_Premultiplied);
    TGPGraphics g(&target);
    TFont font;
    quint32 seed = 0;
    for (auto _ : State) {
        // Making the strings is kept off the clock; only the measuring loop counts.
        State.PauseTiming();
        const QStringList texts = DistinctTexts(kBatch, ++seed);
        State.ResumeTiming();
        for (const QString& t : texts)
            CalcRect(g, font, t);
    }
    State.SetItemsProcessed(State.iterations() * kBatch);
}

void BM_DrawTextCalcRect_Cached(benchmark::State& State)
{
    // One text over and over: what a repeated measure costs.
    QImage target(10, 10, QImage::Format_ARGB32_Premultiplied);
    TGPGraphics g(&target);
    TFont font;
    for (auto _ : State)
        CalcRect(g, font, QStringLiteral("Release notes "));
    // One measure per iteration here, against 1,000 in BM_DrawTextCalcRect, so compare the two by
    // items per second rather than by iteration time.
    State.SetItemsProcessed(State.iterations());
}

} // namespace

BENCHMARK(BM_DrawTextCalcRect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawTextCalcRect_Cached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawPng16x16_1000_Kept)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPng16x16_1000_DecodedEachTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShadowPathGradient)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Replaces any platform set in the environment, and must precede the application object, which
    // reads it on construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
