// The feed reads, list entry values, tweet links, supported versions and the
// refresh sequence.

#include "VorevAvuFeeds.h"

#include "VorevAvuFeedCache.h"
#include "VorevAvuFeedsPrivate.h"
#include "VorevAvuHttp.h"
#include "VorevAvuNewsDocument.h"
#include "VorevAvuSettings.h"

#include <QNetworkInformation>
#include <QUrl>

#include <QCoreApplication>
#include <cmath>

namespace {

// FeedEntry puts this name on old entries too; there the graphic type gtNone keeps it from
// showing.
const QString NewItemPicture = QStringLiteral("img_newitem");

// Ends a list update however the read leaves the scope.
class TSinkUpdate {
public:
    explicit TSinkUpdate(INewsListSink& Sink)
        : FSink(Sink)
    {
        // Runs before the caller's Clear, so clearing and filling fall inside one update.
        FSink.BeginUpdate();
    }
    ~TSinkUpdate() { FSink.EndUpdate(); }
    // A copy would call EndUpdate a second time for a single BeginUpdate.
    TSinkUpdate(const TSinkUpdate&) = delete;
    TSinkUpdate& operator=(const TSinkUpdate&) = delete;

private:
    INewsListSink& FSink;
};

// The calendar date of an RSS date, in local time. A date that cannot exist
// is a broken feed; the error says which one and what it held.
TDateTime EntryDate(const QString& PubDate, const QString& What, const QString& URL)
{
    try {
        // Dropping the time of day leaves a whole day number, so 45000.75 becomes 45000 and
        // entries of one day compare equal.
        return std::trunc(RSSDateToDateTime(PubDate));
    } catch (const EConvertError& E) {
        // Nothing is returned after this call, so RaiseFeedError has to raise. Only EConvertError
        // is reworded here; other exceptions pass through unchanged.
        RaiseFeedError(What, URL,
            QCoreApplication::translate("VorevAvuFeeds", "the date \"%1\" is no valid date or time (%2).")
                .arg(PubDate, E.Message()));
    }
}

// Tweet text as markup that shows exactly that text: "&", double quotes,
// "<" and ">" become numeric character references, which the markup's text
// preparation leaves alone and its runs and attribute values decode. So a
// link reads back from the anchor as it was, and text from the feed cannot
// make tags of its own.
QString MarkupText(const QString& Text)
{
    QString Out;
    Out.reserve(Text.size());
    for (const QChar C : Text) {
        const char16_t U = C.unicode();
        // "a<b" comes out as "a&#60;b". Each source character is looked at once, so the "&" of a
        // reference just written is not encoded again.
        if (U == u'&' || U == u'"' || U == u'<' || U == u'>')
            Out += QStringLiteral("&#%1;").arg(int(U));
        else
            Out += C;
    }
    return Out;
}

// Day is expected as a whole day from EntryDate. With LastUpdate at 45000.0, an entry of day 45000
// is still new and one of 44999 is not.
TNewsListEntry FeedEntry(const QString& Caption, TDateTime Day, TDateTime LastUpdate)
{
    TNewsListEntry Entry;
    Entry.Caption = Caption;
    Entry.IsNew = Day >= LastUpdate;
    Entry.GraphicLeftType = Entry.IsNew ? TNewsGraphicLeftType::gtImage : TNewsGraphicLeftType::gtNone;
    Entry.GraphicLeftPicture = NewItemPicture;
    return Entry;
}

// Passes one read on to its list and keeps a copy of what it received, so
// a feed read whole can be saved and a failed one told from an untouched one.
class TCopyingSink : public INewsListSink {
public:
    // Holds only a reference, so the target list must outlive this object.
    explicit TCopyingSink(INewsListSink& Target)
        : FTarget(Target)
    {
    }
    void BeginUpdate() override { FTarget.BeginUpdate(); }
    void Clear() override
    {
        // Set before the target is cleared, so a list whose clearing fails half way also counts as
        // touched.
        Touched = true;
        Copy.clear();
        FTarget.Clear();
    }
    void Append(TNewsListEntry Entry) override
    {
        // The copy has to be taken first, because the next line moves the entry and its record
        // away.
        Copy.push_back(TFeedCacheEntry::FromEntry(Entry));
        FTarget.Append(std::move(Entry));
    }
    int Count() const override { return FTarget.Count(); }
    void SetCaption(int Index, const QString& Caption) override
    {
        // The index is valid for both lists because Clear and Append keep them in step. An index
        // out of range raises here, before the target is changed.
        Copy.at(size_t(Index)).Caption = Caption;
        FTarget.SetCaption(Index, Caption);
    }
    void EndUpdate() override { FTarget.EndUpdate(); }

