/*
 * Hands each job with its completion to the runner, or runs both inline.
 */
#include "sync/picker/FullSyncReads.h"

FullSyncReads::FullSyncReads(const QString& dbPath)
    : db_(dbPath, true)
{
}

void FullSyncReads::run(const Job& job, const Done& done)
{
    if (runner_) {
        runner_(job, done);
        return;
    }
    job(db_);
    done();
}
