#pragma once

#include "sync/device/SelectionItems.h"

#include <QVector>

class DeviceSyncWorker;

// Makes the device copy hold what the user picked: removes the sequences of
// the family's type and the items that were not picked (with the current
// results of removed items), then copies in from kelm.db the picked
// sequences, every revision of each picked item and the current results of
// the picked items. Only the copy is written.
class SelectionPass
{
public:
    SelectionPass(DeviceSyncWorker& worker, const SelectionItems& items);

    // False after a failed save, which has then been reported.
    bool run();
    // Keys of the current results ("dirty" 0) linked to the item in `db`.
    QVector<qint64> currentResultKeys(DatabaseHandle& db, qint64 itemKey) const;
    // Library keys the Ombrel3 pass counts in its examination total.
    void setExtraFetchTotal(double extra) { extraFetch = extra; }

private:
    void findSequencesToRemove(const QVector<qint64>& deviceSequenceKeys);
    void findItemsToRemove(const QVector<qint64>& deviceItemKeys);
    bool writeSteps(const QVector<qint64>& deviceItemKeys);

    DeviceSyncWorker& worker;
    const SelectionItems& items;
    double extraFetch = 0;
};
