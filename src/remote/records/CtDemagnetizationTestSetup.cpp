/*
 * Loads and saves the setup of a demagnetization test in two layers: the base class handles key,
 * sequence, position, iterations and type text, then the table from fields() handles the one value
 * added here. Constructors read in that order and the two writers follow it. The static name
 * functions feed the base constructors, while the virtual getters return the same strings to
 * callers holding a base reference.
 */
#include "remote/records/CtDemagnetizationTestSetup.h"

namespace kelmremote {

const QString& CtDemagnetizationTestSetup::staticTableName()
{
    static const QString name = QStringLiteral("CtDemagnetizationTestSetups");
    return name;
}

const QString& CtDemagnetizationTestSetup::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("ctDemagnetizationTestSetupKey");
    return name;
}

const QString& CtDemagnetizationTestSetup::staticJsonName()
{
    static const QString name = QStringLiteral("ctDemagnetizationTestSetup");
    return name;
}

const RecordFields<CtDemagnetizationTestSetup>& CtDemagnetizationTestSetup::fields()
{
    using F = RecordFields<CtDemagnetizationTestSetup>;
    // F::Json keeps maxBurden out of the row: a setup holding 2.5 sends 2.5 in JSON, but after
    // toKeyValue() and a reload from that row it is back at 0.0.
    static const F table = F()
        .real(QStringLiteral("maxBurden"), &CtDemagnetizationTestSetup::maxBurden, F::Json);
    return table;
}

CtDemagnetizationTestSetup::CtDemagnetizationTestSetup()
    : I_CtTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName())
{
}

CtDemagnetizationTestSetup::CtDemagnetizationTestSetup(const QJsonObject& json)
    : I_CtTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

CtDemagnetizationTestSetup::CtDemagnetizationTestSetup(const KeyValues& row)
    : I_CtTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

QJsonObject CtDemagnetizationTestSetup::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues CtDemagnetizationTestSetup::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& CtDemagnetizationTestSetup::getTableName() const
{
    return staticTableName();
}

const QString& CtDemagnetizationTestSetup::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

const QString& CtDemagnetizationTestSetup::getJsonName() const
{
    return staticJsonName();
}

} // namespace kelmremote
