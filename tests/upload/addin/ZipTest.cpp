// Paths of a project command, mask matching, staging and the archive.

#include "AddinTestSupport.h"
#include "RezovodIzizuduBackground.h"
#include "RezovodIzizuduZip.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <zip.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

using namespace addintest;

namespace {

// One row of the path table: the project file given to ProjectPaths, then the archive and the
// staging folder it must derive. All three are UTF-8 and compared as whole strings, so a changed
// separator or dot fails the row.
struct PathCase {
    const char* project;
    const char* archive;
    const char* staging;
};

TEST(ProjectPathsTest, DerivesArchiveAndStagingFolder)
{
    // The staging folder is the path with the extension removed and "output" appended, without a
    // separator: App.dproj gives Appoutput. A name with several dots loses just the last part, but
    // every repeat of that part goes with it: a.dpr.x.dpr becomes a.x, then a.xoutput. A leading
    // dot does not start an extension, so .hidden keeps its whole name.
    const PathCase cases[] = {
        { "/w/Work/App.dproj", "/w/Work/App.zip", "/w/Work/Appoutput" },
        { "/w/Work/My.Big.App.dpr", "/w/Work/My.Big.App.zip", "/w/Work/My.Big.Appoutput" },
        // Plain text replacement of every occurrence of the extension.
        { "/w/a.dpr.x.dpr", "/w/a.zip.x.zip", "/w/a.xoutput" },
        // Without an extension the archive must not be the project file.
        { "/w/Makefile", "/w/Makefile.zip", "/w/Makefileoutput" },
        { "/w/Pack.zip", "/w/Pack.zip.zip", "/w/Packoutput" },
        { "/w/.hidden", "/w/.hidden.zip", "/w/.hiddenoutput" },
    };
    for (const PathCase& c : cases) {
        const TProjectPaths p = ProjectPaths(QString::fromUtf8(c.project));
        EXPECT_EQ(p.ArchivePath, QString::fromUtf8(c.archive)) << c.project;
        EXPECT_EQ(p.StagingFolder, QString::fromUtf8(c.staging)) << c.project;
        // Packing must never overwrite the project itself. Pack.zip is the critical row: replacing
        // .zip by .zip would give the same path back, so a second .zip is appended instead.
        EXPECT_NE(p.ArchivePath, p.ProjectFile) << c.project;
    }
    EXPECT_EQ(ProjectPaths(QStringLiteral("/w/Work/App.dproj")).ProjectFolder, QStringLiteral("/w/Work"));
}

struct MaskCase {
    const char* name;
    const char* mask;
    bool match;
};

TEST(ProjectMaskTest, MatchesLikeTheDesktopFileSearch)
{
    // The rules the rows pin down: case is ignored, the mask must cover the whole name
    // (Unit1.pas.bak fails *.pas), and ? stands for exactly one character, so Unit12.pas fails
    // Unit?.pas. A trailing .* also accepts a name without a dot, which is why README passes both
    // *.* and READ*.*. Brackets and plus signs are literal characters, so [x].pas matches only a
    // file really named that way.
    const MaskCase cases[] = {
        { "Unit1.pas", "*.PAS", true },
        { "UNIT1.PAS", "*.pas", true },
        { "Unit1.pas.bak", "*.pas", false },
        { "Unit1.dfm", "*.pas", false },
        { "README", "*.*", true },
        { "a.b.c", "*.*", true },
        { "README", "READ*.*", true },
        { "Unit12.pas", "Unit?.pas", false },
        { "Unit1.pas", "Unit?.pas", true },
        { "[x].pas", "[x].pas", true },
        { "x.pas", "[x].pas", false },
        { "a+b.res", "a+b.*", true },
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(MatchesProjectMask(QString::fromUtf8(c.name), QString::fromUtf8(c.mask)), c.match)
            << c.name << " ~ " << c.mask;
}

// Builds a small project in a temporary folder for each test. The project root lies one level
// below the temporary folder, which leaves room for files that are next to the project but not
// part of it. QTemporaryDir removes the whole tree when the fixture goes.
class ProjectStagingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + QStringLiteral("/Work");
        ASSERT_TRUE(WriteFile(root + "/App.dproj", "<Project/>"));
        ASSERT_TRUE(WriteFile(root + "/Unit1.pas", "unit Unit1;"));
        ASSERT_TRUE(WriteFile(root + "/Unit1.dfm", "object Form1"));
        ASSERT_TRUE(WriteFile(root + "/.hidden.pas", "hidden"));
        ASSERT_TRUE(WriteFile(root + "/notes.txt", "notes"));
        ASSERT_TRUE(WriteFile(root + "/sub/Deep.pas", "deep"));
        ASSERT_TRUE(WriteFile(dir.path() + "/Outside.pas", "outside"));
        // The staging folder sits inside the project root, at the same place ProjectPaths derives
        // for App.dproj. Staging therefore has to cope with its own target being an entry of the
        // folder it reads.
        staging = root + "/Appoutput";
        ASSERT_TRUE(QDir().mkpath(staging));
    }
    // QDir leaves out dot files unless Hidden is given, and .hidden.pas is expected in the
    // results. Sorting by name makes the list comparable with a fixed one.
    QStringList Staged() const { return QDir(staging).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir dir;
    QString root;
    QString staging;
};

TEST_F(ProjectStagingTest, CopiesMatchesOfTheProjectFolderOnly)
{
    // The returned list follows the masks in the order given, and the names in order within each
    // mask. It has five entries for three files on disk, so callers must not take its length as
    // the number of staged files. sub/Deep.pas is missing because subfolders are not searched.
    const QStringList copied = StageProjectFiles(root, { "*.PAS", "*.pas", "*.dfm" }, staging);
    // Two masks differing in case take the same files twice, onto themselves.
    EXPECT_EQ(copied, (QStringList { ".hidden.pas", "Unit1.pas", ".hidden.pas", "Unit1.pas", "Unit1.dfm" }));
    EXPECT_EQ(Staged(), (QStringList { ".hidden.pas", "Unit1.dfm", "Unit1.pas" }));
    EXPECT_EQ(ReadFile(staging + "/Unit1.pas"), QByteArray("unit Unit1;"));
}

TEST_F(ProjectStagingTest, LinksAreFollowedOnlyInsideTheProjectFolder)
{
    ASSERT_TRUE(WriteFile(dir.path() + "/secret/id_key.pas", "private key"));
    // Four links and a pipe cover the cases: a relative link leading out, an absolute link leading
    // out, a link that stays inside through a subfolder, and one without a target.
    ASSERT_TRUE(QFile::link("../secret/id_key.pas", root + "/Key.pas"));
    ASSERT_TRUE(QFile::link(dir.path() + "/Outside.pas", root + "/Absolute.pas"));
    ASSERT_TRUE(QFile::link("sub/Deep.pas", root + "/Common.pas"));
    ASSERT_TRUE(QFile::link("missing.pas", root + "/Dangling.pas"));
    // Opening a pipe for reading normally blocks until a writer appears, so the file type has to
    // be checked before the copy opens anything. Otherwise this test would hang rather than fail.
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "/Pipe.pas").constData(), 0644), 0);
    TZipReport report;
    const QStringList copied = StageProjectFiles(root, { "*.pas" }, staging, {}, &report);
    // Entries left out are not errors: Error stays empty, the remaining files are still copied,
    // and the reasons are collected in LeftOut.
    EXPECT_TRUE(report.Error.isEmpty()) << qPrintable(report.Error);
    EXPECT_EQ(copied, (QStringList { ".hidden.pas", "Common.pas", "Unit1.pas" }));
    // A link inside the project is staged with the content it points to.
    EXPECT_EQ(ReadFile(staging + "/Common.pas"), QByteArray("deep"));
    // The staged entry must be a file of its own. A copied relative link would point to
    // sub/Deep.pas below the staging folder, where no such file exists.
    EXPECT_FALSE(QFileInfo(staging + "/Common.pas").isSymLink());
    EXPECT_EQ(report.LeftOut,
        (QStringList { "Absolute.pas was left out: it is a link to a file outside the project folder.",
            "Dangling.pas was left out: it is a link to a file that does not exist.",
            "Key.pas was left out: it is a link to a file outside the project folder.",
            "Pipe.pas was left out: it is not a regular file." }));
    // Removing the staging folder leaves the project's files alone.
    ASSERT_TRUE(QDir(staging).removeRecursively());
    EXPECT_EQ(ReadFile(root + "/sub/Deep.pas"), QByteArray("deep"));
    EXPECT_EQ(ReadFile(dir.path() + "/secret/id_key.pas"), QByteArray("private key"));
}

