#include "protocol/JsonUnit.h"
#include "support/LoopbackClaim.h"
#include "support/JsonCompare.h"
#include "support/TestMain.h"
#include "support/instrument/FakeInstrumentOnThread.h"
#include "support/instrument/UnitHarness.h"

#include <QElapsedTimer>
#include <QJsonArray>

#include <memory>

using namespace UnitHarness;

// Addresses 127.36.1.* belong to this program.
namespace {

QString nextAddress()
{
    static int last = 0;
    return LoopbackClaim::claim(QStringLiteral("127.36.1.%1").arg(++last));
}

QString goldenPath(const QString& name)
{
    return QFINDTESTDATA(QStringLiteral("golden/") + name);
}

QJsonValue golden(const QString& name)
{
    return readJsonFile(goldenPath(name));
}

// "@<file>" texts, alone or inside an array, stand for that golden document.
QJsonValue resolve(const QJsonValue& value)
{
    if (value.isString() && value.toString().startsWith(QLatin1Char('@')))
        return golden(value.toString().mid(1));
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& element : value.toArray())
            array.append(resolve(element));
        return array;
    }
    return value;
}

QJsonObject expectedRequest(const QString& group, const QString& name)
{
    QJsonObject request = golden(QStringLiteral("commandset-%1.json").arg(group)).toObject().value(name).toObject();
    for (auto it = request.begin(); it != request.end(); ++it)
        it.value() = resolve(it.value());
    return request;
}

using Done = std::function<void(ErrorCodeString, bool payloadIsDefault)>;
struct Command
{
    QString group;
    std::function<void(JsonUnit&, int timeoutMs, Done)> async;
    std::function<ErrorCodeString(JsonUnit&, bool& untouched)> blocking;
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
std::function<ErrorCodeString(JsonUnit&, bool&)> blockingRead(T sentinel, Read read)
{
    return [sentinel, read](JsonUnit& u, bool& untouched) {
        T target = sentinel;
        const ErrorCodeString r = read(u, target);
        untouched = target == sentinel;
        return r;
    };
}

template <typename Send>
std::function<ErrorCodeString(JsonUnit&, bool&)> blockingSend(Send send)
{
    return [send](JsonUnit& u, bool& untouched) {
        untouched = true;
        return send(u);
    };
}

QDateTime march5()
{
    return QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 10), Qt::LocalTime);
}

