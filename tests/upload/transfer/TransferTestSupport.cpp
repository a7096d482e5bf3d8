/*
 * Starts fixture servers, produces repeatable test data and turns the engine's callbacks into text
 * that tests can compare. A server gets a root folder and a log file; tests put files under the
 * root, run a transfer and read the log back to see which requests arrived. A Recorder takes over
 * the callbacks of one copy object and must be attached before the transfer runs. SmallDisk offers
 * a tiny file system for running out of space, which needs root rights.
 */
#include "TransferTestSupport.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <unistd.h>

namespace tt {

namespace {
// Test servers are on loopback; a proxy from the environment must not stand
// between them and the engine.
const bool kNoProxy = [] {
    // Runs once during static initialisation. Both spellings are cleared because environment names
    // are case-sensitive.
    for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "ftp_proxy", "FTP_PROXY",
                          "all_proxy", "ALL_PROXY"})
        qunsetenv(v);
    return true;
}();
} // namespace

// The seed is fixed, so a test can call this again to get the expected bytes, and a shorter
// pattern is the start of a longer one. The seed must not be 0, or every byte would be 0.
QByteArray Pattern(qsizetype size)
{
    QByteArray b(size, Qt::Uninitialized);
    uint32_t x = 2463534242u;
    for (qsizetype i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b[i] = char(x & 0xFF);
    }
    return b;
}

// Replaces existing content but does not create missing folders.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
}

// A missing file and an empty one both give an empty array, so a test that cares must check for
// existence itself.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// FRootPath is initialised from FRoot, so FRoot has to be declared before it in the class.
Server::Server(const QString& script, QStringList args, const QString& root)
    : FRootPath(root.isEmpty() ? FRoot.path() : root)
{
    (void)kNoProxy;
    FLog = FLogDir.filePath(QStringLiteral("server.log"));
    args << QStringLiteral("--root") << FRootPath << QStringLiteral("--log") << FLog;
    FServer = std::make_unique<kelvotest::FixtureServer>(kelvotest::sourcePath(script), args);
}

QString Server::error() const
{
    return FServer ? FServer->errorText() : QStringLiteral("not started");
}

QStringList Server::log() const
{
    // Read afresh on each call. Skipping empty parts drops the piece after the last newline, so
    // "a\nb\n" counts as two lines.
    return QString::fromUtf8(ReadFile(FLog)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int Server::count(const QString& prefix) const
{
    int n = 0;
    // Matches by prefix, so "GET /a" also counts a line starting "GET /ab".
    for (const QString& l : log())
        n += l.startsWith(prefix) ? 1 : 0;
    return n;
}

// Returns without checking that the server came up; callers test ok() first, as with StartHttp.
std::unique_ptr<Server> StartFtp(const QStringList& extra)
{
    QStringList args{QStringLiteral("--user"), QStringLiteral("bob:secret"), QStringLiteral("--user"),
                     QStringLiteral("eve:other")};
    return std::make_unique<Server>(QStringLiteral("tests/fixtures/ftp_server.py"), args + extra);
}

std::unique_ptr<Server> StartHttp(const QStringList& extra)
{
    return std::make_unique<Server>(QStringLiteral("tests/fixtures/http_server.py"), extra);
}

// The callbacks keep a pointer to this Recorder, so it must stay alive and in place while the copy
// object can still call them. Handlers set earlier on the same events are replaced.
Recorder::Recorder(TRezovodIzizuduWebCopy& c)
{
    auto add = [this](const QString& s) { events << s; };
    c.OnBeforeDialogShow = [add](TObject*, TForm*) { add(QStringLiteral("BeforeDialogShow")); };
    c.OnFileStart = [add](TObject*, int i) { add(QStringLiteral("FileStart %1").arg(i)); };
    c.OnFileDone = [add](TObject*, int i) { add(QStringLiteral("FileDone %1").arg(i)); };
    c.OnCopyDone = [add](TObject*) { add(QStringLiteral("CopyDone")); };
    c.OnCopyCancel = [add](TObject*) { add(QStringLiteral("CopyCancel")); };
    // Only counted, so that the event list doesn't depend on how many chunks a transfer takes.
    c.OnCopyProgress = [this](TObject*, int, uint32_t, uint32_t) { ++progressCalls; };
    c.OnError = [add](TObject*, int code) { add(QStringLiteral("Error %1").arg(code)); };
    c.OnErrorInfo = [add](TObject*, int code, const QString& info) {
        add(QStringLiteral("ErrorInfo %1 %2").arg(code).arg(info));
    };
    c.OnConnectError = [add](TObject*) { add(QStringLiteral("ConnectError")); };
    c.OnURLNotFound = [add](TObject*, const QString& url) { add(QStringLiteral("URLNotFound ") + url); };
    c.OnNoNewFileFound = [add](TObject*, const QString& f, TDateTime, TDateTime) {
        add(QStringLiteral("NoNewFileFound ") + f);
    };
    c.OnMultiFTPFileDone = [add](TObject*, const QString& f) { add(QStringLiteral("MultiFTPFileDone ") + f); };
    c.OnRemovedFile = [add](TObject*, int i) { add(QStringLiteral("RemovedFile %1").arg(i)); };
    c.OnRemovedFileFailed = [add](TObject*, int i) { add(QStringLiteral("RemovedFileFailed %1").arg(i)); };
}

QStringList Recorder::errors() const
{
    QStringList out;
    // The prefix "Error" also catches ErrorInfo entries. Cancelled copies and NoNewFileFound are
    // not treated as errors.
    for (const QString& e : events)
        if (e.startsWith(QLatin1String("Error")) || e.startsWith(QLatin1String("URLNotFound")) ||
            e.startsWith(QLatin1String("ConnectError")))
            out << e;
    return out;
}

SmallDisk::SmallDisk()
{
    // Mounting needs root; otherwise the folder stays an ordinary one without the 64k limit.
    if (geteuid() != 0)
        return;
    const QByteArray cmd = "mount -t tmpfs -o size=64k tmpfs " + FDir.path().toLocal8Bit() + " 2>/dev/null";
    FMounted = std::system(cmd.constData()) == 0;
}

SmallDisk::~SmallDisk()
{
    // Unmounts in the destructor body, while FDir still exists; members are destroyed only
    // afterwards.
    if (FMounted)
        std::system(("umount " + FDir.path().toLocal8Bit()).constData());
}

QStringList SmallDisk::files() const
{
    // Hidden files are included so that a leftover with a leading dot is seen too.
    return QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden);
}

// Sets only the connection and login; the caller adds the file names and folders through the
// returned item.
TRezovodIzizuduWebCopyItem* AddFtpItem(TRezovodIzizuduWebCopy& copy, TRezovodIzizuduWebCopyProtocol protocol,
                                       const Server& server, const QString& user, const QString& password)
{
    TRezovodIzizuduWebCopyItem* item = copy.Items()->Add();
    item->SetProtocol(protocol);
    item->SetFTPHost(QStringLiteral("127.0.0.1"));
    item->SetFTPPort(server.port());
    item->SetFTPUserID(user);
    item->SetFTPPassword(password);
    return item;
}

} // namespace tt
