#include "instruments/vorel/AmpXfrmState.h"
#include "instruments/vorel/AuxXfrmState.h"
#include "instruments/vorel/VorelByteFields.h"
#include "instruments/vorel/VorelTemperatures.h"
#include "instruments/vorel/VrmCurrentModes.h"
#include "instruments/vorel/VrmStatus.h"
#include "instruments/vorel/XfrmStatus.h"
#include "support/JsonCompare.h"
#include "support/TestMain.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

// The VRM and transformer records, the status parts and the one-byte rules.
class TestVorelParts : public QObject
{
    Q_OBJECT

private slots:
    void byteEnumRule_data();
    void byteEnumRule();
    void lowByteRule_data();
    void lowByteRule();
    void byteLists();

    void currentModes();
    void transformerRecords();

    void temperaturesDefaults();
    void temperaturesGolden();
    void temperaturesFixedArrays();
    void temperatureLimits_data();
    void temperatureLimits();

    void vrmStatus();
    void xfrmStatus();

private:
    static QJsonValue golden(const char* name)
    {
        return readJsonFile(QFINDTESTDATA(QStringLiteral("golden/") + QLatin1String(name)));
    }
};

void TestVorelParts::byteEnumRule_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("whole") << QJsonValue(4) << 4;
    QTest::newRow("fraction") << QJsonValue(4.5) << 0;
    QTest::newRow("low byte") << QJsonValue(260) << 4;
    QTest::newRow("negative") << QJsonValue(-1) << 255;
    QTest::newRow("beyond int32") << QJsonValue(4294967300.0) << 0;
    QTest::newRow("string keeps") << QJsonValue(QStringLiteral("4")) << 77;
    QTest::newRow("bool keeps") << QJsonValue(true) << 77;
    QTest::newRow("null keeps") << QJsonValue() << 77;
}

void TestVorelParts::byteEnumRule()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, expected);
    quint8 target = 77;
    VorelByteFields::readByteEnum(value, target);
    QCOMPARE(int(target), expected);

    // The same rule through a document field.
    VrmStatus status(QJsonObject{{QStringLiteral("ampXfrmSorP"), value}});
    QCOMPARE(int(status.ampXfrmSorP), expected == 77 ? 0 : expected);
}

void TestVorelParts::lowByteRule_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("9.7") << 9.7 << 9;
    QTest::newRow("265") << 265.0 << 9;
    QTest::newRow("300") << 300.0 << 44;
    QTest::newRow("-1") << -1.0 << 255;
    QTest::newRow("-0.5") << -0.5 << 0;
    QTest::newRow("inf") << std::numeric_limits<double>::infinity() << 0;
}

void TestVorelParts::lowByteRule()
{
    QFETCH(double, value);
    QFETCH(int, expected);
    quint8 target = 77;
    VorelByteFields::readLowByte(QJsonValue(value), target);
    QCOMPARE(int(target), expected);
}

void TestVorelParts::byteLists()
{
    QVector<VorelMeterState> states{MeterInserted};
    VorelByteFields::readByteEnumList(QJsonValue(QJsonArray{1, -1, 2.5, QStringLiteral("x"), 258}), states);
    QCOMPARE(states, (QVector<VorelMeterState>{MeterInserted, MeterSocketDisconnected, NoMeter, NoMeter,
                                               MeterBypassed}));
    VorelByteFields::readByteEnumList(QJsonValue(QJsonObject()), states);
    QCOMPARE(states.size(), 5);
    VorelByteFields::readByteEnumList(QJsonValue(QJsonArray()), states);
    QVERIFY(states.isEmpty());

    QVector<quint8> forms{1};
    VorelByteFields::readLowByteList(QJsonValue(QJsonArray{5, 300, QStringLiteral("7"), 12.9}), forms);
    QCOMPARE(forms, (QVector<quint8>{5, 44, 12}));
}