const QMap<QString, Command>& commands()
{
    static const QMap<QString, Command> table = [] {
        const MetAcquire acquire(golden(QStringLiteral("metAcquire.json")));
        const MetCalibration_4_0_0 calibration(golden(QStringLiteral("metCalibration.json")));
        const StdPulseParams pulse(0.5, 0, 1);
        MetAcquire acquireSentinel;
        acquireSentinel.seconds = 77;
        MetCalibration_4_0_0 calibrationSentinel;
        calibrationSentinel.technician = QStringLiteral("sentinel");
        MetTdResults tdSentinel;
        tdSentinel.acquiring = true;
        MetFdResults fdSentinel;
        fdSentinel.acquiring = true;

        const QString run = QStringLiteral("run");
        const QString getset = QStringLiteral("getset");
        const QString wait = QStringLiteral("waitstate");
        const QString database = QStringLiteral("database");
        const QString elevated = QStringLiteral("elevated");

        QMap<QString, Command> t;
        t.insert(QStringLiteral("gotoIdleMode"),
                 {run, [](JsonUnit& u, int ms, Done d) { u.asyncGotoIdleMode(ms, reportError(d)); },
                  blockingSend([](JsonUnit& u) { return u.gotoIdleMode(); })});
        const Sequence sequence(golden(QStringLiteral("sequence.json")));
        t.insert(QStringLiteral("startSequence"),
                 {run, [sequence](JsonUnit& u, int ms, Done d) { u.asyncStartSequence(sequence, ms, reportError(d)); },
                  blockingSend([sequence](JsonUnit& u) { return u.startSequence(sequence); })});
        t.insert(QStringLiteral("cancelSequence"),
                 {run, [](JsonUnit& u, int ms, Done d) { u.asyncCancelSequence(ms, reportError(d)); },
                  blockingSend([](JsonUnit& u) { return u.cancelSequence(); })});
        t.insert(QStringLiteral("skipCurrentTest"),
                 {run, [](JsonUnit& u, int ms, Done d) { u.asyncSkipCurrentTest(ms, reportError(d)); },
                  blockingSend([](JsonUnit& u) { return u.skipCurrentTest(); })});
        t.insert(QStringLiteral("redoTest"), {run, nullptr, blockingSend([](JsonUnit& u) { return u.redoTest(3, 1); })});
        t.insert(QStringLiteral("asyncRedoTest"),
                 {run, [](JsonUnit& u, int ms, Done d) { u.asyncRedoTest(3, 1, ms, reportError(d)); }, nullptr});

        t.insert(QStringLiteral("getSoftwareRev"),
                 {getset, [](JsonUnit& u, int ms, Done d) { u.asyncGetSoftwareRev(ms, report<Version>(d)); },
                  blockingRead(Version(9, 9, 9, 'z'), [](JsonUnit& u, Version& v) { return u.getSoftwareRev(v); })});
        t.insert(QStringLiteral("getSoftwareName"),
                 {getset, [](JsonUnit& u, int ms, Done d) { u.asyncGetSoftwareName(ms, report<QString>(d)); },
                  blockingRead(QStringLiteral("sentinel"), [](JsonUnit& u, QString& n) { return u.getSoftwareName(n); })});
        t.insert(QStringLiteral("getSystemStatus"),
                 {getset, nullptr,
                  blockingRead(QJsonObject{{QStringLiteral("sentinel"), 1}},
                               [](JsonUnit& u, QJsonObject& s) { return u.getSystemStatus(s); })});
        t.insert(QStringLiteral("setDateTime"),
                 {getset,
                  [](JsonUnit& u, int ms, Done d) {
                      u.asyncSetDateTime(march5(), QStringLiteral("America/Toronto"), ms, reportError(d));
                  },
                  blockingSend([](JsonUnit& u) { return u.setDateTime(march5(), QStringLiteral("America/Toronto")); })});
        t.insert(QStringLiteral("beep"), {getset, nullptr, blockingSend([](JsonUnit& u) { return u.beep(); })});

        t.insert(QStringLiteral("asyncContinueReply"),
                 {wait, [](JsonUnit& u, int ms, Done d) { u.asyncContinueReply(ms, reportError(d)); }, nullptr});
        t.insert(QStringLiteral("asyncInfoReply"),
                 {wait, [](JsonUnit& u, int ms, Done d) { u.asyncInfoReply(ms, reportError(d)); }, nullptr});
        t.insert(QStringLiteral("asyncErrorReply"),
                 {wait, [](JsonUnit& u, int ms, Done d) { u.asyncErrorReply(ms, reportError(d)); }, nullptr});
        t.insert(QStringLiteral("asyncBoolReply"),
                 {wait, [](JsonUnit& u, int ms, Done d) { u.asyncBoolReply(true, ms, reportError(d)); }, nullptr});
        t.insert(QStringLiteral("asyncIntReply"),
                 {wait, [](JsonUnit& u, int ms, Done d) { u.asyncIntReply(-42, ms, reportError(d)); }, nullptr});
        t.insert(QStringLiteral("asyncDoubleReply"),
                 {wait, [](JsonUnit& u, int ms, Done d) { u.asyncDoubleReply(2.75, ms, reportError(d)); }, nullptr});
        t.insert(QStringLiteral("asyncStringReply"),
                 {wait,
                  [](JsonUnit& u, int ms, Done d) {
                      u.asyncStringReply(QStringLiteral("Meter 7 \"left\""), ms, reportError(d));
                  },
                  nullptr});

        t.insert(QStringLiteral("databaseGetKeys"),
                 {database, nullptr,
                  blockingRead(QVector<qint64>{-7}, [](JsonUnit& u, QVector<qint64>& k) {
                      return u.databaseGetKeys(QStringLiteral("Meter"), k);
                  })});
        t.insert(QStringLiteral("databaseDeleteRecords"),
                 {database, nullptr, blockingSend([](JsonUnit& u) {
                      return u.databaseDeleteRecords(QStringLiteral("Ct"), {5, 6000000000LL, -1});
                  })});

        t.insert(QStringLiteral("databaseSaveSequences"),
                 {database, nullptr,
                  blockingSend([sequence](JsonUnit& u) { return u.databaseSaveSequences({sequence, sequence}); })});
        t.insert(QStringLiteral("databaseGetSequences"),
                 {database, nullptr,
                  blockingRead(QVector<Sequence>(1), [](JsonUnit& u, QVector<Sequence>& v) {
                      return u.databaseGetSequences({12, 4294967297LL}, v);
                  })});

        t.insert(QStringLiteral("linuxCommand"),
                 {elevated,
                  [](JsonUnit& u, int ms, Done d) {
                      u.asyncLinuxCommand(QStringLiteral("ls -1 '/tmp/cal files'"), ms,
                                          [d](ErrorCodeString r, int retVal, QString text) {
                                              d(r, retVal == 0 && text.isEmpty());
                                          });
                  },
                  blockingRead(QStringLiteral("sentinel"), [](JsonUnit& u, QString& response) {
                      return u.linuxCommand(QStringLiteral("ls -1 '/tmp/cal files'"), response, u.blockingWait(3000));
                  })});
        t.insert(QStringLiteral("gotoExternalCalMode"),
                 {elevated, [](JsonUnit& u, int ms, Done d) { u.asyncGotoExternalCalMode(ms, reportError(d)); },
                  blockingSend([](JsonUnit& u) { return u.gotoExternalCalMode(); })});
        t.insert(QStringLiteral("gotoExternalCal1AMode"),
                 {elevated, nullptr, blockingSend([](JsonUnit& u) { return u.gotoExternalCal1AMode(); })});
        t.insert(QStringLiteral("metrologySetAdcEnabled"),
                 {elevated, nullptr, blockingSend([](JsonUnit& u) { return u.metrologySetAdcEnabled(false); })});
        t.insert(QStringLiteral("metrologyGetStatus"),
                 {elevated, [](JsonUnit& u, int ms, Done d) { u.asyncMetrologyGetStatus(ms, report<int>(d)); },
                  blockingRead(-5, [](JsonUnit& u, int& s) { return u.metrologyGetStatus(s); })});
        t.insert(QStringLiteral("metrologyGetRawData"),
                 {elevated, nullptr,
                  blockingRead(QVector<int>{-1}, [](JsonUnit& u, QVector<int>& v) { return u.metrologyGetRawData(5, v); })});
        t.insert(QStringLiteral("metrologyStartRawCapture"),
                 {elevated, nullptr, blockingSend([](JsonUnit& u) { return u.metrologyStartRawCapture(1.5); })});
        t.insert(QStringLiteral("metrologySetAndStartAcquire"),
                 {elevated, nullptr,
                  blockingSend([acquire](JsonUnit& u) { return u.metrologySetAndStartAcquire(acquire, false); })});
        t.insert(QStringLiteral("asyncMetrologySetAndStartAcquire"),
                 {elevated,
                  [acquire](JsonUnit& u, int ms, Done d) {
                      u.asyncMetrologySetAndStartAcquire(acquire, ms, reportError(d));
                  },
                  nullptr});
        t.insert(QStringLiteral("metrologyStopAcquire"),
                 {elevated, nullptr, blockingSend([](JsonUnit& u) { return u.metrologyStopAcquire(); })});
        t.insert(QStringLiteral("metrologySetCalibration"),
                 {elevated,
                  [calibration](JsonUnit& u, int ms, Done d) {
                      u.asyncMetrologySetCalibration(calibration, ms, reportError(d));
                  },
                  blockingSend([calibration](JsonUnit& u) { return u.metrologySetCalibration(calibration); })});
        t.insert(QStringLiteral("metrologySetManualPulse"),
                 {elevated, nullptr, blockingSend([](JsonUnit& u) { return u.metrologySetManualPulse(true); })});
        t.insert(QStringLiteral("metrologySetStdOutPulse"),
                 {elevated,
                  [pulse](JsonUnit& u, int ms, Done d) { u.asyncMetrologySetStdOutPulse(pulse, ms, reportError(d)); },
                  blockingSend([pulse](JsonUnit& u) { return u.metrologySetStdOutPulse(pulse); })});
        t.insert(QStringLiteral("metrologyGetTdInstPower"),
                 {elevated, nullptr,
                  blockingRead(QVector<MetTdPower>(1),
                               [](JsonUnit& u, QVector<MetTdPower>& v) { return u.metrologyGetTdInstPower(2, v); })});
        t.insert(QStringLiteral("metrologyGetVectorData"),
                 {elevated, nullptr,
                  blockingRead(QVector<double>{-1.0},
                               [](JsonUnit& u, QVector<double>& v) { return u.metrologyGetVectorData(1, 0, v); })});
        t.insert(QStringLiteral("metrologyGetEngData"),
                 {elevated, nullptr,
                  blockingRead(QVector<double>{-1.0},
                               [](JsonUnit& u, QVector<double>& v) { return u.metrologyGetEngData(255, v); })});
        t.insert(QStringLiteral("metrologyGetCalibration"),
                 {elevated,
                  [](JsonUnit& u, int ms, Done d) {
                      u.asyncMetrologyGetCalibration(ms, report<MetCalibration_4_0_0>(d));
                  },
                  blockingRead(calibrationSentinel,
                               [](JsonUnit& u, MetCalibration_4_0_0& c) { return u.metrologyGetCalibration(c); })});
        t.insert(QStringLiteral("metrologyGetTdResults"),
                 {elevated,
                  [](JsonUnit& u, int ms, Done d) { u.asyncMetrologyGetTdResults(ms, report<MetTdResults>(d)); },
                  blockingRead(tdSentinel, [](JsonUnit& u, MetTdResults& r) { return u.metrologyGetTdResults(r); })});
        t.insert(QStringLiteral("metrologyGetFdResults"),
                 {elevated,
                  [](JsonUnit& u, int ms, Done d) { u.asyncMetrologyGetFdResults(ms, report<MetFdResults>(d)); },
                  blockingRead(fdSentinel, [](JsonUnit& u, MetFdResults& r) { return u.metrologyGetFdResults(r); })});
        t.insert(QStringLiteral("metrologyGetFdInstPower"),
                 {elevated, nullptr,
                  blockingRead(QVector<MetFdPower>(1),
                               [](JsonUnit& u, QVector<MetFdPower>& v) { return u.metrologyGetFdInstPower(0, v); })});
        t.insert(QStringLiteral("metrologyGetAcquire"),
                 {elevated, nullptr,
                  blockingRead(acquireSentinel, [](JsonUnit& u, MetAcquire& a) { return u.metrologyGetAcquire(a); })});
        return t;
    }();
    return table;
}

