#pragma once
// What the host's command line asks for.

#include <QString>
#include <QStringList>

namespace kelvo::host {

struct HostOptions {
    QStringList Packages; // --package PATH, in order
    bool NoPlugins = false; // --no-plugins: skip the plugin folder
    QString PluginDir; // empty: THostPackages::DefaultPluginFolders()
    QStringList Projects; // project files to open
    QString ExecProject; // --project P (with --exec)
    QString ExecCaption; // --exec CAPTION
    bool UseDesktop = true; // --no-desktop: neither restore nor save it
    QString DesktopFile; // empty: the default file

    QString ShowMenuText; // --show TEXT: the wizard menu entry run once started
    QString ScreenshotFile; // --screenshot FILE.png: pictures, then exit
    int ScreenshotTimeoutMs = 20000; // --screenshot-timeout S: longest wait for the work
    QString Language; // --lang L: the texts' language; empty: the user's locale

    bool IsAutomation() const { return !ExecCaption.isEmpty(); }
    bool IsScripted() const { return !ShowMenuText.isEmpty() || !ScreenshotFile.isEmpty(); }
};

struct ParsedCommandLine {
    HostOptions Options;
    bool Ok = true;
    bool ShowHelp = false;
    bool ShowVersion = false;
    QString Error; // when not Ok
    QString HelpText;
};

// Arguments without the program name.
ParsedCommandLine ParseHostCommandLine(const QStringList& Arguments);

} // namespace kelvo::host
