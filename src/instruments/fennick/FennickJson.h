#pragma once

// Readers shared by the Fennick documents: integers keep the low bits of the
// truncated number (258 read into 8 bits gives 2), as the core converters
// do, for any integer width; enumerations travel as fixed wire texts.

#include "core/JsonConverters.h"

#include <QJsonValue>
#include <QString>
#include <QVector>

namespace fennick_json {

// Truncated toward zero and cut to the target's width; only a JSON number
// changes the target. NaN and infinities give 0.
template <typename I>
void readWrapped(const QJsonValue& value, I& target)
{
    if (value.isDouble())
        target = narrowedInteger<I>(value.toDouble());
}

// One wire text of an enumeration.
struct EnumText
{
    int value;
    const char* text;
};

// The text of a value; `fallback` when the value is not listed.
inline QString enumText(const QVector<EnumText>& table, int value, const char* fallback)
{
    for (const EnumText& e : table) {
        if (e.value == value)
            return QLatin1String(e.text);
    }
    return QLatin1String(fallback);
}

// The value of a text (exact, case counts); `fallback` when not listed.
inline int enumValue(const QVector<EnumText>& table, const QString& text, int fallback)
{
    for (const EnumText& e : table) {
        if (text == QLatin1String(e.text))
            return e.value;
    }
    return fallback;
}

} // namespace fennick_json
