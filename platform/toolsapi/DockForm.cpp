/*
 * Moves a form's place between desktop keys and TDockState, and routes showing, floating and
 * docking through one process-wide host pointer. A change made through the host reads the whole
 * state, alters the fields concerned and hands it all back, so the rest survives. Without a host,
 * a form shows and places itself as a plain widget, and requests to float or dock do nothing.
 */
#include "toolsapi/DockForm.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
// Not owned: nothing here deletes the host. Null means there is none, so each use tests it first.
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
    // Right also stands for a value that is no single area, matching the fallback in areaFromName.
    default:
        return "Right";
    }
}

// The match is exact: "left" in lower case gives the right area.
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

// Places and sizes from a desktop file, within what a window can have
// (so no arithmetic on them overflows).
int readCoordinate(const TDesktopSection& Desktop, const QString& Key)
{
    // Negative values are kept, as a screen left of the primary one has them; a missing key reads
    // as 0.
    return qBound(-QWIDGETSIZE_MAX, Desktop.ReadInteger(Key, 0), QWIDGETSIZE_MAX);
}

int readExtent(const TDesktopSection& Desktop, const QString& Key)
{
    return qBound(0, Desktop.ReadInteger(Key, 0), QWIDGETSIZE_MAX);
}

// A window's place, moved and shrunk so that it is within reach: on the
// screen its centre is on (else at the primary screen's top left) and no
// larger than that screen's free area. A window saved on a screen that is
// gone, or larger than the screen it is on now, could not be reached.
QRect withinReach(QRect g)
{
    const QScreen* screen = QGuiApplication::screenAt(g.center());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
        g.moveTopLeft(QPoint(0, 0));
    }
    if (!screen)
        return g;
    const QRect room = screen->availableGeometry();
    // Shrinking comes before moving: a window wider than the room would give qBound below an upper
    // limit smaller than its lower one.
    g.setSize(g.size().boundedTo(room.size()));
    // With room from 0 to 1919 and a width of 800, the left edge may be at most 1919 - 800 + 1 =
    // 1120.
    g.moveLeft(qBound(room.left(), g.left(), room.right() - g.width() + 1));
    g.moveTop(qBound(room.top(), g.top(), room.bottom() - g.height() + 1));
    return g;
}
} // namespace

QString TDesktopSection::ReadString(const QString& Key, const QString& Default) const
{
    return FValues.value(Key, Default);
}

int TDesktopSection::ReadInteger(const QString& Key, int Default) const
{
    bool ok = false;
    // A missing key yields an empty text, which fails to convert just as "12px" does, so both give
    // Default.
    const int v = FValues.value(Key).trimmed().toInt(&ok);
    return ok ? v : Default;
}

// A key whose text is no number, such as "yes", also gives Default, passed through ReadInteger as
// 1 or 0.
bool TDesktopSection::ReadBool(const QString& Key, bool Default) const
{
    // Integers as written by WriteBool; any non-zero number is true.
    return FValues.contains(Key) ? ReadInteger(Key, Default ? 1 : 0) != 0 : Default;
}

TDockableForm::TDockableForm(QWidget* Owner)
    : QWidget(Owner)
{
    if (g_dockHost)
        g_dockHost->FormCreated(this);
}

TDockableForm::~TDockableForm()
{
    // Derived parts are already gone here, so a virtual call from the host, such as
    // SaveWindowState, reaches this class's version.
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
    // Starts from the present state, so a missing Visible, Floating or DockArea key changes
    // nothing.
    TDockState st;
    if (g_dockHost) {
        st = g_dockHost->GetDockState(this);
    } else {
        st.Visible = isVisible();
        st.Floating = true;
    }
    st.Visible = Desktop.ReadBool(QStringLiteral("Visible"), st.Visible);
    st.Floating = Desktop.ReadBool(QStringLiteral("Floating"), st.Floating);
    // Tested first because areaFromName would turn a missing key into the right area.
    if (Desktop.ValueExists(QStringLiteral("DockArea")))
        st.Area = areaFromName(Desktop.ReadString(QStringLiteral("DockArea")));
    const QRect g(readCoordinate(Desktop, QStringLiteral("Left")),
        readCoordinate(Desktop, QStringLiteral("Top")), readExtent(Desktop, QStringLiteral("Width")),
        readExtent(Desktop, QStringLiteral("Height")));
    // A missing width or height reads as 0, and then the stored position is dropped as well.
    if (g.width() > 0 && g.height() > 0)
        st.FloatingGeometry = withinReach(g);
    const QSize docked(readExtent(Desktop, QStringLiteral("DockedWidth")),
        readExtent(Desktop, QStringLiteral("DockedHeight")));
    if (docked.isValid() && !docked.isEmpty())
        st.DockedSize = docked;
    if (g_dockHost) {
        g_dockHost->SetDockState(this, st);
        return;
    }
    // Placed before it is shown, so the window doesn't appear at its old place first.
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
    // An invalid rectangle writes nothing, so any geometry keys already in the section stay.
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
    // Calling an empty std::function would throw, and a form need not have a handler.
    if (OnEndDock)
        OnEndDock(this, Floating);
}

// Forms that already exist are not announced to the new host; FormCreated is called only from the
// constructor.
void TDockableForm::SetDockHost(IDockFormHost* Host)
{
    g_dockHost = Host;
}

IDockFormHost* TDockableForm::DockHost()
{
    return g_dockHost;
}
