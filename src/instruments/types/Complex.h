#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QMetaType>

// A complex number of two doubles; JSON form [real, imag]. Harmonics use it
// as (amplitude, phase in degrees).
class Complex
{
public:
    Complex() = default;
    Complex(double realPart, double imagPart)
        : real(realPart)
        , imag(imagPart)
    {
    }
    // Same as fromJson.
    explicit Complex(const QJsonValue& value);

    QJsonArray toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }
    // Only an array of exactly two entries is read (an entry that is not a
    // number counts as 0); anything else gives (0, 0).
    static Complex fromJson(const QJsonValue& value);

    // Exact comparison: a NaN part is never equal.
    bool operator==(const Complex& o) const { return real == o.real && imag == o.imag; }
    bool operator!=(const Complex& o) const { return !(*this == o); }

    double real = 0.0;
    double imag = 0.0;
};

Q_DECLARE_METATYPE(Complex)
