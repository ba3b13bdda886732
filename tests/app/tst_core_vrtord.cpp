/*
 * Tests how the core starts, questions and stops the VR to RD calibration job, using a fake board
 * on its own thread and a fake standard behind a serial port. A test builds a Rig, sends requests
 * through signals, waits for each reply and then polls the core's status. The reply to a stop can
 * come before the job is released, so a test waits for held() to turn false before it starts
 * another job or lets the rig go.
 */
#include "app/KelmCore.h"
#include "calibration/common/BlockingJobWorker.h"
#include "calibration/vorel/VorelToRdCalibrationHandler.h"
#include "instruments/types/MetCalibration_4_0_0.h"
#include "instruments/vorel/JsonVorel.h"
#include "support/LoopbackClaim.h"
#include "support/CallbackReply.h"
#include "support/TestMain.h"
#include "support/bench/FakeRdStandard.h"
#include "support/instrument/FakeVorel.h"
#include "support/instrument/FakeWithMetrology.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <memory>

// Reaches the core's private state; the core befriends it.
struct KelmCoreTestAccess
{
    static KelmStatus& status(KelmCore& c) { return c.status; }
    // The handler pointer is the core's record of a job; it is null again once the job has been
    // released.
    static bool held(KelmCore& c) { return c.vrToRdHandler != nullptr; }

    // Registers a Vorel driver for `ip` as a scan would.
    static DeviceId addVorel(KelmCore& c, const QString& ip, bool connect)
    {
        auto* unit = new JsonVorel(ip, &c);
        if (connect && !unit->connectToUnit(2000))
            qWarning() << "no fake at" << ip;
        VorelDeviceInfo info;
        info.id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("VPA"), QStringLiteral("V-") + ip, ip);
        // The same for every rig, whatever revision makeRig tells the board itself to report.
        info.softwareRev = Version(3, 1, 9, 'r');
        info.isConnected = connect;
        info.updateRequired = false;
        c.scanAddMasterAndClient(unit, info);
        return info.id;
    }
};
using A = KelmCoreTestAccess;

// Signals with the signatures of the core's three calibration slots; init connects them to each
// new core.
class VrRequester : public QObject
{
    Q_OBJECT
signals:
    void start(VorelToRdCalibrationParams params, eLambda reply);
    void stop(eLambda reply);
    void answer(bool retry, eLambda reply);
};

namespace {

// n is the last octet, so it must stay within 1 to 254. Rigs count up from 1, and 200 is left for
// the board that does not exist.
QString ip(int n)
{
    return LoopbackClaim::claim(QStringLiteral("127.85.2.%1").arg(n));
}

// The smallest useful content: one voltage channel with one range holding one point, X 120 and Y
// 5.
QJsonObject calibration()
{
    MetCalibration_4_0_0 cal;
    cal.model = QStringLiteral("VPA");
    cal.serialNo = QStringLiteral("V-1");
    MetCalibration_4_0_0::MetChanCalibration chan;
    chan.chanType = MetChanVoltage;
    MetCalibration_4_0_0::MetRangeCalibration range;
    MetCalibration_4_0_0::MetCalPoint p;
    p.rmsX = 120.0;
    p.rmsY = 5.0;
    range.pwlPts.append({p});
    chan.chanCalRange.append(range);
    cal.chan.append(chan);
    return cal.toJson();
}

} // namespace

