#pragma once

#include "core/I_Jsonable.h"
#include "instruments/types/Version.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The first revision of the application preferences, read only to take
// over an old userPrefs.json. It has no "rev" key; its keys are the field
// names, each read only when present with its JSON type.
class KelmPreferences_1_0_0 : public I_Jsonable
{
public:
    KelmPreferences_1_0_0();
    explicit KelmPreferences_1_0_0(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const KelmPreferences_1_0_0& other) const;
    bool operator!=(const KelmPreferences_1_0_0& other) const { return !(*this == other); }

    static Version currentRev() { return Version(1, 0, 0, 'r'); }

    Version rev = currentRev();
    QStringList ipList;
    QStringList subnetList;
    QStringList savedUnitIps;
    QString dbPath;
    QString networkSharedDbPath;
    QString backupDbPath;
    quint32 supportedDevices = 255;
    QString userName = QStringLiteral("ORVANE");
    QString insertedBy;
    QDateTime insertedDateTime;
};
