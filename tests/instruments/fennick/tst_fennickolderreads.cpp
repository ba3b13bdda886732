/*
 * Runs the serials reads of JsonFennick against a fake instrument that plays older software, and
 * checks what they fill in, report and send. For each test function or data row, init() starts a
 * new fake on its own loopback address and connects a unit to it, and cleanup() takes both down. A
 * test shapes the reply through fake->call(), starts a read through call(), which waits for the
 * callback, and then compares the error and the payload in the returned Got.
 */
#include "instruments/fennick/JsonFennick.h"
#include "support/LoopbackClaim.h"
#include "support/TestMain.h"
#include "support/FakeThread.h"
#include "support/instrument/FakeFennick.h"

#include <QtTest>

#include <memory>

namespace QTest {
// QCOMPARE prints its operands through QTest::toString, so this lets a failed comparison show the
// error's text. Qt Test frees the result with delete[], which is why it must come from qstrdup.
template <>
char* toString(const ErrorCodeString& e)
{
    return qstrdup(qPrintable(e.toString()));
}
} // namespace QTest

// The reads that serve comparators on older software. Addresses
// 127.35.2.* belong to this program.
namespace {

QString nextAddress()
{
    static int last = 0;
    return LoopbackClaim::claim(QStringLiteral("127.35.2.%1").arg(++last));
}

// Records what a read delivers. The callback captures this, so the object must stay alive and in
// place until the callback has run.
template <typename T>
struct Got
{
    // A count rather than a flag: waiting for exactly 1 also fails if the callback has already run
    // twice.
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

// Expected error for a reply without the field: missing("serials") has code 305 and names serials
// in quotes.
ErrorCodeString missing(const QString& field)
{
    return ErrorCodeString(305, QStringLiteral("Missing response field: \"%1\"").arg(field));
}

} // namespace

class TestFennickOlderReads : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void currentDocumentsRefused();
    void boardNumbers();
    void boardNumbersWithoutSerials();
    void systemSerial_data();
    void systemSerial();
    void modelFromModuleSerial_data();
    void modelFromModuleSerial();
    void missingFieldsInOrder_data();
    void missingFieldsInOrder();
    void instrumentErrorGivesDefault();
    void requestShape();

private:
    // Starts the read with a callback that fills got, then lets the event loop run until it has
    // been called. QTRY_COMPARE leaves its function with a plain return on failure, which a
    // function returning Got<T> can't contain, so it sits in a void lambda. After a failed wait
    // the caller therefore still goes on with whatever got holds.
    template <typename T, typename Call>
    Got<T> call(Call c)
    {
        Got<T> got;
        c(got.callback());
        [&]() { QTRY_COMPARE(got.count, 1); }();
        return got;
    }

    // Answers from a thread of its own.
    std::unique_ptr<FakeOnThread<FakeFennick>> fake;
    // Declared after fake and so destroyed before it, the same order that cleanup() uses.
    std::unique_ptr<JsonFennick> unit;
};

void TestFennickOlderReads::init()
{
    const QString address = nextAddress();
    fake = std::make_unique<FakeOnThread<FakeFennick>>(address, FakeFennick::Software::Older);
    // The fake must be listening before the unit connects. If a QVERIFY fails here, init() returns
    // early and Qt Test does not run the test function.
    QVERIFY(fake->call([&](FakeFennick& f) { return f.start(); }));
    unit = std::make_unique<JsonFennick>(address);
    QVERIFY(unit->connectToUnit(2000));
}

void TestFennickOlderReads::cleanup()
{
    // The client goes before the instrument it is connected to, so no unit is left talking to a
    // destroyed fake.
    unit.reset();
    fake.reset();
}

void TestFennickOlderReads::currentDocumentsRefused()
{
    // The core takes 402 from the configuration read as the sign of older software.
    const auto got = call<FennickConfig>([this](FennickConfigLambda cb) { unit->asyncGetConfiguration(2000, cb); });
    QCOMPARE(got.result.errorCode, 402);
    QCOMPARE(got.payload, FennickConfig());
}

void TestFennickOlderReads::boardNumbers()
{
    const auto got = call<FennickConfig>([this](FennickConfigLambda cb) { unit->asyncGetSerials(2000, cb); });
    QCOMPARE(got.result, ErrorCodeString());
    const FennickConfig& c = got.payload;
    QCOMPARE(c.rev, Version(2, 0, 0, 'r'));
    QCOMPARE(c.mainBoardSN.toString(), QStringLiteral("10001-22-0017"));
    QCOMPARE(c.mainBoardPN.toString(), QStringLiteral("100-2000-3000-A1B2"));
    QCOMPARE(c.relayBoardSN.toString(), QStringLiteral("10002-22-0017"));
    QCOMPARE(c.relayBoardPN.toString(), QStringLiteral("100-2000-3001-0000"));
    // Older formats are not converted here; an absent key is blank.
    const QStringList serials{"20001-21-0001", "", "20001-21-0003", "", "20001-21-0005", "20001-21-0006"};
    // Slots 1 and 3 have no serial, yet slot 3 has a part number. The two lists are filled
    // independently, and a gap must neither shift later entries nor blank the other list's entry.
    const QStringList parts{"300-1000-2000-0001", "", "300-1000-2000-0003",
                            "300-1000-2000-0004", "300-1000-2000-0005", "300-1000-2000-0006"};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(c.frontEndSN[i].toString(), serials[i]);
        QCOMPARE(c.frontEndPN[i].toString(), parts[i]);
    }
    QVERIFY(c.oldDeviceModel.isEmpty());
    QVERIFY(!c.isB01Fixed);
}