TEST_F(ProjectStagingTest, MasksCannotReachOutsideTheFolder)
{
    const QStringList copied = StageProjectFiles(
        root, { "../*.pas", "..\\*.pas", "sub/*.pas", root + "/*.txt", "..", "." }, staging);
    EXPECT_TRUE(copied.isEmpty()) << qPrintable(copied.join(','));
    EXPECT_TRUE(Staged().isEmpty());
}

TEST_F(ProjectStagingTest, ExcludedFileAndStagingFolderItselfAreNotCopied)
{
    // An archive from an earlier run lies in the project folder and matches *.*. Without the
    // exclusion argument it would be staged and packed into its own successor.
    ASSERT_TRUE(WriteFile(root + "/App.zip", "old archive"));
    StageProjectFiles(root, { "*.*" }, staging, root + "/App.zip");
    EXPECT_EQ(Staged(), (QStringList { ".hidden.pas", "App.dproj", "Unit1.dfm", "Unit1.pas", "notes.txt" }));
}

TEST(ZipFolderTest, EmptyFolderGivesThe24ByteArchive)
{
    QTemporaryDir dir;
    const QString archive = dir.path() + "/App.zip";
    QDir().mkpath(dir.path() + "/Appoutput");
    QString error;
    ASSERT_TRUE(ZipFolder(archive, dir.path() + "/Appoutput", "*.*", &error)) << qPrintable(error);
    const QByteArray bytes = ReadFile(archive);
    EXPECT_EQ(bytes, EmptyArchiveBytes());
    // A zip end record without a comment takes 22 bytes and starts with PK 05 06. The expected 24
    // bytes are that record plus two more.
    ASSERT_EQ(bytes.size(), 24);
    EXPECT_EQ(bytes.left(4), QByteArray("PK\x05\x06"));
    // Zip readers take it as an archive without entries (the two bytes after
    // the end record are only refused by a structure check).
    bool ok = false;
    // An empty result alone would not show that the archive could be opened, so ok is checked as
    // well.
    EXPECT_TRUE(ReadArchive(archive, &ok, false).isEmpty());
    EXPECT_TRUE(ok);
}

