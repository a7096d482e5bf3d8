/*
 * Sets up what the feed tests run against: a time zone, a settings file and local servers started
 * from scripts. The tests reach a server through the settings, so WriteSettings has to run with
 * the server's base address before a refresh. Both server classes learn what happened by searching
 * the text the server process has printed, and the event loop must turn for new text to arrive.
 * SampleSiteTest ties the pieces together, with one site for a suite and fresh settings for each
 * test.
 */
#include "FeedsTestSupport.h"

#include "classlib/IniFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QThread>

#include <ctime>

namespace feedstest {

TimeZoneScope::TimeZoneScope(const char* Zone)
{
    // FOld stays empty when TZ was not set, so the destructor can unset it again; an empty TZ is
    // not the same as none.
    if (qEnvironmentVariableIsSet("TZ"))
        FOld = qgetenv("TZ");
    qputenv("TZ", Zone);
    // The C library takes up the changed variable here.
    tzset();
}

TimeZoneScope::~TimeZoneScope()
{
    if (FOld)
        qputenv("TZ", *FOld);
    else
        qunsetenv("TZ");
    tzset();
}

void WriteSettings(const QString& SiteUrl, const QString& MessagesUrl, const QString& LastUpdate)
{
    QDir().mkpath(TVorevAvuSettings::FolderName());
    TIniFile Ini(TVorevAvuSettings::FileName());
    Ini.WriteString("Endpoints", "SiteUrl", SiteUrl);
    Ini.WriteString("Endpoints", "MessagesUrl", MessagesUrl);
    // Without a date the key is left alone, so a date already in the file stays. Tests that only
    // move the addresses rely on this.
    if (!LastUpdate.isEmpty())
        Ini.WriteString("Application Settings", "LastUpdate", LastUpdate);
}

QString StoredLastUpdate()
{
    return TIniFile(TVorevAvuSettings::FileName()).ReadString("Application Settings", "LastUpdate", "<none>");
}

QString FixtureRoot()
{
    return kelvotest::sourcePath("scripts/fixtures/news");
}

std::unique_ptr<QTemporaryDir> SiteWith(const QMap<QString, QByteArray>& Documents, const QString& From)
{
    auto Dir = std::make_unique<QTemporaryDir>();
    const QDir Source(QDir(FixtureRoot()).filePath(From));
    for (const char* Name : { "products.xml", "blog.xml", "tweets.xml" })
        QFile::copy(Source.filePath(Name), Dir->filePath(Name));
    for (auto It = Documents.begin(); It != Documents.end(); ++It) {
        // QFile::copy also copies the permissions, so a read-only source would make the open below
        // fail if the copy were still there.
        QFile::remove(Dir->filePath(It.key()));
        QFile F(Dir->filePath(It.key()));
        EXPECT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(It.value());
    }
    // The folder is deleted with the returned object, so the caller must hold it while a server
    // reads from it.
    return Dir;
}

QString ServerScript()
{
    return kelvotest::sourcePath("scripts/fixtures/news_server.py");
}

NewsSite::NewsSite(const QString& Root, const QStringList& MoreArgs)
    : FServer(std::make_unique<kelvotest::FixtureServer>(
        ServerScript(), QStringList { "--root", Root.isEmpty() ? FixtureRoot() : Root } + MoreArgs))
{
}

QString NewsSite::base(const QString& Prefix) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(FServer->port()).arg(Prefix);
}

QStringList NewsSite::requests()
{
    // The server logs a request before answering it, so the line is in the
    // pipe already; let QProcess pick it up.
    QCoreApplication::processEvents();
    QStringList Result;
    for (const QString& Line : FServer->output().split('\n'))
        if (Line.startsWith("GET "))
            Result << Line.mid(4).trimmed();
    return Result;
}

FaultServer::FaultServer(int LifetimeS)
    : FServer(std::make_unique<kelvotest::FixtureServer>(
        kelvotest::sourcePath("tests/news/feeds/feed_fault_server.py"),
        QStringList { "--lifetime", QString::number(LifetimeS) }))
{
    if (!FServer->ok())
        return;
    // "CONNECT-STALL-PORT 40123" gives 40123. When no such line comes in time, the empty text
    // gives 0 and ok() is false.
    const QString Line = waitForLine("CONNECT-STALL-PORT ");
    FStallPort = Line.section(' ', 1, 1).toInt();
}

QString FaultServer::error() const
{
    return FServer->ok() ? QStringLiteral("no CONNECT-STALL-PORT line") : FServer->errorText();
}

QString FaultServer::url(const QString& Path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(FServer->port()).arg(Path);
}

QString FaultServer::connectStallBase() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(FStallPort);
}

QString FaultServer::waitForLine(const QString& Prefix, int TimeoutMs)
{
    QDeadlineTimer Deadline(TimeoutMs);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Each round searches from the start of the output, so a line printed before the call is
        // found at once.
        for (const QString& Line : FServer->output().split('\n'))
            if (Line.startsWith(Prefix))
                return Line.trimmed();
        if (Deadline.hasExpired())
            return {};
        QThread::msleep(2);
    }
}

int ClosedPort()
{
    // Port 0 lets the system pick a free port, which is given up again before it is returned.
    QTcpServer Probe;
    Probe.listen(QHostAddress::LocalHost, 0);
    const int Port = Probe.serverPort();
    Probe.close();
    return Port;
}

TDateTime Day(int Year, int Month, int D)
{
    return EncodeDate(Year, Month, D);
}

NewsSite* SampleSiteTest::Site = nullptr;

void SampleSiteTest::TearDownTestSuite()
{
    delete Site;
    Site = nullptr;
}

void SampleSiteTest::SetUp()
{
    ASSERT_TRUE(Site->ok()) << Site->error().toStdString();
    // The old folder goes first, because WriteSettings would keep other values in an existing
    // file.
    QDir(TVorevAvuSettings::FolderName()).removeRecursively();
    SetShortDateFormat("dd/mm/yyyy");
    WriteSettings(Site->base(), Site->base(), "05/03/2024");
}

void SampleSiteTest::TearDown()
{
    SetShortDateFormat(QString());
}

} // namespace feedstest
