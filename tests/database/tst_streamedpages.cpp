/*
 * Compares the two SQL statements DatabaseTableQuery can make for one page of meters: the
 * template's, and a streamed one that needs the names of kelm.db's indexes. initTestCase fills one
 * temporary database, and the tests after it only read it. query() leaves the index list empty, so
 * a test takes the template's statement first, then sets mainIndexes and asks the same query
 * again. One test compares the rows of both, one reads the streamed statement's plan, and one
 * checks where the statement must stay the template's.
 */
#include "support/QueryPlan.h"
#include "support/TestMain.h"
#include "ui/database/DatabaseTableQuery.h"

#include "database/DatabaseHandle.h"
#include "database/SqlTemplate.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// A UTC time as kelm.db's text, counted from the start of 2021: stamp(40, 1) is "2021-02-10
// 00:01:00.000". The fixed width makes the order of the texts the order of the times.
QString stamp(int day, int minute = 0)
{
    return QDateTime(QDate(2021, 1, 1), QTime(0, 0), Qt::UTC)
        .addDays(day)
        .addSecs(qint64(minute) * 60)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

const QStringList kColumns{"Meter Serial", "Utility Serial", "Comm. Serial", "Meter Form", "Model", "Manufacturer",
                           "Demand Capable", "Kh / Kt", "TA", "Class", "Acc. Class", "Last Test Date", "recordKey",
                           "Last Updated"};

} // namespace

// A page of the meters listing in its first order, read straight off
// kelm.db's index of the meters by serial, against the template's page.
class TestStreamedPages : public QObject
{
    Q_OBJECT

private:
    // Declared before db, so it is destroyed after it: the handle is gone before the folder with
    // its file is removed.
    QTemporaryDir dir;
    std::unique_ptr<DatabaseHandle> db;
    // Filled once at the end of initTestCase. A query streams only when it is given these names.
    QStringList indexes;
    // Shared by both tables and raised before each use, so the first row gets 101 and a row
    // inserted later has the higher recordKey.
    qint64 key = 100;

    // Saves one revision of a meter. Calls with the same serial add revisions instead of replacing
    // one, and a `dirty` of 1 marks the revision as deleted.
    bool meter(const QString& serial, const QVariant& inserted, int dirty, const QVariantMap& more = {})
    {
        QVariantMap v{{"recordKey", ++key},      {"meterSerial", serial}, {"meterForm", 9},
                      {"meterBase", "S"},        {"meterKh", 1.8},        {"meterKt", 1.8},
                      {"meterClass", 20},        {"meterTA", 2.5},        {"meterAccuracyClass", 0.2},
                      {"meterModel", "Alpha"},   {"hasDemand", 1},        {"meterUtilitySerial", "U-" + serial},
                      {"meterComSerial", "C-1"}, {"insertedBy", "Ann"},   {"insertedDateTime", inserted},
                      {"dirty", dirty}};
        // QVariantMap::insert replaces a value already there, so `more` wins over the defaults
        // above.
        for (auto it = more.constBegin(); it != more.constEnd(); ++it)
            v.insert(it.key(), it.value());
        return insert(QStringLiteral("Meter"), v);
    }

    // Saves one revision of a sequence result. Calls with the same `id` are revisions of one
    // result, and `minute` orders their save times independently of `end`.
    bool result(const QString& id, const QString& serial, const QVariant& end, int dirty, int minute)
    {
        return insert(QStringLiteral("MeterSequenceResult"),
                      {{"recordKey", ++key},
                       {"sequenceResultId", id},
                       {"meterSerial", serial},
                       {"endTime", end},
                       {"insertedBy", "Ann"},
                       {"insertedDateTime", stamp(400, minute)},
                       {"dirty", dirty}});
    }

