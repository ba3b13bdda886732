#pragma once

#include "sync/device/DeviceSyncWorker.h"
#include "sync/device/SelectionItems.h"

// Sync of a Dallix tester's database: its sequences, EVSE chargers, EVSE
// sequence results and the location-code, charger and vehicle libraries.
class DBDallixSyncHandler : public DeviceSyncWorker
{
    Q_OBJECT

public:
    DBDallixSyncHandler(const QString& localDbPath, const QString& deviceHost, bool deleteTmpDbAfter,
                        const QVector<int64_t>& sequenceKeys, const QVector<int64_t>& itemKeys,
                        const QString& tmpDbPath);

protected:
    bool selectionPass() override;
    QVector<qint64> readItemKeysOnDevice() override;

private:
    SelectionItems selection;
};
