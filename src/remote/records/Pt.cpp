/*
 * Converts one transformer record to and from JSON and rows, with the base class handling the
 * shared part and a static table the eight fields of its own.
 */
#include "remote/records/Pt.h"

namespace kelmremote {

const QString& Pt::staticTableName()
{
    static const QString name = QStringLiteral("PTs");
    return name;
}

const QString& Pt::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("ptKey");
    return name;
}

const RecordFields<Pt>& Pt::fields()
{
    using F = RecordFields<Pt>;
    // Names start with pt, while PtLibrary uses ptl, so JSON of one record type matches none of
    // the keys listed for the other.
    static const F table = F()
        .text(QStringLiteral("ptManufacturer"), &Pt::ptManufacturer)
        .text(QStringLiteral("ptModel"), &Pt::ptModel)
        .text(QStringLiteral("ptSerialNum"), &Pt::ptSerialNum)
        .text(QStringLiteral("ptMode"), &Pt::ptMode)
        .real(QStringLiteral("ptPriNoml"), &Pt::ptPriNoml)
        .real(QStringLiteral("ptSecNoml"), &Pt::ptSecNoml)
        .text(QStringLiteral("ptAccClass"), &Pt::ptAccClass)
        .real(QStringLiteral("ptBurdenClass"), &Pt::ptBurdenClass);
    return table;
}

Pt::Pt()
    : I_DbRecord(staticTableName(), staticPrimaryKeyName())
{
}

Pt::Pt(const QJsonObject& json)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), json)
{
    // A field of the wrong type is skipped: ptBurdenClass given as a string stays 0.0, and
    // ptAccClass given as a number stays empty.
    fields().readJson(json, *this);
}

Pt::Pt(const KeyValues& row)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), row)
{
    // Missing columns give empty texts and 0.0, the same as the member defaults.
    fields().readRow(row, *this);
}

QJsonObject Pt::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues Pt::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& Pt::getTableName() const
{
    return staticTableName();
}

const QString& Pt::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

} // namespace kelmremote
