#include "protocol/HandshakeSecret.h"
#include "protocol/InstrumentProof.h"
#include "protocol/JsonUnit.h"
#include "support/LoopbackClaim.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/ThreadRunner.h"
#include "support/instrument/FakeInstrumentOnThread.h"

#include <QCryptographicHash>

#include <memory>

// Addresses 127.20.3.* belong to this program.
namespace {

QString nextAddress()
{
    static int last = 0;
    return LoopbackClaim::claim(QStringLiteral("127.20.3.%1").arg(++last));
}

QStringList keysOf(const QJsonObject& object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

struct Result
{
    int count = 0;
    ErrorCodeString value;
    eLambda callback()
    {
        return [this](ErrorCodeString r) {
            ++count;
            value = r;
        };
    }
};

} // namespace

class TestHandshake : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keccakIsNotSha3_data();
    void keccakIsNotSha3();
    void proofTexts();
    void handshakeForms();
    void handshakeBlockingFromWorker();
    void elevatedAccess();
    void elevatedAccessWithoutChallenge();
    void elevatedAccessStartTimesOut();
    void wrongSuffixIsRefused();
    void missingSuffixIsReported();

private:
    std::unique_ptr<FakeInstrumentOnThread> fake;
    std::unique_ptr<JsonUnit> unit;
    std::unique_ptr<LogCapture> log;
};

void TestHandshake::initTestCase()
{
    FakeInstrument::installTestSuffix();
}

void TestHandshake::init()
{
    log = std::make_unique<LogCapture>();
    const QString address = nextAddress();
    QVERIFY2(!address.isEmpty(), "no free address for the fake");
    fake = std::make_unique<FakeInstrumentOnThread>(address);
    QVERIFY2(fake->start(), qPrintable(QStringLiteral("the fake does not listen on ") + address));
    unit = std::make_unique<JsonUnit>(address);
    QVERIFY2(unit->connectToUnit(2000), qPrintable(QStringLiteral("no connection to ") + address));
}

void TestHandshake::cleanup()
{
    unit.reset();
    fake.reset();
    // The suffix never reaches the log.
    for (const QString& line : log->messages())
        QVERIFY2(!line.contains(QString::fromLatin1(FakeInstrument::testSuffix())), qPrintable(line));
    log.reset();
    FakeInstrument::installTestSuffix();
}

void TestHandshake::keccakIsNotSha3_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("keccak");
    QTest::newRow("empty") << QString()
                           << "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470";
    QTest::newRow("abc") << "abc"
                         << "4e03657aea45a94fc7d47ba826c8d667c0d1e6e33a64a036ec44f58fa12d6c45";
}

void TestHandshake::keccakIsNotSha3()
{
    QFETCH(QString, text);
    QFETCH(QString, keccak);
    QCOMPARE(InstrumentProof::digest(text), keccak);
    const QString sha3 = QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::RealSha3_256).toHex());
    QVERIFY(sha3 != keccak);
}

void TestHandshake::proofTexts()
{
    const QByteArray s("ABCDE");
    QCOMPARE(InstrumentProof::handshakeText(QStringLiteral("10.1.2.3"), false, s),
             QStringLiteral("10.1.2.3ABCDE"));
    QCOMPARE(InstrumentProof::handshakeText(QStringLiteral("10.1.2.3"), true, s),
             QStringLiteral("::ffff:10.1.2.3ABCDE"));
    // The challenge twice, each followed by the suffix; "::ffff:" before both
    // addresses.
    QCOMPARE(InstrumentProof::responseText(QStringLiteral("u-1"), QStringLiteral("10.0.0.9"),
                                           QStringLiteral("ch"), QStringLiteral("10.1.2.3"), s),
             QStringLiteral("u-1ABCDE::ffff:10.0.0.9ABCDEchABCDEchABCDE::ffff:10.1.2.3ABCDE"));
    QVERIFY(InstrumentProof::digest(InstrumentProof::responseText(
                QStringLiteral("u"), QStringLiteral("127.0.0.1"), QStringLiteral("c"),
                QStringLiteral("h"), s))
            != InstrumentProof::digest(InstrumentProof::responseText(
                QStringLiteral("u"), QStringLiteral("127.0.0.2"), QStringLiteral("c"),
                QStringLiteral("h"), s)));
}

void TestHandshake::handshakeForms()
{
    Result plain;
    unit->asyncHandshake(false, 2000, plain.callback());
    QTRY_COMPARE(plain.count, 1);
    QCOMPARE(plain.value, ErrorCodeString());
    QCOMPARE(fake->handshakesAccepted(), 1);
    const QJsonObject request = fake->lastRequest();
    QCOMPARE(keysOf(request),
             (QStringList{QStringLiteral("command"), QStringLiteral("data"), QStringLiteral("uuid")}));
    QCOMPARE(request.value(QStringLiteral("command")).toString(), QStringLiteral("handshake"));
    QCOMPARE(request.value(QStringLiteral("data")).toString(),
             InstrumentProof::digest(fake->address() + QString::fromLatin1(FakeInstrument::testSuffix())));

    // An older instrument wants the mapped form and answers the plain one with 402.
    fake->setHandshakeForm(FakeInstrument::HandshakeForm::Mapped);
    Result refused;
    unit->asyncHandshake(false, 2000, refused.callback());
    QTRY_COMPARE(refused.count, 1);
    QCOMPARE(refused.value.errorCode, 402);
    Result mapped;
    unit->asyncHandshake(true, 2000, mapped.callback());
    QTRY_COMPARE(mapped.count, 1);
    QCOMPARE(mapped.value, ErrorCodeString());
    QCOMPARE(fake->handshakesAccepted(), 2);
}

