#include "bench/IntelHexReader.h"
#include "bench/PulseProcessorController.h"
#include "bench/SerialBppController.h"
#include "instruments/types/Crc16.h"
#include "support/TestMain.h"
#include "support/bench/FakePulseProcessor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A pulse processor on a pseudo-terminal; no network.
namespace {

using Triple = OldVrMcSerialBppController::ImageVersion;

// The board's time-outs (30 ms to 1 s a reply) scaled for a loaded machine:
// no test here waits one out (refusals are nacks), so the scale only gives
// room. At 10 times, a block's 1 s was exceeded once in a loaded suite.
constexpr double kTimeoutRoom = 100.0;

QByteArray record(quint8 type, const QByteArray& data, quint16 address = 0)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(data.size()));
    bytes.append(static_cast<char>(address >> 8));
    bytes.append(static_cast<char>(address & 0xFF));
    bytes.append(static_cast<char>(type));
    bytes.append(data);
    quint8 sum = 0;
    for (char c : bytes)
        sum = static_cast<quint8>(sum + static_cast<quint8>(c));
    bytes.append(static_cast<char>(static_cast<quint8>(-sum)));
    return ':' + bytes.toHex().toUpper();
}

// An image as a HEX file: an extended address record, data records of 16
// bytes, the end record.
QByteArray hexOf(const QByteArray& image)
{
    QByteArray text = record(0x04, QByteArray("\x00\x00", 2)) + '\n';
    for (int i = 0; i < image.size(); i += 16)
        text += record(0x00, image.mid(i, 16), static_cast<quint16>(i)) + '\n';
    return text + record(0x01, QByteArray()) + '\n';
}

QByteArray imageOf(int size, int seed = 1)
{
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    return image;
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

Q_DECLARE_METATYPE(Triple)

class TestPulseProcessorController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void hexReader_data();
    void hexReader();
    void refusedFileSendsNothing_data();
    void refusedFileSendsNothing();
    void uploadPacketsByImageSize_data();
    void uploadPacketsByImageSize();
    void blocksOfSmallImage();
    void beginUploadIsRetriedOnce_data();
    void beginUploadIsRetriedOnce();
    void updateFirmware_data();
    void updateFirmware();

private:
    QString hexPath(const QString& name, const QByteArray& content);

    std::unique_ptr<QTemporaryDir> dir;
};

void TestPulseProcessorController::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

QString TestPulseProcessorController::hexPath(const QString& name, const QByteArray& content)
{
    const QString path = QDir(dir->path()).filePath(name);
    if (!writeFile(path, content))
        return QString();
    return path;
}

void TestPulseProcessorController::hexReader_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("error");

    const QByteArray a = record(0x00, QByteArray("\x01\x02\x03", 3), 0x0100);
    const QByteArray b = record(0x00, QByteArray("\xAA\xBB", 2), 0x0000);
    const QByteArray end = record(0x01, QByteArray());
    const QByteArray ext = record(0x04, QByteArray("\x08\x00", 2));
    const QByteArray start = record(0x05, QByteArray("\x08\x00\x01\x00", 4));
    const QByteArray joined("\x01\x02\x03\xAA\xBB", 5);

    QTest::newRow("LF") << (a + '\n' + b + '\n' + end + '\n') << joined << QString();
    QTest::newRow("CR LF and empty lines")
        << (QByteArray("\r\n") + a + "\r\n\r\n" + b + "\r\n" + end + "\r\n") << joined << QString();
    QTest::newRow("04 and 05 skipped, addresses ignored")
        << (ext + '\n' + a + '\n' + start + '\n' + b + '\n' + end) << joined << QString();
    QTest::newRow("lines after 01 unchecked")
        << (a + '\n' + end + '\n' + "garbage\n" + b.toLower() + '\n') << QByteArray("\x01\x02\x03", 3)
        << QString();
    QTest::newRow("lower case, empty lines not counted")
        << (a + "\n\n" + b.toLower() + '\n' + end) << QByteArray() << "Format error at line 2";
    QTest::newRow("too short") << (a + "\n:0000\n" + end) << QByteArray() << "Format error at line 2";
    QTest::newRow("odd digits") << (a + '\n' + b + "0\n" + end) << QByteArray()
                                << "Must be even number of chars on line 2";
    QByteArray badSum = b;
    badSum[badSum.size() - 1] = badSum.endsWith('0') ? '1' : '0';
    QTest::newRow("checksum") << (badSum + '\n' + end) << QByteArray() << "Checksum error at line 1";
    // Count says 3 bytes, two given; checksum made right.
    QByteArray shortRecord = record(0x00, QByteArray("\xAA\xBB", 2));
    {
        QByteArray raw = QByteArray::fromHex(shortRecord.mid(1));
        raw[0] = 3;
        raw[raw.size() - 1] = static_cast<char>(static_cast<quint8>(raw[raw.size() - 1]) - 1);
        shortRecord = ':' + raw.toHex().toUpper();
    }
    QTest::newRow("length") << (a + '\n' + shortRecord + '\n' + end) << QByteArray()
                            << "Length error at line 2";
    QTest::newRow("empty file") << QByteArray() << QByteArray() << "End record missing in hex file";
    QTest::newRow("cut: no end record") << (a + '\n' + b + '\n') << QByteArray()
                                        << "End record missing in hex file";
    QTest::newRow("no data record") << (ext + '\n' + end + '\n') << QByteArray()
                                    << "No data in hex file";
}

