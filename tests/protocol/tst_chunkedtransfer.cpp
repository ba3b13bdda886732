#include "protocol/JsonUnit.h"
#include "support/LoopbackClaim.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/ThreadRunner.h"
#include "support/instrument/FakeInstrumentOnThread.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

// Addresses 127.20.4.* belong to this program.
namespace {

QString nextAddress()
{
    static int last = 0;
    return LoopbackClaim::claim(QStringLiteral("127.20.4.%1").arg(++last));
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

} // namespace

class TestChunkedTransfer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void upload_data();
    void upload();
    void uploadStopsAtARefusedChunk();
    void uploadOfAnUnreadableFile();
    void download_data();
    void download();
    void downloadWithoutAField();
    void downloadWithBadChunkNumbers_data();
    void downloadWithBadChunkNumbers();
    void downloadIsBounded();
    void rawCapture_data();
    void rawCapture();
    void rawCaptureKeepsSamplesOnFailure();

private:
    // Runs `work` with a connected unit in a worker thread (the blocking
    // transfers hold their thread); the fake answers from its own.
    bool withUnit(const std::function<void(JsonUnit&)>& work)
    {
        const QString address = fake->address();
        bool connected = false;
        const bool finished = ThreadRunner::run(
            [&]() {
                JsonUnit unit(address);
                connected = unit.connectToUnit(2000);
                if (connected)
                    work(unit);
            },
            20000);
        return finished && connected;
    }

    std::unique_ptr<FakeInstrumentOnThread> fake;
    QTemporaryDir dir;
};

void TestChunkedTransfer::init()
{
    fake = std::make_unique<FakeInstrumentOnThread>(nextAddress());
    QVERIFY(fake->start());
}

void TestChunkedTransfer::cleanup()
{
    fake.reset();
}

void TestChunkedTransfer::upload_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QVector<int>>("chunks");
    QTest::addColumn<QVector<double>>("progress");
    QTest::newRow("empty file") << 0 << QVector<int>{} << QVector<double>{};
    QTest::newRow("one byte") << 1 << QVector<int>{1} << QVector<double>{100};
    QTest::newRow("exactly one chunk") << 32768 << QVector<int>{32768} << QVector<double>{100};
    QTest::newRow("one byte more") << 32769 << QVector<int>{32768, 1} << QVector<double>{50, 100};
    QTest::newRow("four chunks") << 100000 << QVector<int>{32768, 32768, 32768, 1696}
                                 << QVector<double>{25, 50, 75, 100};
}

void TestChunkedTransfer::upload()
{
    QFETCH(int, size);
    QFETCH(QVector<int>, chunks);
    QFETCH(QVector<double>, progress);

    const QByteArray content = randomBytes(size);
    const QString path = dir.filePath(QStringLiteral("upload-%1.db").arg(size));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    ErrorCodeString result(-1, QString());
    QVector<double> reported;
    QVERIFY(withUnit([&](JsonUnit& unit) {
        result = unit.setDatabase(path, [&](double percent) { reported.append(percent); });
    }));
    QCOMPARE(result, ErrorCodeString());
    QCOMPARE(reported, progress);
    QCOMPARE(fake->uploadChunkSizes(), chunks);
    const QVector<QJsonObject> requests = fake->requests();
    QCOMPARE(requests.size(), chunks.size());
    for (int i = 0; i < requests.size(); ++i) {
        QCOMPARE(requests[i].value(QStringLiteral("command")).toString(), QStringLiteral("set"));
        QCOMPARE(requests[i].value(QStringLiteral("type")).toString(), QStringLiteral("database"));
        QCOMPARE(requests[i].value(QStringLiteral("chunkNumber")).toInt(), i + 1);
        QCOMPARE(requests[i].value(QStringLiteral("totalChunks")).toInt(), chunks.size());
    }
    if (size > 0) {
        QVERIFY(fake->uploadComplete());
        QCOMPARE(fake->uploadedDatabase(), content);
    }
}