    bool Touched = false;
    std::vector<TFeedCacheEntry> Copy;

private:
    INewsListSink& FTarget;
};

// Replaces the whole content of the list, so entries left by a half finished read do not mix with
// the saved ones.
void PutBack(const TFeedSnapshot& Saved, INewsListSink& List)
{
    TSinkUpdate Update(List);
    List.Clear();
    for (const TFeedCacheEntry& E : Saved.Entries)
        List.Append(E.ToEntry());
}

} // namespace

QString JoinEndpoint(const QString& Base, const QString& PathAndQuery)
{
    // "host/news// " joined with "/x" gives "host/news/x". An empty base gives the path alone.
    QString B = Base.trimmed();
    while (B.endsWith(QLatin1Char('/')))
        B.chop(1);
    return B + PathAndQuery;
}

QString VersionQueryURL(const QString& SiteUrl, const QString& id, const QString& ver)
{
    using namespace VorevAvuEndpoints;
    // Encoding keeps a "&" or blank inside id or ver from ending the value: "1 b&c" is sent as
    // "1%20b%26c". The encoded bytes are plain ASCII, so the Latin-1 conversion loses nothing.
    return JoinEndpoint(SiteUrl, QLatin1String(VersionQueryPath))
        + QString::fromLatin1(QUrl::toPercentEncoding(id)) + QLatin1String(VersionQueryVersionKey)
        + QString::fromLatin1(QUrl::toPercentEncoding(ver));
}

bool IsOnline()
{
    // Without a reachability backend (or before it knows), count as online.
    static const bool Loaded = QNetworkInformation::loadDefaultBackend();
    if (!Loaded || !QNetworkInformation::instance())
        return true;
    // Unknown, local and site reachability all count as online; a read that then fails reports its
    // own error.
    return QNetworkInformation::instance()->reachability() != QNetworkInformation::Reachability::Disconnected;
}

QString ConvertURLTweetDescription(const QString& TweetDesc)
{
    const qsizetype Start = TweetDesc.indexOf(QLatin1String("http://"));
    if (Start < 0)
        return MarkupText(TweetDesc);
    const qsizetype Blank = TweetDesc.indexOf(QLatin1Char(' '), Start);
    // The link runs to the next blank: a start of 4 and a blank at 14 take 10 characters. Without
    // a blank, the length -1 takes the rest of the text.
    const QString Link = TweetDesc.mid(Start, Blank < 0 ? -1 : Blank - Start);
    // The first occurrence of the link is the one found above.
    const QString Anchor = MarkupText(Link);
    // Only the fixed anchor text goes through arg; the tweet's own text is joined on afterwards,
    // so a "%1" in a tweet is not replaced.
    return MarkupText(TweetDesc.left(Start)) + QStringLiteral(" <a href=\"%1\">%1</a>").arg(Anchor)
        + MarkupText(TweetDesc.mid(Start + Link.size()));
}

bool IsWebLink(const QString& Link)
{
    // Blanks around the link are ignored for this test only; the caller's text keeps them.
    const QUrl Url(Link.trimmed(), QUrl::StrictMode);
    const QString Scheme = Url.scheme().toLower();
    // The host test refuses addresses that have the right scheme but name no machine.
    return Url.isValid() && (Scheme == QLatin1String("http") || Scheme == QLatin1String("https"))
        && !Url.host().isEmpty();
}

QString VersionRowCaption(const QString& Title)
{
    // The whole title has to match, full stop included but in any letter case. Other titles pass
    // through unchanged.
    if (Title.toUpper() == QLatin1String("ID OR VERSION NOT FOUND."))
        return QCoreApplication::translate("VorevAvuFeeds", "No new information found.");
    return Title;
}

QString VersionRowPicture(const QString& UpdateType)
{
    int Kind = 0;
    // Text that is no number and a number without a case both end in an empty name, so such a row
    // shows no picture.
    if (!ParseWholeNumber(UpdateType, Kind))
        return {};
    switch (Kind) {
    case 1:
        return QStringLiteral("img_new");
    case 2:
        return QStringLiteral("img_improved");
    case 3:
        return QStringLiteral("img_fixed");
    default:
        return {};
    }
}

