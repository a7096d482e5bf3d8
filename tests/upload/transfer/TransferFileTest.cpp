// File copies between local folders.

#include "RezovodIzizuduWcSmb.h"
#include "TransferTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tt;
using enum TRezovodIzizuduWebCopyProtocol;

namespace {

// Checks copies between local folders and from a Windows-style share, down to the exact error
// lines, permissions and dates. The fixtures queue items on one shared copy object through add();
// a single Execute() then works through them, after which the tests read the items, the target
// folders and the Recorder. Share copies use the same file protocol and differ by having a share
// name as host and a login. Tests that need root or a Samba server skip themselves when these are
// not available.
class FileCopyTest : public ::testing::Test {
protected:
    TRezovodIzizuduWebCopyItem* add(const QString& url, const QString& target = {})
    {
        auto* item = copy.Items()->Add();
        item->SetProtocol(wpFile);
        item->SetURL(url);
        // Without a target the item goes to dst. The item belongs to the copy object's list, so
        // the returned pointer is for setting it up and checking it, not for deleting.
        item->SetTargetDir(target.isEmpty() ? dst.path() : target);
        return item;
    }
    TRezovodIzizuduWebCopy copy;
    QTemporaryDir src, dst;
};

TEST_F(FileCopyTest, PlainPathsAndFileAddressesInAnyCase)
{
    WriteFile(src.filePath(QStringLiteral("a.bin")), Pattern(100000));
    const QString path = src.filePath(QStringLiteral("a.bin"));
    const QString prefixes[]
        = { QString(), QStringLiteral("FILE://"), QStringLiteral("file://"), QStringLiteral("File://") };
    for (int i = 0; i < 4; ++i)
        add(prefixes[i] + path, dst.filePath(QString::number(i)));
    Recorder r(copy);
    copy.Execute();
    EXPECT_TRUE(r.errors().isEmpty()) << qPrintable(r.errors().join(QLatin1Char('\n')));
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(copy.Items()->Items(i)->Success()) << i;
        EXPECT_EQ(ReadFile(dst.filePath(QStringLiteral("%1/a.bin").arg(i))), Pattern(100000)) << i;
    }
    // 100000 bytes in 32 KiB blocks: four blocks and the empty last read.
    EXPECT_EQ(r.progressCalls, 4 * 5);
}

