// "Zip Project" run by the real host (its automation entry, a process of its
// own) with the real add-in, on projects that hold what must not go into an
// archive or that change while they are zipped.

#include "AddinTestSupport.h"
#include "TestSupport.h"

#include "classlib/Registry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <thread>

#include <gtest/gtest.h>

using namespace addintest;

namespace {

// Takes the file-permission overrides away from this process and from what
// it runs: dropped from the bounding set too, or an executed program would
// get them back as root.
void DropReadOverride()
{
    if (::geteuid() != 0)
        return;
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct data[2] {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return;
    const quint32 mask = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    for (__user_cap_data_struct& d : data) {
        d.effective &= ~mask;
        d.permitted &= ~mask;
        d.inheritable &= ~mask;
    }
    ::syscall(SYS_capset, &header, data);
}

struct THostRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

class ZipInHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        work = dir.path() + "/Work";
        ASSERT_TRUE(WriteFile(work + "/App.dproj", "<Project/>"));
        ASSERT_TRUE(WriteFile(work + "/Unit1.pas", "unit Unit1;"));
        TRegistry reg;
        reg.OpenKey(QStringLiteral("\\Software\\KelvoSoftware\\ROZOrarurovIRURiziro"), true);
        reg.WriteString(QStringLiteral("ZIPFilter"), QStringLiteral("*.pas"));
    }
    void TearDown() override { TRegistry().DeleteKey(QStringLiteral("\\Software\\KelvoSoftware")); }

    // The host running "Zip Project" on the project, started and not
    // waited for. withoutReadOverride: the host runs without the right to
    // read files whatever their mode, which root otherwise has.
    std::unique_ptr<QProcess> StartZip(bool withoutReadOverride = false, const QString& configHome = {})
    {
        // Opening the folder afterwards is recorded, not done.
        const QString bin = dir.path() + "/bin";
        if (!QFileInfo::exists(bin + "/xdg-open")) {
            EXPECT_TRUE(WriteFile(bin + "/xdg-open", "#!/bin/sh\nexit 0\n"));
            QFile::setPermissions(bin + "/xdg-open", QFile::ReadOwner | QFile::ExeOwner);
        }
        auto host = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", bin + ":" + env.value("PATH"));
        if (!configHome.isEmpty())
            env.insert("XDG_CONFIG_HOME", configHome);
        host->setProcessEnvironment(env);
        if (withoutReadOverride)
            host->setChildProcessModifier([] { DropReadOverride(); });
        host->start(kelvotest::binaryPath("bin/idehost"),
            { "--no-plugins", "--no-desktop", "--package",
                QStringLiteral(KELVO_PLUGIN_DIR) + "/libcargobay.so", "--project", work + "/App.dproj",
                "--exec", "Zip Project" });
        return host;
    }

    static THostRun Finish(QProcess& host)
    {
        THostRun run;
        if (host.state() != QProcess::NotRunning && !host.waitForFinished(60000)) {
            ADD_FAILURE() << "the host did not finish";
            host.kill();
            host.waitForFinished(5000);
            return run;
        }
        run.ExitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
        run.Out = QString::fromLocal8Bit(host.readAllStandardOutput());
        run.Err = QString::fromLocal8Bit(host.readAllStandardError());
        return run;
    }

    THostRun ZipProject(bool withoutReadOverride = false, const QString& configHome = {})
    {
        const std::unique_ptr<QProcess> host = StartZip(withoutReadOverride, configHome);
        return Finish(*host);
    }

    // Entries of the project folder other than the project's own files and
    // the archive: what a run left behind, as raw names.
    QList<QByteArray> LeftBehind(const QList<QByteArray>& own) const
    {
        QList<QByteArray> names;
        DIR* d = ::opendir(QFile::encodeName(work).constData());
        while (const dirent* e = d ? ::readdir(d) : nullptr) {
            const QByteArray name(e->d_name);
            if (name != "." && name != ".." && name != "App.zip" && name != ".App.zip.lock"
                && !own.contains(name))
                names << name;
        }
        if (d)
            ::closedir(d);
        return names;
    }

    QTemporaryDir dir;
    QString work;
};

