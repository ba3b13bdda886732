#include "instruments/dallix/Zq7kStatus.h"

#include "core/FieldTable.h"

namespace {

using D = Zq7kStatus;

// A one-bit flag: written as 0 or 1, read from a number's lowest bit.
FieldTable<D>::Field bitFlag(const QString& key, bool D::*member)
{
    return FieldTable<D>::Field{key, [member](const D& d) { return QJsonValue(d.*member ? 1 : 0); },
                                [member](const QJsonValue& v, D& d) {
                                    quint32 bits = d.*member ? 1 : 0;
                                    fromJsonValue(v, bits);
                                    d.*member = (bits & 1u) != 0;
                                },
                                [member](const D& a, const D& b) { return a.*member == b.*member; }};
}

const FieldTable<D>& table()
{
    static const FieldTable<D> t = FieldTable<D>()
        .add("fanDutyCycleHtr", &D::fanDutyCycleHtr)
        .add("fanDutyCycleReg", &D::fanDutyCycleReg)
        .add("heaterFan1Rpm", &D::heaterFan1Rpm)
        .add("heaterFan2Rpm", &D::heaterFan2Rpm)
        .add("regFanRpm", &D::regFanRpm)
        .add("dptValAcTest1", &D::dptValAcTest1)
        .add("dptValAcTest2", &D::dptValAcTest2)
        .add("htrTemp", &D::htrTemp)
        .add("regTemp", &D::regTemp)
        .add("ambientTemp", &D::ambientTemp)
        .add("zq7kMode", &D::zq7kMode)
        .add("subState", &D::subState)
        .add("waitForCommand", &D::waitForCommand)
        .add("tickCnt", &D::tickCnt)
        .add("lastErrCode", &D::lastErrCode)
        .add("chargeParam", &D::chargeParam)
        .add("loadType", &D::loadType)
        .add("bank1Mode", &D::bank1Mode)
        .add("bank2Mode", &D::bank2Mode)
        .add("bank3Mode", &D::bank3Mode)
        .add("bank4Mode", &D::bank4Mode)
        .add("bank5Mode", &D::bank5Mode)
        .add("selfTestErrCode", &D::selfTestErrCode)
        .add("selfTestErrSubState", &D::selfTestErrSubState)
        .add(bitFlag(QStringLiteral("pwrAcDcEnabled"), &D::pwrAcDcEnabled))
        .add(bitFlag(QStringLiteral("pwrDcDcEnabled"), &D::pwrDcDcEnabled))
        .add(bitFlag(QStringLiteral("pwrAcDcSenseOn"), &D::pwrAcDcSenseOn))
        .add(bitFlag(QStringLiteral("pwrDcDcSenseOn"), &D::pwrDcDcSenseOn))
        .add(bitFlag(QStringLiteral("rly501Enabled"), &D::rly501Enabled))
        .add(bitFlag(QStringLiteral("rly502Enabled"), &D::rly502Enabled))
        .add(bitFlag(QStringLiteral("rly503Enabled"), &D::rly503Enabled))
        .add(bitFlag(QStringLiteral("rly504Enabled"), &D::rly504Enabled))
        .add(bitFlag(QStringLiteral("rly505Enabled"), &D::rly505Enabled))
        .add(bitFlag(QStringLiteral("rly506Enabled"), &D::rly506Enabled))
        .add(bitFlag(QStringLiteral("rly507Enabled"), &D::rly507Enabled))
        .add(bitFlag(QStringLiteral("rly508Enabled"), &D::rly508Enabled))
        .add(bitFlag(QStringLiteral("rly509Enabled"), &D::rly509Enabled))
        .add(bitFlag(QStringLiteral("rly510Enabled"), &D::rly510Enabled))
        .add(bitFlag(QStringLiteral("rly511Enabled"), &D::rly511Enabled))
        .add(bitFlag(QStringLiteral("rly512Enabled"), &D::rly512Enabled))
        .add(bitFlag(QStringLiteral("rly513Enabled"), &D::rly513Enabled))
        .add(bitFlag(QStringLiteral("rly514Enabled"), &D::rly514Enabled))
        .add(bitFlag(QStringLiteral("rlyAcAcTvEnabled"), &D::rlyAcAcTvEnabled))
        .add(bitFlag(QStringLiteral("rlyAcHoldEnabled"), &D::rlyAcHoldEnabled))
        .add(bitFlag(QStringLiteral("rlyDcLoadEnabled"), &D::rlyDcLoadEnabled))
        .add(bitFlag(QStringLiteral("alertTemp"), &D::alertTemp));
    return t;
}

} // namespace

Zq7kStatus::Zq7kStatus(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject Zq7kStatus::toJson() const
{
    return table().toJson(*this);
}

bool Zq7kStatus::operator==(const Zq7kStatus& other) const
{
    return table().equal(*this, other);
}

bool Zq7kStatus::isOverTemperature(float limit, float heaterLimit) const
{
    return regTemp > limit || ambientTemp > limit || htrTemp > heaterLimit;
}

bool Zq7kStatus::isTemperatureReady(float limit, float heaterLimit) const
{
    if (regTemp > limit || regTemp == noReading || ambientTemp > limit || ambientTemp == noReading)
        return false;
    return !(htrTemp > heaterLimit || htrTemp == noReading);
}

bool Zq7kStatus::fansAtSpeed(float regFanMin, float heaterFanMin) const
{
    return regFanRpm >= regFanMin && heaterFansAtSpeed(heaterFanMin);
}

bool Zq7kStatus::heaterFansAtSpeed(float heaterFanMin) const
{
    return heaterFan1Rpm >= heaterFanMin && heaterFan2Rpm >= heaterFanMin;
}
