/*
 * Converts and checks a library entry for one transformer model. The table in fields() serves
 * JSON, rows and equality alike, with the base class called first each time. The ratios belong to
 * the JSON form only, so an entry built from a row has an empty list and fails validation until
 * ratios are added.
 */
#include "records/CtLibrary.h"

const RecordFields<CtLibrary>& CtLibrary::fields()
{
    static const RecordFields<CtLibrary> table = RecordFields<CtLibrary>()
        .column(QStringLiteral("ctModel"), &CtLibrary::ctModel)
        .column(QStringLiteral("ctManufacturer"), &CtLibrary::ctManufacturer)
        .column(QStringLiteral("ctDefaultRatioIndex"), &CtLibrary::ctDefaultRatioIndex)
        .jsonOnly(QStringLiteral("ctRatios"), &CtLibrary::ctRatios);
    return table;
}

CtLibrary::CtLibrary(const QJsonValue& value) : I_DbRecord(value)
{
    fields().read(value, *this);
}

CtLibrary::CtLibrary(const KeyValues& row) : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

QJsonObject CtLibrary::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues CtLibrary::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString CtLibrary::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (ctDefaultRatioIndex < 0)
        return invalid(QStringLiteral("ctDefaultRatioIndex should not be less than 0!"));
    // Tested before the loop so that an empty list gets its own message instead of the one about a
    // default index that was not found.
    if (ctRatios.isEmpty())
        return invalid(QStringLiteral("There should be at least 1 ct ratio!"));
    bool defaultFound = false;
    for (const CtLibraryRatio& ratio : ctRatios) {
        // The ratio's reason is wrapped by invalid(), so the caller gets an error of this record
        // with the ratio's text at its end. Checking stops at the first bad ratio.
        const ErrorCodeString r = ratio.validate(checkKey);
        if (r.errorCode != 0)
            return invalid(QStringLiteral("One or more ctRatio is invalid: ") + r.errorString);
        // The default is matched by ctRatioIndex, not by position: with ctDefaultRatioIndex 2, a
        // single ratio of index 2 is enough.
        if (ratio.ctRatioIndex == ctDefaultRatioIndex)
            defaultFound = true;
    }
    if (!defaultFound)
        return invalid(QStringLiteral("ctDefaultRatioIndex not found in ctRatio list!"));
    return ErrorCodeString();
}

bool CtLibrary::operator==(const CtLibrary& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}
