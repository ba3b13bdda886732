#include "app/KelmCore.h"
#include "calibration/common/BlockingJobWorker.h"
#include "calibration/evse/EvseRolvValidationHandler.h"
#include "instruments/dallix/DallixDeviceInfo.h"
#include "instruments/dallix/JsonDallix.h"
#include "instruments/types/MetCalibration_4_0_0.h"
#include "support/LoopbackClaim.h"
#include "support/CallbackReply.h"
#include "support/TestMain.h"
#include "support/FakeThread.h"
#include "support/instrument/FakeEvseBench.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// Reaches the core's private state; the core befriends it.
struct KelmCoreTestAccess
{
    static KelmStatus& status(KelmCore& c) { return c.status; }
    static bool calibrationHeld(KelmCore& c) { return c.evseRolvCalHandler != nullptr; }
    static bool validationHeld(KelmCore& c) { return c.evseRolvValHandler != nullptr; }
    static EvseRolvValidationHandler* validationHandler(KelmCore& c) { return c.evseRolvValHandler; }
    static bool dcHeld(KelmCore& c) { return c.evseSarnCalHandler != nullptr; }

    // Registers a Dallix tester for `ip` as a scan would.
    static DeviceId addDallix(KelmCore& c, const QString& ip, bool connect, bool calibrationMode)
    {
        auto* unit = new JsonDallix(ip, &c);
        if (connect && !unit->connectToUnit(2000))
            qWarning() << "no fake at" << ip;
        DallixDeviceInfo info;
        info.id = DeviceId(OrvaneDevice::DALLIX, QStringLiteral("W7180"), QStringLiteral("S-") + ip, ip);
        info.softwareRev = Version(1, 4, 11, 'r');
        info.isConnected = true;
        info.updateRequired = false;
        info.status.operatingMode = calibrationMode ? DallixStatus::extCalibration : DallixStatus::idle;
        c.scanAddMasterAndClient(unit, info);
        return info.id;
    }
};
using A = KelmCoreTestAccess;

class Requester : public QObject
{
    Q_OBJECT
signals:
    void startCal(EvseRolvCalibrationParams params, eLambda reply);
    void stopCal(eLambda reply);
    void answerCal(bool retry, eLambda reply);
    void startVal(EvseRolvValidationParams params, eLambda reply);
    void stopVal(eLambda reply);
    void answerVal(bool retry, eLambda reply);
    void startDc(EvseSarnCalibrationParams params, eLambda reply);
    void stopDc(eLambda reply);
    void answerDc(bool retry, eLambda reply);
};

namespace {

QString ip(int n)
{
    return LoopbackClaim::claim(QStringLiteral("127.86.4.%1").arg(n));
}

EvseCalTestPoint point()
{
    EvseCalTestPoint p;
    p.voltage = 240.0;
    p.current = 10.0;
    p.seconds = 1;
    p.iterations = 1;
    return p;
}

template <typename Params>
Params request(const QString& dutIp, const QString& standardIp, const QString& out)
{
    Params p;
    p.technician = QStringLiteral("Ann");
    p.appName = QStringLiteral("Kelmworks");
    p.appVersion = Version(2, 1, 3, 'r');
    p.dutAddress = ipFromString(dutIp);
    p.standardAddress = ipFromString(standardIp);
    p.testPoints = {point(), point()};
    p.outputDir = out;
    return p;
}

QJsonObject calibrationTable()
{
    MetCalibration_4_0_0 cal;
    cal.model = QStringLiteral("W7180");
    cal.serialNo = QStringLiteral("W7-1");
    return cal.toJson();
}

} // namespace

class TestCoreEvse : public QObject
{
    Q_OBJECT

private:
    // The jobs' output: removed only once the core has gone (declared
    // first, it goes last), so that no job writes into a removed folder.
    std::unique_ptr<QTemporaryDir> outDir;
    std::unique_ptr<KelmCore> core;
    Requester requester;
    int nextHost = 1;

