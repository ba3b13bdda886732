#pragma once

#include <QByteArray>
#include <QTcpSocket>

#include <cstring>

// A TCP socket with no network under it: it reports itself connected, keeps
// what is written and reads what is fed. It stands in for a unit's socket so
// that a fuzz input runs the same receive and send paths without a peer,
// file descriptor or wait.
class MemorySocket : public QTcpSocket
{
public:
    explicit MemorySocket(QObject* parent = nullptr)
        : QTcpSocket(parent)
    {
        setOpenMode(QIODevice::ReadWrite | QIODevice::Unbuffered);
        setSocketState(QAbstractSocket::ConnectedState);
    }

    ~MemorySocket() override
    {
        // Nothing to abort: the base must not look for a socket engine.
        setSocketState(QAbstractSocket::UnconnectedState);
        setOpenMode(QIODevice::NotOpen);
    }

    // Bytes for the reader; emits readyRead.
    void feed(const QByteArray& bytes)
    {
        incoming.append(bytes);
        emit readyRead();
    }

    // Everything written since the last call.
    QByteArray takeWritten() { return std::move(outgoing); }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return incoming.size(); }
    qint64 bytesToWrite() const override { return 0; }
    bool waitForReadyRead(int) override { return !incoming.isEmpty(); }
    bool waitForBytesWritten(int) override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const int n = int(qMin<qint64>(maxSize, incoming.size()));
        std::memcpy(data, incoming.constData(), static_cast<size_t>(n));
        incoming.remove(0, n);
        return n;
    }

    qint64 writeData(const char* data, qint64 size) override
    {
        outgoing.append(data, int(size));
        return size;
    }

private:
    QByteArray incoming;
    QByteArray outgoing;
};
