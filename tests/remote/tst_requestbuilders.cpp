/*
 * Checks the JSON that JsonMaster sends for its operations, and the results it hands back, by
 * connecting it to a fake instrument on a loopback address. A row tag in requestShapes_data is
 * also a key of operations(), so one name links the expected request to the call that makes it.
 * Documents feeds both sides: the call takes its objects, and the "@name" texts in the expected
 * request are replaced by the JSON of those same objects. The remaining tests set handlers and
 * faults on the fake to cover error replies, callbacks, timeouts and a call from a second thread.
 */
#include "remote/core/JsonMaster.h"
#include "remote/documents/Configuration.h"
#include "remote/documents/MetAcquireStruct.h"
#include "remote/documents/MetCalibration.h"
#include "remote/documents/Preferences.h"
#include "remote/records/Sequence.h"
#include "remote/records/Site.h"
#include "remote/records/WaveformSetup.h"
#include "support/LoopbackClaim.h"
#include "support/TestMain.h"
#include "support/instrument/FakeInstrumentOnThread.h"

#include <QJsonDocument>
#include <QThread>

#include <functional>
#include <memory>

using namespace kelmremote;

// Addresses 127.77.1.* belong to this program.
namespace {

QString nextAddress()
{
    static int last = 0;
    return LoopbackClaim::claim(QStringLiteral("127.77.1.%1").arg(++last));
}

struct Rig
{
    // An empty answer is enough for requestShapes, which expects errorCode 0 although this handler
    // sets none.
    Rig()
        : fake(nextAddress())
    {
        fake.setDefaultHandler([](const QJsonObject&) { return QJsonObject(); });
    }
    // The fake has to be started before the client connects; && keeps that order and skips the
    // connection when the start fails.
    bool start() { return fake.start() && client.connectToUnit(fake.address()); }
    // The last request without its "uuid".
    QJsonObject sent() const
    {
        // Works on a copy. The expected requests hold no "uuid", so leaving it in would make the
        // exact comparison fail.
        QJsonObject request = fake.lastRequest();
        request.remove(QStringLiteral("uuid"));
        return request;
    }

    // Answers from a thread of its own.
    FakeInstrumentOnThread fake;
    // Declared after the fake, so it is destroyed first, while its peer still exists.
    JsonMaster client;
};

// The documents the operations carry, each with something set.
struct Documents
{
    Documents()
    {
        // Values set here make a sent document differ from a default one. The preferences and the
        // configuration stay as default-constructed.
        sequence.sequenceName = QStringLiteral("S1");
        sequence.setups = {GenTestSetup(MeterAccuracyTest)};
        cdefs.VA = 120.0;
        site.siteName = QStringLiteral("Yard");
        acquire.runTime = 9;
        calibration.model = QStringLiteral("T3");
    }
    // Turns the name behind an "@" into that document's JSON.
    QJsonValue json(const QString& name) const
    {
        if (name == QLatin1String("sequence"))
            return sequence.toJson();
        if (name == QLatin1String("cdefs"))
            return cdefs.toJson();
        if (name == QLatin1String("site"))
            return site.toJson();
        if (name == QLatin1String("userPrefs"))
            return preferences.toJson();
        if (name == QLatin1String("config"))
            return configuration.toJson();
        if (name == QLatin1String("acquire"))
            return acquire.toJson();
        // Reached for "calibration" and for any name not tested above, so a new document needs a
        // branch of its own.
        return calibration.toJson();
    }

