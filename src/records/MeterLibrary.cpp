/*
 * Converts a reusable set of meter ratings to and from JSON and database rows, and checks it. One
 * column list drives reading, writing and comparing, each after the base record's own step.
 * Validation runs from the form to the multiplier and returns the first problem, and some checks
 * build on earlier ones: the class must be a supported one before its current range limits the
 * test amps.
 */
#include "records/MeterLibrary.h"

#include "instruments/tables/CurrentRange.h"
#include "records/MeterLists.h"

const RecordFields<MeterLibrary>& MeterLibrary::fields()
{
    using L = MeterLibrary;
    // There is no column for meterSerial or for revision data, so a Meter made from an entry has
    // to get its serial elsewhere. The names match those in Meter's table, but each table is kept
    // by hand, so a rating added to one does not appear in the other.
    static const RecordFields<L> table = RecordFields<L>()
        .column(QStringLiteral("meterForm"), &L::meterForm)
        .column(QStringLiteral("meterBase"), &L::meterBase)
        .column(QStringLiteral("meterVoltage"), &L::meterVoltage)
        .column(QStringLiteral("meterKh"), &L::meterKh)
        .column(QStringLiteral("meterKt"), &L::meterKt)
        .column(QStringLiteral("meterClass"), &L::meterClass)
        .column(QStringLiteral("meterTA"), &L::meterTA)
        .column(QStringLiteral("meterAccuracyClass"), &L::meterAccuracyClass)
        .column(QStringLiteral("multiplier"), &L::multiplier)
        .column(QStringLiteral("meterManufacturer"), &L::meterManufacturer)
        .column(QStringLiteral("meterModel"), &L::meterModel)
        .column(QStringLiteral("meterCatalogNum"), &L::meterCatalogNum)
        .column(QStringLiteral("meterUtilitySerial"), &L::meterUtilitySerial)
        .column(QStringLiteral("meterComSerial"), &L::meterComSerial)
        .column(QStringLiteral("hasDemand"), &L::hasDemand)
        .column(QStringLiteral("hasKYZ"), &L::hasKYZ)
        .column(QStringLiteral("isBidirectional"), &L::isBidirectional)
        .column(QStringLiteral("vectorialArithmatic"), &L::vectorialArithmatic)
        .column(QStringLiteral("meterFunctionalityCode"), &L::meterFunctionalityCode)
        .column(QStringLiteral("defaultSequence"), &L::defaultSequence);
    return table;
}

MeterLibrary::MeterLibrary(const QJsonValue& value) : I_DbRecord(value)
{
    fields().read(value, *this);
}

MeterLibrary::MeterLibrary(const KeyValues& row) : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

QJsonObject MeterLibrary::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues MeterLibrary::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString MeterLibrary::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    // checkKey matters only to the base check above; everything from here on is tested either way.
    if (!isKnownMeterForm(meterForm))
        return invalid(QStringLiteral("Unknown meter form!"));
    if (meterKh <= 0)
        return invalid(QStringLiteral("Kh cannot be less than or equal to 0!"));
    if (meterKt <= 0)
        return invalid(QStringLiteral("Kt cannot be less than or equal to 0!"));
    // This follows the two sign checks, so zero or negative constants have already been refused
    // with a message of their own.
    const QString ratioProblem = khKtRatioProblem(meterKh, meterKt);
    if (!ratioProblem.isEmpty())
        return invalid(ratioProblem);
    if (meterTA <= 0)
        return invalid(QStringLiteral("Test amps cannot be less than or equal to 0!"));
    if (!meterBaseList().contains(meterBase))
        return invalid(QStringLiteral("Unsupported Meter base!"));
    // The supported classes are texts, so class 200 is looked up as "200".
    if (!meterClassNames().contains(QString::number(meterClass, 10)))
        return invalid(QStringLiteral("Unsupported Meter class!"));
    // The class was found in the list above, so the limit comes from the range of a supported
    // class.
    const double limit = getRangeByValue(meterClass).classAmps;
    // The limit itself is allowed: with a limit of 20, test amps of 20 pass and 20.5 is refused
    // with a message ending in "20". Meter::validate() has no such upper bound.
    if (meterTA > limit)
        return invalid(QStringLiteral("The maximum allowable Test Amps for this meter class is ")
                       + QString::number(limit, 'g', 16));
    if (!meterAccuracyClassList().contains(meterAccuracyClass))
        return invalid(QStringLiteral("Unsupported Meter accuracy class!"));
    // Zero is refused along with negative values, so the smallest accepted multiplier lies just
    // above 0.
    if (multiplier <= 0)
        return invalid(QStringLiteral("multiplier cannot be less than or equal to 0!"));
    return ErrorCodeString();
}

bool MeterLibrary::operator==(const MeterLibrary& other) const
{
    // Base data counts too, so entries with equal ratings can still compare as different.
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}
