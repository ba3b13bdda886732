#include "instruments/types/ProbeCalibration_1_0_1.h"

#include "instruments/types/ProbeCalibration_1_0_0.h"

namespace {
// 128/pi: the scale between the 1.0.0r conversion factors and the later ones.
constexpr double kFactorScale = 40.74366543152521;
} // namespace

ProbeCalibration_1_0_1::ProbeCalibration_1_0_1()
    : ProbeCalImage_1_0(ownRev())
{
}

ProbeCalibration_1_0_1::ProbeCalibration_1_0_1(const QJsonValue& value)
    : ProbeCalibration_1_0_1()
{
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    if (Version::fromJson(object.value(QStringLiteral("rev"))) == ownRev()) {
        readDirect(object);
        return;
    }
    const ProbeCalibration_1_0_0 old(value);
    if (old.rev <= ProbeCalibration_1_0_0::ownRev() && old.isSealed() && old.isValid()) {
        setImage(old.imageData());
        upgradeFrom_1_0_0();
    }
}

void ProbeCalibration_1_0_1::upgradeFrom_1_0_0()
{
    if (rev > ProbeCalibration_1_0_0::ownRev() || !isSealed() || !isValid())
        return;
    // Ranges not in use too: -1.0 becomes about -40.74 and counts as in use.
    for (ProbeRangeCalibration& range : ranges)
        range.conversionFactor =
            static_cast<float>(static_cast<double>(range.conversionFactor) * kFactorScale);
    rev = ownRev();
    seal();
}
