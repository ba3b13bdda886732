#include "instruments/types/ProbeCalibration_1_1_0.h"

#include "instruments/types/ProbeCalibrationImage.h"
#include "instruments/types/ProbeCalibration_1_0_1.h"

#include <QDateTime>

#include <cstring>

ProbeCalibration_1_1_0::ProbeCalibration_1_1_0()
    : ProbeCalImage_1_1(ownRev())
{
}

ProbeCalibration_1_1_0::ProbeCalibration_1_1_0(const QJsonValue& value)
    : ProbeCalibration_1_1_0()
{
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    if (Version::fromJson(object.value(QStringLiteral("rev"))) == ownRev()) {
        readDirect(object);
        return;
    }
    const ProbeCalibration_1_0_1 old(value);
    if (old.rev == ProbeCalibration_1_0_1::ownRev() && old.isSealed() && old.isValid()) {
        setImage(old.imageData());
        upgradeFrom_1_0_1();
    }
}

void ProbeCalibration_1_1_0::upgradeFrom_1_0_1()
{
    if (rev >= ownRev())
        return;

    // The image holds the 1.0.x layout from here on.
    ProbeCalibration_1_0_1 old;
    old.setImage(imageData());
    old.upgradeFrom_1_0_0();
    setImage(old.imageData());
    if (old.rev != ProbeCalibration_1_0_1::ownRev() || !old.isSealed() || !old.isValid())
        return;

    rev = ownRev();
    std::memset(reserved, 0, sizeof reserved);
    setModel(old.model());
    setSerial(old.serial());
    calDate = QDateTime::fromString(QStringLiteral("2020-09-12"), QStringLiteral("yyyy-MM-dd"))
                  .toMSecsSinceEpoch();
    for (int r = 0; r < 3; ++r) {
        const ProbeCalibration_1_0_1::ProbeRangeCalibration& from = old.ranges[r];
        ProbeRangeCalibration& to = ranges[r];
        to.conversionFactor = from.conversionFactor;
        to.phaseCorrection = from.phaseCorrection;
        to.minValue = from.minValue;
        to.maxValue = from.maxValue;
        // The old first point is dropped.
        for (int i = 0; i < kPointsPerRange; ++i)
            to.pwl[i] = from.pwl[i + 1];
    }
    measureType = old.measureType;
    calibrated = old.calibrated;
    seal();
}
