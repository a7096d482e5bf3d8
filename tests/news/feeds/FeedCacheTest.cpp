// The saved feeds: what is written reads back the same, and a damaged file
// is never taken for feeds.

#include "VorevAvuFeedCache.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Quotes, markup, an ampersand and a letter outside ASCII go through the file here, so a slip in
// escaping or encoding shows as a difference. Notes is left unset, which lets the test check that
// a missing value does not come back as an empty one. Each call builds an equal entry, so the test
// calls it again for the expected values.
TFeedCacheEntry Product()
{
    TFeedCacheEntry E;
    E.Caption = "Kelvo Grid \"Pack\" <b>";
    E.GraphicLeftType = TNewsGraphicLeftType::gtImage;
    E.GraphicLeftPicture = "img_newitem";
    E.IsNew = true;
    TNewsItem Item;
    Item.title = E.Caption;
    Item.link = "http://www.kelvo.example/p?a=1&b=2";
    Item.desc = "<p>HTML ü</p>";
    Item.api = "D7,D2010";
    Item.ver = "5.0.1";
    Item.dt = 45356;
    Item.id = "1002";
    E.Item = Item;
    return E;
}

TEST(FeedCache, WhatIsSavedReadsBackAndUnsavedFeedsStayInvalid)
{
    QTemporaryDir Dir;
    // The folder "sub" does not exist yet, so Save has to create it to succeed.
    const QString File = Dir.filePath("sub/VorevAvuFeeds.json");
    TVorevAvuFeedCache Out;
    auto& Products = Out.Feed(TCachedFeed::cfProducts);
    Products.Valid = true;
    // A read's time has milliseconds, like the clock it is taken from; the
    // window tells a shown feed from a newer one by comparing them.
    Products.ReadAt = QDateTime(QDate(2026, 12, 24), QTime(7, 30, 5, 250));
    Products.Entries = { Product() };
    auto& Tweets = Out.Feed(TCachedFeed::cfTweets);
    Tweets.Valid = true;
    Tweets.ReadAt = Products.ReadAt;
    TFeedCacheEntry Tweet;
    Tweet.Caption = "Tweet 1";
    Tweet.Notes = QString("see <a href=\"http://x/1\">http://x/1</a>");
    Tweet.GraphicLeftWidth = 16;
    Tweets.Entries = { Tweet };
    QString Error;
    ASSERT_TRUE(Out.Save(File, &Error)) << Error.toStdString();
    // Written in one step: nothing is left beside it.
    EXPECT_EQ(QDir(Dir.filePath("sub")).entryList(QDir::Files), QStringList { "VorevAvuFeeds.json" });

    TVorevAvuFeedCache In;
    ASSERT_TRUE(In.Load(File, &Error)) << Error.toStdString();
    // Out's blog feed was not marked valid. It has to come back that way although the load as a
    // whole succeeds.
    EXPECT_FALSE(In.Feed(TCachedFeed::cfBlog).Valid);
    const auto& P = In.Feed(TCachedFeed::cfProducts);
    ASSERT_TRUE(P.Valid);
    // The whole time is compared, so the 250 ms must survive; a text form cut to seconds would
    // give 07:30:05.000 and fail.
    EXPECT_EQ(P.ReadAt, Products.ReadAt);
    // Stops the test here on a wrong count, because the next line takes the first entry unchecked.
    ASSERT_EQ(P.Entries.size(), 1u);
    const TFeedCacheEntry& E = P.Entries[0];
    EXPECT_EQ(E.Caption, Product().Caption);
    EXPECT_FALSE(E.Notes.has_value());
    EXPECT_EQ(E.GraphicLeftType, TNewsGraphicLeftType::gtImage);
    EXPECT_TRUE(E.IsNew);
    ASSERT_TRUE(E.Item.has_value());
    EXPECT_EQ(E.Item->link, Product().Item->link);
    EXPECT_EQ(E.Item->desc, Product().Item->desc);
    EXPECT_EQ(E.Item->dt, 45356);
    const TNewsListEntry Live = E.ToEntry();
    ASSERT_TRUE(Live.ItemObject);
    EXPECT_EQ(Live.ItemObject->api, "D7,D2010");
    const auto& T = In.Feed(TCachedFeed::cfTweets).Entries.at(0);
    // With value_or a lost note fails as a difference in text instead of throwing.
    EXPECT_EQ(T.Notes.value_or("<none>"), Tweet.Notes.value());
    EXPECT_FALSE(T.Item.has_value());
    EXPECT_EQ(T.GraphicLeftWidth, 16);
}

TEST(FeedCache, DamagedForeignOrHugeFilesGiveNoFeeds)
{
    QTemporaryDir Dir;
    const QString File = Dir.filePath("VorevAvuFeeds.json");
    const QByteArray Cases[] = {
        "{\"version\":1,\"feeds\":{\"products\":{\"read\":\"2026-12-24T07:00:00\",\"entries\":[{\"cap", // cut
                                                                                                        // short
        "[1,2,3]",
        "{\"version\":7,\"feeds\":{}}",
        QByteArray(TVorevAvuFeedCache::MaxFileSize + 1, ' '),
    };
    for (const QByteArray& Data : Cases) {
        // Every case goes into the same file. Truncate drops the bytes of the case before, and the
        // close below writes out what is still buffered before Load opens the file.
        QFile F(File);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
        F.write(Data);
        F.close();
        // A new cache for each case, so no Valid flag is carried over from the one before.
        TVorevAvuFeedCache Cache;
        QString Error;
        // Only the first 40 bytes are printed, since the last case is larger than MaxFileSize.
        EXPECT_FALSE(Cache.Load(File, &Error)) << Data.left(40).toStdString();
        EXPECT_FALSE(Error.isEmpty());
        for (TCachedFeed C : { TCachedFeed::cfProducts, TCachedFeed::cfBlog, TCachedFeed::cfTweets })
            EXPECT_FALSE(Cache.Feed(C).Valid);
    }
}

} // namespace
