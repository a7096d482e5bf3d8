// The two e-mail routes against a real SMTP server and the real composer.

#include "AddinTestSupport.h"
#include "RezovodIzizuduMail.h"
#include "RezovodIzizuduZip.h"
#include "TestSupport.h"

#include "classlib/Classes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace addintest;

namespace {

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    // The old state is taken in the initialisers, before qputenv overwrites it. The name is kept
    // as a pointer and not copied, so it has to outlive the object, as a string literal does.
    ScopedEnv(const char* name, const QByteArray& value)
        : FName(name)
        , FHad(qEnvironmentVariableIsSet(name))
        , FOld(qgetenv(name))
    {
        qputenv(name, value);
    }
    // qgetenv gives an empty array both for an unset and for an empty variable, so FHad decides
    // whether to put the old value back or to remove the variable.
    ~ScopedEnv()
    {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }

private:
    const char* FName;
    bool FHad;
    QByteArray FOld;
};

// Leaves the decoding to a Python script, so the message is not judged by the code that built it.
// If the script fails or prints nothing, the result is an empty object and the caller's
// comparisons fail.
QJsonObject ParseMail(const QString& eml)
{
    QProcess p;
    p.start(kelvotest::systemPython(), { kelvotest::sourcePath("tests/upload/addin/parse_mail.py"), eml });
    p.waitForFinished(20000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Packs a real archive and fills in a complete set of settings, so that each test changes just
// what it is about. The SMTP port is missing here because it is known only once a fixture server
// runs.
class ArchiveMailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.path() + "/Appoutput");
        ASSERT_TRUE(WriteFile(dir.path() + "/Appoutput/Unit1.pas", QByteArray(5000, 'u')));
        archive = dir.path() + "/App.zip";
        ASSERT_TRUE(ZipFolder(archive, dir.path() + "/Appoutput", "*.*"));

        s.EmailTo = QStringLiteral("a@x.test; b@y.test");
        s.EmailCC = QStringLiteral("c@z.test");
        s.EmailBCC = QStringLiteral("d@w.test");
        s.EmailSubject = QString::fromUtf8("Projekt \u00fcbergeben");
        s.EmailBody = QStringLiteral("Here it is.\r\nSecond line\r\n");
        s.EmailAuto = true;
        s.SMTPHost = QStringLiteral("127.0.0.1");
        s.SMTPSecurity = TSmtpSecurity::ssNone;
        s.SMTPUserName = QStringLiteral("mailer");
        // The semicolon and the quote have a meaning in recipient and filter lists; in a password
        // they must reach the server unchanged.
        s.SMTPPwd = QStringLiteral("pw;\"x");
        s.SMTPSender = QStringLiteral("builder@kelvo.test");

        // The composer hands its mailto link to this recorder.
        recorder = dir.path() + "/mailer.sh";
        record = dir.path() + "/mailto.txt";
        // printf adds no newline, so the file holds exactly the link that was handed over.
        ASSERT_TRUE(WriteFile(recorder, "#!/bin/sh\nprintf '%s' \"$1\" > \"$MAILTO_RECORD\"\n"));
        QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir dir;
    QString archive;
    QString recorder;
    QString record;
    TRezovodIzizuduSettings s;
};

TEST(SplitRecipientsTest, ListsSplitOnlyAtSemicolonsAndStillReadTheOldForm)
{
    // A blank separates two bare addresses but not a name from the address in angle brackets after
    // it. A semicolon inside quotes does not split, and empty entries are dropped.
    const std::pair<QString, QStringList> recipients[] = {
        { "a@x; b@y", { "a@x", "b@y" } },
        { "a@x;;b@y;", { "a@x", "b@y" } },
        { "", {} },
        { "Jo Smith <js@x.test>; lead@x.test", { "Jo Smith <js@x.test>", "lead@x.test" } },
        { "\"Smith; Jo\" <js@x.test>", { "\"Smith; Jo\" <js@x.test>" } },
        // Stored when blanks separated entries too.
        { "a@x.test b@y.test", { "a@x.test", "b@y.test" } },
    };
    for (const auto& [text, list] : recipients)
        EXPECT_EQ(SplitRecipients(text), list) << qPrintable(text);
    // Filters follow the same idea with one difference: the quotes around a name are removed here,
    // while recipients keep them.
    const std::pair<QString, QStringList> filters[] = {
        { "My Unit.pas;*.DFM", { "My Unit.pas", "*.DFM" } },
        { "*.PAS *.DFM;Read Me.txt", { "*.PAS", "*.DFM", "Read Me.txt" } },
        { " *.pas ; ", { "*.pas" } },
        { "\"My Unit.pas\";*.dfm", { "My Unit.pas", "*.dfm" } },
    };
    for (const auto& [text, list] : filters)
        EXPECT_EQ(SplitFilters(text), list) << qPrintable(text);
    TStringList list;
    // The old entry must be gone afterwards, which shows that SplitToList replaces the content of
    // the list instead of adding to it.
    list.Add("stale");
    SplitToList(QLatin1Char(';'), "one; two three ;\"four;five\"", &list);
    EXPECT_EQ(list.ToStringList(), (QStringList { "one", "two three", "four;five" }));
}

