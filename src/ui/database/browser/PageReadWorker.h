#pragma once

#include "core/ThreadedWorker.h"
#include "database/search/SearchConnection.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

// Reads of a page on a read-only connection of its own, in a thread of its
// own, so that the page's window never waits for a lock of the file
// (another program's); the connection takes no lock of the process, and
// gives way to the process's saves (SearchConnection). Requests come
// from the thread that made the worker; every answer is posted back to the
// receiver named in the request, and none once the receiver is gone.
class PageReadWorker : public ThreadedWorker
{
    Q_OBJECT

public:
    explicit PageReadWorker(const QString& dbPath);
    ~PageReadWorker() override;

    // Runs `read` on the worker's thread; `done` gets its result on the
    // receiver's thread.
    template <typename T>
    void read(QObject* receiver, std::function<T(SearchConnection&)> read, std::function<void(T)> done);

    // Ends the worker of a page that goes (with the window): the reads not
    // begun are dropped, the one under way ends, and so does the thread.
    static void release(PageReadWorker* worker);

protected:
    void _initialize() override {}

private:
    SearchConnection& connection();

    const QString dbPath;
    std::unique_ptr<SearchConnection> reader; // worker thread only
};

template <typename T>
void PageReadWorker::read(QObject* receiver, std::function<T(SearchConnection&)> job, std::function<void(T)> done)
{
    const QPointer<QObject> to(receiver);
    QMetaObject::invokeMethod(
        this,
        [this, to, job, done]() {
            if (!to)
                return;
            const T result = job(connection());
            if (to)
                post(to, [done, result]() { done(result); });
        },
        Qt::QueuedConnection);
}
