/*
 * Compares the typed way of storing and reading records with the way through the texts of their
 * rows. The builders at the top make records with values that are easily damaged, such as NaN,
 * infinities, neighbouring doubles and quotes; records_data() hands them to two write tests, one
 * comparing in memory, the other comparing rows stored both ways. Reading is tested from the other
 * side: SQL written by hand stores values of unfitting types, and records read in place must match
 * those built from collected texts. The last test covers finding a cell by its column name. init()
 * only provides a fresh file, and tests that need a database open their own handle.
 */
#include "database/DatabaseHandle.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

// Records are written with typed values and read from rows in place; both
// must store and read exactly what the texts of their rows do.

namespace {

using RecordPtr = std::shared_ptr<I_DbRecord>;

// NaN is not equal to itself, so records holding it are compared through their texts or their
// quoted stored values and not number by number.
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The trailing Z makes the time UTC and the milliseconds are kept. A text that does not parse
// would give an invalid date without any error.
QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs).toUTC();
}

// Takes the record by value and returns the changed copy; it fits any type with these two fields.
// oddMeter() does without it, because it needs an empty insertedBy.
template <class Rec>
Rec stamped(Rec record)
{
    record.insertedBy = QStringLiteral("tech");
    record.insertedDateTime = at("2026-01-02T03:04:05.006Z");
    return record;
}

Meter oddMeter()
{
    Meter m;
    // This is 9223372036854775800, which a double cannot hold exactly, so a detour through
    // floating point would show. It also leaves room for the key one below, used for the second
    // row of the insert test.
    m.recordKey = std::numeric_limits<qint64>::max() - 7;
    m.meterSerial = QStringLiteral("Zähler-1 'x'");
    m.meterForm = 16;
    // The sum is 0.30000000000000004 and not 0.3, which a text of fewer than 17 digits would lose.
    m.meterKh = 0.1 + 0.2;
    m.meterKt = -kInf;
    m.meterTA = kNan;
    m.meterAccuracyClass = 1e-300;
    // Compares equal to 0.0 as a number, so a lost sign could be seen only in the text or in the
    // stored value.
    m.multiplier = -0.0;
    m.insertedBy = QString();
    m.insertedDateTime = at("2024-02-29T23:59:59.999Z");
    return m;
}

// The type also shifts the keys, so that records of different types do not share one: type 3 gives
// the test key 14, the target key 24 and the metrology key 34.
MeterTestResult oddTest(int type)
{
    MeterTestResult t;
    t.recordKey = 11 + type;
    t.meterSequenceResultKey = 5;
    t.testType = TestSetup::TestType(type);
    t.testIndex = std::numeric_limits<int>::max();
    t.testIteration = -3;
    t.tag = QStringLiteral("FL ✓");
    t.weight = kInf;
    t.tolerance = 123456789.123456789;
    t.wfgTargetName = QStringLiteral("FL");
    t.targetPulses = -1;
    t.targetSeconds = 0.1;
    t.pulses = 7;
    t.seconds = kNan;
    t.kW = 2.5e15;
    t.percentError = -0.01;
    t.passed = true;
    // Only the keys of the two linked records are set, since the row of a test refers to them by
    // key.
    t.wfgTarget.recordKey = 21 + type;
    t.metrologyResult.recordKey = 31 + type;
    return stamped(t);
}

MeterSequenceResult oddRun()
{
    MeterSequenceResult r;
    r.recordKey = 5;
    r.sequenceResultId = QStringLiteral("{run}");
    r.meterKey = 4;
    r.meterSerial = QStringLiteral("M-1");
    r.meterModificationNum = -2;
    r.deviceSoftwareRev = Version::fromString(QStringLiteral("4.1.12"));
    r.deviceCalDate = at("2025-06-30T12:00:00.000Z");
    r.startTime = at("2026-01-02T03:04:05.006Z");
    r.tolerance = 0.30000000000000004;
    r.averageError = kNan;
    r.preTestNotes = QStringLiteral("line 1\nline 2");
    return stamped(r);
}

WfgTarget oddTarget()
{
    WfgTarget w;
    w.recordKey = 21;
    w.rmsVa = 120.0;
    // The closest double to -120 on the far side; a text with 16 digits would round it to -120.
    // The 119.99999999999999 of oddMetrology() does the same from the near side.
    w.phaseVb = -120.00000000000001;
    w.rmsIc = kInf;
    w.frequency = 59.99;
    w.waveformIa.setWaveformName(QStringLiteral("Custom"));
    return stamped(w);
}

