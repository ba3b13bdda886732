#pragma once

#include "core/I_Jsonable.h"

#include <QJsonObject>
#include <QVector>

#include <limits>

// Metrology result document: one channel's time-domain summary over the acquisition.
class MetTdChanSummary : public I_Jsonable
{
public:
    MetTdChanSummary() = default;
    explicit MetTdChanSummary(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const MetTdChanSummary& other) const;
    bool operator!=(const MetTdChanSummary& other) const { return !(*this == other); }

    double acRms = 0;
    double dc = 0;
    double max = std::numeric_limits<double>::min();
    double min = std::numeric_limits<double>::max();
    double peakToPeak = 0;
    double dcDistortion = 0;
    double trueRms = 0;
    double seconds = 0;
    double numTds = 0;
};
