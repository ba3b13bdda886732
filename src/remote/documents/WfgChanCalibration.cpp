/*
 * Maps the calibration values of one channel to and from JSON through a single static table, so
 * reading and writing use the same keys.
 */
#include "remote/documents/WfgChanCalibration.h"

#include "remote/documents/DocumentFields.h"

namespace kelmremote {

namespace {

const DocumentFields<WfgChanCalibration>& fields()
{
    static const DocumentFields<WfgChanCalibration> table = []() {
        DocumentFields<WfgChanCalibration> t;
        t.value(QStringLiteral("type"), &WfgChanCalibration::type);
        t.value(QStringLiteral("engUnits"), &WfgChanCalibration::engUnits);
        t.value(QStringLiteral("phaseCorrection"), &WfgChanCalibration::phaseCorrection);
        return t;
    }();
    return table;
}

} // namespace

WfgChanCalibration::WfgChanCalibration(const QJsonObject& json)
{
    // The member initialisers have already run at this point, so a value the table does not assign
    // keeps its default.
    fields().read(json, *this);
}

QJsonObject WfgChanCalibration::toJson() const
{
    return fields().write(*this);
}

} // namespace kelmremote
