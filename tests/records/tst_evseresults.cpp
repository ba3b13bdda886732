/*
 * Checks with Qt Test how one EVSE result is assessed, written, read back, validated and compared,
 * and then does the same for a run that holds a list of such results. Two helpers build baselines,
 * a bare result and a run that passes validation, and the slots alter a few fields of them at a
 * time. Slots ending in _data supply rows to the slot of the same name, so column names and types
 * must agree with its QFETCH calls. Records travel through JSON, key/value rows and a SQLite round
 * trip, and come back to be compared by operator== or field by field.
 */
#include "records/EvseSequenceResult.h"
#include "records/EvseTestResult.h"
#include "support/SqliteRoundTrip.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

// Sets type, name and index and leaves the rest at the class defaults. Rows below rely on those
// defaults, such as the tolerance of -1 that validation() rejects for a simulation, so giving more
// fields a value here would change what they prove.
EvseTestResult loadResult(TestSetup::TestType type, const QString& name = QString())
{
    EvseTestResult r;
    r.testType = type;
    r.simTestName = name;
    r.testIndex = 1;
    return r;
}

// Baseline that validate(true) accepts. The result's evseSequenceResultKey must equal the run's
// recordKey, here both 80; changing only one of them breaks the "valid" row of
// sequenceValidation_data().
EvseSequenceResult validRun()
{
    EvseSequenceResult run;
    run.recordKey = 80;
    run.sequenceResultId = QStringLiteral("{evse-run}");
    run.evseChargerKey = 5;
    run.evseChargerSerial = QStringLiteral("CH-1");
    run.evsePortName = QStringLiteral("Port A");
    run.sequenceName = QStringLiteral("Inspection");
    run.deviceSerial = QStringLiteral("D-1");
    run.deviceModel = QStringLiteral("Dallix");
    run.userName = QStringLiteral("tech");
    // GFCI is accepted with its tolerance unset, so the baseline needs no measurements to be
    // valid.
    EvseTestResult r = loadResult(TestSetup::EvseGfci);
    r.recordKey = 81;
    r.evseSequenceResultKey = 80;
    run.results = {r};
    return run;
}

// Start of the warning text. ignoreMessage() with a plain string matches the whole message, so
// this must equal the logged signature character for character, or the rows that expect a warning
// fail.
const char* const kSignature = "void EvseTestResult::calculateAndAssessLoadResult()";

} // namespace

// Qt Test runs the private slots in the order declared here. Because the Q_OBJECT class sits in a
// .cpp file, the .moc include at the end is needed to supply its meta-object code.
class TestEvseResults : public QObject
{
    Q_OBJECT

private slots:
    void assessment_data();
    void assessment();
    void assessmentRoundsHalfAwayFromZero_data();
    void assessmentRoundsHalfAwayFromZero();
    void assessmentLeavesOtherTypesAlone();
    void formsFollowTestType_data();
    void formsFollowTestType();
    void jsonReading();
    void rowReading();
    void rowRoundTrip();
    void validation_data();
    void validation();
    void equality();
    void fromSetupAndKindNames();
    void sequenceForms();
    void sequenceValidation_data();
    void sequenceValidation();
    void sequenceLookups();
};

