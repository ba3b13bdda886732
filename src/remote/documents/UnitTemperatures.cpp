/*
 * Converts three named temperatures and an array of three readings to and from JSON; whatever the
 * JSON array does not supply stays 0.
 */
#include "remote/documents/UnitTemperatures.h"

#include "remote/documents/JsonFields.h"

#include <QJsonArray>

namespace kelmremote {

UnitTemperatures::UnitTemperatures(const QJsonObject& json)
{
    readJsonField(json, QStringLiteral("som"), som);
    readJsonField(json, QStringLiteral("burden"), burden);
    readJsonField(json, QStringLiteral("battery"), battery);
    const QJsonArray readings = json.value(QStringLiteral("ct")).toArray();
    // A longer array is cut to three elements and a shorter one leaves the rest at 0: [20.5, 21]
    // gives 20.5, 21, 0. A missing "ct" gives an empty array, so the loop does not run. An element
    // that is not a number reads as 0.
    const int count = qMin(readings.size(), int(ct.size()));
    for (int i = 0; i < count; ++i)
        ct[size_t(i)] = readings.at(i).toDouble(0);
}

QJsonObject UnitTemperatures::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("som"), som);
    json.insert(QStringLiteral("burden"), burden);
    json.insert(QStringLiteral("battery"), battery);
    QJsonArray readings;
    for (double reading : ct)
        readings.append(reading);
    json.insert(QStringLiteral("ct"), readings);
    return json;
}

} // namespace kelmremote
