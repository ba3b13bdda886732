#include "instruments/vorel/JsonVorel.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/JsonCompare.h"
#include "support/TestMain.h"
#include "support/instrument/FakeVorel.h"
#include "support/instrument/UnitHarness.h"

#include <QElapsedTimer>
#include <QJsonArray>

#include <memory>

using namespace UnitHarness;

// Addresses 127.30.1.* belong to this program.
namespace {

QString nextAddress()
{
    static int last = 0;
    return LoopbackClaim::claim(QStringLiteral("127.30.1.%1").arg(++last));
}

QString goldenPath(const QString& name)
{
    return QFINDTESTDATA(QStringLiteral("golden/") + name);
}

QJsonObject golden(const QString& name)
{
    return readJsonFile(goldenPath(name)).toObject();
}

// The expected request of a command: its entry in the group's golden file,
// with "@<file>" texts replaced by that golden document.
QJsonObject expectedRequest(const QString& group, const QString& name)
{
    QJsonObject request = golden(QStringLiteral("requests-%1.json").arg(group)).value(name).toObject();
    for (auto it = request.begin(); it != request.end(); ++it) {
        const QString text = it.value().toString();
        if (text.startsWith(QLatin1Char('@')))
            it.value() = readJsonFile(goldenPath(text.mid(1)));
    }
    return request;
}

// One command: its asynchronous form reports (result, payload is default);
// its blocking form reports (result) and whether the caller's object kept
// its contents.
using Done = std::function<void(ErrorCodeString, bool payloadIsDefault)>;
struct Command
{
    QString group;
    std::function<void(JsonVorel&, int timeoutMs, Done)> async;
    std::function<ErrorCodeString(JsonVorel&, int timeoutMs, bool& untouched)> blocking;
    int shapeTimeoutMs = 3000;
};

template <typename T>
std::function<void(ErrorCodeString, T)> report(Done done)
{
    return [done](ErrorCodeString r, T payload) { done(r, payload == T()); };
}

eLambda reportError(Done done)
{
    return [done](ErrorCodeString r) { done(r, true); };
}

template <typename T, typename Read>
std::function<ErrorCodeString(JsonVorel&, int, bool&)> blockingRead(T sentinel, Read read)
{
    return [sentinel, read](JsonVorel& v, int, bool& untouched) {
        T target = sentinel;
        const ErrorCodeString r = read(v, target);
        untouched = target == sentinel;
        return r;
    };
}

template <typename Send>
std::function<ErrorCodeString(JsonVorel&, int, bool&)> blockingSend(Send send)
{
    return [send](JsonVorel& v, int, bool& untouched) {
        untouched = true;
        return send(v);
    };
}

// A status equals the default one apart from its clocks.
bool isDefaultStatus(VorelStatus status)
{
    VorelStatus fresh;
    status.lastLoginDateTime = fresh.lastLoginDateTime;
    status.currentDateTime = fresh.currentDateTime;
    return status == fresh;
}

VorelConfig sentinelConfig()
{
    VorelConfig c;
    c.sysProduct = QStringLiteral("sentinel");
    return c;
}

const QMap<QString, Command>& commands()
{
    static const QMap<QString, Command> table = [] {
        const VorelPreferences prefs(golden(QStringLiteral("vorelPreferences.json")));
        const VorelConfig config(golden(QStringLiteral("vorelConfig.json")));
        VorelFixedConfig fixedSentinel;
        fixedSentinel.buildDate = QStringLiteral("sentinel");
        VorelPreferences prefsSentinel;
        prefsSentinel.userName = QStringLiteral("sentinel");

        QMap<QString, Command> t;
        t.insert(QStringLiteral("getConfiguration"),
                 {QStringLiteral("documents"),
                  [](JsonVorel& v, int ms, Done d) { v.asyncGetConfiguration(ms, report<VorelConfig>(d)); },
                  blockingRead(sentinelConfig(), [](JsonVorel& v, VorelConfig& c) { return v.getConfiguration(c); })});
        t.insert(QStringLiteral("getFixedConfig"),
                 {QStringLiteral("documents"),
                  [](JsonVorel& v, int ms, Done d) { v.asyncGetFixedConfig(ms, report<VorelFixedConfig>(d)); },
                  blockingRead(fixedSentinel, [](JsonVorel& v, VorelFixedConfig& c) { return v.getFixedConfig(c); })});
        t.insert(QStringLiteral("getUserPreferences"),
                 {QStringLiteral("documents"),
                  [](JsonVorel& v, int ms, Done d) { v.asyncGetUserPreferences(ms, report<VorelPreferences>(d)); },
                  blockingRead(prefsSentinel,
                               [](JsonVorel& v, VorelPreferences& p) { return v.getUserPreferences(p); })});
        VorelStatus statusSentinel;
        statusSentinel.activeService = QStringLiteral("sentinel");
        t.insert(QStringLiteral("getSystemStatus"),
                 {QStringLiteral("documents"),
                  [](JsonVorel& v, int ms, Done d) {
                      v.asyncGetSystemStatus(ms, [d](ErrorCodeString r, VorelStatus st) { d(r, isDefaultStatus(st)); });
                  },
                  blockingRead(statusSentinel, [](JsonVorel& v, VorelStatus& st) { return v.getSystemStatus(st); })});
        t.insert(QStringLiteral("getActiveSequence"),
                 {QStringLiteral("documents"),
                  [](JsonVorel& v, int ms, Done d) { v.asyncGetActiveSequence(ms, report<Sequence>(d)); }, nullptr});
        t.insert(QStringLiteral("getSequenceResults"),
                 {QStringLiteral("documents"),
                  [](JsonVorel& v, int ms, Done d) {
                      v.asyncGetSequenceResults(ms, report<QVector<MeterSequenceResult>>(d));
                  },
                  blockingRead(QVector<MeterSequenceResult>(1), [](JsonVorel& v, QVector<MeterSequenceResult>& r) {
                      return v.getSequenceResults(r);
                  })});
        t.insert(QStringLiteral("setUserPreferences"),
                 {QStringLiteral("documents"),
                  [prefs](JsonVorel& v, int ms, Done d) { v.asyncSetUserPreferences(prefs, ms, reportError(d)); },
                  blockingSend([prefs](JsonVorel& v) { return v.setUserPreferences(prefs); })});

        QVector<Meter> meters;
        for (const QJsonValue& m : readJsonFile(goldenPath(QStringLiteral("meters.json"))).toArray())
            meters.append(Meter(m));
        t.insert(QStringLiteral("setMeterInfo"),
                 {QStringLiteral("meters"),
                  [meters](JsonVorel& v, int ms, Done d) {
                      v.asyncSetMeterInfo(meters, QStringLiteral("3-Wire, 1 Ph"), ms, reportError(d));
                  },
                  blockingSend([meters](JsonVorel& v) { return v.setMeterInfo(meters, QStringLiteral("3-Wire, 1 Ph")); })});
        t.insert(QStringLiteral("setMeterInfoEmpty"),
                 {QStringLiteral("meters"),
                  [](JsonVorel& v, int ms, Done d) {
                      v.asyncSetMeterInfo({}, QStringLiteral("2-Wire, 1 Ph"), ms, reportError(d));
                  },
                  blockingSend([](JsonVorel& v) { return v.setMeterInfo({}, QStringLiteral("2-Wire, 1 Ph")); })});
        t.insert(QStringLiteral("saveTestResults"),
                 {QStringLiteral("meters"),
                  [](JsonVorel& v, int ms, Done d) { v.asyncSaveTestResults(ms, reportError(d)); }, nullptr});
        t.insert(QStringLiteral("setMeterReadings"),
                 {QStringLiteral("meters"),
                  [](JsonVorel& v, int ms, Done d) {
                      v.asyncSetMeterReadings(1234.5, 0.25, 3, 17.125, -2, 1e-3, ms, reportError(d));
                  },
                  nullptr});

        const WfgSetup setup(golden(QStringLiteral("wfgSetup.json")));
        t.insert(QStringLiteral("runDriveMode"),
                 {QStringLiteral("modes"),
                  [setup](JsonVorel& v, int ms, Done d) {
                      v.asyncRunDriveMode(QStringLiteral("Full load 240V"), setup, QStringLiteral("2-Wire, 1 Ph"), ms,
                                          reportError(d));
                  },
                  blockingSend([setup](JsonVorel& v) {
                      return v.runDriveMode(QStringLiteral("Full load 240V"), setup, QStringLiteral("2-Wire, 1 Ph"));
                  })});
        t.insert(QStringLiteral("runPulseAlignMode"),
                 {QStringLiteral("modes"),
                  [setup](JsonVorel& v, int ms, Done d) {
                      v.asyncRunPulseAlignMode(QStringLiteral("Light load"), setup, QStringLiteral("3-Wire, 1 Ph"), ms,
                                               reportError(d));
                  },
                  blockingSend([setup](JsonVorel& v) {
                      return v.runPulseAlignMode(QStringLiteral("Light load"), setup, QStringLiteral("3-Wire, 1 Ph"));
                  })});
        t.insert(QStringLiteral("runDisconnectMode"),
                 {QStringLiteral("modes"), nullptr,
                  blockingSend([](JsonVorel& v) { return v.runDisconnectMode(2.5, 1.0); })});
        t.insert(QStringLiteral("runPlcMode"),
                 {QStringLiteral("modes"), nullptr, blockingSend([](JsonVorel& v) { return v.runPlcMode(240, 0.1); })});

        t.insert(QStringLiteral("waveformsGetNames"),
                 {QStringLiteral("waveforms"),
                  [](JsonVorel& v, int ms, Done d) { v.asyncWaveformsGetNames(ms, report<QStringList>(d)); },
                  blockingSend([](JsonVorel& v) { return v.waveformsGetNames(); })});
        t.insert(QStringLiteral("waveformsRead"),
                 {QStringLiteral("waveforms"),
                  [](JsonVorel& v, int ms, Done d) {
                      v.asyncWaveformsRead(QStringLiteral("ansi-a.wav"), ms, report<QString>(d));
                  },
                  blockingSend([](JsonVorel& v) { return v.waveformsRead(QStringLiteral("ansi-a.wav")); })});
        t.insert(QStringLiteral("waveformsWrite"),
                 {QStringLiteral("waveforms"),
                  [](JsonVorel& v, int ms, Done d) {
                      v.asyncWaveformsWrite(QStringLiteral("custom 1"), QStringLiteral("0,1,0,-1"), ms, reportError(d));
                  },
                  blockingSend([](JsonVorel& v) {
                      return v.waveformsWrite(QStringLiteral("custom 1"), QStringLiteral("0,1,0,-1"));
                  })});

        t.insert(QStringLiteral("wfgCalMode"),
                 {QStringLiteral("service"), nullptr, blockingSend([](JsonVorel& v) { return v.wfgCalMode(); })});
        t.insert(QStringLiteral("setConfig"),
                 {QStringLiteral("service"), nullptr,
                  blockingSend([config](JsonVorel& v) { return v.setConfig(config); })});
        t.insert(QStringLiteral("setMcDeviceSerialPartNum"),
                 {QStringLiteral("service"), nullptr, blockingSend([](JsonVorel& v) {
                      return v.setMcDeviceSerialPartNum(200, PartNumber::fromString(QStringLiteral("604-5100-0001-AB12")),
                                                        SerialNumber::fromString(QStringLiteral("12-34")));
                  })});
        Command custom{QStringLiteral("service"), nullptr,
                       [](JsonVorel& v, int ms, bool& untouched) {
                           QByteArray bytes("sentinel");
                           const ErrorCodeString r = v.customSerialBpp(4, 255, 16, QByteArray("\x00\x01\x02\xff", 4),
                                                                       &bytes, 6, ms);
                           untouched = bytes == "sentinel";
                           return r;
                       }};
        custom.shapeTimeoutMs = 2000;
        t.insert(QStringLiteral("customSerialBpp"), custom);
        t.insert(QStringLiteral("setVrmRelay"),
                 {QStringLiteral("service"),
                  [](JsonVorel& v, int ms, Done d) { v.asyncSetVrmRelay(2, 7, true, ms, reportError(d)); },
                  blockingSend([](JsonVorel& v) { return v.setVrmRelay(2, 7, true); })});
        t.insert(QStringLiteral("getVrmRelay"),
                 {QStringLiteral("service"),
                  [](JsonVorel& v, int ms, Done d) { v.asyncGetVrmRelay(2, 7, ms, report<bool>(d)); },
                  blockingRead(true, [](JsonVorel& v, bool& s) { return v.getVrmRelay(2, 7, s); })});
        t.insert(QStringLiteral("setVrmForm"),
                 {QStringLiteral("service"),
                  [](JsonVorel& v, int ms, Done d) { v.asyncSetVrmForm(2, 45, ms, reportError(d)); },
                  blockingSend([](JsonVorel& v) { return v.setVrmForm(2, 45); })});
        t.insert(QStringLiteral("getAllVrmRelays"),
                 {QStringLiteral("service"),
                  [](JsonVorel& v, int ms, Done d) { v.asyncGetAllVrmRelays(3, ms, report<QMap<QString, bool>>(d)); },
                  blockingRead(QMap<QString, bool>{{QStringLiteral("x"), true}},
                               [](JsonVorel& v, QMap<QString, bool>& m) { return v.getAllVrmRelays(3, m); })});
        t.insert(QStringLiteral("runK8800LinuxCommand"),
                 {QStringLiteral("service"),
                  [](JsonVorel& v, int ms, Done d) {
                      v.asyncRunK8800LinuxCommand(QStringLiteral("touch '/tmp/second board'"), ms,
                                                  [d](ErrorCodeString r, int retVal, QString response) {
                                                      d(r, retVal == 0 && response.isEmpty());
                                                  });
                  },
                  nullptr});
        return t;
    }();
    return table;
}

} // namespace

