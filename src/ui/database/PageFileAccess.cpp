/*
 * Hands a page's database work to a worker thread and brings the answers back to this object's
 * thread, repeating work that found the file held. Counts of work under way keep a timer polling
 * the worker for lock waits. The page counts as waiting while a held request is due again or the
 * worker waits for a lock; showWaits() tells both the table and listeners. With a start error
 * there is no worker: list reads are dropped without calling done, and writes answer at once.
 */
#include "ui/database/PageFileAccess.h"

#include "database/DatabaseHandle.h"
#include "ui/database/PageReadWorker.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/shell/PromptService.h"

#include <QLabel>
#include <QTimer>

namespace {

struct ListAnswer
{
    QStringList list;
    ErrorCodeString error;
};

bool isHeld(const ErrorCodeString& answer)
{
    return DatabaseHandle::failedRead(answer) == DatabaseHandle::FailedRead::Held;
}

} // namespace

PageFileAccess::PageFileAccess(const QString& dbPath, const QString& notOpen, u_DatabaseTable* table,
                               QObject* parent)
    : QObject(parent)
    , notOpen(notOpen)
    , table(table)
{
    lockWatch = new QTimer(this);
    lockWatch->setInterval(50);
    // Returning here leaves worker null, which is what isOpen() and the guards of the reads and
    // writes test.
    if (!notOpen.isEmpty())
        return;
    worker = new PageReadWorker(dbPath);
    worker->startWorker(false);
    connect(lockWatch, &QTimer::timeout, this, [this] {
        const bool waits = worker->waitsForLock();
        // Only a change is passed on, so the table and listeners are not told again at every 50 ms
        // tick.
        if (waits == workerWaits)
            return;
        workerWaits = waits;
        showWaits();
    });
}

PageFileAccess::~PageFileAccess()
{
    PageReadWorker::release(worker);
}

void PageFileAccess::showWaits()
{
    if (table)
        table->setOwnerWaits(waits());
    emit waitsChanged(waits());
}

void PageFileAccess::sayWaitsIn(QLabel* notice)
{
    notice->setText(u_DatabaseTable::lockWaitText());
    notice->hide();
    connect(this, &PageFileAccess::waitsChanged, notice, &QLabel::setVisible);
}

void PageFileAccess::readList(const SqlBatch& statements, const QString& column,
                              const std::function<void(const QStringList&)>& done)
{
    readList(statements, column, done, false);
}

void PageFileAccess::readList(const SqlBatch& statements, const QString& column,
                              const std::function<void(const QStringList&)>& done, bool held)
{
    if (!worker)
        return;
    ++unanswered;
    if (table)
        table->setOwnerReads(unanswered);
    watchLocks();
    worker->read<ListAnswer>(
        this,
        [statements, column](SearchConnection& connection) {
            ListAnswer answer;
            KeyValueArray rows;
            for (const SqlStatement& statement : statements) {
                answer.error = connection.run(statement, &rows);
                // The first failing statement ends the batch, and its answer carries the error
                // with an empty list.
                if (answer.error.errorCode != 0) {
                    DatabaseHandle::logQueryError(answer.error);
                    return answer;
                }
            }
            for (const KeyValues& row : qAsConst(rows))
                answer.list << row.value(column);
            return answer;
        },
        [this, statements, column, done, held](const ListAnswer& answer) {
            const bool nowHeld = isHeld(answer.error);
            // `held` tells whether the previous attempt was held, so that a request held several
            // times counts once in heldAsks.
            noteHeld(held, nowHeld);
            if (nowHeld) {
                // Counted as unanswered until it is asked again.
                QTimer::singleShot(u_DatabaseTable::heldRetryMs, this, [this, statements, column, done] {
                    // Taken off just before readList() adds it again: a single read goes from 1 to
                    // 0 and back to 1, and the table is told only 1.
                    --unanswered;
                    readList(statements, column, done, true);
                });
                return;
            }
            --unanswered;
            if (table)
                table->setOwnerReads(unanswered);
            watchLocks();
            // A failure other than a held file also ends here, as an empty list.
            done(answer.list);
        });
}