// energyErr is a percentage of the measured energy: (1040 - 1024) / 1024 * 100 = 1.5625. The test
// name then selects the pass rule, and the rows take each rule at its limit and just past it.
void TestEvseResults::assessment_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("measured");
    QTest::addColumn<double>("reading");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<double>("energyErr");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<QString>("warning");
    const int sim = TestSetup::EvseSimulation;
    const int mitm = TestSetup::EvseManInTheMiddle;
    QTest::newRow("FL within") << sim << "FL" << 1024.0 << 1040.0 << 2.0 << 1.5625 << true << QString();
    QTest::newRow("FL beyond") << sim << "FL" << 1024.0 << 1040.0 << 1.5 << 1.5625 << false << QString();
    // A negative tolerance counts as unset: the error is still worked out, but the result fails
    // and a warning is logged.
    QTest::newRow("FL no tolerance") << sim << "FL" << 1024.0 << 1040.0 << -1.0 << 1.5625 << false
                                     << "Invalid tolerance type";
    // 5 / 0 gives infinity, which exceeds the tolerance of 2, so the result fails without a
    // warning.
    QTest::newRow("LL no energy") << sim << "LL" << 0.0 << 5.0 << 2.0 << qInf() << false << QString();
    // The limit is inclusive: an error of 0 passes a tolerance of 0.
    QTest::newRow("ADV exact") << sim << "ADV" << 200.0 << 200.0 << 0.0 << 0.0 << true << QString();
    // SL has its own limit of 25 percent and ignores the tolerance column. 25.1 fails although the
    // tolerance is 50, and -25 passes with a tolerance of -1 and no warning.
    QTest::newRow("SL at 25") << sim << "SL" << 100.0 << 125.0 << 50.0 << 25.0 << true << QString();
    QTest::newRow("SL beyond 25") << sim << "SL" << 100.0 << 125.1 << 50.0 << 25.1 << false << QString();
    QTest::newRow("SL below") << sim << "SL" << 100.0 << 75.0 << -1.0 << -25.0 << true << QString();
    // NL looks at the reading alone, which must be below 1: 0.99 passes and 1.0 fails. No
    // percentage is formed; 0.99 against 0.5 would be 98, yet energyErr is 0.
    QTest::newRow("NL idle") << sim << "NL" << 0.5 << 0.99 << -1.0 << 0.0 << true << QString();
    QTest::newRow("NL reading 1") << sim << "NL" << 0.5 << 1.0 << 5.0 << 0.0 << false << QString();
    QTest::newRow("NL nothing") << sim << "NL" << 0.0 << 0.0 << 5.0 << 0.0 << true << QString();
    // Names match exactly, so "nl" and "FL " get the same "blank" warning as an empty name. Their
    // energyErr is reset to 0 instead of keeping its earlier value.
    QTest::newRow("lower-case name") << sim << "nl" << 0.5 << 0.5 << 5.0 << 0.0 << false
                                     << "Simulation test name is blank";
    QTest::newRow("trailing blank") << sim << "FL " << 100.0 << 100.0 << 5.0 << 0.0 << false
                                    << "Simulation test name is blank";
    QTest::newRow("empty name") << sim << "" << 100.0 << 100.0 << 5.0 << 0.0 << false
                                << "Simulation test name is blank";
    // This type needs no name. 10 over 1000 is 1 percent, which meets a tolerance of 1 exactly.
    QTest::newRow("MITM within") << mitm << "" << 1000.0 << 1010.0 << 1.0 << 1.0 << true << QString();
    QTest::newRow("MITM zero tolerance") << mitm << "" << 1000.0 << 1000.0 << 0.0 << 0.0 << true << QString();
    QTest::newRow("MITM zero tolerance off") << mitm << "" << 1000.0 << 1000.5 << 0.0 << 0.05 << false
                                             << QString();
    // 0 / 0 is NaN. Every ordered comparison with NaN is false, and the expected outcome is a
    // failure, even though reading and measurement agree.
    QTest::newRow("MITM no energy") << mitm << "" << 0.0 << 0.0 << 0.0 << qQNaN() << false << QString();
    QTest::newRow("MITM no tolerance") << mitm << "" << 1000.0 << 1010.0 << -2.0 << 1.0 << false
                                       << "Invalid tolerance type";
}

// Runs one row. The output fields start with wrong values, so a value that the assessment should
// set but leaves alone shows up as a failure.
void TestEvseResults::assessment()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(double, measured);
    QFETCH(double, reading);
    QFETCH(double, tolerance);
    QFETCH(double, energyErr);
    QFETCH(bool, passed);
    QFETCH(QString, warning);
    EvseTestResult r = loadResult(TestSetup::TestType(type), name);
    r.measuredEnergy = measured;
    r.evseEnergyReading = reading;
    r.tolerance = tolerance;
    // Price is per kWh while energies are divided by 1000 first: 1024 measured gives 0.25 * 1.024
    // = 0.256.
    r.pricePerKWh = 0.25;
    r.evseSalesAmount = 1.0;
    // Starts as the opposite of the expected outcome, so an assessment that never writes it cannot
    // pass.
    r.passed = !passed;
    r.energyErr = 123;
    r.testError = QStringLiteral("kept");
    // Must come before the call that logs. Qt Test also fails the slot if the announced message
    // never arrives.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("%1 %2").arg(kSignature, warning)));
    // Taken after all inputs are set and before the assessment, so it can serve as the reference
    // for fields that must not change.
    const EvseTestResult before = r;
    r.calculateAndAssessLoadResult();
    // NaN is not equal to itself, so that row needs its own check.
    if (qIsNaN(energyErr))
        QVERIFY(qIsNaN(r.energyErr));
    else
        QCOMPARE(r.energyErr, energyErr);
    QCOMPARE(r.passed, passed);
    QCOMPARE(r.testError, QStringLiteral("kept"));
    // Sale values are recomputed whatever the name.
    QCOMPARE(r.computedSalesAmount, 0.25 * measured / 1000);

    // Nothing but the four derived values changes.
    EvseTestResult expected = before;
    // The derived fields are copied from the outcome, so the comparison below can only fail on
    // some other field that was altered.
    expected.computedSalesAmount = r.computedSalesAmount;
    expected.salesAmountErr = r.salesAmountErr;
    expected.energyErr = r.energyErr;
    expected.passed = r.passed;
    // A record holding NaN would differ even from its own copy, so the whole-record check is left
    // out for that row.
    if (!qIsNaN(energyErr))
        QVERIFY(r == expected);
}