class TestJsonVorel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestShapes_data();
    void requestShapes();
    void notConnected_data();
    void notConnected();
    void timedOut_data();
    void timedOut();
    void instrumentError_data();
    void instrumentError();

    void documentsBothForms();
    void missingDocumentIs305InBothForms();
    void modesChangeTheBoard();
    void statusFollowsTheBoard();
    void sequenceAndResults();
    void missingStatusOrResultsIs305InBothForms();
    void waveforms();
    void vrmRelays();
    void customSerialPacket();
    void secondBoardShell();
    void takesOverAConnection();

private:
    void addCommandRows();
    // Sends the asynchronous form and waits for its callback.
    bool callAsync(const Command& command, int timeoutMs, ErrorCodeString& result, bool& payloadDefault);

    // Answers from a thread of its own.
    std::unique_ptr<FakeOnThread<FakeVorel>> board;
    QString fakeAddress;
    std::unique_ptr<JsonVorel> vorel;
};

void TestJsonVorel::init()
{
    FakeInstrument::installTestSuffix();
    fakeAddress = nextAddress();
    board = std::make_unique<FakeOnThread<FakeVorel>>(fakeAddress);
    QVERIFY(board->call([&](FakeVorel& f) { return f.start(); }));
    board->call([&](FakeVorel& f) { f.setWaveform(QStringLiteral("ansi-a.wav"), QStringLiteral("1,2,3")); });
    vorel = std::make_unique<JsonVorel>(fakeAddress);
    QVERIFY(vorel->connectToUnit(2000));
}

