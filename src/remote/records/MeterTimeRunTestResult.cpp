/*
 * Turns a time run result into JSON and row form and back. One static table pairs each name with a
 * member; the two reading constructors and the two writers walk it, so an entry added there takes
 * part in all four paths. The base class handles its own part first, then the table handles
 * seconds and pulses.
 */
#include "remote/records/MeterTimeRunTestResult.h"

namespace kelmremote {

const QString& MeterTimeRunTestResult::staticTableName()
{
    static const QString name = QStringLiteral("MeterTimeRunTestResults");
    return name;
}

const QString& MeterTimeRunTestResult::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("meterTimeRunTestResultKey");
    return name;
}

const QString& MeterTimeRunTestResult::staticJsonName()
{
    static const QString name = QStringLiteral("meterTimeRunTestResult");
    return name;
}

const RecordFields<MeterTimeRunTestResult>& MeterTimeRunTestResult::fields()
{
    using F = RecordFields<MeterTimeRunTestResult>;
    static const F table = F()
        .real(QStringLiteral("seconds"), &MeterTimeRunTestResult::seconds)
        .integer(QStringLiteral("pulses"), &MeterTimeRunTestResult::pulses);
    return table;
}

MeterTimeRunTestResult::MeterTimeRunTestResult()
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName())
{
}

MeterTimeRunTestResult::MeterTimeRunTestResult(const QJsonObject& json)
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), json)
{
    // Runs after the member initialisers, so a missing key leaves seconds at 0.0 and pulses at -1.
    // A fractional pulses such as 2.5 is a JSON number but not a whole one, and becomes 0.
    fields().readJson(json, *this);
}

MeterTimeRunTestResult::MeterTimeRunTestResult(const KeyValues& row)
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), row)
{
    // A row without a pulses column gives 0, not -1, because empty text converts to 0.
    fields().readRow(row, *this);
}

// The setup reaches only the base class; seconds and pulses keep 0.0 and -1 until a caller sets
// them.
MeterTimeRunTestResult::MeterTimeRunTestResult(const MeterTimeRunTestSetup& setup)
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), setup)
{
}

QJsonObject MeterTimeRunTestResult::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues MeterTimeRunTestResult::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& MeterTimeRunTestResult::getTableName() const
{
    return staticTableName();
}

const QString& MeterTimeRunTestResult::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

const QString& MeterTimeRunTestResult::getJsonName() const
{
    return staticJsonName();
}

} // namespace kelmremote
