#pragma once
// Named pictures: the picture container component the list box and the
// markup engine look pictures up in, and a plain list of owned pictures
// found by their ID.

#include "drawing/VorevAvuLuxSmoothGDIP.h"

#include "classlib/Classes.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class TPictureItem : public TCollectionItem {
public:
    explicit TPictureItem(TCollection* Collection = nullptr);
    ~TPictureItem() override;

    // Setting copies the given picture.
    TLuxGDIPPicture* Picture() const { return FPicture.get(); }
    void SetPicture(const TLuxGDIPPicture* Value);
    int Tag() const { return FTag; }
    void SetTag(int Value);
    QString Name() const { return FName; }
    void SetName(const QString& Value);

    // Copies Name, Tag and Picture from another item; any other source
    // raises the invalid type-cast error.
    void Assign(const TPersistent* Source) override;
    QString DisplayName() const override;

private:
    std::unique_ptr<TLuxGDIPPicture> FPicture;
    int FTag = 0;
    QString FName;
};

class TPictureCollection : public TCollection {
public:
    explicit TPictureCollection(TPersistent* Owner = nullptr);

    TPictureItem* Add();
    TPictureItem* Insert(int Index);
    TPictureItem* Items(int Index) const;
    // Copies Value into the existing item at Index.
    void SetItems(int Index, const TPictureItem* Value);
};

// A non-visual component; a QObject so that users can hold it with a
// QPointer and learn when it is destroyed.
class TGDIPPictureContainer : public QObject, public TPersistent {
    Q_OBJECT
public:
    explicit TGDIPPictureContainer(QObject* AOwner = nullptr);
    ~TGDIPPictureContainer() override;

    TPictureCollection* Items() const { return FItems.get(); }
    // Copies the given collection's items.
    void SetItems(const TPictureCollection* Value);
    // "1.0.0.0"; writing it has no effect.
    QString Version() const;
    void SetVersion(const QString&) { }

    // The picture of the first item whose name matches S without regard to
    // the case of ASCII letters, empty or not; null when none matches. The
    // container keeps owning it.
    virtual TLuxGDIPPicture* FindPicture(const QString& S) const;

    void Assign(const TPersistent* Source) override;

private:
    std::unique_ptr<TPictureCollection> FItems;
};

// A list that owns every picture it holds.
class TLuxGDIPPictureCache {
public:
    TLuxGDIPPictureCache();
    ~TLuxGDIPPictureCache();
    TLuxGDIPPictureCache(const TLuxGDIPPictureCache&) = delete;
    TLuxGDIPPictureCache& operator=(const TLuxGDIPPictureCache&) = delete;

    // A new empty picture, appended.
    TLuxGDIPPicture* AddPicture();
    // The first picture whose ID equals ID exactly (case-sensitive), or null.
    TLuxGDIPPicture* FindPicture(const QString& ID) const;
    // Frees every picture and empties the list.
    void ClearPictures();
    int Count() const { return int(FList.size()); }
    // Both raise EListError "List index out of bounds (<n>)" for a bad index.
    TLuxGDIPPicture* GetPicture(int Index) const;
    // Puts Value (now owned by the cache) at Index; the picture it replaces
    // is not freed but handed back, the caller's from then on.
    TLuxGDIPPicture* SetPicture(int Index, TLuxGDIPPicture* Value);

private:
    std::vector<TLuxGDIPPicture*> FList;
};
