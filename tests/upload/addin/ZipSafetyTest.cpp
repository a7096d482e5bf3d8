// The zip step under faults: unreadable files, a full disk, files written
// while they are zipped, names that are not UTF-8, Cancel; and the parallel
// writer's archives checked by the unzip command and by their content.

#include "AddinTestSupport.h"
#include "RezovodIzizuduIDE.h"
#include "RezovodIzizuduZip.h"
#include "RezovodIzizuduZipProgress.h"
#include "RezovodIzizuduZipWriter.h"
#include "TestSupport.h"

#include "classlib/Registry.h"
#include "classlib/Shell.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <zip.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

using namespace addintest;

namespace {

QByteArray SourceText(QRandomGenerator& rng, qsizetype size)
{
    static const char* words[] = { "begin", "end;", "procedure", "function", "var", "if", "then", "else",
        "FList.Add(Item);", "Result :=", "inherited Create(AOwner);", "for I := 0 to", "\n  " };
    QByteArray out;
    out.reserve(size + 32);
    while (out.size() < size) {
        out += words[rng.bounded(int(std::size(words)))];
        out += ' ';
        if (rng.bounded(6) == 0)
            out += QByteArray::number(rng.generate());
    }
    out.truncate(size);
    return out;
}

QByteArray Noise(QRandomGenerator& rng, qsizetype size)
{
    QByteArray out(size, '\0');
    rng.fillRange(reinterpret_cast<quint32*>(out.data()), size / 4);
    return out;
}

// Entries under their raw name bytes, content checked against the stored
// checksum by libzip.
QMap<QByteArray, QByteArray> RawEntries(const QString& archive, bool* ok)
{
    QMap<QByteArray, QByteArray> out;
    *ok = false;
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za)
        return out;
    bool good = true;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0) && good; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        good = zip_stat_index(za, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) == 0;
        QByteArray data(qsizetype(st.size), '\0');
        zip_file_t* f = good ? zip_fopen_index(za, zip_uint64_t(i), 0) : nullptr;
        good = f && zip_fread(f, data.data(), st.size) == zip_int64_t(st.size);
        if (f)
            good = zip_fclose(f) == 0 && good;
        out.insert(QByteArray(st.name), data);
    }
    zip_discard(za);
    *ok = good;
    return out;
}

// unzip's own test of every entry; its output when it fails.
bool UnzipTest(const QString& archive, QString* output)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), { QStringLiteral("-tq"), archive });
    if (!p.waitForFinished(60000)) {
        *output = QStringLiteral("unzip did not finish");
        return false;
    }
    *output = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The size of the zip command's archive (default level, no extra fields,
// as the writer writes none) of the named files of folder.
qint64 ZipCommandSize(const QString& folder, const QStringList& names, const QString& scratch)
{
    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    EXPECT_FALSE(zip.isEmpty()) << "scripts/setup installs zip";
    const QString theirs = scratch + "/theirs.zip";
    QFile::remove(theirs);
    QStringList args { QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("-X"), theirs };
    for (const QString& name : names)
        args << folder + "/" + name;
    EXPECT_EQ(QProcess::execute(zip, args), 0);
    return QFileInfo(theirs).size();
}

class ZipSafetyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + "/Appoutput";
        archive = dir.path() + "/App.zip";
        ASSERT_TRUE(WriteFile(folder + "/Unit1.pas", "unit Unit1;"));
        ASSERT_TRUE(WriteFile(archive, previous));
    }
    // A project of 64 MiB of source text (long enough to be cancelled while
    // it is zipped) whose folder holds the previous archive.
    void MakeLargeProject(const QString& work) const
    {
        QRandomGenerator rng(3);
        ASSERT_TRUE(WriteFile(work + "/App.dproj", "<Project/>"));
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(WriteFile(work + QStringLiteral("/Unit%1.pas").arg(i), SourceText(rng, 16 << 20)));
        ASSERT_TRUE(WriteFile(work + "/App.zip", previous));
    }
    // The previous archive, byte for byte.
    void ExpectPreviousArchive() const
    {
        EXPECT_EQ(ReadFile(archive), previous);
        const QStringList stray = QDir(dir.path()).entryList({ ".App.zip.*" }, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(stray.isEmpty()) << qPrintable(stray.join(','));
    }

    QTemporaryDir dir;
    QString folder;
    QString archive;
    const QByteArray previous = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0') + "previous archive";
};

