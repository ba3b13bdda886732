#pragma once

#include "core/I_Jsonable.h"
#include "instruments/types/Complex.h"

#include <QJsonObject>
#include <QVector>

// Metrology result document: one channel's frequency-domain summary; trueRms takes no part in equality.
class MetFdChanSummary : public I_Jsonable
{
public:
    MetFdChanSummary() = default;
    explicit MetFdChanSummary(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const MetFdChanSummary& other) const;
    bool operator!=(const MetFdChanSummary& other) const { return !(*this == other); }

    double acRms = 0;
    double phase = 0;
    double rmsFund = 0;
    double thd = 0;
    double dc = 0;
    double dcDistortion = 0;
    double trueRms = 0;
    double seconds = 0;
    double numFds = 0;
    QVector<Complex> harms;
};
