/*
 * Keeps registry keys as folders and the values of each key in one text file inside its folder. A
 * key path is resolved against the open key, split at backslashes and walked folder by folder from
 * the root, matching names without regard to case. Reads then go through a cache that is reused
 * while the file on disk is unchanged. A change to a value drops that cache, locks the key's
 * folder, loads the file afresh, edits it in memory and saves it whole, in that order. Objects
 * share the base store folder, which a mutex guards, but each has its own root, open path and
 * cache.
 */
#include "classlib/Registry.h"

#include "classlib/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

// The value file of a key, one value per line after a header line:
//   name=s:text      string            name=e:text   expandable string
//   name=i:-42       32-bit integer    name=b:0aff   binary, hex
// Names and texts escape '\' as "\\", line breaks as "\n" / "\r", NUL as
// "\0", '=' in names as "\=", other control characters as "\uXXXX".

namespace {

// Parse compares the whole first line with this text, so changing it makes existing files read as
// corrupt.
const char* const kHeader = "KELVO-REGISTRY 1";
const char* const kValueFile = "values.reg";

// Guards g_storeFolder, which is shared by the TRegistry objects of the process.
std::mutex g_folderMutex;
QString g_storeFolder;

// Only the field that belongs to type carries data; WriteValue resets the others when a value
// changes type.
struct Value {
    QString name;
    TRegDataType type = rdUnknown;
    QString text;
    int number = 0;
    QByteArray bytes;
};

// Thrown while parsing, where the path is not known; ValueFile::Load turns it into an
// ERegistryException that names the file.
struct Corrupt { };

QString Escape(const QString& s, bool isName)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (c == '\\')
            out += QLatin1String("\\\\");
        else if (c == '\n')
            out += QLatin1String("\\n");
        else if (c == '\r')
            out += QLatin1String("\\r");
        else if (u == 0)
            out += QLatin1String("\\0");
        else if (isName && c == '=')
            out += QLatin1String("\\=");
        else if (u < 0x20 || u == 0x7F)
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// Reads an escaped text from s starting at pos up to stop (or the end).
QString Unescape(const QString& s, int& pos, QChar stop)
{
    QString out;
    while (pos < s.size()) {
        const QChar c = s[pos];
        // The stop character is left unread, with pos on it, for the caller to skip. An escaped
        // one does not end the text, since the escape branch takes the backslash and the character
        // after it together.
        if (!stop.isNull() && c == stop)
            return out;
        if (c != '\\') {
            out += c;
            ++pos;
            continue;
        }
        if (pos + 1 >= s.size())
            throw Corrupt {};
        const QChar e = s[pos + 1];
        pos += 2;
        if (e == '\\')
            out += '\\';
        else if (e == 'n')
            out += '\n';
        else if (e == 'r')
            out += '\r';
        else if (e == '0')
            out += QChar(0);
        else if (e == '=')
            out += '=';
        else if (e == 'u') {
            // pos is already past the 'u' here, and four hex digits must still follow.
            if (pos + 4 > s.size())
                throw Corrupt {};
            bool ok = false;
            const ushort u = ushort(s.mid(pos, 4).toUShort(&ok, 16));
            if (!ok)
                throw Corrupt {};
            out += QChar(u);
            pos += 4;
        } else {
            throw Corrupt {};
        }
    }
    // The end was reached without the requested stop, so for a name the '=' is missing.
    if (!stop.isNull())
        throw Corrupt {};
    return out;
}

// FValues keeps the values in file order and FIndex maps each folded name to its position there.
// Code that adds, removes or moves entries has to update both.
class ValueFile {
public:
    explicit ValueFile(const QString& Path)
        : FPath(Path)
    {
    }