// Makes a file unreadable for the code under test. Root reads every file
// whatever its mode, so a root test runs that code as the unprivileged user
// "nobody", with the test's folder handed to that user and the file left to
// root with no permissions at all.
class TUnreadable {
public:
    TUnreadable(const QString& tree, const QString& file)
    {
        ::chmod(QFile::encodeName(file).constData(), 0);
        if (::geteuid() != 0)
            return;
        const passwd* nobody = ::getpwnam("nobody");
        FUid = nobody ? nobody->pw_uid : 65534;
        ChownTree(QFile::encodeName(tree), QFile::encodeName(file));
    }
    // Runs work with the file unreadable.
    template <typename F> void Run(F&& work)
    {
        if (FUid != 0 && ::seteuid(FUid) != 0) {
            ADD_FAILURE() << "cannot become the unprivileged user";
            return;
        }
        work();
        if (FUid != 0) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }

private:
    void ChownTree(const QByteArray& path, const QByteArray& keep)
    {
        if (path != keep) {
            EXPECT_EQ(::lchown(path.constData(), FUid, uid_t(-1)), 0) << path.constData();
        }
        QDir d(QFile::decodeName(path));
        for (const QString& name :
            d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QByteArray child = path + '/' + QFile::encodeName(name);
            struct stat st { };
            if (::lstat(child.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
                ChownTree(child, keep);
            } else if (child != keep) {
                EXPECT_EQ(::lchown(child.constData(), FUid, uid_t(-1)), 0) << child.constData();
            }
        }
    }
    uid_t FUid = 0;
};

TEST_F(ZipSafetyTest, UnreadableFileFailsNamingItAndKeepsThePreviousArchive)
{
    const QString locked = folder + "/Locked.pas";
    ASSERT_TRUE(WriteFile(locked, "nobody may read this"));
    TUnreadable unreadable(dir.path(), locked);
    QString error;
    bool zipped = true;
    unreadable.Run([&] { zipped = ZipFolder(archive, folder, "*.*", &error); });
    EXPECT_FALSE(zipped);
    EXPECT_TRUE(error.contains(locked)) << qPrintable(error);
    EXPECT_TRUE(error.contains("could not be read")) << qPrintable(error);
    ExpectPreviousArchive();
}

TEST_F(ZipSafetyTest, UnreadableFileEndsTheProjectZipBeforeAnythingIsReplaced)
{
    const QString work = dir.path() + "/Work";
    ASSERT_TRUE(WriteFile(work + "/App.dproj", "<Project/>"));
    ASSERT_TRUE(WriteFile(work + "/Unit1.pas", "unit Unit1;"));
    ASSERT_TRUE(WriteFile(work + "/Unit2.pas", "unit Unit2;"));
    ASSERT_TRUE(WriteFile(work + "/App.zip", previous));
    const TProjectPaths paths = ProjectPaths(work + "/App.dproj");
    TUnreadable unreadable(dir.path(), work + "/Unit2.pas");
    TZipReport report;
    unreadable.Run([&] { report = ZipProject(paths, { "*.pas" }); });
    EXPECT_TRUE(report.Error.contains(work + "/Unit2.pas")) << qPrintable(report.Error);
    EXPECT_EQ(ReadFile(paths.ArchivePath), previous);
    EXPECT_FALSE(QFileInfo::exists(paths.StagingFolder));
}

TEST_F(ZipSafetyTest, FullDiskFailsNamingTheArchiveAndKeepsThePreviousOne)
{
    QRandomGenerator rng(5);
    ASSERT_TRUE(WriteFile(folder + "/Picture.png", Noise(rng, 2 << 20)));
    // The file size limit fails writes the way a full disk does, for root
    // too: the kernel refuses every byte past it.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit limited = old;
    limited.rlim_cur = 256 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString error;
    const bool zipped = ZipFolder(archive, folder, "*.*", &error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(zipped);
    EXPECT_TRUE(error.startsWith("The archive " + archive + " could not be written")) << qPrintable(error);
    ExpectPreviousArchive();
}

TEST_F(ZipSafetyTest, FileWrittenDuringTheZipFailsNamingIt)
{
    QRandomGenerator rng(11);
    const QString growing = folder + "/Log.pas";
    ASSERT_TRUE(WriteFile(growing, SourceText(rng, 24 << 20)));
    std::atomic<bool> done { false };
    std::atomic<int> writes { 0 };
    std::thread writer([&] {
        const int fd = ::open(QFile::encodeName(growing).constData(), O_WRONLY | O_APPEND);
        while (!done) {
            if (fd >= 0 && ::write(fd, "x", 1) == 1)
                ++writes;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (fd >= 0)
            ::close(fd);
    });
    // The zip starts once the file is being written.
    while (writes == 0)
        std::this_thread::yield();
    QString error;
    const bool zipped = ZipFolder(archive, folder, "*.*", &error);
    done = true;
    writer.join();
    EXPECT_FALSE(zipped);
    EXPECT_EQ(error, "The file " + growing + " changed while it was zipped.");
    ExpectPreviousArchive();
}

TEST_F(ZipSafetyTest, NamesThatAreNotUtf8ArePackedUnderTheirBytes)
{
    const QByteArray latin1 = "caf\xe9.pas"; // "café" written by a Latin-1 program
    const QByteArray broken = "x\xff\xfe.res";
    const QByteArray utf8 = "\xc3\x9c"
                            "bersicht.dfm";
    for (const QByteArray& name : { latin1, broken, utf8 }) {
        const int fd = ::open(QFile::encodeName(folder).append('/').append(name).constData(),
            O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, name.constData(), size_t(name.size())), name.size());
        ::close(fd);
    }
    QString error;
    ASSERT_TRUE(ZipFolder(archive, folder, "*.*", &error)) << qPrintable(error);
    bool ok = false;
    const auto entries = RawEntries(archive, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(entries.keys(), (QList<QByteArray> { "Unit1.pas", latin1, broken, utf8 }));
    for (const QByteArray& name : { latin1, broken, utf8 })
        EXPECT_EQ(entries.value(name), name);
    // The valid one is marked UTF-8, so readers show "Übersicht".
    EXPECT_TRUE(ReadArchive(archive).contains(QString::fromUtf8(utf8)));
    QString output;
    EXPECT_TRUE(UnzipTest(archive, &output)) << qPrintable(output);

    // The staging step keeps them too: they are not lost before the zip.
    const QString staging = dir.path() + "/staged";
    ASSERT_TRUE(QDir().mkpath(staging));
    EXPECT_EQ(StageProjectFiles(folder, { "*.*" }, staging).size(), 4);
    EXPECT_EQ(::access((QFile::encodeName(staging) + '/' + latin1).constData(), F_OK), 0);
}

// Large files cut into blocks on several threads give the same entries as
// one thread, pass the unzip command's test, and are no larger than the zip
// command's archive of the same files.
TEST_F(ZipSafetyTest, ParallelBlocksMakeAnArchiveAsGoodAsTheZipCommands)
{
    QRandomGenerator rng(1234);
    QByteArray semi = Noise(rng, 3 << 20);
    for (qsizetype j = 0; j < semi.size(); j += 2)
        semi[j] = 0;
    const QMap<QString, QByteArray> content {
        { "Big.pas", SourceText(rng, (7 << 20) + 12345) }, // 8 blocks, the last one short
        { "Data.res", semi },
        { "Picture.png", Noise(rng, (2 << 20) + 1) },
        { "Small.pas", SourceText(rng, 70000) },
        { "Empty.txt", QByteArray() },
        { "Unit1.pas", "unit Unit1;" },
    };
    std::vector<TZipSourceFile> files;
    for (auto it = content.begin(); it != content.end(); ++it) {
        ASSERT_TRUE(WriteFile(folder + "/" + it.key(), it.value()));
        files.push_back({ QFile::encodeName(folder + "/" + it.key()), it.key().toUtf8(), it.value().size() });
    }
    const QString single = dir.path() + "/single.zip";
    ASSERT_TRUE(WriteZipArchive(single, files, nullptr, 1).Ok);
    TZipProgress progress;
    const TZipWriteResult r = WriteZipArchive(archive, files, &progress, 4);
    ASSERT_TRUE(r.Ok) << qPrintable(r.Error);
    EXPECT_EQ(progress.FilesDone, qint64(content.size()));
    EXPECT_EQ(progress.BytesDone, progress.BytesTotal.load());

    for (const QString& path : { single, archive }) {
        bool ok = false;
        EXPECT_EQ(ReadArchive(path, &ok), content) << qPrintable(path);
        EXPECT_TRUE(ok);
        QString output;
        EXPECT_TRUE(UnzipTest(path, &output)) << qPrintable(output);
    }
    EXPECT_EQ(ReadFile(single), ReadFile(archive)) << "the thread count does not change the archive";
    const auto methods = ArchiveMethods(archive);
    EXPECT_EQ(methods.value("Picture.png"), ZIP_CM_STORE);
    EXPECT_EQ(methods.value("Big.pas"), ZIP_CM_DEFLATE);

    EXPECT_LE(QFileInfo(archive).size(), ZipCommandSize(folder, content.keys(), dir.path()));
}

// Real source text, the tree's own: the level and search the writer uses
// must not lose to the zip command's default on it.
TEST_F(ZipSafetyTest, RealSourcesPackNoLargerThanWithTheZipCommand)
{
    const QString source = kelvotest::sourcePath(QStringLiteral("."));
    std::vector<TZipSourceFile> files;
    QStringList names;
    for (const char* area : { "upload", "host", "platform/classlib", "news" }) {
        QDirIterator it(source + "/" + area, { "*.cpp", "*.h" }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f(it.next());
            const QString name = QStringLiteral("%1-%2").arg(files.size()).arg(f.fileName());
            ASSERT_TRUE(QFile::copy(f.filePath(), folder + "/" + name));
            files.push_back({ QFile::encodeName(folder + "/" + name), name.toUtf8(), f.size() });
            names << name;
        }
    }
    ASSERT_GT(files.size(), 50u);
    const TZipWriteResult r = WriteZipArchive(archive, files);
    ASSERT_TRUE(r.Ok) << qPrintable(r.Error);
    EXPECT_LE(QFileInfo(archive).size(), ZipCommandSize(folder, names, dir.path()));
}

// A file past 4 GiB needs the 64-bit records; a sparse file of zeros keeps
// the test quick while every byte is still read, deflated and checked.
TEST_F(ZipSafetyTest, FilePastFourGibibytesGetsSixtyFourBitRecords)
{
    const QString huge = folder + "/Huge.res";
    const qint64 size = (qint64(4) << 30) + (3 << 20) + 17;
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(size));
    }
    std::vector<TZipSourceFile> files {
        { QFile::encodeName(huge), "Huge.res", size },
        { QFile::encodeName(folder + "/Unit1.pas"), "Unit1.pas", 11 },
    };
    const TZipWriteResult r = WriteZipArchive(archive, files);
    QFile::remove(huge);
    ASSERT_TRUE(r.Ok) << qPrintable(r.Error);
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    ASSERT_NE(za, nullptr) << code;
    zip_stat_t st;
    zip_stat_init(&st);
    ASSERT_EQ(zip_stat(za, "Huge.res", 0, &st), 0);
    EXPECT_EQ(qint64(st.size), size);
    EXPECT_EQ(zip_name_locate(za, "Unit1.pas", 0), 1);
    zip_discard(za);
    // The unzip command reads the same records (testing every byte of 4 GiB
    // would take longer than the rest of the suite).
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), { QStringLiteral("-lv"), archive });
    ASSERT_TRUE(unzip.waitForFinished(60000));
    const QString listing = QString::fromLocal8Bit(unzip.readAllStandardOutput());
    EXPECT_EQ(unzip.exitCode(), 0) << qPrintable(listing);
    EXPECT_TRUE(
        listing.contains(QRegularExpression(QStringLiteral("\\b%1\\s+Defl:N\\b.*Huge\\.res").arg(size))))
        << qPrintable(listing);
}

