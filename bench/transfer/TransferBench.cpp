// Loopback transfers of 16 MiB, 256 MiB and 1 GiB against fast servers the
// benchmark starts itself (Debian's vsftpd and nginx, each with its own
// configuration on a free high port): the engine, the curl command line, and
// a plain socket copy (the floor: one blocking loop moving 1 MiB blocks
// between the file and the data connection). Every case moves the same file
// to the same name in the same folder, replacing a file of the same size, in
// memory (/dev/shm where there is one), so disk write-back does not fall on
// whichever case runs next. The contestants of a size take turns over
// several rounds (--rounds=N, 5 by default), and at the end a table gives
// their medians and the ratios of the medians; counters carry throughput and
// the peak resident memory of the process that moved the data (this one for
// the engine and the socket copy, curl's own for curl), which must stay flat
// as the files grow.
//
// On a machine shared with other work, pin it (and the servers it starts,
// which inherit the mask) to cores of its own:
//   taskset -c 4-7 build/bench/bin/bench_transfer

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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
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

// The peak resident memory of the process that moved the data, per case:
// this process's since the case began (the kernel's high-water mark is
// reset at its start), or the curl process's own (read from its status
// while it runs: a forked child's resource usage counts the parent's pages).
void resetPeakRss()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double highWaterMiB(const QString& Process)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(Process));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double gCurlPeakMiB = 0;

double peakRssMiB(bool OfCurl)
{
    return OfCurl ? std::exchange(gCurlPeakMiB, 0) : highWaterMiB(QStringLiteral("self"));
}

// Processor time of this process (all its threads) and of its ended
// children (the curl processes), in ms. The servers are never waited for
// before the end, so they do not count.
double cpuMs()
{
    double total = 0;
    for (const int who : { RUSAGE_SELF, RUSAGE_CHILDREN }) {
        rusage u {};
        getrusage(who, &u);
        for (const timeval& t : { u.ru_utime, u.ru_stime })
            total += double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0;
    }
    return total;
}

void finish(benchmark::State& state, int64_t mib, double cpu, bool inChildren)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * mib * kMiB);
    state.counters["peak_rss_mib"] = peakRssMiB(inChildren);
    // What the contestant's threads or process spent, per transfer.
    state.counters["cpu_ms"] = cpu / double(std::max<int64_t>(1, int64_t(state.iterations())));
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
    const QString pid = QString::number(p.processId());
    do
        gCurlPeakMiB = std::max(gCurlPeakMiB, highWaterMiB(pid));
    while (!p.waitForFinished(2));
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

// Sends the file down the socket, 1 MiB at a time.
int64_t pour(const QString& path, int out)
{
    const int in = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    std::vector<char> buf(kMiB);
    int64_t total = 0;
    ssize_t n;
    while (in >= 0 && (n = ::read(in, buf.data(), buf.size())) > 0) {
        for (ssize_t sent = 0, k; sent < n; sent += k)
            if ((k = ::write(out, buf.data() + sent, size_t(n - sent))) <= 0)
                return -1;
        total += n;
    }
    if (in >= 0)
        ::close(in);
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
    int64_t got = 0;
    if (job == Job::FtpUpload) {
        command(ctl, "STOR up-out.bin");
        got = pour(QDir(world().local).filePath(QStringLiteral("up") + sizedName(mib)), data);
    } else {
        command(ctl, "RETR " + name);
        got = drain(data, target);
    }
    ::close(data);
    if (reply(ctl).rfind("226", 0) != 0)
        return false;
    command(ctl, "QUIT");
    ::close(ctl);
    return got == mib * kMiB;
}

// ---------------------------------------------------------------- cases

using Runner = bool (*)(Job, int64_t);

const struct {
    const char* Name;
    Job Kind;
} kJobs[] = { { "FtpDownload", Job::FtpDownload }, { "FtpUpload", Job::FtpUpload },
    { "HttpDownload", Job::HttpDownload } };

const std::pair<const char*, Runner> kContestants[]
    = { { "Engine", runEngine }, { "Curl", runCurl }, { "Socket", runSocketCopy } };

// How many rounds each size runs; --rounds=N on the command line.
int gRounds = 5;

// Every case replaces a file of its own size: the first case of a size must
// not pay for freeing the larger file the previous size left under the name.
// A copy, not a link: replacing a file truncates it in place.
void primeTarget(const QString& path, int64_t mib)
{
    if (QFileInfo(path).size() == mib * kMiB)
        return;
    QFile::remove(path);
    QFile::copy(QDir(world().root).filePath(sizedName(mib)), path);
}

void runCase(benchmark::State& state, Job job, Runner run, int64_t mib)
{
    if (!world().problem.isEmpty()) {
        state.SkipWithError(world().problem.toStdString().c_str());
        return;
    }
    primeTarget(
        QDir(job == Job::FtpUpload ? world().root : world().local)
            .filePath(job == Job::FtpUpload ? QStringLiteral("up-out.bin") : QStringLiteral("out.bin")),
        mib);
    double cpu = 0;
    resetPeakRss();
    for (auto _ : state) {
        const double before = cpuMs();
        if (!run(job, mib))
            state.SkipWithError("transfer failed");
        cpu += cpuMs() - before;
    }
    finish(state, mib, cpu, run == runCurl);
}

