#include "ui/testing/BulkMeterPreparation.h"

#include "database/DatabaseHandle.h"
#include "database/OwnRevision.h"

BulkMeterPreparation::BulkMeterPreparation(DatabaseHandle& db, const QString& userName)
    : db(db)
    , userName(userName)
    , clock([]() { return DatabaseHandle::stampNow(); })
{
}

Meter BulkMeterPreparation::prepared(const Meter& stored, const Meter& params, const TileSerials& serials)
{
    Meter m = stored;
    m.meterForm = params.meterForm;
    m.meterBase = params.meterBase;
    m.meterVoltage = params.meterVoltage;
    m.meterKh = params.meterKh;
    m.meterKt = params.meterKt;
    m.meterClass = params.meterClass;
    m.meterTA = params.meterTA;
    m.meterAccuracyClass = params.meterAccuracyClass;
    m.meterModel = params.meterModel;
    m.meterManufacturer = params.meterManufacturer;
    m.meterCatalogNum = params.meterCatalogNum;
    m.hasDemand = params.hasDemand;
    m.hasKYZ = params.hasKYZ;
    m.isBidirectional = params.isBidirectional;
    m.vectorialArithmatic = params.vectorialArithmatic;
    m.meterFunctionalityCode = params.meterFunctionalityCode;
    m.meterSerial = serials.meterSerial.trimmed();
    m.meterComSerial = serials.commSerial.trimmed();
    m.meterUtilitySerial = serials.utilitySerial.trimmed();
    return m;
}

BulkMeterPreparation::Result BulkMeterPreparation::run(const Meter& params, const TileSerials& serials,
                                                       const Dialogs& dialogs)
{
    const QString serial = serials.meterSerial.trimmed();
    const Meter stored = serial.isEmpty() ? Meter() : db.getMeter(serial);
    const Meter meter = prepared(stored.recordKey != 0 ? stored : Meter(), params, serials);

    Result result;
    result.meter = meter;
    if (stored.recordKey == 0)
        return meter.meterSerial.isEmpty() ? result : saveRevision(meter, Meter(), std::nullopt);
    if (meter == stored) {
        result.meter = stored;
        return result;
    }

    const std::optional<Meter> chosen = dialogs.compare ? dialogs.compare(stored, meter) : std::nullopt;
    if (!chosen) {
        result.outcome = Outcome::Cancelled;
        return result;
    }
    if (*chosen != meter) {
        // The stored meter, sent unchanged.
        result.meter = stored;
        return result;
    }
    std::optional<QString> reason;
    if (dialogs.reason && meter.isOtherMeter(stored)) {
        reason = dialogs.reason();
        if (!reason) {
            result.outcome = Outcome::Cancelled;
            return result;
        }
        if (reason->trimmed().isEmpty())
            reason = QString();
    }
    return saveRevision(meter, stored, reason);
}

BulkMeterPreparation::Result BulkMeterPreparation::saveRevision(Meter revision, const Meter& stored,
                                                                const std::optional<QString>& reason)
{
    prepareOwnRevision(db, revision, stored, userName, clock(), &DatabaseHandle::generateRecordKey);
    if (reason) {
        revision.revReason = *reason;
        revision.modificationNum += 1;
    }
    Result result;
    result.error = db.saveMeter(revision);
    if (result.error.errorCode != 0) {
        result.outcome = Outcome::SaveFailed;
        result.meter = revision;
        return result;
    }
    result.saved = true;
    result.meter = revision;
    return result;
}
