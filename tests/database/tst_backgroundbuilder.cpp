#include "database/BackgroundBuilder.h"
#include "support/TestMain.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QVector>
#include <QtTest>

class TestBackgroundBuilder : public QObject
{
    Q_OBJECT

private slots:
    // Pieces that make nothing (a kind's tables made, a kind finished) do
    // not grow the amount: the piece after them is sized by the last one
    // that made something, so it cannot hold the file for seconds.
    void idlePiecesKeepTheAmount()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QMutex mutex;
        QVector<int> amounts;
        qint64 done = 0;
        constexpr int kWorking = 4;
        constexpr int kIdle = 12;
        StepBuild build;
        build.name = QStringLiteral("test structure");
        build.step = [&](sqlite3*, int amount, bool, StepBuild::Progress* progress) {
            QMutexLocker lock(&mutex);
            const int piece = amounts.size();
            amounts.append(amount);
            // Working pieces, idle ones, one more working piece, then whole.
            if (piece < kWorking || piece == kWorking + kIdle)
                done += amount;
            progress->done = done;
            progress->total = 1 << 30;
            progress->whole = piece > kWorking + kIdle;
            return ErrorCodeString();
        };
        BackgroundBuilder builder(dir.filePath(QStringLiteral("file.db")), build);
        builder.start();
        QTRY_COMPARE_WITH_TIMEOUT(builder.percent(), 100, 20000);
        QMutexLocker lock(&mutex);
        QCOMPARE(amounts.size(), kWorking + kIdle + 2);
        // From the first idle piece up to the next that makes something,
        // the amount never grows (a slow piece may shrink it). Quick idle
        // pieces would double it each time.
        for (int i = kWorking + 1; i <= kWorking + kIdle; ++i)
            QVERIFY2(amounts.at(i) <= amounts.at(i - 1), qPrintable(QStringLiteral("piece %1: %2 after %3")
                                                                      .arg(i)
                                                                      .arg(amounts.at(i))
                                                                      .arg(amounts.at(i - 1))));
        QVERIFY(amounts.at(kWorking + kIdle) <= amounts.at(kWorking));
    }
};

KELM_TEST_GUILESS_MAIN(TestBackgroundBuilder)
#include "tst_backgroundbuilder.moc"
