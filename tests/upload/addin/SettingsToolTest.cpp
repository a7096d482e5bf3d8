// cargobay-settings writes what the options dialog would: the add-in reads
// the values back the same way, logins included.
#include "RezovodIzizuduSettings.h"
#include "TestSupport.h"

#include "classlib/Registry.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Runs cargobay-settings as a separate process and checks its effect through the registry key that
// ReadRegistryValues reads. RunTool returns the exit code, or -1 if the tool does not start or
// finish within 30 seconds, and hands over the error output on request. There is no fixture, so
// each test deletes the key itself first.
int RunTool(const QStringList& args, QString* err = nullptr)
{
    QProcess p;
    p.start(kelvotest::binaryPath("bin/cargobay-settings"), args);
    if (!p.waitForFinished(30000))
        return -1;
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode();
}

TEST(SettingsTool, WrittenValuesReadBackAsTheAddinSeesThem)
{
    TRegistry().DeleteKey(RegistryKeyPath);
    // The password holds = and ;, which must arrive as ordinary characters.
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
    // A new object, so that the values can only come from the registry and not from the first
    // read.
    TRezovodIzizuduSettings again;
    ReadRegistryValues(again);
    EXPECT_EQ(again.FTPHt, "127.0.0.1");
    EXPECT_EQ(again.FTPDir, "drop");
}

TEST(SettingsTool, BadNumbersAreRefusedAndNothingIsWritten)
{
    TRegistry().DeleteKey(RegistryKeyPath);
    // One number above the port range (65535 is the highest), one text that is no number and one
    // unknown word.
    for (const QStringList& args : { QStringList { "--ftp-port", "70000" }, QStringList { "--ftp-port", "x" },
             QStringList { "--smtp-security", "sometimes" } }) {
        QString err;
        EXPECT_EQ(RunTool(args, &err), 2) << args.join(' ').toStdString();
        EXPECT_TRUE(err.contains("bad value")) << err.toStdString();
    }
    TRegistry reg;
    // Opened with create set, because the key was deleted above and a refused call need not have
    // made it again.
    ASSERT_TRUE(reg.OpenKey(RegistryKeyPath, true));
    EXPECT_FALSE(reg.ValueExists("FTPPort"));
    EXPECT_FALSE(reg.ValueExists("SMTPSecurity"));
}

} // namespace
