#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"
#include "instruments/types/Version.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

// User settings of an Ombrel3 test set, revision 1.0.0r. Every revision is
// read with the same keys and keeps the revision read; validate refuses any
// other revision.
class Ombrel3Preferences_1_0_0 : public I_Jsonable
{
public:
    enum AvrType : qint32 { absoluteValue = 0, percentRatio = 1 };
    enum RType : qint32 { rcf = 0, percentError = 1 };
    enum MType : qint32 { degrees = 0, milliRads = 1, minutes = 2 };

    Ombrel3Preferences_1_0_0() = default;
    explicit Ombrel3Preferences_1_0_0(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // Code 4 with the message of the first rule that fails.
    ErrorCodeString validate() const;

    // insertedBy and insertedDateTime take no part.
    bool operator==(const Ombrel3Preferences_1_0_0& other) const;
    bool operator!=(const Ombrel3Preferences_1_0_0& other) const { return !(*this == other); }

    // Names; a value outside the enumeration is written as the name of 0.
    static QJsonValue avrTypeToJson(AvrType value);
    static QJsonValue rTypeToJson(RType value);
    static QJsonValue mTypeToJson(MType value);
    // A JSON string gives the value of that exact name, or 0; any other
    // JSON type leaves the target unchanged.
    static void avrTypeFromJson(const QJsonValue& value, AvrType& target);
    static void rTypeFromJson(const QJsonValue& value, RType& target);
    static void mTypeFromJson(const QJsonValue& value, MType& target);

    Version rev{1, 0, 0, 'r'};
    AvrType avrType = absoluteValue;
    RType rType = rcf;
    MType mType = degrees;
    bool beeperSound = true;
    bool useFahrenheit = true;
    bool askPreTestNotes = false;
    bool askPostTestNotes = false;
    bool enableHttpServer = true;
    QString userName = QStringLiteral("ORVANE");
    QString sysName = QStringLiteral("OMBREL3");
    qint32 calDueNotifyDays = 30;
    QString defaultCountry = QStringLiteral("United States");
    QString defaultState = QStringLiteral("AL");
    QString locationCode;
    qint32 measureTime = 5;
    bool showTcf = true;
    bool useTightBurdenTolerance = false;
    bool bypassCtCheck = false;
    QString insertedBy;
    QDateTime insertedDateTime;
};

// The current revision of the preferences.
using Ombrel3Preferences = Ombrel3Preferences_1_0_0;

Q_DECLARE_METATYPE(Ombrel3Preferences_1_0_0)
