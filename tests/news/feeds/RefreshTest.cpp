// The refresh sequence: offline test, order of the reads, the stored date,
// failures that keep the lists the user had, and the saved copies put back
// for a feed that failed.

#include "FeedsTestSupport.h"

#include "classlib/Dialogs.h"

#include "VorevAvuFeedCache.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>

using namespace feedstest;

namespace {

// Remembers what the refresh did to one list.
class RecordingList : public TNewsEntryList {
public:
    // The list keeps a reference to Log, so the log must outlive it.
    RecordingList(QString Name, QStringList& Log)
        : FName(std::move(Name))
        , FLog(Log)
    {
    }
    // The name is logged when a refresh starts to change the list, not when it asks for the
    // document. A feed whose document cannot be fetched or parsed therefore leaves no trace in the
    // log. The call to the base class must stay, since the tests also check Updating().
    void BeginUpdate() override
    {
        FLog << FName;
        TNewsEntryList::BeginUpdate();
    }

private:
    QString FName;
    QStringList& FLog;
};

class NewsFeedsRefresh : public SampleSiteTest {
protected:
    void SetUp() override
    {
        SampleSiteTest::SetUp();
        // The answer is fixed, so the result does not depend on the network of the machine.
        Feeds.OnlineTest = [] { return true; };
        // Messages are collected and answered with OK instead of being shown. The handler captures
        // this fixture, so TearDown has to put the old one back before the fixture goes.
        OldMessageHandler = SetMessageDlgHandler([this](const QString& Msg, TMsgDlgType, TMsgDlgButtons) {
            Messages << Msg;
            return mrOk;
        });
    }
    void TearDown() override
    {
        SetMessageDlgHandler(OldMessageHandler);
        SampleSiteTest::TearDown();
    }

    // Clears the order but not Messages, which gathers over the whole test. An error raised by the
    // refresh passes through to the caller.
    bool Refresh()
    {
        Order.clear();
        return Feeds.Refresh(Products, Blog, Tweets, &Report);
    }

