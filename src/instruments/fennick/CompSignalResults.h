#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>

// One measured signal of a comparator board.
class CompSignalResults
{
public:
    CompSignalResults() = default;
    // Starts from zeros; an object's numeric keys are read.
    explicit CompSignalResults(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    bool operator==(const CompSignalResults& other) const;
    bool operator!=(const CompSignalResults& other) const { return !(*this == other); }

    float dc = 0.0f;
    float acRms = 0.0f;
    float rmsFund = 0.0f;
    float phase = 0.0f;
    float acRmsHighFreq = 0.0f;
    float thd = 0.0f;
};

Q_DECLARE_METATYPE(CompSignalResults)
