#pragma once

#include "core/I_Jsonable.h"
#include "core/JArray.h"
#include "instruments/ombrel3/Ombrel3Burden.h"
#include "instruments/ombrel3/Ombrel3Ombrel.h"
#include "instruments/ombrel3/Ombrel3Temperatures.h"
#include "instruments/types/Complex.h"
#include "instruments/types/NetworkInfo.h"
#include "records/Ct.h"
#include "records/CtSequenceResult.h"
#include "records/CtTestResult.h"
#include "records/Sequence.h"
#include "records/TestSetup.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QMetaType>
#include <QString>

// Live status of an Ombrel3 test set as its status reply carries it, plus
// two members the unit never sends (its active sequence and last five
// sequence results), which the application fills after each status.
class Ombrel3Status : public I_Jsonable
{
public:
    enum OMBREL3_OPERATING_MODE : qint32 {
        idle = 0,
        sequence = 1,
        systemTest = 2,
        externalCalibration = 3
    };

    // 6 has no name and never comes from reading.
    enum OMBREL3_USER_WAIT_STATE : qint32 {
        none = 0,
        delay = 1,
        paused = 2,
        infoMsg = 3,
        errorMsg = 4,
        waitForBool = 5,
        waitForInt = 7,
        waitForDouble = 8,
        waitForString = 9
    };

    Ombrel3Status();
    explicit Ombrel3Status(const QJsonValue& value);

    // The wire members only.
    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // Every wire member; activeSequence and sequenceResults take no part.
    bool operator==(const Ombrel3Status& other) const;
    bool operator!=(const Ombrel3Status& other) const { return !(*this == other); }

    OMBREL3_OPERATING_MODE operatingMode = idle;
    OMBREL3_USER_WAIT_STATE userInputState = none;
    QString userInputStateMsg;
    JArray<QString, 2> boolReplyButtons;
    JArray<QString, 3> multiOptionReplyButtons;
    QDateTime lastLoginDateTime;
    QDateTime currentDateTime;
    Ombrel3Temperatures temperatures;
    bool unitTooHot = false;
    NetworkInfo ethernet;
    qint32 numOfJClients = 0;
    qint32 numOfHClients = 0;
    bool remoteControlled = false;
    bool flashDriveAvailable = false;
    JArray<Ct, 5> ctInfo;
    Complex testRatio;
    qint32 tutIndex = 0;
    TestSetup activeTestSetup;
    CtTestResult activeTestResult;
    bool resultsSaved = true;
    bool runningSetupCheck = false;
    bool isRwbMeasuringOrHolding = false;
    qint32 seqRunCounter = 0;
    qint64 tickCounter = 0;
    Ombrel3Ombrel ombrelLive;
    Ombrel3Ombrel ombrelAvg;
    Ombrel3Ombrel ombrelStd;
    Ombrel3Ombrel ombrelSummaryAvg;
    Ombrel3Ombrel ombrelSummaryStd;
    Ombrel3Burden burdenLive;
    Ombrel3Burden burdenAvg;
    Ombrel3Burden burdenStd;
    Ombrel3Burden burdenSummaryAvg;
    Ombrel3Burden burdenSummaryStd;
    double thdRef = 0.0;
    double thdError = 0.0;
    double thdTutMeas = 0.0;
    // Filled by the application, never on the wire.
    Sequence activeSequence;
    JArray<CtSequenceResult, 5> sequenceResults;
    qint32 subState = 0;
    qint32 subStateCounter = 0;
    qint32 subSubState = 0;
    qint32 subSubStateCounter = 0;
};

// Value to name, ascending, built on first use.
const QMap<int, QString>& ombrel3OperatingModeNames();
const QMap<int, QString>& ombrel3UserWaitStateNames();

// The value's name; a value without one gives the name of 0.
QJsonValue toJsonValue(Ombrel3Status::OMBREL3_OPERATING_MODE mode);
QJsonValue toJsonValue(Ombrel3Status::OMBREL3_USER_WAIT_STATE state);
// A JSON string gives the value of that exact name, or 0; any other JSON
// type leaves the target unchanged.
void fromJsonValue(const QJsonValue& value, Ombrel3Status::OMBREL3_OPERATING_MODE& mode);
void fromJsonValue(const QJsonValue& value, Ombrel3Status::OMBREL3_USER_WAIT_STATE& state);

Q_DECLARE_METATYPE(Ombrel3Status)
