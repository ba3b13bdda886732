/*
 * Covers the results of a site scan: single channels with their fixed-size harmonic and sample
 * arrays, and the test result that holds a list of channels and one metrology result. Channels are
 * taken through JSON and an SQLite row and must come back equal, down to the last digit of a
 * sample. The test result keeps its children out of its own row, so the tests attach the channels
 * again before comparing. Validation runs from a table in which one result is changed from row to
 * row.
 */
#include "records/SiteScanTestResult.h"
#include "support/SqliteRoundTrip.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

// Key and rms follow the channel number, so channel 5 has key 1005 and an rms of 10. The first and
// the last sample are set, so an array that is cut short or shifted is noticed. An owner of 0
// means that no test result has been assigned.
SiteScanChanResult channel(int number, qint64 owner)
{
    SiteScanChanResult c;
    c.recordKey = 1000 + number;
    c.siteScanTestResultKey = owner;
    c.channelNumber = number;
    c.channelType = SiteScanChanResult::Current;
    c.rms = 5.0 + number;
    c.harms[1] = Complex(4.9, -30.0);
    c.datapoints[0] = 0.25;
    c.datapoints[1023] = -0.5;
    return c;
}

// No record keys are set here, so a test that validates with checkKey true has to add them.
SiteScanTestResult scan(TestSetup::TestType type = TestSetup::SiteScanPlus)
{
    SiteScanTestResult r;
    r.testType = type;
    r.testIndex = 1;
    return r;
}

} // namespace

class TestSiteScanResults : public QObject
{
    Q_OBJECT

private slots:
    void channelTypeNames_data();
    void channelTypeNames();
    void channelDefaults();
    void fixedArraysReading_data();
    void fixedArraysReading();
    void channelRowRoundTrip();
    void channelValidation();
    void testResultJsonSortsChannels();
    void testResultRow();
    void testResultValidation_data();
    void testResultValidation();
    void equalityAndLookup();
};

// Names are matched with their case, and whatever does not match gives -1, including the text that
// the unknown type itself is written as.
void TestSiteScanResults::channelTypeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::newRow("voltage") << "Voltage" << 0;
    QTest::newRow("primary current") << "Primary Current" << 3;
    QTest::newRow("lower case") << "voltage" << -1;
    QTest::newRow("unknown name") << "ChannelTypeUnknown" << -1;
}

void TestSiteScanResults::channelTypeNames()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    // JSON and rows must map a name to the same type. The number 2 in JSON is not taken as an enum
    // value and gives -1.
    QCOMPARE(int(SiteScanChanResult(QJsonObject{{"channelType", name}}).channelType), type);
    QCOMPARE(int(SiteScanChanResult(KeyValues{{"channelType", name}}).channelType), type);
    QCOMPARE(int(SiteScanChanResult(QJsonObject{{"channelType", 2}}).channelType), -1);
    QCOMPARE(allChannelTypes().size(), 4);
}

// Both arrays are written at full length even when nothing was measured, 51 pairs and 1024
// samples, because the reader accepts no other length. The default type is unknown, so a channel
// fails validation until its type is set.
void TestSiteScanResults::channelDefaults()
{
    const SiteScanChanResult c;
    const QJsonObject json = c.toJson();
    QCOMPARE(json.value("channelType"), QJsonValue("ChannelTypeUnknown"));
    QCOMPARE(json.value("harms").toArray().size(), 51);
    QCOMPARE(json.value("harms").toArray().at(50), QJsonValue(QJsonArray{0, 0}));
    QCOMPARE(json.value("datapoints").toArray().size(), 1024);
    QCOMPARE(json.value("probeCalDate"), QJsonValue(""));
    QCOMPARE(c.validate(false).errorString, QStringLiteral("Invalid SiteScanChanResult entry - Unknown channel type!"));
    // Keys are read from text only: the number 5 is ignored, while "123" is converted.
    QCOMPARE(SiteScanChanResult(QJsonObject{{"siteScanTestResultKey", 5}}).siteScanTestResultKey, qint64(0));
    QCOMPARE(SiteScanChanResult(QJsonObject{{"siteScanTestResultKey", "123"}}).siteScanTestResultKey, qint64(123));
}

