/*
 * Turns the end of a command, by return, exception or its own report, into one CommandOutcome. Run
 * makes the guarded call, and the sink methods record what the command reports meanwhile. A
 * command left pending either keeps Run in an event loop until Finish quits it, or ends later
 * through OnLateResult.
 */
#include "CommandRunner.h"

#include "HostErrors.h"

#include <QEventLoop>

namespace kelvo::host {

TCommandRunner::TCommandRunner()
{
    SetCommandResultSink(this);
}

TCommandRunner::~TCommandRunner()
{
    SetCommandResultSink(nullptr);
}

CommandOutcome TCommandRunner::Run(const std::function<void()>& Call, bool Wait, int Package)
{
    // A command started while another one is pending replaces it.
    FState = State::Running;
    FPackage = Package;
    FCancel = nullptr;
    FPendingAsked = false;
    FHaveResult = false;
    FResult = {};
    QString error;
    const bool ok = HostErrors::Guard(Call, &error);
    // A failed call wins over any result the command reported before it.
    if (!ok) {
        FState = State::Idle;
        FCancel = nullptr;
        return { false, false, error };
    }
    // A result reported inside the call ends the command even if it also asked to be pending. One
    // that reported nothing gets the default outcome, which is Ok.
    if (FHaveResult || !FPendingAsked) {
        FState = State::Idle;
        FCancel = nullptr;
        return FHaveResult ? FResult : CommandOutcome {};
    }
    FState = State::Pending;
    if (!Wait)
        return { true, true, {} };
    QEventLoop loop;
    FLoop = &loop;
    loop.exec();
    FLoop = nullptr;
    FState = State::Idle;
    FCancel = nullptr;
    return FResult;
}

void TCommandRunner::CommandPending()
{
    if (FState == State::Running)
        FPendingAsked = true;
}

void TCommandRunner::CommandCancellable(std::function<void()> Cancel)
{
    if (FState != State::Idle && !FHaveResult)
        FCancel = std::move(Cancel);
}

void TCommandRunner::Cancel()
{
    if (!CanCancel())
        return;
    // A copy: the command may report its result from inside the call.
    const std::function<void()> cancel = FCancel;
    HostErrors::Guard(cancel);
}

void TCommandRunner::CommandResult(bool Ok, const QString& Message)
{
    Finish({ Ok, false, Message });
}

void TCommandRunner::CommandCancelled(const QString& Message)
{
    Finish({ false, false, Message, true });
}

void TCommandRunner::Finish(const CommandOutcome& Outcome)
{
    // The first report wins; repeated ones and those arriving while idle are dropped.
    if (FState == State::Idle || FHaveResult)
        return;
    FHaveResult = true;
    // Its code may go with its package once it has ended.
    FCancel = nullptr;
    FResult = Outcome;
    FResult.Message = OwnedCopy(Outcome.Message);
    if (FState != State::Pending)
        return;
    // Run is still on the stack here and resets the state itself after exec returns.
    if (FLoop) {
        FLoop->quit();
        return;
    }
    // Idle is set before the callback, so Busy() is already false inside OnLateResult.
    FState = State::Idle;
    FCancel = nullptr;
    if (OnLateResult)
        OnLateResult(FResult);
}

} // namespace kelvo::host
