// Zipping a 200 MiB project folder through the project command's workflow
// (staging copy, archive, staging clean-up) against the zip command line on
// the same files. Prints the ratio of the two at the end.

#include "RezovodIzizuduIDE.h"
#include "RezovodIzizuduZip.h"

#include "classlib/Registry.h"
#include "classlib/Shell.h"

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
#include <memory>

namespace {

QTemporaryDir* g_root = nullptr;
QString g_work;
double g_workflowSeconds = 0;
double g_zipSeconds = 0;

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

// 200 MiB: 120 MiB of source text, 50 MiB of already compressed data, 30 MiB
// of semi-compressible resources.
void MakeProject(const QString& work)
{
    QDir().mkpath(work);
    QRandomGenerator rng(20261222);
    WriteFile(work + "/App.dproj", "<Project/>");
    for (int i = 0; i < 480; ++i)
        WriteFile(work + QStringLiteral("/Unit%1.pas").arg(i), SourceText(rng, 256 * 1024));
    for (int i = 0; i < 50; ++i)
        WriteFile(work + QStringLiteral("/Picture%1.png").arg(i), RandomBytes(rng, 1024 * 1024));
    for (int i = 0; i < 6; ++i) {
        QByteArray res = RandomBytes(rng, 5 * 1024 * 1024);
        for (qsizetype j = 0; j < res.size(); j += 2)
            res[j] = 0;
        WriteFile(work + QStringLiteral("/Data%1.res").arg(i), res);
    }
}

class TBenchProject : public TInterfacedObject, public IOTAProject {
public:
    explicit TBenchProject(QString F)
        : FFile(std::move(F))
    {
    }
    bool QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaces<IOTAProject, IInterface>(this, iid, obj);
    }
    QString GetFileName() override { return FFile; }
    bool Save(bool, bool) override { return true; }

private:
    QString FFile;
};

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_WorkflowZip(benchmark::State& state)
{
    {
        TRegistry reg;
        reg.OpenKey(RegistryKeyPath, true);
        reg.WriteString(QStringLiteral("ZIPFilter"), QStringLiteral("*.*"));
    }
    ComPtr<TBenchProject> project(new TBenchProject(g_work + "/App.dproj"));
    ComPtr<TProjectContextMenu> menu(new TProjectContextMenu);
    SetShellOpenHandler([](const QString&) { return true; });
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!menu->ProcessProject(project.get(), 0))
            state.SkipWithError(qPrintable(menu->LastError()));
        total += Seconds(start);
    }
    g_workflowSeconds = total / double(state.iterations());
    state.counters["archive_MiB"] = double(QFileInfo(g_work + "/App.zip").size()) / (1024.0 * 1024.0);
    QFile::remove(g_work + "/App.zip");
}

void BM_ZipCommand(benchmark::State& state)
{
    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    if (zip.isEmpty()) {
        state.SkipWithError("zip is not installed");
        return;
    }
    QStringList files;
    for (const QFileInfo& f : QDir(g_work).entryInfoList(QDir::Files, QDir::Name))
        files << f.absoluteFilePath();
    const QString out = g_root->path() + "/cmd.zip";
    double total = 0;
    for (auto _ : state) {
        QFile::remove(out);
        const auto start = std::chrono::steady_clock::now();
        QProcess p;
        p.start(zip, QStringList { QStringLiteral("-q"), QStringLiteral("-j"), out } + files);
        p.waitForFinished(-1);
        total += Seconds(start);
        if (p.exitCode() != 0)
            state.SkipWithError("zip failed");
    }
    g_zipSeconds = total / double(state.iterations());
    state.counters["archive_MiB"] = double(QFileInfo(out).size()) / (1024.0 * 1024.0);
    QFile::remove(out);
}

BENCHMARK(BM_WorkflowZip)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ZipCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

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
    MakeProject(g_work);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_workflowSeconds > 0 && g_zipSeconds > 0)
        std::printf("workflow / zip command time ratio: %.2f (workflow %.2f s, zip %.2f s)\n",
            g_workflowSeconds / g_zipSeconds, g_workflowSeconds, g_zipSeconds);
    return 0;
}
