/*
 * Runs the two long jobs of KelmCore, the calibration and the standards validation, from start
 * request to last status message against fake hardware. The signals of Requester carry the
 * requests, request() turns the callback of one into a return value, and KelmCoreTestAccess shows
 * whether the core still holds the job's handler. init() builds a fresh core for every test and
 * cleanup() stops a job still held before it deletes that core. A Rig supplies instrument, serial
 * port and output folder, and has to outlive the job that uses them.
 */
#include "app/KelmCore.h"
#include "calibration/common/BlockingJobWorker.h"
#include "instruments/trennic/JsonTrennic.h"
#include "instruments/types/MetCalibration_4_0_0.h"
#include "instruments/vorel/JsonVorel.h"
#include "support/LoopbackClaim.h"
#include "support/CallbackReply.h"
#include "support/TestMain.h"
#include "support/bench/FakeFluke.h"
#include "support/instrument/FakeTrennic.h"
#include "support/instrument/FakeVorel.h"
#include "support/instrument/FakeWithMetrology.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <memory>

// Reaches the core's private state; the core befriends it.
struct KelmCoreTestAccess
{
    // Hands out a reference, so tests can watch progress live and also write device states
    // straight into the core.
    static KelmStatus& status(KelmCore& c) { return c.status; }
    // A non-null handler is what the tests take as "job running"; it turns null some time after
    // the last reply, so waits poll it.
    static bool flukeHeld(KelmCore& c) { return c.trFlukeHandler != nullptr; }
    static bool validationHeld(KelmCore& c) { return c.standardValidationHandler != nullptr; }

    // Registers a Trennic driver for `ip` as a scan would, connected when
    // there is a fake.
    template <typename Driver, typename Info>
    static DeviceId add(KelmCore& c, OrvaneDevice::ORVANE_DEVICE_TYPE type, const QString& ip, bool connect)
    {
        auto* unit = new Driver(ip, &c);
        // A failed connection only logs a warning. The info below still says connected, so the
        // cause of a later failure may stand in this log line.
        if (connect && !unit->connectToUnit(2000))
            qWarning() << "no fake at" << ip;
        Info info;
        info.id = DeviceId(type, QStringLiteral("CAT7281"), QStringLiteral("S-") + ip, ip);
        info.softwareRev = Version(1, 4, 10, 'r');
        // Records what the caller asked for, not the result of connectToUnit().
        info.isConnected = connect;
        info.updateRequired = false;
        c.scanAddMasterAndClient(unit, info);
        // Tests use this id as the key into the status maps, so it must be the one just
        // registered.
        return info.id;
    }
};
using A = KelmCoreTestAccess;

// Plays the window's part: its signals are connected to the core's slots in init(). The last
// argument of every signal is the callback that receives the result.
class Requester : public QObject
{
    Q_OBJECT
signals:
    void start(TrFlukeCalibrationParams params, eLambda reply);
    void stop(eLambda reply);
    void answer(bool retry, eLambda reply);
    void startValidation(StandardValidationParams params, eLambda reply);
    void stopValidation(eLambda reply);
    void answerValidation(bool retry, eLambda reply);
};

namespace {

QString ip(int n)
{
    // The claim can come back empty when no address is free; makeRigParts() checks for that.
    return LoopbackClaim::claim(QStringLiteral("127.76.2.%1").arg(n));
}

// Voltage channels: rows by voltage, points by current; current channels
// the other way round.
QJsonObject calibrationGrid()
{
    MetCalibration_4_0_0 cal;
    cal.model = QStringLiteral("CAT7281");
    cal.serialNo = QStringLiteral("T-9");
    // Channels 0 to 2 are voltage (type 1) and 3 to 5 current (type 2). calPtsChan crosses over: a
    // voltage channel names 3 and a current channel names 0.
    for (int h = 0; h < 6; ++h) {
        MetCalibration_4_0_0::MetChanCalibration chan;
        chan._chanIndex = h;
        chan.chanType = h < 3 ? 1 : 2;
        chan.calPtsChan = h < 3 ? 3 : 0;
        MetCalibration_4_0_0::MetRangeCalibration range;
        MetCalibration_4_0_0::MetCalPoint p;
        // X is the channel's own quantity and Y the other one. Channel 0 gets X 120 and Y 5,
        // channel 3 gets X 5 and Y 120: the same operating point with the axes swapped, and the
        // one the fake's fixed signal supplies.
        p.rmsX = h < 3 ? 120.0 : 5.0;
        p.rmsY = h < 3 ? 5.0 : 120.0;
        // One range with one row of one point is the whole grid of a channel.
        range.pwlPts.append({p});
        chan.chanCalRange.append(range);
        cal.chan.append(chan);
    }
    return cal.toJson();
}

} // namespace

