#pragma once
// The dockable-form base of the news window, and the routines that create,
// show and free the one window and register it with the host's desktop.

#include "toolsapi/DeskUtil.h"
#include "toolsapi/DockForm.h"

#include <QString>

class TVorevAvuBaseDockableForm : public TDockableForm {
    Q_OBJECT
public:
    // A plain form of this class ("What's New Base Dock Form", 401 x 236).
    explicit TVorevAvuBaseDockableForm(QWidget* Owner = nullptr);
    ~TVorevAvuBaseDockableForm() override;

protected:
    // For derived forms: Name is the component name the host's desktop
    // knows the form by, set before the desktop settings are made.
    TVorevAvuBaseDockableForm(QWidget* Owner, const QString& Name);

private:
    void InitDesktopSettings(const QString& Name);
};

// Registers the form held in *FormVar with the host desktop: its variable's
// address (when the host offers that) and its class.
void RegisterDockableForm(TDockableForm* Form, void* FormVar, const TDockableFormClass& FormClass);

// Creates a form of class T with no owner into FormVar and registers it.
template <class T> void CreateDockableForm(T*& FormVar)
{
    FormVar = new T(nullptr);
    RegisterDockableForm(FormVar, &FormVar, FormClassOf<T>());
}

// A floating form is shown; a docked one is brought forward and focused.
void ShowDockableForm(TDockableForm* Form);

// Unregisters the variable's address, frees the form and empties the
// variable; an empty variable is left alone.
template <class T> void FreeDockableForm(T*& FormVar)
{
    if (!FormVar)
        return;
    if (UnregisterFieldAddress)
        UnregisterFieldAddress(&FormVar);
    // Emptied first: whatever the destructor runs must not find the form.
    T* Form = FormVar;
    FormVar = nullptr;
    delete Form;
}
