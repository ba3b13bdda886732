#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"
#include "instruments/types/Version.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

// The user preferences kept on a Vorel test board. Whoever changes one
// sends the whole document back. One revision, 1.0.0r.
class VorelPreferences : public I_Jsonable
{
public:
    // The nomenclature defaults come from the translation context "QObject".
    VorelPreferences();
    explicit VorelPreferences(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // The first rule that fails: code 4 for the revision and the user name,
    // 10004 for repeated nomenclature texts.
    ErrorCodeString validate() const;

    // Every member but insertedBy and insertedDateTime.
    bool operator==(const VorelPreferences& other) const;
    bool operator!=(const VorelPreferences& other) const { return !(*this == other); }

    static Version currentRev() { return Version(1, 0, 0, 'r'); }

    // Registers the type for queued signals under the name "VorelPreferences".
    static void registerMetaType();

    Version rev = currentRev();
    bool beeperSound = true;
    bool titleFlashing = true;
    bool useFahrenheit = true;
    bool useRegistration = true;
    QString userName = QStringLiteral("ORVANE");
    QString sysName = QStringLiteral("Vorel");
    qint32 calDueNotifyDays = 30;
    QString locationCode;
    bool captureTestNotes = true;
    QString nomMeterSN;
    QString nomUtilitySerial;
    QString nomCommSerial;
    QString nomLocCode;
    QString language = QStringLiteral("English");
    bool enableHttpServer = false;
    QString insertedBy;
    QDateTime insertedDateTime;
};

Q_DECLARE_METATYPE(VorelPreferences)
