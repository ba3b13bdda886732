#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"
#include "instruments/types/Version.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

// User settings of a Dallix tester. Every revision is read with the same
// keys and keeps the revision read.
class DallixPreferences : public I_Jsonable
{
public:
    DallixPreferences() = default;
    explicit DallixPreferences(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // Code 4 with the message of the first rule that fails.
    ErrorCodeString validate() const;

    // insertedBy and insertedDateTime take no part.
    bool operator==(const DallixPreferences& other) const;
    bool operator!=(const DallixPreferences& other) const { return !(*this == other); }

    Version rev{1, 0, 0, 'r'};
    bool beeperSound = true;
    bool useFahrenheit = true;
    bool brightnessAutoAdjust = false;
    double brightnessLevel = 60.0;
    QString userName = QStringLiteral("ORVANE");
    QString sysName = QStringLiteral("W7180");
    qint32 calDueNotifyDays = -1;
    qint32 digitsForKWh = 4;
    bool use50HzFreq = false;
    QString defaultCountry = QStringLiteral("United States");
    QString defaultState = QStringLiteral("AL");
    double rampRateValue = 0.5;
    qint32 rampRatePeriod = 1;
    bool includeDin70121 = true;
    bool includeIso15118_2 = true;
    bool includeIso15118_20 = false;
    qint32 pwrDelToB2Interval = 200;
    bool showInstValues = false;
    bool skipLoadboxSelfTest = false;
    quint8 zq7260HeaterBoardToUse = 0;
    bool allow800VTest = false;
    bool enableHttpServer = false;
    double acTolType = 0.1;
    double dcTolType = 0.1;
    QString insertedBy;
    QDateTime insertedDateTime;
};

Q_DECLARE_METATYPE(DallixPreferences)
