/*
 * Checks waits, questions and stops of BlockingJobWorker through a small worker that does one wait
 * or question and reports how it ended. A test builds the worker, attaches a signal spy, takes a
 * handle if it needs one, and then starts it. From there on the worker runs in its own thread,
 * emits finished and deletes itself, so its pointer must not be used after the start; input goes
 * through the handle.
 */
#include "calibration/common/BlockingJobWorker.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <memory>

namespace {

// Runs one wait or one question in its own thread and reports the outcome.
class ProbeWorker : public BlockingJobWorker
{
    Q_OBJECT

public:
    enum Step { Wait, Question };

    ProbeWorker(Step step, int waitMs, bool stopEndsWait)
        : BlockingJobWorker(QStringLiteral("ProbeWorker"), stopEndsWait), step(step), waitMs(waitMs)
    {
        // Set by the last destructor, on the worker's thread: its log lines
        // are written by then.
        const auto flag = std::make_shared<std::atomic<bool>>(false);
        connect(this, &QObject::destroyed, [flag]() { flag->store(true); });
        // Constructor and cleanup() both run on the test's thread, so the list needs no lock; the
        // worker's thread touches just the atomic flag.
        gone().append(flag);
    }

    // One flag a worker made, set once it is destroyed.
    static QVector<std::shared_ptr<std::atomic<bool>>>& gone()
    {
        static QVector<std::shared_ptr<std::atomic<bool>>> flags;
        return flags;
    }

    // Set when the run begins; shared, so it outlives the worker.
    std::shared_ptr<std::atomic<bool>> ready = std::make_shared<std::atomic<bool>>(false);

signals:
    // The spies read these by position: at(0) is the result, at(1) stopped and at(2) the time.
    void finished(bool result, bool stopped, qint64 elapsedMs);

protected:
    // Runs the job from the worker's event loop, after _initialize has returned.
    void _initialize() override { QTimer::singleShot(0, this, &ProbeWorker::run); }

private slots:
    void run()
    {
        QElapsedTimer clock;
        clock.start();
        ready->store(true);
        const bool result = step == Wait ? waitFor(waitMs) : waitForAnswer();
        emit finished(result, stopRequested(), clock.elapsed());
        deleteLater();
    }

private:
    Step step;
    int waitMs;
};

// Waits for a condition polled from this thread.
bool waitUntil(const std::function<bool()>& condition)
{
    // Sleeps without running the event loop, so the condition must be one that another thread
    // fulfils. Gives up after five seconds.
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 5000)
            return false;
        QThread::msleep(2);
    }
    return true;
}

} // namespace

class TestBlockingJobWorker : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void answerFromAnotherThread_data();
    void answerFromAnotherThread();
    void stopEndsQuestion();
    void stopBeforeQuestionEntersNoLoop();
    void inputWithoutQuestionChangesNothing();
    void stopDuringWait_data();
    void stopDuringWait();
    void waitScale();
};

// A worker still ending would log into the next test, or after the last.
void TestBlockingJobWorker::cleanup()
{
    for (const auto& flag : qAsConst(ProbeWorker::gone()))
        QVERIFY(waitUntil([flag]() { return flag->load(); }));
    ProbeWorker::gone().clear();
}

void TestBlockingJobWorker::answerFromAnotherThread_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    // Saying no gives a false result and also counts as a request to stop.
    QTest::newRow("no also stops") << false;
}

void TestBlockingJobWorker::answerFromAnotherThread()
{
    QFETCH(bool, yes);
    auto* worker = new ProbeWorker(ProbeWorker::Question, 0, true);
    QSignalSpy done(worker, &ProbeWorker::finished);
    const BlockingJobWorker::Handle control = worker->handle();
    worker->startWorker(false);
    // An answer given before the question is open has no effect, as
    // inputWithoutQuestionChangesNothing shows.
    QVERIFY(waitUntil([control]() { return control.questionOpen(); }));
    QVERIFY(control.answer(yes)); // as the core does, from this thread
    // wait() returns true just for a signal that comes after it is called, so one that has already
    // arrived must be counted first.
    QVERIFY(done.count() > 0 || done.wait(5000));
    QCOMPARE(done.at(0).at(0).toBool(), yes);
    QCOMPARE(done.at(0).at(1).toBool(), !yes);
}

