// Loopback transfers of 16 MiB, 256 MiB and 1 GiB against fast servers the
// benchmark starts itself (Debian's vsftpd and nginx, each with its own
// configuration on a free high port): the engine, the curl command line, and
// a plain socket-to-file copy (the floor: one blocking read loop writing 1 MiB
// blocks). Every case moves the same file to the same name in the same
// folder, in memory (/dev/shm where there is one), so disk write-back does
// not fall on whichever case runs next; the cases of one size run one after
// the other. At the end a table gives the ratios of the run; counters carry
// throughput and the process's peak resident memory, which must stay flat
// as the files grow.

#include "RezovodIzizuduWebCopy.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int64_t kMiB = 1 << 20;
const std::vector<int64_t> kSizesMiB = { 16, 256, 1024 };

int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(fd);
    return ntohs(a.sin_port);
}

QString sizedName(int64_t mib)
{
    return QStringLiteral("f%1.bin").arg(mib);
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
}

// The servers and the files, made before anything is timed.
QString scratchBase()
{
    return QFileInfo(QStringLiteral("/dev/shm")).isWritable()
        ? QStringLiteral("/dev/shm/kelvo-bench-XXXXXX")
        : QDir::temp().filePath(QStringLiteral("kelvo-bench-XXXXXX"));
}

struct World {
    QTemporaryDir dir { scratchBase() };
    QString root;
    QString local;
    QProcess vsftpd;
    QProcess nginx;
    int ftpPort = 0;
    int httpPort = 0;
    QString problem;

    World()
    {
        root = dir.filePath(QStringLiteral("root"));
        local = dir.filePath(QStringLiteral("local"));
        for (const char* sub : { "root", "local", "empty", "nginx" })
            QDir(dir.path()).mkdir(QString::fromLatin1(sub));
        QByteArray block(kMiB, Qt::Uninitialized);
        uint32_t x = 2463534242u;
        for (qsizetype i = 0; i < block.size(); ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            block[i] = char(x);
        }
        for (int64_t mib : kSizesMiB) {
            QFile f(QDir(root).filePath(sizedName(mib)));
            f.open(QIODevice::WriteOnly);
            for (int64_t i = 0; i < mib; ++i)
                f.write(block);
            f.close();
            // The upload sources are the same files (no second copy in memory).
            ::link(QFile::encodeName(f.fileName()).constData(),
                QFile::encodeName(QDir(local).filePath(QStringLiteral("up") + sizedName(mib))).constData());
        }
        startVsftpd();
        startNginx();
    }
    ~World()
    {
        for (QProcess* p : { &vsftpd, &nginx }) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
            p->waitForFinished(3000);
        }
    }

    void startVsftpd()
    {
        ftpPort = freePort();
        const QString conf = dir.filePath(QStringLiteral("vsftpd.conf"));
        writeFile(conf,
            QStringLiteral("listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=%1\n"
                           "background=NO\nrun_as_launching_user=YES\nanonymous_enable=YES\n"
                           "no_anon_password=YES\nanon_root=%2\nanon_world_readable_only=NO\n"
                           "write_enable=YES\nanon_upload_enable=YES\nanon_other_write_enable=YES\n"
                           "local_enable=NO\nseccomp_sandbox=NO\nsecure_chroot_dir=%3\n"
                           "xferlog_enable=NO\npasv_enable=YES\npasv_address=127.0.0.1\n")
                .arg(ftpPort)
                .arg(root, dir.filePath(QStringLiteral("empty")))
                .toUtf8());
        vsftpd.start(QStringLiteral("/usr/sbin/vsftpd"), { conf });
        if (!vsftpd.waitForStarted(5000))
            problem += QStringLiteral("vsftpd did not start (scripts/setup installs it). ");
    }

    void startNginx()
    {
        httpPort = freePort();
        const QString prefix = dir.filePath(QStringLiteral("nginx"));
        const QString conf = dir.filePath(QStringLiteral("nginx.conf"));
        writeFile(conf,
            QStringLiteral("daemon off;\nmaster_process off;\nworker_processes 1;\n%1"
                           "pid %2/nginx.pid;\nerror_log %2/error.log;\nevents {}\n"
                           "http {\n access_log off;\n sendfile on;\n"
                           " client_body_temp_path %2/body;\n proxy_temp_path %2/proxy;\n"
                           " fastcgi_temp_path %2/fastcgi;\n uwsgi_temp_path %2/uwsgi;\n"
                           " scgi_temp_path %2/scgi;\n"
                           " server {\n  listen 127.0.0.1:%3;\n  root %4;\n }\n}\n")
                .arg(geteuid() == 0 ? QStringLiteral("user root;\n") : QString())
                .arg(prefix)
                .arg(httpPort)
                .arg(root)
                .toUtf8());
        nginx.start(
            QStringLiteral("/usr/sbin/nginx"), { QStringLiteral("-p"), prefix, QStringLiteral("-c"), conf });
        if (!nginx.waitForStarted(5000))
            problem += QStringLiteral("nginx did not start (scripts/setup installs it). ");
        // Both take a moment to listen.
        QThread::msleep(300);
    }
};

