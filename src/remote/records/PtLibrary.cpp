/*
 * Converts a catalogue entry to and from JSON and rows. Its table mirrors that of Pt under its own
 * names, without a serial number, and no code here copies values between the two classes.
 */
#include "remote/records/PtLibrary.h"

namespace kelmremote {

const QString& PtLibrary::staticTableName()
{
    static const QString name = QStringLiteral("PtLibrary");
    return name;
}

const QString& PtLibrary::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("ptLibraryKey");
    return name;
}

const RecordFields<PtLibrary>& PtLibrary::fields()
{
    using F = RecordFields<PtLibrary>;
    // When a field is added to both this class and Pt, each table needs its own entry, since
    // neither is derived from the other.
    static const F table = F()
        .text(QStringLiteral("ptlManufacturer"), &PtLibrary::ptlManufacturer)
        .text(QStringLiteral("ptlModel"), &PtLibrary::ptlModel)
        .text(QStringLiteral("ptlMode"), &PtLibrary::ptlMode)
        .real(QStringLiteral("ptlPriNoml"), &PtLibrary::ptlPriNoml)
        .real(QStringLiteral("ptlSecNoml"), &PtLibrary::ptlSecNoml)
        .text(QStringLiteral("ptlAccClass"), &PtLibrary::ptlAccClass)
        .real(QStringLiteral("ptlBurdenClass"), &PtLibrary::ptlBurdenClass);
    return table;
}

PtLibrary::PtLibrary()
    : I_DbRecord(staticTableName(), staticPrimaryKeyName())
{
}

PtLibrary::PtLibrary(const QJsonObject& json)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), json)
{
    // Unknown keys are ignored, because the table looks up its own names and does not walk the
    // object.
    fields().readJson(json, *this);
}

PtLibrary::PtLibrary(const KeyValues& row)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), row)
{
    // Numeric columns must hold plain number text; "120 V" does not parse and gives 0.0.
    fields().readRow(row, *this);
}

QJsonObject PtLibrary::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues PtLibrary::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& PtLibrary::getTableName() const
{
    return staticTableName();
}

const QString& PtLibrary::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

} // namespace kelmremote