class TestCoreVrToRd : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<KelmCore> core;
    VrRequester requester;
    // Never reset between tests, so each rig gets a fresh address.
    int nextHost = 1;

    // Members go in reverse order, so the board stops before the counter its handler writes to.
    // That handler keeps a reference to the Rig, which therefore must not be moved or copied after
    // makeRig.
    struct Rig
    {
        // Counted by the board's thread; made first, so it outlives the board.
        std::atomic<int> sequences{0};
        std::unique_ptr<FakeOnThread<FakeWithMetrology<FakeVorel>>> unit;
        FakeRdStandard ref;
        QTemporaryDir out;
        DeviceId id;
    };

    // Fills a Rig owned by the caller, since QVERIFY can only be used in a function returning
    // void.
    void makeRig(Rig& rig, const QString& softwareRev)
    {
        const QString address = ip(nextHost++);
        rig.unit = std::make_unique<FakeOnThread<FakeWithMetrology<FakeVorel>>>(address);
        QVERIFY(rig.unit->call([&](FakeWithMetrology<FakeVorel>& board) {
            board.fake.setSoftwareRev(softwareRev);
            // Runs on the board's thread while the test reads the counter from its own, hence the
            // atomic.
            board.fake.instrument().setHandler("run", "sequenceMode", [&rig](const QJsonObject&) {
                ++rig.sequences;
                return QJsonObject();
            });
            // Set before the start, so the board has its calibration when the first request comes
            // in.
            board.metrology.setCalibration(calibration());
            return board.fake.start();
        }));
        QVERIFY(rig.ref.open());
        // Only type 2 is answered with data: 11 characters and 34 zero bytes, 45 bytes together.
        // Every other type gets an acknowledgement carrying its own number.
        rig.ref.setHandler([](const FakeRdStandard::Request& r) -> QByteArray {
            if (r.type == 2)
                return FakeRdStandard::data(2, QByteArray("RD-33,1,X,2") + QByteArray(34, '\0'));
            return FakeRdStandard::ack(r.type);
        });
        // Comes last because it connects at once, so the board must already be running.
        rig.id = A::addVorel(*core, address, true);
    }

    // A request the core accepts, with a single default test point. refusals() starts from it and
    // spoils one thing at a time.
    VorelToRdCalibrationParams params(const Rig& rig) const
    {
        VorelToRdCalibrationParams p;
        p.technician = QStringLiteral("Ann");
        p.appName = QStringLiteral("Kelmworks");
        p.dutId = rig.id;
        p.stdComPort = rig.ref.portPath();
        p.testPoints = {VorelToRdCalibrationParams::TestPoint()};
        p.outputDir = rig.out.path();
        return p;
    }

    // Turns a callback into a blocking call. The event loop keeps running while it waits, so
    // status updates are handled meanwhile. Code -1 is the test's own, for no reply within 10
    // seconds.
    ErrorCodeString request(const std::function<void(eLambda)>& send)
    {
        ErrorReply reply;
        send(reply.callback());
        if (!QTest::qWaitFor([&reply]() { return reply.calls > 0; }, 10000))
            return ErrorCodeString(-1, QStringLiteral("no reply"));
        return reply.result;
    }
    // A blank ErrorCodeString means the job was accepted; it is still running at that point.
    ErrorCodeString start(const VorelToRdCalibrationParams& p)
    {
        return request([&](eLambda r) { emit requester.start(p, r); });
    }
    ErrorCodeString stop()
    {
        return request([&](eLambda r) { emit requester.stop(r); });
    }
    // True picks the yes button, Retry, and false the no button, Cancel.
    ErrorCodeString answer(bool retry)
    {
        return request([&](eLambda r) { emit requester.answer(retry, r); });
    }

