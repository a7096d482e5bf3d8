// The smooth list box against QListView over a QStandardItemModel, both
// holding the same caption, info and notes per row, at 1k to 1M rows:
// filling, the first layout, a relayout after a width change, one frame at a
// new scroll position each iteration, and the memory each row costs.
//
// The peer is QListView as a user who knows its rows are of one height sets
// it up: setUniformItemSizes(true), so it measures one row, not all of them
// (the list box's rows are one height here too). Its delegate draws the
// words the list box shows: caption and info on one line, the notes' visible
// text (the words without their tags) wrapped below. The BM_QListViewMeasuring*
// rows keep the older peer, which measures every row (uniform sizes off)
// and holds and draws the notes' markup as it is (three times the letters).
//
// Memory per item is each side's peak resident size in a process of its own
// (this program started again with --peak-rss), N items against one item.

#include "listbox/VorevAvuLuxSmoothListBox.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 500;
constexpr int kRowHeight = 48;
constexpr int kInfoRole = Qt::UserRole + 1;
constexpr int kNotesRole = Qt::UserRole + 2;

QString CaptionOf(int i)
{
    return QStringLiteral("Product %1").arg(i);
}
QString InfoOf(int i)
{
    return QStringLiteral("v%1.%2").arg(i % 10).arg(i % 7);
}
QString NotesOf(int i)
{
    return QStringLiteral("Release <b>%1</b> with a <a href=\"http://example.org/%1\">link</a>").arg(i);
}
// The words of NotesOf as the list box shows them.
QString VisibleNotesOf(int i)
{
    return QStringLiteral("Release %1 with a link").arg(i);
}

