/*
 * Maps a catalogue entry to and from JSON and table rows through one field table, so names and
 * types are stated once for both directions, while I_DbRecord reads and writes the primary key
 * first.
 */
#include "remote/records/CtLibrary.h"

namespace kelmremote {

const QString& CtLibrary::staticTableName()
{
    static const QString name = QStringLiteral("CtLibrary");
    return name;
}

const QString& CtLibrary::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("ctLibraryKey");
    return name;
}

const RecordFields<CtLibrary>& CtLibrary::fields()
{
    using F = RecordFields<CtLibrary>;
    // A new member has to be entered here too, or it is silently left out of both forms. No entry
    // is limited to F::Json, so the four texts and five numbers go into rows as well.
    // ctRatioFactor is carried as given and not worked out from ctPriNoml and ctSecNoml.
    static const F table = F()
        .text(QStringLiteral("ctManufacturer"), &CtLibrary::ctManufacturer)
        .text(QStringLiteral("ctModel"), &CtLibrary::ctModel)
        .text(QStringLiteral("ctMode"), &CtLibrary::ctMode)
        .real(QStringLiteral("ctPriNoml"), &CtLibrary::ctPriNoml)
        .real(QStringLiteral("ctSecNoml"), &CtLibrary::ctSecNoml)
        .text(QStringLiteral("ctAccClass"), &CtLibrary::ctAccClass)
        .real(QStringLiteral("ctBurdenClass"), &CtLibrary::ctBurdenClass)
        .real(QStringLiteral("ctRatioFactor"), &CtLibrary::ctRatioFactor)
        .real(QStringLiteral("ctMaxTestBurden"), &CtLibrary::ctMaxTestBurden);
    return table;
}

CtLibrary::CtLibrary()
    : I_DbRecord(staticTableName(), staticPrimaryKeyName())
{
}

CtLibrary::CtLibrary(const QJsonObject& json)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

CtLibrary::CtLibrary(const KeyValues& row)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

QJsonObject CtLibrary::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues CtLibrary::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& CtLibrary::getTableName() const
{
    return staticTableName();
}

const QString& CtLibrary::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

} // namespace kelmremote
