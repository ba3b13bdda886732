/*
 * Converts the emulator part of a status to and from JSON, compares it with its three temperatures
 * included, and picks the greatest of them.
 */
#include "instruments/dallix/DallixMitmStatus.h"

#include "core/FieldTable.h"
#include "instruments/dallix/DallixLeadingReadings.h"

#include <algorithm>

namespace {

const FieldTable<DallixMitmStatus>& table()
{
    using D = DallixMitmStatus;
    static const FieldTable<D> t = FieldTable<D>()
        .add("btnSimEnabled", &D::btnSimEnabled)
        .add("cableType", &D::cableType)
        .add("compAvdd", &D::compAvdd)
        .custom(
            "tempSensors", [](const D& d) { return toJsonValue(d.tempSensors); },
            [](const QJsonValue& v, D& d) { readLeadingReadings(v, d.tempSensors); },
            [](const D& a, const D& b) { return a.tempSensors == b.tempSensors; });
    return t;
}

} // namespace

DallixMitmStatus::DallixMitmStatus()
{
    std::fill(tempSensors.begin(), tempSensors.end(), -300.0f);
}

DallixMitmStatus::DallixMitmStatus(const QJsonValue& value)
    : DallixMitmStatus()
{
    table().read(value, *this);
}

QJsonObject DallixMitmStatus::toJson() const
{
    return table().toJson(*this);
}

bool DallixMitmStatus::operator==(const DallixMitmStatus& other) const
{
    return table().equal(*this, other);
}

// The -300.0 fill lets this work on partly filled readings: [31.5, 40.0] leaves element 2 at
// -300.0 and gives 40.0. With no reading at all the result is -300.0, which a caller must not take
// for a temperature. The elements are compared by hand, so a longer array needs more steps here.
float DallixMitmStatus::maxTemperature() const
{
    float m = tempSensors[0];
    if (tempSensors[1] > m)
        m = tempSensors[1];
    if (tempSensors[2] > m)
        m = tempSensors[2];
    return m;
}
