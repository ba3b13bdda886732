/*
 * Runs a body in a worker thread while the caller's own event loop keeps turning, polling a flag
 * each millisecond until done is called or the deadline passes.
 */
#include "support/ThreadRunner.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

bool ThreadRunner::runAndWait(const std::function<void(std::function<void()> done)>& body,
                              int timeoutMs)
{
    auto finished = std::make_shared<std::atomic<bool>>(false);
    QThread thread;
    thread.setObjectName(QStringLiteral("TestWorker"));
    QObject anchor;
    anchor.moveToThread(&thread);
    thread.start();
    // The anchor lives in the worker thread, so the timer calls body there.
    QTimer::singleShot(0, &anchor, [&body, finished]() {
        body([finished]() { finished->store(true); });
    });

    QEventLoop loop;
    QTimer poll;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&]() {
        if (finished->load())
            loop.quit();
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(1);
    deadline.start(timeoutMs);
    if (!finished->load())
        loop.exec();

    // Locals are captured by reference, so the thread must end before returning; body itself must
    // therefore return.
    thread.quit();
    thread.wait();
    return finished->load();
}

bool ThreadRunner::run(const std::function<void()>& body, int timeoutMs)
{
    return runAndWait([&body](std::function<void()> done) {
        body();
        done();
    }, timeoutMs);
}