void TestHandshake::handshakeBlockingFromWorker()
{
    const QString address = fake->address();
    ErrorCodeString handshake(-1, QString());
    ErrorCodeString elevated(-1, QString());
    QVERIFY(ThreadRunner::run([&]() {
        JsonUnit worker(address);
        if (!worker.connectToUnit(2000))
            return;
        handshake = worker.handshake(false);
        elevated = worker.requestElevatedAccess();
    }));
    QCOMPARE(handshake, ErrorCodeString());
    QCOMPARE(elevated, ErrorCodeString());
    QCOMPARE(fake->handshakesAccepted(), 1);
    QCOMPARE(fake->elevationsAccepted(), 1);
}

void TestHandshake::elevatedAccess()
{
    Result result;
    unit->asyncRequestElevatedAccess(2000, result.callback());
    QTRY_COMPARE(result.count, 1);
    QCOMPARE(result.value, ErrorCodeString());
    QCOMPARE(fake->elevationsAccepted(), 1);

    const QVector<QJsonObject> requests = fake->requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].value(QStringLiteral("command")).toString(), QStringLiteral("elevateAccess"));
    QCOMPARE(requests[0].value(QStringLiteral("type")).toString(), QStringLiteral("start"));
    QCOMPARE(keysOf(requests[0]),
             (QStringList{QStringLiteral("command"), QStringLiteral("type"), QStringLiteral("uuid")}));
    QCOMPARE(requests[1].value(QStringLiteral("type")).toString(), QStringLiteral("response"));
    QCOMPARE(requests[1].value(QStringLiteral("data")).toString().size(), 64);

    // With an empty callback the exchange still runs.
    unit->asyncRequestElevatedAccess(2000, eLambda());
    QTRY_COMPARE(fake->elevationsAccepted(), 2);
}

void TestHandshake::elevatedAccessWithoutChallenge()
{
    fake->setChallenge(QStringLiteral("")); // the start reply has no "data"
    Result result;
    unit->asyncRequestElevatedAccess(2000, result.callback());
    QTRY_COMPARE(result.count, 1);
    QCOMPARE(result.value, ErrorCodeString());
    QCOMPARE(fake->requestCount(), 2);
}

void TestHandshake::elevatedAccessStartTimesOut()
{
    fake->setHandler(QStringLiteral("elevateAccess"), QStringLiteral("start"),
                     [](const QJsonObject&) { return FakeInstrument::noReply(); });
    Result result;
    unit->asyncRequestElevatedAccess(100, result.callback());
    QTRY_COMPARE(result.count, 1);
    QCOMPARE(result.value, ErrorCodeString(307, QStringLiteral("Request timed out")));
    QTest::qWait(150);
    QCOMPARE(result.count, 1);
    QCOMPARE(fake->requestCount(), 1); // no response step
}

void TestHandshake::wrongSuffixIsRefused()
{
    fake->setSuffix("other");
    Result handshake;
    Result elevated;
    unit->asyncHandshake(false, 2000, handshake.callback());
    unit->asyncRequestElevatedAccess(2000, elevated.callback());
    QTRY_COMPARE(elevated.count, 1);
    QCOMPARE(handshake.count, 1);
    QCOMPARE(handshake.value.errorCode, 402);
    QCOMPARE(elevated.value.errorCode, 403);
}

void TestHandshake::missingSuffixIsReported()
{
    qunsetenv(HandshakeSecret::variableName());
    QVERIFY(!HandshakeSecret::isSet());
    const ErrorCodeString status = HandshakeSecret::check();
    QCOMPARE(status.errorCode, 3);
    QVERIFY(status.errorString.contains(QStringLiteral("KELM_HANDSHAKE_SUFFIX")));

    // The handshake goes out with an empty suffix, and the log says why.
    fake->setSuffix(QByteArray());
    Result result;
    unit->asyncHandshake(false, 2000, result.callback());
    QTRY_COMPARE(result.count, 1);
    QCOMPARE(result.value, ErrorCodeString());
    QCOMPARE(fake->lastRequest().value(QStringLiteral("data")).toString(),
             InstrumentProof::digest(fake->address()));
    QCOMPARE(log->count(QStringLiteral("handshake suffix is not set")), 1);

    qputenv(HandshakeSecret::variableName(), "abc");
    QCOMPARE(HandshakeSecret::check().errorCode, 3);
    FakeInstrument::installTestSuffix();
    QCOMPARE(HandshakeSecret::check(), ErrorCodeString());
    QVERIFY(HandshakeSecret::isSet());
}

KELM_TEST_GUILESS_MAIN(TestHandshake)
#include "tst_handshake.moc"
