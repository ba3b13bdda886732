/*
 * Names the control-pilot states for JSON and text, recognises a state from measured pilot levels,
 * and turns a duty cycle into a current limit. Names go through one static map, with
 * EvseStateUnknown as the fallback in both directions. The pilot classification tries its ranges
 * in turn and the first match wins.
 */
#include "records/EvseState.h"

#include <cmath>

const QMap<int, QString>& evseStateNames()
{
    static const QMap<int, QString> names{
        {EvseStateA, QStringLiteral("STATE A")},
        {EvseStateB1, QStringLiteral("STATE B1")},
        {EvseStateB2, QStringLiteral("STATE B2")},
        {EvseStateC, QStringLiteral("STATE C")},
        {EvseStateD, QStringLiteral("STATE D")},
        {EvseStateE, QStringLiteral("STATE E")},
        {EvseStateF, QStringLiteral("STATE F")},
        {EvseStateADf, QStringLiteral("STATE A DF")},
        {EvseStateB2Df, QStringLiteral("STATE B2 DF")},
        {EvseStateCDf, QStringLiteral("STATE C DF")},
        {EvseStateFDf, QStringLiteral("STATE F DF")},
        {EvseStateUnknown, QStringLiteral("UNKNOWN")},
    };
    return names;
}

QString evseStateToString(EvseState state)
{
    const QMap<int, QString>& names = evseStateNames();
    return names.value(state, names.value(EvseStateUnknown));
}

EvseState stringToEvseState(const QString& text)
{
    const QMap<int, QString>& names = evseStateNames();
    for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
        if (it.value() == text)
            return static_cast<EvseState>(it.key());
    }
    return EvseStateUnknown;
}

QJsonValue evseStateToJson(EvseState state)
{
    return QJsonValue(evseStateToString(state));
}

void evseStateFromJson(const QJsonValue& value, EvseState& state)
{
    if (value.isString())
        state = stringToEvseState(value.toString());
}

QJsonValue toJsonValue(EvseState state)
{
    return evseStateToJson(state);
}

void fromJsonValue(const QJsonValue& value, EvseState& state)
{
    evseStateFromJson(value, state);
}

namespace {

// lo < v <= hi
bool aboveUpTo(double v, double lo, double hi)
{
    return v > lo && v <= hi;
}

// lo <= v <= hi
bool within(double v, double lo, double hi)
{
    return v >= lo && v <= hi;
}

} // namespace

EvseState evseStateFromPilot(double high, double low, double frequency)
{
    const bool steady = frequency == 0.0;
    // Accepts 980 to 1020 Hz, ends included. Any other frequency except exactly 0 is neither
    // steady nor PWM and gives EvseStateUnknown.
    const bool pwm = std::fabs(frequency - 1000.0) <= 20.0;
    const double h = high;
    const double l = low;

    // Open lower ends keep neighbouring states apart: a steady 10.5 V on both levels is B1, not A.
    if (steady && aboveUpTo(h, 10.5, 14) && aboveUpTo(l, 10.5, 14))
        return EvseStateA;
    if (steady && aboveUpTo(h, 7.5, 10.5) && aboveUpTo(l, 7.5, 10.5))
        return EvseStateB1;
    // A low level of exactly -10 V belongs here and not to the DF variant below. For example, 9 V
    // and -12 V at 1000 Hz give B2, while 9 V and -8 V give B2 DF.
    if (pwm && aboveUpTo(h, 7.5, 10.5) && within(l, -14, -10))
        return EvseStateB2;
    if (pwm && aboveUpTo(h, 7.5, 10.5) && aboveUpTo(l, -10, -7))
        return EvseStateB2Df;
    if (pwm && within(h, 4.5, 7.5) && within(l, -14, -10))
        return EvseStateC;
    // Low levels between -10 and -8 V match neither C nor C DF: 6 V with -9 V ends as unknown.
    if (pwm && within(h, 4.5, 7.5) && within(l, -8, -4))
        return EvseStateCDf;
    if (pwm && h >= 1 && h < 4.5 && within(l, -14, -10))
        return EvseStateD;
    if (steady && within(h, -2, 2) && within(l, -2, 2))
        return EvseStateE;
    if (steady && within(h, -14, -10) && within(l, -14, -10))
        return EvseStateF;
    if (steady && aboveUpTo(h, -10, -7) && aboveUpTo(l, -10, -7))
        return EvseStateFDf;
    return EvseStateUnknown;
}

double maxCurrentFromDutyCycle(double dutyCycle)
{
    if (dutyCycle >= 9.5 && dutyCycle <= 85.0)
        return dutyCycle * 0.6;
    // The upper range has its own formula: 50 % gives 30 A by the first, 90 % gives 65 A by this
    // one. The limit steps from 51 A at 85 % to just over 52.5 A right above it, so the side 85.0
    // falls on matters.
    if (dutyCycle > 85.0 && dutyCycle <= 96.5)
        return (dutyCycle - 64.0) * 2.5;
    return 0.0;
}
