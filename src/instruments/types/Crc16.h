#pragma once

#include <QByteArray>

// CRC-16/CCITT-FALSE: polynomial 0x1021, initial 0xFFFF, no reflection, no
// final XOR. Seals the binary records (firmware header, probe calibration).
quint16 crc16CcittFalse(const char* data, int length);
quint16 crc16CcittFalse(const QByteArray& data);
