#pragma once

#include "core/ThreadedWorker.h"
#include "database/DatabaseHandle.h"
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
// The page's writes run there too, on a handle of the worker's own, so
// that a write waiting for the file's lock keeps the window answering.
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

    // Runs `write` on the worker's handle of the file once the file answers
    // a read of the worker's connection (so that the wait for another
    // program that holds the whole file shows in waitsForLock()); `done`
    // gets its result, or the read's failure, on the receiver's thread.
    void write(QObject* receiver, std::function<ErrorCodeString(DatabaseHandle&)> write,
               std::function<void(ErrorCodeString)> done);
    // Runs `write` on the worker's handle at once, without waiting for the
    // file first: its statements answer held soon where another program
    // holds the file.
    void writeNow(QObject* receiver, std::function<ErrorCodeString(DatabaseHandle&)> write,
                  std::function<void(ErrorCodeString)> done);

    // A read of the worker's waits a while for a lock of the file (another
    // program's, most likely); asked from any thread.
    bool waitsForLock() { return reader->waitsForLock(); }

    // Ends the worker of a page that goes (with the window): the reads not
    // begun are dropped, the one under way ends, and so does the thread.
    static void release(PageReadWorker* worker);

protected:
    void _initialize() override {}

private:
    template <typename T>
    void queue(QObject* receiver, std::function<T()> job, std::function<void(T)> done);
    DatabaseHandle& handle();

    const QString dbPath;
    // Runs on the worker thread only; made with the worker.
    const std::unique_ptr<SearchConnection> reader;
    std::unique_ptr<DatabaseHandle> writer;   // worker thread only
};

template <typename T>
void PageReadWorker::read(QObject* receiver, std::function<T(SearchConnection&)> job, std::function<void(T)> done)
{
    queue<T>(receiver, [this, job]() { return job(*reader); }, done);
}

template <typename T>
void PageReadWorker::queue(QObject* receiver, std::function<T()> job, std::function<void(T)> done)
{
    const QPointer<QObject> to(receiver);
    QMetaObject::invokeMethod(
        this,
        [to, job, done]() {
            if (!to)
                return;
            const T result = job();
            if (to)
                post(to, [done, result]() { done(result); });
        },
        Qt::QueuedConnection);
}
