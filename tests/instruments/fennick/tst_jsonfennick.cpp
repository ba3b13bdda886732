/*
 * Runs a JsonFennick client against a fake comparator over a loopback connection and checks both
 * the requests that arrive and the results the caller gets. Each test function and each data row
 * gets a new fake, on a thread of its own, and a new connected client called unit. Blocking calls
 * that need an answer go through onWorker(), which makes a second client on another thread;
 * asynchronous calls use unit and are completed by the event loop that QTRY_COMPARE runs. Requests
 * are compared with golden JSON after their uuid is removed, and the fake is reached through
 * fake->call().
 */
#include "instruments/fennick/JsonFennick.h"
#include "records/Ct.h"
#include "records/Vt.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/ThreadRunner.h"
#include "support/instrument/FakeFennick.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

namespace QTest {
// Lets a failed QCOMPARE print the code and text of both results. It has to stand before the first
// comparison of this type, or that comparison would already have used the general template.
template <>
char* toString(const ErrorCodeString& e)
{
    // QTest releases the returned text with delete[], so it must be a fresh copy and not a pointer
    // into the temporary string.
    return qstrdup(qPrintable(e.toString()));
}
} // namespace QTest

// Addresses 127.35.1.* belong to this program.
namespace {

// Counts up the last octet, so no two tests of a run share an address. init() calls this once per
// function or data row, which makes 20 calls in a full run. notConnected() uses 250 for itself, so
// the counter has to stay below that.
QString nextAddress()
{
    static int last = 0;
    return LoopbackClaim::claim(QStringLiteral("127.35.1.%1").arg(++last));
}

// Records what an asynchronous call delivers. The callback holds a pointer to this object, so the
// object must stay in place, neither moved nor destroyed, until the callback has run or can no
// longer come.
template <typename T>
struct Got
{
    // Tells "not called yet" from "called with a default result", which the other two members
    // alone could not show.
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

// The counterpart for commands that answer with a result and no document; the same lifetime rule
// applies.
struct GotResult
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

// Works on its own copy. compareKeys() demands equal key lists, so the golden requests must not
// contain a uuid either.
QJsonObject withoutUuid(QJsonObject request)
{
    request.remove(QStringLiteral("uuid"));
    return request;
}

// Key-by-key comparison, so a failure names the key.
void compareKeys(const QJsonObject& actual, const QJsonObject& expected)
{
    // A failure here or below leaves only this function: the test is marked as failed, but the
    // caller carries on. keys() is sorted, so the order in which a request was put together does
    // not matter.
    QCOMPARE(actual.keys(), expected.keys());
    for (const QString& key : expected.keys()) {
        // The message wraps each value in an array because a QJsonDocument can hold an object or
        // an array but not a bare value.
        if (actual.value(key) != expected.value(key))
            QFAIL(qPrintable(QStringLiteral("key \"%1\": %2 instead of %3")
                                 .arg(key,
                                      QString::fromUtf8(QJsonDocument(QJsonArray{actual.value(key)})
                                                            .toJson(QJsonDocument::Compact)),
                                      QString::fromUtf8(QJsonDocument(QJsonArray{expected.value(key)})
                                                            .toJson(QJsonDocument::Compact)))));
    }
}

} // namespace

// The slots need a running fake and a connected client, which init() provides and cleanup() takes
// down again, so a handler, fault or delay set in one test does not reach the next.
class TestJsonFennick : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void className();
    void runRequests();
    void documentReads_data();
    void documentReads();
    void setUserPreferences();
    void setConfigNeedsElevation();
    void tutInfo();
    void holdAndMeasureCycle();
    void missingDocument_data();
    void missingDocument();
    void documentNotAnObject();
    void instrumentErrorPassesUnchanged();
    void notConnected();
    void timeOut();
    void handOver();
    void selfAssignment();

private:
    // Blocking forms wait without an event loop: they run on a client of a
    // worker thread while this thread's loop serves the fake. `body` must
    // not use QTest macros.
    void onWorker(const std::function<void(JsonFennick&)>& body)
    {
        const QString address = fakeAddress;
        bool connected = false;
        // run() gets 20 seconds, well above the 2 seconds allowed for connecting and for each
        // blocking call, so a body with a few calls meets its own time-outs first.
        QVERIFY(ThreadRunner::run(
            [&]() {
                // Built inside the lambda so that the client belongs to the worker thread, as a
                // QObject must for its socket to be used there.
                JsonFennick client(address);
                client.setBlockingTimeout(2000);
                connected = client.connectToUnit(2000);
                // Without a connection the body is skipped. The flag carries that out of the
                // worker, and the check after run() reports it on the test thread.
                if (connected)
                    body(client);
            },
            20000));
        QVERIFY(connected);
    }

