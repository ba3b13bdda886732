#include "instruments/dallix/Zq7260Status.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<Zq7260Status>& table()
{
    using D = Zq7260Status;
    static const FieldTable<D> t = FieldTable<D>()
        .add("pwr48VdcEnabled", &D::pwr48VdcEnabled)
        .add("pwr48VIclBypassed", &D::pwr48VIclBypassed)
        .add("pwr48VacS1Enabled", &D::pwr48VacS1Enabled)
        .add("pwr24VHtrEnabled", &D::pwr24VHtrEnabled)
        .add("pwr48VS1SenseOn", &D::pwr48VS1SenseOn)
        .add("pwr48VS2SenseOn", &D::pwr48VS2SenseOn)
        .add("pwr24VS1SenseOn", &D::pwr24VS1SenseOn)
        .add("pwr24VS2SenseOn", &D::pwr24VS2SenseOn)
        .add("pwr24VSenseOn", &D::pwr24VSenseOn)
        .add("pwr24VHtrSenseOn", &D::pwr24VHtrSenseOn)
        .add("pwr24VSafetySenseOn", &D::pwr24VSafetySenseOn)
        .add("pwrEStopSenseOn", &D::pwrEStopSenseOn)
        .add("fanDutyCycleHtr", &D::fanDutyCycleHtr)
        .add("fanDutyCycleReg", &D::fanDutyCycleReg)
        .add("heaterFan1Rpm", &D::heaterFan1Rpm)
        .add("heaterFan2Rpm", &D::heaterFan2Rpm)
        .add("heaterFan3Rpm", &D::heaterFan3Rpm)
        .add("heaterFan4Rpm", &D::heaterFan4Rpm)
        .add("heaterFan5Rpm", &D::heaterFan5Rpm)
        .add("heaterFan6Rpm", &D::heaterFan6Rpm)
        .add("regFanRpm", &D::regFanRpm)
        .add("dacDcTestV", &D::dacDcTestV)
        .add("dacDebugA", &D::dacDebugA)
        .add("dptValAcTest1", &D::dptValAcTest1)
        .add("dptValAcTest2", &D::dptValAcTest2)
        .add("htr1Temp", &D::htr1Temp)
        .add("htr2Temp", &D::htr2Temp)
        .add("htr3Temp", &D::htr3Temp)
        .add("htr4Temp", &D::htr4Temp)
        .add("htr5Temp", &D::htr5Temp)
        .add("htr6Temp", &D::htr6Temp)
        .add("regTemp", &D::regTemp)
        .add("ambientTemp", &D::ambientTemp)
        .add("humidity", &D::humidity)
        .add("dcPlusVolts", &D::dcPlusVolts)
        .add("vRegVolts", &D::vRegVolts)
        .add("selfTestAmps", &D::selfTestAmps)
        .add("lidStatus", &D::lidStatus)
        .add("eStopStatus", &D::eStopStatus)
        .add("zq7260Mode", &D::zq7260Mode)
        .add("subState", &D::subState)
        .add("tickCnt", &D::tickCnt)
        .add("lastErrCode", &D::lastErrCode)
        .add("chargeParam", &D::chargeParam)
        .add("regulatorMode", &D::regulatorMode)
        .add("numElements", &D::numElements)
        .add("boardRevLevel", &D::boardRevLevel)
        .add("selfTestErrCode", &D::selfTestErrCode)
        .add("selfTestErrSubSate", &D::selfTestErrSubSate)
        .add("selfTestErrElem", &D::selfTestErrElem)
        .add("selfTestDcPlusVolts", &D::selfTestDcPlusVolts)
        .add("selfTestVregVolts", &D::selfTestVregVolts)
        .add("selfTestSelfTestAmps", &D::selfTestSelfTestAmps);
    return t;
}

} // namespace

Zq7260Status::Zq7260Status(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject Zq7260Status::toJson() const
{
    return table().toJson(*this);
}

bool Zq7260Status::operator==(const Zq7260Status& other) const
{
    return table().equal(*this, other);
}

bool Zq7260Status::heaterFansAtSpeed(float heaterFanMin) const
{
    const float fans[6] = {heaterFan1Rpm, heaterFan2Rpm, heaterFan3Rpm,
                           heaterFan4Rpm, heaterFan5Rpm, heaterFan6Rpm};
    const int counted = (zq7260Mode == 1 || zq7260Mode == 2) ? 3 : 6;
    for (int i = 0; i < counted; ++i) {
        if (!(fans[i] >= heaterFanMin))
            return false;
    }
    return true;
}

bool Zq7260Status::fansAtSpeed(float regFanMin, float heaterFanMin) const
{
    return regFanRpm >= regFanMin && heaterFansAtSpeed(heaterFanMin);
}

bool Zq7260Status::isTemperatureReady(float limit, float heaterLimit) const
{
    const auto refused = [](float t, float l) { return t > l || t == noReading; };
    if (refused(regTemp, limit) || refused(ambientTemp, limit))
        return false;
    for (float t : {htr1Temp, htr2Temp, htr3Temp, htr4Temp, htr5Temp, htr6Temp}) {
        if (refused(t, heaterLimit))
            return false;
    }
    return true;
}

bool Zq7260Status::voltagesInRange(float dcPlusMin, float dcPlusMax, float vRegMin, float vRegMax,
                                   float minRatio) const
{
    if (dcPlusVolts < dcPlusMin || dcPlusVolts > dcPlusMax || vRegVolts < vRegMin
        || vRegVolts > vRegMax)
        return false;
    if (dcPlusVolts == 0.0f)
        return true;
    return !(minRatio > vRegVolts / dcPlusVolts);
}

double Zq7260Status::estimatedCurrent() const
{
    const double d = dcPlusVolts;
    if (d == 0.0)
        return 0.0;
    double fanSum = 0.0;
    for (double f : {heaterFan1Rpm, heaterFan2Rpm, heaterFan3Rpm, heaterFan4Rpm, heaterFan5Rpm,
                     heaterFan6Rpm})
        fanSum += 2.06e-7 * f * f - 0.000301 * f + 0.0877;
    const double fanTerm = (fanSum * 48.0 + 250.0 + 150.0) / d;
    const double k = (chargeParam.mode == 4 || subState == 7) ? 96.0 : 48.0;
    const float drop = dcPlusVolts - vRegVolts;
    const double regulatorTerm = static_cast<double>(drop) / k;
    const double elementTerm = numElements * d / 96.0;
    return fanTerm + regulatorTerm + elementTerm;
}