    ErrorCodeString ask(const std::function<void(eLambda)>& send)
    {
        ErrorReply reply;
        send(reply.callback());
        if (!QTest::qWaitFor([&reply]() { return reply.calls > 0; }, 5000))
            return ErrorCodeString(-1, QStringLiteral("no reply"));
        return reply.result;
    }
    // The bench answers from a thread of its own.
    struct Bench
    {
        QString dut;
        QString standard;
        std::unique_ptr<FakeOnThread<FakeEvseBench>> fakes;
        bool started = false;
    };
    Bench makeBench()
    {
        Bench bench{ip(nextHost), ip(nextHost + 1), nullptr};
        bench.fakes = std::make_unique<FakeOnThread<FakeEvseBench>>(bench.dut, bench.standard, FakeEvseMetrology::Ac,
                                                                    QStringLiteral("ROLV100"));
        nextHost += 2;
        bench.started = bench.fakes->call([](FakeEvseBench& b) {
            b.dutMetrology.setCalibration(calibrationTable());
            return b.start();
        });
        return bench;
    }

private slots:
    void initTestCase()
    {
        FakeInstrument::installTestSuffix();
        QVERIFY(QDir().mkpath(KelmCore::appDataPath()));
    }
    void init()
    {
        QFile::remove(QDir(KelmCore::appDataPath()).filePath(QStringLiteral("userPrefs.json")));
        outDir = std::make_unique<QTemporaryDir>();
        QVERIFY2(outDir->isValid(), qPrintable(outDir->errorString()));
        core.reset(new KelmCore());
        KelmCore* c = core.get();
        connect(&requester, &Requester::startCal, c, &KelmCore::evseRolvCalibrationStart);
        connect(&requester, &Requester::stopCal, c, &KelmCore::evseRolvCalibrationStop);
        connect(&requester, &Requester::answerCal, c, &KelmCore::evseRolvCalibrationUserInput);
        connect(&requester, &Requester::startVal, c, &KelmCore::evseRolvValidationStart);
        connect(&requester, &Requester::stopVal, c, &KelmCore::evseRolvValidationStop);
        connect(&requester, &Requester::answerVal, c, &KelmCore::evseRolvValidationUserInput);
        connect(&requester, &Requester::startDc, c, &KelmCore::evseSarnCalibrationStart);
        connect(&requester, &Requester::stopDc, c, &KelmCore::evseSarnCalibrationStop);
        connect(&requester, &Requester::answerDc, c, &KelmCore::evseSarnCalibrationUserInput);
        BlockingJobWorker::setDefaultWaitScale(0.001);
    }
    void cleanup()
    {
        // A job still held ends before its core goes.
        if (core && A::calibrationHeld(*core))
            ask([&](eLambda r) { emit requester.stopCal(r); });
        if (core && A::validationHeld(*core))
            ask([&](eLambda r) { emit requester.stopVal(r); });
        if (core && A::dcHeld(*core))
            ask([&](eLambda r) { emit requester.stopDc(r); });
        if (core)
            QTRY_VERIFY_WITH_TIMEOUT(!A::calibrationHeld(*core) && !A::validationHeld(*core) && !A::dcHeld(*core),
                                     20000);
        core.reset();
        outDir.reset();
    }

    void withoutAJob()
    {
        QCOMPARE(ask([&](eLambda r) { emit requester.stopCal(r); }),
                 ErrorCodeString(4, "EVSE - ROLV Calibration has not been initialized"));
        QCOMPARE(ask([&](eLambda r) { emit requester.answerCal(true, r); }),
                 ErrorCodeString(4, "EVSE - ROLV Calibration has not been initialized"));
        QCOMPARE(ask([&](eLambda r) { emit requester.stopVal(r); }),
                 ErrorCodeString(4, "EVSE - ROLV Validation has not been initialized"));
        QCOMPARE(ask([&](eLambda r) { emit requester.answerVal(false, r); }),
                 ErrorCodeString(4, "EVSE - ROLV Validation has not been initialized"));
        QCOMPARE(ask([&](eLambda r) { emit requester.stopDc(r); }),
                 ErrorCodeString(4, "EVSE - DC Calibration has not been initialized"));
        QCOMPARE(ask([&](eLambda r) { emit requester.answerDc(true, r); }),
                 ErrorCodeString(4, "EVSE DC Calibration has not been initialized"));
    }

