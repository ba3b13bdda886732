/*
 * Emits requests by name through window signals and checks both ends: the callback in the test's
 * thread and the JSON that reached a fake instrument. The core and three fakes are built once in
 * initTestCase() and shared by all tests, while init() puts device states back to ready and
 * empties the fakes' request logs before every test and data row. request() does the emitting and
 * waiting, and two tables supply the expected answers and wire shapes. Core state is changed
 * through onCore() and fakes are reached through their call(), as both live in other threads.
 */
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "instruments/fennick/JsonFennick.h"
#include "instruments/ombrel3/JsonOmbrel3.h"
#include "instruments/vorel/JsonVorel.h"
#include "support/LoopbackClaim.h"
#include "support/TestMain.h"
#include "support/FakeThread.h"
#include "support/app/FakeMainWindow.h"
#include "support/instrument/FakeFennick.h"
#include "support/instrument/FakeOmbrel3.h"
#include "support/instrument/FakeVorel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QThread>

#include <memory>

// The device command requests against fake instruments, with the core in a
// thread of its own as in the program: the gate of every kind of request
// over the states a device can be in, each command's wire request, and the
// one answer in the requester's thread. Addresses 127.72.1.* belong to this
// program.

struct KelmCoreTestAccess
{
    // A Qt timer may only be stopped from its own thread, so call this through onCore().
    static void stopStateMachine(KelmCore& c) { c.stateMachineTimer.stop(); }
    // Passing a default ErrorCodeString clears the error again, as init() does.
    static void setInitError(KelmCore& c, const ErrorCodeString& e) { c.initError = e; }

    template <typename Driver, typename Info>
    static DeviceId add(KelmCore& c, OrvaneDevice::ORVANE_DEVICE_TYPE type, const QString& ip)
    {
        auto* unit = new Driver(ip, &c);
        // Gives the fake 2 s to answer. A failure is only logged, and the device is still
        // registered as connected.
        if (!unit->connectToUnit(2000))
            qWarning() << "no fake at" << ip;
        Info info;
        info.id = DeviceId(type, QStringLiteral("RMP-5531"), QStringLiteral("S-") + ip, ip);
        // Set above any version the application can offer. That is why softwareUpdateDevice is
        // refused with the "higher" text even when the device is ready.
        info.softwareRev = Version(9, 9, 9, 'r');
        info.isConnected = true;
        info.updateRequired = false;
        c.scanAddMasterAndClient(unit, info);
        return info.id;
    }

    static void setState(KelmCore& c, const DeviceId& id, bool connected, double sync, double update, bool required)
    {
        // An id the core does not know gives null, and the call then changes nothing.
        I_DeviceInfo* info = c.status.findDeviceInfo(id);
        if (!info)
            return;
        // All four fields are written together, so nothing of the previous row's state is left
        // over.
        info->isConnected = connected;
        info->syncProgress = sync;
        info->updateProgress = update;
        info->updateRequired = required;
    }
};

using A = KelmCoreTestAccess;

// The requests no window signal serves.
class ExtraRequests : public QObject
{
    Q_OBJECT
signals:
    // These have no counterpart in the window, so initTestCase() connects them to the core by
    // hand.
    void vorelAckInfoReply(DeviceId devId, eLambda retLambda);
    void vorelContinueReply(DeviceId devId, eLambda retLambda);
    void vorelWaveformsWrite(DeviceId devId, QString waveformName, QString waveform, eLambda retLambda);
};

namespace {

struct Answer
{
    // Counts callbacks instead of noting just the first, so a request answered twice is caught.
    int calls = 0;
    ErrorCodeString result;
    // Starts as true, so a request whose callback has no payload counts as empty and the refusal
    // check in gate() fits every kind of request.
    bool payloadEmpty = true;
    // The thread in which the callback ran, to be compared with the requester's.
    QThread* thread = nullptr;
};

QString ip(int n)
{
    return LoopbackClaim::claim(QStringLiteral("127.72.1.%1").arg(n));
}

// Every member of `expected` is in `actual` with the same value; "<object>"
// and "<array>" only ask for the member's kind.
bool hasShape(const QJsonObject& actual, const QJsonObject& expected, QString* why)
{
    // Walks the expected members only; extra members in the actual request are accepted.
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        // A missing member yields an undefined value, which is neither object nor array and equals
        // no expected value, so it fails like a wrong one.
        const QJsonValue value = actual.value(it.key());
        // Numbers and booleans give an empty string here and fall through to the plain comparison:
        // for "response":42 the value itself must be 42, while "sequence":"<object>" accepts any
        // object, even an empty one.
        const QString want = it.value().toString();
        const bool ok = want == QLatin1String("<object>") ? value.isObject()
                        : want == QLatin1String("<array>") ? value.isArray()
                                                            : value == it.value();
        if (!ok) {
            *why = it.key() + QStringLiteral(" in ")
                   + QString::fromUtf8(QJsonDocument(actual).toJson(QJsonDocument::Compact));
            return false;
        }
    }
    return true;
}

