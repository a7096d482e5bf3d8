/*
 * Loads plugin modules into the host process and takes them out again. A file is checked against
 * its own ELF tables, loaded, and its Register routine run under the package's Id. TakeBack is the
 * way back after a failed Register, an unload, a reload or at the end: it releases what was
 * registered under that Id, then the module. An entry stays in FPackages after its module is gone,
 * with Loaded false, so the same file can return under its old Id.
 */
#include "HostPackages.h"

#include "HostErrors.h"
#include "toolsapi/PluginABI.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvo::host {

namespace {

#if defined(__x86_64__)
constexpr Elf64_Half NativeMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr Elf64_Half NativeMachine = EM_AARCH64;
#else
constexpr Elf64_Half NativeMachine = EM_NONE; // any
#endif

// Whether [offset, offset + size) lies inside a file of fileSize bytes.
bool Within(uint64_t offset, uint64_t size, uint64_t fileSize)
{
    // Compares by subtraction, since offset + size from a damaged file could wrap around and look
    // small. With fileSize 1000, offset 900 and size 200 only 100 bytes are left, so the answer is
    // no; the first test keeps the subtraction from wrapping.
    return offset <= fileSize && size <= fileSize - offset;
}

// Why the module at Path cannot be loaded safely; empty when it can. The
// loader maps a module's segments straight from the file: one cut short
// (a copy that broke off) would end the host on the first touch of the
// missing part, so the header, the tables and every segment are checked
// against the file's size first.
QString ModuleProblem(const QString& Path)
{
    const int Fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0)
        return QCoreApplication::translate("THostPackages", "it cannot be read (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    struct Closer {
        int Fd;
        ~Closer() { ::close(Fd); }
    } closer { Fd };
    struct stat St { };
    if (::fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode))
        return QCoreApplication::translate("THostPackages", "it is not a regular file");
    const uint64_t Size = uint64_t(St.st_size);
    Elf64_Ehdr H {};
    if (::pread(Fd, &H, sizeof H, 0) != ssize_t(sizeof H) || std::memcmp(H.e_ident, ELFMAG, SELFMAG) != 0)
        return QCoreApplication::translate("THostPackages", "it is not a shared library (no ELF header)");
    if (H.e_ident[EI_CLASS] != ELFCLASS64 || H.e_ident[EI_DATA] != ELFDATA2LSB
        || (NativeMachine != EM_NONE && H.e_machine != NativeMachine))
        return QCoreApplication::translate("THostPackages", "it is built for another kind of machine");
    if (H.e_type != ET_DYN)
        return QCoreApplication::translate("THostPackages", "it is not a shared library (ELF type %1)")
            .arg(H.e_type);
    // Needed is the end of the part that did not fit: 10 program headers of 56 bytes at offset 64
    // need 624 bytes.
    const auto CutShort = [&](uint64_t Needed) {
        return QCoreApplication::translate(
            "THostPackages", "the file is cut short: it holds %1 bytes, its contents need %2")
            .arg(Size)
            .arg(Needed);
    };
    // The table is read as an array of Elf64_Phdr, so another entry size would misplace the
    // entries after the first.
    if (H.e_phentsize != sizeof(Elf64_Phdr) || H.e_phnum == 0)
        return QCoreApplication::translate("THostPackages", "its program header table is damaged");
    const uint64_t PhBytes = uint64_t(H.e_phnum) * sizeof(Elf64_Phdr);
    if (!Within(H.e_phoff, PhBytes, Size))
        return CutShort(H.e_phoff + PhBytes);
    // Section headers may have been stripped, so their absence is no error; when present, they and
    // their contents must lie within the file.
    if (H.e_shnum > 0) {
        if (H.e_shentsize != sizeof(Elf64_Shdr))
            return QCoreApplication::translate("THostPackages", "its section header table is damaged");
        const uint64_t ShBytes = uint64_t(H.e_shnum) * sizeof(Elf64_Shdr);
        if (!Within(H.e_shoff, ShBytes, Size))
            return CutShort(H.e_shoff + ShBytes);
        std::vector<Elf64_Shdr> Sections(H.e_shnum);
        if (::pread(Fd, Sections.data(), ShBytes, off_t(H.e_shoff)) != ssize_t(ShBytes))
            return QCoreApplication::translate("THostPackages", "its section header table cannot be read");
        // SHT_NOBITS sections such as .bss take no room in the file, so their size says nothing
        // about its length.
        for (const Elf64_Shdr& Sh : Sections)
            if (Sh.sh_type != SHT_NOBITS && !Within(Sh.sh_offset, Sh.sh_size, Size))
                return CutShort(Sh.sh_offset + Sh.sh_size);
    }
    std::vector<Elf64_Phdr> Segments(H.e_phnum);
    if (::pread(Fd, Segments.data(), PhBytes, off_t(H.e_phoff)) != ssize_t(PhBytes))
        return QCoreApplication::translate("THostPackages", "its program header table cannot be read");
    bool Loadable = false;
    for (const Elf64_Phdr& Ph : Segments) {
        if (Ph.p_type != PT_LOAD && Ph.p_type != PT_DYNAMIC)
            continue;
        Loadable = Loadable || Ph.p_type == PT_LOAD;
        // A loadable segment may be larger in memory than in the file, the rest being zero-filled,
        // but not smaller.
        if (Ph.p_filesz > Ph.p_memsz && Ph.p_type == PT_LOAD)
            return QCoreApplication::translate("THostPackages", "its program header table is damaged");
        if (!Within(Ph.p_offset, Ph.p_filesz, Size))
            return CutShort(Ph.p_offset + Ph.p_filesz);
    }
    if (!Loadable)
        return QCoreApplication::translate("THostPackages", "it has nothing to load");
    return {};
}

