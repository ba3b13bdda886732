/*
 * Checks the layout, order and uniqueness of the 64-bit keys that RecordKeyGenerator hands out.
 * Most tests give a generator a clock they move by hand and a fixed address text, so exact bits
 * can be expected. The last one calls DatabaseHandle::generateRecordKey from two threads and looks
 * only at uniqueness, sign and the machine part.
 */
#include "database/DatabaseHandle.h"
#include "database/RecordKeyGenerator.h"
#include "support/TestMain.h"

#include <QSet>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// Time in microseconds since the epoch that moves only when a test changes it. The generators hold
// it through a shared pointer, so a change to micros shows at their next read.
struct FakeClock
{
    qint64 micros = 1700000000LL * 1000000 + 123456;
    qint64 operator()() const { return micros; }
};

// A key has the machine id from bit 48 up, 28 bits of seconds below it and 20 bits for the place
// within the second. The seconds are cut to 28 bits: 1700000000 is kept as 89387264.
qint64 secondsOf(qint64 key) { return (key >> 20) & ((qint64(1) << 28) - 1); }
qint64 fieldOf(qint64 key) { return key & ((qint64(1) << 20) - 1); }

} // namespace

class TestRecordKeys : public QObject
{
    Q_OBJECT
private slots:
    void machineId()
    {
        QCOMPARE(RecordKeyGenerator::machineIdOf(QStringLiteral("00:1A:2B:3C:4D:5E")), quint16(0x6678));
        QCOMPARE(RecordKeyGenerator::machineIdOf(QString()), quint16(0));
        auto clock = std::make_shared<FakeClock>();
        RecordKeyGenerator g([clock] { return (*clock)(); }, [] { return QStringLiteral("00:1A:2B:3C:4D:5E"); });
        const qint64 key = g.next();
        QVERIFY(key > 0);
        QCOMPARE(key >> 48, qint64(0x6678));
        QCOMPARE(secondsOf(key), qint64(1700000000) & ((1 << 28) - 1));
        // The clock stands at 123456 microseconds, of which the key keeps the millisecond, 123000;
        // the last three digits count keys.
        QCOMPARE(fieldOf(key), qint64(123000));

        RecordKeyGenerator none([clock] { return (*clock)(); }, [] { return QString(); });
        QCOMPARE(none.next() >> 48, qint64(0));
    }

    void keysWithinOneMillisecond()
    {
        auto clock = std::make_shared<FakeClock>();
        RecordKeyGenerator g([clock] { return (*clock)(); }, [] { return QStringLiteral("02:00:00:00:00:01"); });
        const qint64 first = g.next();
        QCOMPARE(g.next(), first + 1);
        // These are 123002 to 123998. With the two keys before them, 999 keys use up the
        // millisecond, and 123999 is not given out.
        for (int i = 2; i < 999; ++i)
            QCOMPARE(fieldOf(g.next()), qint64(123000 + i));
        // The thousandth key of the millisecond comes from a later one.
        const qint64 thousandth = g.next();
        QCOMPARE(fieldOf(thousandth), qint64(124000));
        clock->micros += 1000; // the clock catches up
        // The clock now reads millisecond 124, whose first key is already taken, so counting goes
        // on at 124001.
        QCOMPARE(fieldOf(g.next()), qint64(124001));
    }

    void clockSetBackNeverRepeatsKeys()
    {
        auto clock = std::make_shared<FakeClock>();
        RecordKeyGenerator g([clock] { return (*clock)(); }, [] { return QStringLiteral("02:00:00:00:00:01"); });
        QSet<qint64> keys;
        qint64 last = 0;
        for (int i = 0; i < 50; ++i) {
            // Steps of 997 microseconds put each of these reads in a new millisecond.
            clock->micros += 997;
            last = g.next();
            keys.insert(last);
        }
        clock->micros -= 3600LL * 1000000; // an hour back
        for (int i = 0; i < 50; ++i) {
            clock->micros += 997;
            const qint64 key = g.next();
            // The clock is an hour behind the last key, so the order holds only if the generator
            // goes on from that key.
            QVERIFY(key > last);
            last = key;
            keys.insert(key);
        }
        QCOMPARE(keys.size(), 100);
    }

    void carriesIntoTheNextSecond()
    {
        auto clock = std::make_shared<FakeClock>();
        clock->micros = 1700000000LL * 1000000 + 999999;
        RecordKeyGenerator g([clock] { return (*clock)(); }, [] { return QString(); });
        qint64 key = 0;
        // Starting in millisecond 999, the first 999 keys have fields 999000 to 999998. The
        // thousandth must raise the seconds by one and start at field 0, not reach 1000000.
        for (int i = 0; i < 1000; ++i)
            key = g.next();
        QCOMPARE(secondsOf(key), (qint64(1700000000) + 1) & ((1 << 28) - 1));
        QCOMPARE(fieldOf(key), qint64(0));
    }

    void uniqueAcrossThreads()
    {
        QVector<qint64> a, b;
        std::unique_ptr<QThread> ta(QThread::create([&a] {
            for (int i = 0; i < 5000; ++i)
                a.append(DatabaseHandle::generateRecordKey());
        }));
        std::unique_ptr<QThread> tb(QThread::create([&b] {
            for (int i = 0; i < 5000; ++i)
                b.append(DatabaseHandle::generateRecordKey());
        }));
        ta->start();
        tb->start();
        // Each thread fills its own vector, and both are read only after the threads have ended,
        // so the vectors need no lock.
        QVERIFY(ta->wait(30000));
        QVERIFY(tb->wait(30000));
        QSet<qint64> all;
        for (qint64 k : a + b) {
            QVERIFY(k > 0);
            all.insert(k);
        }
        QCOMPARE(all.size(), 10000);
        const qint64 machine = a.first() >> 48;
        for (qint64 k : b)
            QCOMPARE(k >> 48, machine);
    }
};

KELM_TEST_GUILESS_MAIN(TestRecordKeys)
#include "tst_recordkeys.moc"
