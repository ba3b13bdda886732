/*
 * Keeps the one measured value of the admittance test on top of the common test result, and moves
 * it to and from JSON and database rows. The static names feed both the base constructor and the
 * virtual getters, so the strings are kept in one place. The reading constructors pass their input
 * to the base and then to the field table, and the writers add the field to what the base returns.
 */
#include "remote/records/CtAdmittanceTestResult.h"

namespace kelmremote {

const QString& CtAdmittanceTestResult::staticTableName()
{
    static const QString name = QStringLiteral("CtAdmittanceTestResults");
    return name;
}

const QString& CtAdmittanceTestResult::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("ctAdmittanceTestResultKey");
    return name;
}

// The same text as the primary key name without its "Key" ending.
const QString& CtAdmittanceTestResult::staticJsonName()
{
    static const QString name = QStringLiteral("ctAdmittanceTestResult");
    return name;
}

const RecordFields<CtAdmittanceTestResult>& CtAdmittanceTestResult::fields()
{
    using F = RecordFields<CtAdmittanceTestResult>;
    static const F table = F()
        .real(QStringLiteral("millisiemens"), &CtAdmittanceTestResult::millisiemens);
    return table;
}

CtAdmittanceTestResult::CtAdmittanceTestResult()
    : I_CtTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName())
{
}

CtAdmittanceTestResult::CtAdmittanceTestResult(const QJsonObject& json)
    : I_CtTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), json)
{
    // Has to come after the base constructor: millisiemens gets its initial 0.0 only once that has
    // finished, and this call then puts in the value read.
    fields().readJson(json, *this);
}

CtAdmittanceTestResult::CtAdmittanceTestResult(const KeyValues& row)
    : I_CtTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

// The setup goes to the base alone, so millisiemens stays 0.0 until a measured value is assigned.
CtAdmittanceTestResult::CtAdmittanceTestResult(const CtAdmittanceTestSetup& setup)
    : I_CtTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), setup)
{
}

QJsonObject CtAdmittanceTestResult::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues CtAdmittanceTestResult::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& CtAdmittanceTestResult::getTableName() const
{
    return staticTableName();
}

const QString& CtAdmittanceTestResult::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

const QString& CtAdmittanceTestResult::getJsonName() const
{
    return staticJsonName();
}

} // namespace kelmremote
