#pragma once

#include "database/sqlite/SqliteConnection.h"
#include "database/sqlite/SqliteTunables.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QStringList>
#include <QThread>

#include <functional>

// Records the search thread's statements as they begin, and holds there the
// first one `holdsAt` picks (from the statements so far and the one
// beginning) until go(). Set before the search thread opens its file: a
// connection opened before is not watched.
class HeldSearchStatement
{
public:
    using Pick = std::function<bool(const QStringList& seen, const QString& sql)>;
    explicit HeldSearchStatement(Pick holdsAt)
    {
        SqliteTunables::setStatementHook([this, holdsAt](SqliteConnection&, const QString& sql) {
            if (QThread::currentThread()->objectName() != QLatin1String("search"))
                return;
            bool hold = false;
            {
                QMutexLocker lock(&mutex);
                seen_ << sql;
                hold = holding && holdsAt(seen_, sql);
                holding = holding && !hold;
            }
            if (hold) {
                held.release();
                goOn.acquire();
            }
        });
    }
    ~HeldSearchStatement()
    {
        SqliteTunables::setStatementHook(nullptr);
        goOn.release();
    }
    bool waitUntilHeld() { return held.tryAcquire(1, 20000); }
    void go() { goOn.release(); }
    QStringList seen() const
    {
        QMutexLocker lock(&mutex);
        return seen_;
    }

private:
    mutable QMutex mutex;
    QStringList seen_;
    bool holding = true;
    QSemaphore held;
    QSemaphore goOn;
};