    Sequence sequence;
    WaveformSetup cdefs;
    Site site;
    Preferences preferences;
    Configuration configuration;
    MetAcquireStruct acquire;
    MetCalibration calibration;
};

using Operation = std::function<ErrorCodeString(JsonMaster&, const Documents&, jLambda)>;

// Maps a row tag to a call with fixed arguments. The same arguments appear in the matching row of
// requestShapes_data, so the two change together.
const QHash<QString, Operation>& operations()
{
    using D = const Documents&;
    using M = JsonMaster&;
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // Keys must be unique: a repeated one would leave a single entry and lower the size that
    // everyOperationHasAShape checks.
    static const QHash<QString, Operation> table = {
        {"startSequence", [](M c, D d, jLambda r) { return c.startSequence(d.sequence, r); }},
        {"runPulseAlignMode", [](M c, D d, jLambda r) { return c.runPulseAlignMode(d.cdefs, r); }},
        {"skipCurrentTest", [](M c, D, jLambda r) { return c.skipCurrentTest(r); }},
        {"gotoIdleMode", [](M c, D, jLambda r) { return c.gotoIdleMode(r); }},
        {"setSite", [](M c, D d, jLambda r) { return c.setSite(d.site, r); }},
        {"beep", [](M c, D, jLambda r) { return c.beep(200, 3, r); }},
        {"beep largest", [](M c, D, jLambda r) { return c.beep(255, 255, r); }},
        {"setUserName", [](M c, D, jLambda r) { return c.setUserName(QStringLiteral("O Brien"), r); }},
        {"setTime",
         [](M c, D, jLambda r) {
             // The 890 milliseconds are there to be dropped: the expected text ends at "05:06:07".
             // The zone travels in its own field, and the clock time is not converted.
             return c.setTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 890)), QStringLiteral("Europe/Vienna"), r);
         }},
        {"setUserPreferences", [](M c, D d, jLambda r) { return c.setUserPreferences(d.preferences, r); }},
        {"continueReply", [](M c, D, jLambda r) { return c.continueReply(r); }},
        {"infoAck", [](M c, D, jLambda r) { return c.infoAck(r); }},
        {"errorAck", [](M c, D, jLambda r) { return c.errorAck(r); }},
        {"boolReply", [](M c, D, jLambda r) { return c.boolReply(true, r); }},
        {"intReply", [](M c, D, jLambda r) { return c.intReply(-7, r); }},
        {"doubleReply", [](M c, D, jLambda r) { return c.doubleReply(2.5, r); }},
        {"stringReply", [](M c, D, jLambda r) { return c.stringReply(QStringLiteral("yes"), r); }},
        {"startWfgCalibration", [](M c, D, jLambda r) { return c.startWfgCalibration(r); }},
        {"setConfig", [](M c, D d, jLambda r) { return c.setConfig(d.configuration, r); }},
        {"setAndStartAcquire", [](M c, D d, jLambda r) { return c.setAndStartAcquire(d.acquire, r); }},
        {"getStatus", [](M c, D, jLambda r) { return c.getStatus(r); }},
        {"setCalibration", [](M c, D d, jLambda r) { return c.setCalibration(d.calibration, r); }},
        {"getCalibration", [](M c, D, jLambda r) { return c.getCalibration(r); }},
        {"getTdPowerInst", [](M c, D, jLambda r) { return c.getTdPowerInst(2, 7, r); }},
        {"getFdPowerInst", [](M c, D, jLambda r) { return c.getFdPowerInst(1, 0, r); }},
        {"getTdPowerSummary", [](M c, D, jLambda r) { return c.getTdPowerSummary(3, r); }},
        {"getFdPowerSummary", [](M c, D, jLambda r) { return c.getFdPowerSummary(0, r); }},
        {"getRawData", [](M c, D, jLambda r) { return c.getRawData(9, r); }},
        {"getVectorData", [](M c, D, jLambda r) { return c.getVectorData(4, r); }},
        {"getEngData", [](M c, D, jLambda r) { return c.getEngData(5, r); }},
    };
    return table;
}

} // namespace