// Replies a well-behaved instrument gives to the reading commands.
void serveReadings(FakeInstrumentOnThread& fake)
{
    const auto serve = [&fake](const char* command, const char* type, const char* key, const QJsonValue& value) {
        fake.setHandler(QLatin1String(command), QLatin1String(type), [key, value](const QJsonObject&) {
            return QJsonObject{{QLatin1String(key), value}};
        });
    };
    serve("get", "softwareRev", "softwareRev", QStringLiteral("2.0.0r"));
    serve("get", "softwareName", "softwareName", QStringLiteral("Vorel"));
    serve("get", "systemStatus", "systemStatus", QJsonObject{{QStringLiteral("operatingMode"), QStringLiteral("idle")}});
    serve("database", "getKeys", "keys", QJsonArray{QStringLiteral("1"), QStringLiteral("5000000000")});
    serve("database", "getRecords", "records",
          QJsonArray{golden(QStringLiteral("sequence.json")), QJsonObject{{QStringLiteral("sequenceName"), QStringLiteral("B")}}});
    serve("elevated", "linuxCommand", "response", QStringLiteral("a\nb\n"));
    serve("elevated", "getStatus", "status", 3);
    serve("elevated", "getRawData", "rawData", QJsonArray{1, -2, 3});
    serve("elevated", "getVectorData", "vecData", QJsonArray{0.5, 1.5});
    serve("elevated", "getEngData", "engData", QJsonArray{230.1});
    serve("elevated", "getCalibration", "calibration", golden(QStringLiteral("metCalibration.json")));
    serve("elevated", "getTdResults", "tdResults", QJsonObject{{QStringLiteral("acquiring"), true}});
    serve("elevated", "getFdResults", "fdResults", QJsonObject{{QStringLiteral("acquiring"), true}});
    serve("elevated", "getTdInstPower", "tdPower", QJsonArray{QJsonObject(), QJsonObject()});
    serve("elevated", "getFdInstPower", "fdPower", QJsonArray{QJsonObject()});
    serve("elevated", "getAcquire", "acquire", golden(QStringLiteral("metAcquire.json")));
}

} // namespace

