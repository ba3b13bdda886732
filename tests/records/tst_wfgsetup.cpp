#include "instruments/tables/Service.h"
#include "instruments/tables/StdWaveform.h"
#include "records/WfgSetup.h"
#include "records/WfgTarget.h"
#include "Golden.h"
#include "StoredRow.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

const QDateTime stamp(QDate(2024, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);

// Form 9, 240 V, 10 A, PF, 4-Wire Wye, with Quad_I on Ia.
WfgSetup pfWye()
{
    WfgSetup s(9, 240, 10, QStringLiteral("PF"), Service::wire4Wye());
    s.recordKey = 42;
    s.insertedBy = QStringLiteral("tech");
    s.insertedDateTime = stamp;
    s.waveformIa = SynthWaveform(getStdWaveform(QStringLiteral("Quad_I.ansi")));
    return s;
}

using Values = QVector<double>;

Values rmsOf(const WfgSetup& s)
{
    Values v;
    for (int i = 0; i < 6; ++i)
        v << s.getChannel(i).rms;
    return v;
}

Values phasesOf(const WfgSetup& s)
{
    Values v;
    for (int i = 0; i < 6; ++i)
        v << s.getChannel(i).phase;
    return v;
}

} // namespace

class TestWfgSetup : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void goldenJson_data();
    void goldenJson();
    void jsonReading();
    void rows();
    void channelScratchIsPerSetup();
    void clearing();
    void fromService();
    void loadPoints_data();
    void loadPoints();
    void unknownLoadPointOnlyWarns();
    void powerFactorSetup();
    void validateForService_data();
    void validateForService();
    void target();
};

void TestWfgSetup::defaults()
{
    const WfgSetup s;
    QCOMPARE(s.toJson(), KELM_GOLDEN("wfgsetup_default.json"));
    QCOMPARE(s.frequency, 60.0);
    QCOMPARE(s.validate(false), ErrorCodeString());
    QCOMPARE(s.validate(true), ErrorCodeString(4, "Invalid WfgSetup entry - RecordKey should not be empty!"));
    WfgSetup keyed;
    keyed.recordKey = 1;
    QCOMPARE(keyed.validate(true), ErrorCodeString());
    keyed.waveformVc.waveformDataType = SynthWaveform::Harmonic;
    keyed.waveformVc.recordKey = 5;
    QCOMPARE(keyed.validate(true),
             ErrorCodeString(4, "Invalid SynthWaveform entry - waveformName should not be empty"));
}

void TestWfgSetup::goldenJson_data()
{
    QTest::addColumn<WfgSetup>("setup");
    QTest::addColumn<QString>("file");
    QTest::newRow("pf wye") << pfWye() << "wfgsetup_form9_pf_wye.json";
    QTest::newRow("apf delta cg") << WfgSetup(5, 120, 2.5, "APF", Service::wire3DeltaCg())
                                  << "wfgsetup_form5_apf_deltacg.json";
    WfgSetup sp(9, 120, 7, "RLL", Service::spWire4Wye());
    sp.recordKey = -3;
    sp.insertedBy = QStringLiteral("O'Brien");
    sp.insertedDateTime = QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    sp.dirty = true;
    sp.frequency = 50;
    QTest::newRow("rll sp wye") << sp << "wfgsetup_form9_rll_spwye.json";
}

void TestWfgSetup::goldenJson()
{
    QFETCH(WfgSetup, setup);
    QFETCH(QString, file);
    const QJsonObject golden = KELM_GOLDEN(file);
    QCOMPARE(setup.toJson(), golden);
    QVERIFY(WfgSetup(QJsonValue(golden)) == setup);
    QCOMPARE(setup.toJsonValue(), QJsonValue(golden));
}

void TestWfgSetup::jsonReading()
{
    const WfgSetup s(QJsonObject{{"rmsVa", "120"}, {"frequency", 50}, {"waveformIa", "Quad_I.ansi"},
                                 {"phaseVb", 12.5}, {"phaseVa", 33}});
    QCOMPARE(s.rmsVa, 0.0);
    QCOMPARE(s.frequency, 50.0);
    QCOMPARE(s.phaseVb, 12.5);
    QVERIFY(s.waveformIa == SynthWaveform());
    QCOMPARE(s.getChannel(0).phase, 0.0);
    QVERIFY(WfgSetup(QJsonValue(QJsonArray{1, 2})) == WfgSetup());
    QCOMPARE(WfgSetup(QJsonValue(QJsonObject{})).frequency, 60.0);
}

