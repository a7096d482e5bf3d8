// cargobay-settings writes what the options dialog would: the add-in reads
// the values back the same way, logins included.
#include "RezovodIzizuduSettings.h"
#include "TestSupport.h"

#include "classlib/Registry.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Runs the tool to its end and gives its exit code. A tool that cannot be started, or has not
// ended after 30 seconds, gives -1, which is neither the 0 nor the 2 the tests ask for.
int RunTool(const QStringList& args, QString* err = nullptr)
{
    QProcess p;
    p.start(kelvotest::binaryPath("bin/cargobay-settings"), args);
    if (!p.waitForFinished(30000))
        return -1;
    // Read once the process has ended, so err holds the whole text; when the result is -1, err is
    // left as it was.
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode();
}

TEST(SettingsTool, WrittenValuesReadBackAsTheAddinSeesThem)
{
    TRegistry().DeleteKey(RegistryKeyPath);
    // The password has = and ; in it, so reading it back also shows that neither is taken for a
    // separator.
    ASSERT_EQ(RunTool({ "--ftp-host", "127.0.0.1", "--ftp-port", "2121", "--ftp-user", "demo",
                  "--ftp-password", "s3cr=t;x", "--ftp-passive", "--base-url", "http://127.0.0.1:8080/",
                  "--zip-filter", "*.PAS;*.DPR", "--smtp-security", "none", "--email-auto" }),
        0);
    TRezovodIzizuduSettings s;
    ReadRegistryValues(s);
    EXPECT_EQ(s.FTPHt, "127.0.0.1");
    EXPECT_EQ(s.FTPprt, 2121);
    EXPECT_EQ(s.FTPUserName, "demo");
    EXPECT_EQ(s.FTPPwd, "s3cr=t;x");
    EXPECT_TRUE(s.FTPPas);
    EXPECT_EQ(s.FTPBaseUrl, "http://127.0.0.1:8080/");
    EXPECT_EQ(s.ZipStr, "*.PAS;*.DPR");
    EXPECT_EQ(s.SMTPSecurity, TSmtpSecurity::ssNone);
    EXPECT_TRUE(s.EmailAuto);

    // --if-unset keeps what is there and adds what is missing.
    ASSERT_EQ(RunTool({ "--if-unset", "--ftp-host", "other.example", "--ftp-dir", "drop" }), 0);
    // A new object, so nothing read into s can pass for a stored value.
    TRezovodIzizuduSettings again;
    ReadRegistryValues(again);
    // The host was stored by the first run, so the second one's is dropped; the folder was not, so
    // "drop" is taken.
    EXPECT_EQ(again.FTPHt, "127.0.0.1");
    EXPECT_EQ(again.FTPDir, "drop");
}

TEST(SettingsTool, BadNumbersAreRefusedAndNothingIsWritten)
{
    TRegistry().DeleteKey(RegistryKeyPath);
    // 70000 is above 65535, the highest port; the other two are not words the options know.
    for (const QStringList& args : { QStringList { "--ftp-port", "70000" }, QStringList { "--ftp-port", "x" },
             QStringList { "--smtp-security", "sometimes" } }) {
        QString err;
        EXPECT_EQ(RunTool(args, &err), 2) << args.join(' ').toStdString();
        EXPECT_TRUE(err.contains("bad value")) << err.toStdString();
    }
    TRegistry reg;
    // The true creates the key if the refused runs left none, so the open succeeds either way.
    ASSERT_TRUE(reg.OpenKey(RegistryKeyPath, true));
    EXPECT_FALSE(reg.ValueExists("FTPPort"));
    EXPECT_FALSE(reg.ValueExists("SMTPSecurity"));
}

TEST(SettingsTool, TrustProtocolAndSubfoldersReadBackAndBadWordsAreRefused)
{
    TRegistry().DeleteKey(RegistryKeyPath);
    // 64 lower-case hex digits, the 32 bytes of a SHA-256. The tool stores them as upper-case
    // pairs with colons: d1bede becomes D1:BE:DE.
    const QString hex = "d1bede3285d81a345035014b79f386d90165492b3c72a065019a3d60689b54b0";
    ASSERT_EQ(RunTool({ "--ftp-host", "ftp.kelvo.test", "--ftp-port", "2121", "--tls", "always", "--ca-file",
                  "/etc/kelvo/ca.pem", "--trust-fingerprint", hex, "--protocol", "sftp", "--ssh-key",
                  "/home/u/.ssh/id_ed25519", "--zip-subfolders", "yes" }),
        0);
    TRezovodIzizuduSettings s;
    ReadRegistryValues(s);
    // The words are stored as numbers: "always" is 2 here and "never" is 0 further down.
    EXPECT_EQ(s.FTPTls, 2);
    EXPECT_EQ(s.FTPCAFile, "/etc/kelvo/ca.pem");
    EXPECT_EQ(s.FTPTrusted,
        "ftp.kelvo.test:2121=D1:BE:DE:32:85:D8:1A:34:50:35:01:4B:79:F3:86:D9:01:65:49:2B:3C:72:A0:65:01:9A:"
        "3D:60:"
        "68:9B:54:B0");
    EXPECT_EQ(s.FTPProtocol, 1);
    EXPECT_EQ(s.SSHKeyFile, "/home/u/.ssh/id_ed25519");
    EXPECT_TRUE(s.ZipSubfolders);

    // A host key's fingerprint for another port sits beside it; the same
    // host and port again replaces what was trusted there.
    const QString hostKey = "SHA256:jBWywKM9WSFCvU1RGWOdBQjAVaNwZCrrrV1GOTvE2xw";
    // No host is given, so the entry takes the stored one, with the port of this run.
    ASSERT_EQ(RunTool({ "--ftp-port", "22", "--trust-fingerprint", hostKey, "--tls", "never",
                  "--zip-subfolders", "no" }),
        0);
    ASSERT_EQ(RunTool({ "--ftp-port", "22", "--trust-fingerprint", hostKey }), 0);
    TRezovodIzizuduSettings again;
    ReadRegistryValues(again);
    EXPECT_EQ(again.FTPTrusted, s.FTPTrusted + ";ftp.kelvo.test:22=" + hostKey);
    EXPECT_EQ(again.FTPTls, 0);
    EXPECT_FALSE(again.ZipSubfolders);

    for (const QStringList& args :
        { QStringList { "--tls", "sometimes" }, QStringList { "--protocol", "ftps" },
            QStringList { "--zip-subfolders", "maybe" }, QStringList { "--trust-fingerprint", "AB:CD" },
            QStringList { "--trust-fingerprint", "SHA256:short" } }) {
        QString err;
        EXPECT_EQ(RunTool(args, &err), 2) << args.join(' ').toStdString();
        // args[0] is the option, so the message has to name the one that was wrong.
        EXPECT_TRUE(err.contains("bad value for " + args[0])) << err.toStdString();
    }
}

} // namespace