class TestCommandSet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyGoldenRequestHasACommand();
    void requestShapes_data();
    void requestShapes();
    void notConnected_data();
    void notConnected();
    void timedOut_data();
    void timedOut();
    void instrumentError_data();
    void instrumentError();

    void runRequestsCarryNoType();
    void softwareRev_data();
    void softwareRev();
    void missingPayloadIs305InBothForms();
    void readsAgreeInBothForms();
    void metrologyStatusValue();
    void recordKeys();
    void shellCommand();
    void dateTimeIsSentUnconverted();
    void fixedWaits();
    void emptyCallbackStillSends();

private:
    void addCommandRows();
    bool callAsync(JsonUnit& unit, const Command& command, int timeoutMs, ErrorCodeString& result,
                   bool& payloadDefault);

    std::unique_ptr<FakeInstrumentOnThread> fake;
    std::unique_ptr<JsonUnit> unit;
};

void TestCommandSet::init()
{
    fake = std::make_unique<FakeInstrumentOnThread>(nextAddress());
    QVERIFY(fake->start());
    serveReadings(*fake);
    unit = std::make_unique<JsonUnit>(fake->address());
    QVERIFY(unit->connectToUnit(2000));
}

void TestCommandSet::cleanup()
{
    unit.reset();
    fake.reset();
}

void TestCommandSet::addCommandRows()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : commands().keys())
        QTest::newRow(qPrintable(name)) << name;
}

bool TestCommandSet::callAsync(JsonUnit& target, const Command& command, int timeoutMs, ErrorCodeString& result,
                               bool& payloadDefault)
{
    int calls = 0;
    command.async(target, timeoutMs, [&](ErrorCodeString r, bool isDefault) {
        ++calls;
        result = r;
        payloadDefault = isDefault;
    });
    return QTest::qWaitFor([&calls]() { return calls > 0; }, timeoutMs + 5000) && calls == 1;
}

void TestCommandSet::everyGoldenRequestHasACommand()
{
    for (const char* group : {"run", "getset", "waitstate", "database", "elevated"}) {
        const QJsonObject requests = golden(QStringLiteral("commandset-%1.json").arg(QLatin1String(group))).toObject();
        QVERIFY2(!requests.isEmpty(), group);
        for (const QString& name : requests.keys()) {
            QVERIFY2(commands().contains(name), qPrintable(name));
            QCOMPARE(commands()[name].group, QLatin1String(group));
        }
    }
}

void TestCommandSet::requestShapes_data()
{
    addCommandRows();
}

void TestCommandSet::requestShapes()
{
    QFETCH(QString, name);
    const Command& command = commands()[name];
    const QJsonObject expected = expectedRequest(command.group, name);
    QVERIFY2(!expected.isEmpty(), "no golden request");

    if (command.async) {
        ErrorCodeString result;
        bool payloadDefault = false;
        QVERIFY(callAsync(*unit, command, 3000, result, payloadDefault));
        QCOMPARE(result, ErrorCodeString());
        QVERIFY(fake->lastRequest().value(QStringLiteral("uuid")).isString());
        KELM_COMPARE_JSON(withoutUuid(fake->lastRequest()), expected);
    }
    if (command.blocking) {
        fake->clearRequests();
        ErrorCodeString result(-1, QString());
        QVERIFY(inWorker<JsonUnit>(fake->address(), 1.0, [&](JsonUnit& u) {
            bool untouched = false;
            result = command.blocking(u, untouched);
        }));
        QCOMPARE(result, ErrorCodeString());
        QCOMPARE(fake->requestCount(), 1);
        KELM_COMPARE_JSON(withoutUuid(fake->lastRequest()), expected);
    }
}

void TestCommandSet::notConnected_data()
{
    addCommandRows();
}

void TestCommandSet::notConnected()
{
    QFETCH(QString, name);
    const Command& command = commands()[name];
    JsonUnit offline(fake->address());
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
        QCOMPARE(calls, 1);
        QCOMPARE(result, expected);
        QVERIFY(payloadDefault);
    }
    if (command.blocking) {
        bool untouched = false;
        QCOMPARE(command.blocking(offline, untouched), expected);
        QVERIFY(untouched);
    }
    QCOMPARE(fake->requestCount(), 0);
}

