#include "instruments/ombrel3/JsonOmbrel3.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/GoldenJson.h"
#include "support/TestMain.h"
#include "support/ThreadRunner.h"
#include "support/instrument/FakeOmbrel3.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QtTest>

#include <memory>

// Addresses 127.34.1.* belong to this program.
namespace {

QString nextAddress()
{
    static int last = 0;
    return LoopbackClaim::claim(QStringLiteral("127.34.1.%1").arg(++last));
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
            payload = p;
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

Ct filledCt()
{
    Ct ct;
    ct.recordKey = 77;
    ct.ctSerial = QStringLiteral("CT-4471");
    ct.ctModel = QStringLiteral("JKM-5");
    ct.ctRatios[0].priNoml = 400.0;
    return ct;
}

} // namespace

class TestJsonOmbrel3 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void requestShapes_data();
    void requestShapes();
    void blockingAndAsyncReadsAgree();
    void missingPayload();
    void failuresReachTheCaller();
    void notConnected();
    void blockingTimeOut();
    void setsKeepWhatTheySend();
    void activeSequence();
    void systemStatus();
    void sequenceResults_data();
    void sequenceResults();
    void handOverAndSelfAssignment();

private:
    bool withWorkerUnit(const std::function<void(JsonOmbrel3&)>& body, int timeoutMs = 8000)
    {
        const QString address = fakeAddress;
        bool connected = false;
        const bool finished = ThreadRunner::run(
            [&]() {
                JsonOmbrel3 u(address);
                connected = u.connectToUnit(2000);
                if (connected)
                    body(u);
            },
            timeoutMs);
        return finished && connected;
    }

    // "@name" stands for a golden file or a record built here.
    QJsonValue resolve(const QJsonValue& value) const
    {
        if (value.isObject()) {
            QJsonObject out = value.toObject();
            for (auto it = out.begin(); it != out.end(); ++it)
                it.value() = resolve(it.value());
            return out;
        }
        if (value.isArray()) {
            QJsonArray out;
            for (const QJsonValue& v : value.toArray())
                out.append(resolve(v));
            return out;
        }
        const QString text = value.toString();
        if (text == QLatin1String("@filledCt"))
            return filledCt().toJsonValue();
        if (text == QLatin1String("@defaultCt"))
            return Ct().toJsonValue();
        if (text.startsWith(QLatin1Char('@')))
            return readGoldenJson(QFINDTESTDATA(QStringLiteral("golden/") + text.mid(1)));
        return value;
    }

    // Answers from a thread of its own.
    std::unique_ptr<FakeOnThread<FakeOmbrel3>> testSet;
    QString fakeAddress;
    std::unique_ptr<JsonOmbrel3> unit;
    QJsonObject requests;
};

void TestJsonOmbrel3::init()
{
    FakeInstrument::installTestSuffix();
    requests = GOLDEN_JSON("requests.json");
    QVERIFY(!requests.isEmpty());
    fakeAddress = nextAddress();
    testSet = std::make_unique<FakeOnThread<FakeOmbrel3>>(fakeAddress);
    QVERIFY(testSet->call([&](FakeOmbrel3& f) { return f.start(); }));
    unit = std::make_unique<JsonOmbrel3>(fakeAddress);
    QVERIFY(unit->connectToUnit(2000));
}

void TestJsonOmbrel3::cleanup()
{
    unit.reset();
    testSet.reset();
}

