#pragma once

#include "core/JArray.h"
#include "instruments/fennick/CompSignalResults.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>

// State of the active comparator board: amplifier and relay switches, sense
// lines, three measured signals, two board temperatures, the board's own
// state counters and error codes.
class CompCtrlStatus
{
public:
    static constexpr int errQueueSize = 20;

    CompCtrlStatus() = default;
    // Starts from the defaults; keys of the right JSON type are read;
    // "errQueue" takes the first twenty numbers of an array.
    explicit CompCtrlStatus(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    bool operator==(const CompCtrlStatus& other) const;
    bool operator!=(const CompCtrlStatus& other) const { return !(*this == other); }

    // lastErrCode is one of 12100-12104 or 12110.
    bool isLastErrCodeInSet() const;

    bool mainAmpEnabled = false;
    bool secAmpEnabled = false;
    bool senseRlyEnabled = false;
    bool compRlyEnabled = false;
    bool clipPlusSenseOn = false;
    bool clipMinusSenseOn = false;
    bool mainAmpErrSenseOn = false;
    bool secAmpErrSenseOn = false;
    CompSignalResults senseVoltResults;
    CompSignalResults compCurrResults;
    CompSignalResults compVoltResults;
    float temperature1 = -300.0f;
    float temperature2 = -300.0f;
    qint32 operatingMode = 0; // the board's own mode number
    qint32 subState = 0;
    quint64 tickCnt = 0;
    quint8 boardRevLevel = 0;
    qint32 lastErrCode = 0;
    qint32 intErrCode = 0;
    qint32 intErrRetry = 0;
    JArray<qint32, errQueueSize> errQueue;
    bool isOverheating = false;
};

Q_DECLARE_METATYPE(CompCtrlStatus)
