#pragma once

// Connector type of an EVSE port. Stored and exchanged by name; 2, 3, 7, 8
// and 9 have no name but count in the predicates, -1 means none.

#include "core/JsonConverters.h"

#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

enum EvsePortType : int {
    EvsePortTypeNone = -1,
    EvsePortCcs1Ac = 0,
    EvsePortCcs1Dc = 1,
    EvsePortTeslaAc = 4,
    EvsePortTeslaDc = 5,
    EvsePortChademo = 6
};

// Number to name, ascending.
const QMap<int, QString>& evsePortTypeNames();

// The name; a number without one gives "Unknown".
QString evsePortTypeToString(EvsePortType type);
QJsonValue evsePortTypeToJson(EvsePortType type);
// The number of that exact name; -1 when none.
EvsePortType stringToEvsePortType(const QString& text);
// Always writes `type` (-1 when no name matches).
void evsePortTypeFromDbText(const QString& text, EvsePortType& type);
// Only a JSON string is read; any other JSON type leaves `type` unchanged.
void evsePortTypeFromJson(const QJsonValue& value, EvsePortType& type);

// The named types, ascending: the valid port types.
const QVector<EvsePortType>& allEvsePortTypes();
const QStringList& allEvsePortTypeNames();

bool isCcs1PortType(EvsePortType type);
bool isPortType2or3(EvsePortType type);
bool isTeslaPortType(EvsePortType type);
bool isChademoPortType(EvsePortType type);
bool isPortType7or8(EvsePortType type);
bool isPortType9(EvsePortType type);
bool isDcPortType(EvsePortType type);

// JSON and row forms: the name.
QJsonValue toJsonValue(EvsePortType type);
void fromJsonValue(const QJsonValue& value, EvsePortType& type);
QString toDbText(EvsePortType type);
void fromDbText(const QString& text, EvsePortType& type);

// A new element of a list of port types is "none".
template <>
struct JsonElementDefault<EvsePortType>
{
    static EvsePortType make() { return EvsePortTypeNone; }
};