MetrologyResult oddMetrology()
{
    MetrologyResult m;
    m.recordKey = 31;
    m.pp1VRms = 119.99999999999999;
    m.pp3VRms = kNan;
    m.totalWh = 1e308;
    m.pulses = -5;
    return stamped(m);
}

// The text a row holds for a typed value.
QString textOf(const QVariant& value)
{
    // Doubles and 64-bit integers go through toDbText() and not through QVariant, whose own text
    // for a double need not be the one that rows use. The cast is there because type() returns
    // another enum than QMetaType.
    if (static_cast<int>(value.type()) == QMetaType::Double)
        return toDbText(value.toDouble());
    if (static_cast<int>(value.type()) == QMetaType::LongLong)
        return toDbText(value.toLongLong());
    return value.toString();
}

} // namespace

// Needed to pass the pointer through QTest::addColumn and QFETCH. It stands outside the unnamed
// namespace because the macro specializes a template of Qt.
Q_DECLARE_METATYPE(RecordPtr)

class TestTypedRows : public QObject
{
    Q_OBJECT

private:
    TemplateDatabaseCopies databases;
    QString path;

    // Shared by the _data slots of the two write tests: four single records and one test result
    // for each type from 0 to 7 make 12 rows.
    static void records_data()
    {
        QTest::addColumn<RecordPtr>("record");
        QTest::newRow("meter") << RecordPtr(new Meter(oddMeter()));
        QTest::newRow("run") << RecordPtr(new MeterSequenceResult(oddRun()));
        QTest::newRow("target") << RecordPtr(new WfgTarget(oddTarget()));
        QTest::newRow("metrology") << RecordPtr(new MetrologyResult(oddMetrology()));
        for (int type = 0; type <= 7; ++type)
            QTest::newRow(qPrintable(QStringLiteral("test type %1").arg(type))) << RecordPtr(new MeterTestResult(oddTest(type)));
    }

    // Every column of the table, quoted with its storage class, for one key.
    QStringList storedRow(DatabaseHandle& db, const QString& table, qint64 key)
    {
        // The columns are taken from the table itself, so one that a record forgets to write is
        // compared too. typeof() tells the number 16 from the text '16', giving integer:16 or
        // text:'16'. recordKey is left out because the two rows compared must differ in it.
        KeyValueArray columns;
        db.querySqlite3(SqlStatement(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}), &columns);
        QStringList out;
        for (const KeyValues& column : qAsConst(columns)) {
            const QString name = column.value(QStringLiteral("name"));
            if (name == QLatin1String("recordKey"))
                continue;
            KeyValueArray rows;
            // Table and column names cannot be bound as parameters in SQL and so are put into the
            // text; the key is bound.
            db.querySqlite3(SqlStatement(QStringLiteral("SELECT typeof(\"%1\") || ':' || quote(\"%1\") AS v FROM \"%2\" "
                                                        "WHERE recordKey = ?")
                                             .arg(name, table),
                                         {key}),
                            &rows);
            out.append(name + QLatin1Char('=') + (rows.isEmpty() ? QStringLiteral("<none>") : rows.first().value("v")));
        }
        return out;
    }

