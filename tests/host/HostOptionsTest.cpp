/*
 * Checks how the host reads its command line, from inside the process and from outside. Two tests
 * hand argument lists to ParseHostCommandLine and compare the result: Options counts when Ok is
 * true, and a refused line must carry an Error text. The last test starts the built host program
 * with a wrong option and judges it by exit status and standard error. Tables of cases drive the
 * checks, and a label from the row goes into most failure messages.
 */
#include "HostOptions.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

using namespace kelvo::host;

namespace {

TEST(HostOptions, CommandLines)
{
    struct Case {
        QStringList args;
        bool ok;
        QStringList packages;
        QStringList projects;
        QString execProject;
        QString execCaption;
        bool noPlugins;
        bool useDesktop;
    };
    // A bare argument counts as a project, just as the value of --project does. With --exec the
    // project moves to ExecProject, Projects stays empty and the desktop is off. Where ok is
    // false, the later columns are only fillers.
    const Case cases[] = {
        { {}, true, {}, {}, {}, {}, false, true },
        { { "--package", "a.so", "--package", "b.so", "P.dproj" }, true, { "a.so", "b.so" }, { "P.dproj" },
            {}, {}, false, true },
        { { "--no-plugins", "--project", "P.dproj" }, true, {}, { "P.dproj" }, {}, {}, true, true },
        { { "--project", "P.dproj", "--exec", "Zip && Upload Project" }, true, {}, {}, "P.dproj",
            "Zip && Upload Project", false, false },
        { { "--exec", "Zip Project" }, false, {}, {}, {}, {}, false, true },
        { { "--exec" }, false, {}, {}, {}, {}, false, true },
        { { "--bogus" }, false, {}, {}, {}, {}, false, true },
    };
    for (const Case& c : cases) {
        const std::string label = c.args.join(' ').toStdString();
        const ParsedCommandLine r = ParseHostCommandLine(c.args);
        EXPECT_EQ(r.Ok, c.ok) << label;
        // The options of a refused line are not compared, so a row with ok false promises nothing
        // about them.
        if (!c.ok) {
            EXPECT_FALSE(r.Error.isEmpty()) << label;
            continue;
        }
        EXPECT_EQ(r.Options.Packages, c.packages) << label;
        EXPECT_EQ(r.Options.Projects, c.projects) << label;
        EXPECT_EQ(r.Options.ExecProject, c.execProject) << label;
        EXPECT_EQ(r.Options.ExecCaption, c.execCaption) << label;
        EXPECT_EQ(r.Options.NoPlugins, c.noPlugins) << label;
        EXPECT_EQ(r.Options.UseDesktop, c.useDesktop) << label;
    }
}

TEST(HostOptions, ShowAndScreenshot)
{
    ParsedCommandLine r
        = ParseHostCommandLine({ "--show", "Kelvo What's New", "--screenshot", "/tmp/s.png" });
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Options.ShowMenuText, "Kelvo What's New");
    EXPECT_EQ(r.Options.ScreenshotFile, "/tmp/s.png");
    // No timeout was given here, so this pins the default.
    EXPECT_EQ(r.Options.ScreenshotTimeoutMs, 20000);
    EXPECT_TRUE(r.Options.IsScripted());
    EXPECT_FALSE(r.Options.IsAutomation());
    EXPECT_FALSE(r.Options.UseDesktop) << "pictures do not depend on the user's desktop";

    r = ParseHostCommandLine({ "--show", "X" });
    ASSERT_TRUE(r.Ok);
    EXPECT_TRUE(r.Options.UseDesktop) << "without pictures the host goes on as usual";
    // The timeout is given in seconds, fractions allowed, and kept in milliseconds: "2.5" becomes
    // 2500.
    r = ParseHostCommandLine(
        { "--screenshot", "s.png", "--screenshot-timeout", "2.5", "--desktop", "d.ini" });
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Options.ScreenshotTimeoutMs, 2500);
    EXPECT_TRUE(r.Options.UseDesktop) << "a desktop named on the command line is used";

    // Empty values, a timeout that is no number or is zero, and --exec together with --show are
    // all refused.
    for (const QStringList& bad : { QStringList { "--show", "" }, QStringList { "--screenshot", "" },
             QStringList { "--screenshot", "s.png", "--screenshot-timeout", "soon" },
             QStringList { "--screenshot", "s.png", "--screenshot-timeout", "0" },
             QStringList { "--project", "P.dproj", "--exec", "Zip Project", "--show", "X" } }) {
        r = ParseHostCommandLine(bad);
        EXPECT_FALSE(r.Ok) << bad.join(' ').toStdString();
        EXPECT_FALSE(r.Error.isEmpty());
    }
}

// The host as a user starts it with a wrong option: the usage and status 2,
// whether or not there is a display, and Qt's own options still pass.
TEST(HostOptions, AnUnknownOptionGivesTheUsageAndStatusTwoWithOrWithoutADisplay)
{
    struct Case {
        const char* name;
        QStringList args;
        const char* platform; // nullptr: no display of any kind
    };
    // -style takes a value and --reverse takes none; the wrong option must be found behind either.
    const Case cases[] = {
        { "no display", { "--bogus" }, nullptr },
        { "offscreen", { "--bogus" }, "offscreen" },
        { "no display, after a Qt option", { "-style", "Fusion", "--bogus" }, nullptr },
        { "after a Qt flag", { "--reverse", "--bogus" }, nullptr },
    };
    for (const Case& c : cases) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child would otherwise inherit the display or platform of the test run, and the rows
        // with nullptr would not test a missing display.
        for (const char* name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" })
            env.remove(name);
        if (c.platform)
            env.insert("QT_QPA_PLATFORM", c.platform);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KELVO_IDEHOST), c.args);
        ASSERT_TRUE(p.waitForFinished(30000)) << c.name;
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        // Qt aborts a GUI program that finds no usable platform; that would show here as a crash,
        // for which the exit code means nothing.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.name << ": " << err.toStdString();
        EXPECT_EQ(p.exitCode(), 2) << c.name << ": " << err.toStdString();
        EXPECT_TRUE(err.contains("bogus")) << c.name << ": " << err.toStdString();
        EXPECT_TRUE(err.contains("Usage:")) << c.name << ": " << err.toStdString();
        EXPECT_TRUE(err.contains("--project")) << c.name << ": " << err.toStdString();
    }
}

} // namespace