    // Builds the INSERT from the table's own schema, so the callers name only the columns they
    // care about. A key in `values` that is no column of the table is never bound.
    bool insert(const QString& table, const QVariantMap& values)
    {
        QStringList names;
        QStringList marks;
        QVector<QVariant> params;
        for (const KeyValues& c : db->getTableSchema(table)) {
            const QString name = c.value(QStringLiteral("name"));
            // An invalid QVariant counts as given here: this is how NULLS-1 gets its empty
            // columns.
            if (values.contains(name)) {
                params << values.value(name);
            } else if (c.value(QStringLiteral("notnull")) == QLatin1String("1")) {
                // A required column the caller left out would fail the insert, so it gets a
                // neutral value: 0 for a key, an empty text for the rest.
                params << (name.endsWith(QLatin1String("Key")) ? QVariant(qint64(0)) : QVariant(QString()));
            } else {
                // Left out of the statement altogether, so the table's default applies, or NULL
                // where it has none.
                continue;
            }
            names << SqlTemplate::quoteIdentifier(name);
            marks << QStringLiteral("?");
        }
        const ErrorCodeString e = db->querySqlite3(
            SqlStatement(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(SqlTemplate::quoteIdentifier(table), names.join(','), marks.join(',')),
                         params),
            nullptr);
        // The callers see only true or false, so the database's reason is printed here.
        if (e.errorCode != 0)
            qWarning() << e.toString();
        return e.errorCode == 0;
    }

    // A page of the meters by serial. `pattern` goes in as an SQL LIKE pattern, not as plain text,
    // so "%%" matches everything. Pages count from 1: page 2 of 8 rows begins at the ninth meter.
    DatabaseTableQuery query(const QString& pattern, bool descending, int perPage, int page) const
    {
        DatabaseTableQuery q;
        q.sqlTemplate = SqlScripts::read(DatabaseHandle::dbTableScriptPath() + "searchMeter.sql");
        q.queryColumns = kColumns;
        q.searchString = pattern;
        q.startDate = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
        q.endDate = QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
        q.orderColumn = QStringLiteral("Meter Serial");
        q.descending = descending;
        q.recordsPerPage = perPage;
        q.currentPage = page;
        return q;
    }

    KeyValueArray rowsOf(const SqlStatement& statement)
    {
        KeyValueArray rows;
        const ErrorCodeString e = db->querySqlite3(statement, &rows);
        if (e.errorCode != 0)
            qWarning() << e.toString() << statement.sql;
        return rows;
    }