// Heap in use, mapped blocks included.
size_t HeapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Pages the process has taken from the system so far.
long MinorFaults()
{
    struct rusage u { };
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

double MsSince(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
}

// A new scroll position for each frame: spread over the whole range (rows
// never seen before), or a step of a few pixels as a smooth scroll moves.
int FramePosition(int64_t Frame, int Range, bool Step)
{
    if (Step)
        return Range <= 0 ? 0 : int((uint64_t(Range) / 2 + uint64_t(Frame) * 7u) % uint64_t(Range));
    return Range <= 0 ? 0
                      : int((uint64_t(Frame) * 7919u * kRowHeight + 13u * uint64_t(Frame)) % uint64_t(Range));
}

// Frames counted across repetitions of a case, so a repetition goes on to
// positions not shown before instead of showing the first one's again.
int64_t& FrameCounter(const benchmark::State& State, bool Ours, bool Step)
{
    static std::map<std::tuple<int64_t, bool, bool>, int64_t> frames;
    return frames[{ State.range(0), Ours, Step }];
}

// One frame outside the timing: a widget shown before its first paint has
// resize events pending, and the view lays out again when they arrive.
void WarmUp(QWidget& W)
{
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    W.render(&img);
}

// ---------------------------------------------------------------- the list box

void FillList(TVorevAvuLuxSmoothListBox& L, int N)
{
    for (int i = 0; i < N; ++i) {
        TVorevAvuLuxSmoothListBoxItem* it = L.Items()->Add();
        it->SetCaption(CaptionOf(i));
        it->SetInfo(InfoOf(i));
        it->SetNotes(NotesOf(i));
    }
}

std::unique_ptr<TVorevAvuLuxSmoothListBox> NewList()
{
    auto l = std::make_unique<TVorevAvuLuxSmoothListBox>();
    l->resize(kWidth, kHeight);
    l->SetComponentStyle(TKelvoStyle::tsOffice2007Luna);
    l->ItemAppearance()->SetHeight(kRowHeight);
    l->show(); // a shown control lays out on each resize
    return l;
}

// The list of the last size asked for; one at a time, the largest is big.
std::unique_ptr<TVorevAvuLuxSmoothListBox> GShared;
int GSharedSize = -1;

TVorevAvuLuxSmoothListBox& SharedList(int N)
{
    if (GSharedSize != N) {
        GShared.reset();
        GShared = NewList();
        GShared->Items()->BeginUpdate();
        FillList(*GShared, N);
        GShared->Items()->EndUpdate();
        WarmUp(*GShared);
        GSharedSize = N;
    }
    return *GShared;
}

QWidget& Widget(TVorevAvuLuxSmoothListBox& L)
{
    return L;
}
struct ListView;
QWidget& Widget(ListView& V);

// Times filling, the first layout and the first frame apart, and the heap
// the rows take.
template <typename Make, typename Fill, typename LayOut>
void TimeBuild(benchmark::State& State, Make MakeView, Fill FillView, LayOut LayOutView)
{
    const int n = int(State.range(0));
    double fillMs = 0, layoutMs = 0, frameMs = 0, bytes = 0, faults = 0;
    for (auto _ : State) {
        const size_t heap0 = HeapBytes();
        auto v = MakeView();
        auto t0 = std::chrono::steady_clock::now();
        FillView(*v, n);
        fillMs = MsSince(t0);
        const long faults0 = MinorFaults();
        t0 = std::chrono::steady_clock::now();
        LayOutView(*v);
        layoutMs = MsSince(t0);
        faults = double(MinorFaults() - faults0);
        bytes = double(HeapBytes() - heap0) / n;
        // Work a layout leaves to the first paint shows here.
        t0 = std::chrono::steady_clock::now();
        WarmUp(Widget(*v));
        frameMs = MsSince(t0);
        State.SetIterationTime((fillMs + layoutMs) / 1000.0);
    }
    State.counters["fill_ms"] = fillMs;
    State.counters["first_layout_ms"] = layoutMs;
    State.counters["first_frame_ms"] = frameMs;
    State.counters["bytes_per_item"] = bytes;
    // A first layout that takes memory a small page at a time pays for
    // each page: these tell a cold build from a slow one.
    State.counters["layout_page_faults"] = faults;
}

void BM_ListBoxBuild(benchmark::State& state)
{
    TimeBuild(
        state, NewList,
        [](TVorevAvuLuxSmoothListBox& L, int N) {
            L.Items()->BeginUpdate();
            FillList(L, N);
        },
        [](TVorevAvuLuxSmoothListBox& L) {
            L.Items()->EndUpdate();
            benchmark::DoNotOptimize(L.DisplayList().Count());
        });
}

void BM_ListBoxRelayout(benchmark::State& state)
{
    TVorevAvuLuxSmoothListBox& l = SharedList(int(state.range(0)));
    int k = 0;
    const int measured = l.MeasureCount();
    for (auto _ : state) {
        l.resize(kWidth + (++k % 2 ? 40 : 0), kHeight);
        benchmark::DoNotOptimize(l.DisplayList().Count());
    }
    // Texts measured per relayout: the rows in view, each time.
    state.counters["measured"] = double(l.MeasureCount() - measured) / double(state.iterations());
    state.counters["rows"] = l.DisplayList().Count();
    l.resize(kWidth, kHeight);
}

void BM_ListBoxFrame(benchmark::State& state, bool Step)
{
    TVorevAvuLuxSmoothListBox& l = SharedList(int(state.range(0)));
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    const int range = l.GetFullHeight();
    int64_t& frame = FrameCounter(state, true, Step);
    const int measured = l.MeasureCount();
    for (auto _ : state) {
        l.SetScrollPosition(FramePosition(++frame, range, Step));
        l.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
    // Texts measured per frame: the rows a jump brings into view are new.
    state.counters["measured"] = double(l.MeasureCount() - measured) / double(state.iterations());
    l.SetScrollPosition(0);
}

// ---------------------------------------------------------------- QListView

// Caption and info on the first line, the notes wrapped below them.
class TextsDelegate : public QStyledItemDelegate {
public:
    explicit TextsDelegate(QListView* View)
        : FView(View)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        const QFontMetrics& fm = Option.fontMetrics;
        const int w = std::max(1, FView->viewport()->width());
        const int top = std::max(fm.horizontalAdvance(Index.data(Qt::DisplayRole).toString()),
            fm.horizontalAdvance(Index.data(kInfoRole).toString()));
        const QRect notes
            = fm.boundingRect(QRect(0, 0, w, 10000), Qt::TextWordWrap, Index.data(kNotesRole).toString());
        return QSize(std::max(top, notes.width()), std::max(kRowHeight, fm.height() + notes.height()));
    }
    void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        const QRect r = Option.rect;
        P->drawText(r, Qt::AlignLeft | Qt::AlignTop, Index.data(Qt::DisplayRole).toString());
        P->drawText(r, Qt::AlignRight | Qt::AlignTop, Index.data(kInfoRole).toString());
        P->drawText(r.adjusted(0, Option.fontMetrics.height(), 0, 0), Qt::TextWordWrap,
            Index.data(kNotesRole).toString());
    }

private:
    QListView* FView;
};

