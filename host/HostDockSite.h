#pragma once
// Keeps every dockable form in a dock widget of the main window, docked or
// floating, and keeps the dock's visibility in step with the form's.

#include "HostServices.h"
#include "toolsapi/DockForm.h"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <map>
#include <vector>

class QDockWidget;
class QMainWindow;

namespace kelvo::host {

// Geometry within the available area of the screen it is mostly on (the
// primary one when none): no larger than that area, moved into it, the
// window's frame (Frame, around Geometry) included. At a large scale factor
// a saved or designed size can exceed the screen.
QRect FitToScreen(const QRect& Geometry, const QMargins& Frame = {});
// Fits a top-level window, with the frame it has now.
void FitWindowToScreen(QWidget* Window);

class THostDockSite : public QObject, public IDockFormHost {
    Q_OBJECT
public:
    THostDockSite(QMainWindow* Window, THostServices& Services);
    ~THostDockSite() override;

    void Install();
    void Uninstall();

    void FormCreated(TDockableForm* Form) override;
    void FormDestroying(TDockableForm* Form) override;
    void ShowForm(TDockableForm* Form) override;
    TDockState GetDockState(const TDockableForm* Form) const override;
    void SetDockState(TDockableForm* Form, const TDockState& State) override;

    QDockWidget* DockOf(const TDockableForm* Form) const;
    // Fits every floating dock to its screen (after a desktop was restored)
    // and keeps it in front of the main window: one made floating before the
    // main window had a window of its own has no owner the window manager
    // knows of, and goes behind it at the first click.
    void FitFloatingToScreen();
    std::vector<TDockableForm*> Forms() const;
    // Deletes the forms created by a package's code that are still there.
    int DeleteFormsOf(PackageId Package);

    // A form that wants its state written before it goes (SaveStateNecessary).
    std::function<void(TDockableForm*)> OnFormStateToSave;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct Entry {
        QPointer<QDockWidget> Dock;
        PackageId Package = 0;
        QRect LastFloatingGeometry;
        bool Sized = false; // the dock has been given the form's size once
        // Shown floating before the main window was: the window manager
        // took it as a window of its own.
        bool ShownBeforeOwner = false;
    };
    void ResizeDocked(QDockWidget* Dock, QSize Size);
    void PlaceNewDock(QDockWidget* Dock);

    QMainWindow* FWindow;
    THostServices& FServices;
    std::map<const TDockableForm*, Entry> FForms;
    bool FInstalled = false;
};

} // namespace kelvo::host
