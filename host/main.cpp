// The Kelvo IDE host: a user starts it; scripts run one project command with
// --project P --exec "CAPTION", or take pictures with --show and --screenshot.

#include "HostErrors.h"
#include "HostIcon.h"
#include "HostMainWindow.h"
#include "HostOptions.h"
#include "HostScript.h"

#include "classlib/Translations.h"
#include "toolsapi/ToolsAPI.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The language comes from the command line, so it is read before the texts
// are made; the add-ins load their own catalogues for the same language.
void LoadCatalogues(const QStringList& Arguments)
{
    kelvo::SetLanguage(kelvo::host::ParseHostCommandLine(Arguments).Options.Language);
    kelvo::LoadQtCatalogue();
    kelvo::LoadCatalogue(QStringLiteral("kelvo"));
}

// Options Qt takes for itself, with a value or without; "-x" and "--x" alike.
bool IsQtOption(const QString& Arg, bool& TakesValue)
{
    static const QStringList WithValue { "platform", "platformpluginpath", "platformtheme", "plugin",
        "qwindowgeometry", "qwindowicon", "qwindowtitle", "style", "stylesheet", "session", "display",
        "geometry", "font", "fn", "background", "bg", "foreground", "fg", "button", "btn", "name", "title",
        "visual", "ncols", "cmap" };
    static const QStringList Flags { "reverse", "widgetcount", "nograb", "dograb", "sync", "testability" };
    if (!Arg.startsWith(QLatin1Char('-')))
        return false;
    QString Name = Arg.mid(Arg.startsWith(QLatin1String("--")) ? 2 : 1);
    if (Name.startsWith(QLatin1String("qmljsdebugger=")))
        return TakesValue = false, true;
    const qsizetype Eq = Name.indexOf(QLatin1Char('='));
    if (Eq >= 0 && WithValue.contains(Name.left(Eq)))
        return TakesValue = false, true;
    TakesValue = WithValue.contains(Name);
    return TakesValue || Flags.contains(Name);
}

// --help, --version and a bad command line answer without a display,
// before Qt needs one.
int AnswerWithoutWindow(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        bool takesValue = false;
        if (IsQtOption(a, takesValue)) {
            i += takesValue ? 1 : 0;
            continue;
        }
        args << a;
    }
    // Most runs need none of this: only a bad command line, --help and
    // --version answer here, with an application object without a window
    // for the catalogues, named so that the help shows the program's name.
    const kelvo::host::ParsedCommandLine first = kelvo::host::ParseHostCommandLine(args);
    if (first.Ok && !first.ShowHelp && !first.ShowVersion)
        return -1;
    char name[] = "idehost";
    char* coreArgv[] = { name, nullptr };
    int coreArgc = 1;
    QCoreApplication core(coreArgc, coreArgv);
    LoadCatalogues(args);
    const kelvo::host::ParsedCommandLine cl = kelvo::host::ParseHostCommandLine(args);
    if (!cl.Ok) {
        std::fprintf(stderr, "idehost: %s\n%s", qPrintable(cl.Error), qPrintable(cl.HelpText));
        return 2;
    }
    if (cl.ShowHelp) {
        std::fputs(qPrintable(cl.HelpText), stdout);
        return 0;
    }
    if (cl.ShowVersion) {
        std::printf("idehost (Kelvo IDE) %s\n", KELVO_VERSION);
        return 0;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (const int status = AnswerWithoutWindow(argc, argv); status >= 0)
        return status;
    // A scripted run shows nothing: without a display it needs none.
    const bool scripted
        = std::any_of(argv + 1, argv + argc, [](const char* a) { return std::strcmp(a, "--exec") == 0; });
    if (scripted && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("idehost"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kelvo IDE"));
    QApplication::setOrganizationName(QStringLiteral("Kelvo"));
    QApplication::setApplicationVersion(QStringLiteral(KELVO_VERSION));
    // Ties the windows to the installed desktop entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral(KELVO_APP_ID));
    QIcon icon = QIcon::fromTheme(QStringLiteral(KELVO_APP_ID));
    if (icon.isNull()) {
        std::map<int, QString> files;
        for (const int size : { 16, 24, 32, 48, 64, 128, 256 })
            files[size] = QStringLiteral(":/kelvo/icons/%1.png").arg(size);
        icon = kelvo::host::LazyFileIcon(std::move(files));
    }
    QApplication::setWindowIcon(icon);

    using namespace kelvo::host;
    LoadCatalogues(QApplication::arguments().mid(1));
    const ParsedCommandLine cl = ParseHostCommandLine(QApplication::arguments().mid(1));
    if (!cl.Ok) {
        std::fprintf(stderr, "idehost: %s\n%s", qPrintable(cl.Error), qPrintable(cl.HelpText));
        return 2;
    }
    const HostOptions& o = cl.Options;
    if (o.IsAutomation()) {
        HostErrors::SetOutput(ErrorOutput::StandardError);
        SetUnattended(true);
    }

    THostMainWindow window(o);
    if (o.IsAutomation()) {
        window.Start();
        const int status = window.RunProjectCommand(o.ExecProject, o.ExecCaption);
        window.Shutdown();
        return status;
    }
    // Load errors are shown once the window is up, not before it appears.
    const QStringList errors = window.Start(false);
    // Windows a command left open do not keep the host running.
    QObject::connect(&window, &THostMainWindow::Closed, &app, &QCoreApplication::quit);
    window.show();
    if (!errors.isEmpty())
        QTimer::singleShot(0, &window, [errors] { HostErrors::Show(errors.join(QLatin1Char('\n'))); });
    StartHostScript(window, o); // --show, --screenshot
    return app.exec();
}