void TestJsonVorel::cleanup()
{
    vorel.reset();
    board.reset();
}

void TestJsonVorel::addCommandRows()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : commands().keys())
        QTest::newRow(qPrintable(name)) << name;
}

bool TestJsonVorel::callAsync(const Command& command, int timeoutMs, ErrorCodeString& result,
                              bool& payloadDefault)
{
    int calls = 0;
    command.async(*vorel, timeoutMs, [&](ErrorCodeString r, bool isDefault) {
        ++calls;
        result = r;
        payloadDefault = isDefault;
    });
    return QTest::qWaitFor([&calls]() { return calls > 0; }, timeoutMs + 5000) && calls == 1;
}

void TestJsonVorel::requestShapes_data()
{
    addCommandRows();
}

void TestJsonVorel::requestShapes()
{
    QFETCH(QString, name);
    const Command& command = commands()[name];
    const QJsonObject expected = expectedRequest(command.group, name);
    QVERIFY2(!expected.isEmpty(), "no golden request");

    if (command.async) {
        ErrorCodeString result;
        bool payloadDefault = false;
        QVERIFY(callAsync(command, command.shapeTimeoutMs, result, payloadDefault));
        QCOMPARE(result, ErrorCodeString());
        QVERIFY(board->call(
            [&](FakeVorel& f) { return f.instrument().lastRequest().value(QStringLiteral("uuid")).isString(); }));
        KELM_COMPARE_JSON(withoutUuid(board->call([&](FakeVorel& f) { return f.instrument().lastRequest(); })),
                          expected);
    }
    if (command.blocking) {
        board->call([&](FakeVorel& f) { f.instrument().clearRequests(); });
        ErrorCodeString result(-1, QString());
        QVERIFY(inWorker<JsonVorel>(fakeAddress, 1.0, [&](JsonVorel& v) {
            bool untouched = false;
            result = command.blocking(v, command.shapeTimeoutMs, untouched);
        }));
        QCOMPARE(result, ErrorCodeString());
        QCOMPARE(board->call([&](FakeVorel& f) { return f.instrument().requestCount(); }), 1);
        KELM_COMPARE_JSON(withoutUuid(board->call([&](FakeVorel& f) { return f.instrument().lastRequest(); })),
                          expected);
    }
}

void TestJsonVorel::notConnected_data()
{
    addCommandRows();
}

