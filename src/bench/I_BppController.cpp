#include "bench/I_BppController.h"

#include "instruments/types/Crc16.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QIODevice>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <cstring>
#include <memory>

namespace {

ErrorCodeString ackTimeout(int stage)
{
    switch (stage) {
    case I_BppController::WaitingForStx:
        return ErrorCodeString(201, QStringLiteral("Ack / Nack packet STX timout"));
    case I_BppController::ReadingHeader:
        return ErrorCodeString(202, QStringLiteral("Ack / Nack packet header timout"));
    case I_BppController::ReadingData:
        return ErrorCodeString(203, QStringLiteral("Ack / Nack packet data timout"));
    case I_BppController::ReadingTail:
        return ErrorCodeString(204, QStringLiteral("Ack / Nack packet tail timout"));
    default:
        return ErrorCodeString(1, QStringLiteral("Ack / Nack packet unknown error"));
    }
}

ErrorCodeString dataTimeout(int stage)
{
    switch (stage) {
    case I_BppController::WaitingForStx:
        return ErrorCodeString(205, QStringLiteral("Data packet STX timout"));
    case I_BppController::ReadingHeader:
        return ErrorCodeString(206, QStringLiteral("Data packet header timout"));
    case I_BppController::ReadingData:
        return ErrorCodeString(207, QStringLiteral("Data packet data timout"));
    case I_BppController::ReadingTail:
        return ErrorCodeString(208, QStringLiteral("Data packet tail timout"));
    default:
        return ErrorCodeString(1, QStringLiteral("data packet unknown error"));
    }
}

} // namespace

I_BppController::I_BppController(QObject* parent)
    : QObject(parent)
    , stageTimer(new QTimer(this))
{
    stageTimer->setSingleShot(true);
    stageTimer->setInterval(100);
    connect(stageTimer, &QTimer::timeout, this, &I_BppController::dropPacket);
}

// Queued requests are dropped without a callback.
I_BppController::~I_BppController() = default;

QByteArray I_BppController::buildFrame(quint8 h0, quint8 h1, quint8 h2, const QByteArray& data)
{
    QByteArray frame;
    frame.reserve(data.size() + headerLength + tailLength);
    frame.append(static_cast<char>(stx));
    frame.append(static_cast<char>(h0));
    frame.append(static_cast<char>(h1));
    frame.append(static_cast<char>(h2));
    char word[2];
    qToBigEndian<quint16>(static_cast<quint16>(data.size()), word);
    frame.append(word, 2);
    frame.append(data);
    qToBigEndian<quint16>(crc16CcittFalse(data), word);
    frame.append(word, 2);
    frame.append(static_cast<char>(etx));
    return frame;
}

void I_BppController::attachIoDevice()
{
    connect(ioDevice(), &QIODevice::readyRead, this, &I_BppController::readIoDevice);
}

ErrorCodeString I_BppController::prepareIoDevice()
{
    return ErrorCodeString();
}

void I_BppController::onDataPacket() {}

void I_BppController::onQueueIdle() {}

void I_BppController::asyncSendRecievePacket(quint8 h0, quint8 h1, quint8 h2,
                                             const QByteArray& data, int expectedLength,
                                             int timeoutMs, BppCallback callback)
{
    BppRequest request;
    request.header = {{h0, h1, h2}};
    request.data = data;
    request.expectedLength = expectedLength;
    request.timeoutMs = timeoutMs;
    request.callback = std::move(callback);
    queue.append(std::move(request));
    if (!busy())
        processQueue();
}

void I_BppController::asyncSendRecievePacket(quint8 h0, quint8 h1, quint8 h2, const char* data,
                                             quint16 length, int expectedLength, int timeoutMs,
                                             BppCallback callback)
{
    asyncSendRecievePacket(h0, h1, h2, QByteArray(data, data ? length : 0), expectedLength,
                           timeoutMs, std::move(callback));
}

ErrorCodeString I_BppController::blockingSendRecievePacket(quint8 h0, quint8 h1, quint8 h2,
                                                           const void* data, quint16 length,
                                                           void* reply, int expectedLength,
                                                           int timeoutMs)
{
    const QByteArray bytes(static_cast<const char*>(data), data ? length : 0);
    return blockingSendRecievePacket(h0, h1, h2, bytes, reply, expectedLength, timeoutMs);
}

