/*
 * Moves a set of measured values between its object form, JSON, text rows and database rows by way
 * of one field table. Unlike a meter test result, it has no kinds: the whole table is used each
 * time. Each reader and writer lets I_DbRecord handle the base part first and then applies the
 * table to the record's own values. Reading a row needs one more step for three voltage columns
 * whose spelling differs in the database.
 */
#include "records/MetrologyResult.h"

#include "records/RecordFields.h"

namespace {

using M = MetrologyResult;

const RecordFields<M>& fields()
{
    // Built on first use and then shared by all records. The key given here is both the JSON name
    // and the column name, so renaming one changes both forms, and the order is the one columns()
    // reports.
    static const RecordFields<M> table = RecordFields<M>()
        .column(QStringLiteral("pp1VRms"), &M::pp1VRms)
        .column(QStringLiteral("pp2VRms"), &M::pp2VRms)
        .column(QStringLiteral("pp3VRms"), &M::pp3VRms)
        .column(QStringLiteral("pp1VPhase"), &M::pp1VPhase)
        .column(QStringLiteral("pp2VPhase"), &M::pp2VPhase)
        .column(QStringLiteral("pp3VPhase"), &M::pp3VPhase)
        .column(QStringLiteral("pp1IRms"), &M::pp1IRms)
        .column(QStringLiteral("pp2IRms"), &M::pp2IRms)
        .column(QStringLiteral("pp3IRms"), &M::pp3IRms)
        .column(QStringLiteral("pp1IPhase"), &M::pp1IPhase)
        .column(QStringLiteral("pp2IPhase"), &M::pp2IPhase)
        .column(QStringLiteral("pp3IPhase"), &M::pp3IPhase)
        .column(QStringLiteral("pp1Wh"), &M::pp1Wh)
        .column(QStringLiteral("pp2Wh"), &M::pp2Wh)
        .column(QStringLiteral("pp3Wh"), &M::pp3Wh)
        .column(QStringLiteral("pp1Varh"), &M::pp1Varh)
        .column(QStringLiteral("pp2Varh"), &M::pp2Varh)
        .column(QStringLiteral("pp3Varh"), &M::pp3Varh)
        .column(QStringLiteral("pp1Vah"), &M::pp1Vah)
        .column(QStringLiteral("pp2Vah"), &M::pp2Vah)
        .column(QStringLiteral("pp3Vah"), &M::pp3Vah)
        .column(QStringLiteral("totalWh"), &M::totalWh)
        .column(QStringLiteral("totalVarh"), &M::totalVarh)
        .column(QStringLiteral("totalVah"), &M::totalVah)
        .column(QStringLiteral("pF"), &M::pF)
        .column(QStringLiteral("rmsVa"), &M::rmsVa)
        .column(QStringLiteral("rmsVb"), &M::rmsVb)
        .column(QStringLiteral("phaseVb"), &M::phaseVb)
        .column(QStringLiteral("rmsVc"), &M::rmsVc)
        .column(QStringLiteral("phaseVc"), &M::phaseVc)
        .column(QStringLiteral("rmsIa"), &M::rmsIa)
        .column(QStringLiteral("phaseIa"), &M::phaseIa)
        .column(QStringLiteral("rmsIb"), &M::rmsIb)
        .column(QStringLiteral("phaseIb"), &M::phaseIb)
        .column(QStringLiteral("rmsIc"), &M::rmsIc)
        .column(QStringLiteral("phaseIc"), &M::phaseIc)
        .column(QStringLiteral("frequency"), &M::frequency)
        .column(QStringLiteral("seconds"), &M::seconds)
        .column(QStringLiteral("pulses"), &M::pulses);
    return table;
}

} // namespace

MetrologyResult::MetrologyResult(const QJsonValue& value)
    : I_DbRecord(value)
{
    fields().read(value, *this);
}

// Wraps the text row so that the spelling lookup in the DbRow constructor applies to it too.
MetrologyResult::MetrologyResult(const KeyValues& row)
    : MetrologyResult(KeyValuesRow(row))
{
}

MetrologyResult::MetrologyResult(const DbRow& row)
    : I_DbRecord(row)
{
    // This pass must come before the three voltage reads below, which assign the same members
    // again from a lookup that ignores case.
    fields().readRow(row, *this);
    // The table declares these three as "pp1Vrms", "pp2Vrms", "pp3Vrms";
    // SQLite resolves names without regard to case, so rows read back carry
    // that spelling.
    fromDbCell(row.cellAnyCase(QStringLiteral("pp1VRms")), pp1VRms);
    fromDbCell(row.cellAnyCase(QStringLiteral("pp2VRms")), pp2VRms);
    fromDbCell(row.cellAnyCase(QStringLiteral("pp3VRms")), pp3VRms);
}

QJsonObject MetrologyResult::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues MetrologyResult::toKeyValue() const
{
    // The voltages are written under the table's spelling, "pp1VRms" and so on, not the one a row
    // read from the database carries.
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

void MetrologyResult::writeValues(DbRowValues& row) const
{
    writeBaseValues(row);
    fields().writeValues(*this, row);
}

// Sets no limits on the measured values; only the base record's rules, with checkKey, can make it
// fail.
ErrorCodeString MetrologyResult::validate(bool checkKey) const
{
    return I_DbRecord::validate(checkKey);
}

bool MetrologyResult::operator==(const MetrologyResult& other) const
{
    // The base parts are compared first, and a difference there ends the comparison before any
    // measured value is looked at.
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}

QStringList MetrologyResult::columns()
{
    return fields().columns();
}