TEST(ZipFolderTest, WritesAFlatArchiveOfTheFolderFiles)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Appoutput";
    // Three MiB of index-dependent bytes, so that a lost or swapped block shows up in the
    // comparison. The product needs 64 bits: the last index, 3145727, times 7919 is about 24.9
    // billion, far beyond a 32-bit int.
    QByteArray big(3 * 1024 * 1024, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((qint64(i) * 7919) >> 5);
    ASSERT_TRUE(WriteFile(folder + "/Unit1.pas", "unit Unit1;"));
    ASSERT_TRUE(WriteFile(folder + "/big.res", big));
    ASSERT_TRUE(WriteFile(folder + QString::fromUtf8("/\u00dcbersicht.dfm"), "object"));
    ASSERT_TRUE(WriteFile(folder + "/nested/skip.pas", "not flat"));
    const QString archive = dir.path() + "/App.zip";
    QString error;
    ASSERT_TRUE(ZipFolder(archive, folder, "*.*", &error)) << qPrintable(error);
    bool ok = false;
    const auto entries = ReadArchive(archive, &ok);
    ASSERT_TRUE(ok);
    // The nested file is absent and the entry names carry no folder part. The expected names are
    // in character code order: U, then b, then the umlaut.
    EXPECT_EQ(
        entries.keys(), (QStringList { "Unit1.pas", "big.res", QString::fromUtf8("\u00dcbersicht.dfm") }));
    EXPECT_EQ(entries.value("big.res"), big);
    EXPECT_EQ(entries.value("Unit1.pas"), QByteArray("unit Unit1;"));
}

