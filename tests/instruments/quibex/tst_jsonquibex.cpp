#include "instruments/quibex/JsonQuibex.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/JsonCompare.h"
#include "support/TestMain.h"
#include "support/ThreadRunner.h"
#include "support/instrument/FakeQuibex.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

// Addresses 127.32.1.* belong to this program.
namespace {

QString nextAddress()
{
    static int last = 0;
    return LoopbackClaim::claim(QStringLiteral("127.32.1.%1").arg(++last));
}

QJsonObject golden(const QString& name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("golden/%1").arg(name)));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

template <typename T>
struct Got
{
    int count = 0;
    ErrorCodeString result;
    T payload;

    std::function<void(ErrorCodeString, T)> callback()
    {
        return [this](ErrorCodeString r, T p) {
            ++count;
            result = r;
            payload = std::move(p);
        };
    }
};

struct GotError
{
    int count = 0;
    ErrorCodeString result;

    eLambda callback()
    {
        return [this](ErrorCodeString r) {
            ++count;
            result = r;
        };
    }
};

MeterStation goldenStation()
{
    return MeterStation(golden(QStringLiteral("station.json")));
}

WfgSetup goldenWaveform()
{
    return WfgSetup(golden(QStringLiteral("systemStatus.json")).value(QStringLiteral("activeWfgSetup")));
}

} // namespace

class TestJsonQuibex : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void requestShapes_data();
    void requestShapes();
    void blockingReads();
    void asyncReadsAgree();
    void missingPayload_data();
    void missingPayload();
    void instrumentErrors();
    void transportFailures();
    void setThenGetRoundTrip();
    void asyncCommandsReportOnlyTheResult();
    void customSerialBpp();
    void handOver();

private:
    bool withDriver(const std::function<void(JsonQuibex&)>& work)
    {
        const QString address = fakeAddress;
        bool connected = false;
        const bool finished = ThreadRunner::run(
            [&]() {
                JsonQuibex quibex(address);
                quibex.setBlockingWaitScale(1000.0 / JsonUnit::commandTimeoutMs);
                connected = quibex.connectToUnit(2000);
                if (connected)
                    work(quibex);
            },
            20000);
        return finished && connected;
    }

    std::unique_ptr<JsonQuibex> connectedDriver()
    {
        auto quibex = std::make_unique<JsonQuibex>(fakeAddress);
        if (!quibex->connectToUnit(2000))
            return nullptr;
        return quibex;
    }

    // Answers from a thread of its own.
    std::unique_ptr<FakeOnThread<FakeQuibex>> fake;
    QString fakeAddress;
};

void TestJsonQuibex::initTestCase()
{
    FakeInstrument::installTestSuffix();
}

void TestJsonQuibex::init()
{
    fakeAddress = nextAddress();
    fake = std::make_unique<FakeOnThread<FakeQuibex>>(fakeAddress);
    QVERIFY(fake->call([&](FakeQuibex& f) { return f.start(); }));
    for (const char* name :
         {"configuration", "fixedConfig", "userPreferences", "sequenceResults", "activeSequence"})
        fake->call([&](FakeQuibex& f) {
            f.setDocument(QLatin1String(name), golden(QStringLiteral("%1.json").arg(QLatin1String(name))));
        });
    fake->call([&](FakeQuibex& f) { f.setStatus(golden(QStringLiteral("systemStatus.json"))); });
}

void TestJsonQuibex::cleanup()
{
    fake.reset();
}

void TestJsonQuibex::requestShapes_data()
{
    QTest::addColumn<QString>("operation");
    const QJsonObject expected = golden(QStringLiteral("requests.json"));
    QVERIFY(!expected.isEmpty());
    for (const QString& name : expected.keys())
        QTest::newRow(qPrintable(name)) << name;
}

