/*
 * Checks how a reply from the instrument becomes a typed value and an error code in a callback.
 * Before each test, init starts a fake instrument and connects a JsonUnit to it. A test then
 * stores a reply with serve or setHandler, sends a get request and lets the event loop run until a
 * Got object has counted the callback. The cases cover good members, missing, null and mistyped
 * ones, errors sent by the instrument, timeouts, an unconnected unit and an empty callback.
 */
#include "core/I_Jsonable.h"
#include "protocol/JsonUnit.h"
#include "support/LoopbackClaim.h"
#include "support/TestMain.h"
#include "support/instrument/FakeInstrumentOnThread.h"

#include <QJsonArray>

#include <memory>

// Addresses 127.20.2.* belong to this program.
namespace {

// The counter is raised before use, so the first address ends in .1 and no two calls in one run
// ask for the same one. The offline unit in transportFailures takes an address of its own this
// way.
QString nextAddress()
{
    static int last = 0;
    return LoopbackClaim::claim(QStringLiteral("127.20.2.%1").arg(++last));
}

// A small document: built from any JSON value, replacing every field.
class Doc : public I_Jsonable
{
public:
    Doc() = default;
    explicit Doc(const QJsonValue& value)
    {
        // A value that is not an object turns into an empty one here, giving "fromJson" and -5.
        // These differ from the member defaults "default" and 1, so a test can tell a Doc read
        // from JSON from one that was never filled.
        const QJsonObject object = value.toObject();
        name = object.value(QStringLiteral("name")).toString(QStringLiteral("fromJson"));
        level = object.value(QStringLiteral("level")).toInt(-5);
    }
    QJsonValue toJsonValue() const override
    {
        return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("level"), level}};
    }
    QString name = QStringLiteral("default");
    int level = 1;
};

// Records what a callback delivered and how often, so a test can notice both a missing call and a
// second one.
template <typename T>
struct Got
{
    int count = 0;
    ErrorCodeString result;
    T payload;

    std::function<void(ErrorCodeString, T)> callback()
    {
        // The lambda keeps a pointer to this object, so a Got must stay in place and alive until
        // its callback has run. The tests wait on count before their locals go out of scope.
        return [this](ErrorCodeString r, T p) {
            ++count;
            result = r;
            payload = p;
        };
    }
};

QJsonObject get(const QString& type)
{
    return QJsonObject{{QStringLiteral("command"), QStringLiteral("get")},
                       {QStringLiteral("type"), type}};
}

} // namespace

class TestTypedReply : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void documentMember();
    void missingMemberNamesItInQuotes();
    void instrumentErrorIgnoresTheMember();
    void nullOrMistypedMembers();
    void fixedArrayNeedsExactLength();
    void transportFailures();
    void emptyCallbackStillSends();

private:
    // Replies to "get"/<type> with the JSON value stored under that type.
    void serve(const QString& type, const QJsonValue& value)
    {
        // type and value are captured by copy because the handler runs after serve has returned,
        // when its reference parameters may be gone. The reply carries one member, named like the
        // requested type.
        fake->setHandler(QStringLiteral("get"), type, [type, value](const QJsonObject&) {
            return QJsonObject{{type, value}};
        });
    }

    // Declared before unit, so that unit is also destroyed first if cleanup has not reset them.
    std::unique_ptr<FakeInstrumentOnThread> fake;
    std::unique_ptr<JsonUnit> unit;
};

void TestTypedReply::init()
{
    const QString address = nextAddress();
    fake = std::make_unique<FakeInstrumentOnThread>(address);
    // The fake must be listening before the unit tries to connect to the same address.
    QVERIFY(fake->start());
    unit = std::make_unique<JsonUnit>(address);
    QVERIFY(unit->connectToUnit(2000));
}

void TestTypedReply::cleanup()
{
    // The client goes first, so it never outlives the instrument it is connected to.
    unit.reset();
    fake.reset();
}