void TestFennickOlderReads::boardNumbersWithoutSerials()
{
    fake->call([&](FakeFennick& f) {
        // Both reads below get this reply, which is an object without the serials key. The new
        // fake of the next init() does not have this handler.
        f.setHandler("get", "serials", [](const QJsonObject&) { return QJsonObject{{"x", 1}}; });
    });
    const auto got = call<FennickConfig>([this](FennickConfigLambda cb) { unit->asyncGetSerials(2000, cb); });
    QCOMPARE(got.result, missing("serials"));
    QCOMPARE(got.payload, FennickConfig());

    const auto fixed = call<FennickFixedConfig>(
        [this](FennickFixedConfigLambda cb) { unit->asyncGetSerialsForFixedConfig(2000, cb); });
    QCOMPARE(fixed.result, missing("serials"));
    QCOMPARE(fixed.payload, FennickFixedConfig());
}

void TestFennickOlderReads::systemSerial_data()
{
    QTest::addColumn<QJsonObject>("serials");
    QTest::addColumn<QString>("deviceSerial");
    QTest::newRow("text") << QJsonObject{{"systemSerialNum", "FNK-00017"}} << "FNK-00017";
    // This read takes an absent or non-text system serial as empty and reports no error, while
    // asyncGetConfigOldForFixedConfig answers an absent one with 305.
    QTest::newRow("absent") << QJsonObject{{"moduleSerialNum", "OMBREL-C2"}} << "";
    QTest::newRow("number") << QJsonObject{{"systemSerialNum", 17}} << "";
}

void TestFennickOlderReads::systemSerial()
{
    QFETCH(QJsonObject, serials);
    QFETCH(QString, deviceSerial);
    fake->call([&](FakeFennick& f) { f.setSerials(serials); });
    const auto got = call<FennickFixedConfig>(
        [this](FennickFixedConfigLambda cb) { unit->asyncGetSerialsForFixedConfig(2000, cb); });
    QCOMPARE(got.result, ErrorCodeString());
    QCOMPARE(got.payload.deviceSerial, deviceSerial);
    // A default object with only the serial set shows that the read filled none of the other
    // compared fields.
    FennickFixedConfig expected;
    expected.deviceSerial = deviceSerial;
    QCOMPARE(got.payload, expected);
}

void TestFennickOlderReads::modelFromModuleSerial_data()
{
    // Held as a QJsonValue so that a row can pass a number as well as a text. Code 1 stands for
    // the Unknown Device error.
    QTest::addColumn<QJsonValue>("module");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("model");
    // C2-1 wins although C2X stands earlier in the text, so priority decides and not position.
    // OMBREL-C2 is contained in both longer names and must give way to them, or these rows would
    // end as plain C2.
    QTest::newRow("C2-1 even with C2X") << QJsonValue("OMBREL-C2X/OMBREL-C2-1-0017") << 0 << "OMBREL-C2-1";
    QTest::newRow("C2X alone") << QJsonValue("OMBREL-C2X-00042") << 0 << "OMBREL-C2X";
    QTest::newRow("C2") << QJsonValue("OMBREL-C2-00042") << 0 << "OMBREL-C2";
    QTest::newRow("V2 with C2: the C2 family first") << QJsonValue("OMBREL-V2 OMBREL-C2") << 0 << "OMBREL-C2";
    QTest::newRow("V2") << QJsonValue("OMBREL-V2-0003") << 0 << "OMBREL-V2";
    QTest::newRow("lower case") << QJsonValue("ombrel-c2-0003") << 1 << "";
    QTest::newRow("number") << QJsonValue(2) << 1 << "";
    QTest::newRow("empty") << QJsonValue("") << 1 << "";
}