// An array of the wrong length is dropped as a whole, while a bad element in one of the right
// length affects just itself. The expected numbers are those of harms[1].
void TestSiteScanResults::fixedArraysReading_data()
{
    QTest::addColumn<QJsonValue>("harms");
    QTest::addColumn<double>("secondReal");
    QTest::addColumn<double>("secondImag");
    QJsonArray full;
    // Pair i holds i and -i, so harms[1] should read 1 and -1. That differs from the 4.9 and -30
    // of the channel being changed, so a value left over from it would show.
    for (int i = 0; i < 51; ++i)
        full.append(QJsonArray{i, -i});
    QJsonArray shortOne = full;
    shortOne.removeLast();
    QJsonArray longOne = full;
    longOne.append(QJsonArray{1, 1});
    QJsonArray oneElement = full;
    // A pair with one number gives zero for both parts, but a pair whose second part is text keeps
    // its real part of 1 and loses just the imaginary one.
    oneElement.replace(1, QJsonArray{1});
    QJsonArray textPart = full;
    textPart.replace(1, QJsonArray{1, "x"});
    QTest::newRow("51 pairs") << QJsonValue(full) << 1.0 << -1.0;
    QTest::newRow("50 clears") << QJsonValue(shortOne) << 0.0 << 0.0;
    QTest::newRow("52 clears") << QJsonValue(longOne) << 0.0 << 0.0;
    QTest::newRow("text clears") << QJsonValue("[]") << 0.0 << 0.0;
    QTest::newRow("short pair") << QJsonValue(oneElement) << 0.0 << 0.0;
    QTest::newRow("text part") << QJsonValue(textPart) << 1.0 << 0.0;
}

void TestSiteScanResults::fixedArraysReading()
{
    QFETCH(QJsonValue, harms);
    QFETCH(double, secondReal);
    QFETCH(double, secondImag);
    SiteScanChanResult base = channel(1, 0);
    QJsonObject json = base.toJson();
    json.insert("harms", harms);
    const SiteScanChanResult c(json);
    QCOMPARE(c.harms[1].real, secondReal);
    QCOMPARE(c.harms[1].imag, secondImag);
    QCOMPARE(c.datapoints[1023], -0.5); // the other array is untouched

    // A missing array reads as zeros. The samples follow the same length rule as the harmonics:
    // with 1023 of them the first is 0 and not 0.25.
    QJsonObject noHarms = base.toJson();
    noHarms.remove("harms");
    QCOMPARE(SiteScanChanResult(noHarms).harms[1].real, 0.0);
    QJsonArray points = base.toJson().value("datapoints").toArray();
    points.removeLast();
    json.insert("datapoints", points);
    QCOMPARE(SiteScanChanResult(json).datapoints[0], 0.0);
}

