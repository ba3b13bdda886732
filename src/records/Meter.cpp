/*
 * Builds, converts, compares and checks one meter record. A single column table ties the members
 * to their stored names, and the JSON, row, typed-value and equality methods all use it after the
 * base record has dealt with its own part. A meter can also start from a form preset or a library
 * entry, which supply ratings but no serial. Validation returns the first problem it meets, so the
 * order of the checks decides which message is seen.
 */
#include "records/Meter.h"

#include "instruments/tables/CurrentRange.h"
#include "instruments/tables/MeterFormPreset.h"
#include "records/MeterLibrary.h"
#include "records/MeterLists.h"

#include <QRegularExpression>

const RecordFields<Meter>& Meter::fields()
{
    // A member without a line here is neither stored nor compared. The texts are the stored names,
    // odd spellings included, so changing one stops it matching data already written.
    static const RecordFields<Meter> table = RecordFields<Meter>()
        .column(QStringLiteral("meterSerial"), &Meter::meterSerial)
        .column(QStringLiteral("meterForm"), &Meter::meterForm)
        .column(QStringLiteral("meterBase"), &Meter::meterBase)
        .column(QStringLiteral("meterVoltage"), &Meter::meterVoltage)
        .column(QStringLiteral("meterKh"), &Meter::meterKh)
        .column(QStringLiteral("meterKt"), &Meter::meterKt)
        .column(QStringLiteral("meterClass"), &Meter::meterClass)
        .column(QStringLiteral("meterTA"), &Meter::meterTA)
        .column(QStringLiteral("meterAccuracyClass"), &Meter::meterAccuracyClass)
        .column(QStringLiteral("multiplier"), &Meter::multiplier)
        .column(QStringLiteral("meterModel"), &Meter::meterModel)
        .column(QStringLiteral("meterManufacturer"), &Meter::meterManufacturer)
        .column(QStringLiteral("meterCatalogNum"), &Meter::meterCatalogNum)
        .column(QStringLiteral("meterUtilitySerial"), &Meter::meterUtilitySerial)
        .column(QStringLiteral("meterComSerial"), &Meter::meterComSerial)
        .column(QStringLiteral("hasDemand"), &Meter::hasDemand)
        .column(QStringLiteral("hasKYZ"), &Meter::hasKYZ)
        .column(QStringLiteral("isBidirectional"), &Meter::isBidirectional)
        .column(QStringLiteral("vectorialArithmatic"), &Meter::vectorialArithmatic)
        .column(QStringLiteral("meterImage"), &Meter::meterImage)
        .column(QStringLiteral("meterNotes"), &Meter::meterNotes)
        .column(QStringLiteral("meterRetired"), &Meter::meterRetired)
        .column(QStringLiteral("meterFunctionalityCode"), &Meter::meterFunctionalityCode)
        .column(QStringLiteral("defaultSequence"), &Meter::defaultSequence)
        .column(QStringLiteral("modificationNum"), &Meter::modificationNum)
        .column(QStringLiteral("revReason"), &Meter::revReason)
        .column(QStringLiteral("previousKey"), &Meter::previousKey);
    return table;
}

Meter::Meter(int meterForm)
{
    // A number outside the 8-bit form range has no preset either.
    const MeterFormPreset preset = meterForm >= 0 && meterForm <= 255
                                       ? getMeterFormPreset(static_cast<quint8>(meterForm))
                                       : MeterFormPreset();
    // The range test above comes before the cast because quint8 wraps: 265 would turn into form 9
    // (265 - 256) and pick up that form's ratings.
    this->meterForm = preset.form;
    meterBase = QStringLiteral("S");
    meterVoltage = preset.voltage;
    meterClass = preset.meterClass;
    meterKh = preset.kh;
    // The preset's single constant fills both members, so Kt starts out equal to Kh.
    meterKt = preset.kh;
    // Test amps are looked up from the class, so meterClass has to be assigned before this line.
    meterTA = getRangeByValue(meterClass).testAmps;
}