void TestWfgSetup::rows()
{
    const QStringList columns{"rmsVa", "waveformVa", "rmsVb", "phaseVb", "waveformVb", "rmsVc", "phaseVc",
                              "waveformVc", "rmsIa", "phaseIa", "waveformIa", "rmsIb", "phaseIb", "waveformIb",
                              "rmsIc", "phaseIc", "waveformIc", "frequency"};
    QCOMPARE(WfgSetup::fields().columns(), columns);

    WfgSetup s = pfWye();
    s.phaseVb = 0.1 + 0.2;
    s.rmsIc = 1e-05;
    s.waveformVc.waveformName = QStringLiteral("Bob's wave");
    s.waveformVc.waveformDataType = SynthWaveform::Harmonic;
    const KeyValues row = s.toKeyValue();
    QCOMPARE(row.value("rmsVa"), QStringLiteral("240"));
    QCOMPARE(row.value("phaseVb"), QStringLiteral("0.30000000000000004"));
    QCOMPARE(row.value("rmsIc"), QStringLiteral("1e-05"));
    QCOMPARE(row.value("waveformIa"), QStringLiteral("Quad_I.ansi"));
    QCOMPARE(row.value("waveformVc"), QStringLiteral("Bob's wave"));
    QCOMPARE(row.value("waveformVa"), QString());
    QVERIFY(!row.contains("phaseVa"));

    // A row carries only the waveform names; the rest stays default.
    const WfgSetup back(storedRow(s));
    WfgSetup expected = s;
    for (int i = 0; i < 6; ++i) {
        SynthWaveform& w = expected.getChannel(i).waveform;
        const QString name = w.waveformName;
        w.reset();
        w.setWaveformName(name);
    }
    QVERIFY(back == expected);
    QVERIFY(back != s);

    KeyValues noFrequency = row;
    noFrequency.remove("frequency");
    QCOMPARE(WfgSetup(noFrequency).frequency, 0.0);
}

void TestWfgSetup::channelScratchIsPerSetup()
{
    WfgSetup a = pfWye();
    WfgSetup b = pfWye();
    const QJsonObject json = a.toJson();

    // Va's phase: writable, but nothing stored, shared or compared.
    a.getChannel(0).phase = 45.0;
    QCOMPARE(b.getChannel(0).phase, 0.0);
    QCOMPARE(a.getChannel(0).phase, 0.0);
    a.getChannel(0).phase = 45.0;
    QCOMPARE(a.toJson(), json);
    QVERIFY(a == b);
    QVERIFY(&a.getChannel(0).phase != &b.getChannel(0).phase);

    // Indexes outside 0 to 5: dummies of each set-up, fresh on every call.
    for (int index : {6, -1, 1000}) {
        const WfgChannelRef d = a.getChannel(index);
        d.rms = 9.0;
        d.phase = 8.0;
        d.waveform = SynthWaveform(getStdWaveform(QStringLiteral("Quad_V.ansi")));
        const WfgChannelRef e = b.getChannel(index);
        QVERIFY(&e.rms != &d.rms && &e.waveform != &d.waveform);
        QCOMPARE(e.rms, 0.0);
        QVERIFY(e.waveform == SynthWaveform());
        QCOMPARE(a.getChannel(index).rms, 0.0);
        QVERIFY(a.getChannel(index).waveform == SynthWaveform());
    }
    QCOMPARE(a.toJson(), json);
    QCOMPARE(a.toKeyValue(), b.toKeyValue());
    QVERIFY(a == b);

    const WfgSetup& c = a;
    QCOMPARE(c.getChannel(0).phase, 0.0);
    QCOMPARE(c.getChannel(7).rms, 0.0);
    QVERIFY(c.getChannel(7).waveform == SynthWaveform());
    QCOMPARE(&c.getChannel(4).phase, &a.phaseIb);
    QCOMPARE(&c.getChannel(3).waveform, &a.waveformIa);
}

