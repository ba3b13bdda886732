#include "app/KelmCore.h"

void KelmCore::scanForDevices(QVector<QString> ipList, eLambda retLambda)
{
    Q_UNUSED(ipList)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::scanNextIp()
{
}

void KelmCore::reconnectToUnit(const DeviceId& devId)
{
    Q_UNUSED(devId)
}

void KelmCore::scanUnitFinished(JsonUnit* unit)
{
    Q_UNUSED(unit)
}