World& world()
{
    static World w;
    return w;
}

double peakRssMiB()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

void finish(benchmark::State& state, int64_t mib)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * mib * kMiB);
    state.counters["peak_rss_mib"] = peakRssMiB();
}

// ---------------------------------------------------------------- the engine

enum class Job { FtpDownload, FtpUpload, HttpDownload };

bool runEngine(Job job, int64_t mib)
{
    TRezovodIzizuduWebCopy copy;
    copy.SetFTPPassive(true);
    copy.OnCopyOverWrite = [](TObject*, const QString&, bool& allow) { allow = true; };
    TRezovodIzizuduWebCopyItem* item = copy.Items()->Add();
    const QString name = sizedName(mib);
    switch (job) {
    case Job::FtpDownload:
    case Job::FtpUpload:
        item->SetProtocol(job == Job::FtpDownload ? TRezovodIzizuduWebCopyProtocol::wpFtp
                                                  : TRezovodIzizuduWebCopyProtocol::wpFtpUpload);
        item->SetFTPHost(QStringLiteral("127.0.0.1"));
        item->SetFTPPort(world().ftpPort);
        if (job == Job::FtpDownload) {
            item->SetURL(name);
            item->SetTargetDir(world().local);
            item->SetTargetFilename(QStringLiteral("out.bin"));
        } else {
            item->SetURL(QDir(world().local).filePath(QStringLiteral("up") + name));
            item->SetTargetFilename(QStringLiteral("up-out.bin"));
        }
        break;
    case Job::HttpDownload:
        item->SetURL(QStringLiteral("http://127.0.0.1:%1/%2").arg(world().httpPort).arg(name));
        item->SetTargetDir(world().local);
        item->SetTargetFilename(QStringLiteral("out.bin"));
        break;
    }
    copy.Execute();
    return item->Success();
}

// ---------------------------------------------------------------- curl CLI

