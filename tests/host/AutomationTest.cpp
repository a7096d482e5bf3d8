// The scripted entry: idehost --project P --exec "CAPTION" runs one command
// of the project's context menu and exits with its outcome.

#include "HostTestFixture.h"

#include <QFile>

#include <cctype>
#include <string>

using namespace hosttest;

namespace {

struct ExecCase {
    const char* caption;
    // 0 when the command succeeds, 1 when it fails, 2 when the project has no such command.
    int status;
    // Must point to a string, never be null: the test reads its first character, and a row with an
    // empty text checks the status alone.
    const char* stderrHas;
};

class AutomationTest : public HostFixture, public ::testing::WithParamInterface<ExecCase> {
protected:
    int run(const QStringList& args, QString* err) { return runHost(args, err); }
};

TEST_P(AutomationTest, RunsTheCommandAndExitsWithItsOutcome)
{
    const ExecCase& c = GetParam();
    QString err;
    EXPECT_EQ(run({ "--project", projectFile, "--exec", c.caption }, &err), c.status) << err.toStdString();
    if (*c.stderrHas) {
        EXPECT_TRUE(err.contains(c.stderrHas)) << err.toStdString();
    }
    // A scripted run leaves the desktop alone.
    EXPECT_FALSE(QFile::exists(dir.filePath("config/kelvo/desktop.ini")));
}

INSTANTIATE_TEST_SUITE_P(Captions, AutomationTest,
    ::testing::Values(ExecCase { "Second Entry", 0, "" }, ExecCase { "First & Best", 0, "" },
        ExecCase { "First && Best", 0, "" }, ExecCase { "Async Entry", 0, "" },
        ExecCase { "Failing Entry", 1, "Test command failed" },
        ExecCase { "Async Failing Entry", 1, "Async command failed" },
        ExecCase { "No Such Entry", 2, "has no command \"No Such Entry\"" }),
    [](const ::testing::TestParamInfo<ExecCase>& info) {
        // The index keeps the names apart, as gtest requires: "First & Best" and "First && Best"
        // both shrink to FirstBest and become 1_FirstBest and 2_FirstBest.
        std::string name = std::to_string(info.index) + "_";
        // isalnum is undefined for negative values, hence the cast for non-ASCII bytes.
        for (const char* c = info.param.caption; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

// Runs once and without a parameter, although it shares the fixture, so it must not call
// GetParam().
TEST_F(AutomationTest, MissingProjectIsAnError)
{
    QString err;
    EXPECT_EQ(run({ "--project", dir.filePath("Gone.dproj"), "--exec", "Second Entry" }, &err), 2);
    EXPECT_TRUE(err.contains("Gone.dproj was not found")) << err.toStdString();
}

} // namespace
