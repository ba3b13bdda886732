#include "ui/database/PageReadWorker.h"

#include <QThread>

PageReadWorker::PageReadWorker(const QString& dbPath)
    : ThreadedWorker(QStringLiteral("PageReadWorker"))
    , dbPath(dbPath)
    , reader(std::make_unique<SearchConnection>(dbPath))
{
}

PageReadWorker::~PageReadWorker() = default;

void PageReadWorker::release(PageReadWorker* worker)
{
    if (!worker)
        return;
    // Deleted on its own thread after the reads queued before, which answer
    // nobody now; the thread ends with it, before the process does.
    QThread* thread = worker->thread();
    worker->deleteLater();
    if (thread != QThread::currentThread()) {
        thread->quit();
        thread->wait(30000);
    }
}

void PageReadWorker::write(QObject* receiver, std::function<ErrorCodeString(DatabaseHandle&)> job,
                           std::function<void(ErrorCodeString)> done)
{
    queue<ErrorCodeString>(
        receiver,
        [this, job]() {
            KeyValueArray rows;
            const ErrorCodeString looked =
                reader->run(SqlStatement(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")), &rows);
            if (DatabaseHandle::isFailedRead(looked))
                return looked;
            return job(handle());
        },
        done);
}

void PageReadWorker::writeNow(QObject* receiver, std::function<ErrorCodeString(DatabaseHandle&)> job,
                              std::function<void(ErrorCodeString)> done)
{
    queue<ErrorCodeString>(
        receiver, [this, job]() { return job(handle()); }, done);
}

DatabaseHandle& PageReadWorker::handle()
{
    if (!writer) {
        writer = std::make_unique<DatabaseHandle>(dbPath);
        // Its statements hold the process's handle lock, which the window's
        // handles wait for: held, they give up soon and are asked again.
        writer->setWindowWaits(true);
    }
    return *writer;
}
