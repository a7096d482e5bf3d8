#pragma once
// The last feeds that were read successfully, kept beside VorevAvu.ini in
// VorevAvuFeeds.json, so the news window has something to show when a
// refresh fails or the machine is offline. The file is replaced in one step
// (a new file written beside it, then renamed), so a failed write never
// leaves a half file behind.

#include "VorevAvuFeeds.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// One list entry as the window received it, without the ownership of the
// live entry.
struct TFeedCacheEntry {
    QString Caption;
    std::optional<QString> Notes;
    TNewsGraphicLeftType GraphicLeftType = TNewsGraphicLeftType::gtNone;
    QString GraphicLeftPicture;
    int GraphicLeftWidth = 0;
    int GraphicLeftHeight = 0;
    bool IsNew = false;
    std::optional<TNewsItem> Item; // products and blog posts

    static TFeedCacheEntry FromEntry(const TNewsListEntry& Entry);
    TNewsListEntry ToEntry() const;
};

// One feed as it was last read.
struct TFeedSnapshot {
    bool Valid = false;
    QDateTime ReadAt; // local time of the read
    std::vector<TFeedCacheEntry> Entries;
};

enum class TCachedFeed : int { cfProducts, cfBlog, cfTweets };

using TFeedSnapshots = std::array<TFeedSnapshot, 3>;

// The saved feeds in the file's JSON form, and back. Reading gives false
// with the reason in Error (naming File) when Data holds no saved feeds of
// this format; Feeds holds what was read, every feed invalid on failure.
bool ReadFeedCache(const QByteArray& Data, const QString& File, TFeedSnapshots& Feeds, QString* Error);
QByteArray WriteFeedCache(const TFeedSnapshots& Feeds);

class TVorevAvuFeedCache {
public:
    // Larger files are not read (a damaged or foreign file).
    static constexpr qint64 MaxFileSize = 8 * 1024 * 1024;
    static constexpr int MaxEntries = 500;

    // VorevAvuFeeds.json beside VorevAvu.ini; empty without a settings folder.
    static QString FileName();

    TFeedSnapshot& Feed(TCachedFeed Which) { return FFeeds[size_t(Which)]; }
    const TFeedSnapshot& Feed(TCachedFeed Which) const { return FFeeds[size_t(Which)]; }

    // Reads the file; a missing, oversized or unreadable file leaves every
    // feed invalid and gives false with the reason in Error.
    bool Load(QString* Error = nullptr);
    bool Load(const QString& File, QString* Error = nullptr);
    // Writes every valid feed; false (the old file untouched) on failure.
    bool Save(QString* Error = nullptr) const;
    bool Save(const QString& File, QString* Error = nullptr) const;

private:
    TFeedSnapshots FFeeds;
};
