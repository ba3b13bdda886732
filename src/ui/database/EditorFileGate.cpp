/*
 * Repeats an editor's database work until it gets past another program's lock. whenWritable() is
 * the base the other runners queue through, and pending_ lets one step wait at a time. heldAtStep
 * marks the handle's count of held answers when a step begins; a different count later means that
 * the step met the lock, and heldSteps keeps such steps for another run.
 */
#include "ui/database/EditorFileGate.h"

#include "database/DatabaseHandle.h"
#include "ui/database/PageFileAccess.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/shell/PromptService.h"

#include <QLabel>
#include <QWidget>

#include <utility>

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
    pending_ = true;
    if (ok)
        ok->setEnabled(false);
    files().whenWritable([this, step](const ErrorCodeString& answer) {
        // Cleared before step() runs, so that the step can queue itself again; otherwise that call
        // would be dropped.
        pending_ = false;
        if (ok)
            ok->setEnabled(true);
        showWaits(false);
        if (answer.errorCode != 0) {
            // The button may be gone by the time the answer arrives; the warning then has no
            // parent.
            QWidget* parent = ok ? ok->window() : nullptr;
            PromptService::instance().showWarning(parent, tr("Database"), answer.toString());
            return;
        }
        heldAtStep = db.heldAnswers();
        // The step may set pending_ again by queueing itself; the held steps then wait for the end
        // of that later round.
        step();
        // Steps that met the lock while this one waited.
        if (!heldSteps.isEmpty() && !pending_)
            runHeldSteps();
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
    // The lambda copies both functions, since the caller's references may no longer exist when the
    // file comes free.
    if (DatabaseHandle::failedRead(answer) == DatabaseHandle::FailedRead::Held)
        whenWritable([this, write, done] { writeUntilLands(write, done); });
    else
        done(answer);
}

PageFileAccess& EditorFileGate::files()
{
    if (!access) {
        access = new PageFileAccess(db.getDbPath(), QString(), nullptr, this);
        connect(access, &PageFileAccess::waitsChanged, this, &EditorFileGate::showWaits);
    }
    return *access;
}

void EditorFileGate::runAgainWhileHeld(const QString& kind, const std::function<void()>& step)
{
    // This run replaces a held one of the same kind, which must not run after it with older
    // content.
    heldSteps.remove(kind);
    // The mark is put back after the step, because this can run inside a step of whenWritable()
    // whose heldSinceStep() must go on counting from its own start.
    const int outerStep = std::exchange(heldAtStep, db.heldAnswers());
    const int heldBefore = heldAtStep;
    step();
    heldAtStep = outerStep;
    // If the count was 4 before the step and is still 4, nothing was held; at 5 the step is kept
    // for another run.
    if (db.heldAnswers() == heldBefore)
        return;
    heldSteps.insert(kind, step);
    // Does nothing while another step waits; the end of that step then runs the held ones.
    runHeldSteps();
}

void EditorFileGate::runHeldSteps()
{
    whenWritable([this] {
        // The map is emptied first, because runAgainWhileHeld() puts steps that are held once more
        // back into it during the loop.
        const QMap<QString, std::function<void()>> steps = std::exchange(heldSteps, {});
        for (auto it = steps.cbegin(); it != steps.cend(); ++it)
            runAgainWhileHeld(it.key(), it.value());
    });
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