void TestVorelParts::currentModes()
{
    const QJsonObject defaults{{QStringLiteral("modeA"), 3}, {QStringLiteral("modeB"), 3},
                               {QStringLiteral("modeC"), 3}};
    KELM_COMPARE_JSON(VrmCurrentModes().toJson(), defaults);
    KELM_COMPARE_JSON(VrmCurrentModes(QJsonValue(QJsonArray{1, 2, 3})).toJson(), defaults);
    KELM_COMPARE_JSON(VrmCurrentModes(QJsonValue(7)).toJson(), defaults);

    const VrmCurrentModes partial(QJsonObject{{QStringLiteral("modeB"), 1}});
    QCOMPARE(partial, VrmCurrentModes(3, 1, 3));
    QVERIFY(partial != VrmCurrentModes());

    const VrmCurrentModes mistyped(QJsonObject{{QStringLiteral("modeA"), QStringLiteral("1")},
                                               {QStringLiteral("modeC"), 258}});
    QCOMPARE(mistyped, VrmCurrentModes(3, 3, 2));
}

void TestVorelParts::transformerRecords()
{
    // A number is not a JSON bool.
    QCOMPARE(AmpXfrmState(QJsonObject{{QStringLiteral("enabled"), 1}}).enabled, false);
    const AmpXfrmState amp(QJsonObject{{QStringLiteral("enabled"), true}, {QStringLiteral("spVA"), 2},
                                       {QStringLiteral("spVC"), 513.6}});
    QCOMPARE(amp, AmpXfrmState(true, 2, 0, 1));
    QCOMPARE(AmpXfrmState(amp.toJson()), amp);

    const AuxXfrmState built(2, 120, -240);
    const AuxXfrmState read(QJsonObject{{QStringLiteral("source"), 2.9}, {QStringLiteral("vCenter"), 120},
                                        {QStringLiteral("vHigh"), -240}});
    QCOMPARE(read, built);
    QVERIFY(!(read != built));
    QVERIFY(AuxXfrmState(2, 120, 240) != built);
    const QJsonObject written{{QStringLiteral("source"), 2}, {QStringLiteral("vCenter"), 120},
                              {QStringLiteral("vHigh"), -240}};
    KELM_COMPARE_JSON(built.toJson(), written);
    QCOMPARE(AuxXfrmState(QJsonValue(QStringLiteral("x"))), AuxXfrmState());
}

void TestVorelParts::temperaturesDefaults()
{
    const VorelTemperatures t;
    const QJsonObject json = t.toJson();
    QCOMPARE(json.size(), 8);
    QCOMPARE(json.value(QStringLiteral("adc")).toArray(), (QJsonArray{-273.15, -273.15, -273.15, -273.15,
                                                                      -273.15, -273.15}));
    QCOMPARE(json.value(QStringLiteral("terminal")).toArray(), (QJsonArray{-300.0, -300.0, -300.0, -300.0,
                                                                           -300.0}));
    QCOMPARE(json.value(QStringLiteral("wfgSom")).toDouble(), -273.15);
    QVERIFY(!t.anyAbove(80));
    QVERIFY(t.allBelow(80));

    QCOMPARE(VorelTemperatures(QJsonValue(QJsonArray{1, 2})), t);
    QCOMPARE(VorelTemperatures(QJsonValue(QStringLiteral("hot"))), t);
}

void TestVorelParts::temperaturesGolden()
{
    const QJsonValue json = golden("vorelTemperatures.json");
    QVERIFY(json.isObject());
    const VorelTemperatures t(json);
    QCOMPARE(t.adc[2], 33.25);
    QCOMPARE(t.wfgCt[1], 41.0);
    QCOMPARE(t.wfgIsoXmfr, 38.25);
    QCOMPARE(t.terminal[4], 24.0);
    KELM_COMPARE_JSON(t.toJson(), json);
    QCOMPARE(VorelTemperatures(t.toJson()), t);
    QVERIFY(t.anyAbove(55));
    QVERIFY(!t.anyAbove(55.5));
}

void TestVorelParts::temperaturesFixedArrays()
{
    const VorelTemperatures shortArray(QJsonObject{{QStringLiteral("adc"), QJsonArray{30, 31}}});
    for (double v : shortArray.adc)
        QCOMPARE(v, 0.0);
    QCOMPARE(shortArray.adcCt[0], -273.15);
    QCOMPARE(shortArray.terminal[0], -300.0);

    const VorelTemperatures oneText(
        QJsonObject{{QStringLiteral("adc"), QJsonArray{30, 31, 32, 33, 34, QStringLiteral("hot")}}});
    QCOMPARE(oneText.adc[4], 34.0);
    QCOMPARE(oneText.adc[5], 0.0);

    const VorelTemperatures wrongScalar(QJsonObject{{QStringLiteral("mbSom"), QStringLiteral("40")},
                                                    {QStringLiteral("terminal"), 5}});
    QCOMPARE(wrongScalar.mbSom, -273.15);
    for (double v : wrongScalar.terminal)
        QCOMPARE(v, 0.0);
}

