#pragma once

#include "sync/device/DeviceSyncWorker.h"
#include "sync/device/SelectionItems.h"

// Sync of an Ombrel3 test set's database: its sequences, its CTs (by key,
// replaced whole), the CT and VT libraries and the CT sequence results.
class DBOmbrel3SyncHandler : public DeviceSyncWorker
{
    Q_OBJECT

public:
    DBOmbrel3SyncHandler(const QString& localDbPath, const QString& deviceHost, bool deleteTmpDbAfter,
                         const QVector<int64_t>& sequenceKeys, const QVector<int64_t>& itemKeys,
                         const QString& tmpDbPath);

    QString conflictWarning() const override;

protected:
    bool selectionPass() override;
    QVector<qint64> readItemKeysOnDevice() override;
    QString preparingText() const override;
    void runExaminations() override;

private:
    SelectionItems selection;
};
