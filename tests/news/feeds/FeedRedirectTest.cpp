// A news document asked for over https is never read over plain http, even
// when the server sends the request on: the read fails saying why, and the
// plain server is never asked. Redirects that keep or raise the protection
// are followed.

#include "VorevAvuHttp.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One row of the table: FromHttps picks the server that is asked first, Path the redirect it
// gives, and Error the end of the expected message.
struct TRedirectCase {
    const char* Name;
    bool FromHttps;
    const char* Path; // %1: the plain server's port
    // Empty: the document is read.
    const char* Error;
};

// GoogleTest finds this by the type's namespace and prints the name of a failing case instead of
// the bytes of the struct.
void PrintTo(const TRedirectCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

class FeedRedirectTest : public ::testing::TestWithParam<TRedirectCase> { };

TEST_P(FeedRedirectTest, HttpsIsNeverFollowedToPlainHttp)
{
    const TRedirectCase& C = GetParam();
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    {
        // The inner block closes the file, so its text is on disk before a server can read it.
        QFile F(Dir.filePath("news.xml"));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write("<rss><channel/></rss>");
    }
    const QString Script = kelvotest::sourcePath("tests/fixtures/transfer_fault_http.py");
    const QString PlainLog = Dir.filePath("plain.log");
    kelvotest::FixtureServer Plain(Script, { "--root", Dir.path(), "--log", PlainLog, "--lifetime", "30" });
    ASSERT_TRUE(Plain.ok()) << qPrintable(Plain.errorText());
    // Nothing in the test writes the ca.pem used below, so this server has to put it into the tls
    // folder; it must be up before the read.
    kelvotest::FixtureServer Private(
        Script, { "--root", Dir.path(), "--tls-dir", Dir.filePath("tls"), "--lifetime", "30" });
    ASSERT_TRUE(Private.ok()) << qPrintable(Private.errorText());

    const QString URL = QStringLiteral("%1://127.0.0.1:%2")
                            .arg(C.FromHttps ? "https" : "http")
                            .arg(C.FromHttps ? Private.port() : Plain.port())
        + QString::fromLatin1(C.Path).replace(QLatin1String("%1"), QString::number(Plain.port()));
    TNewsFetchLimits Limits;
    Limits.CAFile = Dir.filePath("tls/ca.pem");
    QString Error;
    QByteArray Body;
    try {
        Body = NewsHttpGet(URL, QStringLiteral("the product releases"), Limits);
    } catch (const ENewsFeedError& E) {
        Error = E.Message();
    }
    if (QString::fromLatin1(C.Error).isEmpty()) {
        EXPECT_TRUE(Error.isEmpty()) << qPrintable(Error);
        EXPECT_EQ(Body, QByteArray("<rss><channel/></rss>"));
        return;
    }
    // The message names the address first asked for, then the one the server sent the request on
    // to, so the two ports in it differ.
    const QString Expected = QStringLiteral("Could not read the product releases from %1: ").arg(URL)
        + QString::fromLatin1(C.Error).arg(Plain.port());
    EXPECT_EQ(Error.toStdString(), Expected.toStdString());
    QFile Log(PlainLog);
    // A log that is missing and one that is empty both count as not asked.
    EXPECT_FALSE(Log.open(QIODevice::ReadOnly) && !Log.readAll().isEmpty()) << "the plain server was asked";
}

INSTANTIATE_TEST_SUITE_P(Redirects, FeedRedirectTest,
    ::testing::Values(TRedirectCase { "HttpsToPlainHttp", true, "/redirect-http/%1/news.xml",
                          "the server sent the request on to http://127.0.0.1:%1/files/news.xml, which is "
                          "not encrypted; an https "
                          "address is never followed to plain http." },
        TRedirectCase { "HttpsToHttps", true, "/redirect-same/news.xml", "" },
        TRedirectCase { "HttpToHttp", false, "/redirect-same/news.xml", "" }),
    [](const ::testing::TestParamInfo<TRedirectCase>& Info) { return std::string(Info.param.Name); });

} // namespace
