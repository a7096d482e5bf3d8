// HTTP items against the fixture server on loopback.

#include "RezovodIzizuduWcLogin.h"
#include "TransferTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tt;
using enum TRezovodIzizuduWebCopyProtocol;
using enum TRezovodIzizuduWebCopyAuthentication;

namespace {

// GoogleTest builds a new fixture for each test, so the server, the copy object and the local
// folder are never shared between tests. Tests that loop over several cases create their own copy
// object per case, so that settings and recorded events don't carry over.
class HttpTest : public ::testing::Test {
protected:
    // Called from the test body rather than from SetUp because some tests need extra server
    // arguments and one needs no server at all. ASSERT_TRUE requires a function returning void, so
    // this can't return the server.
    void start(const QStringList& extra = {})
    {
        server = StartHttp(QStringList { QStringLiteral("--user"), QStringLiteral("bob:secret") } + extra);
        ASSERT_TRUE(server->ok()) << qPrintable(server->error());
    }
    // The login handler is set through a free function and outlives the copy object. Test handlers
    // capture locals by reference, so the handler must be cleared before the next test starts.
    void TearDown() override { SetLoginHandler({}); }
    QString url(const QString& path) const
    {
        // The path goes in last, so a percent sequence inside it is not taken for a placeholder.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server->port()).arg(path);
    }
    TRezovodIzizuduWebCopyItem* get(const QString& path)
    {
        auto* item = copy.Items()->Add();
        item->SetProtocol(wpHttp);
        item->SetURL(url(path));
        item->SetTargetDir(local.path());
        return item;
    }
    std::unique_ptr<Server> server;
    TRezovodIzizuduWebCopy copy;
    QTemporaryDir local;
};

// Checks the saved bytes and also the labels, which are read inside the progress callback. The
// values compared afterwards are those of the last callback.
TEST_F(HttpTest, DownloadWithLengthShowsSizesAndServer)
{
    start();
    WriteFile(server->root(QStringLiteral("data.bin")), Pattern(500000));
    auto* item = get(QStringLiteral("/files/data.bin"));
    // The Recorder installs its own OnCopyProgress, so it has to be created before the test
    // assigns one. In the other order the test's callback would be replaced and maximum would stay
    // -1.
    Recorder r(copy);
    QString sizeLine, fileLine;
    int maximum = -1;
    copy.OnCopyProgress = [&](TObject*, int, uint32_t, uint32_t total) {
        EXPECT_EQ(total, 500000u);
        sizeLine = copy.ProgressSizeLabel()->text();
        fileLine = copy.ProgressFileLabel()->text();
        maximum = copy.ProgressBar()->maximum();
    };
    copy.Execute();
    EXPECT_TRUE(item->Success()) << qPrintable(r.events.join(QLatin1Char('\n')));
    EXPECT_EQ(ReadFile(local.filePath(QStringLiteral("data.bin"))), Pattern(500000));
    // A Kb is 1000 bytes here: 500000 / 1000 gives 500.00, where 1024 would give 488.28.
    EXPECT_EQ(sizeLine, QStringLiteral("Progress : 500.00 Kb of 500.00 Kb"));
    EXPECT_EQ(fileLine, QStringLiteral("File : data.bin from 127.0.0.1:%1").arg(server->port()));
    // With a known total the bar runs to 100, not to the byte count.
    EXPECT_EQ(maximum, 100);
}

// Without a length the total is reported as 0 on every progress call, and the size line drops its
// "of" part.
TEST_F(HttpTest, NoContentLengthGivesAMarqueeAndNoTotal)
{
    start();
    WriteFile(server->root(QStringLiteral("n.bin")), Pattern(300000));
    auto* item = get(QStringLiteral("/nolen/n.bin"));
    item->SetDisplayURL(QStringLiteral("Nice name"));
    QString sizeLine, fileLine;
    // Starts at -1 because 0 is the expected result; a callback that never ran would otherwise
    // pass the check.
    int maximum = -1;
    copy.OnCopyProgress = [&](TObject*, int, uint32_t, uint32_t total) {
        EXPECT_EQ(total, 0u);
        sizeLine = copy.ProgressSizeLabel()->text();
        fileLine = copy.ProgressFileLabel()->text();
        maximum = copy.ProgressBar()->maximum();
    };
    copy.Execute();
    EXPECT_TRUE(item->Success());
    EXPECT_EQ(ReadFile(local.filePath(QStringLiteral("n.bin"))), Pattern(300000));
    // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator instead of a
    // percentage.
    EXPECT_EQ(maximum, 0);
    EXPECT_EQ(sizeLine, QStringLiteral("Progress : 300.00 Kb"));
    // The display URL replaces the file name n.bin on this line, while the file on disk keeps the
    // name from the URL.
    EXPECT_TRUE(fileLine.startsWith(QStringLiteral("File : Nice name from"))) << qPrintable(fileLine);
}

// Each case expects exactly two error events in this order: the bare code, then the code with its
// text. A 404 must not add a URLNotFound event, since the whole list is compared.
TEST_F(HttpTest, StatusErrorsAreReportedWithTheirCode)
{
    start();
    struct Case {
        const char* path;
        int code;
    } cases[] = { { "/files/missing.bin", 404 }, { "/deny/x.bin", 401 }, { "/redirect/missing.bin", 404 } };
    for (const Case& c : cases) {
        TRezovodIzizuduWebCopy run;
        auto* item = run.Items()->Add();
        item->SetURL(url(QString::fromLatin1(c.path)));
        item->SetTargetDir(local.path());
        Recorder r(run);
        run.Execute();
        EXPECT_FALSE(item->Success());
        // One arg call fills every %1, so 404 gives "ErrorInfo 404 Returned http error code 404".
        EXPECT_EQ(r.errors(),
            (QStringList { QStringLiteral("Error %1").arg(c.code),
                QStringLiteral("ErrorInfo %1 Returned http error code %1").arg(c.code) }))
            << c.path;
    }
    // Runs after all cases: a failed status must not leave the server's error page behind as a
    // downloaded file.
    EXPECT_TRUE(QDir(local.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(HttpTest, BasicCredentialsAreSentAndAcceptedWithoutAsking)
{
    start();
    WriteFile(server->root(QStringLiteral("s.txt")), "secret data");
    int asked = 0;
    // Returning false means cancel, so an unexpected prompt would also make the download fail.
    SetLoginHandler([&](const QString&, QString&, QString&) {
        ++asked;
        return false;
    });
    auto* item = get(QStringLiteral("/secure/s.txt"));
    item->SetHTTPUserID(QStringLiteral("bob"));
    item->SetHTTPPassword(QStringLiteral("secret"));
    copy.Execute();
    EXPECT_TRUE(item->Success());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(ReadFile(local.filePath(QStringLiteral("s.txt"))), QByteArray("secret data"));
    // The complete log is compared. A first try without the login, followed by a retry, would add
    // a second line and fail here.
    EXPECT_EQ(server->log(), QStringList { QStringLiteral("GET /secure/s.txt user=bob") });
}

// Each case counts prompts and requests separately. In the second, one request without a login,
// two with wrong answers and one with the right login make 4 requests for 3 prompts. In the third,
// the first request and three wrong answers also make 4, and the fourth prompt is cancelled
// without a further request.
TEST_F(HttpTest, ALoginIsAskedForUntilItWorksOrTheUserCancels)
{
    start();
    WriteFile(server->root(QStringLiteral("s.txt")), "ok");
    struct Case {
        TRezovodIzizuduWebCopyAuthentication mode;
        const char* path;
        int wrongAnswers; // then the right login, or a cancel
        bool cancelAtEnd;
        int asks;
        bool success;
        int requests;
    } cases[] = {
        // waAlways asks before the first request when no login is set.
        { waAlways, "/secure/s.txt", 0, false, 1, true, 1 },
        // waAuto tries first, then asks on every 401.
        { waAuto, "/secure/s.txt", 2, false, 3, true, 4 },
        // A server that refuses every login keeps asking until cancelled.
        { waAuto, "/deny/s.txt", 3, true, 4, false, 4 },
    };
    for (const Case& c : cases) {
        // The cases share one server and its log, so each measures only the lines added since this
        // point.
        const int before = int(server->log().size());
        TRezovodIzizuduWebCopy run;
        auto* item = run.Items()->Add();
        item->SetURL(url(QString::fromLatin1(c.path)));
        item->SetTargetDir(local.path());
        item->SetAuthenticate(c.mode);
        int asks = 0;
        QString caption;
        SetLoginHandler([&](const QString& cap, QString& user, QString& password) {
            ++asks;
            caption = cap;
            // asks has already been raised, so with wrongAnswers 2 the prompts 1 and 2 get the
            // wrong password and prompt 3 gets past this branch.
            if (asks <= c.wrongAnswers) {
                user = QStringLiteral("bob");
                password = QStringLiteral("nope");
                return true;
            }
            if (c.cancelAtEnd)
                return false;
            user = QStringLiteral("bob");
            password = QStringLiteral("secret");
            return true;
        });
        Recorder r(run);
        run.Execute();
        EXPECT_EQ(asks, c.asks) << c.path;
        EXPECT_EQ(item->Success(), c.success) << c.path;
        EXPECT_EQ(int(server->log().size()) - before, c.requests) << c.path;
        EXPECT_EQ(caption, QStringLiteral("Connect to 127.0.0.1:%1").arg(server->port()));
        // Refused logins and a cancelled prompt are not reported as errors; the cancelled case
        // shows only in Success being false.
        EXPECT_TRUE(r.errors().isEmpty()) << qPrintable(r.errors().join(QLatin1Char('\n')));
        // The item keeps its own (empty) login.
        EXPECT_TRUE(item->HTTPPassword().isEmpty());
    }
}

// An equal date counts as not newer: the first round uses the server's own date and must skip the
// file, the second uses one day earlier and must download it.
TEST_F(HttpTest, NewerOnlyUsesLastModified)
{
    // Built in UTC, and serverDate below holds the same clock time, so a result shifted to local
    // time fails the check.
    const QDateTime stamp(QDate(2023, 7, 1), QTime(8, 0, 0), Qt::UTC);
    start({ QStringLiteral("--last-modified"), QString::number(stamp.toSecsSinceEpoch()) });
    WriteFile(server->root(QStringLiteral("v.txt")), "v");
    const TDateTime serverDate = EncodeDate(2023, 7, 1) + EncodeTime(8, 0, 0, 0);
    for (bool newer : { false, true }) {
        TRezovodIzizuduWebCopy run;
        auto* item = run.Items()->Add();
        item->SetURL(url(QStringLiteral("/files/v.txt")));
        // Each round gets its own target folder, so a file from one can't influence the other.
        // Neither folder is created by the test.
        item->SetTargetDir(local.filePath(newer ? QStringLiteral("b") : QStringLiteral("a")));
        item->SetCopyNewerOnly(true);
        item->SetFileDate(newer ? serverDate - 1 : serverDate);
        Recorder r(run);
        run.Execute();
        EXPECT_EQ(item->Success(), newer);
        EXPECT_EQ(item->NoNewVersion(), !newer);
        // The server's date is filled in even when the download is skipped. TDateTime counts in
        // days, so 1e-6 allows less than a tenth of a second.
        EXPECT_NEAR(item->NewFileDate(), serverDate, 1e-6);
        EXPECT_EQ(r.has(QStringLiteral("NoNewFileFound v.txt")), !newer);
    }
}

// Both halves matter: Success stays false for zero bytes, yet the target file exists.
TEST_F(HttpTest, EmptyBodyCreatesTheFileButIsNoSuccess)
{
    start();
    auto* item = get(QStringLiteral("/empty"));
    item->SetTargetFilename(QStringLiteral("empty.out"));
    copy.Execute();
    EXPECT_FALSE(item->Success());
    EXPECT_TRUE(QFileInfo::exists(local.filePath(QStringLiteral("empty.out"))));
}

// The existing file must survive a broken transfer, so its content is checked as well as the
// error.
TEST_F(HttpTest, ACutShortBodyIsAnErrorAndTheOldFileStays)
{
    start();
    WriteFile(server->root(QStringLiteral("d.bin")), Pattern(200000));
    WriteFile(local.filePath(QStringLiteral("d.bin")), "old");
    auto* item = get(QStringLiteral("/drop/d.bin"));
    Recorder r(copy);
    copy.Execute();
    EXPECT_FALSE(item->Success());
    EXPECT_TRUE(r.has(QStringLiteral("Error 4"))) << qPrintable(r.events.join(QLatin1Char('\n')));
    EXPECT_EQ(ReadFile(local.filePath(QStringLiteral("d.bin"))), QByteArray("old"));
    // A partial download left under another name would make this 2.
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files).size(), 1);
}

// The first round refuses and must write nothing. The second allows, but unique names are on, so
// the new content goes to u(1).txt and u.txt keeps its old content.
TEST_F(HttpTest, RefusedOverwriteAndUniqueNames)
{
    start();
    WriteFile(server->root(QStringLiteral("u.txt")), "new");
    WriteFile(local.filePath(QStringLiteral("u.txt")), "old");
    for (bool allow : { false, true }) {
        TRezovodIzizuduWebCopy run;
        run.SetCreateUniqueFilenames(true);
        auto* item = run.Items()->Add();
        item->SetURL(url(QStringLiteral("/files/u.txt")));
        item->SetTargetDir(local.path());
        run.OnCopyOverWrite = [&](TObject*, const QString& target, bool& a) {
            // The question names the original target in both rounds, not the unique name that is
            // used later.
            EXPECT_EQ(target, local.filePath(QStringLiteral("u.txt")));
            a = allow;
        };
        run.Execute();
        EXPECT_EQ(item->Success(), allow);
    }
    EXPECT_EQ(ReadFile(local.filePath(QStringLiteral("u.txt"))), QByteArray("old"));
    EXPECT_EQ(ReadFile(local.filePath(QStringLiteral("u(1).txt"))), QByteArray("new"));
}

// For uploads the target folder is where the file is read from. No target filename is set, so
// send.bin comes from the URL.
TEST_F(HttpTest, UploadsSendTheFileWithTheChosenVerb)
{
    start({ QStringLiteral("--record"), local.filePath(QStringLiteral("recv")) });
    QDir(local.path()).mkdir(QStringLiteral("recv"));
    WriteFile(local.filePath(QStringLiteral("send.bin")), Pattern(250000));
    for (auto verb :
        { TRezovodIzizuduWebCopyHTTPCommand::hcPut, TRezovodIzizuduWebCopyHTTPCommand::hcPost }) {
        TRezovodIzizuduWebCopy run;
        auto* item = run.Items()->Add();
        item->SetProtocol(wpHttpUpload);
        item->SetHTTPCommand(verb);
        item->SetURL(url(QStringLiteral("/upload/send.bin")));
        item->SetTargetDir(local.path());
        Recorder r(run);
        run.Execute();
        EXPECT_TRUE(item->Success()) << qPrintable(r.events.join(QLatin1Char('\n')));
        EXPECT_EQ(ReadFile(local.filePath(QStringLiteral("recv/send.bin"))), Pattern(250000));
        // Removed so that the POST round can't pass on the file stored by the PUT round.
        QFile::remove(local.filePath(QStringLiteral("recv/send.bin")));
    }
    const QStringList log = server->log();
    EXPECT_TRUE(log.contains(QStringLiteral("PUT /upload/send.bin")));
    EXPECT_TRUE(log.contains(QStringLiteral("POST /upload/send.bin")));
    EXPECT_TRUE(log.contains(QStringLiteral("STORED send.bin 250000 application/octet-stream")));
}

// A missing local file fails without any error event, hence the empty list in the second case. A
// refused connection gives Error and ErrorInfo but, unlike a download, no URLNotFound.
TEST_F(HttpTest, UploadFailuresAreReported)
{
    start();
    WriteFile(local.filePath(QStringLiteral("f.bin")), "abc");
    struct Case {
        QString url;
        QString file;
        QStringList errors;
    } cases[] = {
        { url(QStringLiteral("/reject/f.bin")), QStringLiteral("f.bin"),
            { QStringLiteral("Error 403"), QStringLiteral("ErrorInfo 403 Returned http error code 403") } },
        { url(QStringLiteral("/upload/f.bin")), QStringLiteral("absent.bin"), {} },
        { QStringLiteral("http://127.0.0.1:1/upload/f.bin"), QStringLiteral("f.bin"),
            { QStringLiteral("Error 6"),
                QStringLiteral("ErrorInfo 6 Cannot connect to server 127.0.0.1:1 (the server refused the "
                               "connection)") } },
    };
    for (const Case& c : cases) {
        TRezovodIzizuduWebCopy run;
        auto* item = run.Items()->Add();
        item->SetProtocol(wpHttpUpload);
        item->SetURL(c.url);
        item->SetTargetDir(local.path());
        // The target filename overrides the name in the URL as the local file to send, which is
        // why absent.bin fails although the URL ends in f.bin.
        item->SetTargetFilename(c.file);
        Recorder r(run);
        run.Execute();
        EXPECT_FALSE(item->Success()) << qPrintable(c.url);
        EXPECT_EQ(r.errors(), c.errors) << qPrintable(c.url);
    }
}

// The fixture server plays the proxy here. Its log must show the login as proxyuser and no plain
// user entry.
TEST_F(HttpTest, TheProxyLoginGoesToTheProxyOnly)
{
    start();
    WriteFile(server->root(QStringLiteral("p.txt")), "via proxy");
    copy.SetProxy(QStringLiteral("127.0.0.1:%1").arg(server->port()));
    copy.SetProxyUserID(QStringLiteral("pu"));
    copy.SetProxyPassword(QStringLiteral("ppw"));
    // get() is not used because it would address the loopback server directly.
    auto* item = copy.Items()->Add();
    // A host that only the proxy can reach.
    item->SetURL(QStringLiteral("http://files.example.invalid/files/p.txt"));
    item->SetTargetDir(local.path());
    QString fileLine;
    copy.OnCopyProgress
        = [&](TObject*, int, uint32_t, uint32_t) { fileLine = copy.ProgressFileLabel()->text(); };
    copy.Execute();
    EXPECT_TRUE(item->Success());
    EXPECT_EQ(ReadFile(local.filePath(QStringLiteral("p.txt"))), QByteArray("via proxy"));
    EXPECT_EQ(server->log(), QStringList { QStringLiteral("GET /files/p.txt proxyuser=pu") });
    // The label names the host from the URL, not the proxy that the connection goes to.
    EXPECT_EQ(fileLine, QStringLiteral("File : p.txt from files.example.invalid"));
}

// No server is started. The test relies on nothing listening on port 1 of loopback, so that the
// connection is refused at once.
TEST_F(HttpTest, UnreachableServerIsNotFoundAndSaysWhy)
{
    TRezovodIzizuduWebCopy run;
    auto* item = run.Items()->Add();
    item->SetURL(QStringLiteral("http://127.0.0.1:1/x.bin"));
    item->SetTargetDir(local.path());
    Recorder r(run);
    run.Execute();
    EXPECT_FALSE(item->Success());
    EXPECT_EQ(r.errors(),
        (QStringList { QStringLiteral("URLNotFound http://127.0.0.1:1/x.bin"), QStringLiteral("Error 6"),
            QStringLiteral("ErrorInfo 6 Cannot connect to server 127.0.0.1:1 (the server refused the "
                           "connection)") }));
}

} // namespace
