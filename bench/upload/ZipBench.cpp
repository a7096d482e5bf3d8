// "Zip Project" on a generated mixed project of about 547 MB (texts,
// compressed archives, libraries, random data: see MakeProject) through the
// command's zip step (staging, archive, clean-up), against "zip -6" (zip's
// usual level, one processor) and "7z -mmt" (all processors) packing the
// same files; and the free remote name among 100,000 taken names. Run it once
// as it is and once under "taskset -c 0,1": the writer and both tools use the
// processors the process may run on. Prints the time ratios at the end.

#include "RezovodIzizuduFreeName.h"
#include "RezovodIzizuduZip.h"
#include "RezovodIzizuduZipWriter.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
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

QByteArray RandomBytes(QRandomGenerator& rng, qsizetype size)
{
    QByteArray out(size, '\0');
    rng.fillRange(reinterpret_cast<quint32*>(out.data()), size / 4);
    return out;
}

// Text as projects hold it: the system's own headers, read up to Limit
// bytes, so the texts compress the way real source does.
QByteArray TextCorpus(qsizetype Limit)
{
    QByteArray corpus;
    corpus.reserve(Limit);
    QDirIterator it(QStringLiteral("/usr/include"), { QStringLiteral("*.h"), QStringLiteral("*.hpp") },
        QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext() && corpus.size() < Limit) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            corpus += f.read(Limit - corpus.size());
    }
    return corpus;
}

QByteArray Slice(QRandomGenerator& rng, const QByteArray& Corpus, qsizetype Size)
{
    Size = std::min(Size, Corpus.size());
    return Corpus.mid(qsizetype(rng.bounded(quint64(Corpus.size() - Size + 1))), Size);
}

// A text size: mostly a few KiB, some tens of KiB, a few large (about 15
// KiB on average), as units, forms and headers are.
qsizetype TextSize(QRandomGenerator& rng)
{
    const int r = int(rng.bounded(100));
    if (r < 70)
        return 1024 + qsizetype(rng.bounded(8 * 1024));
    if (r < 97)
        return 8 * 1024 + qsizetype(rng.bounded(40 * 1024));
    return 64 * 1024 + qsizetype(rng.bounded(192 * 1024));
}

// About 547 MB, in the kinds a project folder holds: 20,000 texts (about
// 305 MB), 2,000 archives already compressed (.gz, about 50 MB), the
// system's shared libraries (80 MiB: code and data as built) and random
// data (100 MiB: pictures, media and encrypted files compress no further).
// Made at bench time from the files of this machine.
void MakeProject(const QString& work)
{
    constexpr qsizetype MiB = 1024 * 1024;
    QDir().mkpath(work);
    QRandomGenerator rng(20261222);
    WriteFile(work + "/App.dproj", "<Project/>");
    const QByteArray corpus = TextCorpus(96 * MiB);
    static const char* textKinds[] = { "pas", "dfm", "h", "cpp", "txt", "xml" };
    for (int i = 0; i < 20000; ++i)
        WriteFile(work + QStringLiteral("/Text%1.%2").arg(i).arg(textKinds[i % std::size(textKinds)]),
            Slice(rng, corpus, TextSize(rng)));
    for (int i = 0; i < 2000; ++i)
        WriteFile(work + QStringLiteral("/Archive%1.gz").arg(i),
            qCompress(Slice(rng, corpus, 80 * 1024 + qsizetype(rng.bounded(40 * 1024))), 9));
    qsizetype libraries = 0;
    QDirIterator libs(QStringLiteral("/usr/lib/x86_64-linux-gnu"), { QStringLiteral("*.so*") }, QDir::Files);
    for (int i = 0; libs.hasNext() && libraries < 80 * MiB;) {
        QFile f(libs.next());
        if (f.size() < 64 * 1024 || !f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray data = f.readAll();
        WriteFile(work + QStringLiteral("/Library%1.so").arg(i++), data);
        libraries += data.size();
    }
    for (int i = 0; i < 100; ++i)
        WriteFile(work + QStringLiteral("/Media%1.png").arg(i), RandomBytes(rng, MiB));
    qint64 total = 0;
    for (const QFileInfo& f : QDir(work).entryInfoList(QDir::Files))
        total += f.size();
    std::fprintf(stderr, "project: %lld files, %.0f MB\n", qlonglong(QDir(work).count() - 2), total / 1e6);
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
    const QString& out, const QByteArray& input = {})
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
        if (!input.isEmpty()) {
            p.write(input);
            p.closeWriteChannel();
        }
        p.waitForFinished(-1);
        total += Seconds(start);
        if (p.exitCode() != 0)
            state.SkipWithError("the tool failed");
    }
    Record(state, name, total, CpuSeconds(RUSAGE_CHILDREN) - cpu, out);
}

// The project's files named one a line in a file beside the project.
QString FileList()
{
    const QString list = g_root->path() + "/files.txt";
    WriteFile(list, ProjectFiles().join(QLatin1Char('\n')).toLocal8Bit());
    return list;
}

void BM_ZipCommandLine(benchmark::State& state)
{
    const QString out = g_root->path() + "/zip.zip";
    // The names come on standard input: 22,000 of them outgrow a command line.
    RunTool(state, "zip", QStandardPaths::findExecutable(QStringLiteral("zip")),
        { QStringLiteral("-6"), QStringLiteral("-q"), QStringLiteral("-j"), out, QStringLiteral("-@") }, out,
        ProjectFiles().join(QLatin1Char('\n')).toLocal8Bit());
}

void BM_7zCommandLine(benchmark::State& state)
{
    const QString out = g_root->path() + "/7z.zip";
    RunTool(state, "7z", QStandardPaths::findExecutable(QStringLiteral("7z")),
        QStringList { QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-mmt"),
            QStringLiteral("-bd"), QStringLiteral("-bso0"), out, QStringLiteral("@") + FileList() },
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
