#include "EvseCharger.h"

#include "JsonReaders.h"

#include <QJsonArray>

namespace tarnwick {

EvseCharger::EvseCharger(const QJsonObject& o)
    : chargerSerial(readJsonString(o, QStringLiteral("chargerSerial")))
    , chargerModel(readJsonString(o, QStringLiteral("chargerModel")))
    , chargerManufacturer(readJsonString(o, QStringLiteral("chargerManufacturer")))
    , chargerGfciRating(readJsonDouble(o, QStringLiteral("chargerGfciRating")))
    , chargerDescription(readJsonString(o, QStringLiteral("chargerDescription")))
    , site(o.value(QStringLiteral("site")).toObject())
    , customerName(readJsonString(o, QStringLiteral("customerName")))
    , defaultSequence(readJsonString(o, QStringLiteral("defaultSequence")))
    , modificationNum(readJsonInt(o, QStringLiteral("modificationNum")))
    , revReason(readJsonString(o, QStringLiteral("revReason")))
    , previousKey(readJsonInt64(o, QStringLiteral("previousKey")))
{
    const QJsonArray array = o.value(QStringLiteral("ports")).toArray();
    for (const QJsonValue& value : array) {
        const QJsonObject p = value.toObject();
        EvsePort port;
        port.evseChargerKey = readJsonInt64(p, QStringLiteral("evseChargerKey"));
        port.portIndex = readJsonInt(p, QStringLiteral("portIndex"));
        port.portName = readJsonString(p, QStringLiteral("portName"));
        port.portType = readJsonString(p, QStringLiteral("portType"));
        ports.append(port);
    }
}

} // namespace tarnwick
