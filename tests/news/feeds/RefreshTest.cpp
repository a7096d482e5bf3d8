// The refresh sequence: offline test, hourglass, order of the reads, the
// stored date, and failures that keep the lists the user had.

#include "FeedsTestSupport.h"

#include "classlib/Controls.h"
#include "classlib/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace feedstest;

namespace {

// Remembers what the refresh did to one list.
class RecordingList : public TNewsEntryList {
public:
    RecordingList(QString Name, QStringList& Log)
        : FName(std::move(Name))
        , FLog(Log)
    {
    }
    void BeginUpdate() override
    {
        // The name is logged when the refresh begins to fill this list. A feed whose document
        // can't be fetched or parsed leaves no entry, which the failure tests rely on.
        FLog << FName;
        CursorDuringRead = Screen()->Cursor();
        TNewsEntryList::BeginUpdate();
    }
    TCursor CursorDuringRead = crDefault;

private:
    QString FName;
    QStringList& FLog;
};

// A copy of the sample site with some documents replaced.
std::unique_ptr<QTemporaryDir> SiteWith(const QMap<QString, QByteArray>& Documents)
{
    // The directory deletes itself with its owner, so the caller must hold the result for as long
    // as a server reads from it.
    auto Dir = std::make_unique<QTemporaryDir>();
    for (const char* Name : { "products.xml", "blog.xml", "tweets.xml" })
        QFile::copy(QDir(FixtureRoot()).filePath(Name), Dir->filePath(Name));
    for (auto It = Documents.begin(); It != Documents.end(); ++It) {
        // QFile::copy carries the permissions over, so the copy of a read-only fixture could not
        // be opened for writing. Removing it first lets a new file be created.
        QFile::remove(Dir->filePath(It.key()));
        QFile F(Dir->filePath(It.key()));
        EXPECT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(It.value());
    }
    return Dir;
}

class NewsFeedsRefresh : public SampleSiteTest {
protected:
    void SetUp() override
    {
        SampleSiteTest::SetUp();
        // The answer is fixed, so the tests don't depend on the network of the machine.
        Feeds.OnlineTest = [] { return true; };
        // Messages are collected and answered with OK instead of being shown. The handler captures
        // this fixture, so TearDown has to put the old one back before the fixture is gone.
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

    bool Refresh(TRefreshTrigger Trigger = TRefreshTrigger::rtButton)
    {
        // Order describes the latest refresh only; the lists and Messages carry over from one call
        // to the next.
        Order.clear();
        return Feeds.Refresh(Trigger, Products, Blog, Tweets);
    }

    // Declared ahead of the three lists, which hold a reference to it, so that it outlives them.
    QStringList Order;
    RecordingList Products { "products", Order };
    RecordingList Blog { "blog", Order };
    RecordingList Tweets { "tweets", Order };
    QStringList Messages;
    TMessageDlgHandler OldMessageHandler;
};

TEST_F(NewsFeedsRefresh, ReadsAllThreeInOrderUnderTheHourglassThenStoresToday)
{
    ASSERT_TRUE(Refresh());
    EXPECT_EQ(Order, QStringList({ "products", "blog", "tweets" }));
    EXPECT_EQ(Products.Count(), 10);
    EXPECT_EQ(Blog.Count(), 5);
    EXPECT_EQ(Tweets.Count(), 5);
    for (const RecordingList* L : { &Products, &Blog, &Tweets }) {
        EXPECT_EQ(L->CursorDuringRead, crHourGlass);
        EXPECT_FALSE(L->Updating());
    }
    EXPECT_EQ(Screen()->Cursor(), crDefault);
    // The date is stored in ISO form although the tests write it day first. The second refresh
    // below shows that the stored form is read back correctly.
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
        QFile Ini(TVorevAvuSettings::FileName());
        ASSERT_TRUE(Ini.open(QIODevice::WriteOnly));
        // The file starts with an outdated SiteUrl and no MessagesUrl. The server has to replace
        // the one, add the other and leave LastUpdate as it was.
        Ini.write("[Application Settings]\nLastUpdate=05/03/2024\n[Endpoints]\nSiteUrl=http://old.test\n");
    }
    NewsSite Demo(QString(), { "--write-settings" });
    ASSERT_TRUE(Demo.ok()) << Demo.error().toStdString();
    // Settings was built before the file was rewritten, yet it has to give the new address.
    EXPECT_EQ(Settings.SiteUrl(), Demo.base());
    EXPECT_EQ(Settings.MessagesUrl(), Demo.base());
    EXPECT_EQ(StoredLastUpdate(), "05/03/2024");
    ASSERT_TRUE(Refresh());
    EXPECT_EQ(Products.Count(), 10);
    EXPECT_TRUE(Products.Entries[1].IsNew) << "compared with the date kept in the file";
}

TEST_F(NewsFeedsRefresh, OfflineReadsNothingAndOnlyButtonsSaySo)
{
    Feeds.OnlineTest = [] { return false; };
    EXPECT_FALSE(Refresh(TRefreshTrigger::rtFirstShow));
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_FALSE(Refresh(TRefreshTrigger::rtButton));
    // Messages still covers both calls, so exactly one text proves that the first show stayed
    // silent.
    EXPECT_EQ(Messages, QStringList { "Please make sure a valid internet connection is established" });
    EXPECT_TRUE(Order.isEmpty());
    EXPECT_EQ(StoredLastUpdate(), "05/03/2024");
    EXPECT_EQ(Screen()->Cursor(), crDefault);
}

struct FailureCase {
    // Besides labelling the test, the name selects expectations: the test body compares it with
    // "bad date", so renaming that case changes what is checked.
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
    ASSERT_TRUE(Refresh());
    // The addresses serve as identity: finding the same object later shows that the list was not
    // cleared and filled again. They are compared, not dereferenced.
    const TNewsItem* FirstProduct = Products.Entries[0].ItemObject.get();
    const TNewsItem* FirstPost = Blog.Entries[0].ItemObject.get();
    const QString FirstTweet = Tweets.Entries[0].Notes.value_or("");
    // The good refresh has just stored today's date. Putting the old one back makes it visible if
    // the failing refresh stores a date after all.
    WriteSettings(Site->base(), Site->base(), "05/03/2024");

