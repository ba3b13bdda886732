#pragma once

#include "core/I_Jsonable.h"

#include <QJsonObject>
#include <QVector>

#include <limits>

// Metrology result document: one channel's latest time-domain measurement.
class MetTdChan : public I_Jsonable
{
public:
    MetTdChan() = default;
    explicit MetTdChan(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const MetTdChan& other) const;
    bool operator!=(const MetTdChan& other) const { return !(*this == other); }

    double acRms = 0;
    double dc = 0;
    double max = std::numeric_limits<double>::min();
    double min = std::numeric_limits<double>::max();
    double peakToPeak = 0;
    double dcDistortion = 0;
    double trueRms = 0;
    double seconds = 0;
    double startIndex = 0;
    double endIndex = 0;
    QVector<double> dataPoints;
};