    // An unknown group or name gives an empty object, so a misspelt name fails in compareKeys() on
    // the key list and cannot pass unnoticed.
    QJsonObject golden(const QString& group, const QString& name) const
    {
        return goldenRequests.value(group).toObject().value(name).toObject();
    }

    // Reads the state of the fake through unit, which shows the effect of commands that a worker's
    // client sent.
    FennickStatus readStatus()
    {
        Got<FennickStatus> got;
        unit->asyncGetSystemStatus(2000, got.callback());
        // The QTest macros contain a plain return, which does not compile in a function that
        // returns a value, hence the lambdas. After a failure the function still goes on and
        // returns whatever payload it has.
        [&]() { QTRY_COMPARE(got.count, 1); }();
        [&]() { QCOMPARE(got.result, ErrorCodeString()); }();
        return got.payload;
    }

    // Loaded once in initTestCase() and only read after that, grouped by command and then by name.
    QJsonObject goldenRequests;
    // Answers from a thread of its own.
    std::unique_ptr<FakeOnThread<FakeFennick>> fake;
    // Kept so that onWorker() and handOver() can connect further clients to the same fake.
    QString fakeAddress;
    // Declared after the fake, so it is also destroyed before it if cleanup() has not done so
    // already.
    std::unique_ptr<JsonFennick> unit;
};

