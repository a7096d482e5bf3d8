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

} // namespace