void TestJsonVorel::notConnected()
{
    QFETCH(QString, name);
    const Command& command = commands()[name];
    JsonVorel offline(fakeAddress);
    const ErrorCodeString expected(502, QStringLiteral("Not connected to a host"));
    if (command.async) {
        int calls = 0;
        bool payloadDefault = false;
        ErrorCodeString result;
        command.async(offline, 3000, [&](ErrorCodeString r, bool isDefault) {
            ++calls;
            result = r;
            payloadDefault = isDefault;
        });
        QCOMPARE(calls, 1); // before the call returned
        QCOMPARE(result, expected);
        QVERIFY(payloadDefault);
    }
    if (command.blocking) {
        QElapsedTimer clock;
        clock.start();
        bool untouched = false;
        // A wait of ten minutes: returning within a tenth of it shows the call
        // never waited, with room for a loaded machine.
        QCOMPARE(command.blocking(offline, 600000, untouched), expected);
        QVERIFY(untouched);
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
    }
    QCOMPARE(board->call([&](FakeVorel& f) { return f.instrument().requestCount(); }), 0);
}

void TestJsonVorel::timedOut_data()
{
    addCommandRows();
}

void TestJsonVorel::timedOut()
{
    QFETCH(QString, name);
    const Command& command = commands()[name];
    board->call([&](FakeVorel& f) { f.instrument().setFault(FakeInstrument::Fault::NoReply); });
    const ErrorCodeString expected(307, QStringLiteral("Request timed out"));
    if (command.async) {
        ErrorCodeString result;
        bool payloadDefault = false;
        QVERIFY(callAsync(command, 50, result, payloadDefault));
        QCOMPARE(result, expected);
        QVERIFY(payloadDefault);
    }
    if (command.blocking) {
        ErrorCodeString result;
        bool untouched = false;
        QVERIFY(inWorker<JsonVorel>(fakeAddress, 0.02,
                                    [&](JsonVorel& v) { result = command.blocking(v, 100, untouched); }));
        QCOMPARE(result, expected);
        QVERIFY(untouched);
    }
}

void TestJsonVorel::instrumentError_data()
{
    addCommandRows();
}

void TestJsonVorel::instrumentError()
{
    QFETCH(QString, name);
    const Command& command = commands()[name];
    const QJsonObject shape = expectedRequest(command.group, name);
    const QString group = shape.value(QStringLiteral("command")).toString();
    QVERIFY(!group.isEmpty());
    const QString type = group == QLatin1String("run") ? shape.value(QStringLiteral("mode")).toString()
                                                       : shape.value(QStringLiteral("type")).toString();
    board->call([&](FakeVorel& f) { f.setCommandError(group, type, 42, QStringLiteral("Board busy")); });
    const ErrorCodeString expected(42, QStringLiteral("Board busy"));
    if (command.async) {
        ErrorCodeString result;
        bool payloadDefault = false;
        QVERIFY(callAsync(command, command.shapeTimeoutMs, result, payloadDefault));
        QCOMPARE(result, expected);
        QVERIFY(payloadDefault);
    }
    if (command.blocking) {
        ErrorCodeString result;
        bool untouched = false;
        QVERIFY(inWorker<JsonVorel>(
            fakeAddress, 1.0, [&](JsonVorel& v) { result = command.blocking(v, command.shapeTimeoutMs, untouched); }));
        QCOMPARE(result, expected);
        QVERIFY(untouched);
    }
}

void TestJsonVorel::documentsBothForms()
{
    board->call([&](FakeVorel& f) { f.setConfiguration(golden(QStringLiteral("vorelConfig.json"))); });
    board->call([&](FakeVorel& f) { f.setFixedConfig(golden(QStringLiteral("vorelFixedConfig.json"))); });
    board->call([&](FakeVorel& f) { f.setUserPreferences(golden(QStringLiteral("vorelPreferences.json"))); });

    Reply<VorelConfig> config;
    Reply<VorelFixedConfig> fixed;
    Reply<VorelPreferences> prefs;
    vorel->asyncGetConfiguration(3000, config.callback());
    vorel->asyncGetFixedConfig(3000, fixed.callback());
    vorel->asyncGetUserPreferences(3000, prefs.callback());
    QTRY_VERIFY(config.calls == 1 && fixed.calls == 1 && prefs.calls == 1);
    QCOMPARE(config.result, ErrorCodeString());
    QCOMPARE(config.payload.sysProduct, QStringLiteral("RXL-4410-3P"));
    QCOMPARE(config.payload.synthType, ThreePhaseUnit);
    QCOMPARE(fixed.payload.mainBoardSoftwareRev, Version(3, 2, 1, 'r'));
    QCOMPARE(prefs.payload.userName, QStringLiteral("Shop 12"));

    VorelConfig blockingConfig;
    VorelFixedConfig blockingFixed;
    VorelPreferences blockingPrefs;
    ErrorCodeString r1(-1, QString()), r2 = r1, r3 = r1;
    QVERIFY(inWorker<JsonVorel>(fakeAddress, 1.0, [&](JsonVorel& v) {
        r1 = v.getConfiguration(blockingConfig);
        r2 = v.getFixedConfig(blockingFixed);
        r3 = v.getUserPreferences(blockingPrefs);
    }));
    QCOMPARE(r1, ErrorCodeString());
    QCOMPARE(r2, ErrorCodeString());
    QCOMPARE(r3, ErrorCodeString());
    QCOMPARE(blockingConfig, config.payload);
    QCOMPARE(blockingFixed, fixed.payload);
    QCOMPARE(blockingPrefs, prefs.payload);
    // Fields left out of equality travel too.
    QCOMPARE(blockingConfig.insertedBy, QStringLiteral("tech7"));

    // A written document reaches the board whole.
    VorelPreferences changed = prefs.payload;
    changed.locationCode = QStringLiteral("North yard");
    Reply<bool> unused;
    ErrorReply written;
    vorel->asyncSetUserPreferences(changed, 3000, written.callback());
    QTRY_COMPARE(written.calls, 1);
    QCOMPARE(written.result, ErrorCodeString());
    QCOMPARE(VorelPreferences(board->call([&](FakeVorel& f) { return f.currentUserPreferences(); })), changed);
}