private slots:
    void initTestCase()
    {
        FakeInstrument::installTestSuffix();
        VorelToRdCalibrationHandler::registerMetaTypes();
        // A type must be registered by name before a queued signal can carry it to another thread.
        qRegisterMetaType<KelmStatus>("KelmStatus");
        QVERIFY(QDir().mkpath(KelmCore::appDataPath()));
    }
    void init()
    {
        QFile::remove(QDir(KelmCore::appDataPath()).filePath(QStringLiteral("userPrefs.json")));
        core.reset(new KelmCore());
        connect(&requester, &VrRequester::start, core.get(), &KelmCore::vrToRdCalibrationStart);
        connect(&requester, &VrRequester::stop, core.get(), &KelmCore::vrToRdCalibrationStop);
        connect(&requester, &VrRequester::answer, core.get(), &KelmCore::vrToRdCalibrationUserInput);
        // Cuts the job's waits to a twentieth, so 10 seconds become half a second. Set before any
        // test starts a job.
        BlockingJobWorker::setDefaultWaitScale(0.05);
    }
    void cleanup()
    {
        // A job still held ends before its core goes.
        if (core && A::held(*core)) {
            // Needed when a failed check left a test before its own stop. The reply is ignored, as
            // only the release matters here.
            stop();
            QTRY_VERIFY_WITH_TIMEOUT(!A::held(*core), 10000);
        }
        // A released job is deleted in its own thread.
        QTest::qWait(100);
        core.reset();
    }

    void refusals()
    {
        // Stop and answer share this reply when there is no job to act on.
        const ErrorCodeString none(4, QStringLiteral("VR to RD Cal has not been initialized"));
        QCOMPARE(stop(), none);
        QCOMPARE(answer(true), none);

        VorelToRdCalibrationParams p;
        p.dutId.deviceIp = ip(200);
        p.testPoints = {VorelToRdCalibrationParams::TestPoint()};
        // An unknown board is checked against the blank information.
        QCOMPARE(start(p).toString(),
                 ErrorCodeString(3, QStringLiteral("Device needs a software update before a sync can be done")).toString());

        Rig rig;
        makeRig(rig, QStringLiteral("3.1.9r"));
        p = params(rig);
        // Everything else in the request is valid, so the empty list alone causes the refusal.
        p.testPoints.clear();
        QCOMPARE(start(p), ErrorCodeString(4, QStringLiteral("Test points must be provided")));
        // Written to the live status. The next request is built afresh and has its test point
        // back, leaving this flag as the only reason to refuse.
        A::status(*core).vorelDevices[rig.id].updateRequired = true;
        QCOMPARE(start(params(rig)),
                 ErrorCodeString(3, QStringLiteral("Device needs a software update before a sync can be done")));
        // None of the refused starts may leave a handler behind, or a later start would be told
        // that a job is running.
        QVERIFY(!A::held(*core));
    }

    // The job runs until it waits for the board's sequence; a second start is
    // refused meanwhile, the board's snapshots reach the job, and a stop from
    // the core ends it and releases it.
    void stopFromTheCoreDuringAWait()
    {
        Rig rig;
        makeRig(rig, QStringLiteral("3.1.9r"));
        QCOMPARE(start(params(rig)), ErrorCodeString());
        QCOMPARE(start(params(rig)), ErrorCodeString(7, QStringLiteral("VR to RD Cal is already running")));
        KelmStatus& s = A::status(*core);
        // The counter shows that the board has received the sequence request; from here the job is
        // waiting.
        QTRY_VERIFY_WITH_TIMEOUT(rig.sequences == 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(s.vrToRdCalLog, QStringLiteral("Running Test 1 Iteration 1"), 10000);
        // With a single test point the percentage already stands at 100 while that test runs, so
        // it does not signal the end.
        QCOMPARE(s.vrToRdCalPercent, 100.0);
        QCOMPARE(s.vrToRdCalStep, 0.0);
        QVERIFY(!s.vrToRdCalPrompt);

        // A snapshot of the board starting its calibration test makes the
        // job reset the REF's metrics.
        VorelStatus board;
        board.operatingMode = VorelStatus::OpSequence;
        MeterTestResult active;
        active.testIndex = 1;
        active.testType = TestSetup::MeterAccuracy;
        board.activeTestResults = {active};
        // Stored before the emit, because the signal carries the whole status and the job reads
        // the board's entry from it.
        s.vorelDevices[rig.id].status = board;
        emit core->systemStatusChanged(s);
        const auto resetSeen = [&rig]() {
            // Kept in a local so that both iterators below belong to the same list.
            const QVector<FakeRdStandard::Request> sent = rig.ref.requests();
            return std::any_of(sent.cbegin(), sent.cend(), [](const FakeRdStandard::Request& r) { return r.type == 7; });
        };
        // Polled, since the job handles the snapshot in its own time after the emit returns.
        QTRY_VERIFY_WITH_TIMEOUT(resetSeen(), 10000);

        QCOMPARE(stop(), ErrorCodeString());
        QTRY_VERIFY_WITH_TIMEOUT(!A::held(*core), 10000);
        // The release also clears what the job had shown, so no old percentage, log or button text
        // remains.
        QCOMPARE(s.vrToRdCalPercent, 0.0);
        QCOMPARE(s.vrToRdCalLog, QString());
        QCOMPARE(s.vrToRdCalYesText, QString());
        // A new job may start once the old one is released.
        QCOMPARE(start(params(rig)), ErrorCodeString());
        // It ends before its fakes go: a serial port opened again by name
        // after its standard's terminal is gone may reach another program's.
        QCOMPARE(stop(), ErrorCodeString());
        QTRY_VERIFY_WITH_TIMEOUT(!A::held(*core), 10000);
    }

    // A question reaches the status; Cancel from the core clears the prompt
    // at once and ends the job.
    void questionAnsweredThroughTheCore()
    {
        Rig rig;
        // The revision is what differs from the other rigs, which report 3.1.9r; it makes the job
        // ask before it runs anything.
        makeRig(rig, QStringLiteral("3.2.0r"));
        QCOMPARE(start(params(rig)), ErrorCodeString());
        KelmStatus& s = A::status(*core);
        QTRY_VERIFY_WITH_TIMEOUT(s.vrToRdCalPrompt, 20000);
        QCOMPARE(s.vrToRdCalMsg, QStringLiteral("DUT has old software. Update then try again"));
        QCOMPARE(s.vrToRdCalNoText, QStringLiteral("Cancel"));
        QCOMPARE(s.vrToRdCalYesText, QStringLiteral("Retry"));
        QCOMPARE(answer(false), ErrorCodeString());
        QTRY_VERIFY_WITH_TIMEOUT(!A::held(*core), 10000);
        QVERIFY(!s.vrToRdCalPrompt);
        QCOMPARE(s.vrToRdCalMsg, QString());
        // The job ended at the question, so no sequence was ever requested. load() gives QCOMPARE
        // a plain int to compare with.
        QCOMPARE(rig.sequences.load(), 0);
    }
};

KELM_TEST_GUILESS_MAIN(TestCoreVrToRd)
#include "tst_core_vrtord.moc"
