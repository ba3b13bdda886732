/*
 * Checks the wizard's rules without any window: which codes a charger type offers, the defaults of
 * each code, how a stored current becomes a load field and back, and how the page's values are
 * merged into a held set-up. Nearly every test is a table of rows with a slot that feeds each row
 * to the rules. Some slots also chain two rules and expect the input back, so a change to one
 * direction has to be matched in the other.
 */
#include "support/TestMain.h"
#include "ui/wizards/EvseTestSetupRules.h"

namespace {
// The name may be left out, as for GFCI and DIODE, whose test type alone identifies them.
TestSetup evse(TestSetup::TestType type, const QString& name = QString())
{
    TestSetup s;
    s.testType = type;
    s.evseSimTestName = name;
    return s;
}
} // namespace

class TestEvseTestSetupRules : public QObject
{
    Q_OBJECT

private slots:
    void defaults_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("energy");
        // The state that NEXT leads to from the test page. Most codes give 1; GFCI and DIODE skip
        // the set-up page and give 2, the state that the set-up page itself leads to for every
        // code.
        QTest::addColumn<int>("next");

        QTest::newRow("NL") << "NL" << 17 << "NL" << 0.0 << 60.0 << 0.0 << 1;
        QTest::newRow("SL") << "SL" << 17 << "SL" << 0.5 << 60.0 << 0.0 << 1;
        QTest::newRow("LL") << "LL" << 17 << "LL" << -10.0 << 900.0 << 100.0 << 1;
        QTest::newRow("FL") << "FL" << 17 << "FL" << -100.0 << 120.0 << 100.0 << 1;
        QTest::newRow("ADV") << "ADV" << 17 << "ADV" << 5.0 << 60.0 << 100.0 << 1;
        QTest::newRow("MITM") << "MITM" << 18 << "MITM" << 0.0 << 600.0 << 500.0 << 1;
        // The default set-up of GFCI and DIODE carries the name NL, whereas build() hands these
        // two back with an empty name.
        QTest::newRow("GFCI") << "GFCI" << 20 << "NL" << 0.0 << 600.0 << 500.0 << 2;
        QTest::newRow("DIODE") << "DIODE" << 21 << "NL" << 0.0 << 600.0 << 500.0 << 2;
        // An unknown code is not an error: it gives type -1 with the same time and energy as GFCI
        // and still leads to state 1.
        QTest::newRow("unknown") << "XL" << -1 << "NL" << 0.0 << 600.0 << 500.0 << 1;
    }

    void defaults()
    {
        QFETCH(QString, code);
        const TestSetup s = EvseTestSetupRules::defaultSetup(code);
        QTEST(int(s.testType), "type");
        QTEST(s.evseSimTestName, "name");
        QTEST(s.evseSimTargetCurrent, "current");
        QTEST(s.evseSimTargetSeconds, "seconds");
        QTEST(s.evseSimTargetEnergy, "energy");
        QCOMPARE(s.testIterations, 1);
        QTEST(EvseTestSetupRules::nextState(EvseTestSetupRules::TestPage, code), "next");
        QCOMPARE(EvseTestSetupRules::nextState(EvseTestSetupRules::SetupPage, code), 2);
        // What the wizard shows for its own default reads back as the same code.
        if (s.testType != -1)
            QCOMPARE(EvseTestSetupRules::codeOf(s), code);
        // Every default of a simulation passes the record's own checks.
        if (s.testType == TestSetup::EvseSimulation || s.testType == TestSetup::EvseManInTheMiddle)
            QCOMPARE(s.validate(false).errorCode, 0);
    }

    void chargerTypes_data()
    {
        QTest::addColumn<QString>("charger");
        QTest::addColumn<QStringList>("codes");
        // The order matters too, because the lists are compared element by element and the wizard
        // shows them in this order.
        const QStringList all{"NL", "SL", "LL", "FL", "ADV", "GFCI", "DIODE", "MITM"};
        QTest::newRow("AC") << "AC" << all;
        QTest::newRow("DC") << "DC" << QStringList{"LL", "FL", "ADV", "GFCI", "MITM"};
        // Only the exact text DC shortens the list. Another case or a trailing blank gets the full
        // list, just as AC does.
        QTest::newRow("dc is not DC") << "dc" << all;
        QTest::newRow("DC with a blank") << "DC " << all;
    }

    void chargerTypes()
    {
        QFETCH(QString, charger);
        QTEST(EvseTestSetupRules::codes(charger), "codes");
    }

    void startSetup_data()
    {
        QTest::addColumn<TestSetup>("given");
        QTest::addColumn<QString>("charger");
        // True when the given set-up must come back equal in every compared field, false when the
        // LL default has to take its place.
        QTest::addColumn<bool>("kept");

        QTest::newRow("NL on AC") << evse(TestSetup::EvseSimulation, "NL") << "AC" << true;
        QTest::newRow("NL on DC") << evse(TestSetup::EvseSimulation, "NL") << "DC" << false;
        QTest::newRow("SL on DC") << evse(TestSetup::EvseSimulation, "SL") << "DC" << false;
        QTest::newRow("DIODE on DC") << evse(TestSetup::EvseDiode) << "DC" << false;
        QTest::newRow("FL on DC") << evse(TestSetup::EvseSimulation, "FL") << "DC" << true;
        QTest::newRow("GFCI on DC") << evse(TestSetup::EvseGfci) << "DC" << true;
        QTest::newRow("MITM on DC") << evse(TestSetup::EvseManInTheMiddle, "MITM") << "DC" << true;
        // A name no DC rule knows is shown as it is.
        QTest::newRow("odd name on DC") << evse(TestSetup::EvseSimulation, "nl") << "DC" << true;
    }

    void startSetup()
    {
        QFETCH(TestSetup, given);
        QFETCH(QString, charger);
        QFETCH(bool, kept);
        const TestSetup start = EvseTestSetupRules::startSetup(given, charger);
        // Compares two truth values, so a row fails both when a permitted test is replaced and
        // when a forbidden one is kept.
        QCOMPARE(start == given, kept);
        if (!kept) {
            QCOMPARE(start.evseSimTestName, QStringLiteral("LL"));
            QCOMPARE(start.evseSimTargetCurrent, -10.0);
        }
        // The start never fails the charger check the editor makes when adding.
        QCOMPARE(start.validateForService(charger).errorCode, 0);
    }

    void loadField_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("stored");
        QTest::addColumn<bool>("applies");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("shown");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<bool>("unitChoice");

        // The value shown is never negative; the sign of the stored current only decides the unit.
        // The limits belong to the code: SL runs from 0.5 to 2.9 A in tenths, LL from 5 to 60 % in
        // whole numbers.
        QTest::newRow("SL") << "SL" << 1.5 << true << 0.5 << 2.9 << 1 << 1.5 << false << false;
        QTest::newRow("LL") << "LL" << -20.0 << true << 5.0 << 60.0 << 0 << 20.0 << true << false;
        QTest::newRow("FL") << "FL" << -100.0 << true << 70.0 << 100.0 << 0 << 100.0 << true << false;
        QTest::newRow("ADV amps") << "ADV" << 12.5 << true << 0.0 << 1000.0 << 1 << 12.5 << false << true;
        // Zero has no sign to tell the unit by and is read as amperes, with the wide range up to
        // 1000.
        QTest::newRow("ADV zero amps") << "ADV" << 0.0 << true << 0.0 << 1000.0 << 1 << 0.0 << false << true;
        QTest::newRow("ADV percent") << "ADV" << -40.0 << true << 0.0 << 100.0 << 0 << 40.0 << true << true;
        // For codes without a load the test stops after the first check, so the remaining columns
        // of these rows are not compared.
        QTest::newRow("NL") << "NL" << 0.0 << false << 0.0 << 0.0 << 0 << 0.0 << false << false;
        QTest::newRow("MITM") << "MITM" << 0.0 << false << 0.0 << 0.0 << 0 << 0.0 << false << false;
        QTest::newRow("GFCI") << "GFCI" << 0.0 << false << 0.0 << 0.0 << 0 << 0.0 << false << false;
    }

    void loadField()
    {
        QFETCH(QString, code);
        QFETCH(double, stored);
        const EvseTestSetupRules::LoadField f = EvseTestSetupRules::loadField(code, stored);
        QTEST(f.applies, "applies");
        if (!f.applies)
            return;
        QTEST(f.minimum, "minimum");
        QTEST(f.maximum, "maximum");
        QTEST(f.decimals, "decimals");
        QTEST(f.value, "shown");
        QTEST(f.percent, "percent");
        QTEST(f.unitChoice, "unitChoice");
        // Shown and stored again in the unit shown, the value comes back.
        QCOMPARE(EvseTestSetupRules::storedCurrent(code, f.value, !f.percent), stored);
    }

    void storedCurrent_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("load");
        // The state of the radio buttons. It counts only for ADV: SL is stored in amperes and LL
        // and FL in percent whatever it says, and NL and MITM store 0 whatever the load is.
        QTest::addColumn<bool>("absolute");
        QTest::addColumn<double>("stored");

        QTest::newRow("NL keeps 0") << "NL" << 2.0 << true << 0.0;
        QTest::newRow("SL amps even with percent set") << "SL" << 1.2 << false << 1.2;
        QTest::newRow("LL percent even with absolute set") << "LL" << 30.0 << true << -30.0;
        QTest::newRow("FL percent") << "FL" << 80.0 << true << -80.0;
        QTest::newRow("ADV absolute") << "ADV" << 40.0 << true << 40.0;
        QTest::newRow("ADV percent") << "ADV" << 40.0 << false << -40.0;
        // Plain negation would turn 0.0 into -0.0, which compares equal to 0.0 but has its sign
        // bit set.
        QTest::newRow("ADV 0 percent is not -0") << "ADV" << 0.0 << false << 0.0;
        QTest::newRow("MITM") << "MITM" << 5.0 << true << 0.0;
    }

    void storedCurrent()
    {
        QFETCH(QString, code);
        QFETCH(double, load);
        QFETCH(bool, absolute);
        QFETCH(double, stored);
        const double result = EvseTestSetupRules::storedCurrent(code, load, absolute);
        QCOMPARE(result, stored);
        // QCOMPARE does not tell -0.0 from 0.0, so the sign is checked on its own.
        QCOMPARE(std::signbit(result), std::signbit(stored));
    }

    void energyInWholeWattHours_data()
    {
        QTest::addColumn<double>("kWh");
        QTest::addColumn<double>("wh");
        QTest::newRow("0.1") << 0.1 << 100.0;
        QTest::newRow("0.007") << 0.007 << 7.0;
        QTest::newRow("1.001") << 1.001 << 1001.0; // 1.001 * 1000 is 1000.9999999999999
        QTest::newRow("largest") << 99.99 << 99990.0;
        QTest::newRow("zero") << 0.0 << 0.0;
    }

    void energyInWholeWattHours()
    {
        QFETCH(double, kWh);
        QFETCH(double, wh);
        QCOMPARE(EvseTestSetupRules::whFromKWh(kWh), wh);
        QVERIFY(EvseTestSetupRules::whFromKWh(kWh) == wh); // exactly, not fuzzily
        // The way back is compared fuzzily, since values such as 0.1 have no exact binary form.
        QCOMPARE(EvseTestSetupRules::kWhFromWh(wh), kWh);
    }

    void build_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("iterations");
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("energy");
        // These two columns follow the page only for MITM. For the other codes the result is 5 and
        // 10, which are neither the page's values nor the 33 and 44 of the held set-up, so the
        // held ones are not carried over.
        QTest::addColumn<double>("mtSeconds");
        QTest::addColumn<double>("mtEnergy");

        // The page holds 4 iterations, 1:30:00, load 30 in percent, 2.5 kWh;
        // the held set-up has 7 iterations and its own mt values.
        QTest::newRow("LL") << "LL" << 17 << "LL" << 4 << -30.0 << 5400.0 << 2500.0 << 5.0 << 10.0;
        QTest::newRow("ADV") << "ADV" << 17 << "ADV" << 4 << -30.0 << 5400.0 << 2500.0 << 5.0 << 10.0;
        QTest::newRow("NL") << "NL" << 17 << "NL" << 4 << 0.0 << 5400.0 << 2500.0 << 5.0 << 10.0;
        QTest::newRow("MITM") << "MITM" << 18 << "MITM" << 4 << 0.0 << 5400.0 << 2500.0 << 5400.0 << 2500.0;
        // GFCI and DIODE ignore the page altogether: the count is the held 7, and time and energy
        // are the defaults of 600 s and 500 Wh.
        QTest::newRow("GFCI") << "GFCI" << 20 << "" << 7 << 0.0 << 600.0 << 500.0 << 5.0 << 10.0;
        QTest::newRow("DIODE") << "DIODE" << 21 << "" << 7 << 0.0 << 600.0 << 500.0 << 5.0 << 10.0;
        // An empty code behaves like GFCI here, except that the type is -1.
        QTest::newRow("unknown") << "" << -1 << "" << 7 << 0.0 << 600.0 << 500.0 << 5.0 << 10.0;
    }

    void build()
    {
        QFETCH(QString, code);
        // Every field set here differs from what the rules would fill in, so the checks show which
        // fields survive. The keys, the index and, for codes without a page, the count do; the FL
        // name and the current of -90 must not leak into the result.
        TestSetup held = evse(TestSetup::EvseSimulation, "FL");
        held.recordKey = 42;
        held.sequenceKey = 9;
        held.testIndex = 3;
        held.testIterations = 7;
        held.evseTolerance = 2.5;
        held.evseSimIs800Vdc = true;
        held.evseSimTargetCurrent = -90.0;
        held.mtTargetSeconds = 33.0;
        held.mtTargetEnergyDeliver = 44.0;

        EvseTestSetupRules::PageValues page;
        page.iterations = 4;
        page.seconds = 5400;
        page.load = 30.0;
        page.absolute = false;
        page.energyKWh = 2.5;

        const TestSetup s = EvseTestSetupRules::build(held, code, page);
        QTEST(int(s.testType), "type");
        QTEST(s.evseSimTestName, "name");
        QTEST(s.testIterations, "iterations");
        QTEST(s.evseSimTargetCurrent, "current");
        QTEST(s.evseSimTargetSeconds, "seconds");
        QTEST(s.evseSimTargetEnergy, "energy");
        QTEST(s.mtTargetSeconds, "mtSeconds");
        QTEST(s.mtTargetEnergyDeliver, "mtEnergy");
        QCOMPARE(s.recordKey, qint64(42));
        QCOMPARE(s.sequenceKey, qint64(9));
        QCOMPARE(s.testIndex, 3);
        // The held tolerance of 2.5 and the 800 V flag are not taken over: the result starts from
        // fresh values and copies back only selected fields. A new field that has to survive the
        // wizard must therefore be copied explicitly in build().
        QCOMPARE(s.evseTolerance, 1.0);
        QCOMPARE(s.evseSimIs800Vdc, false);
    }
};

// No test here creates a widget, so the program runs without a GUI application and needs no
// display.
KELM_TEST_GUILESS_MAIN(TestEvseTestSetupRules)
#include "tst_evsetestsetuprules.moc"
