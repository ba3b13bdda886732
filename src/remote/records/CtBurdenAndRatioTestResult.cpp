/*
 * Keeps the outcome of a burden and ratio test: two settings taken over from the setup and a list
 * of measurements. Built from a setup, it copies the settings and starts with an empty list. Built
 * from JSON or a row, it lets the base take its part first and the field table the rest, and the
 * writers keep that order. A result restored from a row needs its measurements loaded separately.
 */
#include "remote/records/CtBurdenAndRatioTestResult.h"

namespace kelmremote {

const QString& CtBurdenAndRatioTestResult::staticTableName()
{
    static const QString name = QStringLiteral("CtBurdenAndRatioTestResults");
    return name;
}

// Measurements carry a field of this same name to point to their result.
const QString& CtBurdenAndRatioTestResult::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("ctBurdenAndRatioTestResultKey");
    return name;
}

const QString& CtBurdenAndRatioTestResult::staticJsonName()
{
    static const QString name = QStringLiteral("ctBurdenAndRatioTestResult");
    return name;
}

const RecordFields<CtBurdenAndRatioTestResult>& CtBurdenAndRatioTestResult::fields()
{
    using F = RecordFields<CtBurdenAndRatioTestResult>;
    static const F table = F()
        .real(QStringLiteral("maxBurden"), &CtBurdenAndRatioTestResult::maxBurden)
        .flag(QStringLiteral("includeRatios"), &CtBurdenAndRatioTestResult::includeRatios)
        .list(QStringLiteral("burdenAndRatioMeasurements"),
              &CtBurdenAndRatioTestResult::burdenAndRatioMeasurements);
    return table;
}

CtBurdenAndRatioTestResult::CtBurdenAndRatioTestResult()
    : I_CtTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName())
{
}

CtBurdenAndRatioTestResult::CtBurdenAndRatioTestResult(const QJsonObject& json)
    : I_CtTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

CtBurdenAndRatioTestResult::CtBurdenAndRatioTestResult(const KeyValues& row)
    : I_CtTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), row)
{
    // Sets the two settings but leaves the measurement list empty, as a row does not carry it.
    fields().readRow(row, *this);
}

CtBurdenAndRatioTestResult::CtBurdenAndRatioTestResult(const CtBurdenAndRatioTestSetup& setup)
    : I_CtTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), setup)
{
    // Copied in the body because the base constructor cannot set members of this class. The copy
    // is a snapshot, so later changes to the setup do not reach the result.
    maxBurden = setup.maxBurden;
    includeRatios = setup.includeRatios;
}

QJsonObject CtBurdenAndRatioTestResult::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues CtBurdenAndRatioTestResult::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& CtBurdenAndRatioTestResult::getTableName() const
{
    return staticTableName();
}

const QString& CtBurdenAndRatioTestResult::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

const QString& CtBurdenAndRatioTestResult::getJsonName() const
{
    return staticJsonName();
}

} // namespace kelmremote
