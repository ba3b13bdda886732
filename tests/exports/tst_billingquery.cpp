/*
 * Fills one database with three meters and checks what the default billing query returns for them,
 * and how BillingQuery::withSerials puts the serials into a statement. initTestCase writes the
 * data once, and the tests only read it through run(), so their order doesn't matter. Expected
 * values such as 1234.5 and 100.25 follow from the results saved there.
 */
#include "database/DatabaseHandle.h"
#include "exports/BillingQuery.h"
#include "support/TestMain.h"
#include "support/sync/SyncFixtures.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Copies the first result of r and changes what the query looks at, so r.results must not be
// empty. The age is counted from the time r was inserted, which lets a caller decide which of
// several results is the newest.
MeterTestResult test(const MeterSequenceResult& r, TestSetup::TestType type, const QString& target,
                     int secondsAfter, const QString& error = QString())
{
    MeterTestResult t = r.results.first();
    t.recordKey = DatabaseHandle::generateRecordKey();
    t.testType = type;
    t.wfgTargetName = target;
    t.tag = target;
    t.testError = error;
    t.insertedDateTime = r.insertedDateTime.addSecs(secondsAfter);
    return t;
}

} // namespace

class TestBillingQuery : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString path;
    // When M1 was tested.
    QDateTime tested;

    // Both saves run even if the first fails, so the warning shows both outcomes.
    bool save(DatabaseHandle& db, const Meter& meter, const MeterSequenceResult& result)
    {
        const ErrorCodeString m = db.saveMeters({meter});
        const ErrorCodeString r = db.saveMeterSequenceResult({result});
        if (m.errorCode != 0 || r.errorCode != 0)
            qWarning().noquote() << m.toString() << r.toString();
        return m.errorCode == 0 && r.errorCode == 0;
    }

    // Passes the serials as bound parameters beside the SQL text. On an error the rows may simply
    // be empty, so a test that expects none should ask for the error as well.
    KeyValueArray run(const QStringList& serials, ErrorCodeString* error = nullptr)
    {
        DatabaseHandle db(path, true);
        const SqlStatement s = BillingQuery::withSerials(BillingQuery::defaultQuery(), serials);
        KeyValueArray rows;
        const ErrorCodeString e = db.queryUserSql(s.sql, s.params, &rows);
        if (error)
            *error = e;
        return rows;
    }