void TestJsonVorel::missingDocumentIs305InBothForms()
{
    for (const QString& type : {QStringLiteral("configuration"), QStringLiteral("fixedConfig"),
                                QStringLiteral("userPreferences")})
        board->call([&](FakeVorel& f) { f.setOmitPayload(type, true); });

    Reply<VorelConfig> config;
    Reply<VorelPreferences> prefs;
    vorel->asyncGetConfiguration(3000, config.callback());
    vorel->asyncGetUserPreferences(3000, prefs.callback());
    QTRY_VERIFY(config.calls == 1 && prefs.calls == 1);
    QCOMPARE(config.result, ErrorCodeString(305, QStringLiteral("Missing response field: \"configuration\"")));
    QCOMPARE(config.payload, VorelConfig());
    QCOMPARE(prefs.result, ErrorCodeString(305, QStringLiteral("Missing response field: \"userPreferences\"")));

    VorelConfig blockingConfig = sentinelConfig();
    VorelFixedConfig blockingFixed;
    blockingFixed.buildTime = QStringLiteral("kept");
    ErrorCodeString r1, r2;
    QVERIFY(inWorker<JsonVorel>(fakeAddress, 1.0, [&](JsonVorel& v) {
        r1 = v.getConfiguration(blockingConfig);
        r2 = v.getFixedConfig(blockingFixed);
    }));
    QCOMPARE(r1, config.result);
    QCOMPARE(blockingConfig.sysProduct, QStringLiteral("sentinel"));
    QCOMPARE(r2, ErrorCodeString(305, QStringLiteral("Missing response field: \"fixedConfig\"")));
    QCOMPARE(blockingFixed.buildTime, QStringLiteral("kept"));
}

void TestJsonVorel::modesChangeTheBoard()
{
    ErrorCodeString disconnect, plc, wfg;
    QVERIFY(
        inWorker<JsonVorel>(fakeAddress, 1.0, [&](JsonVorel& v) { disconnect = v.runDisconnectMode(1.0 / 3.0, 0.0); }));
    QCOMPARE(disconnect, ErrorCodeString());
    QCOMPARE(board->call([&](FakeVorel& f) { return f.instrument().lastRequest().value(QStringLiteral("current")); }),
             QJsonValue(QStringLiteral("0.3333333333333333")));
    QCOMPARE(board->call([&](FakeVorel& f) { return f.instrument().lastRequest().value(QStringLiteral("enaBV")); }),
             QJsonValue(QStringLiteral("0")));
    QCOMPARE(board->call([&](FakeVorel& f) { return f.status().value(QStringLiteral("operatingMode")); }),
             QJsonValue(QStringLiteral("disconnect")));

    QVERIFY(inWorker<JsonVorel>(fakeAddress, 1.0, [&](JsonVorel& v) {
        plc = v.runPlcMode(-120, 120.0);
        wfg = v.wfgCalMode();
    }));
    QCOMPARE(plc, ErrorCodeString());
    QCOMPARE(wfg, ErrorCodeString());
    const QJsonObject plcRequest
        = board->call([&](FakeVorel& f) { return f.instrument().requests().at(f.instrument().requestCount() - 2); });
    QCOMPARE(plcRequest.value(QStringLiteral("voltage")), QJsonValue(QStringLiteral("-120")));
    QCOMPARE(plcRequest.value(QStringLiteral("current")), QJsonValue(QStringLiteral("120")));
    QCOMPARE(board->call([&](FakeVorel& f) { return f.status().value(QStringLiteral("operatingMode")); }),
             QJsonValue(QStringLiteral("wfgCalibration")));
}

void TestJsonVorel::statusFollowsTheBoard()
{
    Reply<VorelStatus> idle;
    vorel->asyncGetSystemStatus(3000, idle.callback());
    QTRY_COMPARE(idle.calls, 1);
    QCOMPARE(idle.result, ErrorCodeString());
    QCOMPARE(idle.payload.operatingMode, VorelStatus::OpIdle);
    QCOMPARE(idle.payload.socketMeterStatus, QVector<VorelMeterState>{NoMeter});
    QCOMPARE(idle.payload.ethernet, ipFromString(QStringLiteral("192.168.1.50"), true));
    QCOMPARE(idle.payload.temperatures.mbSom, 41.5);
    QVERIFY(!idle.payload.isOutputOn());

    // The board drives a set-up, a meter goes in, a prompt comes up.
    const WfgSetup setup(golden(QStringLiteral("wfgSetup.json")));
    ErrorReply drive;
    vorel->asyncRunDriveMode(QStringLiteral("Full load 240V"), setup, QStringLiteral("2-Wire, 1 Ph"), 3000,
                             drive.callback());
    QTRY_COMPARE(drive.calls, 1);
    QCOMPARE(drive.result, ErrorCodeString());
    board->call([&](FakeVorel& f) { f.setSocketMeterStatus({MeterInserted, MeterBypassed}); });
    board->call([&](FakeVorel& f) {
        f.setWaitState(QStringLiteral("waitForBool"), QStringLiteral("Seal intact?"),
                       {QStringLiteral("Yes"), QStringLiteral("No")});
    });

    Reply<VorelStatus> driving;
    vorel->asyncGetSystemStatus(3000, driving.callback());
    QTRY_COMPARE(driving.calls, 1);
    QCOMPARE(driving.payload.operatingMode, VorelStatus::OpDrive);
    QCOMPARE(driving.payload.activeWfgSetup, setup);
    QCOMPARE(driving.payload.activeWfgSetupName, QStringLiteral("Full load 240V"));
    QVERIFY(driving.payload.isOutputOn());
    QCOMPARE(driving.payload.userInputState, VorelStatus::WaitForBool);
    QCOMPARE(driving.payload.userInputStateMsg, QStringLiteral("Seal intact?"));
    QCOMPARE(driving.payload.boolReplyButtons[0], QStringLiteral("Yes"));
    QCOMPARE(driving.payload.socketMeterStatus, (QVector<VorelMeterState>{MeterInserted, MeterBypassed}));

    // The answer clears the prompt; a sequence run fills the test results.
    ErrorReply answer;
    vorel->asyncBoolReply(true, 3000, answer.callback());
    QTRY_COMPARE(answer.calls, 1);
    board->call([&](FakeVorel& f) { f.setOperatingMode(QStringLiteral("sequence")); });
    board->call([&](FakeVorel& f) {
        f.setActiveTest(QJsonObject{{QStringLiteral("testIndex"), 2}},
                        QJsonArray{QJsonObject{{QStringLiteral("testIndex"), 2}, {QStringLiteral("testIteration"), 1}}},
                        5);
    });

    VorelStatus blocking;
    ErrorCodeString blockingResult(-1, QString());
    QVERIFY(inWorker<JsonVorel>(fakeAddress, 1.0, [&](JsonVorel& v) { blockingResult = v.getSystemStatus(blocking); }));
    QCOMPARE(blockingResult, ErrorCodeString());
    QCOMPARE(blocking.userInputState, VorelStatus::WaitNone);
    QCOMPARE(blocking.operatingMode, VorelStatus::OpSequence);
    QCOMPARE(blocking.numTestsInSequence, 5);
    QCOMPARE(blocking.activeTestResults.size(), 1);
    QCOMPARE(blocking.activeTestResults[0].testIteration, 1);
    QCOMPARE(blocking.activeTestSetup.testIndex, 2);

    Reply<VorelStatus> async;
    vorel->asyncGetSystemStatus(3000, async.callback());
    QTRY_COMPARE(async.calls, 1);
    QCOMPARE(async.payload, blocking);
}

