/*
 * Checks the drive panel's display rules by calling DrivePanelRules directly, with no window.
 * Inputs are meter form presets, services looked up by name and a WfgSetup; the answers are plain
 * values such as lists, view structs, enums and style text. Table-driven tests pair a _data slot,
 * which fills columns and rows, with a slot of the same name that fetches them, runs once per row
 * and compares. No state passes from one test to another, so they hold in any order.
 */
#include "instruments/tables/MeterFormPreset.h"
#include "instruments/tables/Service.h"
#include "instruments/vorel/VorelSynthType.h"
#include "support/TestMain.h"
#include "ui/testing/DrivePanelRules.h"

#include <QtTest>

using Rules = DrivePanelRules;

namespace {
// Gives each phase its own amplitude and angle, so a view that reads the wrong channel shows a
// wrong number. The angles of VA and IA stay at their defaults, and only IC gets a waveform name
// of its own.
WfgSetup wyeSetup()
{
    WfgSetup s;
    s.rmsVa = 120.0;
    s.rmsVb = 110.0;
    s.phaseVb = 120.0;
    s.rmsVc = 100.0;
    s.phaseVc = 240.0;
    s.rmsIa = 2.5;
    s.rmsIb = 2.0;
    s.phaseIb = 120.0;
    s.rmsIc = 1.5;
    s.phaseIc = 240.0;
    s.waveformIc.setWaveformName(QStringLiteral("Quad_I.ansi"));
    return s;
}
} // namespace

