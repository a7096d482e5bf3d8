/*
 * Turns the host's command line into a ParsedCommandLine: the options to start with or the reason
 * the line is refused, and the help text in either case. The parser is told the options, the help
 * text is built from them, the arguments are parsed, and last the values are copied out and
 * checked against each other. Nothing is printed and the process is not ended here; the caller
 * acts on Ok, ShowHelp and ShowVersion.
 */
#include "HostOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace kelvo::host {

namespace {

// What the options above cannot say: where things are found and kept.
constexpr const char kHelpEpilogue[] = QT_TRANSLATE_NOOP("HostOptions", R"(
Plugin folders (without --plugin-dir or --no-plugins), in this order:
  each folder of $KELVO_PLUGIN_PATH (separated by ':'), for development;
  plugins/ beside the idehost binary (the build tree);
  ../lib/kelvo/plugins from the idehost binary (an installed host).
  A module whose file name an earlier folder gave is not loaded again.

Files:
  $XDG_CONFIG_HOME/kelvo/desktop.ini   the saved desktop (windows and docks)
  $XDG_CONFIG_HOME/kelvo/registry/     the add-ins' settings
  ($XDG_CONFIG_HOME is ~/.config when unset.)

Qt's own options are taken too, such as -platform offscreen.

Exit status: 0 when done; with --exec, 1 when the command failed and 2 when
it could not be run; with --screenshot, 1 when an error was reported or the
work did not end in time and 2 when the --show entry could not be run; 2 for
a bad command line.
)");

} // namespace

