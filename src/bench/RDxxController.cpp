#include "bench/RDxxController.h"

#include "bench/RdFloat.h"

#include <QByteArray>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

enum Kind { Ack = 0x3, Data = 0x6, Error = 0x9, Wait = 0xC };

bool isStartByte(quint8 byte)
{
    const quint8 high = byte >> 4;
    const quint8 low = byte & 0x0F;
    return high >= 0xA && high <= 0xD && (low == Ack || low == Data || low == Error || low == Wait);
}

QString hex(quint32 value)
{
    return QString::number(value, 16);
}

ErrorCodeString failed(const QString& text)
{
    return ErrorCodeString(402, text);
}

} // namespace

RDxxController::RDxxController(const QString& portName, QObject* parent)
    : QSerialPort(parent)
{
    setPortName(portName);
    setBaudRate(57600, QSerialPort::AllDirections);
    setDataBits(QSerialPort::Data8);
    setParity(QSerialPort::NoParity);
    setStopBits(QSerialPort::OneStop);
    setFlowControl(QSerialPort::NoFlowControl);
}

RDxxController::~RDxxController() = default;

int RDxxController::scaled(int ms) const
{
    return static_cast<int>(std::lround(ms * waitScale));
}

quint16 RDxxController::checksum(const quint8* bytes, quint16 length)
{
    quint16 sum = 0;
    for (quint16 i = 0; i < length; ++i)
        sum = static_cast<quint16>(sum + bytes[i]);
    return sum;
}

ErrorCodeString RDxxController::sendPacket(quint8 start, quint8 type, const quint8* payload, quint16 length)
{
    QByteArray packet;
    packet.reserve(length + 6);
    packet.append(static_cast<char>(start));
    packet.append(static_cast<char>(type));
    packet.append(static_cast<char>(length >> 8));
    packet.append(static_cast<char>(length & 0xFF));
    if (length > 0)
        packet.append(reinterpret_cast<const char*>(payload), length);
    const quint16 sum = checksum(reinterpret_cast<const quint8*>(packet.constData()),
                                 static_cast<quint16>(packet.size()));
    packet.append(static_cast<char>(sum >> 8));
    packet.append(static_cast<char>(sum & 0xFF));

    // A late reply to an earlier exchange must not pass for this one's.
    readAll();
    clear(QSerialPort::Input);

    if (write(packet) != packet.size())
        return failed(QStringLiteral("Unknown send error with packet 0x") + hex(type));
    if (!waitForBytesWritten(scaled(100)))
        return failed(QStringLiteral("Unknown waitForBytesWritten error with packet 0x") + hex(type));
    return ErrorCodeString();
}