// Members not listed keep their defaults, and so does the base part. The serial therefore stays
// empty, and the entry's utility serial, com serial and default sequence are not taken over.
Meter::Meter(const MeterLibrary& entry)
    : meterForm(entry.meterForm), meterBase(entry.meterBase), meterVoltage(entry.meterVoltage),
      meterKh(entry.meterKh), meterKt(entry.meterKt), meterClass(entry.meterClass), meterTA(entry.meterTA),
      meterAccuracyClass(entry.meterAccuracyClass), multiplier(entry.multiplier),
      meterModel(entry.meterModel), meterManufacturer(entry.meterManufacturer),
      meterCatalogNum(entry.meterCatalogNum), hasDemand(entry.hasDemand), hasKYZ(entry.hasKYZ),
      isBidirectional(entry.isBidirectional), vectorialArithmatic(entry.vectorialArithmatic),
      meterFunctionalityCode(entry.meterFunctionalityCode)
{
}

Meter::Meter(const QJsonValue& value) : I_DbRecord(value)
{
    fields().read(value, *this);
}

// Both row forms share one reading path. The adapter only refers to the row, which is enough
// because the temporary and the row both last until the delegated constructor returns.
Meter::Meter(const KeyValues& row)
    : Meter(KeyValuesRow(row))
{
}

Meter::Meter(const DbRow& row)
    : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

QJsonObject Meter::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues Meter::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

// Fills the caller's row in place, base values first, where toKeyValue() returns a new map of
// texts.
void Meter::writeValues(DbRowValues& row) const
{
    writeBaseValues(row);
    fields().writeValues(*this, row);
}

ErrorCodeString Meter::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    // With checkKey false a meter fresh from a preset or a library entry is not refused for its
    // missing serial.
    if (checkKey && meterSerial.isEmpty())
        return invalid(QStringLiteral("Serial number cannot be empty!"));
    if (!isKnownMeterForm(meterForm))
        return invalid(QStringLiteral("Invalid Meter - Unknown meter form!"));
    if (meterKh <= 0)
        return invalid(QStringLiteral("Kh cannot be less than or equal to 0!"));
    if (meterKt <= 0)
        return invalid(QStringLiteral("Kt cannot be less than or equal to 0!"));
    // Both constants were tested first, so a zero or negative value does not reach the ratio
    // check. An empty text means that the ratio is accepted.
    const QString ratioProblem = khKtRatioProblem(meterKh, meterKt);
    if (!ratioProblem.isEmpty())
        return invalid(ratioProblem);
    if (meterTA <= 0)
        return invalid(QStringLiteral("Test amps cannot be less than or equal to 0!"));
    if (!meterBaseList().contains(meterBase))
        return invalid(QStringLiteral("Unsupported Meter base!"));
    // The class list holds texts, so the number is formatted before the search: 20 is looked up as
    // "20".
    if (!meterClassNames().contains(QString::number(meterClass)))
        return invalid(QStringLiteral("Unsupported Meter class!"));
    if (!meterAccuracyClassList().contains(meterAccuracyClass))
        return invalid(QStringLiteral("Unsupported Meter accuracy class"));
    // Anchored at the very end, so a trailing line break is no letter either.
    static const QRegularExpression alphanumeric(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z0-9]+")));
    // An empty code is allowed. "A1" passes, while "A-1" is refused because the pattern must cover
    // the whole text.
    if (!meterFunctionalityCode.isEmpty() && !alphanumeric.match(meterFunctionalityCode).hasMatch())
        return invalid(QStringLiteral("Meter Functionality Code should only contain Alphanumeric characters"));
    if (multiplier <= 0)
        return invalid(QStringLiteral("multiplier cannot be less than or equal to 0!"));
    return ErrorCodeString();
}

bool Meter::operator==(const Meter& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}

bool Meter::isOtherMeter(const Meter& other) const
{
    // Ratings and revision data play no part: serial "123" with form 9 stays the same meter when
    // its Kh changes, but becomes another one with form 16. Use operator== to detect changed data.
    return meterSerial != other.meterSerial || meterForm != other.meterForm;
}