void TestCommandSet::timedOut_data()
{
    addCommandRows();
}

void TestCommandSet::timedOut()
{
    QFETCH(QString, name);
    const Command& command = commands()[name];
    fake->setFault(FakeInstrument::Fault::NoReply);
    const ErrorCodeString expected(307, QStringLiteral("Request timed out"));
    if (command.async) {
        ErrorCodeString result;
        bool payloadDefault = false;
        QVERIFY(callAsync(*unit, command, 50, result, payloadDefault));
        QCOMPARE(result, expected);
        QVERIFY(payloadDefault);
    }
    if (command.blocking) {
        ErrorCodeString result;
        bool untouched = false;
        QVERIFY(inWorker<JsonUnit>(fake->address(), 0.02, [&](JsonUnit& u) { result = command.blocking(u, untouched); }));
        QCOMPARE(result, expected);
        QVERIFY(untouched);
    }
}

void TestCommandSet::instrumentError_data()
{
    addCommandRows();
}

void TestCommandSet::instrumentError()
{
    QFETCH(QString, name);
    const Command& command = commands()[name];
    const QJsonObject shape = expectedRequest(command.group, name);
    const QString group = shape.value(QStringLiteral("command")).toString();
    QVERIFY(!group.isEmpty());
    const QString type = group == QLatin1String("run") ? shape.value(QStringLiteral("mode")).toString()
                                                       : shape.value(QStringLiteral("type")).toString();
    // The error reply still carries a payload: the error wins over it.
    fake->setHandler(group, type, [](const QJsonObject&) {
        return QJsonObject{{QStringLiteral("errorCode"), 18}, {QStringLiteral("errorString"), QStringLiteral("No access")},
                           {QStringLiteral("softwareName"), QStringLiteral("x")}, {QStringLiteral("status"), 4},
                           {QStringLiteral("response"), QStringLiteral("x")}, {QStringLiteral("retVal"), 4}};
    });
    const ErrorCodeString expected(18, QStringLiteral("No access"));
    if (command.async) {
        ErrorCodeString result;
        bool payloadDefault = false;
        QVERIFY(callAsync(*unit, command, 3000, result, payloadDefault));
        QCOMPARE(result, expected);
        QVERIFY(payloadDefault);
    }
    if (command.blocking) {
        ErrorCodeString result;
        bool untouched = false;
        QVERIFY(inWorker<JsonUnit>(fake->address(), 1.0, [&](JsonUnit& u) { result = command.blocking(u, untouched); }));
        QCOMPARE(result, expected);
        QVERIFY(untouched);
    }
}

void TestCommandSet::runRequestsCarryNoType()
{
    for (const QString& name : commands().keys()) {
        if (commands()[name].group != QLatin1String("run"))
            continue;
        const QJsonObject expected = expectedRequest(QStringLiteral("run"), name);
        QVERIFY(!expected.contains(QStringLiteral("type")));
    }
    ErrorReply idle;
    unit->asyncGotoIdleMode(3000, idle.callback());
    QTRY_COMPARE(idle.calls, 1);
    const QJsonObject sent = fake->lastRequest();
    QCOMPARE(sent.keys(), (QStringList{"command", "mode", "uuid"}));
}

void TestCommandSet::softwareRev_data()
{
    QTest::addColumn<QJsonValue>("field");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("expected");
    const auto object = [](const QJsonValue& major, const QJsonValue& revChar) {
        return QJsonValue(QJsonObject{{QStringLiteral("major"), major}, {QStringLiteral("minor"), 1},
                                      {QStringLiteral("revision"), 3}, {QStringLiteral("revChar"), revChar}});
    };
    QTest::newRow("object") << object(2, 114) << true << "2.1.3r";
    QTest::newRow("text") << QJsonValue(QStringLiteral("2.0.0r")) << true << "2.0.0r";
    QTest::newRow("text without letter") << QJsonValue(QStringLiteral("2.0.0")) << true << "0.0.0A";
    QTest::newRow("number") << QJsonValue(2) << true << "0.0.0A";
    QTest::newRow("absent") << QJsonValue() << false << "0.0.0A";
    QTest::newRow("major 300") << object(300, 114) << true << "44.1.3r";
    QTest::newRow("revChar as text") << object(2, QStringLiteral("r")) << true << QString();
    QTest::newRow("object missing keys") << QJsonValue(QJsonObject{{QStringLiteral("minor"), 7}}) << true << QString();
}

void TestCommandSet::softwareRev()
{
    QFETCH(QJsonValue, field);
    QFETCH(bool, present);
    QFETCH(QString, expected);
    fake->setHandler(QStringLiteral("get"), QStringLiteral("softwareRev"), [field, present](const QJsonObject&) {
        return present ? QJsonObject{{QStringLiteral("softwareRev"), field}} : QJsonObject();
    });
    Reply<Version> async;
    unit->asyncGetSoftwareRev(3000, async.callback());
    QTRY_COMPARE(async.calls, 1);
    Version blocking(9, 9, 9, 'z');
    ErrorCodeString blockingResult(-1, QString());
    QVERIFY(inWorker<JsonUnit>(fake->address(), 1.0, [&](JsonUnit& u) { blockingResult = u.getSoftwareRev(blocking); }));

    QCOMPARE(async.result, ErrorCodeString());
    QCOMPARE(blockingResult, ErrorCodeString());
    QCOMPARE(blocking, async.payload);
    if (expected.isNull()) {
        // A letter given as a text is character code 0; absent numbers are 0.
        QCOMPARE(int(async.payload.letter), 0);
        QCOMPARE(int(async.payload.patch), field.toObject().contains(QStringLiteral("revision")) ? 3 : 0);
        QCOMPARE(int(async.payload.minor), field.toObject().contains(QStringLiteral("major")) ? 1 : 7);
    } else {
        QCOMPARE(async.payload.toString(), expected);
    }
}

