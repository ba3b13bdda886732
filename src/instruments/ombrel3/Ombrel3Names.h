#pragma once

// Enumerations of the Ombrel3 documents travel as names from a table.

#include <QJsonValue>
#include <QMap>
#include <QString>

namespace ombrel3_names {

// The value's name; a value without one gives the name of 0.
inline QJsonValue nameOrZero(const QMap<int, QString>& names, int value)
{
    const auto it = names.constFind(value);
    return it != names.constEnd() ? it.value() : names.value(0);
}

// A JSON string gives the first value (ascending) of that exact name, or 0;
// any other JSON type leaves the target unchanged.
template <typename E>
void readNameOrZero(const QMap<int, QString>& names, const QJsonValue& value, E& target)
{
    if (!value.isString())
        return;
    const QString text = value.toString();
    for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
        if (it.value() == text) {
            target = static_cast<E>(it.key());
            return;
        }
    }
    target = static_cast<E>(0);
}

} // namespace ombrel3_names
