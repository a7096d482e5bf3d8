#pragma once
// The current user's registry, kept as typed text files under the XDG config
// home: $XDG_CONFIG_HOME/kelvo/registry/HKEY_CURRENT_USER/<key path>/values.reg

#include "classlib/Classes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class TStrings;
struct TRegistryValueCache;

enum HKEY : uintptr_t {
    HKEY_CLASSES_ROOT = 0x80000000u,
    HKEY_CURRENT_USER = 0x80000001u,
    HKEY_LOCAL_MACHINE = 0x80000002u,
    HKEY_USERS = 0x80000003u,
    HKEY_CURRENT_CONFIG = 0x80000005u,
};

enum TRegDataType : uint8_t { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// Key paths use '\' and are case-insensitive, as are value names (both keep
// the spelling they were created with). A path starting with '\' is taken
// from the root, any other from the open key. Path parts "." and ".." are
// refused (OpenKey returns false).
//
// Files are written beside and renamed into place, mode 0600 (folders 0700).
// Each change reads the key's values and writes them back while holding an
// advisory lock on the key's folder, so processes writing the same key at
// once keep each other's values.
// A value file that cannot be parsed raises ERegistryException
// "Registry store is corrupt: <file>" on every access to that key and is
// never overwritten.
class TRegistry : public TObject {
public:
    TRegistry();
    ~TRegistry() override;
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Only the current user's root is kept per user; other roots are stored
    // beside it under their own names in the same place.
    HKEY RootKey() const { return FRootKey; }
    void SetRootKey(HKEY Value);
    // The folder of the root (for tests and diagnostics).
    QString RootFolder() const;
    // Overrides the base folder (default <XDG config home>/kelvo/registry).
    static void SetStoreFolder(const QString& Folder);
    static QString StoreFolder();

    // Opens Key; with CanCreate the missing parts are created. False when it
    // does not exist (and may not be created) or cannot be created.
    bool OpenKey(const QString& Key, bool CanCreate);
    bool OpenKeyReadOnly(const QString& Key);
    void CloseKey();
    // "\Software\..." spelled as stored; empty when no key is open.
    QString CurrentPath() const { return FCurrentPath; }
    bool KeyExists(const QString& Key) const;
    // Removes the key with everything under it.
    bool DeleteKey(const QString& Key);
    bool HasSubKeys() const;
    void GetKeyNames(TStrings* Strings) const;

    bool ValueExists(const QString& Name) const;
    TRegDataType GetDataType(const QString& Name) const;
    void GetValueNames(TStrings* Strings) const;
    bool DeleteValue(const QString& Name);
    void RenameValue(const QString& OldName, const QString& NewName);

    // A missing value reads as an empty string; a value of another type
    // raises ERegistryException "Invalid data type for '<Name>'".
    QString ReadString(const QString& Name) const;
    void WriteString(const QString& Name, const QString& Value);
    void WriteExpandString(const QString& Name, const QString& Value);
    // A missing value raises ERegistryException "Failed to get data for
    // '<Name>'", another type "Invalid data type for '<Name>'".
    int ReadInteger(const QString& Name) const;
    void WriteInteger(const QString& Name, int Value);
    // Integers underneath: 0 is false, any other number true.
    bool ReadBool(const QString& Name) const;
    void WriteBool(const QString& Name, bool Value);
    QByteArray ReadBinaryData(const QString& Name) const;
    void WriteBinaryData(const QString& Name, const QByteArray& Data);

private:
    QString KeyFolder(const QString& Path) const;
    QString ResolvePath(const QString& Key, bool& Ok) const;
    QString WritableFolder() const;
    // The values of the key in folder, loaded again only when its file changed.
    const TRegistryValueCache& CachedValues(const QString& folder) const;
    mutable std::unique_ptr<TRegistryValueCache> FCache;
    HKEY FRootKey = HKEY_CURRENT_USER;
    QString FCurrentPath;
    bool FOpen = false;
};