void TestJsonVorel::sequenceAndResults()
{
    const QJsonObject sequence{{QStringLiteral("recordKey"), QStringLiteral("42")},
                               {QStringLiteral("sequenceName"), QStringLiteral("Basic accuracy")},
                               {QStringLiteral("deviceType"), QStringLiteral("VorelSeriesParallel")}};
    ErrorReply started;
    vorel->asyncStartSequence(Sequence(sequence), 3000, started.callback());
    QTRY_COMPARE(started.calls, 1);
    QCOMPARE(board->call([&](FakeVorel& f) { return f.status().value(QStringLiteral("operatingMode")); }),
             QJsonValue(QStringLiteral("sequence")));
    board->call([&](FakeVorel& f) {
        f.setSequenceResults(QJsonArray{QJsonObject{{QStringLiteral("recordKey"), QStringLiteral("7")}},
                                        QJsonObject{{QStringLiteral("recordKey"), QStringLiteral("8")}}});
    });

    Reply<Sequence> active;
    Reply<QVector<MeterSequenceResult>> results;
    vorel->asyncGetActiveSequence(3000, active.callback());
    vorel->asyncGetSequenceResults(3000, results.callback());
    QTRY_VERIFY(active.calls == 1 && results.calls == 1);
    QCOMPARE(active.result, ErrorCodeString());
    QCOMPARE(active.payload.sequenceName, QStringLiteral("Basic accuracy"));
    QCOMPARE(active.payload.recordKey, 42);
    QCOMPARE(active.payload.deviceType, Sequence::VorelSeriesParallel);
    QCOMPARE(results.payload.size(), 2);
    QCOMPARE(results.payload[1].recordKey, 8);

    QVector<MeterSequenceResult> blocking(5);
    ErrorCodeString r(-1, QString());
    QVERIFY(inWorker<JsonVorel>(fakeAddress, 1.0, [&](JsonVorel& v) { r = v.getSequenceResults(blocking); }));
    QCOMPARE(r, ErrorCodeString());
    QCOMPARE(blocking, results.payload);

    // A value that is no array leaves the blocking list as it was.
    board->call([&](FakeVorel& f) {
        f.instrument().setHandler(QStringLiteral("get"), QStringLiteral("sequenceResults"), [](const QJsonObject&) {
            return QJsonObject{{QStringLiteral("sequenceResults"), QJsonObject()}};
        });
    });
    QVERIFY(inWorker<JsonVorel>(fakeAddress, 1.0, [&](JsonVorel& v) { r = v.getSequenceResults(blocking); }));
    QCOMPARE(r, ErrorCodeString());
    QCOMPARE(blocking.size(), 2);

    // The results read waits 5000 ms (here a tenth of it).
    board->call([&](FakeVorel& f) { f.instrument().setFault(FakeInstrument::Fault::NoReply); });
    qint64 elapsed = 0;
    QVERIFY(inWorker<JsonVorel>(fakeAddress, 0.1, [&](JsonVorel& v) {
        QElapsedTimer clock;
        clock.start();
        r = v.getSequenceResults(blocking);
        elapsed = clock.elapsed();
    }));
    QCOMPARE(r, ErrorCodeString(307, QStringLiteral("Request timed out")));
    QVERIFY2(elapsed >= 495, qPrintable(QString::number(elapsed)));
    QCOMPARE(blocking.size(), 2);
}

void TestJsonVorel::missingStatusOrResultsIs305InBothForms()
{
    board->call([&](FakeVorel& f) { f.setOmitPayload(QStringLiteral("systemStatus"), true); });
    board->call([&](FakeVorel& f) { f.setOmitPayload(QStringLiteral("sequenceResults"), true); });
    board->call([&](FakeVorel& f) { f.setOmitPayload(QStringLiteral("activeSequence"), true); });
    Reply<VorelStatus> status;
    Reply<QVector<MeterSequenceResult>> results;
    Reply<Sequence> active;
    vorel->asyncGetSystemStatus(3000, status.callback());
    vorel->asyncGetSequenceResults(3000, results.callback());
    vorel->asyncGetActiveSequence(3000, active.callback());
    QTRY_VERIFY(status.calls == 1 && results.calls == 1 && active.calls == 1);
    QCOMPARE(status.result, ErrorCodeString(305, QStringLiteral("Missing response field: \"systemStatus\"")));
    QCOMPARE(results.result, ErrorCodeString(305, QStringLiteral("Missing response field: \"sequenceResults\"")));
    QCOMPARE(active.result, ErrorCodeString(305, QStringLiteral("Missing response field: \"activeSequence\"")));
    QVERIFY(isDefaultStatus(status.payload));

    VorelStatus blockingStatus;
    blockingStatus.activeService = QStringLiteral("kept");
    QVector<MeterSequenceResult> blockingResults(3);
    ErrorCodeString r1, r2;
    QVERIFY(inWorker<JsonVorel>(fakeAddress, 1.0, [&](JsonVorel& v) {
        r1 = v.getSystemStatus(blockingStatus);
        r2 = v.getSequenceResults(blockingResults);
    }));
    QCOMPARE(r1, status.result);
    QCOMPARE(r2, results.result);
    QCOMPARE(blockingStatus.activeService, QStringLiteral("kept"));
    QCOMPARE(blockingResults.size(), 3);
}

