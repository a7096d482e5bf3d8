// The post view fetches a picture asked for over https only over https: a
// server that sends it on to plain http gets no request there, and the
// picture stays out. Redirects that keep the protection are followed.

#include "VorevAvuPostBrowser.h"

#include "TestSupport.h"

#include <QFile>
#include <QImage>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TPictureCase {
    const char* Name;
    const char* Path; // on the https server; %1: the plain server's port
    bool Loaded;
};

void PrintTo(const TPictureCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

class PostPictureRedirectTest : public ::testing::TestWithParam<TPictureCase> { };

TEST_P(PostPictureRedirectTest, HttpsPictureIsNeverFetchedOverPlainHttp)
{
    const TPictureCase& C = GetParam();
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    QImage Picture(8, 8, QImage::Format_RGB32);
    Picture.fill(Qt::red);
    ASSERT_TRUE(Picture.save(Dir.filePath("pic.png")));
    const QString Script = kelvotest::sourcePath("tests/fixtures/transfer_fault_http.py");
    const QString PlainLog = Dir.filePath("plain.log");
    kelvotest::FixtureServer Plain(Script, { "--root", Dir.path(), "--log", PlainLog, "--lifetime", "30" });
    ASSERT_TRUE(Plain.ok()) << qPrintable(Plain.errorText());
    kelvotest::FixtureServer Private(
        Script, { "--root", Dir.path(), "--tls-dir", Dir.filePath("tls"), "--lifetime", "30" });
    ASSERT_TRUE(Private.ok()) << qPrintable(Private.errorText());
    // The server's own authority is trusted by this process, as a system
    // authority would be.
    const QSslConfiguration Before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration Trusting = Before;
    Trusting.addCaCertificates(QSslCertificate::fromPath(Dir.filePath("tls/ca.pem")));
    QSslConfiguration::setDefaultConfiguration(Trusting);

    const QUrl Url(QStringLiteral("https://127.0.0.1:%1").arg(Private.port())
        + QString::fromLatin1(C.Path).replace(QLatin1String("%1"), QString::number(Plain.port())));
    TVorevAvuPostBrowser View;
    View.resize(400, 300);
    View.show();
    int Done = 0;
    bool Loaded = false;
    View.OnImageDone = [&](const QUrl& Which, bool Ok) {
        EXPECT_EQ(Which, Url);
        ++Done;
        Loaded = Ok;
    };
    View.LoadDocument(QStringLiteral("<p>post</p><img src=\"%1\">").arg(Url.toString()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Done > 0; }, 10000));
    QSslConfiguration::setDefaultConfiguration(Before);
    EXPECT_EQ(Loaded, C.Loaded);
    QFile Log(PlainLog);
    EXPECT_FALSE(Log.open(QIODevice::ReadOnly) && !Log.readAll().isEmpty()) << "the plain server was asked";
}

INSTANTIATE_TEST_SUITE_P(Redirects, PostPictureRedirectTest,
    ::testing::Values(TPictureCase { "HttpsToPlainHttp", "/redirect-http/%1/pic.png", false },
        TPictureCase { "HttpsToHttps", "/redirect-same/pic.png", true }),
    [](const ::testing::TestParamInfo<TPictureCase>& Info) { return std::string(Info.param.Name); });

} // namespace