void TestJsonFennick::initTestCase()
{
    // Has to come before the first fake is made, which init() does right after this function.
    FakeInstrument::installTestSuffix();
    QFile file(QFINDTESTDATA("golden/requests.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    goldenRequests = QJsonDocument::fromJson(file.readAll()).object();
    // A file that does not parse gives an empty object. Stopping here is clearer than a mismatch
    // in each later comparison.
    QVERIFY(!goldenRequests.isEmpty());
}

// QtTest runs this before each test function and before each data row, so the four rows of
// documentReads() get four separate fakes.
void TestJsonFennick::init()
{
    const QString address = nextAddress();
    fakeAddress = address;
    fake = std::make_unique<FakeOnThread<FakeFennick>>(address);
    // The fake must be started before the client connects. call() runs the lambda against the fake
    // and hands back its result, so a failed start ends the test here.
    QVERIFY(fake->call([&](FakeFennick& f) { return f.start(); }));
    unit = std::make_unique<JsonFennick>(address);
    QVERIFY(unit->connectToUnit(2000));
    // Applies to the blocking calls made directly on unit; the clients of onWorker() set their
    // own.
    unit->setBlockingTimeout(2000);
}

// The client goes first, so it does not see its peer vanish while it is still connected.
void TestJsonFennick::cleanup()
{
    unit.reset();
    fake.reset();
}

void TestJsonFennick::className()
{
    // Without a Q_OBJECT of its own the class would report the name of its base here, and the
    // qobject_cast below could not tell the two apart.
    QCOMPARE(unit->metaObject()->className(), "JsonFennick");
    QVERIFY(qobject_cast<JsonFennick*>(static_cast<QObject*>(unit.get())));
    QVERIFY(unit->inherits("JsonUnit"));
    // Uses a new client because init() has already changed the time-out of unit to 2000.
    QCOMPARE(JsonFennick(QStringLiteral("127.0.0.1")).blockingTimeoutValue(), 3000);
}

// Sends each run command from its own worker client and compares what arrives with the golden
// request of the same name.
void TestJsonFennick::runRequests()
{
    const QVector<QPair<QString, std::function<ErrorCodeString(JsonFennick&)>>> runs = {
        {"runNormalMode", &JsonFennick::runNormalMode},
        {"run1ARefMode", &JsonFennick::run1ARefMode},
        {"runDemagMode", &JsonFennick::runDemagMode},
        {"runRatioMisMatchMode", &JsonFennick::runRatioMisMatchMode},
        {"runHoldAndMeasure", &JsonFennick::runHoldAndMeasure},
        {"runStopHoldAndMeasure", &JsonFennick::runStopHoldAndMeasure}};
    // Catches a golden request that has no entry in the table; the loop alone would not notice it.
    QCOMPARE(goldenRequests.value("run").toObject().size(), runs.size());
    for (const auto& run : runs) {
        // A default ErrorCodeString means success, so the result starts at -1. If the body never
        // ran, the comparison fails.
        ErrorCodeString result(-1, "not run");
        onWorker([&](JsonFennick& client) { result = run.second(client); });
        QCOMPARE(result, ErrorCodeString());
        compareKeys(withoutUuid(fake->call([&](FakeFennick& f) { return f.lastRequest(); })), golden("run", run.first));
    }

    // The fake follows the modes.
    FennickStatus status;
    ErrorCodeString demag, read;
    // Both calls use one connection, so the status is requested after the mode change has been
    // answered.
    onWorker([&](JsonFennick& client) {
        demag = client.runDemagMode();
        read = client.getSystemStatus(status);
    });
    QCOMPARE(demag, ErrorCodeString());
    QCOMPARE(read, ErrorCodeString());
    QCOMPARE(status.operatingMode, FNK_OPERATING_MODE::demag);
}

// The row name serves as the golden request's name and picks the document class in
// documentReads().
void TestJsonFennick::documentReads_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("configuration") << "configuration";
    QTest::newRow("fixedConfig") << "fixedConfig";
    QTest::newRow("userPreferences") << "userPreferences";
    QTest::newRow("systemStatus") << "systemStatus";
}

void TestJsonFennick::documentReads()
{
    QFETCH(QString, type);

    // Blocking and asynchronous forms send the same request and give the
    // same document, the one the comparator's JSON makes.
    auto check = [&](auto blocking, auto async, auto expected) {
        using Doc = decltype(expected);
        // Starts as a default document. The last check of this lambda makes sure the expected one
        // differs from that, so an output that was never filled cannot pass.
        Doc out;
        ErrorCodeString result(-1, "not run");
        // The worker writes to out and result. Reading them afterwards is fine because onWorker()
        // comes back only when the thread's work is over.
        onWorker([&](JsonFennick& client) { result = blocking(client, out); });
        QCOMPARE(result, ErrorCodeString());
        compareKeys(withoutUuid(fake->call([&](FakeFennick& f) { return f.lastRequest(); })), golden("get", type));
        Got<Doc> got;
        async(got.callback());
        // Runs the event loop until the callback arrives; a plain QCOMPARE would look before the
        // reply could be handled.
        QTRY_COMPARE(got.count, 1);
        QCOMPARE(got.result, ErrorCodeString());
        compareKeys(withoutUuid(fake->call([&](FakeFennick& f) { return f.lastRequest(); })), golden("get", type));
        QCOMPARE(out, expected);
        QCOMPARE(got.payload, expected);
        QVERIFY(!(expected == Doc()));
    };

    // Each branch pairs the blocking and asynchronous form of one document with the fake's default
    // for it. A further document needs a row, a branch and a golden request.
    if (type == "configuration") {
        check([](JsonFennick& c, FennickConfig& d) { return c.getConfiguration(d); },
              [this](FennickConfigLambda cb) { unit->asyncGetConfiguration(2000, cb); },
              FennickConfig(FakeFennick::defaultConfiguration()));
    } else if (type == "fixedConfig") {
        check([](JsonFennick& c, FennickFixedConfig& d) { return c.getFixedConfig(d); },
              [this](FennickFixedConfigLambda cb) { unit->asyncGetFixedConfig(2000, cb); },
              FennickFixedConfig(FakeFennick::defaultFixedConfig()));
    } else if (type == "userPreferences") {
        check([](JsonFennick& c, FennickPreferences& d) { return c.getUserPreferences(d); },
              [this](FennickPreferencesLambda cb) { unit->asyncGetUserPreferences(2000, cb); },
              FennickPreferences(FakeFennick::defaultUserPreferences()));
    } else {
        // The dates come from the comparator, so the documents compare equal.
        const FennickStatus expected(FakeFennick::defaultSystemStatus());
        check([](JsonFennick& c, FennickStatus& d) { return c.getSystemStatus(d); },
              [this](FennickStatusLambda cb) { unit->asyncGetSystemStatus(2000, cb); }, expected);
        // The expected status is itself made by the reader under test, so a field lost on both
        // sides would still compare equal. These fixed values guard against that.
        QCOMPARE(expected.temperatures.som, 45.0);
        // 1 shifted by 40 is 1099511627776, beyond 32 bits. The cast comes first because an int
        // cannot be shifted that far.
        QCOMPARE(expected.activeCompStatus.tickCnt, quint64(1) << 40);
        QCOMPARE(expected.ethernet, NetworkInfo(10, 1, 2, 3, true));
        QCOMPARE(expected.boolReplyButtons[1], QStringLiteral("No"));
    }
}

// The four members set here must agree with the golden request, so a change on one side needs the
// same change on the other.
void TestJsonFennick::setUserPreferences()
{
    FennickPreferences preferences;
    preferences.avrType = FennickPreferences::percentRatio;
    preferences.mType = FennickPreferences::minutes;
    preferences.useTightTolerance = true;
    preferences.holdAndMeasureSeconds = 4;
    ErrorCodeString result(-1, "not run");
    onWorker([&](JsonFennick& client) { result = client.setUserPreferences(preferences); });
    QCOMPARE(result, ErrorCodeString());
    compareKeys(withoutUuid(fake->call([&](FakeFennick& f) { return f.lastRequest(); })),
                golden("set", "userPreferences"));

    // Reading back over another connection shows that the preferences were stored by the fake and
    // not merely accepted.
    Got<FennickPreferences> back;
    unit->asyncGetUserPreferences(2000, back.callback());
    QTRY_COMPARE(back.count, 1);
    QCOMPARE(back.payload, preferences);
}

// Sends the same configuration twice, first without elevated access and then with it. Both
// requests must equal the same golden text, since access does not change what is sent.
void TestJsonFennick::setConfigNeedsElevation()
{
    FennickConfig config;
    config.mainBoardSN = SerialNumber::fromString("10001-22-0003");
    config.frontEndSN[5] = SerialNumber::fromString("20001-21-0006");
    config.relayBoardPN = PartNumber::fromString("100-2000-3001-0000");
    config.frontEndPN[0] = PartNumber::fromString("300-1000-2000-0001");
    config.isB01Fixed = true;
    config.hwRev = "C";

    // The command does not ask for elevated access itself.
    ErrorCodeString plain, elevation, elevated;
    onWorker([&](JsonFennick& client) { plain = client.setConfig(config); });
    QCOMPARE(plain, ErrorCodeString(403, "Access denied"));
    compareKeys(withoutUuid(fake->call([&](FakeFennick& f) { return f.lastRequest(); })),
                golden("elevated", "setConfig"));
    // The refusal must leave the stored configuration alone; the error code by itself would not
    // prove that.
    QCOMPARE(fake->call([&](FakeFennick& f) { return f.configWrites(); }), 0);

    // Elevation and write share one body because each onWorker() call makes a new client and drops
    // it at the end.
    onWorker([&](JsonFennick& client) {
        elevation = client.requestElevatedAccess();
        elevated = client.setConfig(config);
    });
    QCOMPARE(elevation, ErrorCodeString());
    QCOMPARE(elevated, ErrorCodeString());
    compareKeys(withoutUuid(fake->call([&](FakeFennick& f) { return f.lastRequest(); })),
                golden("elevated", "setConfig"));
    // One write in total: the refused attempt above is not counted.
    QCOMPARE(fake->call([&](FakeFennick& f) { return f.configWrites(); }), 1);
    Got<FennickConfig> back;
    unit->asyncGetConfiguration(2000, back.callback());
    QTRY_COMPARE(back.count, 1);
    QCOMPARE(back.payload, config);
}

void TestJsonFennick::tutInfo()
{
    Ct ct;
    // 7000000001 does not fit into 32 bits, so a shortened key would show in the request and in
    // the status read back.
    ct.recordKey = 7000000001;
    ct.ctSerial = QStringLiteral("CT-1001");
    GotResult ctResult;
    unit->asyncSetTutInfoCt(ct, 2, 2000, ctResult.callback());
    QTRY_COMPARE(ctResult.count, 1);
    QCOMPARE(ctResult.result, ErrorCodeString());
    // The golden request fixes everything but the transformer, whose JSON is put in here from the
    // object that was sent. Its ratio index has to match the 2 passed above.
    QJsonObject expected = golden("set", "TutInfoCt");
    expected.insert("ct", ct.toJson());
    compareKeys(withoutUuid(fake->call([&](FakeFennick& f) { return f.lastRequest(); })), expected);

    FennickStatus status = readStatus();
    QCOMPARE(status.ctInfo, ct);
    QCOMPARE(status.ratioIndex, 2);

    Vt vt;
    vt.recordKey = 7000000002;
    vt.vtSerial = QStringLiteral("VT-77");
    GotResult vtResult;
    unit->asyncSetTutInfoVt(vt, -1, 2000, vtResult.callback());
    QTRY_COMPARE(vtResult.count, 1);
    QCOMPARE(vtResult.result, ErrorCodeString());
    expected = golden("set", "TutInfoVt");
    expected.insert("vt", vt.toJson());
    compareKeys(withoutUuid(fake->call([&](FakeFennick& f) { return f.lastRequest(); })), expected);
    status = readStatus();
    QCOMPARE(status.vtInfo, vt);
    // The Ct call left the index at 2, so -1 shows that the Vt call replaced it and that a
    // negative index is passed on.
    QCOMPARE(status.ratioIndex, -1);

    // The comparator's refusal reaches the callback unchanged.
    fake->call([&](FakeFennick& f) {
        // The handler is registered for TutInfo, while the golden names tell the Ct and Vt
        // requests apart. It ignores its argument, so the refusal comes from this reply and not
        // from the index 9.
        f.setHandler("set", "TutInfo", [](const QJsonObject&) {
            return QJsonObject{{"errorCode", 21}, {"errorString", "Ratio index out of range"}};
        });
    });
    GotResult refused;
    unit->asyncSetTutInfoCt(ct, 9, 2000, refused.callback());
    QTRY_COMPARE(refused.count, 1);
    QCOMPARE(refused.result, ErrorCodeString(21, "Ratio index out of range"));
}

// Follows one full cycle: hamSettling after the start, hamHolding after two steps, hamIdle after
// the stop. The mode lives in the fake, so it outlasts the worker client that sent the start
// command.
void TestJsonFennick::holdAndMeasureCycle()
{
    ErrorCodeString start, stop;
    onWorker([&](JsonFennick& client) { start = client.runHoldAndMeasure(); });
    QCOMPARE(start, ErrorCodeString());
    QCOMPARE(readStatus().holdAndMeasureMode, FNK_HAM_MODE::hamSettling);
    // The test moves the fake on by hand, so the states do not depend on timing.
    fake->call([&](FakeFennick& f) { return f.step(); });
    fake->call([&](FakeFennick& f) { return f.step(); });
    const FennickStatus holding = readStatus();
    QCOMPARE(holding.holdAndMeasureMode, FNK_HAM_MODE::hamHolding);
    // Two steps were made, so both the live and the summary record carry id 2.
    QCOMPARE(holding.ombrelSummaryAvg.measurementId, qint64(2));
    QCOMPARE(holding.ombrelLive.measurementId, qint64(2));
    QVERIFY(!holding.ombrelSummaryAvg.isVt);
    onWorker([&](JsonFennick& client) { stop = client.runStopHoldAndMeasure(); });
    QCOMPARE(stop, ErrorCodeString());
    QCOMPARE(readStatus().holdAndMeasureMode, FNK_HAM_MODE::hamIdle);
}

void TestJsonFennick::missingDocument_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("configuration") << "configuration";
    QTest::newRow("fixedConfig") << "fixedConfig";
    QTest::newRow("userPreferences") << "userPreferences";
    QTest::newRow("systemStatus") << "systemStatus";
}