Sequence namedSequence()
{
    // The name is the one thing set; the shape table asks for no more than an object.
    Sequence s;
    s.sequenceName = QStringLiteral("Accuracy");
    return s;
}

} // namespace

class TestCoreCommands : public QObject
{
    Q_OBJECT

    KelmCore* core = nullptr;
    FakeMainWindow window;
    ExtraRequests extra;
    // Each answers from a thread of its own.
    std::unique_ptr<FakeOnThread<FakeVorel>> vorel;
    std::unique_ptr<FakeOnThread<FakeFennick>> fennick;
    std::unique_ptr<FakeOnThread<FakeOmbrel3>> ombrel3;
    // Filled in the core's thread by initTestCase(). The Ombrel3 id is assigned again after the
    // test that forgets that device.
    DeviceId vorelId, fennickId, ombrel3Id;

    // Runs `body` in the core's thread and waits for it.
    void onCore(const std::function<void()>& body)
    {
        // The caller blocks until body has run, so lambdas may capture locals by reference.
        // Calling it from the core's own thread would deadlock.
        QMetaObject::invokeMethod(core, body, Qt::BlockingQueuedConnection);
    }

    // Runs `f` on the listening part of the family's fake, in its thread.
    template <class F>
    auto onFake(int family, F f)
    {
        // The data tables give the family as a number: 1 selects the Fennick fake, 5 the Ombrel3
        // fake, and 0 takes the default branch. FakeFennick is passed itself, the other two
        // through instrument(). As the return type is deduced, f must return the same type in
        // every branch.
        switch (family) {
        case OrvaneDevice::FENNICK: return fennick->call([&f](FakeFennick& v) { return f(v); });
        case OrvaneDevice::OMBREL3: return ombrel3->call([&f](FakeOmbrel3& v) { return f(v.instrument()); });
        default: return vorel->call([&f](FakeVorel& v) { return f(v.instrument()); });
        }
    }

    DeviceId idOf(int family) const
    {
        // Follows the same mapping as onFake(), with Vorel as the default; change both together.
        switch (family) {
        case OrvaneDevice::FENNICK: return fennickId;
        case OrvaneDevice::OMBREL3: return ombrel3Id;
        default: return vorelId;
        }
    }

    // Emits the named request for `id` the way the window does and waits
    // for its answer; then gives a second answer time to show up.
    Answer request(const QString& name, const DeviceId& id, int waitMs = 5000);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void gate_data();
    void gate();
    void commandsReachTheInstrument_data();
    void commandsReachTheInstrument();
    void instrumentAnswersPassUnchanged();
    void metrologyStopsWhenElevationFails();
    void directCallSendsButAnswersNobody();
    void requestForgottenWhilePendingIsAnsweredOnce();
};

