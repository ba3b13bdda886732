#include "app/ReconnectBackoff.h"
#include "support/TestMain.h"

class TestReconnectBackoff : public QObject
{
    Q_OBJECT

private slots:
    void waitsGrowAndStartOver_data()
    {
        QTest::addColumn<QVector<qint64>>("cutsAt");
        QTest::addColumn<QVector<qint64>>("waits");
        QTest::newRow("doubles up to five minutes")
            << QVector<qint64>{0, 10, 20, 30, 40, 50, 60, 70}
            << QVector<qint64>{5000, 10000, 20000, 40000, 80000, 160000, 300000, 300000};
        QTest::newRow("quiet for ten minutes starts over")
            << QVector<qint64>{0, 6000, 6000 + 600001, 6000 + 600001 + 600000}
            << QVector<qint64>{5000, 10000, 5000, 10000};
    }
    void waitsGrowAndStartOver()
    {
        QFETCH(QVector<qint64>, cutsAt);
        QFETCH(QVector<qint64>, waits);
        qint64 now = 0;
        ReconnectBackoff backoff;
        backoff.setClock([&now]() { return now; });
        QVector<qint64> got;
        for (qint64 t : cutsAt) {
            now = t;
            got.append(backoff.noteFlood(QStringLiteral("127.0.0.2")));
        }
        QCOMPARE(got, waits);
    }

    void mayConnectOnlyAfterTheWait()
    {
        qint64 now = 1000;
        ReconnectBackoff backoff;
        backoff.setClock([&now]() { return now; });
        backoff.setIntervals(200, 800);
        const QString host = QStringLiteral("127.0.0.2");
        QVERIFY(backoff.mayConnect(host));
        QCOMPARE(backoff.noteFlood(host), qint64(200));
        now = 1199;
        QVERIFY(!backoff.mayConnect(host));
        QCOMPARE(backoff.remainingMs(host), qint64(1));
        QVERIFY(backoff.mayConnect(QStringLiteral("127.0.0.3")));
        now = 1200;
        QVERIFY(backoff.mayConnect(host));
        QCOMPARE(backoff.noteFlood(host), qint64(400));
        now = 1200 + 1600;
        QCOMPARE(backoff.noteFlood(host), qint64(800));
    }
};

KELM_TEST_GUILESS_MAIN(TestReconnectBackoff)
#include "tst_reconnectbackoff.moc"
