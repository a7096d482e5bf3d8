// FTP items against a real pyftpdlib server on loopback.

#include "TransferTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <iostream>
#include <utility>

using namespace tt;
using enum TRezovodIzizuduWebCopyProtocol;

namespace {

// Shared ground for the FTP tests. A test calls start() first, queues items with add(), then runs
// copy.Execute() and checks the items, the server's log and the files on both sides. Members are
// destroyed in reverse order, so copy goes before the server it talked to.
class FtpTest : public ::testing::Test {
protected:
    // Replaces the server on every call, so a test that loops over cases gets a new root folder
    // and a log that counts from zero each time. It returns void because the ASSERT macros need
    // that.
    void start(const QStringList& extra = {})
    {
        server = StartFtp(extra);
        ASSERT_TRUE(server->ok()) << qPrintable(server->error());
    }
    // Dereferences server, so start() must have run before. The default login is the one the test
    // server knows; tests of refused logins pass another user or password.
    TRezovodIzizuduWebCopyItem* add(TRezovodIzizuduWebCopyProtocol p,
        const QString& user = QStringLiteral("bob"), const QString& password = QStringLiteral("secret"))
    {
        return AddFtpItem(copy, p, *server, user, password);
    }
    // Empty until start() or the test itself fills it.
    std::unique_ptr<Server> server;
    TRezovodIzizuduWebCopy copy;
    QTemporaryDir local;
};

// The parameter is the passive setting: true for passive data connections, false for active ones.
class FtpModeTest : public FtpTest, public ::testing::WithParamInterface<bool> { };

// Both items run in one Execute(): the download fetches the very file the upload stored just
// before, so the order in which they are added matters. The remote name holds a space to show that
// names pass through unsplit.
TEST_P(FtpModeTest, UploadThenDownloadGivesTheSameBytes)
{
    start();
    copy.SetFTPPassive(GetParam());
    const QByteArray data = Pattern(700000);
    WriteFile(local.filePath(QStringLiteral("up.bin")), data);
    // Only the server's target folder is made beforehand. The local "down" folder is left for the
    // download to create.
    QDir(server->root()).mkdir(QStringLiteral("in"));

    auto* up = add(wpFtpUpload);
    up->SetURL(local.filePath(QStringLiteral("up.bin")));
    up->SetTargetDir(QStringLiteral("in"));
    up->SetTargetFilename(QStringLiteral("stored name.bin"));
    auto* down = add(wpFtp);
    down->SetURL(QStringLiteral("in/stored name.bin"));
    down->SetTargetDir(local.filePath(QStringLiteral("down")));
    Recorder r(copy);
    QStringList fileLines;
    // Set after the Recorder, so this is the handler in place during the run. It bumps the
    // recorder's counter itself and reads the file label inside the callback, since the text
    // changes from item to item and only the last one would be left after Execute().
    copy.OnCopyProgress = [&](TObject*, int, uint32_t, uint32_t) {
        ++r.progressCalls;
        fileLines << copy.ProgressFileLabel()->text();
    };
    copy.Execute();

    EXPECT_TRUE(r.errors().isEmpty()) << qPrintable(r.errors().join(QLatin1Char('\n')));
    EXPECT_TRUE(up->Success()) << qPrintable(server->log().join(QLatin1Char('\n')));
    EXPECT_TRUE(down->Success());
    EXPECT_EQ(ReadFile(server->root(QStringLiteral("in/stored name.bin"))), data);
    EXPECT_EQ(ReadFile(local.filePath(QStringLiteral("down/stored name.bin"))), data);
    EXPECT_GE(r.progressCalls, 2);
    // The two lines show how the label is built: the item's position and the total, the bare file
    // name without its folder, and "to" or "from" with the host. An upload shows the local source
    // name, up.bin, not the name it is stored under.
    EXPECT_TRUE(fileLines.contains(QStringLiteral("File : 1 of 2 : up.bin to 127.0.0.1")));
    EXPECT_TRUE(fileLines.contains(QStringLiteral("File : 2 of 2 : stored name.bin from 127.0.0.1")));
    // Either the extended command or its older form is accepted for a mode, as both open the same
    // kind of data connection. What counts is that the chosen mode was used and the other never:
    // with true, passive must be above 0 and active must be 0.
    const int passive = server->count(QStringLiteral("CMD EPSV")) + server->count(QStringLiteral("CMD PASV"));
    const int active = server->count(QStringLiteral("CMD EPRT")) + server->count(QStringLiteral("CMD PORT"));
    EXPECT_EQ(passive > 0, GetParam());
    EXPECT_EQ(active > 0, !GetParam());
}

INSTANTIATE_TEST_SUITE_P(PassiveAndActive, FtpModeTest, ::testing::Values(true, false));

// Two uploads run one after the other, and the number of CONNECT lines in the server's log tells
// whether the second reused the first one's connection. A different user or password must lead to
// a new connection, even where the server then refuses it.
TEST_F(FtpTest, ConsecutiveItemsOfOneLoginShareTheirConnection)
{
    WriteFile(local.filePath(QStringLiteral("a.bin")), Pattern(1000));
    // "bo" + "bsecret" spells the same text as "bob" + "secret": still
    // another login, which the server does not know.
    struct Case {
        const char* secondUser;
        const char* secondPassword;
        // Expected connections for both items together: 1 when the login is shared, 2 when the
        // second item has to log in anew.
        int connects;
        bool secondOk;
    } cases[] = { { "bob", "secret", 1, true }, { "bob", "wrong", 2, false }, { "bo", "bsecret", 2, false } };
    for (const Case& c : cases) {
        start();
        // A separate object for each case, so the items of one case do not pile up in the next.
        TRezovodIzizuduWebCopy run;
        // The first pair is the known login in every case; only the second comes from the table.
        for (const auto& [user, pw] :
            { std::pair { "bob", "secret" }, std::pair { c.secondUser, c.secondPassword } }) {
            auto* item
                = AddFtpItem(run, wpFtpUpload, *server, QString::fromLatin1(user), QString::fromLatin1(pw));
            item->SetURL(local.filePath(QStringLiteral("a.bin")));
        }
        Recorder r(run);
        run.Execute();
        EXPECT_EQ(server->count(QStringLiteral("CONNECT")), c.connects)
            << c.secondUser << ' ' << c.secondPassword;
        EXPECT_TRUE(run.Items()->Items(0)->Success());
        EXPECT_EQ(run.Items()->Items(1)->Success(), c.secondOk);
        if (!c.secondOk) {
            // Compares the whole list, so a refused login must give exactly one error code and one
            // line of detail, in that order, and the first item must add none.
            EXPECT_EQ(r.errors(),
                (QStringList { QStringLiteral("Error 6"),
                    QStringLiteral("ErrorInfo 6 Cannot connect to FTP server 127.0.0.1 "
                                   "(login refused)") }));
        }
    }
}

// User, password and host are the same for both items and only the port differs, so a connection
// looked up without its port would send the second file to the first server.
TEST_F(FtpTest, SameLoginOnAnotherPortGetsItsOwnConnection)
{
    WriteFile(local.filePath(QStringLiteral("a.bin")), Pattern(1000));
    start();
    const std::unique_ptr<Server> other = StartFtp();
    ASSERT_TRUE(other->ok()) << qPrintable(other->error());
    TRezovodIzizuduWebCopy run;
    for (const Server* s : { server.get(), other.get() }) {
        auto* item = AddFtpItem(run, wpFtpUpload, *s);
        item->SetURL(local.filePath(QStringLiteral("a.bin")));
    }
    run.Execute();
    EXPECT_TRUE(run.Items()->Items(0)->Success());
    EXPECT_TRUE(run.Items()->Items(1)->Success());
    // The second server must have seen a connection of its own and hold the file in its own root.
    // Success() alone would also be true if both uploads had landed on the first server.
    EXPECT_EQ(other->count(QStringLiteral("CONNECT")), 1);
    EXPECT_EQ(ReadFile(other->root(QStringLiteral("a.bin"))), Pattern(1000));
}

// The second item never runs, but its login still decides whether the first one's connection is
// kept. The test looks at the number of QUIT commands at two moments: when the first item is done
// and after the whole run.
TEST_F(FtpTest, KeepConnectionFlagHoldsBeforeAnInactiveItemOfTheSameLogin)
{
    WriteFile(local.filePath(QStringLiteral("a.bin")), Pattern(10));
    for (bool sameLogin : { true, false }) {
        start();
        TRezovodIzizuduWebCopy run;
        auto* first = AddFtpItem(run, wpFtpUpload, *server);
        first->SetURL(local.filePath(QStringLiteral("a.bin")));
        auto* second
            = AddFtpItem(run, wpFtpUpload, *server, sameLogin ? QStringLiteral("bob") : QStringLiteral("eve"),
                sameLogin ? QStringLiteral("secret") : QStringLiteral("other"));
        second->SetActive(false);
        // Starts at -1, which matches neither expected value, so the check also fails if
        // OnFileDone never fires.
        int quitsAtDone = -1;
        run.OnFileDone = [&](TObject*, int) { quitsAtDone = server->count(QStringLiteral("CMD QUIT")); };
        run.Execute();
        EXPECT_TRUE(first->Success());
        // Kept: still open after the item, ended with the run.
        EXPECT_EQ(quitsAtDone, sameLogin ? 0 : 1);
        // In both cases the connection is closed exactly once. With another login the QUIT comes
        // before OnFileDone, with the same login only when the run ends.
        EXPECT_EQ(server->count(QStringLiteral("CMD QUIT")), 1);
    }
}

// Folder "a" exists on the server while "b" and "c" do not, so the upload has to enter the first
// and create the other two one by one. The backslashes in the target folder must be taken as
// separators.
TEST_F(FtpTest, UploadCreatesMissingFoldersPartByPart)
{
    start();
    QDir(server->root()).mkdir(QStringLiteral("a"));
    WriteFile(local.filePath(QStringLiteral("p.zip")), Pattern(5000));
    // Two uploads over one kept connection: the second resolves the same
    // relative folder because the first went back where it started.
    for (int i = 0; i < 2; ++i) {
        auto* item = add(wpFtpUpload);
        item->SetURL(local.filePath(QStringLiteral("p.zip")));
        item->SetTargetDir(QStringLiteral("a\\b\\c"));
        item->SetTargetFilename(QStringLiteral("p%1.zip").arg(i));
    }
    Recorder r(copy);
    copy.Execute();
    EXPECT_TRUE(r.errors().isEmpty()) << qPrintable(r.errors().join(QLatin1Char('\n')));
    EXPECT_EQ(ReadFile(server->root(QStringLiteral("a/b/c/p0.zip"))), Pattern(5000));
    EXPECT_EQ(ReadFile(server->root(QStringLiteral("a/b/c/p1.zip"))), Pattern(5000));
    // log().count() matches whole lines, so "/a/b" does not also count "/a/b/c". server->count()
    // matches the command without its argument, which gives the total of 2: no attempt to create
    // "/a", and none at all by the second upload, which finds the folders in place.
    EXPECT_EQ(server->log().count(QStringLiteral("CMD MKD /a/b")), 1);
    EXPECT_EQ(server->log().count(QStringLiteral("CMD MKD /a/b/c")), 1);
    EXPECT_EQ(server->count(QStringLiteral("CMD MKD")), 2);
    EXPECT_EQ(server->count(QStringLiteral("CONNECT")), 1);
}

// Two uploads go to the same remote name. The first compares dates: the server's fixed 2030 date
// is later than the item's 2025 date, so it is skipped. The second has no such flag and replaces
// the file without comparing.
TEST_F(FtpTest, UploadReplacesARemoteFileUnlessAskedToCompareDates)
{
    const QDateTime stamp(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
    start({ QStringLiteral("--fixed-mtime"), QString::number(stamp.toSecsSinceEpoch()) });
    WriteFile(server->root(QStringLiteral("r.txt")), "remote");
    WriteFile(local.filePath(QStringLiteral("r.txt")), "local");
    int overwriteAsked = 0;
    // Leaves the bool as it came in and only counts. The total of 1 for two items shows that the
    // plain upload replaces the remote file without asking.
    copy.OnCopyOverWrite = [&](TObject*, const QString&, bool&) { ++overwriteAsked; };
    // Newer-only, and the remote copy is newer: skipped after asking.
    auto* newerOnly = add(wpFtpUpload);
    newerOnly->SetURL(local.filePath(QStringLiteral("r.txt")));
    newerOnly->SetCopyNewerOnly(true);
    newerOnly->SetFileDate(EncodeDate(2025, 1, 1));
    auto* plain = add(wpFtpUpload);
    plain->SetURL(local.filePath(QStringLiteral("r.txt")));
    Recorder r(copy);
    copy.Execute();
    EXPECT_FALSE(newerOnly->Success());
    EXPECT_TRUE(newerOnly->NoNewVersion());
    EXPECT_TRUE(r.has(QStringLiteral("NoNewFileFound r.txt")));
    EXPECT_TRUE(plain->Success());
    EXPECT_EQ(overwriteAsked, 1);
    EXPECT_EQ(ReadFile(server->root(QStringLiteral("r.txt"))), QByteArray("local"));
}

// With an empty password the user name is dropped too: the server must see an anonymous login and
// no USER command for "bob".
TEST_F(FtpTest, EmptyPasswordLogsInAnonymously)
{
    start({ QStringLiteral("--anonymous") });
    WriteFile(server->root(QStringLiteral("pub.txt")), "public");
    // QString() is passed on purpose, because leaving the argument out would bring in add()'s
    // default password.
    auto* item = add(wpFtp, QStringLiteral("bob"), QString());
    item->SetURL(QStringLiteral("pub.txt"));
    item->SetTargetDir(local.path());
    copy.Execute();
    EXPECT_TRUE(item->Success());
    EXPECT_EQ(ReadFile(local.filePath(QStringLiteral("pub.txt"))), QByteArray("public"));
    EXPECT_EQ(server->count(QStringLiteral("LOGIN anonymous")), 1);
    EXPECT_EQ(server->count(QStringLiteral("CMD USER bob")), 0);
}

// The item's date is set once equal to the remote date and once a second before it. Equal counts
// as not newer, so the first case must skip and the second must download.
TEST_F(FtpTest, NewerOnlyDownloadSkipsWhatIsNotNewer)
{
    const QDateTime stamp(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::UTC);
    start({ QStringLiteral("--fixed-mtime"), QString::number(stamp.toSecsSinceEpoch()) });
    WriteFile(server->root(QStringLiteral("v.txt")), "v2");
    // The same calendar fields as the UTC stamp above, without any zone conversion: remote dates
    // are handled as UTC.
    const TDateTime remote = EncodeDate(2024, 3, 5) + EncodeTime(10, 20, 30, 0);
    struct Case {
        TDateTime fileDate;
        bool downloads;
    } cases[] = { { remote, false }, { remote - 1.0 / 86400, true } };
    for (const Case& c : cases) {
        TRezovodIzizuduWebCopy run;
        auto* item = AddFtpItem(run, wpFtp, *server);
        item->SetURL(QStringLiteral("v.txt"));
        item->SetTargetDir(local.path());
        item->SetCopyNewerOnly(true);
        item->SetFileDate(c.fileDate);
        Recorder r(run);
        run.Execute();
        EXPECT_EQ(item->Success(), c.downloads);
        EXPECT_EQ(item->NoNewVersion(), !c.downloads);
        // The remote date is reported whether or not the file was fetched. The tolerance of 1e-6
        // days is under a tenth of a second, well below the one second that separates the two
        // cases.
        EXPECT_NEAR(item->NewFileDate(), remote, 1e-6);
        EXPECT_EQ(r.has(QStringLiteral("NoNewFileFound v.txt")), !c.downloads);
        EXPECT_EQ(QFileInfo::exists(local.filePath(QStringLiteral("v.txt"))), c.downloads);
    }
}

// Four list items run over one folder tree, once with MLSD on the server and once without it, and
// both ways must give the same names, sizes, attributes and dates.
TEST_F(FtpTest, ListingFillsNamesAndDetails)
{
    // The same folder through MLSD and through LIST lines.
    for (bool mlsd : { true, false }) {
        start(mlsd ? QStringList {} : QStringList { QStringLiteral("--no-mlsd") });
        QDir(server->root()).mkpath(QStringLiteral("list/sub"));
        QDir(server->root()).mkpath(QStringLiteral("empty"));
        WriteFile(server->root(QStringLiteral("list/a.zip")), "12345");
        WriteFile(server->root(QStringLiteral("list/b c.zip")), "1");
        WriteFile(server->root(QStringLiteral("list/n.txt")), "1");

        TRezovodIzizuduWebCopy run;
        auto* all = AddFtpItem(run, wpFtpList, *server);
        // The pattern "*.*" takes every entry, also the folder "sub", which has no dot in its
        // name.
        all->SetURL(QStringLiteral("list/*.*"));
        auto* zips = AddFtpItem(run, wpFtpList, *server);
        // A backslash between folder and pattern works like a slash.
        zips->SetURL(QStringLiteral("list\\*.zip"));
        auto* empty = AddFtpItem(run, wpFtpList, *server);
        empty->SetURL(QStringLiteral("empty/*.*"));
        auto* missing = AddFtpItem(run, wpFtpList, *server);
        missing->SetURL(QStringLiteral("nosuchfolder/*.zip"));
        run.Execute();
        EXPECT_EQ(server->count(QStringLiteral("CMD MLSD")) > 0, mlsd);

        // Asserted, not just expected: the list is dereferenced right below, and it is null when a
        // listing never came about.
        ASSERT_NE(all->FileList(), nullptr);
        QStringList names = all->FileList()->ToStringList();
        // Sorted before comparing, as the server's order is not fixed. The loop below goes back to
        // the unsorted lists, because there the order of the two lists against each other is what
        // is tested.
        names.sort();
        EXPECT_EQ(names,
            (QStringList { QStringLiteral("a.zip"), QStringLiteral("b c.zip"), QStringLiteral("n.txt"),
                QStringLiteral("sub") }));
        ASSERT_EQ(all->FileDetails()->Count(), 4);
        // FileList() and FileDetails() run in parallel: entry i of one describes entry i of the
        // other. Code that sorts or filters one of them must do the same to the other.
        for (int i = 0; i < 4; ++i) {
            const TFileDetailItem* d = all->FileDetails()->Items(i);
            EXPECT_EQ(d->Filename(), all->FileList()->Strings(i));
            // The file has 5 bytes of content, and the 0x10 bit marks a folder: clear here, set
            // for "sub" below. The date may be off by 0.01 days, about 14 minutes, which is wide
            // enough for a slow run but not for a shift of an hour from a wrong time zone.
            if (d->Filename() == QLatin1String("a.zip")) {
                EXPECT_EQ(d->FileSizeLow(), 5u);
                EXPECT_EQ(d->FileAttributes() & 0x10u, 0u);
                // Just written: today's date, in calendar fields.
                EXPECT_NEAR(FileTimeToDateTime(d->FileDate()),
                    CalendarToDateTime(QDateTime::currentDateTimeUtc()), 0.01);
            }
            if (d->Filename() == QLatin1String("sub")) {
                EXPECT_EQ(d->FileAttributes() & 0x10u, 0x10u);
            }
        }
        ASSERT_NE(zips->FileList(), nullptr);
        // Matches a.zip and "b c.zip"; the second is there to show that a space in a name does not
        // cut it short, also when it is parsed from a LIST line.
        EXPECT_EQ(zips->FileList()->Count(), 2);
        // A folder that is empty and one that does not exist give the same result: success, with
        // lists that are present but hold nothing. Callers cannot tell the two apart from the
        // lists.
        for (auto* item : { empty, missing }) {
            EXPECT_TRUE(item->Success());
            ASSERT_NE(item->FileList(), nullptr);
            EXPECT_EQ(item->FileList()->Count(), 0);
            EXPECT_EQ(item->FileDetails()->Count(), 0);
        }
    }
}

// The counterpart to an empty listing: when the login is refused, both lists stay null and the
// item fails. Null therefore means the server could not be asked, and an empty list means it had
// nothing to show.
TEST_F(FtpTest, ListingThatCannotConnectLeavesTheListsAbsent)
{
    start();
    auto* item = add(wpFtpList, QStringLiteral("bob"), QStringLiteral("wrong"));
    Recorder r(copy);
    copy.Execute();
    EXPECT_FALSE(item->Success());
    EXPECT_EQ(item->FileList(), nullptr);
    EXPECT_EQ(item->FileDetails(), nullptr);
    EXPECT_TRUE(r.has(QStringLiteral("Error 6")));
}

// Three outcomes of a removal: the file was there, the file was missing, the folder was missing.
// The number in each recorded event is the item's position in the order of adding, starting at 0.
TEST_F(FtpTest, RemovalReportsEachOutcome)
{
    start();
    QDir(server->root()).mkdir(QStringLiteral("d"));
    WriteFile(server->root(QStringLiteral("d/old.zip")), "x");
    auto* present = add(wpFtpDelete);
    present->SetTargetDir(QStringLiteral("d"));
    // Only the last part of the URL, old.zip, names the file. The folder comes from
    // SetTargetDir(), so "whatever" need not exist on the server.
    present->SetURL(QStringLiteral("whatever/old.zip"));
    auto* absent = add(wpFtpDelete);
    absent->SetTargetDir(QStringLiteral("d"));
    absent->SetTargetFilename(QStringLiteral("missing.zip"));
    auto* badFolder = add(wpFtpDelete);
    badFolder->SetTargetDir(QStringLiteral("nope"));
    badFolder->SetTargetFilename(QStringLiteral("x"));
    Recorder r(copy);
    copy.Execute();
    EXPECT_FALSE(QFileInfo::exists(server->root(QStringLiteral("d/old.zip"))));
    EXPECT_TRUE(present->Success());
    // A file that is already gone still makes the item a success; that nothing was removed is told
    // only by the RemovedFileFailed event.
    EXPECT_TRUE(absent->Success());
    EXPECT_FALSE(badFolder->Success());
    EXPECT_TRUE(r.has(QStringLiteral("RemovedFile 0")));
    EXPECT_TRUE(r.has(QStringLiteral("RemovedFileFailed 1")));
    // When the folder cannot be entered the item fails outright and no RemovedFileFailed event is
    // sent for it, unlike the missing file above.
    EXPECT_FALSE(r.has(QStringLiteral("RemovedFileFailed 2")));
}

// A test item only logs in and moves no file. The four cases are a good login, a wrong password, a
// port without a listener and a port number above 16 bits.
TEST_F(FtpTest, TestItemReportsWhetherALoginWorks)
{
    start();
    auto* good = add(wpFtpTest);
    auto* bad = add(wpFtpTest, QStringLiteral("bob"), QStringLiteral("bad"));
    auto* closed = add(wpFtpTest);
    closed->SetFTPPort(1); // nothing listens there
    // Only the low 16 bits of a port count.
    auto* wrapped = add(wpFtpTest);
    // Adding 65536 changes nothing in the low 16 bits: 40000 becomes 105536, which comes back to
    // 40000 when cut to 16 bits. The item must reach the same server.
    wrapped->SetFTPPort(server->port() + 65536);
    Recorder r(copy);
    copy.Execute();
    EXPECT_TRUE(good->Success());
    EXPECT_FALSE(bad->Success());
    EXPECT_FALSE(closed->Success());
    EXPECT_TRUE(wrapped->Success());
    // One each from the refused login and the closed port, so both kinds of failure share the same
    // code.
    EXPECT_EQ(r.errors().count(QStringLiteral("Error 6")), 2);
}

// The parameter is the FTP reply code with which the server turns down further data.
class FtpFullTest : public FtpTest, public ::testing::WithParamInterface<const char*> { };

// The server is told to be full after 20000 bytes while the file has 300000, so the refusal comes
// in the middle of the data. Both reply codes must end in Error 7, and not in Error 8, which
// stands for a full disk on the local side.
TEST_P(FtpFullTest, AFullServerIsAnErrorOfItsOwn)
{
    start({ QStringLiteral("--full-after"), QStringLiteral("20000"), QStringLiteral("--full-code"),
        QString::fromLatin1(GetParam()) });
    WriteFile(local.filePath(QStringLiteral("big.bin")), Pattern(300000));
    auto* item = add(wpFtpUpload);
    item->SetURL(local.filePath(QStringLiteral("big.bin")));
    Recorder r(copy);
    copy.Execute();
    EXPECT_FALSE(item->Success());
    EXPECT_TRUE(r.has(QStringLiteral("Error 7"))) << qPrintable(r.events.join(QLatin1Char('\n')));
    EXPECT_FALSE(r.has(QStringLiteral("Error 8")));
}

INSTANTIATE_TEST_SUITE_P(Codes, FtpFullTest, ::testing::Values("552", "452"));

// The connection breaks after 100000 of 400000 bytes. The local file that was to be replaced must
// still have its old content, which holds only if the new data is kept elsewhere until it is
// complete.
TEST_F(FtpTest, ADroppedDownloadIsAnErrorAndKeepsTheOldFile)
{
    start({ QStringLiteral("--drop-after"), QStringLiteral("100000") });
    WriteFile(server->root(QStringLiteral("f.bin")), Pattern(400000));
    WriteFile(local.filePath(QStringLiteral("f.bin")), "good old content");
    auto* item = add(wpFtp);
    item->SetURL(QStringLiteral("f.bin"));
    item->SetTargetDir(local.path());
    Recorder r(copy);
    int overwriteAsked = 0;
    copy.OnCopyOverWrite = [&](TObject*, const QString&, bool& allow) {
        ++overwriteAsked;
        // The overwrite has to be allowed here: otherwise the old file could survive simply
        // because no transfer took place.
        allow = true;
    };
    copy.Execute();
    EXPECT_EQ(overwriteAsked, 1);
    EXPECT_FALSE(item->Success());
    EXPECT_TRUE(r.has(QStringLiteral("Error 4"))) << qPrintable(r.events.join(QLatin1Char('\n')));
    EXPECT_EQ(ReadFile(local.filePath(QStringLiteral("f.bin"))), QByteArray("good old content"));
    // The folder must list just the old file, so the partial data has been cleaned up under its
    // own name too.
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList { QStringLiteral("f.bin") });
}

// 2000000 bytes at 200000 a second take about ten seconds, which leaves ample time for a click to
// arrive while the download is still running.
TEST_F(FtpTest, CancelStopsTheDownloadAndKeepsTheOldFile)
{
    start({ QStringLiteral("--rate"), QStringLiteral("200000") });
    WriteFile(server->root(QStringLiteral("slow.bin")), Pattern(2000000));
    WriteFile(local.filePath(QStringLiteral("slow.bin")), "previous");
    auto* item = add(wpFtp);
    item->SetURL(QStringLiteral("slow.bin"));
    item->SetTargetDir(local.path());
    // The click waits in the event queue: it only lands if the engine keeps
    // processing events while the data flows.
    int blocksBeforeClick = 0;
    copy.OnCopyProgress = [&](TObject*, int, uint32_t size, uint32_t) {
        // Only the first call with data schedules the click. The count goes on rising afterwards
        // and never equals 1 again, so Cancel is pressed once; calls with a size of 0 do not count
        // because && stops before the increment.
        if (size > 0 && ++blocksBeforeClick == 1)
            QTimer::singleShot(
                0, copy.CancelButton(), [&] { QTest::mouseClick(copy.CancelButton(), Qt::LeftButton); });
    };
    copy.Execute();
    EXPECT_TRUE(item->Cancelled());
    // Cancelled and failed are separate flags: a cancelled item has Cancelled() set and Success()
    // clear.
    EXPECT_FALSE(item->Success());
    EXPECT_EQ(ReadFile(local.filePath(QStringLiteral("slow.bin"))), QByteArray("previous"));
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList { QStringLiteral("slow.bin") });
}

