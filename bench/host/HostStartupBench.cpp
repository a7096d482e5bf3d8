// How long the host takes to start: the main window with the plugins of the
// build loaded and shown, and the whole process from exec to exit.

#include "HostMainWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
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

// The full process with the build's plugins: start, load, open a project,
// look for a command, exit.
void BM_ProcessStartToExit(benchmark::State& state)
{
    const QString project = g_home->filePath(QStringLiteral("App.dproj"));
    QFile f(project);
    f.open(QIODevice::WriteOnly);
    f.close();
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral(KELVO_IDEHOST),
            { QStringLiteral("--plugin-dir"), QStringLiteral(KELVO_PLUGIN_DIR), QStringLiteral("--project"),
                project, QStringLiteral("--exec"), QStringLiteral("No Such Command") });
        p.waitForFinished(30000);
        benchmark::DoNotOptimize(p.exitCode());
    }
}
BENCHMARK(BM_ProcessStartToExit)->Unit(benchmark::kMillisecond)->UseRealTime();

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
