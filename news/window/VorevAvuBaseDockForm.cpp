/*
 * Gives dockable forms the name and settings the host's desktop knows them by, then registers and
 * shows them. Both constructors reach InitDesktopSettings, the public one by delegation.
 * RegisterDockableForm reads the form's name, so the form must be fully constructed first.
 */
#include "VorevAvuBaseDockForm.h"

#include "classlib/Graphics.h"

TVorevAvuBaseDockableForm::TVorevAvuBaseDockableForm(QWidget* Owner)
    : TVorevAvuBaseDockableForm(Owner, QStringLiteral("VorevAvuBaseDockableForm"))
{
    SetCaption(tr("What's New Base Dock Form"));
    TFont F;
    F.SetName(QStringLiteral("MS Sans Serif"));
    F.SetSize(8);
    setFont(F.ToQFont());
    resize(401, 236);
}

TVorevAvuBaseDockableForm::TVorevAvuBaseDockableForm(QWidget* Owner, const QString& Name)
    : TDockableForm(Owner)
{
    InitDesktopSettings(Name);
}

void TVorevAvuBaseDockableForm::InitDesktopSettings(const QString& Name)
{
    SetName(Name);
    SetDeskSection(Name);
    SetAutoSave(true);
    SetSaveStateNecessary(true);
}

TVorevAvuBaseDockableForm::~TVorevAvuBaseDockableForm()
{
    // The host records where the window was before it goes.
    SetSaveStateNecessary(true);
}

void RegisterDockableForm(TDockableForm* Form, void* FormVar, const TDockableFormClass& FormClass)
{
    if (!Form)
        return;
    // This host hook may be absent; the class is registered either way.
    if (RegisterFieldAddress)
        RegisterFieldAddress(Form->Name(), FormVar);
    RegisterDesktopFormClass(FormClass, Form->Name(), Form->Name());
}

void ShowDockableForm(TDockableForm* Form)
{
    if (!Form)
        return;
    // Only a form that is not floating needs ForceShow; both paths end by taking the focus.
    if (Form->GetFloating()) {
        // Shown alone, a floating window may stay behind the main window.
        Form->show();
        FocusWindow(Form);
        return;
    }
    Form->ForceShow();
    FocusWindow(Form);
}
