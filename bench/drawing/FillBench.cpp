// Painting item-sized areas the way the list box paints its rows: 1,000
// fills per iteration on a row-sized strip of an image.
#include "drawing/VorevAvuGDIPFill.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

namespace {

// Times TGDIPFill::Fill through one loop, PaintItems, which each benchmark calls with a fill it
// has configured beforehand, so the setup stays off the clock. Three cases share MirrorLook and
// differ only in smoothing mode or shadow, while the fourth keeps the default fill for comparison.
// The BENCHMARK lines register the cases, and main runs them once the Qt application object
// exists.
constexpr int kItems = 1000;
constexpr int kItemWidth = 300, kItemHeight = 40, kRows = 10;

void MirrorLook(TGDIPFill& f)
{
    f.SetColor(TColor(0xF8E8D8));
    f.SetColorTo(TColor(0xE8C8A8));
    f.SetColorMirror(TColor(0xD8B088));
    f.SetColorMirrorTo(TColor(0xF0D8C0));
    f.SetGradientType(TLuxGradientType::gtVertical);
    f.SetGradientMirrorType(TLuxGradientType::gtVertical);
    f.SetRounding(8);
    f.SetRoundingType(TFillRoundingType::rtBoth);
    f.SetBorderColor(TColor(0xA08060));
}

void PaintItems(benchmark::State& state, TGDIPFill& f, SmoothingMode mode)
{
    QImage img(kItemWidth, kItemHeight * kRows, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    TGPGraphics g(&img);
    g.SetSmoothingMode(mode);
    for (auto _ : state) {
        for (int i = 0; i < kItems; ++i) {
            // The strips are used in turn: item 23 goes to row 3, at y = 120, so the image stays
            // 400 pixels high and later items paint over earlier ones.
            const TGPRectF r(0, float((i % kRows) * kItemHeight), kItemWidth, kItemHeight);
            benchmark::DoNotOptimize(f.Fill(&g, r));
        }
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_FillMirrorRounded(benchmark::State& state)
{
    TGDIPFill f;
    MirrorLook(f);
    PaintItems(state, f, SmoothingModeAntiAlias);
}
BENCHMARK(BM_FillMirrorRounded)->Unit(benchmark::kMillisecond);

void BM_FillMirrorRoundedNoAntiAlias(benchmark::State& state)
{
    TGDIPFill f;
    MirrorLook(f);
    PaintItems(state, f, SmoothingModeDefault);
}
BENCHMARK(BM_FillMirrorRoundedNoAntiAlias)->Unit(benchmark::kMillisecond);

void BM_FillMirrorRoundedWithShadow(benchmark::State& state)
{
    TGDIPFill f;
    MirrorLook(f);
    // The one difference from BM_FillMirrorRounded, so the gap between the two results is the cost
    // of the shadow.
    f.SetShadowOffset(3);
    PaintItems(state, f, SmoothingModeAntiAlias);
}
BENCHMARK(BM_FillMirrorRoundedWithShadow)->Unit(benchmark::kMillisecond);

void BM_FillPlainVertical(benchmark::State& state)
{
    TGDIPFill f; // the default look: a vertical gradient, square corners
    PaintItems(state, f, SmoothingModeAntiAlias);
}
BENCHMARK(BM_FillPlainVertical)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QGuiApplication, which picks its platform plugin on construction; a
    // non-empty value from the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so a mistyped one is still here and ends the run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
