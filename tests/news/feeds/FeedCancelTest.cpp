// Cancelling a feed read at each step a server can stall it: in connect,
// while waiting for the answer, and part way through the body. The read
// ends at once with the cancelled error, the server sees the connection
// closed, and a refresh cancelled on the way stores no date.

#include "FeedsTestSupport.h"

#include "VorevAvuFeedCache.h"
#include "VorevAvuHttp.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <iostream>
#include <ostream>
#include <thread>

using namespace feedstest;

namespace {

enum class Stall { Connect, Headers, Body };

struct StallCase {
    const char* Name;
    Stall Step;
};

void PrintTo(const StallCase& C, std::ostream* Out)
{
    *Out << C.Name;
}

// Where each stall is, and the line the server prints once it holds the
// read there (none for connect: the server never sees that connection).
QString StallBase(FaultServer& Server, Stall Step)
{
    switch (Step) {
    case Stall::Connect:
        return Server.connectStallBase();
    case Stall::Headers:
        return Server.url("/stall-headers");
    case Stall::Body:
        return Server.url("/stall-body");
    }
    return {};
}

QString StallLine(Stall Step, const QString& Path)
{
    return Step == Stall::Headers ? "STALL headers " + Path
        : Step == Stall::Body     ? "STALL body " + Path
                                  : QString();
}

QString HangupLine(Stall Step, const QString& Path)
{
    return Step == Stall::Headers ? "HANGUP headers " + Path + " " : "HANGUP body " + Path + " ";
}

// Time-outs well past what the tests wait, so only the cancel can end a read.
TNewsFetchLimits Patient()
{
    TNewsFetchLimits L;
    L.ConnectTimeoutMs = 20000;
    L.TotalTimeoutMs = 20000;
    L.LowSpeedTimeS = 20;
    return L;
}

// Waits until the read holds at its step.
void AwaitStall(FaultServer& Server, Stall Step, const QString& Path)
{
    if (Step == Stall::Connect) {
        // Nothing tells; the connect cannot complete, so any moment is in it.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return;
    }
    ASSERT_FALSE(Server.waitForLine(StallLine(Step, Path)).isEmpty()) << "the read did not reach the stall";
}

class NewsReadCancel : public ::testing::TestWithParam<StallCase> {
protected:
    static void SetUpTestSuite() { Server = new FaultServer(); }
    static void TearDownTestSuite()
    {
        delete Server;
        Server = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(Server->ok()) << Server->error().toStdString(); }

