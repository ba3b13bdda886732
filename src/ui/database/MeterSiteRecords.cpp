/*
 * Decides from the station's service and meter form which phases use transformers, then applies
 * that to checking and to preparing a save. invalidKinds() only looks up and compares, whereas
 * resolveRecordRevisions() rewrites the built station in place. Both skip phases without current
 * or voltage and ignore transformers for a self-contained form.
 */
#include "ui/database/MeterSiteRecords.h"

#include "database/DatabaseHandle.h"
#include "instruments/tables/MeterFormPreset.h"
#include "instruments/tables/Service.h"
#include "database/OwnRevision.h"

#include <QDateTime>
#include <QSet>

const QString MeterSiteRecords::siteKind = QStringLiteral("Meter Site");
const QString MeterSiteRecords::meterKind = QStringLiteral("Meter Serial");
const QString MeterSiteRecords::ctKind = QStringLiteral("CT Serial");
const QString MeterSiteRecords::vtKind = QStringLiteral("VT Serial");

namespace {
const char phaseLetters[] = "ABC";

// Serials of the phases in use that repeat one another or are used at
// another station; empty serials are skipped.
template <typename UsedElsewhere>
bool serialsInvalid(const QStringList& serials, const QStringList& loadedSerials, UsedElsewhere usedElsewhere)
{
    // With serials "7", "" and "7", the blank is skipped and the third is refused as a repeat.
    QSet<QString> seen;
    for (const QString& s : serials) {
        if (s.isEmpty())
            continue;
        if (seen.contains(s))
            return true;
        seen.insert(s);
        // The loaded serials are compared without regard to phase, so moving a transformer from
        // phase A to B needs no lookup and passes.
        if (!loadedSerials.contains(s) && usedElsewhere(s))
            return true;
    }
    return false;
}
} // namespace

bool MeterSiteRecords::hasCurrent(const QString& service, int phase)
{
    // Channels 0 to 2 hold the voltages and 3 to 5 the currents, so phase 1 reads channel 4 here
    // and channel 1 in hasVoltage().
    return getService(service).channel(unsigned(phase + 3)).magnitude != 0.0;
}

bool MeterSiteRecords::hasVoltage(const QString& service, int phase)
{
    return getService(service).channel(unsigned(phase)).magnitude != 0.0;
}

bool MeterSiteRecords::isSelfContained(int meterForm)
{
    // Checked before the cast to quint8, which would turn 256 into form 0 and look up the wrong
    // preset.
    if (meterForm < 0 || meterForm > 255)
        return false;
    return getMeterFormPreset(quint8(meterForm)).selfContained;
}

void MeterSiteRecords::resolveRecordRevisions(MeterStation& built, DatabaseHandle& db, const QString& userName)
{
    // One stamp is shared, so the revisions made by one save carry the same time.
    const QDateTime now = DatabaseHandle::stampNow();
    const auto newKey = [] { return DatabaseHandle::generateRecordKey(); };
    const bool sc = isSelfContained(built.meter.meterForm);
    for (int i = 0; i < 3; ++i) {
        Ct& ct = built.ct[i];
        // A CT in use is kept even when its serial is empty, unlike a VT below.
        if (sc || !hasCurrent(built.stationService, i)) {
            ct = Ct();
        } else {
            prepareOwnRevision(db, ct, db.getCt(ct.ctSerial), userName, now, newKey);
            // Must follow prepareOwnRevision(), since the CT may get another key there and its
            // ratios would point to the old one.
            for (CtRatio& r : ct.ctRatios)
                r.ctKey = ct.recordKey;
        }
        Vt& vt = built.vt[i];
        if (sc || !hasVoltage(built.stationService, i) || vt.vtSerial.isEmpty()) {
            vt = Vt();
        } else {
            prepareOwnRevision(db, vt, db.getVt(vt.vtSerial), userName, now, newKey);
            for (VtRatio& r : vt.vtRatios)
                r.vtKey = vt.recordKey;
        }
    }
    prepareOwnRevision(db, built.meter, db.getMeter(built.meter.meterSerial), userName, now, newKey);
    prepareOwnRevision(db, built.site, db.getSite(built.site.siteName), userName, now, newKey);
}

QStringList MeterSiteRecords::invalidKinds(DatabaseHandle& db, const MeterStation& loaded, const QString& openedId,
                                           const MeterStation& built)
{
    QStringList kinds;
    // A record key of 0 means that no station with this ID was found.
    if (built.meterStationId != openedId && db.getMeterStation(built.meterStationId, false).recordKey != 0)
        kinds << siteKind;
    const QString meterSerial = built.meter.meterSerial;
    if (!meterSerial.isEmpty() && meterSerial != loaded.meter.meterSerial
        && db.isMeterUsedAtAnyMeterStation(meterSerial))
        kinds << meterKind;
    if (!isSelfContained(built.meter.meterForm)) {
        QStringList cts, vts, loadedCts, loadedVts;
        for (int i = 0; i < 3; ++i) {
            // Loaded serials are gathered from all three phases, whatever the service, while the
            // built ones come only from phases in use.
            loadedCts << loaded.ct[i].ctSerial;
            loadedVts << loaded.vt[i].vtSerial;
            if (hasCurrent(built.stationService, i))
                cts << built.ct[i].ctSerial;
            if (hasVoltage(built.stationService, i))
                vts << built.vt[i].vtSerial;
        }
        if (serialsInvalid(cts, loadedCts, [&db](const QString& s) { return db.isCtUsedAtAnyMeterStation(s); }))
            kinds << ctKind;
        if (serialsInvalid(vts, loadedVts, [&db](const QString& s) { return db.isVtUsedAtAnyMeterStation(s); }))
            kinds << vtKind;
    }
    return kinds;
}

bool MeterSiteRecords::isTemporaryCtSerial(const QString& serial, int phase)
{
    // The phase indexes the letters and must be 0 to 2; phase 1 gives the prefix "TMPCTB-".
    return serial.startsWith(QStringLiteral("TMPCT") + QLatin1Char(phaseLetters[phase]) + QLatin1Char('-'));
}

bool MeterSiteRecords::isTemporaryVtSerial(const QString& serial, int phase)
{
    return serial.startsWith(QStringLiteral("TMPVT") + QLatin1Char(phaseLetters[phase]) + QLatin1Char('-'));
}
