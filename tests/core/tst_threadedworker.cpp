/*
 * Tests the life of a ThreadedWorker and the way its answers travel back. A Requester emits a
 * signal that carries a callback, a slot of TestWorker answers through returnResult() or
 * returnResultTo(), and the callback is posted to the requester and runs in the event loop of its
 * thread. Reply records what the callback saw, and MessageCapture counts the log lines for start
 * and end. State touched by several threads is atomic or guarded by a mutex. Started workers are
 * ended through finish(), which waits for their thread.
 */
#include "core/Callbacks.h"
#include "core/ThreadedWorker.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Collects every message text while it lives, passing each on.
class MessageCapture
{
public:
    MessageCapture()
    {
        // Set before the handler is installed, because the handler reads it, possibly from another
        // thread. There is one such pointer, so only one capture may live at a time.
        active = this;
        previous = qInstallMessageHandler(&MessageCapture::handler);
    }
    ~MessageCapture()
    {
        // The reverse order of the constructor: the handler goes first, then the pointer it uses.
        qInstallMessageHandler(previous);
        active = nullptr;
    }
    int count(const QString& text) const
    {
        QMutexLocker lock(&mutex);
        // Counts entries equal to the whole text, not entries that contain it.
        return messages.count(text);
    }

private:
    // Static because Qt takes a plain function pointer; the object is found through active.
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        MessageCapture* self = active;
        {
            // The lock covers only the append, so the mutex is not held while the previous handler
            // runs.
            QMutexLocker lock(&self->mutex);
            self->messages.append(text);
        }
        self->previous(type, context, text);
    }

    static inline MessageCapture* active = nullptr;
    QtMessageHandler previous = nullptr;
    mutable QMutex mutex;
    QStringList messages;
};

} // namespace

class TestWorker : public ThreadedWorker
{
    Q_OBJECT

public:
    using ThreadedWorker::ThreadedWorker;

    // The atomics are written in the worker's thread and read by the test.
    std::atomic<QThread*> initThread{nullptr};
    std::atomic<int> initCount{0};
    // Raised after the answer was handed over, so a test that sees 1 knows that the reply has
    // already been posted.
    std::atomic<int> handled{0};
    // True only while request() runs. A callback that sees it set was called from inside the slot
    // and not posted.
    std::atomic<bool> inSlot{false};
    // Not atomic, so it has to be set before the worker is started.
    int initDelayMs = 0;

public slots:
    void request(eLambda callback)
    {
        inSlot = true;
        returnResult(ErrorCodeString(1, QStringLiteral("one")), callback);
        inSlot = false;
        ++handled;
    }
    void requestList(ErrorStringListLambda callback)
    {
        returnResult(ErrorCodeString(2, QStringLiteral("two")), QStringList{"a", "b"}, callback);
        ++handled;
    }
    void requestString(ErrorStringLambda callback)
    {
        returnResult(ErrorCodeString(3, QStringLiteral("three")), QStringLiteral("s"), callback);
        ++handled;
    }
    // Answers later, outside the slot, to the requester it remembered.
    void requestLater(eLambda callback)
    {
        // sender() is valid only while the slot runs, so the requester is remembered now. The
        // QPointer becomes null if the requester is deleted before the timer fires.
        QPointer<QObject> requester = sender();
        // With this as context the lambda runs in the worker's thread, and is dropped if the
        // worker is gone.
        QTimer::singleShot(0, this, [this, requester, callback]() {
            returnResultTo(ErrorCodeString(4, QStringLiteral("four")), requester.data(), callback);
            ++handled;
        });
    }

protected:
    void _initialize() override
    {
        // Makes initialization take a known time, which the test of the blocking start measures.
        QThread::msleep(static_cast<unsigned long>(initDelayMs));
        initThread = QThread::currentThread();
        // Raised after initThread is stored, so a test that sees the count can read the thread.
        ++initCount;
    }
};

