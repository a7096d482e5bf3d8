/*
 * Tests the item collection: order and indexes, the notifications it sends, and copying through
 * Assign. The fixture gives its tests a collection holding 10, 20 and 30 with an empty log. The
 * collection's overridden Update and Notify append strings to that log, and the tests compare
 * either the log or the values read back. An item that changes calls Changed, which reaches Update
 * with that item, while adding an item or clearing the collection ends in an Update with null. Two
 * tests outside the fixture cover a nil source and the OnUpdate callback.
 */
#include "classlib/Classes.h"
#include "classlib/Graphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TTestItem : public TCollectionItem {
public:
    explicit TTestItem(TCollection* Collection)
        : TCollectionItem(Collection)
    {
    }
    int Value() const { return FValue; }
    void SetValue(int V)
    {
        if (FValue == V)
            return;
        FValue = V;
        // With false, Update receives this item instead of null. FValue must be stored first,
        // because the log entry is built from Value() during this call.
        Changed(false);
    }
    void Assign(const TPersistent* Source) override
    {
        // The cast gives null both for a null source and for another type, so either one falls
        // through to the base class.
        if (auto* src = dynamic_cast<const TTestItem*>(Source)) {
            SetValue(src->FValue);
            return;
        }
        TCollectionItem::Assign(Source);
    }

private:
    int FValue = 0;
};

// Records what the collection tells its owner.
class TTestCollection : public TCollection {
public:
    TTestCollection()
        : TCollection(FactoryOf<TTestItem>())
    {
    }
    TTestItem* Item(int i) const { return ItemAs<TTestItem>(i); }
    std::vector<std::string> log;

protected:
    void Update(TCollectionItem* Item) override
    {
        log.push_back(
            Item ? "update:" + std::to_string(static_cast<TTestItem*>(Item)->Value()) : "update:all");
    }
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override
    {
        // Action indexes this array directly, so the names must stay in the order of the
        // enumerators' values.
        static const char* names[] = { "added", "extracting", "deleting" };
        log.push_back(names[Action]);
    }
};

class Collection : public ::testing::Test {
protected:
    // Items valued 10, 20, 30 in that order; log cleared.
    void SetUp() override
    {
        for (int v : { 10, 20, 30 })
            static_cast<TTestItem*>(c.Add())->SetValue(v);
        c.log.clear();
    }
    std::vector<int> values() const
    {
        std::vector<int> out;
        for (int i = 0; i < c.Count(); ++i)
            out.push_back(c.Item(i)->Value());
        return out;
    }
    TTestCollection c;
};

TEST_F(Collection, AddCreatesTheItemClassAndNotifiesOnceBuilt)
{
    TCollectionItem* item = c.Add();
    EXPECT_NE(dynamic_cast<TTestItem*>(item), nullptr);
    EXPECT_EQ(item->Collection(), &c);
    EXPECT_EQ(item->Index(), 3);
    EXPECT_EQ(c.log, (std::vector<std::string> { "added", "update:all" }));
}

TEST_F(Collection, InsertDeleteAndMoveKeepOrder)
{
    static_cast<TTestItem*>(c.Insert(1))->SetValue(15);
    EXPECT_EQ(values(), (std::vector<int> { 10, 15, 20, 30 }));
    c.Delete(0);
    EXPECT_EQ(values(), (std::vector<int> { 15, 20, 30 }));
    // The list is 15, 20, 30 here; moving index 2 to the front pushes 15 and 20 back one place
    // each.
    c.Item(2)->SetIndex(0);
    EXPECT_EQ(values(), (std::vector<int> { 30, 15, 20 }));
    EXPECT_EQ(c.Item(0)->Index(), 0);
    // An item freed directly leaves its collection.
    delete c.Item(1);
    EXPECT_EQ(values(), (std::vector<int> { 30, 20 }));
}

