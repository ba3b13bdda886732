#include "instruments/tables/MeterFormPreset.h"
#include "instruments/tables/Service.h"
#include "support/TestMain.h"
#include "ui/testing/MeterViewConversion.h"
#include "ui/testing/SpChannelCoupling.h"

#include <QtTest>

#include <limits>

namespace {
WfgSetup form2Setup(double va, double vc)
{
    WfgSetup s;
    s.rmsVa = va;
    s.rmsVc = vc;
    s.phaseVc = 180.0;
    s.waveformVa.setWaveformName(QStringLiteral("Quad_V.ansi"));
    return s;
}
} // namespace

// The meter view against the service view, and the channel coupling of
// series-parallel synthesizers.
class TestMeterViewConversion : public QObject
{
    Q_OBJECT

private slots:
    void meterViewSetup()
    {
        const WfgSetup m = MeterViewConversion::meterViewSetup(form2Setup(120.0, 120.0), getMeterFormPreset(2));
        QVERIFY(qAbs(m.rmsVa - 240.0) < 1e-9);
        QCOMPARE(m.getChannel(0).phase, 0.0);
        QCOMPARE(m.waveformVa.getWaveformName(), QStringLiteral("Quad_V.ansi"));
        QCOMPARE(m.rmsVb, 0.0);
        QCOMPARE(m.rmsVc, 0.0); // the disabled third element
        QCOMPARE(m.waveformVc, SynthWaveform());

        // Angles are relative to the first element's.
        WfgSetup wye;
        wye.rmsVa = 120.0;
        wye.rmsVb = 120.0;
        wye.phaseVb = 120.0;
        wye.rmsVc = 120.0;
        wye.phaseVc = 240.0;
        wye.rmsIa = 3.0;
        const WfgSetup m9 = MeterViewConversion::meterViewSetup(wye, getMeterFormPreset(9));
        QVERIFY(qAbs(m9.phaseVb - 120.0) < 1e-9);
        QVERIFY(qAbs(m9.phaseVc - 240.0) < 1e-9);
        QCOMPARE(m9.rmsIa, 3.0);
    }

    // Editing form 2's element to 480 V doubles VA and VC alike.
    void serviceEditScalesBothChannels_data()
    {
        QTest::addColumn<double>("va");
        QTest::addColumn<double>("vc");
        QTest::addColumn<double>("edited");
        QTest::addColumn<double>("newVa");
        QTest::addColumn<double>("newVc");
        QTest::newRow("240 to 480") << 120.0 << 120.0 << 480.0 << 240.0 << 240.0;
        QTest::newRow("unequal halves") << 100.0 << 140.0 << 120.0 << 50.0 << 70.0;
    }
    void serviceEditScalesBothChannels()
    {
        QFETCH(double, va);
        QFETCH(double, vc);
        QFETCH(double, edited);
        QFETCH(double, newVa);
        QFETCH(double, newVc);
        const auto e = MeterViewConversion::serviceEdit(edited, form2Setup(va, vc), getMeterFormPreset(2));
        QVERIFY(e.scaled);
        QCOMPARE(e.a, 0);
        QCOMPARE(e.b, 2);
        QVERIFY(qAbs(e.rmsA - newVa) < 1e-9);
        QVERIFY(qAbs(e.rmsB - newVc) < 1e-9);
        QVERIFY(!e.third);
    }

    // A zero element or channel (or a non-number) gives no factor: nothing
    // is scaled, and no NaN reaches the service view.
    void serviceEditWithoutFactor_data()
    {
        QTest::addColumn<double>("va");
        QTest::addColumn<double>("vc");
        QTest::addColumn<double>("edited");
        QTest::newRow("all zero") << 0.0 << 0.0 << 480.0;
        QTest::newRow("tiny element") << 1e-14 << 0.0 << 480.0;
        QTest::newRow("va zero") << 0.0 << 120.0 << 480.0;
        QTest::newRow("edited NaN") << 120.0 << 120.0 << std::numeric_limits<double>::quiet_NaN();
    }
    void serviceEditWithoutFactor()
    {
        QFETCH(double, va);
        QFETCH(double, vc);
        QFETCH(double, edited);
        const auto e = MeterViewConversion::serviceEdit(edited, form2Setup(va, vc), getMeterFormPreset(2));
        QVERIFY(!e.scaled);
    }

