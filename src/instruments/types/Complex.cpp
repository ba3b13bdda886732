#include "instruments/types/Complex.h"

Complex::Complex(const QJsonValue& value)
    : Complex(fromJson(value))
{
}

QJsonArray Complex::toJson() const
{
    return QJsonArray{real, imag};
}

Complex Complex::fromJson(const QJsonValue& value)
{
    if (!value.isArray())
        return Complex();
    const QJsonArray array = value.toArray();
    if (array.size() != 2)
        return Complex();
    // toDouble gives 0 for an entry that is not a number.
    return Complex(array.at(0).toDouble(), array.at(1).toDouble());
}