// The reply lacks the expected field, which both forms report as 305. They differ in the document:
// the blocking form leaves the caller's object as it was, and the asynchronous form hands over a
// default one.
void TestJsonFennick::missingDocument()
{
    QFETCH(QString, type);
    fake->call([&](FakeFennick& f) {
        f.setHandler("get", type, [](const QJsonObject&) { return QJsonObject{{"other", 1}}; });
    });
    const ErrorCodeString missing(305, QStringLiteral("Missing response field: \"%1\"").arg(type));

    // Blocking: the same 305 as the asynchronous form, the output untouched.
    FennickConfig config(FakeFennick::defaultConfiguration());
    // The outputs start from the fake's defaults and not from empty documents. Otherwise an output
    // reset to its default would look the same as one left untouched.
    FennickFixedConfig fixed(FakeFennick::defaultFixedConfig());
    FennickPreferences preferences(FakeFennick::defaultUserPreferences());
    FennickStatus status(FakeFennick::defaultSystemStatus());
    const FennickConfig config0 = config;
    const FennickFixedConfig fixed0 = fixed;
    const FennickPreferences preferences0 = preferences;
    const FennickStatus status0 = status;
    ErrorCodeString blocking(-1, "not run");

    Got<FennickConfig> gotConfig;
    Got<FennickFixedConfig> gotFixed;
    Got<FennickPreferences> gotPreferences;
    Got<FennickStatus> gotStatus;
    if (type == "configuration") {
        onWorker([&](JsonFennick& client) { blocking = client.getConfiguration(config); });
        QCOMPARE(blocking, missing);
        QCOMPARE(config, config0);
        unit->asyncGetConfiguration(2000, gotConfig.callback());
        QTRY_COMPARE(gotConfig.count, 1);
        QCOMPARE(gotConfig.result, missing);
        QCOMPARE(gotConfig.payload, FennickConfig());
        // States the default revision outright, so the check does not rest solely on comparing one
        // default with another.
        QCOMPARE(gotConfig.payload.rev, Version(2, 0, 0, 'r'));
    } else if (type == "fixedConfig") {
        onWorker([&](JsonFennick& client) { blocking = client.getFixedConfig(fixed); });
        QCOMPARE(blocking, missing);
        QCOMPARE(fixed, fixed0);
        unit->asyncGetFixedConfig(2000, gotFixed.callback());
        QTRY_COMPARE(gotFixed.count, 1);
        QCOMPARE(gotFixed.result, missing);
        QCOMPARE(gotFixed.payload, FennickFixedConfig());
    } else if (type == "userPreferences") {
        onWorker([&](JsonFennick& client) { blocking = client.getUserPreferences(preferences); });
        QCOMPARE(blocking, missing);
        QCOMPARE(preferences, preferences0);
        unit->asyncGetUserPreferences(2000, gotPreferences.callback());
        QTRY_COMPARE(gotPreferences.count, 1);
        QCOMPARE(gotPreferences.result, missing);
        QCOMPARE(gotPreferences.payload, FennickPreferences());
    } else {
        onWorker([&](JsonFennick& client) { blocking = client.getSystemStatus(status); });
        QCOMPARE(blocking, missing);
        QCOMPARE(status, status0);
        unit->asyncGetSystemStatus(2000, gotStatus.callback());
        QTRY_COMPARE(gotStatus.count, 1);
        QCOMPARE(gotStatus.result, missing);
        // A default status takes the current time for its dates, so two built at different moments
        // need not be equal. Single members are compared instead.
        QCOMPARE(gotStatus.payload.ratioIndex, -1);
        QCOMPARE(gotStatus.payload.ombrelLive, FennickOmbrel());
    }
}