bool runCurl(Job job, int64_t mib)
{
    const QString name = sizedName(mib);
    QStringList args { QStringLiteral("-sS") };
    switch (job) {
    case Job::FtpDownload:
        args << QStringLiteral("-o") << QDir(world().local).filePath(QStringLiteral("out.bin"))
             << QStringLiteral("ftp://127.0.0.1:%1/%2").arg(world().ftpPort).arg(name);
        break;
    case Job::FtpUpload:
        args << QStringLiteral("-T") << QDir(world().local).filePath(QStringLiteral("up") + name)
             << QStringLiteral("ftp://127.0.0.1:%1/up-out.bin").arg(world().ftpPort);
        break;
    case Job::HttpDownload:
        args << QStringLiteral("-o") << QDir(world().local).filePath(QStringLiteral("out.bin"))
             << QStringLiteral("http://127.0.0.1:%1/%2").arg(world().httpPort).arg(name);
        break;
    }
    QProcess p;
    p.start(QStringLiteral("curl"), args);
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// ---------------------------------------------------------------- the floor

int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One FTP reply (its last line), read byte by byte: the control connection
// carries only a few lines.
std::string reply(int fd)
{
    std::string all;
    std::string line;
    char c;
    while (::read(fd, &c, 1) == 1) {
        line += c;
        if (c != '\n')
            continue;
        all = line;
        if (line.size() >= 4 && line[3] == ' ')
            break;
        line.clear();
    }
    return all;
}

std::string command(int fd, const std::string& text)
{
    const std::string line = text + "\r\n";
    if (::write(fd, line.data(), line.size()) != ssize_t(line.size()))
        return {};
    return reply(fd);
}

// Reads the socket to its end into the file, 1 MiB at a time.
int64_t drain(int in, const QString& path, const char* head = nullptr, size_t headSize = 0)
{
    const int out = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> buf(kMiB);
    int64_t total = 0;
    if (headSize > 0 && ::write(out, head, headSize) == ssize_t(headSize))
        total += int64_t(headSize);
    for (;;) {
        size_t filled = 0;
        ssize_t n = 0;
        while (filled < buf.size() && (n = ::read(in, buf.data() + filled, buf.size() - filled)) > 0)
            filled += size_t(n);
        if (filled > 0 && ::write(out, buf.data(), filled) == ssize_t(filled))
            total += int64_t(filled);
        if (n <= 0)
            break;
    }
    ::close(out);
    return total;
}

bool runSocketCopy(Job job, int64_t mib)
{
    const QString target = QDir(world().local).filePath(QStringLiteral("out.bin"));
    const std::string name = sizedName(mib).toStdString();
    if (job == Job::HttpDownload) {
        const int fd = connectTo(world().httpPort);
        const std::string request = "GET /" + name + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (fd < 0 || ::write(fd, request.data(), request.size()) != ssize_t(request.size()))
            return false;
        std::string head;
        char c;
        while (head.find("\r\n\r\n") == std::string::npos && ::read(fd, &c, 1) == 1)
            head += c;
        const int64_t got = drain(fd, target);
        ::close(fd);
        return got == mib * kMiB;
    }
    const int ctl = connectTo(world().ftpPort);
    if (ctl < 0)
        return false;
    reply(ctl);
    command(ctl, "USER anonymous");
    command(ctl, "PASS bench@");
    command(ctl, "TYPE I");
    const std::string pasv = command(ctl, "PASV");
    int h1, h2, h3, h4, p1, p2;
    const size_t open = pasv.find('(');
    if (open == std::string::npos
        || std::sscanf(pasv.c_str() + open, "(%d,%d,%d,%d,%d,%d)", &h1, &h2, &h3, &h4, &p1, &p2) != 6)
        return false;
    const int data = connectTo(p1 * 256 + p2);
    command(ctl, "RETR " + name);
    const int64_t got = drain(data, target);
    ::close(data);
    reply(ctl);
    command(ctl, "QUIT");
    ::close(ctl);
    return got == mib * kMiB;
}

// ---------------------------------------------------------------- cases

using Runner = bool (*)(Job, int64_t);

void runCase(benchmark::State& state, Job job, Runner run, int64_t mib)
{
    if (!world().problem.isEmpty()) {
        state.SkipWithError(world().problem.toStdString().c_str());
        return;
    }
    for (auto _ : state)
        if (!run(job, mib))
            state.SkipWithError("transfer failed");
    finish(state, mib);
}

// One registration per transfer, size and contestant, the contestants of a
// size next to each other.
void registerCases()
{
    const struct {
        const char* job;
        Job kind;
        bool floor;
    } jobs[] = { { "FtpDownload", Job::FtpDownload, true }, { "FtpUpload", Job::FtpUpload, false },
        { "HttpDownload", Job::HttpDownload, true } };
    for (const auto& j : jobs)
        for (int64_t mib : kSizesMiB) {
            const std::pair<const char*, Runner> contestants[]
                = { { "Engine", runEngine }, { "Curl", runCurl }, { "Socket", runSocketCopy } };
            for (const auto& [who, run] : contestants) {
                if (!j.floor && run == runSocketCopy)
                    continue;
                const std::string name = std::string(j.job) + "/" + who + "/" + std::to_string(mib);
                benchmark::RegisterBenchmark(name.c_str(),
                    [kind = j.kind, run = run, mib](benchmark::State& s) { runCase(s, kind, run, mib); })
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(3)
                    ->UseRealTime();
            }
        }
}

// Prints as usual, then the ratios of this run: how many times faster the
// engine was than curl, and how its time compares with the socket copy.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (!r.error_occurred)
                FTimes[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-14s %6s %14s %16s\n", "transfer", "MiB", "curl/engine", "engine/socket");
        for (const char* job : { "FtpDownload", "FtpUpload", "HttpDownload" })
            for (int64_t mib : kSizesMiB) {
                const std::string suffix = "/" + std::to_string(mib) + "/iterations:3/real_time";
                const double engine = time(std::string(job) + "/Engine" + suffix);
                const double curl = time(std::string(job) + "/Curl" + suffix);
                const double socket = time(std::string(job) + "/Socket" + suffix);
                std::printf("%-14s %6lld %14s %16s\n", job, static_cast<long long>(mib),
                    ratio(curl, engine).c_str(), ratio(engine, socket).c_str());
            }
    }

private:
    double time(const std::string& name) const
    {
        const auto it = FTimes.find(name);
        return it == FTimes.end() ? 0 : it->second;
    }
    static std::string ratio(double a, double b)
    {
        if (a <= 0 || b <= 0)
            return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.2fx", a / b);
        return text;
    }
    std::map<std::string, double> FTimes;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* v : { "http_proxy", "HTTP_PROXY", "ftp_proxy", "all_proxy", "ALL_PROXY" })
        qunsetenv(v);
    QApplication app(argc, argv);
    world();
    registerCases();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
