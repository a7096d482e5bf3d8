// Picture container, picture items and the picture cache.
#include "drawing/VorevAvuGDIPPictureContainer.h"

#include <algorithm>

namespace {

// Upper-cases ASCII letters only, as names are compared.
QString AsciiUpper(const QString& S)
{
    QString r = S;
    // Letters outside a to z stay as they are, so "é" and "É" remain different names. The loop
    // works on the copy, and S is untouched.
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return r;
}

[[noreturn]] void ListIndexError(int Index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

} // namespace

// ---------------------------------------------------------------- items

TPictureItem::TPictureItem(TCollection* Collection)
    : TCollectionItem(Collection)
    , FPicture(std::make_unique<TLuxGDIPPicture>())
{
    // The lambda holds the item's this pointer. That works because the item owns the picture, so
    // the picture goes away with the item.
    FPicture->OnChange = [this](TObject*) { Changed(false); };
}

TPictureItem::~TPictureItem() = default;

// Copies into the picture object the item already has instead of swapping it, so pointers handed
// out by Picture() stay valid.
void TPictureItem::SetPicture(const TLuxGDIPPicture* Value)
{
    FPicture->Assign(Value);
}

void TPictureItem::SetTag(int Value)
{
    // An equal value returns early, so the collection is not told of a change that did not happen.
    if (FTag == Value)
        return;
    FTag = Value;
    Changed(false);
}

void TPictureItem::SetName(const QString& Value)
{
    if (FName == Value)
        return;
    FName = Value;
    Changed(false);
}

void TPictureItem::Assign(const TPersistent* Source)
{
    if (auto* item = dynamic_cast<const TPictureItem*>(Source)) {
        // Name and tag are written straight to the fields, without the setters' Changed calls.
        // They come before the picture, so an OnChange raised while it is copied already finds the
        // new name and tag.
        FName = item->FName;
        FTag = item->FTag;
        FPicture->Assign(item->FPicture.get());
        return;
    }
    TCollectionItem::Assign(Source);
}

QString TPictureItem::DisplayName() const
{
    return FName.isEmpty() ? TCollectionItem::DisplayName() : FName;
}

// ---------------------------------------------------------------- collection

TPictureCollection::TPictureCollection(TPersistent* Owner)
    : TCollection(FactoryOf<TPictureItem>(), Owner)
{
}

TPictureItem* TPictureCollection::Add()
{
    // The downcast holds because the constructor gives the base class a factory for TPictureItem.
    // Insert and Items rely on the same thing.
    return static_cast<TPictureItem*>(TCollection::Add());
}

TPictureItem* TPictureCollection::Insert(int Index)
{
    return static_cast<TPictureItem*>(TCollection::Insert(Index));
}

TPictureItem* TPictureCollection::Items(int Index) const
{
    return static_cast<TPictureItem*>(TCollection::Items(Index));
}

void TPictureCollection::SetItems(int Index, const TPictureItem* Value)
{
    Items(Index)->Assign(Value);
}

// ---------------------------------------------------------------- container

TGDIPPictureContainer::TGDIPPictureContainer(QObject* AOwner)
    : QObject(AOwner)
    , FItems(std::make_unique<TPictureCollection>(this))
{
}

TGDIPPictureContainer::~TGDIPPictureContainer() = default;

void TGDIPPictureContainer::SetItems(const TPictureCollection* Value)
{
    FItems->Assign(Value);
}

QString TGDIPPictureContainer::Version() const
{
    constexpr int major = 1, minor = 0, release = 0, build = 0;
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}

TLuxGDIPPicture* TGDIPPictureContainer::FindPicture(const QString& S) const
{
    // The wanted name is folded once, while each item's name is folded as the scan reaches it. An
    // empty S finds the first unnamed item.
    const QString wanted = AsciiUpper(S);
    for (int i = 0; i < FItems->Count(); ++i) {
        TPictureItem* item = FItems->Items(i);
        if (AsciiUpper(item->Name()) == wanted)
            return item->Picture();
    }
    return nullptr;
}

void TGDIPPictureContainer::Assign(const TPersistent* Source)
{
    if (auto* c = dynamic_cast<const TGDIPPictureContainer*>(Source)) {
        SetItems(c->Items());
        return;
    }
    TPersistent::Assign(Source);
}

// ---------------------------------------------------------------- cache

TLuxGDIPPictureCache::TLuxGDIPPictureCache() = default;

TLuxGDIPPictureCache::~TLuxGDIPPictureCache()
{
    // The list holds plain pointers, so the vector's own destructor would free none of the
    // pictures.
    ClearPictures();
}

// The vector stores pointers, so the returned picture stays where it is when later additions make
// the list grow.
TLuxGDIPPicture* TLuxGDIPPictureCache::AddPicture()
{
    FList.push_back(new TLuxGDIPPicture());
    return FList.back();
}

TLuxGDIPPicture* TLuxGDIPPictureCache::FindPicture(const QString& ID) const
{
    for (TLuxGDIPPicture* p : FList)
        if (p && p->ID() == ID)
            return p;
    return nullptr;
}

void TLuxGDIPPictureCache::ClearPictures()
{
    // A picture put in twice is freed once.
    std::vector<TLuxGDIPPicture*> owned = FList;
    // Sorting brings equal pointers together, which std::unique needs. A list of A, B, A becomes
    // A, A, B and then A, B. Null slots do no harm, since deleting null does nothing.
    std::sort(owned.begin(), owned.end());
    owned.erase(std::unique(owned.begin(), owned.end()), owned.end());
    // Emptied before the deletes, so the list at no time holds a pointer to a freed picture.
    FList.clear();
    for (TLuxGDIPPicture* p : owned)
        delete p;
}

TLuxGDIPPicture* TLuxGDIPPictureCache::GetPicture(int Index) const
{
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    if (Index < 0 || Index >= Count())
        ListIndexError(Index);
    return FList[size_t(Index)];
}

TLuxGDIPPicture* TLuxGDIPPictureCache::SetPicture(int Index, TLuxGDIPPicture* Value)
{
    if (Index < 0 || Index >= Count())
        ListIndexError(Index);
    TLuxGDIPPicture* old = FList[size_t(Index)];
    FList[size_t(Index)] = Value;
    // Putting the same picture back returns null. Otherwise a caller that deletes the result would
    // free a picture the list still holds.
    return old == Value ? nullptr : old;
}
