/*
 * Runs JsonTrennic, in its blocking and callback forms, against a FakeTrennic that answers from
 * its own thread. init() fills the fake with golden documents; a test may then alter a document,
 * omit a payload or set an error before it calls the driver. Blocking calls go through
 * withDriver(), which uses a worker thread and a new connection, while callback calls use
 * connectedDriver() on the test's thread, where the event loop delivers the answers. Results are
 * compared with the parsed golden files, and requests with what the fake recorded.
 */
#include "instruments/trennic/JsonTrennic.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/JsonCompare.h"
#include "support/TestMain.h"
#include "support/ThreadRunner.h"
#include "support/instrument/FakeTrennic.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

// Addresses 127.31.1.* belong to this program.
namespace {

// Counts up the last octet, beginning with 127.31.1.1. Every init() takes a new one, so
// consecutive rows do not meet on one address.
QString nextAddress()
{
    static int last = 0;
    return LoopbackClaim::claim(QStringLiteral("127.31.1.%1").arg(++last));
}

// Gives an empty object when the file cannot be opened, so callers that depend on the content
// check it separately.
QJsonObject golden(const QString& name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("golden/%1").arg(name)));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The uuid is different for each request and cannot stand in a golden file. The argument is a
// copy, so the caller's request keeps its uuid.
QJsonObject withoutUuid(QJsonObject request)
{
    request.remove(QStringLiteral("uuid"));
    return request;
}

// Collects what a callback delivers. The callback holds a pointer to this object, so the object
// must stay in place and live until the answer has arrived.
template <typename T>
struct Got
{
    // Goes up with every call, so a callback made twice is told apart from one made once.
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

MeterStation goldenStation()
{
    return MeterStation(golden(QStringLiteral("station.json")));
}

// A calibration whose checksum does not belong to its content. The checksum is set last, so it is
// 0x1234 whatever setSerial() does to it.
ProbeCalibration staleCalibration()
{
    ProbeCalibration calibration(golden(QStringLiteral("probe_1_1_1.json")));
    calibration.setSerial(QStringLiteral("CHANGED"));
    calibration.checksum = 0x1234;
    return calibration;
}

} // namespace

class TestJsonTrennic : public QObject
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
    void instrumentErrorLeavesDocument_data();
    void instrumentErrorLeavesDocument();
    void transportFailures();
    void setThenGetRoundTrip();
    void probeCalibrations();
    void invalidConfigIsStillSent();
    void handOver();

private:
    // Runs `work` with a connected driver in a worker thread (the blocking
    // forms hold their thread) while this thread serves the fake.
    bool withDriver(const std::function<void(JsonTrennic&)>& work)
    {
        // Callers must check the return value: when the connection fails, work is not run and
        // their result variables still hold their initial values.
        const QString address = fakeAddress;
        bool connected = false;
        const bool finished = ThreadRunner::run(
            [&]() {
                JsonTrennic trennic(address);
                // Brings the blocking wait for a command to 1000 ms. The factor is a double
                // because a whole-number division would give 0 for any time-out above 1000.
                trennic.setBlockingWaitScale(1000.0 / JsonUnit::commandTimeoutMs);
                connected = trennic.connectToUnit(2000);
                if (connected)
                    work(trennic);
            },
            20000);
        return finished && connected;
    }

    // For the callback form, which needs the event loop of the thread that waits. Gives null when
    // no connection is made, so callers check it first.
    std::unique_ptr<JsonTrennic> connectedDriver()
    {
        auto trennic = std::make_unique<JsonTrennic>(fakeAddress);
        if (!trennic->connectToUnit(2000))
            return nullptr;
        return trennic;
    }

    // Answers from a thread of its own.
    std::unique_ptr<FakeOnThread<FakeTrennic>> fake;
    QString fakeAddress;
};

void TestJsonTrennic::initTestCase()
{
    FakeInstrument::installTestSuffix();
}