void TestCommandSet::missingPayloadIs305InBothForms()
{
    // A code-0 reply without its member: 305 naming the member, in both forms.
    for (const char* type : {"softwareName", "systemStatus"})
        fake->setHandler(QStringLiteral("get"), QLatin1String(type), [](const QJsonObject&) { return QJsonObject(); });
    for (const char* type : {"getStatus", "getCalibration", "getTdResults", "getFdResults", "getAcquire"})
        fake->setHandler(QStringLiteral("elevated"), QLatin1String(type), [](const QJsonObject&) { return QJsonObject(); });
    const auto missing = [](const char* field) {
        return ErrorCodeString(305, QStringLiteral("Missing response field: \"%1\"").arg(QLatin1String(field)));
    };

    Reply<QString> name;
    Reply<int> status;
    Reply<MetCalibration_4_0_0> calibration;
    Reply<MetTdResults> td;
    Reply<MetFdResults> fd;
    unit->asyncGetSoftwareName(3000, name.callback());
    unit->asyncMetrologyGetStatus(3000, status.callback());
    unit->asyncMetrologyGetCalibration(3000, calibration.callback());
    unit->asyncMetrologyGetTdResults(3000, td.callback());
    unit->asyncMetrologyGetFdResults(3000, fd.callback());
    QTRY_VERIFY(name.calls && status.calls && calibration.calls && td.calls && fd.calls);
    QCOMPARE(name.result, missing("softwareName"));
    QCOMPARE(status.result, missing("status"));
    QCOMPARE(calibration.result, missing("calibration"));
    QCOMPARE(td.result, missing("tdResults"));
    QCOMPARE(fd.result, missing("fdResults"));

    QString blockingName = QStringLiteral("kept");
    int blockingStatus = 9;
    MetCalibration_4_0_0 blockingCalibration(golden(QStringLiteral("metCalibration.json")));
    const MetCalibration_4_0_0 calibrationBefore = blockingCalibration;
    MetAcquire blockingAcquire(golden(QStringLiteral("metAcquire.json")));
    const MetAcquire acquireBefore = blockingAcquire;
    QJsonObject blockingStatusObject{{QStringLiteral("kept"), true}};
    ErrorCodeString r[5];
    QVERIFY(inWorker<JsonUnit>(fake->address(), 1.0, [&](JsonUnit& u) {
        r[0] = u.getSoftwareName(blockingName);
        r[1] = u.metrologyGetStatus(blockingStatus);
        r[2] = u.metrologyGetCalibration(blockingCalibration);
        r[3] = u.metrologyGetAcquire(blockingAcquire);
        r[4] = u.getSystemStatus(blockingStatusObject);
    }));
    QCOMPARE(r[0], missing("softwareName"));
    QCOMPARE(r[1], missing("status"));
    QCOMPARE(r[2], missing("calibration"));
    QCOMPARE(r[3], missing("acquire"));
    QCOMPARE(r[4], missing("systemStatus"));
    QCOMPARE(blockingName, QStringLiteral("kept"));
    QCOMPARE(blockingStatus, 9);
    QCOMPARE(blockingCalibration, calibrationBefore);
    QCOMPARE(blockingAcquire, acquireBefore);
    QCOMPARE(blockingStatusObject, (QJsonObject{{QStringLiteral("kept"), true}}));
}

