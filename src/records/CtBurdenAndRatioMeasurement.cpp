/*
 * Stores, checks and evaluates one measured point of a transformer test. A table private to this
 * file drives reading, writing and equality, each after the base class has done its part. The
 * derived figures are computed from the members on every call and are not stored. A point can also
 * be picked out of a complete test result, which is why the full CtTestResult type is included
 * here while the header only forward-declares it.
 */
#include "records/CtBurdenAndRatioMeasurement.h"

#include "records/RecordFields.h"
#include "records/CtTestResult.h"

namespace {

using P = CtBurdenAndRatioMeasurement;

const RecordFields<P>& fields()
{
    static const RecordFields<P> table = RecordFields<P>()
        .column(QStringLiteral("ctTestResultKey"), &P::ctTestResultKey)
        .column(QStringLiteral("isComparator"), &P::isComparator)
        .column(QStringLiteral("priCurrent"), &P::priCurrent)
        .column(QStringLiteral("secCurrent"), &P::secCurrent)
        .column(QStringLiteral("targetBurden"), &P::targetBurden)
        .column(QStringLiteral("measuredBurden"), &P::measuredBurden)
        .column(QStringLiteral("fnkIsUsingMeasured"), &P::fnkIsUsingMeasured)
        .column(QStringLiteral("rcf"), &P::rcf)
        .column(QStringLiteral("deltaPhase"), &P::deltaPhase)
        .column(QStringLiteral("computedAccClass"), &P::computedAccClass);
    return table;
}

} // namespace

CtBurdenAndRatioMeasurement::CtBurdenAndRatioMeasurement(const QJsonValue& value)
    : I_DbRecord(value)
{
    fields().read(value, *this);
}

CtBurdenAndRatioMeasurement::CtBurdenAndRatioMeasurement(const KeyValues& row)
    : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

QJsonObject CtBurdenAndRatioMeasurement::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues CtBurdenAndRatioMeasurement::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString CtBurdenAndRatioMeasurement::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (checkKey && ctTestResultKey == 0)
        return invalid(QStringLiteral("ctTestResultKey should not be empty!"));
    // Zero passes for both currents and both burdens; only negative values are refused. The ratio,
    // phase and accuracy class values are not checked here.
    if (priCurrent < 0)
        return invalid(QStringLiteral("priCurrent should not be negative!"));
    if (secCurrent < 0)
        return invalid(QStringLiteral("secCurrent should not be negative!"));
    if (targetBurden < 0)
        return invalid(QStringLiteral("targetBurden should not be negative!"));
    if (measuredBurden < 0)
        return invalid(QStringLiteral("measuredBurden should not be negative!"));
    return ErrorCodeString();
}

bool CtBurdenAndRatioMeasurement::operator==(const CtBurdenAndRatioMeasurement& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}

double CtBurdenAndRatioMeasurement::scaledRatio(double factor) const
{
    // Evaluated from left to right in doubles: 200 over 4 with factor 5 gives 250.
    return priCurrent / secCurrent * factor;
}

double CtBurdenAndRatioMeasurement::ratioErrorPercent() const
{
    // An rcf of 1.003 gives about 0.3 percent; the default rcf of 0 gives -100.
    return (rcf - 1) * 100;
}

double CtBurdenAndRatioMeasurement::correctionFactor() const
{
    // Multiplying by 60 turns degrees into minutes of arc. With rcf 1.002 and deltaPhase 0.1 that
    // is 6 / 2600, about 0.0023, so the result is about 0.9997.
    return rcf - (deltaPhase * 60) / 2600;
}

CtBurdenAndRatioMeasurement::CtBurdenAndRatioMeasurement(const CtTestResult& result, double burden)
{
    const QVector<CtBurdenAndRatioMeasurement>& points = result.burdenAndRatioMeasurements;
    for (const CtBurdenAndRatioMeasurement& p : points) {
        // The match is exact. With points at 0.1, 0.2 and 0.5, a burden of 0.2 copies the second
        // point, while 0.3 matches none and ends up with the 0.5 point. A caller that needs to
        // know which case applied can compare targetBurden afterwards.
        if (p.targetBurden == burden) {
            *this = p;
            return;
        }
    }
    if (!points.isEmpty())
        *this = points.last();
}
// Gives code outside this file the column names, as the table itself is not visible there.
QStringList CtBurdenAndRatioMeasurement::columns()
{
    return fields().columns();
}
