/*
 * Seeds a database with sequences once, then runs the page and count statements built from each
 * kind's SQL template and compares names, values, order and totals. The query helper fills in a
 * request that matches everything, a test narrows it, and run, count and names execute it and
 * reduce the result. The tests share one open copy of the seeded file and only read from it. The
 * expected lists and numbers follow from the rows added in initTestCase, so a row changed there
 * moves results in several tests at once.
 */
#include "SequencePageFixture.h"
#include "SequenceRows.h"

#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"
#include "ui/database/DatabaseTableQuery.h"
#include "ui/database/browser/SequenceKind.h"

#include <QSet>
#include <QtTest>

#include <memory>

namespace {

// Device type as stored in the rows. The queries ask for the same sequences by the kind text
// "Trennic", so the two strings are not interchangeable.
const QString trennic = QStringLiteral("CAT. 7281");

} // namespace

// The six sequence searches, run on a kelm.db.
class TestSequenceTemplates : public QObject
{
    Q_OBJECT

    TemplateDatabaseCopies copies;
    // Declared after copies, so it is destroyed first and the handle is gone before the object
    // that supplied its file.
    std::unique_ptr<DatabaseHandle> db;

    // Without a column list the kind's own columns are used. The first column becomes the sort
    // key, so the list must not be empty. The sort direction is not set here; a test that depends
    // on row order sets descending itself.
    DatabaseTableQuery query(const QString& kindText, const QStringList& columns = {})
    {
        const SequenceKind kind = SequenceKind::of(kindText);
        DatabaseTableQuery q;
        q.sqlTemplate = SqlScripts::read(kind.templatePath());
        q.queryColumns = columns.isEmpty() ? kind.columns : columns;
        q.orderColumn = q.queryColumns.first();
        // Two wildcards match the same text as one, so the search leaves the list whole until a
        // test sets its own pattern.
        q.searchString = QStringLiteral("%%");
        q.recordsPerPage = 1000;
        return q;
    }

    // A failed statement is only logged, and the rows gathered so far are returned. The tests
    // notice it through a wrong size or value, so a size check belongs before an index is used.
    KeyValueArray run(const SqlStatement& statement)
    {
        KeyValueArray rows;
        const ErrorCodeString r = db->querySqlite3(statement, &rows);
        if (r.errorCode != 0)
            qWarning() << r.toString();
        return rows;
    }

    // Gives -1 when the statement does not return exactly one row, which keeps a failure apart
    // from a valid count of 0.
    int count(const DatabaseTableQuery& q)
    {
        const KeyValueArray rows = run(q.countStatement());
        return rows.size() == 1 ? rows.first().value(QStringLiteral("numRecords")).toInt() : -1;
    }

