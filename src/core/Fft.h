#pragma once

#include <QtGlobal>

#include <complex>
#include <vector>

// Radix-2 FFT of 2^bits points, scaled by 1/N:
// X[k] = (1/N) * sum x[n] * exp(-2*pi*i*k*n/N).
class Fft
{
public:
    using Complex = std::complex<double>;

    // bits = ceil(log2(n)), 0 for n of 0 or 1; at most 31.
    explicit Fft(quint32 n);

    void setup(quint8 bits);

    // In place: a shorter input is first zero-extended to `size`; elements
    // beyond `size` take no part and stay as they were.
    void transform(std::vector<Complex>& x) const;
    std::vector<Complex> transform(const std::vector<double>& x) const;
    std::vector<Complex> transform(const std::vector<Complex>& x) const;

    // The lowest `bits` bits of value in reverse order.
    static quint32 bitReverse(quint32 value, quint8 bits);

    quint8 bits = 0;
    quint32 size = 1;
    std::vector<Complex> twiddles;
    std::vector<qint32> bitReversal;
};
