#pragma once

#include <QJsonObject>
#include <QJsonValue>

// Charge parameters of the zq7k load box.
class Zq7kChargeParam
{
public:
    Zq7kChargeParam() = default;
    Zq7kChargeParam(quint8 mode, float chargeVoltage, float current);
    explicit Zq7kChargeParam(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    bool operator==(const Zq7kChargeParam& other) const;
    bool operator!=(const Zq7kChargeParam& other) const { return !(*this == other); }

    // Ranges of charge modes 2 and 3 (bounds inclusive); other modes pass.
    bool isValid() const;

    quint8 mode = 0;
    float chargeVoltage = 0.0f;
    float current = 0.0f;
};