// Against a server that takes 200 kB/s, what the dialog says was uploaded
// (and so its rate) keeps to what the server holds, not what went into the
// socket's buffers ahead of it; Cancel then leaves the figure where it was.
TEST_F(FtpTest, TheUploadFigureKeepsToWhatTheServerHolds)
{
    start({ QStringLiteral("--rate"), QStringLiteral("200000") });
    // At the given rate the 6000000 bytes would take 30 seconds. The click after 1.5 seconds thus
    // comes early in the upload, when most of the file has not reached the server.
    WriteFile(local.filePath(QStringLiteral("big.bin")), Pattern(6000000));
    auto* item = add(wpFtpUpload);
    item->SetURL(local.filePath(QStringLiteral("big.bin")));
    // Adds up the size of every file in the server's root. Hidden files must be included, because
    // an upload is stored under a name that starts with a dot until it is complete.
    auto held = [&] {
        qint64 n = 0;
        for (const QFileInfo& f : QDir(server->root()).entryInfoList(QDir::Files | QDir::Hidden))
            n += f.size();
        return n;
    };
    qint64 ahead = 0, shown = 0;
    bool clicked = false;
    copy.OnCopyProgress = [&](TObject*, int, uint32_t done, uint32_t) {
        // After the click the handler records nothing more, so "shown" stays at the last figure
        // from before it.
        if (clicked)
            return;
        shown = done;
        // Keeps the largest lead seen over the whole upload, not the last one. It starts at 0, so
        // moments when the server holds more than the figure says leave it unchanged.
        ahead = std::max(ahead, qint64(done) - held());
    };
    // The click waits in the event queue: it lands while the engine
    // processes events during the upload.
    QTimer::singleShot(1500, [&] {
        // Set before the click goes out, so that a progress call caused by the cancel itself is
        // already ignored.
        clicked = true;
        QTest::mouseClick(copy.CancelButton(), Qt::LeftButton);
    });
    copy.Execute();
    std::cout << "[ figure ] shown ahead of the server by at most " << ahead << " bytes; last shown " << shown
              << ", server held " << held() << "\n";
    EXPECT_TRUE(item->Cancelled());
    EXPECT_GT(shown, 0);
    // The server's own receive buffer (0.3 to 1.2 MB here, more on a busy
    // machine) is all the figure may run ahead by; counting what was handed
    // to the socket ran 4.7 MB ahead.
    EXPECT_LT(ahead, 2500000);
}

