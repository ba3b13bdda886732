#include "protocol/MetAcquire.h"

#include "core/FieldTable.h"
#include "instruments/types/MetCalibration_4_0_0.h"

#include <cstdlib>

namespace {

const FieldTable<MetAcquire>& fields()
{
    static const FieldTable<MetAcquire> table = FieldTable<MetAcquire>()
        .add(QStringLiteral("seconds"), &MetAcquire::seconds)
        .add(QStringLiteral("pulses"), &MetAcquire::pulses)
        .add(QStringLiteral("pulseIndex"), &MetAcquire::pulseIndex)
        .add(QStringLiteral("referenceChannel"), &MetAcquire::referenceChannel)
        .add(QStringLiteral("referencePowPair"), &MetAcquire::referencePowPair)
        .add(QStringLiteral("risingPulseEdge"), &MetAcquire::risingPulseEdge)
        .add(QStringLiteral("fundamentalFrequency"), &MetAcquire::fundamentalFrequency)
        .add(QStringLiteral("powerPair"), &MetAcquire::powerPair)
        .custom(QStringLiteral("window"),
                [](const MetAcquire& a) { return windowTypeToJson(a.window); },
                [](const QJsonValue& v, MetAcquire& a) { windowTypeFromJson(v, a.window); },
                [](const MetAcquire& a, const MetAcquire& b) { return a.window == b.window; })
        .add(QStringLiteral("useMeteringPhasors"), &MetAcquire::useMeteringPhasors)
        .add(QStringLiteral("numTdMeasureStats"), &MetAcquire::numTdMeasureStats)
        .add(QStringLiteral("numFdMeasureStats"), &MetAcquire::numFdMeasureStats)
        .add(QStringLiteral("enabledChannels"), &MetAcquire::enabledChannels)
        .add(QStringLiteral("rangeChanIndex"), &MetAcquire::rangeChanIndex);
    return table;
}

ErrorCodeString invalid(const QString& text)
{
    return ErrorCodeString(4, text);
}

} // namespace

MetAcquire::MetAcquire(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject MetAcquire::toJson() const
{
    return fields().toJson(*this);
}

bool MetAcquire::operator==(const MetAcquire& other) const
{
    return fields().equal(*this, other);
}

ErrorCodeString MetAcquire::validate(const MetCalibration_4_0_0& calibration,
                                     int maxPulseIndex) const
{
    for (const MetPowerPair& pair : powerPair) {
        const ErrorCodeString e = pair.validate(calibration);
        if (e.errorCode != 0)
            return e;
    }
    const int channels = calibration.chan.size();
    if (seconds < 0)
        return invalid(QStringLiteral("Seconds cannot be less than zero"));
    if (pulses < 0)
        return invalid(QStringLiteral("Pulses cannot be less than zero"));
    if (pulseIndex < 0)
        return invalid(QStringLiteral("pulseIndex cannot be less than zero"));
    if (pulseIndex > maxPulseIndex)
        return invalid(QStringLiteral("pulseIndex cannot be greater than %1").arg(maxPulseIndex));
    if (referenceChannel < -1)
        return invalid(QStringLiteral("referenceChannel cannot be less than -1"));
    if (referenceChannel >= channels)
        return invalid(QStringLiteral("referenceChannel cannot be greater than number of channels"));
    if (referencePowPair < -1)
        return invalid(QStringLiteral("referencePowPair cannot be less than -1"));
    if (referencePowPair > 2)
        return invalid(QStringLiteral("referencePowPair cannot be greater than 2"));
    if (fundamentalFrequency < 45)
        return invalid(QStringLiteral("fundamentalFrequency cannot be less than 45 Hz"));
    if (fundamentalFrequency > 65)
        return invalid(QStringLiteral("fundamentalFrequency cannot be greater than 65 Hz"));
    if (numTdMeasureStats < 1)
        return invalid(QStringLiteral("numTdMeasureStats cannot be less than 1"));
    if (numFdMeasureStats < 1)
        return invalid(QStringLiteral("numFdMeasureStats cannot be less than 1"));
    if (rangeChanIndex.size() != channels)
        return invalid(QStringLiteral("rangeChanIndex size does not match"));
    for (int i = 0; i < channels; ++i) {
        const int ranges = calibration.chan.at(i).chanCalRange.size();
        const int index = rangeChanIndex.at(i);
        if (index != -1 && index >= ranges)
            return invalid(QStringLiteral("Range for channel %1 is out of bounds (%2)").arg(i).arg(ranges));
    }
    return ErrorCodeString();
}

int MetAcquire::lowestUsedChannel() const
{
    int lowest = 6;
    for (const MetPowerPair& pair : powerPair) {
        for (int channel : {pair.v1, pair.v2, pair.i1, pair.i2}) {
            if (channel != MetPowerPair::NoChannel && std::abs(channel) < lowest)
                lowest = std::abs(channel);
        }
    }
    return lowest == 6 ? 0 : lowest;
}

int MetAcquire::firstEnabledPowerPair() const
{
    for (int i = 0; i < 3; ++i) {
        if (powerPair[i].ena)
            return i;
    }
    return 0;
}