// Sets up a complete instrument for every row. Of the probe calibrations only number 1 is filled
// here; a test that reads another one has to set it.
void TestJsonTrennic::init()
{
    fakeAddress = nextAddress();
    fake = std::make_unique<FakeOnThread<FakeTrennic>>(fakeAddress);
    QVERIFY(fake->call([&](FakeTrennic& f) { return f.start(); }));
    fake->call([&](FakeTrennic& f) {
        f.setDocument(QStringLiteral("configuration"), golden(QStringLiteral("configuration.json")));
    });
    fake->call([&](FakeTrennic& f) {
        f.setDocument(QStringLiteral("fixedConfig"), golden(QStringLiteral("fixedConfig.json")));
    });
    fake->call([&](FakeTrennic& f) {
        f.setDocument(QStringLiteral("userPreferences"), golden(QStringLiteral("userPreferences.json")));
    });
    fake->call([&](FakeTrennic& f) {
        f.setDocument(QStringLiteral("sequenceResults"), golden(QStringLiteral("sequenceResults.json")));
    });
    fake->call([&](FakeTrennic& f) { f.setStatus(golden(QStringLiteral("systemStatus.json"))); });
    fake->call([&](FakeTrennic& f) { f.setProbeCalibration(1, golden(QStringLiteral("probe_1_1_1.json"))); });
}

void TestJsonTrennic::cleanup()
{
    fake.reset();
}

void TestJsonTrennic::requestShapes_data()
{
    QTest::addColumn<QString>("operation");
    const QJsonObject expected = golden(QStringLiteral("requests.json"));
    // A missing or empty file would otherwise leave the test without its rows, so it fails here.
    QVERIFY(!expected.isEmpty());
    // One row per key, so an operation added to the file is tested without a change here, provided
    // requestShapes() knows its name.
    for (const QString& name : expected.keys())
        QTest::newRow(qPrintable(name)) << name;
}

// Runs one operation by name and compares the request that the fake received with the one in
// requests.json, apart from the uuid.
void TestJsonTrennic::requestShapes()
{
    QFETCH(QString, operation);
    QJsonObject expected = golden(QStringLiteral("requests.json")).value(operation).toObject();

    // Payload placeholders: a golden document or what a writer must send.
    const ProbeCalibration stale = staleCalibration();
    // setProbeCalibration below is given the stale copy, but the expected request holds the sealed
    // one: the driver has to renew the checksum itself.
    ProbeCalibration sealed = stale;
    sealed.seal();
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        // A value that is not text gives an empty string here, matches no branch and stays as the
        // file has it.
        const QString text = it.value().toString();
        // The two fixed names must be tested before the general case, which takes whatever follows
        // the @ as the name of a golden file. "@systemStatus.json", for example, becomes the
        // content of systemStatus.json.
        if (text == QLatin1String("@station"))
            it.value() = goldenStation().toJson();
        else if (text == QLatin1String("@calibration"))
            it.value() = sealed.toJson();
        else if (text.startsWith(QLatin1Char('@')))
            it.value() = golden(text.mid(1));
    }

    using Operation = std::function<ErrorCodeString(JsonTrennic&)>;
    // Maps the keys of requests.json to calls. The numeric arguments are part of the test and have
    // to agree with that file. Getters write to a local that is dropped, since only the request
    // matters here.
    const QHash<QString, Operation> operations{
        {"getConfiguration", [](JsonTrennic& t) { TrennicConfig c; return t.getConfiguration(&c); }},
        {"getFixedConfig", [](JsonTrennic& t) { TrennicFixedConfig c; return t.getFixedConfig(&c); }},
        {"getUserPreferences", [](JsonTrennic& t) { TrennicPreferences p; return t.getUserPreferences(&p); }},
        {"getSystemStatus", [](JsonTrennic& t) { TrennicStatus s; return t.getSystemStatus(&s); }},
        {"getSequenceResults",
         [](JsonTrennic& t) { MeterStationSequenceResult r; return t.getSequenceResults(&r); }},
        {"setUserPreferences",
         [](JsonTrennic& t) {
             return t.setUserPreferences(TrennicPreferences(golden(QStringLiteral("userPreferences.json"))));
         }},
        {"setStation", [](JsonTrennic& t) { return t.setStation(goldenStation()); }},
        {"setProbeRangeCalibration", [](JsonTrennic& t) { return t.setProbeRangeCalibration(2, 1); }},
        {"setConfig",
         [](JsonTrennic& t) { return t.setConfig(TrennicConfig(golden(QStringLiteral("configuration.json")))); }},
        {"setRelayState", [](JsonTrennic& t) { return t.setRelayState(1, 0, 255, true); }},
        {"getProbeCalibration",
         [](JsonTrennic& t) { ProbeCalibration c; return t.getProbeCalibration(1, &c); }},
        {"startWfgCalibration", [](JsonTrennic& t) { return t.startWfgCalibration(); }},
        {"setProbeCalibration", [stale](JsonTrennic& t) { return t.setProbeCalibration(0, stale); }},
    };
    // Without this, an unknown name would yield an empty function, and calling that throws.
    QVERIFY2(operations.contains(operation), qPrintable(operation));

    // Starts as a failure, so a call that did not take place cannot pass for success.
    ErrorCodeString result(-1, QString());
    QVERIFY(withDriver([&](JsonTrennic& t) { result = operations.value(operation)(t); }));
    QCOMPARE(result, ErrorCodeString());
    // One request in all: neither connecting nor a hidden second step of the operation sends
    // anything more.
    QCOMPARE(fake->call([&](FakeTrennic& f) { return f.requestCount(); }), 1);
    const QJsonObject sent = fake->call([&](FakeTrennic& f) { return f.lastRequest(); });
    QVERIFY(sent.value("uuid").isString());
    KELM_COMPARE_JSON(withoutUuid(sent), expected);
}

