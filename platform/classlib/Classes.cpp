/*
 * Gives objects readable class names, a copy protocol with two sides, and ordered collections that
 * own their items and report changes. An Assign that does not know its source hands over to the
 * source's AssignTo, whose default raises EInvalidCast. An item and its collection point at each
 * other, and InsertItem and RemoveItem keep both ends in step. Changes end in Update, which is
 * held back while the update count is above zero and sent once for the whole collection when the
 * outermost bracket closes.
 */
#include "classlib/Classes.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

// ---------------------------------------------------------------- TObject

TObject::~TObject() = default;

QString TObject::ClassName() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // If demangling fails, the raw name is used. The demangled buffer comes from malloc, so it is
    // freed below; free accepts null.
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    // The text after the last "::" is kept: "ui::TFont" gives "TFont".
    const int colons = name.lastIndexOf(QLatin1String("::"));
    if (colons >= 0)
        name = name.mid(colons + 2);
    return name;
}

// ---------------------------------------------------------------- TPersistent

void TPersistent::Assign(const TPersistent* Source)
{
    if (Source)
        Source->AssignTo(this);
    else
        AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) const
{
    // The target raises the error, so the message names this object as the source and Dest as the
    // class that cannot take it.
    Dest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent* Source) const
{
    const QString sourceName = Source ? Source->ClassName() : QStringLiteral("nil");
    throw EInvalidCast(QStringLiteral("Cannot assign a %1 to a %2").arg(sourceName, ClassName()));
}

// ---------------------------------------------------------------- TCollectionItem

TCollectionItem::TCollectionItem(TCollection* Collection)
{
    if (Collection)
        Collection->InsertItem(this);
}

TCollectionItem::~TCollectionItem()
{
    if (FCollection) {
        // The collection may still notify about the item, so the item leaves
        // while its base part is alive.
        FCollection->RemoveItem(this);
    }
}

void TCollectionItem::SetCollection(TCollection* Value)
{
    if (Value == FCollection)
        return;
    if (FCollection)
        FCollection->RemoveItem(this);
    if (Value) {
        // The item gets a new ID from the new collection, so IDs kept from the old one no longer
        // find it.
        Value->InsertItem(this);
        Value->Notify(this, cnAdded);
        Value->Changed();
    }
}

int TCollectionItem::Index() const
{
    if (!FCollection)
        return -1;
    const auto& items = FCollection->FItems;
    const auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : int(it - items.begin());
}

void TCollectionItem::SetIndex(int Value)
{
    const int cur = Index();
    if (cur < 0 || cur == Value)
        return;
    auto& items = FCollection->FItems;
    if (Value < 0 || Value >= int(items.size()))
        FCollection->IndexError(Value);
    // Value is the final index: in A B C, moving A to 2 leaves B C and then gives B C A. After the
    // erase, the largest valid Value is exactly the end, so the insert stays in range.
    items.erase(items.begin() + cur);
    items.insert(items.begin() + Value, this);
    Changed(true);
}

QString TCollectionItem::DisplayName() const
{
    return ClassName();
}

TPersistent* TCollectionItem::GetOwner() const
{
    return FCollection;
}

void TCollectionItem::Changed(bool AllItems)
{
    if (FCollection && FCollection->FUpdateCount == 0)
        FCollection->Update(AllItems ? nullptr : this);
}

// ---------------------------------------------------------------- TCollection

TCollection::TCollection(ItemFactory Factory, TPersistent* Owner)
    : FFactory(std::move(Factory))
    , FOwner(Owner)
{
    if (!FFactory)
        FFactory = FactoryOf<TCollectionItem>();
}

TCollection::~TCollection()
{
    // Freed without notifications: the owner is going away with us.
    ++FUpdateCount;
    OnUpdate = nullptr;
    while (!FItems.empty()) {
        // The item is unlinked before it is deleted, so its destructor does not call RemoveItem on
        // a collection that is being torn down.
        TCollectionItem* item = FItems.back();
        FItems.pop_back();
        item->FCollection = nullptr;
        delete item;
    }
}

void TCollection::InsertItem(TCollectionItem* Item)
{
    FItems.push_back(Item);
    Item->FCollection = this;
    // The counter just rises, so the ID of a removed item is not given out again.
    Item->FID = FNextID++;
}

void TCollection::RemoveItem(TCollectionItem* Item)
{
    // The item is still listed during this notice, so its Index() is still valid.
    Notify(Item, cnExtracting);
    // Searched from the end: clearing removes the last item each time.
    const auto it = std::find(FItems.rbegin(), FItems.rend(), Item);
    // A reverse iterator's base() points one past its element, so stepping on first gives the
    // position of the item itself.
    if (it != FItems.rend())
        FItems.erase(std::next(it).base());
    Item->FCollection = nullptr;
    Changed();
}

TCollectionItem* TCollection::Add()
{
    TCollectionItem* item = FFactory(this);
    if (item->FCollection != this) {
        // Factories may build the item without a collection.
        InsertItem(item);
    }
    Notify(item, cnAdded);
    Changed();
    return item;
}

TCollectionItem* TCollection::Insert(int Index)
{
    if (Index < 0 || Index > Count())
        IndexError(Index);
    BeginUpdate();
    TCollectionItem* item = nullptr;
    try {
        // The item is appended and then moved; the bracket turns the notices of both steps into
        // one.
        item = Add();
        item->SetIndex(Index);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return item;
}

void TCollection::Delete(int Index)
{
    TCollectionItem* item = Items(Index);
    Notify(item, cnDeleting);
    // The item's destructor takes it out of the list, so cnExtracting follows the cnDeleting
    // notice above.
    delete item;
}

void TCollection::Clear()
{
    if (FItems.empty())
        return;
    BeginUpdate();
    try {
        while (!FItems.empty())
            Delete(Count() - 1);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCollection::Exchange(int Index1, int Index2)
{
    // These two calls are just range checks; a bad index raises before anything is swapped.
    Items(Index1);
    Items(Index2);
    std::swap(FItems[size_t(Index1)], FItems[size_t(Index2)]);
    Changed();
}

TCollectionItem* TCollection::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        IndexError(Index);
    return FItems[size_t(Index)];
}

TCollectionItem* TCollection::FindItemID(int ID) const
{
    for (TCollectionItem* item : FItems)
        if (item->FID == ID)
            return item;
    return nullptr;
}

void TCollection::BeginUpdate()
{
    ++FUpdateCount;
}

void TCollection::EndUpdate()
{
    // An unmatched call is ignored, so the count cannot fall below zero.
    if (FUpdateCount <= 0)
        return;
    if (--FUpdateCount == 0)
        Changed();
}

void TCollection::Assign(const TPersistent* Source)
{
    const auto* src = dynamic_cast<const TCollection*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // Without this test, Clear() would free the very items that are to be copied.
    if (src == this)
        return;
    BeginUpdate();
    try {
        Clear();
        for (TCollectionItem* item : src->FItems)
            Add()->Assign(item);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCollection::Changed()
{
    if (FUpdateCount == 0)
        Update(nullptr);
}

void TCollection::Update(TCollectionItem* Item)
{
    if (OnUpdate)
        OnUpdate(Item);
}

void TCollection::Notify(TCollectionItem* Item, TCollectionNotification Action) { }

void TCollection::IndexError(int Index) const
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}