void TestVorelParts::temperatureLimits_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("above");
    QTest::addColumn<bool>("below");
    // which: 0 terminal[4], 1 adc[0], 2 wfgSom
    QTest::newRow("terminal 80.5") << 0 << 80.5 << true << false;
    QTest::newRow("exactly 80") << 1 << 80.0 << false << false;
    QTest::newRow("79.9") << 2 << 79.9 << false << true;
    QTest::newRow("NaN") << 2 << std::nan("") << false << false;
}

void TestVorelParts::temperatureLimits()
{
    QFETCH(int, which);
    QFETCH(double, value);
    QFETCH(bool, above);
    QFETCH(bool, below);
    VorelTemperatures t;
    if (which == 0)
        t.terminal[4] = value;
    else if (which == 1)
        t.adc[0] = value;
    else
        t.wfgSom = value;
    QCOMPARE(t.anyAbove(80), above);
    QCOMPARE(t.allBelow(80), below);
    if (std::isnan(value))
        QVERIFY(!(t == t));
}

void TestVorelParts::vrmStatus()
{
    const QJsonValue json = golden("vrmStatus.json");
    const VrmStatus status(json);
    QCOMPARE(int(status.addr), 3);
    QCOMPARE(status.meterConnected, MeterSocketDisconnected);
    QCOMPARE(status.currentModes, VrmCurrentModes(0, 1, 2));
    QCOMPARE(int(status.socketForm), 12);
    KELM_COMPARE_JSON(status.toJson(), json);
    QCOMPARE(VrmStatus(status.toJson()), status);

    const VrmStatus mistyped(QJsonObject{{QStringLiteral("addr"), 2}, {QStringLiteral("currentModes"), 1},
                                         {QStringLiteral("releasePressed"), 1}});
    QCOMPARE(int(mistyped.addr), 2);
    QCOMPARE(mistyped.currentModes, VrmCurrentModes());
    QVERIFY(!mistyped.releasePressed);

    const QJsonObject fromAddress = VrmStatus(3).toJson();
    QCOMPARE(fromAddress.size(), 9);
    QCOMPARE(fromAddress.value(QStringLiteral("addr")), QJsonValue(3));
    QCOMPARE(fromAddress.value(QStringLiteral("releasePressed")), QJsonValue(false));
    QCOMPARE(fromAddress.value(QStringLiteral("meterConnected")), QJsonValue(0));
    KELM_COMPARE_JSON(fromAddress.value(QStringLiteral("currentModes")), VrmCurrentModes().toJson());
}

void TestVorelParts::xfrmStatus()
{
    const QJsonValue json = golden("xfrmStatus.json");
    const XfrmStatus status(json);
    QCOMPARE(status.amplifierXfrmState, AmpXfrmState(true, 1, 0, 2));
    QCOMPARE(status.auxileryXfrmState, AuxXfrmState(2, 120, 240));
    KELM_COMPARE_JSON(status.toJson(), json);

    const XfrmStatus sourceOnly(QJsonObject{{QStringLiteral("auxileryXfrmState"),
                                             QJsonObject{{QStringLiteral("source"), 2}}}});
    QCOMPARE(sourceOnly.auxileryXfrmState, AuxXfrmState(2, 0, 0));
    QCOMPARE(sourceOnly.amplifierXfrmState, AmpXfrmState());

    // Only the key as the board spells it is read.
    const XfrmStatus misspelt(QJsonObject{{QStringLiteral("auxiliaryXfrmState"),
                                           QJsonObject{{QStringLiteral("source"), 2}}}});
    QCOMPARE(misspelt.auxileryXfrmState, AuxXfrmState());
    QVERIFY(misspelt.toJson().contains(QStringLiteral("auxileryXfrmState")));
}

KELM_TEST_GUILESS_MAIN(TestVorelParts)
#include "tst_vorelparts.moc"
