/*
 * Builds benchmark databases in two stages: DatabaseHandle creates the schema and local indexes,
 * then a plain SQLite connection runs one SQL script against them. fillResults and fillMeters only
 * write that script, putting their sizes into its markers, and hand it to fillBySql. The rows come
 * from recursive counters, with keys, serials and times worked out from the row number, so the
 * same sizes give the same rows. Tables are linked through fixed key offsets, so an offset changed
 * in one INSERT must change wherever it is used.
 */
#include "ResultsFill.h"

#include "database/DatabaseHandle.h"

#include <sqlite3.h>

#include <cstdio>

// Runs all statements of the script in turn and stops at the first that fails. A failure after
// BEGIN leaves the transaction open, and closing the connection then rolls it back, so no part of
// the rows stays.
static bool exec(sqlite3* db, const QByteArray& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    // SQLite can fail without giving a message, hence the test for null; freeing a null message
    // does nothing.
    if (rc != SQLITE_OK)
        std::printf("fill failed: %s\n", error ? error : "");
    sqlite3_free(error);
    return rc == SQLITE_OK;
}

// Rows straight into the schema: meters and their results, sites, meter
// sites and their results; every tenth result also has an earlier revision.
bool fillBySql(const QString& path, const QByteArray& sql)
{
    {
        // The block ends the handle's life before SQLite opens the same file below. The indexes
        // are tried only after the schema reported 0.
        DatabaseHandle db(path);
        if (db.initDatabase().errorCode != 0 || db.createLocalIndexes().errorCode != 0)
            return false;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // The result is held until after the close, so a failed script closes its connection too.
    const bool ok = exec(db, sql);
    sqlite3_close(db);
    return ok;
}

// With meterResults 1000 there are 100 meters, and result i belongs to meter i % 100, ten each.
// Results whose key divides by ten get a second row: the same sequenceResultId, the key plus
// 50000000, inserted a minute earlier. Result 10 starts at 00:30, ends at 00:35 and is inserted at
// 00:36, its earlier revision at 00:35. Site result i names meter result i, so these links resolve
// only while siteResults is no larger than meterResults.
bool fillResults(const QString& path, int meterResults, int siteResults)
{
    // At least one, since i % 0 is NULL in SQLite and would leave the results without a meter; 5
    // results give 5 / 10 = 0, raised to 1.
    const int meters = qMax(1, meterResults / 10);
    const int stations = qMax(1, siteResults / 10);
    // Each arg call fills the lowest marker left, so the calls keep the order %1 to %4. In "i % 3
    // <> 0" the space matters: "%3" would be replaced by the number of stations. ANALYZE follows
    // COMMIT so that later connections plan with statistics of the full tables.
    const QByteArray sql = QStringLiteral(R"(
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1)
INSERT INTO "Meter" ("recordKey", "meterSerial", "meterForm", "meterBase", "meterKh", "meterKt", "meterClass",
    "meterTA", "meterAccuracyClass", "insertedBy", "insertedDateTime", "dirty")
SELECT 1000000 + i, printf('M-%07d', i), 9, 'S', 1.8, 1.8, 20, 2.5, 0.2, 'Ann', '2020-01-01 00:00:00.000', 0 FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %2)
INSERT INTO "MeterSequenceResult" ("recordKey", "sequenceResultId", "meterKey", "meterSerial", "service",
    "sequenceName", "socketSerial", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName",
    "startTime", "endTime", "tolerance", "averageError", "passed", "insertedBy", "insertedDateTime", "dirty")
SELECT 10000000 + i, printf('{r-%d}', i), 1000000 + i % %1, printf('M-%07d', i % %1), '4-Wire, Wye', 'Standard',
    'SK-1', printf('V-%d', i % 50), 'Vorel 3', '1.0.0r', '2020-06-01 00:00:00.000', 'Ann', strftime('%Y-%m-%d %H:%M:%f', '2016-01-01', printf('+%d minutes', i * 3)),
    strftime('%Y-%m-%d %H:%M:%f', '2016-01-01', printf('+%d minutes', i * 3 + 5)), 0.5, (i % 100) / 100.0,
    i % 3 <> 0, 'Ann', strftime('%Y-%m-%d %H:%M:%f', '2016-01-01', printf('+%d minutes', i * 3 + 6)), 0 FROM n;
INSERT INTO "MeterSequenceResult" ("recordKey", "sequenceResultId", "meterKey", "meterSerial", "service",
    "sequenceName", "socketSerial", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName",
    "startTime", "endTime", "tolerance", "averageError", "passed", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey" + 50000000, "sequenceResultId", "meterKey", "meterSerial", "service", "sequenceName",
    "socketSerial", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName", "startTime", "endTime", "tolerance", "averageError", "passed", "insertedBy",
    strftime('%Y-%m-%d %H:%M:%f', "insertedDateTime", '-1 minutes'), 0
FROM "MeterSequenceResult" WHERE "recordKey" % 10 = 0;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %3)
INSERT INTO "Site" ("recordKey", "siteName", "siteAddress", "siteCity", "siteLocationCode", "insertedBy",
    "insertedDateTime", "dirty")
SELECT 3000000 + i, printf('Site %05d', i), printf('%d Elm Road', i), 'Springfield', printf('LC-%d', i), 'Ann',
    '2020-01-01 00:00:00.000', 0 FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %3)