ErrorCodeString I_BppController::blockingSendRecievePacket(quint8 h0, quint8 h1, quint8 h2,
                                                           const QByteArray& data, void* reply,
                                                           int expectedLength, int timeoutMs)
{
    struct Outcome
    {
        bool done = false;
        ErrorCodeString result;
        QByteArray data;
    };
    auto outcome = std::make_shared<Outcome>();
    asyncSendRecievePacket(h0, h1, h2, data, expectedLength, timeoutMs,
                           [outcome](const ErrorCodeString& result, const QByteArray& bytes) {
                               outcome->done = true;
                               outcome->result = result;
                               outcome->data = bytes;
                           });

    // The event loop does not run here: feed the bytes and expire the stage
    // timer by hand.
    while (!outcome->done) {
        if (restartPending || (receiveStage == Idle && !queue.isEmpty())) {
            processQueue();
            continue;
        }
        const int remaining = stageTimer->isActive() ? stageTimer->remainingTime() : 100;
        if (remaining <= 0) {
            stageTimer->stop();
            dropPacket();
            continue;
        }
        const int waitMs = qMin(remaining, 100);
        QIODevice* device = ioDevice();
        QElapsedTimer waited;
        waited.start();
        const bool ready = device->waitForReadyRead(waitMs);
        // The device may not emit readyRead when the wait is nested in a
        // readyRead handler.
        if (device->bytesAvailable() > 0)
            readIoDevice();
        else if (!ready && waited.elapsed() < waitMs)
            QThread::msleep(static_cast<unsigned long>(qMin<qint64>(waitMs - waited.elapsed(), 10)));
    }

    if (outcome->result.isOk() && reply && expectedLength != 0) {
        const int room = expectedLength > 0 ? expectedLength : maxDataLength;
        std::memcpy(reply, outcome->data.constData(),
                    static_cast<size_t>(qMin(outcome->data.size(), room)));
    }
    return outcome->result;
}

ErrorCodeString I_BppController::sendPacket(quint8 h0, quint8 h1, quint8 h2, const QByteArray& data)
{
    if (data.size() > maxDataLength)
        return ErrorCodeString(209, QStringLiteral("Packet is too large. SendPacket canceled"));
    const QByteArray frame = buildFrame(h0, h1, h2, data);
    QIODevice* device = ioDevice();
    // Stale input must not be taken for the reply.
    device->readAll();
    ++sendCount;
    if (device->write(frame) != frame.size())
        return ErrorCodeString(200, QStringLiteral("Unknown send error! Packet size does not match"));
    return ErrorCodeString();
}

void I_BppController::processQueue()
{
    restartPending = false;
    if (queue.isEmpty()) {
        current = BppRequest();
        receiveStage = Idle;
        stageTimer->stop();
        onQueueIdle();
        return;
    }

    current = queue.takeFirst();
    current.expectData = false;
    receiveStage = WaitingForStx;
    stageTimer->start(current.timeoutMs);

    ErrorCodeString result = prepareIoDevice();
    if (result.isOk())
        result = sendPacket(current.header[0], current.header[1], current.header[2], current.data);
    if (result.isOk())
        return;

    // Only this request fails; the next one is tried a moment later. The
    // stage timer stops so that the failed request is not ended twice.
    BppCallback callback = std::move(current.callback);
    current = BppRequest();
    receiveStage = Idle;
    stageTimer->stop();
    restartPending = true;
    QTimer::singleShot(1, this, [this]() {
        if (restartPending)
            processQueue();
    });
    if (callback)
        callback(result, QByteArray());
}

bool I_BppController::finishCurrent(const ErrorCodeString& result, const QByteArray& data)
{
    BppCallback callback = std::move(current.callback);
    current.callback = nullptr;
    const bool dataPacket = result.isOk() && current.expectData;
    QPointer<I_BppController> self(this);
    if (callback)
        callback(result, data);
    if (!self)
        return false;
    if (dataPacket)
        onDataPacket();
    processQueue();
    return true;
}

void I_BppController::restartStageTimer()
{
    stageTimer->start();
}