// Neither the folder nor the file exists on the server. The whole error list is compared, so the
// user gets the one URLNotFound line, with the URL as it was given, and no numbered error after
// it.
TEST_F(FtpTest, MissingRemoteFileIsReportedAsNotFound)
{
    start();
    auto* item = add(wpFtp);
    item->SetURL(QStringLiteral("dir/none.bin"));
    item->SetTargetDir(local.path());
    Recorder r(copy);
    copy.Execute();
    EXPECT_FALSE(item->Success());
    EXPECT_EQ(r.errors(), QStringList { QStringLiteral("URLNotFound dir/none.bin") });
    EXPECT_TRUE(QDir(local.path()).entryList(QDir::Files).isEmpty());
}

// A missing source is told once as URLNotFound and once as Error 1 with its detail. The server
// must see no STOR, or an empty file could take the place of a good remote one.
TEST_F(FtpTest, MissingLocalSourceIsReportedTwice)
{
    start();
    auto* item = add(wpFtpUpload);
    item->SetURL(local.filePath(QStringLiteral("gone.zip")));
    Recorder r(copy);
    copy.Execute();
    EXPECT_FALSE(item->Success());
    EXPECT_EQ(r.errors(),
        (QStringList { QStringLiteral("URLNotFound ") + item->URL(), QStringLiteral("Error 1"),
            QStringLiteral("ErrorInfo 1 Cannot open source file ") + item->URL() }));
    EXPECT_EQ(server->count(QStringLiteral("CMD STOR")), 0);
}

