#include "instruments/ombrel3/Ombrel3LoadCtrlStatus.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<Ombrel3LoadCtrlStatus>& table()
{
    using D = Ombrel3LoadCtrlStatus;
    static const FieldTable<D> t = FieldTable<D>()
        .add("interLockSenseOn", &D::interLockSenseOn)
        .add("gfciSenseOn", &D::gfciSenseOn)
        .add("eStopSenseOn", &D::eStopSenseOn)
        .add("corUpperLimitSenseOn", &D::corUpperLimitSenseOn)
        .add("corLowerLimitSenseOn", &D::corLowerLimitSenseOn)
        .add("speedOutSenseOn", &D::speedOutSenseOn)
        .add("alarmOutSenseOn", &D::alarmOutSenseOn)
        .add("upperTravel1SenseOn", &D::upperTravel1SenseOn)
        .add("upperTravel2SenseOn", &D::upperTravel2SenseOn)
        .add("upperTravel3SenseOn", &D::upperTravel3SenseOn)
        .add("lowerTravel1SenseOn", &D::lowerTravel1SenseOn)
        .add("lowerTravel2SenseOn", &D::lowerTravel2SenseOn)
        .add("lowerTravel3SenseOn", &D::lowerTravel3SenseOn)
        .add("motor1AlarmSenseOn", &D::motor1AlarmSenseOn)
        .add("motor2AlarmSenseOn", &D::motor2AlarmSenseOn)
        .add("motor3AlarmSenseOn", &D::motor3AlarmSenseOn)
        .add("motor1BrakeSenseOn", &D::motor1BrakeSenseOn)
        .add("motor2BrakeSenseOn", &D::motor2BrakeSenseOn)
        .add("motor3BrakeSenseOn", &D::motor3BrakeSenseOn)
        .add("isMotor1Running", &D::isMotor1Running)
        .add("isMotor2Running", &D::isMotor2Running)
        .add("isMotor3Running", &D::isMotor3Running)
        .add("operatingMode", &D::operatingMode)
        .add("subStateTapChange", &D::subStateTapChange)
        .add("subStateCurrentRamp", &D::subStateCurrentRamp)
        .add("tickCnt", &D::tickCnt)
        .add("boardRevLevel", &D::boardRevLevel)
        .add("lastErrCode", &D::lastErrCode)
        .add("selectedPriTap", &D::selectedPriTap)
        .add("configuredPriTap", &D::configuredPriTap)
        .add("mainContactEnabled", &D::mainContactEnabled)
        .add("selfTestMode", &D::selfTestMode)
        .add("variacPosition", &D::variacPosition)
        .add("targetCurrent", &D::targetCurrent)
        .add("compStatus", &D::compStatus)
        .add("demagSpeed", &D::demagSpeed)
        .add("fineVariacDerivative", &D::fineVariacDerivative)
        .add("coarseVariacDerivative", &D::coarseVariacDerivative)
        .add("temperature0", &D::temperature0)
        .add("temperature1", &D::temperature1)
        .add("temperature2", &D::temperature2)
        .add("temperature3", &D::temperature3)
        .add("temperature4", &D::temperature4);
    return t;
}

} // namespace

Ombrel3LoadCtrlStatus::Ombrel3LoadCtrlStatus(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject Ombrel3LoadCtrlStatus::toJson() const
{
    return table().toJson(*this);
}

bool Ombrel3LoadCtrlStatus::operator==(const Ombrel3LoadCtrlStatus& other) const
{
    return table().equal(*this, other);
}

bool Ombrel3LoadCtrlStatus::isPriTap0Set() const
{
    return configuredPriTap == 0 && selectedPriTap == configuredPriTap;
}

bool Ombrel3LoadCtrlStatus::isPriTap5Set() const
{
    return configuredPriTap == 5 && selectedPriTap == configuredPriTap;
}

bool Ombrel3LoadCtrlStatus::isPriTap1To4Set() const
{
    return configuredPriTap >= 1 && configuredPriTap <= 4 && selectedPriTap == configuredPriTap;
}

bool Ombrel3LoadCtrlStatus::isPriTapChanging() const
{
    return selectedPriTap != configuredPriTap;
}

bool Ombrel3LoadCtrlStatus::isSelectedPriTap3Or5() const
{
    return selectedPriTap == 3 || selectedPriTap == 5;
}

bool Ombrel3LoadCtrlStatus::isSelectedPriTap4Or5() const
{
    return selectedPriTap == 4 || selectedPriTap == 5;
}