void TestBlockingJobWorker::stopEndsQuestion()
{
    auto* worker = new ProbeWorker(ProbeWorker::Question, 0, false);
    QSignalSpy done(worker, &ProbeWorker::finished);
    const BlockingJobWorker::Handle control = worker->handle();
    worker->startWorker(false);
    QVERIFY(waitUntil([control]() { return control.questionOpen(); }));
    // stopEndsWait is false here and governs waits; a stop still ends an open question.
    QVERIFY(control.stop());
    QVERIFY(done.count() > 0 || done.wait(5000));
    QCOMPARE(done.at(0).at(0).toBool(), false);
    QCOMPARE(done.at(0).at(1).toBool(), true);
}

void TestBlockingJobWorker::stopBeforeQuestionEntersNoLoop()
{
    auto* worker = new ProbeWorker(ProbeWorker::Question, 0, false);
    QSignalSpy done(worker, &ProbeWorker::finished);
    worker->stopProcess(); // before the thread runs (this thread owns it): the end already holds
    worker->startWorker(false);
    QVERIFY(done.count() > 0 || done.wait(5000));
    QCOMPARE(done.at(0).at(0).toBool(), false);
    // The earlier stop is remembered, so the question returns false without waiting for an answer.
    QVERIFY(done.at(0).at(2).toLongLong() < 1000);
}

void TestBlockingJobWorker::inputWithoutQuestionChangesNothing()
{
    auto* worker = new ProbeWorker(ProbeWorker::Wait, 300, false);
    QSignalSpy done(worker, &ProbeWorker::finished);
    const BlockingJobWorker::Handle control = worker->handle();
    // Copied before the start, because the worker may be gone by the time the flag is read.
    const auto ready = worker->ready;
    worker->startWorker(false);
    QVERIFY(waitUntil([ready]() { return ready->load(); }));
    control.answer(false); // no question open: neither a stop nor an answer
    QVERIFY(done.count() > 0 || done.wait(5000));
    // The 300 ms wait runs to its end and reports true.
    QCOMPARE(done.at(0).at(0).toBool(), true);
    QCOMPARE(done.at(0).at(1).toBool(), false);
}

void TestBlockingJobWorker::stopDuringWait_data()
{
    QTest::addColumn<bool>("stopEndsWait");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<qint64>("minMs");
    QTest::addColumn<qint64>("maxMs");
    QTest::newRow("ends at once") << true << 60000 << qint64(0) << qint64(3000);
    // Without stopEndsWait the whole 800 ms pass, and the stop then makes the result false; 700
    // leaves room for timer tolerance.
    QTest::newRow("seen at the end of the wait") << false << 800 << qint64(700) << qint64(5000);
}

void TestBlockingJobWorker::stopDuringWait()
{
    QFETCH(bool, stopEndsWait);
    QFETCH(int, waitMs);
    QFETCH(qint64, minMs);
    QFETCH(qint64, maxMs);
    auto* worker = new ProbeWorker(ProbeWorker::Wait, waitMs, stopEndsWait);
    QSignalSpy done(worker, &ProbeWorker::finished);
    const BlockingJobWorker::Handle control = worker->handle();
    const auto ready = worker->ready;
    worker->startWorker(false);
    QVERIFY(waitUntil([ready]() { return ready->load(); }));
    QVERIFY(control.stop());
    QVERIFY(done.count() > 0 || done.wait(10000));
    QCOMPARE(done.at(0).at(0).toBool(), false);
    const qint64 elapsed = done.at(0).at(2).toLongLong();
    QVERIFY2(elapsed >= minMs && elapsed <= maxMs, QByteArray::number(elapsed));
}

void TestBlockingJobWorker::waitScale()
{
    const double before = BlockingJobWorker::defaultWaitScale();
    BlockingJobWorker::setDefaultWaitScale(0.001);
    // The worker takes over the default scale when it is built: 60000 ms * 0.001 is a 60 ms wait.
    // The old default is put back before the start, so other tests are not affected.
    auto* worker = new ProbeWorker(ProbeWorker::Wait, 60000, true);
    BlockingJobWorker::setDefaultWaitScale(before);
    QSignalSpy done(worker, &ProbeWorker::finished);
    worker->startWorker(false);
    QVERIFY(done.count() > 0 || done.wait(5000));
    QCOMPARE(done.at(0).at(0).toBool(), true);
    QVERIFY(done.at(0).at(2).toLongLong() < 1000);
}

KELM_TEST_GUILESS_MAIN(TestBlockingJobWorker)
#include "tst_blockingjobworker.moc"
