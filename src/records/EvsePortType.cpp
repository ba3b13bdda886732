/*
 * Maps port types to their names and back for JSON and database rows, and sorts them into
 * connector groups and into DC or not. One static name map feeds both directions and the two
 * lists, so a type added there appears in all of them. The group tests work on raw numbers instead
 * and have to be extended separately.
 */
#include "records/EvsePortType.h"

const QMap<int, QString>& evsePortTypeNames()
{
    static const QMap<int, QString> names{
        {EvsePortCcs1Ac, QStringLiteral("CCS1_AC")},
        {EvsePortCcs1Dc, QStringLiteral("CCS1_DC")},
        {EvsePortTeslaAc, QStringLiteral("Tesla_AC")},
        {EvsePortTeslaDc, QStringLiteral("Tesla_DC")},
        {EvsePortChademo, QStringLiteral("CHAdeMO")},
    };
    return names;
}

QString evsePortTypeToString(EvsePortType type)
{
    // A number without a name does not survive a round trip: 7 is written as "Unknown", which
    // matches no name and is read back as -1.
    return evsePortTypeNames().value(type, QStringLiteral("Unknown"));
}

QJsonValue evsePortTypeToJson(EvsePortType type)
{
    return QJsonValue(evsePortTypeToString(type));
}

EvsePortType stringToEvsePortType(const QString& text)
{
    const QMap<int, QString>& names = evsePortTypeNames();
    for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
        if (it.value() == text)
            return static_cast<EvsePortType>(it.key());
    }
    return EvsePortTypeNone;
}

void evsePortTypeFromDbText(const QString& text, EvsePortType& type)
{
    type = stringToEvsePortType(text);
}

void evsePortTypeFromJson(const QJsonValue& value, EvsePortType& type)
{
    if (value.isString())
        type = stringToEvsePortType(value.toString());
}

const QVector<EvsePortType>& allEvsePortTypes()
{
    // Built once, on the first call. QMap returns its keys ascending, which gives 0, 1, 4, 5, 6.
    static const QVector<EvsePortType> types = [] {
        QVector<EvsePortType> out;
        const QList<int> keys = evsePortTypeNames().keys();
        for (int k : keys)
            out.append(static_cast<EvsePortType>(k));
        return out;
    }();
    return types;
}

const QStringList& allEvsePortTypeNames()
{
    // Follows allEvsePortTypes(), so position i in both lists means the same type.
    static const QStringList names = [] {
        QStringList out;
        for (EvsePortType t : allEvsePortTypes())
            out.append(evsePortTypeToString(t));
        return out;
    }();
    return names;
}

bool isCcs1PortType(EvsePortType type) { return type == 0 || type == 1; }
bool isPortType2or3(EvsePortType type) { return type == 2 || type == 3; }
bool isTeslaPortType(EvsePortType type) { return type == 4 || type == 5; }
bool isChademoPortType(EvsePortType type) { return type == 6; }
bool isPortType7or8(EvsePortType type) { return type == 7 || type == 8; }
bool isPortType9(EvsePortType type) { return type == 9; }

bool isDcPortType(EvsePortType type)
{
    // Switching on the int allows labels 3, 8 and 9, which have no enumerator. Types 0 and 4, and
    // none (-1), give false.
    switch (static_cast<int>(type)) {
    case 1:
    case 3:
    case 5:
    case 6:
    case 8:
    case 9:
        return true;
    default:
        return false;
    }
}

QJsonValue toJsonValue(EvsePortType type)
{
    return evsePortTypeToJson(type);
}

void fromJsonValue(const QJsonValue& value, EvsePortType& type)
{
    evsePortTypeFromJson(value, type);
}

QString toDbText(EvsePortType type)
{
    return evsePortTypeToString(type);
}

void fromDbText(const QString& text, EvsePortType& type)
{
    evsePortTypeFromDbText(text, type);
}
