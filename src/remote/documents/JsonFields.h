/*
 * Overloads that pick the JSON or row conversion from the field's C++ type, so callers use one
 * name for every field. The JSON readers leave the target alone on a type mismatch, whereas the
 * row readers always overwrite it.
 */
#pragma once

#include "remote/documents/KeyValues.h"
#include "remote/documents/PartNumber.h"
#include "remote/documents/SerialNumber.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <type_traits>

// Field operations of the tool's documents: a key is read only when present
// with the JSON type the field expects; otherwise the field keeps its value.
namespace kelmremote {

inline void readJsonField(const QJsonObject& json, const QString& key, double& target)
{
    const QJsonValue value = json.value(key);
    if (value.isDouble())
        target = value.toDouble(0);
}

inline void readJsonField(const QJsonObject& json, const QString& key, int& target)
{
    const QJsonValue value = json.value(key);
    // toInt() accepts only whole numbers in int range, so 2.5 passes the type check but stores 0
    // instead of keeping the old value.
    if (value.isDouble())
        target = value.toInt(0);
}

inline void readJsonField(const QJsonObject& json, const QString& key, QString& target)
{
    const QJsonValue value = json.value(key);
    if (value.isString())
        target = value.toString();
}

// Record keys travel as decimal text.
inline void readJsonField(const QJsonObject& json, const QString& key, qint64& target)
{
    const QJsonValue value = json.value(key);
    // Text that is not a decimal number stores 0: "42" gives 42, "0x10" gives 0.
    if (value.isString())
        target = value.toString().toLongLong(nullptr, 10);
}

inline void readJsonField(const QJsonObject& json, const QString& key, SerialNumber& target)
{
    const QJsonValue value = json.value(key);
    if (value.isString())
        target = SerialNumber(value.toString());
}

inline void readJsonField(const QJsonObject& json, const QString& key, PartNumber& target)
{
    const QJsonValue value = json.value(key);
    if (value.isString())
        target = PartNumber(value.toString());
}

// A nested document replaces the whole target.
template<typename T,
         typename = std::enable_if_t<std::is_constructible<T, const QJsonObject&>::value>>
void readJsonField(const QJsonObject& json, const QString& key, T& target)
{
    const QJsonValue value = json.value(key);
    if (value.isObject())
        target = T(value.toObject());
}

inline void writeJsonField(QJsonObject& json, const QString& key, double value)
{
    json.insert(key, value);
}

inline void writeJsonField(QJsonObject& json, const QString& key, int value)
{
    json.insert(key, value);
}

// Written as text because a JSON number is read as a double, which is exact only up to 2^53;
// 9007199254740993 would come back changed. The qint64 reader expects this string form.
inline void writeJsonField(QJsonObject& json, const QString& key, qint64 value)
{
    json.insert(key, QString::number(value, 10));
}

// A missing column yields an empty string and so 0, as does text that does not parse; the target's
// earlier value is lost either way.
inline void readKeyValueField(const KeyValues& row, const QString& key, double& target)
{
    target = row.value(key).toDouble();
}

inline void readKeyValueField(const KeyValues& row, const QString& key, qint64& target)
{
    target = row.value(key).toLongLong(nullptr, 10);
}

} // namespace kelmremote
