/*
 * Reads, writes, compares and checks a library model, using one field table for both JSON and
 * database rows. I_DbRecord handles its own share first in each direction. A model built from a
 * row has no ratios yet, so validate refuses it until they have been added to vtRatios.
 */
#include "records/VtLibrary.h"

const RecordFields<VtLibrary>& VtLibrary::fields()
{
    // vtRatios is entered as JSON-only, so toKeyValue leaves the ratios out while toJson includes
    // them.
    static const RecordFields<VtLibrary> table = RecordFields<VtLibrary>()
        .column(QStringLiteral("vtModel"), &VtLibrary::vtModel)
        .column(QStringLiteral("vtManufacturer"), &VtLibrary::vtManufacturer)
        .column(QStringLiteral("vtDefaultRatioIndex"), &VtLibrary::vtDefaultRatioIndex)
        .jsonOnly(QStringLiteral("vtRatios"), &VtLibrary::vtRatios);
    return table;
}

VtLibrary::VtLibrary(const QJsonValue& value) : I_DbRecord(value)
{
    fields().read(value, *this);
}

VtLibrary::VtLibrary(const KeyValues& row) : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

QJsonObject VtLibrary::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues VtLibrary::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString VtLibrary::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (vtDefaultRatioIndex < 0)
        return invalid(QStringLiteral("ptDefaultRatioIndex should not be less than 0!"));
    if (vtRatios.isEmpty())
        return invalid(QStringLiteral("There should be at least 1 pt ratio!"));
    // The default is matched against each ratio's vtRatioIndex, not its position in the list: with
    // indexes 1 and 2, a default of 2 passes and 0 is refused. The loop goes on after a match
    // because the remaining ratios have to be checked too.
    bool defaultFound = false;
    for (const VtLibraryRatio& ratio : vtRatios) {
        const ErrorCodeString r = ratio.validate(checkKey);
        if (r.errorCode != 0)
            return invalid(QStringLiteral("One or more ptRatio is invalid: ") + r.errorString);
        if (ratio.vtRatioIndex == vtDefaultRatioIndex)
            defaultFound = true;
    }
    if (!defaultFound)
        return invalid(QStringLiteral("ptDefaultRatioIndex not found in ptRatio list!"));
    return ErrorCodeString();
}

bool VtLibrary::operator==(const VtLibrary& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}