TEST_F(ZipSafetyTest, CancelInTheProgressWindowKeepsThePreviousArchive)
{
    const QString work = dir.path() + "/Work";
    ASSERT_NO_FATAL_FAILURE(MakeLargeProject(work));
    const TProjectPaths paths = ProjectPaths(work + "/App.dproj");
    const int delay = TZipProgressForm::ShowDelayMs;
    TZipProgressForm::ShowDelayMs = 0;
    QString filesText;
    // Pressed once the window shows, as a user would.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->objectName(), "ZipProgressForm");
        auto* files = form->findChild<QLabel*>("FilesLabel");
        ASSERT_NE(files, nullptr);
        filesText = files->text();
        QTest::mouseClick(form->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
    });
    const TZipReport report = ZipProject(paths, { "*.pas" });
    TZipProgressForm::ShowDelayMs = delay;
    EXPECT_TRUE(report.Cancelled);
    EXPECT_TRUE(report.Error.startsWith("Zipping was cancelled")) << qPrintable(report.Error);
    EXPECT_FALSE(filesText.isEmpty());
    EXPECT_EQ(ReadFile(paths.ArchivePath), previous);
    EXPECT_FALSE(QFileInfo::exists(paths.StagingFolder));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the window is gone";
}

// The host's Exit during a command cancels it: during the zip step that
// stops the zip, and the previous archive stays.
TEST_F(ZipSafetyTest, CancellingTheCommandStopsTheZip)
{
    class TProject : public TInterfacedObject, public IOTAProject {
    public:
        explicit TProject(QString File)
            : FFile(std::move(File))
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
    const QString work = dir.path() + "/Work";
    ASSERT_NO_FATAL_FAILURE(MakeLargeProject(work));
    {
        TRegistry reg;
        reg.OpenKey(RegistryKeyPath, true);
        reg.WriteString(QStringLiteral("ZIPFilter"), QStringLiteral("*.pas"));
    }
    ComPtr<TProject> project(new TProject(work + "/App.dproj"));
    ComPtr<TProjectContextMenu> menu(new TProjectContextMenu);
    const TShellOpenHandler shell = SetShellOpenHandler([](const QString&) { return true; });
    QTimer::singleShot(0, [&] { menu->CancelCommand(); });
    EXPECT_FALSE(menu->ProcessProject(project.get(), 0));
    SetShellOpenHandler(shell);
    TRegistry().DeleteKey(RegistryKeyPath);
    EXPECT_TRUE(menu->LastError().contains("cancelled")) << qPrintable(menu->LastError());
    EXPECT_EQ(ReadFile(work + "/App.zip"), previous);
    EXPECT_FALSE(QFileInfo::exists(work + "/Appoutput"));
}

TEST(ZipProgressFormTest, ShowsFilesAndBytesDone)
{
    TZipProgress progress;
    progress.FilesTotal = 340;
    progress.FilesDone = 12;
    progress.BytesTotal = 508LL << 20;
    progress.BytesDone = (120LL << 20) + (512 << 10);
    TZipProgressForm form(progress, "App.zip");
    form.Refresh();
    EXPECT_EQ(form.windowTitle(), "Zipping App.zip");
    EXPECT_EQ(form.FilesLabel()->text(), "12 of 340 files");
    EXPECT_EQ(form.BytesLabel()->text(), "120.5 MB of 508.0 MB");
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(progress.CancelRequested) << "Escape cancels like the button";
    EXPECT_FALSE(form.CancelButton()->isEnabled());
}

// The staging folder the command made is removed for good, never put in the
// trash (a folder that was there before is trashed: see the workflow tests).
TEST_F(ZipSafetyTest, OwnStagingFolderIsRemovedNotTrashed)
{
    const QString work = dir.path() + "/Work";
    ASSERT_TRUE(WriteFile(work + "/App.dproj", "<Project/>"));
    ASSERT_TRUE(WriteFile(work + "/Unit1.pas", "unit Unit1;"));
    const QDir trash(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files");
    const QStringList before = trash.entryList({ "Appoutput*" }, QDir::Dirs);
    const TProjectPaths paths = ProjectPaths(work + "/App.dproj");
    const TZipReport report = ZipProject(paths, { "*.pas" });
    EXPECT_TRUE(report.Error.isEmpty()) << qPrintable(report.Error);
    EXPECT_FALSE(QFileInfo::exists(paths.StagingFolder));
    EXPECT_EQ(trash.entryList({ "Appoutput*" }, QDir::Dirs), before);
    bool ok = false;
    EXPECT_EQ(ReadArchive(paths.ArchivePath, &ok).keys(), QStringList { "Unit1.pas" });
}

TEST_F(ZipSafetyTest, LinkToAFileOutsideTheProjectIsNotPacked)
{
    const QString work = dir.path() + "/Work";
    ASSERT_TRUE(WriteFile(work + "/App.dproj", "<Project/>"));
    ASSERT_TRUE(WriteFile(work + "/Unit1.pas", "unit Unit1;"));
    ASSERT_TRUE(WriteFile(dir.path() + "/home/.ssh/id_rsa", "-----BEGIN PRIVATE KEY-----"));
    ASSERT_TRUE(QFile::link(dir.path() + "/home/.ssh/id_rsa", work + "/id_rsa.pas"));
    const TProjectPaths paths = ProjectPaths(work + "/App.dproj");
    const TZipReport report = ZipProject(paths, { "*.pas" });
    EXPECT_TRUE(report.Error.isEmpty()) << qPrintable(report.Error);
    EXPECT_EQ(report.LeftOut,
        QStringList { "id_rsa.pas was left out: it is a link to a file outside the project folder." });
    bool ok = false;
    const auto entries = ReadArchive(paths.ArchivePath, &ok);
    EXPECT_EQ(entries.keys(), QStringList { "Unit1.pas" });
    EXPECT_FALSE(ReadFile(paths.ArchivePath).contains("PRIVATE KEY"));
}

// Several archives written at once from several threads, as the first zip
// work of a fresh process. The earlier writer built each archive from part
// archives made by one thread each with the zip library, whose first opens,
// when they run at the same moment in a new process, now and then report a
// new file as a "Read-only archive".
TEST(ZipFirstUseTest, ArchivesWrittenAtOnceFromSeveralThreads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QRandomGenerator rng(8);
    std::vector<TZipSourceFile> files;
    for (int i = 0; i < 6; ++i) {
        const QString path = dir.path() + QStringLiteral("/in/Unit%1.pas").arg(i);
        const QByteArray text = SourceText(rng, 40000 + i);
        ASSERT_TRUE(WriteFile(path, text));
        files.push_back(
            { QFile::encodeName(path), QStringLiteral("Unit%1.pas").arg(i).toUtf8(), text.size() });
    }
    constexpr int Writers = 6;
    TZipWriteResult results[Writers];
    std::vector<std::thread> threads;
    for (int w = 0; w < Writers; ++w)
        threads.emplace_back([&, w] {
            results[w] = WriteZipArchive(dir.path() + QStringLiteral("/%1.zip").arg(w), files, nullptr, 3);
        });
    for (std::thread& t : threads)
        t.join();
    for (int w = 0; w < Writers; ++w) {
        EXPECT_TRUE(results[w].Ok) << qPrintable(results[w].Error);
        bool ok = false;
        EXPECT_EQ(ReadArchive(dir.path() + QStringLiteral("/%1.zip").arg(w), &ok).size(), 6);
        EXPECT_TRUE(ok);
    }
}

// The fault showed about once in a hundred fresh processes: the test above
// runs in many at once.
TEST(ZipFirstUseTest, FreshProcessesNeverSeeAReadOnlyArchive)
{
    const QString self = QCoreApplication::applicationFilePath();
    constexpr int Runs = 40;
    constexpr int AtOnce = 4;
    int failed = 0;
    QString lastOutput;
    for (int started = 0; started < Runs; started += AtOnce) {
        std::vector<std::unique_ptr<QProcess>> batch;
        for (int i = 0; i < AtOnce; ++i) {
            batch.emplace_back(new QProcess);
            batch.back()->setProcessChannelMode(QProcess::MergedChannels);
            batch.back()->start(
                self, { "--gtest_filter=ZipFirstUseTest.ArchivesWrittenAtOnceFromSeveralThreads" });
        }
        for (auto& p : batch) {
            if (!p->waitForFinished(60000) || p->exitCode() != 0) {
                ++failed;
                lastOutput = QString::fromLocal8Bit(p->readAll());
            }
        }
    }
    EXPECT_EQ(failed, 0) << qPrintable(lastOutput.right(2000));
}

} // namespace