    // Keeps the order of the page, so comparing the result with a list checks sorting as well as
    // membership.
    QStringList names(const DatabaseTableQuery& q)
    {
        QStringList out;
        for (const KeyValues& row : run(q.pageStatement()))
            out << row.value(QStringLiteral("Sequence Name"));
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(copies.prepare([](DatabaseHandle& handle) {
            // Sequences already in the file would show up in the expected lists, so they are
            // removed before the first row is added.
            if (!SequencePageFixture::clearSequences(handle))
                return false;
            SequenceRows rows(handle);
            SequenceRows::Test plain;
            // Newest revision wins; a dirty newest revision hides the name.
            rows.add(QStringLiteral("Alpha"), trennic, QStringLiteral("4-Wire, Wye"), 0.5, 0, false, {plain, plain});
            // The fifth argument ranks the revisions: 60 is newer than 0. The older Alpha has two
            // tests and this one three, so a count of 5 would mean that tests of both revisions
            // were added up.
            rows.add(QStringLiteral("Alpha"), trennic, QStringLiteral("4-Wire, Delta"), 1.0, 60, false,
                     {plain, plain, plain});
            rows.add(QStringLiteral("Beta"), trennic, QStringLiteral("4-Wire, Wye"), 0.5, 0, false, {plain});
            // The clean Beta at 0 must not reappear in place of this dirty one at 60; the Trennic
            // list therefore has no Beta.
            rows.add(QStringLiteral("Beta"), trennic, QStringLiteral("4-Wire, Wye"), 0.5, 60, true);
            rows.add(QStringLiteral("Gamma"), trennic, QStringLiteral("3-Wire, Delta"), 0.2, 30, true);
            // The reverse of Beta: dirty at 30, clean at 90, so Gamma is listed. It has no tests,
            // which makes it the row for a test count of 0.
            rows.add(QStringLiteral("Gamma"), trennic, QStringLiteral("3-Wire, Delta"), 0.25, 90, false);
            rows.add(QStringLiteral("O'Brien_1"), trennic, QStringLiteral("2-Wire"), 2.0, 5, false, {plain});
            // Equal in length to O'Brien_1 and different just at the quote and the underscore, so
            // it shows which pattern characters act as wildcards.
            rows.add(QStringLiteral("OxBrien11"), trennic, QStringLiteral("2-Wire"), 3.0, 5, false, {plain});
            // These 23 names and the four listed above make 27 Trennic rows. The number is padded
            // to two digits so that text order is number order. Tolerance repeats after five rows
            // and the test count after four (0 to 3), which gives the sorting test ties as well as
            // differences.
            for (int i = 0; i < 23; ++i)
                rows.add(QStringLiteral("Seq %1").arg(i, 2, 10, QLatin1Char('0')), trennic,
                         QStringLiteral("4-Wire, Wye"), 0.1 * (i % 5), i, false, QVector<SequenceRows::Test>(i % 4));
            // Same name under another device type stays out of the Trennic list.
            rows.add(QStringLiteral("Beta"), QStringLiteral("Quibex"), QStringLiteral("4-Wire, Wye"), 0.5, 120, false);

            rows.add(QStringLiteral("SP U"), QStringLiteral("VorelSeriesParallel"), QStringLiteral("Universal"), 0.5,
                     0, false);
            // The service is stored with an "SP " prefix that the search result drops: "SP 3-Wire"
            // is expected back as "3-Wire".
            rows.add(QStringLiteral("SP 3"), QStringLiteral("VorelSeriesParallel"), QStringLiteral("SP 3-Wire"), 0.5,
                     0, false);
            rows.add(QStringLiteral("TP"), QStringLiteral("VorelThreePhase"), QStringLiteral("4-Wire, Wye"), 0.5, 0,
                     false);

            // The sequence itself gets tolerance 0 while its tests carry 2.5. The list must show
            // 2.5, so the value has to come from the tests.
            SequenceRows::Test evse;
            evse.testType = QStringLiteral("EvseSimulation");
            evse.evseTolerance = 2.5;
            rows.add(QStringLiteral("Charge"), QStringLiteral("W7180"), QStringLiteral("DC"), 0, 0, false,
                     {evse, evse});

            // Takes variants so that a target or burden can be null, which is a different input
            // from the empty string used in one of the tests below.
            const auto xfrm = [](const char* type, const QVariant& sec, const QVariant& burden) {
                SequenceRows::Test t;
                t.testType = QString::fromLatin1(type);
                t.xfrmTargetSec = sec;
                t.xfrmTargetBurden = burden;
                return t;
            };
            // Six ratio tests with repeats and gaps: -1.0 occurs twice, leaving five different
            // targets, and B-0.1 occurs twice beside one E-0.2, one empty and two null burdens,
            // leaving two burdens to show.
            rows.add(QStringLiteral("Xfrm"), QStringLiteral("OMBREL3"), QStringLiteral("Universal"), 0.3, 0, false,
                     {xfrm("Ombrel3RatioAndBurden", -1.0, QStringLiteral("B-0.1")),
                      xfrm("Ombrel3RatioAndBurden", -1.0, QStringLiteral("B-0.1")),
                      xfrm("Ombrel3RatioAndBurden", -0.1, QString()),
                      xfrm("Ombrel3RatioAndBurden", -99.0, QVariant()),
                      xfrm("Ombrel3RatioAndBurden", -0.5, QStringLiteral("E-0.2")),
                      xfrm("Ombrel3RatioAndBurden", 2.5, QVariant())});
            rows.add(QStringLiteral("Demag"), QStringLiteral("OMBREL3"), QStringLiteral("Universal"), 0.3, 0, false,
                     {xfrm("Ombrel3Demagnetization", QVariant(), QVariant())});
            return rows.write();
        }));
        // Opened after the seeding has succeeded. A test that wrote through this handle would
        // change what the later ones see.
        db = std::make_unique<DatabaseHandle>(copies.nextCopy());
    }