// The difference is sale minus computed amount, rounded to two decimals with ties going away from
// zero. For the first row 0.25 * 10000 / 1000 = 2.5, and 2.625 - 2.5 = 0.125 becomes 0.13.
void TestEvseResults::assessmentRoundsHalfAwayFromZero_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("measured");
    QTest::addColumn<double>("sale");
    QTest::addColumn<double>("computed");
    QTest::addColumn<double>("difference");
    // 2.625, 2.375 and 2.5 are exact in binary, so both differences are true ties. The negative
    // one must give -0.13, where rounding ties upwards would give -0.12.
    QTest::newRow("half up") << 0.25 << 10000.0 << 2.625 << 2.5 << 0.13;
    QTest::newRow("half down") << 0.25 << 10000.0 << 2.375 << 2.5 << -0.13;
    QTest::newRow("below half") << 0.25 << 10000.0 << 2.5149 << 2.5 << 0.01;
    QTest::newRow("exact") << 0.2 << 5000.0 << 1.0 << 1.0 << 0.0;
    QTest::newRow("no price") << 0.0 << 1234.0 << 0.005 << 0.0 << 0.01;
}

void TestEvseResults::assessmentRoundsHalfAwayFromZero()
{
    QFETCH(double, price);
    QFETCH(double, measured);
    QFETCH(double, sale);
    QFETCH(double, computed);
    QFETCH(double, difference);
    // Sale arithmetic is shared by both types. The name matters only to the simulation and the
    // tolerance only to the other type; pass or fail is not looked at here.
    for (const auto type : {TestSetup::EvseSimulation, TestSetup::EvseManInTheMiddle}) {
        EvseTestResult r = loadResult(type, QStringLiteral("NL"));
        r.pricePerKWh = price;
        r.measuredEnergy = measured;
        r.evseEnergyReading = measured;
        r.evseSalesAmount = sale;
        r.tolerance = 1;
        r.calculateAndAssessLoadResult();
        QCOMPARE(r.computedSalesAmount, computed);
        QCOMPARE(r.salesAmountErr, difference);
    }
}

// For types outside the two assessed ones the call must do nothing. The inputs would show any
// change: 1100 against 1000 is an error of 10 percent, and the computed sale would be 1.
void TestEvseResults::assessmentLeavesOtherTypesAlone()
{
    for (const auto type : {TestSetup::EvseGfci, TestSetup::EvseDiode, TestSetup::EvsePub14, TestSetup::CtRatio}) {
        EvseTestResult r = loadResult(type, QStringLiteral("FL"));
        r.measuredEnergy = 1000;
        r.evseEnergyReading = 1100;
        r.pricePerKWh = 1;
        r.passed = true;
        r.energyErr = 4;
        r.calculateAndAssessLoadResult();
        QCOMPARE(r.passed, true);
        QCOMPARE(r.energyErr, 4.0);
        QCOMPARE(r.computedSalesAmount, 0.0);
    }
}

