#include "instruments/types/ProbeCalibration.h"

#include "instruments/types/ProbeCalibration_1_1_0.h"

ProbeCalibration::ProbeCalibration()
    : ProbeCalImage_1_1(ownRev())
{
}

ProbeCalibration::ProbeCalibration(const QJsonValue& value)
    : ProbeCalibration()
{
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    if (Version::fromJson(object.value(QStringLiteral("rev"))) == ownRev()) {
        readDirect(object);
        return;
    }
    const ProbeCalibration_1_1_0 old(value);
    if (old.rev == ProbeCalibration_1_1_0::ownRev() && old.isSealed() && old.isValid()) {
        setImage(old.imageData());
        upgradeFrom_1_1_0();
    }
}

void ProbeCalibration::upgradeFrom_1_1_0()
{
    if (rev >= ownRev())
        return;

    ProbeCalibration_1_1_0 older;
    older.setImage(imageData());
    older.upgradeFrom_1_0_1();
    setImage(older.imageData());
    if (rev != ProbeCalibration_1_1_0::ownRev() || !isSealed() || !isValid())
        return;

    // Every phase correction, of empty points and unused ranges too (0.0 becomes -0.0).
    for (ProbeRangeCalibration& range : ranges) {
        range.phaseCorrection = -range.phaseCorrection;
        for (ProbeCalPoint& point : range.pwl)
            point.phaseCorr = -point.phaseCorr;
    }
    rev = ownRev();
    seal();
}
