#pragma once

#include <QtGlobal>

namespace kelmremote {

// CRC-16 of polynomial 0x1021, no reflection, no final XOR (with 0xFFFF:
// CRC-16/CCITT-FALSE).
quint16 crc16(const quint8* data, int length, quint16 initial);

} // namespace kelmremote
