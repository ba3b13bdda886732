/*
 * Converts and checks one ratio of a transformer revision. The table in fields() alone decides
 * what JSON and rows carry and what equality compares, the owner's key included. Validation goes
 * from the plain numbers to the class names and then to the burden range, whose checks depend on
 * the names having been accepted before.
 */
#include "records/CtRatio.h"

#include "instruments/tables/AccuracyClass.h"
#include "instruments/tables/Burden.h"

const RecordFields<CtRatio>& CtRatio::fields()
{
    // A member that should be stored has to be added here; the constructors, both writers and
    // operator== then pick it up without further change.
    static const RecordFields<CtRatio> table = RecordFields<CtRatio>()
        .column(QStringLiteral("ctKey"), &CtRatio::ctKey)
        .column(QStringLiteral("ctRatioIndex"), &CtRatio::ctRatioIndex)
        .column(QStringLiteral("priNoml"), &CtRatio::priNoml)
        .column(QStringLiteral("secNoml"), &CtRatio::secNoml)
        .column(QStringLiteral("accClass"), &CtRatio::accClass)
        .column(QStringLiteral("burdenClass"), &CtRatio::burdenClass)
        .column(QStringLiteral("minBurdenClass"), &CtRatio::minBurdenClass)
        .column(QStringLiteral("maxBurdenClass"), &CtRatio::maxBurdenClass)
        .column(QStringLiteral("ratingFactor"), &CtRatio::ratingFactor)
        .column(QStringLiteral("maxTestBurden"), &CtRatio::maxTestBurden);
    return table;
}

CtRatio::CtRatio(const QJsonValue& value)
{
    fields().read(value, *this);
}

CtRatio::CtRatio(const KeyValues& row)
{
    fields().readRow(row, *this);
}

QJsonObject CtRatio::toJson() const
{
    return fields().toJson(*this);
}

KeyValues CtRatio::toKeyValue() const
{
    KeyValues row;
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString CtRatio::validate(bool checkKey) const
{
    // Ct::validate() puts its own text in front of these reasons, so they are kept short and carry
    // no table name.
    const auto fail = [](const QString& text) { return ErrorCodeString(4, text); };
    if (checkKey && ctKey == 0)
        return fail(QStringLiteral("ctKey should not be zero!"));
    if (ctRatioIndex < 0)
        return fail(QStringLiteral("ctRatioIndex must not be negative!"));
    // A primary of 0 passes, so the default ratio is not refused for it; the secondary has to be
    // above 0.
    if (priNoml < 0)
        return fail(QStringLiteral("Primary nominal value should not be less than 0"));
    if (secNoml <= 0)
        return fail(QStringLiteral("Secondary nominal value should be greater than 0"));
    if (!accuracyClassNames().contains(accClass))
        return fail(QStringLiteral("Unsupported accuracy class '") + accClass + QStringLiteral("'!"));
    const QStringList& burdens = burdenClassNames();
    if (!burdens.contains(burdenClass))
        return fail(QStringLiteral("Unsupported burden class '") + burdenClass + QStringLiteral("'!"));
    if (!burdens.contains(minBurdenClass))
        return fail(QStringLiteral("Unsupported min. burden class '") + minBurdenClass + QStringLiteral("'!"));
    if (!burdens.contains(maxBurdenClass))
        return fail(QStringLiteral("Unsupported max. burden class '") + maxBurdenClass + QStringLiteral("'!"));
    const QStringList& lettered = letteredBurdenClassNames();
    // Either both classes are lettered or neither is. The test compares the two answers, so one
    // lettered class beside one that is not fails whichever end it is on.
    if (lettered.contains(minBurdenClass) != lettered.contains(maxBurdenClass))
        return fail(QStringLiteral("Min. and max. burden classes should belong to the same burden class type"));
    // Both names are known to be in the burden list by now, so the lookups work on listed classes.
    // Equal impedances pass: a range of 1.0 to 1.0 is valid, 2.0 to 1.0 is not. That burdenClass
    // lies within the range is not checked.
    if (getBurden(minBurdenClass).impedance > getBurden(maxBurdenClass).impedance)
        return fail(QStringLiteral("Min. burden class should be less than max. burden class"));
    if (ratingFactor < 0)
        return fail(QStringLiteral("Rating factor should be greater than or equal to 0!"));
    if (maxTestBurden <= 0)
        return fail(QStringLiteral("Max. Test Burden cannot be less than or equal to 0!"));
    return ErrorCodeString();
}

bool CtRatio::operator==(const CtRatio& other) const
{
    return fields().equal(*this, other);
}