TEST_F(ZipInHostTest, LinkToAPrivateKeyOutsideTheProjectIsLeftOutAndSaid)
{
    ASSERT_TRUE(WriteFile(dir.path() + "/home/.ssh/id_ed25519", "-----BEGIN OPENSSH PRIVATE KEY-----"));
    ASSERT_TRUE(QFile::link("../home/.ssh/id_ed25519", work + "/Key.pas"));
    const THostRun run = ZipProject();
    ASSERT_EQ(run.ExitCode, 0) << qPrintable(run.Err);
    EXPECT_TRUE(run.Out.contains("Key.pas was left out: it is a link to a file outside the project folder."))
        << qPrintable(run.Out);
    bool ok = false;
    EXPECT_EQ(ReadArchive(work + "/App.zip", &ok).keys(), QStringList { "Unit1.pas" });
    EXPECT_TRUE(ok);
    EXPECT_FALSE(ReadFile(work + "/App.zip").contains("PRIVATE KEY"));
}

TEST_F(ZipInHostTest, FileWrittenDuringTheZipFailsNamingItAndKeepsTheOldArchive)
{
    const QByteArray previous = "an archive of yesterday";
    ASSERT_TRUE(WriteFile(work + "/App.zip", previous));
    QByteArray text;
    QRandomGenerator rng(4);
    while (text.size() < (24 << 20))
        text += "procedure TForm" + QByteArray::number(rng.bounded(100000)) + ".Click; begin end;\n";
    const QString growing = work + "/Log.pas";
    ASSERT_TRUE(WriteFile(growing, text));
    std::atomic<bool> done { false };
    std::thread writer([&] {
        const int fd = ::open(QFile::encodeName(growing).constData(), O_WRONLY | O_APPEND);
        while (!done) {
            if (fd >= 0 && ::write(fd, "x", 1) != 1)
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (fd >= 0)
            ::close(fd);
    });
    const THostRun run = ZipProject();
    done = true;
    writer.join();
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains("The file " + growing + " changed while it was zipped."))
        << qPrintable(run.Err);
    EXPECT_EQ(ReadFile(work + "/App.zip"), previous);
    EXPECT_FALSE(QFileInfo::exists(work + "/Appoutput"));
}

TEST_F(ZipInHostTest, UnreadableFileFailsNamingItAndKeepsTheOldArchiveByteForByte)
{
    const QByteArray previous = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0') + "last week's";
    ASSERT_TRUE(WriteFile(work + "/App.zip", previous));
    ASSERT_TRUE(WriteFile(work + "/Unit2.pas", "unit Unit2;"));
    ASSERT_EQ(::chmod(QFile::encodeName(work + "/Unit2.pas").constData(), 0), 0);
    const THostRun run = ZipProject(true);
    EXPECT_EQ(run.ExitCode, 1) << qPrintable(run.Out);
    EXPECT_TRUE(run.Err.contains("The file " + work + "/Unit2.pas could not be read: Permission denied."))
        << qPrintable(run.Err);
    EXPECT_EQ(ReadFile(work + "/App.zip"), previous);
    EXPECT_FALSE(QFileInfo::exists(work + "/Appoutput"));
}

// Everything in a folder tree, raw name -> content and inode: a file
// deleted and written again under the same name shows as changed.
std::map<QByteArray, std::pair<QByteArray, ino_t>> Snapshot(const QByteArray& folder)
{
    std::map<QByteArray, std::pair<QByteArray, ino_t>> out;
    DIR* d = ::opendir(folder.constData());
    while (const dirent* e = d ? ::readdir(d) : nullptr) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        struct stat st { };
        ::lstat(path.constData(), &st);
        if (S_ISDIR(st.st_mode)) {
            for (const auto& [sub, value] : Snapshot(path))
                out[name + '/' + sub] = value;
            out[name + '/'] = { {}, st.st_ino };
        } else {
            QFile f(QFile::decodeName(path));
            f.open(QIODevice::ReadOnly);
            out[name] = { f.readAll(), st.st_ino };
        }
    }
    if (d)
        ::closedir(d);
    return out;
}

