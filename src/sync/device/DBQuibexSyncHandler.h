#pragma once

#include "sync/device/DBTrennicSyncHandler.h"

// Sync of a Quibex tester's database: the Trennic tables with the Quibex
// sequence device type.
class DBQuibexSyncHandler : public DBTrennicSyncHandler
{
    Q_OBJECT

public:
    DBQuibexSyncHandler(const QString& localDbPath, const QString& deviceHost, bool deleteTmpDbAfter,
                        const QVector<int64_t>& sequenceKeys, const QVector<int64_t>& itemKeys,
                        const QString& tmpDbPath);
};
