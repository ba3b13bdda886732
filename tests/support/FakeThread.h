#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <functional>

// Fakes that must answer while the GUI thread blocks on them live in a
// thread of their own: run() does its work there and waits for it.
class FakeThread
{
public:
    FakeThread()
    {
        context->moveToThread(&thread);
        thread.start();
    }
    ~FakeThread()
    {
        run([this] {
            if (atEnd)
                atEnd();
            delete context;
        });
        thread.quit();
        thread.wait();
    }
    FakeThread(const FakeThread&) = delete;
    FakeThread& operator=(const FakeThread&) = delete;

    template <class F>
    void run(F f)
    {
        QMetaObject::invokeMethod(context, f, Qt::BlockingQueuedConnection);
    }

    // Runs in the thread as it ends, also when a check failed: the fakes
    // made there end there.
    std::function<void()> atEnd;

private:
    QThread thread;
    QObject* context = new QObject;
};
