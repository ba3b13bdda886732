/*
 * Reads a saved result and its item, and decides which records the popup or the report viewer
 * gets. Both paths load the result by kind and key, then may switch to the linked site result when
 * the device model names a site instrument. The popup path explains each failure in a text, the
 * report path fills the records without such checks. Both end by asking the file once more whether
 * the result exists, so that an unanswered read is not mistaken for a missing result. The same
 * check serves the reading of user names.
 */
#include "ui/results/widgets/ResultOpening.h"

#include "database/DatabaseHandle.h"
#include "database/sqlite/SqlStatement.h"
#include "ui/results/widgets/ResultInventory.h"
#include "ui/results/widgets/ResultKind.h"

#include <QCoreApplication>

namespace {

QString text(const char* source)
{
    return QCoreApplication::translate("u_DbTestResults", source);
}

// Ignores case, unlike the model tests for the report, which match the exact spelling.
bool has(const QString& model, const char* word)
{
    return model.contains(QLatin1String(word), Qt::CaseInsensitive);
}

// An empty name marks a kind without a table; answered() then has nothing to look up and reports
// no error.
QString tableOf(const QString& kind)
{
    if (kind == ResultKind::meters())
        return QStringLiteral("MeterSequenceResult");
    if (kind == ResultKind::cts())
        return QStringLiteral("CtSequenceResult");
    if (kind == ResultKind::vts())
        return QStringLiteral("VtSequenceResult");
    if (kind == ResultKind::meterSites())
        return QStringLiteral("MeterStationSequenceResult");
    if (kind == ResultKind::evseChargers())
        return QStringLiteral("EvseSequenceResult");
    return QString();
}

} // namespace

// Tells a missing result from an unanswered read by counting the rows with that key. If the count
// itself fails, its error is returned, even when the record was found before. Call it after the
// read it judges: `found` must describe that earlier read of the same key.
ErrorCodeString ResultOpening::answered(DatabaseHandle& db, const QString& kind, qint64 key, bool found)
{
    const QString table = tableOf(kind);
    if (table.isEmpty())
        return ErrorCodeString();
    KeyValueArray rows;
    // The table name is put into the text because SQL cannot bind identifiers; it comes from the
    // fixed names of tableOf(). The key is bound.
    const ErrorCodeString looked = db.querySqlite3(
        SqlStatement(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\" WHERE \"recordKey\" = ?").arg(table), {key}),
        &rows);
    if (looked.errorCode != 0)
        return looked;
    // With found false, a count of 0 means the result is really gone and gives no error; a count
    // of 1 contradicts the read and gives the error below.
    if (found || rows.value(0).value(QStringLiteral("n")).toLongLong() == 0)
        return ErrorCodeString();
    // 1000 + SQLite's busy: the read before found the file held.
    return ErrorCodeString(1005, QStringLiteral("The file did not answer a read of %1 %2").arg(table).arg(key));
}

