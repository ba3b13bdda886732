#include "ui/database/EditorFileGate.h"

#include "database/DatabaseHandle.h"
#include "ui/database/PageFileAccess.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/shell/PromptService.h"

#include <QLabel>
#include <QWidget>

EditorFileGate::EditorFileGate(DatabaseHandle& db, QWidget* ok, QLabel* notice, QObject* parent)
    : QObject(parent)
    , db(db)
    , ok(ok)
    , notice(notice)
{
    db.setWindowWaits(true);
    if (notice)
        notice->hide();
}

EditorFileGate::~EditorFileGate() = default;

void EditorFileGate::whenWritable(const std::function<void()>& step)
{
    if (pending_)
        return;
    if (!access) {
        access = new PageFileAccess(db.getDbPath(), QString(), nullptr, this);
        connect(access, &PageFileAccess::waitsChanged, this, &EditorFileGate::showWaits);
    }
    pending_ = true;
    if (ok)
        ok->setEnabled(false);
    access->whenWritable([this, step](const ErrorCodeString& answer) {
        pending_ = false;
        if (ok)
            ok->setEnabled(true);
        showWaits(false);
        if (answer.errorCode != 0) {
            QWidget* parent = ok ? ok->window() : nullptr;
            PromptService::instance().showWarning(parent, tr("Database"), answer.toString());
            return;
        }
        heldAtStep = db.heldAnswers();
        step();
    });
}

void EditorFileGate::runSteps(const std::function<StepEnd()>& step, const std::function<void()>& done)
{
    whenWritable([this, step, done] {
        const StepEnd end = step();
        if (end == StepEnd::Again)
            runSteps(step, done);
        else if (end == StepEnd::Done)
            done();
    });
}

void EditorFileGate::writeUntilLands(const std::function<ErrorCodeString()>& write,
                                     const std::function<void(const ErrorCodeString&)>& done)
{
    const ErrorCodeString answer = write();
    if (DatabaseHandle::failedRead(answer) == DatabaseHandle::FailedRead::Held)
        whenWritable([this, write, done] { writeUntilLands(write, done); });
    else
        done(answer);
}

bool EditorFileGate::heldSinceStep() const
{
    return db.heldAnswers() != heldAtStep;
}

void EditorFileGate::tellNotOpened(QWidget* parent, const QString& title)
{
    PromptService::instance().showWarning(parent, title.isEmpty() ? tr("Database") : title, notOpenedText());
}

QString EditorFileGate::notOpenedText()
{
    return tr("Another program holds the database; nothing was opened. Please try again in a moment.");
}

void EditorFileGate::showWaits(bool waits)
{
    if (!notice)
        return;
    notice->setText(u_DatabaseTable::lockWaitText());
    notice->setVisible(waits);
}
