/*
 * Keeps the last percentage of each name under a mutex and signals only real changes.
 */
#include "database/sqlite/BuildProgress.h"

#include <QMutexLocker>

BuildProgress& BuildProgress::instance()
{
    static BuildProgress* progress = new BuildProgress();
    return *progress;
}

int BuildProgress::percent(const QString& name) const
{
    QMutexLocker lock(&mutex_);
    return percent_.value(name, -1);
}

void BuildProgress::report(const QString& name, int percent)
{
    {
        QMutexLocker lock(&mutex_);
        if (percent_.value(name, -1) == percent)
            return;
        percent_.insert(name, percent);
    }
    // Outside the lock: a directly connected slot may call percent() without deadlocking.
    emit changed(name, percent);
}
