#pragma once

#include "app/DeviceId.h"
#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"
#include "exports/CustomExport.h"
#include "instruments/types/Version.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// The application preferences of revision 1.0.1r (userPrefs.json). Reads
// documents of this revision and later, and takes over the user name, scan
// lists, shared database path and stamp of a 1.0.0r document.
class KelmPreferences_1_0_1 : public I_Jsonable
{
public:
    KelmPreferences_1_0_1();
    explicit KelmPreferences_1_0_1(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // Every field but unsupportedDevices, insertedBy and insertedDateTime.
    bool operator==(const KelmPreferences_1_0_1& other) const;
    bool operator!=(const KelmPreferences_1_0_1& other) const { return !(*this == other); }

    // Code 0, or 10004 with the first failing rule's message.
    ErrorCodeString validate() const;

    // The user's label for one of the six standard labels (translated);
    // empty for any other text.
    QString nomenclatureFor(const QString& defaultLabel) const;

    bool isDeviceSupported(int family) const;
    void setDeviceSupported(int family, bool supported);

    bool hasSavedUnitIp(const QString& ip) const;
    QStringList savedUnitIps() const;
    // Removes the first saved unit with this address text.
    void removeSavedUnit(const QString& ip);

    static Version currentRev() { return Version(1, 0, 1, 'r'); }

    // The shortest user name that validates.
    static constexpr int minUserNameLength = 3;

    // Four dot-separated decimal parts of 1 to 3 digits, each at most 255.
    static bool isDottedIpv4(const QString& text);
    // Three such parts: the subnet form of the scan lists ("192.168.0").
    static bool isDottedSubnet(const QString& text);

    Version rev = currentRev();
    QStringList scanIpList;
    QStringList scanSubnetList;
    QVector<DeviceId> savedUnits;
    QVector<int> supportedDevices{2, 3, 0, 4, 5};
    QVector<int> unsupportedDevices{1};
    QString networkSharedDbPath;
    int maxNumOfRecordsPerPage = 20;
    bool includeResultsFromDirtyItems = false;
    QString userName = QStringLiteral("ORVANE");
    int phaseAColor = 0;
    int phaseBColor = 6;
    int phaseCColor = 1;
    bool useFahrenheit = true;
    bool useRegistration = true;
    bool useLatestRevisionsForReports = false;
    bool hlnCodeUse = false;
    bool locationCodeUse = false;
    bool uselocCodePopup = false;
    QString exportPath;
    QString datFileExportPath;
    quint32 logoOptions = 0;
    double logoTransparency = 1.0;
    QString currentLanguage = QStringLiteral("English");
    QStringList meterWidgetsOrder;
    QString nomMeterSN;
    QString nomUtilitySerial;
    QString nomCommSerial;
    QString nomSite;
    QString nomLocID;
    QString nomLocCode;
    QMap<QString, QString> customQueries;
    QVector<CustomExport> customExports;
    bool useZEDRAReport = false;
    QString insertedBy;
    QDateTime insertedDateTime;

protected:
    // The default order of the three meter serial fields, translated.
    static QStringList defaultMeterWidgetsOrder();
    static QString translated(const char* text);

private:
    void readCurrent(const QJsonObject& object);
    void takeOverFirstRevision(const QJsonValue& value);
    void completeDeviceLists();
};