// One transfer per case. A machine shared with other work drifts over a
// run, so the contestants take turns: every round runs each of them once,
// the one that starts a round changing from round to round, and the table
// compares medians over the rounds.
void registerCases()
{
    for (const auto& j : kJobs)
        for (int64_t mib : kSizesMiB)
            for (int round = 0; round < gRounds; ++round) {
                std::vector<std::pair<const char*, Runner>> order(
                    std::begin(kContestants), std::end(kContestants));
                std::rotate(order.begin(), order.begin() + round % order.size(), order.end());
                for (const auto& [who, run] : order) {
                    const std::string name = std::string(j.Name) + "/" + std::to_string(mib) + "/" + who
                        + "/round:" + std::to_string(round + 1);
                    benchmark::RegisterBenchmark(name.c_str(),
                        [kind = j.Kind, run = run, mib](benchmark::State& s) { runCase(s, kind, run, mib); })
                        ->Unit(benchmark::kMillisecond)
                        ->Iterations(1)
                        ->UseRealTime();
                }
            }
}

// Prints as usual, then per transfer and size the median time of each
// contestant over the rounds and the ratios of those medians: how many times
// faster the engine was than curl, and how its time compares with the socket
// copy; the spread of the per-round ratio follows in brackets.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            // "Job/MiB/Who/round:N/iterations:1/real_time"
            const std::string name = r.benchmark_name();
            const size_t round = name.find("/round:");
            const size_t who = name.rfind('/', round - 1);
            const std::string key = name.substr(0, who);
            const int n = std::atoi(name.c_str() + round + 7);
            FTimes[key][name.substr(who + 1, round - who - 1)][n] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nmedians of %d rounds (ms); ratios of the medians [lowest..highest round]\n", gRounds);
        std::printf("%-13s %5s %9s %9s %9s  %-22s %-22s\n", "transfer", "MiB", "engine", "curl", "socket",
            "curl/engine", "engine/socket");
        for (const auto& j : kJobs)
            for (int64_t mib : kSizesMiB) {
                const std::string key = std::string(j.Name) + "/" + std::to_string(mib);
                const auto& times = FTimes[key];
                const double engine = median(times, "Engine");
                const double curl = median(times, "Curl");
                const double socket = median(times, "Socket");
                std::printf("%-13s %5lld %9s %9s %9s  %-22s %-22s\n", j.Name, static_cast<long long>(mib),
                    ms(engine).c_str(), ms(curl).c_str(), ms(socket).c_str(),
                    ratio(curl, engine, spread(times, "Curl", "Engine")).c_str(),
                    ratio(engine, socket, spread(times, "Engine", "Socket")).c_str());
            }
    }

private:
    using Rounds = std::map<int, double>;
    using Contestants = std::map<std::string, Rounds>;

    static double median(const Contestants& times, const std::string& who)
    {
        const auto it = times.find(who);
        if (it == times.end() || it->second.empty())
            return 0;
        std::vector<double> v;
        for (const auto& [round, t] : it->second)
            v.push_back(t);
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    // The lowest and highest ratio a/b among the rounds both finished.
    static std::pair<double, double> spread(
        const Contestants& times, const std::string& a, const std::string& b)
    {
        const auto ia = times.find(a);
        const auto ib = times.find(b);
        std::pair<double, double> out { 0, 0 };
        if (ia == times.end() || ib == times.end())
            return out;
        for (const auto& [round, ta] : ia->second) {
            const auto tb = ib->second.find(round);
            if (tb == ib->second.end() || ta <= 0 || tb->second <= 0)
                continue;
            const double r = ta / tb->second;
            out.first = out.first == 0 ? r : std::min(out.first, r);
            out.second = std::max(out.second, r);
        }
        return out;
    }
    static std::string ms(double t)
    {
        if (t <= 0)
            return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", t);
        return text;
    }
    static std::string ratio(double a, double b, std::pair<double, double> range)
    {
        if (a <= 0 || b <= 0)
            return "-";
        char text[64];
        std::snprintf(text, sizeof text, "%.2fx [%.2f..%.2f]", a / b, range.first, range.second);
        return text;
    }
    std::map<std::string, Contestants> FTimes;
};

// Takes --rounds=N out of the arguments before the benchmark library sees them.
void readRounds(int& argc, char** argv)
{
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--rounds=", 0) == 0)
            gRounds = std::max(1, std::atoi(arg.c_str() + 9));
        else
            argv[out++] = argv[i];
    }
    argc = out;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* v : { "http_proxy", "HTTP_PROXY", "ftp_proxy", "all_proxy", "ALL_PROXY" })
        qunsetenv(v);
    readRounds(argc, argv);
    QApplication app(argc, argv);
    world();
    registerCases();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