void TestWfgSetup::clearing()
{
    const WfgSetup s = pfWye();
    const WfgSetup noCurrents = s.withoutCurrents();
    QCOMPARE(s.rmsIa, 10.0);
    QVERIFY(s.waveformIa != SynthWaveform());
    QCOMPARE(rmsOf(noCurrents), (Values{240, 240, 240, 0, 0, 0}));
    QCOMPARE(phasesOf(noCurrents), (Values{0, 120, 240, 0, 0, 0}));
    QVERIFY(noCurrents.waveformIa == SynthWaveform());
    QCOMPARE(noCurrents.recordKey, qint64(42));

    WfgSetup v = s.withoutVoltages();
    QCOMPARE(rmsOf(v), (Values{0, 0, 0, 10, 10, 10}));
    QCOMPARE(phasesOf(v), (Values{0, 0, 0, 60, 180, 300}));
    QVERIFY(!v.isZero());
    v.clearCurrents();
    QVERIFY(v.isZero());
    v.rmsIb = qQNaN();
    QVERIFY(!v.isZero());
}

void TestWfgSetup::fromService()
{
    const WfgSetup wye(Service::wire4Wye());
    QCOMPARE(rmsOf(wye), (Values{120, 120, 120, -1, -1, -1}));
    QCOMPARE(phasesOf(wye), (Values{0, 120, 240, 0, 120, 240}));
    QCOMPARE(wye.frequency, 60.0);
    const WfgSetup sp(Service::spWire4Wye());
    QCOMPARE(rmsOf(sp), (Values{120, 0, 0, -1, -1, -1}));
    QCOMPARE(phasesOf(sp), (Values{0, 0, 0, 0, 0, 0}));
}