const std::vector<TSupportedVersion>& SupportedVersions()
{
    // The order is a contract: TranslateSupported returns its flags by position in this table, so
    // a new row shifts the flags after it. The table is built on the first call and lives until
    // the program ends, which keeps the returned reference valid.
    static const std::vector<TSupportedVersion> Table {
        { "D5", "Delphi 5" },
        { "D6", "Delphi 6" },
        { "D7", "Delphi 7" },
        { "D2005", "Delphi 2005" },
        { "D2006", "Delphi 2006" },
        { "D2007", "Delphi 2007" },
        { "D2009", "Delphi 2009" },
        { "D2010", "Delphi 2010" },
        { "C5", "C++ Builder 5" },
        { "C6", "C++ Builder 6" },
        { "C2006", "C++ Builder 2006" },
        { "C2007", "C++ Builder 2007" },
        { "C2009", "C++ Builder 2009" },
        { "C2010", "C++ Builder 2010" },
    };
    return Table;
}

QStringList SplitSupportedCodes(const QString& Supported)
{
    TStringList Codes;
    Codes.SetCommaText(Supported);
    QStringList Result;
    for (int I = 0; I < Codes.Count(); ++I)
        Result << Codes.Strings(I);
    return Result;
}

// "D7,c2009" sets the flags at positions 2 and 12, since letter case is ignored. Unknown codes are
// skipped, a repeated code changes nothing, and the result has the table's size even when no code
// matches.
std::vector<bool> TranslateSupported(const QString& Supported)
{
    const auto& Table = SupportedVersions();
    std::vector<bool> Shown(Table.size(), false);
    for (const QString& Code : SplitSupportedCodes(Supported))
        for (size_t I = 0; I < Table.size(); ++I)
            if (Code.compare(QLatin1String(Table[I].Code), Qt::CaseInsensitive) == 0)
                Shown[I] = true;
    return Shown;
}

// ---------------------------------------------------------------- reads

TVorevAvuFeeds::TVorevAvuFeeds(TVorevAvuSettings& Settings)
    : FSettings(Settings)
{
}

TDateTime TVorevAvuFeeds::LastUpdate() const
{
    return FSettings.lastupdate;
}

void TVorevAvuFeeds::ReadDocument(const QString& URL, const QString& What)
{
    // XMLReader is shared by the reads and holds one document at a time, so FirstEntry belongs
    // directly after this call. A failed fetch raises before the parse.
    const QByteArray Data = NewsHttpGet(URL, What, {}, Cancel);
    ParseNewsDocument(XMLReader, Data, What, URL);
}

QDomNode TVorevAvuFeeds::FirstEntry() const
{
    return FirstNewsEntry(XMLReader);
}

void TVorevAvuFeeds::LoadNewProducts(INewsListSink& newsList)
{
    // Loaded again on each read, so the address and the date used for the new mark are the ones
    // currently stored.
    FSettings.LoadSettings();
    const QString What = QCoreApplication::translate("VorevAvuFeeds", "the product releases");
    const QString URL = JoinEndpoint(FSettings.SiteUrl(), QLatin1String(VorevAvuEndpoints::ProductsPath));
    // Has to stay ahead of the Clear below: when it raises, the list still shows its former
    // entries.
    ReadDocument(URL, What);
    const TDateTime LastUpdate = FSettings.lastupdate;
    TSinkUpdate Update(newsList);
    newsList.Clear();
    // A null first node skips the loop and leaves the list empty, which is not an error.
    for (QDomNode Node = FirstEntry(); !Node.isNull(); Node = Node.nextSibling()) {
        auto Item = std::make_unique<TNewsItem>();
        Item->title = NewsEntryText(Node, QStringLiteral("title"));
        Item->link = NewsEntryText(Node, QStringLiteral("link"));
        Item->desc = NewsEntryText(Node, QStringLiteral("description"));
        Item->api = NewsEntryText(Node, QStringLiteral("api"));
        Item->ver = NewsEntryText(Node, QStringLiteral("version"));
        const QString PubDate = NewsEntryText(Node, QStringLiteral("pubDate"));
        Item->id = NewsEntryText(Node, QStringLiteral("id"));
        // A bad date raises here in mid loop: the current Item is freed, entries already appended
        // stay, and Update still ends the list update.
        Item->dt = EntryDate(PubDate, What, URL);

        TNewsListEntry Entry = FeedEntry(Item->title, Item->dt, LastUpdate);
        // Comes after FeedEntry, which still reads the title and date through Item.
        Entry.ItemObject = std::move(Item);
        newsList.Append(std::move(Entry));
    }
}