// jsonKeys counts the keys a type adds to the common ones, and rowColumns names the columns it
// adds to a stored row. The two differ: a simulation has 26 JSON keys but 19 columns, so some of
// its fields survive only in JSON.
void TestEvseResults::formsFollowTestType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("jsonKeys");
    QTest::addColumn<QStringList>("rowColumns");
    const QStringList mitmColumns{"seconds", "measuredEnergy", "evseEnergyReading", "pricePerKWh",
                                  "computedSalesAmount", "evseSalesAmount", "avgVoltage", "avgCurrent", "avgPower",
                                  "maxRatedVoltage", "maxRatedCurrent", "voltageMeasurements",
                                  "currentMeasurements", "powerMeasurements", "timeStamps", "vehicleVin",
                                  "vehicleYear", "vehicleMake", "vehicleModel", "vehicleModelTrim", "tolerance",
                                  "energyErr", "salesAmountErr"};
    QTest::newRow("simulation") << int(TestSetup::EvseSimulation) << 26
                                << QStringList{"simTestName", "simTargetCurrent", "simTargetVoltage",
                                               "simTargetSeconds", "simTargetEnergy", "seconds", "measuredEnergy",
                                               "evseEnergyReading", "pricePerKWh", "computedSalesAmount",
                                               "evseSalesAmount", "avgVoltage", "avgCurrent", "avgPower",
                                               "maxRatedVoltage", "maxRatedCurrent", "tolerance", "energyErr",
                                               "salesAmountErr"};
    QTest::newRow("man in the middle") << int(TestSetup::EvseManInTheMiddle) << 24 << mitmColumns;
    QTest::newRow("gfci") << int(TestSetup::EvseGfci) << 4
                          << QStringList{"seconds", "avgVoltage", "avgCurrent", "tolerance"};
    QTest::newRow("diode") << int(TestSetup::EvseDiode) << 1 << QStringList{"tolerance"};
    QTest::newRow("pub14") << int(TestSetup::EvsePub14) << 0 << QStringList();
    // -1 is also the type of the result that getTestResult() returns when nothing matches; such a
    // result adds no fields in either form.
    QTest::newRow("none") << -1 << 0 << QStringList();
}

void TestEvseResults::formsFollowTestType()
{
    QFETCH(int, type);
    QFETCH(int, jsonKeys);
    QFETCH(QStringList, rowColumns);
    const EvseTestResult r = loadResult(TestSetup::TestType(type));
    // JSON holds two common keys beyond the shared row columns, whatever the type. A new common
    // key must be counted here.
    QCOMPARE(r.toJson().size(), I_TestResult::testResultColumns().size() + 2 + jsonKeys);
    QVERIFY(r.toJson().contains("testStatus"));
    QStringList expected = I_TestResult::testResultColumns() + rowColumns + QStringList{"evseSequenceResultKey"};
    // The keys are expected in ascending order, so the hand-written list has to be sorted before
    // the comparison.
    expected.sort();
    QCOMPARE(r.toKeyValue().keys(), expected);
}

// The type in the JSON decides which keys are read. Keys of other types are dropped, and values of
// the wrong JSON kind fall back to a default instead of being converted.
void TestEvseResults::jsonReading()
{
    // measuredEnergy and simTestName do not belong to GFCI and are ignored, while avgVoltage is
    // read. The record key given as the number 12 is not taken up and stays 0.
    const EvseTestResult gfci(QJsonObject{{"testType", "EvseGfci"},
                                          {"measuredEnergy", 5.0},
                                          {"simTestName", "FL"},
                                          {"avgVoltage", 240.0},
                                          {"evseSequenceResultKey", 12}});
    QCOMPARE(gfci.measuredEnergy, 0.0);
    QCOMPARE(gfci.simTestName, QString());
    QCOMPARE(gfci.avgVoltage, 240.0);
    QCOMPARE(gfci.evseSequenceResultKey, qint64(0));
    QVERIFY(!gfci.toJson().contains("measuredEnergy"));
    QVERIFY(!gfci.toJson().contains("simTestName"));

    // The number 1 is not a JSON boolean, so the flag stays false. The missing tolerance keeps -1,
    // unlike a missing column in rowReading().
    const EvseTestResult sim(QJsonObject{{"testType", "EvseSimulation"}, {"simIs800Vdc", 1}});
    QCOMPARE(sim.simIs800Vdc, false);
    QCOMPARE(sim.tolerance, -1.0);
    // A fractional year is truncated. QJsonValue::toInt() returns its default for a number that is
    // not whole, so replacing the reader with a plain toInt() would give 0 here.
    const EvseTestResult mitm(QJsonObject{{"testType", "EvseManInTheMiddle"}, {"vehicleYear", 2019.7}});
    QCOMPARE(mitm.vehicleYear, 2019);
    const EvseTestResult textYear(QJsonObject{{"testType", "EvseManInTheMiddle"}, {"vehicleYear", "2019"}});
    QCOMPARE(textYear.vehicleYear, 0);
}

