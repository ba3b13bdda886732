#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"
#include "instruments/types/Version.h"
#include "protocol/StdPulseParams.h"

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QVector>

// The settings a Trennic instrument keeps for its user, revision 1.0.0r.
// "rev" is written but never read; the older "userNomenclature" labels are
// migrated while reading.
class TrennicPreferences_1_0_0 : public I_Jsonable
{
public:
    TrennicPreferences_1_0_0();
    explicit TrennicPreferences_1_0_0(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    ErrorCodeString validate() const;

    // insertedBy and insertedDateTime are not compared.
    bool operator==(const TrennicPreferences_1_0_0& other) const;
    bool operator!=(const TrennicPreferences_1_0_0& other) const { return !(*this == other); }

    // The eight phase colours by index; an index outside 0-7 gives black.
    static QColor phaseColor(qint32 index);
    static QColor phaseLightColor(qint32 index);
    static const QVector<qint32>& validPhaseColors();
    // "red" ... "purple"; empty outside 0-7.
    static QString phaseColorName(qint32 index);

    Version rev = Version(1, 0, 0, 'r');
    qint32 colorPHA = 0;
    qint32 colorPHB = 6;
    qint32 colorPHC = 1;
    bool beeperSound = true;
    bool useFahrenheit = true;
    bool brightnessAutoAdjust = false;
    bool useRegistration = true;
    qint32 delayBetweenTests = -1;
    double defaultMultiplierLimit = 10.0;
    double brightnessLevel = 60.0;
    QString userName = QStringLiteral("ORVANE");
    QString sysName = QStringLiteral("CAT. 7281");
    qint32 calDueNotifyDays = 30;
    StdPulseParams stdPulseParams;
    QString defaultCtTestType = QStringLiteral("BURDEN + RATIO");
    QString defaultCountry = QStringLiteral("United States");
    QString defaultState = QStringLiteral("AL");
    bool enableHttpServer = false;
    QString nomMeterSN;
    QString nomUtilitySerial;
    QString nomCommSerial;
    QString nomSite;
    QString nomLocID;
    QString nomLocCode;
    QString insertedBy;
    QDateTime insertedDateTime;
};
