/*
 * Checks how charger, site and test-result records are filled from JSON objects and from rows of
 * text columns, and how the settings survive a trip through a file. The conversion rules come
 * first, with one value read as five types, and the record tests then meet such values inside
 * whole objects. A test with a _data slot runs once for each row that slot adds. Each test builds
 * its own objects, so a single one can be run alone.
 */
#include "EvseCharger.h"
#include "EvseTestResult.h"
#include "JsonReaders.h"
#include "Settings.h"

#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarnwick;

class TestTarnwickRecords : public QObject
{
    Q_OBJECT

private slots:
    void jsonReaders_data();
    void jsonReaders();
    void chargerPortsAndSite();
    void fullAddress_data();
    void fullAddress();
    void testResultFromHostRow();
    void testResultJsonRoundTrip();
    void settingsFile();
};

// Each row gives a JSON text, an optional sub key and the five results expected for the key "k". A
// value that cannot be read ends as an empty text, false or zero.
void TestTarnwickRecords::jsonReaders_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("subKey");
    QTest::addColumn<QString>("asString");
    QTest::addColumn<bool>("asBool");
    QTest::addColumn<double>("asDouble");
    QTest::addColumn<int>("asInt");
    // qlonglong rather than int64_t: on 64-bit Linux int64_t is long, a different type from the LL
    // literals streamed into this column, and the types must match.
    QTest::addColumn<qlonglong>("asInt64");

    QTest::newRow("missing") << "{}" << "" << "" << false << 0.0 << 0 << 0LL;
    QTest::newRow("null") << "{\"k\": null}" << "" << "" << false << 0.0 << 0 << 0LL;
    QTest::newRow("number") << "{\"k\": 12}" << "" << "12" << true << 12.0 << 12 << 12LL;
    QTest::newRow("numeric text") << "{\"k\": \"12\"}" << "" << "12" << true << 12.0 << 12 << 12LL;
    // The truth of a text does not follow its number: "abc" is true although it reads as 0, while
    // "FALSE" in capitals and "0" are false.
    QTest::newRow("other text") << "{\"k\": \"abc\"}" << "" << "abc" << true << 0.0 << 0 << 0LL;
    QTest::newRow("false text") << "{\"k\": \"FALSE\"}" << "" << "FALSE" << false << 0.0 << 0 << 0LL;
    QTest::newRow("zero text") << "{\"k\": \"0\"}" << "" << "0" << false << 0.0 << 0 << 0LL;
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. The double column rounds to
    // 9007199254740992 on both sides, the int column falls to 0 because the value is out of range,
    // and the 64-bit read must not pass through a double or it would lose the last digit.
    QTest::newRow("big key as text") << "{\"k\": \"9007199254740993\"}" << "" << "9007199254740993" << true
                                     << 9007199254740993.0 << 0 << 9007199254740993LL;
    QTest::newRow("object") << "{\"k\": {\"a\": 1}}" << "" << "" << false << 0.0 << 0 << 0LL;
    QTest::newRow("sub key") << "{\"k\": {\"s\": \"7\"}}" << "s" << "7" << true << 7.0 << 7 << 7LL;
    QTest::newRow("sub key of no object") << "{\"k\": 5}" << "s" << "" << false << 0.0 << 0 << 0LL;
}

void TestTarnwickRecords::jsonReaders()
{
    QFETCH(QString, json);
    QFETCH(QString, subKey);
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    const QString key = QStringLiteral("k");
    QTEST(readJsonString(o, key, subKey), "asString");
    QTEST(readJsonBool(o, key, subKey), "asBool");
    QTEST(readJsonDouble(o, key, subKey), "asDouble");
    QTEST(readJsonInt(o, key, subKey), "asInt");
    QTEST(qlonglong(readJsonInt64(o, key, subKey)), "asInt64");
}

