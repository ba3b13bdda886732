/*
 * Converts a calibration point to and from JSON through a single key table, which the constructor
 * and toJson() share.
 */
#include "remote/documents/MetCalPoint.h"

#include "remote/documents/DocumentFields.h"

namespace kelmremote {

namespace {

const DocumentFields<MetCalPoint>& fields()
{
    // Created once, on first use. The key strings are the JSON names, so changing one affects
    // reading and writing alike.
    static const DocumentFields<MetCalPoint> table = []() {
        DocumentFields<MetCalPoint> t;
        t.value(QStringLiteral("volts"), &MetCalPoint::volts);
        t.value(QStringLiteral("amps"), &MetCalPoint::amps);
        t.value(QStringLiteral("ampCorr"), &MetCalPoint::ampCorr);
        t.value(QStringLiteral("phaseCorr"), &MetCalPoint::phaseCorr);
        return t;
    }();
    return table;
}

} // namespace

MetCalPoint::MetCalPoint(const QJsonObject& json)
{
    fields().read(json, *this);
}

QJsonObject MetCalPoint::toJson() const
{
    return fields().write(*this);
}

} // namespace kelmremote
