// Documents no feed should be: nested too deeply, too large, too many
// elements, or a body that floods, never ends or inflates without end. Each
// is refused with a feed error naming the cause, quickly and without
// building the document.

#include "FeedsTestSupport.h"

#include "VorevAvuHttp.h"
#include "VorevAvuNewsDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace feedstest;

namespace {

// The two outer elements count as levels, so Levels of 254 makes 256 and is read, while 255 makes
// 257 and is refused. One level costs 3 bytes open and 7 closed: a million unclosed levels stay
// near 3 MB and meet the depth limit, but closed they reach 7 MB and are refused for size instead.
QByteArray Nested(int Levels, bool Closed)
{
    QByteArray Doc = "<rss><channel>";
    Doc += QByteArray("<a>").repeated(Levels);
    // Without the closing tags the text is not well-formed either, so that case also shows that
    // the depth is reported before the parser reaches the missing end.
    if (Closed)
        Doc += QByteArray("</a>").repeated(Levels);
    if (Closed)
        Doc += "</channel></rss>";
    return Doc;
}

// The three wrapping elements count too: 200000 gives 200003 elements and is refused, 199000 gives
// 199003 and is read.
QByteArray Flat(qsizetype Elements)
{
    return "<rss><channel><item>" + QByteArray("<a/>").repeated(Elements) + "</item></channel></rss>";
}

// Builds a document of exactly Bytes bytes. The markup takes 27 + 31 = 58 of them, so Bytes must
// be at least 58; the rest is title text, which leaves depth and element count far below their
// limits.
QByteArray Padded(qsizetype Bytes)
{
    const QByteArray Head = "<rss><channel><item><title>";
    const QByteArray Tail = "</title></item></channel></rss>";
    return Head + QByteArray(Bytes - Head.size() - Tail.size(), 'x') + Tail;
}

struct ShapeCase {
    const char* Name;
    // A function rather than the data, so that a document of several megabytes exists only while
    // its own case runs and not from test registration on.
    std::function<QByteArray()> Make;
    const char* Cause; // empty: the document is read
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShapeCase.
void PrintTo(const ShapeCase& C, std::ostream* Out)
{
    *Out << C.Name;
}

class NewsDocumentShape : public ::testing::TestWithParam<ShapeCase> { };

TEST_P(NewsDocumentShape, IsRefusedBeforeTheDocumentIsBuilt)
{
    const ShapeCase& C = GetParam();
    const QByteArray Data = C.Make();
    QDomDocument Doc;
    // Gives the document a root beforehand. Without it the null check at the end would also pass
    // if a refusal left the caller's document untouched.
    Doc.setContent(QByteArray("<old/>"));
    if (!*C.Cause) {
        // No try block here: a refusal of a document within the limits escapes as an exception and
        // fails the test.
        ParseNewsDocument(Doc, Data, "the tweets", "http://x/");
        EXPECT_FALSE(Doc.documentElement().isNull());
        return;
    }
    try {
        ParseNewsDocument(Doc, Data, "the tweets", "http://x/");
        // FAIL returns from the test, so the check after the catch block runs only for a refused
        // document.
        FAIL() << "read";
    } catch (const ENewsFeedError& E) {
        EXPECT_TRUE(E.Message().startsWith("Could not read the tweets from http://x/: "))
            << E.Message().toStdString();
        EXPECT_TRUE(E.Message().contains(QLatin1String(C.Cause))) << E.Message().toStdString();
    }
    EXPECT_TRUE(Doc.documentElement().isNull()) << "nothing of the refused document stays";
}

// The levels count every element, "rss" and "channel" included.
INSTANTIATE_TEST_SUITE_P(NewsFeeds, NewsDocumentShape,
    ::testing::Values(ShapeCase { "Deep100000Levels700KB", [] { return Nested(100000, true); },
                          "nested more than 256 levels" },
        ShapeCase { "Deep1000000LevelsUnclosed", [] { return Nested(1000000, false); },
            "nested more than 256 levels" },
        ShapeCase { "Deep1000000Levels7MB", [] { return Nested(1000000, true); }, "larger than 4 MiB" },
        ShapeCase { "JustPastTheDepth", [] { return Nested(255, true); }, "nested more than 256 levels" },
        ShapeCase { "AtTheDepth", [] { return Nested(254, true); }, "" },
        ShapeCase { "TooManyElements", [] { return Flat(200000); }, "more than 200000 elements" },
        ShapeCase { "ManyElements", [] { return Flat(199000); }, "" },
        ShapeCase { "PastTheSize", [] { return Padded(MaxNewsDocumentBytes + 1); }, "larger than 4 MiB" },
        ShapeCase { "AtTheSize", [] { return Padded(MaxNewsDocumentBytes); }, "" },
        // Form errors keep their own message (and position).
        ShapeCase {
            "Broken", [] { return QByteArray("<rss><channel></rss>"); }, "not well-formed XML (line 1" }),
    [](const ::testing::TestParamInfo<ShapeCase>& Info) { return std::string(Info.param.Name); });

// The feed read reports the refusal through its usual error and keeps the
// entries the list had.
TEST_F(SampleSiteTest, DeepProductFeedEndsTheReadWithAFeedError)
{
    TNewsEntryList List;
    Feeds.LoadNewProducts(List);
    // Ten entries must be there first, or the last check could not tell a kept list from one that
    // was never filled.
    ASSERT_EQ(List.Count(), 10);

    // Declared before the site that serves it, so the directory is removed only after that site is
    // destroyed.
    QTemporaryDir Root;
    QFile F(QDir(Root.path()).filePath("products.xml"));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Nested(100000, true));
    // Closing flushes the buffered bytes; the site must find the whole file when the feed is read.
    F.close();
    NewsSite Deep(Root.path());
    ASSERT_TRUE(Deep.ok()) << Deep.error().toStdString();
    WriteSettings(Deep.base(), Deep.base());