// Uniform: the best set-up for rows of one height. Otherwise the view asks
// the delegate for the size of every row (the older peer).
struct ListView {
    QStandardItemModel Model;
    QListView View;
    TextsDelegate Delegate { &View };
    bool FUniform;
    explicit ListView(bool Uniform)
        : FUniform(Uniform)
    {
        View.resize(kWidth, kHeight);
        View.setWordWrap(true);
        View.setUniformItemSizes(Uniform);
        View.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        View.setItemDelegate(&Delegate);
        View.show();
    }
    void Fill(int N)
    {
        for (int i = 0; i < N; ++i) {
            auto* item = new QStandardItem(CaptionOf(i));
            item->setData(InfoOf(i), kInfoRole);
            item->setData(FUniform ? VisibleNotesOf(i) : NotesOf(i), kNotesRole);
            Model.appendRow(item);
        }
    }
    void LayOut()
    {
        View.setModel(&Model);
        View.doItemsLayout();
    }
};

QWidget& Widget(ListView& V)
{
    return V.View;
}

std::unique_ptr<ListView> GView;
int GViewSize = -1;
bool GViewUniform = false;

ListView& SharedView(int N, bool Uniform)
{
    if (GViewSize != N || GViewUniform != Uniform) {
        GView.reset();
        GShared.reset(); // the list box of this size is done with
        GSharedSize = -1;
        GView = std::make_unique<ListView>(Uniform);
        GView->Fill(N);
        GView->LayOut();
        WarmUp(GView->View);
        GViewSize = N;
        GViewUniform = Uniform;
    }
    return *GView;
}

void BM_QListViewBuild(benchmark::State& state, bool Uniform)
{
    TimeBuild(
        state, [Uniform] { return std::make_unique<ListView>(Uniform); },
        [](ListView& V, int N) { V.Fill(N); },
        [](ListView& V) {
            V.LayOut();
            benchmark::DoNotOptimize(V.View.model());
        });
}

void BM_QListViewRelayout(benchmark::State& state, bool Uniform)
{
    ListView& v = SharedView(int(state.range(0)), Uniform);
    int k = 0;
    for (auto _ : state) {
        // The resize only schedules the relayout; run it now.
        v.View.resize(kWidth + (++k % 2 ? 40 : 0), kHeight);
        v.View.doItemsLayout();
        benchmark::DoNotOptimize(v.View.model());
    }
    v.View.resize(kWidth, kHeight);
    v.View.doItemsLayout();
}

void BM_QListViewFrame(benchmark::State& state, bool Uniform, bool Step)
{
    ListView& v = SharedView(int(state.range(0)), Uniform);
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = v.View.verticalScrollBar();
    const int range = bar->maximum();
    int64_t& frame = FrameCounter(state, false, Step);
    for (auto _ : state) {
        bar->setValue(FramePosition(++frame, range, Step));
        v.View.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
    bar->setValue(0);
}

// ---------------------------------------------------------------- memory

enum class TSide { Ours, UniformView, MeasuringView };

// In a process of its own: N items filled, laid out and one frame drawn;
// prints the peak resident size in KiB.
int PeakRssChild(TSide Side, int N)
{
    if (Side == TSide::Ours) {
        auto l = NewList();
        l->Items()->BeginUpdate();
        FillList(*l, N);
        l->Items()->EndUpdate();
        WarmUp(*l);
    } else {
        ListView v(Side == TSide::UniformView);
        v.Fill(N);
        v.LayOut();
        WarmUp(v.View);
    }
    // The high-water mark of this program's own memory: getrusage's maximum
    // also holds what the parent had when it started this process.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) {
            std::printf("%s\n", line.mid(6).trimmed().split(' ').front().constData());
            return 0;
        }
    return 1;
}