void TestWfgSetup::loadPoints_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<double>("voltage");
    QTest::addColumn<double>("current");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("service");
    QTest::addColumn<Values>("rms");
    QTest::addColumn<Values>("phases");

    const QString wye = QStringLiteral("4-Wire, Wye");
    QTest::newRow("FL wye") << 9 << 240.0 << 10.0 << "FL" << wye << Values{240, 240, 240, 10, 10, 10}
                            << Values{0, 120, 240, 0, 120, 240};
    QTest::newRow("LL wye") << 9 << 240.0 << 10.0 << "LL" << wye << Values{240, 240, 240, 1, 1, 1}
                            << Values{0, 120, 240, 0, 120, 240};
    QTest::newRow("PF wye") << 9 << 240.0 << 10.0 << "PF" << wye << Values{240, 240, 240, 10, 10, 10}
                            << Values{0, 120, 240, 60, 180, 300};
    QTest::newRow("PFL wye") << 9 << 240.0 << 10.0 << "PFL" << wye << Values{240, 240, 240, 1, 1, 1}
                             << Values{0, 120, 240, 60, 180, 300};
    QTest::newRow("RFL wye") << 9 << 240.0 << 10.0 << "RFL" << wye << Values{240, 240, 240, 10, 10, 10}
                             << Values{0, 120, 240, 180, 300, 60};
    QTest::newRow("CR wye") << 9 << 240.0 << 10.0 << "CR" << wye << Values{240, 240, 240, 0, 0, 0}
                            << Values{0, 120, 240, 0, 0, 0};
    QTest::newRow("BPFL wye") << 9 << 240.0 << 10.0 << "BPFL" << wye << Values{240, 240, 240, 0, 1, 0}
                              << Values{0, 120, 240, 0, 180, 0};
    QTest::newRow("CLL wye") << 9 << 240.0 << 10.0 << "CLL" << wye << Values{240, 240, 240, 0, 0, 1}
                             << Values{0, 120, 240, 0, 0, 240};
    QTest::newRow("ADV wye") << 9 << 240.0 << 10.0 << "ADV" << wye << Values{240, 240, 240, 10, 10, 10}
                             << Values{0, 120, 240, 0, 120, 240};
    QTest::newRow("PF delta CG") << 5 << 120.0 << 10.0 << "PF" << "3-Wire, Delta CG"
                                 << Values{240, 0, 240, 10, 0, 10} << Values{0, 0, 300, 60, 0, 300};
    QTest::newRow("APF delta CG") << 5 << 120.0 << 10.0 << "APF" << "3-Wire, Delta CG"
                                  << Values{240, 0, 240, 10, 0, 0} << Values{0, 0, 300, 60, 0, 0};
    QTest::newRow("CPF delta CG turns both") << 5 << 240.0 << 10.0 << "CPF" << "3-Wire, Delta CG"
                                             << Values{240, 0, 240, 0, 0, 10} << Values{0, 0, 300, 0, 0, 300};
    QTest::newRow("PF 2V2I is not wrapped") << 5 << 120.0 << 10.0 << "PF" << "4-Wire, Wye (2V2I)"
                                            << Values{120, 0, 120, 10, 0, 10} << Values{0, 0, 240, 390, 0, 330};
    QTest::newRow("FL delta") << 9 << 120.0 << 10.0 << "FL" << "4-Wire, Delta"
                              << Values{120, 120, 207.84609690826525, 10, 10, 10} << Values{0, 180, 270, 30, 150, 270};
    QTest::newRow("FL 3 wire form 2") << 2 << 240.0 << 30.0 << "FL" << "3-Wire, 1 Ph"
                                      << Values{120, 0, 120, 30, 0, 30} << Values{0, 0, 180, 0, 0, 180};
    QTest::newRow("FL 3 wire form 12") << 12 << 240.0 << 30.0 << "FL" << "3-Wire, 1 Ph"
                                       << Values{240, 0, 240, 30, 0, 30} << Values{0, 0, 180, 0, 0, 180};
    QTest::newRow("form 258 is form 2 but not halved") << 258 << 240.0 << 30.0 << "FL" << "3-Wire, 1 Ph"
                                                       << Values{240, 0, 240, 30, 0, 30} << Values{0, 0, 180, 0, 0, 180};
    QTest::newRow("RLL SP wye") << 9 << 120.0 << 7.0 << "RLL" << "SP 4-Wire, Wye"
                                << Values{120, 0, 0, 0.7000000000000001, 0.7000000000000001, 0.7000000000000001}
                                << Values{0, 0, 0, 180, 180, 180};
    QTest::newRow("FL 2 wire") << 1 << 120.0 << 15.0 << "FL" << "2-Wire, 1 Ph" << Values{120, 0, 0, 15, 0, 0}
                               << Values{0, 0, 0, 0, 0, 0};
    QTest::newRow("form 1 cannot run wye") << 1 << 240.0 << 10.0 << "FL" << wye << Values{0, 0, 0, 0, 0, 0}
                                           << Values{0, 0, 0, 0, 0, 0};
    QTest::newRow("unknown form") << 7 << 240.0 << 10.0 << "FL" << wye << Values{0, 0, 0, 0, 0, 0}
                                  << Values{0, 0, 0, 0, 0, 0};
}

void TestWfgSetup::loadPoints()
{
    QFETCH(int, form);
    QFETCH(double, voltage);
    QFETCH(double, current);
    QFETCH(QString, code);
    QFETCH(QString, service);
    QFETCH(Values, rms);
    QFETCH(Values, phases);
    const Service svc = getService(service);
    QCOMPARE(svc.name, service);
    const WfgSetup s(form, voltage, current, code, svc);
    QCOMPARE(rmsOf(s), rms);
    QCOMPARE(phasesOf(s), phases);
    QCOMPARE(s.frequency, 60.0);
    QCOMPARE(s.recordKey, qint64(0));
}

void TestWfgSetup::unknownLoadPointOnlyWarns()
{
    for (const char* code : {"CL", "fl", ""}) {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^WfgSetup::WfgSetup\\(.*\\) Unknown WfgSetupName$"));
        const WfgSetup s(9, 240, 10, QString::fromLatin1(code), Service::wire4Wye());
        QVERIFY(s == WfgSetup(9, 240, 10, "FL", Service::wire4Wye()));
    }
}

