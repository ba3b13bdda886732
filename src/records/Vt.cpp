/*
 * Converts, checks and compares voltage transformer revisions and looks up their ratios. One
 * static field table drives both forms and the equality, after the base record has done its share.
 * Ratios are addressed in two ways, by list position and by their own vtRatioIndex, and the two
 * need not agree. sameDescription() and ratiosDiffer() each compare one part of the record.
 */
#include "records/Vt.h"

const RecordFields<Vt>& Vt::fields()
{
    using F = FieldTable<Vt>::Field;
    // isRef has just a comparison function, so it is lost when a record is written and read back:
    // a Vt with isRef true no longer equals its copy. vtRatios has no column, so toKeyValue()
    // leaves the ratios out.
    static const RecordFields<Vt> table = RecordFields<Vt>()
        .column(QStringLiteral("vtSerial"), &Vt::vtSerial)
        .column(QStringLiteral("vtModel"), &Vt::vtModel)
        .column(QStringLiteral("vtManufacturer"), &Vt::vtManufacturer)
        .column(QStringLiteral("vtDefaultRatioIndex"), &Vt::vtDefaultRatioIndex)
        .column(F{QStringLiteral("isRef"), nullptr, nullptr,
                  [](const Vt& a, const Vt& b) { return a.isRef == b.isRef; }})
        .column(QStringLiteral("vtNotes"), &Vt::vtNotes)
        .column(QStringLiteral("vtRetired"), &Vt::vtRetired)
        .column(QStringLiteral("modificationNum"), &Vt::modificationNum)
        .column(QStringLiteral("revReason"), &Vt::revReason)
        .column(QStringLiteral("previousKey"), &Vt::previousKey)
        .jsonOnly(QStringLiteral("vtRatios"), &Vt::vtRatios);
    return table;
}

Vt::Vt(const QJsonValue& value) : I_DbRecord(value)
{
    fields().read(value, *this);
}

Vt::Vt(const KeyValues& row) : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

QJsonObject Vt::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues Vt::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString Vt::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (checkKey && vtSerial.isEmpty())
        return invalid(QStringLiteral("vtSerial should not be empty!"));
    if (vtDefaultRatioIndex < 0)
        return invalid(QStringLiteral("vtDefaultRatioIndex should be positive"));
    if (vtRatios.isEmpty())
        return invalid(QStringLiteral("There should be at least 1 vt ratio!"));
    // Matched by vtRatioIndex, not by position: with ratios indexed 0 and 2, a default of 1 fails.
    // The loop runs on after a match so that the later ratios are validated too.
    bool defaultFound = false;
    for (const VtRatio& ratio : vtRatios) {
        const ErrorCodeString r = ratio.validate(checkKey);
        if (r.errorCode != 0)
            return invalid(QStringLiteral("One or more VtRatio is invalid: ") + r.errorString);
        if (ratio.vtRatioIndex == vtDefaultRatioIndex)
            defaultFound = true;
    }
    if (!defaultFound)
        return invalid(QStringLiteral("vtDefaultRatioIndex not found in VtRatio list!"));
    return ErrorCodeString();
}

bool Vt::operator==(const Vt& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}

int Vt::findRatioIndex(double priNoml, double secNoml) const
{
    for (int i = 0; i < vtRatios.size(); ++i) {
        // Doubles are compared exactly: 119.9999 does not find 120.
        if (vtRatios.at(i).priNoml == priNoml && vtRatios.at(i).secNoml == secNoml)
            return i;
    }
    return -1;
}

VtRatio Vt::getRatio(int ratioIndex) const
{
    for (const VtRatio& ratio : vtRatios) {
        if (ratio.vtRatioIndex == ratioIndex)
            return ratio;
    }
    return VtRatio();
}

VtRatio Vt::getRatioByNominals(double priNoml, double secNoml) const
{
    const int i = findRatioIndex(priNoml, secNoml);
    // i is a list position, hence at() and not getRatio().
    return i < 0 ? VtRatio() : vtRatios.at(i);
}

bool Vt::sameDescription(const Vt& other) const
{
    return vtSerial == other.vtSerial && vtModel == other.vtModel
        && vtManufacturer == other.vtManufacturer && isRef == other.isRef
        && vtRetired == other.vtRetired && vtNotes == other.vtNotes;
}

bool Vt::ratiosDiffer(const Vt& other) const
{
    if (vtSerial != other.vtSerial)
        return true;
    if (vtRatios.size() != other.vtRatios.size())
        return true;
    for (int i = 0; i < vtRatios.size(); ++i) {
        // The copy takes this record's key, so ratios stored under another revision's key can
        // still match. Order counts: two unlike ratios that swap places are a difference.
        VtRatio rekeyed = other.vtRatios.at(i);
        rekeyed.vtKey = recordKey;
        if (!(vtRatios.at(i) == rekeyed))
            return true;
    }
    return false;
}