void TestJsonTrennic::blockingReads()
{
    TrennicConfig config;
    TrennicFixedConfig fixed;
    TrennicPreferences preferences;
    TrennicStatus status;
    MeterStationSequenceResult results;
    QVector<ErrorCodeString> outcomes;
    // All five reads share one connection and run one after the other, so each must leave the
    // driver ready for the next.
    QVERIFY(withDriver([&](JsonTrennic& t) {
        outcomes << t.getConfiguration(&config) << t.getFixedConfig(&fixed) << t.getUserPreferences(&preferences)
                 << t.getSystemStatus(&status) << t.getSequenceResults(&results);
    }));
    for (const ErrorCodeString& outcome : outcomes)
        QCOMPARE(outcome, ErrorCodeString());
    // The comparison with the parsed file would also hold if both sides were default documents.
    // One literal value for each document rules that out.
    QCOMPARE(config.maxSynCurrent, 7.5);
    QCOMPARE(config, TrennicConfig(golden(QStringLiteral("configuration.json"))));
    QCOMPARE(fixed.deviceModel, QStringLiteral("CAT7281"));
    QCOMPARE(fixed, TrennicFixedConfig(golden(QStringLiteral("fixedConfig.json"))));
    QCOMPARE(preferences.userName, QStringLiteral("Field Crew 7"));
    QCOMPARE(preferences, TrennicPreferences(golden(QStringLiteral("userPreferences.json"))));
    QCOMPARE(status.operatingMode, TrennicStatus::sequence);
    QCOMPARE(status, TrennicStatus(golden(QStringLiteral("systemStatus.json"))));
    QCOMPARE(results.sequenceName, QStringLiteral("Annual site check"));
    QCOMPARE(results, MeterStationSequenceResult(golden(QStringLiteral("sequenceResults.json"))));
}