    // Loads the file (missing = no values); throws for a corrupt one.
    void Load()
    {
        FValues.clear();
        FIndex.clear();
        // Only a file that is not there reads as no values: one that cannot
        // be reached or read must never pass for empty settings.
        struct stat st { };
        if (::stat(QFile::encodeName(FPath).constData(), &st) != 0) {
            if (errno == ENOENT)
                return;
            throw ERegistryException(
                QCoreApplication::translate("TRegistry", "Cannot read registry store: %1 (%2)")
                    .arg(FPath, QString::fromLocal8Bit(std::strerror(errno))));
        }
        QFile f(FPath);
        if (!S_ISREG(st.st_mode) || !f.open(QIODevice::ReadOnly))
            throw ERegistryException(
                QCoreApplication::translate("TRegistry", "Cannot read registry store: %1").arg(FPath));
        const QByteArray data = f.readAll();
        if (data.isEmpty())
            return;
        try {
            Parse(QString::fromUtf8(data));
        } catch (const Corrupt&) {
            // Parse adds values as it goes, so those read before the bad line are dropped and a
            // failed load leaves no partial set.
            FValues.clear();
            FIndex.clear();
            throw ERegistryException(
                QCoreApplication::translate("TRegistry", "Registry store is corrupt: %1").arg(FPath));
        }
    }

    // Writes every value back, so the object must have been loaded under the same KeyLock;
    // otherwise values another process added since would be lost.
    void Save() const
    {
        QString out = QString::fromLatin1(kHeader) + '\n';
        for (const Value& v : FValues) {
            out += Escape(v.name, true) + '=';
            switch (v.type) {
            case rdString:
                out += QLatin1String("s:") + Escape(v.text, false);
                break;
            case rdExpandString:
                out += QLatin1String("e:") + Escape(v.text, false);
                break;
            case rdInteger:
                out += QLatin1String("i:") + QString::number(v.number);
                break;
            case rdBinary:
            // rdUnknown is the type of a value fresh from Put that has not been filled. It would
            // be stored as "b:" and read back as empty binary data.
            case rdUnknown:
                out += QLatin1String("b:") + QString::fromLatin1(v.bytes.toHex());
                break;
            }
            out += '\n';
        }
        if (!ReplaceFileContents(FPath, out.toUtf8(), 0600))
            throw ERegistryException(
                QCoreApplication::translate("TRegistry", "Cannot write registry store: %1").arg(FPath));
    }

    // Names are looked up through an index of their folded spelling, so a
    // key of many values costs one pass to load, not one per value.
    Value* Find(const QString& Name)
    {
        const auto it = FIndex.constFind(Name.toCaseFolded());
        // The pointer leads into the vector, so it must not be used after a later Put or Remove,
        // which may move the elements.
        return it == FIndex.constEnd() ? nullptr : &FValues[*it];
    }
    const Value* Find(const QString& Name) const { return const_cast<ValueFile*>(this)->Find(Name); }

    // The value of Name, created with that spelling when missing.
    Value& Put(const QString& Name)
    {
        // An existing value keeps its place and the spelling of its name; only a new one takes the
        // spelling given here.
        if (Value* v = Find(Name))
            return *v;
        Value v;
        v.name = Name;
        // The size before the push is the position the new value is about to get, so this line has
        // to come first.
        FIndex.insert(Name.toCaseFolded(), FValues.size());
        FValues.push_back(v);
        return FValues.back();
    }

    bool Remove(const QString& Name)
    {
        const auto it = FIndex.constFind(Name.toCaseFolded());
        if (it == FIndex.constEnd())
            return false;
        FValues.erase(FValues.begin() + qsizetype(*it));
        // Erasing shifts the later values down by one: without position 1 of four, the old 2 and 3
        // become 1 and 2. The index would then point at wrong values.
        Reindex();
        return true;
    }

