// The smooth list box with 100,000 items of caption, info and notes: build,
// relayout, one frame at the top and in the middle, one idle tick; and a
// QListView over a QStandardItemModel of the same captions for comparison.

#include "listbox/VorevAvuLuxSmoothListBox.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kItems = 100000;
constexpr int kWidth = 420;
constexpr int kHeight = 500;

QString CaptionOf(int i)
{
    return QStringLiteral("Product %1").arg(i);
}

void FillList(TVorevAvuLuxSmoothListBox& L)
{
    L.Items()->BeginUpdate();
    for (int i = 0; i < kItems; ++i) {
        TVorevAvuLuxSmoothListBoxItem* it = L.Items()->Add();
        it->SetCaption(CaptionOf(i));
        it->SetInfo(QStringLiteral("v%1.%2").arg(i % 10).arg(i % 7));
        it->SetNotes(
            QStringLiteral("Release <b>%1</b> with a <a href=\"http://example.org/%1\">link</a>").arg(i));
    }
    L.Items()->EndUpdate();
}

void BM_ListBoxClear(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TVorevAvuLuxSmoothListBox l;
        l.resize(kWidth, kHeight);
        l.Items()->BeginUpdate();
        for (int i = 0; i < kItems; ++i)
            l.Items()->Add()->SetCaption(CaptionOf(i));
        l.Items()->EndUpdate();
        state.ResumeTiming();
        l.Items()->Clear();
        benchmark::DoNotOptimize(l.Items()->Count());
    }
}
BENCHMARK(BM_ListBoxClear)->Unit(benchmark::kMillisecond)->Iterations(1);

// One list shared by the benchmarks that do not build it.
TVorevAvuLuxSmoothListBox& SharedList()
{
    static std::unique_ptr<TVorevAvuLuxSmoothListBox> list = [] {
        auto l = std::make_unique<TVorevAvuLuxSmoothListBox>();
        l->resize(kWidth, kHeight);
        l->SetComponentStyle(TKelvoStyle::tsOffice2007Luna);
        l->ItemAppearance()->SetHeight(48);
        FillList(*l);
        return l;
    }();
    return *list;
}

void BM_ListBoxBuild(benchmark::State& state)
{
    for (auto _ : state) {
        TVorevAvuLuxSmoothListBox l;
        l.resize(kWidth, kHeight);
        FillList(l);
        benchmark::DoNotOptimize(l.DisplayList().Count());
    }
}
BENCHMARK(BM_ListBoxBuild)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ListBoxRelayout(benchmark::State& state)
{
    TVorevAvuLuxSmoothListBox& l = SharedList();
    for (auto _ : state) {
        l.UpdateLayout();
        benchmark::DoNotOptimize(l.DisplayList().Count());
    }
}
BENCHMARK(BM_ListBoxRelayout)->Unit(benchmark::kMillisecond);

void BM_ListBoxRelayoutAfterOneItemChanged(benchmark::State& state)
{
    TVorevAvuLuxSmoothListBox& l = SharedList();
    int n = 0;
    for (auto _ : state)
        l.Items()->Items(500)->SetCaption(QStringLiteral("Changed %1").arg(++n));
    state.counters["measured"] = l.MeasureCount();
}
BENCHMARK(BM_ListBoxRelayoutAfterOneItemChanged)->Unit(benchmark::kMillisecond);

void Frame(benchmark::State& state, int Position)
{
    TVorevAvuLuxSmoothListBox& l = SharedList();
    l.SetScrollPosition(Position);
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        l.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
    l.SetScrollPosition(0);
}

void BM_ListBoxFrameTop(benchmark::State& state)
{
    Frame(state, 0);
}
BENCHMARK(BM_ListBoxFrameTop)->Unit(benchmark::kMicrosecond);

void BM_ListBoxFrameMiddle(benchmark::State& state)
{
    Frame(state, SharedList().GetFullHeight() / 2);
}
BENCHMARK(BM_ListBoxFrameMiddle)->Unit(benchmark::kMicrosecond);

void BM_ListBoxIdleTick(benchmark::State& state)
{
    TVorevAvuLuxSmoothListBox& l = SharedList();
    l.SetScrollPosition(0);
    l.AnimateSmoothPos();
    for (auto _ : state)
        l.AnimateSmoothPos();
    state.counters["timer_running"] = l.TimerRunning() ? 1 : 0;
}
BENCHMARK(BM_ListBoxIdleTick)->Unit(benchmark::kNanosecond);

struct ListView {
    QStandardItemModel Model;
    QListView View;
    ListView()
    {
        for (int i = 0; i < kItems; ++i)
            Model.appendRow(new QStandardItem(CaptionOf(i)));
        View.resize(kWidth, kHeight);
        View.setModel(&Model);
    }
};

ListView& SharedView()
{
    static ListView v;
    return v;
}

void BM_QListViewRelayout(benchmark::State& state)
{
    ListView& v = SharedView();
    for (auto _ : state) {
        v.View.doItemsLayout();
        benchmark::DoNotOptimize(v.View.model());
    }
}
BENCHMARK(BM_QListViewRelayout)->Unit(benchmark::kMillisecond);

void BM_QListViewFrame(benchmark::State& state)
{
    ListView& v = SharedView();
    v.View.doItemsLayout();
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        v.View.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_QListViewFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