void TestJsonTrennic::asyncReadsAgree()
{
    auto trennic = connectedDriver();
    QVERIFY(trennic);
    Got<TrennicConfig> config;
    Got<TrennicFixedConfig> fixed;
    Got<TrennicPreferences> preferences;
    Got<TrennicStatus> status;
    // Four requests are started before any answer is handled, so the driver has to match each
    // answer to its own callback.
    trennic->asyncGetConfiguration(3000, config.callback());
    trennic->asyncGetFixedConfig(3000, fixed.callback());
    trennic->asyncGetUserPreferences(3000, preferences.callback());
    trennic->asyncGetSystemStatus(3000, status.callback());
    // Runs the event loop until all four callbacks have come. Every document is then compared by
    // itself, so a mixed-up answer would show.
    QTRY_COMPARE(config.count + fixed.count + preferences.count + status.count, 4);
    QCOMPARE(config.result, ErrorCodeString());
    QCOMPARE(fixed.result, ErrorCodeString());
    QCOMPARE(preferences.result, ErrorCodeString());
    QCOMPARE(status.result, ErrorCodeString());

    TrennicConfig c;
    TrennicFixedConfig f;
    TrennicPreferences p;
    TrennicStatus s;
    // Opens a second connection while the first driver is still connected, and reads the same
    // documents in the blocking form.
    QVERIFY(withDriver([&](JsonTrennic& t) {
        t.getConfiguration(&c);
        t.getFixedConfig(&f);
        t.getUserPreferences(&p);
        t.getSystemStatus(&s);
    }));
    QCOMPARE(config.payload, c);
    QCOMPARE(fixed.payload, f);
    QCOMPARE(preferences.payload, p);
    QCOMPARE(status.payload, s);

    // Every request is asked by its own name.
    QStringList types;
    for (const QJsonObject& r : fake->call([&](FakeTrennic& f) { return f.requests(); }))
        types << r.value("type").toString();
    // Only the first four requests belong to the callback form; the blocking reads that follow ask
    // for the same types again.
    QCOMPARE(types.mid(0, 4), (QStringList{"configuration", "fixedConfig", "userPreferences", "systemStatus"}));
}

void TestJsonTrennic::missingPayload_data()
{
    QTest::addColumn<QString>("type");
    for (const char* type : {"configuration", "fixedConfig", "userPreferences", "systemStatus"})
        QTest::newRow(type) << QString::fromLatin1(type);
}

void TestJsonTrennic::missingPayload()
{
    QFETCH(QString, type);
    // The fake now answers this type without its document, while the reply itself still reports no
    // error of the instrument.
    fake->call([&](FakeTrennic& f) { f.setOmitPayload(type, true); });
    const ErrorCodeString missing(305, QStringLiteral("Missing response field: \"%1\"").arg(type));

    // Blocking: 305 and the document untouched.
    TrennicConfig config;
    // Each document gets a value that a default one does not have, so overwriting it with defaults
    // would be noticed. Only the document of the current row is read; the others keep their values
    // in any case.
    config.hwRev = QStringLiteral("kept");
    TrennicFixedConfig fixed;
    fixed.technician = QStringLiteral("kept");
    TrennicPreferences preferences;
    preferences.userName = QStringLiteral("kept");
    TrennicStatus status;
    status.numOfJClients = 99;
    ErrorCodeString blocking;
    QVERIFY(withDriver([&](JsonTrennic& t) {
        if (type == QLatin1String("configuration"))
            blocking = t.getConfiguration(&config);
        else if (type == QLatin1String("fixedConfig"))
            blocking = t.getFixedConfig(&fixed);
        else if (type == QLatin1String("userPreferences"))
            blocking = t.getUserPreferences(&preferences);
        else
            blocking = t.getSystemStatus(&status);
    }));
    QCOMPARE(blocking, missing);
    QCOMPARE(config.hwRev, QStringLiteral("kept"));
    QCOMPARE(fixed.technician, QStringLiteral("kept"));
    QCOMPARE(preferences.userName, QStringLiteral("kept"));
    QCOMPARE(status.numOfJClients, 99);

    // Asynchronous: the same code with a default document.
    auto trennic = connectedDriver();
    QVERIFY(trennic);
    ErrorCodeString async;
    bool isDefault = false;
    int calls = 0;
    if (type == QLatin1String("configuration"))
        trennic->asyncGetConfiguration(2000, [&](ErrorCodeString r, TrennicConfig d) {
            // The commas join three assignments in one statement; the comparison binds tighter
            // than the assignment, so isDefault gets its result.
            ++calls, async = r, isDefault = d == TrennicConfig();
        });
    else if (type == QLatin1String("fixedConfig"))
        trennic->asyncGetFixedConfig(2000, [&](ErrorCodeString r, TrennicFixedConfig d) {
            ++calls, async = r, isDefault = d == TrennicFixedConfig();
        });
    else if (type == QLatin1String("userPreferences"))
        trennic->asyncGetUserPreferences(2000, [&](ErrorCodeString r, TrennicPreferences d) {
            ++calls, async = r, isDefault = d == TrennicPreferences();
        });
    else
        trennic->asyncGetSystemStatus(2000, [&](ErrorCodeString r, TrennicStatus d) {
            // The status is judged by its 24 JSON keys and one counter instead of by comparison
            // with a default object.
            ++calls, async = r, isDefault = d.toJson().size() == 24 && d.numOfJClients == 0;
        });
    QTRY_COMPARE(calls, 1);
    QCOMPARE(async, missing);
    QVERIFY(isDefault);
}

