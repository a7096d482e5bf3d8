#pragma once
// Shared pieces of the feed tests: a fixed time zone, the settings file and
// the sample news site.

#include "VorevAvuFeeds.h"
#include "VorevAvuSettings.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace feedstest {

// Runs the test in a fixed POSIX time zone and puts the old one back.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* Zone);
    ~TimeZoneScope();

private:
    std::optional<QByteArray> FOld;
};

// One hour ahead of UT, no daylight time.
inline constexpr const char* OneHourAhead = "KLV-1";

// Writes the settings file: base addresses and, when given, LastUpdate.
void WriteSettings(const QString& SiteUrl, const QString& MessagesUrl, const QString& LastUpdate = QString());
QString StoredLastUpdate();

QString FixtureRoot(); // scripts/fixtures/news
QString ServerScript();

// A copy of the three documents of a sample site (FixtureRoot(), or its
// sub-folder From) with some of them replaced by Documents.
std::unique_ptr<QTemporaryDir> SiteWith(const QMap<QString, QByteArray>& Documents, const QString& From = {});

// The sample site on a free loopback port; Root defaults to FixtureRoot().
class NewsSite {
public:
    explicit NewsSite(const QString& Root = QString(), const QStringList& MoreArgs = {});
    bool ok() const { return FServer->ok(); }
    QString error() const { return FServer->errorText(); }
    QString base(const QString& Prefix = QString()) const;
    // Paths and queries asked for so far, in order.
    QStringList requests();

private:
    std::unique_ptr<kelvotest::FixtureServer> FServer;
};

// The fault server tests/news/feeds/feed_fault_server.py on free loopback
// ports, with its stalls: connect (a port whose connections never
// complete), headers (no answer) and body (the answer stops part way).
class FaultServer {
public:
    explicit FaultServer(int LifetimeS = 120);
    bool ok() const { return FServer->ok() && FStallPort > 0; }
    QString error() const;
    // http://127.0.0.1:<port><Path>
    QString url(const QString& Path = QString()) const;
    // The base address whose connections wait in connect.
    QString connectStallBase() const;
    // Waits (at most TimeoutMs) until the server printed a line beginning
    // with Prefix and gives that line; empty when none came.
    QString waitForLine(const QString& Prefix, int TimeoutMs = 5000);

private:
    std::unique_ptr<kelvotest::FixtureServer> FServer;
    int FStallPort = 0;
};

// A port on 127.0.0.1 where nothing listens.
int ClosedPort();

TDateTime Day(int Year, int Month, int D);

// Tests against the sample site, one server per suite: the settings point
// at it with a last update on 5 March 2024, dates are day first, and the
// time zone is one hour ahead of UT.
class SampleSiteTest : public ::testing::Test {
public:
    static QString base(const QString& Prefix = {}) { return Site->base(Prefix); }

protected:
    static void SetUpTestSuite() { Site = new NewsSite(); }
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static NewsSite* Site;
    TimeZoneScope Zone { OneHourAhead };
    TVorevAvuSettings Settings;
    TVorevAvuFeeds Feeds { Settings };
};

} // namespace feedstest
