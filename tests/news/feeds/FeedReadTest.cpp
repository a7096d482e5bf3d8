// Reading the three feeds and the version query from the sample site.

#include "FeedsTestSupport.h"

#include <gtest/gtest.h>

using namespace feedstest;

namespace {

using enum TNewsGraphicLeftType;

using NewsFeedsRead = SampleSiteTest;

// An entry is new when its local calendar date is on or after the last update; the time of day
// does not count. Item 1003 shows both: 23:15 UT on 4 March is 00:15 on 5 March locally, which
// equals the last update and so is new.
TEST_F(NewsFeedsRead, ProductsGiveRecordsAndNewMarksAroundLastUpdate)
{
    TNewsEntryList List;
    Feeds.LoadNewProducts(List);
    EXPECT_FALSE(List.Updating());
    // Fatal, because the loop below indexes ten entries.
    ASSERT_EQ(List.Count(), 10);

    // Local calendar dates one hour ahead of UT, and whether they are new
    // against a last update on 5 March 2024.
    struct Expected {
        const char* Id;
        TDateTime Dt;
        bool New;
    };
    // The rows stand in feed order and are matched to the list by index, so a change to the sample
    // feed's order has to be made here too.
    const Expected Rows[] = {
        { "1001", Date(), true }, // dated now
        { "1002", Day(2024, 3, 5), true }, // on the day of the last update
        { "1003", Day(2024, 3, 5), true }, // 4 March 23:15 UT is 5 March here
        { "1004", Day(2024, 3, 4), false }, // the day before
        { "1005", Day(2024, 3, 1), false }, { "1006", Day(2024, 2, 29), false },
        { "1007", Day(2024, 2, 29), false }, // 28 February PST is 29 February here
        { "1008", Day(2024, 2, 27), false }, { "1009", Day(2024, 2, 26), false },
        { "1010", Day(2024, 2, 26), false }, // 23:59:59 GMT is past midnight here
    };
    for (int I = 0; I < 10; ++I) {
        const TNewsListEntry& E = List.Entries[I];
        // The checks that follow dereference the item, so a missing one has to end the test here.
        ASSERT_TRUE(E.ItemObject) << I;
        EXPECT_EQ(E.ItemObject->id, Rows[I].Id);
        EXPECT_EQ(E.ItemObject->dt, Rows[I].Dt) << Rows[I].Id;
        EXPECT_EQ(E.IsNew, Rows[I].New) << Rows[I].Id;
        EXPECT_EQ(E.GraphicLeftType, Rows[I].New ? gtImage : gtNone) << Rows[I].Id;
        // The picture name is set on old entries as well; the graphic type alone tells whether an
        // entry carries the mark.
        EXPECT_EQ(E.GraphicLeftPicture, "img_newitem");
        EXPECT_EQ(E.Caption, E.ItemObject->title);
        EXPECT_FALSE(E.Notes.has_value());
    }

    const TNewsItem& First = *List.Entries[0].ItemObject;
    EXPECT_EQ(First.title, "Kelvo Smooth Controls");
    EXPECT_EQ(First.link, "http://www.kelvo.example/products/smoothcontrols");
    EXPECT_TRUE(First.desc.startsWith("<p>Animated list boxes, <b>glass buttons</b>"))
        << First.desc.toStdString();
    // The list of supported versions is kept as the feed wrote it, uneven spacing included.
    // ParseDetail is what takes it apart.
    EXPECT_EQ(First.api, "D7,D2010, c2010");
    EXPECT_EQ(First.ver, "3.2");
    EXPECT_TRUE(First.author.isEmpty());
    EXPECT_EQ(List.Entries[4].ItemObject->title, "Kelvo Charts & Gauges");
    // Mixed content reads as its character data.
    EXPECT_EQ(List.Entries[4].ItemObject->desc,
        "Line, bar and pie charts plus round gauges, now with live update.");
}

// Posts follow the same rule for new entries as products, but carry a note made of the local date
// and the author.
TEST_F(NewsFeedsRead, BlogNotesGiveDateAndAuthor)
{
    TNewsEntryList List;
    Feeds.LoadNewBlogPosts(List);
    ASSERT_EQ(List.Count(), 5);
    // The last post has no author, and its note still keeps the label and the space after it.
    const QStringList Notes { DateToStr(Date()) + " Author : editor", "05/03/2024 Author : editor",
        "04/03/2024 Author : Mira Talvik", "15/02/2024 Author : Oren Saldu", "01/01/2024 Author : " };
    const bool New[] = { true, true, false, false, false };
    for (int I = 0; I < 5; ++I) {
        const TNewsListEntry& E = List.Entries[I];
        // The fallback text makes a note that was never set show up as such in the failure
        // message, apart from one with wrong text.
        EXPECT_EQ(E.Notes.value_or("<unset>"), Notes[I]);
        EXPECT_EQ(E.IsNew, New[I]) << I;
        ASSERT_TRUE(E.ItemObject);
        EXPECT_EQ(E.Caption, E.ItemObject->title);
        // These three fields are filled for products only, so a post must leave them empty.
        EXPECT_TRUE(E.ItemObject->api.isEmpty() && E.ItemObject->ver.isEmpty() && E.ItemObject->id.isEmpty());
    }
    EXPECT_EQ(List.Entries[1].ItemObject->link, "http://www.kelvo.example/blog/grid-grouping");
    EXPECT_EQ(List.Entries[1].ItemObject->author, "editor");
    EXPECT_TRUE(List.Entries[1].ItemObject->desc.startsWith("<h1>Grouping columns</h1>"));
}

// Tweets get their caption from their position, counted down: with five of them, index 0 is Tweet
// 5 and index 4 is Tweet 1. The text goes into the note, and there is no item object behind the
// entry.
TEST_F(NewsFeedsRead, TweetsAreNumberedDownAndTheirLinksConverted)
{
    TNewsEntryList List;
    Feeds.LoadNewTweets(List);
    ASSERT_EQ(List.Count(), 5);
    for (int I = 0; I < 5; ++I) {
        EXPECT_EQ(List.Entries[I].Caption, QString("Tweet %1").arg(5 - I));
        EXPECT_FALSE(List.Entries[I].ItemObject);
    }
    // The text is compared exactly, including the two spaces before the anchor and the single one
    // after it.
    EXPECT_EQ(List.Entries[0].Notes.value_or(""),
        "New release:  <a href=\"http://www.kelvo.example/p/1001\">http://www.kelvo.example/p/1001</a>"
        " - more on the blog");
    // An https address stays plain text; only http ones are converted.
    EXPECT_EQ(List.Entries[1].Notes.value_or(""),
        "Grid Pack 5.0.1 fixes printing https://www.kelvo.example/p/1002");
    // Only the first address of a tweet becomes a link; the second stays as text.
    EXPECT_EQ(List.Entries[2].Notes.value_or(""),
        "Two links:  <a href=\"http://www.kelvo.example/a\">http://www.kelvo.example/a</a>"
        " and http://www.kelvo.example/b");
    EXPECT_TRUE(List.Entries[0].IsNew);
    EXPECT_TRUE(List.Entries[1].IsNew); // 5 March
    EXPECT_FALSE(List.Entries[2].IsNew); // 4 March 21:00 here
}

// The product is filled in by hand, so the page and its query address are tested without reading a
// feed first.
TEST_F(NewsFeedsRead, VersionQueryRowsOfAProduct)
{
    TNewsItem Product;
    Product.id = "1001";
    Product.ver = "3.2";
    Product.api = "D7,D2010, c2010";
    Product.title = "Kelvo Smooth Controls";
    const TNewsProductPage Page = Feeds.ParseDetail(Product);
    EXPECT_EQ(Page.Title, Product.title);
    EXPECT_EQ(Page.Version, "3.2");
    // Three names give three flags, although the last one follows a space and starts with a small
    // letter.
    EXPECT_EQ(std::count(Page.Supported.begin(), Page.Supported.end(), true), 3);
    EXPECT_EQ(Page.VersionQueryURL, Site->base() + "/site/versionquery.asp?id=1001&version=3.2");

    TNewsEntryList Rows;
    // The leftover row proves that loading replaces the list: if rows were appended, the count
    // would be five instead of four.
    Rows.Entries.emplace_back(); // rows of the product shown before
    Feeds.LoadNewsDetail(Page.VersionQueryURL, Rows);
    ASSERT_EQ(Rows.Count(), 4);
    // One picture for each kind of change, in the order of the answer; two rows of the same kind
    // share a picture.
    const char* Pictures[] = { "img_new", "img_improved", "img_fixed", "img_fixed" };
    for (int I = 0; I < 4; ++I) {
        const TNewsListEntry& R = Rows.Entries[I];
        EXPECT_EQ(R.GraphicLeftType, gtImage);
        EXPECT_EQ(R.GraphicLeftWidth, 16);
        EXPECT_EQ(R.GraphicLeftHeight, 16);
        EXPECT_EQ(R.GraphicLeftPicture, Pictures[I]);
        EXPECT_FALSE(R.Notes.has_value());
        EXPECT_FALSE(R.ItemObject);
    }
    EXPECT_EQ(Rows.Entries[0].Caption, "New: detail view slides in from the right");
    EXPECT_TRUE(Settings.lastupdate == 0) << "the version query reads no settings";
}

// An answer without news still gives one row with a fixed caption, so the list is not left empty.
// The caption is the same whatever letter case the site answered in.
TEST_F(NewsFeedsRead, VersionQueryThatFindsNothing)
{
    struct Case {
        const char* Id;
        const char* Ver;
        const char* Picture;
    };
    // 1006 answers in capitals; an unknown version gets the site's answer in
    // mixed case; a strange id is sent encoded and answered the same way.
    for (const Case& C :
        { Case { "1006", "1.0", "" }, Case { "1001", "9.9", "" }, Case { "a&b", "1 0", "" } }) {
        TNewsEntryList Rows;
        Feeds.LoadNewsDetail(VersionQueryURL(Settings.SiteUrl(), C.Id, C.Ver), Rows);
        ASSERT_EQ(Rows.Count(), 1) << C.Id;
        EXPECT_EQ(Rows.Entries[0].Caption, "No new information found.");
        EXPECT_EQ(Rows.Entries[0].GraphicLeftType, gtImage);
        EXPECT_EQ(Rows.Entries[0].GraphicLeftPicture, C.Picture);
    }
    // Encoding matters here: a bare ampersand in the id would end that parameter and begin another
    // one, and the site would be asked for product a.
    EXPECT_TRUE(Site->requests().contains("/site/versionquery.asp?id=a%26b&version=1%200"));
}

TEST_F(NewsFeedsRead, ProductsAskForTenAndTweetsForTheAccount)
{
    TNewsEntryList List;
    Feeds.LoadNewProducts(List);
    Feeds.LoadNewTweets(List);
    // The site records the requests it received, so this checks the addresses really asked for and
    // not just the entries that came back.
    const QStringList Asked = Site->requests();
    EXPECT_TRUE(Asked.contains("/site/productquery.asp?count=10"));
    EXPECT_TRUE(Asked.contains("/1/statuses/user_timeline.rss?screen_name=vedezudazedivurid"));
}

TEST_F(NewsFeedsRead, FollowsAFewRedirectsButNotEndlessly)
{
    // The first address serves products and posts, the second the tweets, so only the blog read of
    // this test passes through the redirects.
    WriteSettings(Site->base("/redirect/3"), Site->base());
    TNewsEntryList List;
    Feeds.LoadNewBlogPosts(List);
    EXPECT_EQ(List.Count(), 5);

    // Three hops are followed and six are not. The same list is used again so that the count at
    // the end shows a failed read leaving the five earlier posts in place.
    WriteSettings(Site->base("/redirect/6"), Site->base());
    try {
        Feeds.LoadNewBlogPosts(List);
        FAIL() << "six redirects were followed";
    } catch (const ENewsFeedError& E) {
        EXPECT_TRUE(E.Message().contains("the blog posts")) << E.Message().toStdString();
    }
    EXPECT_EQ(List.Count(), 5);
}

// A channel without items is a valid answer and not an error, so it empties the list, where a
// failed read would keep it.
TEST_F(NewsFeedsRead, ChannelWithoutItemsGivesEmptyLists)
{
    WriteSettings(Site->base("/empty"), Site->base("/empty"));
    TNewsEntryList Products, Blog, Tweets;
    // An old entry that has to go; without it the product list would be empty even if the load did
    // nothing.
    Products.Entries.emplace_back();
    Feeds.LoadNewProducts(Products);
    Feeds.LoadNewBlogPosts(Blog);
    Feeds.LoadNewTweets(Tweets);
    // Counts cannot be negative, so a sum of zero means that all three lists are empty.
    EXPECT_EQ(Products.Count() + Blog.Count() + Tweets.Count(), 0);
}

} // namespace