void TestWfgSetup::powerFactorSetup()
{
    const WfgSetup cg = WfgSetup::powerFactorSetup(Service::wire3DeltaCg());
    QCOMPARE(phasesOf(cg), (Values{0, 0, 300, 60, 0, 300}));
    const WfgSetup delta = WfgSetup::powerFactorSetup(Service::wire4Delta3V2I());
    QCOMPARE(phasesOf(delta), (Values{0, 180, 270, 90, 0, 330}));
}

void TestWfgSetup::validateForService_data()
{
    QTest::addColumn<WfgSetup>("setup");
    QTest::addColumn<QString>("service");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");

    WfgSetup s(1, 120, 10, "FL", Service::wire2Ph1());
    QTest::newRow("2 wire fits") << s << "2-Wire, 1 Ph" << false << "";
    QTest::newRow("own key first") << s << "2-Wire, 1 Ph" << true
                                   << "Invalid WfgSetup entry - RecordKey should not be empty!";
    s.rmsVb = 120;
    QTest::newRow("VB not in 2 wire") << s << "2-Wire, 1 Ph" << false << "Channel 1 is not available in this service";
    QTest::newRow("universal has nothing") << WfgSetup(1, 120, 10, "FL", Service::wire2Ph1()) << "Universal"
                                           << false << "Channel 0 is not available in this service";

    WfgSetup sp;
    sp.rmsVa = 120;
    sp.rmsIa = 10;
    sp.rmsIb = 10;
    sp.phaseIb = 180;
    QTest::newRow("SP 180 apart") << sp << "SP 4-Wire, Wye" << false << "";
    sp.phaseIb = -180;
    QTest::newRow("SP -180") << sp << "SP 4-Wire, Wye" << false << "";
    sp.phaseIb = 90;
    QTest::newRow("SP 90 apart") << sp << "SP 4-Wire, Wye" << false
                                 << "Series parallel unit must have the same phase or 180° apart for IA and IB";
    sp.phaseIb = 0;
    sp.rmsIb = 5;
    QTest::newRow("SP rms differ") << sp << "SP 4-Wire, Wye" << false
                                   << "Series parallel unit cannot have different RMS values for IA and IB";
    sp.rmsIb = 10;
    sp.rmsIc = 10;
    sp.phaseIc = 90;
    QTest::newRow("SP IC phase") << sp << "SP 4-Wire, Wye" << false
                                 << "Series parallel unit must have the same phase or 180° apart for IA and IC";
    sp.phaseIc = 0;
    sp.waveformIb = SynthWaveform(getStdWaveform("Quad_I.ansi"));
    QTest::newRow("SP harmonics differ") << sp << "SP 4-Wire, Wye" << false
                                         << "Series parallel unit cannot have different harmonics for IA and IB";
    sp.waveformIb.reset();
    sp.rmsVb = 120;
    QTest::newRow("SP uses VB") << sp << "SP 4-Wire, Wye" << false
                                << "Single phase and Series parallel unit cannot use VB";
    sp.rmsVb = 0;
    QTest::newRow("same setup on a standard service") << sp << "4-Wire, Wye" << false << "";

    WfgSetup w(1, 120, 10, "FL", Service::wire2Ph1());
    w.waveformIa = SynthWaveform(getStdWaveform("Quad_V.ansi"));
    QTest::newRow("voltage shape on IA") << w << "2-Wire, 1 Ph" << false
                                         << "Invalid waveform: Channel IA has non-current waveform!";
    w.waveformIa.waveformDataType = SynthWaveform::Sinusoidal;
    w.waveformIa.waveformName.clear();
    w.waveformIa.waveformHarmonics = MetHarmonics();
    QTest::newRow("sine with voltage channel type") << w << "2-Wire, 1 Ph" << false << "";
    w.waveformIa = SynthWaveform();
    w.waveformIa.waveformDataType = SynthWaveform::Harmonic;
    // The set-up's own check has looked at every waveform already.
    QTest::newRow("unnamed harmonic on IA") << w << "2-Wire, 1 Ph" << false
        << "Invalid SynthWaveform entry - waveformName should not be empty";
    w.waveformIa.waveformName = QStringLiteral("h");
    QTest::newRow("unknown channel type") << w << "2-Wire, 1 Ph" << false
                                          << "Invalid waveform: Channel IA has unknown channelType!";
    w.waveformIa.waveformChannelType = SynthWaveform::Current;
    w.waveformVa = w.waveformIa;
    QTest::newRow("current shape on VA") << w << "2-Wire, 1 Ph" << false
                                         << "Invalid waveform: Channel VA has non-voltage waveform!";
    // A channel the service does not use is not looked at.
    w.waveformVa.reset();
    w.waveformVc = w.waveformIa;
    QTest::newRow("unused channel shape") << w << "2-Wire, 1 Ph" << false << "";
}