Answer TestCoreCommands::request(const QString& name, const DeviceId& id, int waitMs)
{
    // Shared with the callbacks, which the core may hold longer than this call waits. A late
    // answer then still writes to live memory.
    auto answer = std::make_shared<Answer>();
    const eLambda cb = [answer](ErrorCodeString r) {
        ++answer->calls;
        answer->result = r;
        answer->thread = QThread::currentThread();
    };
    const auto withList = [answer, cb](ErrorCodeString r, QStringList list) {
        // The payload is noted before cb() counts the call, so a non-zero count means the answer
        // is complete.
        answer->payloadEmpty = list.isEmpty();
        cb(r);
    };
    const auto withText = [answer, cb](ErrorCodeString r, QString text) {
        answer->payloadEmpty = text.isEmpty();
        cb(r);
    };
    const auto withCalibration = [answer, cb](ErrorCodeString r, MetCalibration_4_0_0 c) {
        // A calibration equal to a default one counts as no payload.
        answer->payloadEmpty = c == MetCalibration_4_0_0();
        cb(r);
    };
    FakeMainWindow& w = window;
    // Five entries with a serial in just one of them; the wire test checks that all five are sent.
    JArray<Ct, 5> cts;
    cts[1].ctSerial = QStringLiteral("CT-2");
    Ct ct;
    ct.ctSerial = QStringLiteral("CT-9");
    Vt vt;
    vt.vtSerial = QStringLiteral("VT-9");
    WfgSetup setup;
    // Keys are the request names of the data tables and need not match the signal:
    // "softwareUpdateDevice" emits updateUnit, "genGetMetrologyCalibration" emits
    // genGetMetCalibration. The lambdas capture locals by reference, which holds because the
    // chosen one runs before this function returns.
    const QMap<QString, std::function<void()>> emitters = {
        {"vorelGotoIdleMode", [&] { emit w.vorelGotoIdleMode(id, cb); }},
        {"vorelGotoDriveMode", [&] { emit w.vorelGotoDriveMode(id, "FL 120V", setup, "4-Wire, Wye", cb); }},
        {"vorelGotoPulseAlign", [&] { emit w.vorelGotoPulseAlign(id, "PF 0.5", setup, "3-Wire, Delta", cb); }},
        {"vorelStartSequence", [&] { emit w.vorelStartSequence(id, namedSequence(), cb); }},
        {"vorelCancelSequence", [&] { emit w.vorelCancelSequence(id, cb); }},
        {"vorelSkipCurrentTest", [&] { emit w.vorelSkipCurrentTest(id, cb); }},
        {"vorelRedoTest", [&] { emit w.vorelRedoTest(id, 3, 2, cb); }},
        {"vorelSetMeterInfos", [&] { emit w.vorelSetMeterInfos(id, QVector<Meter>(2), "2-Wire", cb); }},
        {"vorelSetUserPrefs", [&] { emit w.vorelSetUserPrefs(id, VorelPreferences(), cb); }},
        {"vorelSaveMeterSequenceResult", [&] { emit w.vorelSaveMeterSequenceResult(id, cb); }},
        {"vorelWaveformsGetNames", [&] { emit w.vorelWaveformsGetNames(id, withList); }},
        {"vorelWaveformsRead", [&] { emit w.vorelWaveformsRead(id, "sine", withText); }},
        {"vorelWaveformsWrite", [&] { emit extra.vorelWaveformsWrite(id, "saw", "0,1,0", cb); }},
        {"vorelAckInfoReply", [&] { emit extra.vorelAckInfoReply(id, cb); }},
        {"vorelContinueReply", [&] { emit extra.vorelContinueReply(id, cb); }},
        {"vorelInfoReply", [&] { emit w.vorelInfoReply(id, cb); }},
        {"vorelErrorReply", [&] { emit w.vorelErrorReply(id, cb); }},
        {"vorelBoolReply", [&] { emit w.vorelBoolReply(true, id, cb); }},
        {"vorelIntReply", [&] { emit w.vorelIntReply(42, id, cb); }},
        {"vorelDoubleReply", [&] { emit w.vorelDoubleReply(0.25, id, cb); }},
        {"vorelStringReply", [&] { emit w.vorelStringReply("yes", id, cb); }},
        {"vorelMeterReadingsReply", [&] { emit w.vorelMeterReadingsReply(1, 2, 3, 4, 5, 6, id, cb); }},
        {"fennickSetCtInfo", [&] { emit w.fennickSetCtInfo(id, ct, 2, cb); }},
        {"fennickSetVtInfo", [&] { emit w.fennickSetVtInfo(id, vt, 1, cb); }},
        {"ombrel3InfoReply", [&] { emit w.ombrel3InfoReply(id, cb); }},
        {"ombrel3ErrorReply", [&] { emit w.ombrel3ErrorReply(id, cb); }},
        {"ombrel3BoolReply", [&] { emit w.ombrel3BoolReply(false, id, cb); }},
        {"ombrel3IntReply", [&] { emit w.ombrel3IntReply(7, id, cb); }},
        {"ombrel3DoubleReply", [&] { emit w.ombrel3DoubleReply(1.5, id, cb); }},
        {"ombrel3StringReply", [&] { emit w.ombrel3StringReply("no", id, cb); }},
        {"ombrel3CancelSequence", [&] { emit w.ombrel3CancelSequence(id, cb); }},
        {"ombrel3SetCtInfos", [&] { emit w.ombrel3SetCtInfos(id, cts, Complex(2.0, 0.5), cb); }},
        {"ombrel3StartSequence", [&] { emit w.ombrel3StartSequence(id, namedSequence(), cb); }},
        {"genGetMetrologyCalibration", [&] { emit w.genGetMetCalibration(id, withCalibration); }},
        {"softwareUpdateDevice", [&] { emit w.updateUnit(id, cb); }},
    };
    // A name missing from the map gives an Answer with no calls, so a test expecting exactly one
    // fails instead of passing unnoticed.
    if (!emitters.contains(name)) {
        qWarning() << "no emitter for" << name;
        return Answer();
    }
    emitters.value(name)();
    QElapsedTimer timer;
    timer.start();
    // The answer is delivered to this thread through its event loop, so the wait has to keep that
    // loop running; a plain sleep would block it.
    while (answer->calls == 0 && timer.elapsed() < waitMs)
        QTest::qWait(5);
    QTest::qWait(30);
    return *answer;
}