private slots:
    void initTestCase()
    {
        path = dir.filePath(QStringLiteral("kelm.db"));
        DatabaseHandle db(path);
        QCOMPARE(db.initDatabase().errorCode, 0);
        // One minute back, so that a test ending 45 seconds later is still 15 seconds in the past
        // and M1 doesn't count as a future result.
        const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(-60);
        tested = now;

        // M1: readings (the newest one failed), a full-load accuracy of
        // 0.25 % and an older, replaced one.
        Meter m1 = SyncFixtures::meter(QStringLiteral("M1"), 0);
        MeterSequenceResult r1 = SyncFixtures::result(m1, 1);
        r1.startTime = now;
        r1.endTime = now.addSecs(45);
        r1.userName = QStringLiteral("JD");
        MeterTestResult oldRead = test(r1, TestSetup::MeterReadings, QStringLiteral("FL"), 10);
        oldRead.kWhrForward = 1234.5;
        MeterTestResult newRead = test(r1, TestSetup::MeterReadings, QStringLiteral("FL"), 20, QStringLiteral("bad"));
        newRead.kWhrForward = 9999;
        MeterTestResult fl = test(r1, TestSetup::MeterAccuracy, QStringLiteral("FL"), 30);
        fl.percentError = 0.25;
        MeterTestResult oldFl = test(r1, TestSetup::MeterAccuracy, QStringLiteral("FL"), 5);
        oldFl.percentError = 3;
        // Assigned only after all four are built, because test() copies from the result the
        // fixture put there. The order is mixed on purpose of the check: age comes from the times,
        // 5 to 30 seconds, not from the position.
        r1.results = {oldRead, newRead, fl, oldFl};
        QVERIFY(save(db, m1, r1));

        // M2: the newest result starts after today: no row, though an
        // older one exists.
        Meter m2 = SyncFixtures::meter(QStringLiteral("M2"), 0);
        MeterSequenceResult older = SyncFixtures::result(m2, 2);
        older.startTime = now.addDays(-3);
        older.endTime = older.startTime.addSecs(45);
        MeterSequenceResult future = SyncFixtures::result(m2, 3);
        future.startTime = now.addDays(2);
        future.endTime = future.startTime.addSecs(45);
        QVERIFY(save(db, m2, older));
        // Saves the result alone, as the meter was stored with the older one.
        QVERIFY(db.saveMeterSequenceResult({future}).errorCode == 0);

        // A serial with a quote matches itself only.
        Meter m3 = SyncFixtures::meter(QStringLiteral("O'B-1"), 0);
        MeterSequenceResult r3 = SyncFixtures::result(m3, 4);
        r3.startTime = now.addDays(-1);
        r3.endTime = r3.startTime.addSecs(45);
        QVERIFY(save(db, m3, r3));
    }

    void rowsOfTheSelectedMeters()
    {
        ErrorCodeString error;
        const KeyValueArray rows = run({QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("O'B-1")}, &error);
        QCOMPARE(error.errorCode, 0);
        // Three serials but two rows: M2 drops out because of its future result.
        QCOMPARE(rows.size(), 2);
        // The order of the rows isn't fixed by the test, so M1 is looked up by its number.
        const KeyValues m1 = rows.at(0).value(QStringLiteral("Meter Number")) == QStringLiteral("M1") ? rows.at(0)
                                                                                                    : rows.at(1);
        QCOMPARE(m1.value(QStringLiteral("Type Serv Group")), QStringLiteral("ELEC"));
        // The failed reading of 9999 is newer but skipped, so the older 1234.5 serves as both
        // found and left.
        QCOMPARE(m1.value(QStringLiteral("KWH Reading Found")), QStringLiteral("1234.5"));
        QCOMPARE(m1.value(QStringLiteral("KWH Reading Left")), QStringLiteral("1234.5"));
        // 100 plus the error of 0.25 percent. The replaced result would have given 103.
        QCOMPARE(m1.value(QStringLiteral("High Results Found")), QStringLiteral("100.25"));
        QCOMPARE(m1.value(QStringLiteral("Low Results Found")), QString());
        QCOMPARE(m1.value(QStringLiteral("Tester's Initials")), QStringLiteral("JD"));
        QCOMPARE(m1.value(QStringLiteral("Test Frequency")), QStringLiteral("10"));
        // The test time is kept in UTC while the export shows the local day, so it is converted
        // first; near midnight the two can differ.
        const QString today = tested.toLocalTime().toString(QStringLiteral("yyyyMMdd"));
        QCOMPARE(m1.value(QStringLiteral("Test Date")), today);
        // Only the year is compared, 10 years on as in the test frequency; month and day are left
        // open.
        QCOMPARE(m1.value(QStringLiteral("Test Due Date")).left(4).toInt(), today.left(4).toInt() + 10);
    }

    void serialsAreBound_data()
    {
        QTest::addColumn<QStringList>("serials");
        QTest::addColumn<int>("rows");
        QTest::newRow("quote matches itself") << QStringList{QStringLiteral("O'B-1")} << 1;
        // Pasted into the SQL, this text would close the list and add a condition that is true for
        // all rows. As a bound value it is just a serial that no meter has.
        QTest::newRow("injection text matches nothing") << QStringList{QStringLiteral("x') OR ('1'='1")} << 0;
        QTest::newRow("empty serial") << QStringList{QString()} << 0;
        // An empty list must still give a valid statement, as the test also demands error code 0.
        QTest::newRow("no serial") << QStringList() << 0;
        QStringList many;
        for (int i = 0; i < 1500; ++i)
            many.append(QStringLiteral("S%1").arg(i));
        // The only serial with a row comes last, after 1500 unknown ones, so a list cut short
        // would return 0 rows.
        many.append(QStringLiteral("M1"));
        QTest::newRow("past the parameter limit") << many << 1;
    }
    void serialsAreBound()
    {
        QFETCH(QStringList, serials);
        QFETCH(int, rows);
        ErrorCodeString error;
        QCOMPARE(run(serials, &error).size(), rows);
        QCOMPARE(error.errorCode, 0);
    }

    void placeholderForms()
    {
        const SqlStatement few = BillingQuery::withSerials(QStringLiteral("a IN ${serials} OR b IN ${serials}"),
                                                           {QStringLiteral("A1"), QStringLiteral("B2")});
        // Each placeholder gets its own question marks, so the two serials are bound twice, which
        // makes 4 parameters.
        QCOMPARE(few.sql, QStringLiteral("a IN (?,?) OR b IN (?,?)"));
        QCOMPARE(few.params.size(), 4);
        QStringList many;
        // The <= gives one value more than kMaxListedValues, the smallest list that must switch to
        // the other form.
        for (int i = 0; i <= BillingQuery::kMaxListedValues; ++i)
            many.append(QString::number(i));
        const SqlStatement json = BillingQuery::withSerials(QStringLiteral("a IN ${serials}"), many);
        QVERIFY(json.sql.startsWith(QStringLiteral("a IN (WITH RECURSIVE")));
        // The long form needs 2 parameters however many serials there are, which keeps it below
        // SQLite's limit on parameters.
        QCOMPARE(json.params.size(), 2);
        // The placeholder is case-sensitive; another spelling stays in the SQL as it is.
        QCOMPARE(BillingQuery::withSerials(QStringLiteral("a IN ${Serials}"), many).sql,
                 QStringLiteral("a IN ${Serials}"));
    }
};

KELM_TEST_GUILESS_MAIN(TestBillingQuery)
#include "tst_billingquery.moc"