    // Declared before the three lists, because members are built in this order and each list takes
    // a reference to it.
    QStringList Order;
    RecordingList Products { "products", Order };
    RecordingList Blog { "blog", Order };
    RecordingList Tweets { "tweets", Order };
    TRefreshReport Report;
    QStringList Messages;
    TMessageDlgHandler OldMessageHandler;
};

TEST_F(NewsFeedsRefresh, ReadsAllThreeInOrderThenStoresToday)
{
    ASSERT_TRUE(Refresh());
    EXPECT_EQ(Order, QStringList({ "products", "blog", "tweets" }));
    EXPECT_EQ(Products.Count(), 10);
    EXPECT_EQ(Blog.Count(), 5);
    EXPECT_EQ(Tweets.Count(), 5);
    for (const RecordingList* L : { &Products, &Blog, &Tweets })
        EXPECT_FALSE(L->Updating());
    EXPECT_TRUE(Report.Complete);
    // The states stand in the order of the reads, so index 2 is the tweets.
    EXPECT_EQ(Report.Feeds[2], TFeedState::fsFresh);
    // The date is stored year first although the settings began with 05/03/2024; the second
    // refresh below has to read this form too.
    EXPECT_EQ(StoredLastUpdate(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_TRUE(Messages.isEmpty());

    // All three compared with 5 March; a second refresh compares with today,
    // so only what is dated today stays new.
    EXPECT_TRUE(Products.Entries[1].IsNew);
    ASSERT_TRUE(Refresh());
    EXPECT_TRUE(Products.Entries[0].IsNew);
    EXPECT_FALSE(Products.Entries[1].IsNew);
    EXPECT_TRUE(Blog.Entries[0].IsNew);
    EXPECT_FALSE(Blog.Entries[1].IsNew);
    EXPECT_EQ(Products.Count(), 10) << "the list is cleared before it is filled again";
}

TEST_F(NewsFeedsRefresh, FirstRunWithoutSettingsFileCreatesIt)
{
    // SetUp stored a date, and WriteSettings without one would leave it in place, so the whole
    // folder has to go first.
    QDir(TVorevAvuSettings::FolderName()).removeRecursively();
    // Without a file the default addresses apply; point them at the site
    // through a file that holds nothing else.
    WriteSettings(Site->base(), Site->base());
    ASSERT_TRUE(Refresh());
    // Nothing stored yet means today: only today's entries are new.
    EXPECT_TRUE(Products.Entries[0].IsNew);
    EXPECT_FALSE(Products.Entries[1].IsNew);
    EXPECT_EQ(StoredLastUpdate(), QDate::currentDate().toString("yyyy-MM-dd"));
}

// The demo starts the sample site this way before the host.
TEST_F(NewsFeedsRefresh, SampleSiteCanPointTheSettingsAtItself)
{
    QDir(TVorevAvuSettings::FolderName()).removeRecursively();
    QDir().mkpath(TVorevAvuSettings::FolderName());
    {
        // The inner block closes the file before the server process changes it.
        QFile Ini(TVorevAvuSettings::FileName());
        ASSERT_TRUE(Ini.open(QIODevice::WriteOnly));
        // Holds a date to be kept, an old SiteUrl to be replaced and no MessagesUrl, so the checks
        // below cover keeping, changing and adding a value.
        Ini.write("[Application Settings]\nLastUpdate=05/03/2024\n[Endpoints]\nSiteUrl=http://old.test\n");
    }
    NewsSite Demo(QString(), { "--write-settings" });
    ASSERT_TRUE(Demo.ok()) << Demo.error().toStdString();
    // Settings was built before the file was changed, so this holds only if the address is not one
    // remembered from then.
    EXPECT_EQ(Settings.SiteUrl(), Demo.base());
    EXPECT_EQ(Settings.MessagesUrl(), Demo.base());
    EXPECT_EQ(StoredLastUpdate(), "05/03/2024");
    ASSERT_TRUE(Refresh());
    EXPECT_EQ(Products.Count(), 10);
    EXPECT_TRUE(Products.Entries[1].IsNew) << "compared with the date kept in the file";
}

TEST_F(NewsFeedsRefresh, OfflineReadsNothingAndSaysNothing)
{
    Feeds.OnlineTest = [] { return false; };
    // Being offline is a result, not an error: the refresh returns false and raises nothing, and
    // no list is touched.
    EXPECT_FALSE(Refresh());
    EXPECT_TRUE(Report.Offline);
    EXPECT_FALSE(Report.Complete);
    EXPECT_TRUE(Messages.isEmpty()) << "the window says it, in its own way";
    EXPECT_TRUE(Order.isEmpty());
    EXPECT_EQ(StoredLastUpdate(), "05/03/2024");
}

// One way to make a read fail. FailingList uses the names given to the recording lists,
// MessagePart is the feed's name in the error, and CausePart is looked for without regard to
// letter case.
struct FailureCase {
    const char* Name;
    // Sets the addresses (and documents) that make one read fail.
    std::function<std::unique_ptr<QTemporaryDir>(std::unique_ptr<NewsSite>&)> Break;
    const char* FailingList;
    const char* MessagePart;
    const char* CausePart;
};

void PrintTo(const FailureCase& C, std::ostream* Out)
{
    *Out << C.Name;
}

class NewsFeedsRefreshFailure : public NewsFeedsRefresh,
                                public ::testing::WithParamInterface<FailureCase> { };

TEST_P(NewsFeedsRefreshFailure, RaisesNamingTheFeedAndKeepsTheEarlierEntries)
{
    const FailureCase& C = GetParam();
    // A whole refresh first, so there are entries to keep. It also stores today as the date, which
    // is why the settings are written again below: only with the old date back can the test see
    // that the failed refresh stored none.
    ASSERT_TRUE(Refresh());
    // Addresses are kept, not copies. Finding the same object later shows the list was left alone,
    // not filled again with equal entries.
    const TNewsItem* FirstProduct = Products.Entries[0].ItemObject.get();
    const TNewsItem* FirstPost = Blog.Entries[0].ItemObject.get();
    const QString FirstTweet = Tweets.Entries[0].Notes.value_or("");
    WriteSettings(Site->base(), Site->base(), "05/03/2024");

    std::unique_ptr<NewsSite> OtherSite;
    // Not used again, but it holds the folder the other site serves, which must exist until the
    // refresh has ended.
    auto Root = C.Break(OtherSite);

    QString Message;
    try {
        Refresh();
        ADD_FAILURE() << C.Name << ": no error";
    } catch (const Exception& E) {
        Message = E.Message();
    }
    EXPECT_TRUE(Message.contains(C.MessagePart)) << Message.toStdString();
    EXPECT_TRUE(Message.contains(C.CausePart, Qt::CaseInsensitive)) << Message.toStdString();

    // The read stopped at the failing feed; the date stays; no list is left
    // half updated and the hourglass is gone.
    const QStringList All { "products", "blog", "tweets" };
    // For "blog" the index is 1, so just "products" is expected: a document that fails to parse is
    // given up before its list is touched. With "bad date" the failure comes while the tweets are
    // being filled, so 2 + 1 gives all three names.
    EXPECT_EQ(Order, All.mid(0, All.indexOf(C.FailingList) + (QString(C.Name) == "bad date" ? 1 : 0)));
    EXPECT_EQ(StoredLastUpdate(), "05/03/2024");
    // The first refresh left this true, so the failing one must reset the report even though it
    // ends by raising.
    EXPECT_FALSE(Report.Complete);
    for (const RecordingList* L : { &Products, &Blog, &Tweets })
        EXPECT_FALSE(L->Updating());

    const QString Failing = C.FailingList;
    if (Failing == "products") {
        ASSERT_EQ(Products.Count(), 10);
        EXPECT_EQ(Products.Entries[0].ItemObject.get(), FirstProduct);
    }
    // A failure at the products ends the refresh before the blog is read, so the posts are the old
    // ones in both cases. When the tweets fail, the blog has already been filled anew and is not
    // compared.
    if (Failing == "blog" || Failing == "products") {
        ASSERT_EQ(Blog.Count(), 5);
        EXPECT_EQ(Blog.Entries[0].ItemObject.get(), FirstPost);
    }
    if (QString(C.Name) == "bad date") {
        // Entries read before the broken one stay.
        ASSERT_EQ(Tweets.Count(), 2);
        // The third entry has the broken date, so the second is the last one in the list and the
        // fourth is not reached.
        EXPECT_EQ(Tweets.Entries[1].Notes.value_or(""), "second");
    } else {
        ASSERT_EQ(Tweets.Count(), 5);
        EXPECT_EQ(Tweets.Entries[0].Notes.value_or(""), FirstTweet);
    }
}

// The channel is closed while the item is still open, so a parser must refuse the document.
const QByteArray BrokenXml = "<?xml version=\"1.0\"?>\n<rss><channel><item><title>cut off</title></channel>";
// June has 30 days, so the third date raises a conversion error that names it. The fourth entry is
// good and shows that reading stops at the error instead of skipping one entry.
const QByteArray BadDateTweets
    = "<rss><channel>"
      "<item><title>first</title><pubDate>Tue, 05 Mar 2024 09:00:00 GMT</pubDate></item>"
      "<item><title>second</title><pubDate>Tue, 05 Mar 2024 10:00:00 GMT</pubDate></item>"
      "<item><title>third</title><pubDate>Wed, 31 Jun 2024 08:00:00 GMT</pubDate></item>"
      "<item><title>fourth</title><pubDate>Tue, 05 Mar 2024 11:00:00 GMT</pubDate></item>"
      "</channel></rss>";

// Starts a second site in which Docs replace some of the sample documents, and points both
// addresses at it. No date is passed, so the stored one stays. The caller must hold both the site
// and the returned folder until the refresh is over.
std::unique_ptr<QTemporaryDir> ServeFrom(
    std::unique_ptr<NewsSite>& Other, const QMap<QString, QByteArray>& Docs)
{
    auto Dir = SiteWith(Docs);
    Other = std::make_unique<NewsSite>(Dir->path());
    // EXPECT and not ASSERT, because ASSERT can be used only in functions that return nothing.
    EXPECT_TRUE(Other->ok());
    WriteSettings(Other->base(), Other->base());
    return Dir;
}

INSTANTIATE_TEST_SUITE_P(NewsFeeds, NewsFeedsRefreshFailure,
    ::testing::Values(FailureCase { "HTTP 404",
                          [](std::unique_ptr<NewsSite>&) {
                              // The addresses are made inside the function, which runs during the
                              // test. The table itself is built before the suite has started its
                              // site, when base() would have none to ask.
                              WriteSettings(NewsFeedsRefresh::base("/missing"), NewsFeedsRefresh::base());
                              return std::unique_ptr<QTemporaryDir>();
                          },
                          "products", "the product releases", "404" },
        FailureCase { "refused connection",
            [](std::unique_ptr<NewsSite>&) {
                WriteSettings(QString("http://127.0.0.1:%1").arg(ClosedPort()), NewsFeedsRefresh::base());
                return std::unique_ptr<QTemporaryDir>();
            },
            "products", "the product releases", "connect" },
        FailureCase { "malformed blog",
            [](std::unique_ptr<NewsSite>& O) {
                return ServeFrom(O, { { "blog.xml", BrokenXml } });
            },
            "blog", "the blog posts", "not well-formed" },
        FailureCase { "not XML at all",
            [](std::unique_ptr<NewsSite>& O) {
                return ServeFrom(O, { { "products.xml", "Service temporarily unavailable" } });
            },
            "products", "the product releases", "not well-formed" },
        FailureCase { "tweets 404",
            [](std::unique_ptr<NewsSite>&) {
                // Only the messages address is moved, so products and blog are still read and the
                // failure comes at the third feed.
                WriteSettings(NewsFeedsRefresh::base(), NewsFeedsRefresh::base("/missing"));
                return std::unique_ptr<QTemporaryDir>();
            },
            "tweets", "the tweets", "404" },
        FailureCase { "bad date",
            [](std::unique_ptr<NewsSite>& O) {
                return ServeFrom(O, { { "tweets.xml", BadDateTweets } });
            },
            "tweets", "the tweets", "31 Jun 2024" }),
    [](const ::testing::TestParamInfo<FailureCase>& Info) {
        // Test names may hold letters, digits and underscores, so "HTTP 404" becomes "HTTP_404".
        QString Name = QString::fromUtf8(Info.param.Name);
        Name.replace(' ', '_');
        return Name.toStdString();
    });

// ---------------------------------------------------------------- saved copies

struct SavedCase {
    const char* Name;
    bool SavedBefore; // a whole refresh was saved first
    // Makes the second refresh fail (or not); the documents live as long as
    // the returned folder.
    std::function<std::unique_ptr<QTemporaryDir>(std::unique_ptr<NewsSite>&)> Break;
    // The expected state of each feed after the second refresh, in the order products, blog,
    // tweets.
    std::array<TFeedState, 3> States;
    // Tells apart a saved copy of five, the two entries read before a broken one, and an empty
    // list.
    int TweetsShown;
};

void PrintTo(const SavedCase& C, std::ostream* Out)
{
    *Out << C.Name;
}

class NewsFeedsRefreshSaved : public NewsFeedsRefresh, public ::testing::WithParamInterface<SavedCase> {
protected:
    void SetUp() override
    {
        NewsFeedsRefresh::SetUp();
        // A file left by an earlier test would count as a saved copy in the cases that start with
        // none.
        QFile::remove(TVorevAvuFeedCache::FileName());
        // Feeds gets a pointer to the member, so the refreshes read and change Saved directly.
        Feeds.SavedFeeds = &Saved;
    }
    TVorevAvuFeedCache Saved;
};

TEST_P(NewsFeedsRefreshSaved, AFeedNotReadWholeShowsItsSavedCopyAndOnlyWholeReadsAreSaved)
{
    using enum TFeedState;
    const SavedCase& C = GetParam();
    // The first refresh fills both Saved and the file. It also stores today, so the old date is
    // put back for the check below.
    if (C.SavedBefore) {
        ASSERT_TRUE(Refresh());
        WriteSettings(Site->base(), Site->base(), "05/03/2024");
    }
    // The raw bytes are kept. A file that does not exist reads as empty, so none before and none
    // after also compare as equal.
    const QByteArray FileBefore = [] {
        QFile F(TVorevAvuFeedCache::FileName());
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    }();
    // A copy, because the second refresh may change Saved itself.
    const TVorevAvuFeedCache Before = Saved;

    std::unique_ptr<NewsSite> OtherSite;
    auto Root = C.Break(OtherSite);
    bool Raised = false;
    try {
        Refresh();
    } catch (const Exception&) {
        Raised = true;
    }
    // An error is expected exactly when at least one feed was not read whole, even if a saved copy
    // could be shown for it.
    EXPECT_EQ(Raised, C.States != (std::array { fsFresh, fsFresh, fsFresh }));
    EXPECT_EQ(Report.Feeds, C.States);
    EXPECT_EQ(Report.Complete, !Raised);
    EXPECT_EQ(StoredLastUpdate(), Raised ? "05/03/2024" : QDate::currentDate().toString("yyyy-MM-dd"))
        << "the date is stored after all three and only then";

    // What each list shows, and what the saved file holds now.
    TVorevAvuFeedCache File;
    // The result is not checked here: a load that fails leaves the feeds invalid, which the checks
    // for each feed would show.
    File.Load();
    const RecordingList* Lists[] = { &Products, &Blog, &Tweets };
    for (int F = 0; F < 3; ++F) {
        // The cast relies on the cache numbering its feeds in the order of Lists: products 0, blog
        // 1, tweets 2.
        const TFeedSnapshot& Kept = File.Feed(TCachedFeed(F));
        const TFeedSnapshot& Old = Before.Feed(TCachedFeed(F));
        switch (C.States[F]) {
        case fsFresh:
            ASSERT_TRUE(Kept.Valid) << F;
            ASSERT_EQ(int(Kept.Entries.size()), Lists[F]->Count()) << F;
            break;
        case fsSaved:
            // The list is the saved copy again, entry for entry.
            ASSERT_EQ(Lists[F]->Count(), int(Old.Entries.size())) << F;
            for (int I = 0; I < Lists[F]->Count(); ++I)
                EXPECT_EQ(Lists[F]->Entries[I].Caption, Old.Entries[I].Caption) << F;
            // The file must keep the time of the read that gave these entries, not that of the
            // failed refresh. The text form compares to the second.
            EXPECT_EQ(Kept.ReadAt.toString(Qt::ISODate), Old.ReadAt.toString(Qt::ISODate)) << F;
            break;
        case fsPartial:
        // Neither state has a whole read behind it, so the file must not hold the feed, not even
        // the part that is shown.
        case fsNotRead:
            EXPECT_FALSE(Kept.Valid) << F;
            break;
        }
    }
    EXPECT_EQ(Tweets.Count(), C.TweetsShown);
    // When one feed was read whole the file is written again, so its bytes are compared only when
    // none was. Of the cases below that is the one with the products missing.
    if (std::find(C.States.begin(), C.States.end(), fsFresh) == C.States.end()) {
        QFile F(TVorevAvuFeedCache::FileName());
        EXPECT_EQ(F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray(), FileBefore)
            << "nothing read whole, nothing written";
    }
}

INSTANTIATE_TEST_SUITE_P(NewsFeeds, NewsFeedsRefreshSaved,
    ::testing::Values(SavedCase { "all read", true,
                          [](std::unique_ptr<NewsSite>&) { return std::unique_ptr<QTemporaryDir>(); },
                          { TFeedState::fsFresh, TFeedState::fsFresh, TFeedState::fsFresh }, 5 },
        SavedCase { "products missing, all saved", true,
            [](std::unique_ptr<NewsSite>&) {
                // The blog and the tweets could be read here, but the refresh ends at the
                // products. All three are therefore expected as saved copies, not just the feed
                // that failed.
                WriteSettings(NewsFeedsRefresh::base("/missing"), NewsFeedsRefresh::base(), "05/03/2024");
                return std::unique_ptr<QTemporaryDir>();
            },
            { TFeedState::fsSaved, TFeedState::fsSaved, TFeedState::fsSaved }, 5 },
        SavedCase { "tweets cut part way, saved", true,
            [](std::unique_ptr<NewsSite>& O) {
                // The two tweets read before the broken date give way to the five saved ones, so
                // the list does not mix old and new.
                auto Dir = ServeFrom(O, { { "tweets.xml", BadDateTweets } });
                WriteSettings(O->base(), O->base(), "05/03/2024");
                return Dir;
            },
            { TFeedState::fsFresh, TFeedState::fsFresh, TFeedState::fsSaved }, 5 },
        SavedCase { "tweets cut part way, nothing saved", false,
            [](std::unique_ptr<NewsSite>& O) {
                // The same break as above without a saved copy: the two tweets read so far stay on
                // show and the state is partial.
                return ServeFrom(O, { { "tweets.xml", BadDateTweets } });
            },
            { TFeedState::fsFresh, TFeedState::fsFresh, TFeedState::fsPartial }, 2 },
        SavedCase { "blog malformed, nothing saved", false,
            [](std::unique_ptr<NewsSite>& O) {
                // No refresh ran before, so the blog and the tweets after it have nothing to show,
                // while the products read first are still saved.
                return ServeFrom(O, { { "blog.xml", BrokenXml } });
            },
            { TFeedState::fsFresh, TFeedState::fsNotRead, TFeedState::fsNotRead }, 0 }),
    [](const ::testing::TestParamInfo<SavedCase>& Info) {
        QString Name = QString::fromUtf8(Info.param.Name);
        // A run of other characters becomes one underscore: "products missing, all saved" gives
        // "products_missing_all_saved".
        Name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
        return Name.toStdString();
    });

} // namespace