// A field that is present but of the wrong type is no error: only a missing one gives 305. The
// text here turns into a default configuration and the call succeeds.
void TestJsonFennick::documentNotAnObject()
{
    // Both forms build the document from the value itself: the default
    // configuration, not the older form an empty object would select.
    fake->call([&](FakeFennick& f) {
        f.setHandler("get", "configuration", [](const QJsonObject&) {
            return QJsonObject{{"configuration", "rev 2.0.0r"}};
        });
    });
    FennickConfig blockingConfig;
    // Marks the output so that the comparison below can pass only if the call really overwrote it.
    blockingConfig.hwRev = "replaced";
    ErrorCodeString blocking(-1, "not run");
    onWorker([&](JsonFennick& client) { blocking = client.getConfiguration(blockingConfig); });
    QCOMPARE(blocking, ErrorCodeString());
    QCOMPARE(blockingConfig, FennickConfig());
    QVERIFY(blockingConfig.oldDeviceModel.isEmpty());

    Got<FennickConfig> got;
    unit->asyncGetConfiguration(2000, got.callback());
    QTRY_COMPARE(got.count, 1);
    QCOMPARE(got.result, ErrorCodeString());
    QCOMPARE(got.payload, blockingConfig);
}

// The reply holds an error and a complete document together. The error wins: its code and text
// arrive as sent, and the document is not used.
void TestJsonFennick::instrumentErrorPassesUnchanged()
{
    fake->call([&](FakeFennick& f) {
        f.setHandler("get", "configuration", [](const QJsonObject&) {
            return QJsonObject{
                {"errorCode", 17}, {"errorString", "Busy"}, {"configuration", FakeFennick::defaultConfiguration()}};
        });
    });
    FennickConfig config;
    // The mark has to survive, which shows that the blocking form does not touch its output on an
    // error.
    config.hwRev = "kept";
    ErrorCodeString blocking, demag;
    onWorker([&](JsonFennick& client) { blocking = client.getConfiguration(config); });
    QCOMPARE(blocking, ErrorCodeString(17, "Busy"));
    QCOMPARE(config.hwRev, QStringLiteral("kept"));

    Got<FennickConfig> got;
    unit->asyncGetConfiguration(2000, got.callback());
    QTRY_COMPARE(got.count, 1);
    QCOMPARE(got.result, ErrorCodeString(17, "Busy"));
    QCOMPARE(got.payload, FennickConfig());

    // A command without a document passes the comparator's error on in the same way.
    fake->call([&](FakeFennick& f) {
        f.setHandler("run", "demagMode", [](const QJsonObject&) {
            return QJsonObject{{"errorCode", 9}, {"errorString", "Ramp down first"}};
        });
    });
    onWorker([&](JsonFennick& client) { demag = client.runDemagMode(); });
    QCOMPARE(demag, ErrorCodeString(9, "Ramp down first"));
}

