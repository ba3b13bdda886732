/*
 * Checks how a partly filled Meter is completed from its stored row, how a scanned text finds a
 * meter, and how two Meter values are merged. The copies are prepared once, then init opens a
 * fresh one before a test and cleanup closes it, so rows saved by one test do not reach the next.
 * The merge test compares plain values and does not use the database.
 */
#include "database/DatabaseHandle.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"

#include <QFile>
#include <QtTest>

#include <memory>

namespace {

// Builds the Meter in memory and leaves saving to the test. The fixed UTC time lets a filled meter
// be compared as a whole with the saved one.
Meter stored(const QString& serial)
{
    Meter m;
    m.recordKey = DatabaseHandle::generateRecordKey();
    m.meterSerial = serial;
    m.meterModel = QStringLiteral("model of ") + serial;
    m.insertedBy = QStringLiteral("u");
    m.insertedDateTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    return m;
}

} // namespace

class TestMeterCompletion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(databases.prepare());
    }
    void init()
    {
        path = databases.nextCopy();
        QVERIFY(!path.isEmpty());
        db.reset(new DatabaseHandle(path));
    }
    void cleanup() { db.reset(); }

    void fillFromStoredMeter()
    {
        Meter a = stored(QStringLiteral("A'1"));
        a.meterUtilitySerial = QStringLiteral("U9");
        QCOMPARE(db->saveMeter(a).errorCode, 0);

        Meter empty;
        empty.meterSerial = QStringLiteral("  ");
        // A serial of blanks counts as none: the result is false and the text is not even trimmed.
        QVERIFY(!db->fillMeterFromDb(empty, false));
        QCOMPARE(empty.meterSerial, QStringLiteral("  "));

        Meter same = a;
        // The meter already equals its row, so nothing changes and the result is false; the bare
        // serial below gets filled and gives true.
        QVERIFY(!db->fillMeterFromDb(same, false));
        Meter typed;
        typed.meterSerial = QStringLiteral(" A'1 ");
        QVERIFY(db->fillMeterFromDb(typed, false));
        QCOMPARE(typed, a);

        Meter byUtility;
        byUtility.meterUtilitySerial = QStringLiteral("U9");
        QVERIFY(db->fillMeterFromDb(byUtility, false));
        QCOMPARE(byUtility.recordKey, a.recordKey);
        QCOMPARE(byUtility.meterUtilitySerial, QStringLiteral("U9"));
    }

    void unknownSerialBecomesNewMeter()
    {
        Meter m = stored(QStringLiteral("S"));
        m.meterSerial = QStringLiteral(" X1 ");
        // No row has this serial, so the meter becomes a new one: the serial is trimmed, key,
        // inserter and time are cleared, and the typed model stays.
        QVERIFY(db->fillMeterFromDb(m, false));
        QCOMPARE(m.meterSerial, QStringLiteral("X1"));
        QCOMPARE(m.recordKey, qint64(0));
        QVERIFY(m.insertedBy.isEmpty());
        QVERIFY(m.insertedDateTime.isNull());
        QCOMPARE(m.meterModel, QStringLiteral("model of S"));

        Meter again = stored(QStringLiteral("X1"));
        // Still unknown, but with no blanks to trim. False does not mean untouched here: the
        // generated key is reset to 0 all the same.
        QVERIFY(!db->fillMeterFromDb(again, false));
        QCOMPARE(again.recordKey, qint64(0));
    }

    void scannedSerials()
    {
        QCOMPARE(db->saveMeter(stored(QStringLiteral("123456"))).errorCode, 0);
        QCOMPARE(db->saveMeter(stored(QStringLiteral("ABC"))).errorCode, 0);
        QCOMPARE(db->findMeterByScan(QStringLiteral(" 123456 ")).meterSerial, QStringLiteral("123456"));
        // The text before 123456 is itself a stored serial, yet the meter found has to be 123456
        // and not ABC.
        const Meter prefixed = db->findMeterByScan(QStringLiteral("ABC123456"));
        QCOMPARE(prefixed.meterSerial, QStringLiteral("123456"));
        QVERIFY(prefixed.recordKey != 0);
        const Meter three = db->findMeterByScan(QStringLiteral("XYZ"));
        QCOMPARE(three.recordKey, qint64(0));
        QCOMPARE(three.meterSerial, QStringLiteral("XYZ"));
    }

    void mergeRules()
    {
        Meter target;
        target.meterBase = QStringLiteral("A");
        Meter source;
        QVERIFY(!mergeMeterFields(target, source, false, false));
        QCOMPARE(target.meterBase, QStringLiteral("A"));
        // With the third argument true, the S of a default Meter replaces A; with false, A stayed.
        QVERIFY(mergeMeterFields(target, source, true, false));
        QCOMPARE(target.meterBase, QStringLiteral("S"));

        Meter amps;
        amps.meterTA = 30;
        // A meterTA of 30 gives class 200 and counts as a change, while 0 below leaves the class
        // at 20.
        QVERIFY(mergeMeterFields(amps, Meter(), false, false));
        QCOMPARE(amps.meterClass, 200);
        Meter noAmps;
        noAmps.meterTA = 0;
        QVERIFY(!mergeMeterFields(noAmps, Meter(), false, false));
        QCOMPARE(noAmps.meterClass, 20);

        Meter keep;
        keep.meterModel = QStringLiteral("M");
        keep.meterImage = QByteArray("png");
        Meter blank;
        blank.meterModel = QStringLiteral("  ");
        // Blank text and a missing image in the source must not wipe what the target has.
        QVERIFY(!mergeMeterFields(keep, blank, false, false));
        QCOMPARE(keep.meterModel, QStringLiteral("M"));
        QCOMPARE(keep.meterImage, QByteArray("png"));
    }

private:
    // Declared before db and so destroyed after it, which closes the database before the copies
    // go.
    TemplateDatabaseCopies databases;
    QString path;
    std::unique_ptr<DatabaseHandle> db;
};

KELM_TEST_GUILESS_MAIN(TestMeterCompletion)
#include "tst_metercompletion.moc"