void TestSiteScanResults::channelRowRoundTrip()
{
    SiteScanChanResult c = channel(3, 50);
    c.channelType = SiteScanChanResult::PrimaryVoltage;
    c.probeSerial = QStringLiteral("P'1");
    // A leap day and 999 milliseconds, held in local time, have to survive both the SQLite row and
    // JSON.
    c.probeCalDate = QDateTime(QDate(2020, 2, 29), QTime(23, 59, 59, 999), Qt::UTC).toLocalTime();
    // This sum and the third below need up to 17 significant digits as text, so a writer that
    // rounds would fail the comparison after the round trip.
    c.thd = 0.1 + 0.2;
    c.datapoints[512] = 1.0 / 3;
    const KeyValues row = c.toKeyValue();
    QCOMPARE(row.value("channelType"), QStringLiteral("Primary Voltage"));
    // The arrays are stored in a single column each, as JSON text without blanks. Pair 0 is zero
    // and pair 1 is the one set by channel().
    QVERIFY(row.value("harms").startsWith("[[0,0],[4.9,-30]"));
    QVERIFY(!row.value("datapoints").contains(' '));
    const KeyValues stored = sqliteRoundTrip(row, I_DbRecord::baseColumns() + SiteScanChanResult::columns());
    const SiteScanChanResult back(stored);
    QCOMPARE(back.datapoints[512], 1.0 / 3);
    QVERIFY(back == c);
    QVERIFY(SiteScanChanResult(c.toJson()) == c);

    // An empty or unreadable text gives an array of zeros instead of an error, so damaged data
    // cannot be told from a channel without samples.
    const SiteScanChanResult empty(KeyValues{{"harms", ""}, {"datapoints", "garbage"}});
    QCOMPARE(empty.harms[0], Complex());
    QCOMPARE(empty.datapoints[0], 0.0);
}

// With keys checked, the order is record key, then owner key, then channel type: the type is
// unknown in both of the first two cases, yet a key error is reported.
void TestSiteScanResults::channelValidation()
{
    SiteScanChanResult c;
    c.recordKey = 1;
    QCOMPARE(c.validate(true).errorString,
             QStringLiteral("Invalid SiteScanChanResult entry - siteScanTestResultKey should not be empty!"));
    c.recordKey = 0;
    QCOMPARE(c.validate(true).errorString,
             QStringLiteral("Invalid SiteScanChanResult entry - RecordKey should not be empty!"));
    QCOMPARE(channel(1, 2).validate(true).errorCode, 0);
    SiteScanChanResult withNan = channel(1, 2);
    // Samples are compared one by one as numbers, so a single NaN among 1024 makes the channel
    // unequal to itself.
    withNan.datapoints[7] = qQNaN();
    QVERIFY(!(withNan == withNan));
}

void TestSiteScanResults::testResultJsonSortsChannels()
{
    SiteScanTestResult r = scan();
    // The channels are given as 3, 1, 2 and come back as 1, 2, 3, so code that keeps positions in
    // this list must not rely on them after a JSON round trip.
    r.chanResults = {channel(3, 0), channel(1, 0), channel(2, 0)};
    r.metrologyResult.pulses = 4;
    const SiteScanTestResult back(r.toJson());
    QCOMPARE(back.chanResults.size(), 3);
    QCOMPARE(back.chanResults.at(0).channelNumber, 1);
    QCOMPARE(back.chanResults.at(2).channelNumber, 3);
    QCOMPARE(back.metrologyResult.pulses, 4);
    QVERIFY(back != r); // the channels are held in another order
    // A value of the wrong kind is treated as absent: no channels in the first case, a default
    // metrology result in the second.
    QCOMPARE(SiteScanTestResult(QJsonObject{{"chanResults", "x"}}).chanResults.size(), 0);
    QCOMPARE(SiteScanTestResult(QJsonObject{{"metrologyResult", 5}}).metrologyResult, MetrologyResult());
}

// Of the metrology result the row holds just the key, 21, and of the channels nothing at all. The
// final comparison works because that key is the only metrology field set here and the channels
// are copied back by hand.
void TestSiteScanResults::testResultRow()
{
    SiteScanTestResult r = scan();
    r.recordKey = 20;
    r.meterStationSequenceResultKey = 10;
    r.metrologyResult.recordKey = 21;
    r.chanResults = {channel(1, 20)};
    const KeyValues row = r.toKeyValue();
    QCOMPARE(row.value("metrologyResultKey"), QStringLiteral("21"));
    QVERIFY(!row.contains("chanResults"));
    const KeyValues stored = sqliteRoundTrip(row, I_TestResult::testResultColumns() + SiteScanTestResult::columns());
    SiteScanTestResult back(stored);
    QCOMPARE(back.metrologyResult.recordKey, qint64(21));
    QVERIFY(back.chanResults.isEmpty());
    back.chanResults = r.chanResults;
    QVERIFY(back == r);

    TestSetup setup;
    setup.testType = TestSetup::SiteScanSimple;
    setup.testIndex = 2;
    setup.testIterations = 3;
    // The setup's testIterations is taken over as the result's testIteration, so 3 planned
    // iterations give 3.
    const SiteScanTestResult fromSetup(setup);
    QCOMPARE(fromSetup.testType, TestSetup::SiteScanSimple);
    QCOMPARE(fromSetup.testIteration, 3);
}