void TestJsonOmbrel3::requestShapes_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"getConfiguration", "getFixedConfig", "getUserPreferences", "getActiveSequence",
                             "getSystemStatus", "getSequenceResults",
                             "setUserPreferences", "setCtInfo", "setConfig", "setCctBypassEnabled",
                             "engineeringCommand"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestJsonOmbrel3::requestShapes()
{
    QFETCH(QString, name);
    ErrorCodeString result(-1, QString());
    GotError async;
    if (name == "setCtInfo") {
        JArray<Ct, 5> cts;
        cts[0] = filledCt();
        unit->asyncSetCtInfo(cts, Complex(400.0, 5.0), 2000, async.callback());
        QTRY_COMPARE(async.count, 1);
        result = async.result;
    } else if (name == "getActiveSequence") {
        Got<Sequence> sequence;
        unit->asyncGetActiveSequence(2000, sequence.callback());
        QTRY_COMPARE(sequence.count, 1);
        result = sequence.result;
    } else if (name == "getSequenceResults") {
        Got<JArray<CtSequenceResult, 5>> results;
        unit->asyncGetSequenceResults(2000, results.callback());
        QTRY_COMPARE(results.count, 1);
        result = results.result;
    } else if (name == "engineeringCommand") {
        unit->asyncEngCommand(QStringLiteral("tap set 3; echo \"done\""), 2000, async.callback());
        QTRY_COMPARE(async.count, 1);
        result = async.result;
    } else {
        QVERIFY(withWorkerUnit([&](JsonOmbrel3& u) {
            if (name == "getConfiguration") {
                Ombrel3Config c;
                result = u.getConfiguration(c);
            } else if (name == "getFixedConfig") {
                Ombrel3FixedConfig f;
                result = u.getFixedConfig(f);
            } else if (name == "getUserPreferences") {
                Ombrel3Preferences p;
                result = u.getUserPreferences(p);
            } else if (name == "getSystemStatus") {
                Ombrel3Status st;
                result = u.getSystemStatus(st);
            } else if (name == "setUserPreferences") {
                result = u.setUserPreferences(Ombrel3Preferences(GOLDEN_JSON("preferences.json")));
            } else if (name == "setConfig") {
                result = u.setConfig(Ombrel3Config(GOLDEN_JSON("config.json")));
            } else if (name == "setCctBypassEnabled") {
                result = u.setCctBypassEnabled(true, false);
            }
        }));
    }
    QCOMPARE(result, ErrorCodeString());
    QCOMPARE(testSet->call([&](FakeOmbrel3& f) { return f.instrument().requestCount(); }), 1);
    QJsonObject actual = testSet->call([&](FakeOmbrel3& f) { return f.instrument().lastRequest(); });
    QVERIFY(actual.value("uuid").isString());
    actual.remove("uuid");
    KELM_COMPARE_JSON(actual, resolve(requests.value(name)));
}

void TestJsonOmbrel3::blockingAndAsyncReadsAgree()
{
    testSet->call([&](FakeOmbrel3& f) { f.setConfiguration(GOLDEN_JSON("config.json")); });
    testSet->call([&](FakeOmbrel3& f) { f.setFixedConfig(GOLDEN_JSON("fixedConfig.json")); });
    testSet->call([&](FakeOmbrel3& f) { f.setUserPreferences(GOLDEN_JSON("preferences.json")); });
    Ombrel3Config config;
    Ombrel3FixedConfig fixed;
    Ombrel3Preferences prefs;
    ErrorCodeString r1, r2, r3;
    QVERIFY(withWorkerUnit([&](JsonOmbrel3& u) {
        r1 = u.getConfiguration(config);
        r2 = u.getFixedConfig(fixed);
        r3 = u.getUserPreferences(prefs);
    }));
    QCOMPARE(r1, ErrorCodeString());
    QCOMPARE(r2, ErrorCodeString());
    QCOMPARE(r3, ErrorCodeString());
    QCOMPARE(config.toJson(), GOLDEN_JSON("config.json"));
    QCOMPARE(fixed.toJson(), GOLDEN_JSON("fixedConfig.json"));
    QCOMPARE(prefs.toJson(), GOLDEN_JSON("preferences.json"));

    Got<Ombrel3Config> aConfig;
    Got<Ombrel3FixedConfig> aFixed;
    Got<Ombrel3Preferences> aPrefs;
    unit->asyncGetConfiguration(2000, aConfig.callback());
    unit->asyncGetFixedConfig(2000, aFixed.callback());
    unit->asyncGetUserPreferences(2000, aPrefs.callback());
    QTRY_COMPARE(aConfig.count + aFixed.count + aPrefs.count, 3);
    QCOMPARE(aConfig.result, ErrorCodeString());
    QCOMPARE(aConfig.payload.toJson(), config.toJson());
    QCOMPARE(aFixed.payload, fixed);
    QCOMPARE(aPrefs.payload.toJson(), prefs.toJson());
}

