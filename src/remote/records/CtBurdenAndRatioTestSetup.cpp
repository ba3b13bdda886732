/*
 * Holds the two settings of the burden and ratio test and converts them, together with the data of
 * the base, to and from JSON and database rows. The field table serves the reading constructors
 * and the writers alike. A finished setup is passed to CtBurdenAndRatioTestResult, whose
 * constructor copies both settings.
 */
#include "remote/records/CtBurdenAndRatioTestSetup.h"

namespace kelmremote {

const QString& CtBurdenAndRatioTestSetup::staticTableName()
{
    static const QString name = QStringLiteral("CtBurdenAndRatioTestSetups");
    return name;
}

const QString& CtBurdenAndRatioTestSetup::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("ctBurdenAndRatioTestSetupKey");
    return name;
}

const QString& CtBurdenAndRatioTestSetup::staticJsonName()
{
    static const QString name = QStringLiteral("ctBurdenAndRatioTestSetup");
    return name;
}

const RecordFields<CtBurdenAndRatioTestSetup>& CtBurdenAndRatioTestSetup::fields()
{
    using F = RecordFields<CtBurdenAndRatioTestSetup>;
    // The result's table uses the same two keys, so the settings have the same names in a setup
    // and in a result.
    static const F table = F()
        .real(QStringLiteral("maxBurden"), &CtBurdenAndRatioTestSetup::maxBurden)
        .flag(QStringLiteral("includeRatios"), &CtBurdenAndRatioTestSetup::includeRatios);
    return table;
}

CtBurdenAndRatioTestSetup::CtBurdenAndRatioTestSetup()
    : I_CtTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName())
{
}

CtBurdenAndRatioTestSetup::CtBurdenAndRatioTestSetup(const QJsonObject& json)
    : I_CtTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName(), json)
{
    // Runs after the initial 0.0 and false are in place, so values read from the JSON are the ones
    // that remain.
    fields().readJson(json, *this);
}

CtBurdenAndRatioTestSetup::CtBurdenAndRatioTestSetup(const KeyValues& row)
    : I_CtTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

QJsonObject CtBurdenAndRatioTestSetup::toJson() const
{
    // The base part has to be there first, because writeJson() adds the settings to an existing
    // object.
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues CtBurdenAndRatioTestSetup::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& CtBurdenAndRatioTestSetup::getTableName() const
{
    return staticTableName();
}

const QString& CtBurdenAndRatioTestSetup::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

const QString& CtBurdenAndRatioTestSetup::getJsonName() const
{
    return staticJsonName();
}

} // namespace kelmremote