// A folder of the staging folder's name that is already there, as a link a
// repository ships or as the user's own folder, is neither written, packed
// nor moved: the run stages into a folder of its own.
TEST_F(ZipInHostTest, FolderOfTheStagingNameIsNeverWrittenPackedOrMoved)
{
    QTemporaryDir elsewhere; // a tree of its own, beside the test's
    ASSERT_TRUE(elsewhere.isValid());
    ASSERT_FALSE(elsewhere.path().startsWith(dir.path()));
    const QString outside = elsewhere.path() + "/shared";
    ASSERT_TRUE(WriteFile(outside + "/Unit1.pas", "someone else's Unit1"));
    ASSERT_TRUE(WriteFile(outside + "/Secret.pas", "-----BEGIN PRIVATE KEY-----"));
    ASSERT_TRUE(WriteFile(outside + "/deep/Other.pas", "other"));
    const auto before = Snapshot(QFile::encodeName(outside));
    ASSERT_TRUE(QFile::link(outside, work + "/Appoutput"));
    const QByteArray trashFolder = QFile::encodeName(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files");
    const auto trashBefore = Snapshot(trashFolder);

    const THostRun linked = ZipProject();
    ASSERT_EQ(linked.ExitCode, 0) << qPrintable(linked.Err);
    bool ok = false;
    auto entries = ReadArchive(work + "/App.zip", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(entries.keys(), QStringList { "Unit1.pas" });
    EXPECT_EQ(entries.value("Unit1.pas"), QByteArray("unit Unit1;"));
    EXPECT_TRUE(Snapshot(QFile::encodeName(outside)) == before) << "the folder the link names is untouched";
    EXPECT_TRUE(QFileInfo(work + "/Appoutput").isSymLink());

    // The user's own folder of that name stays where it is, as it is.
    ASSERT_TRUE(QFile::remove(work + "/Appoutput"));
    ASSERT_TRUE(WriteFile(work + "/Appoutput/Extra.pas", "the user's own"));
    ASSERT_TRUE(WriteFile(work + "/Appoutput/notes.txt", "notes"));
    const auto mine = Snapshot(QFile::encodeName(work + "/Appoutput"));
    const THostRun own = ZipProject();
    ASSERT_EQ(own.ExitCode, 0) << qPrintable(own.Err);
    entries = ReadArchive(work + "/App.zip", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(entries.keys(), QStringList { "Unit1.pas" });
    EXPECT_TRUE(Snapshot(QFile::encodeName(work + "/Appoutput")) == mine);
    EXPECT_TRUE(Snapshot(trashFolder) == trashBefore) << "nothing went to the trash";
    EXPECT_EQ(LeftBehind({ "App.dproj", "Unit1.pas", "Appoutput" }), QList<QByteArray> {});
}

// Names that are not UTF-8 are staged, packed and removed by their bytes:
// nothing is left behind, and a file deleted since is not packed again.
TEST_F(ZipInHostTest, NamesThatAreNotUtf8LeaveNothingBehind)
{
    const QByteArray latin1 = "Gr\xfc\xdf"
                              "e.pas";
    const QByteArray broken = "\xff\xfe.pas";
    for (const QByteArray& name : { latin1, broken }) {
        const int fd = ::open((QFile::encodeName(work) + '/' + name).constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, name.constData(), size_t(name.size())), name.size());
        ::close(fd);
    }
    const QList<QByteArray> own { "App.dproj", "Unit1.pas", latin1, broken };
    THostRun run = ZipProject();
    ASSERT_EQ(run.ExitCode, 0) << qPrintable(run.Err);
    EXPECT_EQ(LeftBehind(own), QList<QByteArray> {});
    bool ok = false;
    EXPECT_EQ(ReadArchive(work + "/App.zip", &ok).size(), 3);
    EXPECT_TRUE(ok);

    ASSERT_EQ(::unlink((QFile::encodeName(work) + '/' + broken).constData()), 0);
    run = ZipProject();
    ASSERT_EQ(run.ExitCode, 0) << qPrintable(run.Err);
    EXPECT_EQ(LeftBehind(own), QList<QByteArray> {});
    EXPECT_EQ(ReadArchive(work + "/App.zip", &ok).size(), 2) << "the deleted file is not packed again";
}

// Another process holding the project's lock: a run waits for it, and
// when it is not let go in time says so and changes nothing.
TEST_F(ZipInHostTest, RunWaitsForAnotherOnTheSameProjectAndThenSaysItIsBusy)
{
    const QByteArray previous = "the archive of the other run";
    ASSERT_TRUE(WriteFile(work + "/App.zip", previous));
    const QByteArray lockPath = QFile::encodeName(work + "/.App.zip.lock");
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const THostRun busy = ZipProject();
    EXPECT_EQ(busy.ExitCode, 1) << qPrintable(busy.Out);
    EXPECT_TRUE(busy.Err.contains("Another run is busy with the project App.dproj")) << qPrintable(busy.Err);
    EXPECT_EQ(ReadFile(work + "/App.zip"), previous);
    EXPECT_EQ(LeftBehind({ "App.dproj", "Unit1.pas" }), QList<QByteArray> {});

    // Let go while the run waits: it goes on and writes the archive.
    const std::unique_ptr<QProcess> host = StartZip();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(ReadFile(work + "/App.zip"), previous)
        << "nothing is written while the other run holds the lock";
    ::close(fd);
    const THostRun waited = Finish(*host);
    EXPECT_EQ(waited.ExitCode, 0) << qPrintable(waited.Err);
    bool ok = false;
    EXPECT_EQ(ReadArchive(work + "/App.zip", &ok).keys(), QStringList { "Unit1.pas" });

    // The lock file beside the project is never packed, whatever the filter.
    TRegistry reg;
    reg.OpenKey(QStringLiteral("\\Software\\KelvoSoftware\\ROZOrarurovIRURiziro"), true);
    reg.WriteString(QStringLiteral("ZIPFilter"), QStringLiteral("*.*"));
    const THostRun all = ZipProject();
    EXPECT_EQ(all.ExitCode, 0) << qPrintable(all.Err);
    EXPECT_TRUE(QFileInfo::exists(work + "/.App.zip.lock"));
    EXPECT_EQ(ReadArchive(work + "/App.zip", &ok).keys(), (QStringList { "App.dproj", "Unit1.pas" }));
}

// Hosts zipping one project at once: each run either writes a complete
// archive or says the project is busy; none fails on the other's files.
TEST_F(ZipInHostTest, HostsZippingOneProjectAtOnceEachWriteAWholeArchive)
{
    constexpr int Files = 1500;
    for (int i = 0; i < Files; ++i)
        ASSERT_TRUE(
            WriteFile(work + QStringLiteral("/U%1.pas").arg(i), "unit U" + QByteArray::number(i) + ";"));
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<QProcess>> hosts;
        for (int h = 0; h < 3; ++h)
            hosts.push_back(StartZip());
        for (auto& host : hosts) {
            const THostRun run = Finish(*host);
            if (run.ExitCode != 0) {
                EXPECT_TRUE(run.Err.contains("Another run is busy with the project App.dproj"))
                    << qPrintable(run.Err);
            }
        }
        bool ok = false;
        EXPECT_EQ(ReadArchive(work + "/App.zip", &ok).size(), Files + 1) << "round " << round;
        EXPECT_TRUE(ok);
    }
    QList<QByteArray> own { "App.dproj", "Unit1.pas" };
    for (int i = 0; i < Files; ++i)
        own << "U" + QByteArray::number(i) + ".pas";
    EXPECT_EQ(LeftBehind(own), QList<QByteArray> {});
}

// A settings store that is there but cannot be used: the registry folder
// or the config home is a file, or the key's folder may not be entered.
struct TBrokenStore {
    const char* What;
    // Makes the broken store in configHome; the value ZIPFilter is "*.pas"
    // where the store can hold it.
    void (*Make)(const QString& configHome);
    bool WithoutReadOverride;
};

const TBrokenStore BrokenStores[] = {
    { "the registry folder is a file",
        [](const QString& home) { ASSERT_TRUE(WriteFile(home + "/kelvo/registry", "not a folder")); },
        false },
    { "the config home is a file", [](const QString& home) { ASSERT_TRUE(WriteFile(home, "not a folder")); },
        false },
    { "the key folder has mode 0000",
        [](const QString& home) {
            TRegistry::SetStoreFolder(home + "/kelvo/registry");
            {
                TRegistry reg;
                ASSERT_TRUE(
                    reg.OpenKey(QStringLiteral("\\Software\\KelvoSoftware\\ROZOrarurovIRURiziro"), true));
                reg.WriteString(QStringLiteral("ZIPFilter"), QStringLiteral("*.pas"));
                ASSERT_EQ(::chmod(QFile::encodeName(
                                      reg.RootFolder() + "/Software/KelvoSoftware/ROZOrarurovIRURiziro")
                                      .constData(),
                              0),
                    0);
            }
            TRegistry::SetStoreFolder(QString());
        },
        true },
};

// Settings that cannot be read fail the command with the reason; no
// archive is written from settings that only look empty.
TEST_F(ZipInHostTest, StoreThatCannotBeReadFailsTheCommandSayingSo)
{
    for (const TBrokenStore& store : BrokenStores) {
        SCOPED_TRACE(store.What);
        const QString home = dir.path() + "/config-" + QString::number(&store - BrokenStores);
        ASSERT_NO_FATAL_FAILURE(store.Make(home));
        QFile::remove(work + "/App.zip");
        const THostRun run = ZipProject(store.WithoutReadOverride, home);
        EXPECT_EQ(run.ExitCode, 1) << qPrintable(run.Out);
        EXPECT_TRUE(run.Err.contains("The settings could not be read, so nothing was done: Cannot"))
            << qPrintable(run.Err);
        EXPECT_TRUE(run.Err.contains("registry store")) << qPrintable(run.Err);
        EXPECT_FALSE(QFileInfo::exists(work + "/App.zip"));

        // The settings tool says the same instead of writing or "busy".
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", home);
        tool.setProcessEnvironment(env);
        if (store.WithoutReadOverride)
            tool.setChildProcessModifier([] { DropReadOverride(); });
        tool.start(kelvotest::binaryPath("bin/cargobay-settings"), { "--ftp-host", "ftp.example.org" });
        ASSERT_TRUE(tool.waitForFinished(30000));
        const QString err = QString::fromLocal8Bit(tool.readAllStandardError());
        EXPECT_EQ(tool.exitCode(), 1) << qPrintable(err);
        EXPECT_TRUE(err.contains("registry store")) << qPrintable(err);
        EXPECT_FALSE(err.contains("busy")) << qPrintable(err);
        // Cleared with the right to do so, whatever the mode.
        QProcess::execute("chmod", { "-R", "u+rwx", home });
    }
}

// A key of many values is read once per command and written without
// comparing every name with every other: the settings tool and "Zip
// Project" stay quick (before, 30,000 values took 15 s and over 120 s).
TEST_F(ZipInHostTest, KeyOfManyValuesIsReadAndWrittenInTimeLinearInItsSize)
{
    QString valueFile;
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\KelvoSoftware\\ROZOrarurovIRURiziro"), false));
        valueFile = reg.RootFolder() + "/Software/KelvoSoftware/ROZOrarurovIRURiziro/values.reg";
    }
    QByteArray text = ReadFile(valueFile);
    ASSERT_TRUE(text.startsWith("KELVO-REGISTRY 1\n"));
    for (int i = 0; i < 30000; ++i)
        text += "Extra" + QByteArray::number(i) + "=s:value " + QByteArray::number(i) + "\n";
    ASSERT_TRUE(WriteFile(valueFile, text));

    QProcess tool;
    tool.start(kelvotest::binaryPath("bin/cargobay-settings"),
        { "--ftp-host", "ftp.example.org", "--ftp-dir", "up" });
    ASSERT_TRUE(tool.waitForFinished(5000)) << "the settings tool took more than 5 s";
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    const std::unique_ptr<QProcess> host = StartZip();
    const bool finished = host->waitForFinished(15000);
    if (!finished) {
        host->kill();
        host->waitForFinished(5000);
    }
    ASSERT_TRUE(finished) << "Zip Project took more than 15 s";
    const THostRun run = Finish(*host);
    EXPECT_EQ(run.ExitCode, 0) << qPrintable(run.Err);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\KelvoSoftware\\ROZOrarurovIRURiziro"), false));
    EXPECT_EQ(reg.ReadString("Extra29999"), "value 29999");
    EXPECT_EQ(reg.ReadString("FTPDirectory"), "up");
}

} // namespace