TEST(ZipFolderTest, StoresWhatDoesNotShrinkAndDeflatesTheRest)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Appoutput";
    QByteArray noise(600 * 1024, '\0');
    // The fixed seed gives the same noise on every run, so the choice of method cannot vary.
    // fillRange counts 32-bit values, not bytes: 614400 bytes are 153600 values.
    QRandomGenerator rng(7);
    rng.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    QByteArray text;
    while (text.size() < 600 * 1024)
        text += "procedure TForm1.Button1Click(Sender: TObject);\nbegin\n  Close;\nend;\n";
    ASSERT_TRUE(WriteFile(folder + "/Picture.png", noise));
    ASSERT_TRUE(WriteFile(folder + "/Unit1.pas", text));
    ASSERT_TRUE(WriteFile(folder + "/tiny.res", "x"));
    const QString archive = dir.path() + "/App.zip";
    ASSERT_TRUE(ZipFolder(archive, folder, "*.*"));
    const auto methods = ArchiveMethods(archive);
    // Random bytes do not get smaller when deflated, while the repeated text shrinks strongly. The
    // method used for tiny.res is left open; only its content is checked below.
    EXPECT_EQ(methods.value("Picture.png"), ZIP_CM_STORE);
    EXPECT_EQ(methods.value("Unit1.pas"), ZIP_CM_DEFLATE);
    bool ok = false;
    const auto entries = ReadArchive(archive, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(entries.value("Picture.png"), noise);
    EXPECT_EQ(entries.value("Unit1.pas"), text);
    EXPECT_EQ(entries.value("tiny.res"), QByteArray("x"));
    // The limit is the stored noise plus a tenth of the text, about 675 KB. Storing both files
    // would take about 1.2 MB and fail.
    EXPECT_LT(QFileInfo(archive).size(), noise.size() + text.size() / 10);
}

TEST(ZipFolderTest, FailureLeavesNoArchive)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Appoutput";
    ASSERT_TRUE(WriteFile(folder + "/Unit1.pas", "unit Unit1;"));
    // The archive's folder does not exist: nothing can be written there.
    const QString archive = dir.path() + "/missing/App.zip";
    QString error;
    EXPECT_FALSE(ZipFolder(archive, folder, "*.*", &error));
    // A false result must come with a message, since the caller has nothing else to tell the user.
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(archive));
}

TEST(KeepingUiAliveTest, MainThreadHandlesEventsWhileTheWorkRuns)
{
    // The work can only finish once the main thread has handled an event
    // posted before it started: proof that the window stays responsive.
    std::atomic<bool> handled { false };
    // A zero timer fires only when the main thread processes events, so the flag stays false if
    // RunKeepingUiAlive merely blocks.
    QTimer::singleShot(0, [&] { handled = true; });
    bool sawEvent = false;
    RunKeepingUiAlive([&] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The time limit turns a blocked main thread into a failed test instead of an endless one:
        // after 20 seconds the work ends with handled still false.
        while (!handled && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        sawEvent = handled;
    });
    EXPECT_TRUE(sawEvent);
}

} // namespace
