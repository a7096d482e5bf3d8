#include "RezovodIzizuduBackground.h"

#include <QEventLoop>
#include <QThread>

#include <memory>

void RunKeepingUiAlive(const std::function<void()>& work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // The finished signal may already have been delivered before exec(): the
    // check keeps the loop from waiting for a signal that never comes again.
    if (!thread->isFinished())
        loop.exec();
    thread->wait();
}
