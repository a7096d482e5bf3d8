/*
 * Passes form class registrations on to a handler the host installs, and brings a window forward
 * together with the dock that contains it.
 */
#include "toolsapi/DeskUtil.h"

#include <QDockWidget>

void (*RegisterFieldAddress)(const QString& FieldName, void* FieldAddress) = nullptr;
void (*UnregisterFieldAddress)(void* FieldAddress) = nullptr;

namespace {
// A function-local static is built on first use, so the handler exists even if a static
// initialiser elsewhere registers a form.
TRegisterDesktopFormClassHandler& desktopHandler()
{
    static TRegisterDesktopFormClassHandler handler;
    return handler;
}
} // namespace

void RegisterDesktopFormClass(
    const TDockableFormClass& FormClass, const QString& Name, const QString& InstanceName)
{
    // Without a handler the registration is dropped, not queued.
    if (desktopHandler())
        desktopHandler()(FormClass, Name, InstanceName);
}

void SetRegisterDesktopFormClassHandler(TRegisterDesktopFormClassHandler Handler)
{
    desktopHandler() = std::move(Handler);
}

void FocusWindow(QWidget* Window)
{
    if (!Window)
        return;
    // A dock tabbed behind another one comes to the front with raise().
    for (QWidget* w = Window->parentWidget(); w; w = w->parentWidget()) {
        if (auto* dock = qobject_cast<QDockWidget*>(w)) {
            // Only the nearest enclosing dock is raised.
            dock->raise();
            break;
        }
    }
    Window->window()->raise();
    Window->window()->activateWindow();
    Window->setFocus(Qt::OtherFocusReason);
}
