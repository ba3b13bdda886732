#pragma once

#include <QJsonValue>
#include <QString>

// Cable plugged into the vehicle emulator of a Dallix tester; an 8-bit
// number on the wire. Values without a name are kept as they are.
enum DallixCableType : quint8 {
    unknownCable = 0,
    ccs1Cable = 1,
    teslaOrigCable = 2,
    teslaNacsCable = 3
};

// "UNKNOWN CABLE" for a value without a name.
QString dallixCableTypeName(DallixCableType type);

// JSON form: the number.
QJsonValue toJsonValue(DallixCableType type);
void fromJsonValue(const QJsonValue& value, DallixCableType& type);
