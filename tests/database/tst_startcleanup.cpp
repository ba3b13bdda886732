#include "database/DatabaseHandle.h"
#include "database/DatabaseStart.h"
#include "core/OwnFolder.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/sqlite/SqliteTunables.h"
#include "records/TestSetup.h"
#include "support/DatabaseContent.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// What the start's clean-up and built-in sequences leave of an ordinary
// kelm.db: its stored results and built-in rows. The program runs nine
// hours ahead of UTC (its ctest environment), the template's rows were
// made five hours behind.

namespace {

QByteArray md5Of(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5);
}

QStringList rows(const QString& path, const QString& sql)
{
    QString error;
    const QStringList out = DatabaseContent::rows(path, sql.toUtf8(), &error);
    return error.isEmpty() ? out : QStringList{QStringLiteral("error: ") + error};
}

// The whole-file checks begun on each file's connections.
class WholeChecks
{
public:
    WholeChecks()
    {
        SqliteTunables::setStatementHook([this](SqliteConnection& connection, const QString& sql) {
            if (!sql.contains(QLatin1String("integrity_check")) || sql.contains(QLatin1Char('(')))
                return;
            QMutexLocker lock(&mutex);
            files.append(QFileInfo(QString::fromUtf8(connection.fileName())).absoluteFilePath());
        });
    }
    ~WholeChecks() { SqliteTunables::setStatementHook(nullptr); }
    int of(const QString& path) const
    {
        QMutexLocker lock(&mutex);
        return files.count(QFileInfo(path).absoluteFilePath());
    }

private:
    mutable QMutex mutex;
    QStringList files;
};

// A meter's sequence result with a test of each of `loads`, indexed from
// `first`.
MeterSequenceResult resultOf(const Meter& meter, const QStringList& loads, int first = 0)
{
    MeterSequenceResult r;
    r.recordKey = DatabaseHandle::generateRecordKey();
    r.sequenceResultId = QStringLiteral("{from-%1}").arg(first);
    r.meterKey = meter.recordKey;
    r.meterSerial = meter.meterSerial;
    r.sequenceName = QStringLiteral("Accuracy");
    r.service = QStringLiteral("4-Wire, Wye");
    r.socketSerial = QStringLiteral("SK-1");
    r.deviceSerial = QStringLiteral("V-1");
    r.deviceModel = QStringLiteral("Vorel");
    r.userName = QStringLiteral("tech");
    for (int i = 0; i < loads.size(); ++i) {
        MeterTestResult t;
        t.meterSequenceResultKey = r.recordKey;
        t.testType = TestSetup::MeterAccuracy;
        t.testIndex = first + i;
        t.tag = loads.at(i) + QStringLiteral(" ACC");
        t.wfgTargetName = loads.at(i);
        t.targetPulses = 10;
        t.pulses = 10;
        r.results.append(t);
    }
    return r;
}

} // namespace