    void startChecks_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("state");
        QTest::addColumn<ErrorCodeString>("expected");
        const ErrorCodeString update(3, "Device needs a software update before a calibration can be done");
        const ErrorCodeString mode(7, "Device is not in Calibration mode");
        const ErrorCodeString none;
        QTest::newRow("AC cal, unknown address") << "cal" << "unknown" << ErrorCodeString(3, "Unknown DUT");
        QTest::newRow("AC cal, not connected") << "cal" << "offline" << ErrorCodeString(7, "Reconnect the device");
        QTest::newRow("AC cal, syncing") << "cal" << "syncing" << ErrorCodeString(7, "Device is currently syncing");
        QTest::newRow("AC cal, updating") << "cal" << "updating" << ErrorCodeString(7, "Device is currently updating");
        QTest::newRow("AC cal, outdated") << "cal" << "outdated" << update;
        QTest::newRow("AC cal, idle mode") << "cal" << "idle" << mode;
        QTest::newRow("validation, unknown address") << "val" << "unknown" << ErrorCodeString(3, "Unknown DUT");
        QTest::newRow("validation, idle mode") << "val" << "idle" << mode;
        QTest::newRow("validation starts outdated") << "val" << "outdated" << none;
        QTest::newRow("DC cal, outdated") << "dc" << "outdated" << update;
        QTest::newRow("DC cal starts in any mode") << "dc" << "idle" << none;
    }
    void startChecks()
    {
        QFETCH(QString, job);
        QFETCH(QString, state);
        QFETCH(ErrorCodeString, expected);
        const QString dutIp = ip(200);
        if (state != "unknown") {
            const DeviceId id = A::addDallix(*core, dutIp, false, state != "idle");
            DallixDeviceInfo& info = A::status(*core).dallixDevices[id];
            info.isConnected = state != "offline";
            info.syncProgress = state == "syncing" ? 30.0 : 0.0;
            info.updateProgress = state == "updating" ? 30.0 : 0.0;
            info.softwareOutdated = state == "outdated";
        }
        // Nothing listens at the addresses: a job that starts ends at once.
        const QTemporaryDir& out = *outDir;
        const QString standardIp = ip(201);
        ErrorCodeString result;
        if (job == "cal") {
            const auto p = request<EvseRolvCalibrationParams>(dutIp, standardIp, out.path());
            result = ask([&](eLambda r) { emit requester.startCal(p, r); });
        } else if (job == "val") {
            const auto p = request<EvseRolvValidationParams>(dutIp, standardIp, out.path());
            result = ask([&](eLambda r) { emit requester.startVal(p, r); });
        } else {
            const auto p = request<EvseSarnCalibrationParams>(dutIp, standardIp, out.path());
            result = ask([&](eLambda r) { emit requester.startDc(p, r); });
        }
        QCOMPARE(result, expected);
        if (!expected.isOk()) {
            QVERIFY(!A::calibrationHeld(*core) && !A::validationHeld(*core) && !A::dcHeld(*core));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!A::validationHeld(*core) && !A::dcHeld(*core), 20000);
        const KelmStatus& s = A::status(*core);
        QVERIFY(!(job == "val" ? s.evseRolvValMsg : s.evseSarnCalMsg).isEmpty());
        QCOMPARE(job == "val" ? s.evseRolvValPercent : s.evseSarnCalPercent, 0.0);
    }

    void validationRunsThroughTheCore()
    {
        const Bench bench = makeBench();
        QVERIFY2(bench.started, qPrintable(QStringLiteral("the bench does not listen on %1 and %2").arg(bench.dut, bench.standard)));
        bench.fakes->call([](FakeEvseBench& b) { b.dutMetrology.setGain(0, 1.001); });
        A::addDallix(*core, bench.dut, true, true);
        const QTemporaryDir& out = *outDir;
        const auto p = request<EvseRolvValidationParams>(bench.dut, bench.standard, out.path());
        QCOMPARE(ask([&](eLambda r) { emit requester.startVal(p, r); }), ErrorCodeString());
        // A second start while it runs leaves it alone.
        QCOMPARE(ask([&](eLambda r) { emit requester.startVal(p, r); }),
                 ErrorCodeString(7, "EVSE - ROLV Validation is already running"));
        KelmStatus& s = A::status(*core);
        // A new result is announced in one report and withdrawn in the next;
        // both can arrive between two looks at the core's status.
        bool announced = false;
        connect(A::validationHandler(*core), &EvseRolvValidationHandler::statusChanged, &requester,
                [&announced](const EvseRolvValidationStatus& reported) { announced = announced || reported.newResult; });
        double highest = 0.0;
        QElapsedTimer clock;
        clock.start();
        while (A::validationHeld(*core) && clock.elapsed() < 30000) {
            QTest::qWait(2);
            highest = qMax(highest, s.evseRolvValPercent);
        }
        QVERIFY(!A::validationHeld(*core));
        QCOMPARE(highest, 50.0); // point 2 of 2
        QVERIFY(announced);
        // The end keeps the last message and results, and clears the rest.
        QCOMPARE(s.evseRolvValMsg, QStringLiteral("Done"));
        QCOMPARE(s.evseRolvValPercent, 0.0);
        QCOMPARE(s.evseRolvValResults[3], 240.0);
        QVERIFY(qAbs(s.evseRolvValResults[2] - -1000.0) < 1e-6);
        QCOMPARE(s.evseRolvValResultIndex, 1);
        // Finished, it can run again.
        QCOMPARE(ask([&](eLambda r) { emit requester.startVal(p, r); }), ErrorCodeString());
    }

    void questionAndStopFromTheCore()
    {
        const Bench bench = makeBench();
        QVERIFY2(bench.started, qPrintable(QStringLiteral("the bench does not listen on %1 and %2").arg(bench.dut, bench.standard)));
        // The standard never reaches its voltage.
        bench.fakes->call([](FakeEvseBench& b) { b.standardMetrology.setGain(0, 0.5); });
        A::addDallix(*core, bench.dut, true, true);
        const QTemporaryDir& out = *outDir;
        const auto p = request<EvseRolvCalibrationParams>(bench.dut, bench.standard, out.path());
        KelmStatus& s = A::status(*core);
        // An answer while no question is open changes nothing.
        QCOMPARE(ask([&](eLambda r) { emit requester.startCal(p, r); }), ErrorCodeString());
        QCOMPARE(ask([&](eLambda r) { emit requester.answerCal(true, r); }), ErrorCodeString());
        QTRY_VERIFY_WITH_TIMEOUT(s.evseRolvCalPrompt, 20000);
        QCOMPARE(s.evseRolvCalMsg, QStringLiteral("Vorel Error after retries! Try Again?"));
        QCOMPARE(s.evseRolvCalYesText, QStringLiteral("Yes"));
        QCOMPARE(ask([&](eLambda r) { emit requester.answerCal(true, r); }), ErrorCodeString());
        QTRY_VERIFY_WITH_TIMEOUT(!s.evseRolvCalPrompt, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(s.evseRolvCalPrompt, 20000);
        // The second question is stopped from the core's thread: it ends as a No.
        QCOMPARE(ask([&](eLambda r) { emit requester.stopCal(r); }), ErrorCodeString());
        QTRY_VERIFY_WITH_TIMEOUT(!A::calibrationHeld(*core), 10000);
        int drives = 0;
        for (const QJsonObject& r : bench.fakes->call([](FakeEvseBench& b) { return b.standard.instrument().requests(); }))
            drives += r.value("mode").toString() == QLatin1String("drive") ? 1 : 0;
        QCOMPARE(drives, 10);
        QCOMPARE(s.evseRolvCalPrompt, false);
        QCOMPARE(s.evseRolvCalPercent, 0.0);
        QVERIFY(s.evseRolvCalYesText.isEmpty());
        QCOMPARE(bench.fakes->call([](FakeEvseBench& b) { return b.dutMetrology.acquisitionsStarted(); }), 0);
    }

    void stopFromTheCoreDuringAWait()
    {
        BlockingJobWorker::setDefaultWaitScale(1.0); // the real 15 s settling
        const Bench bench = makeBench();
        QVERIFY2(bench.started, qPrintable(QStringLiteral("the bench does not listen on %1 and %2").arg(bench.dut, bench.standard)));
        A::addDallix(*core, bench.dut, true, true);
        const QTemporaryDir& out = *outDir;
        const auto p = request<EvseRolvValidationParams>(bench.dut, bench.standard, out.path());
        QCOMPARE(ask([&](eLambda r) { emit requester.startVal(p, r); }), ErrorCodeString());
        KelmStatus& s = A::status(*core);
        QTRY_VERIFY_WITH_TIMEOUT(s.evseRolvValMsg == QLatin1String("Running test 1 / 2"), 10000);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(ask([&](eLambda r) { emit requester.stopVal(r); }), ErrorCodeString());
        QTRY_VERIFY_WITH_TIMEOUT(!A::validationHeld(*core), 10000);
        QVERIFY2(clock.elapsed() < 5000, QByteArray::number(clock.elapsed()));
        QCOMPARE(bench.fakes->call([](FakeEvseBench& b) { return b.dutMetrology.acquisitionsStarted(); }), 0);
    }
};

KELM_TEST_GUILESS_MAIN(TestCoreEvse)
#include "tst_core_evse.moc"
