/*
 * Tests the indexes that createLocalIndexes adds to a database: that the bare schema lacks them,
 * that adding them again changes nothing, and that searches and import lookups use them. The tests
 * insert no rows; they ask SQLite for its query plan and look for the index names in that text.
 * Each test has its own file in one temporary directory, but the data rows of one test share a
 * file, so their setup also runs on a database that is already complete.
 */
#include "database/DatabaseHandle.h"
#include "database/DatabaseHandleInternal.h"
#include "support/QueryPlan.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Indexes that SQLite makes itself for UNIQUE or PRIMARY KEY constraints have a NULL sql and are
// left out, so only those made by a CREATE INDEX statement are listed. Sorting by name lets two
// lists be compared directly.
QStringList indexNames(DatabaseHandle& db)
{
    KeyValueArray rows;
    db.querySqlite3(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name"),
                    &rows);
    QStringList names;
    for (const KeyValues& row : rows)
        names << row.value(QStringLiteral("name"));
    return names;
}

} // namespace

class TestLocalIndexes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // The schema alone, as a copy bound for an instrument gets it, has none.
    void schemaHasNone()
    {
        DatabaseHandle db(dir.filePath(QStringLiteral("copy.db")));
        QCOMPARE(db.initDatabase().errorCode, 0);
        QCOMPARE(indexNames(db), QStringList());
    }

    void linkAndIdentityColumns()
    {
        DatabaseHandle db(dir.filePath(QStringLiteral("kelm.db")));
        QCOMPARE(db.initDatabase().errorCode, 0);
        QCOMPARE(db.createLocalIndexes().errorCode, 0);
        const QStringList names = indexNames(db);
        for (const QString& name : names)
            QVERIFY2(name.startsWith(DatabaseHandle::localIndexPrefix()), qPrintable(name));
        // A name is the prefix, then the table, then the column, so kelm_idx_CtRatio_ctKey is the
        // index on ctKey of CtRatio. The plan checks below build their expected names by the same
        // rule, so a change to it must be made there as well.
        for (const char* expected : {"kelm_idx_MeterSequenceResult_meterKey", "kelm_idx_MeterTestResult_meterSequenceResultKey",
                                     "kelm_idx_Meter_meterSerial", "kelm_idx_Meter_meterUtilitySerial",
                                     "kelm_idx_Meter_meterComSerial", "kelm_idx_MeterStation_meterStationId",
                                     "kelm_idx_CtRatio_ctKey", "kelm_idx_Sequence_deviceType"})
            QVERIFY2(names.contains(QLatin1String(expected)), expected);
        QVERIFY(!names.contains(QStringLiteral("kelm_idx_Meter_recordKey")));

        // At every start again: nothing changes, nothing fails.
        QCOMPARE(db.createLocalIndexes().errorCode, 0);
        QCOMPARE(indexNames(db), names);
        // Setting up the schema must also succeed on a file that already holds the indexes.
        QCOMPARE(db.initDatabase().errorCode, 0);

        KeyValueArray plan;
        // EXPLAIN QUERY PLAN describes the statement without running it, so no row with key 7 is
        // needed.
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM MeterSequenceResult "
                                                             "WHERE meterKey = ?"),
                                              {qint64(7)}),
                                 &plan)
                     .errorCode,
                 0);
        QVERIFY(!plan.isEmpty());
        // The detail column holds the readable text of a plan step; the first step must name the
        // index on the link column.
        QVERIFY2(plan.first().value(QStringLiteral("detail")).contains(QLatin1String("kelm_idx_MeterSequenceResult_meterKey")),
                 qPrintable(plan.first().value(QStringLiteral("detail"))));
    }

    // The current results of one item are found through the indexes, not by
    // reading every result: the search stays as quick at a million results.
    void latestResultsOfAnItemSearchTheIndexes_data()
    {
        // The serial column is named as the results table has it, which can differ from the item's
        // own table: evseChargerSerial here, chargerSerial in EvseCharger.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("serialColumn");
        QTest::newRow("meters") << "MeterSequenceResult" << "meterSerial";
        QTest::newRow("cts") << "CtSequenceResult" << "ctSerial";
        QTest::newRow("vts") << "VtSequenceResult" << "vtSerial";
        QTest::newRow("evse chargers") << "EvseSequenceResult" << "evseChargerSerial";
        QTest::newRow("meter sites") << "MeterStationSequenceResult" << "meterStationId";
    }
    void latestResultsOfAnItemSearchTheIndexes()
    {
        QFETCH(QString, table);
        QFETCH(QString, serialColumn);
        // The first data row creates this file; the later ones find schema and indexes there, so
        // both calls below must succeed when repeated.
        DatabaseHandle db(dir.filePath(QStringLiteral("plans.db")));
        QCOMPARE(db.initDatabase().errorCode, 0);
        QCOMPARE(db.createLocalIndexes().errorCode, 0);
        const SqlStatement search =
            dbhandle_detail::latestSearch(table, QStringLiteral("sequenceResultId"),
                                          dbhandle_detail::equals(serialColumn, QStringLiteral("M-1")),
                                          {dbhandle_detail::kAll}, dbhandle_detail::kInserted, QStringLiteral("DESC"));
        ErrorCodeString planned;
        const QStringList details = QueryPlan::of(db, search, &planned);
        // Checked before the details, so that a statement that cannot be planned shows up as an
        // error and not as a missing index.
        QCOMPARE(planned.errorCode, 0);
        // Both looked up: the item's results by its serial, then their
        // revisions by the result's identity.
        const QString shown = details.join(QLatin1Char('\n'));
        for (const QString& column : {serialColumn, QStringLiteral("sequenceResultId")}) {
            // For meters the first text is "SEARCH MeterSequenceResult USING INDEX
            // kelm_idx_MeterSequenceResult_meterSerial (meterSerial=?)". SCAN in place of SEARCH
            // would mean every row is read, and "=?" asks for a lookup by equality. Any plan line
            // containing the text will do.
            const QString lookup = QStringLiteral("SEARCH %1 USING INDEX kelm_idx_%1_%2 (%2=?)").arg(table, column);
            QVERIFY2(!details.filter(lookup).isEmpty(), qPrintable(lookup + QStringLiteral(" in\n") + shown));
        }
    }

    // What an import asks of each identity of its file is looked up in the
    // indexes, never read from every stored row: its cost follows the file.
    void importLookupsSearchTheIndexes_data()
    {
        // idColumn identifies an item across its revisions, while column holds the values looked
        // for. They differ only for meters at meter sites, where stations are found by the serial
        // of their meter.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("idColumn");
        QTest::addColumn<QString>("column");
        QTest::newRow("meters") << "Meter" << "meterSerial" << "meterSerial";
        QTest::newRow("meters at meter sites") << "MeterStation" << "meterStationId" << "meterSerial";
        QTest::newRow("meter sites") << "MeterStation" << "meterStationId" << "meterStationId";
        QTest::newRow("sites") << "Site" << "siteName" << "siteName";
        QTest::newRow("cts") << "Ct" << "ctSerial" << "ctSerial";
        QTest::newRow("vts") << "Vt" << "vtSerial" << "vtSerial";
        QTest::newRow("evse chargers") << "EvseCharger" << "chargerSerial" << "chargerSerial";
        QTest::newRow("location codes") << "LocationCodeLibrary" << "locationCode" << "locationCode";
    }
    void importLookupsSearchTheIndexes()
    {
        QFETCH(QString, table);
        QFETCH(QString, idColumn);
        QFETCH(QString, column);
        DatabaseHandle db(dir.filePath(QStringLiteral("imports.db")));
        QCOMPARE(db.initDatabase().errorCode, 0);
        QCOMPARE(db.createLocalIndexes().errorCode, 0);
        // The column name is written into the SQL, quoted, because a name cannot be bound; the two
        // values are bound.
        const SqlStatement among(QStringLiteral("\"%1\" IN (?, ?)").arg(column),
                                 {QStringLiteral("A-1"), QStringLiteral("A-2")});
        const SqlStatement search =
            dbhandle_detail::latestSearch(table, idColumn, among, {column}, column, QStringLiteral("ASC"));
        ErrorCodeString planned;
        const QStringList details = QueryPlan::of(db, search, &planned);
        QCOMPARE(planned.errorCode, 0);
        // Both looked up: the items holding the values, then their revisions.
        const QString shown = details.join(QLatin1Char('\n'));
        // Where both names are the same, both passes look for the same text, and one matching plan
        // line satisfies them.
        for (const QString& looked : {column, idColumn}) {
            // The text stops after the column name, so unlike the check on results it accepts
            // whatever condition the plan shows on that column.
            const QString lookup = QStringLiteral("SEARCH %1 USING INDEX kelm_idx_%1_%2 (%2").arg(table, looked);
            QVERIFY2(!details.filter(lookup).isEmpty(), qPrintable(lookup + QStringLiteral(" in\n") + shown));
        }
    }

private:
    // The directory and the databases in it are removed when the test object is destroyed.
    QTemporaryDir dir;
};

KELM_TEST_GUILESS_MAIN(TestLocalIndexes)
#include "tst_localindexes.moc"
