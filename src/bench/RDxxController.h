#pragma once

#include "core/ErrorCodeString.h"

#include <QSerialPort>
#include <QString>

// The RD reference standard on a serial port (57600 baud, 8N1, no flow
// control): one request packet, one reply packet (acknowledge, data, wait
// or error). Packets: start byte, type, 16-bit big-endian payload length,
// payload, 16-bit big-endian additive checksum; an acknowledge is start
// byte, type and checksum. Every call blocks; the port opens on the first
// exchange and stays open.
class RDxxController : public QSerialPort
{
    Q_OBJECT

public:
    static constexpr quint8 requestStart = 0xA6;
    // Bytes one reply may take, skipped noise included.
    static constexpr int maxReplyBytes = 4 + 65535 + 2 + 4096;

    RDxxController(const QString& portName, QObject* parent = nullptr);
    ~RDxxController() override;

    static quint16 checksum(const quint8* bytes, quint16 length);

    ErrorCodeString sendPacket(quint8 start, quint8 type, const quint8* payload, quint16 length);
    ErrorCodeString getPacket(quint8 type, quint8* destination, int expectedLength, int timeoutMs);
    ErrorCodeString transact(quint8 start, quint8 type, const quint8* payload, quint16 length,
                             quint8* destination, int expectedLength, int timeoutMs, int tries);

    ErrorCodeString checkComPort(QString* model, QString* serial, QString* third, QString* software);
    ErrorCodeString controlAccumulation(quint16 value);
    ErrorCodeString readAccumulationStatus(quint8* status);
    ErrorCodeString readAccumulationParameter(quint16* value);
    // Payload byte 1 is 0x40 with `full`, else 0x24.
    ErrorCodeString readInstantMetrics(quint8 start, quint8* destination64, bool full = true);
    ErrorCodeString readBlock22(quint8 start, quint8* destination104);
    ErrorCodeString readAccumulated46(quint8 selector, quint8* destination20);
    ErrorCodeString readAccumulated47(quint8 quantity, quint8* destination20);
    ErrorCodeString setKh(double kh, quint8 quantity);
    ErrorCodeString command57Sub1(double value, quint16 argument);
    ErrorCodeString command57Sub9(double value, quint32 argument, quint8 argument8);
    ErrorCodeString query57Sub8(double value, quint32 argument, quint8 argument8, quint8* destination22);

    // Scales every time-out and pause (1: as built).
    void setWaitScale(double scale) { waitScale = scale; }

private:
    int scaled(int ms) const;

    double waitScale = 1.0;
};
