/*
 * Translates channel types between their integer values and their JSON names through one list.
 */
#include "instruments/types/MetChanType.h"

const QStringList& metChanTypeNames()
{
    // The position in this list is the enum value: "current" is found at index 2, which is
    // MetChanCurrent. New names must therefore follow the enum order.
    static const QStringList names{QStringLiteral("unknown"), QStringLiteral("voltage"),
                                   QStringLiteral("current"), QStringLiteral("probe"),
                                   QStringLiteral("admittance")};
    return names;
}

QString metChanTypeName(qint32 type)
{
    const QStringList& names = metChanTypeNames();
    return (type >= 0 && type < names.size()) ? names.at(type) : names.at(MetChanUnknown);
}

qint32 metChanTypeFromName(const QString& name)
{
    const int index = metChanTypeNames().indexOf(name);
    return index < 0 ? MetChanUnknown : index;
}

QJsonValue metChanTypeToJson(qint32 type)
{
    return QJsonValue(metChanTypeName(type));
}

void metChanTypeFromJson(const QJsonValue& value, qint32& target)
{
    // An unrecognised string still sets the target, to 0.
    if (value.isString())
        target = metChanTypeFromName(value.toString());
}
