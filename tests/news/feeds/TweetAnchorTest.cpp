// A tweet's link, once turned into markup, is what the list box's hit test
// gives back when the anchor is clicked, and what the user reads: exactly
// the link of the tweet, whatever characters it holds.

#include "VorevAvuFeeds.h"

#include "markup/VorevAvuLuxSmoothMarkup.h"

#include <gtest/gtest.h>

namespace {

struct Shown {
    QString Plain; // the text as the user reads it
    QString Anchor; // what a click on the link gives
};

Shown HitTheLink(const QString& Markup)
{
    Shown Result;
    const TRect Rect(0, 0, 2000, 100);
    QString Plain, Info;
    TRect AnchorRect;
    int Width = 0, Height = 0, Count = 0, Number = -1;
    for (int X = 0; X < 2000 && Result.Anchor.isEmpty(); X += 2) {
        QString Anchor;
        DrawMarkup(nullptr, nullptr, Markup, Rect, nullptr, X, 5, -1, -1, 0, true, false, false, false, false,
            false, false, 1.0, clBlue, clNone, clNone, clGray, Anchor, Plain, Info, Width, Height, Count,
            Number, AnchorRect, nullptr, nullptr, 0);
        Result.Anchor = Anchor;
        Result.Plain = Plain;
    }
    return Result;
}

TEST(NewsFeedsTweetLink, AnchorOpensExactlyTheLinkOfTheTweet)
{
    for (const char* Link : { "http://x/1", "http://x/a\"b", "http://x/\"><a\thref=\"https://evil/\">",
             "http://x/<b>bold</b>", "http://x/?a=1&b=2", "http://x/?q=&amp;&quot;&lt;&copy;",
             "http://x/&#34;", "http://x/%22", "http://x/'single'", "http://x/title=\"t\"" }) {
        const QString Text = QStringLiteral("see %1 now").arg(QString::fromUtf8(Link));
        const Shown S = HitTheLink(ConvertURLTweetDescription(Text));
        EXPECT_EQ(S.Anchor.toStdString(), Link);
        EXPECT_EQ(S.Plain, QStringLiteral("see  %1 now").arg(QString::fromUtf8(Link)))
            << S.Plain.toStdString();
    }
}

TEST(NewsFeedsTweetLink, TextAroundTheLinkMakesNoMarkup)
{
    const QString Text = QStringLiteral("<a\thref=\"https://evil/\">click</a> &amp; <b>x</b> http://x/1");
    const Shown S = HitTheLink(ConvertURLTweetDescription(Text));
    EXPECT_EQ(S.Anchor.toStdString(), "http://x/1") << "the only anchor is the tweet's link";
    EXPECT_EQ(S.Plain, "<a\thref=\"https://evil/\">click</a> &amp; <b>x</b>  http://x/1")
        << S.Plain.toStdString();
}

} // namespace