    // Every kind lists the newest clean revision of its own names only,
    // and the count is the number of rows over all pages.
    void currentRowsAndPaging_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("expected");
        QStringList trennicNames{QStringLiteral("Alpha"), QStringLiteral("Gamma"), QStringLiteral("O'Brien_1"),
                                 QStringLiteral("OxBrien11")};
        for (int i = 0; i < 23; ++i)
            trennicNames << QStringLiteral("Seq %1").arg(i, 2, 10, QLatin1Char('0'));
        QTest::newRow("Trennic") << QStringLiteral("Trennic") << trennicNames;
        QTest::newRow("Quibex") << QStringLiteral("Quibex") << QStringList{QStringLiteral("Beta")};
        QTest::newRow("series parallel") << QStringLiteral("Meter Test Boards - Series Parallel")
                                         << QStringList{QStringLiteral("SP 3"), QStringLiteral("SP U")};
        QTest::newRow("three phase") << QStringLiteral("Meter Test Boards - Three Phase")
                                     << QStringList{QStringLiteral("TP")};
        QTest::newRow("Dallix") << QStringLiteral("Dallix") << QStringList{QStringLiteral("Charge")};
        QTest::newRow("Ombrel3") << QStringLiteral("Ombrel3")
                                 << QStringList{QStringLiteral("Demag"), QStringLiteral("Xfrm")};
    }
    void currentRowsAndPaging()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, expected);
        DatabaseTableQuery q = query(kind);
        q.recordsPerPage = 4;
        q.descending = false;
        QStringList all;
        const int total = count(q);
        // Asks for one page past the end, which must add nothing. With 27 rows, (27 + 3) / 4 gives
        // 7 pages and the loop reads 8; with one row it reads 2.
        for (q.currentPage = 1; q.currentPage <= (total + 3) / 4 + 1; ++q.currentPage)
            all << names(q);
        QCOMPARE(total, expected.size());
        // QString compares by character code, and the ascending SQL order has to agree with it:
        // the quote in O'Brien_1 sorts before the x in OxBrien11.
        std::sort(expected.begin(), expected.end());
        QCOMPARE(all, expected);
    }

    void newestRevisionValues()
    {
        DatabaseTableQuery q = query(QStringLiteral("Trennic"));
        // A pattern without wildcards has to match the whole text, so one row here also shows that
        // the older Alpha is not listed beside the newer.
        q.searchString = QStringLiteral("Alpha");
        KeyValueArray rows = run(q.pageStatement());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("# Of Tests")).toInt(), 3);
        QCOMPARE(rows.first().value(QStringLiteral("Service")), QStringLiteral("4-Wire, Delta"));
        QCOMPARE(rows.first().value(QStringLiteral("Tolerance")).toDouble(), 1.0);
        q.searchString = QStringLiteral("Gamma");
        rows = run(q.pageStatement());
        // A sequence without tests must still be listed; a join that dropped it would leave no
        // first row to read.
        QCOMPARE(rows.first().value(QStringLiteral("# Of Tests")).toInt(), 0);

        q = query(QStringLiteral("Meter Test Boards - Series Parallel"));
        // Ascending order fixes the indexes used below: "SP 3" comes before "SP U".
        q.descending = false;
        rows = run(q.pageStatement());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).value(QStringLiteral("Service")), QStringLiteral("3-Wire"));
        QCOMPARE(rows.at(1).value(QStringLiteral("Service")), QStringLiteral("Universal"));

        q = query(QStringLiteral("Dallix"));
        rows = run(q.pageStatement());
        QCOMPARE(rows.first().value(QStringLiteral("AC / DC")), QStringLiteral("DC"));
        QCOMPARE(rows.first().value(QStringLiteral("Tolerance")).toDouble(), 2.5);
        QCOMPARE(rows.first().value(QStringLiteral("# Of Tests")).toInt(), 2);
    }

    void ombrel3Details()
    {
        // Names its columns instead of taking the kind's own. Sequence Name stays first because it
        // is also the sort key, which puts Demag at index 0 and Xfrm at 1.
        DatabaseTableQuery q = query(QStringLiteral("Ombrel3"),
                                     {QStringLiteral("Sequence Name"), QStringLiteral("Burdens"),
                                      QStringLiteral("Test Amps"), QStringLiteral("Ratio Test"),
                                      QStringLiteral("Demag Test")});
        q.descending = false;
        const KeyValueArray rows = run(q.pageStatement());
        QCOMPARE(rows.size(), 2);
        const KeyValues& demag = rows.at(0);
        const KeyValues& xfrm = rows.at(1);
        QCOMPARE(demag.value(QStringLiteral("Demag Test")), QStringLiteral("x"));
        QCOMPARE(demag.value(QStringLiteral("Ratio Test")), QString());
        QCOMPARE(xfrm.value(QStringLiteral("Ratio Test")), QStringLiteral("x"));
        QCOMPARE(xfrm.value(QStringLiteral("Demag Test")), QString());
        // The order of the joined details is not part of the check, so the pieces are sorted. Each
        // piece keeps its leading blank, the first one included.
        QStringList burdens = xfrm.value(QStringLiteral("Burdens")).split(QLatin1Char(','));
        burdens.sort();
        QCOMPARE(burdens, (QStringList{QStringLiteral(" B-0.1"), QStringLiteral(" E-0.2")}));
        QStringList amps = xfrm.value(QStringLiteral("Test Amps")).split(QLatin1Char(','));
        amps.sort();
        QCOMPARE(amps, (QStringList{QStringLiteral(" 2.5A"), QStringLiteral(" 50.0%FS"), QStringLiteral(" FL"),
                                    QStringLiteral(" LL"), QStringLiteral(" RF")}));

        // The search covers the details, not the service.
        q.searchString = QStringLiteral("% RF%");
        QCOMPARE(names(q), QStringList{QStringLiteral("Xfrm")});
        q.searchString = QStringLiteral("Universal");
        // Both rows have the service Universal, yet none may match. Expecting 0 and not -1 also
        // shows that the count statement ran.
        QCOMPARE(count(q), 0);
    }

    // Values are bound: a quote matches itself, "_" and "%" stay wildcards.
    void search_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("quote literal") << QStringLiteral("O'Brien_1") << QStringList{QStringLiteral("O'Brien_1")};
        QTest::newRow("quote inside") << QStringLiteral("%'%") << QStringList{QStringLiteral("O'Brien_1")};
        // The first underscore stands for the quote or the x, the last two for "_1" or "11", so
        // both names match.
        QTest::newRow("underscore wildcard")
            << QStringLiteral("O_Brien__") << QStringList{QStringLiteral("O'Brien_1"), QStringLiteral("OxBrien11")};
        QTest::newRow("case-insensitive") << QStringLiteral("alpha") << QStringList{QStringLiteral("Alpha")};
        // Alpha matches through its newest revision; its older one is a Wye service.
        QTest::newRow("by service") << QStringLiteral("%Delta%")
                                    << QStringList{QStringLiteral("Alpha"), QStringLiteral("Gamma")};
        // Taken as plain text the pattern equals no name or service, so the list is empty. Read as
        // SQL, its OR 1=1 would be true for any row.
        QTest::newRow("injection stays text") << QStringLiteral("' OR 1=1 --") << QStringList();
    }
    void search()
    {
        QFETCH(QString, pattern);
        DatabaseTableQuery q = query(QStringLiteral("Trennic"));
        q.searchString = pattern;
        q.descending = false;
        QTEST(names(q), "expected");
        // Page and count statements must filter alike. The sizes can be compared directly because
        // a page of 1000 holds all 27 rows.
        QCOMPARE(count(q), names(q).size());
    }

    // Every column sorts both ways (numbers as numbers).
    void sorting_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("descending");
        // Rows are made from the kind's own column list, so a new column is tested at once. A new
        // numeric column must also be named in sorting(), or it is compared as text.
        for (const QString& column : SequenceKind::of(QStringLiteral("Trennic")).columns) {
            QTest::newRow(qPrintable(column + QStringLiteral(" asc"))) << column << false;
            QTest::newRow(qPrintable(column + QStringLiteral(" desc"))) << column << true;
        }
    }
    void sorting()
    {
        QFETCH(QString, column);
        QFETCH(bool, descending);
        DatabaseTableQuery q = query(QStringLiteral("Trennic"));
        q.orderColumn = column;
        q.descending = descending;
        const KeyValueArray rows = run(q.pageStatement());
        QCOMPARE(rows.size(), 27);
        // Compared as text, 10 would come before 9, so these two columns are turned into numbers
        // first.
        const bool numeric = column == QLatin1String("# Of Tests") || column == QLatin1String("Tolerance");
        // A column with one value throughout would pass in both directions. At least one pair of
        // neighbours has to differ for the order to mean anything.
        bool varied = false;
        for (int i = 1; i < rows.size(); ++i) {
            const QVariant a = rows.at(i - 1).value(column);
            const QVariant b = rows.at(i).value(column);
            const int cmp = numeric ? (a.toDouble() < b.toDouble() ? -1 : a.toDouble() > b.toDouble() ? 1 : 0)
                                    : QString::compare(a.toString(), b.toString());
            varied = varied || cmp != 0;
            // Equal neighbours pass either way, as many rows share a service or tolerance.
            QVERIFY2(descending ? cmp >= 0 : cmp <= 0, qPrintable(a.toString() + QStringLiteral(" / ") + b.toString()));
        }
        QVERIFY(varied);
    }

    // The order column is a quoted identifier of the query's columns: a name
    // that is not one falls back to the first column.
    void orderColumnIsAnIdentifier()
    {
        DatabaseTableQuery q = query(QStringLiteral("Trennic"));
        q.orderColumn = QStringLiteral("\"; DROP TABLE \"Sequence\"; --");
        q.descending = false;
        // Alpha is the first name in ascending order, so the statement still runs and sorts by
        // Sequence Name.
        QCOMPARE(names(q).first(), QStringLiteral("Alpha"));
        QVERIFY(q.pageStatement().sql.contains(QLatin1String("LatestSequences.\"Sequence Name\"")));
    }
};

// The .moc include after this is needed because a class with Q_OBJECT is declared in a source
// file.
KELM_TEST_GUILESS_MAIN(TestSequenceTemplates)
#include "tst_sequencetemplates.moc"
