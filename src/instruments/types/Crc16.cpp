#include "instruments/types/Crc16.h"

#include <array>

namespace {
const std::array<quint16, 256>& crcTable()
{
    static const std::array<quint16, 256> table = [] {
        std::array<quint16, 256> t{};
        for (int i = 0; i < 256; ++i) {
            quint16 crc = static_cast<quint16>(i << 8);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021)
                                     : static_cast<quint16>(crc << 1);
            t[static_cast<size_t>(i)] = crc;
        }
        return t;
    }();
    return table;
}
} // namespace

quint16 crc16CcittFalseStep(quint16 crc, quint8 byte)
{
    const quint8 index = static_cast<quint8>((crc >> 8) ^ byte);
    return static_cast<quint16>((crc << 8) ^ crcTable()[index]);
}

quint16 crc16CcittFalse(const char* data, int length)
{
    quint16 crc = 0xFFFF;
    for (int i = 0; i < length; ++i)
        crc = crc16CcittFalseStep(crc, static_cast<quint8>(data[i]));
    return crc;
}

quint16 crc16CcittFalse(const QByteArray& data)
{
    return crc16CcittFalse(data.constData(), data.size());
}
