#pragma once

#include "core/I_Jsonable.h"
#include "instruments/types/Complex.h"

#include <QJsonObject>
#include <QVector>

// Metrology result document: one channel's latest frequency-domain result.
class MetFdChan : public I_Jsonable
{
public:
    MetFdChan() = default;
    explicit MetFdChan(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const MetFdChan& other) const;
    bool operator!=(const MetFdChan& other) const { return !(*this == other); }

    double acRms = 0;
    double phase = 0;
    double rmsFund = 0;
    double thd = 0;
    double dc = 0;
    double dcDistortion = 0;
    double trueRms = 0;
    double seconds = 0;
    QVector<Complex> harms;
    QVector<double> dataPoints;
};
