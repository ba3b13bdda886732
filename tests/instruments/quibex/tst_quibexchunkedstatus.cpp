/*
 * Runs chunked status reads of JsonQuibex, in the blocking and the callback form, against a
 * FakeQuibex that answers from its own thread. A test gives the fake a script or a chunk size,
 * calls read(), and then compares the error, the status and the requests the fake recorded. The
 * members maxChunks and maxBytes reach the driver through read(), so a test must change them
 * before that call. The two forms mostly agree on error codes but differ in their texts and in the
 * status after a failure: the blocking form leaves the caller's object alone, the callback form
 * hands over a default one.
 */
#include "instruments/quibex/JsonQuibex.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/ThreadRunner.h"
#include "support/instrument/FakeQuibex.h"

#include <QFile>
#include <QJsonDocument>

#include <memory>

// Addresses 127.32.2.* belong to this program.
namespace {

// Gives a new address per call, beginning with 127.32.2.1. The counter is the last octet, so one
// run must stay within 255 calls; init() makes one for every data row.
QString nextAddress()
{
    static int last = 0;
    return LoopbackClaim::claim(QStringLiteral("127.32.2.%1").arg(++last));
}

// A file that is not found or cannot be opened gives an empty object, not a test failure, and so
// does a document whose root is not an object.
QJsonObject golden(const QString& name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("golden/%1").arg(name)));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Builds the text that the chunks carry in pieces. Two tests derive the expected number of
// requests from its size, so it has to be as compact as what the fake cuts up.
QByteArray payloadOf(const QJsonValue& status)
{
    return QJsonDocument(QJsonObject{{"systemStatus", status}}).toJson(QJsonDocument::Compact);
}

// The replies in turn; the last one again for every later request.
FakeQuibex::ChunkScript scriptOf(const QVector<QJsonObject>& replies)
{
    // Picks by the order of the requests and ignores the chunk number asked for, which lets a
    // script answer with a wrong number. With two replies the indexes 0, 1, 2 give replies 0, 1,
    // 1. The list must not be empty, or the index becomes -1. It is captured by value because the
    // script outlives the call that makes it.
    return [replies](int, int index) { return replies.at(qMin(index, replies.size() - 1)); };
}

// Splits the bytes into n chunks numbered 1..n of total n.
QVector<QJsonObject> split(const QByteArray& bytes, int n)
{
    QVector<QJsonObject> replies;
    // Rounds up so that n pieces cover all bytes: 25 bytes in 2 pieces gives a size of 13 and
    // pieces of 13 and 12. When the bytes run out early, mid() gives empty pieces: 4 bytes in 3
    // pieces become 2, 2 and 0.
    const int size = (bytes.size() + n - 1) / n;
    for (int i = 0; i < n; ++i)
        replies << FakeQuibex::chunkReply(bytes.mid(i * size, size), i + 1, n);
    return replies;
}

struct Outcome
{
    // The default value equals success in the tests' comparisons, so read() must replace it
    // whenever the driver did not get to run.
    ErrorCodeString result;
    Q9Status status;
    // Counts real calls in the callback form, so a second one would show. The blocking form sets
    // it to 1 once the call has returned.
    int callbacks = 0;
};

} // namespace

class TestQuibexChunkedStatus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void goodReads_data();
    void goodReads();
    void oneChunkIsOneRequest_data();
    void oneChunkIsOneRequest();
    void laterTotalsAreIgnored_data();
    void laterTotalsAreIgnored();
    void hostileScripts_data();
    void hostileScripts();
    void peerThatNeverEnds_data();
    void peerThatNeverEnds();
    void joinedSizeIsBounded_data();
    void joinedSizeIsBounded();
    void emptyChunks();
    void payloadForms_data();
    void payloadForms();
    void timeOutOnSecondChunk_data();
    void timeOutOnSecondChunk();
    void instrumentErrorMidway_data();
    void instrumentErrorMidway();
    void notConnected();

