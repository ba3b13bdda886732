/*
 * Moves one measured point between its object, JSON and database-row forms, driven by one shared
 * table of named fields. Each constructor lets I_DbRecord take its part first and then fills the
 * rest from the table; toJson and toKeyValue go the same way back. Comparison uses that table too,
 * while validate and the two small calculations work on the members directly.
 */
#include "records/VtBurdenAndRatioMeasurement.h"

#include "records/RecordFields.h"

namespace {

using P = VtBurdenAndRatioMeasurement;

// Built on the first call and shared by all objects afterwards. A new member has to be added here,
// or it is not read, written, compared or listed by columns().
const RecordFields<P>& fields()
{
    static const RecordFields<P> table = RecordFields<P>()
        .column(QStringLiteral("vtTestResultKey"), &P::vtTestResultKey)
        .column(QStringLiteral("isComparator"), &P::isComparator)
        .column(QStringLiteral("priVoltage"), &P::priVoltage)
        .column(QStringLiteral("secVoltage"), &P::secVoltage)
        .column(QStringLiteral("targetBurden"), &P::targetBurden)
        .column(QStringLiteral("measuredBurden"), &P::measuredBurden)
        .column(QStringLiteral("fnkIsUsingMeasured"), &P::fnkIsUsingMeasured)
        .column(QStringLiteral("rcf"), &P::rcf)
        .column(QStringLiteral("deltaPhase"), &P::deltaPhase)
        .column(QStringLiteral("computedAccClass"), &P::computedAccClass);
    return table;
}

} // namespace

VtBurdenAndRatioMeasurement::VtBurdenAndRatioMeasurement(const QJsonValue& value)
    : I_DbRecord(value)
{
    fields().read(value, *this);
}

VtBurdenAndRatioMeasurement::VtBurdenAndRatioMeasurement(const KeyValues& row)
    : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

QJsonObject VtBurdenAndRatioMeasurement::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues VtBurdenAndRatioMeasurement::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

// The base check comes first, and the first failure ends the run. Zero passes for both voltages
// and both burdens. The link to the test result is looked at only with checkKey, so a point that
// has no such key yet can still be checked.
ErrorCodeString VtBurdenAndRatioMeasurement::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (checkKey && vtTestResultKey == 0)
        return invalid(QStringLiteral("vtTestResultKey should not be empty!"));
    if (priVoltage < 0)
        return invalid(QStringLiteral("priVoltage should not be negative!"));
    if (secVoltage < 0)
        return invalid(QStringLiteral("secVoltage should not be negative!"));
    if (targetBurden < 0)
        return invalid(QStringLiteral("targetBurden should not be negative!"));
    if (measuredBurden < 0)
        return invalid(QStringLiteral("measuredBurden should not be negative!"));
    return ErrorCodeString();
}

bool VtBurdenAndRatioMeasurement::operator==(const VtBurdenAndRatioMeasurement& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}

// 7200 V over 120 V is 60, and a factor of 2 makes it 120.
double VtBurdenAndRatioMeasurement::scaledRatio(double factor) const
{
    return priVoltage / secVoltage * factor;
}

// An rcf of 1.003 gives 0.3, one of 0.997 gives -0.3, and the default of 0 gives -100.
double VtBurdenAndRatioMeasurement::ratioErrorPercent() const
{
    return (rcf - 1) * 100;
}

QStringList VtBurdenAndRatioMeasurement::columns()
{
    return fields().columns();
}