// One item fetches all matches of a remote pattern and another sends all matches of a local one.
// Both must leave out what does not match, and the download must also leave out a name that points
// outside its target folder.
TEST_F(FtpTest, MultiFileItemsMoveEveryMatchAndNoNameLeavesTheTarget)
{
    start();
    QDir(server->root()).mkdir(QStringLiteral("m"));
    WriteFile(server->root(QStringLiteral("m/one.txt")), "1");
    WriteFile(server->root(QStringLiteral("m/two.txt")), "22");
    WriteFile(server->root(QStringLiteral("m/skip.bin")), "x");
    // A server-side name that would climb out of the target folder here.
    WriteFile(server->root(QStringLiteral("m/..\\evil.txt")), "evil");
    auto* down = add(wpMultiFtp);
    down->SetURL(QStringLiteral("m\\*.txt"));
    down->SetTargetDir(local.filePath(QStringLiteral("got")));

    // The upload sources live in a folder of their own, because the test later checks that nothing
    // was written directly into local.
    QTemporaryDir upDir;
    WriteFile(upDir.filePath(QStringLiteral("u1.log")), "u1");
    WriteFile(upDir.filePath(QStringLiteral("u2.log")), "u2");
    WriteFile(upDir.filePath(QStringLiteral("u3.txt")), "u3");
    auto* up = add(wpMultiFtpUpload);
    up->SetURL(upDir.filePath(QStringLiteral("*.log")));
    up->SetTargetDir(QStringLiteral("uploads/logs"));
    Recorder r(copy);
    copy.Execute();

    // The item still succeeds although one matching name was passed over.
    EXPECT_TRUE(down->Success());
    QStringList got = QDir(local.filePath(QStringLiteral("got"))).entryList(QDir::Files);
    got.sort();
    EXPECT_EQ(got, (QStringList { QStringLiteral("one.txt"), QStringLiteral("two.txt") }));
    // Had the backslash in "..\evil.txt" been taken as a separator, the file would have landed
    // here, one level above "got". The check before this one makes sure it is not inside "got"
    // under some other name either.
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList {});
    EXPECT_TRUE(r.has(QStringLiteral("MultiFTPFileDone one.txt")));
    EXPECT_TRUE(up->Success()) << qPrintable(server->log().join(QLatin1Char('\n')));
    // The test never makes uploads/logs on the server, so finding the files there also shows that
    // a multi-file upload creates its target folders.
    QStringList sent = QDir(server->root(QStringLiteral("uploads/logs"))).entryList(QDir::Files);
    sent.sort();
    EXPECT_EQ(sent, (QStringList { QStringLiteral("u1.log"), QStringLiteral("u2.log") }));
}

