// Servers that stall, trickle, flood or die at each step, and Cancel pressed
// at each step: every transfer ends within its time-out (or soon after the
// click), says why, and leaves the files on both sides as they were.

#include "TransferTestSupport.h"

#include "classlib/Controls.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tt;
using enum TRezovodIzizuduWebCopyProtocol;

namespace {

// Short, so that a stalled step ends quickly. Runs without a cancel set it as their time-out and
// may take 1000 + 1500 = 2500 ms in total.
constexpr int kTimeoutMs = 1000;
// What a step may take beyond its time-out: a few libcurl and event-loop
// passes and the start of the next step.
constexpr qint64 kSlackMs = 1500;

// The two texts differ from each other and from the transferred pattern, so a check on either side
// can tell an untouched file from one replaced by the other side's.
const QByteArray kOldRemote = "the server's good file";
const QByteArray kOldLocal = "the local good file";

// Starts the faulty FTP server with a fixed login and then the caller's switches, which pick the
// step that goes wrong. The caller holds the server through the pointer and must check ok() before
// using its port or folder.
std::unique_ptr<Server> StartFaultFtp(const QStringList& args)
{
    return std::make_unique<Server>(QStringLiteral("tests/fixtures/transfer_fault_ftp.py"),
        QStringList { QStringLiteral("--user"), QStringLiteral("bob:secret"), QStringLiteral("--lifetime"),
            QStringLiteral("30") }
            + args);
}

std::unique_ptr<Server> StartFaultHttp(const QStringList& args = {})
{
    return std::make_unique<Server>(QStringLiteral("tests/fixtures/transfer_fault_http.py"),
        QStringList { QStringLiteral("--lifetime"), QStringLiteral("30") } + args);
}

// Names in a folder other than the ones expected there.
QStringList Strays(const QString& folder, const QStringList& expected)
{
    // Hidden files are listed as well, because temporary upload names begin with a dot and would
    // otherwise go unnoticed. Folders are not reported.
    QStringList out;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (!expected.contains(name))
            out << name;
    return out;
}

// One fault and the result it must lead to. The trailing fields have defaults, so a case that sets
// a late one must spell out those before it: active mode needs cancelAfterMs, uploadSize and
// serverDies written first.
struct FaultCase {
    const char* name;
    bool http;
    QStringList serverArgs;
    TRezovodIzizuduWebCopyProtocol protocol;
    // Remote name (FTP) or path on the server (HTTP).
    const char* remote;
    // The error text the run must report (empty: cancelled, no error).
    const char* errorInfo;
    // Press Cancel this long after the start (-1: never; 0: at the first
    // progress event).
    int cancelAfterMs = -1;
    // Upload size; the stalled STOR needs more than the socket buffers hold.
    qsizetype uploadSize = 300000;
    // The server died: a partial temporary file may stay behind there.
    bool serverDies = false;
    // Active mode: the server is to connect back for the data.
    bool active = false;
};

// Googletest finds this by argument-dependent lookup and prints the case's name in messages
// instead of a dump of the struct's bytes.
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class FaultTest : public ::testing::TestWithParam<FaultCase> { };

// Runs one transfer against one fault and checks three things: the time taken, the error or cancel
// reported, and that both old files are unchanged with no temporary file beside them. The order of
// set-up matters, since the server's port and folder are needed before the item can be filled in.
TEST_P(FaultTest, EndsInTimeSaysWhyAndKeepsBothFiles)
{
    const FaultCase& c = GetParam();
    std::unique_ptr<Server> server = c.http ? StartFaultHttp(c.serverArgs) : StartFaultFtp(c.serverArgs);
    ASSERT_TRUE(server->ok()) << qPrintable(server->error());
    QTemporaryDir local;
    const bool upload = c.protocol == wpFtpUpload;
    const QString remoteName = QString::fromLatin1(c.remote);
    // Both sides hold a good file under the transfer's name.
    if (!c.http)
        WriteFile(server->root(remoteName), kOldRemote);
    WriteFile(local.filePath(QStringLiteral("target.bin")), kOldLocal);
    // Written for downloads too, where it is unused but harmless: the stray check below lists it
    // among the expected names.
    WriteFile(local.filePath(QStringLiteral("source.bin")), Pattern(c.uploadSize));

    TRezovodIzizuduWebCopy copy;
    // A Cancel run keeps the time-out users have, so that only the click can
    // end a stalled step in the time measured from it.
    if (c.cancelAfterMs < 0)
        copy.SetTransferTimeoutMs(kTimeoutMs);
    else
        ASSERT_GE(copy.TransferTimeoutMs(), 30000);
    // The limit is 8 × 1048576 = 8388608 bytes, which the error texts show as 8.39 Mb because they
    // count a megabyte as 1,000,000 bytes.
    copy.SetMaxUnsizedDownload(8 << 20);
    copy.SetFTPPassive(!c.active);
    TRezovodIzizuduWebCopyItem* item = nullptr;
    if (c.http) {
        item = copy.Items()->Add();
        item->SetProtocol(wpHttp);
        item->SetURL(QStringLiteral("http://127.0.0.1:%1%2").arg(server->port()).arg(remoteName));
    } else {
        item = AddFtpItem(copy, c.protocol, *server);
        item->SetURL(upload ? local.filePath(QStringLiteral("source.bin")) : remoteName);
    }
    // Downloads go to target.bin, where the good local file lies. Uploads aim at the remote name,
    // where the good remote file lies. Either way a transfer that wrote straight to its target
    // would damage a file that is checked later.
    if (upload)
        item->SetTargetFilename(remoteName);
    else
        item->SetTargetFilename(QStringLiteral("target.bin"));
    item->SetTargetDir(upload ? QString() : local.path());
    // Overwriting is allowed, so an old file that survives does so because the failed transfer
    // never replaced it, and not because the question was answered with no.
    copy.OnCopyOverWrite = [](TObject*, const QString&, bool& allow) { allow = true; };
    Recorder r(copy);

    QElapsedTimer clock;
    qint64 clickedAt = -1;
    // Presses the button once and notes when. Later calls do nothing, as clickedAt is no longer
    // negative, so the measured time runs from the first click. The clock must be running before
    // this is called.
    auto click = [&] {
        if (clickedAt < 0 && copy.CancelButton()) {
            clickedAt = clock.elapsed();
            QTest::mouseClick(copy.CancelButton(), Qt::LeftButton);
        }
    };
    // The form is the timer's context object, so a dialog that goes away before the time is up
    // takes the pending click with it.
    copy.OnBeforeDialogShow = [&](TObject*, TForm* form) {
        if (c.cancelAfterMs > 0)
            QTimer::singleShot(c.cancelAfterMs, form, click);
    };
    // The click is queued instead of made here, so it reaches the button from the event loop as a
    // user's would, and not from within the progress event. Several events may queue one before
    // the first runs; click ignores the rest.
    copy.OnCopyProgress = [&](TObject*, int, uint64_t size, uint64_t) {
        if (c.cancelAfterMs == 0 && size > 0)
            QTimer::singleShot(0, copy.CancelButton(), click);
    };
    clock.start();
    copy.Execute();
    const qint64 took = clock.elapsed();

    EXPECT_FALSE(item->Success());
    if (c.cancelAfterMs >= 0) {
        // This has to stop the test, since with clickedAt still at -1 the difference below would
        // measure the whole run and mean nothing.
        ASSERT_GE(clickedAt, 0) << "the cancel button was never pressed";
        EXPECT_LT(took - clickedAt, 1000) << "the run went on for " << took - clickedAt << " ms after Cancel";
        EXPECT_TRUE(item->Cancelled());
        EXPECT_TRUE(r.has(QStringLiteral("CopyCancel")));
        EXPECT_TRUE(r.errors().isEmpty()) << qPrintable(r.errors().join(QLatin1Char('\n')));
    } else {
        // Being late is a failure even when the right error comes out, because a step that
        // restarts its time-out could otherwise go on for long.
        EXPECT_LT(took, kTimeoutMs + kSlackMs);
        EXPECT_FALSE(item->Cancelled());
        // HTTP texts carry %1 where the port belongs, known only once the server runs. Using
        // replace leaves texts without the marker as they are, while arg would print a warning for
        // them. The list may also hold other error events, hence contains.
        EXPECT_TRUE(r.errors().contains(
            QString::fromLatin1(c.errorInfo).replace(QStringLiteral("%1"), QString::number(server->port()))))
            << qPrintable(r.errors().join(QLatin1Char('\n')));
    }
    EXPECT_EQ(ReadFile(local.filePath(QStringLiteral("target.bin"))), kOldLocal);
    EXPECT_EQ(
        Strays(local.path(), { QStringLiteral("target.bin"), QStringLiteral("source.bin") }), QStringList {});
    if (!c.http) {
        EXPECT_EQ(ReadFile(server->root(remoteName)), kOldRemote);
        // A dead server cannot carry out a delete, so its partial upload is excused.
        // FtpKilledMidDownload leaves the flag off because a download puts nothing on the server.
        if (!c.serverDies) {
            EXPECT_EQ(Strays(server->root(), { remoteName }), QStringList {});
        }
    }
}

// The number after ErrorInfo follows the step: 6 up to the login or the first answer, 4 while
// reading the source, 5 while writing the target. A trickle such as one byte per second counts as
// a server that stopped answering, although bytes still arrive. The stalled STOR cases send 64 <<
// 20 bytes, 64 MiB, so that the upload cannot simply vanish into buffers and look finished.
INSTANTIATE_TEST_SUITE_P(Steps, FaultTest,
    ::testing::Values(
        FaultCase { "FtpStallAtGreeting", false, { QStringLiteral("--stall"), QStringLiteral("greeting") },
            wpFtpUpload, "f.bin",
            "ErrorInfo 6 Cannot connect to FTP server 127.0.0.1 (the server stopped answering)" },
        FaultCase { "FtpStallAfterLogin", false, { QStringLiteral("--stall"), QStringLiteral("login") },
            wpFtpUpload, "f.bin",
            "ErrorInfo 6 Cannot connect to FTP server 127.0.0.1 (the server stopped answering)" },
        FaultCase { "FtpStallInListData", false, { QStringLiteral("--stall"), QStringLiteral("list") },
            wpFtpList, "*.zip",
            "ErrorInfo 4 Error reading source file *.zip (the server stopped answering)" },
        FaultCase { "FtpStallInRetr", false, { QStringLiteral("--stall"), QStringLiteral("retr") }, wpFtp,
            "f.bin", "ErrorInfo 4 Error reading source file f.bin (the server stopped answering)" },
        FaultCase { "FtpStallInStor", false, { QStringLiteral("--stall"), QStringLiteral("stor") },
            wpFtpUpload, "f.bin",
            "ErrorInfo 5 Error writing to destination file /f.bin (the server stopped answering)", -1,
            64 << 20 },
        FaultCase { "FtpKilledMidUpload", false, { QStringLiteral("--die-after"), QStringLiteral("100000") },
            wpFtpUpload, "f.bin", "ErrorInfo 5 Error writing to destination file /f.bin (connection lost)",
            -1, 4 << 20, true },
        FaultCase { "FtpStallInRetrActiveMode", false, { QStringLiteral("--stall"), QStringLiteral("retr") },
            wpFtp, "f.bin", "ErrorInfo 4 Error reading source file f.bin (the server stopped answering)", -1,
            300000, false, true },
        FaultCase { "FtpKilledMidDownload", false, { QStringLiteral("--die-after"), QStringLiteral("10") },
            wpFtp, "f.bin", "ErrorInfo 4 Error reading source file f.bin (connection lost)" },
        // Downloads of no announced size that never end: bounded by the
        // limit (or a larger listed size), or by the size the transfer claims.
        FaultCase { "FtpFloodUnlisted", false, { QStringLiteral("--flood"), QStringLiteral("--refuse-list") },
            wpFtp, "f.bin",
            "ErrorInfo 4 Error reading source file f.bin (more than 8.39 Mb arrived without an announced "
            "size)" },
        FaultCase { "FtpFloodPastItsListedSize", false, { QStringLiteral("--flood") }, wpFtp, "f.bin",
            "ErrorInfo 4 Error reading source file f.bin (more than 8.39 Mb arrived without an announced "
            "size)" },
        FaultCase { "FtpFloodPastItsAnnouncedSize", false,
            { QStringLiteral("--flood"), QStringLiteral("--refuse-list"), QStringLiteral("--announce"),
                QStringLiteral("1000") },
            wpFtp, "f.bin", "ErrorInfo 4 Error reading source file f.bin (connection lost)" },
        FaultCase { "HttpOneBytePerSecond", true, {}, wpHttp, "/slow/100",
            "ErrorInfo 4 Error reading source file http://127.0.0.1:%1/slow/100 (the server stopped "
            "answering)" },
        FaultCase { "HttpEndlessBody", true, {}, wpHttp, "/endless",
            "ErrorInfo 4 Error reading source file http://127.0.0.1:%1/endless (more than 8.39 Mb arrived "
            "without an announced size)" },
        FaultCase { "HttpNoAnswer", true, {}, wpHttp, "/silent",
            "ErrorInfo 6 Cannot connect to server 127.0.0.1:%1 (the server stopped answering)" },
        FaultCase { "HttpKilledMidDownload", true, {}, wpHttp, "/die/100000",
            "ErrorInfo 4 Error reading source file http://127.0.0.1:%1/die/100000 (connection lost)" },
        FaultCase { "CancelAtConnect", false, { QStringLiteral("--stall"), QStringLiteral("greeting") },
            wpFtpUpload, "f.bin", "", 300 },
        FaultCase { "CancelAtLogin", false, { QStringLiteral("--stall"), QStringLiteral("login") },
            wpFtpUpload, "f.bin", "", 300 },
        FaultCase { "CancelAtListing", false, { QStringLiteral("--stall"), QStringLiteral("list") },
            wpFtpList, "*.zip", "", 300 },
        FaultCase { "CancelInStalledRetr", false, { QStringLiteral("--stall"), QStringLiteral("retr") },
            wpFtp, "f.bin", "", 300 },
        FaultCase { "CancelInStalledStor", false, { QStringLiteral("--stall"), QStringLiteral("stor") },
            wpFtpUpload, "f.bin", "", 300, 64 << 20 },
        FaultCase { "CancelInStalledRetrActiveMode", false,
            { QStringLiteral("--stall"), QStringLiteral("retr") }, wpFtp, "f.bin", "", 300, 300000, false,
            true },
        FaultCase { "CancelAtHttpConnect", true, {}, wpHttp, "/silent", "", 300 },
        FaultCase { "CancelMidUpload", false, { QStringLiteral("--rate"), QStringLiteral("200000") },
            wpFtpUpload, "f.bin", "", 0, 2 << 20 },
        FaultCase { "CancelMidDownload", true, {}, wpHttp, "/slow/100", "", 0 }),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// An HTTP request and the reason it must give for failing. The flag withCa is meaningful along
// with tls, where it decides whether the client is told of the server's own authority.
struct ReasonCase {
    const char* name;
    bool tls;
    bool withCa;
    // Path on the fault server, or a whole address.
    const char* where;
    // The error text after "URLNotFound <url>" (empty: the download works).
    const char* errorInfo;
};

void PrintTo(const ReasonCase& c, std::ostream* os)
{
    *os << c.name;
}

class HttpReasonTest : public ::testing::TestWithParam<ReasonCase> { };

// Not finding an address and not reaching it are told apart.
TEST_P(HttpReasonTest, AFailedRequestSaysWhy)
{
    // The same file name exists on both sides with different text, so reading the local one
    // afterwards shows whether the download took place.
    const ReasonCase& c = GetParam();
    QTemporaryDir certs;
    QTemporaryDir local;
    WriteFile(local.filePath(QStringLiteral("x.bin")), kOldLocal);
    // The server gets the empty certs folder by its switch, and ca.pem is read from there further
    // down. The server therefore has to be up before the client is pointed at that file.
    const std::unique_ptr<Server> server
        = StartFaultHttp(c.tls ? QStringList { QStringLiteral("--tls-dir"), certs.path() } : QStringList {});
    ASSERT_TRUE(server->ok()) << qPrintable(server->error());
    WriteFile(server->root(QStringLiteral("x.bin")), "fresh");
    const QString where = QString::fromLatin1(c.where);
    // An address with "://" is used as it stands. Anything else is a path on the local server,
    // which gets the scheme that fits c.tls and the port the server chose.
    const QString url = where.contains(QLatin1String("://"))
        ? where
        : QStringLiteral("%1://127.0.0.1:%2%3").arg(c.tls ? "https" : "http").arg(server->port()).arg(where);

    TRezovodIzizuduWebCopy copy;
    copy.SetTransferTimeoutMs(2000);
    if (c.withCa)
        copy.SetCAFile(certs.filePath(QStringLiteral("ca.pem")));
    auto* item = copy.Items()->Add();
    item->SetURL(url);
    item->SetTargetDir(local.path());
    item->SetTargetFilename(QStringLiteral("x.bin"));
    copy.OnCopyOverWrite = [](TObject*, const QString&, bool& allow) { allow = true; };
    Recorder r(copy);
    copy.Execute();
    // An empty reason means the download must work and replace the old local file with the served
    // one.
    if (!*c.errorInfo) {
        EXPECT_TRUE(item->Success()) << qPrintable(r.errors().join(QLatin1Char('\n')));
        EXPECT_EQ(ReadFile(local.filePath(QStringLiteral("x.bin"))), QByteArray("fresh"));
        return;
    }
    const QString server6
        = QUrl(url).host() + (QUrl(url).port() > 0 ? QStringLiteral(":%1").arg(QUrl(url).port()) : QString());
    // The whole list is compared, so the order is fixed as well: the address that failed, then the
    // error number, then the text with the reason. One extra event would fail the check.
    EXPECT_EQ(r.errors(),
        (QStringList { QStringLiteral("URLNotFound ") + url, QStringLiteral("Error 6"),
            QStringLiteral("ErrorInfo 6 Cannot connect to server ") + server6 + QLatin1Char(' ')
                + QString::fromLatin1(c.errorInfo) }));
    EXPECT_FALSE(item->Success());
    EXPECT_EQ(ReadFile(local.filePath(QStringLiteral("x.bin"))), kOldLocal);
}

// The first two cases differ in withCa alone, so the authority file is what turns the refusal into
// a success. Names under .invalid are reserved and never registered, which makes the unknown name
// dependable without a network set-up.
INSTANTIATE_TEST_SUITE_P(Causes, HttpReasonTest,
    ::testing::Values(ReasonCase { "CertificateOfItsOwnAuthority", true, false, "/files/x.bin",
                          "(the certificate of 127.0.0.1 is not trusted)" },
        ReasonCase { "AuthorityGivenInTheSettings", true, true, "/files/x.bin", "" },
        ReasonCase { "RedirectToFtp", false, false, "/redirect-ftp", "(redirect refused)" },
        ReasonCase { "RedirectToAFile", false, false, "/redirect-file", "(redirect refused)" },
        ReasonCase { "UnknownName", false, false, "http://no-such-host.invalid/x.bin",
            "(the server name no-such-host.invalid is not known)" }),
    [](const ::testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

// Five gibibytes are 5368709120 bytes, more than 32 bits can hold: cut to 32 bits the total would
// read 1073741824, one gibibyte. The size line divides by 1,000,000 and so shows 5368.71 Mb.
TEST(HttpSizeTest, AFileOfFiveGibibytesReportsFiveGibibytes)
{
    const std::unique_ptr<Server> server = StartFaultHttp();
    ASSERT_TRUE(server->ok()) << qPrintable(server->error());
    QTemporaryDir local;
    TRezovodIzizuduWebCopy copy;
    auto* item = copy.Items()->Add();
    item->SetURL(QStringLiteral("http://127.0.0.1:%1/huge").arg(server->port()));
    item->SetTargetDir(local.path());
    uint64_t total = 0;
    QString sizeLine;
    copy.OnCopyProgress = [&](TObject*, int, uint64_t size, uint64_t totsize) {
        total = totsize;
        sizeLine = copy.ProgressSizeLabel()->text();
        // Cancelling at the first bytes keeps the body from being fetched; the announced total is
        // known by then. The folder must be empty afterwards, hidden files included.
        if (size > 0)
            copy.CancelCopy();
    };
    copy.Execute();
    EXPECT_EQ(total, uint64_t(5) << 30);
    EXPECT_TRUE(sizeLine.endsWith(QStringLiteral(" of 5368.71 Mb"))) << qPrintable(sizeLine);
    EXPECT_TRUE(item->Cancelled());
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList {});
}

} // namespace

namespace {

// An upload goes to a temporary name first and is then renamed, so a refused rename leaves the old
// remote file whole. The first round lets the clean-up succeed, the second refuses that as well,
// and the error text must tell the two outcomes apart.
TEST(FtpRenameTest, ARefusedRenameRemovesTheTemporaryFileOrNamesItWhereThatIsRefusedToo)
{
    for (const bool refuseDelete : { false, true }) {
        QStringList args { QStringLiteral("--refuse-rename") };
        if (refuseDelete)
            args << QStringLiteral("--refuse-delete");
        const std::unique_ptr<Server> server = StartFaultFtp(args);
        ASSERT_TRUE(server->ok()) << qPrintable(server->error());
        QTemporaryDir local;
        WriteFile(server->root(QStringLiteral("f.bin")), kOldRemote);
        WriteFile(local.filePath(QStringLiteral("f.bin")), Pattern(100000));
        TRezovodIzizuduWebCopy copy;
        copy.SetFTPPassive(true);
        auto* item = AddFtpItem(copy, wpFtpUpload, *server);
        item->SetURL(local.filePath(QStringLiteral("f.bin")));
        Recorder r(copy);
        copy.Execute();
        EXPECT_FALSE(item->Success());
        EXPECT_EQ(ReadFile(server->root(QStringLiteral("f.bin"))), kOldRemote);
        const QStringList left = Strays(server->root(), { QStringLiteral("f.bin") });
        if (!refuseDelete) {
            EXPECT_EQ(left, QStringList {});
            EXPECT_EQ(r.errors(),
                (QStringList { QStringLiteral("Error 5"),
                    QStringLiteral(
                        "ErrorInfo 5 Error writing to destination file /f.bin (the server refused to "
                        "rename the uploaded data into place; they were removed)") }));
            continue;
        }
        // The index below needs this to hold, so it ends the test if not. The leftover is complete
        // at 100000 bytes, as the data had arrived before the rename was refused.
        ASSERT_EQ(left.size(), 1);
        EXPECT_EQ(ReadFile(server->root(left[0])), Pattern(100000));
        // The message must carry the leftover's actual name, taken here from the folder, because
        // that name is how a user can find the file and delete it.
        EXPECT_EQ(r.errors(),
            (QStringList { QStringLiteral("Error 5"),
                QStringLiteral("ErrorInfo 5 Error writing to destination file /f.bin (the server "
                               "refused to rename /%1 into place and to remove it; it was left there)")
                    .arg(left[0]) }));
    }
}

} // namespace

namespace {

// Sets a file's modification time `secs` seconds back from now.
void Age(const QString& path, int secs)
{
    // Setting a file time through QFile needs the file to be open. A failed assertion leaves this
    // function but not the calling test, which carries on.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        f.setFileTime(QDateTime::currentDateTime().addSecs(-secs), QFileDevice::FileModificationTime));
}

// The parameter picks how the server lists its folder: false with MLSD, true with MLSD switched
// off, so that file ages must be read from plain LIST lines.
class AbandonedTemporaryTest : public ::testing::TestWithParam<bool> { };

// A server killed mid-upload keeps the partial temporary file, which nobody
// can remove then. Started again on the same folder, the next upload of that
// name removes it once it has clearly been abandoned, and nothing else:
// neither another client's upload in flight, nor temporaries of other names,
// nor names of another pattern.
TEST_P(AbandonedTemporaryTest, TheNextUploadRemovesWhatTheDeadServerLeft)
{
    const bool listOnly = GetParam();
    const QStringList listing = listOnly ? QStringList { QStringLiteral("--no-mlsd") } : QStringList {};
    QTemporaryDir folder;
    QTemporaryDir local;
    const QString source = local.filePath(QStringLiteral("f.bin"));
    WriteFile(folder.filePath(QStringLiteral("f.bin")), kOldRemote);
    WriteFile(source, Pattern(4 << 20));
    // Whether the upload worked, and the errors it reported.
    auto upload = [&](const Server& server) {
        TRezovodIzizuduWebCopy copy;
        copy.SetTransferTimeoutMs(2000);
        copy.SetFTPPassive(true);
        auto* item = AddFtpItem(copy, wpFtpUpload, server);
        item->SetURL(source);
        Recorder r(copy);
        copy.Execute();
        return std::make_pair(item->Success(), r.errors());
    };
    {
        // The block ends this server before the next one starts. Both are given the same folder,
        // which belongs to the test and so keeps its files in between.
        const Server dying(QStringLiteral("tests/fixtures/transfer_fault_ftp.py"),
            QStringList { QStringLiteral("--user"), QStringLiteral("bob:secret"),
                QStringLiteral("--lifetime"), QStringLiteral("30"), QStringLiteral("--die-after"),
                QStringLiteral("100000") }
                + listing,
            folder.path());
        ASSERT_TRUE(dying.ok()) << qPrintable(dying.error());
        EXPECT_FALSE(upload(dying).first);
    }
    const QStringList left = Strays(folder.path(), { QStringLiteral("f.bin") });
    // Exactly one partial file must be there, as it is aged by its name below and its removal is
    // the point of the second upload.
    ASSERT_EQ(left.size(), 1) << "the dead server kept no partial file";
    EXPECT_EQ(ReadFile(folder.filePath(QStringLiteral("f.bin"))), kOldRemote);
    // Its server went down well over an hour ago; the folder meanwhile holds
    // files of others beside it.
    const QString inFlight = QStringLiteral(".f.bin.0badf00d.part");
    const QString otherName = QStringLiteral(".g.bin.0badf00d.part");
    const QString otherPattern = QStringLiteral(".f.bin.notours0.part");
    // 7200 seconds are two hours, which leaves a clear margin over one hour even where a listing
    // gives times to the minute.
    Age(folder.filePath(left[0]), 7200);
    for (const QString& name : { inFlight, otherName, otherPattern })
        WriteFile(folder.filePath(name), "someone else's");
    Age(folder.filePath(otherName), 7200);
    Age(folder.filePath(otherPattern), 7200);

    const Server again(QStringLiteral("tests/fixtures/transfer_fault_ftp.py"),
        QStringList { QStringLiteral("--user"), QStringLiteral("bob:secret"), QStringLiteral("--lifetime"),
            QStringLiteral("30") }
            + listing,
        folder.path());
    ASSERT_TRUE(again.ok()) << qPrintable(again.error());
    const auto [ok, errors] = upload(again);
    EXPECT_TRUE(ok) << qPrintable(errors.join(QLatin1Char('\n')));
    EXPECT_EQ(ReadFile(folder.filePath(QStringLiteral("f.bin"))), Pattern(4 << 20));
    // The leftover is missing from the expected names, so this shows both that it was removed and
    // that the three others were spared.
    QStringList kept = Strays(folder.path(), { QStringLiteral("f.bin") });
    kept.sort();
    QStringList others { inFlight, otherName, otherPattern };
    others.sort();
    EXPECT_EQ(kept, others);
}

INSTANTIATE_TEST_SUITE_P(Listings, AbandonedTemporaryTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ListOnly" : "Mlsd"; });

} // namespace

namespace {

// A listing may name files outside the folder it lists ("../x", "a/b") or
// with a backslash: the multi-file download leaves those names out before
// it counts and fetches, so they are neither fetched, nor counted in the
// file line, nor reported done, nor an error.
TEST(FtpMultiDownloadTest, ListedNamesThatLeaveTheFolderAreLeftOutBeforeCounting)
{
    // The switches add two names to the listing that point out of the folder and into a subfolder.
    // Files exist at both places, so a client that did ask for them would get them and be caught
    // by the checks below.
    const std::unique_ptr<Server> server = StartFaultFtp({ QStringLiteral("--list-also"),
        QStringLiteral("../up.txt"), QStringLiteral("--list-also"), QStringLiteral("a/b.txt") });
    ASSERT_TRUE(server->ok()) << qPrintable(server->error());
    ASSERT_TRUE(QDir().mkpath(server->root(QStringLiteral("m/a"))));
    WriteFile(server->root(QStringLiteral("m/one.txt")), "1");
    WriteFile(server->root(QStringLiteral("m/two.txt")), "22");
    WriteFile(server->root(QStringLiteral("up.txt")), "above");
    WriteFile(server->root(QStringLiteral("m/a/b.txt")), "below");
    // Where the backslash is an ordinary character, this is a single file in m whose name contains
    // one. Its name matches the mask, so the name check alone can keep it out.
    WriteFile(server->root(QStringLiteral("m/..\\evil.txt")), "evil");
    QTemporaryDir local;
    TRezovodIzizuduWebCopy copy;
    auto* down = AddFtpItem(copy, wpMultiFtp, *server);
    // The folder and the mask are divided by a backslash here, and the download still has to find
    // the files in m on the server.
    down->SetURL(QStringLiteral("m\\*.txt"));
    down->SetTargetDir(local.filePath(QStringLiteral("got")));
    Recorder r(copy);
    QStringList lines;
    copy.OnCopyProgress = [&](TObject*, int, uint64_t, uint64_t) {
        // Progress events repeat the same line many times, so each distinct text is kept once. Two
        // files then give two lines.
        const QString line = copy.ProgressFileLabel()->text();
        if (!lines.contains(line))
            lines << line;
    };
    copy.Execute();

    EXPECT_TRUE(down->Success());
    EXPECT_TRUE(r.errors().isEmpty()) << qPrintable(r.errors().join(QLatin1Char('\n')));
    QStringList done;
    // The event's prefix, with its blank, is 17 characters long, so mid(17) leaves the file name.
    for (const QString& e : r.events)
        if (e.startsWith(QStringLiteral("MultiFTPFileDone ")))
            done << e.mid(17);
    done.sort();
    EXPECT_EQ(done, (QStringList { QStringLiteral("one.txt"), QStringLiteral("two.txt") }));
    // Two files of two, whatever order the listing gave.
    ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join(QLatin1Char('\n')));
    for (int n = 1; n <= 2; ++n)
        EXPECT_EQ(lines.filter(QStringLiteral("File : %1 of 2 : ").arg(n)).size(), 1)
            << qPrintable(lines.join(QLatin1Char('\n')));
    // Folders are listed too, so a subfolder made for a/b.txt would show up here even if it stayed
    // empty.
    QStringList got = QDir(local.filePath(QStringLiteral("got")))
                          .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    got.sort();
    EXPECT_EQ(got, (QStringList { QStringLiteral("one.txt"), QStringLiteral("two.txt") }));
    // The target is the subfolder got, so a followed "../up.txt" would have landed here, one level
    // up.
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList {});
    // Two RETR commands for two files show that the unwanted names were never requested, which the
    // local folders alone could not tell.
    EXPECT_EQ(server->count(QStringLiteral("CMD RETR")), 2)
        << qPrintable(server->log().join(QLatin1Char('\n')));
}

} // namespace

namespace {

// A bound of 0 leaves the component's own default in force, so a case names just the bound it is
// about. An empty errorInfo goes with a positive cancelAfterMs.
struct ListingBoundCase {
    const char* name;
    QStringList serverArgs;
    int64_t maxBytes;
    int64_t maxNames;
    int timeLimitMs;
    // What the run must report; empty: cancelled.
    const char* errorInfo;
    // The run must end within this long.
    qint64 withinMs;
    int cancelAfterMs = -1;
};

void PrintTo(const ListingBoundCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListingBoundTest : public ::testing::TestWithParam<ListingBoundCase> { };

// A listing that never ends, at full speed or slowly enough to pass the
// low-speed limit: it ends at its size, its names or its time, with the
// bound in words, or at once on Cancel; no list comes back.
TEST_P(ListingBoundTest, EndlessListingEndsAtItsBoundAndSaysWhich)
{
    const ListingBoundCase& c = GetParam();
    const std::unique_ptr<Server> server
        = StartFaultFtp(QStringList { QStringLiteral("--flood-list") } + c.serverArgs);
    ASSERT_TRUE(server->ok()) << qPrintable(server->error());
    TRezovodIzizuduWebCopy copy;
    copy.SetFTPPassive(true);
    // This time-out guards against silence and low speed. It does not end these listings, since
    // their data keeps coming, so one of the listing bounds has to.
    copy.SetTransferTimeoutMs(kTimeoutMs);
    if (c.maxBytes > 0)
        copy.SetListingMaxBytes(c.maxBytes);
    if (c.maxNames > 0)
        copy.SetListingMaxNames(c.maxNames);
    if (c.timeLimitMs > 0)
        copy.SetListingTimeLimitMs(c.timeLimitMs);
    auto* item = AddFtpItem(copy, wpFtpList, *server);
    item->SetURL(QStringLiteral("*.zip"));
    Recorder r(copy);
    // The click is timed from the moment before the dialog appears and is tied to the form, so it
    // is dropped if the form is gone by then.
    copy.OnBeforeDialogShow = [&](TObject*, TForm* form) {
        if (c.cancelAfterMs > 0)
            QTimer::singleShot(c.cancelAfterMs, form, [&] {
                if (copy.CancelButton())
                    QTest::mouseClick(copy.CancelButton(), Qt::LeftButton);
            });
    };
    QElapsedTimer clock;
    clock.start();
    copy.Execute();
    EXPECT_LT(clock.elapsed(), c.withinMs);
    EXPECT_FALSE(item->Success());
    // The names read before the bound was hit are thrown away, so a caller cannot mistake a
    // cut-off listing for a full one.
    EXPECT_EQ(item->FileList(), nullptr);
    if (c.cancelAfterMs > 0) {
        EXPECT_TRUE(item->Cancelled());
        EXPECT_TRUE(r.errors().isEmpty()) << qPrintable(r.errors().join(QLatin1Char('\n')));
    } else {
        EXPECT_TRUE(r.errors().contains(QString::fromLatin1(c.errorInfo)))
            << qPrintable(r.errors().join(QLatin1Char('\n')));
    }
}

// The size text names both caps whichever was hit, with the changed one in it: 4 << 20 bytes reads
// as 4 MiB, and 20000 as 20,000. The time case turns 2500 ms into "2.5 s" and must end within 2500
// + 1500 = 4000 ms. The cancel case clicks after 300 ms and allows 1000 ms more, hence 1300.
INSTANTIATE_TEST_SUITE_P(Bounds, ListingBoundTest,
    ::testing::Values(ListingBoundCase { "FullSpeedPastTheSizeCap", {}, 4 << 20, 0, 0,
                          "ErrorInfo 4 Error reading source file *.zip (the folder listing of 127.0.0.1 is "
                          "larger than 4 MiB "
                          "or 1,000,000 names)",
                          10000 },
        ListingBoundCase { "FullSpeedPastTheNameCap", { QStringLiteral("--no-mlsd") }, 0, 20000, 0,
            "ErrorInfo 4 Error reading source file *.zip (the folder listing of 127.0.0.1 is larger than 64 "
            "MiB "
            "or 20,000 names)",
            10000 },
        ListingBoundCase { "FullSpeedPastTheDefaultCaps", {}, 0, 0, 0,
            "ErrorInfo 4 Error reading source file *.zip (the folder listing of 127.0.0.1 is larger than 64 "
            "MiB "
            "or 1,000,000 names)",
            25000 },
        // Fast enough for the low-speed limit, never done.
        ListingBoundCase { "SlowPastTheTimeLimit", { QStringLiteral("--list-rate"), QStringLiteral("1500") },
            0, 0, 2500,
            "ErrorInfo 4 Error reading source file *.zip (the folder listing of 127.0.0.1 took longer than "
            "2.5 s)",
            2500 + kSlackMs },
        ListingBoundCase { "CancelDuringTheFlood",
            { QStringLiteral("--list-rate"), QStringLiteral("200000") }, 0, 0, 0, "", 1300, 300 }),
    [](const ::testing::TestParamInfo<ListingBoundCase>& info) { return std::string(info.param.name); });

} // namespace
