/*
 * Tests how DatabaseHandle saves, lists and finds library records: which revision answers a
 * lookup, in what order lists and children come back, and what a refused list save leaves behind.
 * Helpers build the records, giving each one a fresh key and an insertion day that ranks it among
 * the revisions of the same text. Before each test a new database path is taken and a handle
 * opened on it, so that row counts start from a known state. The tests then save through that
 * handle and read back by key, by text or by counting rows.
 */
#include "database/DatabaseHandle.h"
#include "support/TemplateDatabaseCopies.h"
#include "instruments/tables/AccuracyClass.h"
#include "instruments/tables/Burden.h"
#include "support/TestMain.h"

#include <QFile>
#include <QtTest>

#include <memory>

namespace {

QDateTime day(int d)
{
    QDateTime t(QDate(2020, 1, d), QTime(0, 0), Qt::UTC);
    return t;
}

// Two calls with the same text give two revisions of one code, told apart by their keys and ranked
// by d. A dirty one stands for a deletion.
LocationCodeLibrary code(const QString& text, int d, bool dirty = false)
{
    LocationCodeLibrary c;
    c.recordKey = DatabaseHandle::generateRecordKey();
    c.locationCode = text;
    c.insertedBy = QStringLiteral("u");
    c.insertedDateTime = day(d);
    c.dirty = dirty;
    return c;
}

CtLibrary ctModel(const QString& model, int d)
{
    CtLibrary c;
    c.recordKey = DatabaseHandle::generateRecordKey();
    c.ctModel = model;
    c.insertedBy = QStringLiteral("u");
    c.insertedDateTime = day(d);
    // The order is neither rising nor falling, so a read that sorted by index would return 0, 1, 2
    // and be told apart from one that keeps the order of saving.
    for (int index : {2, 0, 1}) {
        CtLibraryRatio r;
        r.ctLibraryKey = c.recordKey;
        r.ctRatioIndex = index;
        // Index 2, 0 and 1 give 300, 100 and 200, so each ratio differs in its value too.
        r.priNoml = 100.0 * (index + 1);
        r.accClass = accuracyClassNames().first();
        r.burdenClass = burdenClassNames().first();
        c.ctRatios.append(r);
    }
    return c;
}

QVector<int> indexes(const CtLibrary& c)
{
    QVector<int> out;
    for (const CtLibraryRatio& r : c.ctRatios)
        out.append(r.ctRatioIndex);
    return out;
}

} // namespace

