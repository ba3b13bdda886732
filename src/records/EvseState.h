#pragma once

// Control-pilot state of an EVSE as the Dallix tester reports it. Stored and
// exchanged by name.

#include <QJsonValue>
#include <QMap>
#include <QString>

enum EvseState : int {
    EvseStateA = 0,
    EvseStateB1 = 1,
    EvseStateB2 = 2,
    EvseStateC = 3,
    EvseStateD = 4,
    EvseStateE = 5,
    EvseStateF = 6,
    EvseStateADf = 7,
    EvseStateB2Df = 8,
    EvseStateCDf = 9,
    EvseStateFDf = 10,
    EvseStateUnknown = 11
};

// Number to name ("STATE A" ... "UNKNOWN"), ascending.
const QMap<int, QString>& evseStateNames();

// The name; a number without one gives "UNKNOWN".
QString evseStateToString(EvseState state);
// The number of that exact name; any other text gives EvseStateUnknown.
EvseState stringToEvseState(const QString& text);

QJsonValue evseStateToJson(EvseState state);
// Only a JSON string is read; any other JSON type leaves `state` unchanged.
void evseStateFromJson(const QJsonValue& value, EvseState& state);

QJsonValue toJsonValue(EvseState state);
void fromJsonValue(const QJsonValue& value, EvseState& state);

// Classifies the pilot from its high and low levels (volts) and its
// frequency (Hz): 0 Hz is a steady level, 1000 Hz +-20 is PWM.
EvseState evseStateFromPilot(double high, double low, double frequency);

// The current (A) a pilot duty cycle (percent) allows; 0 outside 9.5-96.5 %.
double maxCurrentFromDutyCycle(double dutyCycle);