void TestJsonTrennic::instrumentErrorLeavesDocument_data()
{
    QTest::addColumn<bool>("async");
    QTest::newRow("blocking") << false;
    QTest::newRow("asynchronous") << true;
}

void TestJsonTrennic::instrumentErrorLeavesDocument()
{
    QFETCH(bool, async);
    fake->call(
        [&](FakeTrennic& f) { f.setGetError(QStringLiteral("systemStatus"), 17, QStringLiteral("Busy measuring")); });
    const ErrorCodeString expected(17, QStringLiteral("Busy measuring"));
    if (!async) {
        // Starts out filled with the golden status, so that both a reset to defaults and a partial
        // update would differ from the copy taken below.
        TrennicStatus status(golden(QStringLiteral("systemStatus.json")));
        const TrennicStatus before = status;
        MeterStationSequenceResult results;
        results.sequenceName = QStringLiteral("kept");
        // Gives the second getter an error of its own, which shows that each call returns the
        // error of its own reply.
        fake->call([&](FakeTrennic& f) {
            f.setGetError(QStringLiteral("sequenceResults"), 18, QStringLiteral("No results"));
        });
        ErrorCodeString r1, r2;
        QVERIFY(withDriver([&](JsonTrennic& t) {
            r1 = t.getSystemStatus(&status);
            r2 = t.getSequenceResults(&results);
        }));
        QCOMPARE(r1, expected);
        QCOMPARE(status, before);
        QCOMPARE(r2, ErrorCodeString(18, QStringLiteral("No results")));
        QCOMPARE(results.sequenceName, QStringLiteral("kept"));
    } else {
        auto trennic = connectedDriver();
        QVERIFY(trennic);
        Got<TrennicStatus> got;
        trennic->asyncGetSystemStatus(2000, got.callback());
        QTRY_COMPARE(got.count, 1);
        QCOMPARE(got.result, expected);
        // The fake's golden status is in sequence mode, so idle shows that the callback got a
        // default document and not the stored one.
        QCOMPARE(got.payload.operatingMode, TrennicStatus::idle);
        QCOMPARE(got.payload.numOfJClients, 0);
    }
}

// Goes through the failures by cause: no connection, no reply, a reply without errorCode, and a
// refusal by the instrument. The order matters, because each fault set on the fake stays until the
// next one replaces it.
void TestJsonTrennic::transportFailures()
{
    // Not connected: 502 at once, in both forms.
    JsonTrennic offline(fakeAddress);
    TrennicConfig config;
    config.SOM = QStringLiteral("kept");
    QCOMPARE(offline.getConfiguration(&config), ErrorCodeString(502, QStringLiteral("Not connected to a host")));
    QCOMPARE(config.SOM, QStringLiteral("kept"));
    QCOMPARE(offline.setRelayState(0, 0, 0, false).errorCode, 502);
    Got<TrennicConfig> got;
    offline.asyncGetConfiguration(3000, got.callback());
    // Checked without running the event loop, so the callback was made before the call returned.
    QCOMPARE(got.count, 1);
    QCOMPARE(got.result, ErrorCodeString(502, QStringLiteral("Not connected to a host")));

    // No reply: 307 after the time-out.
    fake->call([&](FakeTrennic& f) { f.setFault(FakeInstrument::Fault::NoReply); });
    auto trennic = connectedDriver();
    QVERIFY(trennic);
    Got<TrennicStatus> status;
    // The 150 ms given here are the limit for this request; the fake stays silent, so the code
    // must be 307 and not a connection error.
    trennic->asyncGetSystemStatus(150, status.callback());
    QTRY_COMPARE(status.count, 1);
    QCOMPARE(status.result, ErrorCodeString(307, QStringLiteral("Request timed out")));
    ErrorCodeString blocking;
    ErrorCodeString blockingSet;
    QVERIFY(withDriver([&](JsonTrennic& t) {
        // Replaces the scale set by withDriver(), which would wait 1000 ms for each of the two
        // calls, with one that gives 150 ms.
        t.setBlockingWaitScale(150.0 / JsonUnit::commandTimeoutMs);
        // No reply means no document, so there is nothing to write to the null target.
        blocking = t.getFixedConfig(nullptr);
        blockingSet = t.startWfgCalibration();
    }));
    QCOMPARE(blocking, ErrorCodeString(307, QStringLiteral("Request timed out")));
    QCOMPARE(blockingSet, ErrorCodeString(307, QStringLiteral("Request timed out")));

    // A reply without "errorCode".
    fake->call([&](FakeTrennic& f) { f.setFault(FakeInstrument::Fault::MissingErrorCode); });
    QVERIFY(withDriver([&](JsonTrennic& t) { blocking = t.setProbeRangeCalibration(0, 0); }));
    QCOMPARE(blocking, ErrorCodeString(305, QStringLiteral("Missing errorCode field")));

    // The instrument's refusal of a command reaches the caller unchanged.
    fake->call([&](FakeTrennic& f) { f.setFault(FakeInstrument::Fault::None); });
    fake->call([&](FakeTrennic& f) {
        f.setHandler(QStringLiteral("elevated"), QStringLiteral("setRelayState"), [](const QJsonObject&) {
            return QJsonObject{{"errorCode", 403}, {"errorString", "Elevated access required"}};
        });
    });
    // The code 403 and its text come from the handler, and the driver adds or changes nothing.
    QVERIFY(withDriver([&](JsonTrennic& t) { blocking = t.setRelayState(1, 1, 1, false); }));
    QCOMPARE(blocking, ErrorCodeString(403, QStringLiteral("Elevated access required")));
}

