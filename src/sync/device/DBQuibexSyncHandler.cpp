/*
 * Passes its own name prefix and sequence device type to the protected Trennic constructor, which
 * registers the tables and fills the selection; no behaviour is overridden.
 */
#include "sync/device/DBQuibexSyncHandler.h"

DBQuibexSyncHandler::DBQuibexSyncHandler(const QString& localDbPath, const QString& deviceHost,
                                         bool deleteTmpDbAfter, const QVector<int64_t>& sequenceKeys,
                                         const QVector<int64_t>& itemKeys, const QString& tmpDbPath)
    : DBTrennicSyncHandler("DBQuibexSyncHandler-", Sequence::Quibex, localDbPath, deviceHost, deleteTmpDbAfter,
                           sequenceKeys, itemKeys, tmpDbPath)
{
}
