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
QtMessageHandler& chained()
{
    static QtMessageHandler next = nullptr;
    return next;
}
} // namespace

LogCapture::LogCapture()
{
    {
        QMutexLocker locker(&lock());
        lines().clear();
    }
    previous = qInstallMessageHandler(&LogCapture::handler);
    chained() = previous;
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previous);
    chained() = nullptr;
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        QMutexLocker locker(&lock());
        lines().append(text);
    }
    if (QtMessageHandler next = chained())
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
