#pragma once
// Base objects, persistence, collections and string lists of the class library.

#include "classlib/SysUtils.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// ---------------------------------------------------------------- objects

class TObject {
public:
    TObject() = default;
    virtual ~TObject();
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    // The dynamic class name without namespaces ("TFont").
    QString ClassName() const;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Objects that can copy their state from another object with Assign.
class TPersistent : public TObject {
public:
    // Copies Source into this object. The base asks Source to AssignTo this
    // object; when neither side knows the other, EInvalidCast
    // "Cannot assign a <source class> to a <this class>" is raised
    // ("nil" names a null source).
    virtual void Assign(const TPersistent* Source);
    // The owner used for name paths and by collections; none by default.
    virtual TPersistent* GetOwner() const { return nullptr; }

protected:
    // Called by Assign of an object that does not know this one's class.
    virtual void AssignTo(TPersistent* Dest) const;
    [[noreturn]] void AssignError(const TPersistent* Source) const;
};

// ---------------------------------------------------------------- collections

class TCollection;

enum TCollectionNotification : uint8_t { cnAdded, cnExtracting, cnDeleting };

class TCollectionItem : public TPersistent {
public:
    // An item constructed with a collection is appended to it (count and
    // Index are right in derived constructors). Prefer TCollection::Add,
    // which also notifies the collection once the item is fully built.
    explicit TCollectionItem(TCollection* Collection = nullptr);
    ~TCollectionItem() override; // leaves its collection

    TCollection* Collection() const { return FCollection; }
    // Moves the item to another collection (nullptr takes it out).
    virtual void SetCollection(TCollection* Value);
    int Index() const;
    // Moves the item inside its collection; raises EListError
    // "List index out of bounds (<n>)" for a bad index.
    virtual void SetIndex(int Value);
    int ID() const { return FID; }
    virtual QString DisplayName() const;
    TPersistent* GetOwner() const override;

protected:
    // Tells the collection that this item (or, with AllItems, every item)
    // changed; nothing happens inside BeginUpdate/EndUpdate.
    void Changed(bool AllItems);

private:
    friend class TCollection;
    TCollection* FCollection = nullptr;
    int FID = 0;
};

class TCollection : public TPersistent {
public:
    // Creates a new item of the collection's item class inside Collection.
    using ItemFactory = std::function<TCollectionItem*(TCollection* Collection)>;

    explicit TCollection(ItemFactory Factory = {}, TPersistent* Owner = nullptr);
    ~TCollection() override; // frees the items
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    // A factory for item class T (T must have a T(TCollection*) constructor).
    template <typename T> static ItemFactory FactoryOf()
    {
        return [](TCollection* c) -> TCollectionItem* { return new T(c); };
    }

    TCollectionItem* Add();
    // A new item at Index (0..Count()); raises EListError otherwise.
    TCollectionItem* Insert(int Index);
    // Frees the item at Index; raises EListError for a bad index.
    void Delete(int Index);
    void Clear();
    // Swaps two items.
    void Exchange(int Index1, int Index2);
    int Count() const { return int(FItems.size()); }
    // Raises EListError "List index out of bounds (<n>)".
    TCollectionItem* Items(int Index) const;
    TCollectionItem* operator[](int Index) const { return Items(Index); }
    template <typename T> T* ItemAs(int Index) const { return static_cast<T*>(Items(Index)); }
    TCollectionItem* FindItemID(int ID) const;

    virtual void BeginUpdate();
    virtual void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    // Replaces the items with copies of Source's items (made with Add and
    // each item's Assign), inside one update bracket.
    void Assign(const TPersistent* Source) override;
    TPersistent* GetOwner() const override { return FOwner; }
    TPersistent* Owner() const { return FOwner; }
    void SetOwner(TPersistent* Owner) { FOwner = Owner; }

    // Called with the item that changed, or nullptr when the collection as a
    // whole changed (item added, removed, moved, end of an update bracket).
    // Owners either override Update or set OnUpdate.
    std::function<void(TCollectionItem* Item)> OnUpdate;

protected:
    // Raises Update(nullptr) outside update brackets.
    void Changed();
    virtual void Update(TCollectionItem* Item);
    virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
    [[noreturn]] void IndexError(int Index) const;

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* Item);
    void RemoveItem(TCollectionItem* Item);

    ItemFactory FFactory;
    TPersistent* FOwner = nullptr;
    std::vector<TCollectionItem*> FItems;
    int FUpdateCount = 0;
    int FNextID = 0;
};

// ---------------------------------------------------------------- string lists

enum TDuplicates : uint8_t { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
public:
    TStrings();
    ~TStrings() override;

