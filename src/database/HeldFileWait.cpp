/*
 * Polls a database file with empty transactions until one succeeds, the caller cancels, a bound
 * passes or another error comes. isHeld() decides whether a failed try is repeated or ends the
 * loop. The loop sleeps on the calling thread, so a cancel may be seen only after a pause.
 */
#include "database/HeldFileWait.h"

#include "database/DatabaseHandle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

// The pause between two tries (another program's hold answers at once),
// as often as the database pages ask again.
constexpr int kTryPauseMs = 500;

} // namespace

bool HeldFileWait::isHeld(const ErrorCodeString& answer)
{
    return DatabaseHandle::failedRead(answer) == DatabaseHandle::FailedRead::Held;
}

QString HeldFileWait::waitText()
{
    return QCoreApplication::translate("HeldFileWait", "Waiting for another program that holds the database\u2026");
}

QString HeldFileWait::nothingWrittenText()
{
    return QCoreApplication::translate(
        "HeldFileWait", "Another program holds the database; nothing was written. Please try again in a moment.");
}

HeldFileWait::End HeldFileWait::untilWritable(DatabaseHandle& db, const std::function<bool()>& cancelled,
                                              const std::function<void(bool)>& waits, qint64 boundMs,
                                              ErrorCodeString* failure)
{
    QElapsedTimer since;
    since.start();
    bool waiting = false;
    // Every return passes here, so a wait announced with true is closed with false; a file free at
    // once announces neither.
    const auto end = [&](End how) {
        if (waiting && waits)
            waits(false);
        return how;
    };
    for (;;) {
        if (cancelled && cancelled())
            return end(End::Cancelled);
        // Begins and ends a write transaction: nothing is written.
        const ErrorCodeString tried = db.runInTransaction([] { return ErrorCodeString(); });
        if (tried.errorCode == 0)
            return end(End::Free);
        if (!isHeld(tried)) {
            if (failure)
                *failure = tried;
            return end(End::Failed);
        }
        if (!waiting) {
            waiting = true;
            if (waits)
                waits(true);
        }
        // Tested after a failed try: with boundMs 1200 and instant answers, tries at about 0, 500
        // and 1000 ms go on and the one at 1500 gives up.
        if (boundMs > 0 && since.elapsed() >= boundMs)
            return end(End::TimedOut);
        QThread::msleep(kTryPauseMs);
    }
}