private slots:
    void initTestCase() { QVERIFY(databases.prepare()); }

    void init()
    {
        path = databases.nextCopy();
        QVERIFY(!path.isEmpty());
    }

    void valuesAreTheRowTexts_data() { records_data(); }
    void valuesAreTheRowTexts()
    {
        QFETCH(RecordPtr, record);
        DbRowValues row;
        record->writeValues(row);
        const KeyValues texts = record->toKeyValue();
        QCOMPARE(row.columns.size(), texts.size()); // no column twice, none missing
        for (int i = 0; i < row.columns.size(); ++i) {
            // Checked before the values, because value() gives an empty text for an unknown name,
            // and that could pass for an empty value.
            QVERIFY2(texts.contains(row.columns.at(i)), qPrintable(row.columns.at(i)));
            QCOMPARE(textOf(row.values.at(i)), texts.value(row.columns.at(i)));
        }
    }

    // A typed insert stores each column as the insert of the row's texts does.
    void typedInsertStoresAsTexts_data() { records_data(); }
    void typedInsertStoresAsTexts()
    {
        QFETCH(RecordPtr, record);
        DatabaseHandle db(path);
        const QString table = record->getTableName();
        QCOMPARE(db.querySqlite3(DatabaseHandle::genInsertQuery(*record), nullptr).errorCode, 0);

        // Both rows go into the same table, so the one made from texts takes the next lower key;
        // for test type 0 these are 11 and 10.
        const qint64 otherKey = record->recordKey - 1;
        KeyValues texts = record->toKeyValue();
        texts.insert(QStringLiteral("recordKey"), QString::number(otherKey));
        // Concerns the meter, whose insertedBy is empty. The column is left out here and filled
        // further down with what the typed insert stored, so for this record the comparison tells
        // something about the other columns only.
        if (texts.value(QStringLiteral("insertedBy")).isEmpty())
            texts.remove(QStringLiteral("insertedBy"));
        QStringList columns;
        QStringList marks;
        // Everything is bound as text, and SQLite converts it according to the type of the column.
        // What comes out of that is the measure for the typed insert.
        QVector<QVariant> values;
        for (auto it = texts.constBegin(); it != texts.constEnd(); ++it) {
            columns.append(QLatin1Char('"') + it.key() + QLatin1Char('"'));
            marks.append(QStringLiteral("?"));
            values.append(it.value());
        }
        if (!texts.contains(QStringLiteral("insertedBy"))) {
            KeyValueArray byTyped;
            db.querySqlite3(SqlStatement(QStringLiteral("SELECT insertedBy FROM \"%1\" WHERE recordKey = ?").arg(table),
                                         {record->recordKey}),
                            &byTyped);
            QVERIFY(!byTyped.isEmpty());
            columns.append(QStringLiteral("\"insertedBy\""));
            marks.append(QStringLiteral("?"));
            values.append(byTyped.first().value(QStringLiteral("insertedBy")));
        }
        const SqlStatement byTexts(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                       .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                                   values);
        QCOMPARE(db.querySqlite3(byTexts, nullptr).errorCode, 0);
        QCOMPARE(storedRow(db, table, record->recordKey), storedRow(db, table, otherKey));
    }

    // Rows stored by others (a text in a number column, a real in an integer
    // column, an integer beyond int, NULLs, a column name of another case)
    // read in place as their collected texts read.
    void inPlaceReadsAsCollected()
    {
        DatabaseHandle db(path);
        // SQLite keeps a value that it cannot convert to the column's type, so a number column can
        // really hold 'abc'. The keys link the rows: test 11 belongs to run 5 and points to target
        // 21 and metrology result 31.
        const QString script = QStringLiteral(
            "INSERT INTO MeterSequenceResult (recordKey, sequenceResultId, meterKey, meterSerial, meterModificationNum, "
            "service, sequenceName, socketSerial, deviceSerial, deviceModel, deviceSoftwareRev, deviceCalDate, userName, "
            "startTime, endTime, tolerance, averageError, passed, insertedBy, insertedDateTime, dirty) VALUES "
            "(5, 'id', 4.0, 'M-1', 2.5, 'S', 'Q', 'SK', 'D', 'Vorel', '4.1', 'bad date', 'u', "
            "'2026-01-02 03:04:05.006', '2026-01-02 03:04:05.006', 'abc', 'nan', 3, 'me', '2026-01-02 03:04:05.006', NULL);"
            "INSERT INTO MeterTestResult (recordKey, meterSequenceResultKey, testIndex, testIteration, testType, tag, "
            "weight, tolerance, wfgTargetName, wfgTargetKey, metrologyResultKey, targetPulses, pulses, percentError, "
            "passed, insertedBy, insertedDateTime, dirty) VALUES "
            "(11, 5, 3000000000, '7', 'MeterAccuracy', 'FL', NULL, '0.5', 'FL', 21, 31, 4.0, 4.5, 1e400, 2.5, 'me', "
            "'2026-01-02 03:04:05.006', 0);"
            "INSERT INTO WfgTarget (recordKey, rmsVa, phaseVb, waveformIa, frequency, insertedBy, insertedDateTime) VALUES "
            "(21, '120', -1.0e-5, 7, 60, 'me', '2026-01-02 03:04:05.006');"
            "INSERT INTO MetrologyResult (recordKey, pp1Vrms, pp2Vrms, totalWh, pulses, insertedBy, insertedDateTime) "
            "VALUES (31, 119.5, 'x', 12, 9.0, 'me', '2026-01-02 03:04:05.006');");
        QCOMPARE(db.querySqlite3(script, nullptr).errorCode, 0);

        const QHash<qint64, MeterSequenceResult> inPlace = db.getMeterSequenceResults({5});
        QCOMPARE(inPlace.size(), 1);
        const MeterSequenceResult run = inPlace.value(5);
        QCOMPARE(run.results.size(), 1);
        const MeterTestResult test = run.results.first();

        // The other way of reading: the row is first gathered as texts and then given to the
        // constructor of the record. A missing row gives an empty set of texts.
        const auto collected = [&db](const QString& table, qint64 key) {
            KeyValueArray rows;
            db.querySqlite3(SqlStatement(QStringLiteral("SELECT * FROM %1 WHERE recordKey = ?").arg(table), {key}),
                            &rows);
            return rows.value(0);
        };
        QCOMPARE(run.toKeyValue(), MeterSequenceResult(collected(QStringLiteral("MeterSequenceResult"), 5)).toKeyValue());
        QCOMPARE(test.toKeyValue(), MeterTestResult(collected(QStringLiteral("MeterTestResult"), 11)).toKeyValue());
        QCOMPARE(test.wfgTarget.toKeyValue(), WfgTarget(collected(QStringLiteral("WfgTarget"), 21)).toKeyValue());
        QCOMPARE(test.metrologyResult.toKeyValue(),
                 MetrologyResult(collected(QStringLiteral("MetrologyResult"), 31)).toKeyValue());

        // What the texts give, spelled out.
        QCOMPARE(run.meterKey, qint64(4));
        // A whole number written as a real is taken, anything else gives 0 and is not cut off: 4.0
        // reads as 4 and 9.0 as 9, but 2.5 and 4.5 read as 0. The index 3000000000 lies above the
        // largest int, 2147483647, and gives 0 as well.
        QCOMPARE(run.meterModificationNum, 0);
        QCOMPARE(run.tolerance, 0.0);
        QVERIFY(!run.deviceCalDate.isValid());
        QCOMPARE(test.testIndex, 0);
        QCOMPARE(test.testIteration, 7);
        QCOMPARE(test.targetPulses, 4);
        QCOMPARE(test.pulses, 0);
        // 1e400 is beyond the range of a double, so SQLite stores it as infinity.
        QVERIFY(std::isinf(test.percentError));
        // The stored 2.5 is neither zero nor a proper flag, and it reads as false.
        QVERIFY(!test.passed);
        QCOMPARE(test.wfgTarget.rmsVa, 120.0);
        QCOMPARE(test.metrologyResult.pp1VRms, 119.5);
        QCOMPARE(test.metrologyResult.pp2VRms, 0.0);
        QCOMPARE(test.metrologyResult.totalWh, 12.0);
        QCOMPARE(test.metrologyResult.pulses, 9);
    }

    // Names are found by their text, whatever the address of the name asked
    // for; a later column of a name wins; a name of another case only where
    // asked for.
    void cellsByName()
    {
        DatabaseHandle db(path);
        int rows = 0;
        const ErrorCodeString read = db.queryCells(
            SqlStatement(QStringLiteral("SELECT 1 AS a, 'two' AS b, 3.5 AS a, NULL AS c, ? AS Mixed"), {qint64(9)}),
            [&rows](const DbRow& row) {
                // Counted before the checks, because a failed QCOMPARE leaves only this callback.
                // Without the count, a query that returned no row would pass with nothing checked.
                ++rows;
                // Many rounds make it likely that the address of a freed text comes back for
                // another name, which would expose a lookup that trusts addresses.
                for (int round = 0; round < 50; ++round) {
                    // Fresh texts, so that addresses come and go.
                    const QString a = QString::fromLatin1("a");
                    const QString b = QString::fromLatin1("b");
                    // The column a occurs twice, first as the integer 1 and then as 3.5. Getting a
                    // Real shows that the later one was found.
                    QCOMPARE(row.cell(a).type, DbCell::Real);
                    QCOMPARE(row.cell(a).real, 3.5);
                    QCOMPARE(row.cell(b).text(), QStringLiteral("two"));
                    QCOMPARE(row.cell(QString::fromLatin1("c")).type, DbCell::Null);
                    // An unknown name answers just like a column holding NULL, so the type of the
                    // cell does not tell the two apart.
                    QCOMPARE(row.cell(QString::fromLatin1("none")).type, DbCell::Null);
                    QCOMPARE(row.cell(QString::fromLatin1("mixed")).type, DbCell::Null);
                    QCOMPARE(row.cellAnyCase(QString::fromLatin1("mixed")).text(), QStringLiteral("9"));
                }
            });
        QCOMPARE(read.errorCode, 0);
        QCOMPARE(rows, 1);
    }
};

KELM_TEST_GUILESS_MAIN(TestTypedRows)
#include "tst_typedrows.moc"
