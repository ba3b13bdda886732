#include "instruments/types/MetCalibration_4_0_0.h"
#include "protocol/MetAcquire.h"
#include "protocol/MetFdResults.h"
#include "protocol/MetTdResults.h"
#include "protocol/StdPulseParams.h"
#include "support/TestMain.h"

#include <QtTest>

#include <limits>

Q_DECLARE_METATYPE(MetPowerPair)

namespace {

QJsonObject parse(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Six channels: three voltage, two current, one probe; channel i has i+1 ranges.
MetCalibration_4_0_0 sixChannels()
{
    MetCalibration_4_0_0 cal;
    const int types[6] = {1, 1, 1, 2, 2, 3};
    cal.chan.resize(6);
    for (int i = 0; i < 6; ++i) {
        cal.chan[i].chanType = types[i];
        cal.chan[i].chanCalRange.resize(i + 1);
    }
    return cal;
}

MetAcquire validRequest()
{
    MetAcquire a;
    a.powerPair[0] = MetPowerPair(true, 0, -99, 3, -99, 1.0);
    a.rangeChanIndex = {-1, -1, -1, -1, -1, -1};
    return a;
}

} // namespace

class TestMetrologyDocs : public QObject
{
    Q_OBJECT

private slots:
    void powerPairReading();
    void powerPairValidate_data();
    void powerPairValidate();
    void acquireReading();
    void acquireValidate_data();
    void acquireValidate();
    void acquireChannelQueries();

    void tdDefaultsAndRoundTrip();
    void tdSummaryAndQueries();
    void tdEquality();

    void fdDefaultsAndWriting();
    void fdReading();
    void fdEquality();
    void fdQueries();

