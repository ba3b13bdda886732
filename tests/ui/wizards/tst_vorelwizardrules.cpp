/*
 * Checks the wizard's decisions by calling two sets of static rules directly, without opening a
 * window. Rules decides page flow, load codes and parameter defaults, while WaveRules decides
 * current steps, TA values, waveform lists and how channels are drawn. The tests share no state
 * and need no order. Several step and TA numbers are the same as those the advanced page's widget
 * test expects, so a changed rule usually means changing both places.
 */
#include "instruments/tables/Service.h"
#include "support/TestMain.h"
#include "ui/wizards/VorelTestSetupRules.h"
#include "ui/wizards/VorelWaveformRules.h"

#include <QtTest>

#include <optional>

using Rules = VorelTestSetupRules;
using WaveRules = VorelWaveformRules;

// The decisions of the Vorel wizard: page flow, parameter defaults per load
// code, the current step rule, TA values and affixes, waveform choices.
class TestVorelWizardRules : public QObject
{
    Q_OBJECT

private slots:
    void testTypeTable()
    {
        QStringList texts;
        for (const auto& row : Rules::testTypes())
            texts << row.text;
        // The order of the rows is part of the check, not just the texts.
        QCOMPARE(texts, (QStringList{"Accuracy", "Time Run", "Drive", "Timed Register", "Energy Delivery", "Demand",
                                     "Meter Readings"}));
        QCOMPARE(Rules::pageOfTestType("Demand"), Rules::DemandPage);
        QCOMPARE(Rules::pageOfTestType("Drive"), Rules::DrivePage);
        // Being in the table does not imply a page: Meter Readings has a row but leads to NoPage.
        QCOMPARE(Rules::pageOfTestType("Meter Readings"), Rules::NoPage);
        QCOMPARE(Rules::testTypeNote("Drive"), QStringLiteral("Applies a load to the meter for a set time"));
        // The table's text is "Time Run", so "Timed Run" is unknown and gets an empty note.
        QCOMPARE(Rules::testTypeNote("Timed Run"), QString());
        QCOMPARE(Rules::testTypeText(TestSetup::MeterTimedRegister), QStringLiteral("Timed Register"));
        // CtRatio has no text of its own in the table and comes out as "Accuracy".
        QCOMPARE(Rules::testTypeText(TestSetup::CtRatio), QStringLiteral("Accuracy"));
    }

    void loadItems()
    {
        // Text and code can differ: PFL is shown as "PFL / SPFL", while ADV and APFL are shown as
        // they are. Code that reads the list back has to allow for this.
        QCOMPARE(Rules::loadItemText("PFL"), QStringLiteral("PFL / SPFL"));
        QCOMPARE(Rules::loadItemText("ADV"), QStringLiteral("ADV"));
        QCOMPARE(Rules::loadItemText("APFL"), QStringLiteral("APFL"));
        // The universal service offers no ADV, so the advanced page cannot be chosen there, unlike
        // on the wye service below.
        QCOMPARE(Rules::loadCodes(Service::universal()),
                 (QStringList{"FL", "LL", "PF", "PFL", "RFL", "RLL", "CR"}));
        QVERIFY(!Rules::loadCodes(getService("4-Wire, Wye")).contains("CL"));
        QVERIFY(Rules::loadCodes(getService("4-Wire, Wye")).contains("ADV"));
        QCOMPARE(Rules::loadTypeNote("CL"), QString());
        QCOMPARE(Rules::loadTypeNote("CR"), QStringLiteral("Creepage Test"));
    }

