// Prints figures of the database layer on temporary files made from the
// template:
//  - meter sequence results with their test results, waveform targets and
//    metrology rows saved through the layer (one save call, one
//    transaction), beside the same rows inserted with plain sqlite3
//    prepared statements in one transaction;
//  - results read back by key, by meter serial (the latest-revision search
//    of results by item) and the latest revisions of the whole table;
// each at 10,000 rows and again once the table holds the full count.
// The reads run twice: on the file as an instrument keeps it, whose only
// index is the record key (test results, found through their parent's key,
// take one scan of their table per read), and with the local indexes that
// kelm.db gets at start (link and identity columns), under which they stay
// flat as tables grow. The local indexes are dropped again before the next
// inserts, so the save figures stay those of the plain file.
//
// bench_database [results (100000)] [tests per result (3)]

#include "database/DatabaseHandle.h"
#include "database/SqlTemplate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

// Both databases are filled from one fixture built in memory, so a step compares just the two ways
// of writing. main() runs one or two steps that make the tables grow; a step saves the new meters,
// times the layer's save and then the plain inserts, and runs printSearches() on the layer's file
// without and then with the local indexes. The fixture's order carries the checks: when N results
// are stored, they are its first N, so a row read back can be compared with the one it came from.
// A failed save ends the program with 1.
constexpr int kResultsPerMeter = 10;
// Fixed and in UTC, so the stored times depend neither on the day of the run nor on the machine's
// time zone.
const QDateTime kStart(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);

// Seven digits, filled with zeros: meter 12 is BM-0000012. makeFixture() stores these serials and
// printSearches() builds them again from the number, so both must go through this one form.
QString meterSerial(int meter)
{
    return QStringLiteral("BM-%1").arg(meter, 7, 10, QLatin1Char('0'));
}

struct Fixture
{
    QVector<Meter> meters;
    QVector<MeterSequenceResult> results;
    // What one result writes: its own row and, for a test, the test, waveform target and metrology
    // rows. With 3 tests that is 1 + 3 * 3 = 10. main() turns results into rows with it, so it
    // must follow the plain inserts there.
    int rowsPerResult = 0;
};

// Every row keyed and stamped here, so the layer and the plain inserts
// store the same rows.
Fixture makeFixture(int count, int tests)
{
    Fixture f;
    f.rowsPerResult = 1 + 3 * tests;
    // Rounded up, so that a last, partly filled meter exists too: 25 results need (25 + 9) / 10 =
    // 3 meters.
    const int meters = (count + kResultsPerMeter - 1) / kResultsPerMeter;
    f.meters.reserve(meters);
    for (int m = 0; m < meters; ++m) {
        Meter meter;
        meter.recordKey = DatabaseHandle::generateRecordKey();
        meter.meterSerial = meterSerial(m);
        meter.meterForm = 9;
        meter.insertedBy = QStringLiteral("bench");
        meter.insertedDateTime = kStart;
        f.meters.append(meter);
    }
    f.results.reserve(count);
    for (int i = 0; i < count; ++i) {
        const Meter& meter = f.meters.at(i / kResultsPerMeter);
        const QDateTime at = kStart.addSecs(60 * i);
        MeterSequenceResult r;
        r.recordKey = DatabaseHandle::generateRecordKey();
        r.insertedBy = QStringLiteral("bench");
        r.insertedDateTime = at;
        r.sequenceResultId = QStringLiteral("{bench-%1}").arg(i);
        r.meterKey = meter.recordKey;
        r.meterSerial = meter.meterSerial;
        r.sequenceName = QStringLiteral("Accuracy");
        r.service = QStringLiteral("4-Wire, Wye");
        r.socketSerial = QStringLiteral("SK-%1").arg(i % 8);
        r.deviceSerial = QStringLiteral("V-77");
        r.deviceModel = QStringLiteral("Vorel");
        r.userName = QStringLiteral("bench");
        r.startTime = at;
        r.endTime = at.addSecs(45);
        r.tolerance = 0.5;
        for (int t = 0; t < tests; ++t) {
            MeterTestResult test;
            test.recordKey = DatabaseHandle::generateRecordKey();
            test.insertedBy = r.insertedBy;
            test.insertedDateTime = at;
            // The parent's key is made above, before the tests, so the link is known without
            // reading anything back from a database.
            test.meterSequenceResultKey = r.recordKey;
            test.testType = TestSetup::MeterAccuracy;
            test.testIndex = t;
            test.tag = QStringLiteral("FL %1").arg(t);
            test.wfgTargetName = QStringLiteral("FL");
            test.targetPulses = 10;
            test.pulses = 10;
            test.tolerance = 0.5;
            // Spreads the errors from -0.20 to 0.19, inside the tolerance of 0.5: result 5, test 2
            // gives 0.01 * (7 - 20) = -0.13.
            test.percentError = 0.01 * ((i + t) % 40 - 20);
            test.wfgTarget.recordKey = DatabaseHandle::generateRecordKey();
            test.wfgTarget.insertedBy = r.insertedBy;
            test.wfgTarget.insertedDateTime = at;
            test.metrologyResult.recordKey = DatabaseHandle::generateRecordKey();
            test.metrologyResult.insertedBy = r.insertedBy;
            test.metrologyResult.insertedDateTime = at;
            r.results.append(test);
        }
        f.results.append(r);
    }
    return f;
}