TEST_F(ArchiveMailTest, SendsWithoutAskingThroughTheServer)
{
    const QString inbox = dir.path() + "/inbox";
    kelvotest::FixtureServer server(kelvotest::sourcePath("tests/fixtures/smtp_server.py"),
        { inbox, "--user", s.SMTPUserName, "--password", s.SMTPPwd });
    ASSERT_TRUE(server.ok()) << qPrintable(server.errorText());
    s.SMTPPort = server.port();

    QString error;
    ASSERT_TRUE(SendArchiveMail(s, archive, &error)) << qPrintable(error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(record)) << "the composer is not used";

    const QJsonObject envelope = QJsonDocument::fromJson(ReadFile(inbox + "/1.json")).object();
    EXPECT_EQ(envelope.value("mail_from").toString(), QStringLiteral("builder@kelvo.test"));
    EXPECT_EQ(envelope.value("login").toString(), QStringLiteral("mailer"));
    QStringList rcpts;
    for (const auto& v : envelope.value("rcpt_tos").toArray())
        rcpts << v.toString();
    // The envelope names all four recipients, the blind copy included, because the server delivers
    // by it; the message headers are checked separately below.
    EXPECT_EQ(rcpts, (QStringList { "a@x.test", "b@y.test", "c@z.test", "d@w.test" }));

    const QJsonObject mail = ParseMail(inbox + "/1.eml");
    EXPECT_EQ(mail.value("to").toString(), QStringLiteral("a@x.test, b@y.test"));
    EXPECT_EQ(mail.value("cc").toString(), QStringLiteral("c@z.test"));
    EXPECT_EQ(mail.value("bcc").toString(), QString()) << "blind copies stay out of the headers";
    EXPECT_EQ(mail.value("subject").toString(), s.EmailSubject);
    // Line ends are brought to one form first, so the comparison is about the text and not about
    // how the parser returns line breaks.
    EXPECT_EQ(
        mail.value("body").toString().replace("\r\n", "\n"), QStringLiteral("Here it is.\nSecond line\n"));
    const QJsonObject attachments = mail.value("attachments").toObject();
    ASSERT_TRUE(attachments.contains("App.zip")) << qPrintable(QJsonDocument(mail).toJson());
    EXPECT_EQ(QByteArray::fromBase64(attachments.value("App.zip").toString().toLatin1()), ReadFile(archive));
}

// The server expects another password, so the login fails. The direct route alone reports an error
// that names the server; SendArchiveMail then falls back to the composer and returns true, but
// still passes the error on.
TEST_F(ArchiveMailTest, RefusedLoginIsReportedAndTheComposerTakesOver)
{
    const QString inbox = dir.path() + "/inbox";
    kelvotest::FixtureServer server(kelvotest::sourcePath("tests/fixtures/smtp_server.py"),
        { inbox, "--user", "mailer", "--password", "other" });
    ASSERT_TRUE(server.ok()) << qPrintable(server.errorText());
    s.SMTPPort = server.port();
    ScopedEnv mailer("MAILER", recorder.toLocal8Bit());
    ScopedEnv out("MAILTO_RECORD", record.toLocal8Bit());

    const TMailOutcome direct = SendByOutlook(s, archive);
    EXPECT_FALSE(direct.Sent);
    EXPECT_TRUE(direct.Error.contains("127.0.0.1")) << qPrintable(direct.Error);

    QString error;
    EXPECT_TRUE(SendArchiveMail(s, archive, &error));
    EXPECT_FALSE(error.isEmpty()) << "the user learns the message was not sent directly";
    EXPECT_TRUE(QFile::exists(record));
    EXPECT_FALSE(QFile::exists(inbox + "/1.eml"));
}

