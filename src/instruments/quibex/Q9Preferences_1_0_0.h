#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"
#include "core/JArray.h"
#include "instruments/types/StationFilter.h"
#include "instruments/types/Version.h"
#include "protocol/StdPulseParams.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

// The settings a Quibex tester keeps for its user, revision 1.0.0r.
class Q9Preferences_1_0_0 : public I_Jsonable
{
public:
    Q9Preferences_1_0_0();
    explicit Q9Preferences_1_0_0(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    ErrorCodeString validate() const;

    // locationCode, insertedBy and insertedDateTime are not compared.
    bool operator==(const Q9Preferences_1_0_0& other) const;
    bool operator!=(const Q9Preferences_1_0_0& other) const { return !(*this == other); }

    Version rev = Version(1, 0, 0, 'r');
    JArray<StationFilter, 3> stationFilters;
    bool beeperSound = true;
    bool titleFlashing = true;
    bool useFahrenheit = true;
    bool useRegistration = true;
    qint32 delayBetweenTests = -1;
    QString userName = QStringLiteral("ORVANE");
    QString sysName = QStringLiteral("Quibex");
    qint32 calDueNotifyDays = 30;
    StdPulseParams stdPulseParams;
    QString defaultCountry = QStringLiteral("United States");
    QString defaultState = QStringLiteral("AL");
    QString locationCode;
    bool captureTestNotes = false;
    QString language = QStringLiteral("English");
    QString nomMeterSN;
    QString nomUtilitySerial;
    QString nomCommSerial;
    QString nomSite;
    QString nomLocID;
    QString nomLocCode;
    QString insertedBy;
    QDateTime insertedDateTime;
};

// The current preferences type.
using Q9Preferences = Q9Preferences_1_0_0;

Q_DECLARE_METATYPE(Q9Preferences_1_0_0)