void I_BppController::readIoDevice()
{
    QIODevice* device = ioDevice();
    const QByteArray bytes = device->readAll();
    QPointer<I_BppController> self(this);
    const quint64 sendsBefore = sendCount;
    for (char byte : bytes) {
        // Bytes that arrived before the next request went out are not its reply.
        if (!self || sendCount != sendsBefore)
            return;
        processByte(static_cast<uint8_t>(byte));
    }
}

void I_BppController::processByte(uint8_t byte)
{
    switch (receiveStage) {
    case WaitingForStx:
        if (byte != stx)
            return;
        buffer[0] = static_cast<char>(byte);
        writePos = 1;
        announcedLength = 0;
        runningCrc = 0xFFFF;
        receiveStage = ReadingHeader;
        restartStageTimer();
        return;

    case ReadingHeader:
        buffer[static_cast<size_t>(writePos++)] = static_cast<char>(byte);
        restartStageTimer();
        if (writePos < headerLength)
            return;
        announcedLength = qFromBigEndian<quint16>(buffer.data() + 4);
        if (announcedLength == 0)
            receiveStage = ReadingTail;
        else if (announcedLength <= maxDataLength)
            receiveStage = ReadingData;
        else
            finishCurrent(ErrorCodeString(209, QStringLiteral("Got packet with invalid length")),
                          QByteArray());
        return;

    case ReadingData:
        buffer[static_cast<size_t>(writePos++)] = static_cast<char>(byte);
        runningCrc = crc16CcittFalseStep(runningCrc, byte);
        restartStageTimer();
        if (writePos == headerLength + announcedLength)
            receiveStage = ReadingTail;
        return;

    case ReadingTail:
        buffer[static_cast<size_t>(writePos++)] = static_cast<char>(byte);
        restartStageTimer();
        if (writePos < headerLength + announcedLength + tailLength)
            return;
        if (checkFrameTail())
            handlePacket(QByteArray(buffer.data() + headerLength, announcedLength));
        else
            receiveStage = WaitingForStx;
        return;

    default:
        qWarning().noquote() << Q_FUNC_INFO << "Unknown BPP state";
        finishCurrent(ErrorCodeString(1, QStringLiteral("Unknown BPP state")), QByteArray());
        return;
    }
}

bool I_BppController::checkFrameTail() const
{
    const int frameLength = headerLength + announcedLength + tailLength;
    if (writePos != frameLength || frameLength > maxFrameLength)
        return false;
    if (static_cast<quint8>(buffer[0]) != stx)
        return false;
    for (size_t i = 0; i < current.header.size(); ++i) {
        if (static_cast<quint8>(buffer[i + 1]) != current.header[i])
            return false;
    }
    const quint16 crc = qFromBigEndian<quint16>(buffer.data() + headerLength + announcedLength);
    return crc == runningCrc && static_cast<quint8>(buffer[static_cast<size_t>(frameLength - 1)]) == etx;
}

void I_BppController::handlePacket(const QByteArray& data)
{
    if (current.expectData) {
        if (current.expectedLength == -1 || current.expectedLength == data.size())
            finishCurrent(ErrorCodeString(), data);
        else
            finishCurrent(ErrorCodeString(214, QStringLiteral("Data packet unexpected length")),
                          QByteArray());
        return;
    }

    // An acknowledge too short for its result code is ignored.
    if (data.size() < 4) {
        receiveStage = WaitingForStx;
        return;
    }
    current.expectData = true;
    const qint32 code = qFromLittleEndian<qint32>(data.constData());
    const int textEnd = data.indexOf('\0', 4);
    const QString text = QString::fromUtf8(data.mid(4, textEnd < 0 ? -1 : textEnd - 4));
    if (current.expectedLength == 0 || code != 0) {
        current.expectData = false;
        finishCurrent(ErrorCodeString(code, text), QByteArray());
        return;
    }
    // The data packet follows; the stage timer runs on from the
    // acknowledge's last byte.
    receiveStage = WaitingForStx;
}

void I_BppController::dropPacket()
{
    qInfo().noquote() << Q_FUNC_INFO << description() << "stage" << int(receiveStage)
                      << int(current.header[0]) << int(current.header[1]) << int(current.header[2]);
    const ErrorCodeString error = current.expectData ? dataTimeout(receiveStage)
                                                     : ackTimeout(receiveStage);
    finishCurrent(error, QByteArray());
}