// Returns the path of the new database, or an empty string when it could not be made, which main()
// checks for. The handle used to make it ends with this method; main() opens the file anew.
QString copyOfTemplate(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    DatabaseHandle db(path);
    if (db.initDatabase().errorCode != 0)
        return QString();
    return path;
}

// A time of zero gives 0 instead of a division by zero. 100,000 rows in 2,000,000,000 ns are
// 50,000 a second.
double perSecond(qint64 count, qint64 nanoseconds)
{
    return nanoseconds > 0 ? double(count) * 1e9 / double(nanoseconds) : 0.0;
}

// Plain sqlite3: one prepared INSERT per table and column list, every value
// bound as text, as the layer binds row values.
class PlainInserter
{
public:
    explicit PlainInserter(const QString& path)
    {
        // Opened without the create flag, so the file must exist already; copyOfTemplate() makes
        // it first.
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail("open");
    }
    ~PlainInserter()
    {
        // Statements go before the connection, since sqlite3_close() refuses to close while one is
        // still open. An entry whose prepare failed is null, which sqlite3_finalize() accepts.
        for (sqlite3_stmt* s : qAsConst(statements_))
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    // The object owns its connection and statements; a copy would finalize and close them a second
    // time.
    PlainInserter(const PlainInserter&) = delete;
    PlainInserter& operator=(const PlainInserter&) = delete;

    bool ok() const { return ok_; }
    void exec(const char* sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sql);
    }
    // Failures are noted in ok_ and not returned, so a caller can run a whole batch and ask ok()
    // once at the end.
    void insert(const I_DbRecord& record)
    {
        const KeyValues row = record.toKeyValue();
        const QString table = record.getTableName();
        QString key = table;
        for (auto it = row.constBegin(); it != row.constEnd(); ++it)
            key += QLatin1Char(',') + it.key();
        // A reference into the hash: a new key starts as null, and the prepare below writes the
        // statement straight into the entry. Nothing else may be added to statements_ while the
        // reference is in use, as the hash could then move its entries. The key holds the table
        // and its column names, so a row with other columns gets a statement of its own.
        sqlite3_stmt*& stmt = statements_[key];
        if (!stmt) {
            QStringList columns;
            QStringList marks;
            for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
                columns.append(SqlTemplate::quoteIdentifier(it.key()));
                marks.append(QStringLiteral("?"));
            }
            const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(SqlTemplate::quoteIdentifier(table), columns.join(QLatin1Char(',')),
                                            marks.join(QLatin1Char(',')))
                                       .toUtf8();
            if (sqlite3_prepare_v2(db_, sql.constData(), sql.size(), &stmt, nullptr) != SQLITE_OK) {
                fail("prepare");
                return;
            }
        }
        // Parameters count from 1. The row is walked in the same order as for the column list, so
        // a value meets its own column.
        int i = 0;
        for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
            ++i;
            const QByteArray text = it.value().toUtf8();
            // SQLITE_TRANSIENT makes sqlite3 copy the bytes; text is gone at the end of this turn
            // of the loop, before the statement runs.
            sqlite3_bind_text(stmt, i, text.constData(), text.size(), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(stmt) != SQLITE_DONE)
            fail("insert");
        // Makes the statement ready for the next row. The old bindings stay, but the next row
        // binds the same number of parameters over them.
        sqlite3_reset(stmt);
    }

