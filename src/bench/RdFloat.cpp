#include "bench/RdFloat.h"

#include <cstring>
#include <limits>

RdFloat::RdFloat(double value)
{
    const float single = static_cast<float>(value);
    quint32 raw = 0;
    std::memcpy(&raw, &single, sizeof raw);
    const quint32 sign = raw >> 31;
    const int biased = static_cast<int>((raw >> 23) & 0xFF);
    const quint32 mantissa = raw & 0x7FFFFF;

    if (biased == 255) {
        bytes = sign == 0 ? std::array<quint8, 4>{{0x7F, 0x7F, 0xFF, 0xFF}}
                          : std::array<quint8, 4>{{0x7F, 0x80, 0x00, 0x00}};
        return;
    }
    if (biased == 0) {
        bytes = {{0x80, 0x00, 0x00, 0x00}};
        return;
    }
    int e = biased - 127;
    quint32 f = mantissa;
    if (sign == 1) {
        if (mantissa != 0)
            f = (1u << 23) - mantissa;
        else
            e = biased - 128;
    }
    bytes[0] = static_cast<quint8>(static_cast<qint8>(e));
    bytes[1] = static_cast<quint8>((sign << 7) | ((f >> 16) & 0x7F));
    bytes[2] = static_cast<quint8>((f >> 8) & 0xFF);
    bytes[3] = static_cast<quint8>(f & 0xFF);
}

RdFloat RdFloat::fromBytes(const quint8* source)
{
    RdFloat value;
    std::memcpy(value.bytes.data(), source, 4);
    return value;
}

void RdFloat::writeTo(quint8* destination) const
{
    std::memcpy(destination, bytes.data(), 4);
}

float RdFloat::toFloat() const
{
    const int e = static_cast<qint8>(bytes[0]);
    const quint32 s = bytes[1] >> 7;
    const quint32 f = (quint32(bytes[1] & 0x7F) << 16) | (quint32(bytes[2]) << 8) | bytes[3];

    if (e == -128 || e == -127)
        return 0.0f;
    if (e == 127 && s == 0 && f == 0x7FFFFF)
        return std::numeric_limits<float>::max();
    if (e == 127 && s == 1 && f == 0)
        return -std::numeric_limits<float>::max();

    quint32 raw = 0;
    if (s == 0)
        raw = (quint32(e + 127) << 23) | f;
    else if (f != 0)
        raw = (1u << 31) | (quint32(e + 127) << 23) | ((1u << 23) - f);
    else
        raw = (1u << 31) | (quint32(e + 128) << 23);
    float result = 0.0f;
    std::memcpy(&result, &raw, sizeof result);
    return result;
}