private:
    // One chunked read in the given form; the status starts as a marker
    // that a failed blocking read must leave alone.
    Outcome read(bool async, int asyncTimeoutMs = 2000)
    {
        Outcome outcome;
        // Used by the blocking form. In the callback form the status comes from the callback's
        // argument, so a marker would be overwritten in any case.
        Q9Status marker;
        marker.SSID = QStringLiteral("marker");
        if (async) {
            JsonQuibex quibex(fakeAddress);
            quibex.setStatusChunkLimits(maxChunks, maxBytes);
            if (!quibex.connectToUnit(2000)) {
                outcome.result = ErrorCodeString(-1, QStringLiteral("no connection"));
                return outcome;
            }
            quibex.asyncGetSystemStatus(
                asyncTimeoutMs,
                [&](ErrorCodeString r, Q9Status s) {
                    ++outcome.callbacks;
                    outcome.result = r;
                    outcome.status = s;
                },
                true);
            // The wait runs this thread's event loop, which the driver needs in order to receive
            // replies and time-outs. It stops at the first callback.
            if (!QTest::qWaitFor([&]() { return outcome.callbacks > 0; }, 10000))
                outcome.result = ErrorCodeString(-1, QStringLiteral("no callback"));
            // Nothing further arrives for a finished read.
            QTest::qWait(20);
            // Taken while the driver still exists, to show that a finished read leaves no request
            // behind.
            pendingAfter = quibex.pendingRequestCount();
            return outcome;
        }
        outcome.status = marker;
        const QString address = fakeAddress;
        const bool finished = ThreadRunner::run(
            [&]() {
                // The driver is created, used and destroyed in the worker, since the blocking form
                // holds its thread and a Qt object's events are handled in the thread it belongs
                // to.
                JsonQuibex quibex(address);
                quibex.setStatusChunkLimits(maxChunks, maxBytes);
                // Scales the driver's chunk time-out to asyncTimeoutMs, so both forms wait equally
                // long. Without the cast, 150 divided by a larger whole number would be 0.
                quibex.setBlockingWaitScale(double(asyncTimeoutMs) / JsonQuibex::chunkTimeoutMs);
                if (!quibex.connectToUnit(2000))
                    return;
                outcome.result = quibex.getSystemStatus(&outcome.status, true);
                // Reached only when the connection succeeded, so a 0 here tells a failed
                // connection from a completed read.
                outcome.callbacks = 1;
            },
            20000);
        // Without this check a failed connection would leave the default result, which the tests
        // would take for success.
        if (!finished || outcome.callbacks != 1)
            outcome.result = ErrorCodeString(-1, QStringLiteral("blocking read did not run"));
        return outcome;
    }

    // Call this first in a data function: the rows stream their values in column order, and async
    // is the first of them.
    static void addForms()
    {
        QTest::addColumn<bool>("async");
    }

    // Answers from a thread of its own.
    std::unique_ptr<FakeOnThread<FakeQuibex>> fake;
    QString fakeAddress;
    int maxChunks = JsonQuibex::defaultMaxStatusChunks;
    int maxBytes = JsonQuibex::defaultMaxStatusBytes;
    // Written by the callback form alone; after a blocking read it still holds the 0 from init().
    int pendingAfter = 0;
};

void TestQuibexChunkedStatus::initTestCase()
{
    FakeInstrument::installTestSuffix();
}

// Runs before every data row, so each starts with a new fake on a new address. If the fake does
// not start, QVERIFY ends init() and Qt Test does not run the row.
void TestQuibexChunkedStatus::init()
{
    fakeAddress = nextAddress();
    fake = std::make_unique<FakeOnThread<FakeQuibex>>(fakeAddress);
    QVERIFY(fake->call([&](FakeQuibex& f) { return f.start(); }));
    fake->call([&](FakeQuibex& f) { f.setStatus(golden(QStringLiteral("systemStatus.json"))); });
    // The same test object serves all rows, so limits lowered by one test would otherwise carry
    // over to the next.
    maxChunks = JsonQuibex::defaultMaxStatusChunks;
    maxBytes = JsonQuibex::defaultMaxStatusBytes;
    pendingAfter = 0;
}

void TestQuibexChunkedStatus::cleanup()
{
    fake.reset();
}