void TestPulseProcessorController::hexReader()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, image);
    QFETCH(QString, error);

    QByteArray read("untouched");
    const ErrorCodeString result = IntelHexReader::readFile(hexPath("image.hex", content), read);
    if (error.isEmpty()) {
        QCOMPARE(result, ErrorCodeString());
        QCOMPARE(read, image);
    } else {
        QCOMPARE(result, ErrorCodeString(4, error));
        QCOMPARE(read, QByteArray("untouched"));
    }
}

void TestPulseProcessorController::refusedFileSendsNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");

    const QByteArray full = hexOf(imageOf(5000));
    QTest::newRow("not .hex") << "image.bin" << full << "File must be a hex file";
    QTest::newRow("unreadable") << "" << QByteArray() << "Cannot open hex file ";
    QTest::newRow("empty") << "empty.hex" << QByteArray() << "End record missing in hex file";
    QTest::newRow("cut at a line end") << "cut.hex" << full.left(full.indexOf('\n', full.size() / 2) + 1)
                                       << "End record missing in hex file";
}

void TestPulseProcessorController::refusedFileSendsNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, error);

    FakePulseProcessor board;
    QVERIFY(board.open());
    SerialBppController serial(board.portPath(), 115200);
    PulseProcessorController pp(&serial);

    QString path = QDir(dir->path()).filePath(QStringLiteral("missing.hex"));
    if (!name.isEmpty())
        path = hexPath(name, content);
    const ErrorCodeString result = pp.uploadHexFile(Triple{{1, 0, 6}}, path);
    QCOMPARE(result.errorCode, 4);
    if (error.endsWith(' '))
        QCOMPARE(result.errorString, error + path);
    else
        QCOMPARE(result.errorString, error);
    QTest::qWait(50);
    QVERIFY(board.requests().isEmpty());
}

void TestPulseProcessorController::uploadPacketsByImageSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QVector<quint8>>("commands");
    QTest::addColumn<QVector<int>>("blockSizes");

    QTest::newRow("4083: one packet") << 4083 << QVector<quint8>{11} << QVector<int>{};
    QTest::newRow("4084: blocks") << 4084 << QVector<quint8>{8, 9, 9, 9, 9, 10}
                                  << QVector<int>{1024, 1024, 1024, 1012};
    QTest::newRow("4096: no empty block") << 4096 << QVector<quint8>{8, 9, 9, 9, 9, 10}
                                          << QVector<int>{1024, 1024, 1024, 1024};
}