void TestChunkedTransfer::uploadStopsAtARefusedChunk()
{
    const QString path = dir.filePath(QStringLiteral("refused.db"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(randomBytes(3 * 32768));
    file.close();
    fake->setRefuseUploadChunk(2);

    ErrorCodeString result;
    QVector<double> reported;
    QVERIFY(withUnit([&](JsonUnit& unit) {
        result = unit.setDatabase(path, [&](double percent) { reported.append(percent); });
    }));
    QCOMPARE(result, ErrorCodeString(12, QStringLiteral("Upload refused")));
    QCOMPARE(fake->requestCount(), 2);
    QCOMPARE(reported.size(), 1);
    QVERIFY(!fake->uploadComplete());
}

void TestChunkedTransfer::uploadOfAnUnreadableFile()
{
    ErrorCodeString result;
    QVERIFY(withUnit([&](JsonUnit& unit) {
        result = unit.setDatabase(dir.filePath(QStringLiteral("missing.db")), DoubleLambda());
    }));
    QCOMPARE(result, ErrorCodeString(3, QStringLiteral("Could not open local temp db for reading")));
    QCOMPARE(fake->requestCount(), 0);
}

void TestChunkedTransfer::download_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("chunkSize");
    QTest::addColumn<int>("requests");
    QTest::newRow("one chunk") << 500 << 1024 << 1;
    QTest::newRow("three chunks") << 3000 << 1024 << 3;
    QTest::newRow("exact multiple") << 4096 << 1024 << 4;
    QTest::newRow("empty database") << 0 << 1024 << 1;
}

void TestChunkedTransfer::download()
{
    QFETCH(int, size);
    QFETCH(int, chunkSize);
    QFETCH(int, requests);
    const QByteArray content = randomBytes(size);
    fake->setDatabaseContent(content, chunkSize);

    ErrorCodeString result(-1, QString());
    QByteArray database("stale");
    QVector<double> reported;
    QVERIFY(withUnit([&](JsonUnit& unit) {
        result = unit.getDatabase(database, [&](double percent) { reported.append(percent); });
    }));
    QCOMPARE(result, ErrorCodeString());
    QCOMPARE(database, content);
    QCOMPARE(fake->requestCount(), requests);
    QCOMPARE(reported.size(), requests);
    QCOMPARE(reported.last(), 100.0);
    for (int i = 0; i < requests; ++i)
        QCOMPARE(fake->requests()[i].value(QStringLiteral("chunkNumber")).toInt(), i + 1);
}

void TestChunkedTransfer::downloadWithoutAField()
{
    fake->setHandler(QStringLiteral("get"), QStringLiteral("database"), [](const QJsonObject&) {
        return QJsonObject{{QStringLiteral("data"), QStringLiteral("AAAA")},
                           {QStringLiteral("chunkNumber"), 1}};
    });
    ErrorCodeString result;
    QByteArray database("keep");
    QVERIFY(withUnit([&](JsonUnit& unit) { result = unit.getDatabase(database, DoubleLambda()); }));
    QCOMPARE(result, ErrorCodeString(305, QStringLiteral("Missing response field: \"data\"")));
    QCOMPARE(database, QByteArray("keep"));
}

void TestChunkedTransfer::downloadWithBadChunkNumbers_data()
{
    QTest::addColumn<int>("fault");
    using F = FakeInstrument::ChunkFault;
    QTest::newRow("chunkNumber as text") << int(F::ChunkNumberAsText);
    QTest::newRow("both as text (0 == 0)") << int(F::BothAsText);
    QTest::newRow("never meets") << int(F::RepeatFirstChunk);
    QTest::newRow("skips a chunk") << int(F::SkipChunk);
    QTest::newRow("chunk zero") << int(F::ChunkNumberZero);
    QTest::newRow("beyond the total") << int(F::BeyondTotal);
    QTest::newRow("total changes") << int(F::TotalChanges);
    QTest::newRow("data not Base64") << int(F::DataNotBase64);
}

void TestChunkedTransfer::downloadWithBadChunkNumbers()
{
    QFETCH(int, fault);
    fake->setDatabaseContent(randomBytes(5000), 1000);
    fake->setChunkFault(static_cast<FakeInstrument::ChunkFault>(fault));

    ErrorCodeString result;
    QByteArray database("keep");
    QVERIFY(withUnit([&](JsonUnit& unit) { result = unit.getDatabase(database, DoubleLambda()); }));
    QCOMPARE(result.errorCode, 4);
    QVERIFY2(result.errorString.startsWith(QStringLiteral("Invalid database chunk")),
             qPrintable(result.errorString));
    QCOMPARE(database, QByteArray("keep"));
    QVERIFY(fake->requestCount() <= 2);
}

void TestChunkedTransfer::downloadIsBounded()
{
    fake->setDatabaseContent(randomBytes(3000), 1000);
    ErrorCodeString tooLarge;
    QByteArray database("keep");
    QVERIFY(withUnit([&](JsonUnit& unit) {
        unit.setMaxDatabaseBytes(2500);
        tooLarge = unit.getDatabase(database, DoubleLambda());
    }));
    QCOMPARE(tooLarge.errorCode, 4);
    QVERIFY(tooLarge.errorString.contains(QStringLiteral("2500")));
    QCOMPARE(database, QByteArray("keep"));
    QCOMPARE(fake->requestCount(), 3);

    fake->setHandler(QStringLiteral("get"), QStringLiteral("database"), [](const QJsonObject&) {
        return QJsonObject{{QStringLiteral("data"), QStringLiteral("AAAA")},
                           {QStringLiteral("chunkNumber"), 1},
                           {QStringLiteral("totalChunks"), JsonUnit::maxDatabaseChunks + 1}};
    });
    ErrorCodeString tooMany;
    QVERIFY(withUnit([&](JsonUnit& unit) { tooMany = unit.getDatabase(database, DoubleLambda()); }));
    QCOMPARE(tooMany.errorCode, 4);
    QCOMPARE(database, QByteArray("keep"));
}

void TestChunkedTransfer::rawCapture_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<bool>("totalSize");
    QTest::addColumn<int>("requests");
    QTest::newRow("short first chunk") << 4999 << false << 1;
    QTest::newRow("total of two chunks") << 10000 << true << 2;
    QTest::newRow("empty second chunk") << 5000 << false << 2;
    QTest::newRow("nothing") << 0 << false << 1;
}