void TestQuibexChunkedStatus::goodReads_data()
{
    addForms();
    QTest::addColumn<int>("chunkSize");
    for (int size : {64, 700, 100000}) {
        // newRow() copies the tag, so the temporary string need not live on.
        QTest::newRow(qPrintable(QStringLiteral("blocking, %1 bytes").arg(size))) << false << size;
        QTest::newRow(qPrintable(QStringLiteral("async, %1 bytes").arg(size))) << true << size;
    }
}

// Reads the golden status at several chunk sizes and checks both the joined result and the exact
// requests that led to it.
void TestQuibexChunkedStatus::goodReads()
{
    QFETCH(bool, async);
    QFETCH(int, chunkSize);
    fake->call([&](FakeQuibex& f) { f.setStatusChunkSize(chunkSize); });
    const Outcome outcome = read(async);
    QCOMPARE(outcome.result, ErrorCodeString());
    QCOMPARE(outcome.callbacks, 1);
    const Q9Status expected(golden(QStringLiteral("systemStatus.json")));
    QCOMPARE(outcome.status, expected);

    const int payload = payloadOf(golden(QStringLiteral("systemStatus.json"))).size();
    // Rounds up: a payload of 1500 bytes at 700 per chunk takes (1500 + 699) / 700 = 3 requests. A
    // chunk size above the payload takes one.
    const int chunks = (payload + chunkSize - 1) / chunkSize;
    QVector<int> numbers;
    for (int i = 1; i <= chunks; ++i)
        numbers << i;
    // The order counts as well: chunks are asked for from 1 upwards, with no repeats and no
    // request past the last one.
    QCOMPARE(fake->call([&](FakeQuibex& f) { return f.requestedChunks(); }), numbers);
    for (const QJsonObject& r : fake->call([&](FakeQuibex& f) { return f.requests(); })) {
        QCOMPARE(r.value("command").toString(), QStringLiteral("get"));
        QCOMPARE(r.value("type").toString(), QStringLiteral("systemStatusChunked"));
        // The count catches a stray extra field, which the lookups by name would miss.
        QCOMPARE(r.size(), 4); // command, type, chunkNumber, uuid
    }
    // Every chunk request has its own uuid.
    QSet<QString> uuids;
    for (const QJsonObject& r : fake->call([&](FakeQuibex& f) { return f.requests(); }))
        uuids.insert(r.value("uuid").toString());
    // A repeated uuid would make the set smaller than the number of requests.
    QCOMPARE(uuids.size(), fake->call([&](FakeQuibex& f) { return f.requestCount(); }));
    QCOMPARE(pendingAfter, 0);
}

void TestQuibexChunkedStatus::oneChunkIsOneRequest_data()
{
    addForms();
    QTest::newRow("blocking") << false;
    QTest::newRow("async") << true;
}

void TestQuibexChunkedStatus::oneChunkIsOneRequest()
{
    QFETCH(bool, async);
    const QJsonObject status{{"operatingMode", "driveMode"}, {"SSID", "single"}};
    fake->call([&](FakeQuibex& f) { f.setChunkScript(scriptOf({FakeQuibex::chunkReply(payloadOf(status), 1, 1)})); });
    const Outcome outcome = read(async);
    QCOMPARE(outcome.result, ErrorCodeString());
    QCOMPARE(fake->call([&](FakeQuibex& f) { return f.requestedChunks(); }), QVector<int>{1});
    QCOMPARE(outcome.status.operatingMode, Q9Status::driveMode);
    QCOMPARE(outcome.status.SSID, QStringLiteral("single"));
}

void TestQuibexChunkedStatus::laterTotalsAreIgnored_data()
{
    // Shares the two rows, blocking and async, of the simplest data function.
    oneChunkIsOneRequest_data();
}

void TestQuibexChunkedStatus::laterTotalsAreIgnored()
{
    QFETCH(bool, async);
    const QByteArray bytes = payloadOf(QJsonObject{{"SSID", "two parts"}});
    QVector<QJsonObject> replies = split(bytes, 2);
    // The first reply says 2 chunks and the second says 5. Exactly two requests show that the
    // total of the first reply decides when the read ends.
    replies[1].insert("totalChunks", 5);
    fake->call([&](FakeQuibex& f) { f.setChunkScript(scriptOf(replies)); });
    const Outcome outcome = read(async);
    QCOMPARE(outcome.result, ErrorCodeString());
    QCOMPARE(outcome.status.SSID, QStringLiteral("two parts"));
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
    QCOMPARE(fake->call([&](FakeQuibex& f) { return f.requestedChunks(); }), (QVector<int>{1, 2}));
}

