/*
 * Records the wizards, menu item creators, form classes and fields that packages register, each
 * marked with the package current at that moment. Install points the toolsapi globals and handlers
 * at one object, and the registration calls then end up in its Add and Remove methods. The mark
 * comes from FCurrentPackage, so package code has to run inside a PackageScope for its
 * registrations to be put down to it. On unload, the Take and Drop methods pick out a package's
 * entries by that mark.
 */
#include "HostServices.h"

#include <algorithm>

namespace kelvo::host {

namespace {
// The thunks get no object argument and find their target here. While it is null they ignore the
// call.
THostServices* g_installed = nullptr;

void registerWizardThunk(IOTAWizard* wizard)
{
    if (g_installed)
        g_installed->AddWizard(wizard);
}

void registerFieldThunk(const QString& name, void* address)
{
    if (g_installed)
        g_installed->AddField(name, address);
}

void unregisterFieldThunk(void* address)
{
    if (g_installed)
        g_installed->RemoveField(address);
}
} // namespace

THostServices::THostServices() = default;

THostServices::~THostServices()
{
    // If another object has been installed since, the globals belong to that one and must stay.
    if (g_installed == this)
        Uninstall();
}

void THostServices::Install()
{
    g_installed = this;
    BorlandIDEServices = this;
    SetRegisterPackageWizardHandler(&registerWizardThunk);
    // This handler captures the object itself instead of going through g_installed, so it has to
    // be replaced or cleared before the object goes.
    SetRegisterDesktopFormClassHandler(
        [this](const TDockableFormClass& c, const QString& n, const QString& i) { AddFormClass(c, n, i); });
    RegisterFieldAddress = &registerFieldThunk;
    UnregisterFieldAddress = &unregisterFieldThunk;
}

void THostServices::Uninstall()
{
    // An object that is not the installed one must not clear another's hooks.
    if (g_installed != this)
        return;
    g_installed = nullptr;
    BorlandIDEServices = nullptr;
    SetRegisterPackageWizardHandler(nullptr);
    SetRegisterDesktopFormClassHandler(nullptr);
    RegisterFieldAddress = nullptr;
    UnregisterFieldAddress = nullptr;
}

int THostServices::AddMenuItemCreatorNotifier(IOTAProjectMenuItemCreatorNotifier* Notifier)
{
    // Valid indexes start at 0, so -1 cannot be mistaken for one.
    if (!Notifier)
        return -1;
    // Indexes are never reused: a package that removes a stale index must
    // not take out another package's creator.
    const int index = FNextCreatorIndex++;
    FCreators.push_back({ index, ComPtr<IOTAProjectMenuItemCreatorNotifier>(Notifier), FCurrentPackage });
    return index;
}

void THostServices::RemoveMenuItemCreatorNotifier(int Index)
{
    auto it = std::find_if(
        FCreators.begin(), FCreators.end(), [&](const RegisteredCreator& c) { return c.Index == Index; });
    // An unknown or already removed index is ignored.
    if (it == FCreators.end())
        return;
    // Release after the entry is gone, so a creator's destructor that calls
    // back into the service sees a consistent list.
    ComPtr<IOTAProjectMenuItemCreatorNotifier> keep = it->Creator;
    FCreators.erase(it);
}

void THostServices::AddWizard(IOTAWizard* Wizard)
{
    if (!Wizard)
        return;
    // There is no check for duplicates: a wizard added twice is listed twice.
    FWizards.push_back({ ComPtr<IOTAWizard>(Wizard), FCurrentPackage });
    if (OnWizardsChanged)
        OnWizardsChanged();
}

void THostServices::AddFormClass(
    const TDockableFormClass& FormClass, const QString& Name, const QString& InstanceName)
{
    // A second registration of the same name replaces the first.
    std::erase_if(FFormClasses, [&](const RegisteredFormClass& c) { return c.Name == Name; });
    FFormClasses.push_back({ FormClass, Name, InstanceName, FCurrentPackage });
    // The callback gets a reference into the vector, valid until the list next changes.
    if (OnFormClassRegistered)
        OnFormClassRegistered(FFormClasses.back());
}

void THostServices::AddField(const QString& FieldName, void* Address)
{
    if (!Address)
        return;
    // Either match drops the old entry, which keeps both names and addresses unique. With A at p1
    // and B at p2, adding A at p2 removes both and leaves one entry.
    std::erase_if(
        FFields, [&](const RegisteredField& f) { return f.Address == Address || f.FieldName == FieldName; });
    FFields.push_back({ FieldName, Address, FCurrentPackage });
}

void THostServices::RemoveField(void* Address)
{
    std::erase_if(FFields, [&](const RegisteredField& f) { return f.Address == Address; });
}

TDockableForm* THostServices::FieldForm(const QString& FieldName) const
{
    // Address points to the plugin's form variable, not to a form. Reading through it gives the
    // variable's present value, so the variable must still exist.
    for (const RegisteredField& f : FFields)
        if (f.FieldName == FieldName)
            return *static_cast<TDockableForm**>(f.Address);
    return nullptr;
}

void THostServices::SetFieldForm(const QString& FieldName, TDockableForm* Form)
{
    // Writes straight into the plugin's variable; an unknown name changes nothing.
    for (const RegisteredField& f : FFields)
        if (f.FieldName == FieldName)
            *static_cast<TDockableForm**>(f.Address) = Form;
}

PackageId THostServices::PackageOfCreator(IOTAProjectMenuItemCreatorNotifier* Creator) const
{
    for (const RegisteredCreator& c : FCreators)
        if (c.Creator.get() == Creator)
            return c.Package;
    return 0;
}

std::vector<ComPtr<IOTAWizard>> THostServices::TakeWizards(PackageId Package)
{
    std::vector<ComPtr<IOTAWizard>> taken;
    for (auto it = FWizards.begin(); it != FWizards.end();) {
        if (it->Package == Package) {
            // The copy is made before the erase, so the list does not give up the last reference
            // and the wizard lives on in the result.
            taken.push_back(it->Wizard);
            it = FWizards.erase(it);
        } else {
            ++it;
        }
    }
    // Raised once, after the loop, so a listener that reads or changes the list does not disturb
    // the iteration.
    if (!taken.empty() && OnWizardsChanged)
        OnWizardsChanged();
    return taken;
}

std::vector<ComPtr<IOTAProjectMenuItemCreatorNotifier>> THostServices::TakeCreators(PackageId Package)
{
    std::vector<ComPtr<IOTAProjectMenuItemCreatorNotifier>> taken;
    for (auto it = FCreators.begin(); it != FCreators.end();) {
        if (it->Package == Package) {
            // As with wizards, the reference moves to the caller, who decides when the creator is
            // released.
            taken.push_back(it->Creator);
            it = FCreators.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

void THostServices::DropDesktopRegistrations(PackageId Package)
{
    // Form classes and field addresses refer to things in the package, so they are forgotten
    // without being called or written to.
    std::erase_if(FFormClasses, [&](const RegisteredFormClass& c) { return c.Package == Package; });
    std::erase_if(FFields, [&](const RegisteredField& f) { return f.Package == Package; });
}

} // namespace kelvo::host
