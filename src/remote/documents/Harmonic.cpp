/*
 * Converts the pair to and from two JSON shapes, an object with named keys and an array by
 * position.
 */
#include "remote/documents/Harmonic.h"

#include "remote/documents/JsonFields.h"

namespace kelmremote {

Harmonic::Harmonic(double a, double b)
    : a(a)
    , b(b)
{
}

Harmonic::Harmonic(const QJsonObject& json)
{
    readJsonField(json, QStringLiteral("a"), a);
    readJsonField(json, QStringLiteral("b"), b);
}

Harmonic::Harmonic(const QJsonArray& array)
{
    // Any other size leaves both values at 0.
    if (array.size() != 2)
        return;
    // A non-number element becomes 0: [1.5, null] gives a = 1.5, b = 0.
    a = array.at(0).toDouble(0.0);
    b = array.at(1).toDouble(0.0);
}

QJsonObject Harmonic::toJson() const
{
    return QJsonObject{{QStringLiteral("a"), a}, {QStringLiteral("b"), b}};
}

QJsonArray Harmonic::toJsonArray() const
{
    return QJsonArray{a, b};
}

} // namespace kelmremote