void TestJsonQuibex::requestShapes()
{
    QFETCH(QString, operation);
    QJsonObject expected = golden(QStringLiteral("requests.json")).value(operation).toObject();
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QString text = it.value().toString();
        if (text == QLatin1String("@station"))
            it.value() = goldenStation().toJson();
        else if (text == QLatin1String("@waveformSetup"))
            it.value() = goldenWaveform().toJson();
        else if (text.startsWith(QLatin1Char('@')))
            it.value() = golden(text.mid(1));
    }

    const PartNumber part = PartNumber::fromString(QStringLiteral("300-4000-5000-HH01"));
    const SerialNumber serial = SerialNumber::fromString(QStringLiteral("30001-24-0099"));
    const Q9Preferences preferences(golden(QStringLiteral("userPreferences.json")));

    // Blocking operations return their result; asynchronous ones are
    // waited for here.
    using Blocking = std::function<ErrorCodeString(JsonQuibex&)>;
    using Async = std::function<void(JsonQuibex&, std::function<void(ErrorCodeString)>)>;
    const QHash<QString, Blocking> blocking{
        {"getConfiguration", [](JsonQuibex& q) { Q9Config c; return q.getConfiguration(&c); }},
        {"getFixedConfig", [](JsonQuibex& q) { Q9FixedConfig c; return q.getFixedConfig(&c); }},
        {"getUserPreferences", [](JsonQuibex& q) { Q9Preferences p; return q.getUserPreferences(&p); }},
        {"getSystemStatus", [](JsonQuibex& q) { Q9Status s; return q.getSystemStatus(&s); }},
        {"getSequenceResults", [](JsonQuibex& q) { MeterStationSequenceResult r; return q.getSequenceResults(&r); }},
        {"getSequenceResultsLong", [](JsonQuibex& q) { MeterSequenceResult r; return q.getSequenceResultsLong(&r); }},
        {"setUserPreferences", [preferences](JsonQuibex& q) { return q.setUserPreferences(preferences); }},
        {"setMeterInfo", [](JsonQuibex& q) { return q.setMeterInfo(goldenStation()); }},
        {"setStation", [](JsonQuibex& q) { return q.setStation(goldenStation()); }},
        {"runPulseAlignMode",
         [](JsonQuibex& q) { return q.runPulseAlignMode("FL 240V", goldenWaveform(), "4-Wire, Wye"); }},
        {"runDriveMode", [](JsonQuibex& q) { return q.runDriveMode("FL 240V", goldenWaveform(), "3-Wire, Delta"); }},
        {"wfgCalMode", [](JsonQuibex& q) { return q.wfgCalMode(); }},
        {"setConfig", [](JsonQuibex& q) { return q.setConfig(Q9Config(golden("configuration.json"))); }},
        {"setMcDeviceSerialPartNum",
         [part](JsonQuibex& q) {
             return q.setMcDeviceSerialPartNum(200, part, SerialNumber::fromString("3000-24-0099"));
         }},
        {"setHHDeviceSerialPartNum", [part, serial](JsonQuibex& q) { return q.setHHDeviceSerialPartNum(part, serial); }},
        {"customSerialBpp",
         [](JsonQuibex& q) {
             QByteArray response;
             return q.customSerialBpp(3, 16, 255, QByteArray("\x01\x02\x03\xff", 4), &response, 4, 250);
         }},
    };
    const QHash<QString, Async> async{
        {"getSystemStatusChunked",
         [](JsonQuibex& q, std::function<void(ErrorCodeString)> done) {
             q.asyncGetSystemStatus(2000, [done](ErrorCodeString r, Q9Status) { done(r); }, true);
         }},
        {"asyncGetActiveSequence",
         [](JsonQuibex& q, std::function<void(ErrorCodeString)> done) {
             q.asyncGetActiveSequence(2000, [done](ErrorCodeString r, Sequence) { done(r); });
         }},
        {"asyncSetUserPreferences",
         [preferences](JsonQuibex& q, eLambda done) { q.asyncSetUserPreferences(preferences, 2000, done); }},
        {"asyncSetStation", [](JsonQuibex& q, eLambda done) { q.asyncSetStation(goldenStation(), 2000, done); }},
        {"asyncSaveTestResults", [](JsonQuibex& q, eLambda done) { q.asyncSaveTestResults(2000, done); }},
        {"asyncSetMeterReadings",
         [](JsonQuibex& q, eLambda done) { q.asyncSetMeterReadings(1234.5, 12.25, 7.5, 345.75, 0, -2.5, 2000, done); }},
        {"asyncRunPulseAlignMode",
         [](JsonQuibex& q, eLambda done) { q.asyncRunPulseAlignMode("FL 240V", goldenWaveform(), 2000, done); }},
        {"asyncRunDriveMode",
         [](JsonQuibex& q, eLambda done) { q.asyncRunDriveMode("FL 240V", goldenWaveform(), 2000, done); }},
    };
    QVERIFY2(blocking.contains(operation) || async.contains(operation), qPrintable(operation));

    ErrorCodeString result(-1, QString());
    if (blocking.contains(operation)) {
        QVERIFY(withDriver([&](JsonQuibex& q) { result = blocking.value(operation)(q); }));
    } else {
        auto quibex = connectedDriver();
        QVERIFY(quibex);
        int calls = 0;
        async.value(operation)(*quibex, [&](ErrorCodeString r) { ++calls, result = r; });
        QTRY_COMPARE(calls, 1);
    }
    QCOMPARE(result, ErrorCodeString());
    QVERIFY(fake->call([&](FakeQuibex& f) { return f.requestCount(); }) >= 1);
    QJsonObject actual = fake->call([&](FakeQuibex& f) { return f.requests().first(); });
    QVERIFY(actual.take("uuid").isString());
    KELM_COMPARE_JSON(actual, expected);
}

