#pragma once

#include "remote/core/I_Jsonable.h"
#include "remote/documents/BatteryInfo.h"
#include "remote/documents/GenTestResult.h"
#include "remote/documents/GenTestSetup.h"
#include "remote/documents/MetFinalResults.h"
#include "remote/documents/Network.h"
#include "remote/documents/UnitTemperatures.h"
#include "remote/records/Sequence.h"
#include "remote/records/Site.h"
#include "remote/records/SiteTestSequenceResult.h"
#include "remote/records/WaveformTarget.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>

namespace kelmremote {

// Status document of a Trennic instrument: what it is doing and waiting
// for, who is logged in, its clocks, battery, addresses and temperatures,
// and the records it works with. The test setup and result it holds take no
// part in the JSON form.
class TrennicStatus : public I_Jsonable
{
public:
    enum class TR_OPERATING_MODE { idle = 0, powerSave, pulseAlign, sequence, wfgCalibration };
    enum class TR_USER_WAIT_STATE {
        none = 0,
        delay,
        paused,
        infoMsg,
        errorMsg,
        waitForBool,
        waitForInt,
        waitForDouble,
        waitForString,
    };

    TrennicStatus() = default;
    explicit TrennicStatus(const QJsonObject& json);

    QJsonObject toJson() const override;

    // Unknown numbers and names warn and give the lowest enumerator.
    static QString opModeToString(TR_OPERATING_MODE mode);
    static QString waitStateToString(TR_USER_WAIT_STATE state);
    static TR_OPERATING_MODE stringToOperatingMode(const QString& text);
    static TR_USER_WAIT_STATE stringToWaitState(const QString& text);
    static const QMap<int, QString>& operatingModeNames();
    static const QMap<int, QString>& waitStateNames();

    TR_OPERATING_MODE operatingMode = TR_OPERATING_MODE::idle;
    TR_USER_WAIT_STATE waitState = TR_USER_WAIT_STATE::none;
    QString waitStateMsg;
    int pulseAlignModePulses = 0;
    double settlingTimeRemainingMs = 0.0;
    QString userName = QStringLiteral("ORVANE");
    QDateTime lastLoginDateTime = QDateTime::currentDateTime();
    QDateTime currentDateTime = QDateTime::currentDateTime();
    BatteryInfo battery;
    Network ethernet;
    Network wifi;
    UnitTemperatures temperatures;
    Site siteInfo;
    WaveformTarget targetSetup;
    GenTestSetup testSetup;
    GenTestResult testResult;
    Sequence sequence;
    SiteTestSequenceResult siteTestResults;
    MetFinalResults metrology;
};

} // namespace kelmremote
