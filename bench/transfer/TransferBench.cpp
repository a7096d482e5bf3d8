// 256 MiB over loopback: the engine's FTP download and upload and HTTP
// download, and the same transfers with the curl command line against the
// same fixture servers. Counters: throughput (bytes_per_second) and, for the
// engine, the longest gap between two event-loop passes (max_gap_ms).

#include "RezovodIzizuduWebCopy.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

constexpr qint64 kSize = 256LL * 1024 * 1024;

QString python()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                  : QStringLiteral("python3");
}

class Fixture {
public:
    explicit Fixture(const QString& script, const QStringList& args)
    {
        proc.start(python(), QStringList{QStringLiteral("-u"), QStringLiteral(KELVO_SOURCE_DIR "/") + script} + args);
        proc.waitForStarted();
        QByteArray line;
        while (!line.contains('\n') && proc.waitForReadyRead(15000))
            line += proc.readAllStandardOutput();
        if (line.startsWith("PORT "))
            port = line.mid(5).trimmed().toInt();
    }
    ~Fixture()
    {
        proc.terminate();
        if (!proc.waitForFinished(3000))
            proc.kill();
        proc.waitForFinished(3000);
    }
    QProcess proc;
    int port = 0;
};

struct World {
    QTemporaryDir serverRoot;
    QTemporaryDir local;
    std::unique_ptr<Fixture> ftp;
    std::unique_ptr<Fixture> http;
    World()
    {
        QFile f(serverRoot.filePath(QStringLiteral("big.bin")));
        f.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < block.size(); ++i)
            block[i] = char((i * 2654435761u) >> 24);
        for (qint64 done = 0; done < kSize; done += block.size())
            f.write(block);
        f.close();
        QFile::copy(serverRoot.filePath(QStringLiteral("big.bin")), local.filePath(QStringLiteral("up.bin")));
        ftp = std::make_unique<Fixture>(QStringLiteral("tests/fixtures/ftp_server.py"),
                                        QStringList{QStringLiteral("--root"), serverRoot.path(), QStringLiteral("--user"),
                                                    QStringLiteral("bench:bench")});
        http = std::make_unique<Fixture>(QStringLiteral("tests/fixtures/http_server.py"),
                                         QStringList{QStringLiteral("--root"), serverRoot.path()});
    }
};

World& world()
{
    static World w;
    return w;
}

// Runs one item through the engine and records the longest pause between
// two event-loop passes while it ran.
double runEngine(TRezovodIzizuduWebCopyItem* (*setup)(TRezovodIzizuduWebCopy&), bool& ok)
{
    TRezovodIzizuduWebCopy copy;
    copy.SetFTPPassive(true);
    TRezovodIzizuduWebCopyItem* item = setup(copy);
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 maxGap = 0;
    qint64 gapAt = 0;
    QTimer pass;
    pass.setInterval(0);
    QObject::connect(&pass, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (now - last > maxGap) {
            maxGap = now - last;
            gapAt = now;
        }
        last = now;
    });
    copy.OnFileStart = [&](TObject*, int) {
        clock.start();
        last = 0;
        pass.start();
    };
    qint64 total = 0;
    copy.OnFileDone = [&](TObject*, int) {
        pass.stop();
        total = clock.nsecsElapsed();
    };
    copy.Execute();
    ok = item->Success();
    if (qEnvironmentVariableIsSet("BENCH_GAP_DETAIL"))
        fprintf(stderr, "gap %.1f ms ending at %.1f of %.1f ms\n", maxGap / 1e6, gapAt / 1e6, total / 1e6);
    return double(maxGap) / 1e6;
}

TRezovodIzizuduWebCopyItem* ftpDownload(TRezovodIzizuduWebCopy& c)
{
    auto* item = c.Items()->Add();
    item->SetProtocol(TRezovodIzizuduWebCopyProtocol::wpFtp);
    item->SetFTPHost(QStringLiteral("127.0.0.1"));
    item->SetFTPPort(world().ftp->port);
    item->SetFTPUserID(QStringLiteral("bench"));
    item->SetFTPPassword(QStringLiteral("bench"));
    item->SetURL(QStringLiteral("big.bin"));
    item->SetTargetDir(world().local.path());
    item->SetTargetFilename(QStringLiteral("down.bin"));
    c.OnCopyOverWrite = [](TObject*, const QString&, bool& allow) { allow = true; };
    return item;
}