void TestJsonQuibex::blockingReads()
{
    Q9Config config;
    Q9FixedConfig fixed;
    Q9Preferences preferences;
    Q9Status status;
    MeterStationSequenceResult results;
    MeterSequenceResult longResults;
    QVector<ErrorCodeString> outcomes;
    QVERIFY(withDriver([&](JsonQuibex& q) {
        outcomes << q.getConfiguration(&config) << q.getFixedConfig(&fixed) << q.getUserPreferences(&preferences)
                 << q.getSystemStatus(&status) << q.getSequenceResults(&results)
                 << q.getSequenceResultsLong(&longResults);
    }));
    for (const ErrorCodeString& outcome : outcomes)
        QCOMPARE(outcome, ErrorCodeString());
    QCOMPARE(config.maxSynCurrent, 40.0);
    QCOMPARE(config, Q9Config(golden(QStringLiteral("configuration.json"))));
    QCOMPARE(fixed.handheld.addr, quint8(12));
    QCOMPARE(fixed, Q9FixedConfig(golden(QStringLiteral("fixedConfig.json"))));
    QCOMPARE(preferences.language, QStringLiteral("French"));
    QCOMPARE(preferences, Q9Preferences(golden(QStringLiteral("userPreferences.json"))));
    QCOMPARE(status.SSID, QStringLiteral("Q9-0077"));
    QCOMPARE(status, Q9Status(golden(QStringLiteral("systemStatus.json"))));
    QCOMPARE(results.sequenceName, QStringLiteral("Bench accuracy"));
    QCOMPARE(longResults, MeterSequenceResult(golden(QStringLiteral("sequenceResults.json"))));
}

