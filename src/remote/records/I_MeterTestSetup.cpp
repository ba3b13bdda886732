/*
 * Adds the waveform and limits of a meter test to a setup, reading and writing them through one
 * table after I_TestSetup has handled the general part.
 */
#include "remote/records/I_MeterTestSetup.h"

namespace kelmremote {

const RecordFields<I_MeterTestSetup>& I_MeterTestSetup::fields()
{
    using F = RecordFields<I_MeterTestSetup>;
    // The waveform appears as a key and as a nested record, and only the key reaches a row. After
    // loading from a row, waveformSetup has to be filled before a result is made from the setup,
    // because I_MeterTestResult takes the object and not the key.
    static const F table = F()
        .key(QStringLiteral("waveformSetupKey"), &I_MeterTestSetup::waveformSetupKey)
        .text(QStringLiteral("TAG"), &I_MeterTestSetup::TAG)
        .real(QStringLiteral("weight"), &I_MeterTestSetup::weight)
        .real(QStringLiteral("tolerance"), &I_MeterTestSetup::tolerance)
        .integer(QStringLiteral("mType"), &I_MeterTestSetup::mType)
        .nested(QStringLiteral("waveformSetup"), &I_MeterTestSetup::waveformSetup);
    return table;
}

I_MeterTestSetup::I_MeterTestSetup(const QString& jsonName, const QString& tableName,
                                   const QString& primaryKeyName)
    : I_TestSetup(jsonName, tableName, primaryKeyName)
{
}

I_MeterTestSetup::I_MeterTestSetup(const QString& jsonName, const QString& tableName,
                                   const QString& primaryKeyName, const QJsonObject& json)
    : I_TestSetup(jsonName, tableName, primaryKeyName, json)
{
    // Runs after the in-class defaults: weight 1.0 and tolerance 0.5 are set first and then
    // replaced by the values read.
    fields().readJson(json, *this);
}

I_MeterTestSetup::I_MeterTestSetup(const QString& jsonName, const QString& tableName,
                                   const QString& primaryKeyName, const KeyValues& row)
    : I_TestSetup(jsonName, tableName, primaryKeyName, row)
{
    fields().readRow(row, *this);
}

I_MeterTestSetup::~I_MeterTestSetup() = default;

QJsonObject I_MeterTestSetup::baseToJson() const
{
    QJsonObject json = I_TestSetup::baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues I_MeterTestSetup::baseToKeyValue() const
{
    KeyValues row = I_TestSetup::baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

} // namespace kelmremote
