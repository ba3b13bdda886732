/*
 * Runs the search queries of the item kinds directly on a database, without a window. queryOf()
 * builds a query that lists a whole kind, a test narrows or reorders it, and count(), page() and
 * ids() run its statements and hand back plain values to compare. The database is filled once as a
 * template, and each test works on a new copy, so no test sees another's changes.
 */
#include "ItemsFixture.h"
#include "app/KelmPreferences_1_0_3.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"
#include "ui/database/DatabaseTableQuery.h"
#include "ui/database/browser/ItemKind.h"

#include <QtTest>

#include <memory>

// The five item search templates, run on a small kelm.db.
class TestItemSearch : public QObject
{
    Q_OBJECT

    TemplateDatabaseCopies copies;
    // Open on the current test's copy only; init() replaces it and cleanup() closes it.
    std::unique_ptr<DatabaseHandle> db;
    KelmPreferences prefs;

    // The default pattern "%%" matches any text. The remaining settings list everything in one go:
    // ascending by the kind's id column, with a page size far above the number of rows in the
    // small database.
    DatabaseTableQuery queryOf(const QString& kindText, const QString& pattern = QStringLiteral("%%"))
    {
        const ItemKind kind = ItemKind::of(kindText, prefs);
        DatabaseTableQuery q;
        q.sqlTemplate = SqlScripts::read(kind.templatePath);
        q.queryColumns = kind.queryColumns;
        q.searchString = pattern;
        q.startDate = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        // Ends with the last second of today, which keeps an item stamped later, such as FUT-1,
        // out of the list.
        q.endDate = QDateTime(QDate::currentDate(), QTime(23, 59, 59));
        q.orderColumn = kind.idColumn();
        q.descending = false;
        q.recordsPerPage = 1000;
        return q;
    }

    // Gives -1 when the statement fails or does not return exactly one row, a value that no
    // expected list size can equal.
    int count(const DatabaseTableQuery& q)
    {
        KeyValueArray rows;
        const ErrorCodeString e = db->querySqlite3(q.countStatement(), &rows);
        if (e.errorCode != 0 || rows.size() != 1)
            return -1;
        return rows.first().value(QStringLiteral("numRecords")).toInt();
    }

    // An error is logged and not passed on, so the log is the place to look when a list comes back
    // unexpectedly empty.
    KeyValueArray page(const DatabaseTableQuery& q)
    {
        KeyValueArray rows;
        const ErrorCodeString e = db->querySqlite3(q.pageStatement(), &rows);
        if (e.errorCode != 0)
            qWarning() << e.toString();
        return rows;
    }

    // Keeps the order of the rows, so comparing the result checks sorting as well as content. The
    // id column is asked from the kind because it differs between kinds.
    QStringList ids(const QString& kindText, const DatabaseTableQuery& q)
    {
        QStringList out;
        const QString id = ItemKind::of(kindText, prefs).idColumn();
        for (const KeyValues& row : page(q))
            out << row.value(id);
        return out;
    }

    // NULLs and empty texts first, then numbers by value, then texts by code unit,
    // as SQLite orders them.
    static bool before(const QString& a, const QString& b)
    {
        // Returns 0 for empty, 1 for a number and 2 for other text, and stores the number in n.
        // "9" and "10" are both rank 1 and compare by value, so 9 comes first; "1.8/0.3" does not
        // parse as a number and ranks behind both.
        const auto rank = [](const QString& s, double& n) {
            if (s.isEmpty())
                return 0;
            bool ok = false;
            n = s.toDouble(&ok);
            return ok ? 1 : 2;
        };
        double na = 0, nb = 0;
        const int ra = rank(a, na), rb = rank(b, nb);
        if (ra != rb)
            return ra < rb;
        if (ra == 1)
            return na < nb;
        // Like the number comparison above, this is false both ways for equal values, so rows that
        // tie are accepted in either order.
        return a < b;
    }

private slots:
    void initTestCase() { QVERIFY(copies.prepare([](DatabaseHandle& db) { return itemsfixture::fill(db); })); }

    void init()
    {
        const QString path = copies.nextCopy();
        QVERIFY(!path.isEmpty());
        db = std::make_unique<DatabaseHandle>(path);
    }

    void cleanup() { db.reset(); }

