#pragma once

#include "app/DeviceId.h"
#include "instruments/types/Version.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVector>

// What the system knows of one instrument besides its family documents:
// identity, software, connection, and the progress of a running database
// sync or firmware update (percent; 0 means none runs). A value type, base of
// the family device-information classes; no JSON form.
class I_DeviceInfo
{
public:
    I_DeviceInfo() = default;
    I_DeviceInfo(const I_DeviceInfo&) = default;
    I_DeviceInfo& operator=(const I_DeviceInfo&) = default;
    virtual ~I_DeviceInfo();

    DeviceId id;
    QString softwareName;
    Version softwareRev;
    bool isConnected = false;
    double syncProgress = 0.0;
    QString syncMsg;
    // The running sync waits for another program that holds kelm.db.
    bool syncWaitsForDatabase = false;
    bool fullSyncPopup = false;
    QString tempDbPath;
    QVector<qint64> itemKeysOnDevice;
    QVector<qint64> sequenceKeysOnDevice;
    // The last sync that ended well: what it moved, and when (UTC). Cleared
    // when a sync starts.
    struct LastSync
    {
        QString summary;
        QDateTime at;
    };
    LastSync lastSync;
    double updateProgress = 0.0;
    QString updateMsg;
    bool softwareOutdated = false;
    // Cleared by the scan once it has checked the instrument; while set, the
    // device's requests and its sync are refused.
    bool updateRequired = true;
};

Q_DECLARE_METATYPE(I_DeviceInfo)
