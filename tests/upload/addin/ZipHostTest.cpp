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

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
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

    // withoutReadOverride: the host runs without the right to read files
    // whatever their mode, which root otherwise has.
    THostRun ZipProject(bool withoutReadOverride = false)
    {
        // Opening the folder afterwards is recorded, not done.
        const QString bin = dir.path() + "/bin";
        EXPECT_TRUE(WriteFile(bin + "/xdg-open", "#!/bin/sh\nexit 0\n"));
        QFile::setPermissions(bin + "/xdg-open", QFile::ReadOwner | QFile::ExeOwner);
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", bin + ":" + env.value("PATH"));
        host.setProcessEnvironment(env);
        if (withoutReadOverride)
            host.setChildProcessModifier([] { DropReadOverride(); });
        host.start(kelvotest::binaryPath("bin/idehost"),
            { "--no-plugins", "--no-desktop", "--package",
                QStringLiteral(KELVO_PLUGIN_DIR) + "/libcargobay.so", "--project", work + "/App.dproj",
                "--exec", "Zip Project" });
        THostRun run;
        if (!host.waitForFinished(60000)) {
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

} // namespace