    // A parameter page goes back to the advanced page when the load is exactly "ADV", otherwise to
    // the load page. The comparison is case-sensitive, so "adv" leads to the load page. A page
    // number outside the wizard, such as 9, gives NoPage.
    void backTargets_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("load");
        QTest::addColumn<int>("target");
        QTest::newRow("load page") << 1 << "ADV" << int(Rules::TestTypePage);
        QTest::newRow("advanced") << 2 << "ADV" << int(Rules::LoadTypePage);
        QTest::newRow("accuracy after ADV") << 3 << "ADV" << int(Rules::AdvancedPage);
        QTest::newRow("drive after FL") << 8 << "FL" << int(Rules::LoadTypePage);
        QTest::newRow("lower-case adv") << 5 << "adv" << int(Rules::LoadTypePage);
        QTest::newRow("outside") << 9 << "FL" << int(Rules::NoPage);
    }
    void backTargets()
    {
        QFETCH(int, page);
        QFETCH(QString, load);
        QFETCH(int, target);
        // The target column is an int, so the returned enum value is cast to match it.
        QCOMPARE(int(Rules::backTarget(page, load)), target);
    }

    // The held values are used when the chosen load equals the held one; otherwise defaults apply.
    // For accuracy, FL and RFL default to 5 pulses and weight 3, but LL to 1 and 1. A time run on
    // FL keeps weight 3 with 1 pulse, and a demand test on FL takes 1 and 1.
    void parameters_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("fromHeld");
        QTest::addColumn<int>("pulses");
        QTest::addColumn<double>("weight");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<double>("seconds");
        // Held test: 7 pulses, weight 2, tolerance -1, 5 s.
        QTest::newRow("accuracy FL default") << 0 << "FL" << "LL" << false << 5 << 3.0 << 0.5 << 60.0;
        QTest::newRow("accuracy RFL default") << 0 << "RFL" << "LL" << false << 5 << 3.0 << 0.5 << 60.0;
        QTest::newRow("accuracy LL default") << 0 << "LL" << "FL" << false << 1 << 1.0 << 0.5 << 60.0;
        QTest::newRow("accuracy held") << 0 << "FL" << "FL" << true << 7 << 2.0 << -1.0 << 5.0;
        QTest::newRow("time run FL default") << 2 << "FL" << "" << false << 1 << 3.0 << 0.5 << 60.0;
        QTest::newRow("energy PF default") << 4 << "PF" << "" << false << 1 << 1.0 << 0.5 << 60.0;
        QTest::newRow("demand FL default") << 5 << "FL" << "" << false << 1 << 1.0 << 0.5 << 60.0;
        QTest::newRow("timed register FL default") << 3 << "FL" << "" << false << 1 << 1.0 << 0.5 << 60.0;
        QTest::newRow("drive held") << 1 << "CR" << "CR" << true << 7 << 2.0 << -1.0 << 5.0;
    }
    void parameters()
    {
        QFETCH(int, type);
        QFETCH(QString, chosen);
        QFETCH(QString, held);
        // The held numbers differ from the defaults in every column, so a value taken from the
        // wrong source cannot pass unnoticed.
        TestSetup setup;
        setup.wfgSetupName = held;
        setup.mtTargetPulses = 7;
        setup.mtWeight = 2.0;
        setup.mtTolerance = -1.0;
        setup.mtTargetSeconds = 5.0;
        setup.mtMeasureType = TestSetup::VAh;
        const auto p = Rules::parametersFor(type, chosen, setup);
        QVERIFY(p.supported);
        QTEST(p.fromHeld, "fromHeld");
        QTEST(p.pulses, "pulses");
        QTEST(p.weight, "weight");
        QTEST(p.tolerance, "tolerance");
        QTEST(p.seconds, "seconds");
        QCOMPARE(p.iterations, 1);
        QCOMPARE(p.measureType, p.fromHeld ? int(TestSetup::VAh) : int(TestSetup::Wh));
        // Meter readings have no parameters. Callers must look at supported before using the other
        // fields.
        QVERIFY(!Rules::parametersFor(TestSetup::MeterReadings, chosen, setup).supported);
    }

    void secondsAsTime_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QTime>("time");
        QTest::newRow("zero") << 0.0 << QTime(0, 0);
        QTest::newRow("fraction cut") << 5.9 << QTime(0, 0, 5);
        // 90061 s less one day of 86400 s leaves 3661 s, which is 1:01:01. A QTime cannot hold a
        // full day.
        QTest::newRow("a day and more wraps") << 90061.0 << QTime(1, 1, 1);
        QTest::newRow("demand interval") << 900.0 << QTime(0, 15);
    }
    void secondsAsTime()
    {
        QFETCH(double, seconds);
        QTEST(Rules::timeOfSeconds(seconds), "time");
    }

    // A change too small for the third decimal becomes one step of 0.001: 1 % of 0.050 is 0.0005,
    // so the value goes to 0.049. From zero a percentage would have no effect, so an increase
    // gives the percentage itself, 0.010, and a decrease stays at zero.
    void stepRule_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("increase");
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("expected");
        QTest::newRow("0 +1% grows to the percent") << 0.0 << true << 1.0 << 0.010;
        QTest::newRow("0.050 -1% one step down") << 0.050 << false << 1.0 << 0.049;
        QTest::newRow("0.001 -1% to zero") << 0.001 << false << 1.0 << 0.0;
        QTest::newRow("0 -1% stays") << 0.0 << false << 1.0 << 0.0;
        QTest::newRow("30 +1%") << 30.0 << true << 1.0 << 30.3;
        // A decrease divides by 1 + percent / 100: 30 / 1.5 is 20, not 15. It thereby undoes an
        // increase by the same percentage, since 20 raised by 50 % is 30.
        QTest::newRow("30 -50%") << 30.0 << false << 50.0 << 20.0;
        QTest::newRow("0.001 +1% one step up") << 0.001 << true << 1.0 << 0.002;
    }
    void stepRule()
    {
        QFETCH(double, value);
        QFETCH(bool, increase);
        QFETCH(double, percent);
        QFETCH(double, expected);
        const std::optional<double> next = WaveRules::stepValue(value, increase, percent, 0.001, 3);
        QVERIFY(next.has_value());
        // The rule may return more decimals than the box shows, so the result is rounded to three
        // before it is compared.
        QCOMPARE(WaveRules::roundAt(*next, 3), expected);
    }

    void stepRuleRefusesMinusHundred()
    {
        // At -100 % the factor 1 + percent / 100 is zero, and the rule gives no value even for an
        // increase. Callers have to test the optional before reading it.
        QVERIFY(!WaveRules::stepValue(30.0, true, -100.0, 0.001, 3).has_value());
        // No single step: one unit of the last decimal instead.
        QCOMPARE(WaveRules::roundAt(*WaveRules::stepValue(0.05, false, 1.0, 0.0, 2), 2), 0.04);
    }

    void testAmperes()
    {
        // Toggling sets a fixed value and does not convert: 30 A becomes 1 TA, and 1 TA becomes
        // 2.5 A. Zero stays zero.
        QCOMPARE(WaveRules::taToggledValue(30.0, true), 1.0);
        QCOMPARE(WaveRules::taToggledValue(1.0, false), 2.5);
        QCOMPARE(WaveRules::taToggledValue(0.0, true), 0.0);
        // The sign carries the unit in the stored setup: 2 TA is kept as -2 and 2 A as 2. For the
        // graph the same 2 TA is turned into amperes at 2.5 per TA, which gives 5.
        QCOMPARE(WaveRules::storedRms(2.0, true), -2.0);
        QCOMPARE(WaveRules::storedRms(2.0, false), 2.0);
        QCOMPARE(WaveRules::graphSetupRms(2.0, true), 5.0);
        QVERIFY(WaveRules::taAffixesAfterToggle(true, 1.0));
        QVERIFY(!WaveRules::taAffixesAfterToggle(true, 0.0));
        QVERIFY(!WaveRules::taAffixesAfterToggle(false, 2.5));
        // Zero clears the affixes. For a non-zero TA value the last argument decides between
        // setting them and leaving them alone, and without TA they are left alone.
        QCOMPARE(WaveRules::affixesOnValue(true, 2.0, true), WaveRules::Affixes::Set);
        QCOMPARE(WaveRules::affixesOnValue(true, 2.0, false), WaveRules::Affixes::Keep);
        QCOMPARE(WaveRules::affixesOnValue(false, 2.0, true), WaveRules::Affixes::Keep);
        QCOMPARE(WaveRules::affixesOnValue(true, 0.0, false), WaveRules::Affixes::Clear);
    }

    // On the standard and universal services the sign of the rms decides. On an SP service the
    // allTa flag decides and the sign is ignored: 3.0 is checked with the flag set, and -1.0 is
    // unchecked without it.
    void taAtReset_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<bool>("allTa");
        QTest::addColumn<double>("rms");
        QTest::addColumn<bool>("checked");
        QTest::newRow("standard, negative") << "4-Wire, Wye" << false << -1.0 << true;
        QTest::newRow("standard, amperes") << "4-Wire, Wye" << false << 2.0 << false;
        QTest::newRow("universal, negative") << "Universal" << false << -2.0 << true;
        QTest::newRow("SP, all TA") << "SP 4-Wire, Wye" << true << 3.0 << true;
        QTest::newRow("SP, none negative") << "SP 4-Wire, Wye" << false << -1.0 << false;
    }
    void taAtReset()
    {
        QFETCH(QString, service);
        QFETCH(bool, allTa);
        QFETCH(double, rms);
        QTEST(WaveRules::taCheckedAtReset(getService(service), allTa, rms), "checked");
    }

    void waveformChoicesPerBox()
    {
        const QStringList candidates{"SINUSOIDAL", "Quad_V.ansi", "Quad_I.ansi", "lib volt", "lib amp",
                                     "gone",       "x_I.csv"};
        // Stands in for the database lookup. Quad_I.ansi is deliberately reported as a voltage,
        // against its name, and names not listed here come back as unknown.
        const auto stored = [](const QString& name) {
            if (name == QLatin1String("lib volt") || name == QLatin1String("Quad_I.ansi"))
                return SynthWaveform::Voltage;
            if (name == QLatin1String("lib amp"))
                return SynthWaveform::Current;
            return SynthWaveform::ChannelTypeUnknown;
        };
        // A candidate qualifies by its stored type or by the marker in its name. Quad_I.ansi is
        // therefore in both lists: by type for voltages, by name for currents. "gone" has neither
        // and is dropped from both, and the order of the candidates is kept.
        QCOMPARE(WaveRules::waveformChoices(candidates, true, stored),
                 (QStringList{"SINUSOIDAL", "Quad_V.ansi", "Quad_I.ansi", "lib volt"}));
        QCOMPARE(WaveRules::waveformChoices(candidates, false, stored),
                 (QStringList{"SINUSOIDAL", "Quad_I.ansi", "lib amp", "x_I.csv"}));
    }

    void graphsAndColours()
    {
        // A negative rms is an amount in TA, so it counts as non-zero and the channel is drawn.
        QVERIFY(WaveRules::graphShows(true, -1.0));
        QVERIFY(!WaveRules::graphShows(true, 0.0));
        QVERIFY(!WaveRules::graphShows(false, 5.0));
        // Channel indexes run VA, VB, VC, IA, IB, IC from 0 to 5. Index 2 is VC, which two wires
        // do not have, and 6 is out of range and gives false.
        QVERIFY(WaveRules::channelExists(getService("4-Wire, Wye"), 5));
        QVERIFY(!WaveRules::channelExists(getService("2-Wire, 1 Ph"), 2));
        QVERIFY(!WaveRules::channelExists(getService("4-Wire, Wye"), 6));
        const QColor red(Qt::red);
        // Dashes set a current apart from the voltage of the same phase, which shares its colour.
        // The legend repeats this with hyphens for IA and a solid line for VA.
        QCOMPARE(WaveRules::channelPen(4, red).style(), Qt::DashLine);
        QCOMPARE(WaveRules::channelPen(4, red).widthF(), 3.0);
        QCOMPARE(WaveRules::channelPen(1, red).style(), Qt::SolidLine);
        QCOMPARE(WaveRules::legendText(3, red),
                 QStringLiteral("<p>IA&nbsp;&nbsp;<span style=\"font-size:14pt; font-weight:600; "
                                "color:#ff0000;\">-----</span></p>"));
        QVERIFY(WaveRules::legendText(0, red).contains(QStringLiteral("\u2500\u2500\u2500")));
    }
};

// QColor and QPen are plain values that work without a GUI application, so this test can run where
// no display exists.
KELM_TEST_GUILESS_MAIN(TestVorelWizardRules)
#include "tst_vorelwizardrules.moc"