// The mirror of the full server test: here the local side runs out of space, which must give Error
// 8 and not Error 7. The target folder is a small mounted file system, so the test is skipped
// where mounting is not possible.
TEST_F(FtpTest, AFullLocalDiskIsAnErrorOfItsOwn)
{
    SmallDisk disk;
    if (!disk.ok())
        GTEST_SKIP() << "needs root to mount a small file system";
    start();
    WriteFile(server->root(QStringLiteral("big.bin")), Pattern(400000));
    auto* item = add(wpFtp);
    item->SetURL(QStringLiteral("big.bin"));
    item->SetTargetDir(disk.path());
    Recorder r(copy);
    copy.Execute();
    // Names of whatever the failed download left on the disk. The list must be empty, as a partial
    // file would go on taking up the space that ran out.
    const QStringList left = disk.files();
    EXPECT_FALSE(item->Success());
    EXPECT_TRUE(r.has(QStringLiteral("Error 8"))) << qPrintable(r.events.join(QLatin1Char('\n')));
    EXPECT_FALSE(r.has(QStringLiteral("Error 7")));
    EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(QLatin1Char(' ')));
}

} // namespace

namespace {

// A file called x.txt lies both in the start folder and in "dir", so a removal done in the wrong
// place would delete the wrong one. If the upload left the kept connection inside "dir", changing
// into "dir" again would look for dir/dir and fail.
TEST_F(FtpTest, ARemovalAfterAKeptUploadChangesIntoItsOwnFolder)
{
    start();
    QDir(server->root()).mkdir(QStringLiteral("dir"));
    WriteFile(server->root(QStringLiteral("x.txt")), "in the start folder");
    WriteFile(server->root(QStringLiteral("dir/x.txt")), "in dir");
    WriteFile(local.filePath(QStringLiteral("a.bin")), "a");
    auto* up = add(wpFtpUpload);
    up->SetURL(local.filePath(QStringLiteral("a.bin")));
    up->SetTargetDir(QStringLiteral("dir"));
    // Same login next: the upload keeps its connection for the removal.
    add(wpFtpUpload)->SetActive(false);
    auto* removal = add(wpFtpDelete);
    removal->SetTargetDir(QStringLiteral("dir"));
    removal->SetTargetFilename(QStringLiteral("x.txt"));
    Recorder r(copy);
    copy.Execute();
    // The removal is item 2 because the inactive upload between them takes position 1. It keeps
    // its place in the count although it never runs.
    EXPECT_TRUE(r.has(QStringLiteral("RemovedFile 2"))) << qPrintable(r.events.join(QLatin1Char('\n')));
    // A single connection proves that the removal really ran on the one the upload had used; on a
    // new one the test would say nothing about the folder it starts in.
    EXPECT_EQ(server->count(QStringLiteral("CONNECT")), 1);
    EXPECT_FALSE(QFileInfo::exists(server->root(QStringLiteral("dir/x.txt"))));
    EXPECT_EQ(ReadFile(server->root(QStringLiteral("x.txt"))), QByteArray("in the start folder"));
}

// Guards against measuring each file by the date of the one before it. The files are dated June,
// May and April 2024 in listing order and the item's date is January: compared with January all
// three are newer, but compared with June the second and third would be skipped.
TEST_F(FtpTest, NewerOnlyMultiDownloadComparesEveryFileWithTheItemsDate)
{
    start();
    QDir(server->root()).mkdir(QStringLiteral("m"));
    for (const char* name : { "a.txt", "b.txt", "c.txt" })
        WriteFile(server->root(QStringLiteral("m/") + QLatin1String(name)), name);
    // Dates that fall in the order the server lists the files: each is older
    // than the one before, and all are newer than the item's date.
    const QStringList order = QDir(server->root(QStringLiteral("m"))).entryList(QDir::Files, QDir::Unsorted);
    ASSERT_EQ(order.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QFile f(server->root(QStringLiteral("m/") + order[i]));
        // The file has to be open before setFileTime() can change its date. ReadWrite is used
        // because it leaves the content as it is.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(
            QDateTime(QDate(2024, 6 - i, 1), QTime(12, 0), Qt::UTC), QFileDevice::FileModificationTime);
    }
    auto* item = add(wpMultiFtp);
    item->SetURL(QStringLiteral("m/*.txt"));
    item->SetTargetDir(local.path());
    item->SetCopyNewerOnly(true);
    item->SetFileDate(EncodeDate(2024, 1, 1));
    Recorder r(copy);
    copy.Execute();
    QStringList got = QDir(local.path()).entryList(QDir::Files);
    got.sort();
    EXPECT_EQ(
        got, (QStringList { QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt") }))
        << qPrintable(r.events.join(QLatin1Char('\n')));
    EXPECT_FALSE(item->NoNewVersion());
    // The date reported for the item is that of the newest file, 1 June at noon; the added 0.5 is
    // half a day.
    EXPECT_NEAR(item->NewFileDate(), EncodeDate(2024, 6, 1) + 0.5, 1e-6);
}

// The upload side of the same rule. Here the server copies get newer from file to file: with
// February carried over as the date to beat, the March copy would look newer and be kept, while
// against the item's own date of 1 June it has to be replaced.
TEST_F(FtpTest, NewerOnlyMultiUploadComparesEveryFileWithTheItemsDate)
{
    start();
    QDir(server->root()).mkdir(QStringLiteral("m"));
    for (const char* name : { "a.log", "b.log", "c.log", "d.log" }) {
        WriteFile(local.filePath(QLatin1String(name)), QByteArray("new ") + name);
        WriteFile(server->root(QStringLiteral("m/") + QLatin1String(name)), QByteArray("old ") + name);
    }
    // In the order the upload meets the files, each server copy is newer
    // than the one before; the first three are older than the item's date,
    // the last is newer.
    const QStringList order = QDir(local.path())
                                  .entryList(QStringList { QStringLiteral("*.log") },
                                      QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    ASSERT_EQ(order.size(), 4);
    // February, March and April lie before the item's date of 1 June, so those copies are
    // replaced. September lies after it, so the fourth stays as it is.
    const int months[] = { 2, 3, 4, 9 };
    for (int i = 0; i < 4; ++i) {
        QFile f(server->root(QStringLiteral("m/") + order[i]));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(
            QDateTime(QDate(2024, months[i], 1), QTime(12, 0), Qt::UTC), QFileDevice::FileModificationTime);
    }
    auto* item = add(wpMultiFtpUpload);
    item->SetURL(local.filePath(QStringLiteral("*.log")));
    item->SetTargetDir(QStringLiteral("m"));
    item->SetCopyNewerOnly(true);
    item->SetFileDate(EncodeDate(2024, 6, 1));
    Recorder r(copy);
    copy.Execute();
    // The prefix tells which side's content is now on the server: "new" for the first three, "old"
    // for the last. The file's own name follows it, so a mix-up between files would show as well.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ReadFile(server->root(QStringLiteral("m/") + order[i])),
            (i < 3 ? QByteArray("new ") : QByteArray("old ")) + order[i].toLatin1())
            << qPrintable(order[i] + QLatin1Char('\n') + r.events.join(QLatin1Char('\n')));
    // One file was skipped, but the flag stays clear because others were sent. The date reported
    // is still that of the newest server copy, the skipped one of 1 September at noon.
    EXPECT_FALSE(item->NoNewVersion());
    EXPECT_NEAR(item->NewFileDate(), EncodeDate(2024, 9, 1) + 0.5, 1e-6);
}

// Readers of the remote file must see either the old or the new content, never a part. The upload
// therefore writes to another name in the same folder and takes the final name only once all data
// is there.
TEST_F(FtpTest, UploadGoesToATemporaryNameAndIsRenamedIntoPlace)
{
    start();
    WriteFile(server->root(QStringLiteral("f.bin")), "old");
    WriteFile(local.filePath(QStringLiteral("f.bin")), Pattern(300000));
    auto* item = add(wpFtpUpload);
    item->SetURL(local.filePath(QStringLiteral("f.bin")));
    QStringList seenDuringTransfer;
    copy.OnCopyProgress = [&](TObject*, int, uint64_t, uint64_t) {
        // Reads the final name on the server's side at each progress call. Every sample must be
        // "old", so the count of "old" has to equal the number of samples.
        seenDuringTransfer << QString::fromLatin1(ReadFile(server->root(QStringLiteral("f.bin"))));
    };
    copy.Execute();
    EXPECT_TRUE(item->Success());
    EXPECT_EQ(ReadFile(server->root(QStringLiteral("f.bin"))), Pattern(300000));
    EXPECT_EQ(seenDuringTransfer.count(QStringLiteral("old")), seenDuringTransfer.size());
    // Hidden files are listed too, because the temporary name starts with a dot and would
    // otherwise go unnoticed if it were left behind.
    EXPECT_EQ(
        QDir(server->root()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("f.bin") });
    QString stored;
    for (const QString& line : server->log())
        if (line.startsWith(QLatin1String("CMD STOR ")))
            stored = line.mid(9);
    EXPECT_TRUE(stored.startsWith(QLatin1String(".f.bin.")) && stored.endsWith(QLatin1String(".part")))
        << qPrintable(stored);
    // The log shows the rename with full paths, hence the added slash. Source and target must be
    // exactly the name that was stored and the final one.
    EXPECT_TRUE(server->log().contains(QStringLiteral("CMD RNFR /") + stored));
    EXPECT_TRUE(server->log().contains(QStringLiteral("CMD RNTO /f.bin")));
}

// 2400000 bytes at 800000 a second need at least three seconds each way, as long as the time-out
// itself. The transfer can only succeed if the time-out measures the time without progress and not
// the length of the whole transfer.
TEST_F(FtpTest, SlowButSteadyTransfersOutlastTheTimeOut)
{
    // Each way takes longer than the time-out; the small receive
    // buffer makes the upload's progress visible to the sender, as a network
    // would. The whole upload fits in the sender's socket buffer: what counts
    // is what leaves it, also after libcurl has closed the data connection.
    server = std::make_unique<Server>(QStringLiteral("tests/fixtures/transfer_fault_ftp.py"),
        QStringList { QStringLiteral("--user"), QStringLiteral("bob:secret"), QStringLiteral("--rate"),
            QStringLiteral("800000"), QStringLiteral("--rcvbuf"), QStringLiteral("65536") });
    ASSERT_TRUE(server->ok()) << qPrintable(server->error());
    // The server reads in bursts, once a second: the time-out leaves room
    // for a late burst on a busy machine.
    copy.SetTransferTimeoutMs(3000);
    copy.SetFTPPassive(true);
    WriteFile(local.filePath(QStringLiteral("up.bin")), Pattern(2400000));
    auto* up = add(wpFtpUpload);
    up->SetURL(local.filePath(QStringLiteral("up.bin")));
    auto* down = add(wpFtp);
    down->SetURL(QStringLiteral("up.bin"));
    down->SetTargetDir(local.filePath(QStringLiteral("back")));
    Recorder r(copy);
    copy.Execute();
    EXPECT_TRUE(r.errors().isEmpty()) << qPrintable(r.errors().join(QLatin1Char('\n')));
    EXPECT_TRUE(up->Success());
    EXPECT_TRUE(down->Success());
    EXPECT_EQ(ReadFile(local.filePath(QStringLiteral("back/up.bin"))), Pattern(2400000));
}

// Like FtpTest, but for a server that can speak TLS. The test makes its own server and copy object
// for each case, so the fixture holds only the folder for the certificates and the one for local
// files.
class FtpTlsTest : public ::testing::Test {
protected:
    // Hands the server the certificate folder and leaves the check of ok() to the caller. The
    // folder starts out empty and nothing in this class fills it, so the .pem files can be read
    // only after a server has been started on it.
    std::unique_ptr<Server> startTls(const QStringList& extra = {})
    {
        auto s = std::make_unique<Server>(QStringLiteral("tests/fixtures/transfer_fault_ftp.py"),
            QStringList { QStringLiteral("--user"), QStringLiteral("bob:secret"), QStringLiteral("--tls-dir"),
                certs.path() }
                + extra);
        return s;
    }
    QString caFile() const { return certs.filePath(QStringLiteral("ca.pem")); }
    // SHA-256 of the server certificate's DER form, as the engine shows it.
    QString serverFingerprint() const
    {
        return kelvotest::certificateFingerprint(certs.filePath(QStringLiteral("server.pem")));
    }
    QTemporaryDir certs;
    QTemporaryDir local;
};

// Each row sets what the server offers and what the client wants, trusts and knows, and gives the
// expected result. A certificate passes if its authority is known or its own fingerprint was
// trusted before; a different trusted fingerprint is refused and reported as a change.
TEST_F(FtpTlsTest, TheSettingDecidesAndTheCertificateIsChecked)
{
    using enum TRezovodIzizuduWebCopyFtpTls;
    WriteFile(local.filePath(QStringLiteral("a.bin")), Pattern(50000));
    struct Case {
        const char* name;
        bool tlsServer;
        TRezovodIzizuduWebCopyFtpTls setting;
        bool withCa;
        bool ok;
        // True when the client sends AUTH, even if the server then turns it down. That is why the
        // two rows with a server that does not offer TLS expect it as well: the client has to ask
        // in order to find out.
        bool tlsUsed;
        // Full text of the expected detail line, or null when the row should succeed.
        const char* error;
        const char* trust = nullptr; // "this" certificate's fingerprint, or an "other" one
        bool tlsRequired = false;
    } cases[] = {
        { "offered and trusted", true, ftWhenOffered, true, true, true, nullptr },
        { "offered, own authority unknown", true, ftWhenOffered, false, false, true,
            "ErrorInfo 6 Cannot connect to FTP server 127.0.0.1 (the certificate of 127.0.0.1 is not "
            "trusted)" },
        { "not wanted", true, ftNone, false, true, false, nullptr },
        { "required but not offered", false, ftRequired, true, false, true,
            "ErrorInfo 6 Cannot connect to FTP server 127.0.0.1 (the server does not offer TLS)" },
        { "not offered", false, ftWhenOffered, false, true, true, nullptr },
        { "own authority unknown, certificate trusted", true, ftWhenOffered, false, true, true, nullptr,
            "this" },
        { "trusted, with its authority too", true, ftRequired, true, true, true, nullptr, "this" },
        { "a different certificate was trusted", true, ftWhenOffered, false, false, true,
            "ErrorInfo 6 Cannot connect to FTP server 127.0.0.1 (the certificate of 127.0.0.1 changed since "
            "it "
            "was trusted)",
            "other" },
        { "required by the server, never here", true, ftNone, false, false, false,
            "ErrorInfo 6 Cannot connect to FTP server 127.0.0.1 (the server takes logins only over TLS, "
            "which "
            "\"Use TLS\" set to never turns off)",
            nullptr, true },
    };
    // Has the right form for a SHA-256 fingerprint, 32 bytes in hex, but does not belong to the
    // test certificate. It plays the part of an earlier certificate that the user had trusted.
    const QString other = QStringLiteral("00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:"
                                         "00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF");
    for (const Case& c : cases) {
        // Both kinds of server know the same default login, so a row differs from the others only
        // in its TLS settings and never in the password.
        const std::unique_ptr<Server> server = c.tlsServer
            ? startTls(c.tlsRequired ? QStringList { QStringLiteral("--tls-required") } : QStringList {})
            : StartFtp();
        ASSERT_TRUE(server->ok()) << qPrintable(server->error());
        // New for each row, so that no authority file, fingerprint or refused certificate is
        // carried over from the row before.
        TRezovodIzizuduWebCopy copy;
        copy.SetFTPPassive(true);
        copy.SetFTPTls(c.setting);
        if (c.withCa)
            copy.SetCAFile(caFile());
        // The fingerprint is passed in lower case on purpose: the comparison must not depend on
        // the case of the hex digits.
        if (c.trust)
            copy.SetFTPTrustedFingerprint(
                QLatin1String(c.trust) == QLatin1String("this") ? serverFingerprint().toLower() : other);
        auto* item = AddFtpItem(copy, wpFtpUpload, *server);
        item->SetURL(local.filePath(QStringLiteral("a.bin")));
        Recorder r(copy);
        copy.Execute();
        EXPECT_EQ(item->Success(), c.ok) << c.name << ": " << qPrintable(r.errors().join(QLatin1Char('\n')));
        // For the setting ftNone this must be false even where the server offers or demands TLS:
        // the client then does not ask at all.
        EXPECT_EQ(server->count(QStringLiteral("CMD AUTH")) > 0, c.tlsUsed) << c.name;
        if (c.error) {
            EXPECT_TRUE(r.errors().contains(QString::fromLatin1(c.error)))
                << c.name << ": " << qPrintable(r.errors().join(QLatin1Char('\n')));
        }
        if (c.ok) {
            EXPECT_EQ(ReadFile(server->root(QStringLiteral("a.bin"))), Pattern(50000)) << c.name;
        }
        // What the user is shown to decide on: only for a certificate that
        // was refused.
        const TWcPeerIdentity& peer = copy.UntrustedPeer();
        // Worked out from the expected text: only the "not trusted" and "changed" messages contain
        // the word "certificate". The rows that fail because TLS is missing or switched off do
        // not, and must leave UntrustedPeer() empty.
        const bool refusedCertificate
            = c.error && QString::fromLatin1(c.error).contains(QLatin1String("certificate"));
        EXPECT_EQ(peer.IsEmpty(), !refusedCertificate) << c.name;
        if (refusedCertificate) {
            EXPECT_EQ(peer.Fingerprint, serverFingerprint()) << c.name;
            EXPECT_EQ(peer.Subject, QStringLiteral("CN=127.0.0.1")) << c.name;
            EXPECT_EQ(peer.Issuer, QStringLiteral("CN=Kelvo test authority")) << c.name;
            // Both ends of the validity are parsed from the text shown to the user, which also
            // checks its format. They must lie seven days and one hour apart, 604800 + 3600 =
            // 608400 seconds.
            EXPECT_EQ(
                QDateTime::fromString(peer.ValidFrom, QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"))
                    .secsTo(QDateTime::fromString(peer.ValidUntil, QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"))),
                7 * 24 * 3600 + 3600)
                << qPrintable(peer.ValidFrom + QLatin1String(" .. ") + peer.ValidUntil);
            // Set only where a fingerprint had been trusted and the server showed another one. For
            // a certificate that is merely unknown, c.trust is null, the comparison is made with
            // an empty text and the flag must be clear.
            EXPECT_EQ(peer.Changed, QLatin1String(c.trust ? c.trust : "") == QLatin1String("other"))
                << c.name;
            EXPECT_EQ(peer.Host, QStringLiteral("127.0.0.1"));
            EXPECT_EQ(peer.Port, server->port());
        }
    }
}

} // namespace
