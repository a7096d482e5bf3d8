/*
 * Connects dockable forms to the one installed host and turns their placement into desktop section
 * text and back. Forms announce themselves to the host on construction and destruction, and
 * placement changes read a TDockState from it, edit that and hand it back whole. Without a host,
 * the load and save methods work on the widget itself, while SetFloating and DockTo do nothing.
 */
#include "toolsapi/DockForm.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
// Shared by all forms and not owned. The host must stay alive while installed, since even form
// destructors call it.
IDockFormHost* g_dockHost = nullptr;

const char* areaName(Qt::DockWidgetArea a)
{
    switch (a) {
    case Qt::LeftDockWidgetArea:
        return "Left";
    case Qt::TopDockWidgetArea:
        return "Top";
    case Qt::BottomDockWidgetArea:
        return "Bottom";
    default:
        return "Right";
    }
}

// Exact, case-sensitive match. Unknown text gives the right area, the same fallback areaName uses.
Qt::DockWidgetArea areaFromName(const QString& s)
{
    if (s == QLatin1String("Left"))
        return Qt::LeftDockWidgetArea;
    if (s == QLatin1String("Top"))
        return Qt::TopDockWidgetArea;
    if (s == QLatin1String("Bottom"))
        return Qt::BottomDockWidgetArea;
    return Qt::RightDockWidgetArea;
}
} // namespace

QString TDesktopSection::ReadString(const QString& Key, const QString& Default) const
{
    return FValues.value(Key, Default);
}

int TDesktopSection::ReadInteger(const QString& Key, int Default) const
{
    bool ok = false;
    // A missing key reads as an empty string, which fails to convert just as "12px" does, so both
    // give Default; " 42 " gives 42.
    const int v = FValues.value(Key).trimmed().toInt(&ok);
    return ok ? v : Default;
}

bool TDesktopSection::ReadBool(const QString& Key, bool Default) const
{
    // Integers as written by WriteBool; any non-zero number is true.
    return FValues.contains(Key) ? ReadInteger(Key, Default ? 1 : 0) != 0 : Default;
}

TDockableForm::TDockableForm(QWidget* Owner)
    : QWidget(Owner)
{
    // The derived constructor has not run yet, so virtual calls the host makes from here reach
    // this class's versions.
    if (g_dockHost)
        g_dockHost->FormCreated(this);
}

TDockableForm::~TDockableForm()
{
    if (g_dockHost)
        g_dockHost->FormDestroying(this);
}

void TDockableForm::ForceShow()
{
    if (g_dockHost) {
        g_dockHost->ShowForm(this);
        return;
    }
    show();
    raise();
}

bool TDockableForm::GetFloating() const
{
    return g_dockHost ? g_dockHost->GetDockState(this).Floating : true;
}

void TDockableForm::SetFloating(bool Value)
{
    if (!g_dockHost)
        return;
    TDockState st = g_dockHost->GetDockState(this);
    // Skips the host call when nothing would change. DockTo has no such check and always applies
    // its state.
    if (st.Floating == Value)
        return;
    st.Floating = Value;
    g_dockHost->SetDockState(this, st);
}

void TDockableForm::DockTo(Qt::DockWidgetArea Area)
{
    if (!g_dockHost)
        return;
    TDockState st = g_dockHost->GetDockState(this);
    st.Floating = false;
    st.Area = Area;
    g_dockHost->SetDockState(this, st);
}

void TDockableForm::LoadWindowState(const TDesktopSection& Desktop)
{
    // Starts from the current state so that keys absent from the section leave their settings as
    // they are.
    TDockState st;
    if (g_dockHost) {
        st = g_dockHost->GetDockState(this);
    } else {
        st.Visible = isVisible();
        st.Floating = true;
    }
    st.Visible = Desktop.ReadBool(QStringLiteral("Visible"), st.Visible);
    st.Floating = Desktop.ReadBool(QStringLiteral("Floating"), st.Floating);
    if (Desktop.ValueExists(QStringLiteral("DockArea")))
        st.Area = areaFromName(Desktop.ReadString(QStringLiteral("DockArea")));
    const QRect g(Desktop.ReadInteger(QStringLiteral("Left"), 0),
        Desktop.ReadInteger(QStringLiteral("Top"), 0), Desktop.ReadInteger(QStringLiteral("Width"), 0),
        Desktop.ReadInteger(QStringLiteral("Height"), 0));
    // A window saved on a screen that is gone would be out of reach.
    if (g.width() > 0 && g.height() > 0) {
        // Only the centre is tested. With one 1920 x 1080 screen at the origin, a 400 x 300 window
        // saved at (3000, 100) has its centre near (3199, 249), finds no screen and moves to (0,
        // 0) with its size kept.
        const QScreen* screen = QGuiApplication::screenAt(g.center());
        st.FloatingGeometry = screen ? g : QRect(QPoint(0, 0), g.size());
    }
    const QSize docked(Desktop.ReadInteger(QStringLiteral("DockedWidth"), 0),
        Desktop.ReadInteger(QStringLiteral("DockedHeight"), 0));
    // QSize(0, 0), the result of missing keys, still counts as valid in Qt, so isEmpty() is needed
    // to reject it.
    if (docked.isValid() && !docked.isEmpty())
        st.DockedSize = docked;
    if (g_dockHost) {
        g_dockHost->SetDockState(this, st);
        return;
    }
    // The geometry is set before the window is shown, so it appears in its final place.
    if (st.FloatingGeometry.isValid())
        setGeometry(st.FloatingGeometry);
    setVisible(st.Visible);
}

void TDockableForm::SaveWindowState(TDesktopSection& Desktop)
{
    TDockState st;
    if (g_dockHost) {
        st = g_dockHost->GetDockState(this);
    } else {
        st.Visible = isVisible();
        st.Floating = true;
        st.FloatingGeometry = geometry();
    }
    Desktop.WriteBool(QStringLiteral("Visible"), st.Visible);
    Desktop.WriteBool(QStringLiteral("Floating"), st.Floating);
    Desktop.WriteString(QStringLiteral("DockArea"), QString::fromLatin1(areaName(st.Area)));
    // A default QRect is invalid, so an unknown geometry writes no keys and leaves older ones in
    // the section untouched.
    if (st.FloatingGeometry.isValid()) {
        Desktop.WriteInteger(QStringLiteral("Left"), st.FloatingGeometry.left());
        Desktop.WriteInteger(QStringLiteral("Top"), st.FloatingGeometry.top());
        Desktop.WriteInteger(QStringLiteral("Width"), st.FloatingGeometry.width());
        Desktop.WriteInteger(QStringLiteral("Height"), st.FloatingGeometry.height());
    }
    if (st.DockedSize.isValid()) {
        Desktop.WriteInteger(QStringLiteral("DockedWidth"), st.DockedSize.width());
        Desktop.WriteInteger(QStringLiteral("DockedHeight"), st.DockedSize.height());
    }
}

void TDockableForm::DoEndDock(bool Floating)
{
    // Calling an empty std::function would throw. An override that skips this base method also
    // silences OnEndDock.
    if (OnEndDock)
        OnEndDock(this, Floating);
}

void TDockableForm::SetDockHost(IDockFormHost* Host)
{
    // Forms that already exist are not announced to the new host.
    g_dockHost = Host;
}

IDockFormHost* TDockableForm::DockHost()
{
    return g_dockHost;
}
