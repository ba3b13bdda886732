/*
 * Gives the setup of the admittance test its own table, key and JSON names while taking its data
 * from the base. The field table is empty, so the reads and writes through it add nothing to what
 * I_CtTestSetup handles. They run in the same order as in the other records, base first and table
 * second, so a field added to the table would pass through both reading constructors and both
 * writers.
 */
#include "remote/records/CtAdmittanceTestSetup.h"

namespace kelmremote {

const QString& CtAdmittanceTestSetup::staticTableName()
{
    static const QString name = QStringLiteral("CtAdmittanceTestSetups");
    return name;
}

const QString& CtAdmittanceTestSetup::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("ctAdmittanceTestSetupKey");
    return name;
}

const QString& CtAdmittanceTestSetup::staticJsonName()
{
    static const QString name = QStringLiteral("ctAdmittanceTestSetup");
    return name;
}

const RecordFields<CtAdmittanceTestSetup>& CtAdmittanceTestSetup::fields()
{
    using F = RecordFields<CtAdmittanceTestSetup>;
    // An entry added here needs a matching member in the class, because the table works with
    // pointers to members.
    static const F table = F();
    return table;
}

CtAdmittanceTestSetup::CtAdmittanceTestSetup()
    : I_CtTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName())
{
}

CtAdmittanceTestSetup::CtAdmittanceTestSetup(const QJsonObject& json)
    : I_CtTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

CtAdmittanceTestSetup::CtAdmittanceTestSetup(const KeyValues& row)
    : I_CtTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

QJsonObject CtAdmittanceTestSetup::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues CtAdmittanceTestSetup::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

// Gives code that holds only a base reference the table name of the actual type.
const QString& CtAdmittanceTestSetup::getTableName() const
{
    return staticTableName();
}

const QString& CtAdmittanceTestSetup::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

const QString& CtAdmittanceTestSetup::getJsonName() const
{
    return staticJsonName();
}

} // namespace kelmremote
