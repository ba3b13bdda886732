#pragma once

#include <QtGlobal>

#include <array>

// The RD standard's 4-byte number, most significant byte first: an 8-bit
// two's-complement exponent e, a sign bit s and a 23-bit fraction f; the
// value is (1 + f/2^23) * 2^e, or (-2 + f/2^23) * 2^e when s is set, and 0
// when e is -128. Default: zero.
class RdFloat
{
public:
    RdFloat() = default;
    // Rounds to a single first; infinities and NaN give the extreme values,
    // subnormals zero.
    explicit RdFloat(double value);
    static RdFloat fromBytes(const quint8* bytes);

    float toFloat() const;
    void writeTo(quint8* destination) const;

    bool operator==(const RdFloat& other) const { return bytes == other.bytes; }
    bool operator!=(const RdFloat& other) const { return bytes != other.bytes; }

    std::array<quint8, 4> bytes{{0x80, 0x00, 0x00, 0x00}};
};
