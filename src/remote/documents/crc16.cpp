/*
 * Computes the CRC one byte at a time with shifts and XORs, without a lookup table.
 */
#include "remote/documents/crc16.h"

namespace kelmremote {

quint16 crc16(const quint8* data, int length, quint16 initial)
{
    // A length of 0 returns this value unchanged. Passing an earlier result as initial continues
    // the CRC over the next block.
    quint16 crc = initial;
    for (int i = 0; i < length; ++i) {
        // With crc 0 and the byte 0x01, x stays 1 and the new crc is 0x1000 ^ 0x20 ^ 0x01 =
        // 0x1021.
        quint8 x = quint8((crc >> 8) ^ data[i]);
        x ^= quint8(x >> 4);
        crc = quint16((crc << 8) ^ (quint16(x) << 12) ^ (quint16(x) << 5) ^ quint16(x));
    }
    return crc;
}

} // namespace kelmremote