void TestJsonQuibex::asyncReadsAgree()
{
    auto quibex = connectedDriver();
    QVERIFY(quibex);
    Got<Q9Config> config;
    Got<Q9FixedConfig> fixed;
    Got<Q9Preferences> preferences;
    Got<Q9Status> status;
    Got<Q9Status> chunked;
    Got<Sequence> sequence;
    Got<MeterStationSequenceResult> results;
    quibex->asyncGetConfiguration(3000, config.callback());
    quibex->asyncGetFixedConfig(3000, fixed.callback());
    quibex->asyncGetUserPreferences(3000, preferences.callback());
    quibex->asyncGetSystemStatus(3000, status.callback());
    quibex->asyncGetSystemStatus(3000, chunked.callback(), true);
    quibex->asyncGetActiveSequence(3000, sequence.callback());
    quibex->asyncGetSequenceResults(3000, results.callback());
    QTRY_COMPARE(config.count + fixed.count + preferences.count + status.count + chunked.count + sequence.count
                     + results.count,
                 7);
    for (const ErrorCodeString& r : {config.result, fixed.result, preferences.result, status.result,
                                     chunked.result, sequence.result, results.result})
        QCOMPARE(r, ErrorCodeString());
    QCOMPARE(sequence.payload, Sequence(golden(QStringLiteral("activeSequence.json"))));
    QCOMPARE(sequence.payload.iterations, 3);

    Q9Config c;
    Q9FixedConfig f;
    Q9Preferences p;
    Q9Status s;
    Q9Status sc;
    MeterStationSequenceResult m;
    QVERIFY(withDriver([&](JsonQuibex& q) {
        q.getConfiguration(&c);
        q.getFixedConfig(&f);
        q.getUserPreferences(&p);
        q.getSystemStatus(&s);
        q.getSystemStatus(&sc, true);
        q.getSequenceResults(&m);
    }));
    QCOMPARE(config.payload, c);
    QCOMPARE(fixed.payload, f);
    QCOMPARE(preferences.payload, p);
    QCOMPARE(status.payload, s);
    QCOMPARE(chunked.payload, s);
    QCOMPARE(sc, s);
    QCOMPARE(results.payload, m);
}

void TestJsonQuibex::missingPayload_data()
{
    QTest::addColumn<QString>("type");
    for (const char* type : {"configuration", "fixedConfig", "userPreferences", "systemStatus", "sequenceResults"})
        QTest::newRow(type) << QString::fromLatin1(type);
}

void TestJsonQuibex::missingPayload()
{
    QFETCH(QString, type);
    fake->call([&](FakeQuibex& f) { f.setOmitPayload(type, true); });
    const ErrorCodeString missing(305, QStringLiteral("Missing response field: \"%1\"").arg(type));

    Q9Config config;
    config.SOM = QStringLiteral("kept");
    Q9FixedConfig fixed;
    fixed.buildTime = QStringLiteral("kept");
    Q9Preferences preferences;
    preferences.language = QStringLiteral("kept");
    Q9Status status;
    status.SSID = QStringLiteral("kept");
    MeterStationSequenceResult results;
    results.sequenceName = QStringLiteral("kept");
    MeterSequenceResult longResults;
    const MeterSequenceResult longBefore = longResults;
    ErrorCodeString blocking;
    ErrorCodeString blockingLong;
    QVERIFY(withDriver([&](JsonQuibex& q) {
        if (type == QLatin1String("configuration"))
            blocking = q.getConfiguration(&config);
        else if (type == QLatin1String("fixedConfig"))
            blocking = q.getFixedConfig(&fixed);
        else if (type == QLatin1String("userPreferences"))
            blocking = q.getUserPreferences(&preferences);
        else if (type == QLatin1String("systemStatus"))
            blocking = q.getSystemStatus(&status);
        else {
            blocking = q.getSequenceResults(&results);
            blockingLong = q.getSequenceResultsLong(&longResults);
        }
    }));
    QCOMPARE(blocking, missing);
    QCOMPARE(config.SOM, QStringLiteral("kept"));
    QCOMPARE(fixed.buildTime, QStringLiteral("kept"));
    QCOMPARE(preferences.language, QStringLiteral("kept"));
    QCOMPARE(status.SSID, QStringLiteral("kept"));
    QCOMPARE(results.sequenceName, QStringLiteral("kept"));
    if (type == QLatin1String("sequenceResults")) {
        QCOMPARE(blockingLong, missing);
        QCOMPARE(longResults, longBefore);
    }

    auto quibex = connectedDriver();
    QVERIFY(quibex);
    ErrorCodeString async;
    int calls = 0;
    bool isDefault = false;
    if (type == QLatin1String("configuration"))
        quibex->asyncGetConfiguration(2000, [&](ErrorCodeString r, Q9Config d) {
            ++calls, async = r, isDefault = d == Q9Config();
        });
    else if (type == QLatin1String("fixedConfig"))
        quibex->asyncGetFixedConfig(2000, [&](ErrorCodeString r, Q9FixedConfig d) {
            ++calls, async = r, isDefault = d == Q9FixedConfig();
        });
    else if (type == QLatin1String("userPreferences"))
        quibex->asyncGetUserPreferences(2000, [&](ErrorCodeString r, Q9Preferences d) {
            ++calls, async = r, isDefault = d == Q9Preferences();
        });
    else if (type == QLatin1String("systemStatus"))
        quibex->asyncGetSystemStatus(2000, [&](ErrorCodeString r, Q9Status d) {
            ++calls, async = r, isDefault = d.SSID.isEmpty() && d.operatingMode == Q9Status::idle;
        });
    else
        quibex->asyncGetSequenceResults(2000, [&](ErrorCodeString r, MeterStationSequenceResult d) {
            ++calls, async = r, isDefault = d == MeterStationSequenceResult();
        });
    QTRY_COMPARE(calls, 1);
    QCOMPARE(async, missing);
    QVERIFY(isDefault);
}