    // Both are held to the end of the test, so the second site and its files are still there while
    // the refresh reads.
    std::unique_ptr<NewsSite> OtherSite;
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
    // A feed that can't be loaded fails before its list is touched: for "tweets 404" the index is
    // 2, which leaves products and blog. In the "bad date" case the document loads and an entry
    // fails, so one more name is expected and all three appear.
    EXPECT_EQ(Order, All.mid(0, All.indexOf(C.FailingList) + (QString(C.Name) == "bad date" ? 1 : 0)));
    EXPECT_EQ(StoredLastUpdate(), "05/03/2024");
    EXPECT_EQ(Screen()->Cursor(), crDefault);
    for (const RecordingList* L : { &Products, &Blog, &Tweets })
        EXPECT_FALSE(L->Updating());

    const QString Failing = C.FailingList;
    if (Failing == "products") {
        ASSERT_EQ(Products.Count(), 10);
        EXPECT_EQ(Products.Entries[0].ItemObject.get(), FirstProduct);
    }
    // Blog is read after products, so it keeps its old posts when either of them fails. When blog
    // fails, products has already been read anew and is not compared.
    if (Failing == "blog" || Failing == "products") {
        ASSERT_EQ(Blog.Count(), 5);
        EXPECT_EQ(Blog.Entries[0].ItemObject.get(), FirstPost);
    }
    if (QString(C.Name) == "bad date") {
        // Entries read before the broken one stay.
        ASSERT_EQ(Tweets.Count(), 2);
        EXPECT_EQ(Tweets.Entries[1].Notes.value_or(""), "second");
    } else {
        ASSERT_EQ(Tweets.Count(), 5);
        EXPECT_EQ(Tweets.Entries[0].Notes.value_or(""), FirstTweet);
    }
}

// The item is still open when the channel ends, so the server delivers the document normally and
// the failure comes from parsing.
const QByteArray BrokenXml = "<?xml version=\"1.0\"?>\n<rss><channel><item><title>cut off</title></channel>";
// Only the third date is impossible, as June has 30 days. The valid fourth entry shows that
// reading ends at the bad one: two entries remain, not three.
const QByteArray BadDateTweets
    = "<rss><channel>"
      "<item><title>first</title><pubDate>Tue, 05 Mar 2024 09:00:00 GMT</pubDate></item>"
      "<item><title>second</title><pubDate>Tue, 05 Mar 2024 10:00:00 GMT</pubDate></item>"
      "<item><title>third</title><pubDate>Wed, 31 Jun 2024 08:00:00 GMT</pubDate></item>"
      "<item><title>fourth</title><pubDate>Tue, 05 Mar 2024 11:00:00 GMT</pubDate></item>"
      "</channel></rss>";

std::unique_ptr<QTemporaryDir> ServeFrom(
    std::unique_ptr<NewsSite>& Other, const QMap<QString, QByteArray>& Docs)
{
    auto Dir = SiteWith(Docs);
    Other = std::make_unique<NewsSite>(Dir->path());
    EXPECT_TRUE(Other->ok());
    // No date is passed, so the 05/03/2024 written by the test stays in the file. The documents
    // not replaced are copies of the sample ones, so the feeds ahead of the broken one read
    // normally.
    WriteSettings(Other->base(), Other->base());
    return Dir;
}

// The lambdas run inside the test body, when the shared site exists; at registration they are only
// stored. Products and blog are read from the first address and tweets from the second, so
// spoiling one address chooses where the refresh fails.
INSTANTIATE_TEST_SUITE_P(NewsFeeds, NewsFeedsRefreshFailure,
    ::testing::Values(FailureCase { "HTTP 404",
                          [](std::unique_ptr<NewsSite>&) {
                              WriteSettings(NewsFeedsRefresh::base("/missing"), NewsFeedsRefresh::base());
                              return std::unique_ptr<QTemporaryDir>();
                          },
                          "products", "the product releases", "404" },
        FailureCase { "refused connection",
            [](std::unique_ptr<NewsSite>&) {
                // Nothing listens on this port, so the connection itself fails and there is no
                // HTTP status to report.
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
        QString Name = QString::fromUtf8(Info.param.Name);
        // GoogleTest accepts only letters, digits and underscores in these names, so "HTTP 404"
        // becomes "HTTP_404".
        Name.replace(' ', '_');
        return Name.toStdString();
    });

} // namespace