    const std::vector<Value>& Values() const { return FValues; }

private:
    // Expects an empty FValues and FIndex and throws Corrupt at the first line that does not fit.
    // For "Width=i:640" the name ends with pos at 5 on '='; the type letter is at 6, ':' at 7, and
    // the data starts at 8.
    void Parse(const QString& text)
    {
        QStringList lines = text.split('\n');
        if (lines.isEmpty() || lines.front() != QLatin1String(kHeader))
            throw Corrupt {};
        // Text that ends with a line break splits into one extra, empty last element, which is not
        // a value line.
        if (lines.back().isEmpty())
            lines.removeLast();
        else
            throw Corrupt {}; // every line we write ends with a line break
        for (int i = 1; i < lines.size(); ++i) {
            const QString& line = lines[i];
            int pos = 0;
            Value v;
            v.name = Unescape(line, pos, QChar('='));
            ++pos; // '='
            // The length test comes first so that neither the type letter nor the ':' is read past
            // the end of the line.
            if (pos + 2 > line.size() || line[pos + 1] != ':')
                throw Corrupt {};
            const QChar type = line[pos];
            pos += 2;
            const QString rest = line.mid(pos);
            if (type == 's' || type == 'e') {
                v.type = type == 's' ? rdString : rdExpandString;
                // Without a stop character this reads to the end of the line, so '=' may stand
                // unescaped in a text.
                v.text = Unescape(line, pos, QChar());
            } else if (type == 'i') {
                bool ok = false;
                // Also fails for numbers outside the int range, such as 2147483648, so they count
                // as corrupt and are not cut down.
                v.number = rest.toInt(&ok);
                if (!ok)
                    throw Corrupt {};
                v.type = rdInteger;
            } else if (type == 'b') {
                // fromHex skips characters that are not hex digits and reports no error, so the
                // length and the digits are checked beforehand. Non-ASCII characters are replaced
                // by 'g' for the test, which makes them fail and keeps the argument of isxdigit in
                // its valid range.
                if (rest.size() % 2 != 0)
                    throw Corrupt {};
                for (QChar c : rest)
                    if (!isxdigit(c.unicode() < 128 ? c.unicode() : 'g'))
                        throw Corrupt {};
                v.bytes = QByteArray::fromHex(rest.toLatin1());
                v.type = rdBinary;
            } else {
                throw Corrupt {};
            }
            const QString folded = v.name.toCaseFolded();
            // Two names that differ only in case cannot both be indexed, so such a file is
            // rejected.
            if (FIndex.contains(folded))
                throw Corrupt {};
            FIndex.insert(folded, FValues.size());
            FValues.push_back(v);
        }
    }

    void Reindex()
    {
        FIndex.clear();
        for (size_t i = 0; i < FValues.size(); ++i)
            FIndex.insert(FValues[i].name.toCaseFolded(), i);
    }

    QString FPath;
    std::vector<Value> FValues;
    QHash<QString, size_t> FIndex;
};

} // namespace

// The values of the key last read through this object, with the identity
// of the file they came from: a read reuses them while the file is the same
// one (every write replaces it by a new file), so reading all of a key's
// values costs one load, not one per value.
struct TRegistryValueCache {
    QString Folder;
    // False records that there was no value file. That is cached too, as an empty set of values,
    // and the identity fields below are then not compared.
    bool Present = false;
    dev_t Dev = 0;
    ino_t Ino = 0;
    off_t Size = 0;
    timespec MTime {};
    // Compared besides MTime because a program can set the modification time back, while the
    // change time is set by the system.
    timespec CTime {};
    ValueFile Values { QString() };
};

namespace {

// A key name as a folder name: '%' and '/' are escaped.
QString EncodePart(const QString& part)
{
    QString r = part;
    // '%' has to go first, or the '%' of a fresh "%2F" would be escaped again. "a/b%" becomes
    // "a%2Fb%25".
    r.replace('%', QLatin1String("%25"));
    r.replace('/', QLatin1String("%2F"));
    return r;
}

QString DecodePart(const QString& name)
{
    QString r = name;
    r.replace(QLatin1String("%2F"), QLatin1String("/"), Qt::CaseInsensitive);
    // Undone in the reverse order of EncodePart: "%252F" has no "%2F" in it and becomes "%2F", the
    // original name. With "%25" replaced first it would end up as "/".
    r.replace(QLatin1String("%25"), QLatin1String("%"));
    return r;
}

QString RootName(HKEY k)
{
    switch (k) {
    case HKEY_CLASSES_ROOT:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER:
        return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_USERS:
        return QStringLiteral("HKEY_USERS");
    case HKEY_CURRENT_CONFIG:
        return QStringLiteral("HKEY_CURRENT_CONFIG");
    }
    // A root outside the enum gets a folder named by its hex value, so 0x80000004 gives
    // "HKEY_80000004".
    return QStringLiteral("HKEY_%1").arg(quint64(k), 0, 16);
}

constexpr QFileDevice::Permissions kDirPerms
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Whether a folder of the store is there: false when it is simply missing;
// anything else that keeps it from being used (a file in its place, no
// right to enter it) raises the registry error, so unreadable settings never
// pass for empty ones.
bool FolderThere(const QString& path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT)
            return false;
        throw ERegistryException(
            QCoreApplication::translate("TRegistry", "Cannot open registry store: %1 (%2)")
                .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (!S_ISDIR(st.st_mode))
        throw ERegistryException(
            QCoreApplication::translate("TRegistry", "Cannot open registry store: %1 is not a folder")
                .arg(path));
    return true;
}

// Creates missing parents first by calling itself, so they get the same owner-only permissions.
// Returns true when the folder is already there.
bool MakeDir(const QString& path)
{
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).absolutePath();
    // The parent of the file system root is the root itself; this comparison ends the recursion
    // there.
    if (parent != path && !QFileInfo(parent).isDir() && !MakeDir(parent))
        return false;
    // mkdir also fails when another process has just created the folder, which is as good as
    // creating it here.
    return QDir().mkdir(path, kDirPerms) || QFileInfo(path).isDir();
}