void TestJsonOmbrel3::missingPayload()
{
    for (const char* type : {"configuration", "fixedConfig", "userPreferences"})
        testSet->call([&](FakeOmbrel3& f) { f.setOmitPayload(QString::fromLatin1(type), true); });
    Ombrel3Config config;
    config.hwRev = QStringLiteral("kept");
    Ombrel3FixedConfig fixed;
    fixed.technician = QStringLiteral("kept");
    Ombrel3Preferences prefs;
    prefs.locationCode = QStringLiteral("kept");
    ErrorCodeString r1, r2, r3;
    QVERIFY(withWorkerUnit([&](JsonOmbrel3& u) {
        r1 = u.getConfiguration(config);
        r2 = u.getFixedConfig(fixed);
        r3 = u.getUserPreferences(prefs);
    }));
    QCOMPARE(r1, ErrorCodeString(305, QStringLiteral("Missing response field: \"configuration\"")));
    QCOMPARE(r2, ErrorCodeString(305, QStringLiteral("Missing response field: \"fixedConfig\"")));
    QCOMPARE(r3, ErrorCodeString(305, QStringLiteral("Missing response field: \"userPreferences\"")));
    QCOMPARE(config.hwRev, QStringLiteral("kept"));
    QCOMPARE(fixed.technician, QStringLiteral("kept"));
    QCOMPARE(prefs.locationCode, QStringLiteral("kept"));

    Got<Ombrel3Config> async;
    unit->asyncGetConfiguration(2000, async.callback());
    QTRY_COMPARE(async.count, 1);
    QCOMPARE(async.result, r1);
    QCOMPARE(async.payload.toJson(), Ombrel3Config().toJson());
}

void TestJsonOmbrel3::failuresReachTheCaller()
{
    testSet->call(
        [&](FakeOmbrel3& f) { f.setCommandError("get", "userPreferences", 12, QStringLiteral("Database locked")); });
    testSet->call([&](FakeOmbrel3& f) {
        f.setCommandError("elevated", "setCctBypassEnabled", 403, QStringLiteral("Access denied"));
    });
    testSet->call([&](FakeOmbrel3& f) { f.setCommandError("set", "ctInfo", 9, QStringLiteral("Sequence running")); });
    Ombrel3Preferences prefs;
    prefs.userName = QStringLiteral("kept");
    ErrorCodeString read, bypass;
    QVERIFY(withWorkerUnit([&](JsonOmbrel3& u) {
        read = u.getUserPreferences(prefs);
        bypass = u.setCctBypassEnabled(false, true);
    }));
    QCOMPARE(read, ErrorCodeString(12, QStringLiteral("Database locked")));
    QCOMPARE(prefs.userName, QStringLiteral("kept"));
    QCOMPARE(bypass, ErrorCodeString(403, QStringLiteral("Access denied")));

    Got<Ombrel3Preferences> async;
    GotError ctInfo;
    unit->asyncGetUserPreferences(2000, async.callback());
    unit->asyncSetCtInfo(JArray<Ct, 5>(), Complex(), 2000, ctInfo.callback());
    QTRY_COMPARE(async.count + ctInfo.count, 2);
    QCOMPARE(async.result, read);
    QCOMPARE(async.payload.userName, QStringLiteral("ORVANE"));
    QCOMPARE(ctInfo.result, ErrorCodeString(9, QStringLiteral("Sequence running")));
}

void TestJsonOmbrel3::notConnected()
{
    JsonOmbrel3 offline(fakeAddress);
    const ErrorCodeString notConnected(502, QStringLiteral("Not connected to a host"));
    Ombrel3Config config;
    QCOMPARE(offline.getConfiguration(config), notConnected);
    QCOMPARE(offline.setConfig(config), notConnected);
    QCOMPARE(offline.setCctBypassEnabled(true, true), notConnected);
    GotError eng;
    offline.asyncEngCommand(QStringLiteral("x"), 1000, eng.callback());
    QCOMPARE(eng.count, 1);
    QCOMPARE(eng.result, notConnected);
    Got<Ombrel3FixedConfig> fixed;
    offline.asyncGetFixedConfig(1000, fixed.callback());
    QCOMPARE(fixed.count, 1);
    QCOMPARE(fixed.result, notConnected);
    offline.asyncEngCommand(QStringLiteral("x"), 1000, nullptr);
    QCOMPARE(testSet->call([&](FakeOmbrel3& f) { return f.instrument().requestCount(); }), 0);
}

void TestJsonOmbrel3::blockingTimeOut()
{
    testSet->call([&](FakeOmbrel3& f) { f.instrument().setFault(FakeInstrument::Fault::NoReply); });
    ErrorCodeString result;
    qint64 elapsed = 0;
    QVERIFY(withWorkerUnit([&](JsonOmbrel3& u) {
        QCOMPARE(u.blockingWait(JsonUnit::commandTimeoutMs), 3000);
        u.setBlockingWaitScale(0.05);
        QElapsedTimer clock;
        clock.start();
        result = u.setUserPreferences(Ombrel3Preferences());
        elapsed = clock.elapsed();
    }));
    QCOMPARE(result, ErrorCodeString(307, QStringLiteral("Request timed out")));
    QVERIFY2(elapsed >= 140 && elapsed < 2500, qPrintable(QString::number(elapsed)));

    GotError async;
    unit->asyncEngCommand(QStringLiteral("x"), 100, async.callback());
    QTRY_COMPARE(async.count, 1);
    QCOMPARE(async.result, result);
}