// Without a connection each call ends at once with 502. The callback runs inside the asynchronous
// call itself, so whatever it uses must be ready before the call is made.
void TestJsonFennick::notConnected()
{
    JsonFennick idle(QStringLiteral("127.35.1.250"));
    const ErrorCodeString notConnected(502, QStringLiteral("Not connected to a host"));

    Got<FennickConfig> config;
    idle.asyncGetConfiguration(2000, config.callback());
    QCOMPARE(config.count, 1); // before the call returned
    QCOMPARE(config.result, notConnected);
    QCOMPARE(config.payload, FennickConfig());

    Got<FennickStatus> status;
    idle.asyncGetSystemStatus(2000, status.callback());
    QCOMPARE(status.count, 1);
    QCOMPARE(status.result, notConnected);

    Got<FennickFixedConfig> old;
    idle.asyncGetConfigOldForFixedConfig(2000, old.callback());
    QCOMPARE(old.count, 1);
    QCOMPARE(old.result, notConnected);
    QCOMPARE(old.payload, FennickFixedConfig());

    GotResult tut;
    idle.asyncSetTutInfoCt(Ct(), 0, 2000, tut.callback());
    QCOMPARE(tut.count, 1);
    QCOMPARE(tut.result, notConnected);

    FennickPreferences preferences;
    // These blocking calls need no worker, as they return without waiting for a reply.
    QCOMPARE(idle.runNormalMode(), notConnected);
    QCOMPARE(idle.getUserPreferences(preferences), notConnected);
    QCOMPARE(idle.setUserPreferences(preferences), notConnected);
}