INSERT INTO "MeterStation" ("recordKey", "meterStationId", "siteKey", "siteName", "meterKey", "meterSerial",
    "ctKeyA", "ctSerialA", "stationService", "insertedBy", "insertedDateTime", "dirty")
SELECT 4000000 + i, printf('ST-%05d', i), 3000000 + i, printf('Site %05d', i), 1000000 + i % %1,
    printf('M-%07d', i % %1), 0, '', '4-Wire, Wye', 'Ann',
    '2020-01-01 00:00:00.000', 0 FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %4)
INSERT INTO "MeterStationSequenceResult" ("recordKey", "sequenceResultId", "meterStationKey", "meterStationId",
    "meterSequenceResultKey", "service", "sequenceName", "deviceSerial", "deviceModel", "deviceSoftwareRev",
    "deviceCalDate", "userName", "startTime", "endTime", "insertedBy", "insertedDateTime", "dirty")
SELECT 20000000 + i, printf('{s-%d}', i), 4000000 + i % %3, printf('ST-%05d', i % %3), 10000000 + i, '4-Wire, Wye',
    'Site visit', 'T-1', 'CAT. 7281', '1.0.0r', '2020-06-01 00:00:00.000', 'Ann', strftime('%Y-%m-%d %H:%M:%f', '2001-01-01', printf('+%d minutes', i * 60)),
    strftime('%Y-%m-%d %H:%M:%f', '2001-01-01', printf('+%d minutes', i * 60 + 30)), 'Ann',
    strftime('%Y-%m-%d %H:%M:%f', '2001-01-01', printf('+%d minutes', i * 60 + 31)), 0 FROM n;
COMMIT;
ANALYZE;
)")
                                .arg(meters)
                                .arg(meterResults)
                                .arg(stations)
                                .arg(siteResults)
                                .toUtf8();
    return fillBySql(path, sql);
}

// Serials are unique, while models repeat every 40 meters: 100 meters give models 0 to 19 three
// meters each and models 20 to 39 two. The counter's first row comes before its limit is tested,
// so a count of 0 still makes one meter.
bool fillMeters(const QString& path, int meters)
{
    const QByteArray sql = QStringLiteral(R"(
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1)
INSERT INTO "Meter" ("recordKey", "meterSerial", "meterForm", "meterBase", "meterKh", "meterKt", "meterClass",
    "meterTA", "meterAccuracyClass", "meterModel", "meterManufacturer", "insertedBy", "insertedDateTime", "dirty")
SELECT 1000000 + i, printf('M-%07d', i), 9, 'S', 1.8, 1.8, 20, 2.5, 0.2, printf('Model %d', i % 40), 'Maker', 'Ann',
    '2020-01-01 00:00:00.000', 0 FROM n;
COMMIT;
ANALYZE;
)")
                                .arg(meters)
                                .toUtf8();
    return fillBySql(path, sql);
}