void TestFennickOlderReads::modelFromModuleSerial()
{
    QFETCH(QJsonValue, module);
    QFETCH(int, code);
    QFETCH(QString, model);
    fake->call([&](FakeFennick& f) {
        f.setSerials(QJsonObject{{"systemSerialNum", "FNK-00017"}, {"moduleSerialNum", module}});
    });
    const auto got = call<FennickFixedConfig>(
        [this](FennickFixedConfigLambda cb) { unit->asyncGetConfigOldForFixedConfig(2000, cb); });
    // The serial is set even for an unknown device.
    QCOMPARE(got.payload.deviceSerial, QStringLiteral("FNK-00017"));
    if (code == 0) {
        QCOMPARE(got.result, ErrorCodeString());
        QCOMPARE(got.payload.comparatorDevInfo, getComparatorDevInfo(model));
        // Without this line a lookup that returned a blank record for the model would pass, as
        // both sides above would be blank.
        QCOMPARE(got.payload.comparatorDevInfo.m_model, model);
    } else {
        QCOMPARE(got.result, ErrorCodeString(1, "Unknown Device"));
        QCOMPARE(got.payload.comparatorDevInfo, ComparatorDevInfo());
    }
    // Nothing else of the document is filled.
    FennickFixedConfig rest = got.payload;
    rest.deviceSerial.clear();
    rest.comparatorDevInfo = ComparatorDevInfo();
    QCOMPARE(rest, FennickFixedConfig());
}

void TestFennickOlderReads::missingFieldsInOrder_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("field");
    // The rows follow the order in which the read looks for its fields: serials, systemSerialNum,
    // moduleSerialNum. The first one missing is the one named.
    QTest::newRow("no serials") << QJsonObject{{"other", 1}} << "serials";
    // A serials value of the wrong type passes as present but holds no fields, so the error names
    // the first field inside it.
    QTest::newRow("serials not an object")
        << QJsonObject{{"serials", "FNK"}} << "systemSerialNum";
    QTest::newRow("no system serial")
        << QJsonObject{{"serials", QJsonObject{{"moduleSerialNum", "OMBREL-C2"}}}} << "systemSerialNum";
    QTest::newRow("no module serial")
        << QJsonObject{{"serials", QJsonObject{{"systemSerialNum", "FNK-1"}}}} << "moduleSerialNum";
}

void TestFennickOlderReads::missingFieldsInOrder()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, field);
    // The handler stays in the fake until cleanup(), after this function's locals are gone, so it
    // holds its own copy of reply.
    fake->call([&](FakeFennick& f) { f.setHandler("get", "serials", [reply](const QJsonObject&) { return reply; }); });
    const auto got = call<FennickFixedConfig>(
        [this](FennickFixedConfigLambda cb) { unit->asyncGetConfigOldForFixedConfig(2000, cb); });
    QCOMPARE(got.result, missing(field));
    // In the last row the system serial was there, but the error still leaves the payload at its
    // defaults. The Unknown Device error differs: it keeps the serial.
    QCOMPARE(got.payload, FennickFixedConfig());
    QVERIFY(got.payload.deviceSerial.isEmpty());
}

void TestFennickOlderReads::instrumentErrorGivesDefault()
{
    fake->call([&](FakeFennick& f) {
        f.setHandler("get", "serials", [](const QJsonObject&) {
            // The reply carries good serials beside the error, so a read that filled its payload
            // without looking at errorCode would be caught.
            return QJsonObject{
                {"errorCode", 402}, {"errorString", "Handshake required"}, {"serials", FakeFennick::defaultSerials()}};
        });
    });
    const ErrorCodeString refused(402, "Handshake required");
    const auto config = call<FennickConfig>([this](FennickConfigLambda cb) { unit->asyncGetSerials(2000, cb); });
    QCOMPARE(config.result, refused);
    QCOMPARE(config.payload, FennickConfig());
    const auto fixed = call<FennickFixedConfig>(
        [this](FennickFixedConfigLambda cb) { unit->asyncGetSerialsForFixedConfig(2000, cb); });
    QCOMPARE(fixed.result, refused);
    QCOMPARE(fixed.payload, FennickFixedConfig());
    const auto old = call<FennickFixedConfig>(
        [this](FennickFixedConfigLambda cb) { unit->asyncGetConfigOldForFixedConfig(2000, cb); });
    QCOMPARE(old.result, refused);
    QCOMPARE(old.payload, FennickFixedConfig());
}

void TestFennickOlderReads::requestShape()
{
    // All three send the same request; without a callback it is still sent.
    unit->asyncGetSerials(2000, nullptr);
    unit->asyncGetSerialsForFixedConfig(2000, nullptr);
    unit->asyncGetConfigOldForFixedConfig(2000, nullptr);
    // With no callbacks to wait for, the fake's own count shows that the requests have arrived.
    QVERIFY(fake->waitFor([&](FakeFennick& f) { return f.requestCount() >= 3; }));
    for (QJsonObject request : fake->call([&](FakeFennick& f) { return f.requests(); })) {
        // The test can't know the uuid, so it checks that there is one and removes it before
        // comparing the rest.
        QVERIFY(!request.value("uuid").toString().isEmpty());
        request.remove("uuid");
        QCOMPARE(request, (QJsonObject{{"command", "get"}, {"type", "serials"}}));
    }
    // Answered requests must leave the pending list even with no callback. This is polled because
    // replies may still be under way when the fake has counted the requests.
    QTRY_COMPARE(unit->pendingRequestCount(), 0);
}

KELM_TEST_GUILESS_MAIN(TestFennickOlderReads)
#include "tst_fennickolderreads.moc"