void TestJsonVorel::waveforms()
{
    ErrorReply written;
    vorel->asyncWaveformsWrite(QStringLiteral("custom 1"), QStringLiteral("0,1,0,-1"), 3000, written.callback());
    QTRY_COMPARE(written.calls, 1);
    QCOMPARE(board->call([&](FakeVorel& f) { return f.waveform(QStringLiteral("custom 1")); }),
             QStringLiteral("0,1,0,-1"));

    Reply<QStringList> names;
    vorel->asyncWaveformsGetNames(3000, names.callback());
    QTRY_COMPARE(names.calls, 1);
    QCOMPARE(names.payload, (QStringList{"ansi-a.wav", "custom 1"}));

    Reply<QString> content;
    vorel->asyncWaveformsRead(QStringLiteral("custom 1"), 3000, content.callback());
    QTRY_COMPARE(content.calls, 1);
    QCOMPARE(content.payload, QStringLiteral("0,1,0,-1"));

    // A board's own error passes unchanged.
    Reply<QString> missing;
    missing.payload = QStringLiteral("stale");
    vorel->asyncWaveformsRead(QStringLiteral("none.wav"), 3000, missing.callback());
    QTRY_COMPARE(missing.calls, 1);
    QCOMPARE(missing.result, ErrorCodeString(2, QStringLiteral("Waveform not found")));
    QCOMPARE(missing.payload, QString());

    // No "fileNames": an empty list and code 0. Non-texts become empty texts.
    board->call([&](FakeVorel& f) { f.setOmitPayload(QStringLiteral("fileNames"), true); });
    Reply<QStringList> none;
    none.payload = QStringList{QStringLiteral("stale")};
    vorel->asyncWaveformsGetNames(3000, none.callback());
    QTRY_COMPARE(none.calls, 1);
    QCOMPARE(none.result, ErrorCodeString());
    QVERIFY(none.payload.isEmpty());

    board->call([&](FakeVorel& f) {
        f.instrument().setHandler(QStringLiteral("waveforms"), QStringLiteral("getNames"), [](const QJsonObject&) {
            return QJsonObject{{QStringLiteral("fileNames"), QJsonArray{QStringLiteral("a"), 3, QStringLiteral("b")}}};
        });
    });
    Reply<QStringList> mixed;
    vorel->asyncWaveformsGetNames(3000, mixed.callback());
    QTRY_COMPARE(mixed.calls, 1);
    QCOMPARE(mixed.payload, (QStringList{"a", "", "b"}));
}

void TestJsonVorel::vrmRelays()
{
    ErrorReply set1, set2;
    vorel->asyncSetVrmRelay(3, 1, true, 3000, set1.callback());
    vorel->asyncSetVrmRelay(3, 4, false, 3000, set2.callback());
    QTRY_VERIFY(set1.calls == 1 && set2.calls == 1);
    QVERIFY(board->call([&](FakeVorel& f) { return f.relay(3, 1); }));

    Reply<bool> state;
    vorel->asyncGetVrmRelay(3, 1, 3000, state.callback());
    Reply<QMap<QString, bool>> all;
    vorel->asyncGetAllVrmRelays(3, 3000, all.callback());
    QTRY_VERIFY(state.calls == 1 && all.calls == 1);
    QCOMPARE(state.payload, true);
    const QMap<QString, bool> expected{{FakeVorel::relayName(1), true}, {FakeVorel::relayName(4), false}};
    QCOMPARE(all.payload, expected);

    bool blockingState = false;
    QMap<QString, bool> blockingAll{{QStringLiteral("old"), true}};
    QMap<QString, bool> emptied{{QStringLiteral("old"), true}};
    ErrorCodeString r1, r2, r3, r4;
    QVERIFY(inWorker<JsonVorel>(fakeAddress, 1.0, [&](JsonVorel& v) {
        r1 = v.getVrmRelay(3, 1, blockingState);
        r2 = v.getAllVrmRelays(3, blockingAll);
        r3 = v.setVrmForm(3, 12);
        r4 = v.getAllVrmRelays(9, emptied); // an empty "relays" object
    }));
    QCOMPARE(r1, ErrorCodeString());
    QVERIFY(blockingState);
    QCOMPARE(blockingAll, expected);
    QCOMPARE(r3, ErrorCodeString());
    QCOMPARE(board->call([&](FakeVorel& f) { return f.vrmForm(3); }), 12);
    QCOMPARE(r4, ErrorCodeString());
    QVERIFY(emptied.isEmpty());

    // Mistyped values read as false; a missing "state" too, with code 0.
    board->call([&](FakeVorel& f) {
        f.instrument().setHandler(
            QStringLiteral("elevated"), QStringLiteral("getAllVrmRelays"), [](const QJsonObject&) {
                return QJsonObject{
                    {QStringLiteral("relays"), QJsonObject{{QStringLiteral("k1"), 1}, {QStringLiteral("k2"), true}}}};
            });
    });
    board->call([&](FakeVorel& f) { f.setOmitPayload(QStringLiteral("state"), true); });
    Reply<QMap<QString, bool>> mistyped;
    Reply<bool> noState;
    noState.payload = true;
    vorel->asyncGetAllVrmRelays(3, 3000, mistyped.callback());
    vorel->asyncGetVrmRelay(3, 1, 3000, noState.callback());
    QTRY_VERIFY(mistyped.calls == 1 && noState.calls == 1);
    QCOMPARE(mistyped.payload, (QMap<QString, bool>{{QStringLiteral("k1"), false}, {QStringLiteral("k2"), true}}));
    QCOMPARE(noState.result, ErrorCodeString());
    QCOMPARE(noState.payload, false);
}