void TestPulseProcessorController::uploadPacketsByImageSize()
{
    QFETCH(int, size);
    QFETCH(QVector<quint8>, commands);
    QFETCH(QVector<int>, blockSizes);

    FakePulseProcessor board;
    QVERIFY(board.open());
    SerialBppController serial(board.portPath(), 115200);
    PulseProcessorController pp(&serial);
    pp.setWaitScale(0.2);
    pp.setTimeoutScale(kTimeoutRoom);

    const QByteArray image = imageOf(size);
    const Triple version{{2, 3, 4}};
    QCOMPARE(pp.uploadHexFile(version, hexPath("image.hex", hexOf(image))), ErrorCodeString());
    QCOMPARE(board.commands(), commands);
    QVector<int> sent;
    for (const auto& frame : board.requests()) {
        QCOMPARE(frame.header[0], quint8(0xBA));
        if (frame.command() == 9)
            sent.append(frame.data.size());
    }
    QCOMPARE(sent, blockSizes);
    const auto uploads = board.uploads();
    QCOMPARE(uploads.size(), 1);
    QCOMPARE(uploads[0].image, image);
    QCOMPARE(uploads[0].version, version);
}

void TestPulseProcessorController::blocksOfSmallImage()
{
    FakePulseProcessor board;
    QVERIFY(board.open());
    SerialBppController serial(board.portPath(), 115200);
    PulseProcessorController pp(&serial);
    pp.setWaitScale(0.2);
    pp.setTimeoutScale(kTimeoutRoom);

    const QByteArray image = imageOf(2048);
    QCOMPARE(pp.uploadImageInBlocks(Triple{{1, 2, 3}}, image), ErrorCodeString());
    QCOMPARE(board.commands(), (QVector<quint8>{8, 9, 9, 10}));
    const auto frames = board.requests();
    QCOMPARE(frames[0].data, OldVrMcSerialBppController::versionBytes(Triple{{1, 2, 3}}));
    QCOMPARE(frames[1].data.size(), 1024);
    QCOMPARE(frames[2].data.size(), 1024);
    const quint16 crc = crc16CcittFalse(image);
    QCOMPARE(frames[3].data, QByteArray().append(char(crc & 0xFF)).append(char(crc >> 8)));
    QCOMPARE(board.uploads().size(), 1);
    QCOMPARE(board.uploads()[0].image, image);
}

void TestPulseProcessorController::beginUploadIsRetriedOnce_data()
{
    QTest::addColumn<int>("refusals");
    QTest::addColumn<QVector<quint8>>("commands");
    QTest::addColumn<int>("code");

    QTest::newRow("fails once") << 1 << QVector<quint8>{8, 8, 9, 9, 9, 9, 9, 10} << 0;
    QTest::newRow("fails twice") << 2 << QVector<quint8>{8, 8} << 5;
}

void TestPulseProcessorController::beginUploadIsRetriedOnce()
{
    QFETCH(int, refusals);
    QFETCH(QVector<quint8>, commands);
    QFETCH(int, code);

    FakePulseProcessor board;
    QVERIFY(board.open());
    board.refuse(8, refusals);
    SerialBppController serial(board.portPath(), 115200);
    PulseProcessorController pp(&serial);
    pp.setWaitScale(0.2);
    pp.setTimeoutScale(kTimeoutRoom);

    const ErrorCodeString result = pp.uploadHexFile(Triple{{1, 0, 7}}, hexPath("image.hex", hexOf(imageOf(5000))));
    QCOMPARE(result.errorCode, code);
    QCOMPARE(board.commands(), commands);
    QCOMPARE(board.uploads().size(), code == 0 ? 1 : 0);
}

