/*
 * Adds the meter layer to a test result: I_TestResult handles the general values, then the table
 * here handles the keys, target values and measurements. A result can also begin from a meter
 * setup, which gives it the target side and leaves the measured side at its defaults. Concrete
 * classes reach this through the protected constructors and the two base writers.
 */
#include "remote/records/I_MeterTestResult.h"

namespace kelmremote {

const RecordFields<I_MeterTestResult>& I_MeterTestResult::fields()
{
    using F = RecordFields<I_MeterTestResult>;
    // The two nested records are in JSON only, so a result loaded from a row has waveformTargetKey
    // and metrologyResultKey but default-built objects, which the caller has to load by those keys
    // if it needs them.
    static const F table = F()
        .key(QStringLiteral("meterTestSequenceResultKey"),
             &I_MeterTestResult::meterTestSequenceResultKey)
        .key(QStringLiteral("waveformTargetKey"), &I_MeterTestResult::waveformTargetKey)
        .text(QStringLiteral("TAG"), &I_MeterTestResult::TAG)
        .real(QStringLiteral("weight"), &I_MeterTestResult::weight)
        .real(QStringLiteral("tolerance"), &I_MeterTestResult::tolerance)
        .integer(QStringLiteral("mType"), &I_MeterTestResult::mType)
        .key(QStringLiteral("metrologyResultKey"), &I_MeterTestResult::metrologyResultKey)
        .real(QStringLiteral("meterMeasured"), &I_MeterTestResult::meterMeasured)
        .real(QStringLiteral("error"), &I_MeterTestResult::error)
        .real(QStringLiteral("registration"), &I_MeterTestResult::registration)
        .nested(QStringLiteral("waveformTarget"), &I_MeterTestResult::waveformTarget)
        .nested(QStringLiteral("metrologyResult"), &I_MeterTestResult::metrologyResult)
        .real(QStringLiteral("stabalizingTimeRemaining"),
              &I_MeterTestResult::stabalizingTimeRemaining, F::Json);
    return table;
}

I_MeterTestResult::I_MeterTestResult(const QString& jsonName, const QString& tableName,
                                     const QString& primaryKeyName)
    : I_TestResult(jsonName, tableName, primaryKeyName)
{
}

I_MeterTestResult::I_MeterTestResult(const QString& jsonName, const QString& tableName,
                                     const QString& primaryKeyName, const QJsonObject& json)
    : I_TestResult(jsonName, tableName, primaryKeyName, json)
{
    fields().readJson(json, *this);
}

I_MeterTestResult::I_MeterTestResult(const QString& jsonName, const QString& tableName,
                                     const QString& primaryKeyName, const KeyValues& row)
    : I_TestResult(jsonName, tableName, primaryKeyName, row)
{
    fields().readRow(row, *this);
}

// Copies what the test aims for: a setup with weight 2.0 and tolerance 0.2 gives a result with
// those values instead of the defaults 1.0 and 0.5. The target object is built from the setup's
// waveform, yet waveformTargetKey stays 0 and has to be set separately.
I_MeterTestResult::I_MeterTestResult(const QString& jsonName, const QString& tableName,
                                     const QString& primaryKeyName, const I_MeterTestSetup& setup)
    : I_TestResult(jsonName, tableName, primaryKeyName, setup)
    , TAG(setup.TAG)
    , weight(setup.weight)
    , tolerance(setup.tolerance)
    , mType(setup.mType)
    , waveformTarget(setup.waveformSetup)
{
}

I_MeterTestResult::~I_MeterTestResult() = default;

QJsonObject I_MeterTestResult::baseToJson() const
{
    QJsonObject json = I_TestResult::baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues I_MeterTestResult::baseToKeyValue() const
{
    KeyValues row = I_TestResult::baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

} // namespace kelmremote