class TestLibraries : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // When this fails, Qt Test runs none of the test functions.
        QVERIFY(databases.prepare());
    }
    void init()
    {
        path = databases.nextCopy();
        QVERIFY(!path.isEmpty());
        db.reset(new DatabaseHandle(path));
    }
    void cleanup() { db.reset(); }

    void readsFollowTheLatestRevision()
    {
        const LocationCodeLibrary old = code(QStringLiteral("L'1"), 1);
        const LocationCodeLibrary newer = code(QStringLiteral("L'1"), 2);
        const LocationCodeLibrary gone1 = code(QStringLiteral("L2"), 1);
        const LocationCodeLibrary gone2 = code(QStringLiteral("L2"), 2, true);
        const LocationCodeLibrary upper = code(QStringLiteral("Z"), 1);
        QCOMPARE(db->saveLocationCodeLibrary(QVector<LocationCodeLibrary>{old, newer, gone1, gone2, upper}).errorCode, 0);
        // With true, any revision's key leads to the latest revision of its code; with false, the
        // key gives exactly its own row.
        QCOMPARE(db->getLocationCodeLibrary(old.recordKey, true).recordKey, newer.recordKey);
        QCOMPARE(db->getLocationCodeLibrary(old.recordKey, false).recordKey, old.recordKey);
        // The latest revision of L2 is dirty, so the answer is an empty record with key 0, not a
        // fall back to the older clean one.
        QCOMPARE(db->getLocationCodeLibrary(gone1.recordKey, true).recordKey, qint64(0));
        QVERIFY(db->getLocationCodeLibrary(gone2.recordKey, false).dirty);
        QCOMPARE(db->getLocationCodeLibrary(QStringLiteral("L'1")).recordKey, newer.recordKey);
        // Text must match exactly: another letter case, or a trailing space as in the next check,
        // finds nothing.
        QCOMPARE(db->getLocationCodeLibrary(QStringLiteral("l'1")).recordKey, qint64(0));
        QCOMPARE(db->getLocationCodeLibrary(QStringLiteral("L'1 ")).recordKey, qint64(0));
        QCOMPARE(db->getAllLocationCodeLibraries(), (QStringList{QStringLiteral("L'1"), QStringLiteral("Z")}));
    }

    void formsListNumerically()
    {
        // 12 is saved first and also sorts first as text, so only a numeric order lists 2 before
        // 12.
        for (int form : {12, 2}) {
            MeterLibrary m;
            m.recordKey = DatabaseHandle::generateRecordKey();
            m.meterForm = form;
            m.meterModel = QStringLiteral("M%1").arg(form);
            QCOMPARE(db->saveMeterLibraryForm(m).errorCode, 0);
        }
        QCOMPARE(db->getAllMeterLibraryByForm(), (QStringList{QStringLiteral("2"), QStringLiteral("12")}));
        QCOMPARE(db->getMeterLibraryForm(QStringLiteral("12")).meterModel, QStringLiteral("M12"));
        QCOMPARE(db->getMeterLibraryModel(QStringLiteral("M2")).meterForm, 2);
    }

    void childrenInSavedOrderAndNeverDoubled()
    {
        const CtLibrary c = ctModel(QStringLiteral("CT-1"), 1);
        QCOMPARE(db->saveCtLibrary(c).errorCode, 0);
        // Saving the same record again, alone or in a list, must replace its ratios: three saves
        // leave 3 rows, not 9.
        QCOMPARE(db->saveCtLibrary(c).errorCode, 0);
        QCOMPARE(db->saveCtLibrary(QVector<CtLibrary>{c}).errorCode, 0);
        QCOMPARE(db->getNumTableRecords(QStringLiteral("CtLibraryRatio")), 3);
        QCOMPARE(indexes(db->getCtLibrary(QStringLiteral("CT-1"))), (QVector<int>{2, 0, 1}));
        const CtLibrary newer = ctModel(QStringLiteral("CT-1"), 2);
        QCOMPARE(db->saveCtLibrary(newer).errorCode, 0);
        QCOMPARE(db->getCtLibrary(c.recordKey, true).recordKey, newer.recordKey);
        QCOMPARE(db->getCtLibrary(c.recordKey, true).ctRatios.first().ctLibraryKey, newer.recordKey);

        // Removes the newer revision's ratios but leaves its own row in place.
        QCOMPARE(db->querySqlite3(SqlStatement(QStringLiteral("DELETE FROM CtLibraryRatio WHERE ctLibraryKey = ?"),
                                               {newer.recordKey}),
                                  nullptr)
                     .errorCode,
                 0);
        // A latest revision without ratios reads as not found, and the complete older revision
        // does not take its place.
        QCOMPARE(db->getCtLibrary(QStringLiteral("CT-1")).recordKey, qint64(0));
    }

    void listSaveIsAllOrNothing()
    {
        CtLibrary bad = ctModel(QStringLiteral("bad"), 1);
        // A model without ratios is refused, which makes the last entry of the list fail after two
        // good ones.
        bad.ctRatios.clear();
        const ErrorCodeString r =
            db->saveCtLibrary(QVector<CtLibrary>{ctModel(QStringLiteral("a"), 1), ctModel(QStringLiteral("b"), 1), bad});
        QCOMPARE(r.errorCode, 4);
        // Neither "a" nor "b" may remain, although both came before the refused entry.
        QCOMPARE(db->getNumTableRecords(QStringLiteral("CtLibrary")), 0);
        // An empty list is an error with its own code, not a save of nothing that succeeds.
        QCOMPARE(db->saveCtLibrary(QVector<CtLibrary>()).errorCode, 1111);
    }

private:
    TemplateDatabaseCopies databases;
    QString path;
    std::unique_ptr<DatabaseHandle> db;
};

KELM_TEST_GUILESS_MAIN(TestLibraries)
#include "tst_libraries.moc"
