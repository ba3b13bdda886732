#include "ui/testing/BoardActionGate.h"

#include "database/DatabaseHandle.h"
#include "ui/database/PageReadWorker.h"
#include "ui/shell/PromptService.h"

#include <QScopeGuard>
#include <QWidget>

BoardActionGate::BoardActionGate(DatabaseHandle& db, QWidget* page)
    : QObject(page)
    , db(db)
    , page(page)
{
}

BoardActionGate::~BoardActionGate()
{
    PageReadWorker::release(worker);
}

void BoardActionGate::press(const QString& key, const std::function<void()>& action)
{
    if (!worker) {
        worker = new PageReadWorker(db.getDbPath());
        worker->startWorker(false);
    }
    const quint64 serial = ++presses;
    latest[key] = serial;
    ++unanswered;
    // The file answers the action's reads now, or another program holds it.
    worker->writeNow(
        this,
        [](DatabaseHandle& handle) {
            const int heldBefore = handle.heldAnswers();
            KeyValueArray rows;
            const ErrorCodeString answer =
                handle.querySqlite3(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"), &rows);
            if (handle.heldAnswers() != heldBefore && answer.errorCode == 0)
                return ErrorCodeString(1005, QStringLiteral("database is locked"));
            return answer;
        },
        [this, key, serial, action](const ErrorCodeString& answer) {
            --unanswered;
            if (latest.value(key) != serial)
                return;
            latest.remove(key);
            told = false;
            if (answer.errorCode != 0) {
                if (DatabaseHandle::failedRead(answer) == DatabaseHandle::FailedRead::Held)
                    tellHeld();
                else
                    PromptService::instance().showWarning(page, tr("Database"), answer.toString());
                return;
            }
            db.forgetHeldLately();
            heldAtAction = db.heldAnswers();
            const auto end = qScopeGuard([this] { heldAtAction = -1; });
            action();
        });
}

bool BoardActionGate::metHeld()
{
    if (heldAtAction < 0 || db.heldAnswers() == heldAtAction)
        return false;
    tellHeld();
    return true;
}

void BoardActionGate::tellHeld()
{
    if (told)
        return;
    told = true;
    PromptService::instance().showWarning(page, tr("Database"), heldText());
}

QString BoardActionGate::heldText()
{
    return tr("Another program holds the database; nothing was sent to the board. Please press again in a moment.");
}
