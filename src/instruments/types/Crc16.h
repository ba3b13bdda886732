#pragma once

#include <QByteArray>

// CRC-16/CCITT-FALSE: polynomial 0x1021, initial 0xFFFF, no reflection, no
// final XOR. Seals the binary records (firmware header, probe calibration)
// and the frames of the binary packet protocol.
quint16 crc16CcittFalse(const char* data, int length);
quint16 crc16CcittFalse(const QByteArray& data);
// One byte more of a running CRC (start with 0xFFFF).
quint16 crc16CcittFalseStep(quint16 crc, quint8 byte);