void PageFileAccess::write(const std::function<ErrorCodeString(DatabaseHandle&)>& job,
                           const std::function<void(const ErrorCodeString&)>& done)
{
    write(job, done, false);
}

void PageFileAccess::write(const std::function<ErrorCodeString(DatabaseHandle&)>& job,
                           const std::function<void(const ErrorCodeString&)>& done, bool held)
{
    if (!worker) {
        done(ErrorCodeString(3, notOpen));
        return;
    }
    ++writesAsked;
    watchLocks();
    worker->write(this, job, [this, job, done, held](const ErrorCodeString& answer) {
        --writesAsked;
        watchLocks();
        const bool nowHeld = isHeld(answer);
        noteHeld(held, nowHeld);
        if (nowHeld) {
            // Passing true makes the next answer either keep the count in heldAsks or take it off.
            // Held twice and then answered, the count goes 0, 1, 1, 0.
            QTimer::singleShot(u_DatabaseTable::heldRetryMs, this, [this, job, done] { write(job, done, true); });
            return;
        }
        done(answer);
    });
}

ErrorCodeString PageFileAccess::heldRead()
{
    // 1000 + SQLite's busy.
    return ErrorCodeString(1005, QStringLiteral("database is locked: another program holds it"));
}

void PageFileAccess::whenWritable(const std::function<void(const ErrorCodeString&)>& done)
{
    // The job inside the transaction is empty, so the answer speaks only of the transaction
    // itself.
    write([](DatabaseHandle& handle) { return handle.runInTransaction([] { return ErrorCodeString(); }); }, done);
}

void PageFileAccess::readHandle(const std::function<void(DatabaseHandle&)>& read, const std::function<void()>& done)
{
    write(
        [read](DatabaseHandle& handle) {
            // `read` returns no error, so a rise in the handle's count of held answers shows that
            // a statement was held. heldRead() then makes write() repeat the whole of `read`,
            // which must therefore bear being run more than once.
            const int heldBefore = handle.heldAnswers();
            read(handle);
            return handle.heldAnswers() == heldBefore ? ErrorCodeString() : heldRead();
        },
        [done](const ErrorCodeString&) { done(); });
}

void PageFileAccess::readHandleOnce(const std::function<void(DatabaseHandle&)>& read,
                                    const std::function<void(bool)>& done)
{
    ++writesAsked;
    watchLocks();
    // Goes straight to the worker instead of through write(), so a held answer is not asked again.
    // It needs a worker, which readOnce() checks first.
    worker->write(
        this,
        [read](DatabaseHandle& handle) {
            const int heldBefore = handle.heldAnswers();
            read(handle);
            return handle.heldAnswers() == heldBefore ? ErrorCodeString() : heldRead();
        },
        [this, done](const ErrorCodeString& answer) {
            --writesAsked;
            watchLocks();
            done(isHeld(answer));
        });
}

bool PageFileAccess::toldUnwritable(QWidget* parent, const ErrorCodeString& answer)
{
    if (answer.errorCode == 0 || isHeld(answer))
        return false;
    PromptService::instance().showWarning(parent, tr("Database"), answer.toString());
    return true;
}

void PageFileAccess::noteHeld(bool was, bool now)
{
    if (now == was)
        return;
    // Reached only on a change, so each held request adds one and later removes that same one.
    heldAsks += now ? 1 : -1;
    showWaits();
}

void PageFileAccess::watchLocks()
{
    if (unanswered > 0 || writesAsked > 0) {
        if (!lockWatch->isActive())
            lockWatch->start();
        return;
    }
    lockWatch->stop();
    // With the timer stopped, no tick would clear a wait seen earlier, and the page would go on
    // saying that it waits.
    if (workerWaits) {
        workerWaits = false;
        showWaits();
    }
}
