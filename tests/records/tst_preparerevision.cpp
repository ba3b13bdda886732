#include "records/Ct.h"
#include "records/Meter.h"
#include "records/PrepareRevision.h"
#include "records/Site.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

const QDateTime storedTime = QDateTime(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC);
const QDateTime now = QDateTime(QDate(2024, 5, 6), QTime(9, 30), Qt::UTC);

struct Keys
{
    qint64 next = 1000;
    std::function<qint64()> fn() { return [this] { return next++; }; }
};

Meter storedMeter()
{
    Meter m(9);
    m.meterSerial = QStringLiteral("M1");
    m.recordKey = 42;
    m.insertedBy = QStringLiteral("alice");
    m.insertedDateTime = storedTime;
    m.modificationNum = 3;
    m.revReason = QStringLiteral("re-rated");
    m.previousKey = 41;
    return m;
}

} // namespace

class TestPrepareRevision : public QObject
{
    Q_OBJECT
private slots:
    void nothingStoredGivesFirstRevision()
    {
        Keys keys;
        Meter edited = storedMeter();
        edited.dirty = true;
        prepareRevision(edited, Meter(), QStringLiteral("bob"), now, keys.fn());
        QCOMPARE(edited.recordKey, qint64(1000));
        QCOMPARE(edited.insertedBy, QStringLiteral("bob"));
        QCOMPARE(edited.insertedDateTime, now);
        QCOMPARE(edited.modificationNum, 0);
        QCOMPARE(edited.previousKey, qint64(0));
        QVERIFY(edited.revReason.isEmpty());
        QVERIFY(edited.dirty);
        QCOMPARE(edited.meterSerial, QStringLiteral("M1"));
    }

    void revisionFieldsDoNotCount_data()
    {
        QTest::addColumn<int>("which");
        for (int i = 0; i < 6; ++i)
            QTest::addRow("field %d", i) << i;
    }
    void revisionFieldsDoNotCount()
    {
        QFETCH(int, which);
        Keys keys;
        const Meter stored = storedMeter();
        Meter edited = stored;
        switch (which) {
        case 0: edited.recordKey = 7; break;
        case 1: edited.insertedBy = QStringLiteral("x"); break;
        case 2: edited.insertedDateTime = now; break;
        case 3: edited.modificationNum = 0; break;
        case 4: edited.revReason = QStringLiteral("other"); break;
        default: edited.previousKey = 0; break;
        }
        prepareRevision(edited, stored, QStringLiteral("bob"), now, keys.fn());
        QVERIFY(edited == stored);
        QCOMPARE(keys.next, qint64(1000));
    }

    void changedRecordContinuesTheChain()
    {
        Keys keys;
        const Meter stored = storedMeter();
        Meter edited = stored;
        edited.meterImage = QByteArray("\x89PNG", 4);
        edited.modificationNum = 0;
        edited.previousKey = 0;
        prepareRevision(edited, stored, QString(), now, keys.fn());
        QCOMPARE(edited.recordKey, qint64(1000));
        QCOMPARE(edited.modificationNum, 3);
        QCOMPARE(edited.previousKey, qint64(42));
        QVERIFY(edited.revReason.isEmpty());
        QVERIFY(edited.insertedBy.isEmpty());
        QCOMPARE(edited.insertedDateTime, now);
        QCOMPARE(edited.meterImage, QByteArray("\x89PNG", 4));
    }

    void dirtyFlagCounts()
    {
        Keys keys;
        Site stored;
        stored.recordKey = 5;
        stored.siteName = QStringLiteral("S");
        Site edited = stored;
        edited.dirty = true;
        prepareRevision(edited, stored, QString(), now, keys.fn());
        QCOMPARE(edited.previousKey, qint64(5));
        QVERIFY(edited.recordKey != stored.recordKey);
    }

    void ratioParentKeyCounts()
    {
        Keys keys;
        Ct stored;
        stored.recordKey = 9;
        stored.ctSerial = QStringLiteral("C");
        stored.ctRatios[0].ctKey = 9;
        Ct edited = stored;
        edited.ctRatios[0].ctKey = 8;
        prepareRevision(edited, stored, QString(), now, keys.fn());
        QCOMPARE(edited.previousKey, qint64(9));
        QCOMPARE(edited.ctRatios[0].ctKey, qint64(8));
    }
};

KELM_TEST_GUILESS_MAIN(TestPrepareRevision)
#include "tst_preparerevision.moc"
