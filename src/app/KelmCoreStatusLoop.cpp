#include "app/KelmCore.h"

void KelmCore::processStateMachine()
{
}

void KelmCore::pingVorel()
{
}

void KelmCore::pingFennick()
{
}

void KelmCore::pingTrennic()
{
}

void KelmCore::pingQuibex()
{
}

void KelmCore::pingOmbrel3()
{
}

void KelmCore::pingDallix()
{
}

void KelmCore::gotVorelStatus(DeviceId devId, ErrorCodeString err, VorelStatus devStatus)
{
    Q_UNUSED(devId)
    Q_UNUSED(err)
    Q_UNUSED(devStatus)
}

void KelmCore::gotOldVorelStatus(DeviceId devId, ErrorCodeString err)
{
    Q_UNUSED(devId)
    Q_UNUSED(err)
}

void KelmCore::gotFennickStatus(DeviceId devId, ErrorCodeString err, FennickStatus devStatus)
{
    Q_UNUSED(devId)
    Q_UNUSED(err)
    Q_UNUSED(devStatus)
}

void KelmCore::gotOldFennickStatus(DeviceId devId, ErrorCodeString err)
{
    Q_UNUSED(devId)
    Q_UNUSED(err)
}

void KelmCore::gotTrennicStatus(DeviceId devId, ErrorCodeString err, TrennicStatus devStatus)
{
    Q_UNUSED(devId)
    Q_UNUSED(err)
    Q_UNUSED(devStatus)
}

void KelmCore::gotQuibexStatus(DeviceId devId, ErrorCodeString err, Q9Status devStatus)
{
    Q_UNUSED(devId)
    Q_UNUSED(err)
    Q_UNUSED(devStatus)
}

void KelmCore::gotOmbrel3Status(DeviceId devId, ErrorCodeString err, Ombrel3Status devStatus)
{
    Q_UNUSED(devId)
    Q_UNUSED(err)
    Q_UNUSED(devStatus)
}

void KelmCore::gotDallixStatus(DeviceId devId, ErrorCodeString err, DallixStatus devStatus)
{
    Q_UNUSED(devId)
    Q_UNUSED(err)
    Q_UNUSED(devStatus)
}

void KelmCore::getStatusTimeout(DeviceId devId)
{
    Q_UNUSED(devId)
}