// Names the objects now in the process, to compare before and after a load. The main program has
// an empty name and is left out; returning 0 makes dl_iterate_phdr go on to the next object.
std::set<std::string> LoadedObjects()
{
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* Info, size_t, void* Names) {
            if (Info->dlpi_name && *Info->dlpi_name)
                static_cast<std::set<std::string>*>(Names)->insert(Info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

// The libraries a package brought in stay loaded when it is unloaded: Qt's
// own and the ones below them tie objects and clean-ups to the application
// object (the network library's reachability and connection objects, for
// one), which outlives every package. Only the package's own code goes.
void KeepLibrariesBroughtIn(const std::set<std::string>& Before, const void* PackageAddress)
{
    Dl_info package {};
    if (!dladdr(PackageAddress, &package) || !package.dli_fname)
        return;
    // RTLD_NOLOAD touches only what is already loaded, and RTLD_NODELETE marks it to stay. The
    // package's own file is skipped, or its code would stay after unload() as well.
    for (const std::string& name : LoadedObjects())
        if (!Before.count(name) && name != package.dli_fname)
            dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

// Services is held by reference and used until the destructor has unloaded the last package, so it
// must outlive this object; THostMainWindow declares FServices before FPackages, which gives that
// order.
THostPackages::THostPackages(THostServices& Services)
    : FServices(Services)
{
}

THostPackages::~THostPackages()
{
    // The owner's callbacks may be gone by now.
    OnPackagesChanged = nullptr;
    OnBeforeModuleUnload = nullptr;
    UnloadAll();
}

QStringList THostPackages::PluginFiles(const QString& Folder)
{
    QStringList files;
    const QDir dir(Folder);
    for (const QFileInfo& fi :
        dir.entryInfoList({ QStringLiteral("*.so") }, QDir::Files | QDir::Readable, QDir::Name))
        files << fi.absoluteFilePath();
    return files;
}

QStringList THostPackages::PluginFiles(const QStringList& Folders)
{
    QStringList files;
    QSet<QString> names;
    for (const QString& folder : Folders)
        for (const QString& f : PluginFiles(folder)) {
            const QString name = QFileInfo(f).fileName();
            // The first folder wins: of /a/libx.so and /b/libx.so only the one in /a is returned.
            if (names.contains(name))
                continue;
            names.insert(name);
            files << f;
        }
    return files;
}

QStringList THostPackages::PluginFolders(const QString& ApplicationDir, const QString& EnvironmentPath)
{
    QStringList folders;
    // Relative entries are resolved against the current directory and empty ones skipped: /a::/b/
    // gives /a and /b. Cleaned paths let removeDuplicates() spot a folder named twice; it keeps
    // the first.
    for (const QString& f : EnvironmentPath.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << QDir::cleanPath(QFileInfo(f).absoluteFilePath());
    folders << QDir::cleanPath(ApplicationDir + QStringLiteral("/plugins"));
    folders << QDir::cleanPath(ApplicationDir + QStringLiteral("/" KELVO_PLUGIN_RELATIVE_DIR));
    folders.removeDuplicates();
    return folders;
}

QStringList THostPackages::DefaultPluginFolders()
{
    return PluginFolders(QCoreApplication::applicationDirPath(), qEnvironmentVariable("KELVO_PLUGIN_PATH"));
}

Package* THostPackages::Find(PackageId Id) const
{
    for (const auto& p : FPackages)
        if (p->Id == Id)
            return p.get();
    return nullptr;
}

Package* THostPackages::FindByFile(const QString& FileName) const
{
    const QString abs = QFileInfo(FileName).absoluteFilePath();
    for (const auto& p : FPackages)
        if (p->FileName == abs)
            return p.get();
    return nullptr;
}

bool THostPackages::Load(const QString& FileName, QString* Error)
{
    const QFileInfo fi(FileName);
    if (Package* existing = FindByFile(FileName)) {
        if (existing->Loaded) {
            if (Error)
                *Error = QCoreApplication::translate("THostPackages", "The package %1 is already loaded.")
                             .arg(fi.fileName());
            return false;
        }
        // Known but not loaded: the entry and its Id are used again, so a file is not listed
        // twice.
        return Reload(existing->Id, Error);
    }
    if (!fi.exists()) {
        if (Error)
            *Error
                = QCoreApplication::translate("THostPackages", "The package %1 was not found.").arg(FileName);
        return false;
    }
    auto p = std::make_unique<Package>();
    p->Id = FNextId++;
    p->FileName = fi.absoluteFilePath();
    p->Name = fi.completeBaseName();
    if (p->Name.startsWith(QLatin1String("lib")))
        p->Name = p->Name.mid(3);
    // Only a package that registered joins the list. On failure p is dropped here, its module
    // already released by RunRegister, and its Id is not given out again.
    if (!RunRegister(*p, Error))
        return false;
    FPackages.push_back(std::move(p));
    if (OnPackagesChanged)
        OnPackagesChanged();
    return true;
}

// Expects p without a module. Each failure leaves it that way, with Library empty, Loaded false
// and the reason in Error if one is given.
bool THostPackages::RunRegister(Package& p, QString* Error)
{
    if (const QString Problem = ModuleProblem(p.FileName); !Problem.isEmpty()) {
        if (Error)
            *Error = QCoreApplication::translate("THostPackages", "The package %1 could not be loaded: %2.")
                         .arg(QFileInfo(p.FileName).fileName(), Problem);
        return false;
    }
    p.Library = std::make_unique<QLibrary>(p.FileName);
    // Taken before load(), which also brings in the libraries the module depends on; the
    // difference afterwards shows which ones are new.
    const std::set<std::string> loadedBefore = LoadedObjects();
    if (!p.Library->load()) {
        if (Error)
            *Error = QCoreApplication::translate("THostPackages", "The package %1 could not be loaded: %2")
                         .arg(QFileInfo(p.FileName).fileName(), p.Library->errorString());
        p.Library.reset();
        return false;
    }
    auto reg = reinterpret_cast<plugin::EntryPoint>(p.Library->resolve(plugin::RegisterSymbol));
    if (!reg) {
        if (Error)
            *Error = QCoreApplication::translate(
                "THostPackages", "The package %1 has no Register routine; it is not a plugin of this host.")
                         .arg(QFileInfo(p.FileName).fileName());
        p.Library->unload();
        p.Library.reset();
        return false;
    }
    // Done before Register runs, so the libraries also stay when Register fails and TakeBack
    // unloads the module. reg serves as an address inside the module, from which dladdr finds the
    // package's file.
    KeepLibrariesBroughtIn(loadedBefore, reinterpret_cast<const void*>(reg));
    QString failure;
    bool ok;
    {
        THostServices::PackageScope scope(FServices, p.Id);
        ok = HostErrors::Guard(reg, &failure);
    }
    if (!ok) {
        // What Register did before it failed is taken back with the module.
        TakeBack(p, true);
        if (Error)
            *Error = QCoreApplication::translate("THostPackages", "The package %1 failed to register: %2")
                         .arg(QFileInfo(p.FileName).fileName(), failure);
        return false;
    }
    p.Loaded = true;
    return true;
}

// The order matters. Wizards and creators run code from the module, so they are told and released
// before unload(), and Finalize needs the module too. Finalize comes before the creators are
// collected, which lets the package remove its own first.
void THostPackages::TakeBack(Package& p, bool RunFinalize)
{
    THostServices::PackageScope scope(FServices, p.Id);
    for (ComPtr<IOTAWizard>& w : FServices.TakeWizards(p.Id)) {
        HostErrors::Guard([&] { w->Destroyed(); });
        w.reset();
    }
    if (RunFinalize && p.Library) {
        if (auto fin = reinterpret_cast<plugin::EntryPoint>(p.Library->resolve(plugin::FinalizeSymbol)))
            HostErrors::Guard(fin);
    }
    // Creators the package did not remove itself: their code is about to go.
    for (ComPtr<IOTAProjectMenuItemCreatorNotifier>& c : FServices.TakeCreators(p.Id)) {
        HostErrors::Guard([&] { c->Destroyed(); });
        c.reset();
    }
    FServices.DropDesktopRegistrations(p.Id);
    // The last moment at which the package's code is still loaded: whoever holds something of it
    // must let go in this callback.
    if (OnBeforeModuleUnload)
        OnBeforeModuleUnload(p.Id);
    if (p.Library) {
        p.Library->unload();
        p.Library.reset();
    }
    p.Loaded = false;
}

bool THostPackages::Unload(PackageId Id)
{
    // The entry stays listed, so Reload or a Load of the same file can bring it back. An unknown
    // or already unloaded Id gives false and no callback.
    Package* p = Find(Id);
    if (!p || !p->Loaded)
        return false;
    TakeBack(*p, true);
    if (OnPackagesChanged)
        OnPackagesChanged();
    return true;
}

bool THostPackages::Reload(PackageId Id, QString* Error)
{
    Package* p = Find(Id);
    if (!p)
        return false;
    // Taken out before the file is checked again, so a failed reload leaves the package listed but
    // unloaded; the callback therefore runs in both cases.
    if (p->Loaded)
        TakeBack(*p, true);
    const bool ok = RunRegister(*p, Error);
    if (OnPackagesChanged)
        OnPackagesChanged();
    return ok;
}

void THostPackages::UnloadAll()
{
    // Last loaded first, as packages may build on earlier ones.
    for (auto it = FPackages.rbegin(); it != FPackages.rend(); ++it)
        if ((*it)->Loaded)
            TakeBack(**it, true);
    // The entries stay with Loaded false, so a second call, such as the destructor's after an
    // earlier one, takes nothing back.
    if (OnPackagesChanged)
        OnPackagesChanged();
}

} // namespace kelvo::host