// Each row holds a form, a script, the exact error and the number of requests made before the read
// gives up. That number tells at which reply the fault is noticed.
void TestQuibexChunkedStatus::hostileScripts_data()
{
    addForms();
    QTest::addColumn<QVector<QJsonObject>>("replies");
    QTest::addColumn<ErrorCodeString>("expected");
    QTest::addColumn<int>("requests");

    const QByteArray bytes = payloadOf(QJsonObject{{"SSID", "x"}});
    // These five bytes are no complete JSON, so a row that uses them cannot end in success by way
    // of the payload.
    const QByteArray part = bytes.left(5);
    auto row = [](const char* name, bool async, const QVector<QJsonObject>& replies, int code, const char* text,
                  int requests) {
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(async ? "async" : "blocking").arg(name)))
            << async << replies << ErrorCodeString(code, QString::fromUtf8(text)) << requests;
    };

    const QJsonObject totalZero = FakeQuibex::chunkReply(bytes, 1, 0);
    row("total 0", false, {totalZero}, 4, "systemStatusChunked returned invalid totalChunks", 1);
    row("total 0", true, {totalZero}, 4, "Invalid totalChunks", 1);

    QJsonObject noData = FakeQuibex::chunkReply(bytes, 1, 1);
    noData.remove("data");
    row("no data", false, {noData}, 305, "systemStatusChunked missing fields: data/chunkNumber/totalChunks", 1);
    row("no data", true, {noData}, 305, "Missing chunk fields: data/chunkNumber/totalChunks", 1);
    QJsonObject noTotal = FakeQuibex::chunkReply(bytes, 1, 1);
    noTotal.remove("totalChunks");
    row("no total", true, {noTotal}, 305, "Missing chunk fields: data/chunkNumber/totalChunks", 1);

    // The fields are present, so this is not the 305 of a missing field: a number sent as text
    // counts as an invalid total.
    const QJsonObject textNumbers{{"data", QString::fromLatin1(bytes.toBase64())}, {"chunkNumber", "1"},
                                  {"totalChunks", "1"}};
    row("numbers as texts", false, {textNumbers}, 4, "systemStatusChunked returned invalid totalChunks", 1);
    row("numbers as texts", true, {textNumbers}, 4, "Invalid totalChunks", 1);

    // Breaks two rules at once, and the forms report different ones: the blocking form that 5 is
    // past the total of 4, the callback form that 5 is not the requested 1.
    const QJsonObject past = FakeQuibex::chunkReply(part, 5, 4);
    row("chunk 5 of 4", false, {past}, 4, "systemStatusChunked chunkNumber advanced past totalChunks", 1);
    row("chunk 5 of 4", true, {past}, 4, "Unexpected chunkNumber 5 (requested 1)", 1);

    // The chunk number is wrong too, but both forms report the excessive total.
    const QJsonObject huge = FakeQuibex::chunkReply(part, 100001, 100001);
    row("chunk 100001", false, {huge}, 4, "systemStatusChunked safety break (too many chunks)", 1);
    row("chunk 100001", true, {huge}, 4, "Too many chunks: totalChunks 100001 exceeds 100000", 1);

    // A total of exactly 100000 is still allowed, so here the check of the chunk number is the one
    // that fails.
    const QJsonObject endOfHuge = FakeQuibex::chunkReply(part, 100000, 100000);
    row("last chunk first", false, {endOfHuge}, 4, "systemStatusChunked returned chunkNumber 100000, expected 1",
        1);
    row("last chunk first", true, {endOfHuge}, 4, "Unexpected chunkNumber 100000 (requested 1)", 1);

    // The chunk number is right and the total fits an int, so the total's bound alone ends this
    // read.
    const QJsonObject manyChunks = FakeQuibex::chunkReply(part, 1, 2000000000);
    row("two billion chunks", false, {manyChunks}, 4, "systemStatusChunked safety break (too many chunks)", 1);
    row("two billion chunks", true, {manyChunks}, 4, "Too many chunks: totalChunks 2000000000 exceeds 100000", 1);

    const QJsonObject skip = FakeQuibex::chunkReply(part, 3, 3);
    row("skips a chunk", false, {FakeQuibex::chunkReply(part, 1, 3), skip}, 4,
        "systemStatusChunked returned chunkNumber 3, expected 2", 2);
    row("skips a chunk", true, {FakeQuibex::chunkReply(part, 1, 3), skip}, 4,
        "Unexpected chunkNumber 3 (requested 2)", 2);

    // The first reply is accepted as chunk 1 of 3; the same reply then answers the request for
    // chunk 2.
    const QJsonObject back = FakeQuibex::chunkReply(part, 1, 3);
    row("goes back", false, {back, back}, 4, "systemStatusChunked returned chunkNumber 1, expected 2", 2);
    row("goes back", true, {back, back}, 4, "Unexpected chunkNumber 1 (requested 2)", 2);

    // Chunk numbers begin at 1, so 0 is refused even as the first reply.
    const QJsonObject zero = FakeQuibex::chunkReply(part, 0, 3);
    row("chunk 0", false, {zero}, 4, "systemStatusChunked returned chunkNumber 0, expected 1", 1);
    row("chunk 0", true, {zero}, 4, "Unexpected chunkNumber 0 (requested 1)", 1);
}

