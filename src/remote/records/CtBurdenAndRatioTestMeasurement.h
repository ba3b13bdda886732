/*
 * Declares one measuring point as a plain record. The class computes nothing: ratio and error
 * values are stored as they were read or assigned.
 */
#pragma once

#include "remote/records/I_DbRecord.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// One measurement of a burden-and-ratio test; names its result by key.
class CtBurdenAndRatioTestMeasurement : public I_DbRecord
{
public:
    CtBurdenAndRatioTestMeasurement();
    explicit CtBurdenAndRatioTestMeasurement(const QJsonObject& json);
    explicit CtBurdenAndRatioTestMeasurement(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const RecordFields<CtBurdenAndRatioTestMeasurement>& fields();

    // Primary key of the CtBurdenAndRatioTestResult this measurement belongs to; 0 until it is
    // read or assigned.
    qint64 ctBurdenAndRatioTestResultKey = 0;
    double priCurrent = 0.0;
    double secCurrent = 0.0;
    double targetBurden = 0.0;
    double measuredBurden = 0.0;
    double deltaPhase = 0.0;
    double ratio = 0.0;
    double RCF = 0.0;
    double percentRatioError = 0.0;
    // A number with its own table entry, separate from the text in accuracyClassANSI; neither is
    // derived from the other here.
    double accuracyClass = 0.0;
    QString accuracyClassANSI;
};

} // namespace kelmremote
