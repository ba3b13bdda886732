/*
 * Queues text in pending, writes it unbuffered and drops from the front just the bytes that write
 * reports as taken. When some remain, the file is reopened for appending and written once more.
 * close and the destructor make a last attempt of up to two rounds and then discard the rest with
 * a warning.
 */
#include "core/QFileFlush.h"

#include <QDebug>

QFileFlush::QFileFlush() = default;

QFileFlush::QFileFlush(const QString& name)
    : QFile(name)
{
}

QFileFlush::QFileFlush(QObject* parent)
    : QFile(parent)
{
}

QFileFlush::QFileFlush(const QString& name, QObject* parent)
    : QFile(name, parent)
{
}

QFileFlush::~QFileFlush()
{
    writePendingBeforeClose("virtual QFileFlush::~QFileFlush()");
}

bool QFileFlush::open(OpenMode mode)
{
    return QFile::open(mode | QIODevice::Unbuffered);
}

ErrorCodeString QFileFlush::writeText(const QString& text)
{
    pending += text.toUtf8();
    return writePending();
}

void QFileFlush::close()
{
    writePendingBeforeClose("virtual void QFileFlush::close()");
    QFile::close();
}

ErrorCodeString QFileFlush::writePending()
{
    if (pending.isEmpty())
        return ErrorCodeString();

    // A file closed by someone else, or opened read-only, is reopened below.
    if (isOpen() && isWritable()) {
        const qint64 written = write(pending);
        if (written > 0)
            pending.remove(0, static_cast<int>(written));
    }
    if (!pending.isEmpty()) {
        if (!reopenForAppend())
            return errorResult();
        const qint64 written = write(pending);
        if (written > 0)
            pending.remove(0, static_cast<int>(written));
        if (!pending.isEmpty())
            return errorResult();
    }
    if (!flush())
        return errorResult();
    return ErrorCodeString();
}

ErrorCodeString QFileFlush::errorResult() const
{
    // Example: QFileDevice::OpenError is 5 and gives code 1305.
    return ErrorCodeString(1300 + static_cast<int>(error()), errorString());
}

bool QFileFlush::reopenForAppend()
{
    // The base close is named because the virtual one would call writePending again from here.
    QFile::close();
    return open(QIODevice::WriteOnly | QIODevice::Append);
}

void QFileFlush::writePendingBeforeClose(const char* caller)
{
    if (pending.isEmpty())
        return;
    ErrorCodeString result = writePending();
    if (!result.isOk())
        result = writePending();
    if (!result.isOk()) {
        qWarning() << caller << "Could not write to" << fileName() << result.toString()
                   << "Lost text:" << QString::fromUtf8(pending);
        // Cleared so that the destructor after a failed close does not try and warn a second time.
        pending.clear();
    }
}
