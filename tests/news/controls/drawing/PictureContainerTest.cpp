// Picture container lookups, items and the picture cache.
#include "drawing/VorevAvuGDIPPictureContainer.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Adds a named item and returns it for later comparison; callers do not delete it. With no Data
// the picture is left untouched, which is how the tests get an item with an empty picture.
TPictureItem* AddItem(TGDIPPictureContainer& C, const QString& Name, const QByteArray& Data = {})
{
    TPictureItem* item = C.Items()->Add();
    item->SetName(Name);
    if (!Data.isEmpty())
        item->Picture()->SetData(Data);
    return item;
}

} // namespace

TEST(PictureContainer, FindPictureComparesNamesWithoutAsciiCase)
{
    TGDIPPictureContainer c;
    TPictureItem* logo = AddItem(c, QStringLiteral("logo"), QByteArray("x"));
    // Differs from the first item only in case and comes after it, so a lookup must not reach it.
    TPictureItem* second = AddItem(c, QStringLiteral("LOGO"));
    TPictureItem* empty = AddItem(c, QStringLiteral("blank"));
    TPictureItem* accented = AddItem(c, QStringLiteral("\u00e9t\u00e9"));
    struct Case {
        QString Name;
        TLuxGDIPPicture* Expected;
    };
    // Expected values are compared as pointers, so the lookup must return the item's own picture.
    // "LOGO" matches the second item exactly but still yields the first, because the order of the
    // items decides and not the closer spelling.
    const Case cases[] = {
        { QStringLiteral("LOGO"), logo->Picture() }, // first of two equal names
        { QStringLiteral("Logo"), logo->Picture() },
        { QStringLiteral("BLANK"), empty->Picture() }, // returned though empty
        { QStringLiteral("\u00e9t\u00e9"), accented->Picture() },
        { QStringLiteral("\u00c9T\u00c9"), nullptr }, // only a-z fold
        { QStringLiteral(""), nullptr },
        { QStringLiteral("missing"), nullptr },
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.FindPicture(k.Name), k.Expected) << k.Name.toStdString();
    (void)second;

    TGDIPPictureContainer none;
    EXPECT_EQ(none.FindPicture(QStringLiteral("logo")), nullptr);
    EXPECT_EQ(none.Version(), QStringLiteral("1.0.0.0"));
    // Setting the version is accepted but has no effect on what Version() returns.
    none.SetVersion(QStringLiteral("9.9"));
    EXPECT_EQ(none.Version(), QStringLiteral("1.0.0.0"));
}

TEST(PictureContainer, ItemsCopyNameTagAndPicture)
{
    TGDIPPictureContainer a;
    TPictureItem* item = AddItem(a, QStringLiteral("one"), QByteArray("bytes"));
    item->SetTag(42);

    TGDIPPictureContainer b;
    b.SetItems(a.Items());
    // Stops the test if nothing was copied, since the next line reads item 0.
    ASSERT_EQ(b.Items()->Count(), 1);
    TPictureItem* copy = b.Items()->Items(0);
    EXPECT_EQ(copy->Name(), QStringLiteral("one"));
    EXPECT_EQ(copy->Tag(), 42);
    EXPECT_EQ(copy->Picture()->Data(), QByteArray("bytes"));
    EXPECT_NE(copy->Picture(), item->Picture()); // copied, not shared
    // The collection keeps its own owner; taking over a's items must not make it point to a.
    EXPECT_EQ(b.Items()->GetOwner(), &b);

    // Setting an item copies into the existing one.
    TPictureItem* target = b.Items()->Add();
    // Index 1 is the item just added. The pointer must stay the same, so code that holds an item
    // keeps a valid one after the assignment.
    b.Items()->SetItems(1, item);
    EXPECT_EQ(b.Items()->Items(1), target);
    EXPECT_EQ(target->Name(), QStringLiteral("one"));

    TFont notAnItem;
    // A font is no picture item, so Assign must throw instead of copying nothing without notice.
    EXPECT_THROW(target->Assign(&notAnItem), EInvalidCast);

    // Removing an item frees its picture; a QPointer learns of the container going.
    b.Items()->Delete(0);
    EXPECT_EQ(b.Items()->Count(), 1);
    auto* owned = new TGDIPPictureContainer();
    // QPointer clears itself when the QObject it watches is destroyed, so a holder can test for
    // null instead of keeping a dangling pointer.
    QPointer<TGDIPPictureContainer> ref(owned);
    delete owned;
    EXPECT_TRUE(ref.isNull());
}

TEST(PictureCache, FindsByExactIdAndOwnsItsPictures)
{
    TLuxGDIPPictureCache cache;
    // The cache owns what AddPicture returns, so the test never deletes these pointers itself.
    TLuxGDIPPicture* lower = cache.AddPicture();
    lower->SetID(QStringLiteral("icon"));
    TLuxGDIPPicture* upper = cache.AddPicture();
    upper->SetID(QStringLiteral("ICON"));
    EXPECT_TRUE(lower->Empty());
    EXPECT_EQ(cache.FindPicture(QStringLiteral("icon")), lower);
    EXPECT_EQ(cache.FindPicture(QStringLiteral("ICON")), upper);
    // Unlike the container's lookup this one respects case: "Icon" matches neither entry.
    EXPECT_EQ(cache.FindPicture(QStringLiteral("Icon")), nullptr);
    EXPECT_EQ(cache.GetPicture(1), upper);
    // Two pictures make 0 and 1 the valid indexes, so 2 is the first one out of range.
    EXPECT_THROW(cache.GetPicture(2), EListError);

    // Putting a picture hands the replaced one back to the caller.
    auto* replacement = new TLuxGDIPPicture();
    // Ownership moves both ways: the cache takes over the replacement, and the caller must free
    // the old picture, which the unique_ptr does at the end of the test.
    std::unique_ptr<TLuxGDIPPicture> old(cache.SetPicture(0, replacement));
    EXPECT_EQ(old.get(), lower);
    EXPECT_EQ(cache.GetPicture(0), replacement);

    // Neither upper nor replacement may be used after this, as both belonged to the cache.
    cache.ClearPictures();
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(cache.FindPicture(QStringLiteral("ICON")), nullptr);
}