class TestCoreCalibration : public QObject
{
    Q_OBJECT

private:
    // Replaced for every test. Qt drops the requester's connections when the old core is deleted,
    // so connecting again in init() does not deliver a signal twice.
    std::unique_ptr<KelmCore> core;
    Requester requester;
    // Counts up over the whole program, so no two rigs share an address. Hosts 100 and 200 are
    // taken by other tests; keep rigs below them.
    int nextHost = 1;

    TrFlukeCalibrationParams params(const QString& dutIp, const QString& port, const QString& out) const
    {
        TrFlukeCalibrationParams p;
        p.userName = QStringLiteral("Ann");
        p.appName = QStringLiteral("Kelmworks");
        p.appVersion = Version(2, 1, 3, 'r');
        p.dutAddress = ipFromString(dutIp);
        p.flukePort = port;
        TrFlukeTestPoint point;
        // One second and one iteration keep a full run short.
        point.seconds = 1;
        point.iterations = 1;
        // Two points are the least that let a test see progress between start and end;
        // jobRunsThroughTheCore() expects a peak of 50.
        p.testPoints = {point, point};
        p.outputDir = out;
        return p;
    }
    ErrorCodeString request(const std::function<void(eLambda)>& send)
    {
        // Makes an asynchronous request look like a call. If no callback comes within 5 s the
        // result is -1 "no reply", so the caller's comparison fails with a readable text instead
        // of hanging.
        ErrorReply reply;
        send(reply.callback());
        // qWaitFor keeps the event loop turning, which queued replies need in order to arrive.
        if (!QTest::qWaitFor([&reply]() { return reply.calls > 0; }, 5000))
            return ErrorCodeString(-1, QStringLiteral("no reply"));
        return reply.result;
    }
    ErrorCodeString start(const TrFlukeCalibrationParams& p)
    {
        return request([&](eLambda r) { emit requester.start(p, r); });
    }

