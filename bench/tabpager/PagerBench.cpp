// Painting the smooth button from its kept face against rendering the face
// anew, and painting the tab strip of a pager.
#include "button/VorevAvuLuxSmoothButton.h"
#include "tabpager/VorevAvuLuxSmoothTabPager.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

namespace {

// Shared body of both button cases. They differ only in the Changed() call before each paint, so
// the gap between their times is what that call adds to a paint.
void PaintButton(benchmark::State& state, bool changeEachTime)
{
    TVorevAvuLuxSmoothButton button;
    button.SetCaption("Refresh");
    button.SetShadow(true);
    button.Status()->SetCaption("12");
    button.Status()->SetVisible(true);
    // Made once, outside the timed loop, so allocating the image is not measured.
    QImage img(button.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        if (changeEachTime)
            button.Changed();
        button.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ButtonPaintKeptFace(benchmark::State& state)
{
    PaintButton(state, false);
}
BENCHMARK(BM_ButtonPaintKeptFace)->Unit(benchmark::kMicrosecond);

void BM_ButtonPaintNewFace(benchmark::State& state)
{
    PaintButton(state, true);
}
BENCHMARK(BM_ButtonPaintNewFace)->Unit(benchmark::kMicrosecond);

// The pager alone (its tabs), without the pages painted over it.
void BM_PagerPaintTabs(benchmark::State& state)
{
    TVorevAvuLuxSmoothTabPager pager;
    pager.SetBounds(0, 0, 382, 436);
    for (int i = 0; i < state.range(0); ++i)
        pager.AddLuxSmoothTabPage(QStringLiteral("Page %1").arg(i));
    pager.SetActivePageIndex(0);
    QImage img(pager.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The flags replace render()'s default, which includes DrawChildren; without it child
        // widgets stay out of the time.
        pager.render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        benchmark::DoNotOptimize(img.constBits());
    }
    // An item is a tab, not a paint: 1000 iterations with 8 tabs count as 8000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PagerPaintTabs)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Goes first because the cases create widgets, and because it strips Qt's own options, which
    // the check below would otherwise reject.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
