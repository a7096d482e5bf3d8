// How long the host takes to start: the main window with the plugins of the
// build loaded and shown, and the whole process from exec to exit.

#include "HostMainWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

QTemporaryDir* g_home = nullptr;

void BM_MainWindowStart(benchmark::State& state)
{
    const bool withPlugins = state.range(0) != 0;
    for (auto _ : state) {
        kelvo::host::HostOptions o;
        o.UseDesktop = false;
        o.NoPlugins = !withPlugins;
        o.PluginDir = QStringLiteral(KELVO_PLUGIN_DIR);
        kelvo::host::THostMainWindow w(o);
        w.Start();
        w.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(w.Packages().Packages().size());
    }
    state.SetLabel(withPlugins ? "plugins of the build" : "no plugins");
}
BENCHMARK(BM_MainWindowStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Whole processes, from exec to exit, each a fresh start (nothing stays
// loaded from one iteration to the next). The host with the build's
// plugins opens a project and looks for a command (its start-up work
// without showing a window); the host alone does the same without plugins;
// the minimal Qt Widgets program built beside this bench builds its main
// window, shown once or not.
enum StartCase { HostWithPlugins, HostAlone, MinimalWidgets, MinimalWidgetsShown };

// The host's arguments for a start that opens a project and looks for a
// command.
QStringList HostArguments()
{
    const QString project = g_home->filePath(QStringLiteral("App.dproj"));
    QFile f(project);
    f.open(QIODevice::WriteOnly);
    f.close();
    return { QStringLiteral("--no-desktop"), QStringLiteral("--project"), project, QStringLiteral("--exec"),
        QStringLiteral("No Such Command") };
}

// Runs the program from exec to exit; false when it crashed.
bool RunToExit(const QString& Program, const QStringList& Args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(Program, Args);
    p.waitForFinished(30000);
    benchmark::DoNotOptimize(p.exitCode());
    return p.exitStatus() == QProcess::NormalExit && p.error() != QProcess::FailedToStart;
}

void BM_ProcessStartToExit(benchmark::State& state)
{
    const QStringList hostArgs = HostArguments();
    QString program = QStringLiteral(KELVO_IDEHOST);
    QStringList args;
    switch (StartCase(state.range(0))) {
    case HostWithPlugins:
        args = QStringList { QStringLiteral("--plugin-dir"), QStringLiteral(KELVO_PLUGIN_DIR) } + hostArgs;
        state.SetLabel("idehost, plugins of the build");
        break;
    case HostAlone:
        args = QStringList { QStringLiteral("--no-plugins") } + hostArgs;
        state.SetLabel("idehost, no plugins");
        break;
    case MinimalWidgets:
        program = QStringLiteral(KELVO_MINIMAL_WIDGETS);
        state.SetLabel("minimal Qt Widgets program");
        break;
    case MinimalWidgetsShown:
        program = QStringLiteral(KELVO_MINIMAL_WIDGETS);
        args = QStringList { QStringLiteral("--show") };
        state.SetLabel("minimal Qt Widgets program, window shown");
        break;
    }
    for (auto _ : state) {
        if (!RunToExit(program, args))
            state.SkipWithError("the program crashed");
    }
}
BENCHMARK(BM_ProcessStartToExit)
    ->Arg(HostWithPlugins)
    ->Arg(HostAlone)
    ->Arg(MinimalWidgets)
    ->Arg(MinimalWidgetsShown)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

double Median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    return V.empty() ? 0 : V[V.size() / 2];
}

// The start-up goal as one figure: the host with the build's plugins and
// the minimal program, whole fresh processes started in turns so that both
// see the same load on the machine. Each repetition is a block of 20 pairs;
// the counters are each one's median, fastest and slowest start in the
// block, and the ratio of the medians. Run it pinned to the processors it
// is to be judged on (taskset -c 0,1 for two).
void BM_HostStartAgainstMinimalWidgets(benchmark::State& state)
{
    const QStringList hostArgs
        = QStringList { QStringLiteral("--plugin-dir"), QStringLiteral(KELVO_PLUGIN_DIR) } + HostArguments();
    std::vector<double> host, minimal;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        const bool hostRan = RunToExit(QStringLiteral(KELVO_IDEHOST), hostArgs);
        host.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        const bool minimalRan = RunToExit(QStringLiteral(KELVO_MINIMAL_WIDGETS), {});
        minimal.push_back(clock.nsecsElapsed() / 1e6);
        if (!hostRan || !minimalRan)
            state.SkipWithError("a program crashed");
    }
    const double h = Median(host), m = Median(minimal);
    state.counters["host_ms"] = h;
    state.counters["host_min_ms"] = *std::min_element(host.begin(), host.end());
    state.counters["host_max_ms"] = *std::max_element(host.begin(), host.end());
    state.counters["minimal_ms"] = m;
    state.counters["minimal_min_ms"] = *std::min_element(minimal.begin(), minimal.end());
    state.counters["minimal_max_ms"] = *std::max_element(minimal.begin(), minimal.end());
    state.counters["ratio"] = m > 0 ? h / m : 0;
    state.SetLabel("idehost with the build's plugins / minimal Qt Widgets program");
}
BENCHMARK(BM_HostStartAgainstMinimalWidgets)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20)
    ->Repetitions(9);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    g_home = &home;
    // The benchmarks never touch the user's own settings.
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