    try {
        Feeds.LoadNewProducts(List);
        FAIL() << "read";
    } catch (const ENewsFeedError& E) {
        EXPECT_TRUE(E.Message().contains("the product releases")) << E.Message().toStdString();
        EXPECT_TRUE(E.Message().contains("nested more than 256 levels")) << E.Message().toStdString();
    }
    EXPECT_EQ(List.Count(), 10);
}

// A server that floods, never ends, or sends a gzip bomb: the body is cut at
// the cap, counted after decompression.
class NewsHttpFaults : public ::testing::Test {
protected:
    // One server process serves the whole suite, so a test must not rely on being the first to
    // talk to it. SetUp repeats the start check for each test, and a failed assertion there skips
    // the test body.
    static void SetUpTestSuite()
    {
        Server = new kelvotest::FixtureServer(
            kelvotest::sourcePath("tests/news/feeds/feed_fault_server.py"), { "--lifetime", "120" });
    }
    static void TearDownTestSuite()
    {
        delete Server;
        Server = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(Server->ok()) << Server->errorText().toStdString(); }
    static QString url(const char* Path)
    {
        // The path is filled in last, so a percent sign in it is not taken for a place marker.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(Server->port()).arg(Path);
    }

    static kelvotest::FixtureServer* Server;
};

kelvotest::FixtureServer* NewsHttpFaults::Server = nullptr;

TEST_F(NewsHttpFaults, BodiesPastTheCapAreCutWithAClearError)
{
    for (const char* Path : { "/flood/256", "/flood-nolength/64", "/endless", "/gzip-bomb" }) {
        try {
            NewsHttpGet(url(Path), "the blog posts");
            // Not fatal, unlike FAIL, so the remaining paths are still tried after one was read.
            ADD_FAILURE() << Path << " was read";
        } catch (const ENewsFeedError& E) {
            EXPECT_EQ(E.Message(),
                QStringLiteral("Could not read the blog posts from %1: the document is larger than 4 "
                               "MiB.")
                    .arg(url(Path)))
                << E.Message().toStdString();
        }
    }
}

TEST_F(NewsHttpFaults, CompressedFeedWithinTheCapIsReadWhole)
{
    const QByteArray Body = NewsHttpGet(url("/small"), "the tweets");
    EXPECT_EQ(Body, QByteArray("<rss><channel><item><title>Small</title></item></channel></rss>"));
    // The cap counts the inflated bytes, not the ones on the wire.
    TNewsFetchLimits Tight;
    // The body is 27 + 5 + 31 = 63 bytes, so a cap of 62 must refuse it. This cap is reported in
    // bytes, where the default one is reported in MiB.
    Tight.MaxBodyBytes = Body.size() - 1;
    try {
        NewsHttpGet(url("/small"), "the tweets", Tight);
        ADD_FAILURE() << "read past the cap";
    } catch (const ENewsFeedError& E) {
        EXPECT_TRUE(E.Message().endsWith(QStringLiteral("larger than %1 bytes.").arg(Body.size() - 1)))
            << E.Message().toStdString();
    }
    // A body of exactly the cap is still read: the limit is inclusive.
    Tight.MaxBodyBytes = Body.size();
    EXPECT_EQ(NewsHttpGet(url("/small"), "the tweets", Tight), Body);
}

} // namespace