void TestJsonQuibex::instrumentErrors()
{
    fake->call(
        [&](FakeQuibex& f) { f.setGetError(QStringLiteral("configuration"), 33, QStringLiteral("Config locked")); });
    const Q9Config before(golden(QStringLiteral("configuration.json")));
    Q9Config config = before;
    ErrorCodeString blocking;
    QVERIFY(withDriver([&](JsonQuibex& q) { blocking = q.getConfiguration(&config); }));
    QCOMPARE(blocking, ErrorCodeString(33, QStringLiteral("Config locked")));
    QCOMPARE(config, before);

    auto quibex = connectedDriver();
    QVERIFY(quibex);
    Got<Q9Config> got;
    quibex->asyncGetConfiguration(2000, got.callback());
    QTRY_COMPARE(got.count, 1);
    QCOMPARE(got.result, ErrorCodeString(33, QStringLiteral("Config locked")));
    QCOMPARE(got.payload, Q9Config());

    fake->call([&](FakeQuibex& f) {
        f.setHandler(QStringLiteral("run"), QStringLiteral("driveMode"), [](const QJsonObject&) {
            return QJsonObject{{"errorCode", 9}, {"errorString", "Meter not inserted"}};
        });
    });
    GotError run;
    quibex->asyncRunDriveMode(QStringLiteral("x"), WfgSetup(), 2000, run.callback());
    QTRY_COMPARE(run.count, 1);
    QCOMPARE(run.result, ErrorCodeString(9, QStringLiteral("Meter not inserted")));
    QVERIFY(withDriver([&](JsonQuibex& q) { blocking = q.runDriveMode("x", WfgSetup(), "Universal"); }));
    QCOMPARE(blocking, ErrorCodeString(9, QStringLiteral("Meter not inserted")));
}