    virtual int Add(const QString& S);
    virtual int AddObject(const QString& S, TObject* AObject);
    virtual void Insert(int Index, const QString& S);
    void InsertObject(int Index, const QString& S, TObject* AObject);
    virtual void Delete(int Index);
    virtual void Clear();
    void AddStrings(const TStrings* Strings);
    void AddStrings(const QStringList& Strings);
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);

    int Count() const { return int(FList.size()); }
    // Index checks raise EListError "List index out of bounds (<n>)".
    QString Strings(int Index) const;
    virtual void SetStrings(int Index, const QString& S);
    QString operator[](int Index) const { return Strings(Index); }
    TObject* Objects(int Index) const;
    void SetObjects(int Index, TObject* AObject);
    virtual int IndexOf(const QString& S) const;
    int IndexOfObject(const TObject* AObject) const;

    // name=value lines.
    QString Names(int Index) const;
    QString ValueFromIndex(int Index) const;
    QString Values(const QString& Name) const;
    // An empty value deletes the line, as the class library does.
    void SetValues(const QString& Name, const QString& Value);
    int IndexOfName(const QString& Name) const;
    QChar NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(QChar C) { FNameValueSeparator = C; }

    // Lines joined with LineBreak (also after the last); SetText splits at
    // CR, LF or CR LF.
    QString Text() const;
    void SetText(const QString& Value);
    QString LineBreak() const { return FLineBreak; }
    void SetLineBreak(const QString& Value) { FLineBreak = Value; }

    // The class library's delimited text. Reading joins the strings with
    // Delimiter, quoting (with QuoteChar, inner quotes doubled) every string
    // that holds the quote, the delimiter or - unless StrictDelimiter - a
    // blank or control character; a list of one empty string reads as two
    // quotes. Writing clears the list and splits: a part starting with
    // QuoteChar runs to the matching quote (doubled quotes are one quote) and
    // may hold delimiters; without StrictDelimiter, characters up to ' ' also
    // end a part and blanks around parts are skipped; a delimiter at the very
    // end adds one empty string.
    QString DelimitedText() const;
    void SetDelimitedText(const QString& Value);
    // DelimitedText with ',' and '"' and StrictDelimiter off, whatever the
    // list's own settings.
    QString CommaText() const;
    void SetCommaText(const QString& Value);
    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar C) { FDelimiter = C; }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar C) { FQuoteChar = C; }
    bool StrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool B) { FStrictDelimiter = B; }

    QStringList ToStringList() const;
    void SetStringList(const QStringList& L);

    // UTF-8 (a BOM is skipped); LoadFromFile raises EInOutError when the
    // file cannot be read, SaveToFile when it cannot be written (atomically).
    void LoadFromFile(const QString& FileName);
    void SaveToFile(const QString& FileName) const;

    void BeginUpdate();
    void EndUpdate();
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

    void Assign(const TPersistent* Source) override;
    bool Equals(const TStrings* Other) const;

protected:
    struct TStringItem {
        QString S;
        TObject* Obj = nullptr;
    };
    void Changing();
    void Changed();
    void CheckIndex(int Index) const;
    virtual int CompareStrings(const QString& A, const QString& B) const;
    std::vector<TStringItem> FList;

private:
    QString DelimitedWith(QChar Delim, QChar Quote, bool Strict) const;
    void SplitWith(const QString& Value, QChar Delim, QChar Quote, bool Strict);

    int FUpdateCount = 0;
    QChar FDelimiter = QChar(',');
    QChar FQuoteChar = QChar('"');
    QChar FNameValueSeparator = QChar('=');
    bool FStrictDelimiter = false;
    QString FLineBreak = QStringLiteral("\n");
};

class TStringList : public TStrings {
public:
    TStringList() = default;
    // With OwnsObjects the list deletes the objects it holds.
    explicit TStringList(bool OwnsObjects)
        : FOwnsObjects(OwnsObjects)
    {
    }
    ~TStringList() override;

    int Add(const QString& S) override;
    int AddObject(const QString& S, TObject* AObject) override;
    // Raises EListError "Operation not allowed on sorted list" when sorted.
    void Insert(int Index, const QString& S) override;
    void SetStrings(int Index, const QString& S) override;
    void Delete(int Index) override;
    void Clear() override;
    int IndexOf(const QString& S) const override;

    // Binary search of a sorted list: true when found; Index is the place
    // of S (or where it would go).
    bool Find(const QString& S, int& Index) const;
    void Sort();
    void CustomSort(const std::function<int(TStringList* List, int Index1, int Index2)>& Compare);

    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    // Only checked by a sorted list: dupError raises EListError
    // "String list does not allow duplicates".
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);
    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

protected:
    int CompareStrings(const QString& A, const QString& B) const override;

private:
    bool FSorted = false;
    bool FCaseSensitive = false;
    bool FOwnsObjects = false;
    TDuplicates FDuplicates = dupIgnore;
};
