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

// The start-up goal as one figure: the host with the build's plugins and
// the minimal program, started in turns within each iteration so that both
// see the same load on the machine; the counters are each one's mean time
// and their ratio.
void BM_HostStartAgainstMinimalWidgets(benchmark::State& state)
{
    const QStringList hostArgs
        = QStringList { QStringLiteral("--plugin-dir"), QStringLiteral(KELVO_PLUGIN_DIR) } + HostArguments();
    double host = 0;
    double minimal = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        const bool hostRan = RunToExit(QStringLiteral(KELVO_IDEHOST), hostArgs);
        host += clock.nsecsElapsed() / 1e6;
        clock.start();
        const bool minimalRan = RunToExit(QStringLiteral(KELVO_MINIMAL_WIDGETS), {});
        minimal += clock.nsecsElapsed() / 1e6;
        if (!hostRan || !minimalRan)
            state.SkipWithError("a program crashed");
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["host_ms"] = host / n;
    state.counters["minimal_ms"] = minimal / n;
    state.counters["ratio"] = minimal > 0 ? host / minimal : 0;
    state.SetLabel("idehost with the build's plugins / minimal Qt Widgets program");
}
BENCHMARK(BM_HostStartAgainstMinimalWidgets)->Unit(benchmark::kMillisecond)->UseRealTime();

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
