/*
 * Declares the concrete record of a demagnetization test, which can start empty, from JSON, from a
 * row or from its setup and can be turned back into JSON or a row, while the shared part, such as
 * key, position, verdict, CT key and phase, is inherited from I_CtTestResult.
 */
#pragma once

#include "remote/records/CtDemagnetizationTestSetup.h"
#include "remote/records/I_CtTestResult.h"
#include "remote/records/RecordFields.h"

#include <QVector>

namespace kelmremote {

// Result of the CT demagnetization test with the currents measured, which
// travel in JSON only.
class CtDemagnetizationTestResult : public I_CtTestResult
{
public:
    CtDemagnetizationTestResult();
    explicit CtDemagnetizationTestResult(const QJsonObject& json);
    explicit CtDemagnetizationTestResult(const KeyValues& row);
    explicit CtDemagnetizationTestResult(const CtDemagnetizationTestSetup& setup);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;
    const QString& getJsonName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const QString& staticJsonName();
    static const RecordFields<CtDemagnetizationTestResult>& fields();

    double maxCurrent = 0.0;
    double minCurrent = 0.0;
    double maxMinCurrentRatio = 0.0;
    double maxTargetBurden = 0.0;
    double maxMeasuredBurden = 0.0;
    // Starts with no samples, unlike the scalars above, which start at 0.0.
    QVector<double> measuredCurrent;
};

} // namespace kelmremote