void TestTarnwickRecords::chargerPortsAndSite()
{
    // Numbers come both bare and quoted: "20" has to become 20.0, and the bare 3 stays 3. The port
    // key is quoted because as a double it would lose its last digit.
    const QJsonObject o = QJsonDocument::fromJson(R"({
        "chargerSerial": "SN'1", "chargerGfciRating": "20", "modificationNum": 3,
        "ports": [{"evseChargerKey": "9007199254740993", "portIndex": "2", "portName": "B", "portType": "CCS1_AC"},
                  {"portIndex": "x", "portName": "A"}],
        "site": {"siteCity": "Moncton", "siteLatitude": 46.1}})").object();
    const EvseCharger charger(o);
    QCOMPARE(charger.chargerSerial, QStringLiteral("SN'1"));
    QCOMPARE(charger.chargerGfciRating, 20.0);
    QCOMPARE(charger.modificationNum, 3);
    QCOMPARE(charger.ports.size(), 2);
    QCOMPARE(charger.ports.at(0).evseChargerKey, int64_t(9007199254740993LL));
    QCOMPARE(charger.ports.at(0).portIndex, 2);
    QCOMPARE(charger.ports.at(0).portType, QStringLiteral("CCS1_AC"));
    // The index "x" is no number and becomes 0; the port itself is kept, with its name.
    QCOMPARE(charger.ports.at(1).portIndex, 0);
    QCOMPARE(charger.ports.at(1).portName, QStringLiteral("A"));
    QCOMPARE(charger.site.siteCity, QStringLiteral("Moncton"));
    QCOMPARE(charger.site.siteLatitude, 46.1);
    QVERIFY(EvseCharger(QJsonObject()).ports.isEmpty());
    QVERIFY(EvseCharger(QJsonObject{{QStringLiteral("ports"), QJsonArray()}}).ports.isEmpty());
}

void TestTarnwickRecords::fullAddress_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<bool>("withName");
    QTest::addColumn<bool>("withCountry");
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<QString>("expected");
    // The blank before the first comma belongs to the expected text. In the multi-line form a line
    // break replaces the blank after that comma.
    QTest::newRow("one line") << "Canada" << false << false << false << "1 Elm St , Truro, NS B2N 1A1";
    QTest::newRow("all lines") << "Canada" << true << true << true << "Depot:\n1 Elm St ,\nTruro, NS B2N 1A1\nCanada";
    // "United States" is shortened to USA. The comparison is by exact letters, so the lower-case
    // row after it passes through unchanged.
    QTest::newRow("united states") << "United States" << false << true << false << "1 Elm St , Truro, NS B2N 1A1 USA";
    QTest::newRow("letter case kept") << "united states" << false << true << false
                                      << "1 Elm St , Truro, NS B2N 1A1 united states";
}

void TestTarnwickRecords::fullAddress()
{
    QFETCH(QString, country);
    QFETCH(bool, withName);
    QFETCH(bool, withCountry);
    QFETCH(bool, multiLine);
    Site site;
    site.siteName = QStringLiteral("Depot");
    site.siteAddress = QStringLiteral("1 Elm St");
    site.siteCity = QStringLiteral("Truro");
    site.siteState = QStringLiteral("NS");
    site.siteZipCode = QStringLiteral("B2N 1A1");
    site.siteCountry = country;
    QTEST(site.getFullAddress(withName, withCountry, multiLine), "expected");
    // An empty site still gives its separators: " , " after the address, ", " after the city and
    // one blank before the zip code add up to six characters.
    QCOMPARE(Site().getFullAddress(false, false, false), QStringLiteral(" , ,  "));
}

