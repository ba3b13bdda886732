#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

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
// runs on the fake's thread and returns what the function returns:
//   FakeOnThread<FakeVorel> board(address);
//   const bool listening = board.call([](FakeVorel& v) { return v.start(); });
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

    template <class F>
    auto call(F f) -> decltype(f(std::declval<T&>()))
    {
        return thread.run([this, &f]() -> decltype(f(std::declval<T&>())) { return f(*fake); });
    }

private:
    // Declared first so that it is destroyed last: the thread's end
    // destroys the fake before.
    std::unique_ptr<T> fake;
    FakeThread thread;
};