void TestTypedReply::documentMember()
{
    serve(QStringLiteral("systemStatus"),
          QJsonObject{{QStringLiteral("name"), QStringLiteral("board")}, {QStringLiteral("level"), 3}});
    Got<Doc> got;
    unit->asyncSendRecieveGetData<Doc>(get(QStringLiteral("systemStatus")),
                                       QStringLiteral("systemStatus"), 2000, got.callback());
    QTRY_COMPARE(got.count, 1);
    QCOMPARE(got.result, ErrorCodeString());
    QCOMPARE(got.payload.name, QStringLiteral("board"));
    QCOMPARE(got.payload.level, 3);

    serve(QStringLiteral("softwareName"), QStringLiteral("VorelOS"));
    Got<QString> name;
    unit->asyncSendRecieveGetData<QString>(get(QStringLiteral("softwareName")),
                                           QStringLiteral("softwareName"), 2000, name.callback());
    QTRY_COMPARE(name.count, 1);
    QCOMPARE(name.payload, QStringLiteral("VorelOS"));
}

void TestTypedReply::missingMemberNamesItInQuotes()
{
    serve(QStringLiteral("systemStatus"), QJsonObject{{QStringLiteral("name"), QStringLiteral("x")}});
    Got<Doc> got;
    // The request type picks the handler, while the second argument names the member to read from
    // the reply. Here they differ on purpose: the reply holds systemStatus, and configuration is
    // looked for.
    unit->asyncSendRecieveGetData<Doc>(get(QStringLiteral("systemStatus")),
                                       QStringLiteral("configuration"), 2000, got.callback());
    QTRY_COMPARE(got.count, 1);
    QCOMPARE(got.result,
             ErrorCodeString(305, QStringLiteral("Missing response field: \"configuration\"")));
    // A missing member leaves a default Doc. Had it been read as an undefined JSON value, the name
    // would be "fromJson" and the level -5.
    QCOMPARE(got.payload.name, QStringLiteral("default"));
    QCOMPARE(got.payload.level, 1);
    QCOMPARE(JsonUnit::missingResponseField(QStringLiteral("data")).errorString,
             QString::fromUtf8("Missing response field: \"data\""));
}

void TestTypedReply::instrumentErrorIgnoresTheMember()
{
    fake->setHandler(QStringLiteral("get"), QStringLiteral("systemStatus"), [](const QJsonObject&) {
        return QJsonObject{{QStringLiteral("errorCode"), 12},
                           {QStringLiteral("errorString"), QStringLiteral("Not now")},
                           {QStringLiteral("systemStatus"), QJsonObject{{QStringLiteral("level"), 9}}}};
    });
    Got<Doc> got;
    unit->asyncSendRecieveGetData<Doc>(get(QStringLiteral("systemStatus")),
                                       QStringLiteral("systemStatus"), 2000, got.callback());
    QTRY_COMPARE(got.count, 1);
    QCOMPARE(got.result, ErrorCodeString(12, QStringLiteral("Not now")));
    // The reply does hold a level of 9, but with an error code set the payload stays at its
    // default of 1.
    QCOMPARE(got.payload.level, 1);
}

void TestTypedReply::nullOrMistypedMembers()
{
    // A null member is present: no 305, each type reads its default.
    serve(QStringLiteral("a"), QJsonValue::Null);
    Got<QString> text;
    Got<int> number;
    Got<QVector<int>> vector;
    Got<Doc> doc;
    unit->asyncSendRecieveGetData<QString>(get(QStringLiteral("a")), QStringLiteral("a"), 2000,
                                           text.callback());
    unit->asyncSendRecieveGetData<int>(get(QStringLiteral("a")), QStringLiteral("a"), 2000,
                                       number.callback());
    unit->asyncSendRecieveGetData<QVector<int>>(get(QStringLiteral("a")), QStringLiteral("a"), 2000,
                                                vector.callback());
    unit->asyncSendRecieveGetData<Doc>(get(QStringLiteral("a")), QStringLiteral("a"), 2000,
                                       doc.callback());
    // Only the last of the four requests is waited for, so the checks on the other three count on
    // callbacks running in the order of the requests.
    QTRY_COMPARE(doc.count, 1);
    QCOMPARE(text.result.errorCode, 0);
    QVERIFY(text.payload.isEmpty());
    QCOMPARE(number.result.errorCode, 0);
    QCOMPARE(number.payload, 0);
    QCOMPARE(vector.result.errorCode, 0);
    QVERIFY(vector.payload.isEmpty());
    QCOMPARE(doc.result.errorCode, 0);
    QCOMPARE(doc.payload.name, QStringLiteral("fromJson")); // the document's own reading of null

    // Mistyped members: a number as text, a text as int, an object as vector.
    serve(QStringLiteral("softwareName"), 42);
    // The text "3" is not converted: the int reads as 0, just as the number 42 reads as an empty
    // text. The text case shows that a mismatch still comes with error code 0, so a caller cannot
    // tell it from a real empty value.
    serve(QStringLiteral("status"), QStringLiteral("3"));
    serve(QStringLiteral("list"), QJsonObject{{QStringLiteral("x"), 1}});
    Got<QString> name;
    Got<int> status;
    Got<QVector<int>> list;
    unit->asyncSendRecieveGetData<QString>(get(QStringLiteral("softwareName")),
                                           QStringLiteral("softwareName"), 2000, name.callback());
    unit->asyncSendRecieveGetData<int>(get(QStringLiteral("status")), QStringLiteral("status"), 2000,
                                       status.callback());
    unit->asyncSendRecieveGetData<QVector<int>>(get(QStringLiteral("list")), QStringLiteral("list"),
                                                2000, list.callback());
    QTRY_COMPARE(list.count, 1);
    QCOMPARE(name.result.errorCode, 0);
    QVERIFY(name.payload.isEmpty());
    QCOMPARE(status.payload, 0);
    QVERIFY(list.payload.isEmpty());
}

