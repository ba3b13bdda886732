#pragma once

// Readers of the one-byte members of the Vorel documents. Both change the
// target only for a JSON number.
//
// - Low byte: the number truncated toward zero, its low byte kept
//   (300 gives 44, 265 gives 9).
// - One-byte enumeration: a whole number within the int32 range is taken as
//   it is and any other number (4.5, 1e12) as 0; the low byte is stored
//   (260 gives 4).

#include "core/JsonConverters.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QVector>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace VorelByteFields {

namespace detail {

template <typename B>
B fromLowByte(std::uint8_t low)
{
    static_assert(sizeof(B) == 1, "one-byte members only");
    if constexpr (std::is_enum<B>::value)
        return static_cast<B>(static_cast<std::underlying_type_t<B>>(low));
    else
        return static_cast<B>(low);
}

inline std::uint8_t lowByteOf(double whole)
{
    // The value modulo 256, two's complement for negatives.
    const double rest = std::fmod(whole, 256.0);
    return static_cast<std::uint8_t>(static_cast<int>(rest) & 0xFF);
}

inline std::uint8_t truncatedLowByte(double d)
{
    return narrowedInteger<std::uint8_t>(d);
}

inline std::uint8_t enumLowByte(double d)
{
    const bool whole = std::isfinite(d) && std::trunc(d) == d
                       && d >= double(std::numeric_limits<std::int32_t>::min())
                       && d <= double(std::numeric_limits<std::int32_t>::max());
    return whole ? lowByteOf(d) : 0;
}

} // namespace detail

template <typename B>
void readLowByte(const QJsonValue& value, B& target)
{
    if (value.isDouble())
        target = detail::fromLowByte<B>(detail::truncatedLowByte(value.toDouble()));
}

template <typename B>
void readByteEnum(const QJsonValue& value, B& target)
{
    if (value.isDouble())
        target = detail::fromLowByte<B>(detail::enumLowByte(value.toDouble()));
}

// Only a JSON array is read: the list is refilled in array order; an element
// that is not a number appends 0, so each entry keeps its position.
template <typename B>
void readByteEnumList(const QJsonValue& value, QVector<B>& target)
{
    if (!value.isArray())
        return;
    const QJsonArray array = value.toArray();
    target.clear();
    target.reserve(array.size());
    for (const QJsonValue& element : array) {
        B entry = detail::fromLowByte<B>(0);
        readByteEnum(element, entry);
        target.append(entry);
    }
}

// Only a JSON array is read: the list is refilled in array order with each
// number's low byte; an element that is not a number is skipped.
template <typename B>
void readLowByteList(const QJsonValue& value, QVector<B>& target)
{
    if (!value.isArray())
        return;
    const QJsonArray array = value.toArray();
    target.clear();
    target.reserve(array.size());
    for (const QJsonValue& element : array) {
        if (!element.isDouble())
            continue;
        B entry = detail::fromLowByte<B>(0);
        readLowByte(element, entry);
        target.append(entry);
    }
}

} // namespace VorelByteFields