void TestJsonQuibex::transportFailures()
{
    JsonQuibex offline(fakeAddress);
    GotError set;
    offline.asyncSaveTestResults(1000, set.callback());
    QCOMPARE(set.count, 1);
    QCOMPARE(set.result, ErrorCodeString(502, QStringLiteral("Not connected to a host")));
    Got<Sequence> sequence;
    offline.asyncGetActiveSequence(1000, sequence.callback());
    QCOMPARE(sequence.result.errorCode, 502);
    QCOMPARE(offline.wfgCalMode().errorCode, 502);

    fake->call([&](FakeQuibex& f) { f.setFault(FakeInstrument::Fault::NoReply); });
    auto quibex = connectedDriver();
    QVERIFY(quibex);
    GotError readings;
    quibex->asyncSetMeterReadings(1, 2, 3, 4, 5, 6, 150, readings.callback());
    QTRY_COMPARE(readings.count, 1);
    QCOMPARE(readings.result, ErrorCodeString(307, QStringLiteral("Request timed out")));
    ErrorCodeString blocking;
    QVERIFY(withDriver([&](JsonQuibex& q) {
        q.setBlockingWaitScale(150.0 / JsonUnit::commandTimeoutMs);
        blocking = q.setHHDeviceSerialPartNum(PartNumber(), SerialNumber());
    }));
    QCOMPARE(blocking, ErrorCodeString(307, QStringLiteral("Request timed out")));

    fake->call([&](FakeQuibex& f) { f.setFault(FakeInstrument::Fault::TextErrorCode); });
    QVERIFY(withDriver([&](JsonQuibex& q) { blocking = q.setStation(goldenStation()); }));
    QCOMPARE(blocking, ErrorCodeString(4, QStringLiteral("ErrorCode was not an integer")));
}

void TestJsonQuibex::setThenGetRoundTrip()
{
    Q9Preferences preferences(golden(QStringLiteral("userPreferences.json")));
    preferences.nomSite = QStringLiteral("Application label");
    Q9Config config(golden(QStringLiteral("configuration.json")));
    config.minSynCurrent = 99.0; // invalid, sent all the same
    QVERIFY(!config.validate().isOk());
    Q9Preferences preferencesBack;
    Q9Config configBack;
    ErrorCodeString r1, r2;
    QVERIFY(withDriver([&](JsonQuibex& q) {
        r1 = q.setUserPreferences(preferences);
        q.getUserPreferences(&preferencesBack);
        r2 = q.setConfig(config);
        q.getConfiguration(&configBack);
    }));
    QCOMPARE(r1, ErrorCodeString());
    QCOMPARE(r2, ErrorCodeString());
    QCOMPARE(preferencesBack, preferences);
    QCOMPARE(preferencesBack.nomSite, QStringLiteral("Application label"));
    QCOMPARE(configBack, config);
}

void TestJsonQuibex::asyncCommandsReportOnlyTheResult()
{
    auto quibex = connectedDriver();
    QVERIFY(quibex);
    GotError prefs;
    quibex->asyncSetUserPreferences(Q9Preferences(), 2000, prefs.callback());
    QTRY_COMPARE(prefs.count, 1);
    QCOMPARE(prefs.result, ErrorCodeString());
    QCOMPARE(Q9Preferences(fake->call([&](FakeQuibex& f) { return f.document(QStringLiteral("userPreferences")); })),
             Q9Preferences());

    // The asynchronous drive always names the universal service.
    GotError drive;
    WfgSetup other(golden(QStringLiteral("systemStatus.json")).value("activeWfgSetup"));
    quibex->asyncRunDriveMode(QStringLiteral("other"), other, 2000, drive.callback());
    QTRY_COMPARE(drive.count, 1);
    QCOMPARE(fake->call([&](FakeQuibex& f) { return f.lastRequestOf("run", "driveMode").value("service").toString(); }),
             QStringLiteral("Universal"));

    // Empty callbacks are allowed.
    quibex->asyncSaveTestResults(2000, nullptr);
    quibex->asyncGetActiveSequence(2000, nullptr);
    QTRY_COMPARE(fake->call([&](FakeQuibex& f) { return f.requestCount(); }), 4);
}

