/*
 * Checks how the documents of a unit take their values from JSON, which defaults they start with
 * and what they write back. A document is built from a literal JSON text or an object, and the
 * test compares its members or the result of toJson. The calibration block is also checked as raw
 * bytes, with fixed offsets and a CRC-16 at the end. Colour codes and the CRC function are tested
 * on their own.
 */
#include "remote/documents/BatteryInfo.h"
#include "remote/documents/Configuration.h"
#include "remote/documents/Preferences.h"
#include "remote/documents/ProbeCalibrationBlock.h"
#include "remote/documents/colorFromCode.h"
#include "remote/documents/crc16.h"
#include "support/JsonCompare.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>

using namespace kelmremote;

namespace {

// Text that does not parse, or whose top level is not an object, gives an empty object. A slip in
// a test literal therefore shows up as default values and not as a parse error.
QJsonObject parse(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Fills each serial and part number with text of the accepted form. The equality test needs this,
// because an unset number does not equal another unset one.
QJsonObject validBoards()
{
    QJsonObject json;
    for (const char* board : {"mainBoard", "ctBoard", "gpsBoard", "pbBoard", "i2cBoard1", "i2cBoard2", "i2cBoard3"}) {
        json.insert(QLatin1String(board) + QStringLiteral("SN"), QStringLiteral("12345-12-1234"));
        json.insert(QLatin1String(board) + QStringLiteral("PN"), QStringLiteral("123-4567-8901-AB1Z"));
    }
    return json;
}

} // namespace

class TestRemoteUnitDocuments : public QObject
{
    Q_OBJECT

private slots:
    void configurationDefaults()
    {
        const QJsonObject written = Configuration(QJsonObject()).toJson();
        // The size is checked apart from the content, so an added or lost key is reported by its
        // count. Among the defaults, rev starts at 1.0.0r while dbSchemaRev, mbFpgaRev and
        // ctFpgaRev start at 0.0.0A.
        QCOMPARE(written.size(), 30);
        const QJsonObject expected = parse(QStringLiteral(R"({
            "rev":"1.0.0r","maxSynCurrent":5,"minSynCurrent":0.01,"maxSynFrequency":65,
            "minSynFrequency":45,"defaultFrequency":60,"feedbackAmplitudeCorrection":0.1,
            "feedbackPhaseCorrection":0.05,"thermalCutoff":70,"thermalRestore":50,
            "mainBoardSN":"","ctBoardSN":"","gpsBoardSN":"","pbBoardSN":"","i2cBoard1SN":"",
            "i2cBoard2SN":"","i2cBoard3SN":"","mainBoardPN":"","ctBoardPN":"","gpsBoardPN":"",
            "pbBoardPN":"","i2cBoard1PN":"","i2cBoard2PN":"","i2cBoard3PN":"",
            "dbSchemaRev":"0.0.0A","mbFpgaRev":"0.0.0A","ctFpgaRev":"0.0.0A",
            "hwRev":"","linuxRev":"","SOM":""})"));
        KELM_COMPARE_JSON(written, expected);
    }

    void configurationReading_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("written");
        QTest::newRow("number as text") << R"({"maxSynCurrent":"5"})" << "maxSynCurrent" << QJsonValue(5.0);
        QTest::newRow("integer number") << R"({"maxSynCurrent":4})" << "maxSynCurrent" << QJsonValue(4.0);
        // Text that is no version is still taken and turns into 0.0.0A. A value of the wrong JSON
        // type, as in the next row, leaves the default 1.0.0r alone.
        QTest::newRow("bad rev") << R"({"rev":"abc"})" << "rev" << QJsonValue("0.0.0A");
        QTest::newRow("rev as number") << R"({"rev":2})" << "rev" << QJsonValue("1.0.0r");
        QTest::newRow("serial kept") << R"({"mainBoardSN":"12345-12-1234"})" << "mainBoardSN"
                                     << QJsonValue("12345-12-1234");
        // The last group has five digits where four are allowed. The number is dropped whole, not
        // cut to fit.
        QTest::newRow("serial too long") << R"({"mainBoardSN":"12345-12-12345"})" << "mainBoardSN"
                                         << QJsonValue("");
        QTest::newRow("part kept") << R"({"ctBoardPN":"123-4567-8901-AB1Z"})" << "ctBoardPN"
                                   << QJsonValue("123-4567-8901-AB1Z");
        QTest::newRow("SOM") << R"({"SOM":"imx8"})" << "SOM" << QJsonValue("imx8");
        // Keys are matched with their case, so this one leaves SOM empty.
        QTest::newRow("som lower case ignored") << R"({"som":"imx8"})" << "SOM" << QJsonValue("");
    }
    void configurationReading()
    {
        QFETCH(QString, json);
        QFETCH(QString, key);
        QFETCH(QJsonValue, written);
        QCOMPARE(Configuration(parse(json)).toJson().value(key), written);
    }

