#pragma once

#include "core/ErrorCodeString.h"
#include "ui/database/PageFileAccess.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class DatabaseHandle;
class QLabel;
class QWidget;

// An editor's saves beside another program that holds the file. A step (a
// save) runs on the window's thread, on the editor's handle (which answers
// held soon, DatabaseHandle::setWindowWaits()), once the file could begin a
// write a moment ago, as a worker of the gate's own found (asked again while
// it is held, off the window's thread). Until then `ok` is disabled and
// `notice` says that the editor waits. A step that met the lock after all
// (heldSinceStep()) hands its rest to whenWritable() again.
class EditorFileGate : public QObject
{
    Q_OBJECT

public:
    // `ok` and `notice` may be null.
    EditorFileGate(DatabaseHandle& db, QWidget* ok, QLabel* notice, QObject* parent);
    ~EditorFileGate() override;

    // Runs `step` once the file is writable; a second call while one waits
    // does nothing. Where the file cannot be written at all (not held), the
    // user is told why and the step is dropped.
    void whenWritable(const std::function<void()>& step);
    // How a step of a save ends: the user stopped it or was told why, it is
    // done, or it runs again once the file is writable.
    enum class StepEnd { Stopped, Done, Again };
    // Runs `step` through whenWritable(), again for as long as it ends
    // Again; `done` once it ends Done.
    void runSteps(const std::function<StepEnd()>& step, const std::function<void()>& done);
    // Runs `write` now and, while it answers held, again (the same write,
    // nothing asked again) once the file is writable; hands `done` the
    // first answer that was not held.
    void writeUntilLands(const std::function<ErrorCodeString()>& write,
                         const std::function<void(const ErrorCodeString&)>& done);
    // Runs `step` now; where a statement of the handle answered held in it,
    // the latest step of its `kind` runs again once the file is writable
    // (and so on while it meets the lock): what a page read lands once the
    // file is free.
    void runAgainWhileHeld(const QString& kind, const std::function<void()>& step);
    // Runs `read` off the window's thread, on a handle of the gate's worker,
    // again while it meets the lock; `done` gets its result (T() without the
    // file). `notice` says that it waits meanwhile.
    template <typename T>
    void read(const std::function<T(DatabaseHandle&)>& read, const std::function<void(const T&)>& done)
    {
        files().read<T>(read, done);
    }
    // A step waits for the file.
    bool pending() const { return pending_; }
    // Reads of read() not answered yet.
    int readsUnanswered() const { return access ? access->writesUnanswered() : 0; }
    // A statement of the editor's handle answered held since the running
    // step (of whenWritable() or runAgainWhileHeld()) began: what it read may
    // be empty for that alone.
    bool heldSinceStep() const;
    // Tells the user that an editor was not opened since another program
    // held the file while it read (under `title`, "Database" when empty).
    static void tellNotOpened(QWidget* parent, const QString& title = QString());
    static QString notOpenedText();

private:
    void showWaits(bool waits);
    PageFileAccess& files();
    void runHeldSteps();

    DatabaseHandle& db;
    const QPointer<QWidget> ok;
    const QPointer<QLabel> notice;
    PageFileAccess* access = nullptr;
    bool pending_ = false;
    int heldAtStep = 0;
    // The latest step of each kind that met the lock, by kind.
    QMap<QString, std::function<void()>> heldSteps;
};