void TVorevAvuFeeds::LoadNewBlogPosts(INewsListSink& bloglist)
{
    // Same order as LoadNewProducts: settings, document, then the list.
    FSettings.LoadSettings();
    const QString What = QCoreApplication::translate("VorevAvuFeeds", "the blog posts");
    const QString URL = JoinEndpoint(FSettings.SiteUrl(), QLatin1String(VorevAvuEndpoints::BlogPath));
    ReadDocument(URL, What);
    const TDateTime LastUpdate = FSettings.lastupdate;
    TSinkUpdate Update(bloglist);
    bloglist.Clear();
    for (QDomNode Node = FirstEntry(); !Node.isNull(); Node = Node.nextSibling()) {
        auto Item = std::make_unique<TNewsItem>();
        Item->title = NewsEntryText(Node, QStringLiteral("title"));
        Item->link = NewsEntryText(Node, QStringLiteral("link"));
        Item->desc = NewsEntryText(Node, QStringLiteral("description"));
        const QString PubDate = NewsEntryText(Node, QStringLiteral("pubDate"));
        Item->author = NewsEntryText(Node, QStringLiteral("author"));
        // Must be set before FeedEntry and the notes, which both use it.
        Item->dt = EntryDate(PubDate, What, URL);

        TNewsListEntry Entry = FeedEntry(Item->title, Item->dt, LastUpdate);
        Entry.Notes
            = DateToStr(Item->dt) + QCoreApplication::translate("VorevAvuFeeds", " Author : ") + Item->author;
        Entry.ItemObject = std::move(Item);
        bloglist.Append(std::move(Entry));
    }
}

void TVorevAvuFeeds::LoadNewTweets(INewsListSink& tweetList)
{
    FSettings.LoadSettings();
    const QString What = QCoreApplication::translate("VorevAvuFeeds", "the tweets");
    // Tweets come from the messages address, unlike the other two feeds.
    const QString URL = JoinEndpoint(FSettings.MessagesUrl(), QLatin1String(VorevAvuEndpoints::TweetsPath));
    ReadDocument(URL, What);
    const TDateTime LastUpdate = FSettings.lastupdate;
    TSinkUpdate Update(tweetList);
    tweetList.Clear();
    for (QDomNode Node = FirstEntry(); !Node.isNull(); Node = Node.nextSibling()) {
        const QString Title = NewsEntryText(Node, QStringLiteral("title"));
        const QString PubDate = NewsEntryText(Node, QStringLiteral("pubDate"));
        // The caption stays empty for now, because its number depends on how many tweets follow.
        TNewsListEntry Entry = FeedEntry(QString(), EntryDate(PubDate, What, URL), LastUpdate);
        Entry.Notes = ConvertURLTweetDescription(Title);
        tweetList.Append(std::move(Entry));
    }
    const int Count = tweetList.Count();
    // Numbers count down from the top: three tweets become "Tweet 3", "Tweet 2" and "Tweet 1".
    for (int I = 0; I < Count; ++I)
        tweetList.SetCaption(I, QCoreApplication::translate("VorevAvuFeeds", "Tweet %1").arg(Count - I));
}

void TVorevAvuFeeds::LoadNewsDetail(const QString& URL, INewsListSink& whatsNewList)
{
    // Uses URL as given and loads no settings, so the address from ParseDetail is queried
    // unchanged. Rows carry no date, new mark or record.
    ReadDocument(URL, QCoreApplication::translate("VorevAvuFeeds", "the version query"));
    TSinkUpdate Update(whatsNewList);
    whatsNewList.Clear();
    for (QDomNode Node = FirstEntry(); !Node.isNull(); Node = Node.nextSibling()) {
        TNewsListEntry Row;
        Row.Caption = VersionRowCaption(NewsEntryText(Node, QStringLiteral("title")));
        // Set even when the row has no picture; the empty name then means nothing is drawn.
        Row.GraphicLeftType = TNewsGraphicLeftType::gtImage;
        Row.GraphicLeftWidth = 16;
        Row.GraphicLeftHeight = 16;
        Row.GraphicLeftPicture = VersionRowPicture(NewsEntryText(Node, QStringLiteral("updateType")));
        whatsNewList.Append(std::move(Row));
    }
}

