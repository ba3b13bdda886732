/*
 * Checks the wizards' decisions as plain functions, with no widget involved: which page follows,
 * which loads a service offers, what a page starts with and how the phase entries become a
 * waveform set-up. The page, list and default rules run from tables of inputs and expected
 * results. The waveform rules get findInLibrary() as their lookup, so a two-entry library stands
 * in for the database and its answers are known.
 */
#include "instruments/tables/Service.h"
#include "instruments/tables/StdWaveform.h"
#include "support/TestMain.h"
#include "ui/wizards/TrennicWizardRules.h"

#include <QtTest>

namespace {

using R = TrennicWizardRules;

// The key, date and harmonic are fixed filler; the tests tell waveforms apart by name, data type
// and channel type.
SynthWaveform libraryWaveform(const QString& name, SynthWaveform::ChannelType type)
{
    SynthWaveform w;
    w.recordKey = 7;
    w.insertedDateTime = QDateTime(QDate(2024, 1, 2), QTime(3, 4), Qt::UTC);
    w.waveformName = name;
    w.waveformDataType = SynthWaveform::Harmonic;
    w.waveformChannelType = type;
    w.waveformHarmonics[3] = {0.2, 10.0};
    return w;
}

// A small library: one current, one voltage waveform.
SynthWaveform findInLibrary(const QString& name)
{
    if (name == "lib I")
        return libraryWaveform(name, SynthWaveform::Current);
    if (name == "lib V")
        return libraryWaveform(name, SynthWaveform::Voltage);
    // A default waveform is the answer for an unknown name, and the rules under test must treat it
    // as not found: "gone" ends up in the missing list and never in the names offered.
    return SynthWaveform();
}

} // namespace