class Requester : public QObject
{
    Q_OBJECT

public:
    std::atomic<int> metaCalls{0};

signals:
    void request(eLambda callback);
    void requestList(ErrorStringListLambda callback);
    void requestString(ErrorStringLambda callback);
    void requestLater(eLambda callback);

protected:
    // Counts the tasks posted to this object as they are delivered.
    bool event(QEvent* e) override
    {
        // Queued calls arrive as MetaCall events, so other events such as a deferred delete are
        // not counted.
        if (e->type() == QEvent::MetaCall)
            ++metaCalls;
        // The base class carries out the posted call; without this no callback would run.
        return QObject::event(e);
    }
};

// What a callback saw.
struct Reply
{
    // record() runs in the requester's thread while the test polls callCount(). Once that has
    // returned 1 the other fields can be read without the lock, as their writes came before.
    QMutex mutex;
    int calls = 0;
    QThread* thread = nullptr;
    bool workerInSlot = false;
    ErrorCodeString result;
    QString payload;

    void record(const ErrorCodeString& r, const QString& p, bool inSlot = false)
    {
        QMutexLocker lock(&mutex);
        ++calls;
        thread = QThread::currentThread();
        result = r;
        payload = p;
        workerInSlot = inSlot;
    }
    int callCount()
    {
        QMutexLocker lock(&mutex);
        return calls;
    }
};

class TestThreadedWorker : public QObject
{
    Q_OBJECT

private:
    // Deletes the worker in its own thread and waits until its thread has
    // ended and deleted itself.
    static void finish(ThreadedWorker* worker)
    {
        // Taken before the worker is deleted, since the worker cannot be asked afterwards.
        QPointer<QThread> thread = worker->thread();
        // A worker that was not started lives in the calling thread, and waiting for that thread
        // to go away would always time out.
        const bool ownThread = thread != QThread::currentThread();
        worker->deleteLater();
        // Polls with a running event loop, so deferred deletes of objects living in this thread
        // are still carried out.
        if (ownThread)
            QTRY_VERIFY_WITH_TIMEOUT(thread.isNull(), 5000);
    }

    // The capture compares whole messages, so both texts must match to the letter, with the
    // worker's name in place of %1.
    const QString startText = QStringLiteral("void ThreadedWorker::startWorker(bool) \"%1\"");
    const QString endText = QStringLiteral("virtual ThreadedWorker::~ThreadedWorker() \"%1\"");

private slots:
    // Runs before the tests. Queued signals copy their arguments by meta type, so the callback
    // types must be registered by then.
    void initTestCase() { registerCoreMetaTypes(); }

    void startTwiceMakesOneThread()
    {
        MessageCapture capture;
        QObject owner;
        // Created with a parent on purpose: Qt does not move an object with a parent to another
        // thread, so starting has to detach it. From then on the owner no longer deletes it, and
        // finish() must.
        auto* worker = new TestWorker(QStringLiteral("Twice"), &owner);
        worker->startWorker(false);
        QThread* thread = worker->thread();
        // The three further starts must change nothing, whichever form is used: same thread, one
        // start line, one initialization.
        worker->startWorker(false);
        worker->startWorkerBlocking();
        worker->startWorkerNonBlocking();

        QVERIFY(worker->started());
        QCOMPARE(worker->thread(), thread);
        QVERIFY(thread != QThread::currentThread());
        QCOMPARE(thread->objectName(), QStringLiteral("Twice"));
        QCOMPARE(worker->parent(), nullptr);
        QCOMPARE(capture.count(startText.arg("Twice")), 1);
        // The start did not block, so initialization may still be under way.
        QTRY_COMPARE(worker->initCount.load(), 1);
        QCOMPARE(worker->initThread.load(), thread);

        finish(worker);
        // Can be checked without waiting: finish() returned after the thread was gone, so the
        // destructor has logged its line.
        QCOMPARE(capture.count(endText.arg("Twice")), 1);
    }