void TestCoreCommands::initTestCase()
{
    FakeInstrument::installTestSuffix();
    registerKelmCoreMetaTypes();
    // Wipes what earlier runs saved, before the core is created.
    QDir(KelmCore::appDataPath()).removeRecursively();

    vorel = std::make_unique<FakeOnThread<FakeVorel>>(ip(1));
    fennick = std::make_unique<FakeOnThread<FakeFennick>>(ip(2));
    ombrel3 = std::make_unique<FakeOnThread<FakeOmbrel3>>(ip(3));
    // The fakes must listen before the drivers connect further down.
    QVERIFY(vorel->call(&FakeVorel::start));
    QVERIFY(fennick->call([](FakeFennick& f) { return f.start(); }));
    QVERIFY(ombrel3->call(&FakeOmbrel3::start));
    vorel->call([](FakeVorel& f) {
        f.setWaveform(QStringLiteral("sine"), QStringLiteral("0,1"));
        // The technician's name makes this calibration differ from a default one; without it the
        // payload would count as empty.
        f.instrument().setHandler("elevated", "getCalibration", [](const QJsonObject&) {
            MetCalibration_4_0_0 calibration;
            calibration.technician = QStringLiteral("tech");
            return QJsonObject{{"calibration", calibration.toJsonValue()}};
        });
    });

    core = new KelmCore();
    // Wiring before the core changes thread is fine: Qt's automatic connections compare threads at
    // the moment of each emit.
    wireCoreToMainWindow(core, &window);
    connect(&extra, &ExtraRequests::vorelAckInfoReply, core, &KelmCore::vorelAckInfoReply);
    connect(&extra, &ExtraRequests::vorelContinueReply, core, &KelmCore::vorelContinueReply);
    connect(&extra, &ExtraRequests::vorelWaveformsWrite, core, &KelmCore::vorelWaveformsWrite);
    // The spy has to exist before the worker starts, or a quick start could signal before anyone
    // listens.
    QSignalSpy initialized(core, &ThreadedWorker::initialized);
    core->startWorker(false);
    QVERIFY(initialized.wait(20000));
    // Every check of the answering thread depends on this: with the core in the test's own thread,
    // those checks would prove nothing.
    QVERIFY(core->thread() != QThread::currentThread());
    // Timer and drivers belong to the core's thread, so both are handled there.
    onCore([this]() {
        // No status loop: the tests set each device's state themselves.
        A::stopStateMachine(*core);
        vorelId = A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, ip(1));
        fennickId = A::add<JsonFennick, FennickDeviceInfo>(*core, OrvaneDevice::FENNICK, ip(2));
        ombrel3Id = A::add<JsonOmbrel3, Ombrel3DeviceInfo>(*core, OrvaneDevice::OMBREL3, ip(3));
    });
    // Confirms that the core has a driver for all three ids before a test relies on them.
    QVERIFY(core->getUnit(vorelId) && core->getUnit(fennickId) && core->getUnit(ombrel3Id));
}

