// Zip & Upload through the host's automation entry against the server
// programs users meet (Debian's own, started for each case on loopback with
// configuration of the test's own): the archive must arrive byte for byte
// under the free name, the link must be the one the user is given, and
// nothing else may be left on the server.

#include "AddinTestSupport.h"
#include "TestSupport.h"

#include "classlib/Registry.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace addintest;

namespace {

const QString KeyPath = QStringLiteral("\\Software\\KelvoSoftware\\ROZOrarurovIRURiziro");

struct ServerCase {
    const char* kind; // the launcher's name of the server and its set-up
    const char* login; // user:password ("" for anonymous)
    const char* stored; // the name the archive is expected under
    // More options of the settings tool (a null value: a flag). Active FTP
    // over TLS hangs in this libcurl (its data connection never opens), so
    // the TLS uploads run passive, as most users have it.
    std::vector<std::pair<const char*, const char*>> settings;
    int exitCode; // of the host
    const char* said; // part of what the host says (stdout on success, stderr on failure)
};

void PrintTo(const ServerCase& c, std::ostream* os)
{
    *os << c.kind;
}

class RealServerTest : public ::testing::TestWithParam<ServerCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TRegistry().DeleteKey(KeyPath);
        work = dir.path() + "/Work";
        root = dir.path() + "/root";
        project = work + "/App.dproj";
        ASSERT_TRUE(WriteFile(project, "<Project/>"));
        // Enough data for several blocks on the data connection.
        QByteArray unit;
        for (int i = 0; unit.size() < 300000; ++i)
            unit += "unit line " + QByteArray::number(i * 7919 % 100003) + "\n";
        ASSERT_TRUE(WriteFile(work + "/Unit1.pas", unit));
        ASSERT_TRUE(WriteFile(root + "/App.zip", "an earlier upload"));
        QFile::setPermissions(root + "/App.zip", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    void TearDown() override { TRegistry().DeleteKey(KeyPath); }

    // Through the settings tool, as a script would set the add-in up.
    void Configure(const ServerCase& c, int port)
    {
        const QString login
            = *c.login ? Placed(QString::fromLatin1(c.login)) : QStringLiteral("anonymous:kelvo@kelvo.test");
        QStringList args { "--zip-filter", "*.PAS", "--ftp-host", "127.0.0.1", "--ftp-port",
            QString::number(port), "--ftp-user", login.section(':', 0, 0), "--ftp-password",
            login.section(':', 1), "--base-url", "http://dl.kelvo.test/builds/" };
        for (const auto& [option, value] : c.settings) {
            args << QString::fromLatin1(option);
            if (value)
                args << Placed(QString::fromLatin1(value));
        }
        QProcess tool;
        tool.start(kelvotest::binaryPath("bin/cargobay-settings"), args);
        ASSERT_TRUE(tool.waitForFinished(20000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
    }

    // SHA-256 of the certificate the TLS kinds of the launcher made, or of
    // the host key sshd was given, as OpenSSH shows it.
    QString ServerFingerprint() const
    {
        if (QFile::exists(root + ".server/server.pem"))
            return kelvotest::certificateFingerprint(root + ".server/server.pem");
        QProcess show;
        show.start("ssh-keygen", { "-lf", root + ".server/host_key.pub" });
        show.waitForFinished(20000);
        return QString::fromUtf8(show.readAllStandardOutput()).section(' ', 1, 1);
    }
    // A value with the names of what the test made put in.
    QString Placed(QString value) const
    {
        value.replace("@server", ServerFingerprint());
        value.replace("@key", dir.path() + "/key");
        value.replace("@user", QString::fromLocal8Bit(qgetenv("USER").isEmpty() ? "root" : qgetenv("USER")));
        return value;
    }

    int RunHost(QString* out, QString* err)
    {
        QProcess host;
        host.start(kelvotest::binaryPath("bin/idehost"),
            { "--no-plugins", "--no-desktop", "--package",
                QStringLiteral(KELVO_PLUGIN_DIR) + "/libcargobay.so", "--project", project, "--exec",
                "Zip && Upload Project" });
        EXPECT_TRUE(host.waitForFinished(90000));
        *out = QString::fromLocal8Bit(host.readAllStandardOutput());
        *err = QString::fromLocal8Bit(host.readAllStandardError());
        return host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    }

    QTemporaryDir dir;
    QString work;
    QString root;
    QString project;
};

TEST_P(RealServerTest, ZipAndUploadStoresTheArchiveUnderAFreeNameAndLeavesNothingElse)
{
    const ServerCase& c = GetParam();
    QStringList launch { QString::fromLatin1(c.kind), "--root", root };
    if (QLatin1String(c.kind) == QLatin1String("sshd")) {
        QProcess keygen;
        keygen.start("ssh-keygen", { "-q", "-t", "ed25519", "-N", "", "-f", dir.path() + "/key" });
        ASSERT_TRUE(keygen.waitForFinished(20000));
        launch << "--authorized-key" << dir.path() + "/key.pub";
    }
    kelvotest::FixtureServer server(kelvotest::sourcePath("tests/fixtures/real_servers.py"), launch);
    ASSERT_TRUE(server.ok()) << qPrintable(server.errorText());
    Configure(c, server.port());
    QString out;
    QString err;
    const int code = RunHost(&out, &err);
    EXPECT_EQ(code, c.exitCode) << qPrintable(out + err);
    EXPECT_TRUE((code == 0 ? out : err).contains(Placed(QString::fromUtf8(c.said)))) << qPrintable(out + err);
    QStringList expected { "App.zip" };
    if (*c.stored)
        expected << QString::fromLatin1(c.stored);
    expected.sort();
    EXPECT_EQ(
        QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), expected)
        << "the server keeps the earlier upload and the new archive, nothing else";
    EXPECT_EQ(ReadFile(root + "/App.zip"), QByteArray("an earlier upload"));
    if (*c.stored) {
        EXPECT_EQ(ReadFile(root + "/" + c.stored), ReadFile(work + "/App.zip")) << "byte for byte";
        EXPECT_TRUE(out.contains(QStringLiteral("http://dl.kelvo.test/builds/") + c.stored))
            << qPrintable(out);
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, RealServerTest,
    ::testing::Values(ServerCase { "vsftpd", "", "App_1.zip", {}, 0, "its link is on the clipboard" },
        ServerCase { "proftpd", "tester:secret", "App_1.zip", {}, 0, "its link is on the clipboard" },
        ServerCase { "pure-ftpd", "tester:secret", "App_1.zip", {}, 0, "its link is on the clipboard" },
        // The drop box: stored, but neither renamed nor removed.
        ServerCase { "vsftpd-upload-only", "", "App_1.zip", {}, 0, "its link is on the clipboard" },
        // Self-signed: refused in words that say how to trust it, then
        // trusted by its fingerprint.
        ServerCase { "vsftpd-tls", "", "", {}, 1,
            "is not trusted (self-signed certificate): subject CN=ftp.kelvo.test, O=Kelvo test server, "
            "issued by "
            "CN=ftp.kelvo.test, O=Kelvo test server" },
        ServerCase { "vsftpd-tls", "", "", {}, 1,
            "cargobay-settings --trust-fingerprint @server; or name the "
            "authority that signed it with --ca-file FILE, or turn TLS off "
            "with --tls never" },
        ServerCase { "vsftpd-tls", "", "App_1.zip",
            { { "--trust-fingerprint", "@server" }, { "--ftp-passive", nullptr } }, 0,
            "its link is on the clipboard" },
        ServerCase { "vsftpd-tls", "", "App_1.zip",
            { { "--trust-fingerprint", "@server" }, { "--tls", "always" }, { "--ftp-passive", nullptr } }, 0,
            "its link is on the clipboard" },
        ServerCase { "vsftpd-tls", "", "",
            { { "--trust-fingerprint", "00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF" } },
            1, "changed since it was trusted" },
        // SFTP with a key: an unknown host key is refused saying how to trust
        // it, then trusted by its fingerprint.
        ServerCase { "sshd", "@user:", "", { { "--protocol", "sftp" }, { "--ssh-key", "@key" } }, 1,
            "The host key of the SFTP server 127.0.0.1 (port " },
        ServerCase { "sshd", "@user:", "", { { "--protocol", "sftp" }, { "--ssh-key", "@key" } }, 1,
            "is not known (SHA-256 fingerprint @server). If it is the server's, add it to ~/.ssh/known_hosts "
            "or "
            "trust it with cargobay-settings --trust-fingerprint @server." },
        ServerCase { "sshd", "@user:", "App_1.zip",
            { { "--protocol", "sftp" }, { "--ssh-key", "@key" }, { "--trust-fingerprint", "@server" } }, 0,
            "its link is on the clipboard" },
        ServerCase { "vsftpd-tls-required", "", "", { { "--tls", "never" } }, 1,
            "the server takes logins only over TLS, which \"Use TLS\" set to never turns off" }),
    [](const ::testing::TestParamInfo<ServerCase>& info) {
        QString name = QString::fromLatin1(info.param.kind);
        name.remove('-');
        return name.toStdString() + "_" + std::to_string(info.index);
    });

} // namespace
