#include "protocol/MetTdResults.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<MetTdResults>& fields()
{
    static const FieldTable<MetTdResults> table = FieldTable<MetTdResults>()
        .add(QStringLiteral("acquiring"), &MetTdResults::acquiring)
        .add(QStringLiteral("chanInst"), &MetTdResults::chanInst)
        .add(QStringLiteral("chanAvg"), &MetTdResults::chanAvg)
        .add(QStringLiteral("chanStdev"), &MetTdResults::chanStdev)
        .add(QStringLiteral("chanSum"), &MetTdResults::chanSum)
        .add(QStringLiteral("powerInst"), &MetTdResults::powerInst)
        .add(QStringLiteral("powerAvg"), &MetTdResults::powerAvg)
        .add(QStringLiteral("powerStdev"), &MetTdResults::powerStdev)
        .add(QStringLiteral("powerSum"), &MetTdResults::powerSum);
    return table;
}

} // namespace

MetTdResults::MetTdResults(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject MetTdResults::toJson() const
{
    return fields().toJson(*this);
}

bool MetTdResults::operator==(const MetTdResults& other) const
{
    return fields().equal(*this, other);
}

double MetTdResults::summarySeconds() const
{
    for (const MetTdPowerSummary& s : powerSum) {
        if (s.seconds != 0)
            return s.seconds;
    }
    return 0;
}

double MetTdResults::summaryTdRate() const
{
    for (const MetTdPowerSummary& s : powerSum) {
        if (s.seconds != 0)
            return s.numTds / s.seconds;
    }
    return 0;
}

int MetTdResults::summaryPulses() const
{
    if (powerSum[0].pulses != -1)
        return powerSum[0].pulses;
    if (powerSum[1].pulses != -1)
        return powerSum[1].pulses;
    return powerSum[2].pulses;
}