TEST_F(Collection, BadIndexesRaiseTheListError)
{
    // With three items the valid indexes are 0 to 2, so 3 is the first one past the end.
    const int bad[] = { -1, 3, 100 };
    for (int i : bad) {
        try {
            c.Items(i);
            ADD_FAILURE() << "no error for " << i;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), QString("List index out of bounds (%1)").arg(i));
        }
    }
    EXPECT_THROW(c.Delete(3), EListError);
    EXPECT_THROW(c.Insert(5), EListError);
    EXPECT_THROW(c.Item(0)->SetIndex(3), EListError);
    // A call that raises must leave the items and their order as they were.
    EXPECT_EQ(values(), (std::vector<int> { 10, 20, 30 }));
}

TEST_F(Collection, ItemChangeReachesTheOwnerWithTheItem)
{
    c.Item(1)->SetValue(21);
    EXPECT_EQ(c.log, (std::vector<std::string> { "update:21" }));
    c.Item(1)->SetValue(21); // unchanged: nothing
    EXPECT_EQ(c.log.size(), 1u);
}

TEST_F(Collection, UpdateBracketGivesOneNotificationAtTheEnd)
{
    c.BeginUpdate();
    c.BeginUpdate();
    c.Item(0)->SetValue(1);
    c.Add();
    c.Delete(0);
    c.EndUpdate();
    // The brackets nest: the first EndUpdate closes just the inner one, so the collection is still
    // silent.
    EXPECT_EQ(std::count(c.log.begin(), c.log.end(), "update:all"), 0);
    c.EndUpdate();
    EXPECT_EQ(c.log.back(), "update:all");
    // Matching the prefix also catches entries such as "update:1", so this proves that the
    // SetValue inside the bracket was not reported separately.
    EXPECT_EQ(std::count_if(
                  c.log.begin(), c.log.end(), [](const std::string& s) { return s.rfind("update", 0) == 0; }),
        1);
}

TEST_F(Collection, ClearDeletesEveryItemInOneBracket)
{
    c.Clear();
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(std::count(c.log.begin(), c.log.end(), "deleting"), 3);
    EXPECT_EQ(c.log.back(), "update:all");
    EXPECT_EQ(std::count(c.log.begin(), c.log.end(), "update:all"), 1);
}

TEST_F(Collection, AssignCopiesItemsAndRefusesAForeignSource)
{
    TTestCollection other;
    other.Assign(&c);
    ASSERT_EQ(other.Count(), 3);
    EXPECT_EQ(other.Item(2)->Value(), 30);
    // The copy builds items of its own, so the two collections share no pointers.
    EXPECT_NE(other.Item(0), c.Item(0));

    TFont font;
    try {
        other.Assign(&font);
        FAIL() << "no error";
    } catch (const EInvalidCast& e) {
        EXPECT_EQ(e.Message(), QString("Cannot assign a TFont to a TTestCollection"));
    }
    // The refusal must come before the old items are cleared.
    EXPECT_EQ(other.Count(), 3);
}

TEST(Persistent, AssignOfNilNamesNil)
{
    TFont font;
    try {
        font.Assign(nullptr);
        FAIL() << "no error";
    } catch (const EInvalidCast& e) {
        EXPECT_EQ(e.Message(), QString("Cannot assign a nil to a TFont"));
    }
}

TEST(CollectionOwner, OnUpdateServesOwnersThatDoNotSubclass)
{
    TCollection plain(TCollection::FactoryOf<TTestItem>());
    int updates = 0;
    // A non-null marker that is never dereferenced. Starting from null, the check after Add could
    // not tell a call with null from no call.
    TCollectionItem* last = reinterpret_cast<TCollectionItem*>(1);
    plain.OnUpdate = [&](TCollectionItem* item) {
        ++updates;
        last = item;
    };
    auto* item = static_cast<TTestItem*>(plain.Add());
    EXPECT_EQ(last, nullptr);
    item->SetValue(5);
    EXPECT_EQ(last, item);
    // One update comes from Add and one from SetValue.
    EXPECT_EQ(updates, 2);
}

} // namespace