void TestCoreCommands::cleanupTestCase()
{
    QVERIFY(KelmCore::shutDownAndWait(core, 10000));
    // Deferred deletions are carried out here, as no event loop runs afterwards to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestCoreCommands::init()
{
    // Also clears the init error a gate row may have left, which would otherwise refuse every
    // request of the next row.
    onCore([this]() {
        A::setInitError(*core, ErrorCodeString());
        for (const DeviceId& id : {vorelId, fennickId, ombrel3Id})
            A::setState(*core, id, true, 0.0, 0.0, false);
    });
    // gate() reads a count of 0 as "nothing was sent", so the logs must be empty when a row
    // begins.
    for (int family : {OrvaneDevice::VOREL, OrvaneDevice::FENNICK, OrvaneDevice::OMBREL3})
        onFake(family, [](FakeInstrument& f) { f.clearRequests(); });
}

// ---- the gate ---------------------------------------------------------------

namespace {

// The device states of the gate table, in column order.
enum State { InitFailed, OtherFamily, Blank, Unregistered, Syncing, Updating, NeedsUpdate, Disconnected, Ready };
// Indexed by State and therefore in the same order. A new state needs an entry here, in the enum
// and in every answers string.
const char* const stateNames[] = {"init failed", "other family", "blank id", "unregistered",
                                  "syncing",     "updating",     "needs update", "disconnected", "ready"};

QString expectedText(const QString& token)
{
    // Short tokens keep the table readable. U1, U2 and U3 are three wordings of the same refusal
    // for outdated software, and the table fixes which request uses which.
    static const QMap<QString, QString> texts = {
        {"init", "Please fix initialization error and try again.\r\n\r\n103: Could not create default folders"},
        {"vorel", "DevId must be a Vorel device"},
        {"fennick", "DevId must be a Fennick device"},
        {"ombrel3", "DevId must be a Ombrel3 device"},
        {"unknown", "Unknown devId"},
        {"syncing", "Device is currently syncing"},
        {"syncRuns", "Sync is currently in progress"},
        {"updating", "Device is currently updating"},
        {"U1", "Device needs a software update before a sync can be done"},
        {"U2", "Device needs a software update to proceed."},
        {"U3", "Device needs a software update before it can be controlled remotely"},
        {"reconnecting", "Reconnecting to device"},
        {"higher", "Device is already at a higher software version this application can provide"},
    };
    // An absent token gives an empty text, just what an accepted request is expected to carry.
    return texts.value(token);
}

} // namespace

void TestCoreCommands::gate_data()
{
    QTest::addColumn<QString>("requestName");
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    // Per request: its family and the answer in each state, as code:token
    // ("0" accepts).
    const struct
    {
        // The replies to a waiting instrument and the meter readings are accepted while the device
        // syncs, updates or needs an update, and refused when it is disconnected. The other
        // commands are refused in all four states. A failed initialization comes before everything
        // else.
        const char* request;
        int family;
        const char* answers;
    } table[] = {
        {"vorelGotoIdleMode", 0, "3:init 4:vorel 4:vorel 4:unknown 7:syncing 7:updating 3:U1 7:reconnecting 0"},
        {"vorelSetMeterInfos", 0, "3:init 4:vorel 4:vorel 4:unknown 7:syncing 7:updating 3:U2 7:reconnecting 0"},
        {"vorelSetUserPrefs", 0, "3:init 4:vorel 4:vorel 4:unknown 7:syncing 7:updating 3:U2 7:reconnecting 0"},
        {"vorelSaveMeterSequenceResult", 0,
         "3:init 4:vorel 4:vorel 4:unknown 7:syncing 7:updating 3:U3 7:reconnecting 0"},
        {"vorelWaveformsGetNames", 0, "3:init 4:vorel 4:vorel 4:unknown 7:syncing 7:updating 3:U3 7:reconnecting 0"},
        {"vorelWaveformsRead", 0, "3:init 4:vorel 4:vorel 4:unknown 7:syncing 7:updating 3:U3 7:reconnecting 0"},
        {"vorelInfoReply", 0, "3:init 4:vorel 4:vorel 4:unknown 0 0 0 7:reconnecting 0"},
        {"vorelMeterReadingsReply", 0, "3:init 4:vorel 4:vorel 4:unknown 0 0 0 7:reconnecting 0"},
        {"fennickSetCtInfo", 1, "3:init 4:fennick 4:fennick 4:unknown 7:syncing 7:updating 3:U2 7:reconnecting 0"},
        {"ombrel3InfoReply", 5, "3:init 4:ombrel3 4:ombrel3 7:reconnecting 0 0 0 7:reconnecting 0"},
        {"ombrel3StartSequence", 5,
         "3:init 4:ombrel3 4:ombrel3 7:reconnecting 7:syncing 7:updating 3:U1 7:reconnecting 0"},
        {"genGetMetrologyCalibration", 0,
         "3:init 4:unknown 4:unknown 4:unknown 7:syncing 7:updating 3:U3 7:reconnecting 0"},
        {"softwareUpdateDevice", 0,
         "3:init 4:unknown 4:unknown 4:unknown 7:syncRuns 7:updating 3:higher 7:reconnecting 3:higher"},
    };
    for (const auto& row : table) {
        // One word per state, in the order of the enum; a string with fewer words would make at()
        // fail.
        const QStringList answers = QString::fromLatin1(row.answers).split(QLatin1Char(' '));
        for (int state = InitFailed; state <= Ready; ++state) {
            // "7:syncing" splits into code 7 and token "syncing", while "0" has no second part.
            const QStringList parts = answers.at(state).split(QLatin1Char(':'));
            const int code = parts.at(0).toInt();
            // value(1) returns an empty string when there is no token, where at(1) would assert.
            const QString text = expectedText(parts.value(1));
            // Rows get names such as "vorelInfoReply / syncing", so a failure tells request and
            // state at once.
            QTest::addRow("%s / %s", row.request, stateNames[state])
                << QString::fromLatin1(row.request) << row.family << state << code << text;
        }
    }
}

void TestCoreCommands::gate()
{
    QFETCH(QString, requestName);
    QFETCH(int, family);
    QFETCH(int, state);
    QFETCH(int, code);
    QFETCH(QString, text);

    // The state is applied to this device even when the request goes to another id.
    const DeviceId registered = idOf(family);
    DeviceId target = registered;
    // Three states change the target id; the others keep the registered device and change its
    // state or the core's.
    switch (state) {
    case OtherFamily:
        // Neither known nor of the request's family.
        target = DeviceId(family == OrvaneDevice::FENNICK ? OrvaneDevice::VOREL : OrvaneDevice::FENNICK,
                          QStringLiteral("M"), QStringLiteral("S"), ip(40));
        break;
    // A default DeviceId belongs to no family: family requests refuse it by family, the general
    // ones as unknown.
    case Blank: target = DeviceId(); break;
    case Unregistered:
        // Right family but not registered. Here the families differ: Vorel and Fennick requests
        // answer "Unknown devId", Ombrel3 requests answer "Reconnecting to device".
        target = DeviceId(OrvaneDevice::ORVANE_DEVICE_TYPE(family), QStringLiteral("M"), QStringLiteral("S"), ip(41));
        break;
    default: break;
    }
    // Set in the core's thread and finished before the request is emitted, so the gate is sure to
    // see the new state.
    onCore([&]() {
        if (state == InitFailed)
            A::setInitError(*core, ErrorCodeString(103, QStringLiteral("Could not create default folders")));
        // Any progress above 0 marks the activity: 40 for a sync, 25 for an update. Disconnected
        // changes just the core's record, so the fake could still be reached and a silent fake
        // shows that the gate held the request back.
        A::setState(*core, registered, state != Disconnected, state == Syncing ? 40.0 : 0.0,
                    state == Updating ? 25.0 : 0.0, state == NeedsUpdate);
    });

    const Answer answer = request(requestName, target);
    QCOMPARE(answer.calls, 1);
    // The core works in another thread, yet the callback has to run in the one that emitted the
    // signal.
    QCOMPARE(answer.thread, QThread::currentThread());
    QCOMPARE(answer.result.errorCode, code);
    QCOMPARE(answer.result.errorString, text);
    // A refusal reaches no instrument and carries an empty payload.
    const bool refused = code != 0;
    // Compares two yes/no values, so it works both ways: a refused request must leave the log
    // empty, and an accepted one must have left at least one entry.
    QCOMPARE(onFake(family, [](FakeInstrument& f) { return f.requestCount(); }) == 0, refused);
    if (refused)
        QVERIFY(answer.payloadEmpty);
}

// ---- commands on the wire -------------------------------------------------------

void TestCoreCommands::commandsReachTheInstrument_data()
{
    QTest::addColumn<QString>("requestName");
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("shape");

    const struct
    {
        // The shape lists the members that must match; "<object>" and "<array>" stand for content
        // that is not compared here.
        const char* request;
        int family;
        const char* shape;
    } table[] = {
        {"vorelGotoIdleMode", 0, R"({"command":"run","mode":"idleMode"})"},
        {"vorelGotoDriveMode", 0,
         R"({"command":"run","mode":"drive","wfgSetupName":"FL 120V","waveformSetup":"<object>","service":"4-Wire, Wye"})"},
        {"vorelGotoPulseAlign", 0,
         R"({"command":"run","mode":"pulseAlign","wfgSetupName":"PF 0.5","waveformSetup":"<object>","service":"3-Wire, Delta"})"},
        {"vorelStartSequence", 0, R"({"command":"run","mode":"sequenceMode","sequence":"<object>"})"},
        {"vorelCancelSequence", 0, R"({"command":"run","mode":"cancelSequence"})"},
        {"vorelSkipCurrentTest", 0, R"({"command":"run","mode":"skipTest"})"},
        {"vorelRedoTest", 0, R"({"command":"run","mode":"redoTest","index":3,"iteration":2})"},
        {"vorelSetMeterInfos", 0, R"({"command":"set","type":"meterInfo","service":"2-Wire","meterInfo":"<array>"})"},
        {"vorelSetUserPrefs", 0, R"({"command":"set","type":"userPreferences","userPreferences":"<object>"})"},
        {"vorelSaveMeterSequenceResult", 0, R"({"command":"set","type":"saveTestResults"})"},
        {"vorelWaveformsGetNames", 0, R"({"command":"waveforms","type":"getNames"})"},
        {"vorelWaveformsRead", 0, R"({"command":"waveforms","type":"read","waveformName":"sine"})"},
        {"vorelWaveformsWrite", 0, R"({"command":"waveforms","type":"write","waveformName":"saw","waveform":"0,1,0"})"},
        {"vorelAckInfoReply", 0, R"({"command":"waitState","type":"infoReply"})"},
        {"vorelContinueReply", 0, R"({"command":"waitState","type":"continue"})"},
        {"vorelInfoReply", 0, R"({"command":"waitState","type":"infoReply"})"},
        {"vorelErrorReply", 0, R"({"command":"waitState","type":"errorReply"})"},
        {"vorelBoolReply", 0, R"({"command":"waitState","type":"boolReply","response":true})"},
        {"vorelIntReply", 0, R"({"command":"waitState","type":"intReply","response":42})"},
        {"vorelDoubleReply", 0, R"({"command":"waitState","type":"doubleReply","response":0.25})"},
        {"vorelStringReply", 0, R"({"command":"waitState","type":"stringReply","response":"yes"})"},
        {"vorelMeterReadingsReply", 0,
         R"({"command":"set","type":"meterReadings","kWHrF":1,"kWhrR":2,"kW":3,"kVarHrF":4,"kVarHrR":5,"cKVar":6})"},
        {"fennickSetCtInfo", 1, R"({"command":"set","type":"TutInfo","ratioIndex":2,"ct":"<object>"})"},
        {"fennickSetVtInfo", 1, R"({"command":"set","type":"TutInfo","ratioIndex":1,"vt":"<object>"})"},
        {"ombrel3InfoReply", 5, R"({"command":"waitState","type":"infoReply"})"},
        {"ombrel3ErrorReply", 5, R"({"command":"waitState","type":"errorReply"})"},
        {"ombrel3BoolReply", 5, R"({"command":"waitState","type":"boolReply","response":false})"},
        {"ombrel3IntReply", 5, R"({"command":"waitState","type":"intReply","response":7})"},
        {"ombrel3DoubleReply", 5, R"({"command":"waitState","type":"doubleReply","response":1.5})"},
        {"ombrel3StringReply", 5, R"({"command":"waitState","type":"stringReply","response":"no"})"},
        {"ombrel3CancelSequence", 5, R"({"command":"run","mode":"cancelSequence"})"},
        {"ombrel3SetCtInfos", 5, R"({"command":"set","type":"ctInfo","ctInfo":"<array>","ratio":[2,0.5]})"},
        {"ombrel3StartSequence", 5, R"({"command":"run","mode":"sequenceMode","sequence":"<object>"})"},
        {"genGetMetrologyCalibration", 0, R"({"command":"elevated","type":"getCalibration"})"},
    };
    // The request name serves as row name too, so it may appear just once in the table.
    for (const auto& row : table)
        QTest::newRow(row.request) << QString::fromLatin1(row.request) << row.family << QString::fromLatin1(row.shape);
}

void TestCoreCommands::commandsReachTheInstrument()
{
    QFETCH(QString, requestName);
    QFETCH(int, family);
    QFETCH(QString, shape);

    // init() has left all devices ready, so the gate lets every request through.
    const Answer answer = request(requestName, idOf(family));
    QCOMPARE(answer.calls, 1);
    QCOMPARE(answer.thread, QThread::currentThread());
    QCOMPARE(answer.result.errorCode, 0);
    // More than one request may arrive, so the count has a lower bound only and the shape is
    // compared with the last one.
    QVERIFY(onFake(family, [](FakeInstrument& f) { return f.requestCount(); }) >= 1);
    const QJsonObject last = onFake(family, [](FakeInstrument& f) { return f.lastRequest(); });
    QString why;
    // hasShape() fills why on a mismatch with the member and the whole request, which then becomes
    // the failure text.
    QVERIFY2(hasShape(last, QJsonDocument::fromJson(shape.toUtf8()).object(), &why), qPrintable(why));
    // These three requests return data, so an accepted answer must bring some: the stored "sine"
    // waveform, the list of names, or the calibration set up in initTestCase().
    if (requestName == QLatin1String("vorelWaveformsRead") || requestName == QLatin1String("vorelWaveformsGetNames")
        || requestName == QLatin1String("genGetMetrologyCalibration"))
        QVERIFY(!answer.payloadEmpty);
    // The shape asks just for an array; this adds that unset entries are sent as well.
    if (requestName == QLatin1String("ombrel3SetCtInfos"))
        QCOMPARE(last.value("ctInfo").toArray().size(), 5);
}

void TestCoreCommands::instrumentAnswersPassUnchanged()
{
    // The fake refuses this one command with a code and text of its own, and both must arrive as
    // they are.
    vorel->call([](FakeVorel& f) {
        f.setCommandError(QStringLiteral("run"), QStringLiteral("idleMode"), 12, QStringLiteral("Board busy"));
    });
    Answer answer = request(QStringLiteral("vorelGotoIdleMode"), vorelId);
    // Cleared before the checks: a failing QCOMPARE leaves the function, and the shared fake would
    // keep the error for later tests.
    vorel->call([](FakeVorel& f) { f.clearCommandError(QStringLiteral("run"), QStringLiteral("idleMode")); });
    QCOMPARE(answer.calls, 1);
    QCOMPARE(answer.result.errorCode, 12);
    QCOMPARE(answer.result.errorString, QStringLiteral("Board busy"));

    // No reply within 3000 ms: the time-out, once.
    fennick->call([](FakeFennick& f) { f.setFault(FakeInstrument::Fault::NoReply); });
    // Waits 6000 ms, well past the 3000 ms time-out, so the driver's answer arrives before
    // request() gives up.
    answer = request(QStringLiteral("fennickSetVtInfo"), fennickId, 6000);
    fennick->call([](FakeFennick& f) { f.setFault(FakeInstrument::Fault::None); });
    // Leaves the driver time to deal with the expired request before the test ends.
    QTest::qWait(300);
    QCOMPARE(answer.calls, 1);
    QCOMPARE(answer.result.errorCode, 307);
    QCOMPARE(answer.result.errorString, QStringLiteral("Request timed out"));
}

void TestCoreCommands::metrologyStopsWhenElevationFails()
{
    // With a suffix the driver does not share, the fake turns the elevated access down with 403.
    vorel->call([](FakeVorel& f) { f.instrument().setSuffix("not the instruments' suffix"); });
    const Answer answer = request(QStringLiteral("genGetMetrologyCalibration"), vorelId);
    // Restored before any check can leave the function, since later elevated requests need the
    // common suffix.
    vorel->call([](FakeVorel& f) { f.instrument().setSuffix(FakeInstrument::testSuffix()); });
    QCOMPARE(answer.calls, 1);
    QCOMPARE(answer.result.errorCode, 403);
    QVERIFY(answer.payloadEmpty);
    // Looks through the whole log and not just the last entry: once elevation has failed, the
    // calibration request must not be sent at all.
    for (const QJsonObject& r : vorel->call([](FakeVorel& f) { return f.instrument().requests(); }))
        QCOMPARE(r.value("type").toString() == QLatin1String("getCalibration"), false);
}

void TestCoreCommands::directCallSendsButAnswersNobody()
{
    int calls = 0;
    // Called as a plain method in the core's thread, without a signal. The command goes out, but
    // there is no requester to answer, so the callback stays unused.
    onCore([&]() { core->vorelSkipCurrentTest(vorelId, [&calls](ErrorCodeString) { ++calls; }); });
    // The return of onCore() does not say that the instrument has received the command, so the
    // fake's log is polled.
    QVERIFY(vorel->waitFor([](FakeVorel& f) { return f.instrument().requestCount() >= 1; }));
    QCOMPARE(vorel->call([](FakeVorel& f) { return f.instrument().lastRequest(); }).value("mode").toString(),
             QStringLiteral("skipTest"));
    // Time for a wrong answer to turn up; without it the zero below would prove little.
    QTest::qWait(200);
    QCOMPARE(calls, 0);
}

void TestCoreCommands::requestForgottenWhilePendingIsAnsweredOnce()
{
    // A silent fake keeps the request pending long enough for the device to be forgotten
    // meanwhile.
    ombrel3->call([](FakeOmbrel3& f) { f.instrument().setFault(FakeInstrument::Fault::NoReply); });
    auto answer = std::make_shared<Answer>();
    // Emitted directly, because request() would wait for the answer and leave no chance to forget
    // the device first.
    emit window.ombrel3CancelSequence(ombrel3Id, [answer](ErrorCodeString r) {
        ++answer->calls;
        answer->result = r;
    });
    // Makes sure the command has reached the instrument, so forgetting meets a pending request and
    // not an unsent one.
    QVERIFY(ombrel3->waitFor([](FakeOmbrel3& f) { return f.instrument().requestCount() >= 1; }));
    // Starts at -1, so reading 0 later proves that the reply came and was a success.
    ErrorCodeString forgot(-1, QString());
    emit window.forgetDevice(ombrel3Id, [&forgot](ErrorCodeString r) { forgot = r; });
    QTRY_COMPARE(forgot.errorCode, 0);
    QTRY_COMPARE(answer->calls, 1);
    // 502 shows that forgetting the device ended the request; the time-out would have given 307.
    QCOMPARE(answer->result.errorCode, 502);
    // The driver's own time-out never answers a second time.
    QTest::qWait(3300);
    // The wait of 3300 ms reaches past the 3000 ms time-out, so a second answer from the driver
    // would have been counted by now.
    QCOMPARE(answer->calls, 1);
    ombrel3->call([](FakeOmbrel3& f) {
        f.instrument().setFault(FakeInstrument::Fault::None);
        // Gone now: refused before anything is sent.
        f.instrument().clearRequests();
    });
    // The forgotten id is treated like an unregistered one: code 7, as in the "unregistered"
    // column of the gate table.
    const Answer after = request(QStringLiteral("ombrel3StartSequence"), ombrel3Id);
    QCOMPARE(after.result.errorCode, 7);
    QCOMPARE(ombrel3->call([](FakeOmbrel3& f) { return f.instrument().requestCount(); }), 0);
    // Registers the device again and stores its new id, so init() and later tests find all three
    // devices. Done in the core's thread, as in initTestCase().
    onCore([this]() { ombrel3Id = A::add<JsonOmbrel3, Ombrel3DeviceInfo>(*core, OrvaneDevice::OMBREL3, ip(3)); });
}

KELM_TEST_GUILESS_MAIN(TestCoreCommands)
#include "tst_core_commands.moc"