void TestJsonQuibex::customSerialBpp()
{
    const QByteArray payload("\x10\x00\x7f", 3);
    fake->call([&](FakeQuibex& f) { f.setBppResponse(QByteArray("\xde\xad\xbe\xef", 4)); });
    QByteArray response("old");
    ErrorCodeString withBuffer, withoutBuffer, delayed, missing, notText;
    QByteArray afterMissing("kept");
    QByteArray afterNotText("kept");
    qint64 delayedMs = 0;
    QVERIFY(withDriver([&](JsonQuibex& q) {
        withBuffer = q.customSerialBpp(1, 2, 3, payload, &response, 4, 100);
        withoutBuffer = q.customSerialBpp(1, 2, 3, payload, nullptr, 4, 100);
    }));
    QCOMPARE(withBuffer, ErrorCodeString());
    QCOMPARE(response, QByteArray("\xde\xad\xbe\xef", 4));
    QCOMPARE(withoutBuffer, ErrorCodeString());
    const QJsonObject sent = fake->call([&](FakeQuibex& f) { return f.lastRequestOf("elevated", "customSerialBpp"); });
    QCOMPARE(QByteArray::fromBase64(sent.value("payload").toString().toLatin1()), payload);
    QCOMPARE(sent.value("timeout").toInt(), 100);

    // A time-out of 0 still leaves the instrument its margin.
    fake->call([&](FakeQuibex& f) { f.setReplyDelay(300); });
    QVERIFY(withDriver([&](JsonQuibex& q) {
        QElapsedTimer clock;
        clock.start();
        delayed = q.customSerialBpp(1, 2, 3, payload, nullptr, 0, 0);
        delayedMs = clock.elapsed();
    }));
    QCOMPARE(delayed, ErrorCodeString());
    QVERIFY(delayedMs >= 250);
    fake->call([&](FakeQuibex& f) { f.setReplyDelay(0); });

    // A reply without "response" is a failure; one whose "response" is no
    // text leaves the buffer.
    fake->call([&](FakeQuibex& f) {
        f.setHandler("elevated", "customSerialBpp", [](const QJsonObject&) { return QJsonObject(); });
    });
    QVERIFY(withDriver([&](JsonQuibex& q) { missing = q.customSerialBpp(1, 2, 3, payload, &afterMissing, 4, 100); }));
    QCOMPARE(missing, ErrorCodeString(305, QStringLiteral("Missing response field: \"response\"")));
    QCOMPARE(afterMissing, QByteArray("kept"));
    fake->call([&](FakeQuibex& f) {
        f.setHandler("elevated", "customSerialBpp", [](const QJsonObject&) { return QJsonObject{{"response", 5}}; });
    });
    QVERIFY(withDriver([&](JsonQuibex& q) { notText = q.customSerialBpp(1, 2, 3, payload, &afterNotText, 4, 100); }));
    QCOMPARE(notText, ErrorCodeString());
    QCOMPARE(afterNotText, QByteArray("kept"));
}

void TestJsonQuibex::handOver()
{
    JsonUnit probe(fakeAddress);
    QVERIFY(probe.connectToUnit(2000));
    JsonQuibex quibex(fakeAddress);
    QCOMPARE(&(quibex = quibex), &quibex);
    QVERIFY(!quibex.isConnected());
    QCOMPARE(&(quibex = probe), &quibex);
    QVERIFY(quibex.isConnected());
    QVERIFY(!probe.isConnected());
    Got<Q9Status> status;
    quibex.asyncGetSystemStatus(3000, status.callback());
    QTRY_COMPARE(status.count, 1);
    QCOMPARE(status.result, ErrorCodeString());
    QCOMPARE(status.payload.SSID, QStringLiteral("Q9-0077"));
    QCOMPARE(fake->call([&](FakeQuibex& f) { return f.connectionCount(); }), 1);
    QCOMPARE(QString::fromLatin1(quibex.metaObject()->className()), QStringLiteral("JsonQuibex"));
}

KELM_TEST_GUILESS_MAIN(TestJsonQuibex)
#include "tst_jsonquibex.moc"
