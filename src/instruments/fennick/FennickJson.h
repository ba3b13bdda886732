#pragma once

// Readers shared by the Fennick documents where they differ from the plain
// converters of core: integers keep the low bits of the truncated number
// (258 read into 8 bits gives 2) instead of saturating; enumerations travel
// as fixed wire texts.

#include <QJsonValue>
#include <QString>
#include <QVector>

#include <cmath>
#include <type_traits>

namespace fennick_json {

// Truncated toward zero and cut to the target's width; only a JSON number
// changes the target. NaN and infinities give 0.
template <typename I>
void readWrapped(const QJsonValue& value, I& target)
{
    static_assert(std::is_integral<I>::value, "integer targets only");
    if (!value.isDouble())
        return;
    const double d = std::trunc(value.toDouble());
    if (!std::isfinite(d)) {
        target = 0;
        return;
    }
    constexpr double two63 = 9223372036854775808.0;
    constexpr double two64 = 18446744073709551616.0;
    unsigned long long bits = 0;
    if (d >= -two63 && d < two63) {
        bits = static_cast<unsigned long long>(static_cast<long long>(d));
    } else {
        double low = std::fmod(d, two64);
        if (low < 0)
            low += two64;
        bits = low >= two64 ? 0ULL : static_cast<unsigned long long>(low);
    }
    target = static_cast<I>(bits);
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