void TestQuibexChunkedStatus::hostileScripts()
{
    QFETCH(bool, async);
    QFETCH(QVector<QJsonObject>, replies);
    QFETCH(ErrorCodeString, expected);
    QFETCH(int, requests);
    fake->call([&](FakeQuibex& f) { f.setChunkScript(scriptOf(replies)); });
    const Outcome outcome = read(async);
    QCOMPARE(outcome.result, expected);
    QCOMPARE(outcome.callbacks, 1);
    QCOMPARE(fake->call([&](FakeQuibex& f) { return f.requestCount(); }), requests);
    // After a failure the callback gets a default status, while the blocking form has not touched
    // the marker.
    if (async)
        QCOMPARE(outcome.status.SSID, Q9Status().SSID);
    else
        QCOMPARE(outcome.status.SSID, QStringLiteral("marker"));
}

void TestQuibexChunkedStatus::peerThatNeverEnds_data()
{
    oneChunkIsOneRequest_data();
}

void TestQuibexChunkedStatus::peerThatNeverEnds()
{
    // Every reply is the chunk asked for, of a total that is within the
    // bound, but each chunk is junk: the read stops at the bound.
    QFETCH(bool, async);
    maxChunks = 20;
    fake->call([&](FakeQuibex& f) {
        f.setChunkScript([](int requested, int) { return FakeQuibex::chunkReply(QByteArray("x"), requested, 20); });
    });
    const Outcome first = read(async);
    // All 20 chunks are taken, since 20 is within the bound, and the joined text of twenty x is
    // then refused because it is not JSON.
    QCOMPARE(first.result.errorCode, 4);
    QCOMPARE(fake->call([&](FakeQuibex& f) { return f.requestCount(); }), 20);

    // A total beyond the bound ends the read at the first reply.
    fake->call([&](FakeQuibex& f) { f.clearRequests(); });
    // One more than the bound of 20, so the first reply is enough to refuse the read.
    fake->call([&](FakeQuibex& f) {
        f.setChunkScript([](int requested, int) { return FakeQuibex::chunkReply(QByteArray("x"), requested, 21); });
    });
    const Outcome second = read(async);
    QCOMPARE(second.result.errorCode, 4);
    QVERIFY(second.result.errorString.contains(async ? QStringLiteral("Too many chunks")
                                                     : QStringLiteral("safety break")));
    QCOMPARE(fake->call([&](FakeQuibex& f) { return f.requestCount(); }), 1);
}

void TestQuibexChunkedStatus::joinedSizeIsBounded_data()
{
    oneChunkIsOneRequest_data();
}

