/*
 * Loads plugin modules, runs their Register routine and later undoes everything in an order that
 * keeps a module's code in place while it may still be called. Load and Reload both go through
 * RunRegister; a failed Register, Unload, Reload and UnloadAll all go through TakeBack. The
 * package's Id ties these together: registrations are made under it in the shared THostServices
 * and collected by it again. An unloaded package keeps its entry and Id in the list, so it can be
 * loaded again.
 */
#include "HostPackages.h"

#include "HostErrors.h"
#include "toolsapi/PluginABI.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cstdio>
#include <set>
#include <string>

#include <dlfcn.h>
#include <link.h>

namespace kelvo::host {

namespace {

// Collects the names of the shared objects now in the process. The main program is reported with
// an empty name and is skipped.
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
    // The module's own path must be known so that it can be left out below; pinned like the
    // others, its code would stay after unload. If it cannot be found, nothing is pinned.
    Dl_info package {};
    if (!dladdr(PackageAddress, &package) || !package.dli_fname)
        return;
    // RTLD_NOLOAD opens only what is already there, and RTLD_NODELETE marks it to stay. If A was
    // loaded before and the package P brought in B, only B is marked.
    for (const std::string& name : LoadedObjects())
        if (!Before.count(name) && name != package.dli_fname)
            dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

// Services is held by reference and used up to the destructor, so it must outlive this object.
// THostMainWindow declares FServices before FPackages and so destroys it later.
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

// With x.so and y.so in the first folder and x.so and z.so in the second, the result is the first
// folder's x.so and y.so, then z.so.
QStringList THostPackages::PluginFiles(const QStringList& Folders)
{
    QStringList files;
    QSet<QString> names;
    for (const QString& folder : Folders)
        for (const QString& f : PluginFiles(folder)) {
            const QString name = QFileInfo(f).fileName();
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
    // Empty parts are skipped and relative ones are resolved against the current directory.
    // Cleaning the paths lets removeDuplicates see two spellings of one folder as equal; the first
    // place is kept.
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

// The pointer stays valid when more packages are added, since the list holds each one through a
// unique_ptr.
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
                *Error = QStringLiteral("The package %1 is already loaded.").arg(fi.fileName());
            return false;
        }
        // A known but unloaded file keeps its Id and its place in the list.
        return Reload(existing->Id, Error);
    }
    if (!fi.exists()) {
        if (Error)
            *Error = QStringLiteral("The package %1 was not found.").arg(FileName);
        return false;
    }
    auto p = std::make_unique<Package>();
    // The Id is needed before Register runs, as registrations are filed under it. A failed load
    // uses its number up, so no later package shares it.
    p->Id = FNextId++;
    p->FileName = fi.absoluteFilePath();
    // libnotes.so becomes notes, and libnotes.v2.so becomes notes.v2.
    p->Name = fi.completeBaseName();
    if (p->Name.startsWith(QLatin1String("lib")))
        p->Name = p->Name.mid(3);
    if (!RunRegister(*p, Error))
        return false;
    FPackages.push_back(std::move(p));
    if (OnPackagesChanged)
        OnPackagesChanged();
    return true;
}

bool THostPackages::RunRegister(Package& p, QString* Error)
{
    p.Library = std::make_unique<QLibrary>(p.FileName);
    // Has to be taken before load(), or the libraries the module brings in would count as present
    // already.
    const std::set<std::string> loadedBefore = LoadedObjects();
    if (!p.Library->load()) {
        if (Error)
            *Error = QStringLiteral("The package %1 could not be loaded: %2")
                         .arg(QFileInfo(p.FileName).fileName(), p.Library->errorString());
        p.Library.reset();
        return false;
    }
    auto reg = reinterpret_cast<plugin::EntryPoint>(p.Library->resolve(plugin::RegisterSymbol));
    if (!reg) {
        if (Error)
            *Error
                = QStringLiteral("The package %1 has no Register routine; it is not a plugin of this host.")
                      .arg(QFileInfo(p.FileName).fileName());
        // Register has not run, so there are no registrations to take back.
        p.Library->unload();
        p.Library.reset();
        return false;
    }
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
            *Error = QStringLiteral("The package %1 failed to register: %2")
                         .arg(QFileInfo(p.FileName).fileName(), failure);
        return false;
    }
    p.Loaded = true;
    return true;
}

// Wizards go first, then Finalize runs, then leftover creators and desktop registrations go, and
// the module last. Destroyed and the release of an object can run the module's code, so none of
// these steps may move below the unload.
void THostPackages::TakeBack(Package& p, bool RunFinalize)
{
    THostServices::PackageScope scope(FServices, p.Id);
    for (ComPtr<IOTAWizard>& w : FServices.TakeWizards(p.Id)) {
        HostErrors::Guard([&] { w->Destroyed(); });
        w.reset();
    }
    if (RunFinalize && p.Library) {
        // Finalize is optional; a module without it is just unloaded.
        if (auto fin = reinterpret_cast<plugin::EntryPoint>(p.Library->resolve(plugin::FinalizeSymbol)))
            HostErrors::Guard(fin);
    }
    // Creators the package did not remove itself: their code is about to go.
    for (ComPtr<IOTAProjectMenuItemCreatorNotifier>& c : FServices.TakeCreators(p.Id)) {
        HostErrors::Guard([&] { c->Destroyed(); });
        c.reset();
    }
    FServices.DropDesktopRegistrations(p.Id);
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
    Package* p = Find(Id);
    if (!p || !p->Loaded)
        return false;
    TakeBack(*p, true);
    if (OnPackagesChanged)
        OnPackagesChanged();
    return true;
}

// Also loads a package that is currently unloaded. If Register fails, the package stays listed as
// not loaded, and the change is announced either way because the old module is already gone.
bool THostPackages::Reload(PackageId Id, QString* Error)
{
    Package* p = Find(Id);
    if (!p)
        return false;
    if (p->Loaded)
        TakeBack(*p, true);
    const bool ok = RunRegister(*p, Error);
    if (OnPackagesChanged)
        OnPackagesChanged();
    return ok;
}

// Announces the change once at the end instead of per package; the entries stay in the list,
// marked as not loaded.
void THostPackages::UnloadAll()
{
    // Last loaded first, as packages may build on earlier ones.
    for (auto it = FPackages.rbegin(); it != FPackages.rend(); ++it)
        if ((*it)->Loaded)
            TakeBack(**it, true);
    if (OnPackagesChanged)
        OnPackagesChanged();
}

} // namespace kelvo::host
