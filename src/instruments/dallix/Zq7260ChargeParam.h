#pragma once

#include <QJsonObject>
#include <QJsonValue>

// Charge parameters of the zq7260 load box; heaterBoard 0 means none.
class Zq7260ChargeParam
{
public:
    Zq7260ChargeParam() = default;
    Zq7260ChargeParam(quint8 mode, float preChargeVoltage, float chargeVoltage, float current);
    Zq7260ChargeParam(quint8 mode, quint8 heaterBoard, float preChargeVoltage, float chargeVoltage,
                      float current);
    explicit Zq7260ChargeParam(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    bool operator==(const Zq7260ChargeParam& other) const;
    bool operator!=(const Zq7260ChargeParam& other) const { return !(*this == other); }

    // Ranges of charge modes 1 and 3 (bounds inclusive); other modes pass.
    bool isValid() const;

    quint8 mode = 0;
    quint8 heaterBoard = 0;
    float preChargeVoltage = 0.0f;
    float chargeVoltage = 0.0f;
    float current = 0.0f;
};