    static FaultServer* Server;
};

FaultServer* NewsReadCancel::Server = nullptr;

TEST_P(NewsReadCancel, EndsTheStalledReadAtOnceAndClosesTheConnection)
{
    const Stall Step = GetParam().Step;
    const QString URL = StallBase(*Server, Step) + "/rss/kelvo.xml";
    const QString ServerPath
        = Step == Stall::Headers ? "/stall-headers/rss/kelvo.xml" : "/stall-body/rss/kelvo.xml";

    TNewsCancel Cancel;
    auto Read = std::async(std::launch::async, [&]() -> QString {
        try {
            NewsHttpGet(URL, "the blog posts", Patient(), &Cancel);
            return "read";
        } catch (const ENewsReadCancelled& E) {
            return "cancelled: " + E.Message();
        } catch (const ENewsFeedError& E) {
            return "failed: " + E.Message();
        }
    });
    AwaitStall(*Server, Step, ServerPath);
    ASSERT_EQ(Read.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the read ended by itself";

    QElapsedTimer Clock;
    Clock.start();
    Cancel.Cancel();
    ASSERT_EQ(Read.wait_for(std::chrono::seconds(5)), std::future_status::ready)
        << "the cancel did not end the read";
    const double Ms = Clock.nsecsElapsed() / 1e6;
    std::cout << "[ figure ] cancel in " << GetParam().Name << ": the read ended " << Ms << " ms later\n";
    EXPECT_LT(Ms, 100.0);
    EXPECT_EQ(
        Read.get(), "cancelled: Could not read the blog posts from " + URL + ": the read was cancelled.");

    if (Step != Stall::Connect) {
        const QString Hangup = Server->waitForLine(HangupLine(Step, ServerPath), 2000);
        EXPECT_FALSE(Hangup.isEmpty()) << "the connection stayed open";
    }
}

INSTANTIATE_TEST_SUITE_P(NewsFeeds, NewsReadCancel,
    ::testing::Values(StallCase { "Connect", Stall::Connect }, StallCase { "Headers", Stall::Headers },
        StallCase { "Body", Stall::Body }),
    [](const ::testing::TestParamInfo<StallCase>& Info) { return std::string(Info.param.Name); });

TEST_F(NewsReadCancel, ACancelledTokenStartsNoRead)
{
    TNewsCancel Cancel;
    Cancel.Cancel();
    const QString URL = Server->url("/stall-headers/never");
    EXPECT_THROW(NewsHttpGet(URL, "the tweets", Patient(), &Cancel), ENewsReadCancelled);
    EXPECT_TRUE(Server->waitForLine("STALL headers /stall-headers/never", 300).isEmpty());
}

// Without a cancel each stall still ends, at its time-out, as a feed error
// that is shown (not as a cancel).
TEST_F(NewsReadCancel, EachStallEndsAtItsTimeOutWhenNobodyCancels)
{
    TNewsFetchLimits Short;
    Short.ConnectTimeoutMs = 300;
    Short.TotalTimeoutMs = 600;
    for (Stall Step : { Stall::Connect, Stall::Headers, Stall::Body }) {
        const QString URL = StallBase(*Server, Step) + "/site/productquery.asp?count=10";
        QElapsedTimer Clock;
        Clock.start();
        try {
            NewsHttpGet(URL, "the product releases", Short);
            ADD_FAILURE() << URL.toStdString() << " was read";
        } catch (const ENewsReadCancelled& E) {
            ADD_FAILURE() << "taken for a cancel: " << E.Message().toStdString();
        } catch (const ENewsFeedError& E) {
            EXPECT_TRUE(E.Message().startsWith("Could not read the product releases from " + URL + ": "))
                << E.Message().toStdString();
            EXPECT_TRUE(E.Message().contains("imeout") || E.Message().contains("timed out"))
                << E.Message().toStdString();
        }
        EXPECT_LT(Clock.elapsed(), 3000) << URL.toStdString();
    }
}

// The refresh sequence with a cancel: products and posts were read, the
// tweets stall; the cancel ends the refresh with the cancelled error, the
// tweets list and the stored date stay as they were.
class NewsFeedsCancelledRefresh : public SampleSiteTest {
protected:
    FaultServer Server;
};

TEST_F(NewsFeedsCancelledRefresh, StoresNoDateAndLeavesTheListItHadNotRead)
{
    ASSERT_TRUE(Server.ok()) << Server.error().toStdString();
    WriteSettings(base(), Server.url("/stall-body"), "05/03/2024");
    TNewsCancel Cancel;
    Feeds.Cancel = &Cancel;
    Feeds.OnlineTest = [] { return true; };
    TNewsEntryList Products, Blog, Tweets;
    TNewsListEntry Kept;
    Kept.Caption = "kept";
    Tweets.Append(std::move(Kept));
    // A saved copy that a failed read would put back: a cancelled one
    // leaves it, and its file, alone.
    TVorevAvuFeedCache Saved;
    Saved.Feed(TCachedFeed::cfTweets).Valid = true;
    Saved.Feed(TCachedFeed::cfTweets).Entries.resize(3);
    Feeds.SavedFeeds = &Saved;
    QFile::remove(TVorevAvuFeedCache::FileName());

    auto Refresh = std::async(std::launch::async, [&]() -> QString {
        try {
            Feeds.Refresh(Products, Blog, Tweets);
            return "done";
        } catch (const ENewsReadCancelled&) {
            return "cancelled";
        } catch (const Exception& E) {
            return "failed: " + E.Message();
        }
    });
    ASSERT_FALSE(Server.waitForLine("STALL body /stall-body/1/statuses/").isEmpty());
    Cancel.Cancel();
    ASSERT_EQ(Refresh.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(Refresh.get(), "cancelled");
    EXPECT_EQ(Products.Count(), 10);
    EXPECT_GT(Blog.Count(), 0);
    ASSERT_EQ(Tweets.Count(), 1);
    EXPECT_EQ(Tweets.Entries[0].Caption, "kept");
    EXPECT_EQ(StoredLastUpdate(), "05/03/2024");
    EXPECT_FALSE(QFile::exists(TVorevAvuFeedCache::FileName()));

    // Every later read of these feeds is cancelled before it starts.
    EXPECT_THROW(Feeds.LoadNewProducts(Products), ENewsReadCancelled);
    EXPECT_EQ(Products.Count(), 10);
}

} // namespace
