#include "protocol/MetPowerPair.h"

#include "core/FieldTable.h"
#include "instruments/types/MetCalibration_4_0_0.h"

namespace {

const FieldTable<MetPowerPair>& fields()
{
    static const FieldTable<MetPowerPair> table = FieldTable<MetPowerPair>()
        .add(QStringLiteral("ena"), &MetPowerPair::ena)
        .add(QStringLiteral("v1"), &MetPowerPair::v1)
        .add(QStringLiteral("v2"), &MetPowerPair::v2)
        .add(QStringLiteral("subV"), &MetPowerPair::subV)
        .add(QStringLiteral("i1"), &MetPowerPair::i1)
        .add(QStringLiteral("i2"), &MetPowerPair::i2)
        .add(QStringLiteral("subI"), &MetPowerPair::subI)
        .add(QStringLiteral("f"), &MetPowerPair::f);
    return table;
}

// Channel types of the metrology calibration.
enum ChanType { Voltage = 1, Current = 2, Probe = 3, Admittance = 4 };

bool channelIs(const MetCalibration_4_0_0& calibration, int channel, std::initializer_list<int> types)
{
    if (channel < 0 || channel >= calibration.chan.size())
        return false;
    const int type = calibration.chan.at(channel).chanType;
    for (int t : types) {
        if (type == t)
            return true;
    }
    return false;
}

} // namespace

MetPowerPair::MetPowerPair(bool ena_, int v1_, int v2_, int i1_, int i2_, double f_)
    : ena(ena_), v1(v1_), v2(v2_), i1(i1_), i2(i2_), f(f_)
{
}

MetPowerPair::MetPowerPair(bool ena_, int v1_, int v2_, bool subV_, int i1_, int i2_, bool subI_,
                           double f_)
    : ena(ena_), v1(v1_), v2(v2_), subV(subV_), i1(i1_), i2(i2_), subI(subI_), f(f_)
{
}

MetPowerPair::MetPowerPair(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject MetPowerPair::toJson() const
{
    return fields().toJson(*this);
}

bool MetPowerPair::operator==(const MetPowerPair& other) const
{
    return fields().equal(*this, other);
}

ErrorCodeString MetPowerPair::validate(const MetCalibration_4_0_0& calibration) const
{
    if (!ena)
        return ErrorCodeString();
    if (!channelIs(calibration, v1, {Voltage, Admittance}))
        return ErrorCodeString(4, QStringLiteral("V1 is not a valid channel!"));
    if (!channelIs(calibration, i1, {Current, Probe}))
        return ErrorCodeString(4, QStringLiteral("I1 is not a valid channel!"));
    if (v2 != NoChannel && !channelIs(calibration, v2, {Voltage}))
        return ErrorCodeString(4, QStringLiteral("V2 is not a valid channel!"));
    if (i2 != NoChannel && !channelIs(calibration, i2, {Current}))
        return ErrorCodeString(4, QStringLiteral("I2 is not a valid channel!"));
    return ErrorCodeString();
}
