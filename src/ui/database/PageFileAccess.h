#pragma once

#include "core/ErrorCodeString.h"
#include "database/sqlite/SqlStatement.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DatabaseHandle;
class PageReadWorker;
class QLabel;
class QTimer;
class QWidget;
class u_DatabaseTable;

// A page's reads and writes of the file, off the window's thread (on a
// PageReadWorker of its own). While another program holds the file they are
// asked again every u_DatabaseTable::heldRetryMs, and the page's table says
// that the page waits (as it does while the worker waits for a lock);
// waitsChanged() tells it too (an editor has no table: null).
class PageFileAccess : public QObject
{
    Q_OBJECT

public:
    // `notOpen`: the start's error; while it stands nothing is read and
    // every write fails with it.
    PageFileAccess(const QString& dbPath, const QString& notOpen, u_DatabaseTable* table, QObject* parent);
    ~PageFileAccess() override;

    bool isOpen() const { return worker != nullptr; }
    // Reads asked and not answered yet.
    int readsUnanswered() const { return unanswered; }
    // Writes asked and not answered yet.
    int writesUnanswered() const { return writesAsked; }

    // Reads `column` of the rows of `statements` and hands them to `done`.
    void readList(const SqlBatch& statements, const QString& column,
                  const std::function<void(const QStringList&)>& done);
    // Runs `write` on the worker's handle and hands its answer to `done`.
    void write(const std::function<ErrorCodeString(DatabaseHandle&)>& write,
               const std::function<void(const ErrorCodeString&)>& done);
    // Hands `done` code 0 once the worker's handle could begin a write
    // transaction of the file (nothing written), or why it could not.
    void whenWritable(const std::function<void(const ErrorCodeString&)>& done);
    // Runs `read` on the worker's handle once the file answers a read (as
    // write() does), again while a statement of it answered held, and hands
    // its result to `done`. A read not made (the start's error, a file that
    // cannot be read) hands `done` a T().
    template <typename T>
    void read(const std::function<T(DatabaseHandle&)>& read, const std::function<void(const T&)>& done);
    // Runs `read` on the worker's handle once, as read() does, and hands
    // `done` its result and whether a statement of it found the file held
    // (then the result is no answer): for an action that must not act later
    // than asked. A read not made hands `done` a T() (not held).
    template <typename T>
    void readOnce(const std::function<T(DatabaseHandle&)>& read, const std::function<void(const T&, bool)>& done);
    // The answer of whenWritable() says that the file cannot take a write
    // (for another reason than another program's hold): the user is told
    // why, over `parent`, and true comes back.
    static bool toldUnwritable(QWidget* parent, const ErrorCodeString& answer);
    // A read or write waits for another program's lock now.
    bool waits() const { return heldAsks > 0 || workerWaits; }
    // The answer of a read whose statement found the file held.
    static ErrorCodeString heldRead();
    // `notice` (hidden now) says that the page waits for as long as it does.
    void sayWaitsIn(QLabel* notice);

signals:
    void waitsChanged(bool waits);

private:
    void readList(const SqlBatch& statements, const QString& column,
                  const std::function<void(const QStringList&)>& done, bool held);
    void write(const std::function<ErrorCodeString(DatabaseHandle&)>& write,
               const std::function<void(const ErrorCodeString&)>& done, bool held);
    // A read or write found the file held (`now`) or not, after it did
    // before (`was`) or not.
    void noteHeld(bool was, bool now);
    // Asks the worker whether it waits for a lock while a read or write is
    // on its way.
    void watchLocks();
    void showWaits();
    // Runs `read` on the worker's handle as a write runs, again while a
    // statement of it answered held; then `done`.
    void readHandle(const std::function<void(DatabaseHandle&)>& read, const std::function<void()>& done);
    // The same, once: `done` hears whether it found the file held.
    void readHandleOnce(const std::function<void(DatabaseHandle&)>& read, const std::function<void(bool)>& done);

    const QString notOpen;
    u_DatabaseTable* const table;
    PageReadWorker* worker = nullptr;
    QTimer* lockWatch = nullptr;
    int unanswered = 0;
    int writesAsked = 0;
    // Reads and writes that found the file held and are asked again.
    int heldAsks = 0;
    // A read or write of the worker's waits for a lock now.
    bool workerWaits = false;
};

template <typename T>
void PageFileAccess::read(const std::function<T(DatabaseHandle&)>& read, const std::function<void(const T&)>& done)
{
    if (!worker) {
        done(T());
        return;
    }
    // Written on the worker's thread, read on this one once it answered.
    const auto result = std::make_shared<T>();
    readHandle([read, result](DatabaseHandle& handle) { *result = read(handle); },
               [result, done] { done(*result); });
}

template <typename T>
void PageFileAccess::readOnce(const std::function<T(DatabaseHandle&)>& read,
                              const std::function<void(const T&, bool)>& done)
{
    if (!worker) {
        done(T(), false);
        return;
    }
    const auto result = std::make_shared<T>();
    readHandleOnce([read, result](DatabaseHandle& handle) { *result = read(handle); },
                   [result, done](bool held) { done(*result, held); });
}
