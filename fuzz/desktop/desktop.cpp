// Any bytes as the host's saved desktop file: read, then the main window
// and two registered dockable forms restored from it the way the host does
// at start-up. Whatever the file says, every window it places is within
// reach: its corner on a screen, and no larger than that screen.

#include "FuzzApplication.h"
#include "HostDesktop.h"
#include "HostDockSite.h"
#include "HostServices.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QScreen>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kelvo::host;

namespace {

// A file of this process's own (the replay runs beside other processes).
QString FileName()
{
    static const QString name = QDir::temp().filePath(
        QStringLiteral("fuzz_desktop.%1.ini").arg(QCoreApplication::applicationPid()));
    return name;
}

void CheckReachable(const char* what, const QRect& r)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The whole window fits on the screen its corner is on (the window
    // system may still move it by its frame).
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect room = s->availableGeometry();
        if (room.contains(r.topLeft()) && r.width() <= room.width() && r.height() <= room.height())
            return;
    }
    std::fprintf(stderr, "%s at %d,%d %dx%d is not on a screen (%d,%d %dx%d)\n", what, r.x(), r.y(),
        r.width(), r.height(), screen.x(), screen.y(), screen.width(), screen.height());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FuzzApplication();
    {
        QFile out(FileName());
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        out.write(reinterpret_cast<const char*>(Data), qint64(Size));
    }
    QMainWindow window;
    window.resize(640, 480);
    THostServices services;
    auto* docks = new THostDockSite(&window, services);
    docks->Install();
    TDockableForm* editor = nullptr;
    TDockableForm* messages = nullptr;
    services.AddField(QStringLiteral("Editor"), &editor);
    services.AddField(QStringLiteral("Messages"), &messages);
    const auto plainForm = [](QWidget* Owner) -> TDockableForm* { return new TDockableForm(Owner); };

    THostDesktop desktop(&window, services, *docks);
    desktop.Load(FileName());
    QFile::remove(FileName());
    for (const QString& name : { QStringLiteral("Editor"), QStringLiteral("Messages") }) {
        RegisteredFormClass formClass { { QStringLiteral("TDockableForm"), plainForm }, name, name, 0 };
        TDockableForm* form = desktop.RestoreForm(formClass);
        if (!form)
            continue;
        const TDockState state = docks->GetDockState(form);
        if (state.Floating)
            CheckReachable("a floating form", state.FloatingGeometry);
    }
    desktop.RestoreMainWindow();
    // What the host does after restoring: windows saved on other screens
    // or at another scale factor are fitted to this one.
    FitWindowToScreen(&window);
    docks->FitFloatingToScreen();
    // A maximized or full-screen window fills its screen when shown.
    if (!(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        CheckReachable("the main window", window.geometry());

    delete editor;
    delete messages;
    docks->Uninstall();
    delete docks;
    return 0;
}