// On failure `shows` stays Nothing and failText says why. failText and error can both be set: a
// result that could not be loaded gets its text first, and the final check may then show that the
// read went unanswered. So look at error before believing the text.
ResultOpening ResultOpening::forPopup(DatabaseHandle& db, const QString& kind, qint64 key, bool latest)
{
    ResultOpening o;
    ResultInventory inventory(db, latest);
    bool found = false;
    // Reads the site result again by its key and keeps the passed one if that read yields no
    // record. The station is looked up by its id whatever `latest` says, and without a station the
    // popup does not open.
    const auto openSite = [&](const MeterStationSequenceResult& shown, const QString& failText) {
        MeterStationSequenceResult site = db.getMeterStationSequenceResult(shown.recordKey);
        if (site.recordKey == 0)
            site = shown;
        const MeterStation station = db.getMeterStation(site.meterStationId, false);
        if (station.meterStationId.isEmpty()) {
            o.failText = failText;
            return;
        }
        o.shows = Shows::Site;
        o.records.siteResult = site;
        o.records.station = station;
    };
    // A link counts only with both a record and a station id, since openSite() needs the id to
    // find the station.
    const auto siteFound = [](const MeterStationSequenceResult& s) {
        return s.recordKey != 0 && !s.meterStationId.isEmpty();
    };

    if (kind == ResultKind::meters()) {
        const MeterSequenceResult r = db.getMeterSequenceResult(key);
        found = r.recordKey != 0;
        if (!found) {
            o.failText = text("Failed to open sequence result.\nCould not load Meter Sequence Result.");
        } else {
            bool done = false;
            // A 7281 meter result opens only through its site result, so a missing link ends in a
            // failure text. A Quibex result without a link goes on to the plain meter popup below;
            // `done` keeps the two cases apart.
            if (has(r.deviceModel, "7281") || has(r.deviceModel, "Quibex")) {
                const MeterStationSequenceResult site =
                    db.getMeterStationSequenceResultWithMeterSequenceResultId(r.sequenceResultId);
                if (siteFound(site)) {
                    openSite(site, text("Failed to open sequence result.\nCould not resolve Meter Station for the "
                                        "resolved Meter Station Sequence Result."));
                    done = true;
                } else if (has(r.deviceModel, "7281")) {
                    o.failText = text("Failed to open sequence result.\nCould not resolve Meter Station Sequence "
                                      "Result for this Meter Sequence Result.");
                    done = true;
                }
            }
            if (!done) {
                // An empty serial is taken as no meter found.
                const Meter meter = inventory.meterOf(r);
                if (meter.meterSerial.isEmpty()) {
                    o.failText = text("Failed to open sequence result.\nCould not resolve Meter for this Meter "
                                      "Sequence Result.");
                } else {
                    o.shows = Shows::Meter;
                    o.records.meterResult = r;
                    o.records.meter = meter;
                }
            }
        }
    } else if (kind == ResultKind::cts() || kind == ResultKind::vts()) {
        // CT and VT share this branch. The records of the side not in use stay
        // default-constructed, so openItem() can copy all four without telling the sides apart.
        const bool ct = kind == ResultKind::cts();
        const QString item = ct ? QStringLiteral("CT") : QStringLiteral("VT");
        const CtSequenceResult ctResult = ct ? db.getCtSequenceResult(key) : CtSequenceResult();
        const VtSequenceResult vtResult = ct ? VtSequenceResult() : db.getVtSequenceResult(key);
        const QString model = ct ? ctResult.deviceModel : vtResult.deviceModel;
        found = (ct ? ctResult.recordKey : vtResult.recordKey) != 0;
        const Ct ctItem = ct && found ? inventory.ctOf(ctResult) : Ct();
        const Vt vtItem = !ct && found ? inventory.vtOf(vtResult) : Vt();
        const auto openItem = [&](int mode) {
            o.shows = ct ? Shows::Ct : Shows::Vt;
            o.mode = mode;
            o.records.ctResult = ctResult;
            o.records.vtResult = vtResult;
            o.records.ct = ctItem;
            o.records.vt = vtItem;
        };
        if (!found) {
            // The item name is filled in after translation, so one translated text serves both CT
            // and VT; arg() replaces every %1.
            o.failText = text("Failed to open %1 sequence result.\nCould not load %1 Sequence Result.").arg(item);
        } else if (has(model, "Quibex")) {
            // Tested before the item is resolved, so a Quibex result gets this text even when its
            // CT or VT is not found either.
            o.failText = text("This Quibex result does not include %1 data.").arg(item);
        } else if ((ct ? ctItem.recordKey : vtItem.recordKey) == 0) {
            o.failText =
                text("Failed to open %1 sequence result.\nCould not resolve %1 for this %1 Sequence Result.").arg(item);
        } else if (has(model, "ombrel3")) {
            openItem(5);
        } else if (!has(model, "7281")) {
            openItem(1);
        } else {
            const MeterStationSequenceResult site =
                ct ? db.getMeterStationSequenceResultWithCtSequenceResultId(ctResult.sequenceResultId)
                   : db.getMeterStationSequenceResultWithVtSequenceResultId(vtResult.sequenceResultId);
            if (siteFound(site)) {
                // Once a link is found there is no way back to the direct popup: a missing station
                // ends in the failure text.
                openSite(site, text("Failed to open %1 sequence result.\nCould not resolve Meter Station for the "
                                    "resolved Meter Station Sequence Result.")
                                   .arg(item));
            } else {
                // A missing link is no failure here, unlike for a 7281 meter result: the item was
                // resolved above, so its own popup can open and only the log notes it.
                o.logText = QStringLiteral("Missing MeterStationSequenceResult linkage for CAT7281 %1 result. "
                                           "Falling back to direct %1 popup.")
                                .arg(item);
                openItem(1);
            }
        }
    } else if (kind == ResultKind::meterSites()) {
        const MeterStationSequenceResult r = db.getMeterStationSequenceResult(key);
        found = r.recordKey != 0;
        if (!found)
            o.failText = text("Failed to open sequence result.\nCould not load Meter Station Sequence Result.");
        else
            openSite(r, text("Failed to open sequence result.\nCould not resolve Meter Station for this Meter Station "
                             "Sequence Result."));
    } else if (kind == ResultKind::evseChargers()) {
        const EvseSequenceResult r = db.getEvseSequenceResult(key);
        found = r.recordKey != 0;
        // The charger is looked up only for a loaded result; a default one has no serial or key
        // worth searching for.
        const EvseCharger charger = found ? inventory.chargerOf(r) : EvseCharger();
        if (!found) {
            o.failText = text("Failed to open sequence result.\nCould not load EVSE Sequence Result.");
        } else if (charger.recordKey == 0) {
            o.failText = text("Failed to open sequence result.\nCould not resolve Charger for this EVSE Sequence "
                              "Result.");
        } else {
            o.shows = Shows::Evse;
            o.records.evseResult = r;
            o.records.charger = charger;
        }
    }
    // Runs for every kind and outcome, after the reads above. An unknown kind has no table, so it
    // leaves here with Nothing shown and neither text nor error.
    o.error = answered(db, kind, key, found);
    return o;
}

