#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QVector>

#include <functional>

// A byte stream for driving a packet engine without a transport. Every write
// is recorded; a responder may answer it. Bytes reach the reader in the
// chunks they were fed, each with its own readyRead, from the event loop
// (after an optional delay) or from waitForReadyRead, never inside write(),
// in the order they were fed.
class ScriptedBppDevice : public QIODevice
{
    Q_OBJECT

public:
    // The bytes to answer a written frame with (empty: silence).
    using Responder = std::function<QByteArray(const QByteArray& written)>;

    explicit ScriptedBppDevice(QObject* parent = nullptr);

    void setResponder(Responder responder) { respond = std::move(responder); }
    // Queues one chunk; it arrives after `delayMs` (0: on the next pass of
    // the event loop).
    void feed(const QByteArray& chunk, int delayMs = 0);
    // Bytes that are already waiting when the next frame is written, without
    // a readyRead.
    void preload(const QByteArray& bytes) { readable.append(bytes); }
    // write() accepts at most this many bytes (-1: all).
    void setWriteLimit(int limit) { writeLimit = limit; }

    QVector<QByteArray> writes() const { return written; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return readable.size() + QIODevice::bytesAvailable(); }
    // Delivers the first chunk still waiting; without one, waits msecs and
    // returns false.
    bool waitForReadyRead(int msecs) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void deliverNext();

    Responder respond;
    QList<QByteArray> waiting;
    QByteArray readable;
    QVector<QByteArray> written;
    int writeLimit = -1;
};
