#include "records/EvseCharger.h"

#include <QSet>

namespace {

using Field = FieldTable<EvseCharger>::Field;

// The site: its whole record in JSON; in the row only its reference columns.
Field siteField()
{
    return Field{QStringLiteral("site"),
                 [](const EvseCharger& c) { return QJsonValue(c.site.toJson()); },
                 [](const QJsonValue& v, EvseCharger& c) { c.site = Site(v); },
                 [](const EvseCharger& a, const EvseCharger& b) {
                     return (a.site.recordKey == 0 && b.site.recordKey == 0) || a.site == b.site;
                 }};
}

// A row-only column; read only once the site key read before it is set.
template <typename M, typename Owner>
Field siteColumn(const QString& name, M Owner::*member, bool needsKey)
{
    Field f{name, nullptr, nullptr, nullptr};
    f.toText = [member](const EvseCharger& c) { return toDbText(c.site.*member); };
    f.fromText = [member, needsKey](const QString& text, EvseCharger& c) {
        if (!needsKey || c.site.recordKey != 0)
            fromDbText(text, c.site.*member);
    };
    return f;
}

const QStringList& siteColumns()
{
    static const QStringList names{QStringLiteral("siteKey"), QStringLiteral("siteName"),
                                   QStringLiteral("siteModificationNum")};
    return names;
}

} // namespace

const RecordFields<EvseCharger>& EvseCharger::fields()
{
    using C = EvseCharger;
    static const RecordFields<C> table = RecordFields<C>()
        .column(QStringLiteral("chargerSerial"), &C::chargerSerial)
        .column(QStringLiteral("chargerModel"), &C::chargerModel)
        .column(QStringLiteral("chargerManufacturer"), &C::chargerManufacturer)
        .column(QStringLiteral("chargerGfciRating"), &C::chargerGfciRating)
        .column(QStringLiteral("chargerDescription"), &C::chargerDescription)
        .jsonOnly(QStringLiteral("ports"), &C::ports)
        .column(siteField())
        .column(siteColumn(siteColumns().at(0), &I_DbRecord::recordKey, false))
        .column(siteColumn(siteColumns().at(1), &Site::siteName, true))
        .column(siteColumn(siteColumns().at(2), &Site::modificationNum, true))
        .column(QStringLiteral("customerName"), &C::customerName)
        .column(QStringLiteral("defaultSequence"), &C::defaultSequence)
        .column(QStringLiteral("modificationNum"), &C::modificationNum)
        .column(QStringLiteral("revReason"), &C::revReason)
        .column(QStringLiteral("previousKey"), &C::previousKey);
    return table;
}

EvseCharger::EvseCharger(const QJsonValue& value) : I_DbRecord(value)
{
    fields().read(value, *this);
}

EvseCharger::EvseCharger(const KeyValues& row) : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

QJsonObject EvseCharger::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues EvseCharger::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    if (site.recordKey == 0) {
        for (const QString& name : siteColumns())
            row.remove(name);
    }
    return row;
}

ErrorCodeString EvseCharger::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (checkKey && chargerSerial.isEmpty())
        return invalid(QStringLiteral("evseID should not be empty!"));
    if (chargerGfciRating <= 0.001)
        return invalid(QStringLiteral("GFCI rated limit must be greater 1mA!"));
    if (chargerGfciRating > 0.03)
        return invalid(QStringLiteral("GFCI rated limit must not be greater than 30mA!"));
    if (ports.isEmpty())
        return invalid(QStringLiteral("There should be at least 1 port!"));

    QSet<QString> names;
    for (int i = 0; i < ports.size(); ++i) {
        const EvsePort& port = ports.at(i);
        const ErrorCodeString portResult = port.validate(checkKey);
        if (portResult.errorCode != 0)
            return portResult;
        if (checkKey && port.evseChargerKey != recordKey)
            return invalid(QStringLiteral("port.evseChargerKey and recordKey do not match"));
        if (port.portIndex != i)
            return invalid(QStringLiteral("portIndices are not in proper order!"));
        if (names.contains(port.portName))
            return invalid(QStringLiteral("portNames should be unique!"));
        names.insert(port.portName);
    }
    if (site.recordKey != 0)
        return site.validate(checkKey);
    return ErrorCodeString();
}

bool EvseCharger::operator==(const EvseCharger& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}

EvsePort EvseCharger::getPortByName(const QString& portName) const
{
    for (const EvsePort& port : ports) {
        if (port.portName == portName)
            return port;
    }
    return EvsePort();
}

EvsePort EvseCharger::getPort(int portIndex) const
{
    for (const EvsePort& port : ports) {
        if (port.portIndex == portIndex)
            return port;
    }
    return EvsePort();
}

bool EvseCharger::portsDiffer(const EvseCharger& other) const
{
    if (chargerSerial != other.chargerSerial)
        return true;
    if (ports.size() != other.ports.size())
        return true;
    for (int i = 0; i < ports.size(); ++i) {
        EvsePort rekeyed = other.ports.at(i);
        rekeyed.evseChargerKey = recordKey;
        if (!(ports.at(i) == rekeyed))
            return true;
    }
    return false;
}
