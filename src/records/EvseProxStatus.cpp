/*
 * Translates proximity states between number, name and JSON through one static map, and derives a
 * state from a measured voltage. An unrecognised number, text or voltage ends as
 * EvseProxLevelInvalid, whereas a JSON value that is not a string keeps the caller's state.
 */
#include "records/EvseProxStatus.h"

const QMap<int, QString>& evseProxStatusNames()
{
    static const QMap<int, QString> names{
        {EvseProxNotConnected, QStringLiteral("NOT CONNECTED")},
        {EvseProxConnected, QStringLiteral("CONNECTED")},
        {EvseProxButtonPressed, QStringLiteral("BUTTON PRESSED")},
        {EvseProxLevelInvalid, QStringLiteral("LEVEL INVALID")},
    };
    return names;
}

QString evseProxStatusToString(EvseProxStatus status)
{
    const QMap<int, QString>& names = evseProxStatusNames();
    return names.value(status, names.value(EvseProxLevelInvalid));
}

EvseProxStatus stringToEvseProxStatus(const QString& text)
{
    const QMap<int, QString>& names = evseProxStatusNames();
    for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
        if (it.value() == text)
            return static_cast<EvseProxStatus>(it.key());
    }
    return EvseProxLevelInvalid;
}

QJsonValue evseProxStatusToJson(EvseProxStatus status)
{
    return QJsonValue(evseProxStatusToString(status));
}

void evseProxStatusFromJson(const QJsonValue& value, EvseProxStatus& status)
{
    if (value.isString())
        status = stringToEvseProxStatus(value.toString());
}

QJsonValue toJsonValue(EvseProxStatus status)
{
    return evseProxStatusToJson(status);
}

void fromJsonValue(const QJsonValue& value, EvseProxStatus& status)
{
    evseProxStatusFromJson(value, status);
}

EvseProxStatus evseProxStatusFromVoltage(double volts)
{
    // The three bands include their ends and leave gaps between them: 1.5 V is connected, 2.7 V
    // button pressed, 4.5 V not connected, while 2.0 V lies between two bands and is invalid. NaN
    // fails each comparison and is invalid too.
    if (volts >= 4.13 && volts <= 4.78)
        return EvseProxNotConnected;
    if (volts >= 2.38 && volts <= 3.16)
        return EvseProxButtonPressed;
    if (volts >= 1.23 && volts <= 1.82)
        return EvseProxConnected;
    return EvseProxLevelInvalid;
}
