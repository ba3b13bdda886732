#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QtTest/qtestsystem.h>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// Fakes that must answer while the GUI thread blocks on them live in a
// thread of their own: run() does its work there, waits for it and returns
// its value.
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
    auto run(F f) -> decltype(f())
    {
        using Result = decltype(f());
        if constexpr (std::is_void_v<Result>) {
            QMetaObject::invokeMethod(context, f, Qt::BlockingQueuedConnection);
        } else {
            std::optional<Result> result;
            QMetaObject::invokeMethod(context, [&result, &f] { result.emplace(f()); },
                                      Qt::BlockingQueuedConnection);
            return std::move(*result);
        }
    }

    // Runs in the thread as it ends, also when a check failed: the fakes
    // made there end there.
    std::function<void()> atEnd;

private:
    QThread thread;
    QObject* context = new QObject;
};

// One fake made, used and destroyed in a FakeThread, so that it answers
// while the test's thread is busy. Every use goes through call(), which
// runs on the fake's thread and returns what the function returns; it
// takes a member function without arguments too:
//   FakeOnThread<FakeVorel> board(address);
//   const bool listening = board.call([](FakeVorel& v) { return v.start(); });
//   const bool same = board.call(&FakeVorel::start);
// waitFor() runs the test's event loop until a check made on the fake's
// thread holds.
template <class T>
class FakeOnThread
{
public:
    template <class... Args>
    explicit FakeOnThread(Args&&... args)
    {
        thread.run([&] { fake = std::make_unique<T>(std::forward<Args>(args)...); });
        thread.atEnd = [this] { fake.reset(); };
    }

    // What a reference names is copied on the fake's thread.
    template <class F>
    auto call(F f) -> std::decay_t<std::invoke_result_t<F&, T&>>
    {
        using Result = std::decay_t<std::invoke_result_t<F&, T&>>;
        return thread.run([this, &f]() -> Result { return std::invoke(f, *fake); });
    }

    template <class F>
    bool waitFor(F check, int timeoutMs = 5000)
    {
        return QTest::qWaitFor([this, &check]() { return bool(call(check)); }, timeoutMs);
    }

private:
    // Declared first so that it is destroyed last: the thread's end
    // destroys the fake before.
    std::unique_ptr<T> fake;
    FakeThread thread;
};
