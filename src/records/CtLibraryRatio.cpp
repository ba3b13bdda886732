/*
 * Converts and checks one ratio of a library model. Every conversion and the comparison go
 * straight through the table in fields(), with no base class part to add. Validation reports the
 * first rule that fails and looks up the accuracy and burden class names in the instrument tables.
 */
#include "records/CtLibraryRatio.h"

#include "instruments/tables/AccuracyClass.h"
#include "instruments/tables/Burden.h"

const RecordFields<CtLibraryRatio>& CtLibraryRatio::fields()
{
    using R = CtLibraryRatio;
    // The names given here are the keys of both the JSON object and the row, so renaming one
    // affects data already stored under the old name.
    static const RecordFields<R> table = RecordFields<R>()
        .column(QStringLiteral("ctLibraryKey"), &R::ctLibraryKey)
        .column(QStringLiteral("ctRatioIndex"), &R::ctRatioIndex)
        .column(QStringLiteral("priNoml"), &R::priNoml)
        .column(QStringLiteral("secNoml"), &R::secNoml)
        .column(QStringLiteral("accClass"), &R::accClass)
        .column(QStringLiteral("burdenClass"), &R::burdenClass)
        .column(QStringLiteral("ratingFactor"), &R::ratingFactor)
        .column(QStringLiteral("maxTestBurden"), &R::maxTestBurden);
    return table;
}

CtLibraryRatio::CtLibraryRatio(const QJsonValue& value)
{
    fields().read(value, *this);
}

CtLibraryRatio::CtLibraryRatio(const KeyValues& row)
{
    fields().readRow(row, *this);
}

QJsonObject CtLibraryRatio::toJson() const
{
    return fields().toJson(*this);
}

KeyValues CtLibraryRatio::toKeyValue() const
{
    KeyValues row;
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString CtLibraryRatio::validate(bool checkKey) const
{
    // All failures share error code 4 and differ only in their text, which CtLibrary::validate()
    // appends to its own message.
    const auto fail = [](const QString& text) { return ErrorCodeString(4, text); };
    // With checkKey false a ratio may still lack its owner's key, so it can be checked before it
    // is tied to a library entry.
    if (checkKey && ctLibraryKey == 0)
        return fail(QStringLiteral("ctKey should not be zero!"));
    if (ctRatioIndex < 0)
        return fail(QStringLiteral("ctRatioIndex must not be negative!"));
    // Zero is refused as well, so a default-constructed ratio, whose priNoml is 0, does not pass
    // until a primary is set.
    if (priNoml <= 0)
        return fail(QStringLiteral("priNoml should not be negative!"));
    if (secNoml <= 0)
        return fail(QStringLiteral("secNoml should not be negative!"));
    if (!accuracyClassNames().contains(accClass))
        return fail(QStringLiteral("Unsupported accuracy class '") + accClass + QStringLiteral("'!"));
    if (!burdenClassNames().contains(burdenClass))
        return fail(QStringLiteral("Unsupported burden class '") + burdenClass + QStringLiteral("'!"));
    // A rating factor of 0 is accepted, whereas the maximum test burden below has to be above 0.
    if (ratingFactor < 0)
        return fail(QStringLiteral("Rating factor should be greater than or equal to 0!"));
    if (maxTestBurden <= 0)
        return fail(QStringLiteral("Max. Test Burden cannot be less than or equal to 0!"));
    return ErrorCodeString();
}

bool CtLibraryRatio::operator==(const CtLibraryRatio& other) const
{
    // Compares ctLibraryKey too, so equal ratios of two different library entries are not equal
    // here.
    return fields().equal(*this, other);
}