void TestSiteScanResults::testResultValidation_data()
{
    QTest::addColumn<SiteScanTestResult>("result");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Invalid SiteScanTestResult entry - ");

    SiteScanTestResult r = scan();
    r.recordKey = 20;
    r.metrologyResult.recordKey = 21;
    QTest::newRow("station key without channels") << r << true
                                                  << prefix + "meterStationSequenceResultKey should not be empty!";
    r.meterStationSequenceResultKey = 10;
    QTest::newRow("keyed, no channels") << r << true << QString();
    // The channel names 99 as its owner while the result has key 20. This is reported only when
    // keys are checked, so the next row passes with the same data.
    r.chanResults = {channel(1, 99)};
    QTest::newRow("channel of another result") << r << true
                                               << prefix + "res.siteScanTestResultKey and recordKey must match";
    QTest::newRow("unchecked") << r << false << QString();
    // The channel still has the wrong owner, so this row shows that the metrology result is
    // validated before the channels.
    r.metrologyResult.recordKey = 0;
    QTest::newRow("metrology first") << r << true
                                     << "Invalid MetrologyResult entry - RecordKey should not be empty!";
    r = scan();
    // The first channel is valid and the second is not, so the check has to go on past the first
    // one.
    r.chanResults = {channel(1, 0), SiteScanChanResult()};
    QTest::newRow("channel rule") << r << false << "Invalid SiteScanChanResult entry - Unknown channel type!";
    QTest::newRow("wrong type") << scan(TestSetup::MeterAccuracy) << false
                                << prefix + "testType should either be 'SiteScanPlus' or 'SiteScanSimple'!";
    // A value that is no test type at all is refused with a general message without the prefix,
    // unlike MeterAccuracy, which exists but is not a site scan.
    QTest::newRow("no type") << scan(TestSetup::TestType(-1)) << false << "Unsupported test type!";
}

void TestSiteScanResults::testResultValidation()
{
    QFETCH(SiteScanTestResult, result);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    QCOMPARE(result.validate(checkKey).errorString, message);
}

void TestSiteScanResults::equalityAndLookup()
{
    SiteScanTestResult r = scan();
    r.chanResults = {channel(2, 0), channel(5, 0)};
    // The lookup goes by channel number and not by position: 5 finds the second entry, whose rms
    // is 5 + 5 = 10. For a number that is not there a default channel comes back, so callers have
    // to look at its type, -1, to notice the miss.
    QCOMPARE(r.getChanResult(5).rms, 10.0);
    const SiteScanChanResult missing = r.getChanResult(4);
    QCOMPARE(int(missing.channelType), -1);
    QCOMPARE(missing.recordKey, qint64(0));

    SiteScanTestResult copy = r;
    QVERIFY(copy == r);
    // This is the last of the 51 harmonics, so the comparison has to run to the end of the array
    // to see the change.
    copy.chanResults[0].harms[50] = Complex(0, 1);
    QVERIFY(copy != r);
    QCOMPARE(r.chanResults[0].harms[50], Complex()); // copies are deep
}

KELM_TEST_GUILESS_MAIN(TestSiteScanResults)
#include "tst_sitescanresults.moc"
