#pragma once
// Runs blocking work (writing an archive, talking to a mail server) off the
// main thread while the main thread keeps handling window events, so the IDE
// never freezes during a long project command.

#include <functional>

// Calls work() on a worker thread and returns once it has finished. Until
// then the calling (main) thread processes events in a local loop; work()
// must not touch widgets.
void RunKeepingUiAlive(const std::function<void()>& work);