    struct Rig
    {
        using Dut = FakeWithMetrology<FakeTrennic>;
        // Members are destroyed from the last to the first: folder, serial port, instrument. A job
        // still using them has to end before the Rig leaves its scope.
        QString address;
        std::unique_ptr<FakeOnThread<Dut>> dut;
        std::unique_ptr<FakeFluke> fluke;
        QTemporaryDir out;
        template <class F>
        auto metrology(F f)
        {
            // Runs f in the fake's own thread and hands back its result, so the test does not
            // touch the metrology part from outside.
            return dut->call([&f](Dut& d) { return f(d.metrology); });
        }
    };
    // False, with the test failed, when the rig could not be set up.
    bool makeRig(Rig& rig)
    {
        // QVERIFY returns from the function it stands in and needs a void one. The checks
        // therefore live in makeRigParts(), and this wrapper turns their outcome into a bool. A
        // caller must return on false, as parts of the rig may still be null.
        makeRigParts(rig);
        return !QTest::currentTestFailed();
    }
    void makeRigParts(Rig& rig)
    {
        rig.address = ip(nextHost++);
        QVERIFY2(!rig.address.isEmpty(), "no free address for the instrument");
        rig.dut = std::make_unique<FakeOnThread<Rig::Dut>>(rig.address);
        // Handlers, status and calibration are in place before start(), so the first request of a
        // driver already finds its answer. The lambda returns the result of start(), which is what
        // QVERIFY2 checks.
        QVERIFY2(rig.dut->call([](Rig::Dut& d) {
            d.fake.setHandler("get", "softwareName", [](const QJsonObject&) { return QJsonObject{{"softwareName", "Trennic"}}; });
            d.fake.setHandler("get", "softwareRev", [](const QJsonObject&) { return QJsonObject{{"softwareRev", "1.4.10r"}}; });
            d.fake.setStatus(QJsonObject{{"battery", QJsonObject{{"percentCharge", 90.0}}}});
            d.metrology.setCalibration(calibrationGrid());
            // Matches the single point of calibrationGrid(): 120 and 5.
            d.metrology.setFixedSignal(120.0, 5.0, 0.0);
            return d.fake.start();
        }), qPrintable(QStringLiteral("the instrument does not listen on ") + rig.address));
        rig.fluke = std::make_unique<FakeFluke>();
        QVERIFY2(rig.fluke->open(), "the Fluke's pseudo-terminal did not open");
        // Comes last because the driver connects at once and needs a listening fake.
        A::add<JsonTrennic, TrennicDeviceInfo>(*core, OrvaneDevice::TRENNIC, rig.address, true);
    }

private slots:
    void initTestCase()
    {
        FakeInstrument::installTestSuffix();
        // Registered under the name used in the signals, as Qt needs for arguments that travel
        // through a queued connection.
        qRegisterMetaType<TrFlukeCalibrationParams>("TrFlukeCalibrationParams");
        qRegisterMetaType<StandardValidationParams>("StandardValidationParams");
        QVERIFY(QDir().mkpath(KelmCore::appDataPath()));
    }
    void init()
    {
        // Removed before the core is created, so preferences saved by an earlier test or run
        // cannot be picked up.
        QFile::remove(QDir(KelmCore::appDataPath()).filePath(QStringLiteral("userPrefs.json")));
        core.reset(new KelmCore());
        connect(&requester, &Requester::start, core.get(), &KelmCore::trFlukeCalibrationStart);
        connect(&requester, &Requester::stop, core.get(), &KelmCore::trFlukeCalibrationStop);
        connect(&requester, &Requester::answer, core.get(), &KelmCore::trFlukeCalibrationUserInput);
        connect(&requester, &Requester::startValidation, core.get(), &KelmCore::standardValidationStart);
        connect(&requester, &Requester::stopValidation, core.get(), &KelmCore::standardValidationStop);
        connect(&requester, &Requester::answerValidation, core.get(), &KelmCore::standardValidationUserInput);
        // Shrinks the workers' waits a thousandfold: 15 s of settling becomes 15 ms. Set again for
        // every test because stopFromTheCoreDuringAWait() changes it.
        BlockingJobWorker::setDefaultWaitScale(0.001);
    }
    void cleanup()
    {
        // A job still held ends before its core goes.
        if (core && A::flukeHeld(*core)) {
            // The reply to a stop says the request was accepted, not that the job is over; hence
            // the wait for the handler to go.
            request([&](eLambda r) { emit requester.stop(r); });
            QTRY_VERIFY_WITH_TIMEOUT(!A::flukeHeld(*core), 10000);
        }
        if (core && A::validationHeld(*core)) {
            request([&](eLambda r) { emit requester.stopValidation(r); });
            QTRY_VERIFY_WITH_TIMEOUT(!A::validationHeld(*core), 10000);
        }
        core.reset();
    }

