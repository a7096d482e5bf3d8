// The Kelvo IDE host: a user starts it; scripts run one project command with
// --project P --exec "CAPTION", or take pictures with --show and --screenshot.

#include "HostErrors.h"
#include "HostMainWindow.h"
#include "HostOptions.h"
#include "HostScript.h"

#include "toolsapi/ToolsAPI.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("idehost"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kelvo IDE"));
    QApplication::setOrganizationName(QStringLiteral("Kelvo"));
    QApplication::setApplicationVersion(QStringLiteral(KELVO_VERSION));

    using namespace kelvo::host;
    const ParsedCommandLine cl = ParseHostCommandLine(QApplication::arguments().mid(1));
    if (cl.ShowHelp) {
        std::fputs(qPrintable(cl.HelpText), stdout);
        return 0;
    }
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
    window.show();
    if (!errors.isEmpty())
        QTimer::singleShot(0, &window, [errors] { HostErrors::Show(errors.join(QLatin1Char('\n'))); });
    StartHostScript(window, o); // --show, --screenshot
    return app.exec();
}
