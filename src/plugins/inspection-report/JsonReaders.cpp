/*
 * Reads single fields from a JSON object by way of QVariant, so that a value stored as another
 * type can still be converted. The public readers share one path: valueOf finds the value, and
 * convert brings it to the wanted type or returns the fallback.
 */
#include "JsonReaders.h"

#include <QJsonValue>
#include <QVariant>

#include <limits>

namespace tarnwick {

namespace {

QVariant valueOf(const QJsonObject& object, const QString& key, const QString& subKey)
{
    // If the value under key is not an object, toObject gives an empty one, and the lookup ends in
    // an invalid variant and so in the fallback.
    if (subKey.isEmpty())
        return object.value(key).toVariant();
    return object.value(key).toObject().value(subKey).toVariant();
}

template <typename T>
T convert(const QVariant& value, T fallback)
{
    if (!value.isValid())
        return fallback;
    if (value.userType() == qMetaTypeId<T>())
        return value.value<T>();
    // QVariant converts in place, so the work is done on a copy.
    QVariant copy = value;
    if (!copy.convert(qMetaTypeId<T>()))
        return fallback;
    return copy.value<T>();
}

} // namespace

QString readJsonString(const QJsonObject& object, const QString& key, const QString& subKey)
{
    return convert<QString>(valueOf(object, key, subKey), QString());
}

// Text converts by Qt's rule: empty, "0" and "false" are false, and other text is true.
bool readJsonBool(const QJsonObject& object, const QString& key, const QString& subKey)
{
    return convert<bool>(valueOf(object, key, subKey), false);
}

double readJsonDouble(const QJsonObject& object, const QString& key, const QString& subKey)
{
    return convert<double>(valueOf(object, key, subKey), 0.0);
}

int32_t readJsonInt(const QJsonObject& object, const QString& key, const QString& subKey)
{
    // Through 64 bits, so a value out of range gives 0 rather than its low bits.
    const qlonglong wide = convert<qlonglong>(valueOf(object, key, subKey), 0);
    // For example, 4294967297 gives 0, where a plain cast would commonly give 1.
    return wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()
               ? 0
               : static_cast<int32_t>(wide);
}

int64_t readJsonInt64(const QJsonObject& object, const QString& key, const QString& subKey)
{
    return convert<qlonglong>(valueOf(object, key, subKey), 0);
}

} // namespace tarnwick
