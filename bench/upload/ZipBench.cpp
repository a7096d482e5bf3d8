// "Zip Project" on a generated 508 MiB mixed project (source text, pictures,
// resources, two large files) through the command's zip step (staging,
// archive, clean-up), against the zip and 7z command lines packing the same
// files; and the free remote name among 100,000 taken names. Run it once
// as it is and once under "taskset -c 0,1": the writer and both tools use the
// processors the process may run on. Prints the time ratios at the end.

#include "RezovodIzizuduFreeName.h"
#include "RezovodIzizuduZip.h"
#include "RezovodIzizuduZipWriter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <sys/resource.h>

namespace {

QTemporaryDir* g_root = nullptr;
QString g_work;
std::map<std::string, double> g_seconds;
std::map<std::string, double> g_mib;
std::map<std::string, double> g_cpu;

// Processor seconds (user and system) of this process's threads or of its
// finished children: on a shared machine they show the work done, whatever
// else ran meanwhile.
double CpuSeconds(int who)
{
    rusage u {};
    ::getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
        + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Source-like text: words from a small vocabulary, so it compresses the way
// real source code does.
QByteArray SourceText(QRandomGenerator& rng, qsizetype size)
{
    static const char* words[] = { "begin", "end;", "procedure", "function", "var", "const", "if", "then",
        "else", "FList.Add(Item);", "Result :=", "inherited Create(AOwner);", "for I := 0 to", "Count - 1 do",
        "TStringList", "Canvas.TextOut(X, Y, S);", "// comment", "\n  " };
    QByteArray out;
    out.reserve(size + 64);
    while (out.size() < size) {
        out += words[rng.bounded(int(std::size(words)))];
        out += ' ';
        if (rng.bounded(8) == 0)
            out += QByteArray::number(rng.generate());
    }
    out.truncate(size);
    return out;
}

QByteArray RandomBytes(QRandomGenerator& rng, qsizetype size)
{
    QByteArray out(size, '\0');
    rng.fillRange(reinterpret_cast<quint32*>(out.data()), size / 4);
    return out;
}

// Random bytes with every other byte zero: resources that shrink by a third.
QByteArray Resource(QRandomGenerator& rng, qsizetype size)
{
    QByteArray res = RandomBytes(rng, size);
    for (qsizetype j = 0; j < res.size(); j += 2)
        res[j] = 0;
    return res;
}

// 508 MiB: 300 MiB of source units, 4 MiB of small files, 80 MiB of
// pictures, 60 MiB of resources and two large files (40 MiB of text, 24 MiB
// of resource data).
void MakeProject(const QString& work)
{
    constexpr qsizetype MiB = 1024 * 1024;
    QDir().mkpath(work);
    QRandomGenerator rng(20261222);
    WriteFile(work + "/App.dproj", "<Project/>");
    for (int i = 0; i < 1200; ++i)
        WriteFile(work + QStringLiteral("/Unit%1.pas").arg(i), SourceText(rng, 256 * 1024));
    for (int i = 0; i < 400; ++i)
        WriteFile(work + QStringLiteral("/Form%1.dfm").arg(i), SourceText(rng, 10 * 1024 + i));
    for (int i = 0; i < 80; ++i)
        WriteFile(work + QStringLiteral("/Picture%1.png").arg(i), RandomBytes(rng, MiB));
    for (int i = 0; i < 6; ++i)
        WriteFile(work + QStringLiteral("/Data%1.res").arg(i), Resource(rng, 10 * MiB));
    WriteFile(work + "/Generated.pas", SourceText(rng, 40 * MiB));
    WriteFile(work + "/Assets.res", Resource(rng, 24 * MiB));
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QStringList ProjectFiles()
{
    QStringList files;
    for (const QFileInfo& f : QDir(g_work).entryInfoList(QDir::Files, QDir::Name))
        if (f.fileName() != QLatin1String("App.zip"))
            files << f.absoluteFilePath();
    return files;
}

void Record(benchmark::State& state, const char* name, double total, double cpu, const QString& archive)
{
    g_seconds[name] = total / double(state.iterations());
    g_cpu[name] = cpu / double(state.iterations());
    state.counters["cpu_s"] = g_cpu[name];
    g_mib[name] = double(QFileInfo(archive).size()) / (1024.0 * 1024.0);
    state.counters["archive_MiB"] = g_mib[name];
    state.counters["threads"] = UsableProcessorCount();
}

void BM_ZipProjectCommand(benchmark::State& state)
{
    // The command's zip step as the command runs it: stages the matched
    // files, writes the archive with its progress window, removes the
    // staging folder.
    const TProjectPaths paths = ProjectPaths(g_work + "/App.dproj");
    double total = 0;
    const double cpu = CpuSeconds(RUSAGE_SELF);
    for (auto _ : state) {
        // Each run replaces the archive of the run before, as a user's does.
        const auto start = std::chrono::steady_clock::now();
        const TZipReport report = ZipProject(paths, { QStringLiteral("*.*") });
        total += Seconds(start);
        if (!report.Error.isEmpty())
            state.SkipWithError(qPrintable(report.Error));
    }
    Record(state, "command", total, CpuSeconds(RUSAGE_SELF) - cpu, g_work + "/App.zip");
    // A fast archive is worth nothing if it is not sound: unzip tests every
    // entry (outside the timing).
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), { QStringLiteral("-tqq"), g_work + "/App.zip" });
    if (!unzip.waitForFinished(-1) || unzip.exitCode() != 0)
        state.SkipWithError("unzip -t found a fault in the archive");
}

void RunTool(benchmark::State& state, const char* name, const QString& program, const QStringList& args,
    const QString& out)
{
    if (program.isEmpty()) {
        state.SkipWithError("the tool is not installed (scripts/setup installs it)");
        return;
    }
    double total = 0;
    const double cpu = CpuSeconds(RUSAGE_CHILDREN);
    for (auto _ : state) {
        QFile::remove(out);
        const auto start = std::chrono::steady_clock::now();
        QProcess p;
        p.start(program, args);
        p.waitForFinished(-1);
        total += Seconds(start);
        if (p.exitCode() != 0)
            state.SkipWithError("the tool failed");
    }
    Record(state, name, total, CpuSeconds(RUSAGE_CHILDREN) - cpu, out);
}

void BM_ZipCommandLine(benchmark::State& state)
{
    const QString out = g_root->path() + "/zip.zip";
    RunTool(state, "zip", QStandardPaths::findExecutable(QStringLiteral("zip")),
        QStringList { QStringLiteral("-q"), QStringLiteral("-j"), out } + ProjectFiles(), out);
}

void BM_7zCommandLine(benchmark::State& state)
{
    const QString out = g_root->path() + "/7z.zip";
    RunTool(state, "7z", QStandardPaths::findExecutable(QStringLiteral("7z")),
        QStringList { QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-mmt"),
            QStringLiteral("-bd"), QStringLiteral("-bso0"), out }
            + ProjectFiles(),
        out);
}

// The upload's free remote name when the folder holds App.zip and
// App_1.zip .. App_99999.zip: the answer is App_100000.zip.
void BM_FreeRemoteName100000(benchmark::State& state)
{
    QStringList taken { QStringLiteral("App.zip") };
    for (int i = 1; i < 100000; ++i)
        taken << QStringLiteral("App_%1.zip").arg(i);
    for (auto _ : state) {
        const QString name = FreeRemoteName(QStringLiteral("App.zip"), taken);
        if (name != QLatin1String("App_100000.zip"))
            state.SkipWithError("wrong name");
        benchmark::DoNotOptimize(name);
    }
}

BENCHMARK(BM_ZipProjectCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ZipCommandLine)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_7zCommandLine)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_FreeRemoteName100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root(QDir::tempPath() + "/kelvo-bench-XXXXXX");
    g_root = &root;
    // The settings store lives in the temporary folder, never the user's.
    qputenv("HOME", root.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root.path() + "/data").toLocal8Bit());
    QApplication app(argc, argv);
    g_work = root.path() + "/Work";

    benchmark::Initialize(&argc, argv);
    MakeProject(g_work);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double command = g_seconds["command"];
    // On the processors the bench may use, the command's work spreads over
    // all of them and the zip command's over one: the processor seconds
    // give the time ratio a machine of that size would show when nothing
    // else runs on it.
    const double processors = UsableProcessorCount();
    for (const char* tool : { "zip", "7z" })
        if (command > 0 && g_seconds[tool] > 0)
            std::printf(
                "Zip Project / %s: time %.2f (%.2f s against %.2f s); processor time %.2f (%.1f s against "
                "%.1f s); size %.3f (%.1f MiB against %.1f MiB)\n",
                tool, command / g_seconds[tool], command, g_seconds[tool], g_cpu["command"] / g_cpu[tool],
                g_cpu["command"], g_cpu[tool], g_mib["command"] / g_mib[tool], g_mib["command"], g_mib[tool]);
    if (g_cpu["zip"] > 0)
        std::printf(
            "on %g otherwise idle processors: Zip Project / zip about %.2f (the zip command uses one)\n",
            processors, g_cpu["command"] / processors / g_cpu["zip"]);
    return 0;
}
