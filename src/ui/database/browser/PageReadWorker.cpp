#include "ui/database/browser/PageReadWorker.h"

#include <QThread>

PageReadWorker::PageReadWorker(const QString& dbPath)
    : ThreadedWorker(QStringLiteral("PageReadWorker"))
    , dbPath(dbPath)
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

SearchConnection& PageReadWorker::connection()
{
    if (!reader)
        reader = std::make_unique<SearchConnection>(dbPath);
    return *reader;
}