TEST_F(FileCopyTest, FailuresHaveTheirCodes)
{
    WriteFile(src.filePath(QStringLiteral("s.txt")), "s");
    const QString same = src.filePath(QStringLiteral("s.txt"));
    // The target folder is the source's own and the name is kept, so source and target are the
    // same file.
    auto* identical = add(same, src.path());
    auto* missing = add(src.filePath(QStringLiteral("none.txt")));
    // A plain file stands where the third item needs a folder. That fails for root too, which a
    // folder without write permission would not.
    QFile blocker(dst.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto* uncreatable = add(same, dst.filePath(QStringLiteral("blocked")));
    Recorder r(copy);
    copy.Execute();
    EXPECT_FALSE(identical->Success());
    EXPECT_FALSE(missing->Success());
    EXPECT_FALSE(uncreatable->Success());
    // The errors come in the order of the items, which also shows that a failed item does not stop
    // those after it.
    EXPECT_EQ(r.errors(),
        (QStringList { QStringLiteral("Error 0"),
            QStringLiteral("ErrorInfo 0 Cannot copy identical files ") + same, QStringLiteral("Error 1"),
            QStringLiteral("ErrorInfo 1 Cannot open source file ") + missing->URL(),
            QStringLiteral("Error 3"),
            QStringLiteral("ErrorInfo 3 Cannot create target file ")
                + dst.filePath(QStringLiteral("blocked/s.txt")) }));
}

TEST_F(FileCopyTest, NewerOnlyComparesTheSourceDate)
{
    WriteFile(src.filePath(QStringLiteral("n.txt")), "n");
    // Dates are counted in days, so sourceDate - 1 further down is one day earlier. The source
    // counts as new only if it is later than the item's date; an equal date is no new version.
    const TDateTime sourceDate
        = CalendarToDateTime(QFileInfo(src.filePath(QStringLiteral("n.txt"))).lastModified().toLocalTime());
    auto* same = add(src.filePath(QStringLiteral("n.txt")), dst.filePath(QStringLiteral("same")));
    same->SetCopyNewerOnly(true);
    same->SetFileDate(sourceDate);
    auto* older = add(src.filePath(QStringLiteral("n.txt")), dst.filePath(QStringLiteral("older")));
    older->SetCopyNewerOnly(true);
    older->SetFileDate(sourceDate - 1);
    Recorder r(copy);
    copy.Execute();
    EXPECT_FALSE(same->Success());
    EXPECT_TRUE(same->NoNewVersion());
    EXPECT_TRUE(r.has(QStringLiteral("NoNewFileFound ") + same->URL()));
    EXPECT_FALSE(QFileInfo::exists(dst.filePath(QStringLiteral("same/n.txt"))));
    EXPECT_TRUE(older->Success());
    // The tolerance of 1e-6 days is about 0.09 seconds and absorbs rounding in the floating-point
    // date.
    EXPECT_NEAR(older->NewFileDate(), sourceDate, 1e-6);
}

TEST_F(FileCopyTest, DateCheckHandlerDecides)
{
    WriteFile(src.filePath(QStringLiteral("d.txt")), "d");
    auto* item = add(src.filePath(QStringLiteral("d.txt")));
    // Starts at -1 so that index 0, the first item, can be told from a handler that was never
    // called. The handler is asked although the item does not request newer files only.
    int asked = -1;
    copy.OnFileDateCheck = [&](TObject*, int idx, TDateTime, bool& allow) {
        asked = idx;
        allow = false;
    };
    copy.Execute();
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(item->Success());
    EXPECT_FALSE(QFileInfo::exists(dst.filePath(QStringLiteral("d.txt"))));
}

TEST_F(FileCopyTest, ReplacedFilesKeepTheirPermissionsAndNewOnesGetTheUsualOnes)
{
    WriteFile(src.filePath(QStringLiteral("p.txt")), "new");
    WriteFile(dst.filePath(QStringLiteral("p.txt")), "old");
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile::setPermissions(dst.filePath(QStringLiteral("p.txt")), ownerOnly);
    add(src.filePath(QStringLiteral("p.txt")));
    add(src.filePath(QStringLiteral("p.txt")), dst.filePath(QStringLiteral("fresh")));
    copy.Execute();
    EXPECT_EQ(ReadFile(dst.filePath(QStringLiteral("p.txt"))), QByteArray("new"));
    // The mask keeps the owner, group and other bits and drops Qt's separate bits for the current
    // user (0x0700), which depend on who runs the test. ownerOnly is 0x6000, so any group or other
    // bit in the result fails the check.
    EXPECT_EQ(QFileInfo(dst.filePath(QStringLiteral("p.txt"))).permissions() & 0x7077, ownerOnly & 0x7077);
    // A new file is made like any other file here.
    WriteFile(dst.filePath(QStringLiteral("plain.txt")), "x");
    // Comparing with a file just made here, rather than with fixed bits, keeps the check valid
    // under any umask.
    EXPECT_EQ(QFileInfo(dst.filePath(QStringLiteral("fresh/p.txt"))).permissions() & 0x7077,
        QFileInfo(dst.filePath(QStringLiteral("plain.txt"))).permissions() & 0x7077);
}

TEST_F(FileCopyTest, ShareThatCannotBeConnectedRaisesConnectError)
{
    // The URL is a path inside the share and the host is the share itself, \\server\share once the
    // escapes are read. The protocol stays wpFile.
    auto* item = add(QStringLiteral("dir\\file.txt"));
    item->SetFTPHost(QStringLiteral("\\\\server\\share"));
    item->SetFTPUserID(QStringLiteral("u"));
    item->SetFTPPassword(QStringLiteral("wrong"));
    Recorder r(copy);
    copy.Execute();
    EXPECT_FALSE(item->Success());
    EXPECT_TRUE(r.has(QStringLiteral("ConnectError")));
    EXPECT_TRUE(QDir(dst.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(FileCopyTest, AFullLocalDiskIsReportedAndLeavesNothingBehind)
{
    SmallDisk disk;
    if (!disk.ok())
        GTEST_SKIP() << "needs root to mount a small file system";
    // The source has to be larger than the small disk can hold, or the copy would succeed and the
    // test would prove nothing.
    WriteFile(src.filePath(QStringLiteral("big.bin")), Pattern(300000));
    auto* item = add(src.filePath(QStringLiteral("big.bin")), disk.path());
    Recorder r(copy);
    copy.Execute();
    const QStringList left = disk.files();
    EXPECT_FALSE(item->Success());
    EXPECT_EQ(r.errors(),
        (QStringList { QStringLiteral("Error 8"),
            QStringLiteral("ErrorInfo 8 Not enough space on the local disk for ") + disk.path()
                + QStringLiteral("/big.bin") }));
    EXPECT_TRUE(left.isEmpty());
}

} // namespace

namespace {

// Looks for the library in the memory map that Linux keeps for the running process, so it does not
// depend on what TWcSmbShare says about itself. An unreadable map counts as not loaded.
bool ShareLibraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libsmbclient");
}

// The share library is heavy and only share copies need it.
TEST(ShareLibraryTest, IsLoadedOnlyWhenAShareIsFirstUsed)
{
    // Compares the two answers instead of expecting false, because an earlier test in the same
    // process may already have used a share. The Available() call that follows must leave the
    // library loaded.
    EXPECT_EQ(ShareLibraryMapped(), TWcSmbShare::Loaded());
    EXPECT_TRUE(TWcSmbShare::Available()) << "libsmbclient is installed by scripts/setup";
    EXPECT_TRUE(TWcSmbShare::Loaded());
    EXPECT_TRUE(ShareLibraryMapped());
}

// Copies from a share of a private Samba server on loopback.
class ShareCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(root.path()).mkdir(QStringLiteral("dir"));
        WriteFile(root.filePath(QStringLiteral("dir/data.bin")), Pattern(150000));
        server = std::make_unique<kelvotest::FixtureServer>(
            kelvotest::sourcePath(QStringLiteral("tests/fixtures/transfer_smb_server.py")),
            QStringList { QStringLiteral("--root"), root.path(), QStringLiteral("--state"), state.path() });
        // Skipping in SetUp() also skips the test body, so the tests can rely on a running server
        // and on share being filled in.
        if (!server->ok())
            GTEST_SKIP() << "no Samba server here: " << qPrintable(server->errorText());
        const QStringList lines = server->output().split(QLatin1Char('\n'));
        for (const QString& l : lines)
            if (l.startsWith(QLatin1String("USER ")))
                user = l.mid(5).trimmed();
        share = QStringLiteral("\\\\127.0.0.1:%1\\share").arg(server->port());
    }
    TRezovodIzizuduWebCopyItem* add(const QString& path, const QString& password = QStringLiteral("sharepw"))
    {
        auto* item = copy.Items()->Add();
        item->SetProtocol(wpFile);
        item->SetFTPHost(share);
        item->SetFTPUserID(user);
        item->SetFTPPassword(password);
        item->SetURL(path);
        item->SetTargetDir(dst.path());
        return item;
    }
    // Members are destroyed in reverse order, so the server goes before the folders it works in
    // are removed.
    QTemporaryDir root, state, dst;
    std::unique_ptr<kelvotest::FixtureServer> server;
    QString user = QStringLiteral("root");
    QString share;
    TRezovodIzizuduWebCopy copy;
};

TEST_F(ShareCopyTest, CopiesFromTheShareWithItsLogin)
{
    auto* good = add(QStringLiteral("dir\\data.bin"));
    // It asks for the same file right after a good login, so a connection reused without regard to
    // the password would let it through. The separate target name keeps its result apart from
    // data.bin.
    auto* wrong = add(QStringLiteral("dir\\data.bin"), QStringLiteral("bad"));
    wrong->SetTargetFilename(QStringLiteral("wrong.bin"));
    auto* missing = add(QStringLiteral("dir\\none.bin"));
    Recorder r(copy);
    QString fileLine;
    // The item number counts from 1, unlike the index given to the date check handler. The sizes
    // arrive narrowed to 32 bits here, which does no harm as they are ignored.
    copy.OnCopyProgress = [&](TObject*, int n, uint32_t, uint32_t) {
        if (n == 1)
            fileLine = copy.ProgressFileLabel()->text();
    };
    copy.Execute();
    EXPECT_TRUE(good->Success()) << qPrintable(r.events.join(QLatin1Char('\n')));
    EXPECT_EQ(ReadFile(dst.filePath(QStringLiteral("data.bin"))), Pattern(150000));
    EXPECT_EQ(fileLine, QStringLiteral("File : 1 of 3 : data.bin from ") + share);
    EXPECT_FALSE(wrong->Success());
    EXPECT_FALSE(QFileInfo::exists(dst.filePath(QStringLiteral("wrong.bin"))));
    EXPECT_FALSE(missing->Success());
    EXPECT_TRUE(r.has(QStringLiteral("ConnectError")));
    EXPECT_TRUE(r.has(
        QStringLiteral("ErrorInfo 1 Cannot open source file ") + share + QStringLiteral("\\dir\\none.bin")));
}

} // namespace
