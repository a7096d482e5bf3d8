#pragma once
// Loading and unloading of plugin modules ("packages").

#include "HostServices.h"

#include <QLibrary>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kelvo::host {

struct Package {
    PackageId Id = 0;
    QString FileName; // absolute path of the module
    QString Name; // shown in the Packages menu
    std::unique_ptr<QLibrary> Library;
    bool Loaded = false;
};

class THostPackages {
public:
    explicit THostPackages(THostServices& Services);
    ~THostPackages();

    // Loads the module and runs its Register. On failure (not loadable, no
    // Register, Register raised) everything it registered is taken back,
    // the module is unloaded, false is returned and Error says why.
    bool Load(const QString& FileName, QString* Error = nullptr);
    // Destroyed and release of its wizards, Finalize, removal of creators it
    // left, then the module is unloaded. Errors of the plugin's calls are
    // shown; the unload goes on.
    bool Unload(PackageId Id);
    bool Reload(PackageId Id, QString* Error = nullptr);
    void UnloadAll();

    // Every module (*.so) in Folder, by name.
    static QStringList PluginFiles(const QString& Folder);
    // Every module of Folders in turn; a module whose file name an earlier
    // folder already gave is skipped, so a development build named in the
    // plugin path replaces the installed one instead of loading beside it.
    static QStringList PluginFiles(const QStringList& Folders);
    // Where packages are found when no folder is named: the folders of
    // EnvironmentPath (KELVO_PLUGIN_PATH, separated by ':') first, then
    // plugins/ beside the binary (the build tree), then the installed
    // folder relative to the binary (<prefix>/lib/kelvo/plugins).
    static QStringList PluginFolders(const QString& ApplicationDir, const QString& EnvironmentPath);
    static QStringList DefaultPluginFolders();

    const std::vector<std::unique_ptr<Package>>& Packages() const { return FPackages; }
    Package* Find(PackageId Id) const;
    Package* FindByFile(const QString& FileName) const;

    // Run before a package's module goes away (the host frees forms the
    // package left behind) and after the set of packages changed.
    std::function<void(PackageId)> OnBeforeModuleUnload;
    std::function<void()> OnPackagesChanged;

private:
    bool RunRegister(Package& p, QString* Error);
    void TakeBack(Package& p, bool RunFinalize);

    THostServices& FServices;
    std::vector<std::unique_ptr<Package>> FPackages;
    PackageId FNextId = 1;
};

} // namespace kelvo::host
