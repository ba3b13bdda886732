/*
 * Reads and writes the settings through one table that ties each JSON key to a member, so both
 * directions use the same keys.
 */
#include "remote/documents/MetAcquireStruct.h"

#include "remote/documents/DocumentFields.h"

namespace kelmremote {

namespace {

const DocumentFields<MetAcquireStruct>& fields()
{
    using Doc = MetAcquireStruct;
    // Built on the first call and then shared by all instances; a new member needs a line here to
    // take part in JSON.
    static const DocumentFields<Doc> table = []() {
        DocumentFields<Doc> t;
        t.value(QStringLiteral("runTime"), &Doc::runTime);
        t.value(QStringLiteral("numPulses"), &Doc::numPulses);
        t.value(QStringLiteral("pointsPerCycle"), &Doc::pointsPerCycle);
        t.value(QStringLiteral("fundamentalFrequency"), &Doc::fundamentalFrequency);
        t.documents(QStringLiteral("powerPair"), &Doc::powerPair);
        return t;
    }();
    return table;
}

} // namespace

MetAcquireStruct::MetAcquireStruct(const QJsonObject& json)
{
    // The header's defaults are already in place when this runs.
    fields().read(json, *this);
}

QJsonObject MetAcquireStruct::toJson() const
{
    return fields().write(*this);
}

} // namespace kelmremote