// Sets no failText. For a supported kind `shows` is set even when a read gave no record, so a
// caller learns of an unanswered read from `error` alone. The station comes from the inventory, so
// here `latest` applies to it, unlike in the popup.
ResultOpening ResultOpening::forReport(DatabaseHandle& db, const QString& kind, qint64 key, bool latest)
{
    ResultOpening o;
    ResultInventory inventory(db, latest);
    bool found = false;
    const auto openSite = [&](const MeterStationSequenceResult& site) {
        o.shows = Shows::Site;
        o.records.siteResult = site;
        o.records.station = inventory.stationOf(site);
    };
    // A site instrument's result is reported with its visit.
    const auto siteOr = [&](const QString& model, bool quibexToo, auto siteOf, auto item) {
        // The site lookup and the item are passed as callables so that only the chosen one reads
        // the database. quibexToo is true for meters alone: a Quibex meter result is reported with
        // its site, while a CT or VT result with that model is shown as its own item.
        if (model.contains(QLatin1String("7281")) || (quibexToo && model.contains(QLatin1String("Quibex"))))
            openSite(siteOf());
        else
            item();
    };
    if (kind == ResultKind::meters()) {
        const MeterSequenceResult r = db.getMeterSequenceResult(key);
        found = r.recordKey != 0;
        siteOr(
            r.deviceModel, true,
            [&] { return db.getMeterStationSequenceResultWithMeterSequenceResultId(r.sequenceResultId); },
            [&] {
                o.shows = Shows::Meter;
                o.records.meterResult = r;
                o.records.meter = inventory.meterOf(r);
            });
    } else if (kind == ResultKind::cts()) {
        const CtSequenceResult r = db.getCtSequenceResult(key);
        found = r.recordKey != 0;
        siteOr(
            r.deviceModel, false, [&] { return db.getMeterStationSequenceResultWithCtSequenceResultId(r.sequenceResultId); },
            [&] {
                o.shows = Shows::Ct;
                o.records.ctResult = r;
                o.records.ct = inventory.ctOf(r);
            });
    } else if (kind == ResultKind::vts()) {
        const VtSequenceResult r = db.getVtSequenceResult(key);
        found = r.recordKey != 0;
        siteOr(
            r.deviceModel, false, [&] { return db.getMeterStationSequenceResultWithVtSequenceResultId(r.sequenceResultId); },
            [&] {
                o.shows = Shows::Vt;
                o.records.vtResult = r;
                o.records.vt = inventory.vtOf(r);
            });
    } else if (kind == ResultKind::meterSites()) {
        const MeterStationSequenceResult r = db.getMeterStationSequenceResult(key);
        found = r.recordKey != 0;
        openSite(r);
    } else if (kind == ResultKind::evseChargers()) {
        const EvseSequenceResult r = db.getEvseSequenceResult(key);
        found = r.recordKey != 0;
        o.shows = Shows::Evse;
        o.records.evseResult = r;
        o.records.charger = inventory.chargerOf(r);
    } else {
        o.logText = QStringLiteral("Unsupported sequence result");
    }
    o.error = answered(db, kind, key, found);
    return o;
}

// Stops at the first key that is not found or not answered, so users can be shorter than keys. For
// keys 4, 9 and 12 with 9 deleted, users holds the name of 4, error is unset and 12 is not read.
ResultOpening ResultOpening::usersOf(DatabaseHandle& db, bool sites, const QVector<qint64>& keys)
{
    ResultOpening o;
    for (const qint64 key : keys) {
        bool found = false;
        QString user;
        if (sites) {
            const MeterStationSequenceResult r = db.getMeterStationSequenceResult(key);
            found = r.recordKey != 0;
            user = r.userName;
        } else {
            const MeterSequenceResult r = db.getMeterSequenceResult(key);
            found = r.recordKey != 0;
            user = r.userName;
        }
        // Asked for each key before its name is kept. As an error ends the loop, no later key can
        // overwrite it.
        o.error = answered(db, sites ? ResultKind::meterSites() : ResultKind::meters(), key, found);
        if (!found || o.error.errorCode != 0)
            break;
        o.users << user;
    }
    return o;
}
