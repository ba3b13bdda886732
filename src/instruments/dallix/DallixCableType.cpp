#include "instruments/dallix/DallixCableType.h"

#include "core/JsonConverters.h"

QString dallixCableTypeName(DallixCableType type)
{
    switch (type) {
    case ccs1Cable:
        return QStringLiteral("CCS1 CABLE");
    case teslaOrigCable:
        return QStringLiteral("TESLA ORIG CABLE");
    case teslaNacsCable:
        return QStringLiteral("TESLA NACS CABLE");
    default:
        return QStringLiteral("UNKNOWN CABLE");
    }
}

QJsonValue toJsonValue(DallixCableType type)
{
    return toJsonValue(static_cast<quint8>(type));
}

void fromJsonValue(const QJsonValue& value, DallixCableType& type)
{
    quint8 number = type;
    fromJsonValue(value, number);
    type = static_cast<DallixCableType>(number);
}
