/*
 * Puts one Qt message handler in place for all live captures: the first installs it, the last
 * restores the chained one. The record, the chained handler and the live count are process-wide
 * and touched only under one mutex.
 */
#include "support/LogCapture.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex& lock()
{
    static QMutex mutex;
    return mutex;
}
QStringList& lines()
{
    static QStringList list;
    return list;
}
// The handler that was there before the first capture; never this one's.
QtMessageHandler& chained()
{
    static QtMessageHandler next = nullptr;
    return next;
}
int& alive()
{
    static int count = 0;
    return count;
}
} // namespace

LogCapture::LogCapture()
{
    QMutexLocker locker(&lock());
    // Also empties the record of a capture already alive.
    lines().clear();
    if (alive()++ == 0) {
        const QtMessageHandler before = qInstallMessageHandler(&LogCapture::handler);
        // Chained to itself, handler() would recurse without end.
        chained() = before == &LogCapture::handler ? nullptr : before;
    }
}

LogCapture::~LogCapture()
{
    QMutexLocker locker(&lock());
    if (--alive() == 0) {
        qInstallMessageHandler(chained());
        chained() = nullptr;
    }
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Copied under the lock but called after it: the mutex is not recursive, so a chained handler
    // that used a capture would deadlock.
    QtMessageHandler next = nullptr;
    {
        QMutexLocker locker(&lock());
        lines().append(text);
        next = chained();
    }
    if (next)
        next(type, context, text);
}

QStringList LogCapture::messages() const
{
    QMutexLocker locker(&lock());
    return lines();
}

int LogCapture::count(const QString& fragment) const
{
    QMutexLocker locker(&lock());
    int n = 0;
    for (const QString& line : lines()) {
        if (line.contains(fragment))
            ++n;
    }
    return n;
}

void LogCapture::clear()
{
    QMutexLocker locker(&lock());
    lines().clear();
}