    void serviceEditThirdElement()
    {
        WfgSetup s;
        s.rmsVa = 120.0;
        s.rmsVb = 120.0;
        s.rmsVc = 120.0;
        s.phaseVc = 240.0;
        const auto e = MeterViewConversion::serviceEdit(240.0, s, getMeterFormPreset(8));
        QVERIFY(e.third);
        QCOMPARE(e.c, 2);
        QCOMPARE(e.b, 1);
    }

    // IA 0, IB 120 in the service: IB keeps its 120 degree offset to IA.
    void currentCoupling_data()
    {
        QTest::addColumn<double>("iaRms");
        QTest::addColumn<double>("iaPhase");
        QTest::addColumn<double>("ibRmsBefore");
        QTest::addColumn<double>("ibRms");
        QTest::addColumn<double>("ibPhase");
        QTest::newRow("phase -30") << 2.5 << -30.0 << 2.5 << 2.5 << 90.0;
        QTest::newRow("phase 30") << 2.5 << 30.0 << 2.5 << 2.5 << 150.0;
        QTest::newRow("rms 5 follows") << 5.0 << 0.0 << 2.5 << 5.0 << 120.0;
        QTest::newRow("zero stays zero") << 5.0 << 0.0 << 0.0 << 0.0 << 120.0;
        QTest::newRow("edited zero") << 0.0 << 0.0 << 2.5 << 2.5 << 120.0;
        QTest::newRow("wrap above 360") << 2.5 << 300.0 << 2.5 << 2.5 << 60.0;
        QTest::newRow("wrap to negative") << 2.5 << -150.0 << 2.5 << 2.5 << -30.0;
        QTest::newRow("negative range") << 2.5 << -10.0 << 2.5 << 2.5 << 110.0;
    }
    void currentCoupling()
    {
        QFETCH(double, iaRms);
        QFETCH(double, iaPhase);
        QFETCH(double, ibRmsBefore);
        QFETCH(double, ibRms);
        QFETCH(double, ibPhase);
        const Service wye = getService("4-Wire, Wye");
        const SpChannelCoupling::Field ia{iaRms, iaPhase, "Quad_I.ansi"};
        const SpChannelCoupling::Field ib{ibRmsBefore, 7.0, "SINUSOIDAL"};
        const auto f = SpChannelCoupling::followCurrent(3, ia, 4, ib, wye);
        QCOMPARE(f.rms, ibRms);
        QVERIFY2(qAbs(f.phase - ibPhase) < 1e-9, qPrintable(QString::number(f.phase)));
        QCOMPARE(f.waveform, QStringLiteral("Quad_I.ansi"));
    }

    void couplingScope()
    {
        QVERIFY(SpChannelCoupling::couplesVoltages(1));
        QVERIFY(SpChannelCoupling::couplesVoltages(2));
        QVERIFY(!SpChannelCoupling::couplesVoltages(3));
        QVERIFY(SpChannelCoupling::couplesCurrents(2));
        QVERIFY(!SpChannelCoupling::couplesCurrents(1));
        const Service network = getService("3-Wire, Network"); // IB unused
        QVERIFY(SpChannelCoupling::follows(3, 5, network));
        QVERIFY(!SpChannelCoupling::follows(3, 4, network));
        QVERIFY(!SpChannelCoupling::follows(3, 3, network));
        QCOMPARE(SpChannelCoupling::wrap(-180.0, true), -180.0);
        QCOMPARE(SpChannelCoupling::wrap(180.0, true), -180.0);
        QCOMPARE(SpChannelCoupling::wrap(-180.0, false), 180.0);
    }
};

KELM_TEST_GUILESS_MAIN(TestMeterViewConversion)
#include "tst_meterviewconversion.moc"
