/*
 * Checks that a calibration reply made on a worker thread runs its callback on the expected thread
 * and carries its own copy of the data. Requests leave the test thread as signals, the worker's
 * slots answer them on the worker thread, and the test spins its event loop until the callback has
 * run. The metatypes are registered before the first emit, because the callback is an argument of
 * a queued connection. One worker, started in initTestCase, serves the tests and is taken down in
 * cleanupTestCase.
 */
#include "core/Callbacks.h"
#include "instruments/types/MetCalibrationCallbacks.h"
#include "support/TestMain.h"

#include <QPointer>
#include <QThread>
#include <QtTest>

namespace {

// Gives an equal value on each call, so a test can compare what arrived with a fresh sample
// instead of sharing an object across threads.
MetCalibration_4_0_0 sampleCalibration()
{
    MetCalibration_4_0_0 cal;
    cal.technician = QStringLiteral("worker");
    MetCalibration_4_0_0::MetChanCalibration chan;
    chan.chanType = MetChanCurrent;
    MetCalibration_4_0_0::MetRangeCalibration range;
    range.engCoef[1] = 1.25;
    chan.chanCalRange.append(range);
    cal.chan.append(chan);
    return cal;
}

} // namespace

class CalWorker : public ThreadedWorker
{
    Q_OBJECT

public:
    CalWorker() : ThreadedWorker(QStringLiteral("CalWorker")) {}

    // Written on the worker thread and read on the test thread, hence atomic. A non-null value
    // also tells that the slot has run.
    std::atomic<QThread*> slotThread{nullptr};

public slots:
    void getCalibration(ErrorMetCalibrationLambda callback)
    {
        slotThread = QThread::currentThread();
        MetCalibration_4_0_0 cal = sampleCalibration();
        // The reply must be posted before the local object is changed; a reply that only referred
        // to cal would then arrive with the altered technician and no channels.
        returnMetCalibration(*this, ErrorCodeString(), cal, callback);
        // The reply holds its own copy.
        cal.technician = QStringLiteral("changed after posting");
        cal.chan.clear();
    }

    void getCalibrationFor(QObject* receiver, ErrorMetCalibrationLambda callback)
    {
        returnMetCalibrationTo(*this, ErrorCodeString(7, QStringLiteral("busy")),
                               sampleCalibration(), receiver, callback);
    }

protected:
    void _initialize() override {}
};

class Requester : public QObject
{
    Q_OBJECT

signals:
    void requestCalibration(ErrorMetCalibrationLambda callback);
    void requestCalibrationFor(QObject* receiver, ErrorMetCalibrationLambda callback);
};

class TestMetCalibrationReply : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void replyReachesRequesterThreadByValue();
    void replyToRememberedReceiver();
    void emptyCallbackIsIgnored();
    void calibrationAsVariant();
    void cleanupTestCase();

private:
    CalWorker* worker = nullptr;
    QPointer<QThread> workerThread;
    Requester requester;
};

void TestMetCalibrationReply::initTestCase()
{
    registerCoreMetaTypes();
    registerMetCalibrationMetaTypes();
    worker = new CalWorker();
    worker->startWorker(true);
    // The QPointer turns null when the thread object is destroyed, which cleanupTestCase waits
    // for.
    workerThread = worker->thread();
    QVERIFY(workerThread != QThread::currentThread());
    connect(&requester, &Requester::requestCalibration, worker, &CalWorker::getCalibration);
    connect(&requester, &Requester::requestCalibrationFor, worker, &CalWorker::getCalibrationFor);
}

void TestMetCalibrationReply::replyReachesRequesterThreadByValue()
{
    bool done = false;
    QThread* replyThread = nullptr;
    ErrorCodeString result(1, QStringLiteral("unset"));
    MetCalibration_4_0_0 received;
    emit requester.requestCalibration(
        [&](ErrorCodeString e, MetCalibration_4_0_0 cal) {
            replyThread = QThread::currentThread();
            result = e;
            received = cal;
            done = true;
        });
    // QTRY_VERIFY processes events while it waits; a plain blocking wait would keep the posted
    // callback from running on this thread.
    QTRY_VERIFY(done);
    QCOMPARE(worker->slotThread.load(), workerThread.data());
    QCOMPARE(replyThread, QThread::currentThread());
    QVERIFY(result.isOk());
    QCOMPARE(received.technician, QStringLiteral("worker"));
    QVERIFY(received == sampleCalibration());
}

void TestMetCalibrationReply::replyToRememberedReceiver()
{
    QThread other;
    auto* receiver = new QObject();
    receiver->moveToThread(&other);
    // The receiver lives in the other thread, so it is deleted there as that thread finishes.
    connect(&other, &QThread::finished, receiver, &QObject::deleteLater);
    other.start();

    std::atomic<bool> done{false};
    std::atomic<QThread*> replyThread{nullptr};
    ErrorCodeString result;
    emit requester.requestCalibrationFor(receiver, [&](ErrorCodeString e, MetCalibration_4_0_0 cal) {
        result = e;
        replyThread = QThread::currentThread();
        // done is set last: once the test thread sees it, the plain write to result is complete. A
        // differing calibration leaves done false and the wait times out.
        if (cal == sampleCalibration())
            done = true;
    });
    QTRY_VERIFY(done.load());
    QCOMPARE(replyThread.load(), &other);
    QCOMPARE(result.errorCode, 7);

    other.quit();
    other.wait();
}

void TestMetCalibrationReply::emptyCallbackIsIgnored()
{
    // Clears the value left by an earlier request, so that a non-null pointer below belongs to
    // this one.
    worker->slotThread = nullptr;
    emit requester.requestCalibration(ErrorMetCalibrationLambda());
    QTRY_VERIFY(worker->slotThread.load() != nullptr);
    // Nothing was posted: a later request is answered normally.
    bool done = false;
    emit requester.requestCalibration([&](ErrorCodeString, MetCalibration_4_0_0) { done = true; });
    QTRY_VERIFY(done);
}

void TestMetCalibrationReply::calibrationAsVariant()
{
    const MetCalibration_4_0_0 cal = sampleCalibration();
    const QVariant v = QVariant::fromValue(cal);
    QVERIFY(v.value<MetCalibration_4_0_0>() == cal);
    QVERIFY(QMetaType::type("ErrorMetCalibrationLambda") != QMetaType::UnknownType);
}

void TestMetCalibrationReply::cleanupTestCase()
{
    // The deletion is carried out by the worker's own event loop, so the test has to wait for the
    // thread to go.
    worker->deleteLater();
    QTRY_VERIFY(workerThread.isNull());
}

KELM_TEST_GUILESS_MAIN(TestMetCalibrationReply)
#include "tst_metcalibrationreply.moc"
