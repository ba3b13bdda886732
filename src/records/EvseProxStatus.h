#pragma once

// State of the proximity pin of an EVSE connector. Stored and exchanged by
// name.

#include <QJsonValue>
#include <QMap>
#include <QString>

enum EvseProxStatus : int {
    EvseProxNotConnected = 0,
    EvseProxConnected = 1,
    EvseProxButtonPressed = 2,
    EvseProxLevelInvalid = 3
};

// Number to name, ascending.
const QMap<int, QString>& evseProxStatusNames();

// The name; a number without one gives "LEVEL INVALID".
QString evseProxStatusToString(EvseProxStatus status);
// The number of that exact name; any other text gives EvseProxLevelInvalid.
EvseProxStatus stringToEvseProxStatus(const QString& text);

QJsonValue evseProxStatusToJson(EvseProxStatus status);
// Only a JSON string is read; any other JSON type leaves `status` unchanged.
void evseProxStatusFromJson(const QJsonValue& value, EvseProxStatus& status);

QJsonValue toJsonValue(EvseProxStatus status);
void fromJsonValue(const QJsonValue& value, EvseProxStatus& status);

// Classifies the proximity-pin voltage (volts).
EvseProxStatus evseProxStatusFromVoltage(double volts);
