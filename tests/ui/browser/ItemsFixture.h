/*
 * Builds a known set of meters, transformers, sites, chargers and their results for tests to read
 * back. Small builders make maps from column to value: stamp gives the four shared columns, and
 * meter and result add their own on top. fill completes the maps in local lambdas and hands each
 * one to put, which turns it into a single INSERT. One counter in fill supplies the record keys,
 * and one flag stops further inserts after the first that fails.
 */
#pragma once

#include "database/DatabaseHandle.h"
#include "database/sqlite/SqlStatement.h"
#include "records/DbText.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

// A kelm.db holding a few items of every kind with revisions, deletions and
// results, written row by row so that times and dirty flags are exact.
// Times are UTC.
namespace itemsfixture {

// Noon keeps the calendar date the same in zones from twelve hours behind UTC to just under twelve
// ahead, so a date shown in local time still matches.
inline QString at(int y, int m, int d)
{
    return toDbText(QDateTime(QDate(y, m, d), QTime(12, 0), Qt::UTC));
}

// Columns, marks and parameters are collected in the same pass over the map, so the n-th mark
// always belongs to the n-th column. A map of dirty and recordKey gives two quoted columns and
// VALUES (?,?). Since values are bound, a serial such as O'Brien needs no escaping. False means an
// error code other than 0.
inline bool put(DatabaseHandle& db, const QString& table, const QVariantMap& row)
{
    QStringList cols;
    QStringList marks;
    SqlStatement s;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        cols << QLatin1Char('"') + it.key() + QLatin1Char('"');
        marks << QStringLiteral("?");
        s.params << it.value();
    }
    s.sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    return db.querySqlite3(s, nullptr).errorCode == 0;
}

// Ratio and port rows do without these columns. Where a serial or result id has a clean row and a
// later one with dirty set, the later row stands for its deletion.
inline QVariantMap stamp(qint64 key, const QString& when, bool dirty)
{
    return {{"recordKey", key}, {"insertedBy", "Ann"}, {"insertedDateTime", when}, {"dirty", dirty ? 1 : 0}};
}

// The serial feeds other columns too: M-1 gives the model "Model M-1" and the utility serial
// "U-M-1". hasDemand is 1 for serials starting with a capital M, so O'Brien and FUT-1 get 0.
inline QVariantMap meter(qint64 key, const QString& serial, const QString& when, bool dirty, const QString& form = "9")
{
    QVariantMap m = stamp(key, when, dirty);
    m.insert({{"meterSerial", serial}, {"meterForm", form}, {"meterBase", "S"}, {"meterKh", 1.8},
              {"meterKt", 0.3}, {"meterClass", 20}, {"meterTA", 2.5}, {"meterAccuracyClass", "0.2"},
              {"meterModel", "Model " + serial}, {"meterManufacturer", "Acme"}, {"meterUtilitySerial", "U-" + serial},
              {"meterComSerial", "C-" + serial}, {"hasDemand", serial.startsWith(QLatin1Char('M')) ? 1 : 0}});
    return m;
}

inline QVariantMap result(qint64 key, const QString& id, const QString& end, bool dirty)
{
    QVariantMap r = stamp(key, end, dirty);
    r.insert({{"sequenceResultId", id}, {"sequenceName", "Std"}, {"deviceSerial", "D"}, {"deviceModel", "X"},
              {"deviceSoftwareRev", "1"}, {"deviceCalDate", end}, {"userName", "Ann"}, {"startTime", end},
              {"endTime", end}});
    return r;
}