TEST_F(ArchiveMailTest, RequiredEncryptionIsNeverDroppedSilently)
{
    // The fixture offers no STARTTLS: with encryption required, the login
    // and the message must not go out in the clear.
    const QString inbox = dir.path() + "/inbox";
    kelvotest::FixtureServer server(kelvotest::sourcePath("tests/fixtures/smtp_server.py"),
                                    {inbox, "--user", s.SMTPUserName, "--password", s.SMTPPwd});
    ASSERT_TRUE(server.ok()) << qPrintable(server.errorText());
    s.SMTPPort = server.port();
    // User name and password match the server's, so the required encryption is the one thing that
    // can stop this message.
    s.SMTPSecurity = TSmtpSecurity::ssStartTls;
    const TMailOutcome outcome = SendByOutlook(s, archive);
    EXPECT_FALSE(outcome.Sent);
    EXPECT_FALSE(outcome.Error.isEmpty());
    EXPECT_FALSE(QFile::exists(inbox + "/1.eml"));
}

// Not sent with an empty error means that the direct route does not apply, as with automatic
// sending off or no server set. A missing sender is different: the route was wanted but cannot
// work, so an error is given.
TEST_F(ArchiveMailTest, DirectRouteNeedsAutoSendAndAServer)
{
    TRezovodIzizuduSettings noAuto = s;
    noAuto.EmailAuto = false;
    TRezovodIzizuduSettings noServer = s;
    noServer.SMTPHost.clear();
    for (const auto* settings : { &noAuto, &noServer }) {
        const TMailOutcome outcome = SendByOutlook(*settings, archive);
        EXPECT_FALSE(outcome.Sent);
        EXPECT_TRUE(outcome.Error.isEmpty());
    }
    TRezovodIzizuduSettings noSender = s;
    noSender.SMTPSender.clear();
    EXPECT_FALSE(SendByOutlook(noSender, archive).Error.isEmpty());
}

TEST_F(ArchiveMailTest, ComposerGetsEveryRecipientSubjectBodyAndAttachment)
{
    s.EmailAuto = false;
    s.EmailCC = QStringLiteral("c@z.test;e@v.test");
    // The second entry is no address but reads like a command-line option. The checks below expect
    // it neither among the blind copies nor as a second attachment.
    s.EmailBCC = QStringLiteral("d@w.test; --attach=/etc/passwd");
    ScopedEnv mailer("MAILER", recorder.toLocal8Bit());
    ScopedEnv out("MAILTO_RECORD", record.toLocal8Bit());

    ASSERT_EQ(SendByMapi(s, archive), 0);
    const QUrl url(QString::fromUtf8(ReadFile(record)));
    ASSERT_EQ(url.scheme(), QStringLiteral("mailto")) << qPrintable(url.toString());
    const QUrlQuery query(url);
    // A mailto link can carry recipients in its path and in "to" fields, so both are gathered
    // before the comparison.
    QStringList to { url.path() };
    to += query.allQueryItemValues("to", QUrl::FullyDecoded);
    EXPECT_EQ(to, (QStringList { "a@x.test", "b@y.test" }));
    EXPECT_EQ(query.allQueryItemValues("cc", QUrl::FullyDecoded), (QStringList { "c@z.test", "e@v.test" }));
    EXPECT_EQ(query.allQueryItemValues("bcc", QUrl::FullyDecoded), (QStringList { "d@w.test" }));
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), s.EmailSubject);
    // Only the ends are trimmed; the line break inside the body has to arrive as CR LF.
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded).trimmed(),
        QStringLiteral("Here it is.\r\nSecond line"));
    EXPECT_EQ(query.allQueryItemValues("attach", QUrl::FullyDecoded), (QStringList { archive }));
}

TEST_F(ArchiveMailTest, MissingComposerGivesMinusOneAndAClearError)
{
    s.EmailAuto = false;
    QTemporaryDir emptyBin;
    // PATH points to an empty folder, so xdg-email cannot be found. The variable is restored
    // before the folder is removed, since locals are destroyed in reverse order.
    ScopedEnv path("PATH", emptyBin.path().toLocal8Bit());
    EXPECT_EQ(SendByMapi(s, archive), -1);
    QString error;
    // With automatic sending off there is no direct attempt to fall back from, so the error can
    // only come from the missing composer.
    EXPECT_FALSE(SendArchiveMail(s, archive, &error));
    EXPECT_TRUE(error.contains("xdg-email")) << qPrintable(error);
}

} // namespace
