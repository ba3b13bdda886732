#pragma once

#include "bench/BppRequest.h"
#include "core/ErrorCodeString.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

class QIODevice;
class QTimer;

// The engine of the binary packet protocol: frames requests, writes them to
// a byte stream, parses the replies byte by byte and ends every request
// exactly once, in queue order, one at a time. Frame: STX, three header
// bytes, 16-bit big-endian data length, data, CRC-16/CCITT-FALSE of the data
// (big-endian), ETX. Each reply is an acknowledge (32-bit little-endian
// result code and a text), followed by a data packet when one is expected
// and the code is 0. Every stage of a reply has an inactivity time-out.
//
// A controller lives in one thread; its calls, callbacks and device are all
// used there. Transports supply the device and a readiness check.
class I_BppController : public QObject
{
    Q_OBJECT

public:
    enum Stage { Idle = 0, WaitingForStx = 1, ReadingHeader = 2, ReadingData = 3, ReadingTail = 4 };

    static constexpr quint8 stx = 0x02;
    static constexpr quint8 etx = 0x03;
    static constexpr int headerLength = 6;
    static constexpr int tailLength = 3;
    static constexpr int maxDataLength = 4096;
    static constexpr int maxFrameLength = headerLength + maxDataLength + tailLength;

    explicit I_BppController(QObject* parent = nullptr);
    ~I_BppController() override;

    // The byte stream and a short text naming the transport for log lines.
    virtual QIODevice* ioDevice() const = 0;
    virtual QString description() const = 0;

    // One frame as it goes on the wire (no length check).
    static QByteArray buildFrame(quint8 h0, quint8 h1, quint8 h2, const QByteArray& data);

    // Queues a request; the callback (may be empty) runs later, once, in
    // this controller's thread.
    void asyncSendRecievePacket(quint8 h0, quint8 h1, quint8 h2, const QByteArray& data,
                                int expectedLength, int timeoutMs, BppCallback callback);
    void asyncSendRecievePacket(quint8 h0, quint8 h1, quint8 h2, const char* data, quint16 length,
                                int expectedLength, int timeoutMs, BppCallback callback);

    // Queues a request and waits for its outcome without running the event
    // loop. On success, when `reply` is given and expectedLength is not 0,
    // the reply data is copied there: the caller provides room for
    // expectedLength bytes, or maxDataLength bytes when it is -1.
    ErrorCodeString blockingSendRecievePacket(quint8 h0, quint8 h1, quint8 h2,
                                              const QByteArray& data, void* reply,
                                              int expectedLength, int timeoutMs);
    ErrorCodeString blockingSendRecievePacket(quint8 h0, quint8 h1, quint8 h2, const void* data,
                                              quint16 length, void* reply, int expectedLength,
                                              int timeoutMs);

    Stage stage() const { return receiveStage; }
    int queuedCount() const { return queue.size(); }

protected:
    // Called before each send; a failure ends the request about to be sent.
    virtual ErrorCodeString prepareIoDevice();
    // Run after a data packet reached its callback.
    virtual void onDataPacket();
    // Run when the queue has run empty.
    virtual void onQueueIdle();

    // Connects the device's readyRead; each transport calls it once.
    void attachIoDevice();

private slots:
    void dropPacket();
    void readIoDevice();

private:
    ErrorCodeString sendPacket(quint8 h0, quint8 h1, quint8 h2, const QByteArray& data);
    void processQueue();
    void processByte(uint8_t byte);
    void handlePacket(const QByteArray& data);
    bool checkFrameTail() const;
    void restartStageTimer();
    // Ends the current request: hands the callback its outcome and runs the
    // queue on. False when the controller died inside the callback.
    bool finishCurrent(const ErrorCodeString& result, const QByteArray& data);
    bool busy() const { return receiveStage != Idle || restartPending; }

    BppRequest current;
    QList<BppRequest> queue;
    Stage receiveStage = Idle;
    QTimer* stageTimer;
    std::array<char, maxFrameLength> buffer{};
    int writePos = 0;
    quint16 announcedLength = 0;
    quint16 runningCrc = 0xFFFF;
    // Set while a failed send waits for the queue to run on.
    bool restartPending = false;
    // Counts sends, so bytes read before a send are not taken for its reply.
    quint64 sendCount = 0;
};
