/*
 * Runs the delete methods of DatabaseHandle against real SQLite files and checks which rows
 * survive. Each test gets its own copy of a prepared database, fills it with plain SQL, calls a
 * delete and compares the keys left in the deleted table and in the tables related to it. The rows
 * are chosen so that a delete that removes too much and one that removes too little both change a
 * compared list. One test checks only the generated SQL text, and the last one a delete that
 * fails.
 */
#include "database/DatabaseHandle.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"

#include <QFile>
#include <QtTest>

namespace {

// Values for the insertedBy, insertedDateTime and dirty columns that end the rows using it.
// QString::arg replaces every %1 in the text, so a single arg(kRev) fills in a whole batch of
// inserts.
const QString kRev = QStringLiteral("'u', '2024-01-01 00:00:00.000', 0");

// Keeps only the first value of each row, as text, so callers select a single column and compare
// with strings such as "5". Where several rows are expected, the query needs an ORDER BY for the
// list comparison to be stable.
QStringList keys(DatabaseHandle& db, const QString& sql)
{
    KeyValueArray rows;
    db.querySqlite3(sql, &rows);
    QStringList out;
    for (const KeyValues& r : rows)
        out.append(r.first());
    return out;
}

} // namespace

class TestHardDeletes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Only the schema: the built-in rows are not part of these cases.
        QVERIFY(databases.prepare([](DatabaseHandle& db) {
            return db.querySqlite3(QStringLiteral("DELETE FROM TestSetup; DELETE FROM Sequence;"), nullptr).errorCode == 0;
        }));
    }
    // Qt Test calls this before each test function. The fresh copy lets tests reuse keys such as
    // 10, 20 and 200 without seeing each other's rows.
    void init()
    {
        path = databases.nextCopy();
        QVERIFY(!path.isEmpty());
        db.reset(new DatabaseHandle(path));
    }
    void cleanup() { db.reset(); }

    void builderTexts()
    {
        // The key is bound to the placeholder and not written into the text. It is passed as
        // qint64 so that the QVariant compared below holds the same type.
        const SqlStatement d = DatabaseHandle::genDeleteQuery(QStringLiteral("Sequence"), QStringLiteral("recordKey"),
                                                              qint64(-1));
        QCOMPARE(d.sql, QStringLiteral("DELETE FROM \"Sequence\" WHERE \"recordKey\" IN ( SELECT \"recordKey\" FROM "
                                       "\"Sequence\" WHERE \"recordKey\" = ? );"));
        QCOMPARE(d.params, QVector<QVariant>{qint64(-1)});
        // Columns and tables pair up by index: siteKey with MeterStation, siteKey with
        // EvseCharger. The third table has no column to pair with, so it adds no SELECT to the
        // UNION.
        const SqlStatement o = DatabaseHandle::genDeleteOrphansQuery(
            QStringLiteral("Site"), QStringLiteral("recordKey"), {QStringLiteral("siteKey"), QStringLiteral("siteKey")},
            {QStringLiteral("MeterStation"), QStringLiteral("EvseCharger"), QStringLiteral("unused")});
        QCOMPARE(o.sql, QStringLiteral("DELETE FROM \"Site\" WHERE \"recordKey\" NOT IN (\r\n\tSELECT \"siteKey\" FROM "
                                       "\"MeterStation\"\r\n\tUNION\r\n\tSELECT \"siteKey\" FROM \"EvseCharger\"\r\n);\r\n"));
    }

    void deleteSequenceWithNegativeKey()
    {
        // Sequence -1 owns tests -10 and -11; sequence 5 owns 50, which refers to WfgSetup 9, and
        // 51, which refers to none. WfgSetup 8 has no referrer from the start.
        QCOMPARE(db->querySqlite3(QStringLiteral(
                                      "INSERT INTO Sequence(recordKey, sequenceName, deviceType, service, insertedBy,"
                                      " insertedDateTime, dirty) VALUES(-1, 's', 'W7180', 'AC', %1), (5, 't', 'W7180', 'AC', %1);"
                                      "INSERT INTO TestSetup(recordKey, sequenceKey, testType, wfgSetupKey, insertedBy,"
                                      " insertedDateTime, dirty) VALUES(-10, -1, 'x', NULL, %1), (-11, -1, 'x', NULL, %1),"
                                      " (50, 5, 'x', 9, %1), (51, 5, 'x', NULL, %1);"
                                      "INSERT INTO WfgSetup(recordKey, insertedBy, insertedDateTime, dirty) VALUES(9, %1),"
                                      " (8, %1);")
                                      .arg(kRev),
                                  nullptr)
                     .errorCode,
                 0);
        // A negative key is deleted like any other, together with its tests. The remaining tests
        // refer to 9 and NULL, and in SQL "8 NOT IN (9, NULL)" is NULL, not true, so row 8 is not
        // deleted yet.
        QCOMPARE(db->deleteSequence(-1), ErrorCodeString());
        QCOMPARE(keys(*db, "SELECT recordKey FROM Sequence"), QStringList{"5"});
        QCOMPARE(keys(*db, "SELECT recordKey FROM TestSetup ORDER BY recordKey"), (QStringList{"50", "51"}));
        // A NULL among the referring keys keeps every WfgSetup.
        QCOMPARE(keys(*db, "SELECT recordKey FROM WfgSetup ORDER BY recordKey"), (QStringList{"8", "9"}));
        // With test 51 gone the referring keys are just 9, so 8 now counts as an orphan. The next
        // call matches no sequence, yet it reports no error and still clears the orphan.
        db->querySqlite3(QStringLiteral("DELETE FROM TestSetup WHERE recordKey = 51"), nullptr);
        QCOMPARE(db->deleteSequence(12345), ErrorCodeString());
        QCOMPARE(keys(*db, "SELECT recordKey FROM WfgSetup"), QStringList{"9"});
    }

    void deleteMeterStationTakesOnlyItsOwnParts()
    {
        // Station 100 alone uses site 1, meter 10, Ct 20 and Vt 30, and shares Ct 21 with station
        // 101. Site 3, meter 12, Ct 22 and Vt 31 belong to no station. The unused Ct and Vt slots
        // hold both 0 and NULL, and charger 200 has a NULL site.
        const QString sql = QStringLiteral(
            "INSERT INTO Site(recordKey, siteName, insertedBy, insertedDateTime, dirty) VALUES"
            " (1, 'own site', %1), (2, 'shared site', %1), (3, 'lonely site', %1);"
            "INSERT INTO Meter(recordKey, meterSerial, meterForm, meterBase, meterKh, meterKt, meterClass, meterTA,"
            " meterAccuracyClass, insertedBy, insertedDateTime, dirty) VALUES"
            " (10, 'own', 9, 'S', 1, 1, 20, 2.5, 1, %1), (11, 'other', 9, 'S', 1, 1, 20, 2.5, 1, %1),"
            " (12, 'tested alone', 9, 'S', 1, 1, 20, 2.5, 1, %1);"
            "INSERT INTO Ct(recordKey, ctSerial, ctDefaultRatioIndex, insertedBy, insertedDateTime, dirty) VALUES"
            " (20, 'own A', 0, %1), (21, 'shared', 0, %1), (22, 'bench', 0, %1);"
            "INSERT INTO CtRatio VALUES (20, 0, 1, 1, 'a', 'b', 'c', 'd', 1, 1), (21, 0, 1, 1, 'a', 'b', 'c', 'd', 1, 1),"
            " (22, 0, 1, 1, 'a', 'b', 'c', 'd', 1, 1);"
            "INSERT INTO Vt(recordKey, vtSerial, vtDefaultRatioIndex, insertedBy, insertedDateTime, dirty) VALUES"
            " (30, 'own vt', 0, %1), (31, 'spare vt', 0, %1);"
            "INSERT INTO VtRatio VALUES (30, 0, 1, 1, 'a', 'b'), (31, 0, 1, 1, 'a', 'b');"
            "INSERT INTO MeterStation(recordKey, meterStationId, siteKey, siteName, meterKey, meterSerial, ctKeyA,"
            " ctSerialA, ctKeyB, ctKeyC, vtKeyA, vtKeyB, vtKeyC, stationService, insertedBy, insertedDateTime, dirty)"
            " VALUES (100, 'deleted', 1, 'own site', 10, 'own', 20, 'own A', 21, 0, 30, NULL, 0, 's', %1),"
            " (101, 'kept', 2, 'shared site', 11, 'other', 21, 'shared', 0, 0, 0, 0, 0, 's', %1);"
            "INSERT INTO EvseCharger(recordKey, chargerSerial, chargerGfciRating, siteKey, insertedBy, insertedDateTime,"
            " dirty) VALUES (200, 'c', 0.02, NULL, %1);");
        QCOMPARE(db->querySqlite3(sql.arg(kRev), nullptr).errorCode, 0);
        // Parts that no station ever used must survive, so this is no general sweep for orphans:
        // only what station 100 referred to may go, and of that Ct 21 stays because station 101
        // still uses it. The NULL keys do not keep site 1 or Vt 30 alive.
        QCOMPARE(db->deleteMeterStation(100), ErrorCodeString());
        QCOMPARE(keys(*db, "SELECT recordKey FROM MeterStation"), QStringList{"101"});
        QCOMPARE(keys(*db, "SELECT recordKey FROM Site ORDER BY 1"), (QStringList{"2", "3"}));
        QCOMPARE(keys(*db, "SELECT recordKey FROM Meter ORDER BY 1"), (QStringList{"11", "12"}));
        QCOMPARE(keys(*db, "SELECT recordKey FROM Ct ORDER BY 1"), (QStringList{"21", "22"}));
        QCOMPARE(keys(*db, "SELECT ctKey FROM CtRatio ORDER BY 1"), (QStringList{"21", "22"}));
        QCOMPARE(keys(*db, "SELECT recordKey FROM Vt"), QStringList{"31"});
        QCOMPARE(keys(*db, "SELECT vtKey FROM VtRatio"), QStringList{"31"});

        // A station sharing its site with a charger leaves the site.
        db->querySqlite3(QStringLiteral("UPDATE EvseCharger SET siteKey = 2"), nullptr);
        // Ct 21 lost its other user with station 100, so this time it goes along with meter 11.
        QCOMPARE(db->deleteMeterStation(101), ErrorCodeString());
        QCOMPARE(keys(*db, "SELECT recordKey FROM Site ORDER BY 1"), (QStringList{"2", "3"}));
        QCOMPARE(keys(*db, "SELECT recordKey FROM Ct ORDER BY 1"), QStringList{"22"});
        QCOMPARE(keys(*db, "SELECT recordKey FROM Meter"), QStringList{"12"});
    }

    void deleteEvseChargerAndPorts()
    {
        // Port 999 names a charger that does not exist, and site 2 is used by nobody.
        const QString sql = QStringLiteral(
            "INSERT INTO Site(recordKey, siteName, insertedBy, insertedDateTime, dirty) VALUES"
            " (1, 'own', %1), (2, 'lonely', %1);"
            "INSERT INTO EvseCharger(recordKey, chargerSerial, chargerGfciRating, siteKey, insertedBy, insertedDateTime,"
            " dirty) VALUES (200, 'c', 0.02, 1, %1), (201, 'd', 0.02, NULL, %1);"
            "INSERT INTO EvsePort VALUES (200, 0, 'p', 't'), (201, 0, 'p', 't'), (999, 0, 'orphan', 't');");
        QCOMPARE(db->querySqlite3(sql.arg(kRev), nullptr).errorCode, 0);
        // Sites and ports are treated differently. Site 2 stays because charger 200 never referred
        // to it, while port 999 goes with port 200 because ports without a charger are swept.
        QCOMPARE(db->deleteEvseCharger(200), ErrorCodeString());
        QCOMPARE(keys(*db, "SELECT recordKey FROM EvseCharger"), QStringList{"201"});
        QCOMPARE(keys(*db, "SELECT recordKey FROM Site"), QStringList{"2"});
        QCOMPARE(keys(*db, "SELECT evseChargerKey FROM EvsePort"), QStringList{"201"});
    }

    void simpleDeletes()
    {
        const QString sql = QStringLiteral(
            "INSERT INTO Ct(recordKey, ctSerial, ctDefaultRatioIndex, insertedBy, insertedDateTime, dirty) VALUES"
            " (20, 'a', 0, %1);"
            "INSERT INTO CtRatio VALUES (20, 0, 1, 1, 'a', 'b', 'c', 'd', 1, 1), (77, 0, 1, 1, 'a', 'b', 'c', 'd', 1, 1);"
            "INSERT INTO Tag VALUES (1, 'tag', %1);"
            "INSERT INTO ItemTag VALUES (2, 'tag', 'Meter', 'm1', %1);"
            "INSERT INTO CompanyVehicleLibrary VALUES (5, 'v', 2020, 'make', 'model', '', %1),"
            " (5, 'w', 2021, 'make', 'model', '', %1), (6, 'x', 2022, 'make', 'model', '', %1);");
        QCOMPARE(db->querySqlite3(sql.arg(kRev), nullptr).errorCode, 0);
        // The key is not there, yet the orphaned ratio goes.
        QCOMPARE(db->deleteCt(1234), ErrorCodeString());
        QCOMPARE(keys(*db, "SELECT ctKey FROM CtRatio"), QStringList{"20"});
        QCOMPARE(db->deleteCt(20), ErrorCodeString());
        QCOMPARE(keys(*db, "SELECT ctKey FROM CtRatio"), QStringList());
        // ItemTag row 2 carries the same tag text as the deleted Tag, and it stays.
        QCOMPARE(db->deleteTag(1), ErrorCodeString());
        QCOMPARE(keys(*db, "SELECT recordKey FROM ItemTag"), QStringList{"2"});
        // Two vehicles share key 5 and one call removes both, so the check compares VINs instead
        // of keys.
        QCOMPARE(db->deleteCompanyVehicleLibrary(5), ErrorCodeString());
        QCOMPARE(keys(*db, "SELECT vehicleVin FROM CompanyVehicleLibrary"), QStringList{"x"});
    }

    void failureIsReturnedAndChangesNothing()
    {
        QCOMPARE(db->querySqlite3(QStringLiteral("INSERT INTO Meter(recordKey, meterSerial, meterForm, meterBase, meterKh,"
                                                 " meterKt, meterClass, meterTA, meterAccuracyClass, insertedBy,"
                                                 " insertedDateTime, dirty) VALUES (10, 'm', 9, 'S', 1, 1, 20, 2.5, 1, %1)")
                                      .arg(kRev),
                                  nullptr)
                     .errorCode,
                 0);
        // Ends this handle's use of the file before a second one opens it.
        db->close();
        DatabaseHandle ro(path, true);
        // Expected messages must be registered before the call that logs them. Qt Test also fails
        // the function if one never arrives, so both warnings are required, the second naming the
        // failing method.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("DB_ERR: 1008")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("deleteMeter\\(int64_t\\) 1008")));
        QCOMPARE(ro.deleteMeter(10).errorCode, 1008);
        // The read goes through the handle closed above, so it also relies on a query working
        // after close().
        QCOMPARE(keys(*db, "SELECT recordKey FROM Meter"), QStringList{"10"});
    }

private:
    // Declared before db, so the open handle is destroyed first, as members go in reverse order.
    TemplateDatabaseCopies databases;
    // Kept beyond init() because the failure test opens a second handle on the same file.
    QString path;
    std::unique_ptr<DatabaseHandle> db;
};

KELM_TEST_GUILESS_MAIN(TestHardDeletes)
#include "tst_harddeletes.moc"
