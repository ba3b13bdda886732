#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

// What a metrology channel measures. Documents hold it as a 32-bit integer;
// the JSON form of the 3.0.0r and 4.0.0r calibrations uses the names.
enum MetChanType : qint32 {
    MetChanUnknown = 0,
    MetChanVoltage = 1,
    MetChanCurrent = 2,
    MetChanProbe = 3,
    MetChanAdmittance = 4,
};

// The names in value order: "unknown", "voltage", "current", "probe", "admittance".
const QStringList& metChanTypeNames();
// A type's name; "unknown" for a value without one.
QString metChanTypeName(qint32 type);
// The value whose name equals the text exactly, else 0.
qint32 metChanTypeFromName(const QString& name);

QJsonValue metChanTypeToJson(qint32 type);
// Only a JSON string changes the target.
void metChanTypeFromJson(const QJsonValue& value, qint32& target);