void TestCommandSet::readsAgreeInBothForms()
{
    Reply<QString> name;
    Reply<MetCalibration_4_0_0> calibration;
    Reply<MetTdResults> td;
    Reply<MetFdResults> fd;
    unit->asyncGetSoftwareName(3000, name.callback());
    unit->asyncMetrologyGetCalibration(3000, calibration.callback());
    unit->asyncMetrologyGetTdResults(3000, td.callback());
    unit->asyncMetrologyGetFdResults(3000, fd.callback());
    QTRY_VERIFY(name.calls && calibration.calls && td.calls && fd.calls);
    QCOMPARE(name.payload, QStringLiteral("Vorel"));
    QCOMPARE(calibration.payload.technician, QStringLiteral("tech7"));
    QVERIFY(td.payload.acquiring);
    QVERIFY(fd.payload.acquiring);

    QString blockingName;
    MetCalibration_4_0_0 blockingCalibration;
    MetTdResults blockingTd;
    MetFdResults blockingFd;
    MetAcquire acquire;
    QJsonObject status;
    QVector<MetTdPower> tdPower;
    QVector<MetFdPower> fdPower;
    QVector<int> raw;
    QVector<double> vec, eng;
    QVERIFY(inWorker<JsonUnit>(fake->address(), 1.0, [&](JsonUnit& u) {
        QCOMPARE(u.getSoftwareName(blockingName), ErrorCodeString());
        QCOMPARE(u.metrologyGetCalibration(blockingCalibration), ErrorCodeString());
        QCOMPARE(u.metrologyGetTdResults(blockingTd), ErrorCodeString());
        QCOMPARE(u.metrologyGetFdResults(blockingFd), ErrorCodeString());
        QCOMPARE(u.metrologyGetAcquire(acquire), ErrorCodeString());
        QCOMPARE(u.getSystemStatus(status), ErrorCodeString());
        QCOMPARE(u.metrologyGetTdInstPower(0, tdPower), ErrorCodeString());
        QCOMPARE(u.metrologyGetFdInstPower(0, fdPower), ErrorCodeString());
        QCOMPARE(u.metrologyGetRawData(0, raw), ErrorCodeString());
        QCOMPARE(u.metrologyGetVectorData(0, 1, vec), ErrorCodeString());
        QCOMPARE(u.metrologyGetEngData(0, eng), ErrorCodeString());
    }));
    QCOMPARE(blockingName, name.payload);
    QCOMPARE(blockingCalibration, calibration.payload);
    QCOMPARE(blockingTd, td.payload);
    QCOMPARE(blockingFd, fd.payload);
    QCOMPARE(acquire, MetAcquire(golden(QStringLiteral("metAcquire.json"))));
    QCOMPARE(acquire.seconds, 10);
    QCOMPARE(status.value(QStringLiteral("operatingMode")), QJsonValue(QStringLiteral("idle")));
    QCOMPARE(tdPower.size(), 2);
    QCOMPARE(fdPower.size(), 1);
    QCOMPARE(raw, (QVector<int>{1, -2, 3}));
    QCOMPARE(vec, (QVector<double>{0.5, 1.5}));
    QCOMPARE(eng, (QVector<double>{230.1}));

    // Vector members of another type leave the caller's vector as it was.
    fake->setHandler(QStringLiteral("elevated"), QStringLiteral("getEngData"), [](const QJsonObject&) {
        return QJsonObject{{QStringLiteral("engData"), QStringLiteral("none")}};
    });
    ErrorCodeString kept(-1, QString());
    QVERIFY(inWorker<JsonUnit>(fake->address(), 1.0, [&](JsonUnit& u) { kept = u.metrologyGetEngData(0, eng); }));
    QCOMPARE(kept, ErrorCodeString());
    QCOMPARE(eng, (QVector<double>{230.1}));
}

void TestCommandSet::metrologyStatusValue()
{
    fake->setHandler(QStringLiteral("elevated"), QStringLiteral("getStatus"), [](const QJsonObject&) {
        return QJsonObject{{QStringLiteral("status"), QStringLiteral("7")}};
    });
    Reply<int> text;
    text.payload = 5;
    unit->asyncMetrologyGetStatus(3000, text.callback());
    QTRY_COMPARE(text.calls, 1);
    QCOMPARE(text.result, ErrorCodeString());
    QCOMPARE(text.payload, 0);

    int blocking = 5;
    QVERIFY(inWorker<JsonUnit>(fake->address(), 1.0, [&](JsonUnit& u) { u.metrologyGetStatus(blocking); }));
    QCOMPARE(blocking, 0);

    fake->setHandler(QStringLiteral("elevated"), QStringLiteral("getStatus"), [](const QJsonObject&) {
        return QJsonObject{{QStringLiteral("status"), 3.9}};
    });
    QVERIFY(inWorker<JsonUnit>(fake->address(), 1.0, [&](JsonUnit& u) { u.metrologyGetStatus(blocking); }));
    QCOMPARE(blocking, 3);
}

void TestCommandSet::recordKeys()
{
    QVector<qint64> keys{99};
    fake->setHandler(QStringLiteral("database"), QStringLiteral("getKeys"), [](const QJsonObject&) { return QJsonObject(); });
    ErrorCodeString missing(-1, QString());
    QVERIFY(inWorker<JsonUnit>(fake->address(), 1.0, [&](JsonUnit& u) { missing = u.databaseGetKeys(QStringLiteral("Meter"), keys); }));
    QCOMPARE(missing, ErrorCodeString());
    QCOMPARE(keys, QVector<qint64>{99});

    fake->setHandler(QStringLiteral("database"), QStringLiteral("getKeys"), [](const QJsonObject&) {
        return QJsonObject{{QStringLiteral("keys"), QJsonArray{QStringLiteral("8589934593")}}};
    });
    QVERIFY(inWorker<JsonUnit>(fake->address(), 1.0, [&](JsonUnit& u) { u.databaseGetKeys(QStringLiteral("Meter"), keys); }));
    QCOMPARE(keys, QVector<qint64>{8589934593LL});

    // Sequence records come back built from their JSON, in order.
    QVector<Sequence> sequences;
    ErrorCodeString got(-1, QString());
    QVERIFY(inWorker<JsonUnit>(fake->address(), 1.0, [&](JsonUnit& u) { got = u.databaseGetSequences({42}, sequences); }));
    QCOMPARE(got, ErrorCodeString());
    QCOMPARE(sequences.size(), 2);
    QCOMPARE(sequences[0], Sequence(golden(QStringLiteral("sequence.json"))));
    QCOMPARE(sequences[0].recordKey, 42);
    QCOMPARE(sequences[1].sequenceName, QStringLiteral("B"));
}

