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

CommandOutcome TCommandRunner::Run(const std::function<void()>& Call, bool Wait)
{
    // A command started while another one is pending replaces it.
    FState = State::Running;
    FPendingAsked = false;
    FHaveResult = false;
    FResult = {};
    QString error;
    const bool ok = HostErrors::Guard(Call, &error);
    if (!ok) {
        FState = State::Idle;
        return { false, false, error };
    }
    if (FHaveResult || !FPendingAsked) {
        FState = State::Idle;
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
    return FResult;
}

void TCommandRunner::CommandPending()
{
    if (FState == State::Running)
        FPendingAsked = true;
}

void TCommandRunner::CommandResult(bool Ok, const QString& Message)
{
    if (FState == State::Idle || FHaveResult)
        return;
    FHaveResult = true;
    FResult = { Ok, false, OwnedCopy(Message) };
    if (FState != State::Pending)
        return;
    if (FLoop) {
        FLoop->quit();
        return;
    }
    FState = State::Idle;
    if (OnLateResult)
        OnLateResult(FResult);
}

} // namespace kelvo::host
