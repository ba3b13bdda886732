#pragma once

#include "sync/device/DeviceSyncWorker.h"
#include "sync/device/SelectionItems.h"

// Sync of a Vorel test board's database: sequences of the board's type,
// meters, meter sequence results and meter libraries.
class DBVorelSyncHandler : public DeviceSyncWorker
{
    Q_OBJECT

public:
    DBVorelSyncHandler(const QString& localDbPath, const QString& deviceHost, bool deleteTmpDbAfter,
                       int sequenceDeviceType, const QVector<int64_t>& sequenceKeys,
                       const QVector<int64_t>& itemKeys, const QString& tmpDbPath);

protected:
    bool selectionPass() override;
    QVector<qint64> readItemKeysOnDevice() override;

private:
    SelectionItems selection;
};
