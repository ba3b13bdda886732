/*
 * Converts a timed register result between the object, its JSON form and its row form. The static
 * names identify the record to the base class, and the static field table moves seconds in both
 * directions. Each conversion lets the base do its share before the table is walked.
 */
#include "remote/records/MeterTimedRegisterTestResult.h"

namespace kelmremote {

const QString& MeterTimedRegisterTestResult::staticTableName()
{
    // A function-local static is built on first use, so the name is ready even when another static
    // object asks for it during start-up.
    static const QString name = QStringLiteral("MeterTimedRegisterTestResults");
    return name;
}

const QString& MeterTimedRegisterTestResult::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("meterTimedRegisterTestResultKey");
    return name;
}

const QString& MeterTimedRegisterTestResult::staticJsonName()
{
    static const QString name = QStringLiteral("meterTimedRegisterTestResult");
    return name;
}

const RecordFields<MeterTimedRegisterTestResult>& MeterTimedRegisterTestResult::fields()
{
    using F = RecordFields<MeterTimedRegisterTestResult>;
    static const F table = F()
        .real(QStringLiteral("seconds"), &MeterTimedRegisterTestResult::seconds);
    return table;
}

MeterTimedRegisterTestResult::MeterTimedRegisterTestResult()
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName())
{
}

MeterTimedRegisterTestResult::MeterTimedRegisterTestResult(const QJsonObject& json)
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), json)
{
    // Seconds is changed only by a JSON number; a string such as "5" is ignored and leaves 0.0.
    fields().readJson(json, *this);
}

MeterTimedRegisterTestResult::MeterTimedRegisterTestResult(const KeyValues& row)
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), row)
{
    // Here the text "5" does count and gives 5.0, since row values are text.
    fields().readRow(row, *this);
}

// Only the base class sees the setup. The planned seconds is not taken over as the measured one,
// which starts at 0.0.
MeterTimedRegisterTestResult::MeterTimedRegisterTestResult(const MeterTimedRegisterTestSetup& setup)
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), setup)
{
}

QJsonObject MeterTimedRegisterTestResult::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues MeterTimedRegisterTestResult::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& MeterTimedRegisterTestResult::getTableName() const
{
    return staticTableName();
}

const QString& MeterTimedRegisterTestResult::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

const QString& MeterTimedRegisterTestResult::getJsonName() const
{
    return staticJsonName();
}

} // namespace kelmremote