void TestJsonOmbrel3::setsKeepWhatTheySend()
{
    Ombrel3Preferences prefs;
    prefs.userName = QStringLiteral("Crew 5");
    prefs.mType = Ombrel3Preferences::milliRads;
    Ombrel3Preferences readBack;
    ErrorCodeString set, get;
    QVERIFY(withWorkerUnit([&](JsonOmbrel3& u) {
        set = u.setUserPreferences(prefs);
        get = u.getUserPreferences(readBack);
    }));
    QCOMPARE(set, ErrorCodeString());
    QCOMPARE(get, ErrorCodeString());
    QCOMPARE(readBack, prefs);

    JArray<Ct, 5> cts;
    cts[2] = filledCt();
    GotError done;
    unit->asyncSetCtInfo(cts, Complex(400.0, 5.0), 2000, done.callback());
    QTRY_COMPARE(done.count, 1);
    QCOMPARE(testSet->call([&](FakeOmbrel3& f) { return f.lastCtInfo().size(); }), 5);
    QCOMPARE(Ct(testSet->call([&](FakeOmbrel3& f) { return f.lastCtInfo().at(2); })), filledCt());
    QCOMPARE(Ct(testSet->call([&](FakeOmbrel3& f) { return f.lastCtInfo().at(0); })), Ct());
    QCOMPARE(testSet->call([&](FakeOmbrel3& f) { return f.lastRatio(); }), QJsonValue(QJsonArray{400.0, 5.0}));

    unit->asyncEngCommand(QStringLiteral("a"), 2000, nullptr);
    unit->asyncEngCommand(QStringLiteral("b"), 2000, nullptr);
    QTRY_COMPARE(testSet->call([&](FakeOmbrel3& f) { return f.engineeringCommands(); }), (QStringList{"a", "b"}));
}

void TestJsonOmbrel3::activeSequence()
{
    testSet->call([&](FakeOmbrel3& f) {
        f.setActiveSequence(QJsonObject{{"sequenceName", "CT bulk 12"}, {"deviceType", "OMBREL3"}, {"iterations", 3}});
    });
    Got<Sequence> got;
    unit->asyncGetActiveSequence(2000, got.callback());
    QTRY_COMPARE(got.count, 1);
    QCOMPARE(got.result, ErrorCodeString());
    QCOMPARE(got.payload.sequenceName, QStringLiteral("CT bulk 12"));
    QCOMPARE(got.payload.deviceType, Sequence::Ombrel3);
    QCOMPARE(got.payload.iterations, 3);

    testSet->call([&](FakeOmbrel3& f) { f.setOmitPayload(QStringLiteral("activeSequence"), true); });
    Got<Sequence> missing;
    unit->asyncGetActiveSequence(2000, missing.callback());
    QTRY_COMPARE(missing.count, 1);
    QCOMPARE(missing.result, ErrorCodeString(305, QStringLiteral("Missing response field: \"activeSequence\"")));
    QCOMPARE(missing.payload, Sequence());
}