    void unstartedWorkerEndsQuietly()
    {
        MessageCapture capture;
        // Turns null when the owner deletes the worker at the end of the block. Without a start
        // the parent stays in charge.
        QPointer<TestWorker> worker;
        {
            QObject owner;
            worker = new TestWorker(QStringLiteral("Idle"), &owner);
            QCOMPARE(worker->thread(), QThread::currentThread());
        }
        QVERIFY(worker.isNull());
        QCOMPARE(capture.count(endText.arg("Idle")), 0);
        QCOMPARE(capture.count(startText.arg("Idle")), 0);
    }

    void blockingStartWaitsForInitialize()
    {
        auto* worker = new TestWorker(QStringLiteral("Blocking"));
        worker->initDelayMs = 50;
        QSignalSpy initialized(worker, &ThreadedWorker::initialized);
        QElapsedTimer clock;
        clock.start();
        worker->startWorker(true);
        // Initialization sleeps for 50 ms, so a start that returned earlier would not have waited
        // for it.
        QVERIFY(clock.elapsed() >= 50);
        QVERIFY(worker->initializedFlag());
        QCOMPARE(worker->initCount.load(), 1);
        QCOMPARE(worker->initThread.load(), worker->thread());
        QVERIFY(worker->thread() != QThread::currentThread());
        // Polled, because the signal may be recorded after the start has returned.
        QTRY_COMPARE(initialized.count(), 1);
        finish(worker);
    }

