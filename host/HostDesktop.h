#pragma once
// The saved desktop: which registered dockable forms were shown, where, and
// docked or floating, plus the main window's own place. Kept in an INI file
// (one section per form, named by its DeskSection).

#include "HostDockSite.h"
#include "HostServices.h"
#include "toolsapi/DockForm.h"

#include <QByteArray>
#include <QMap>
#include <QString>

class QMainWindow;

namespace kelvo::host {

class THostDesktop {
public:
    THostDesktop(QMainWindow* Window, THostServices& Services, THostDockSite& Docks);

    // $XDG_CONFIG_HOME/kelvo/desktop.ini
    static QString DefaultFileName();

    bool Load(const QString& FileName);
    bool Save(const QString& FileName);

    // Writes the state of every form with a DeskSection and AutoSave into
    // its section (forms not loaded now keep what the file had).
    void CaptureForms();
    void CaptureForm(TDockableForm* Form);
    // Shows the form of a registered class when the desktop had it visible:
    // the form in its variable, one with the instance name, or a new one.
    TDockableForm* RestoreForm(const RegisteredFormClass& FormClass);
    // Applies the main window's saved geometry and dock layout.
    void RestoreMainWindow();

    const QMap<QString, TDesktopSection>& Sections() const { return FSections; }

private:
    TDockableForm* ExistingForm(const RegisteredFormClass& FormClass) const;

    QMainWindow* FWindow;
    THostServices& FServices;
    THostDockSite& FDocks;
    QMap<QString, TDesktopSection> FSections;
    QByteArray FWindowGeometry;
    QByteArray FWindowState;
};

} // namespace kelvo::host