// Meters: M-1 (two revisions, form 9 then 16; results), M-2 (deleted),
// M-3 (no result), O'Brien, 50%-A, X_Y, XzY, FUT-1 (stamped after today).
// CTs: CT-1 (tested), CT-NEW (never tested), CT-DEL (deleted). VTs: VT-1
// (two current results; the newest 2024-06-01), VT-2. Site ST-1 of site
// "Main" with meter M-1; charger EV-1 with two ports and EV-2 without. The
// schema must be there already.
inline bool fill(DatabaseHandle& db)
{
    const QString future = toDbText(QDateTime(QDate::currentDate().addDays(2), QTime(12, 0), Qt::LocalTime));
    bool ok = true;
    // The first row gets key 1001. Increments inside the && chains are skipped once ok is false,
    // and rows written before a failure stay in the database.
    qint64 k = 1000;
    ok = ok && put(db, "Meter", meter(++k, "M-1", at(2024, 1, 1), false))
         && put(db, "Meter", meter(++k, "M-1", at(2024, 2, 1), false, "16"))
         && put(db, "Meter", meter(++k, "M-2", at(2024, 1, 1), false))
         && put(db, "Meter", meter(++k, "M-2", at(2024, 2, 1), true))
         && put(db, "Meter", meter(++k, "M-3", at(2023, 5, 5), false));
    // The quote, % and _ have a meaning in SQL. Used as an unescaped LIKE pattern, X_Y also
    // matches XzY, so this pair shows whether a search takes the underscore literally.
    for (const char* s : {"O'Brien", "50%-A", "X_Y", "XzY"})
        ok = ok && put(db, "Meter", meter(++k, QString::fromUtf8(s), at(2024, 3, 3), false));
    ok = ok && put(db, "Meter", meter(++k, "FUT-1", future, false));

    const auto meterResult = [&](const QString& serial, const QString& id, const QString& end, bool dirty) {
        QVariantMap r = result(++k, id, end, dirty);
        r.insert({{"meterKey", 1}, {"meterSerial", serial}, {"service", "Universal"}, {"socketSerial", "S"},
                  {"tolerance", 0.5}});
        return put(db, "MeterSequenceResult", r);
    };
    // R2 is stored on 1 April and again with dirty set on 1 May, which leaves R1 as the one
    // current result of M-1.
    ok = ok && meterResult("M-1", "R1", at(2024, 3, 1), false) && meterResult("M-1", "R2", at(2024, 4, 1), false)
         && meterResult("M-1", "R2", at(2024, 5, 1), true) && meterResult("O'Brien", "R3", at(2024, 3, 4), false);

    // ctDefaultRatioIndex 1 picks the second ratio row, so CT-1 defaults to 200:5 and has 50:5 as
    // its other ratio. Both ratio rows carry the key that stamp has just taken from k.
    const auto ct = [&](const QString& serial, const QString& when, bool dirty, int pri) {
        QVariantMap c = stamp(++k, when, dirty);
        c.insert({{"ctSerial", serial}, {"ctDefaultRatioIndex", 1}, {"ctModel", "CM"}, {"ctManufacturer", "Acme"}});
        const qint64 key = k;
        return put(db, "Ct", c)
               && put(db, "CtRatio", {{"ctKey", key}, {"ctRatioIndex", 0}, {"priNoml", 50}, {"secNoml", 5},
                                      {"accClass", "0.3"}, {"burdenClass", "B-0.1"}, {"minBurdenClass", "B-0.1"},
                                      {"maxBurdenClass", "B-0.1"}, {"ratingFactor", 1.5}, {"maxTestBurden", "B-0.1"}})
               && put(db, "CtRatio", {{"ctKey", key}, {"ctRatioIndex", 1}, {"priNoml", pri}, {"secNoml", 5.0},
                                      {"accClass", "0.15"}, {"burdenClass", "B-0.2"}, {"minBurdenClass", "B-0.1"},
                                      {"maxBurdenClass", "B-0.1"}, {"ratingFactor", 2.0}, {"maxTestBurden", "B-0.1"}});
    };
    ok = ok && ct("CT-1", at(2024, 1, 1), false, 200) && ct("CT-NEW", at(2024, 1, 2), false, 400)
         && ct("CT-DEL", at(2024, 1, 1), false, 100) && ct("CT-DEL", at(2024, 1, 3), true, 100);
    QVariantMap ctRes = result(++k, "C1", at(2024, 3, 2), false);
    ctRes.insert({{"ctKey", 1}, {"ctSerial", "CT-1"}});
    ok = ok && put(db, "CtSequenceResult", ctRes);

    const auto vt = [&](const QString& serial) {
        QVariantMap v = stamp(++k, at(2024, 1, 1), false);
        v.insert({{"vtSerial", serial}, {"vtDefaultRatioIndex", 0}, {"vtModel", "VM"}, {"vtManufacturer", "Acme"}});
        const qint64 key = k;
        return put(db, "Vt", v)
               && put(db, "VtRatio", {{"vtKey", key}, {"vtRatioIndex", 0}, {"priNoml", 480.0}, {"secNoml", 120},
                                      {"accClass", "0.3"}, {"burdenClass", "W"}});
    };
    const auto vtResult = [&](const QString& id, const QString& when, bool dirty) {
        QVariantMap r = result(++k, id, when, dirty);
        r.insert({{"vtKey", 1}, {"vtSerial", "VT-1"}});
        return put(db, "VtSequenceResult", r);
    };
    // V3 has a clean row on 1 May and a dirty one on 1 July. A query that took the newest row
    // without looking at dirty would answer July instead of V1's 1 June.
    ok = ok && vt("VT-1") && vt("VT-2") && vtResult("V1", at(2024, 6, 1), false)
         && vtResult("V2", at(2024, 4, 1), false) && vtResult("V3", at(2024, 5, 1), false)
         && vtResult("V3", at(2024, 7, 1), true);

    QVariantMap site = stamp(++k, at(2024, 1, 1), false);
    site.insert({{"siteName", "Main"}, {"siteAddress", "1 Road"}, {"siteCity", "Town"}, {"siteLocationCode", "LC-1"}});
    QVariantMap station = stamp(++k, at(2024, 1, 5), false);
    station.insert({{"meterStationId", "ST-1"}, {"siteKey", 1}, {"siteName", "Main"}, {"meterKey", 1},
                    {"meterSerial", "M-1"}, {"ctKeyA", 1}, {"ctSerialA", "CT-1"}, {"stationService", "4-Wire, Wye"},
                    {"customerName", "Cust"}});
    QVariantMap visit = result(++k, "S1", at(2024, 3, 9), false);
    visit.insert({{"meterStationKey", 1}, {"meterStationId", "ST-1"}, {"service", "4-Wire, Wye"}});
    ok = ok && put(db, "Site", site) && put(db, "MeterStation", station) && put(db, "MeterStationSequenceResult", visit);

    // Ports are numbered from 0 and named by that number, so EV-1 gets "0" and "1", and the loop
    // writes nothing for EV-2.
    const auto charger = [&](const QString& serial, int ports) {
        QVariantMap c = stamp(++k, at(2024, 2, 2), false);
        c.insert({{"chargerSerial", serial}, {"chargerGfciRating", 20.0}, {"chargerModel", "EVM"},
                  {"chargerManufacturer", "Acme"}, {"siteName", "Main"}, {"customerName", "Cust"}});
        const qint64 key = k;
        bool done = put(db, "EvseCharger", c);
        for (int p = 0; p < ports; ++p)
            done = done && put(db, "EvsePort", {{"evseChargerKey", key}, {"portIndex", p}, {"portName", QString::number(p)},
                                                {"portType", "CCS"}});
        return done;
    };
    QVariantMap evRes = result(++k, "E1", at(2024, 3, 3), false);
    evRes.insert({{"evseChargerKey", 1}, {"evseChargerSerial", "EV-1"}, {"evsePortName", "0"}});
    ok = ok && charger("EV-1", 2) && charger("EV-2", 0) && put(db, "EvseSequenceResult", evRes);
    return ok;
}

} // namespace itemsfixture
