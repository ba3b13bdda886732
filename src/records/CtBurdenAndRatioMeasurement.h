#pragma once

#include "records/I_DbRecord.h"

#include <QMetaType>

class CtTestResult;

// One measured point of a Ct test: ratio and phase of the transformer
// while it drives one burden.
class CtBurdenAndRatioMeasurement : public I_DbRecord
{
public:
    CtBurdenAndRatioMeasurement() = default;
    explicit CtBurdenAndRatioMeasurement(const QJsonValue& value);
    explicit CtBurdenAndRatioMeasurement(const KeyValues& row);
    // A copy of the result's first point at exactly that target burden, else
    // of its last point, else a default point.
    CtBurdenAndRatioMeasurement(const CtTestResult& result, double burden);
    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("CtBurdenAndRatioMeasurement"); }

    bool operator==(const CtBurdenAndRatioMeasurement& other) const;
    bool operator!=(const CtBurdenAndRatioMeasurement& other) const { return !(*this == other); }

    // priCurrent / secCurrent * factor; no guard against a zero secondary.
    double scaledRatio(double factor) const;
    // (rcf - 1) * 100.
    double ratioErrorPercent() const;
    // Transformer correction factor: rcf - (deltaPhase * 60) / 2600.
    double correctionFactor() const;
    static QStringList columns();

    qint64 ctTestResultKey = 0;
    bool isComparator = false;
    double priCurrent = 0.0;
    double secCurrent = 0.0;
    double targetBurden = 0.0;
    double measuredBurden = 0.0;
    // For comparator points: rcf, deltaPhase and computedAccClass are the
    // comparator's measured (true) or computed (false) values.
    bool fnkIsUsingMeasured = true;
    double rcf = 0.0;
    // Secondary minus primary, in degrees.
    double deltaPhase = 0.0;
    double computedAccClass = 0.0;
};

Q_DECLARE_METATYPE(CtBurdenAndRatioMeasurement)