    void configurationEquality()
    {
        // Default configurations are unequal because their serial and part numbers are unset, so
        // == cannot tell that a configuration still has its defaults.
        QVERIFY(!(Configuration() == Configuration()));
        const Configuration a(validBoards());
        const Configuration b(validBoards());
        QVERIFY(a == b);
        Configuration c(validBoards());
        c.SOM = QStringLiteral("x");
        QVERIFY(!(a == c));
        // Reading back what was written and writing it again must give the same JSON, so writer
        // and reader have to agree on each key and type.
        KELM_COMPARE_JSON(Configuration(a.toJson()).toJson(), a.toJson());
    }

    void preferences_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("colorPHB");
        // 2.5 is a number and so replaces the default 3, but it is not whole and the int becomes
        // 0. Text has the wrong type and leaves 3.
        QTest::newRow("fraction gives 0") << R"({"colorPHB":2.5})" << 0;
        QTest::newRow("text keeps default") << R"({"colorPHB":"5"})" << 3;
        QTest::newRow("number") << R"({"colorPHB":5})" << 5;
        QTest::newRow("absent") << "{}" << 3;
    }
    void preferences()
    {
        QFETCH(QString, json);
        const Preferences p(parse(json));
        QTEST(p.colorPHB, "colorPHB");
        QCOMPARE(p.toJson().size(), 11);
        // Unlike Configuration, two default Preferences are equal, so the round trip below can be
        // checked with ==.
        QVERIFY(Preferences(QJsonObject()) == Preferences());
        QVERIFY(Preferences(p.toJson()) == p);
    }

    void colours()
    {
        QCOMPARE(colorFromCode(3), QColor(211, 175, 55));
        // Code 0 is close to Qt::red but not equal to it, since its red part is 254. Codes 9 and
        // -1 have no colour of their own and give black.
        QCOMPARE(colorFromCode(0), QColor(254, 0, 0));
        QCOMPARE(colorFromCode(9), QColor(Qt::black));
        QCOMPARE(colorFromCode(-1), QColor(Qt::black));
    }

    void battery()
    {
        const BatteryInfo b(parse(QStringLiteral(R"({"connected":1,"charging":true,"percentCharge":50,"voltage":12.5})")));
        QCOMPARE(b.connected, false);
        QCOMPARE(b.charging, true);
        // The key that is read and written is percectCharge, spelt like the member. The
        // percentCharge given above is ignored and leaves -1, just as the number 1 for connected
        // leaves false.
        QCOMPARE(b.percectCharge, -1.0);
        QCOMPARE(b.voltage, 12.5);
        const QJsonObject written = BatteryInfo().toJson();
        QCOMPARE(written.size(), 7);
        QCOMPARE(written.value(QStringLiteral("percectCharge")).toDouble(), -1.0);
        QCOMPARE(BatteryInfo(parse(QStringLiteral(R"({"percectCharge":80})"))).percectCharge, 80.0);
    }

    void crcCheckValue()
    {
        const QByteArray digits("123456789");
        // 0x29B1 is the well-known check value of CRC-16/CCITT-FALSE for these nine digits, so the
        // result pins the polynomial and the bit order.
        QCOMPARE(crc16(reinterpret_cast<const quint8*>(digits.constData()), digits.size(), 0xFFFF),
                 quint16(0x29B1));
    }

    void probeBlockDefaults()
    {
        const QJsonObject written = ProbeCalibrationBlock().toJson();
        QCOMPARE(written.value(QStringLiteral("model")).toString(), QString());
        QCOMPARE(written.value(QStringLiteral("rev")).toString(), QStringLiteral("0.0.0A"));
        QCOMPARE(written.value(QStringLiteral("engUnits")).toDouble(), 1.0);
        QCOMPARE(written.value(QStringLiteral("calibrated")).toBool(), false);
        const QJsonArray points = written.value(QStringLiteral("pwl")).toArray();
        // The point list is written at its full length of 16 even when no point was given.
        QCOMPARE(points.size(), 16);
        KELM_COMPARE_JSON(points.at(15), parse(QStringLiteral(R"({"amplitude":0,"amplCorr":0,"phaseCorr":0})")));
        QCOMPARE(ProbeCalibrationBlock().toBytes().size(), 512);
    }

    void probeBlockReading_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<float>("lastAmplitude");
        // Point i carries the amplitude i + 1, so entry 15 holds 16 and the last four of 20 are
        // dropped. With 3 points given, entry 15 keeps 0.
        QTest::newRow("20 points") << 20 << 16.0f;
        QTest::newRow("3 points") << 3 << 0.0f;
    }
    void probeBlockReading()
    {
        QFETCH(int, given);
        QJsonArray points;
        for (int i = 0; i < given; ++i)
            points.append(QJsonObject{{"amplitude", i + 1.0}});
        const ProbeCalibrationBlock block(QJsonObject{{"pwl", points}});
        QTEST(block.pwl[15].amplitude, "lastAmplitude");
        QCOMPARE(block.pwl[2].amplitude, 3.0f);
    }

    void probeBlockTextsAndLayout()
    {
        // 70 characters go into a model field of 64, which drops the last six. The rev takes bytes
        // 0 to 3, so the serial starts at 4 + 64 = 68.
        const QString longModel(70, QLatin1Char('m'));
        ProbeCalibrationBlock block(QJsonObject{{"model", longModel},
                                                {"serial", "SN-1"},
                                                {"rev", "1.2.3r"},
                                                {"engUnits", 0.1},
                                                {"calibrated", true}});
        QCOMPARE(block.toJson().value(QStringLiteral("model")).toString(), longModel.left(64));
        // engUnits is kept as a float, so 0.1 comes back as the double nearest to 0.1f and would
        // not equal the literal 0.1.
        QCOMPARE(block.toJson().value(QStringLiteral("engUnits")).toDouble(), double(0.1f));
        // The checksum is computed after the fields are set and before the bytes are taken, so
        // that it matches what is compared below.
        block.updateChecksum();
        const QByteArray bytes = block.toBytes();
        QCOMPARE(bytes.at(0), char(1));
        QCOMPARE(bytes.at(3), 'r');
        QCOMPARE(bytes.mid(68, 4), QByteArray("SN-1"));
        // A text shorter than its field is followed by a zero byte.
        QCOMPARE(bytes.at(72), '\0');
        QCOMPARE(bytes.at(332), char(1));
        QCOMPARE(qFromLittleEndian<float>(bytes.constData() + 132), 0.1f);
        // The checksum fills the last two of the 512 bytes and covers the 510 before it, so it
        // never counts itself.
        const quint16 stored = qFromLittleEndian<quint16>(bytes.constData() + 510);
        QCOMPARE(stored, crc16(reinterpret_cast<const quint8*>(bytes.constData()), 510, 0xFFFF));
        QVERIFY(stored != 0);
    }
};

KELM_TEST_GUILESS_MAIN(TestRemoteUnitDocuments)
#include "tst_remoteunitdocuments.moc"