void TestJsonOmbrel3::systemStatus()
{
    testSet->call([&](FakeOmbrel3& f) { f.setStatus(GOLDEN_JSON("status.json")); });
    Ombrel3Status blocking;
    ErrorCodeString result;
    QVERIFY(withWorkerUnit([&](JsonOmbrel3& u) { result = u.getSystemStatus(blocking); }));
    QCOMPARE(result, ErrorCodeString());
    QCOMPARE(blocking.operatingMode, Ombrel3Status::systemTest);
    QCOMPARE(blocking.ctInfo[1].ctSerial, QStringLiteral("CT-B1"));

    Got<Ombrel3Status> async;
    unit->asyncGetSystemStatus(2000, async.callback());
    QTRY_COMPARE(async.count, 1);
    QCOMPARE(async.result, ErrorCodeString());
    QVERIFY(async.payload == blocking);

    // A status step: the CTs set with set ctInfo come back in the next status.
    JArray<Ct, 5> cts;
    cts[0] = filledCt();
    GotError set;
    unit->asyncSetCtInfo(cts, Complex(400.0, 5.0), 2000, set.callback());
    QTRY_COMPARE(set.count, 1);
    testSet->call([&](FakeOmbrel3& f) { f.setOperatingMode(QStringLiteral("sequence")); });
    testSet->call([&](FakeOmbrel3& f) { f.setActiveTest(3, 1); });
    Got<Ombrel3Status> next;
    unit->asyncGetSystemStatus(2000, next.callback());
    QTRY_COMPARE(next.count, 1);
    QCOMPARE(next.payload.operatingMode, Ombrel3Status::sequence);
    QCOMPARE(next.payload.ctInfo[0], filledCt());
    QCOMPARE(next.payload.testRatio, Complex(400.0, 5.0));
    QCOMPARE(next.payload.activeTestResult.testIndex, 3);

    testSet->call([&](FakeOmbrel3& f) { f.setOmitPayload(QStringLiteral("systemStatus"), true); });
    blocking.tutIndex = 99;
    QVERIFY(withWorkerUnit([&](JsonOmbrel3& u) { result = u.getSystemStatus(blocking); }));
    QCOMPARE(result, ErrorCodeString(305, QStringLiteral("Missing response field: \"systemStatus\"")));
    QCOMPARE(blocking.tutIndex, 99);
    Got<Ombrel3Status> missing;
    unit->asyncGetSystemStatus(2000, missing.callback());
    QTRY_COMPARE(missing.count, 1);
    QCOMPARE(missing.result, result);
    QCOMPARE(missing.payload.tutIndex, 0);
}

void TestJsonOmbrel3::sequenceResults_data()
{
    QTest::addColumn<QJsonValue>("results");
    QTest::addColumn<bool>("omit");
    QTest::addColumn<int>("code");
    QTest::addColumn<qint64>("firstKey");
    const auto resultsOf = [](int n) {
        QJsonArray a;
        for (int i = 0; i < n; ++i)
            a.append(QJsonObject{{"recordKey", QString::number(100 + i)}});
        return QJsonValue(a);
    };
    QTest::newRow("five") << resultsOf(5) << false << 0 << qint64(100);
    QTest::newRow("three") << resultsOf(3) << false << 0 << qint64(0);
    QTest::newRow("six") << resultsOf(6) << false << 0 << qint64(0);
    QTest::newRow("object") << QJsonValue(QJsonObject{{"recordKey", "100"}}) << false << 0 << qint64(0);
    QTest::newRow("missing") << resultsOf(5) << true << 305 << qint64(0);
}

void TestJsonOmbrel3::sequenceResults()
{
    QFETCH(QJsonValue, results);
    QFETCH(bool, omit);
    QFETCH(int, code);
    QFETCH(qint64, firstKey);
    testSet->call([&](FakeOmbrel3& f) { f.setSequenceResults(results); });
    testSet->call([&](FakeOmbrel3& f) { f.setOmitPayload(QStringLiteral("sequenceResults"), omit); });
    Got<JArray<CtSequenceResult, 5>> got;
    unit->asyncGetSequenceResults(2000, got.callback());
    QTRY_COMPARE(got.count, 1);
    QCOMPARE(got.result.errorCode, code);
    if (omit)
        QCOMPARE(got.result.errorString, QStringLiteral("Missing response field: \"sequenceResults\""));
    QCOMPARE(got.payload[0].recordKey, firstKey);
    if (firstKey == 0) {
        for (const CtSequenceResult& r : got.payload)
            QCOMPARE(r, CtSequenceResult());
    } else {
        QCOMPARE(got.payload[4].recordKey, firstKey + 4);
    }
}

void TestJsonOmbrel3::handOverAndSelfAssignment()
{
    JsonOmbrel3& self = *unit;
    *unit = self;
    QVERIFY(unit->isConnected());

    JsonUnit probe(fakeAddress);
    QVERIFY(probe.connectToUnit(2000));
    JsonOmbrel3 driver(fakeAddress);
    driver = probe;
    QVERIFY(driver.isConnected());
    QVERIFY(!probe.isConnected());
    Got<Ombrel3Config> got;
    driver.asyncGetConfiguration(2000, got.callback());
    QTRY_COMPARE(got.count, 1);
    QCOMPARE(got.result, ErrorCodeString());
    QCOMPARE(got.payload.systemSerial, QStringLiteral("OM3-000200"));
}

KELM_TEST_GUILESS_MAIN(TestJsonOmbrel3)
#include "tst_jsonombrel3.moc"
