/*
 * Stores one measuring point of the burden and ratio test and converts it to and from JSON and
 * database rows. It derives directly from I_DbRecord, not from the base of the test results, and
 * declares no JSON name. In JSON it appears as an element of the "burdenAndRatioMeasurements" list
 * of CtBurdenAndRatioTestResult. The key of that result is an ordinary entry in the field table,
 * so it travels along with the measured values.
 */
#include "remote/records/CtBurdenAndRatioTestMeasurement.h"

namespace kelmremote {

const QString& CtBurdenAndRatioTestMeasurement::staticTableName()
{
    static const QString name = QStringLiteral("CtBurdenAndRatioTestMeasurements");
    return name;
}

const QString& CtBurdenAndRatioTestMeasurement::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("ctBurdenAndRatioTestMeasurementKey");
    return name;
}

const RecordFields<CtBurdenAndRatioTestMeasurement>& CtBurdenAndRatioTestMeasurement::fields()
{
    using F = RecordFields<CtBurdenAndRatioTestMeasurement>;
    // The first entry has the same text as the primary key name of CtBurdenAndRatioTestResult. A
    // change to one of the two names calls for the same change to the other.
    static const F table = F()
        .key(QStringLiteral("ctBurdenAndRatioTestResultKey"),
             &CtBurdenAndRatioTestMeasurement::ctBurdenAndRatioTestResultKey)
        .real(QStringLiteral("priCurrent"), &CtBurdenAndRatioTestMeasurement::priCurrent)
        .real(QStringLiteral("secCurrent"), &CtBurdenAndRatioTestMeasurement::secCurrent)
        .real(QStringLiteral("targetBurden"), &CtBurdenAndRatioTestMeasurement::targetBurden)
        .real(QStringLiteral("measuredBurden"), &CtBurdenAndRatioTestMeasurement::measuredBurden)
        .real(QStringLiteral("deltaPhase"), &CtBurdenAndRatioTestMeasurement::deltaPhase)
        .real(QStringLiteral("ratio"), &CtBurdenAndRatioTestMeasurement::ratio)
        .real(QStringLiteral("RCF"), &CtBurdenAndRatioTestMeasurement::RCF)
        .real(QStringLiteral("percentRatioError"),
              &CtBurdenAndRatioTestMeasurement::percentRatioError)
        .real(QStringLiteral("accuracyClass"), &CtBurdenAndRatioTestMeasurement::accuracyClass)
        .text(QStringLiteral("accuracyClassANSI"),
              &CtBurdenAndRatioTestMeasurement::accuracyClassANSI);
    return table;
}

CtBurdenAndRatioTestMeasurement::CtBurdenAndRatioTestMeasurement()
    : I_DbRecord(staticTableName(), staticPrimaryKeyName())
{
}

CtBurdenAndRatioTestMeasurement::CtBurdenAndRatioTestMeasurement(const QJsonObject& json)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), json)
{
    // By now the base has been given the JSON and the numeric members hold their initial zeros,
    // which this call replaces with the values read.
    fields().readJson(json, *this);
}

CtBurdenAndRatioTestMeasurement::CtBurdenAndRatioTestMeasurement(const KeyValues& row)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

QJsonObject CtBurdenAndRatioTestMeasurement::toJson() const
{
    QJsonObject json = baseToJson();
    // A JSON object holds one value per key, so a field must not be given a name that the base
    // already writes.
    fields().writeJson(*this, json);
    return json;
}

KeyValues CtBurdenAndRatioTestMeasurement::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& CtBurdenAndRatioTestMeasurement::getTableName() const
{
    return staticTableName();
}

const QString& CtBurdenAndRatioTestMeasurement::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

} // namespace kelmremote
