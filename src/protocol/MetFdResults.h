#pragma once

#include "core/I_Jsonable.h"
#include "core/JArray.h"
#include "protocol/MetFdChan.h"
#include "protocol/MetFdChanStat.h"
#include "protocol/MetFdChanSummary.h"
#include "protocol/MetFdPower.h"
#include "protocol/MetFdPowerStat.h"
#include "protocol/MetFdPowerSummary.h"

#include <QJsonObject>
#include <QVector>

// The frequency-domain results of an acquisition ("fdResults").
class MetFdResults : public I_Jsonable
{
public:
    MetFdResults() = default;
    explicit MetFdResults(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const MetFdResults& other) const;
    bool operator!=(const MetFdResults& other) const { return !(*this == other); }

    // Over powerSum: the first entry whose seconds is not 0 (NaN counts as not 0).
    double summarySeconds() const;
    double summaryFdRate() const;
    int summaryPulses() const;

    bool acquiring = false;
    QVector<MetFdChan> chanInst;
    QVector<MetFdChanStat> chanAvg;
    QVector<MetFdChanStat> chanStdev;
    QVector<MetFdChanSummary> chanSum;
    JArray<MetFdPower, 3> powerInst;
    JArray<MetFdPowerStat, 3> powerAvg;
    JArray<MetFdPowerStat, 3> powerStdev;
    JArray<MetFdPowerSummary, 3> powerSum;
    QVector<quint64> opAmpStatus{0, 0, 0, 0};
};