// Sub-folder of dir whose decoded name equals name case-insensitively
// (an exact match first); empty when there is none.
QString FindChild(const QString& dir, const QString& name)
{
    const QString exact = dir + '/' + EncodePart(name);
    // The exact spelling costs one stat; the folder is listed only when that misses.
    if (FolderThere(exact))
        return exact;
    // entryList gives an empty list for a folder it cannot read, which would look like a missing
    // key, so access is checked before listing.
    if (::access(QFile::encodeName(dir).constData(), R_OK | X_OK) != 0)
        throw ERegistryException(
            QCoreApplication::translate("TRegistry", "Cannot open registry store: %1 (%2)")
                .arg(dir, QString::fromLocal8Bit(std::strerror(errno))));
    // Hidden is needed for keys whose names start with a dot, such as ".txt".
    const QStringList children = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& c : children)
        if (DecodePart(c).compare(name, Qt::CaseInsensitive) == 0)
            return dir + '/' + c;
    return QString();
}

// Empty parts are skipped, so "\A\\B\" gives "A" and "B". "." and ".." are refused because they
// would be used as folder names and could lead out of the store, and a NUL would cut the path
// short in system calls.
QStringList SplitPath(const QString& path, bool& ok)
{
    ok = true;
    QStringList parts;
    for (const QString& p : path.split('\\', Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".") || p == QLatin1String("..") || p.contains(QChar(0))) {
            ok = false;
            return {};
        }
        parts << p;
    }
    return parts;
}

} // namespace

TRegistry::TRegistry() = default;

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY Value)
{
    if (FRootKey == Value)
        return;
    // The open path is relative to the root, so under another root it would name a different key.
    CloseKey();
    FRootKey = Value;
}

// Takes effect for existing objects too, since RootFolder asks for the folder on each call. An
// empty Folder brings back the default.
void TRegistry::SetStoreFolder(const QString& Folder)
{
    std::lock_guard<std::mutex> lock(g_folderMutex);
    g_storeFolder = Folder;
}

