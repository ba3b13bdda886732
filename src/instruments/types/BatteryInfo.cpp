#include "instruments/types/BatteryInfo.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<BatteryInfo>& table()
{
    static const FieldTable<BatteryInfo> t = FieldTable<BatteryInfo>()
                                                 .add("connected", &BatteryInfo::connected)
                                                 .add("charging", &BatteryInfo::charging)
                                                 .add("voltage", &BatteryInfo::voltage)
                                                 .add("current", &BatteryInfo::current)
                                                 .add("percentCharge", &BatteryInfo::percentCharge)
                                                 .add("timeToFull", &BatteryInfo::timeToFull)
                                                 .add("timeToEmpty", &BatteryInfo::timeToEmpty);
    return t;
}

} // namespace

BatteryInfo::BatteryInfo(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject BatteryInfo::toJson() const
{
    return table().toJson(*this);
}

bool BatteryInfo::operator==(const BatteryInfo& other) const
{
    return table().equal(*this, other);
}
