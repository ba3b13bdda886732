#include "database/DatabaseHandle.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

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
        for (const char* expected : {"kelm_idx_MeterSequenceResult_meterKey", "kelm_idx_MeterTestResult_meterSequenceResultKey",
                                     "kelm_idx_Meter_meterSerial", "kelm_idx_Meter_meterUtilitySerial",
                                     "kelm_idx_Meter_meterComSerial", "kelm_idx_MeterStation_meterStationId",
                                     "kelm_idx_CtRatio_ctKey", "kelm_idx_Sequence_deviceType"})
            QVERIFY2(names.contains(QLatin1String(expected)), expected);
        QVERIFY(!names.contains(QStringLiteral("kelm_idx_Meter_recordKey")));

        // At every start again: nothing changes, nothing fails.
        QCOMPARE(db.createLocalIndexes().errorCode, 0);
        QCOMPARE(indexNames(db), names);
        QCOMPARE(db.initDatabase().errorCode, 0);

        KeyValueArray plan;
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM MeterSequenceResult "
                                                             "WHERE meterKey = ?"),
                                              {qint64(7)}),
                                 &plan)
                     .errorCode,
                 0);
        QVERIFY(!plan.isEmpty());
        QVERIFY2(plan.first().value(QStringLiteral("detail")).contains(QLatin1String("kelm_idx_MeterSequenceResult_meterKey")),
                 qPrintable(plan.first().value(QStringLiteral("detail"))));
    }

private:
    QTemporaryDir dir;
};

KELM_TEST_GUILESS_MAIN(TestLocalIndexes)
#include "tst_localindexes.moc"
