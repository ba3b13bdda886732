/*
 * Deletes items of one kind, one after another. run() asks whether a site uses the item, then
 * reads its current record and passes it to deleteRecord(), which untags it and marks it through
 * the database handle. Each id handled ends up in deleted or kept, except one that fails, which
 * ends the run.
 */
#include "ui/database/browser/ItemDeletion.h"

#include "database/DatabaseHandle.h"

namespace {

bool usedAtSite(DatabaseHandle& db, const ItemKind& kind, const QString& id)
{
    if (kind.text == ItemKind::meters())
        return db.isMeterUsedAtAnyMeterStation(id);
    if (kind.text == ItemKind::cts())
        return db.isCtUsedAtAnyMeterStation(id);
    if (kind.text == ItemKind::vts())
        return db.isVtUsedAtAnyMeterStation(id);
    return false;
}

template <typename R>
ErrorCodeString deleteRecord(DatabaseHandle& db, const ItemKind& kind, const QString& id, const R& record)
{
    // Key 0 is taken to mean that the lookup found no current record, so there is nothing to mark.
    if (record.recordKey == 0)
        return ErrorCodeString(1115, QStringLiteral("No current record of ") + id);
    return db.untagAndMarkDirty(kind.tagType, id, record);
}

} // namespace

ItemDeletion ItemDeletion::run(DatabaseHandle& db, const ItemKind& kind, const QStringList& ids)
{
    ItemDeletion out;
    for (const QString& id : ids) {
        if (usedAtSite(db, kind, id)) {
            out.kept << id;
            continue;
        }
        ErrorCodeString done;
        if (kind.text == ItemKind::meters())
            done = deleteRecord(db, kind, id, db.getMeter(id));
        else if (kind.text == ItemKind::cts())
            done = deleteRecord(db, kind, id, db.getCt(id));
        else if (kind.text == ItemKind::vts())
            done = deleteRecord(db, kind, id, db.getVt(id));
        else if (kind.text == ItemKind::meterSites())
            done = deleteRecord(db, kind, id, db.getMeterStation(id, false));
        else if (kind.text == ItemKind::evseChargers())
            done = deleteRecord(db, kind, id, db.getEvseCharger(id));
        else
            done = ErrorCodeString(4, QStringLiteral("Unsupported item: ") + kind.text);
        // For ids A, B and C with B failing, A stays deleted, failedId is B and C is not tried.
        if (done.errorCode != 0) {
            out.error = done;
            out.failedId = id;
            return out;
        }
        out.deleted << id;
    }
    return out;
}