void TestQuibexChunkedStatus::joinedSizeIsBounded()
{
    QFETCH(bool, async);
    const int payload = payloadOf(golden(QStringLiteral("systemStatus.json"))).size();
    fake->call([&](FakeQuibex& f) { f.setStatusChunkSize(100); });
    // One byte short, so that the last chunk is the one to cross the bound. With a payload of 250
    // the bound is 249: 100 and 200 pass, 250 fails, after (250 + 99) / 100 = 3 requests.
    maxBytes = payload - 1;
    const Outcome outcome = read(async);
    QCOMPARE(outcome.result, ErrorCodeString(4, async ? QStringLiteral("Chunked payload exceeds %1 bytes").arg(maxBytes)
                                                      : QStringLiteral("systemStatusChunked payload exceeds %1 bytes")
                                                            .arg(maxBytes)));
    QCOMPARE(fake->call([&](FakeQuibex& f) { return f.requestCount(); }), (payload + 99) / 100);

    // Exactly at the bound is accepted.
    fake->call([&](FakeQuibex& f) { f.clearRequests(); });
    maxBytes = payload;
    QCOMPARE(read(async).result, ErrorCodeString());
}

// The forms differ on purpose in these expectations: an empty chunk ends a blocking read with code
// 4, while the callback form goes on to the next chunk.
void TestQuibexChunkedStatus::emptyChunks()
{
    const QByteArray bytes = payloadOf(QJsonObject{{"SSID", "after empty"}});
    const QVector<QJsonObject> replies{FakeQuibex::chunkReply(QByteArray(), 1, 2),
                                       FakeQuibex::chunkReply(bytes, 2, 2)};
    fake->call([&](FakeQuibex& f) { f.setChunkScript(scriptOf(replies)); });
    const Outcome blocking = read(false);
    QCOMPARE(blocking.result, ErrorCodeString(4, QStringLiteral("systemStatusChunked returned empty data chunk")));
    QCOMPARE(fake->call([&](FakeQuibex& f) { return f.requestCount(); }), 1);

    // The script picks replies by request index, so the second read has to start at index 0 again
    // to meet the empty chunk first.
    fake->call([&](FakeQuibex& f) { f.clearRequests(); });
    fake->call([&](FakeQuibex& f) { f.setChunkScript(scriptOf(replies)); });
    const Outcome async = read(true);
    QCOMPARE(async.result, ErrorCodeString());
    QCOMPARE(async.status.SSID, QStringLiteral("after empty"));
}

void TestQuibexChunkedStatus::payloadForms_data()
{
    addForms();
    QTest::addColumn<QByteArray>("joined");
    QTest::addColumn<ErrorCodeString>("expected");
    // True where the status must be a default one, false where the marker must have survived.
    QTest::addColumn<bool>("defaults");

    QTest::newRow("blocking, {}") << false << QByteArray("{}")
                                  << ErrorCodeString(305, "systemStatusChunked payload missing systemStatus object")
                                  << false;
    QTest::newRow("async, {}") << true << QByteArray("{}")
                               << ErrorCodeString(305, "Missing field: \"systemStatus\"") << true;
    QTest::newRow("blocking, number") << false << QByteArray(R"({"systemStatus": 5})")
                                      << ErrorCodeString(305, "systemStatusChunked payload missing systemStatus object")
                                      << false;
    // A systemStatus that is not an object counts as success with default values here, while the
    // blocking form refuses the same payload with 305.
    QTest::newRow("async, number") << true << QByteArray(R"({"systemStatus": 5})") << ErrorCodeString() << true;
    QTest::newRow("blocking, not JSON") << false << QByteArray("{\"systemStatus\": {")
                                        << ErrorCodeString(4, "systemStatusChunked payload is not valid JSON object")
                                        << false;
    // This is valid JSON, but its root is an array and an object is required.
    QTest::newRow("async, not JSON") << true << QByteArray("[1, 2]")
                                     << ErrorCodeString(4, "Chunked payload is not a JSON object") << true;
}