// Tests that talk to an instrument build their own Rig, so no handler, fault or timeout carries
// over to the next one.
class TestRequestBuilders : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once, before the first test and so before any fake exists.
    void initTestCase() { FakeInstrument::installTestSuffix(); }

    // The request each operation sends; "@name" stands for the JSON object
    // of that document.
    void requestShapes_data()
    {
        // One column is enough, because the operation's name travels as the row tag.
        QTest::addColumn<QString>("request");
        auto row = [](const char* operation, const char* request) { QTest::newRow(operation) << request; };
        row("startSequence", R"({"command": "run", "mode": "sequenceMode", "sequence": "@sequence"})");
        row("runPulseAlignMode", R"({"command": "run", "mode": "pulseAlignMode", "cdefs": "@cdefs"})");
        row("skipCurrentTest", R"({"command": "run", "mode": "skipTest"})");
        row("gotoIdleMode", R"({"command": "run", "mode": "idleMode"})");
        row("setSite", R"({"command": "set", "site": "@site"})");
        row("beep", R"({"command": "run", "mode": "beep", "ms": 200, "repeats": 3})");
        // Uses the same operation as the row before. It needs a tag of its own because the tag
        // selects the entry in operations().
        row("beep largest", R"({"command": "run", "mode": "beep", "ms": 255, "repeats": 255})");
        row("setUserName", R"({"command": "set", "type": "userName", "userName": "O Brien"})");
        // The line break inside the raw string is plain whitespace between two JSON members, so
        // the parser ignores it.
        row("setTime", R"({"command": "set", "type": "time", "time": "2021-03-04 05:06:07",
                           "timezone": "Europe/Vienna"})");
        row("setUserPreferences", R"({"command": "set", "type": "newUserPreferences", "userPrefs": "@userPrefs"})");
        row("continueReply", R"({"command": "waitState", "type": "continue"})");
        row("infoAck", R"({"command": "waitState", "type": "infoAck"})");
        row("errorAck", R"({"command": "waitState", "type": "errorAck"})");
        row("boolReply", R"({"command": "waitState", "type": "boolReply", "response": true})");
        row("intReply", R"({"command": "waitState", "type": "intReply", "response": -7})");
        row("doubleReply", R"({"command": "waitState", "type": "doubleReply", "response": 2.5})");
        // The capital S matters: the comparison is case-sensitive, and the other reply types start
        // in lower case.
        row("stringReply", R"({"command": "waitState", "type": "StringReply", "response": "yes"})");
        row("startWfgCalibration", R"({"command": "elevatedCommand", "type": "startWfgCalibration"})");
        row("setConfig", R"({"command": "elevatedCommand", "type": "setConfig", "config": "@config"})");
        row("setAndStartAcquire",
            R"({"command": "elevatedCommand", "type": "SET_AND_START_ACQUIRE", "acquire": "@acquire"})");
        row("getStatus", R"({"command": "elevatedCommand", "type": "GET_STATUS"})");
        row("setCalibration",
            R"({"command": "elevatedCommand", "type": "SET_CALIBRATION", "calibration": "@calibration"})");
        row("getCalibration", R"({"command": "elevatedCommand", "type": "GET_CALIBRATION"})");
        // Two different numbers, 2 and 7, so swapped arguments would show.
        row("getTdPowerInst", R"({"command": "elevatedCommand", "type": "GET_TD_POWER_INST", "powPair": 2, "index": 7})");
        // An index of 0 must still be sent, not left out.
        row("getFdPowerInst", R"({"command": "elevatedCommand", "type": "GET_FD_POWER_INST", "powPair": 1, "index": 0})");
        row("getTdPowerSummary", R"({"command": "elevatedCommand", "type": "GET_TD_POWER_SUMMARY", "powPair": 3})");
        row("getFdPowerSummary", R"({"command": "elevatedCommand", "type": "GET_FD_POWER_SUMMARY", "powPair": 0})");
        row("getRawData", R"({"command": "elevatedCommand", "type": "GET_RAW_DATA", "chan": 9})");
        row("getVectorData", R"({"command": "elevatedCommand", "type": "GET_VECTOR_DATA", "chan": 4})");
        row("getEngData", R"({"command": "elevatedCommand", "type": "GET_ENG_DATA", "chan": 5})");
    }
    void requestShapes()
    {
        QFETCH(QString, request);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        // A missing key would yield an empty std::function, and calling that throws.
        QVERIFY2(operations().contains(name), qPrintable(name));
        const Documents documents;
        QJsonObject expected = QJsonDocument::fromJson(request.toUtf8()).object();
        // Malformed JSON in a row parses to an empty object, so a typing error stops here.
        QVERIFY(!expected.isEmpty());
        // keys() returns a separate list, so replacing values inside the loop does not disturb the
        // iteration.
        for (const QString& key : expected.keys()) {
            // Numbers and booleans give an empty string here and are left alone. "@cdefs" loses
            // its first character and becomes the JSON of documents.cdefs.
            const QString text = expected.value(key).toString();
            if (text.startsWith(QLatin1Char('@')))
                expected.insert(key, documents.json(text.mid(1)));
        }

        Rig rig;
        QVERIFY(rig.start());
        // An empty callback selects the blocking form, so the result already holds the reply's
        // code.
        const ErrorCodeString result = operations().value(name)(rig.client, documents, jLambda());
        QCOMPARE(result.errorCode, 0);
        QCOMPARE(rig.fake.requestCount(), 1);
        // Compares whole objects: a missing or an extra field fails, while key order does not
        // count. Both sides use the same toJson(), so this proves where a document is placed, not
        // what it contains.
        QCOMPARE(rig.sent(), expected);
    }

    // Counts the table only. A new operation needs an entry in operations(), a row in
    // requestShapes_data and a higher number here.
    void everyOperationHasAShape()
    {
        QCOMPARE(operations().size(), 30);
    }

    void replyErrors_data()
    {
        // The fault is stored as an int and cast back in replyErrors.
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("instrument error") << int(FakeInstrument::Fault::None) << 12 << "Busy";
        QTest::newRow("missing code") << int(FakeInstrument::Fault::MissingErrorCode) << 400
                                      << "Missing errorCode field";
        QTest::newRow("code as text") << int(FakeInstrument::Fault::TextErrorCode) << 403
                                      << "ErrorCode was not an integer";
        // With no answer at all, the caller gets the same code and text as for a reply lacking
        // errorCode.
        QTest::newRow("no reply") << int(FakeInstrument::Fault::NoReply) << 400 << "Missing errorCode field";
    }
    void replyErrors()
    {
        QFETCH(int, fault);
        QFETCH(int, code);
        QFETCH(QString, text);
        Rig rig;
        // The handler is the same for all rows; only the fault decides whether its 12 and "Busy"
        // reach the client.
        rig.fake.setHandler(QStringLiteral("elevatedCommand"), QStringLiteral("GET_CALIBRATION"),
                            [](const QJsonObject&) {
                                return QJsonObject{{"errorCode", 12}, {"errorString", "Busy"}};
                            });
        rig.fake.setFault(FakeInstrument::Fault(fault));
        // Limits how long the "no reply" row has to wait.
        rig.client.setTimeout(300);
        QVERIFY(rig.start());
        const ErrorCodeString result = rig.client.getCalibration();
        QCOMPARE(result.errorCode, code);
        QCOMPARE(result.errorString, text);
    }

    // Blocking: only the error result; callback: 400 at once and the whole
    // reply later.
    void blockingAndCallbackForms()
    {
        Rig rig;
        // Sets no errorCode, yet both forms below expect 0.
        rig.fake.setHandler(QStringLiteral("elevatedCommand"), QStringLiteral("GET_STATUS"), [](const QJsonObject&) {
            return QJsonObject{{"operatingMode", "sequence"}};
        });
        QVERIFY(rig.start());
        const ErrorCodeString blocking = rig.client.getStatus();
        QCOMPARE(blocking.errorCode, 0);
        QCOMPARE(blocking.errorString, QString());

        QVector<QJsonObject> replies;
        const ErrorCodeString immediate =
            rig.client.getStatus([&replies](QJsonObject reply) { replies.append(reply); });
        // No reply has been read yet, so the immediate result looks like one without an errorCode.
        // It says nothing about the outcome.
        QCOMPARE(immediate.errorCode, 400);
        QCOMPARE(immediate.errorString, QStringLiteral("Missing errorCode field"));
        // Must come before the event loop runs again: it shows that the callback was not called
        // from inside getStatus().
        QVERIFY(replies.isEmpty());
        // Runs the event loop while waiting, which lets the reply arrive.
        QTRY_COMPARE(replies.size(), 1);
        QCOMPARE(replies.first().value("operatingMode"), QJsonValue("sequence"));
        QCOMPARE(replies.first().value("errorCode"), QJsonValue(0));
    }

    void callbackFormTimesOut()
    {
        Rig rig;
        rig.fake.setFault(FakeInstrument::Fault::NoReply);
        rig.client.setTimeout(200);
        QVERIFY(rig.start());
        int replies = 0;
        int timeouts = 0;
        // The returned 400 is the usual immediate result of the callback form, not the timeout,
        // which is reported through the second callback.
        QCOMPARE(rig.client.infoAck([&](QJsonObject) { ++replies; }, [&]() { ++timeouts; }).errorCode, 400);
        QTRY_COMPARE(timeouts, 1);
        QCOMPARE(replies, 0);
    }

    void callFromAnotherThread()
    {
        Rig rig;
        // Echoes the argument as the error code, so 21 in the result proves that the value went
        // out and the answer came back to the calling thread.
        rig.fake.setHandler(QStringLiteral("waitState"), QStringLiteral("intReply"), [](const QJsonObject& request) {
            return QJsonObject{{"errorCode", request.value("response").toInt()}, {"errorString", "echo"}};
        });
        QVERIFY(rig.start());
        ErrorCodeString result;
        std::unique_ptr<QThread> thread(QThread::create([&]() { result = rig.client.intReply(21); }));
        thread->start();
        // Polling keeps this thread's event loop running, which QThread::wait() would block, so
        // work the call needs from the client's own thread can proceed. The result is read only
        // once the other thread has finished writing it.
        QTRY_VERIFY(thread->isFinished());
        QCOMPARE(result.errorCode, 21);
        QCOMPARE(result.errorString, QStringLiteral("echo"));
    }
};

// The Q_OBJECT class is defined in a .cpp, so the moc output is included after it, where the class
// is already complete.
KELM_TEST_GUILESS_MAIN(TestRequestBuilders)
#include "tst_requestbuilders.moc"
