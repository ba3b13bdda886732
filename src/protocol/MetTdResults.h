#pragma once

#include "core/I_Jsonable.h"
#include "core/JArray.h"
#include "protocol/MetTdChan.h"
#include "protocol/MetTdChanStat.h"
#include "protocol/MetTdChanSummary.h"
#include "protocol/MetTdPower.h"
#include "protocol/MetTdPowerStat.h"
#include "protocol/MetTdPowerSummary.h"

#include <QJsonObject>
#include <QVector>

// The time-domain results of an acquisition ("tdResults").
class MetTdResults : public I_Jsonable
{
public:
    MetTdResults() = default;
    explicit MetTdResults(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const MetTdResults& other) const;
    bool operator!=(const MetTdResults& other) const { return !(*this == other); }

    // Over powerSum: the first entry whose seconds is not 0 (NaN counts as not 0).
    double summarySeconds() const;
    double summaryTdRate() const;
    int summaryPulses() const;

    bool acquiring = false;
    QVector<MetTdChan> chanInst;
    QVector<MetTdChanStat> chanAvg;
    QVector<MetTdChanStat> chanStdev;
    QVector<MetTdChanSummary> chanSum;
    JArray<MetTdPower, 3> powerInst;
    JArray<MetTdPowerStat, 3> powerAvg;
    JArray<MetTdPowerStat, 3> powerStdev;
    JArray<MetTdPowerSummary, 3> powerSum;
};