void TestTypedReply::fixedArrayNeedsExactLength()
{
    using Five = JArray<int, 5>;
    // An array of the wrong length is not cut to fit: six elements for a JArray of five give a
    // default array, not 1 to 5, and no error code.
    serve(QStringLiteral("six"), QJsonArray{1, 2, 3, 4, 5, 6});
    serve(QStringLiteral("five"), QJsonArray{1, 2, 3, 4, 5});
    Got<Five> six;
    Got<Five> five;
    unit->asyncSendRecieveGetData<Five>(get(QStringLiteral("six")), QStringLiteral("six"), 2000,
                                        six.callback());
    unit->asyncSendRecieveGetData<Five>(get(QStringLiteral("five")), QStringLiteral("five"), 2000,
                                        five.callback());
    QTRY_COMPARE(five.count, 1);
    QTRY_COMPARE(six.count, 1);
    QCOMPARE(six.result.errorCode, 0);
    QCOMPARE(six.payload, Five());
    QCOMPARE(five.result.errorCode, 0);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(five.payload[i], i + 1);
}

void TestTypedReply::transportFailures()
{
    fake->setFault(FakeInstrument::Fault::NoReply);
    Got<QString> late;
    unit->asyncSendRecieveGetData<QString>(get(QStringLiteral("softwareName")),
                                           QStringLiteral("softwareName"), 100, late.callback());
    QTRY_COMPARE(late.count, 1);
    QCOMPARE(late.result, ErrorCodeString(307, QStringLiteral("Request timed out")));
    QVERIFY(late.payload.isEmpty());

    JsonUnit offline(nextAddress());
    Got<int> notConnected;
    // A value other than the expected 0, so the later check proves that the callback overwrote it.
    notConnected.payload = 77;
    offline.asyncSendRecieveGetData<int>(get(QStringLiteral("status")), QStringLiteral("status"),
                                         100, notConnected.callback());
    // A plain compare without waiting: on an unconnected unit the callback runs inside the call
    // itself. Callers must have everything the callback uses ready before they send.
    QCOMPARE(notConnected.count, 1); // before the call returned
    QCOMPARE(notConnected.result, ErrorCodeString(502, QStringLiteral("Not connected to a host")));
    QCOMPARE(notConnected.payload, 0);
    // Longer than both 100 ms limits and with the event loop running, so a late second callback
    // would show up as a count of 2.
    QTest::qWait(150);
    QCOMPARE(late.count, 1);
    QCOMPARE(notConnected.count, 1);
}

void TestTypedReply::emptyCallbackStillSends()
{
    serve(QStringLiteral("softwareName"), QStringLiteral("x"));
    // Calling an empty std::function throws, so the unit has to accept one without invoking it.
    unit->asyncSendRecieveGetData<QString>(get(QStringLiteral("softwareName")),
                                           QStringLiteral("softwareName"), 100,
                                           std::function<void(ErrorCodeString, QString)>());
    // The request is pending as soon as the call returns. The count must later fall back to 0, so
    // a request without a callback leaves no entry behind.
    QCOMPARE(unit->pendingRequestCount(), 1);
    QVERIFY(fake->waitForRequests(1));
    QTRY_COMPARE(unit->pendingRequestCount(), 0);
}

KELM_TEST_GUILESS_MAIN(TestTypedReply)
#include "tst_typedreply.moc"