    void pulseParams();
    void pulseParamsValidate_data();
    void pulseParamsValidate();
};

void TestMetrologyDocs::powerPairReading()
{
    const MetPowerPair def;
    QCOMPARE(MetPowerPair(QJsonValue(3)), def);
    QCOMPARE(MetPowerPair(QJsonObject()), def);
    QCOMPARE(def.toJson(), parse(R"({"ena":false,"v1":-99,"v2":-99,"subV":true,"i1":-99,"i2":-99,"subI":true,"f":1.0})"));
    QCOMPARE(MetPowerPair(def.toJson()), def);

    const MetPowerPair partial(parse(R"({"ena":true,"v1":0,"i1":3})"));
    QVERIFY(partial.ena);
    QCOMPARE(partial.v2, -99);
    QCOMPARE(partial.i2, -99);
    QCOMPARE(partial.f, 1.0);

    const MetPowerPair onlyF(parse(R"({"f":0.5})"));
    QCOMPARE(onlyF.f, 0.5);
    QCOMPARE(onlyF.v1, -99);

    QVERIFY(!MetPowerPair(parse(R"({"ena":1})")).ena);
    QCOMPARE(MetPowerPair(parse(R"({"v1":2.9})")).v1, 2);

    MetPowerPair nan;
    nan.f = qQNaN();
    QVERIFY(!(nan == nan));
    MetPowerPair negZero;
    negZero.f = -0.0;
    MetPowerPair zero;
    zero.f = 0.0;
    QVERIFY(negZero == zero);
}

void TestMetrologyDocs::powerPairValidate_data()
{
    QTest::addColumn<MetPowerPair>("pair");
    QTest::addColumn<QString>("message");
    QTest::newRow("disabled nonsense") << MetPowerPair(false, 77, 88, -5, 99, 0) << QString();
    QTest::newRow("valid") << MetPowerPair(true, 0, 1, 3, 4, 0.5) << QString();
    QTest::newRow("v1 = channel count") << MetPowerPair(true, 6, -99, 3, -99, 1) << "V1 is not a valid channel!";
    QTest::newRow("v1 probe") << MetPowerPair(true, 5, -99, 3, -99, 1) << "V1 is not a valid channel!";
    QTest::newRow("i1 probe") << MetPowerPair(true, 0, -99, 5, -99, 1) << QString();
    QTest::newRow("i1 voltage") << MetPowerPair(true, 0, -99, 1, -99, 1) << "I1 is not a valid channel!";
    QTest::newRow("v2 current") << MetPowerPair(true, 0, 3, 3, -99, 1) << "V2 is not a valid channel!";
    QTest::newRow("i2 probe") << MetPowerPair(true, 0, -99, 3, 5, 1) << "I2 is not a valid channel!";
    QTest::newRow("i2 negative") << MetPowerPair(true, 0, -99, 3, -1, 1) << "I2 is not a valid channel!";
}

void TestMetrologyDocs::powerPairValidate()
{
    QFETCH(MetPowerPair, pair);
    QFETCH(QString, message);
    const ErrorCodeString e = pair.validate(sixChannels());
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
    QCOMPARE(e.errorString, message);
}

void TestMetrologyDocs::acquireReading()
{
    const MetAcquire def;
    QCOMPARE(def.window, WindowType(1));
    const QJsonObject json = def.toJson();
    QCOMPARE(json.size(), 14);
    QCOMPARE(json.value("window").toString(), QStringLiteral("hanning"));
    QCOMPARE(json.value("powerPair").toArray().size(), 3);
    QCOMPARE(MetAcquire(json), def);

    MetAcquire changed = def;
    changed.powerPair[1] = MetPowerPair(true, 1, -99, 4, -99, 1);
    changed.rangeChanIndex = {0, 1};
    changed.window = WindowType(2);
    QCOMPARE(MetAcquire(changed.toJson()), changed);

    QJsonObject twoPairs = changed.toJson();
    QJsonArray pairs = twoPairs.value("powerPair").toArray();
    pairs.removeLast();
    twoPairs.insert("powerPair", pairs);
    QCOMPARE(MetAcquire(twoPairs).powerPair, def.powerPair);

    QCOMPARE(MetAcquire(parse(R"({"window":"hamming"})")).window, WindowType(2));
    QCOMPARE(MetAcquire(parse(R"({"window":"blackman"})")).window, WindowType(1));
    QCOMPARE(MetAcquire(parse(R"({"window":2})")).window, WindowType(1));
}

void TestMetrologyDocs::acquireValidate_data()
{
    QTest::addColumn<QJsonObject>("changes");
    QTest::addColumn<QString>("message");
    QTest::newRow("valid") << QJsonObject() << QString();
    QTest::newRow("pair fails first")
        << QJsonObject{{"seconds", -1}, {"powerPair", QJsonArray{MetPowerPair(true, 6, -99, 3, -99, 1).toJson(), QJsonObject(), QJsonObject()}}}
        << "V1 is not a valid channel!";
    QTest::newRow("seconds") << QJsonObject{{"seconds", -1}} << "Seconds cannot be less than zero";
    QTest::newRow("pulses") << QJsonObject{{"pulses", -1}} << "Pulses cannot be less than zero";
    QTest::newRow("pulse index negative") << QJsonObject{{"pulseIndex", -1}} << "pulseIndex cannot be less than zero";
    QTest::newRow("pulse index at max") << QJsonObject{{"pulseIndex", 3}} << QString();
    QTest::newRow("pulse index over max") << QJsonObject{{"pulseIndex", 4}} << "pulseIndex cannot be greater than 3";
    QTest::newRow("reference -2") << QJsonObject{{"referenceChannel", -2}} << "referenceChannel cannot be less than -1";
    QTest::newRow("reference 5") << QJsonObject{{"referenceChannel", 5}} << QString();
    QTest::newRow("reference 6") << QJsonObject{{"referenceChannel", 6}} << "referenceChannel cannot be greater than number of channels";
    QTest::newRow("pow pair -2") << QJsonObject{{"referencePowPair", -2}} << "referencePowPair cannot be less than -1";
    QTest::newRow("pow pair 3") << QJsonObject{{"referencePowPair", 3}} << "referencePowPair cannot be greater than 2";
    QTest::newRow("45 Hz") << QJsonObject{{"fundamentalFrequency", 45}} << QString();
    QTest::newRow("44.9 Hz") << QJsonObject{{"fundamentalFrequency", 44.9}} << "fundamentalFrequency cannot be less than 45 Hz";
    QTest::newRow("65.1 Hz") << QJsonObject{{"fundamentalFrequency", 65.1}} << "fundamentalFrequency cannot be greater than 65 Hz";
    QTest::newRow("td stats") << QJsonObject{{"numTdMeasureStats", 0}} << "numTdMeasureStats cannot be less than 1";
    QTest::newRow("fd stats") << QJsonObject{{"numFdMeasureStats", 0}} << "numFdMeasureStats cannot be less than 1";
    QTest::newRow("range size") << QJsonObject{{"rangeChanIndex", QJsonArray{-1}}} << "rangeChanIndex size does not match";
    QTest::newRow("range in bounds") << QJsonObject{{"rangeChanIndex", QJsonArray{0, 1, 2, 3, 4, 5}}} << QString();
    QTest::newRow("range below -1 passes") << QJsonObject{{"rangeChanIndex", QJsonArray{-5, -1, -1, -1, -1, -1}}} << QString();
    QTest::newRow("range out of bounds") << QJsonObject{{"rangeChanIndex", QJsonArray{-1, 2, -1, -1, -1, -1}}}
                                         << "Range for channel 1 is out of bounds (2)";
}

void TestMetrologyDocs::acquireValidate()
{
    QFETCH(QJsonObject, changes);
    QFETCH(QString, message);
    QJsonObject json = validRequest().toJson();
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        json.insert(it.key(), it.value());
    const ErrorCodeString e = MetAcquire(json).validate(sixChannels(), 3);
    QCOMPARE(e.errorString, message);
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

void TestMetrologyDocs::acquireChannelQueries()
{
    MetAcquire a;
    a.fundamentalFrequency = qQNaN();
    a.rangeChanIndex = {-1, -1, -1, -1, -1, -1};
    QCOMPARE(a.validate(sixChannels(), 0).errorCode, 0);
    QCOMPARE(MetAcquire().validate(MetCalibration_4_0_0(), 0).errorCode, 0);

    QCOMPARE(a.lowestUsedChannel(), 0);
    QCOMPARE(a.firstEnabledPowerPair(), 0);
    a.powerPair[0] = MetPowerPair(false, 2, -99, 5, -99, 0);
    QCOMPARE(a.lowestUsedChannel(), 2);
    a.powerPair[0] = MetPowerPair(true, 6, -99, 7, -99, 1);
    QCOMPARE(a.lowestUsedChannel(), 0);
    a.powerPair[0] = MetPowerPair();
    a.powerPair[2] = MetPowerPair(true, 2, -99, 5, -99, 1);
    QCOMPARE(a.firstEnabledPowerPair(), 2);
}

void TestMetrologyDocs::tdDefaultsAndRoundTrip()
{
    const MetTdChan chan;
    const QJsonObject json = chan.toJson();
    QCOMPARE(json.size(), 11);
    QCOMPARE(json.value("max").toDouble(), 2.2250738585072014e-308);
    QCOMPARE(json.value("min").toDouble(), 1.7976931348623157e308);
    QCOMPARE(MetTdChan(json), chan);

    const MetTdChan onlyMax(parse(R"({"max":5})"));
    QCOMPARE(onlyMax.max, 5.0);
    QCOMPARE(onlyMax.min, std::numeric_limits<double>::max());
    QVERIFY(onlyMax.dataPoints.isEmpty());

    const MetTdPower power(QJsonObject{});
    QCOMPARE(power.nthMeasurement, -1.0);
    QCOMPARE(power.powPairF, 1.0);
    QCOMPARE(power.toJson().size(), 32);
    QCOMPARE(MetTdPowerStat().toJson().size(), 28);

    MetTdResults r;
    r.acquiring = true;
    r.chanInst.resize(2);
    r.chanInst[1].dataPoints = {1, 2, 3};
    r.chanAvg.resize(1);
    r.powerSum[1].pulses = 9;
    r.powerInst[2].vDataPoints = {0.5};
    QCOMPARE(MetTdResults(r.toJson()), r);

    const MetTdResults fromTwo(parse(R"({"powerInst":[{"vAcRms":1},{"vAcRms":2}], "chanInst":5, "acquiring":1})"));
    QCOMPARE(fromTwo, MetTdResults());
}

void TestMetrologyDocs::tdSummaryAndQueries()
{
    QCOMPARE(MetTdPowerSummary(parse(R"({"pulses":2.7})")).pulses, 2);
    QCOMPARE(MetTdPowerSummary(parse(R"({"pulses":"3"})")).pulses, -1);
    const MetTdPowerSummary ignored(parse(R"({"powPairF":0.5})"));
    QVERIFY(!ignored.toJson().contains("powPairF"));
    QCOMPARE(ignored.toJson().size(), 28);

    MetTdResults r;
    QCOMPARE(r.summarySeconds(), 0.0);
    QCOMPARE(r.summaryTdRate(), 0.0);
    QCOMPARE(r.summaryPulses(), -1);
    r.powerSum[1].seconds = 2;
    r.powerSum[1].numTds = 120;
    QCOMPARE(r.summarySeconds(), 2.0);
    QCOMPARE(r.summaryTdRate(), 60.0);
    r.powerSum[1].pulses = 5;
    r.powerSum[2].pulses = 7;
    QCOMPARE(r.summaryPulses(), 5);
    r.powerSum[1].pulses = -1;
    QCOMPARE(r.summaryPulses(), 7);
}

void TestMetrologyDocs::tdEquality()
{
    MetTdResults a;
    a.chanInst.resize(1);
    a.chanInst[0].dataPoints = {qQNaN()};
    const MetTdResults copy = a;
    QVERIFY(copy == a); // shared list storage compares equal

    MetTdResults b;
    b.powerInst[0].vAcRms = qQNaN();
    MetTdResults c = b;
    QVERIFY(!(b == c));

    MetTdChanSummary s1, s2;
    s2.trueRms = 1;
    QVERIFY(!(s1 == s2)); // the time-domain summary compares trueRms
}

void TestMetrologyDocs::fdDefaultsAndWriting()
{
    const MetFdResults def;
    QCOMPARE(MetFdResults(QJsonValue(QJsonArray())), def);
    QCOMPARE(MetFdResults(QJsonValue(4)), def);
    QCOMPARE(def.opAmpStatus, (QVector<quint64>{0, 0, 0, 0}));
    QCOMPARE(MetFdPowerSummary().pulses, -1);
    QCOMPARE(MetFdPowerSummary().powPairF, 1.0);
    QCOMPARE(MetFdPower().nthMeasurement, -1.0);

    const QJsonObject json = def.toJson();
    QCOMPARE(json.size(), 10);
    QCOMPARE(json.value("acquiring"), QJsonValue(false));
    QCOMPARE(json.value("chanSum"), QJsonValue(QJsonArray()));
    QCOMPARE(json.value("powerSum").toArray().size(), 3);
    QCOMPARE(json.value("opAmpStatus"), QJsonValue(QJsonArray{"0", "0", "0", "0"}));

    QCOMPARE(MetFdChan().toJson().size(), 10);
    QCOMPARE(MetFdChanSummary().toJson().size(), 10);
    QCOMPARE(MetFdChanStat().toJson().size(), 9);
    QCOMPARE(MetFdPower().toJson().size(), 40);
    QCOMPARE(MetFdPowerStat().toJson().size(), 36);
    QCOMPARE(MetFdPowerSummary().toJson().size(), 39);

    MetFdResults full;
    full.chanInst.resize(1);
    full.chanInst[0].harms = {Complex(1, 2), Complex(-3, 0.5)};
    full.chanSum.resize(2);
    full.powerSum[2].vHarms = {Complex(4, 4)};
    full.powerAvg[0].pfFund = 0.9;
    full.opAmpStatus = {std::numeric_limits<quint64>::max()};
    QCOMPARE(MetFdResults(full.toJson()), full);
}

void TestMetrologyDocs::fdReading()
{
    const MetFdPowerSummary s(parse(R"({"pulses":2.9,"seconds":"1.5"})"));
    QCOMPARE(s.pulses, 2);
    QCOMPARE(s.seconds, 0.0);
    QCOMPARE(MetFdPowerSummary(parse(R"({"pulses":-2.9})")).pulses, -2);
    QCOMPARE(MetFdPowerSummary(parse(R"({"pulses":"5"})")).pulses, -1);
    QVERIFY(!MetFdResults(parse(R"({"acquiring":1})")).acquiring);

    QCOMPARE(MetFdResults(parse(R"({"powerAvg":[{"pf":1},{"pf":1}]})")).powerAvg, MetFdResults().powerAvg);
    QCOMPARE(MetFdResults(parse(R"({"powerAvg":[{},{},{},{}]})")).powerAvg, MetFdResults().powerAvg);
    const MetFdResults middle(parse(R"({"powerAvg":[{"pf":0.5}, 3, {"pf":0.7}]})"));
    QCOMPARE(middle.powerAvg[0].pf, 0.5);
    QCOMPARE(middle.powerAvg[1], MetFdPowerStat());
    QCOMPARE(middle.powerAvg[2].pf, 0.7);

    QVERIFY(MetFdResults(parse(R"({"opAmpStatus":[]})")).opAmpStatus.isEmpty());
    QCOMPARE(MetFdResults(parse(R"({"opAmpStatus":[]})")).toJson().value("opAmpStatus"), QJsonValue(QJsonArray()));
    const MetFdResults big(parse(R"({"opAmpStatus":["18446744073709551615","abc",5]})"));
    QCOMPARE(big.opAmpStatus, (QVector<quint64>{std::numeric_limits<quint64>::max(), 0, 0}));
    QCOMPARE(big.toJson().value("opAmpStatus").toArray().at(0).toString(), QStringLiteral("18446744073709551615"));

    const MetFdChan harms(parse(R"({"harms":[[1,2],[3]]})"));
    QCOMPARE(harms.harms, (QVector<Complex>{Complex(1, 2), Complex(0, 0)}));
}

void TestMetrologyDocs::fdEquality()
{
    MetFdResults a;
    a.chanSum.resize(1);
    a.chanInst.resize(1);
    a.chanAvg.resize(1);
    a.chanStdev.resize(1);
    MetFdResults b = a;
    b.chanSum[0].trueRms = 3;
    QVERIFY(a == b);
    b = a;
    b.chanInst[0].trueRms = 3;
    QVERIFY(!(a == b));
    b = a;
    b.chanAvg[0].trueRms = 3;
    QVERIFY(!(a == b));
    b = a;
    b.chanStdev[0].trueRms = 3;
    QVERIFY(!(a == b));

    MetFdPower nan;
    nan.vPhase = qQNaN();
    const MetFdPower nanCopy = nan;
    QVERIFY(!(nan == nanCopy));
    MetFdChan listNan;
    listNan.dataPoints = {qQNaN()};
    const MetFdChan listCopy = listNan;
    QVERIFY(listNan == listCopy);
}

void TestMetrologyDocs::fdQueries()
{
    MetFdResults r;
    QCOMPARE(r.summarySeconds(), 0.0);
    QCOMPARE(r.summaryPulses(), -1);
    QCOMPARE(r.summaryFdRate(), 0.0);
    r.powerSum[1].seconds = 2;
    r.powerSum[1].numFds = 10;
    r.powerSum[2].pulses = 7;
    QCOMPARE(r.summarySeconds(), 2.0);
    QCOMPARE(r.summaryFdRate(), 20.0);
    QCOMPARE(r.summaryPulses(), 7);
    r.powerSum[0].seconds = qQNaN();
    QVERIFY(qIsNaN(r.summarySeconds()));
}

void TestMetrologyDocs::pulseParams()
{
    const StdPulseParams def;
    QCOMPARE(def.toJson(), parse(R"({"pulseConstant":0.00001,"metric":"Wh","phase":3})"));
    QCOMPARE(StdPulseParams(), def);
    QCOMPARE(StdPulseParams(parse(R"({"metric":"VARh+"})")), StdPulseParams(0.00001, 4, 3));
    QCOMPARE(StdPulseParams(parse(R"({"metric":"varh"})")).metric, 0);
    QCOMPARE(StdPulseParams(parse(R"({"metric":"trueVAh"})")).metric, 20);
    QCOMPARE(StdPulseParams(parse(R"({"metric":3, "phase":"1"})")), def);
    QCOMPARE(StdPulseParams(QJsonValue(QJsonArray())), def);
    QCOMPARE(StdPulseParams(QJsonValue("x")), def);
    QCOMPARE(StdPulseParams(QJsonValue(QJsonValue::Null)), def);

    StdPulseParams unknown(1, 21, 0);
    QCOMPARE(unknown.toJson().value("metric").toString(), QStringLiteral("Wh"));
    QCOMPARE(StdPulseParams(unknown.toJson()).metric, 0);
    QCOMPARE(StdPulseParams(1, -1, 0).toJson().value("metric").toString(), QStringLiteral("Wh"));

    const StdPulseParams nan(qQNaN(), 0, 3);
    QVERIFY(!(nan == nan));
}

void TestMetrologyDocs::pulseParamsValidate_data()
{
    QTest::addColumn<int>("metric");
    QTest::addColumn<int>("phase");
    QTest::addColumn<QString>("message");
    QTest::newRow("last metric") << 20 << 0 << QString();
    QTest::newRow("metric 21") << 21 << 9 << "Unknown metric";
    QTest::newRow("phase -1") << 0 << -1 << "Unknown phase";
    QTest::newRow("phase 4") << 0 << 4 << "Unknown phase";
}

void TestMetrologyDocs::pulseParamsValidate()
{
    QFETCH(int, metric);
    QFETCH(int, phase);
    QFETCH(QString, message);
    const ErrorCodeString e = StdPulseParams(1, metric, phase).validate();
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
    QCOMPARE(e.errorString, message);
}

KELM_TEST_GUILESS_MAIN(TestMetrologyDocs)
#include "tst_metrologydocs.moc"
