#pragma once

#include "core/I_Jsonable.h"

#include <QJsonObject>
#include <QMetaType>

// One burden measurement of the transformer under test: voltage across and
// current through the burden, its impedance and the powers.
class FennickBurden : public I_Jsonable
{
public:
    FennickBurden() = default;
    explicit FennickBurden(const QJsonValue& value);
    // Derives impedance, powers and power factor (phase in degrees).
    FennickBurden(double voltage, double current, double impedancePhase);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // Reactive element at 60 Hz: henries when the reactance is not
    // negative, farads when it is; the other gives 0.
    double inductance() const;
    double capacitance() const;

    bool operator==(const FennickBurden& other) const;
    bool operator!=(const FennickBurden& other) const { return !(*this == other); }

    double voltage = 0.0;
    double current = 0.0;
    double impedancePhase = 0.0;
    double impedance = 0.0;
    double impedanceReal = 0.0;
    double impedanceReactive = 0.0;
    double realPower = 0.0;
    double reactivePower = 0.0;
    double apparentPower = 0.0;
    double pf = 0.0;
    qint64 measurementId = 0;
};

Q_DECLARE_METATYPE(FennickBurden)
