// Any bytes as the saved feeds file: what is read keeps the limits the news
// window relies on, and writing it and reading it back gives the same.

#include "VorevAvuFeedCache.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Aborting is how a broken rule reaches the fuzzer, which keeps the input that led to it. The
// detail is cut at 400 bytes, so a large saved file does not flood the report.
void fail(const char* what, const QByteArray& detail = {})
{
    std::fprintf(stderr, "%s\n%.400s\n", what, detail.constData());
    std::abort();
}

void checkLimits(const TFeedSnapshots& Feeds)
{
    for (const TFeedSnapshot& Snap : Feeds) {
        // An invalid snapshot must be empty, and its other fields are then not looked at.
        if (!Snap.Valid) {
            if (!Snap.Entries.empty())
                fail("an invalid feed with entries");
            continue;
        }
        if (!Snap.ReadAt.isValid())
            fail("a feed without the time it was read");
        if (int(Snap.Entries.size()) > TVorevAvuFeedCache::MaxEntries)
            fail("more entries than a feed keeps");
        for (const TFeedCacheEntry& E : Snap.Entries) {
            // Both ends are allowed: a width of 0 or 256 passes, while -1 or 257 aborts.
            if (E.GraphicLeftWidth < 0 || E.GraphicLeftWidth > 256 || E.GraphicLeftHeight < 0
                || E.GraphicLeftHeight > 256)
                fail("a picture size out of bounds");
            if (E.GraphicLeftType != TNewsGraphicLeftType::gtNone
                && E.GraphicLeftType != TNewsGraphicLeftType::gtImage)
                fail("a picture kind the list does not know");
            // The conversion must keep the caption and give the entry an ItemObject exactly when
            // the saved one has an Item.
            const TNewsListEntry Live = E.ToEntry();
            if (Live.Caption != E.Caption || bool(Live.ItemObject) != E.Item.has_value())
                fail("a list entry unlike the saved one");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray Bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    TFeedSnapshots Feeds;
    QString Error;
    // Refusing the bytes is a normal outcome, but it must come with a reason and leave no snapshot
    // valid, even if reading failed partway.
    if (!ReadFeedCache(Bytes, QStringLiteral("VorevAvuFeeds.json"), Feeds, &Error)) {
        if (Error.isEmpty())
            fail("a file refused without a reason");
        for (const TFeedSnapshot& Snap : Feeds)
            if (Snap.Valid)
                fail("a refused file left a feed");
        return 0;
    }
    checkLimits(Feeds);

    // What is saved again reads back as it was.
    const QByteArray Written = WriteFeedCache(Feeds);
    TFeedSnapshots Again;
    if (!ReadFeedCache(Written, QStringLiteral("again"), Again, &Error))
        fail("saved feeds that cannot be read back", Written);
    // This compares only validity, entry counts and times; differences inside the entries are left
    // to the byte comparison of the two written forms below.
    for (size_t I = 0; I < Feeds.size(); ++I)
        if (Again[I].Valid != Feeds[I].Valid || Again[I].Entries.size() != Feeds[I].Entries.size()
            || Again[I].ReadAt != Feeds[I].ReadAt)
            fail("saved feeds that read back otherwise", Written);
    if (WriteFeedCache(Again) != Written)
        fail("saved feeds that are written otherwise the second time", Written);
    return 0;
}
