#pragma once

#include "sync/device/DeviceSyncWorker.h"
#include "sync/device/SelectionItems.h"

// Sync of a Trennic instrument's database: its sequences, meter sites,
// meter-site results, and the location-code, meter, CT and VT libraries
// and synthetic waveforms.
class DBTrennicSyncHandler : public DeviceSyncWorker
{
    Q_OBJECT

public:
    DBTrennicSyncHandler(const QString& localDbPath, const QString& deviceHost, bool deleteTmpDbAfter,
                         const QVector<int64_t>& sequenceKeys, const QVector<int64_t>& itemKeys,
                         const QString& tmpDbPath);

protected:
    // For the families that keep the same database (Quibex).
    DBTrennicSyncHandler(const char* objectNamePrefix, Sequence::SEQUENCE_DEVICE_TYPE type,
                         const QString& localDbPath, const QString& deviceHost, bool deleteTmpDbAfter,
                         const QVector<int64_t>& sequenceKeys, const QVector<int64_t>& itemKeys,
                         const QString& tmpDbPath);

    bool selectionPass() override;
    QVector<qint64> readItemKeysOnDevice() override;

private:
    void addTables();

    SelectionItems selection;
};