void TestQuibexChunkedStatus::payloadForms()
{
    QFETCH(bool, async);
    QFETCH(QByteArray, joined);
    QFETCH(ErrorCodeString, expected);
    QFETCH(bool, defaults);
    fake->call([&](FakeQuibex& f) { f.setChunkScript(scriptOf(split(joined, 2))); });
    const Outcome outcome = read(async);
    QCOMPARE(outcome.result, expected);
    // The payload is judged after joining, so both chunks are fetched even when the content is
    // bad.
    QCOMPARE(fake->call([&](FakeQuibex& f) { return f.requestedChunks(); }), (QVector<int>{1, 2}));
    if (defaults) {
        QCOMPARE(outcome.status.operatingMode, Q9Status::idle);
        QCOMPARE(outcome.status.SSID, QString());
        // True is the default of this flag, so the check also tells a default status from one with
        // every flag cleared.
        QCOMPARE(outcome.status.resultsSaved, true);
    } else {
        QCOMPARE(outcome.status.SSID, QStringLiteral("marker"));
    }
}

void TestQuibexChunkedStatus::timeOutOnSecondChunk_data()
{
    oneChunkIsOneRequest_data();
}

void TestQuibexChunkedStatus::timeOutOnSecondChunk()
{
    QFETCH(bool, async);
    const QByteArray bytes = payloadOf(QJsonObject{{"SSID", "x"}});
    fake->call([&](FakeQuibex& f) {
        // Chunk 1 of 3 arrives, chunk 2 gets no answer. The missing request for chunk 3 shows that
        // the read neither retries nor goes on after the time-out.
        f.setChunkScript([bytes](int requested, int) {
            if (requested == 2)
                return FakeInstrument::noReply();
            return FakeQuibex::chunkReply(bytes.left(4), requested, 3);
        });
    });
    const Outcome outcome = read(async, 150);
    QCOMPARE(outcome.result, ErrorCodeString(307, QStringLiteral("Request timed out")));
    QCOMPARE(outcome.callbacks, 1);
    QCOMPARE(fake->call([&](FakeQuibex& f) { return f.requestedChunks(); }), (QVector<int>{1, 2}));
    if (async) {
        QCOMPARE(outcome.status.SSID, QString());
        QCOMPARE(pendingAfter, 0);
    } else {
        QCOMPARE(outcome.status.SSID, QStringLiteral("marker"));
    }
}

void TestQuibexChunkedStatus::instrumentErrorMidway_data()
{
    oneChunkIsOneRequest_data();
}

void TestQuibexChunkedStatus::instrumentErrorMidway()
{
    QFETCH(bool, async);
    const QByteArray bytes = payloadOf(QJsonObject{{"SSID", "x"}});
    fake->call([&](FakeQuibex& f) {
        f.setChunkScript([bytes](int requested, int) {
            if (requested == 2)
                return QJsonObject{{"errorCode", 21}, {"errorString", "Status changed"}};
            return FakeQuibex::chunkReply(bytes.left(4), requested, 3);
        });
    });
    const Outcome outcome = read(async);
    // The error reply has no chunk fields, yet the result is not the 305 for missing fields: the
    // instrument's own code takes precedence and passes through unchanged.
    QCOMPARE(outcome.result, ErrorCodeString(21, QStringLiteral("Status changed")));
    QCOMPARE(fake->call([&](FakeQuibex& f) { return f.requestCount(); }), 2);
}

void TestQuibexChunkedStatus::notConnected()
{
    JsonQuibex quibex(fakeAddress);
    int calls = 0;
    ErrorCodeString result;
    quibex.asyncGetSystemStatus(1000, [&](ErrorCodeString r, Q9Status) { ++calls, result = r; }, true);
    // No event loop has run since the call, so the callback was made before asyncGetSystemStatus()
    // returned.
    QCOMPARE(calls, 1);
    QCOMPARE(result, ErrorCodeString(502, QStringLiteral("Not connected to a host")));
    Q9Status status;
    status.SSID = QStringLiteral("kept");
    QCOMPARE(quibex.getSystemStatus(&status, true).errorCode, 502);
    QCOMPARE(status.SSID, QStringLiteral("kept"));
    // An empty callback is allowed.
    quibex.asyncGetSystemStatus(1000, nullptr, true);
}

KELM_TEST_GUILESS_MAIN(TestQuibexChunkedStatus)
#include "tst_quibexchunkedstatus.moc"
