#pragma once
// The news feed logic of the news window, free of any widget: which documents
// are read and from where, what each list entry receives, the new mark, RSS
// dates, tweet links, supported-version codes and the refresh sequence.
// The window gives each read a sink that puts the entries into its list box.

#include "classlib/Classes.h"
#include "classlib/SysUtils.h"

#include <QDomDocument>
#include <QString>
#include <QStringList>

#include <array>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TNewsCancel;
class TVorevAvuSettings;

// One product or blog entry, carried by its list item as ItemObject.
class TNewsItem : public TPersistent {
public:
    QString title;
    QString link;
    QString desc;
    QString api;
    QString ver;
    QString author;
    TDateTime dt = 0;
    QString id;
};

// Kind of an entry's left graphic. The values are the ordinals of the same
// members of the list box's graphic kind, so the window can cast them.
enum class TNewsGraphicLeftType : int { gtImage = 3, gtNone = 9 };

// What one list item receives.
struct TNewsListEntry {
    QString Caption;
    std::optional<QString> Notes; // empty: the item's notes are left alone
    TNewsGraphicLeftType GraphicLeftType = TNewsGraphicLeftType::gtNone;
    // Resource picture shown at the left when GraphicLeftType is gtImage;
    // empty: no picture.
    QString GraphicLeftPicture;
    int GraphicLeftWidth = 0; // 0: the default item's size stays
    int GraphicLeftHeight = 0;
    std::unique_ptr<TNewsItem> ItemObject; // products and blog posts only
    bool IsNew = false;
};

// Receives the entries of one read. Calls come in the order BeginUpdate,
// Clear, Append..., (SetCaption...), EndUpdate; EndUpdate comes also when
// the read fails half way, and entries appended until then stay.
class INewsListSink {
public:
    virtual ~INewsListSink() = default;
    virtual void BeginUpdate() = 0;
    // Removes every item, releasing the records they carry.
    virtual void Clear() = 0;
    // Takes over the entry, its record included.
    virtual void Append(TNewsListEntry Entry) = 0;
    virtual int Count() const = 0;
    virtual void SetCaption(int Index, const QString& Caption) = 0;
    virtual void EndUpdate() = 0;
};

// A sink that keeps the entries in memory (tests, tools, and a window that
// wants to fill its list box itself).
class TNewsEntryList : public INewsListSink {
public:
    void BeginUpdate() override { ++FUpdateCount; }
    void Clear() override { Entries.clear(); }
    void Append(TNewsListEntry Entry) override { Entries.push_back(std::move(Entry)); }
    int Count() const override { return static_cast<int>(Entries.size()); }
    void SetCaption(int Index, const QString& Caption) override { Entries.at(Index).Caption = Caption; }
    void EndUpdate() override { --FUpdateCount; }
    bool Updating() const { return FUpdateCount > 0; }

    std::vector<TNewsListEntry> Entries;

private:
    int FUpdateCount = 0;
};

// What kind of fault ended a read, for words a user can act on.
enum class TFeedFault { ffOther, ffConnect, ffTimeout, ffServer, ffDocument };

// A fetch or parse of a news document that failed; the message names the
// document, its address and the cause.
class ENewsFeedError : public Exception {
public:
    using Exception::Exception;
    ENewsFeedError(const QString& What, const QString& URL, const QString& Cause, TFeedFault Fault);

    // Which document, from where, and the cause as the library gave it.
    QString What, URL, Cause;
    TFeedFault Fault = TFeedFault::ffOther;
    // What failed, which feed and what to try, without the library's text
    // (the message itself when the error carries no fields).
    QString PlainWords() const;
};

// Fixed paths and queries below the two base addresses.
namespace VorevAvuEndpoints {
inline constexpr const char* ProductsPath = "/site/productquery.asp?count=10";
inline constexpr const char* BlogPath = "/rss/kelvo.xml";
inline constexpr const char* TweetsPath = "/1/statuses/user_timeline.rss?screen_name=vedezudazedivurid";
inline constexpr const char* VersionQueryPath = "/site/versionquery.asp?id=";
inline constexpr const char* VersionQueryVersionKey = "&version=";
} // namespace VorevAvuEndpoints

// Base address joined with a fixed path; a trailing "/" of the base is
// dropped so the path's own "/" is not doubled.
QString JoinEndpoint(const QString& Base, const QString& PathAndQuery);
// The version query of one product; id and ver are URL-encoded.
QString VersionQueryURL(const QString& SiteUrl, const QString& id, const QString& ver);

