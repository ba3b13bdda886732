/*
 * Plays scripted chunks to a reader through the QIODevice interface. feed() queues a chunk and
 * starts a timer; deliverNext(), run by the timer or by waitForReadyRead(), moves the first chunk
 * to the readable bytes, which readData() drains. writeData() records what it accepts and feeds
 * the responder's answer.
 */
#include "support/bench/ScriptedBppDevice.h"

#include <QThread>
#include <QTimer>

#include <cstring>

ScriptedBppDevice::ScriptedBppDevice(QObject* parent)
    : QIODevice(parent)
{
    open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

void ScriptedBppDevice::feed(const QByteArray& chunk, int delayMs)
{
    waiting.append(chunk);
    QTimer::singleShot(delayMs, this, &ScriptedBppDevice::deliverNext);
}

void ScriptedBppDevice::deliverNext()
{
    // waitForReadyRead() may have taken a chunk before its timer fires. That timer then finds
    // nothing, or brings the next chunk forward.
    if (waiting.isEmpty())
        return;
    readable.append(waiting.takeFirst());
    emit readyRead();
}

bool ScriptedBppDevice::waitForReadyRead(int msecs)
{
    if (!waiting.isEmpty()) {
        deliverNext();
        return true;
    }
    if (msecs > 0)
        QThread::msleep(static_cast<unsigned long>(msecs));
    return false;
}

qint64 ScriptedBppDevice::readData(char* data, qint64 maxSize)
{
    const qint64 n = qMin<qint64>(maxSize, readable.size());
    std::memcpy(data, readable.constData(), static_cast<size_t>(n));
    readable.remove(0, static_cast<int>(n));
    return n;
}

qint64 ScriptedBppDevice::writeData(const char* data, qint64 size)
{
    const qint64 accepted = writeLimit < 0 ? size : qMin<qint64>(size, writeLimit);
    const QByteArray bytes(data, static_cast<int>(accepted));
    written.append(bytes);
    if (respond) {
        const QByteArray answer = respond(bytes);
        if (!answer.isEmpty())
            feed(answer);
    }
    return accepted;
}
