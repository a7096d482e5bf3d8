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
    bool Cancelled = false; // the user stopped it (Ok is false)
};

class TCommandRunner : public ICommandResultSink {
public:
    TCommandRunner();
    ~TCommandRunner();
    TCommandRunner(const TCommandRunner&) = delete;
    TCommandRunner& operator=(const TCommandRunner&) = delete;

    // With Wait, a command still pending after Call returned is waited for
    // in an event loop until it reports its result.
    // Package is the package whose code runs the command (0: none known).
    CommandOutcome Run(const std::function<void()>& Call, bool Wait, int Package = 0);
    bool Busy() const { return FState != State::Idle; }
    // The package of the command that is running (0 when idle).
    int RunningPackage() const { return Busy() ? FPackage : 0; }
    // True when the running command said how it can be stopped.
    bool CanCancel() const { return Busy() && bool(FCancel); }
    // Asks the running command to stop; its result comes as usual.
    void Cancel();

    // The result of a command that ended after Run had returned.
    std::function<void(const CommandOutcome&)> OnLateResult;

    void CommandPending() override;
    void CommandResult(bool Ok, const QString& Message) override;
    void CommandCancellable(std::function<void()> Cancel) override;
    void CommandCancelled(const QString& Message) override;

private:
    void Finish(const CommandOutcome& Outcome);

    enum class State { Idle, Running, Pending };
    State FState = State::Idle;
    bool FPendingAsked = false;
    bool FHaveResult = false;
    CommandOutcome FResult;
    QEventLoop* FLoop = nullptr;
    int FPackage = 0;
    std::function<void()> FCancel;
};

} // namespace kelvo::host