// Local date-time of an RSS (RFC 822) date; the current local date-time when
// the text cannot be read. Raises EConvertError when the fields are numbers
// that make no valid date or time.
TDateTime RSSDateToDateTime(const QString& Text);

// False only when the desktop reports the machine offline.
bool IsOnline();

// The tweet text as markup, its first "http://" link turned into an anchor;
// the text and the link read back from the markup exactly as they were.
QString ConvertURLTweetDescription(const QString& TweetDesc);

// Whether a link taken from a feed may be handed to the desktop to open:
// only http and https addresses with a host are.
bool IsWebLink(const QString& Link);

// Caption of the version-query row with this title.
QString VersionRowCaption(const QString& Title);
// Picture of a version-query row by its "updateType"; empty for none.
QString VersionRowPicture(const QString& UpdateType);

// The IDE versions a product may support, in the order the product page
// lists them.
struct TSupportedVersion {
    const char* Code;
    const char* Label;
};
const std::vector<TSupportedVersion>& SupportedVersions();
// Splits a product's "api" text into codes the way a comma-separated line
// is read (commas and blanks separate, double quotes group).
QStringList SplitSupportedCodes(const QString& Supported);
// For each entry of SupportedVersions(): whether its check mark shows.
std::vector<bool> TranslateSupported(const QString& Supported);

// What the product page shows for one record.
struct TNewsProductPage {
    QString Title;
    QString Version;
    QString Link;
    QString Description;
    std::vector<bool> Supported; // parallel to SupportedVersions()
    QString VersionQueryURL;
};

class TVorevAvuFeedCache;

// What a refresh left in one list.
enum class TFeedState {
    fsNotRead, // the sequence stopped before this feed
    fsFresh, // read whole just now
    fsSaved, // its read failed; the saved copy was put back
    fsPartial, // its read failed part way and no copy was saved
};

// What a refresh did, for the window to show.
struct TRefreshReport {
    bool Offline = false; // the offline test stopped it before any read
    bool Complete = false; // all three read and the date stored
    std::array<TFeedState, 3> Feeds { TFeedState::fsNotRead, TFeedState::fsNotRead, TFeedState::fsNotRead };
    TFeedState State(int Feed) const { return Feeds[size_t(Feed)]; }
};

// The feed reads and the refresh sequence.
class TVorevAvuFeeds {
public:
    explicit TVorevAvuFeeds(TVorevAvuSettings& Settings);

    // Each read fetches its document first, and touches the sink only once
    // the document was read, so a failed fetch keeps the previous entries.
    // They raise ENewsFeedError (fetch, parse, a date that cannot exist).
    void LoadNewProducts(INewsListSink& newsList);
    void LoadNewBlogPosts(INewsListSink& bloglist);
    void LoadNewTweets(INewsListSink& tweetList);
    void LoadNewsDetail(const QString& URL, INewsListSink& whatsNewList);

    // The product page of a record; the window shows it, then runs
    // LoadNewsDetail with its VersionQueryURL.
    TNewsProductPage ParseDetail(const TNewsItem& Item) const;

    // Offline test, products, blog posts, tweets, then the date is stored.
    // Returns false when it stopped because the machine is offline; a
    // failed or cancelled read raises and the date is not stored. With
    // SavedFeeds set, each feed read whole goes into it, a feed whose read
    // fails gets its saved copy back in its list, and the saved feeds are
    // written before the date (not when cancelled). Report, when given,
    // says what each list holds, also when it raises.
    bool Refresh(INewsListSink& newsList, INewsListSink& bloglist, INewsListSink& tweetList,
        TRefreshReport* Report = nullptr);

    // The offline test; IsOnline unless replaced (tests).
    std::function<bool()> OnlineTest = IsOnline;
    // When set, cancelling it ends the read under way and every later one
    // with ENewsReadCancelled (a feed error that is not shown).
    TNewsCancel* Cancel = nullptr;
    // The last feeds read whole (see Refresh); none when null.
    TVorevAvuFeedCache* SavedFeeds = nullptr;

    TDateTime LastUpdate() const;

private:
    void ReadDocument(const QString& URL, const QString& What);
    QDomNode FirstEntry() const;

    TVorevAvuSettings& FSettings;
    QDomDocument XMLReader;
};

inline constexpr const char* OfflineMessage = "Please make sure a valid internet connection is established";
