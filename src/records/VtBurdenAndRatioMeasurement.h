#pragma once

#include "records/I_DbRecord.h"

#include <QMetaType>

// One measured point of a Vt test: ratio and phase of the transformer
// while it drives one burden.
class VtBurdenAndRatioMeasurement : public I_DbRecord
{
public:
    VtBurdenAndRatioMeasurement() = default;
    explicit VtBurdenAndRatioMeasurement(const QJsonValue& value);
    explicit VtBurdenAndRatioMeasurement(const KeyValues& row);
    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("VtBurdenAndRatioMeasurement"); }

    bool operator==(const VtBurdenAndRatioMeasurement& other) const;
    bool operator!=(const VtBurdenAndRatioMeasurement& other) const { return !(*this == other); }

    // priVoltage / secVoltage * factor; no guard against a zero secondary.
    double scaledRatio(double factor) const;
    // (rcf - 1) * 100.
    double ratioErrorPercent() const;
    static QStringList columns();

    qint64 vtTestResultKey = 0;
    bool isComparator = false;
    double priVoltage = 0.0;
    double secVoltage = 0.0;
    double targetBurden = 0.0;
    double measuredBurden = 0.0;
    // For comparator points: rcf, deltaPhase and computedAccClass are the
    // comparator's measured (true) or computed (false) values.
    bool fnkIsUsingMeasured = false;
    double rcf = 0.0;
    // Secondary minus primary, in degrees.
    double deltaPhase = 0.0;
    double computedAccClass = 0.0;
};

Q_DECLARE_METATYPE(VtBurdenAndRatioMeasurement)
