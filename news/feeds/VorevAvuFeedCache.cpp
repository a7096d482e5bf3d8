/*
 * Keeps the last read state of the news feeds in one JSON file in the settings folder. List
 * entries are turned into plain copies with FromEntry, gathered in snapshots per feed, written by
 * Save through WriteFeedCache, and come back by Load, ReadFeedCache and ToEntry. Load empties the
 * held snapshots first, so after a failure there are none rather than old ones. A file that is
 * unusable as a whole is an error with a message; a single damaged feed is just left invalid.
 */
#include "VorevAvuFeedCache.h"

#include "VorevAvuSettings.h"

#include "classlib/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// Must match exactly on reading. A file without a version reads as 0 and is refused too.
constexpr int FormatVersion = 1;
// The position is the feed's index in TFeedSnapshots, so the order here and there must agree, with
// a key for each feed.
const char* const FeedKeys[] = { "products", "blog", "tweets" };

bool Fail(QString* Error, const QString& Text)
{
    // Error may be null when the caller wants no text. The fixed false lets callers report and
    // leave in one return.
    if (Error)
        *Error = Text;
    return false;
}

QJsonObject ItemToJson(const TNewsItem& Item)
{
    return QJsonObject { { "title", Item.title }, { "link", Item.link }, { "desc", Item.desc },
        { "api", Item.api }, { "ver", Item.ver }, { "author", Item.author }, { "dt", Item.dt },
        { "id", Item.id } };
}

// The keys must match those in ItemToJson. A missing or wrongly typed value becomes an empty text
// or 0 and does not fail the entry.
TNewsItem ItemFromJson(const QJsonObject& O)
{
    TNewsItem Item;
    Item.title = O.value("title").toString();
    Item.link = O.value("link").toString();
    Item.desc = O.value("desc").toString();
    Item.api = O.value("api").toString();
    Item.ver = O.value("ver").toString();
    Item.author = O.value("author").toString();
    Item.dt = O.value("dt").toDouble();
    Item.id = O.value("id").toString();
    return Item;
}

QJsonObject EntryToJson(const TFeedCacheEntry& E)
{
    QJsonObject O { { "caption", E.Caption }, { "new", E.IsNew },
        { "graphic", E.GraphicLeftType == TNewsGraphicLeftType::gtImage ? "image" : "none" },
        { "picture", E.GraphicLeftPicture } };
    // Optional parts are written only when present, so that reading can tell missing notes from
    // empty ones.
    if (E.Notes)
        O.insert("notes", *E.Notes);
    if (E.GraphicLeftWidth > 0)
        O.insert("width", E.GraphicLeftWidth);
    if (E.GraphicLeftHeight > 0)
        O.insert("height", E.GraphicLeftHeight);
    if (E.Item)
        O.insert("item", ItemToJson(*E.Item));
    return O;
}

TFeedCacheEntry EntryFromJson(const QJsonObject& O)
{
    TFeedCacheEntry E;
    E.Caption = O.value("caption").toString();
    if (O.value("notes").isString())
        E.Notes = O.value("notes").toString();
    E.IsNew = O.value("new").toBool();
    E.GraphicLeftType = O.value("graphic").toString() == QLatin1String("image")
        ? TNewsGraphicLeftType::gtImage
        : TNewsGraphicLeftType::gtNone;
    E.GraphicLeftPicture = O.value("picture").toString();
    // Sizes from the file are held to 0 to 256: 300 becomes 256, while -5 or a missing value
    // becomes 0.
    E.GraphicLeftWidth = qBound(0, O.value("width").toInt(), 256);
    E.GraphicLeftHeight = qBound(0, O.value("height").toInt(), 256);
    if (O.value("item").isObject())
        E.Item = ItemFromJson(O.value("item").toObject());
    return E;
}

} // namespace

bool ReadFeedCache(const QByteArray& Data, const QString& File, TFeedSnapshots& Feeds, QString* Error)
{
    // Cleared before parsing, so each failing return leaves the caller with no valid feed.
    Feeds = {};
    QJsonParseError Parse;
    const QJsonDocument Doc = QJsonDocument::fromJson(Data, &Parse);
    if (Doc.isNull() || !Doc.isObject())
        return Fail(Error,
            QCoreApplication::translate("VorevAvuFeedCache", "%1 holds no saved feeds: %2")
                .arg(File, Parse.errorString()));
    const QJsonObject Root = Doc.object();
    if (Root.value("version").toInt() != FormatVersion)
        return Fail(Error,
            QCoreApplication::translate("VorevAvuFeedCache", "%1 was written in another format.").arg(File));
    const QJsonObject Stored = Root.value("feeds").toObject();
    for (size_t I = 0; I < Feeds.size(); ++I) {
        const QJsonValue V = Stored.value(QLatin1String(FeedKeys[I]));
        if (!V.isObject())
            continue;
        const QJsonObject F = V.toObject();
        TFeedSnapshot Snap;
        // Written with milliseconds, which the ISODate reader accepts as well. Without a valid
        // time or an entries array the feed is skipped and its Valid stays unset.
        Snap.ReadAt = QDateTime::fromString(F.value("read").toString(), Qt::ISODate);
        if (!Snap.ReadAt.isValid() || !F.value("entries").isArray())
            continue;
        for (const QJsonValue& E : F.value("entries").toArray()) {
            // Counts the entries kept, so array elements that are not objects do not use up the
            // limit.
            if (int(Snap.Entries.size()) >= TVorevAvuFeedCache::MaxEntries)
                break;
            if (E.isObject())
                Snap.Entries.push_back(EntryFromJson(E.toObject()));
        }
        Snap.Valid = true;
        Feeds[I] = std::move(Snap);
    }
    return true;
}

