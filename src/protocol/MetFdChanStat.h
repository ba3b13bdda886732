#pragma once

#include "core/I_Jsonable.h"

#include <QJsonObject>
#include <QVector>

// Metrology result document: one channel's frequency-domain average or standard deviation.
class MetFdChanStat : public I_Jsonable
{
public:
    MetFdChanStat() = default;
    explicit MetFdChanStat(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const MetFdChanStat& other) const;
    bool operator!=(const MetFdChanStat& other) const { return !(*this == other); }

    double acRms = 0;
    double phase = 0;
    double rmsFund = 0;
    double thd = 0;
    double dc = 0;
    double dcDistortion = 0;
    double trueRms = 0;
    double seconds = 0;
    double numSamples = 0;
};
