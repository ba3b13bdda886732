/*
 * Keeps the outcome of a demagnetization test, current and burden extremes with a series of
 * measured currents, and converts it to and from JSON and database rows. The static name functions
 * supply both the base constructor and the virtual getters. On reading, the base is constructed
 * from the input and the field table then fills the members of this class. On writing, the table
 * adds its entries to the object or row that the base has begun.
 */
#include "remote/records/CtDemagnetizationTestResult.h"

namespace kelmremote {

const QString& CtDemagnetizationTestResult::staticTableName()
{
    static const QString name = QStringLiteral("CtDemagnetizationTestResults");
    return name;
}

const QString& CtDemagnetizationTestResult::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("ctDemagnetizationTestResultKey");
    return name;
}

const QString& CtDemagnetizationTestResult::staticJsonName()
{
    static const QString name = QStringLiteral("ctDemagnetizationTestResult");
    return name;
}

const RecordFields<CtDemagnetizationTestResult>& CtDemagnetizationTestResult::fields()
{
    using F = RecordFields<CtDemagnetizationTestResult>;
    // The entry maxMinCurrentRatio is a stored value that nothing here recomputes from maxCurrent
    // and minCurrent, so code that changes one of those has to update it as well. The series
    // measuredCurrent is added with numbers(), the single values with real().
    static const F table = F()
        .real(QStringLiteral("maxCurrent"), &CtDemagnetizationTestResult::maxCurrent)
        .real(QStringLiteral("minCurrent"), &CtDemagnetizationTestResult::minCurrent)
        .real(QStringLiteral("maxMinCurrentRatio"),
              &CtDemagnetizationTestResult::maxMinCurrentRatio)
        .real(QStringLiteral("maxTargetBurden"), &CtDemagnetizationTestResult::maxTargetBurden)
        .real(QStringLiteral("maxMeasuredBurden"), &CtDemagnetizationTestResult::maxMeasuredBurden)
        .numbers(QStringLiteral("measuredCurrent"), &CtDemagnetizationTestResult::measuredCurrent);
    return table;
}

CtDemagnetizationTestResult::CtDemagnetizationTestResult()
    : I_CtTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName())
{
}

CtDemagnetizationTestResult::CtDemagnetizationTestResult(const QJsonObject& json)
    : I_CtTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

CtDemagnetizationTestResult::CtDemagnetizationTestResult(const KeyValues& row)
    : I_CtTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

// The setup goes to the base alone; the empty body fills none of the table's fields from it.
CtDemagnetizationTestResult::CtDemagnetizationTestResult(const CtDemagnetizationTestSetup& setup)
    : I_CtTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), setup)
{
}

QJsonObject CtDemagnetizationTestResult::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues CtDemagnetizationTestResult::toKeyValue() const
{
    // A fresh row from the base on each call, so adding fields to it does not alter the record.
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

// This getter and the two below return the static names through a virtual call, so code holding a
// base reference gets those of the actual type.
const QString& CtDemagnetizationTestResult::getTableName() const
{
    return staticTableName();
}

const QString& CtDemagnetizationTestResult::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

const QString& CtDemagnetizationTestResult::getJsonName() const
{
    return staticJsonName();
}

} // namespace kelmremote