    // The expected ids are in ascending order, matching the order that queryOf() sets.
    void listsCurrentItemsInTheWindow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("expected");
        // M-2 and CT-DEL are deleted; FUT-1 is stamped after today; CT-NEW was never tested.
        QTest::newRow("meters") << "Meters" << QStringList{"50%-A", "M-1", "M-3", "O'Brien", "X_Y", "XzY"};
        QTest::newRow("cts") << "Cts" << QStringList{"CT-1", "CT-NEW"};
        QTest::newRow("vts") << "Vts" << QStringList{"VT-1", "VT-2"};
        QTest::newRow("sites") << "Meter Sites" << QStringList{"ST-1"};
        QTest::newRow("chargers") << "EVSE Chargers" << QStringList{"EV-1", "EV-2"};
    }
    void listsCurrentItemsInTheWindow()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, expected);
        DatabaseTableQuery q = queryOf(kind);
        QCOMPARE(ids(kind, q), expected);
        QCOMPARE(count(q), expected.size());

        // Pages of two add up to the count, without repeats.
        q.recordsPerPage = 2;
        QStringList paged;
        // Goes one page past the end on purpose. Six meters at two a page give (6 + 1) / 2 + 1 =
        // 4, so pages 1 to 3 hold the rows and page 4 must add nothing.
        for (q.currentPage = 1; q.currentPage <= (expected.size() + 1) / 2 + 1; ++q.currentPage)
            paged += ids(kind, q);
        QCOMPARE(paged, expected);
    }

    void rowsCarryTheDerivedValues()
    {
        // The pattern has no percent signs, so it has to match a whole value and picks out just
        // this one meter.
        DatabaseTableQuery q = queryOf(QStringLiteral("Meters"), QStringLiteral("M-1"));
        KeyValueArray rows = page(q);
        QCOMPARE(rows.size(), 1);
        // The newest revision; the result with a dirty revision does not count.
        QCOMPARE(rows.first().value("Meter Form"), QStringLiteral("16S"));
        QCOMPARE(rows.first().value("Kh / Kt"), QStringLiteral("1.8/0.3"));
        QCOMPARE(rows.first().value("Demand Capable"), QStringLiteral("Yes"));
        QCOMPARE(rows.first().value("Last Test Date"), itemsfixture::at(2024, 3, 1));

        rows = page(queryOf(QStringLiteral("Cts"), QStringLiteral("CT-1")));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("Ratio"), QStringLiteral("200:5"));
        QCOMPARE(rows.first().value("Acc. Class"), QStringLiteral("0.15"));
        QCOMPARE(rows.first().value("Last Test Date"), itemsfixture::at(2024, 3, 2));

        // Several current results: the newest; a result whose newest revision is dirty is gone.
        rows = page(queryOf(QStringLiteral("Vts"), QStringLiteral("VT-1")));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("Last Test Date"), itemsfixture::at(2024, 6, 1));
        QCOMPARE(rows.first().value("Ratio"), QStringLiteral("480:120"));

        rows = page(queryOf(QStringLiteral("Meter Sites")));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("Utility Serial"), QStringLiteral("U-M-1"));
        // The blanks are compared as they stand, including the three at the end, so the query must
        // not trim or collapse them.
        QCOMPARE(rows.first().value("Site Address"), QStringLiteral("1 Road  Town   "));
        QCOMPARE(rows.first().value("Location Code"), QStringLiteral("LC-1"));
        QCOMPARE(rows.first().value("Last Visit"), itemsfixture::at(2024, 3, 9));

        rows = page(queryOf(QStringLiteral("EVSE Chargers")));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).value("Number of Ports"), QStringLiteral("2"));
        // The second charger has no number of ports, which must come out as an empty text and not
        // as "0".
        QCOMPARE(rows.at(1).value("Number of Ports"), QString());
        QCOMPARE(rows.at(0).value("Latest Test Date"), itemsfixture::at(2024, 3, 3));
    }

    // Each row goes through ItemKind::searchPattern(), so it covers both the pattern made from the
    // typed text and what the query finds with it.
    void searchPatterns_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("quote, any case") << "o'brien" << false << QStringList{"O'Brien"};
        // An underscore in LIKE stands for any one character, so "X_Y" finds XzY too, even in an
        // exact search.
        QTest::newRow("underscore is a wildcard") << "X_Y" << true << QStringList{"X_Y", "XzY"};
        QTest::newRow("percent is a wildcard") << "50%" << true << QStringList{"50%-A"};
        // The typed text is not a meter id, yet M-3 is found: an exact search looks at other
        // columns as well, and LIKE ignores the case of ASCII letters.
        QTest::newRow("exact on another column") << "u-m-3" << true << QStringList{"M-3"};
        QTest::newRow("exact blank lists all") << "" << true
                                               << QStringList{"50%-A", "M-1", "M-3", "O'Brien", "X_Y", "XzY"};
        // No meter contains a backslash, so the list is empty; it neither escapes the closing
        // percent sign nor causes a wider match.
        QTest::newRow("backslash is literal") << "\\" << false << QStringList{};
    }
    void searchPatterns()
    {
        QFETCH(QString, typed);
        QFETCH(bool, exact);
        QFETCH(QStringList, expected);
        const QString kind = QStringLiteral("Meters");
        QCOMPARE(ids(kind, queryOf(kind, ItemKind::searchPattern(typed, exact))), expected);
    }

    void extraConditions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("tagged");
        QTest::addColumn<bool>("withResults");
        QTest::addColumn<QStringList>("expected");
        // Ids are matched whole: no quote breaks the text and no wildcard widens it.
        QTest::newRow("tagged ids") << "Meters" << QStringList{"O'Brien", "50%-A", "X_Y", "nope"} << false
                                    << QStringList{"50%-A", "O'Brien", "X_Y"};
        // Both conditions have to hold: X_Y is tagged but has no results, so only O'Brien is left.
        QTest::newRow("tagged with results") << "Meters" << QStringList{"O'Brien", "X_Y"} << true
                                             << QStringList{"O'Brien"};
        QTest::newRow("meters with results") << "Meters" << QStringList{"*"} << true << QStringList{"M-1", "O'Brien"};
        QTest::newRow("cts with results") << "Cts" << QStringList{"*"} << true << QStringList{"CT-1"};
        QTest::newRow("vts with results") << "Vts" << QStringList{"*"} << true << QStringList{"VT-1"};
        QTest::newRow("chargers with results") << "EVSE Chargers" << QStringList{"*"} << true << QStringList{"EV-1"};
        QTest::newRow("tagged site") << "Meter Sites" << QStringList{"ST-1"} << false << QStringList{"ST-1"};
    }
    void extraConditions()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, tagged);
        QFETCH(bool, withResults);
        QFETCH(QStringList, expected);
        DatabaseTableQuery q = queryOf(kind);
        // The single entry "*" is this test's own mark for no restriction by tags. It is turned
        // into a null pointer, which is not the same as passing an empty list.
        const bool noTags = tagged == QStringList{"*"};
        q.extraCondition = ItemKind::of(kind, prefs).extraCondition(noTags ? nullptr : &tagged, withResults);
        QCOMPARE(ids(kind, q), expected);
        // The condition has to reach both statements, or the number of pages would not fit the
        // rows.
        QCOMPARE(count(q), expected.size());
    }

    // Takes the columns from the kinds themselves, so a column added to a kind is tested without a
    // change here.
    void everyColumnSortsBothWays_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("column");
        for (const QString kind : {"Meters", "Cts", "Vts", "Meter Sites", "EVSE Chargers"}) {
            for (const QString& column : ItemKind::of(kind, KelmPreferences()).queryColumns)
                QTest::newRow(qPrintable(kind + ": " + column)) << kind << column;
        }
    }
    void everyColumnSortsBothWays()
    {
        QFETCH(QString, kind);
        QFETCH(QString, column);
        DatabaseTableQuery q = queryOf(kind);
        q.orderColumn = column;
        for (bool descending : {false, true}) {
            q.descending = descending;
            const KeyValueArray rows = page(q);
            QVERIFY(!rows.isEmpty());
            for (int i = 1; i < rows.size(); ++i) {
                const QString a = rows.at(i - 1).value(column);
                const QString b = rows.at(i).value(column);
                // Checks neighbours only, which is enough to prove the whole order. It asks that
                // the later row does not belong before the earlier one, so equal values pass.
                QVERIFY2(descending ? !before(a, b) : !before(b, a), qPrintable(a + " / " + b));
            }
        }
        // A column with two different values really changes the order.
        q.descending = false;
        const KeyValueArray asc = page(q);
        q.descending = true;
        const KeyValueArray desc = page(q);
        // In a sorted list, equal first and last values mean that the column holds a single value,
        // and then there is no reversal to see.
        if (asc.first().value(column) != asc.last().value(column))
            QCOMPARE(desc.first().value(column), asc.last().value(column));
    }
};

// Nothing here creates a widget or a window, so the test runs without a GUI application.
KELM_TEST_GUILESS_MAIN(TestItemSearch)
#include "tst_itemsearch.moc"