    void validationRunsThroughTheCore()
    {
        // Used before the first start and again after the end: a finished job must look the same
        // as one that was never started.
        const ErrorCodeString none(4, QStringLiteral("Standards validation has not been initialized"));
        QCOMPARE(request([&](eLambda r) { emit requester.stopValidation(r); }), none);
        QCOMPARE(request([&](eLambda r) { emit requester.answerValidation(true, r); }), none);

        const QString boardAddress = ip(100);
        FakeOnThread<FakeVorel> board(boardAddress);
        QVERIFY(board.call([](FakeVorel& b) {
            // The board finishes each sequence at once with one result.
            b.instrument().setHandler("run", "sequenceMode", [&b](const QJsonObject&) {
                const QJsonObject result{{"testIteration", 0}, {"meterMeasured", 1.0},
                                         {"metrologyResult", QJsonObject{{"totalWh", 1.0}}}};
                // The results are stored before the handler replies, so the job finds them ready
                // when it first looks.
                b.setSequenceResults(QJsonArray{QJsonObject{{"results", QJsonArray{result}}}});
                return QJsonObject();
            });
            return b.start();
        }));
        A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, boardAddress, true);
        QTemporaryDir out;
        StandardValidationParams p;
        p.technician = QStringLiteral("Ann");
        p.outputDir = out.path();
        p.dutIp = boardAddress;
        p.refModel1 = QStringLiteral("M");
        p.refSerial1 = QStringLiteral("S");
        StandardValidationTestPoint point;
        point.iterations = 1;
        p.testPoints = {point, point};
        // A default ErrorCodeString means accepted. The same start sent again at once must meet
        // the running job and get 7.
        QCOMPARE(request([&](eLambda r) { emit requester.startValidation(p, r); }), ErrorCodeString());
        QCOMPARE(request([&](eLambda r) { emit requester.startValidation(p, r); }),
                 ErrorCodeString(7, QStringLiteral("Standards validation is already running")));
        KelmStatus& s = A::status(*core);
        QTRY_VERIFY_WITH_TIMEOUT(!A::validationHeld(*core), 20000);
        // The last report stays readable with progress 0.
        QCOMPARE(s.standardValidationMsg, QStringLiteral("Done"));
        QCOMPARE(s.standardValidationPercent, 0.0);
        QCOMPARE(s.standardValidationTryAgainPrompt, false);
        QCOMPARE(request([&](eLambda r) { emit requester.stopValidation(r); }), none);
    }

    void startRefusals_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<ErrorCodeString>("expected");
        const QString update = QStringLiteral("Device needs a software update before a sync can be done");
        QTest::newRow("unknown address") << "unknown" << ErrorCodeString(3, "Unknown DUT");
        QTest::newRow("a Vorel at that address") << "vorel" << ErrorCodeString(3, update);
        QTest::newRow("not connected") << "offline" << ErrorCodeString(7, "Reconnect the device");
        QTest::newRow("syncing") << "syncing" << ErrorCodeString(7, "Device is currently syncing");
        QTest::newRow("updating") << "updating" << ErrorCodeString(7, "Device is currently updating");
        QTest::newRow("outdated software") << "outdated" << ErrorCodeString(3, update);
        QTest::newRow("update required") << "required" << ErrorCodeString(3, update);
    }
    void startRefusals()
    {
        QFETCH(QString, state);
        QFETCH(ErrorCodeString, expected);
        const QString dutIp = ip(200);
        DeviceId id;
        if (state == "vorel")
            id = A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, dutIp, false);
        else if (state != "unknown")
            id = A::add<JsonTrennic, TrennicDeviceInfo>(*core, OrvaneDevice::TRENNIC, dutIp, false);
        // The remaining rows start from a connected device and change one field, so the refusal
        // can be traced to that field. For "syncing", syncProgress is 40 and everything else stays
        // at rest.
        if (state != "unknown" && state != "vorel" && state != "offline") {
            TrennicDeviceInfo& info = A::status(*core).trennicDevices[id];
            info.isConnected = true;
            info.syncProgress = state == "syncing" ? 40.0 : 0.0;
            info.updateProgress = state == "updating" ? 40.0 : 0.0;
            info.softwareOutdated = state == "outdated";
            info.updateRequired = state == "required";
        }
        // The port is not meant to be opened: the refusal has to come before a job exists, which
        // the next check confirms.
        QCOMPARE(start(params(dutIp, QStringLiteral("/dev/null"), QDir::tempPath())), expected);
        QVERIFY(!A::flukeHeld(*core));
        // Stop and answer without a job.
        const ErrorCodeString none(4, QStringLiteral("CAT. 7281 - Fluke Calibration has not been initialized"));
        QCOMPARE(request([&](eLambda r) { emit requester.stop(r); }), none);
        QCOMPARE(request([&](eLambda r) { emit requester.answer(true, r); }), none);
    }

    void jobRunsThroughTheCore()
    {
        Rig rig;
        if (!makeRig(rig))
            return;
        const TrFlukeCalibrationParams p = params(rig.address, rig.fluke->portPath(), rig.out.path());
        QCOMPARE(start(p), ErrorCodeString());
        QVERIFY(A::flukeHeld(*core));
        // A second start while it runs is refused and leaves the job alone.
        QCOMPARE(start(p), ErrorCodeString(7, QStringLiteral("CAT. 7281 - Fluke Calibration is already running")));

        // Answer the questions as the dialog does, through the core.
        KelmStatus& s = A::status(*core);
        QVector<QString> questions;
        double highest = 0.0;
        QElapsedTimer clock;
        clock.start();
        // Ends when the job drops its handler or after 30 s; the check after the loop tells the
        // two apart.
        while (A::flukeHeld(*core) && clock.elapsed() < 30000) {
            QTest::qWait(5);
            highest = qMax(highest, s.trFlukeCalPercent);
            // Progress is either 0, for nothing to report, or between 1 and 99; 100 would be an
            // error.
            QVERIFY(s.trFlukeCalPercent == 0.0 || (s.trFlukeCalPercent >= 1.0 && s.trFlukeCalPercent <= 99.0));
            if (s.trFlukeCalPrompt) {
                // The text is kept before answering, because the answer lets the job replace it.
                questions.append(s.trFlukeCalMsg);
                QCOMPARE(request([&](eLambda r) { emit requester.answer(true, r); }), ErrorCodeString());
                // Waits until the question is withdrawn or replaced. Otherwise the next round, 5
                // ms later, could record and answer the same question twice.
                QTRY_VERIFY(!s.trFlukeCalPrompt || s.trFlukeCalMsg != questions.last());
            }
        }
        QVERIFY(!A::flukeHeld(*core));
        QCOMPARE(questions, (QVector<QString>{"Connect current to 20 Amp output.", "Apply corrections to Trennic?"}));
        QCOMPARE(highest, 50.0); // point 2 of 2
        // The end keeps the last message and clears the rest.
        QCOMPARE(s.trFlukeCalMsg, QStringLiteral("Done"));
        QCOMPARE(s.trFlukeCalPercent, 0.0);
        QCOMPARE(s.trFlukeCalPrompt, false);
        QVERIFY(s.trFlukeCalYesText.isEmpty() && s.trFlukeCalNoText.isEmpty());
        // The yes to the second question leads to exactly one write of corrections.
        QCOMPARE(rig.metrology([](FakeMetrology& m) { return m.calibrationsSet(); }), 1);
        QCOMPARE(request([&](eLambda r) { emit requester.stop(r); }).errorCode, 4);
        // Finished, the job can run again.
        QCOMPARE(start(p), ErrorCodeString());
        // It ends before the rig (its Fluke and its folder) goes.
        QCOMPARE(request([&](eLambda r) { emit requester.stop(r); }), ErrorCodeString());
        QTRY_VERIFY_WITH_TIMEOUT(!A::flukeHeld(*core), 10000);
    }

    void stopFromTheCoreDuringAWait()
    {
        BlockingJobWorker::setDefaultWaitScale(1.0); // the real 15 s settling
        Rig rig;
        if (!makeRig(rig))
            return;
        QCOMPARE(start(params(rig.address, rig.fluke->portPath(), rig.out.path())), ErrorCodeString());
        KelmStatus& s = A::status(*core);
        QTRY_VERIFY_WITH_TIMEOUT(s.trFlukeCalPrompt, 10000);
        QCOMPARE(request([&](eLambda r) { emit requester.answer(true, r); }), ErrorCodeString());
        // This message shows that the job has left the question behind and entered the test point
        // with its long wait.
        QTRY_VERIFY_WITH_TIMEOUT(s.trFlukeCalMsg.startsWith(QLatin1String("Running test 1")), 10000);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(request([&](eLambda r) { emit requester.stop(r); }), ErrorCodeString());
        QTRY_VERIFY_WITH_TIMEOUT(!A::flukeHeld(*core), 10000);
        // Under 5 s where the settling alone takes 15 s: the stop has to interrupt the wait, not
        // sit it out.
        QVERIFY2(clock.elapsed() < 5000, QByteArray::number(clock.elapsed()));
        QCOMPARE(s.trFlukeCalMsg, QStringLiteral("3: Cancelled"));
        // Cancelled while settling, so no acquisition was begun.
        QCOMPARE(rig.metrology([](FakeMetrology& m) { return m.acquisitionsStarted(); }), 0);
    }
};

// The moc file is included below because the Q_OBJECT classes are declared in this source file and
// not in a header.
KELM_TEST_GUILESS_MAIN(TestCoreCalibration)
#include "tst_core_calibration.moc"