TRezovodIzizuduWebCopyItem* ftpUpload(TRezovodIzizuduWebCopy& c)
{
    auto* item = c.Items()->Add();
    item->SetProtocol(TRezovodIzizuduWebCopyProtocol::wpFtpUpload);
    item->SetFTPHost(QStringLiteral("127.0.0.1"));
    item->SetFTPPort(world().ftp->port);
    item->SetFTPUserID(QStringLiteral("bench"));
    item->SetFTPPassword(QStringLiteral("bench"));
    item->SetURL(world().local.filePath(QStringLiteral("up.bin")));
    item->SetTargetFilename(QStringLiteral("uploaded.bin"));
    return item;
}

TRezovodIzizuduWebCopyItem* httpDownload(TRezovodIzizuduWebCopy& c)
{
    auto* item = c.Items()->Add();
    item->SetProtocol(TRezovodIzizuduWebCopyProtocol::wpHttp);
    item->SetURL(QStringLiteral("http://127.0.0.1:%1/files/big.bin").arg(world().http->port));
    item->SetTargetDir(world().local.path());
    item->SetTargetFilename(QStringLiteral("http.bin"));
    c.OnCopyOverWrite = [](TObject*, const QString&, bool& allow) { allow = true; };
    return item;
}

void engine(benchmark::State& state, TRezovodIzizuduWebCopyItem* (*setup)(TRezovodIzizuduWebCopy&))
{
    double worstGap = 0;
    for (auto _ : state) {
        bool ok = false;
        worstGap = std::max(worstGap, runEngine(setup, ok));
        if (!ok)
            state.SkipWithError("transfer failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
    state.counters["max_gap_ms"] = worstGap;
}

void curlCli(benchmark::State& state, const QStringList& args)
{
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("curl"), args);
        p.waitForFinished(-1);
        if (p.exitCode() != 0)
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

void BM_EngineFtpDownload(benchmark::State& s) { engine(s, ftpDownload); }
void BM_EngineFtpUpload(benchmark::State& s) { engine(s, ftpUpload); }
void BM_EngineHttpDownload(benchmark::State& s) { engine(s, httpDownload); }

void BM_CurlFtpDownload(benchmark::State& s)
{
    curlCli(s, {QStringLiteral("-sS"), QStringLiteral("-u"), QStringLiteral("bench:bench"), QStringLiteral("-o"),
                world().local.filePath(QStringLiteral("curl-down.bin")),
                QStringLiteral("ftp://127.0.0.1:%1/big.bin").arg(world().ftp->port)});
}
void BM_CurlFtpUpload(benchmark::State& s)
{
    curlCli(s, {QStringLiteral("-sS"), QStringLiteral("-u"), QStringLiteral("bench:bench"), QStringLiteral("-T"),
                world().local.filePath(QStringLiteral("up.bin")),
                QStringLiteral("ftp://127.0.0.1:%1/curl-up.bin").arg(world().ftp->port)});
}
void BM_CurlHttpDownload(benchmark::State& s)
{
    curlCli(s, {QStringLiteral("-sS"), QStringLiteral("-o"), world().local.filePath(QStringLiteral("curl-http.bin")),
                QStringLiteral("http://127.0.0.1:%1/files/big.bin").arg(world().http->port)});
}

BENCHMARK(BM_EngineFtpDownload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlFtpDownload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_EngineFtpUpload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlFtpUpload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_EngineHttpDownload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlHttpDownload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* v : {"http_proxy", "HTTP_PROXY", "ftp_proxy", "all_proxy", "ALL_PROXY"})
        qunsetenv(v);
    QApplication app(argc, argv);
    // Test data and servers are made before anything is timed.
    world();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