private:
    // Prints the first failure only, since later ones mostly follow from it; ok_ never goes back
    // to true.
    void fail(const char* what)
    {
        if (ok_)
            std::printf("plain sqlite3 failed at %s: %s\n", what, db_ ? sqlite3_errmsg(db_) : "no connection");
        ok_ = false;
    }

    sqlite3* db_ = nullptr;
    QHash<QString, sqlite3_stmt*> statements_;
    bool ok_ = true;
};

struct Step
{
    int from;
    int to;
};

// Expects the table to hold exactly the fixture's first `stored` results. Wrong answers are
// counted and shown beside the time, so that a fast but wrong search is noticed.
void printSearches(DatabaseHandle& db, const Fixture& f, int stored, int tests)
{
    const int reads = 100;
    QElapsedTimer t;
    t.start();
    int wrong = 0;
    for (int i = 0; i < reads; ++i) {
        // Steps of 7919 scatter the reads over the table instead of taking neighbours: with 10,000
        // stored, reads 0, 1 and 2 take results 0, 7919 and 5838. No result comes twice there, as
        // 7919 is a prime that does not divide 10,000.
        const MeterSequenceResult& expected = f.results.at(int((qint64(i) * 7919) % stored));
        const MeterSequenceResult r = db.getMeterSequenceResult(expected.recordKey);
        if (r.sequenceResultId != expected.sequenceResultId || r.results.size() != tests)
            ++wrong;
    }
    std::printf("  result with its tests:  %8.3f ms a result (%d reads%s)\n", double(t.nsecsElapsed()) / 1e6 / reads,
                reads, wrong ? ", SOME WRONG" : "");

    t.restart();
    wrong = 0;
    for (int i = 0; i < reads; ++i) {
        const MeterSequenceResult& expected = f.results.at(int((qint64(i) * 7919) % stored));
        KeyValueArray rows;
        // The bare row without its tests, to be set beside the figure above, which includes
        // finding them.
        db.querySqlite3(SqlStatement(QStringLiteral("SELECT * FROM \"MeterSequenceResult\" WHERE \"recordKey\" = ?"),
                                     {expected.recordKey}),
                        &rows);
        if (rows.size() != 1 || MeterSequenceResult(rows.first()).sequenceResultId != expected.sequenceResultId)
            ++wrong;
    }
    std::printf("  result row by key:      %8.3f ms a row (%d reads%s)\n", double(t.nsecsElapsed()) / 1e6 / reads,
                reads, wrong ? ", SOME WRONG" : "");

    const int searches = 20;
    // Rounded down, so that only meters with their full ten results are searched; the check below
    // counts on ten.
    const int meters = stored / kResultsPerMeter;
    t.restart();
    wrong = 0;
    for (int i = 0; i < searches; ++i) {
        const QVector<MeterSequenceResult> found =
            db.getMeterSequenceResultsByMeterSerial(meterSerial(int((qint64(i) * 104729) % meters)));
        if (found.size() != kResultsPerMeter)
            ++wrong;
    }
    std::printf("  latest by meter serial: %8.3f ms a search (%d searches, %d results each%s)\n",
                double(t.nsecsElapsed()) / 1e6 / searches, searches, kResultsPerMeter,
                wrong ? ", SOME WRONG" : "");

    t.restart();
    const QVector<qint64> ids = db.getRecordKeysOfLatestMeters();
    std::printf("  latest of all meters:   %8.3f ms (%d meters)\n", double(t.nsecsElapsed()) / 1e6, ids.size());
}