class TestTrennicWizardRules : public QObject
{
    Q_OBJECT

private slots:
    // Columns that a state doesn't look at stay empty. The load decides only when leaving state 4:
    // Demand with "ADV" goes to AdvancedLoadPage, while Demand with "FL / SFL" goes straight to
    // DemandPage.
    void trennicNextState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("meterType");
        QTest::addColumn<QString>("load");
        QTest::addColumn<int>("next");
        QTest::addColumn<bool>("unknown");
        QTest::newRow("meter") << 0 << "Meter Test" << "" << "" << int(R::MeterTestTypePage) << false;
        QTest::newRow("ct") << 0 << "CT Test" << "" << "" << int(R::CtTestTypePage) << false;
        QTest::newRow("vt") << 0 << "VT Test" << "" << "" << int(R::VtTestTypePage) << false;
        QTest::newRow("scan") << 0 << "Site Scan" << "" << "" << int(R::SiteScanPage) << false;
        // Categories match by exact case, so "meter test" leaves the state at 0 and raises the
        // flag.
        QTest::newRow("bad category") << 0 << "meter test" << "" << "" << 0 << true;
        QTest::newRow("type to load") << 1 << "" << "Demand" << "" << int(R::LoadTypePage) << false;
        QTest::newRow("load adv") << 4 << "" << "Demand" << "ADV" << int(R::AdvancedLoadPage) << false;
        QTest::newRow("load to page") << 4 << "" << "Demand" << "FL / SFL" << int(R::DemandPage) << false;
        // A meter type that isn't recognised falls through to the drive page and isn't reported as
        // unknown, unlike a bad category.
        QTest::newRow("unknown type drives") << 4 << "" << "Sprint" << "CL" << int(R::DrivePage) << false;
        QTest::newRow("adv to page") << 5 << "" << "Time Run" << "ADV" << int(R::TimeRunPage) << false;
        QTest::newRow("ct done") << 2 << "" << "" << "" << int(R::DonePage) << false;
        QTest::newRow("scan done") << 12 << "" << "" << "" << int(R::DonePage) << false;
        // The end state and numbers past it come back unchanged, so a further step can't run off
        // the end.
        QTest::newRow("done stays") << 13 << "" << "" << "" << 13 << false;
        QTest::newRow("beyond stays") << 20 << "" << "" << "" << 20 << false;
    }
    void trennicNextState()
    {
        QFETCH(int, state);
        QFETCH(QString, category);
        QFETCH(QString, meterType);
        QFETCH(QString, load);
        QFETCH(int, next);
        QFETCH(bool, unknown);
        // Starts as the opposite of the expected value, so the row passes only if the call writes
        // the flag in both the true and the false case.
        bool unknownCategory = !unknown;
        QCOMPARE(R::trennicNextState(state, category, meterType, load, &unknownCategory), next);
        QCOMPARE(unknownCategory, unknown);
    }

    // This wizard has no category step, so state 0 already picks the meter type, 1 the load and 2
    // the advanced load. The pages are given as bare numbers: "Timed Register" with a plain load
    // goes from 1 to 7, and with ADV it would pass through 2 first.
    void quibexNextState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("meterType");
        QTest::addColumn<QString>("load");
        QTest::addColumn<int>("next");
        QTest::newRow("type to load") << 0 << "Accuracy" << "CL" << 1;
        QTest::newRow("load adv") << 1 << "Accuracy" << "ADV" << 2;
        QTest::newRow("load to page") << 1 << "Timed Register" << "LL / SLL" << 7;
        QTest::newRow("adv to page") << 2 << "Energy Delivery" << "ADV" << 6;
        QTest::newRow("unknown type drives") << 1 << "" << "CL" << 8;
        QTest::newRow("page done") << 8 << "Drive" << "CL" << 10;
        // State 9 stays where it is, whereas the Trennic scan page, state 12, moves on to done.
        QTest::newRow("scan page stays") << 9 << "" << "" << 9;
        QTest::newRow("done stays") << 10 << "" << "" << 10;
    }
    void quibexNextState()
    {
        QFETCH(int, state);
        QFETCH(QString, meterType);
        QFETCH(QString, load);
        QFETCH(int, next);
        QCOMPARE(R::quibexNextState(state, meterType, load), next);
    }

    void loadItems()
    {
        bool supported = false;
        // The whole list is compared, so its order counts and the absence of ADV is checked as
        // well.
        QCOMPARE(R::loadItems(Service::universal(), &supported),
                 (QStringList{"CL", "FL / SFL", "LL / SLL", "PF / SPF", "PFL / SPFL", "RFL / SRFL", "RLL / SRLL", "CR"}));
        QVERIFY(supported);
        const QStringList wye = R::loadItems(getService("4-Wire, Wye"), &supported);
        QVERIFY(supported);
        QCOMPARE(wye.first(), QString("CL"));
        QVERIFY(wye.contains("ADV"));
        QVERIFY(wye.contains("FL / SFL"));
        // QStringList::contains() compares whole items, so "FL / SFL" doesn't count as "FL". On
        // this service the paired form replaces the single code.
        QVERIFY(!wye.contains("FL"));
        // The series-parallel services are not Trennic or Quibex services.
        QVERIFY(R::loadItems(getService("SP 2-Wire, 1 Ph"), &supported).isEmpty());
        // The flag was true from the call before, so false here shows that the call clears it and
        // doesn't just leave it alone.
        QVERIFY(!supported);
        QVERIFY(R::loadItems(Service(), &supported).isEmpty());
        QVERIFY(!supported);
    }

    // The answer depends on the meter type, the first item and whether the list is empty. Energy
    // Delivery and Timed Register go without CL; the other types tried here want it in first
    // place. The result is one edit to the present list, so asking again after the edit gives
    // KeepList.
    void clChange_data()
    {
        QTest::addColumn<QString>("meterType");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<int>("change");
        QTest::newRow("energy drops cl") << "Energy Delivery" << "CL" << false << int(R::RemoveFirst);
        QTest::newRow("timed register drops cl") << "Timed Register" << "CL" << false << int(R::RemoveFirst);
        QTest::newRow("energy without cl") << "Energy Delivery" << "FL / SFL" << false << int(R::KeepList);
        // With nothing in the list there is nothing to remove, although the type doesn't want CL.
        QTest::newRow("energy empty") << "Energy Delivery" << "" << true << int(R::KeepList);
        QTest::newRow("accuracy restores cl") << "Accuracy" << "FL / SFL" << false << int(R::InsertCl);
        QTest::newRow("accuracy keeps cl") << "Accuracy" << "CL" << false << int(R::KeepList);
        QTest::newRow("demand on empty list") << "Demand" << "" << true << int(R::InsertCl);
    }
    void clChange()
    {
        QFETCH(QString, meterType);
        QFETCH(QString, first);
        QFETCH(bool, empty);
        QFETCH(int, change);
        QCOMPARE(int(R::clChange(meterType, first, empty)), change);
    }

    // The codes are the short ones, "FL" and not "FL / SFL". Full loads, forward or reverse, take
    // 5 pulses at weight 3.0; CL takes 3 at weight 1.0 and is the one row that syncs to the clock;
    // LL and ADV take a single pulse.
    void pageDefaults_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("pulses");
        QTest::addColumn<double>("weight");
        QTest::addColumn<bool>("sync");
        QTest::newRow("cl") << "CL" << 3 << 1.0 << true;
        QTest::newRow("fl") << "FL" << 5 << 3.0 << false;
        QTest::newRow("rfl") << "RFL" << 5 << 3.0 << false;
        QTest::newRow("ll") << "LL" << 1 << 1.0 << false;
        QTest::newRow("adv") << "ADV" << 1 << 1.0 << false;
    }
    void pageDefaults()
    {
        QFETCH(QString, code);
        QFETCH(int, pulses);
        QFETCH(double, weight);
        QFETCH(bool, sync);
        const R::PageDefaults d = R::pageDefaults(code);
        QCOMPARE(d.pulses, pulses);
        QCOMPARE(d.weight, weight);
        QCOMPARE(d.syncToClock, sync);
        // From here on the values are the same for each code. An interval of 900 s with
        // sub-intervals of 180 s makes five of them.
        QCOMPARE(d.iterations, 1);
        QCOMPARE(d.tolerance, 0.5);
        QCOMPARE(d.durationSeconds, 60);
        QCOMPARE(d.intervalSeconds, 900);
        QCOMPARE(d.subIntervalSeconds, 180);
    }

    void taToggle()
    {
        // Switching replaces the number instead of converting it: 3.7 becomes 1.0 one way, 1.0
        // becomes 2.5 the other. Zero stays zero both ways, so a channel that is off isn't turned
        // on by a change of units.
        QCOMPARE(R::taToggleValue(1.0, false), 2.5);
        QCOMPARE(R::taToggleValue(3.7, true), 1.0);
        QCOMPARE(R::taToggleValue(0.0, true), 0.0);
        QCOMPARE(R::taToggleValue(0.0, false), 0.0);
        QVERIFY(R::showsTaUnits(true, 1.0));
        QVERIFY(!R::showsTaUnits(true, 0.0));
        QVERIFY(!R::showsTaUnits(false, 2.5));
    }

    void phasePresence()
    {
        const Service single = getService("2-Wire, 1 Ph");
        QVERIFY(R::phasePresent(single, 0));
        QVERIFY(!R::phasePresent(single, 1));
        QVERIFY(!R::phasePresent(single, 2));
        Service odd = single;
        // Channel 5 is the current of phase index 2, three places after its voltage. NaN is not
        // equal to zero and so counts as present; a test written as "greater than zero" would
        // reject it.
        odd.channels[5].magnitude = qQNaN();
        QVERIFY(R::phasePresent(odd, 2));
    }

    // A phase the service lacks comes out as an off channel with a plain
    // sine, whatever waveform it held, so the set-up stays valid.
    void advancedSetupOfAMissingPhase()
    {
        // Phase C starts with a current, an angle and a waveform of its own, so the zeros checked
        // below can't be mere leftovers of an empty set-up.
        WfgSetup start(getService("4-Wire, Wye"));
        start.rmsIc = -1.0;
        start.phaseIc = 240.0;
        start.waveformIc = libraryWaveform("lib I", SynthWaveform::Current);
        // Each entry holds the TA flag, the magnitude, the angle and the waveform name. The second
        // and third are fully filled in, yet must be dropped because a 2-Wire, 1 Ph service has
        // phase A only.
        const std::array<R::PhaseEntry, 3> entries{{{true, 1.0, 0.0, QString()},
                                                    {false, 2.5, 90.0, QString("Quad_I.ansi")},
                                                    {true, 1.0, 240.0, QString("lib I")}}};
        QStringList missing;
        const WfgSetup result =
            R::advancedWaveformSetup(start, getService("2-Wire, 1 Ph"), entries, findInLibrary, &missing);
        // A magnitude in TA is stored as a negative number, so the flag with 1.0 gives -1.0. The
        // empty name gives the default waveform.
        QCOMPARE(result.rmsIa, -1.0);
        QCOMPARE(result.waveformIa, SynthWaveform());
        // Channels 4 and 5 are the currents of phases B and C.
        for (int channel : {4, 5}) {
            QCOMPARE(result.getChannel(channel).rms, 0.0);
            QCOMPARE(result.getChannel(channel).phase, 0.0);
            QCOMPARE(result.getChannel(channel).waveform, SynthWaveform());
        }
        // Voltages and frequency stay.
        QCOMPARE(result.rmsVa, start.rmsVa);
        QCOMPARE(result.rmsVc, start.rmsVc);
        QVERIFY(missing.isEmpty());
        QCOMPARE(result.validate(false).errorCode, 0);
    }

    void advancedSetupWaveforms()
    {
        // One entry for each source of a waveform: a standard name, a library name and a name
        // found in neither. The first also has its flag off, so 2.5 is stored as it stands,
        // without the change of sign.
        const std::array<R::PhaseEntry, 3> entries{{{false, 2.5, 10.0, QString("Quad_I.ansi")},
                                                    {true, 1.0, 120.0, QString("lib I")},
                                                    {true, 1.0, 240.0, QString("gone")}}};
        QStringList missing;
        const WfgSetup result =
            R::advancedWaveformSetup(WfgSetup(), getService("4-Wire, Wye"), entries, findInLibrary, &missing);
        QCOMPARE(result.rmsIa, 2.5);
        QCOMPARE(result.phaseIa, 10.0);
        QCOMPARE(result.waveformIa, SynthWaveform(getStdWaveform("Quad_I.ansi")));
        QCOMPARE(result.rmsIb, -1.0);
        QCOMPARE(result.waveformIb.waveformName, QString("lib I"));
        QCOMPARE(result.waveformIb.waveformDataType, SynthWaveform::Harmonic);
        // A name that can't be found doesn't stop the set-up: the phase gets the default waveform
        // and the name goes to the missing list for the caller to report.
        QCOMPARE(result.waveformIc, SynthWaveform());
        QCOMPARE(missing, QStringList{"gone"});
    }

    void waveformNames()
    {
        // Of the five names passed in, one adds an entry. "lib V" is a voltage waveform, "gone"
        // and "Quad_I.ansi" aren't in the library, and the second "lib I" is a duplicate. The sine
        // and the standard current names come first whatever is passed.
        const QStringList names = R::waveformNames({"lib V", "lib I", "Quad_I.ansi", "gone", "lib I"}, findInLibrary);
        QStringList expected{"SINUSOIDAL"};
        expected += stdCurrentWaveformNames();
        expected += "lib I";
        QCOMPARE(names, expected);
    }
};

// Nothing here creates a widget, so the test needs no display.
KELM_TEST_GUILESS_MAIN(TestTrennicWizardRules)
#include "tst_trennicwizardrules.moc"
