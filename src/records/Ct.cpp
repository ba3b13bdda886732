/*
 * Moves one revision of a current transformer between JSON, database row and memory through a
 * single table of named members, which equality uses as well. In each direction the base class
 * handles its own part first and the table then adds the members of this class. The ratios are
 * listed as JSON only, so they do not travel in the row. Validation and the ratio lookups walk
 * ctRatios in list order.
 */
#include "records/Ct.h"

const RecordFields<Ct>& Ct::fields()
{
    // Built on the first call and shared from then on. A member left out here would be neither
    // stored nor compared by operator==.
    static const RecordFields<Ct> table = RecordFields<Ct>()
        .column(QStringLiteral("ctSerial"), &Ct::ctSerial)
        .column(QStringLiteral("ctModel"), &Ct::ctModel)
        .column(QStringLiteral("ctManufacturer"), &Ct::ctManufacturer)
        .column(QStringLiteral("ctDefaultRatioIndex"), &Ct::ctDefaultRatioIndex)
        .column(QStringLiteral("isRef"), &Ct::isRef)
        .column(QStringLiteral("ctRetired"), &Ct::ctRetired)
        .column(QStringLiteral("ctNotes"), &Ct::ctNotes)
        .column(QStringLiteral("modificationNum"), &Ct::modificationNum)
        .column(QStringLiteral("revReason"), &Ct::revReason)
        .column(QStringLiteral("previousKey"), &Ct::previousKey)
        .jsonOnly(QStringLiteral("ctRatios"), &Ct::ctRatios);
    return table;
}

Ct::Ct(const QJsonValue& value) : I_DbRecord(value)
{
    fields().read(value, *this);
}

Ct::Ct(const KeyValues& row) : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

QJsonObject Ct::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues Ct::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString Ct::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (checkKey && ctSerial.isEmpty())
        return invalid(QStringLiteral("ctSerialNum should not be empty!"));
    if (ctDefaultRatioIndex < 0)
        return invalid(QStringLiteral("ctDefaultRatioIndex should not be less than 0!"));
    if (ctRatios.isEmpty())
        return invalid(QStringLiteral("There should be at least 1 ct ratio!"));
    bool defaultFound = false;
    // The loop goes on after the default is found, since later ratios have still to be validated.
    // With ctDefaultRatioIndex 1, ratios indexed 0 and 1 pass, while 0 and 2 fail.
    for (const CtRatio& ratio : ctRatios) {
        const ErrorCodeString r = ratio.validate(checkKey);
        if (r.errorCode != 0)
            return invalid(QStringLiteral("One or more ctRatio is invalid: ") + r.errorString);
        if (ratio.ctRatioIndex == ctDefaultRatioIndex)
            defaultFound = true;
    }
    if (!defaultFound)
        return invalid(QStringLiteral("ctDefaultRatioIndex not found in ctRatio list!"));
    return ErrorCodeString();
}

bool Ct::operator==(const Ct& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}

int Ct::findRatioIndex(double priNoml, double secNoml) const
{
    for (int i = 0; i < ctRatios.size(); ++i) {
        // Doubles are compared exactly: 200 and 5 find a 200:5 ratio, 200.0001 and 5 do not. The
        // result is a list position, which need not equal that ratio's ctRatioIndex.
        if (ctRatios.at(i).priNoml == priNoml && ctRatios.at(i).secNoml == secNoml)
            return i;
    }
    return -1;
}

CtRatio Ct::getRatio(int ratioIndex) const
{
    for (const CtRatio& ratio : ctRatios) {
        if (ratio.ctRatioIndex == ratioIndex)
            return ratio;
    }
    return CtRatio();
}

CtRatio Ct::getRatioByNominals(double priNoml, double secNoml) const
{
    const int i = findRatioIndex(priNoml, secNoml);
    return i < 0 ? CtRatio() : ctRatios.at(i);
}

bool Ct::sameDescription(const Ct& other) const
{
    return ctSerial == other.ctSerial && ctModel == other.ctModel && ctManufacturer == other.ctManufacturer
        && isRef == other.isRef && ctRetired == other.ctRetired && ctNotes == other.ctNotes;
}

bool Ct::ratiosDiffer(const Ct& other) const
{
    if (ctSerial != other.ctSerial)
        return true;
    if (ctRatios.size() != other.ctRatios.size())
        return true;
    for (int i = 0; i < ctRatios.size(); ++i) {
        // The copy takes this record's key because CtRatio equality includes ctKey, so ratios of
        // two revisions with different keys would otherwise never match. Pairs are taken by
        // position: the same ratios in another order count as different.
        CtRatio rekeyed = other.ctRatios.at(i);
        rekeyed.ctKey = recordKey;
        if (!(ctRatios.at(i) == rekeyed))
            return true;
    }
    return false;
}
