#pragma once
// Runs one command (a context-menu entry or a wizard) and finds out how it
// ended: an exception it lets through is a failure, and a command may report
// its end itself through NotifyCommandPending / NotifyCommandResult.

#include "toolsapi/ToolsAPI.h"

#include <QString>

#include <functional>

class QEventLoop;

namespace kelvo::host {

struct CommandOutcome {
    bool Ok = true;
    bool Pending = false; // still running (only when not waited for)
    QString Message;
};

class TCommandRunner : public ICommandResultSink {
public:
    TCommandRunner();
    ~TCommandRunner();
    TCommandRunner(const TCommandRunner&) = delete;
    TCommandRunner& operator=(const TCommandRunner&) = delete;

    // With Wait, a command still pending after Call returned is waited for
    // in an event loop until it reports its result.
    CommandOutcome Run(const std::function<void()>& Call, bool Wait);
    bool Busy() const { return FState != State::Idle; }

    // The result of a command that ended after Run had returned.
    std::function<void(const CommandOutcome&)> OnLateResult;

    void CommandPending() override;
    void CommandResult(bool Ok, const QString& Message) override;

private:
    enum class State { Idle, Running, Pending };
    State FState = State::Idle;
    bool FPendingAsked = false;
    bool FHaveResult = false;
    CommandOutcome FResult;
    QEventLoop* FLoop = nullptr;
};

} // namespace kelvo::host