void dropLocalIndexes(DatabaseHandle& db)
{
    KeyValueArray rows;
    // The prefix is compared as plain text because LIKE would take an underscore in it for any
    // character. It is bound twice, once for its length and once for the comparison.
    db.querySqlite3(SqlStatement(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                                "substr(name, 1, length(?)) = ?"),
                                 {DatabaseHandle::localIndexPrefix(), DatabaseHandle::localIndexPrefix()}),
                    &rows);
    // The names are read completely before the first drop, so no index goes while the list of
    // indexes is being read.
    SqlBatch drops;
    for (const KeyValues& row : rows)
        drops.append(SqlStatement(QStringLiteral("DROP INDEX ") + SqlTemplate::quoteIdentifier(row.value(QStringLiteral("name")))));
    if (!drops.isEmpty())
        db.querySqlite3(drops, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that is no number reads as 0 and so becomes 1, as do negative counts.
    const int count = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    const int tests = argc > 2 ? qMax(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
    // Declared before the handles, so it is destroyed after them and the folder is removed last.
    QTemporaryDir dir;
    const QString layerPath = copyOfTemplate(dir, QStringLiteral("layer.db"));
    const QString plainPath = copyOfTemplate(dir, QStringLiteral("plain.db"));
    if (layerPath.isEmpty() || plainPath.isEmpty()) {
        std::printf("cannot make the databases\n");
        return 1;
    }

    std::printf("building %d meter sequence results of %d tests each...\n", count, tests);
    const Fixture f = makeFixture(count, tests);
    std::vector<Step> steps;
    // 100,000 results give the steps 0 to 10,000 and 10,000 to 100,000; a count of 10,000 or less
    // gives one step from 0.
    if (count > 10000)
        steps.push_back({0, 10000});
    steps.push_back({steps.empty() ? 0 : 10000, count});

    DatabaseHandle db(layerPath);
    PlainInserter plain(plainPath);
    int metersStored = 0;
    QElapsedTimer t;
    for (const Step& step : steps) {
        const int results = step.to - step.from;
        const qint64 rows = qint64(results) * f.rowsPerResult;
        // Meters the table must hold at the end of this step, rounded up as in makeFixture(). The
        // first step ends at a multiple of ten when another follows, so no meter's results are
        // split between two steps.
        const int metersNeeded = (step.to + kResultsPerMeter - 1) / kResultsPerMeter;
        const QVector<Meter> meters = f.meters.mid(metersStored, metersNeeded - metersStored);
        // Saved outside the timed part, and before the results that carry their keys.
        if (!meters.isEmpty() && db.saveMeters(meters).errorCode != 0) {
            std::printf("cannot save the meters\n");
            return 1;
        }
        const QVector<MeterSequenceResult> batch = f.results.mid(step.from, results);

        std::printf("\n%d to %d results (%lld rows):\n", step.from, step.to, rows);
        t.start();
        const ErrorCodeString saved = db.saveMeterSequenceResult(batch);
        const qint64 layerNs = t.nsecsElapsed();
        if (saved.errorCode != 0) {
            std::printf("layer save failed: %s\n", qPrintable(saved.toString()));
            return 1;
        }

        plain.exec("BEGIN");
        for (const Meter& m : meters)
            plain.insert(m);
        // Started after the meters, which share the transaction but are left out of the layer's
        // time too.
        t.restart();
        for (const MeterSequenceResult& r : batch) {
            plain.insert(r);
            for (const MeterTestResult& test : r.results) {
                plain.insert(test);
                plain.insert(test.wfgTarget);
                plain.insert(test.metrologyResult);
            }
        }
        // Part of the measured time, as the layer's save includes its own commit.
        plain.exec("COMMIT");
        const qint64 plainNs = t.nsecsElapsed();
        if (!plain.ok())
            return 1;
        metersStored = metersNeeded;

        std::printf("  save through the layer: %10.0f rows/s (%lld ms)\n", perSecond(rows, layerNs),
                    layerNs / 1000000);
        std::printf("  plain sqlite3 inserts:  %10.0f rows/s (%lld ms)\n", perSecond(rows, plainNs),
                    plainNs / 1000000);
        // Above 1 the layer is the slower one: 3 s against 2 s prints 1.50.
        std::printf("  layer / plain:          %10.2f x\n", plainNs > 0 ? double(layerNs) / double(plainNs) : 0.0);
        std::printf("searches with %d results stored, record-key index only:\n", step.to);
        printSearches(db, f, step.to, tests);
        t.restart();
        if (db.createLocalIndexes().errorCode != 0) {
            std::printf("cannot create the local indexes\n");
            return 1;
        }
        std::printf("searches with %d results stored, local indexes (made in %lld ms):\n", step.to,
                    t.nsecsElapsed() / 1000000);
        printSearches(db, f, step.to, tests);
        dropLocalIndexes(db);
    }
    return 0;
}
