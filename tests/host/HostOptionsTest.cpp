/*
 * Checks how ParseHostCommandLine turns an argument list into HostOptions, or into an error text
 * when the arguments are refused. A table covers packages, projects and the exec options; a second
 * test follows the show and screenshot options, their time-out and their effect on UseDesktop.
 * Both look only at the returned ParsedCommandLine, so no host window is created.
 */
#include "HostOptions.h"

#include <gtest/gtest.h>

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
    // With --exec the project moves from Projects to ExecProject, and UseDesktop turns false.
    // --exec without a project, --exec without a caption and an unknown option are refused.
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
        // A refused line must carry an error text. Its remaining columns are only fillers, because
        // the loop goes on before comparing them.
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
    // No time-out was given here, so this is the default in milliseconds.
    EXPECT_EQ(r.Options.ScreenshotTimeoutMs, 20000);
    EXPECT_TRUE(r.Options.IsScripted());
    EXPECT_FALSE(r.Options.IsAutomation());
    EXPECT_FALSE(r.Options.UseDesktop) << "pictures do not depend on the user's desktop";

    r = ParseHostCommandLine({ "--show", "X" });
    ASSERT_TRUE(r.Ok);
    EXPECT_TRUE(r.Options.UseDesktop) << "without pictures the host goes on as usual";
    r = ParseHostCommandLine(
        { "--screenshot", "s.png", "--screenshot-timeout", "2.5", "--desktop", "d.ini" });
    ASSERT_TRUE(r.Ok);
    // The argument is in seconds and may have a fraction: 2.5 becomes 2500 ms.
    EXPECT_EQ(r.Options.ScreenshotTimeoutMs, 2500);
    EXPECT_TRUE(r.Options.UseDesktop) << "a desktop named on the command line is used";

    // Each list breaks one rule: an empty value, a time-out that is no number or is zero, or
    // --exec together with --show.
    for (const QStringList& bad : { QStringList { "--show", "" }, QStringList { "--screenshot", "" },
             QStringList { "--screenshot", "s.png", "--screenshot-timeout", "soon" },
             QStringList { "--screenshot", "s.png", "--screenshot-timeout", "0" },
             QStringList { "--project", "P.dproj", "--exec", "Zip Project", "--show", "X" } }) {
        r = ParseHostCommandLine(bad);
        EXPECT_FALSE(r.Ok) << bad.join(' ').toStdString();
        EXPECT_FALSE(r.Error.isEmpty());
    }
}

} // namespace