// Fetches nothing and leaves the record as it is; the site address comes from the settings as last
// loaded.
TNewsProductPage TVorevAvuFeeds::ParseDetail(const TNewsItem& Item) const
{
    TNewsProductPage Page;
    Page.Title = Item.title;
    Page.Version = Item.ver;
    Page.Link = Item.link;
    Page.Description = Item.desc;
    Page.Supported = TranslateSupported(Item.api);
    Page.VersionQueryURL = ::VersionQueryURL(FSettings.SiteUrl(), Item.id, Item.ver);
    return Page;
}

bool TVorevAvuFeeds::Refresh(
    INewsListSink& newsList, INewsListSink& bloglist, INewsListSink& tweetList, TRefreshReport* Report)
{
    TRefreshReport Own;
    TRefreshReport& R = Report ? *Report : Own;
    // Clears what an earlier refresh left in a reused report, so the early exits below also give a
    // correct one.
    R = TRefreshReport();
    // An emptied OnlineTest falls back to IsOnline, since calling an empty std::function would
    // raise.
    if (!(OnlineTest ? OnlineTest() : IsOnline())) {
        R.Offline = true;
        return false;
    }
    // The reads go through these wrappers, which record whether a list was cleared and what it
    // received.
    TCopyingSink Lists[] = { TCopyingSink(newsList), TCopyingSink(bloglist), TCopyingSink(tweetList) };
    auto Load = [this](int Feed, INewsListSink& List) {
        if (Feed == 0)
            LoadNewProducts(List);
        else if (Feed == 1)
            LoadNewBlogPosts(List);
        else
            LoadNewTweets(List);
    };
    bool AnyFresh = false;
    // Every feed not read whole gets its saved copy back and the feeds
    // read whole are saved; the date is stored only after all three.
    auto Settle = [&] {
        // Without a cache the lists and their states stay as the reads left them.
        if (!SavedFeeds)
            return;
        for (int F = 0; F < 3; ++F) {
            // Feeds never reached are restored as well: if the blog read fails, the blog and tweet
            // lists both get their saved copies while the fresh products stay.
            if (R.Feeds[F] == TFeedState::fsFresh)
                continue;
            const TFeedSnapshot& Saved = SavedFeeds->Feed(TCachedFeed(F));
            if (Saved.Valid) {
                // Goes to the window's lists directly, as nothing needs to be copied on the way
                // back.
                PutBack(Saved, F == 0 ? newsList : F == 1 ? bloglist : tweetList);
                R.Feeds[F] = TFeedState::fsSaved;
            }
        }
        // With nothing fresh the file already holds all there is to save. The result is not looked
        // at, so a failed write does not make the refresh fail.
        if (AnyFresh)
            SavedFeeds->Save();
    };
    try {
        for (int F = 0; F < 3; ++F) {
            try {
                Load(F, Lists[F]);
            } catch (...) {
                // An untouched list keeps fsNotRead: the fetch failed before Clear, so its former
                // entries are still there.
                if (Lists[F].Touched)
                    R.Feeds[F] = TFeedState::fsPartial;
                // Ends the sequence, so the feeds after this one are not read.
                throw;
            }
            R.Feeds[F] = TFeedState::fsFresh;
            AnyFresh = true;
            if (SavedFeeds) {
                TFeedSnapshot& Saved = SavedFeeds->Feed(TCachedFeed(F));
                Saved.Valid = true;
                Saved.ReadAt = QDateTime::currentDateTime();
                // Moving is fine because the wrapper's copy is not used again. The cache in memory
                // is now ahead of the file until Settle saves it.
                Saved.Entries = std::move(Lists[F].Copy);
            }
        }
        // Cancelled after the last read: still no complete refresh to date.
        if (Cancel && Cancel->Cancelled())
            throw ENewsReadCancelled(
                QCoreApplication::translate("VorevAvuFeeds", "The refresh was cancelled."));
    } catch (const ENewsReadCancelled&) {
        // This handler has to come before the general one, otherwise a cancel would run Settle and
        // put saved copies back and write the file.
        throw; // whoever cancelled wants nothing of it
    } catch (...) {
        Settle();
        throw;
    }
    Settle();
    // Reached only after three whole reads. After a failure the old date stays, so the next
    // refresh marks the same entries as new again.
    FSettings.SaveSettings();
    // Set last, so it stays false when storing the date raises.
    R.Complete = true;
    return true;
}