// For a type that has a tolerance column, a missing or empty column reads as 0, not as the unset
// value -1. PUB14 has no such column, so its default of -1 remains.
void TestEvseResults::rowReading()
{
    QCOMPARE(EvseTestResult(KeyValues{{"testType", "EvseDiode"}}).tolerance, 0.0);
    QCOMPARE(EvseTestResult(KeyValues{{"testType", "EvseDiode"}, {"tolerance", ""}}).tolerance, 0.0);
    QCOMPARE(EvseTestResult(KeyValues{{"testType", "EvsePub14"}}).tolerance, -1.0);
}

void TestEvseResults::rowRoundTrip()
{
    EvseTestResult r = loadResult(TestSetup::EvseSimulation, QStringLiteral("FL"));
    r.recordKey = 3;
    r.evseSequenceResultKey = 2;
    r.simTargetCurrent = 32;
    r.measuredEnergy = 1024;
    r.evseEnergyReading = 1040;
    // The sum is 0.30000000000000004, not 0.3, so a row or JSON form that shortens doubles would
    // lose the last digits.
    r.pricePerKWh = 0.1 + 0.2;
    r.tolerance = 2;
    // Assessed before storing, so that the round trips also carry derived values: an error of
    // 1.5625, which passes the tolerance of 2.
    r.calculateAndAssessLoadResult();
    const KeyValues stored = sqliteRoundTrip(
        r.toKeyValue(), I_TestResult::testResultColumns() + EvseTestResult::columns(TestSetup::EvseSimulation));
    QVERIFY(EvseTestResult(stored) == r);
    QVERIFY(EvseTestResult(r.toJson()) == r);

    // These three fields have no row column for a simulation. They return as defaults, and so a
    // result that uses them is not equal to its stored copy.
    r.simIs800Vdc = true;
    r.powerFactor = 0.98;
    r.testStatus = QStringLiteral("done");
    const EvseTestResult back(r.toKeyValue());
    QCOMPARE(back.simIs800Vdc, false);
    QCOMPARE(back.powerFactor, 0.0);
    QCOMPARE(back.testStatus, QString());
    QVERIFY(back != r);

    EvseTestResult mitm = loadResult(TestSetup::EvseManInTheMiddle);
    mitm.voltageMeasurements = QStringLiteral("[240.1,239.9]");
    mitm.vehicleVin = QStringLiteral("1HGCM82633A004352");
    // The apostrophe would end a SQL string literal if the value were pasted into a statement
    // unescaped.
    mitm.vehicleMake = QStringLiteral("O'Make");
    mitm.vehicleYear = 2021;
    mitm.tolerance = 1;
    const KeyValues mitmStored = sqliteRoundTrip(
        mitm.toKeyValue(),
        I_TestResult::testResultColumns() + EvseTestResult::columns(TestSetup::EvseManInTheMiddle));
    // Checked by itself because operator== ignores vehicleVin, as equality() shows; the next check
    // would not notice its loss.
    QCOMPARE(EvseTestResult(mitmStored).vehicleVin, mitm.vehicleVin);
    QVERIFY(EvseTestResult(mitmStored) == mitm);
}

// One result is altered step by step, and each row stores a copy of its state at that point, so
// moving a row changes its meaning. Several rows leave a second fault in place to pin down which
// check comes first.
void TestEvseResults::validation_data()
{
    QTest::addColumn<EvseTestResult>("result");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Invalid EvseTestResult entry - ");

    // The sequence key is missing too, yet the type is reported. Once recordKey is 0 that message
    // wins, giving the order record key, type, sequence key.
    EvseTestResult r = loadResult(TestSetup::MeterAccuracy);
    r.recordKey = 1;
    QTest::newRow("type before key") << r << true << prefix + "testType should be that of an EVSE test!";
    r.recordKey = 0;
    QTest::newRow("record key first") << r << true << prefix + "RecordKey should not be empty!";
    r = loadResult(TestSetup::EvseGfci);
    r.recordKey = 1;
    QTest::newRow("sequence key") << r << true << prefix + "Sequence result key should not be empty!";
    // GFCI results are accepted whatever this tolerance says; it is checked for simulation and
    // man-in-the-middle results.
    r.tolerance = -5;
    QTest::newRow("gfci needs no tolerance") << r << false << QString();
    r = loadResult(TestSetup::EvseSimulation);
    r.simTargetSeconds = -1;
    QTest::newRow("name first") << r << false << prefix + "simTestName should not be empty!";
    // A single blank counts as a name, since the value is not trimmed. The check therefore moves
    // on to the seconds left at -1.
    r.simTestName = QStringLiteral(" ");
    QTest::newRow("seconds") << r << false << prefix + "simTargetSeconds cannot be less than 0!";
    r.simTargetSeconds = 0;
    r.simTargetEnergy = -0.001;
    QTest::newRow("energy") << r << false << prefix + "simTargetEnergy should be not less than 0!";
    r.simTargetEnergy = 0;
    QTest::newRow("tolerance unset") << r << false << prefix + "Invalid tolerance!";
    r.tolerance = 0;
    QTest::newRow("zeros pass") << r << false << QString();
    // NaN is not less than 0, so it gets past the check that rejects -1.
    r.tolerance = qQNaN();
    QTest::newRow("NaN tolerance passes") << r << false << QString();
    r = loadResult(TestSetup::EvseManInTheMiddle);
    QTest::newRow("mitm tolerance") << r << false << prefix + "Invalid tolerance!";
    r = loadResult(TestSetup::EvsePub14);
    QTest::newRow("pub14") << r << false << prefix + "Unknown EVSE testType";
    QTest::newRow("diode") << loadResult(TestSetup::EvseDiode) << false << QString();
}