void TestCommandSet::shellCommand()
{
    fake->setHandler(QStringLiteral("elevated"), QStringLiteral("linuxCommand"), [](const QJsonObject&) {
        return QJsonObject{{QStringLiteral("retVal"), 2}, {QStringLiteral("response"), QStringLiteral("out")}};
    });
    int retVal = -1;
    QString response;
    int calls = 0;
    unit->asyncLinuxCommand(QStringLiteral("ls"), 3000, [&](ErrorCodeString r, int v, QString text) {
        ++calls;
        QCOMPARE(r, ErrorCodeString());
        retVal = v;
        response = text;
    });
    QTRY_COMPARE(calls, 1);
    QCOMPARE(retVal, 2);
    QCOMPARE(response, QStringLiteral("out"));

    // An error reply: the blocking form leaves the response text as it was.
    fake->setHandler(QStringLiteral("elevated"), QStringLiteral("linuxCommand"), [](const QJsonObject&) {
        return QJsonObject{{QStringLiteral("errorCode"), 7}, {QStringLiteral("errorString"), QStringLiteral("Busy")},
                           {QStringLiteral("response"), QStringLiteral("partial")}};
    });
    QString blockingText = QStringLiteral("before");
    ErrorCodeString blocking;
    QVERIFY(inWorker<JsonUnit>(fake->address(), 1.0, [&](JsonUnit& u) {
        blocking = u.linuxCommand(QStringLiteral("ls"), blockingText, 3000);
    }));
    QCOMPARE(blocking, ErrorCodeString(7, QStringLiteral("Busy")));
    QCOMPARE(blockingText, QStringLiteral("before"));

    // Missing members: 0 and the empty text, code 0, in both forms.
    fake->setHandler(QStringLiteral("elevated"), QStringLiteral("linuxCommand"), [](const QJsonObject&) {
        return QJsonObject();
    });
    calls = 0;
    unit->asyncLinuxCommand(QStringLiteral("ls"), 3000, [&](ErrorCodeString r, int v, QString text) {
        ++calls;
        QCOMPARE(r, ErrorCodeString());
        retVal = v;
        response = text;
    });
    QTRY_COMPARE(calls, 1);
    QCOMPARE(retVal, 0);
    QVERIFY(response.isEmpty());
    QVERIFY(inWorker<JsonUnit>(fake->address(), 1.0, [&](JsonUnit& u) {
        blocking = u.linuxCommand(QStringLiteral("ls"), blockingText, 3000);
    }));
    QCOMPARE(blocking, ErrorCodeString());
    QVERIFY(blockingText.isEmpty());
}

void TestCommandSet::dateTimeIsSentUnconverted()
{
    const QDateTime local = march5();
    const QDateTime utc(QDate(2024, 3, 5), QTime(7, 8, 9, 10), Qt::UTC);
    for (const QDateTime& value : {local, utc}) {
        ErrorReply reply;
        unit->asyncSetDateTime(value, QStringLiteral("UTC"), 3000, reply.callback());
        QTRY_COMPARE(reply.calls, 1);
        QCOMPARE(fake->lastRequest().value(QStringLiteral("dateTime")),
                 QJsonValue(QStringLiteral("2024-03-05 07:08:09.010")));
        QCOMPARE(fake->lastRequest().value(QStringLiteral("timeZone")), QJsonValue(QStringLiteral("UTC")));
    }
}

void TestCommandSet::fixedWaits()
{
    // Time-domain results and frequency-domain instant powers wait 5000 ms,
    // the others 3000 ms (here a tenth of that). The waits asked are read back;
    // the clock only shows each wait is kept, since a loaded machine can make
    // any wait longer.
    fake->setFault(FakeInstrument::Fault::NoReply);
    QVector<qint64> took;
    QVector<int> asked;
    QVERIFY(inWorker<JsonUnit>(fake->address(), 0.1, [&](JsonUnit& u) {
        QElapsedTimer clock;
        MetTdResults tdResults;
        MetFdResults fdResults;
        QVector<MetTdPower> tdp;
        QVector<MetFdPower> fdp;
        const auto note = [&] {
            took << clock.restart();
            asked << u.lastSpecifiedWait();
        };
        clock.start();
        u.metrologyGetTdResults(tdResults);
        note();
        u.metrologyGetFdResults(fdResults);
        note();
        u.metrologyGetTdInstPower(0, tdp);
        note();
        u.metrologyGetFdInstPower(0, fdp);
        note();
    }));
    QCOMPARE(asked, (QVector<int>{5000, 3000, 3000, 5000}));
    for (int i = 0; i < took.size(); ++i)
        QVERIFY2(took[i] >= asked[i] / 10 - 5, qPrintable(QStringLiteral("%1: %2 ms").arg(i).arg(took[i])));
}

void TestCommandSet::emptyCallbackStillSends()
{
    unit->asyncGetSoftwareName(3000, nullptr);
    unit->asyncBoolReply(false, 3000, nullptr);
    unit->asyncLinuxCommand(QStringLiteral("true"), 3000, nullptr);
    QVERIFY(fake->waitForRequests(3));
    QTRY_COMPARE(unit->pendingRequestCount(), 0);
}

KELM_TEST_GUILESS_MAIN(TestCommandSet)
#include "tst_commandset.moc"