    // Keeps the rows' order, so comparing the result checks the sorting as well as the choice of
    // meters.
    static QStringList serialsOf(const KeyValueArray& rows)
    {
        QStringList out;
        for (const KeyValues& r : rows)
            out << r.value(QStringLiteral("Meter Serial"));
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        db = std::make_unique<DatabaseHandle>(dir.filePath(QStringLiteral("kelm.db")));
        QCOMPARE(db->initDatabase().errorCode, 0);
        QCOMPARE(db->createLocalIndexes().errorCode, 0);
        // Two revisions saved at the same instant: the template keeps the
        // first of its serial's index.
        QVERIFY(meter("TIE-1", stamp(10), 0, {{"meterModel", "first"}}));
        // Differs from the first only in recordKey and model, so the serial alone cannot tell
        // which was kept; the comparison of whole rows in sameRowsAsTheTemplate does.
        QVERIFY(meter("TIE-1", stamp(10), 0, {{"meterModel", "second"}}));
        // The latest revision deleted: the older, clean one is not listed.
        QVERIFY(meter("GONE-1", stamp(11), 0));
        QVERIFY(meter("GONE-1", stamp(12), 1));
        // The latest by date inserted before an older one; one with an
        // empty date is never the latest; an unreadable date is on no day.
        QVERIFY(meter("LATE-1", stamp(20), 0, {{"meterModel", "newest"}}));
        // Has a higher recordKey than the newest one but an earlier date: taking the last inserted
        // row as the latest would list this one.
        QVERIFY(meter("LATE-1", stamp(15), 0, {{"meterModel", "older"}}));
        QVERIFY(meter("LATE-1", QString(""), 0, {{"meterModel", "undated"}}));
        // Its only revision has no date, so no revision is the latest and the meter is in none of
        // the expected lists.
        QVERIFY(meter("NODATE-1", QString(""), 0));
        // Listed under the default window, yet it must stay out of the window of one day.
        QVERIFY(meter("BADDATE-1", QStringLiteral("2x"), 0));
        // On the date window's bounds, and past it.
        QVERIFY(meter("EDGE-1", stamp(30), 0));
        QVERIFY(meter("EDGE-2", stamp(40), 0));
        // One minute after EDGE-2. With a window that ends at stamp(40) it falls outside, which
        // shows that the end is an instant and not a whole day.
        QVERIFY(meter("EDGE-3", stamp(40, 1), 0));
        // Empty columns.
        QVERIFY(meter("NULLS-1", stamp(50), 0,
                      {{"meterUtilitySerial", QVariant()}, {"meterComSerial", QVariant()}, {"hasDemand", QVariant()},
                       {"meterManufacturer", QVariant()}, {"meterModel", QVariant()}}));
        // Kh / Kt of two numbers, and of a text and a number.
        QVERIFY(meter("KH-1", stamp(55), 0, {{"meterKh", 7.25}, {"meterKt", 3.5}}));
        // The joined text is "7.25x/3.5" here and "7.25/3.5" for KH-1, so "25/3" is found in KH-1
        // only.
        QVERIFY(meter("KH-2", stamp(55), 0, {{"meterKh", "7.25x"}, {"meterKt", 3.5}}));
        // Wildcards as plain characters.
        QVERIFY(meter("50%_off", stamp(60), 0));
        QVERIFY(meter("50x_off", stamp(60), 0));
        // As a pattern, "50%_off" matches all three serials; with both signs escaped it matches
        // the first alone.
        QVERIFY(meter("50%xoff", stamp(60), 0));
        // Last tests: a result whose latest end is the meter's last test,
        // an older result of another meter that ends on a day nobody's
        // last test is, and a result with a deleted revision.
        QVERIFY(meter("TESTED-1", stamp(70), 0));
        QVERIFY(meter("TESTED-2", stamp(70), 0));
        QVERIFY(result("{A}", "TESTED-1", "2021-03-04 05:06:07.000", 0, 1));
        // Saved later than the revision above but ending seven seconds earlier: the last test goes
        // by the end, not by the save time.
        QVERIFY(result("{A}", "TESTED-1", "2021-03-04 05:06:00.000", 0, 2));
        QVERIFY(result("{B}", "TESTED-2", "1999-12-31 23:00:00.000", 0, 3));
        QVERIFY(result("{C}", "TESTED-2", "2022-06-06 06:06:06.000", 0, 4));
        QVERIFY(result("{D}", "TESTED-2", "2029-09-09 09:09:09.000", 0, 5));
        // Deletes {D}. Its end in 2029 would otherwise be the last test of TESTED-2, which is
        // {C}'s end in 2022.
        QVERIFY(result("{D}", "TESTED-2", "2029-09-09 09:09:09.000", 1, 6));
        // Enough meters for a second page.
        for (int i = 0; i < 12; ++i) {
            QVERIFY(meter(QStringLiteral("P-%1").arg(i, 2, 10, QLatin1Char('0')), stamp(80 + i), 0));
            // The older revision is inserted second, so these 24 rows list as 12 meters. A page
            // that counted rows before dropping old revisions would come out short.
            QVERIFY(meter(QStringLiteral("P-%1").arg(i, 2, 10, QLatin1Char('0')), stamp(79), 0));
        }
        for (const KeyValues& r : rowsOf(SqlStatement(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"))))
            indexes << r.value(QStringLiteral("name"));
        // Without this index no query could stream, so a missing one is reported here rather than
        // in each test.
        QVERIFY(indexes.contains(QStringLiteral("kelm_idx_Meter_meterSerial")));
    }

    void sameRowsAsTheTemplate_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("page");
        // The window's days from 2021-01-01; -1 for the default (2000 to 2030).
        QTest::addColumn<int>("fromDay");
        QTest::addColumn<int>("toDay");
        QTest::addColumn<QStringList>("expected");

        // The 26 meters listed, in byte order: "%" sorts before "x", and "_" before "x". GONE-1
        // and NODATE-1 are absent.
        const QStringList all{"50%_off", "50%xoff", "50x_off", "BADDATE-1", "EDGE-1", "EDGE-2", "EDGE-3",
                              "KH-1", "KH-2", "LATE-1", "NULLS-1", "P-00", "P-01", "P-02", "P-03",
                              "P-04", "P-05", "P-06", "P-07", "P-08", "P-09",
                              "P-10", "P-11", "TESTED-1", "TESTED-2", "TIE-1"};
        QStringList down = all;
        std::reverse(down.begin(), down.end());
        QTest::newRow("whole list") << "%%" << false << 100 << 1 << -1 << -1 << all;
        QTest::newRow("whole list, descending") << "%%" << true << 100 << 1 << -1 << -1 << down;
        // Skips the first eight, 50%_off to KH-1, and so runs from KH-2 to P-04. Descending, the
        // second page runs from P-06 back to NULLS-1.
        QTest::newRow("second page") << "%%" << false << 8 << 2 << -1 << -1 << QStringList(all.mid(8, 8));
        QTest::newRow("second page, descending") << "%%" << true << 8 << 2 << -1 << -1 << QStringList(down.mid(8, 8));
        // Twelve meters at five a page leave two for the third.
        QTest::newRow("last page, part full") << "%P-%" << true << 5 << 3 << -1 << -1
                                              << QStringList{"P-01", "P-00"};
        QTest::newRow("tie in the save time") << "%TIE%" << false << 10 << 1 << -1 << -1 << QStringList{"TIE-1"};
        QTest::newRow("latest deleted") << "GONE-1" << false << 10 << 1 << -1 << -1 << QStringList();
        QTest::newRow("latest by date, not by row") << "%newest%" << false << 10 << 1 << -1 << -1
                                                    << QStringList{"LATE-1"};
        QTest::newRow("older revision's text") << "%older%" << false << 10 << 1 << -1 << -1 << QStringList();
        QTest::newRow("window bounds") << "%EDGE%" << false << 10 << 1 << 30 << 40
                                       << QStringList{"EDGE-1", "EDGE-2"};
        QTest::newRow("window of one day") << "%%" << true << 10 << 1 << 20 << 20 << QStringList{"LATE-1"};
        QTest::newRow("typed text in a number's text") << "%2.5%" << false << 100 << 1 << -1 << -1 << all;
        // "1.8/1.8" is stored in no column, only made by joining Kh and Kt. The page of three is
        // TIE-1, TESTED-2 and TESTED-1.
        QTest::newRow("typed text in a made text") << "%1.8/1.%" << true << 3 << 1 << -1 << -1
                                                   << QStringList(down.mid(0, 3));
        QTest::newRow("typed text in one of two joined values") << "%7.25%" << false << 10 << 1 << -1 << -1
                                                                << QStringList{"KH-1", "KH-2"};
        QTest::newRow("typed text in the second joined value") << "%3.5%" << true << 10 << 1 << -1 << -1
                                                               << QStringList{"KH-2", "KH-1"};
        QTest::newRow("typed text across the separator") << "%25/3%" << false << 10 << 1 << -1 << -1
                                                         << QStringList{"KH-1"};
        QTest::newRow("empty columns") << "%NULLS%" << false << 10 << 1 << -1 << -1 << QStringList{"NULLS-1"};
        // NULLS-1 alone has no hasDemand value, which reads as "No"; the other meters are saved
        // with 1.
        QTest::newRow("Demand Capable of an empty column") << "No" << false << 10 << 1 << -1 << -1
                                                           << QStringList{"NULLS-1"};
        QTest::newRow("escaped % and _") << "50\\%\\_%" << false << 10 << 1 << -1 << -1
                                         << QStringList{"50%_off"};
        QTest::newRow("wildcards") << "50%_off" << true << 10 << 1 << -1 << -1
                                   << QStringList{"50x_off", "50%xoff", "50%_off"};
        QTest::newRow("last test date only") << "%03-04 05:06:07%" << false << 10 << 1 << -1 << -1
                                             << QStringList{"TESTED-1"};
        QTest::newRow("a result's end, not a last test") << "%1999-12%" << false << 10 << 1 << -1 << -1
                                                         << QStringList();
        QTest::newRow("an end of a deleted result") << "%2029-09%" << false << 10 << 1 << -1 << -1
                                                    << QStringList();
        QTest::newRow("last test among ends") << "%2022-06-06%" << false << 10 << 1 << -1 << -1
                                              << QStringList{"TESTED-2"};
    }

    // The same rows in the same order as the template, from the streamed
    // statement.
    void sameRowsAsTheTemplate()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, descending);
        QFETCH(int, perPage);
        QFETCH(int, page);
        QFETCH(int, fromDay);
        QFETCH(int, toDay);
        QFETCH(QStringList, expected);
        DatabaseTableQuery q = query(pattern, descending, perPage, page);
        if (fromDay >= 0) {
            q.startDate = QDateTime::fromString(stamp(fromDay), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            // fromString reads the text as local time. setTimeSpec keeps the clock's reading and
            // only relabels it as UTC, so the bounds do not shift with the machine's zone.
            q.startDate.setTimeSpec(Qt::UTC);
            q.endDate = QDateTime::fromString(stamp(toDay), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            q.endDate.setTimeSpec(Qt::UTC);
        }
        const SqlStatement plain = q.pageStatement();
        q.mainIndexes = indexes;
        const SqlStatement streamed = q.pageStatement();
        // Were both statements the same, the comparison below would hold the template against
        // itself and pass whatever the streamed form did.
        QVERIFY2(streamed.sql != plain.sql, qPrintable(streamed.sql));
        const KeyValueArray fromTemplate = rowsOf(plain);
        QCOMPARE(serialsOf(fromTemplate), expected);
        const KeyValueArray fromIndex = rowsOf(streamed);
        // Compares every column of every row, so a wrong revision or last test date shows even
        // where the serials agree.
        QCOMPARE(fromIndex, fromTemplate);
    }

    // The streamed page walks the serials' index in the page's order and
    // stops with the page: no sort, nothing made whole first. A change that
    // loses that form (or this kind's form) shows here.
    // A typed text ("%text%") is looked for in a row's values in one call.
    void pageWalksTheSerialsIndex_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<bool>("oneCall");
        QTest::newRow("typed text") << "%M-0001%" << false << true;
        QTest::newRow("typed text, descending") << "%M-0001%" << true << true;
        // "_" is a wildcard, so this is no plain text between two "%"; the next row lacks the
        // leading "%". Both have to be matched as patterns.
        QTest::newRow("pattern") << "%M_0001%" << false << false;
        QTest::newRow("pattern, descending") << "M-0001%" << true << false;
    }

    void pageWalksTheSerialsIndex()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, descending);
        QFETCH(bool, oneCall);
        DatabaseTableQuery q = query(pattern, descending, 20, 1);
        q.mainIndexes = indexes;
        QCOMPARE(q.pageStatement().sql.contains(QLatin1String("kelm_has(")), oneCall);
        ErrorCodeString error;
        const QStringList plan = QueryPlan::of(*db, q.pageStatement(), &error);
        QCOMPARE(error.errorCode, 0);
        QVERIFY(!plan.isEmpty());
        // SQLite's plan names the index but not the direction, so one text serves both orders.
        QCOMPARE(plan.first(), QStringLiteral("SCAN m USING INDEX kelm_idx_Meter_meterSerial"));
        for (const QString& line : plan) {
            // Such a sort reads all the matching rows before it gives the first, so a page would
            // cost as much as the whole list.
            QVERIFY2(!line.contains(QLatin1String("TEMP B-TREE FOR ORDER BY")), qPrintable(plan.join('\n')));
            QVERIFY2(!line.contains(QLatin1String("MATERIALIZE")), qPrintable(plan.join('\n')));
        }
    }

    // Where the page cannot be streamed exactly, the template runs: another
    // order, an owner's condition, no index of the serials.
    void otherwiseTheTemplate_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("condition");
        QTest::addColumn<bool>("withIndex");
        // Each row breaks one of the three conditions and keeps the other two, so a failure points
        // at the condition that was missed.
        QTest::newRow("another order") << "Last Test Date" << false << true;
        QTest::newRow("owner's condition") << "Meter Serial" << true << true;
        QTest::newRow("no index") << "Meter Serial" << false << false;
    }

    void otherwiseTheTemplate()
    {
        QFETCH(QString, order);
        QFETCH(bool, condition);
        QFETCH(bool, withIndex);
        DatabaseTableQuery q = query(QStringLiteral("%%"), false, 10, 1);
        q.orderColumn = order;
        // Names a column of LatestMeters, the template's own name. "Alpha" is the fixture's
        // default model, so rows remain for the last check.
        if (condition)
            q.extraCondition = SqlStatement(QStringLiteral(" AND LatestMeters.\"Model\" = ?"), {QStringLiteral("Alpha")});
        const SqlStatement plain = q.pageStatement();
        // The list is not empty even without the serials' index: another index of the meters must
        // not be enough to stream.
        q.mainIndexes = withIndex ? indexes : QStringList{QStringLiteral("kelm_idx_Meter_meterComSerial")};
        QCOMPARE(q.pageStatement().sql, plain.sql);
        // The statement the query falls back to must also run and find meters, not just have the
        // same text.
        QVERIFY(!rowsOf(plain).isEmpty());
    }
};

KELM_TEST_GUILESS_MAIN(TestStreamedPages)

#include "tst_streamedpages.moc"
