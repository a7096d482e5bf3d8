#pragma once
// The host's side of the tools interface: BorlandIDEServices with its project
// manager service, the wizards and menu item creators the packages registered,
// their desktop form classes, and the record of which package owns what.

#include "toolsapi/DeskUtil.h"
#include "toolsapi/ToolsAPI.h"

#include <QString>

#include <functional>
#include <vector>

namespace kelvo::host {

// 0 means "no package" (the host itself).
using PackageId = int;

struct RegisteredWizard {
    ComPtr<IOTAWizard> Wizard;
    PackageId Package = 0;
};

struct RegisteredCreator {
    int Index = 0;
    ComPtr<IOTAProjectMenuItemCreatorNotifier> Creator;
    PackageId Package = 0;
};

struct RegisteredFormClass {
    TDockableFormClass FormClass;
    QString Name;
    QString InstanceName;
    PackageId Package = 0;
};

struct RegisteredField {
    QString FieldName;
    void* Address = nullptr;
    PackageId Package = 0;
};

class THostServices : public TInterfacedObject, public IBorlandIDEServices, public IOTAProjectManager {
public:
    THostServices();
    ~THostServices() override;

    bool QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaces<IBorlandIDEServices, IOTAProjectManager, IInterface>(this, iid, obj);
    }

    // Makes this object the process's BorlandIDEServices and routes the
    // toolsapi registration calls here; Uninstall undoes it.
    void Install();
    void Uninstall();

    // IOTAProjectManager
    int AddMenuItemCreatorNotifier(IOTAProjectMenuItemCreatorNotifier* Notifier) override;
    void RemoveMenuItemCreatorNotifier(int Index) override;

    void AddWizard(IOTAWizard* Wizard);
    const std::vector<RegisteredWizard>& Wizards() const { return FWizards; }
    const std::vector<RegisteredCreator>& Creators() const { return FCreators; }
    const std::vector<RegisteredFormClass>& FormClasses() const { return FFormClasses; }
    const std::vector<RegisteredField>& Fields() const { return FFields; }

    void AddFormClass(const TDockableFormClass& FormClass, const QString& Name, const QString& InstanceName);
    void AddField(const QString& FieldName, void* Address);
    void RemoveField(void* Address);
    // The form the plugin's variable registered under FieldName holds.
    TDockableForm* FieldForm(const QString& FieldName) const;
    void SetFieldForm(const QString& FieldName, TDockableForm* Form);

    // The package whose code runs now: registrations and new forms are put
    // down to it.
    PackageId CurrentPackage() const { return FCurrentPackage; }
    class PackageScope {
    public:
        PackageScope(THostServices& s, PackageId p)
            : FServices(s)
            , FPrevious(s.FCurrentPackage)
        {
            s.FCurrentPackage = p;
        }
        ~PackageScope() { FServices.FCurrentPackage = FPrevious; }
        PackageScope(const PackageScope&) = delete;
        PackageScope& operator=(const PackageScope&) = delete;

    private:
        THostServices& FServices;
        PackageId FPrevious;
    };
    // Which package registered a creator (0 when unknown).
    PackageId PackageOfCreator(IOTAProjectMenuItemCreatorNotifier* Creator) const;

    // Unload steps. Each returns what it took out, so the caller can run the
    // objects' last calls before they are released.
    std::vector<ComPtr<IOTAWizard>> TakeWizards(PackageId Package);
    std::vector<ComPtr<IOTAProjectMenuItemCreatorNotifier>> TakeCreators(PackageId Package);
    void DropDesktopRegistrations(PackageId Package);

    // Raised after wizards were added or removed.
    std::function<void()> OnWizardsChanged;
    // Raised after a form class was registered (for desktop restore).
    std::function<void(const RegisteredFormClass&)> OnFormClassRegistered;

private:
    std::vector<RegisteredWizard> FWizards;
    std::vector<RegisteredCreator> FCreators;
    std::vector<RegisteredFormClass> FFormClasses;
    std::vector<RegisteredField> FFields;
    int FNextCreatorIndex = 0;
    PackageId FCurrentPackage = 0;
};

} // namespace kelvo::host