QByteArray WriteFeedCache(const TFeedSnapshots& Feeds)
{
    QJsonObject Stored;
    for (size_t I = 0; I < Feeds.size(); ++I) {
        const TFeedSnapshot& Snap = Feeds[I];
        // A feed that was never filled gets no key at all and thus reads back as invalid.
        if (!Snap.Valid)
            continue;
        QJsonArray Entries;
        for (const TFeedCacheEntry& E : Snap.Entries)
            Entries.append(EntryToJson(E));
        Stored.insert(QLatin1String(FeedKeys[I]),
            QJsonObject { { "read", Snap.ReadAt.toString(Qt::ISODateWithMs) }, { "entries", Entries } });
    }
    return QJsonDocument(QJsonObject { { "version", FormatVersion }, { "feeds", Stored } })
        .toJson(QJsonDocument::Compact);
}

TFeedCacheEntry TFeedCacheEntry::FromEntry(const TNewsListEntry& Entry)
{
    TFeedCacheEntry E;
    E.Caption = Entry.Caption;
    E.Notes = Entry.Notes;
    E.GraphicLeftType = Entry.GraphicLeftType;
    E.GraphicLeftPicture = Entry.GraphicLeftPicture;
    E.GraphicLeftWidth = Entry.GraphicLeftWidth;
    E.GraphicLeftHeight = Entry.GraphicLeftHeight;
    E.IsNew = Entry.IsNew;
    // Copies the item itself, not the pointer, so the snapshot does not depend on how long the
    // list entry lives.
    if (Entry.ItemObject)
        E.Item = *Entry.ItemObject;
    return E;
}

TNewsListEntry TFeedCacheEntry::ToEntry() const
{
    TNewsListEntry Entry;
    Entry.Caption = Caption;
    Entry.Notes = Notes;
    Entry.GraphicLeftType = GraphicLeftType;
    Entry.GraphicLeftPicture = GraphicLeftPicture;
    Entry.GraphicLeftWidth = GraphicLeftWidth;
    Entry.GraphicLeftHeight = GraphicLeftHeight;
    Entry.IsNew = IsNew;
    // Each call makes a new item owned by the new entry; entries built from one snapshot share
    // nothing.
    if (Item)
        Entry.ItemObject = std::make_unique<TNewsItem>(*Item);
    return Entry;
}

QString TVorevAvuFeedCache::FileName()
{
    const QString Folder = TVorevAvuSettings::FolderName();
    // An empty name stands for "no settings folder"; Load and Save turn it into an error message.
    return Folder.isEmpty() ? QString() : QDir(Folder).filePath(QStringLiteral("VorevAvuFeeds.json"));
}

bool TVorevAvuFeedCache::Load(QString* Error)
{
    return Load(FileName(), Error);
}

bool TVorevAvuFeedCache::Load(const QString& File, QString* Error)
{
    FFeeds = {};
    if (File.isEmpty())
        return Fail(Error, QCoreApplication::translate("VorevAvuFeedCache", "There is no settings folder."));
    QFile In(File);
    if (!In.exists())
        return Fail(Error, QCoreApplication::translate("VorevAvuFeedCache", "No feeds were saved yet."));
    // Checked before opening, so an oversized file is not read at all.
    if (In.size() > MaxFileSize)
        return Fail(Error,
            QCoreApplication::translate("VorevAvuFeedCache", "%1 is too large to be saved feeds.").arg(File));
    if (!In.open(QIODevice::ReadOnly))
        return Fail(Error,
            QCoreApplication::translate("VorevAvuFeedCache", "%1 cannot be read: %2")
                .arg(File, In.errorString()));
    // The read has its own limit, which bounds the memory used even if the file grew after the
    // size check.
    return ReadFeedCache(In.read(MaxFileSize + 1), File, FFeeds, Error);
}

bool TVorevAvuFeedCache::Save(QString* Error) const
{
    return Save(FileName(), Error);
}

bool TVorevAvuFeedCache::Save(const QString& File, QString* Error) const
{
    if (File.isEmpty())
        return Fail(Error, QCoreApplication::translate("VorevAvuFeedCache", "There is no settings folder."));
    if (!ForceDirectories(QFileInfo(File).absolutePath()))
        return Fail(Error,
            QCoreApplication::translate("VorevAvuFeedCache", "The folder of %1 cannot be created.")
                .arg(File));
    const QByteArray Data = WriteFeedCache(FFeeds);
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed or
    // short write leaves the previous file as it was.
    QSaveFile Out(File);
    if (!Out.open(QIODevice::WriteOnly) || Out.write(Data) != Data.size() || !Out.commit())
        return Fail(Error,
            QCoreApplication::translate("VorevAvuFeedCache", "%1 cannot be written: %2")
                .arg(File, Out.errorString()));
    return true;
}
