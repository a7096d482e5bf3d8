// How the host learns that a command has ended.

#include "CommandRunner.h"
#include "HostErrors.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>

using namespace kelvo::host;

namespace {

struct Case {
    const char* name;
    std::function<void()> command;
    bool ok;
    QString message;
};

TEST(CommandRunner, OutcomeOfEachWayACommandCanEnd)
{
    const Case cases[] = {
        { "returns", [] {}, true, {} },
        { "raises", [] { throw std::runtime_error("boom"); }, false, "boom" },
        { "reports failure inside Execute", [] { NotifyCommandResult(false, "no settings"); }, false,
            "no settings" },
        { "reports success inside Execute", [] { NotifyCommandResult(true); }, true, {} },
        { "ends later",
            [] {
                // The queued call runs only when events are processed, after the command has
                // returned, so Run must keep processing them until "later" arrives.
                NotifyCommandPending();
                QMetaObject::invokeMethod(
                    qApp, [] { NotifyCommandResult(false, "later"); }, Qt::QueuedConnection);
            },
            false, "later" },
        { "first result counts",
            [] {
                NotifyCommandResult(true);
                NotifyCommandResult(false, "ignored");
            },
            true, {} },
    };
    // One runner serves every case in turn, so a busy state left over from one would show in the
    // next.
    TCommandRunner runner;
    for (const Case& c : cases) {
        const CommandOutcome o = runner.Run(c.command, true);
        EXPECT_EQ(o.Ok, c.ok) << c.name;
        EXPECT_EQ(o.Message, c.message) << c.name;
        EXPECT_FALSE(runner.Busy()) << c.name;
    }
}

TEST(CommandRunner, PendingCommandNotWaitedForReportsItsLateResult)
{
    TCommandRunner runner;
    std::vector<CommandOutcome> late;
    runner.OnLateResult = [&](const CommandOutcome& o) { late.push_back(o); };
    // No result is on its way here, so Run has to return at once with Pending set instead of
    // waiting.
    const CommandOutcome o = runner.Run([] { NotifyCommandPending(); }, false);
    EXPECT_TRUE(o.Pending);
    EXPECT_TRUE(runner.Busy());
    // Called outside Run, this still reaches the runner because its command is pending.
    // OnLateResult runs before the call returns, as the check below processes no events.
    NotifyCommandResult(false, "upload failed");
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].Message, "upload failed");
    EXPECT_FALSE(runner.Busy());
    // Outside a command the calls are ignored.
    NotifyCommandResult(false, "stray");
    // With no command running this must not make the runner busy, as no result would follow to
    // release it.
    NotifyCommandPending();
    EXPECT_EQ(late.size(), 1u);
    EXPECT_FALSE(runner.Busy());
}

} // namespace
