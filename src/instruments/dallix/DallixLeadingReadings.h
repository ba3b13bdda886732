#pragma once

#include "core/JArray.h"
#include "core/JsonConverters.h"

#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>

// Reads the leading elements of a JSON array of numbers into a fixed group:
// at most N elements change (an element that is not a number reads as 0),
// the rest keep their values. Anything but an array changes nothing.
template <typename T, int N>
void readLeadingReadings(const QJsonValue& value, JArray<T, N>& target)
{
    if (!value.isArray())
        return;
    const QJsonArray array = value.toArray();
    const int n = std::min(array.size(), N);
    for (int i = 0; i < n; ++i) {
        T reading = T();
        fromJsonValue(array.at(i), reading);
        target[i] = reading;
    }
}