QString TRegistry::StoreFolder()
{
    {
        std::lock_guard<std::mutex> lock(g_folderMutex);
        if (!g_storeFolder.isEmpty())
            return g_storeFolder;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/kelvo/registry");
}

QString TRegistry::RootFolder() const
{
    return StoreFolder() + '/' + RootName(FRootKey);
}

// With "Software\App" open, "Main" gives "Software\App\Main" and "\Main" gives "Main"; with no key
// open both give "Main". A refused path also comes back empty, the same as the root, so callers
// must look at Ok before using the result.
QString TRegistry::ResolvePath(const QString& Key, bool& Ok) const
{
    QString full;
    if (Key.startsWith('\\') || !FOpen)
        full = Key;
    else
        full = FCurrentPath + '\\' + Key;
    const QStringList parts = SplitPath(full, Ok);
    return parts.join('\\');
}

// The folder of a key path ("A\B"), or empty when it does not exist.
QString TRegistry::KeyFolder(const QString& Path) const
{
    QString dir = RootFolder();
    if (!FolderThere(dir))
        return QString();
    bool ok;
    // ok is not looked at: a refused path would yield no parts and so the root folder. Paths from
    // ResolvePath therefore have to be checked by the caller first.
    for (const QString& p : SplitPath(Path, ok)) {
        dir = FindChild(dir, p);
        if (dir.isEmpty())
            return QString();
    }
    return dir;
}

// The open key changes only after the whole walk and the trial load have succeeded, so a failure
// leaves the previous key open. Folders created on the way stay.
bool TRegistry::OpenKey(const QString& Key, bool CanCreate)
{
    bool ok;
    const QString path = ResolvePath(Key, ok);
    if (!ok)
        return false;
    QString dir = RootFolder();
    if (!FolderThere(dir)) {
        if (!CanCreate)
            return false;
        if (!MakeDir(dir))
            throw ERegistryException(
                QCoreApplication::translate("TRegistry", "Cannot create registry store: %1").arg(dir));
    }
    QStringList spelled;
    for (const QString& p : SplitPath(path, ok)) {
        QString child = FindChild(dir, p);
        if (child.isEmpty()) {
            if (!CanCreate)
                return false;
            child = dir + '/' + EncodePart(p);
            if (!MakeDir(child))
                throw ERegistryException(
                    QCoreApplication::translate("TRegistry", "Cannot create registry store: %1").arg(child));
        }
        // Takes the spelling on disk: opening "software" where the folder is "Software" makes the
        // current path "Software".
        spelled << DecodePart(QFileInfo(child).fileName());
        dir = child;
    }
    // A corrupt store shows up as soon as the key is opened.
    ValueFile(dir + '/' + kValueFile).Load();
    FCurrentPath = spelled.join('\\');
    FOpen = true;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& Key)
{
    return OpenKey(Key, false);
}

// An empty path stands for the root, so later reads and writes act on the values of the root
// itself.
void TRegistry::CloseKey()
{
    FCurrentPath.clear();
    FOpen = false;
}

bool TRegistry::KeyExists(const QString& Key) const
{
    bool ok;
    const QString path = ResolvePath(Key, ok);
    return ok && !KeyFolder(path).isEmpty();
}

bool TRegistry::DeleteKey(const QString& Key)
{
    bool ok;
    const QString path = ResolvePath(Key, ok);
    // An empty path would be the root folder, and removing that would delete all keys under it.
    if (!ok || path.isEmpty())
        return false;
    const QString dir = KeyFolder(path);
    if (dir.isEmpty())
        return false;
    // Closes the open key if it is the deleted one or lies below it. The added backslash keeps
    // "App" from matching "App2", and case is ignored because path has the caller's spelling while
    // FCurrentPath has the stored one.
    if (FOpen
        && (FCurrentPath.compare(path, Qt::CaseInsensitive) == 0
            || FCurrentPath.startsWith(path + '\\', Qt::CaseInsensitive)))
        CloseKey();
    return QDir(dir).removeRecursively();
}

bool TRegistry::HasSubKeys() const
{
    TStringList names;
    GetKeyNames(&names);
    return names.Count() > 0;
}

void TRegistry::GetKeyNames(TStrings* Strings) const
{
    Strings->BeginUpdate();
    Strings->Clear();
    const QString dir = KeyFolder(FCurrentPath);
    if (!dir.isEmpty())
        for (const QString& c :
            QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
            Strings->Add(DecodePart(c));
    Strings->EndUpdate();
}

namespace {

// Held by every change of a key's values, from reading them to writing them
// back, so a change made meanwhile by another process is never lost.
class KeyLock {
public:
    // The lock is tied to the lifetime of this object, so a caller creates it before loading the
    // values and keeps it until after Save.
    explicit KeyLock(const QString& folder)
        : FLock(folder)
    {
        if (!FLock.Locked())
            throw ERegistryException(
                QCoreApplication::translate("TRegistry", "Registry store is busy: %1").arg(folder));
        // Temporary files of an older writer that was cut off.
        const QDir dir(folder);
        // This must come after the lock is held, since before that such a file could belong to a
        // writer still at work. The pattern needs a dot after the name, so the value file itself
        // does not match.
        for (const QString& stale :
            dir.entryList({ QString::fromLatin1(kValueFile) + ".*" }, QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(stale));
    }

private:
    TFolderLock FLock;
};

// Loads the value file of the open key (or of the root).
ValueFile LoadValues(const QString& folder)
{
    ValueFile vf(folder + '/' + kValueFile);
    // An empty folder means the key does not exist; the path would then be "/values.reg", so
    // nothing is read.
    if (!folder.isEmpty())
        vf.Load();
    return vf;
}

} // namespace

// The returned reference, and pointers into its values, hold only until the cache is replaced or
// dropped, which a later read or write through this object can do.
const TRegistryValueCache& TRegistry::CachedValues(const QString& folder) const
{
    struct stat st { };
    const QString path = folder + '/' + kValueFile;
    // The identity is taken before loading. If the file is replaced in between, the cache holds
    // new values under the old identity and the next call merely loads again; the other order
    // could keep old values under the new identity.
    const bool present = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    TRegistryValueCache* c = FCache.get();
    if (c && c->Folder == folder && c->Present == present
        && (!present
            || (c->Dev == st.st_dev && c->Ino == st.st_ino && c->Size == st.st_size
                && c->MTime.tv_sec == st.st_mtim.tv_sec && c->MTime.tv_nsec == st.st_mtim.tv_nsec
                && c->CTime.tv_sec == st.st_ctim.tv_sec && c->CTime.tv_nsec == st.st_ctim.tv_nsec)))
        return *c;
    // Dropped before loading, so if the load throws no earlier values stay behind.
    FCache.reset();
    auto fresh = std::make_unique<TRegistryValueCache>();
    fresh->Values = LoadValues(folder);
    fresh->Folder = folder;
    fresh->Present = present;
    fresh->Dev = st.st_dev;
    fresh->Ino = st.st_ino;
    fresh->Size = st.st_size;
    fresh->MTime = st.st_mtim;
    fresh->CTime = st.st_ctim;
    FCache = std::move(fresh);
    return *FCache;
}

bool TRegistry::ValueExists(const QString& Name) const
{
    const QString dir = KeyFolder(FCurrentPath);
    if (dir.isEmpty())
        return false;
    return CachedValues(dir).Values.Find(Name) != nullptr;
}

TRegDataType TRegistry::GetDataType(const QString& Name) const
{
    const QString dir = KeyFolder(FCurrentPath);
    if (dir.isEmpty())
        return rdUnknown;
    const Value* v = CachedValues(dir).Values.Find(Name);
    // Parse does not produce rdUnknown, so for a loaded key this result means that the value is
    // missing.
    return v ? v->type : rdUnknown;
}

void TRegistry::GetValueNames(TStrings* Strings) const
{
    Strings->BeginUpdate();
    Strings->Clear();
    const QString dir = KeyFolder(FCurrentPath);
    if (!dir.isEmpty()) {
        // The names come in file order; new values are appended, so that is the order of creation.
        for (const Value& v : CachedValues(dir).Values.Values())
            Strings->Add(v.name);
    }
    Strings->EndUpdate();
}

bool TRegistry::DeleteValue(const QString& Name)
{
    FCache.reset();
    const QString dir = KeyFolder(FCurrentPath);
    if (dir.isEmpty())
        return false;
    KeyLock lock(dir);
    // Loaded from disk under the lock and not taken from the cache, because the change must start
    // from what the file holds now.
    ValueFile vf = LoadValues(dir);
    // When the name is not found nothing is saved and the file stays as it was.
    if (!vf.Remove(Name))
        return false;
    vf.Save();
    return true;
}

// Does nothing, without an error, when the key or OldName is missing or NewName is already taken.
void TRegistry::RenameValue(const QString& OldName, const QString& NewName)
{
    FCache.reset();
    const QString dir = KeyFolder(FCurrentPath);
    if (dir.isEmpty())
        return;
    KeyLock lock(dir);
    ValueFile vf = LoadValues(dir);
    Value* v = vf.Find(OldName);
    if (!v || vf.Find(NewName))
        return;
    // The index of vf still lists the value under OldName. That does no harm only because vf is
    // saved and then dropped, with no Find after this point.
    v->name = NewName;
    vf.Save();
}

namespace {

[[noreturn]] void InvalidType(const QString& Name)
{
    throw ERegistryException(
        QCoreApplication::translate("TRegistry", "Invalid data type for '%1'").arg(Name));
}

[[noreturn]] void GetFailed(const QString& Name)
{
    throw ERegistryException(
        QCoreApplication::translate("TRegistry", "Failed to get data for '%1'").arg(Name));
}

// A value that must exist and have the given type.
Value ReadRequired(const ValueFile* vf, const QString& Name, TRegDataType type)
{
    // Callers pass null when the key's folder is missing, so a missing key raises the same error
    // as a missing value.
    if (!vf)
        GetFailed(Name);
    const Value* v = vf->Find(Name);
    if (!v)
        GetFailed(Name);
    if (v->type != type)
        InvalidType(Name);
    // Returns a copy, so the result does not depend on the cache staying in place.
    return *v;
}

} // namespace

QString TRegistry::ReadString(const QString& Name) const
{
    const QString dir = KeyFolder(FCurrentPath);
    if (dir.isEmpty())
        return QString();
    const Value* v = CachedValues(dir).Values.Find(Name);
    if (!v)
        return QString();
    // Both text types are accepted, and an expandable string is returned as stored, without
    // expanding anything.
    if (v->type != rdString && v->type != rdExpandString)
        InvalidType(Name);
    return v->text;
}

int TRegistry::ReadInteger(const QString& Name) const
{
    const QString dir = KeyFolder(FCurrentPath);
    return ReadRequired(dir.isEmpty() ? nullptr : &CachedValues(dir).Values, Name, rdInteger).number;
}

bool TRegistry::ReadBool(const QString& Name) const
{
    return ReadInteger(Name) != 0;
}

QByteArray TRegistry::ReadBinaryData(const QString& Name) const
{
    const QString dir = KeyFolder(FCurrentPath);
    return ReadRequired(dir.isEmpty() ? nullptr : &CachedValues(dir).Values, Name, rdBinary).bytes;
}

namespace {

// The common path of the typed writers: fill sets the type and the one field that goes with it.
// LoadValues throws for a corrupt file, so Save is not reached and the file is not overwritten.
template <typename Fn> void WriteValue(const QString& folder, const QString& Name, Fn&& fill)
{
    if (folder.isEmpty())
        throw ERegistryException(
            QCoreApplication::translate("TRegistry", "Failed to set data for '%1'").arg(Name));
    KeyLock lock(folder);
    ValueFile vf = LoadValues(folder);
    Value& v = vf.Put(Name);
    // The value may have had another type: when the integer 5 becomes a string, its number goes
    // back to 0.
    v.text.clear();
    v.bytes.clear();
    v.number = 0;
    fill(v);
    vf.Save();
}

} // namespace

// Finds the folder for a write. The root's folder is created on demand, but an open key whose
// folder has since been removed gives an empty result, on which WriteValue raises its error
// instead of creating the key again.
QString TRegistry::WritableFolder() const
{
    // What this object read before the write is not what the file holds after.
    FCache.reset();
    // Without an open key values go to the root itself.
    if (!FOpen)
        return MakeDir(RootFolder()) ? RootFolder() : QString();
    return KeyFolder(FCurrentPath);
}

void TRegistry::WriteString(const QString& Name, const QString& Value)
{
    // The parameter Value hides the struct of that name, hence the "::".
    WriteValue(WritableFolder(), Name, [&](::Value& v) {
        v.type = rdString;
        v.text = Value;
    });
}

void TRegistry::WriteExpandString(const QString& Name, const QString& Value)
{
    WriteValue(WritableFolder(), Name, [&](::Value& v) {
        v.type = rdExpandString;
        v.text = Value;
    });
}

void TRegistry::WriteInteger(const QString& Name, int Value)
{
    WriteValue(WritableFolder(), Name, [&](::Value& v) {
        v.type = rdInteger;
        v.number = Value;
    });
}

void TRegistry::WriteBool(const QString& Name, bool Value)
{
    // Stored as an integer, so GetDataType reports rdInteger for it and ReadInteger gives 1 or 0.
    WriteInteger(Name, Value ? 1 : 0);
}

void TRegistry::WriteBinaryData(const QString& Name, const QByteArray& Data)
{
    // Empty Data is stored as "b:" and reads back as an existing, empty value.
    WriteValue(WritableFolder(), Name, [&](::Value& v) {
        v.type = rdBinary;
        v.bytes = Data;
    });
}