// An empty message stands for success with code 0; every other row expects code 4 together with
// the exact text.
void TestEvseResults::validation()
{
    QFETCH(EvseTestResult, result);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = result.validate(checkKey);
    QCOMPARE(e.errorString, message);
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

// Which fields operator== looks at depends on the test type. Two equal results may therefore still
// differ in fields their type leaves out.
void TestEvseResults::equality()
{
    EvseTestResult a = loadResult(TestSetup::EvseManInTheMiddle);
    EvseTestResult b = a;
    b.vehicleVin = QStringLiteral("other");
    QVERIFY(a == b);
    b.vehicleYear = 2000;
    QVERIFY(a != b);

    a = loadResult(TestSetup::EvseGfci);
    b = a;
    b.tolerance = 3;
    QVERIFY(a == b);
    b.protocolUsed = QStringLiteral("OCPP"); // compared for every type
    QVERIFY(a != b);

    a = loadResult(TestSetup::EvseDiode);
    b = a;
    b.tolerance = 3;
    b.measuredEnergy = 4;
    QVERIFY(a == b);

    // For PUB14 operator== is false even between a result and its untouched copy, so equality
    // cannot be used to tell whether such a result has changed.
    a = loadResult(TestSetup::EvsePub14);
    const EvseTestResult copy = a;
    QVERIFY(!(copy == a));

    a = loadResult(TestSetup::EvseSimulation, QStringLiteral("FL"));
    b = a;
    // Compared for simulations although a row does not store it, which is why the row copy in
    // rowRoundTrip() differs.
    b.simIs800Vdc = true;
    QVERIFY(a != b);
}

// Building from a set-up copies the simulation fields even though the type is GFCI.
void TestEvseResults::fromSetupAndKindNames()
{
    TestSetup setup;
    setup.testType = TestSetup::EvseGfci;
    setup.evseTolerance = 1.5;
    setup.evseSimTestName = QStringLiteral("LL");
    setup.evseSimTargetCurrent = 16;
    setup.evseSimTargetVoltage = 240;
    setup.evseSimIs800Vdc = true;
    const EvseTestResult r(setup);
    QCOMPARE(r.tolerance, 1.5);
    QCOMPARE(r.simTestName, QStringLiteral("LL"));
    QCOMPARE(r.simTargetCurrent, 16.0);
    QCOMPARE(r.simTargetVoltage, 240.0);
    // Seconds and energy were not set above, so 600 and 500 are what defaults yield.
    QCOMPARE(r.simTargetSeconds, 600.0);
    QCOMPARE(r.simTargetEnergy, 500.0);
    QCOMPARE(r.simIs800Vdc, true);

    // A simulation is labelled by its own simTestName, so an empty name gives an empty label. The
    // other EVSE types have fixed labels, and a type outside them gives UNKNOWN.
    QCOMPARE(EvseTestResult::testKindName(loadResult(TestSetup::EvseSimulation, "FL")), QStringLiteral("FL"));
    QCOMPARE(EvseTestResult::testKindName(loadResult(TestSetup::EvseSimulation)), QString());
    QCOMPARE(EvseTestResult::testKindName(loadResult(TestSetup::EvseManInTheMiddle)), QStringLiteral("MITM"));
    QCOMPARE(EvseTestResult::testKindName(loadResult(TestSetup::EvsePub14)), QStringLiteral("PUB14"));
    QCOMPARE(EvseTestResult::testKindName(loadResult(TestSetup::EvseGfci)), QStringLiteral("GFCI"));
    QCOMPARE(EvseTestResult::testKindName(loadResult(TestSetup::EvseDiode)), QStringLiteral("DIODE"));
    QCOMPARE(EvseTestResult::testKindName(loadResult(TestSetup::CtRatio)), QStringLiteral("UNKNOWN"));
}

void TestEvseResults::sequenceForms()
{
    EvseSequenceResult run = validRun();
    run.results = {loadResult(TestSetup::EvseDiode), loadResult(TestSetup::EvseGfci),
                   loadResult(TestSetup::EvseGfci)};
    // The list is deliberately out of order, with index and iteration (2,0), (1,1), (1,0). After
    // the JSON round trip it must be sorted by index and then iteration: (1,0), (1,1), (2,0).
    run.results[0].testIndex = 2;
    run.results[1].testIteration = 1;
    run.results[2].testIteration = 0;
    run.deviceSoftwareRev = Version(2, 0, 1, 'r');
    run.gpsLatitude = 45.5017;
    run.gpsLongitude = -73.5673;
    const EvseSequenceResult fromJson(run.toJson());
    QCOMPARE(fromJson.results.at(0).testIteration, 0);
    QCOMPARE(fromJson.results.at(1).testIteration, 1);
    QCOMPARE(fromJson.results.at(2).testIndex, 2);

    const KeyValues stored = sqliteRoundTrip(run.toKeyValue(), I_DbRecord::baseColumns() + EvseSequenceResult::columns());
    // A row carries only the run's own columns, so the results must be put back by hand before the
    // run can compare equal.
    EvseSequenceResult back(stored);
    QVERIFY(back.results.isEmpty());
    back.results = run.results;
    QVERIFY(back == run);

    EvseSequenceResult other = run;
    // The calibration date takes no part in equality, whereas a NaN latitude makes even a copy
    // unequal.
    other.deviceCalDate = QDateTime::currentDateTime();
    QVERIFY(other == run);
    other.gpsLatitude = qQNaN();
    EvseSequenceResult twin = other;
    QVERIFY(!(twin == other));

    // Incomplete or unusable input gives defaults and not an error: a two-part version reads as
    // Version(), and a results value that is not an array gives an empty list.
    QCOMPARE(EvseSequenceResult(KeyValues{{"deviceSoftwareRev", "4.1"}}).deviceSoftwareRev, Version());
    QCOMPARE(EvseSequenceResult(KeyValues{{"gpsLatitude", ""}}).gpsLatitude, 0.0);
    QCOMPARE(EvseSequenceResult(QJsonObject{{"results", "x"}}).results.size(), 0);
    // The charger key is not read from a JSON number, but the modification number needs one: 2.9
    // is cut to 2, while the text "2" gives 0.
    const EvseSequenceResult numbers(QJsonObject{{"evseChargerKey", 5}, {"evseChargerModificationNum", 2.9}});
    QCOMPARE(numbers.evseChargerKey, qint64(0));
    QCOMPARE(numbers.evseChargerModificationNum, 2);
    QCOMPARE(EvseSequenceResult(QJsonObject{{"evseChargerModificationNum", "2"}}).evseChargerModificationNum, 0);
}

void TestEvseResults::sequenceValidation_data()
{
    QTest::addColumn<EvseSequenceResult>("run");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Invalid EvseSequenceResult entry - ");

    EvseSequenceResult r = validRun();
    QTest::newRow("valid") << r << true << QString();
    // Four identity faults are set together, and all are ignored when checkKey is false. The next
    // rows mend them one at a time, so each message shows which check comes next.
    r.sequenceResultId.clear();
    r.evseChargerKey = 0;
    r.recordKey = 0;
    r.results[0].evseSequenceResultKey = 9;
    QTest::newRow("identity unchecked") << r << false << QString();
    r.recordKey = 80;
    QTest::newRow("id") << r << true << prefix + "sequenceResultId should not be empty!";
    r.sequenceResultId = QStringLiteral("x");
    QTest::newRow("charger key") << r << true << prefix + "evseChargerkey should not be empty!";
    r.evseChargerKey = 1;
    QTest::newRow("result key") << r << true << prefix + "res.evseSequenceResultKey and recordKey should match!";
    r = validRun();
    r.results.clear();
    QTest::newRow("no results") << r << false << prefix + "There should be at least 1 result!";
    r = validRun();
    // A fault in a contained result is returned with that result's own prefix, and ahead of the
    // missing charger serial.
    r.results[0].testType = TestSetup::EvsePub14;
    r.evseChargerSerial.clear();
    QTest::newRow("result before charger") << r << false << "Invalid EvseTestResult entry - Unknown EVSE testType";
    r = validRun();
    r.evseChargerSerial.clear();
    QTest::newRow("charger serial") << r << false << prefix + "chargerSerial should not be empty!";
    r = validRun();
    r.evseChargerModificationNum = -1;
    QTest::newRow("modification") << r << false << prefix + "chargerModificationNum should not be less than 0!";
    r = validRun();
    r.evsePortName.clear();
    r.sequenceName.clear();
    QTest::newRow("port before name") << r << false << prefix + "Port name should not be empty!";
    r = validRun();
    r.sequenceName.clear();
    QTest::newRow("name") << r << false << prefix + "Sequence name should not be empty!";
    r = validRun();
    r.deviceSerial.clear();
    QTest::newRow("device serial") << r << false << prefix + "Device serial number should not be empty!";
    r = validRun();
    r.deviceModel.clear();
    QTest::newRow("device model") << r << false << prefix + "Device model should not be empty!";
    r = validRun();
    // Only an empty user name is refused; a blank is not trimmed away.
    r.userName = QStringLiteral(" ");
    QTest::newRow("blank user passes") << r << false << QString();
    r.userName.clear();
    QTest::newRow("user") << r << false << prefix + "User name should not be empty!";
    r = validRun();
    // Built from a UTC instant, so the moment is the same in any time zone. The end lies one
    // millisecond earlier, enough to be refused.
    r.startTime = QDateTime(QDate(2024, 3, 10), QTime(7, 30), Qt::UTC).toLocalTime();
    r.endTime = r.startTime.addMSecs(-1);
    QTest::newRow("end before start") << r << false << prefix + "endTime should be later than startTime!";
    const QString gps = prefix
                        + "Invalid GPS value! Latitude value should be between -90 and 90, Longitude value should "
                          "be between -180 and 180";
    r = validRun();
    // Both limits are inclusive. The rows after this push one coordinate out while the other stays
    // at 0, and both give the same message.
    r.gpsLatitude = 90;
    r.gpsLongitude = -180;
    QTest::newRow("gps edge") << r << false << QString();
    r.gpsLatitude = 90.000001;
    r.gpsLongitude = 0;
    QTest::newRow("latitude") << r << false << gps;
    r.gpsLatitude = 0;
    r.gpsLongitude = 180.5;
    QTest::newRow("longitude") << r << false << gps;
}

void TestEvseResults::sequenceValidation()
{
    QFETCH(EvseSequenceResult, run);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = run.validate(checkKey);
    QCOMPARE(e.errorString, message);
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

// Lookups take an index and an iteration. first and second share (1, 0), and the earlier entry in
// the list must win.
void TestEvseResults::sequenceLookups()
{
    EvseSequenceResult run;
    EvseTestResult first = loadResult(TestSetup::EvseGfci);
    first.avgVoltage = 1;
    EvseTestResult second = first;
    second.avgVoltage = 2;
    run.results = {first, second};
    QCOMPARE(run.getTestResult(1, 0).avgVoltage, 1.0);
    QCOMPARE(run.indexOfTestResult(1, 0), 0);
    QCOMPARE(run.indexOfTestResult(3, 1), -1);
    QVERIFY(!run.hasTestResult(3, 1));
    // A failed lookup returns a default result of type -1, so callers need hasTestResult() or the
    // index of -1 to tell it from a real one.
    QCOMPARE(int(run.getTestResult(3, 1).testType), -1);

    EvseTestResult earlier = loadResult(TestSetup::EvseDiode);
    earlier.testIndex = 0;
    // A new result goes to the end, even with a lower index; adding does not sort.
    run.addTestResult(earlier);
    QCOMPARE(run.results.size(), 3);
    QCOMPARE(run.results.last().testIndex, 0);
    EvseTestResult replacement = loadResult(TestSetup::EvseGfci);
    replacement.avgVoltage = 9;
    // The same index and iteration as an existing entry replaces the first match in place, so the
    // size stays 3.
    run.addTestResult(replacement);
    QCOMPARE(run.results.size(), 3);
    QCOMPARE(run.results.at(0).avgVoltage, 9.0);
}

KELM_TEST_GUILESS_MAIN(TestEvseResults)
#include "tst_evseresults.moc"
