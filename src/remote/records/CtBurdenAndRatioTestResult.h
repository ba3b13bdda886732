/*
 * Declares the burden and ratio result, which owns its measurements by value, so a copied result
 * has its own list.
 */
#pragma once

#include "remote/records/CtBurdenAndRatioTestMeasurement.h"
#include "remote/records/CtBurdenAndRatioTestSetup.h"
#include "remote/records/I_CtTestResult.h"
#include "remote/records/RecordFields.h"

#include <QVector>

namespace kelmremote {

// Result of the CT burden and ratio test with its measurements, which
// travel in JSON only.
class CtBurdenAndRatioTestResult : public I_CtTestResult
{
public:
    CtBurdenAndRatioTestResult();
    explicit CtBurdenAndRatioTestResult(const QJsonObject& json);
    explicit CtBurdenAndRatioTestResult(const KeyValues& row);
    explicit CtBurdenAndRatioTestResult(const CtBurdenAndRatioTestSetup& setup);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;
    const QString& getJsonName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const QString& staticJsonName();
    static const RecordFields<CtBurdenAndRatioTestResult>& fields();

    // This and includeRatios repeat the members of CtBurdenAndRatioTestSetup. A further setting
    // would have to be added to both classes, both field tables and the constructor that takes a
    // setup.
    double maxBurden = 0.0;
    bool includeRatios = false;
    // Empty in a new result, whether built by default or from a setup.
    QVector<CtBurdenAndRatioTestMeasurement> burdenAndRatioMeasurements;
};

} // namespace kelmremote