void TestJsonTrennic::setThenGetRoundTrip()
{
    TrennicPreferences sent(golden(QStringLiteral("userPreferences.json")));
    // The values changed here differ from the documents that init() stored, so reading back an
    // unaltered document would fail the comparison.
    sent.nomSite = QStringLiteral("Application site label");
    sent.stationFilters[2] = StationFilter::StationId;
    TrennicConfig config(golden(QStringLiteral("configuration.json")));
    config.hwRev = QStringLiteral("D");
    TrennicPreferences readBack;
    TrennicConfig configBack;
    ErrorCodeString set, setConfig;
    QVERIFY(withDriver([&](JsonTrennic& t) {
        // The results of the two getters are not kept: a failed read would leave readBack or
        // configBack at its defaults and show up below.
        set = t.setUserPreferences(sent);
        t.getUserPreferences(&readBack);
        setConfig = t.setConfig(config);
        t.getConfiguration(&configBack);
    }));
    QCOMPARE(set, ErrorCodeString());
    QCOMPARE(setConfig, ErrorCodeString());
    QCOMPARE(readBack, sent);
    QCOMPARE(readBack.nomSite, QStringLiteral("Application site label"));
    QCOMPARE(configBack, config);
}

void TestJsonTrennic::probeCalibrations()
{
    // An older revision is read up to the newest.
    fake->call([&](FakeTrennic& f) { f.setProbeCalibration(2, golden(QStringLiteral("probe_1_0_0.json"))); });
    // Number 2 holds a document of an older revision. What the driver returns has revision 1.1.1
    // but still the old model name, and equals what ProbeCalibration::fromJson() makes of the same
    // file.
    ProbeCalibration older;
    ProbeCalibration kept = staleCalibration();
    const ProbeCalibration stale = staleCalibration();
    ErrorCodeString got, bad, set;
    QVERIFY(withDriver([&](JsonTrennic& t) {
        got = t.getProbeCalibration(2, &older);
        // 7 is no valid phase. The call has to return code 4 and leave its target as it was.
        bad = t.getProbeCalibration(7, &kept);
        set = t.setProbeCalibration(1, stale);
    }));
    QCOMPARE(got, ErrorCodeString());
    QCOMPARE(older.rev, Version(1, 1, 1, 'r'));
    QCOMPARE(older.model(), QStringLiteral("OLD-PROBE"));
    QCOMPARE(older, ProbeCalibration::fromJson(golden(QStringLiteral("probe_1_0_0.json"))));
    QCOMPARE(bad, ErrorCodeString(4, QStringLiteral("Invalid phase")));
    QCOMPARE(kept, staleCalibration());

    // The stale checksum is replaced in what is sent, not in the caller's copy.
    QCOMPARE(set, ErrorCodeString());
    QCOMPARE(stale.checksum, quint16(0x1234));
    // What the fake stored under number 1, which set the calibration from init() aside.
    const QJsonObject sent = fake->call([&](FakeTrennic& f) { return f.probeCalibration(1).toObject(); });
    QVERIFY(sent.value("checksum").toInt() != 0x1234);
    ProbeCalibration sealed = stale;
    sealed.seal();
    // The expected checksum comes from sealing a copy of the same content, so the test does not
    // depend on how it is computed.
    QCOMPARE(sent.value("checksum").toInt(), int(sealed.checksum));
    QCOMPARE(sent.value("serial").toString(), QStringLiteral("CHANGED"));

    // A reply without the calibration is a failure, and leaves the target.
    fake->call([&](FakeTrennic& f) {
        // The reply is an empty object apart from what the fake adds. The result names the missing
        // calibration, not the missing errorCode that transportFailures() sees.
        f.setHandler(QStringLiteral("elevated"), QStringLiteral("getProbeCalibration"),
                     [](const QJsonObject&) { return QJsonObject(); });
    });
    QVERIFY(withDriver([&](JsonTrennic& t) { got = t.getProbeCalibration(0, &kept); }));
    QCOMPARE(got, ErrorCodeString(305, QStringLiteral("Missing response field: \"calibration\"")));
    // Two failed reads later the target still equals a newly made stale calibration.
    QCOMPARE(kept, staleCalibration());
}

