#include "protocol/MetFdResults.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<MetFdResults>& fields()
{
    static const FieldTable<MetFdResults> table = FieldTable<MetFdResults>()
        .add(QStringLiteral("acquiring"), &MetFdResults::acquiring)
        .add(QStringLiteral("chanInst"), &MetFdResults::chanInst)
        .add(QStringLiteral("chanAvg"), &MetFdResults::chanAvg)
        .add(QStringLiteral("chanStdev"), &MetFdResults::chanStdev)
        .add(QStringLiteral("chanSum"), &MetFdResults::chanSum)
        .add(QStringLiteral("powerInst"), &MetFdResults::powerInst)
        .add(QStringLiteral("powerAvg"), &MetFdResults::powerAvg)
        .add(QStringLiteral("powerStdev"), &MetFdResults::powerStdev)
        .add(QStringLiteral("powerSum"), &MetFdResults::powerSum)
        .add(QStringLiteral("opAmpStatus"), &MetFdResults::opAmpStatus);
    return table;
}

} // namespace

MetFdResults::MetFdResults(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject MetFdResults::toJson() const
{
    return fields().toJson(*this);
}

bool MetFdResults::operator==(const MetFdResults& other) const
{
    return fields().equal(*this, other);
}

double MetFdResults::summarySeconds() const
{
    for (const MetFdPowerSummary& s : powerSum) {
        if (s.seconds != 0)
            return s.seconds;
    }
    return 0;
}

double MetFdResults::summaryFdRate() const
{
    for (const MetFdPowerSummary& s : powerSum) {
        if (s.seconds != 0)
            return 4 * s.numFds / s.seconds;
    }
    return 0;
}

int MetFdResults::summaryPulses() const
{
    if (powerSum[0].pulses != -1)
        return powerSum[0].pulses;
    if (powerSum[1].pulses != -1)
        return powerSum[1].pulses;
    return powerSum[2].pulses;
}
