/*
 * Converts the charger-interface part of a status to and from JSON and compares it, through one
 * key table. The nested targets are ordinary rows, while tempSensors has functions of its own
 * because an array may fill it only in part.
 */
#include "instruments/dallix/DallixGfciStatus.h"

#include "core/FieldTable.h"
#include "instruments/dallix/DallixLeadingReadings.h"

#include <algorithm>

namespace {

// The tempSensors row passes a writer and a reader but no comparison, which keeps the temperatures
// out of operator==; a third function, as in the DallixMitmStatus table, would bring them in.
const FieldTable<DallixGfciStatus>& table()
{
    using D = DallixGfciStatus;
    static const FieldTable<D> t = FieldTable<D>()
        .add("zqEnabled", &D::zqEnabled)
        .add("canRlyEnabled", &D::canRlyEnabled)
        .add("teslaAcEnabled", &D::teslaAcEnabled)
        .add("ccs1Locked", &D::ccs1Locked)
        .add("ccs2Locked", &D::ccs2Locked)
        .add("teslaLocked", &D::teslaLocked)
        .add("diodeBypassEnabled", &D::diodeBypassEnabled)
        .add("chademoConnProx", &D::chademoConnProx)
        .add("gfciMode", &D::gfciMode)
        .add("targetGf", &D::targetGf)
        .add("dpt1Val", &D::dpt1Val)
        .add("dpt2Val", &D::dpt2Val)
        .add("chargeSeqSignal1", &D::chargeSeqSignal1)
        .add("chargeSeqSignal2", &D::chargeSeqSignal2)
        .add("measuredGfAmps", &D::measuredGfAmps)
        .add("targetProx", &D::targetProx)
        .add("ppVoltage", &D::ppVoltage)
        .add("cpHighVoltage", &D::cpHighVoltage)
        .add("cpLowVoltage", &D::cpLowVoltage)
        .add("cpFrequency", &D::cpFrequency)
        .add("cpDutyCycle", &D::cpDutyCycle)
        .custom(
            "tempSensors", [](const D& d) { return toJsonValue(d.tempSensors); },
            [](const QJsonValue& v, D& d) { readLeadingReadings(v, d.tempSensors); });
    return t;
}

} // namespace

DallixGfciStatus::DallixGfciStatus()
{
    std::fill(tempSensors.begin(), tempSensors.end(), -300.0f);
}

// Delegation puts -300.0 in all ten readings before the table is read: an array of four numbers
// then sets elements 0 to 3 and leaves 4 to 9 at -300.0, and one of twelve sets just the first
// ten.
DallixGfciStatus::DallixGfciStatus(const QJsonValue& value)
    : DallixGfciStatus()
{
    table().read(value, *this);
}

QJsonObject DallixGfciStatus::toJson() const
{
    return table().toJson(*this);
}

bool DallixGfciStatus::operator==(const DallixGfciStatus& other) const
{
    return table().equal(*this, other);
}