void TestPulseProcessorController::updateFirmware_data()
{
    QTest::addColumn<bool>("startInBootLoader");
    QTest::addColumn<Triple>("boardBoot");
    QTest::addColumn<Triple>("boardApp");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("switchRefusals");
    QTest::addColumn<QVector<quint8>>("commands");
    QTest::addColumn<QVector<bool>>("uploadedMainApps");
    QTest::addColumn<int>("code");

    const Triple boot{{1, 0, 15}};
    const Triple app{{1, 0, 6}};
    const Triple oldApp{{1, 0, 5}};
    const Triple oldBoot{{1, 0, 14}};
    const QVector<quint8> blocks{8, 9, 9, 9, 9, 9, 10};

    QTest::newRow("current main app: no command 7")
        << false << boot << app << QByteArray() << 0 << QVector<quint8>{0x74, 3} << QVector<bool>{} << 0;
    QTest::newRow("versions compared on low 8 bits")
        << false << Triple{{0x101, 0, 15}} << Triple{{1, 0x200, 6}} << QByteArray() << 0
        << QVector<quint8>{0x74, 3} << QVector<bool>{} << 0;
    QTest::newRow("boot loader with old main app")
        << true << boot << oldApp << QByteArray() << 0
        << (QVector<quint8>{0x74, 3} + blocks + QVector<quint8>{7, 0x74, 3}) << QVector<bool>{true} << 0;
    QTest::newRow("boot loader, switch refused once")
        << true << boot << app << QByteArray() << 1
        << (QVector<quint8>{0x74, 3, 7} + blocks + QVector<quint8>{7, 0x74, 3}) << QVector<bool>{true} << 0;
    QTest::newRow("main app with old boot loader")
        << false << oldBoot << app << QByteArray() << 0 << (QVector<quint8>{0x74, 3} + blocks)
        << QVector<bool>{false} << 0;
    QTest::newRow("main app with old main app")
        << false << boot << oldApp << QByteArray() << 0
        << (QVector<quint8>{0x74, 3, 7} + blocks + QVector<quint8>{7}) << QVector<bool>{true} << 0;
    QTest::newRow("unknown name") << false << boot << app << QByteArray("XY-MA") << 0
                                  << QVector<quint8>{0x74} << QVector<bool>{} << 9001;
}

void TestPulseProcessorController::updateFirmware()
{
    QFETCH(bool, startInBootLoader);
    QFETCH(Triple, boardBoot);
    QFETCH(Triple, boardApp);
    QFETCH(QByteArray, name);
    QFETCH(int, switchRefusals);
    QFETCH(QVector<quint8>, commands);
    QFETCH(QVector<bool>, uploadedMainApps);
    QFETCH(int, code);

    const Triple boot{{1, 0, 15}};
    const Triple app{{1, 0, 6}};
    const QByteArray appImage = imageOf(5000, 3);
    const QByteArray bootImage = imageOf(4500, 9);
    QVERIFY(!hexPath("PB-MainApp.hex", hexOf(appImage)).isEmpty());
    QVERIFY(!hexPath("PB-BootLoader.hex", hexOf(bootImage)).isEmpty());

    FakePulseProcessor board;
    QVERIFY(board.open());
    board.setRunning(startInBootLoader);
    board.setVersions(boardBoot, boardApp);
    board.setNameOverride(name);
    board.refuse(7, switchRefusals);
    SerialBppController serial(board.portPath(), 115200);
    PulseProcessorController pp(&serial);
    pp.setImageFolder(dir->path());
    pp.setWaitScale(0.2);
    pp.setTimeoutScale(kTimeoutRoom);

    const ErrorCodeString result = pp.updateFirmware(QStringLiteral("PB"), boot, app);
    QCOMPARE(result.errorCode, code);
    QCOMPARE(board.commands(), commands);
    if (code == 9001) {
        QCOMPARE(result.errorString, QStringLiteral("Error unknown device XY-MA, 1.0.6"));
        return;
    }
    QVERIFY(!board.runningBootLoader());
    QVector<bool> mainApps;
    for (const auto& upload : board.uploads()) {
        mainApps.append(upload.mainApp);
        // Each image travels with its own version.
        QCOMPARE(upload.image, upload.mainApp ? appImage : bootImage);
        QCOMPARE(upload.version, upload.mainApp ? app : boot);
    }
    QCOMPARE(mainApps, uploadedMainApps);
}

KELM_TEST_GUILESS_MAIN(TestPulseProcessorController)
#include "tst_pulseprocessorcontroller.moc"