// The peak resident size of a child holding N items, in KiB; -1 when it failed.
double ChildPeakKiB(TSide Side, int N)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--peak-rss"), QString::number(int(Side)), QString::number(N) });
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    bool ok = false;
    const double kib = p.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? kib : -1;
}

void BM_PeakMemoryPerItem(benchmark::State& state, TSide Side)
{
    const int n = int(state.range(0));
    double perItem = 0;
    for (auto _ : state) {
        const double one = ChildPeakKiB(Side, 1);
        const double many = ChildPeakKiB(Side, n);
        if (one < 0 || many < 0) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        perItem = (many - one) * 1024.0 / n;
        state.SetIterationTime(1e-3);
    }
    state.counters["peak_bytes_per_item"] = perItem;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--peak-rss") == 0)
        return PeakRssChild(TSide(std::atoi(argv[2])), std::atoi(argv[3]));
    // Builds are one iteration each (the 1M point takes seconds). The
    // shared lists are built once per size, ours and then Qt's, so the two
    // never hold memory at once.
    using TRun = std::function<void(benchmark::State&)>;
    struct Case {
        const char* Name;
        TRun Run;
        benchmark::TimeUnit Unit;
        bool Build;
    };
    const auto view
        = [](auto Run, bool Uniform) { return [Run, Uniform](benchmark::State& S) { Run(S, Uniform); }; };
    const auto jump = [](auto Frames) { return [Frames](benchmark::State& S) { Frames(S, false); }; };
    const auto step = [](auto Frames) { return [Frames](benchmark::State& S) { Frames(S, true); }; };
    const auto viewFrames = [](bool Uniform, bool Step) {
        return [Uniform, Step](benchmark::State& S) { BM_QListViewFrame(S, Uniform, Step); };
    };
    const Case cases[] = { { "BM_ListBoxBuild", BM_ListBoxBuild, benchmark::kMillisecond, true },
        { "BM_QListViewBuild", view(BM_QListViewBuild, true), benchmark::kMillisecond, true },
        { "BM_ListBoxRelayout", BM_ListBoxRelayout, benchmark::kMillisecond, false },
        { "BM_ListBoxFrame", jump(BM_ListBoxFrame), benchmark::kMicrosecond, false },
        { "BM_ListBoxScrollStepFrame", step(BM_ListBoxFrame), benchmark::kMicrosecond, false },
        { "BM_QListViewRelayout", view(BM_QListViewRelayout, true), benchmark::kMillisecond, false },
        { "BM_QListViewFrame", viewFrames(true, false), benchmark::kMicrosecond, false },
        { "BM_QListViewScrollStepFrame", viewFrames(true, true), benchmark::kMicrosecond, false },
        { "BM_QListViewMeasuringEveryRowBuild", view(BM_QListViewBuild, false), benchmark::kMillisecond,
            true },
        { "BM_QListViewMeasuringEveryRowRelayout", view(BM_QListViewRelayout, false), benchmark::kMillisecond,
            false },
        { "BM_QListViewMeasuringEveryRowFrame", viewFrames(false, false), benchmark::kMicrosecond, false } };
    for (int n : { 1000, 10000, 100000, 1000000 })
        for (const Case& c : cases) {
            auto* b = benchmark::RegisterBenchmark(c.Name, c.Run)->Arg(n)->Unit(c.Unit);
            if (c.Build)
                b->Iterations(1)->UseManualTime();
        }
    const std::pair<const char*, TSide> memory[]
        = { { "BM_ListBoxPeakMemory", TSide::Ours }, { "BM_QListViewPeakMemory", TSide::UniformView },
              { "BM_QListViewMeasuringEveryRowPeakMemory", TSide::MeasuringView } };
    for (int n : { 100000, 1000000 })
        for (const auto& [name, side] : memory)
            benchmark::RegisterBenchmark(
                name, [side = side](benchmark::State& S) { BM_PeakMemoryPerItem(S, side); })
                ->Arg(n)
                ->Iterations(1)
                ->UseManualTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Widgets go before the application.
    GShared.reset();
    GView.reset();
    return 0;
}