void TestChunkedTransfer::rawCapture()
{
    QFETCH(int, samples);
    QFETCH(bool, totalSize);
    QFETCH(int, requests);
    QVector<int> capture(samples);
    for (int i = 0; i < samples; ++i)
        capture[i] = i * 3 - 7;
    fake->setRawCapture(capture, totalSize);

    LogCapture log;
    ErrorCodeString result(-1, QString());
    QVector<int> received{1, 2, 3};
    QVERIFY(withUnit([&](JsonUnit& unit) { result = unit.metrologyGetRawCapture(3, received); }));
    QCOMPARE(result, ErrorCodeString());
    QCOMPARE(received, capture);
    QCOMPARE(fake->requestCount(), requests);
    const QJsonObject first = fake->requests().value(0);
    QCOMPARE(first.value(QStringLiteral("command")).toString(), QStringLiteral("elevated"));
    QCOMPARE(first.value(QStringLiteral("type")).toString(), QStringLiteral("getRawCapture"));
    QCOMPARE(first.value(QStringLiteral("chan")).toInt(), 3);
    QCOMPARE(first.value(QStringLiteral("startIndex")).toInt(), 0);
    QCOMPARE(first.value(QStringLiteral("length")).toInt(), 5000);
    if (requests > 1)
        QCOMPARE(fake->requests()[1].value(QStringLiteral("startIndex")).toInt(), 5000);
    QVERIFY(log.contains(QStringLiteral(
        "ErrorCodeString JsonUnit::metrologyGetRawCapture(uint8_t, QVector<int>&) Starting chunked "
        "getRawCapture chan = 3 at ")));
    QVERIFY(log.contains(QStringLiteral("getRawCapture chan = 3 DONE, total samples = %1 at ")
                             .arg(samples)));
}

void TestChunkedTransfer::rawCaptureKeepsSamplesOnFailure()
{
    fake->setHandler(QStringLiteral("elevated"), QStringLiteral("getRawCapture"),
                     [](const QJsonObject& request) {
                         if (request.value(QStringLiteral("startIndex")).toInt() > 0)
                             return QJsonObject{{QStringLiteral("errorCode"), 9},
                                                {QStringLiteral("errorString"), QStringLiteral("ADC")}};
                         QJsonArray full;
                         for (int i = 0; i < 5000; ++i)
                             full.append(1);
                         return QJsonObject{{QStringLiteral("rawData"), full}};
                     });
    ErrorCodeString result;
    QVector<int> received;
    QVERIFY(withUnit([&](JsonUnit& unit) { result = unit.metrologyGetRawCapture(0, received); }));
    QCOMPARE(result, ErrorCodeString(9, QStringLiteral("ADC")));
    QCOMPARE(received.size(), 5000);
}

KELM_TEST_GUILESS_MAIN(TestChunkedTransfer)
#include "tst_chunkedtransfer.moc"