void TestWfgSetup::validateForService()
{
    QFETCH(WfgSetup, setup);
    QFETCH(QString, service);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = setup.validateForService(checkKey, getService(service));
    QCOMPARE(e, message.isEmpty() ? ErrorCodeString() : ErrorCodeString(4, message));
}

void TestWfgSetup::target()
{
    const WfgSetup s = pfWye();
    const WfgTarget t(s);
    QCOMPARE(t.recordKey, qint64(0));
    QVERIFY(t.insertedBy.isEmpty());
    QCOMPARE(t.rmsVc, 240.0);
    QCOMPARE(t.phaseIc, 300.0);
    QVERIFY(t.waveformIa == s.waveformIa);
    QVERIFY(WfgTarget(t.toJson()) == t);

    // Same JSON keys as the set-up, and the same columns.
    QJsonObject setupJson = s.toJson();
    QJsonObject targetJson = t.toJson();
    QCOMPARE(QStringList(targetJson.keys()), QStringList(setupJson.keys()));
    QCOMPARE(WfgTarget::fields().columns(), WfgSetup::fields().columns());
    setupJson.insert("recordKey", "0");
    setupJson.insert("insertedBy", "");
    setupJson.insert("insertedDateTime", "");
    QCOMPARE(targetJson, setupJson);
    WfgSetup back(t);
    back.recordKey = 42;
    back.insertedBy = QStringLiteral("tech");
    back.insertedDateTime = stamp;
    QVERIFY(back == s);

    QCOMPARE(WfgTarget().validate(true), ErrorCodeString(4, "Invalid WfgTarget entry - RecordKey should not be empty!"));
    WfgTarget odd;
    odd.waveformIb.waveformDataType = static_cast<SynthWaveform::WaveformType>(9);
    QCOMPARE(odd.validate(false), ErrorCodeString());
    QCOMPARE(WfgTarget(QJsonValue(QJsonObject{})).frequency, 60.0);

    WfgTarget stored = t;
    stored.recordKey = 9;
    stored.waveformIa.reset();
    stored.waveformIa.setWaveformName(QStringLiteral("Quad_I.ansi"));
    const KeyValues row = storedRow(stored);
    QVERIFY(WfgTarget(row) == stored);
    KeyValues noFrequency = row;
    noFrequency.remove("frequency");
    QCOMPARE(WfgTarget(noFrequency).frequency, 0.0);

    // Every channel of a service, series-parallel or not.
    const WfgTarget sp(Service::spWire4Wye());
    QCOMPARE(sp.rmsVb, 120.0);
    QCOMPARE(sp.rmsIc, -1.0);
    QCOMPARE(sp.validateForService(false, Service::spWire4Wye()), ErrorCodeString());
    QCOMPARE(sp.validateForService(false, Service::wire2Ph1()),
             ErrorCodeString(4, "Channel 1 is not available in this service"));

    WfgTarget a;
    WfgTarget b;
    a.getChannel(0).phase = 3;
    a.getChannel(6).rms = 3;
    QCOMPARE(b.getChannel(0).phase, 0.0);
    QCOMPARE(b.getChannel(6).rms, 0.0);
    QVERIFY(a == b);
    a.phaseIc = 1;
    QVERIFY(a != b);
    QVERIFY(a.withoutCurrents() == b);
}

KELM_TEST_GUILESS_MAIN(TestWfgSetup)
#include "tst_wfgsetup.moc"
