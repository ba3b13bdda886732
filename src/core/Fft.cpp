/*
 * Computes a forward transform whose length is a power of two, from tables built beforehand. The
 * constructor picks the exponent and setup() fills the twiddle factors and bit-reversed indices,
 * which the in-place transform() reads without changing. The two overloads that return a vector
 * copy their input and hand the copy to that one.
 */
#include "core/Fft.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr quint8 kMaxBits = 31;
}

Fft::Fft(quint32 n)
{
    quint8 b = 0;
    // For n = 5 this stops at b = 3, as 4 < 5 <= 8. Above 2^31 the cap ends the loop, and the size
    // is then smaller than n.
    while (b < kMaxBits && (quint64(1) << b) < n)
        ++b;
    setup(b);
}

void Fft::setup(quint8 bits)
{
    if (bits > kMaxBits)
        bits = kMaxBits;
    this->bits = bits;
    size = quint32(1) << bits;

    // With size 1 the table is empty, which is enough because transform() then runs no stage.
    const quint32 half = size / 2;
    twiddles.resize(half);
    Complex* tw = twiddles.data();
    for (quint32 k = 0; k < half; ++k) {
        const double a = kTwoPi * k / size;
        tw[k] = Complex(std::cos(a), std::sin(a));
    }

    bitReversal.resize(size);
    qint32* rev = bitReversal.data();
    for (quint32 i = 0; i < size; ++i)
        rev[i] = static_cast<qint32>(bitReverse(i, bits));
}

void Fft::transform(std::vector<Complex>& x) const
{
    if (x.size() < size)
        x.resize(size);
    Complex* v = x.data();
    const Complex* tw = twiddles.data();
    const qint32* rev = bitReversal.data();

    // Swapping only where j > i exchanges a pair once; a second swap would undo it. With 8 points,
    // index 1 (001) trades with 4 (100).
    for (quint32 i = 0; i < size; ++i) {
        const quint32 j = static_cast<quint32>(rev[i]);
        if (j > i)
            std::swap(v[i], v[j]);
    }

    // The 64-bit length lets the loop end at size 2^31, where doubling in 32 bits would wrap to 0.
    for (quint64 len = 2; len <= size; len *= 2) {
        const quint64 halfLen = len / 2;
        const quint64 step = size / len;
        for (quint64 b = 0; b < size; b += len) {
            for (quint64 m = 0; m < halfLen; ++m) {
                // The table holds exp(+i*a), so the conjugate supplies the negative exponent. A
                // stage of length len uses each (size/len)-th entry.
                const Complex t = v[b + m + halfLen] * std::conj(tw[m * step]);
                v[b + m + halfLen] = v[b + m] - t;
                v[b + m] = v[b + m] + t;
            }
        }
    }

    const double n = size;
    for (quint32 i = 0; i < size; ++i)
        v[i] = Complex(v[i].real() / n, v[i].imag() / n);
}

std::vector<Fft::Complex> Fft::transform(const std::vector<double>& x) const
{
    std::vector<Complex> out;
    out.reserve(std::max<std::size_t>(x.size(), size));
    for (double value : x)
        out.emplace_back(value, 0.0);
    transform(out);
    return out;
}

std::vector<Fft::Complex> Fft::transform(const std::vector<Complex>& x) const
{
    std::vector<Complex> out = x;
    transform(out);
    return out;
}

quint32 Fft::bitReverse(quint32 value, quint8 bits)
{
    quint32 out = 0;
    for (quint8 i = 0; i < bits; ++i) {
        out = (out << 1) | (value & 1u);
        value >>= 1;
    }
    return out;
}