void TestJsonFennick::timeOut()
{
    // The fake takes requests but does not answer, so blocking calls can be made on this thread:
    // there is no reply to serve.
    fake->call([&](FakeFennick& f) { f.setFault(FakeInstrument::Fault::NoReply); });
    const ErrorCodeString timedOut(307, QStringLiteral("Request timed out"));

    // Shortened from 2000 so that the two blocking calls cost about 100 ms each.
    unit->setBlockingTimeout(100);
    FennickFixedConfig fixed;
    fixed.buildDate = "kept";
    QCOMPARE(unit->getFixedConfig(fixed), timedOut);
    QCOMPARE(fixed.buildDate, QStringLiteral("kept"));
    QCOMPARE(unit->runHoldAndMeasure(), timedOut);

    Got<FennickPreferences> got;
    unit->asyncGetUserPreferences(50, got.callback());
    // Unlike the 502 case, a time-out is delivered later from the event loop, so nothing may have
    // arrived yet.
    QCOMPARE(got.count, 0);
    QTRY_COMPARE(got.count, 1);
    QCOMPARE(got.result, timedOut);
    QCOMPARE(got.payload, FennickPreferences());
}

// Assigning from a JsonUnit takes over its connection and its open requests, callbacks included.
void TestJsonFennick::handOver()
{
    // A probe's connection with a request in flight moves to the client.
    JsonFennick client(fakeAddress);
    auto* probe = new JsonUnit(fakeAddress);
    QVERIFY(probe->connectToUnit(2000));
    // The reply is held back for 100 ms so that the request is still open when the assignment
    // happens.
    fake->call([&](FakeFennick& f) { f.setReplyDelay(100); });
    Got<FennickStatus> got;
    probe->asyncSendRecieveGetData<FennickStatus>(
        QJsonObject{{"command", "get"}, {"type", "systemStatus"}}, "systemStatus", 2000,
        got.callback());
    QCOMPARE(&(client = *probe), &client);
    // Deletion waits for the event loop, so the probe can be gone before the reply is handled. The
    // callback must therefore depend on the client alone.
    probe->deleteLater();
    QVERIFY(client.isConnected());
    // The open request must have moved along with the socket; otherwise the reply would find
    // nobody waiting for it.
    QCOMPARE(client.pendingRequestCount(), 1);
    QTRY_COMPARE(got.count, 1);
    QCOMPARE(got.result, ErrorCodeString());
    QCOMPARE(got.payload, FennickStatus(FakeFennick::defaultSystemStatus()));

    // With the delay gone, an ordinary request shows that the client remains usable after the
    // takeover.
    fake->call([&](FakeFennick& f) { f.setReplyDelay(0); });
    Got<FennickConfig> config;
    client.asyncGetConfiguration(2000, config.callback());
    QTRY_COMPARE(config.count, 1);
    QCOMPARE(config.payload, FennickConfig(FakeFennick::defaultConfiguration()));
}

// Assigning a client to itself must change nothing. An assignment that first cleared its target
// would lose the connection and the waiting callback.
void TestJsonFennick::selfAssignment()
{
    fake->call([&](FakeFennick& f) { f.setReplyDelay(100); });
    Got<FennickConfig> got;
    unit->asyncGetConfiguration(2000, got.callback());
    // The base reference selects the same assignment from a JsonUnit that handOver() uses.
    JsonUnit& self = *unit;
    QCOMPARE(&(*unit = self), unit.get());
    QVERIFY(unit->isConnected());
    // The 100 ms delay keeps the request open up to this point, so a count of 1 means it survived
    // the assignment.
    QCOMPARE(unit->pendingRequestCount(), 1);
    QTRY_COMPARE(got.count, 1);
    QCOMPARE(got.result, ErrorCodeString());
}

KELM_TEST_GUILESS_MAIN(TestJsonFennick)
#include "tst_jsonfennick.moc"