// The result is decided in a fixed order: a parse error beats --help, --help beats --version, and
// only then are the other values checked. So --help with an unknown option is refused, while
// --help with an incomplete --exec shows the help.
ParsedCommandLine ParseHostCommandLine(const QStringList& Arguments)
{
    ParsedCommandLine r;
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "HostOptions", "The Kelvo IDE host: loads the add-in packages and opens projects."));
    const QCommandLineOption help({ QStringLiteral("h"), QStringLiteral("help") },
        QCoreApplication::translate("HostOptions", "Shows this help."));
    const QCommandLineOption version({ QStringLiteral("v"), QStringLiteral("version") },
        QCoreApplication::translate("HostOptions", "Shows the version."));
    const QCommandLineOption package(QStringLiteral("package"),
        QCoreApplication::translate(
            "HostOptions", "Loads the package (plugin module) at PATH; may be repeated."),
        QStringLiteral("PATH"));
    const QCommandLineOption noPlugins(QStringLiteral("no-plugins"),
        QCoreApplication::translate("HostOptions", "Does not load the packages of the plugin folder."));
    const QCommandLineOption pluginDir(QStringLiteral("plugin-dir"),
        QCoreApplication::translate("HostOptions", "Loads the packages of DIR instead of the plugin folder."),
        QStringLiteral("DIR"));
    const QCommandLineOption project(QStringLiteral("project"),
        QCoreApplication::translate("HostOptions", "The project a command given with --exec runs on."),
        QStringLiteral("P"));
    const QCommandLineOption exec(QStringLiteral("exec"),
        QCoreApplication::translate("HostOptions",
            "Runs the context-menu command CAPTION of the project given with --project, then exits "
            "(status 0: done, 1: the command failed, 2: it could not be run)."),
        QStringLiteral("CAPTION"));
    const QCommandLineOption noDesktop(QStringLiteral("no-desktop"),
        QCoreApplication::translate("HostOptions", "Neither restores nor saves the desktop."));
    const QCommandLineOption desktop(QStringLiteral("desktop"),
        QCoreApplication::translate("HostOptions", "Keeps the desktop in FILE."), QStringLiteral("FILE"));
    const QCommandLineOption show(QStringLiteral("show"),
        QCoreApplication::translate("HostOptions",
            "Runs the wizard menu entry TEXT (or the wizard with that ID) once the host has started."),
        QStringLiteral("TEXT"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
        QCoreApplication::translate("HostOptions",
            "Once the work begun at start-up is done, writes a picture of the main window to FILE "
            "(and FILE-2.png and so on for each further window), then exits (status 0: written, "
            "1: an error was reported or the work did not end in time, 2: the --show entry "
            "could not be run)."),
        QStringLiteral("FILE"));
    const QCommandLineOption screenshotTimeout(QStringLiteral("screenshot-timeout"),
        QCoreApplication::translate(
            "HostOptions", "Waits at most S seconds for the work before the pictures (default 20)."),
        QStringLiteral("S"));
    const QCommandLineOption lang(QStringLiteral("lang"),
        QCoreApplication::translate(
            "HostOptions", "Shows the texts in language L (such as de) instead of the locale's."),
        QStringLiteral("L"));
    // helpText() lists only what has been added by then, and value() and isSet() need the options
    // too, so a new one has to join this list here.
    parser.addOptions({ help, version, package, noPlugins, pluginDir, project, exec, noDesktop, desktop, show,
        screenshot, screenshotTimeout, lang });
    // This only describes the arguments for the help text; positionalArguments() returns whatever
    // is left over.
    parser.addPositionalArgument(QStringLiteral("projects"),
        QCoreApplication::translate("HostOptions", "Project files to open."), QStringLiteral("[project...]"));
    // Without an application object yet (--help before a display is
    // needed) the parser cannot know the program's name.
    r.HelpText = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("idehost"))
        + QCoreApplication::translate("HostOptions", kHelpEpilogue);

    // parse() skips the first entry as the program's name, while Arguments comes without one;
    // without the name in front the first real argument would be lost. Unlike process(), parse()
    // reports an error by returning false and does not end the process.
    if (!parser.parse(QStringList { QStringLiteral("idehost") } + Arguments)) {
        r.Ok = false;
        r.Error = parser.errorText();
        return r;
    }
    // Read first: the help is shown in it.
    r.Options.Language = parser.value(lang);
    if (parser.isSet(help)) {
        r.ShowHelp = true;
        return r;
    }
    if (parser.isSet(version)) {
        r.ShowVersion = true;
        return r;
    }
    HostOptions& o = r.Options;
    // values() keeps each --package in the order given, while value() returns the last one of a
    // repeated option: --project a --project b yields b. An option not given yields an empty
    // string.
    o.Packages = parser.values(package);
    o.NoPlugins = parser.isSet(noPlugins);
    o.PluginDir = parser.value(pluginDir);
    o.Projects = parser.positionalArguments();
    o.ExecProject = parser.value(project);
    o.ExecCaption = parser.value(exec);
    o.UseDesktop = !parser.isSet(noDesktop);
    o.DesktopFile = parser.value(desktop);
    o.ShowMenuText = parser.value(show);
    o.ScreenshotFile = parser.value(screenshot);
    bool timeoutOk = true;
    if (parser.isSet(screenshotTimeout)) {
        const double seconds = parser.value(screenshotTimeout).toDouble(&timeoutOk);
        // Text that is not a number, 0, negative values and anything above 3600 are refused; 2.5
        // becomes 2500 ms. Without the option timeoutOk stays true and the default remains.
        timeoutOk = timeoutOk && seconds > 0 && seconds <= 3600;
        if (timeoutOk)
            o.ScreenshotTimeoutMs = int(seconds * 1000);
    }
    // The first failing check gives the error. Empty values come first because IsScripted() looks
    // only at the strings: --show with an empty text would otherwise pass for a normal start.
    if ((parser.isSet(show) && o.ShowMenuText.isEmpty())
        || (parser.isSet(screenshot) && o.ScreenshotFile.isEmpty())) {
        r.Ok = false;
        r.Error = QCoreApplication::translate(
            "HostOptions", "--show needs the text of a menu entry, --screenshot a file name.");
    } else if (!timeoutOk) {
        r.Ok = false;
        r.Error = QCoreApplication::translate(
            "HostOptions", "--screenshot-timeout needs a number of seconds (up to 3600).");
    } else if (o.IsScripted() && parser.isSet(exec)) {
        r.Ok = false;
        r.Error = QCoreApplication::translate(
            "HostOptions", "--exec cannot be combined with --show or --screenshot.");
    } else if (parser.isSet(exec) && o.ExecCaption.isEmpty()) {
        // Has to come before the checks below, for which an empty caption means no command:
        // --project P would otherwise just be opened.
        r.Ok = false;
        r.Error = QCoreApplication::translate("HostOptions", "--exec needs the caption of a command.");
    } else if (o.IsAutomation() && o.ExecProject.isEmpty()) {
        r.Ok = false;
        r.Error
            = QCoreApplication::translate("HostOptions", "--exec needs the project to run on (--project P).");
    } else if (!o.ExecProject.isEmpty() && !o.IsAutomation()) {
        // Without a command, --project just opens the project.
        o.Projects.prepend(o.ExecProject);
        // Cleared so that the project is not held twice: --project a b ends with Projects a, b and
        // an empty ExecProject.
        o.ExecProject.clear();
    }
    // A scripted run leaves the user's desktop alone, and pictures show the
    // same windows whatever the user left open (unless a desktop is named).
    if (o.IsAutomation() || (!o.ScreenshotFile.isEmpty() && !parser.isSet(desktop)))
        o.UseDesktop = false;
    // Also reached after a failed check, with Options already filled in, so Ok has to be looked at
    // first. For the desktop, --screenshot a.png --desktop d.ini keeps UseDesktop on, while --exec
    // turns it off even when a desktop is named.
    return r;
}

} // namespace kelvo::host