// The drive panel's decisions: parameter groups, service choices, how each
// channel and meter element is shown, the set-up a meter implies.
class TestDrivePanelRules : public QObject
{
    Q_OBJECT

private slots:
    void paramGroups_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<QStringList>("shown");
        // The order counts, as the lists are compared element by element. Both time-run types
        // share this one list.
        const QStringList timeRun{"grpMtTime", "grpMtTolerance", "grpMtIterations", "grpMtWarmUp", "grpMeasureType"};
        QTest::newRow("accuracy") << "MeterAccuracy" << true
                                  << QStringList{"grpMtPulses", "grpMtIterations", "grpMtWarmUp", "grpMtTolerance",
                                                 "grpMeasureType"};
        QTest::newRow("drive") << "MeterDrive" << true << QStringList{"grpMtTime"};
        QTest::newRow("time run") << "MeterTimeRun" << true << timeRun;
        QTest::newRow("timed register as time run") << "MeterTimedRegister" << true << timeRun;
        QTest::newRow("demand") << "MeterDemand" << true
                                << QStringList{"grpMtInterval", "grpMtSubInt", "grpMtTolerance", "grpMtIterations",
                                               "grpMtWarmUp", "grpMeasureType"};
        // An empty list with changes set to true means "hide every group". It differs from the
        // rows below, where no list comes back and the panel stays as it is.
        QTest::newRow("readings hides all") << "MeterReadings" << true << QStringList();
        QTest::newRow("ct type hides all") << "CtRatio" << true << QStringList();
        QTest::newRow("empty keeps") << "" << false << QStringList();
        QTest::newRow("unknown keeps") << "Bogus" << false << QStringList();
    }
    void paramGroups()
    {
        QFETCH(QString, type);
        QFETCH(bool, changes);
        QFETCH(QStringList, shown);
        const auto groups = Rules::paramGroupsFor(type);
        QCOMPARE(groups.has_value(), changes);
        // With no value there is nothing to dereference, so the shown column goes unread for the
        // "keeps" rows. The loop also catches a group name that is missing from paramGroupNames().
        if (groups) {
            QCOMPARE(*groups, shown);
            for (const QString& g : *groups)
                QVERIFY2(Rules::paramGroupNames().contains(g), qPrintable(g));
        }
    }

    void serviceChoices()
    {
        const MeterFormPreset form9 = getMeterFormPreset(9);
        const QVector<Service> threePhase = Rules::serviceCandidates(form9, ThreePhaseUnit);
        QCOMPARE(threePhase, form9.services);
        // On the two smaller synthesizer types, form 9's own services give way to a single one.
        // The size check comes first because a failed QCOMPARE leaves the function before first()
        // could touch an empty list.
        for (int synth : {1, 2}) {
            const QVector<Service> sp = Rules::serviceCandidates(form9, synth);
            QCOMPARE(sp.size(), 1);
            QCOMPARE(sp.first().name, QStringLiteral("SP 4-Wire, Wye"));
        }
        QVERIFY(Rules::serviceCandidates(MeterFormPreset(), 2).isEmpty());
        // The "SP " prefix goes from both parts of the name, not just from the start. The match is
        // case-sensitive, so "sp 4-Wire" stays whole.
        QCOMPARE(Rules::serviceItemText("SP 3-Wire, SP Residential"), QStringLiteral("3-Wire, Residential"));
        QCOMPARE(Rules::serviceItemText("sp 4-Wire"), QStringLiteral("sp 4-Wire"));

        // Same members in another order keep the combo; any difference rebuilds it.
        QVERIFY(Rules::comboHoldsCandidates({"4-Wire, Delta", "4-Wire, Wye"}, threePhase));
        QVERIFY(!Rules::comboHoldsCandidates({"4-Wire, Wye"}, threePhase));
        QVERIFY(!Rules::comboHoldsCandidates({"4-Wire, Wye", "2-Wire, 1 Ph"}, threePhase));
        // Every text here is a candidate, but three entries stand against two services. Looking up
        // each text alone would accept this, so duplicates must count too.
        QVERIFY(!Rules::comboHoldsCandidates({"4-Wire, Wye", "4-Wire, Wye", "4-Wire, Delta"}, threePhase));

        // The meter view depends on both arguments: form 2 has it on the three-phase unit but not
        // on the series-parallel one, and form 9 lacks it even on the three-phase unit.
        QVERIFY(Rules::meterViewOffered(getMeterFormPreset(2), ThreePhaseUnit));
        QVERIFY(!Rules::meterViewOffered(getMeterFormPreset(2), SeriesParallelUnit));
        QVERIFY(!Rules::meterViewOffered(form9, ThreePhaseUnit));
    }

    // Applicability, values and enabling per synthesizer and service.
    void channelView_data()
    {
        QTest::addColumn<int>("synth");
        QTest::addColumn<QString>("service");
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("applicable");
        QTest::addColumn<double>("rms");
        QTest::addColumn<double>("phase");
        QTest::addColumn<bool>("rmsEnabled");
        QTest::addColumn<bool>("phaseEnabled");
        QTest::addColumn<QString>("waveform");
        const QString wye = "4-Wire, Wye";
        QTest::newRow("3ph VA") << 3 << wye << 0 << true << 120.0 << 0.0 << true << false << "SINUSOIDAL";
        QTest::newRow("3ph VB") << 3 << wye << 1 << true << 110.0 << 120.0 << true << true << "SINUSOIDAL";
        QTest::newRow("3ph IC waveform") << 3 << wye << 5 << true << 1.5 << 240.0 << true << true << "Quad_I.ansi";
        // VB takes its amplitude from VA, 120 V and not its own 110 V, but keeps its own angle of
        // 120. Neither can be edited.
        QTest::newRow("sp VB shows VA") << 2 << wye << 1 << true << 120.0 << 120.0 << false << false << "SINUSOIDAL";
        QTest::newRow("1ph VC shows VA") << 1 << wye << 2 << true << 120.0 << 240.0 << false << false << "SINUSOIDAL";
        // A channel that does not apply shows zeros, an empty waveform and disabled fields, even
        // though the set-up holds 2.0 A for IB.
        QTest::newRow("1ph IB never") << 1 << wye << 4 << false << 0.0 << 0.0 << false << false << "";
        QTest::newRow("1ph IC never") << 1 << wye << 5 << false << 0.0 << 0.0 << false << false << "";
        QTest::newRow("sp IB applies") << 2 << wye << 4 << true << 2.0 << 120.0 << true << true << "SINUSOIDAL";
        QTest::newRow("2V2I IB unused") << 3 << "4-Wire, Wye (2V2I)" << 4 << false << 0.0 << 0.0 << false << false
                                        << "";
        QTest::newRow("unknown service") << 3 << "Bogus" << 0 << false << 0.0 << 0.0 << false << false << "";
    }
    void channelView()
    {
        QFETCH(int, synth);
        QFETCH(QString, service);
        QFETCH(int, channel);
        QFETCH(bool, applicable);
        QFETCH(double, rms);
        QFETCH(double, phase);
        QFETCH(bool, rmsEnabled);
        QFETCH(bool, phaseEnabled);
        QFETCH(QString, waveform);
        const Rules::ChannelView v = Rules::serviceChannelView(channel, getService(service), wyeSetup(), synth);
        QCOMPARE(v.applicable, applicable);
        QCOMPARE(v.rms, rms);
        QCOMPARE(v.phase, phase);
        QCOMPARE(v.rmsEnabled, rmsEnabled);
        QCOMPARE(v.phaseEnabled, phaseEnabled);
        // The waveform combo has no column of its own because it is expected to follow the
        // amplitude field in every row.
        QCOMPARE(v.comboEnabled, rmsEnabled);
        QCOMPARE(v.waveformText, waveform);
    }

    // Form 2 spans VA and VC: 120 V at 0 and 120 V at 180 make one 240 V element.
    void meterViewOfForm2()
    {
        WfgSetup s;
        s.rmsVa = 120.0;
        s.rmsVc = 120.0;
        s.phaseVc = 180.0;
        const MeterFormPreset form2 = getMeterFormPreset(2);
        const Rules::ElementView first = Rules::meterElementView(0, form2, s);
        QVERIFY(first.enabled);
        QCOMPARE(first.label, QStringLiteral("VA-C"));
        // The element voltage is the difference of two phasors, 120 - (-120) = 240, so a small
        // rounding error is allowed.
        QVERIFY(qAbs(first.rms - 240.0) < 1e-9);
        // QCOMPARE on doubles is relative, so against 0.0 it passes only for an exact zero. The
        // first element is the angle reference, which is why its phase cannot be edited.
        QCOMPARE(first.phase, 0.0);
        QVERIFY(!first.phaseEnabled);
        QCOMPARE(first.sourceChannel, 0);
        QVERIFY(!Rules::meterElementView(1, form2, s).enabled);
        QVERIFY(!Rules::meterElementView(2, form2, s).enabled);

        // Later elements show their own angle.
        const MeterFormPreset form9 = getMeterFormPreset(9);
        // Index 2 of form 9 lands on VC to neutral, so the 100 V at 240 degrees of wyeSetup() come
        // through unchanged.
        const Rules::ElementView third = Rules::meterElementView(2, form9, wyeSetup());
        QCOMPARE(third.label, QStringLiteral("VC-N"));
        QCOMPARE(third.rms, 100.0);
        QVERIFY(qAbs(third.phase - 240.0) < 1e-9);
        QVERIFY(third.phaseEnabled);
    }

    // A current the service gives as the test amperes takes the meter's TA.
    void setupFromMeter()
    {
        const Service service = getService("4-Wire, Wye");
        const WfgSetup s = Rules::setupFromMeter(9, 120.0, 7.5, service);
        QCOMPARE(s.rmsIa, 7.5);
        QCOMPARE(s.rmsIb, 7.5);
        QCOMPARE(s.rmsIc, 7.5);
        QCOMPARE(s.rmsVa, 120.0);
    }

    void graphPlot()
    {
        SynthWaveform w;
        // A waveform with no type set plots as a pure sine. The same object then takes each type
        // in turn, so each check depends on the assignment just above it.
        QCOMPARE(Rules::plotOf(w), Rules::Plot::PureSine);
        w.waveformDataType = SynthWaveform::Ansi;
        QCOMPARE(Rules::plotOf(w), Rules::Plot::Harmonics);
        w.waveformDataType = SynthWaveform::Fourier;
        QCOMPARE(Rules::plotOf(w), Rules::Plot::Fourier);
        w.waveformDataType = SynthWaveform::Wave;
        QCOMPARE(Rules::plotOf(w), Rules::Plot::Samples);
        w.waveformHarmonics[1] = Complex(1.0, 0.0);
        // Zero amplitude with an angle of 45: the term must be dropped for its amplitude alone.
        // Harmonics 1 and 50 remain, and 50 comes back as the pair 0.2 and 90.
        w.waveformHarmonics[3] = Complex(0.0, 45.0);
        w.waveformHarmonics[50] = Complex(0.2, 90.0);
        const auto terms = Rules::harmonicTerms(w);
        QCOMPARE(terms.keys(), (QList<int>{1, 50}));
        QCOMPARE(terms.value(50), qMakePair(0.2, 90.0));
    }

    void phaseLabelStyle()
    {
        // Each colour part takes two hex digits with leading zeros: 255, 0, 16 becomes ff, 00, 10.
        QCOMPARE(Rules::phaseLabelStyle(QColor(255, 0, 16)),
                 QStringLiteral("QLabel{font:bold; color:white; border-radius: 3px; background-color:#ff0010;}"));
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included after the class
// for the slots to be found.
KELM_TEST_GUILESS_MAIN(TestDrivePanelRules)
#include "tst_drivepanelrules.moc"
