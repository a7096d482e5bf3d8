#pragma once
// Desktop routines: registering dockable forms so the host can restore them
// with its saved desktop, and focusing a window.

#include "toolsapi/DockForm.h"
#include "toolsapi/ToolsAPIGlobal.h"

#include <QString>

#include <functional>

// A form class the host can create when it restores its desktop.
struct TDockableFormClass {
    QString ClassName;
    std::function<TDockableForm*(QWidget* Owner)> Create;
};

template <class T> TDockableFormClass FormClassOf()
{
    return { QString::fromLatin1(T::staticMetaObject.className()),
        [](QWidget* owner) -> TDockableForm* { return new T(owner); } };
}

// Name is the desktop name of the form (its component name); InstanceName
// the name of the one instance. The host drops the registration when the
// registering package unloads.
TOOLSAPI_EXPORT void RegisterDesktopFormClass(
    const TDockableFormClass& FormClass, const QString& Name, const QString& InstanceName);

// Optional routines (null when the host does not offer them). FieldAddress is
// the address of the plugin's variable that holds its one form, a pointer to
// a class derived from TDockableForm (first base); the host reads it to find
// the form and writes it when it creates the form for its desktop.
extern TOOLSAPI_EXPORT void (*RegisterFieldAddress)(const QString& FieldName, void* FieldAddress);
extern TOOLSAPI_EXPORT void (*UnregisterFieldAddress)(void* FieldAddress);

// Brings the window forward (its dock tab too) and gives it the focus.
TOOLSAPI_EXPORT void FocusWindow(QWidget* Window);

// The host's side of RegisterDesktopFormClass.
using TRegisterDesktopFormClassHandler = std::function<void(
    const TDockableFormClass& FormClass, const QString& Name, const QString& InstanceName)>;
TOOLSAPI_EXPORT void SetRegisterDesktopFormClassHandler(TRegisterDesktopFormClassHandler Handler);