void TestJsonTrennic::invalidConfigIsStillSent()
{
    TrennicConfig config;
    config.minSynCurrent = 9.0;
    // Makes sure of the premise: if a minimum of 9.0 became valid, the rest would prove nothing.
    QVERIFY(!config.validate().isOk());
    ErrorCodeString result;
    QVERIFY(withDriver([&](JsonTrennic& t) { result = t.setConfig(config); }));
    QCOMPARE(result, ErrorCodeString());
    // The driver does not validate before sending. The values arrive as they are, and accepting or
    // refusing them is left to the instrument and the caller.
    QCOMPARE(
        fake->call([&](FakeTrennic& f) { return f.lastRequestOf("elevated", "setConfig").value("config").toObject(); }),
        config.toJson());
}

// Assigning a connected JsonUnit to a JsonTrennic moves the connection across: the target is
// connected afterwards and the source is not.
void TestJsonTrennic::handOver()
{
    JsonUnit probe(fakeAddress);
    QVERIFY(probe.connectToUnit(2000));
    JsonTrennic trennic(fakeAddress);
    QVERIFY(!trennic.isConnected());

    // Assignment to itself must change nothing and still return the same object.
    JsonTrennic& self = (trennic = trennic);
    QCOMPARE(&self, &trennic);
    QVERIFY(!trennic.isConnected());

    // The address comparison shows that the operator returns its left side, and the assignment
    // itself is the step under test.
    QCOMPARE(&(trennic = probe), &trennic);
    QVERIFY(trennic.isConnected());
    QVERIFY(!probe.isConnected());
    Got<TrennicFixedConfig> fixed;
    trennic.asyncGetFixedConfig(3000, fixed.callback());
    QTRY_COMPARE(fixed.count, 1);
    QCOMPARE(fixed.result, ErrorCodeString());
    QCOMPARE(fixed.payload.deviceSerial, QStringLiteral("72810-22-0042"));
    // Still the connection that probe opened: the request went over it, and the hand-over did not
    // connect anew.
    QCOMPARE(fake->call([&](FakeTrennic& f) { return f.connectionCount(); }), 1);
    // Taking over from the base type leaves the object a JsonTrennic, which also remains usable as
    // a JsonUnit.
    QCOMPARE(QString::fromLatin1(trennic.metaObject()->className()), QStringLiteral("JsonTrennic"));
    QVERIFY(qobject_cast<JsonUnit*>(&trennic));
}

KELM_TEST_GUILESS_MAIN(TestJsonTrennic)
#include "tst_jsontrennic.moc"