void TestTarnwickRecords::testResultFromHostRow()
{
    const EvseTestResult empty;
    QCOMPARE(empty.seconds, EvseTestResult::missing);
    QCOMPARE(empty.energyErr, EvseTestResult::missing);

    // NULL columns arrive as empty texts: missing measurements, not 0.
    const EvseTestResult fromNulls(QMap<QString, QString>{{QStringLiteral("seconds"), QString()},
                                                          {QStringLiteral("measuredEnergy"), QStringLiteral("")},
                                                          {QStringLiteral("evseEnergyReading"), QStringLiteral("abc")},
                                                          {QStringLiteral("passed"), QStringLiteral("FALSE")},
                                                          {QStringLiteral("tolerance"), QString()}});
    QCOMPARE(fromNulls.seconds, EvseTestResult::missing);
    QCOMPARE(fromNulls.measuredEnergy, EvseTestResult::missing);
    QCOMPARE(fromNulls.evseEnergyReading, EvseTestResult::missing);
    // This column is not in the row at all and ends like an empty one.
    QCOMPARE(fromNulls.computedSalesAmount, EvseTestResult::missing);
    QCOMPARE(fromNulls.passed, false);
    // tolerance differs from the measurements: an empty text gives 0.0 here.
    QCOMPARE(fromNulls.tolerance, 0.0);

    const EvseTestResult full(QMap<QString, QString>{{QStringLiteral("passed"), QStringLiteral("1")},
                                                     {QStringLiteral("evseSequenceResultKey"), QStringLiteral("9007199254740993")},
                                                     {QStringLiteral("simTestName"), QStringLiteral("FL")},
                                                     {QStringLiteral("seconds"), QStringLiteral("0")},
                                                     {QStringLiteral("energyErr"), QStringLiteral("-0.25")},
                                                     {QStringLiteral("vehicleYear"), QStringLiteral("2021")}});
    QCOMPARE(full.passed, true);
    QCOMPARE(full.evseSequenceResultKey, int64_t(9007199254740993LL));
    QCOMPARE(full.simTestName, QStringLiteral("FL"));
    // A "0" in the row is a real measurement and must not turn into missing.
    QCOMPARE(full.seconds, 0.0);
    QCOMPARE(full.energyErr, -0.25);
    QCOMPARE(full.vehicleYear, 2021);
}

void TestTarnwickRecords::testResultJsonRoundTrip()
{
    EvseTestResult r;
    r.passed = true;
    r.evseSequenceResultKey = 42;
    r.simTestName = QStringLiteral("SL");
    r.seconds = 61.5;
    r.vehicleYear = 2020;
    r.protocolUsed = QStringLiteral("ISO 15118");
    const QJsonObject json = r.toJson();
    // Six members are set, yet 40 keys are written, so unset members go out too. A key added to
    // toJson() has to raise this number.
    QCOMPARE(json.size(), 40);
    const EvseTestResult back(json);
    QCOMPARE(back.passed, true);
    QCOMPARE(back.evseSequenceResultKey, int64_t(42));
    QCOMPARE(back.simTestName, QStringLiteral("SL"));
    QCOMPARE(back.seconds, 61.5);
    QCOMPARE(back.vehicleYear, 2020);
    QCOMPARE(back.protocolUsed, QStringLiteral("ISO 15118"));
}

void TestTarnwickRecords::settingsFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Extra/MeasurementCanada/s.json"));
    QString error;
    // A file that does not exist is no error: the defaults come back and the error text stays
    // empty.
    QCOMPARE(Settings::readFile(path, &error), Settings());
    QVERIFY(error.isEmpty());

    Settings s;
    s.exportPath = QStringLiteral("/srv/reports");
    s.exclEmptyRes = true;
    // The folders Extra/MeasurementCanada do not exist yet, so writeFile() has to create them.
    QVERIFY(Settings::writeFile(path, s, &error));
    QCOMPARE(Settings::readFile(path, &error), s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The raw bytes are searched to pin the order of the keys: exclEmptyRes, exclErrTests,
    // exportPath.
    QVERIFY(text.indexOf("exclEmptyRes") < text.indexOf("exclErrTests"));
    QVERIFY(text.indexOf("exclErrTests") < text.indexOf("exportPath"));
    file.close();

    // A file where the folder should be: refused, with the reason.
    const QString inTheWay = dir.filePath(QStringLiteral("plain"));
    QVERIFY(Settings::writeFile(inTheWay, s, &error));
    QVERIFY(!Settings::writeFile(inTheWay + QStringLiteral("/s.json"), s, &error));
    QVERIFY(!error.isEmpty());
    // The refused write used this file's path as if it were a folder; its content must still be
    // the settings written before.
    QCOMPARE(Settings::readFile(inTheWay, &error), s);

    QFile invalid(dir.filePath(QStringLiteral("bad.json")));
    QVERIFY(invalid.open(QIODevice::WriteOnly));
    invalid.write("{not json");
    invalid.close();
    QCOMPARE(Settings::readFile(invalid.fileName(), &error), Settings());
}

// Q_OBJECT stands in a .cpp file here, so the moc output must be included at the end, or the class
// would have no meta-object to link with.
KELM_TEST_GUILESS_MAIN(TestTarnwickRecords)
#include "tst_tarnwickrecords.moc"