ErrorCodeString RDxxController::getPacket(quint8 type, quint8* destination, int expectedLength, int timeoutMs)
{
    const int stageWait = scaled(timeoutMs);
    // Each wait starts afresh, but the reply as a whole has a deadline and
    // a size cap, so a port that streams noise cannot hold the caller.
    const qint64 deadline = 10LL * stageWait;
    QElapsedTimer clock;
    clock.start();
    int consumed = 0;
    const auto waitMore = [&]() {
        if (bytesAvailable() > 0)
            return true;
        const qint64 left = deadline - clock.elapsed();
        if (left <= 0)
            return false;
        return waitForReadyRead(static_cast<int>(qMin<qint64>(stageWait, left))) || bytesAvailable() > 0;
    };

    const QString typeText = hex(type);
    QByteArray buffer;

    // Start byte.
    for (;;) {
        if (consumed >= maxReplyBytes || !waitMore())
            return failed(QStringLiteral("Wait for start timeout for packet 0x") + typeText);
        char byte = 0;
        if (!getChar(&byte))
            continue;
        ++consumed;
        if (isStartByte(static_cast<quint8>(byte))) {
            buffer.append(byte);
            break;
        }
    }
    const quint8 kind = static_cast<quint8>(buffer[0]) & 0x0F;

    const auto readUpTo = [&](int size, const QString& timeoutText) -> ErrorCodeString {
        while (buffer.size() < size) {
            if (consumed >= maxReplyBytes || !waitMore())
                return failed(timeoutText + typeText);
            const QByteArray part = read(size - buffer.size());
            consumed += part.size();
            buffer.append(part);
        }
        return ErrorCodeString();
    };

    ErrorCodeString result = readUpTo(4, QStringLiteral("Wait for header timeout with packet 0x"));
    if (!result.isOk())
        return result;
    int n = 0;
    if (kind != Ack) {
        n = (static_cast<quint8>(buffer[2]) << 8) | static_cast<quint8>(buffer[3]);
        result = readUpTo(n + 6, QStringLiteral("Wait for payload timeout with packet 0x"));
        if (!result.isOk())
            return result;
    }

    const quint8 gotType = static_cast<quint8>(buffer[1]);
    if (gotType != type)
        return failed(QStringLiteral("Invalid type. Sent: 0x") + typeText + QStringLiteral(" got: 0x") + hex(gotType));

    const int size = buffer.size();
    const quint16 received = static_cast<quint16>((static_cast<quint8>(buffer[size - 2]) << 8)
                                                  | static_cast<quint8>(buffer[size - 1]));
    const quint16 computed = checksum(reinterpret_cast<const quint8*>(buffer.constData()),
                                      static_cast<quint16>(size - 2));
    if (received != computed)
        return failed(QStringLiteral("Invalid checkSum - with packet 0x") + typeText + QStringLiteral(" expected: 0x")
                      + hex(computed) + QStringLiteral(" got: 0x") + hex(received));

    const auto payload = reinterpret_cast<const quint8*>(buffer.constData()) + 4;
    switch (kind) {
    case Ack:
        if (expectedLength == 0)
            return ErrorCodeString();
        return failed(QStringLiteral("Ack with no length with packet 0x") + typeText + QStringLiteral(". Expecting: ")
                      + QString::number(expectedLength));
    case Data:
        if (n != expectedLength)
            return failed(QStringLiteral("Unexpected packet length with packet 0x") + typeText
                          + QStringLiteral(". Expecting: ") + QString::number(expectedLength)
                          + QStringLiteral(" got: ") + QString::number(n));
        if (n > 0 && destination)
            std::memcpy(destination, payload, static_cast<size_t>(n));
        return ErrorCodeString();
    case Wait: {
        // A wait reply without its two delay bytes waits only the margin.
        const int delay = n >= 2 ? (payload[0] << 8 | payload[1]) : 0;
        const int ms = scaled(delay + 10);
        if (ms > 0)
            QThread::msleep(static_cast<unsigned long>(ms));
        return ErrorCodeString();
    }
    default:
        if (n != 2)
            return failed(QStringLiteral("Got error packets with wrong packet length with packet 0x") + typeText);
        return failed(QStringLiteral("Got RD Error with packet 0x") + typeText + QStringLiteral(": 0x")
                      + hex(static_cast<quint32>(payload[0] << 4 | payload[1])));
    }
}

ErrorCodeString RDxxController::transact(quint8 start, quint8 type, const quint8* payload, quint16 length,
                                         quint8* destination, int expectedLength, int timeoutMs, int tries)
{
    if (!isOpen() && !open(QIODevice::ReadWrite))
        return ErrorCodeString(401, QStringLiteral("Failed to open serial port"));
    ErrorCodeString result;
    for (int attempt = 0; attempt < qMax(1, tries); ++attempt) {
        result = sendPacket(start, type, payload, length);
        if (!result.isOk()) {
            qWarning().noquote() << "RDxxController sendPacket -" << hex(type) << "Error:" << result.toString();
            continue;
        }
        result = getPacket(type, destination, expectedLength, timeoutMs);
        if (result.isOk())
            return result;
        qWarning().noquote() << "RDxxController getPacket -" << hex(type) << "Error:" << result.toString();
    }
    return result;
}

ErrorCodeString RDxxController::checkComPort(QString* model, QString* serial, QString* third, QString* software)
{
    quint8 reply[45] = {};
    const ErrorCodeString result = transact(requestStart, 2, nullptr, 0, reply, 45, 1000, 1);
    if (!result.isOk())
        return result;
    const QList<QByteArray> fields = QByteArray(reinterpret_cast<const char*>(reply), 45).split(',');
    QString* outputs[] = {model, serial, third, software};
    for (int i = 0; i < 4; ++i) {
        if (!outputs[i])
            continue;
        QByteArray field = i < fields.size() ? fields[i] : QByteArray();
        const int nul = field.indexOf('\0');
        if (nul >= 0)
            field.truncate(nul);
        *outputs[i] = QString::fromUtf8(field);
    }
    return result;
}