void TestJsonVorel::customSerialPacket()
{
    board->call([&](FakeVorel& f) { f.setCustomSerialResponse(QByteArray("\x10\x20\x00\xfe", 4)); });
    QByteArray response;
    ErrorCodeString withPlace, withoutPlace;
    qint64 elapsed = 0;
    QVERIFY(inWorker<JsonVorel>(fakeAddress, 1.0, [&](JsonVorel& v) {
        withPlace = v.customSerialBpp(1, 2, 3, QByteArray(), &response, 4, 200);
        withoutPlace = v.customSerialBpp(1, 2, 3, QByteArray(), nullptr, 4, 200);
    }));
    QCOMPARE(withPlace, ErrorCodeString());
    QCOMPARE(response, QByteArray("\x10\x20\x00\xfe", 4));
    QCOMPARE(withoutPlace, ErrorCodeString());
    QCOMPARE(board->call([&](FakeVorel& f) { return f.instrument().lastRequest().value(QStringLiteral("payload")); }),
             QJsonValue(QString()));

    // The local wait is the board's time-out plus the margin.
    board->call([&](FakeVorel& f) { f.instrument().setFault(FakeInstrument::Fault::NoReply); });
    ErrorCodeString silent;
    QVERIFY(inWorker<JsonVorel>(fakeAddress, 0.05, [&](JsonVorel& v) {
        QElapsedTimer clock;
        clock.start();
        silent = v.customSerialBpp(1, 2, 3, QByteArray(), &response, 4, 200);
        elapsed = clock.elapsed();
    }));
    QCOMPARE(silent, ErrorCodeString(307, QStringLiteral("Request timed out")));
    QVERIFY2(elapsed >= 200 + 150, qPrintable(QString::number(elapsed)));
    QCOMPARE(board->call([&](FakeVorel& f) { return f.instrument().lastRequest().value(QStringLiteral("timeout")); }),
             QJsonValue(200));
}

void TestJsonVorel::secondBoardShell()
{
    board->call([&](FakeVorel& f) { f.setK8800Reply(3, QStringLiteral("second board output")); });
    Reply<int> got;
    QString response;
    vorel->asyncRunK8800LinuxCommand(QStringLiteral("ls /tmp"), 1000,
                                     [&](ErrorCodeString r, int retVal, QString text) {
                                         ++got.calls;
                                         got.result = r;
                                         got.payload = retVal;
                                         response = text;
                                     });
    QTRY_COMPARE(got.calls, 1);
    QCOMPARE(got.result, ErrorCodeString());
    QCOMPARE(got.payload, 3);
    QCOMPARE(response, QStringLiteral("second board output"));
    QCOMPARE(board->call([&](FakeVorel& f) { return f.lastK8800Command(); }), QStringLiteral("ls /tmp"));
    QCOMPARE(board->call([&](FakeVorel& f) { return f.instrument().lastRequest().value(QStringLiteral("timeout")); }),
             QJsonValue(1000));

    // No reply within the 1000 ms of the request.
    board->call([&](FakeVorel& f) { f.instrument().setFault(FakeInstrument::Fault::NoReply); });
    QElapsedTimer clock;
    clock.start();
    int calls = 0;
    ErrorCodeString timedOut;
    vorel->asyncRunK8800LinuxCommand(QStringLiteral("ls"), 1000, [&](ErrorCodeString r, int retVal, QString text) {
        ++calls;
        timedOut = r;
        QCOMPARE(retVal, 0);
        QVERIFY(text.isEmpty());
    });
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 10000);
    QCOMPARE(timedOut, ErrorCodeString(307, QStringLiteral("Request timed out")));
    QVERIFY(clock.elapsed() >= 990);

    // Missing or mistyped members: 0 and the empty text, code 0.
    board->call([&](FakeVorel& f) { f.instrument().setFault(FakeInstrument::Fault::None); });
    board->call([&](FakeVorel& f) {
        f.instrument().setHandler(QStringLiteral("elevated"), QStringLiteral("runK8800LunuxCommand"),
                                  [](const QJsonObject&) {
                                      return QJsonObject{{QStringLiteral("retVal"), QStringLiteral("5")}};
                                  });
    });
    calls = 0;
    ErrorCodeString bare(-1, QString());
    vorel->asyncRunK8800LinuxCommand(QStringLiteral("ls"), 1000, [&](ErrorCodeString r, int retVal, QString text) {
        ++calls;
        bare = r;
        QCOMPARE(retVal, 0);
        QVERIFY(text.isEmpty());
    });
    QTRY_COMPARE(calls, 1);
    QCOMPARE(bare, ErrorCodeString());
}

void TestJsonVorel::takesOverAConnection()
{
    JsonUnit probe(fakeAddress);
    QVERIFY(probe.connectToUnit(2000));
    JsonVorel driver(fakeAddress);
    QVERIFY(!driver.isConnected());
    driver = probe;
    QVERIFY(driver.isConnected());
    QVERIFY(!probe.isConnected());
    driver = driver;
    QVERIFY(driver.isConnected());
    // The meta-object stays the base's.
    QCOMPARE(QString::fromLatin1(driver.metaObject()->className()), QStringLiteral("JsonUnit"));

    Reply<VorelConfig> config;
    driver.asyncGetConfiguration(3000, config.callback());
    QTRY_COMPARE(config.calls, 1);
    QCOMPARE(config.result, ErrorCodeString());
}

KELM_TEST_GUILESS_MAIN(TestJsonVorel)
#include "tst_jsonvorel.moc"
