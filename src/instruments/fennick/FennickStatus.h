#pragma once

#include "core/I_Jsonable.h"
#include "core/JArray.h"
#include "instruments/fennick/BurdenCtrlStatus.h"
#include "instruments/fennick/CompCtrlStatus.h"
#include "instruments/fennick/FennickBurden.h"
#include "instruments/fennick/FennickOmbrel.h"
#include "instruments/fennick/FennickTemperatures.h"
#include "instruments/types/NetworkInfo.h"
#include "protocol/MetFdResults.h"
#include "records/Ct.h"
#include "records/Vt.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>

// Enumerators bear the names of their wire texts.
enum class FNK_OPERATING_MODE : qint32 {
    normal = 0,
    normal1ARef = 1,
    demag = 2,
    ratioMisMatch = 3,
    externalCalibration = 4,
    externalCalibration1A = 5,
};

enum class FNK_HAM_MODE : qint32 {
    hamIdle = 0,
    hamSettling = 1,
    hamMeasuring = 2,
    hamHolding = 3,
};

// "measureErrorMsg" takes 5, so "waitForBool" is 6.
enum class FNK_USER_WAIT_STATE : qint32 {
    none = 0,
    delay = 1,
    paused = 2,
    infoMsg = 3,
    errorMsg = 4,
    measureErrorMsg = 5,
    waitForBool = 6,
    waitForInt = 7,
    waitForDouble = 8,
    waitForString = 9,
};

// The live state of one Fennick comparator, as the reply to get
// systemStatus carries it: modes, clock, network, temperatures, the
// comparator board and burden controller, the transformer under test and
// two parallel sets of five measurements (live, average, standard
// deviation, summary average, summary standard deviation). fdResults has
// no JSON form.
class FennickStatus : public I_Jsonable
{
public:
    FennickStatus() = default;
    // Starts from the defaults; every nested record is replaced whole.
    explicit FennickStatus(const QJsonValue& value);
    FennickStatus(const FennickStatus&) = default;
    FennickStatus(FennickStatus&&) = default;
    FennickStatus& operator=(const FennickStatus&) = default;
    FennickStatus& operator=(FennickStatus&&) = default;
    ~FennickStatus() override = default;

    // Every member but fdResults.
    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const FennickStatus& other) const;
    bool operator!=(const FennickStatus& other) const { return !(*this == other); }

    // To JSON: the wire text, the text of value 0 for a value outside the
    // table. From JSON: a string sets the value of that exact text, or 0
    // when none has it; any other JSON type leaves the target unchanged.
    static QJsonValue opModeToJson(FNK_OPERATING_MODE value);
    static void opModeFromJson(const QJsonValue& value, FNK_OPERATING_MODE& target);
    static QJsonValue hamModeToJson(FNK_HAM_MODE value);
    static void hamModeFromJson(const QJsonValue& value, FNK_HAM_MODE& target);
    static QJsonValue waitStateToJson(FNK_USER_WAIT_STATE value);
    static void waitStateFromJson(const QJsonValue& value, FNK_USER_WAIT_STATE& target);

    FNK_OPERATING_MODE operatingMode = FNK_OPERATING_MODE::normal;
    FNK_HAM_MODE holdAndMeasureMode = FNK_HAM_MODE::hamIdle;
    FNK_USER_WAIT_STATE userInputState = FNK_USER_WAIT_STATE::none;
    QString userInputStateMsg;
    JArray<QString, 2> boolReplyButtons;
    QDateTime lastLoginDateTime = QDateTime::currentDateTime();
    QDateTime currentDateTime = QDateTime::currentDateTime();
    NetworkInfo ethernet;
    qint32 numOfJClients = 0;
    qint32 numOfHClients = 0;
    FennickTemperatures temperatures;
    bool unitTooHot = false;
    bool needToRampDownFirst = false;
    CompCtrlStatus activeCompStatus;
    BurdenCtrlStatus activeBurdenStatus;
    QStringList disconnectedBoards;
    Ct ctInfo;
    Vt vtInfo;
    qint32 ratioIndex = -1;
    FennickOmbrel ombrelLive;
    FennickOmbrel ombrelAvg;
    FennickOmbrel ombrelStd;
    FennickOmbrel ombrelSummaryAvg;
    FennickOmbrel ombrelSummaryStd;
    FennickBurden burdenLive;
    FennickBurden burdenAvg;
    FennickBurden burdenStd;
    FennickBurden burdenSummaryAvg;
    FennickBurden burdenSummaryStd;
    double thdRef = 0.0;
    double thdError = 0.0;
    double thdTutMeas = 0.0;
    bool lowVoltageReference = false;
    MetFdResults fdResults;
};

Q_DECLARE_METATYPE(FennickStatus)
