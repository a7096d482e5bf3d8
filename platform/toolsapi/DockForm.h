#pragma once
// The host's dockable form: a widget the host keeps in a dock widget of its
// main window, docked or floating, and whose place it saves with its desktop.

#include "classlib/Classes.h"
#include "toolsapi/ToolsAPIGlobal.h"

#include <QMap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class TDockableForm;

// One section of the host's desktop file: keys with text values.
class TOOLSAPI_EXPORT TDesktopSection {
public:
    QString ReadString(const QString& Key, const QString& Default = {}) const;
    int ReadInteger(const QString& Key, int Default) const;
    bool ReadBool(const QString& Key, bool Default) const;
    void WriteString(const QString& Key, const QString& Value) { FValues.insert(Key, Value); }
    void WriteInteger(const QString& Key, int Value) { FValues.insert(Key, QString::number(Value)); }
    void WriteBool(const QString& Key, bool Value)
    {
        FValues.insert(Key, Value ? QStringLiteral("1") : QStringLiteral("0"));
    }
    bool ValueExists(const QString& Key) const { return FValues.contains(Key); }
    bool IsEmpty() const { return FValues.isEmpty(); }
    const QMap<QString, QString>& Values() const { return FValues; }

private:
    QMap<QString, QString> FValues;
};

// Where a dockable form is: what SaveWindowState writes and LoadWindowState
// applies.
struct TDockState {
    bool Visible = false;
    bool Floating = false;
    Qt::DockWidgetArea Area = Qt::RightDockWidgetArea;
    QRect FloatingGeometry; // of the floating window, in screen coordinates
    QSize DockedSize; // of the form while docked
};

// The host's side of dockable forms (installed by the host; without one a
// dockable form is a plain top-level window that counts as floating).
class IDockFormHost {
public:
    // A form was constructed (its own constructor has not run yet).
    virtual void FormCreated(TDockableForm* Form) = 0;
    // The form is being destroyed (still a valid widget).
    virtual void FormDestroying(TDockableForm* Form) = 0;
    virtual void ShowForm(TDockableForm* Form) = 0;
    virtual TDockState GetDockState(const TDockableForm* Form) const = 0;
    virtual void SetDockState(TDockableForm* Form, const TDockState& State) = 0;

protected:
    ~IDockFormHost() = default;
};

class TOOLSAPI_EXPORT TDockableForm : public QWidget, public TObject {
    Q_OBJECT
public:
    // With a host, the form lives in a dock widget of the host's main window
    // (hidden until shown) whatever Owner is; the creator still frees it.
    explicit TDockableForm(QWidget* Owner = nullptr);
    ~TDockableForm() override;

    // The form's component name (also its object name).
    QString Name() const { return objectName(); }
    void SetName(const QString& Value) { setObjectName(Value); }
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& Value) { setWindowTitle(Value); }

    // Settings the host's desktop reads:
    // DeskSection: the section of the desktop file that holds this form's
    //   window state (empty: the form is not saved with the desktop).
    // AutoSave: the form's state is written whenever the desktop is saved.
    // SaveStateNecessary: the form's state has to be written before the
    //   form goes away; set it before destroying a form so the host records
    //   where it was.
    QString DeskSection() const { return FDeskSection; }
    void SetDeskSection(const QString& Value) { FDeskSection = Value; }
    bool AutoSave() const { return FAutoSave; }
    void SetAutoSave(bool Value) { FAutoSave = Value; }
    bool SaveStateNecessary() const { return FSaveStateNecessary; }
    void SetSaveStateNecessary(bool Value) { FSaveStateNecessary = Value; }

    // Shows the form wherever it is (docked or floating) and brings it
    // forward, also when it was hidden or its dock was closed.
    void ForceShow();
    // True when the form is not docked in the host's main window.
    bool GetFloating() const;
    void SetFloating(bool Value);
    // Docks the form into an area of the host's main window.
    void DockTo(Qt::DockWidgetArea Area);

    // Keys written: Visible, Floating, DockArea, Left, Top, Width, Height
    // (floating window), DockedWidth, DockedHeight.
    virtual void LoadWindowState(const TDesktopSection& Desktop);
    virtual void SaveWindowState(TDesktopSection& Desktop);

    // Raised when docking or undocking has ended; Floating tells where the
    // form is now.
    std::function<void(TObject* Sender, bool Floating)> OnEndDock;
    // Called by the host when the form has been docked or undocked.
    virtual void DoEndDock(bool Floating);

    static void SetDockHost(IDockFormHost* Host);
    static IDockFormHost* DockHost();

private:
    QString FDeskSection;
    bool FAutoSave = false;
    bool FSaveStateNecessary = false;
};
