#include "instruments/types/ProbeCalibration_1_0_0.h"

ProbeCalibration_1_0_0::ProbeCalibration_1_0_0()
    : ProbeCalImage_1_0(ownRev())
{
}

ProbeCalibration_1_0_0::ProbeCalibration_1_0_0(const QJsonValue& value)
    : ProbeCalibration_1_0_0()
{
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    if (Version::fromJson(object.value(QStringLiteral("rev"))) == ownRev())
        readDirect(object);
}