    // The callback runs in the requester's thread, with copies of the
    // result and the payload.
    void replyRunsInRequesterThread_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("payload");
        QTest::newRow("plain") << "plain" << 1 << "";
        QTest::newRow("string list") << "list" << 2 << "a,b";
        QTest::newRow("string") << "string" << 3 << "s";
        QTest::newRow("to remembered requester") << "later" << 4 << "";
    }

    void replyRunsInRequesterThread()
    {
        QFETCH(QString, form);
        QFETCH(int, code);
        QFETCH(QString, payload);

        auto* worker = new TestWorker(QStringLiteral("Replier"));
        worker->startWorker(true);
        QThread requesterThread;
        requesterThread.setObjectName(QStringLiteral("RequesterThread"));
        auto* requester = new Requester;
        // Three threads take part: the test emits, the worker answers, and the callback must run
        // in this third one. It is the thread the requester lives in that counts, not the one that
        // emitted.
        requester->moveToThread(&requesterThread);
        requesterThread.start();
        connect(requester, &Requester::request, worker, &TestWorker::request);
        connect(requester, &Requester::requestList, worker, &TestWorker::requestList);
        connect(requester, &Requester::requestString, worker, &TestWorker::requestString);
        connect(requester, &Requester::requestLater, worker, &TestWorker::requestLater);

        // Shared with the callback, so the record stays alive even if the test returns early and
        // the callback runs later.
        auto reply = std::make_shared<Reply>();
        if (form == "plain") {
            emit requester->request([reply](ErrorCodeString r) { reply->record(r, QString()); });
        } else if (form == "list") {
            emit requester->requestList(
                [reply](ErrorCodeString r, QStringList p) { reply->record(r, p.join(',')); });
        } else if (form == "string") {
            emit requester->requestString([reply](ErrorCodeString r, QString p) { reply->record(r, p); });
        } else {
            emit requester->requestLater([reply](ErrorCodeString r) { reply->record(r, QString()); });
        }

        QTRY_COMPARE(reply->callCount(), 1);
        QCOMPARE(reply->thread, &requesterThread);
        QCOMPARE(reply->result.errorCode, code);
        QCOMPARE(reply->payload, payload);
        // Leaves time for a second, unwanted reply to show up.
        QTest::qWait(20);
        QCOMPARE(reply->callCount(), 1);

        // Asked for before quit(), so the requester is deleted in its own thread at the latest
        // when that thread ends.
        requester->deleteLater();
        requesterThread.quit();
        // The thread must have ended before requesterThread leaves scope, as destroying a running
        // QThread aborts the program.
        QVERIFY(requesterThread.wait(5000));
        finish(worker);
    }

    void replyRunsAfterSlotInSameThread()
    {
        TestWorker worker(QStringLiteral("Local"));
        Requester requester;
        connect(&requester, &Requester::request, &worker, &TestWorker::request);
        auto reply = std::make_shared<Reply>();
        TestWorker* w = &worker;
        emit requester.request([reply, w](ErrorCodeString r) { reply->record(r, QString(), w->inSlot); });
        // The worker was not started, so it lives in this thread and the slot has run inside the
        // emit. The callback must still wait for the event loop, hence no calls yet in the next
        // line.
        QCOMPARE(worker.handled.load(), 1);
        QCOMPARE(reply->callCount(), 0);
        QTRY_COMPARE(reply->callCount(), 1);
        QCOMPARE(reply->workerInSlot, false);
        QCOMPARE(reply->thread, QThread::currentThread());
    }

    // Cases that must post nothing; "via signal" shows the probe sees a post.
    void postsNothingWithoutCallbackOrRequester_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("posted");
        QTest::newRow("via signal") << "signal" << 1;
        QTest::newRow("empty callback") << "empty" << 0;
        // A slot called directly has no sender(), so there is nobody to answer to.
        QTest::newRow("direct call") << "direct" << 0;
        QTest::newRow("to null receiver") << "null receiver" << 0;
        QTest::newRow("empty callback to receiver") << "empty to receiver" << 0;
    }

    void postsNothingWithoutCallbackOrRequester()
    {
        QFETCH(QString, how);
        QFETCH(int, posted);

        TestWorker worker(QStringLiteral("Quiet"));
        Requester requester;
        connect(&requester, &Requester::request, &worker, &TestWorker::request);
        auto reply = std::make_shared<Reply>();
        const eLambda callback = [reply](ErrorCodeString r) { reply->record(r, QString()); };

        if (how == "signal")
            emit requester.request(callback);
        else if (how == "empty")
            emit requester.request(eLambda());
        else if (how == "direct")
            worker.request(callback);
        else if (how == "null receiver")
            worker.returnResultTo(ErrorCodeString(), nullptr, callback);
        else
            worker.returnResultTo(ErrorCodeString(), &requester, eLambda());

        QTRY_COMPARE_WITH_TIMEOUT(reply->callCount(), posted, 10000);
        // With 0 expected the check above passes at once, so a wrongly posted call gets time to
        // arrive here.
        QTest::qWait(30);
        QCOMPARE(requester.metaCalls.load(), posted);
        QCOMPARE(reply->callCount(), posted);
    }

    // The worker has answered; the requester goes before its loop runs.
    void deletedRequesterGetsNoReply()
    {
        auto* worker = new TestWorker(QStringLiteral("Orphaned"));
        worker->startWorker(true);
        auto* requester = new Requester;
        connect(requester, &Requester::request, worker, &TestWorker::request);
        auto reply = std::make_shared<Reply>();
        emit requester->request([reply](ErrorCodeString r) { reply->record(r, QString()); });
        QElapsedTimer clock;
        clock.start();
        // Sleeps instead of using qWait(), which would run this thread's event loop and deliver
        // the reply before the requester is deleted.
        while (worker->handled.load() == 0 && clock.elapsed() < 5000)
            QThread::msleep(1);
        QCOMPARE(worker->handled.load(), 1);
        // Deleting the receiver also removes the call already queued for it.
        delete requester;
        QTest::qWait(30);
        QCOMPARE(reply->callCount(), 0);
        finish(worker);
    }
};

KELM_TEST_GUILESS_MAIN(TestThreadedWorker)
#include "tst_threadedworker.moc"