ErrorCodeString RDxxController::controlAccumulation(quint16 value)
{
    const quint8 payload[3] = {static_cast<quint8>(value == 0 ? 1 : 6),
                               static_cast<quint8>(value == 0 ? 0 : value >> 8),
                               static_cast<quint8>(value == 0 ? 0 : value & 0xFF)};
    return transact(requestStart, 8, payload, 3, nullptr, 0, 1000, 1);
}

ErrorCodeString RDxxController::readAccumulationStatus(quint8* status)
{
    const quint8 payload[3] = {0, 0, 0};
    return transact(requestStart, 8, payload, 3, status, 1, 1000, 1);
}

ErrorCodeString RDxxController::readAccumulationParameter(quint16* value)
{
    const quint8 payload[3] = {6, 0, 0};
    quint8 reply[2] = {};
    const ErrorCodeString result = transact(requestStart, 8, payload, 3, reply, 2, 1000, 1);
    if (result.isOk() && value)
        *value = static_cast<quint16>(reply[0] << 8 | reply[1]);
    return result;
}

ErrorCodeString RDxxController::readInstantMetrics(quint8 start, quint8* destination64, bool full)
{
    const quint8 payload[8] = {0x00, static_cast<quint8>(full ? 0x40 : 0x24), 0x00, 0x00, 0x00, 0x14, 0xFF, 0xFD};
    return transact(start, 13, payload, 8, destination64, 64, 300, 5);
}

ErrorCodeString RDxxController::readBlock22(quint8 start, quint8* destination104)
{
    const quint8 payload[6] = {0x00, 0x68, 0x00, 0x00, 0x00, 0x00};
    return transact(start, 22, payload, 6, destination104, 104, 1000, 1);
}

ErrorCodeString RDxxController::readAccumulated46(quint8 selector, quint8* destination20)
{
    const quint8 payload[4] = {0x00, selector, 0xFF, 0xFD};
    return transact(requestStart, 46, payload, 4, destination20, 20, 1000, 1);
}

ErrorCodeString RDxxController::readAccumulated47(quint8 quantity, quint8* destination20)
{
    const quint8 payload[2] = {0x00, quantity};
    return transact(requestStart, 47, payload, 2, destination20, 20, 1000, 1);
}

ErrorCodeString RDxxController::setKh(double kh, quint8 quantity)
{
    quint8 payload[7] = {0x00, quantity, 0x00, 0, 0, 0, 0};
    RdFloat(kh).writeTo(payload + 3);
    return transact(requestStart, 50, payload, 7, nullptr, 0, 1000, 1);
}

ErrorCodeString RDxxController::command57Sub1(double value, quint16 argument)
{
    quint8 payload[16] = {0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0x01, 0x01,
                          static_cast<quint8>(argument & 0xFF), static_cast<quint8>(argument >> 8), 0x01, 0x00};
    RdFloat(value).writeTo(payload + 6);
    return transact(requestStart, 57, payload, 16, nullptr, 0, 1000, 1);
}

namespace {

void fillSub9Or8(quint8* payload, quint8 sub, double value, quint32 argument, quint8 argument8)
{
    payload[0] = 0x00;
    payload[1] = sub;
    qToBigEndian<quint32>(argument, payload + 2);
    RdFloat(value).writeTo(payload + 6);
    payload[10] = 0x03;
    payload[11] = 0x00;
    payload[12] = argument8;
    payload[13] = static_cast<quint8>((argument >> 8) & 0xFF);
    payload[14] = static_cast<quint8>(argument & 0xFF);
    payload[15] = 0x00;
    payload[16] = 0x01;
}

} // namespace

ErrorCodeString RDxxController::command57Sub9(double value, quint32 argument, quint8 argument8)
{
    quint8 payload[17] = {};
    fillSub9Or8(payload, 0x09, value, argument, argument8);
    return transact(requestStart, 57, payload, 17, nullptr, 0, 1000, 1);
}

ErrorCodeString RDxxController::query57Sub8(double value, quint32 argument, quint8 argument8, quint8* destination22)
{
    quint8 payload[17] = {};
    fillSub9Or8(payload, 0x08, value, argument, argument8);
    const ErrorCodeString result = transact(requestStart, 57, payload, 17, destination22, 22, 1000, 1);
    if (result.isOk() && destination22) {
        for (int offset : {14, 18}) {
            const quint32 field = qFromBigEndian<quint32>(destination22 + offset);
            std::memcpy(destination22 + offset, &field, 4);
        }
    }
    return result;
}