class TestStartCleanup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        checks.reset(new WholeChecks);
        QVERIFY(dir.isValid());
    }

    void init()
    {
        static int n = 0;
        const QString home = dir.filePath(QStringLiteral("u%1").arg(++n));
        QVERIFY(QDir().mkpath(home));
        path = QDir(home).filePath(QStringLiteral("kelm.db"));
        archives = QDir(home).filePath(QStringLiteral("Archives"));
        QCOMPARE(OwnFolder::make(archives), QString());
        // An ordinary file: made by a start, then a meter's test of every
        // load saved as the program saves it.
        QVERIFY(started());
        DatabaseHandle db(path);
        meter.recordKey = DatabaseHandle::generateRecordKey();
        meter.meterSerial = QStringLiteral("M-1");
        QCOMPARE(db.saveMeter(meter), ErrorCodeString());
        QCOMPARE(db.saveMeterSequenceResult(resultOf(meter, TestSetup::loadPointCodes())), ErrorCodeString());
    }

    // A stored load is rewritten only where it is none of the known loads.
    // A start that changes nothing leaves the file byte for byte and runs
    // no check of the whole file; one that changes a row checks it.
    void storedLoads_data()
    {
        QTest::addColumn<QString>("stored"); // SQL of a further test's load; empty: none
        QTest::addColumn<QString>("after");
        QTest::newRow("every known load") << QString() << QString();
        QTest::newRow("unknown") << "'XYZ'" << "ADV";
        QTest::newRow("another case") << "'rfl'" << "ADV";
        QTest::newRow("empty") << "''" << "ADV";
    }
    void storedLoads()
    {
        QFETCH(QString, stored);
        QFETCH(QString, after);
        const QString known = QStringLiteral("SELECT wfgTargetName FROM MeterTestResult WHERE testIndex < 100"
                                             " ORDER BY testIndex");
        if (!stored.isEmpty()) {
            // As another writer or an older program left it.
            DatabaseHandle db(path);
            QCOMPARE(db.saveMeterSequenceResult(resultOf(meter, {QStringLiteral("FL")}, 100)), ErrorCodeString());
            QCOMPARE(db.querySqlite3(
                         QStringLiteral("UPDATE MeterTestResult SET wfgTargetName = %1 WHERE testIndex = 100").arg(stored),
                         nullptr),
                     ErrorCodeString());
        }
        QCOMPARE(rows(path, known), TestSetup::loadPointCodes());
        const QByteArray before = md5Of(path);
        const int checked = checks->of(path);

        QVERIFY(started());
        QCOMPARE(rows(path, known), TestSetup::loadPointCodes());
        const QStringList further =
            rows(path, QStringLiteral("SELECT wfgTargetName FROM MeterTestResult WHERE testIndex = 100"));
        QCOMPARE(further, after.isEmpty() ? QStringList() : QStringList{after});
        const bool changed = !stored.isEmpty();
        QCOMPARE(md5Of(path) != before, changed);
        QCOMPARE(checks->of(path) - checked, changed ? 1 : 0);
        // And the next start finds nothing to change.
        const QByteArray cleaned = md5Of(path);
        QVERIFY(started());
        QCOMPARE(md5Of(path), cleaned);
        QCOMPARE(checks->of(path) - checked, changed ? 1 : 0);
    }

    // The built-in rows hold one instant whatever the zone (the template's,
    // made at UTC-5; this test runs at UTC+9), so a start in another zone
    // rewrites none of them. A built-in that differs is written again, alone,
    // and the next start leaves it.
    void builtInRows_data()
    {
        QTest::addColumn<QString>("stored"); // their insertedDateTime; empty: as the template made them
        QTest::addColumn<QString>("change"); // SQL run on the file before the start
        QTest::addColumn<QVector<int>>("rewritten"); // the built-ins written again; {0}: all
        const QVector<int> none;
        const QVector<int> all{0};
        // Made at UTC-5 and started in this zone (UTC+9): left as they are.
        QTest::newRow("as the template made them") << "" << "" << none;
        // Written by an earlier version at its zone's midnight: once, to
        // the one instant.
        QTest::newRow("this zone's midnight") << "1969-12-31 15:00:00.000" << "" << all;
        QTest::newRow("UTC's midnight") << "1970-01-01 00:00:00.000" << "" << all;
        QTest::newRow("UTC+5:45's midnight") << "1969-12-31 18:15:00.000" << "" << all;
        QTest::newRow("another time") << "1971-01-01 00:00:00.000" << "" << all;
        QTest::newRow("a day before") << "1969-12-31 00:00:00.000" << "" << all;
        QTest::newRow("a tolerance changed") << "" << "UPDATE Sequence SET tolerance = 0.7 WHERE recordKey = -1"
                                             << QVector<int>{-1};
        QTest::newRow("a test's load changed")
            << "" << "UPDATE TestSetup SET wfgSetupName = 'CL' WHERE recordKey = -102" << QVector<int>{-10};
        QTest::newRow("a test gone") << "" << "DELETE FROM TestSetup WHERE recordKey = -171" << QVector<int>{-17};
    }
    void builtInRows()
    {
        QFETCH(QString, stored);
        QFETCH(QString, change);
        QFETCH(QVector<int>, rewritten);
        const QString builtIns =
            QStringLiteral("SELECT recordKey, recordKey, sequenceName, tolerance, insertedDateTime FROM Sequence"
                           " WHERE recordKey < 0 UNION ALL SELECT sequenceKey, recordKey, wfgSetupName,"
                           " mtTargetPulses, insertedDateTime FROM TestSetup WHERE recordKey < 0 ORDER BY 1, 2");
        const QStringList made = rows(path, builtIns);
        QCOMPARE(made.size(), 18 + 61);
        QVERIFY(made.first().endsWith(QLatin1String("|1970-01-01 05:00:00.000")));
        {
            DatabaseHandle db(path);
            if (!stored.isEmpty())
                QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("UPDATE Sequence SET insertedDateTime = ?"
                                                                     " WHERE recordKey < 0; UPDATE TestSetup SET"
                                                                     " insertedDateTime = ? WHERE recordKey < 0"),
                                                      {stored, stored}),
                                         nullptr),
                         ErrorCodeString());
            if (!change.isEmpty())
                QCOMPARE(db.querySqlite3(change, nullptr), ErrorCodeString());
        }
        const QStringList kept = rows(path, builtIns);
        const QByteArray before = md5Of(path);
        const int checked = checks->of(path);

        QVERIFY(started());
        QCOMPARE(md5Of(path) != before, !rewritten.isEmpty());
        QCOMPARE(checks->of(path) - checked, rewritten.isEmpty() ? 0 : 1);
        // Each row as it stood, or as made where its built-in was written
        // again: at the one instant, whatever the zone.
        QMap<QString, QString> stood;
        for (const QString& row : kept)
            stood.insert(row.section(QLatin1Char('|'), 0, 1), row);
        QStringList expected;
        for (const QString& row : made) {
            const int key = row.section(QLatin1Char('|'), 0, 0).toInt();
            if (rewritten.contains(key) || rewritten == QVector<int>{0})
                expected << row.section(QLatin1Char('|'), 0, 3) + QStringLiteral("|1970-01-01 05:00:00.000");
            else
                expected << stood.value(row.section(QLatin1Char('|'), 0, 1));
        }
        QCOMPARE(rows(path, builtIns), expected);
        const QByteArray once = md5Of(path);
        QVERIFY(started());
        QCOMPARE(md5Of(path), once);
    }

private:
    // DatabaseStart::run on the file; true where it ends initialised.
    bool started()
    {
        DatabaseHandle db(path);
        const QVector<DatabaseStart::Step> steps = DatabaseStart::run(db, archives);
        return !steps.isEmpty() && steps.last().kind == DatabaseStart::Kind::Initialised && steps.last().error.isOk();
    }

    std::unique_ptr<WholeChecks> checks;
    Meter meter;
    QTemporaryDir dir;
    QString path;
    QString archives;
};

KELM_TEST_GUILESS_MAIN(TestStartCleanup)
#include "tst_startcleanup.moc"
