/*
 * Pins how a TestSetup is written to and read from JSON and database rows, validated alone and
 * against a named service, and given its tag and description. The test type, and for meter tests
 * the load name too, decides which fields are written, compared and checked, so many cases fill a
 * field that should be ignored. Helpers build sound set-ups; the data functions then alter them
 * step by step, so a row depends on the statements above it. Golden files fix the JSON form, and
 * storedRow supplies the row form as it comes back from storage.
 */
#include "instruments/tables/Service.h"
#include "instruments/tables/StdWaveform.h"
#include "records/TestSetup.h"
#include "Golden.h"
#include "StoredRow.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

// A fixed UTC time with milliseconds keeps the expected output independent of the clock and the
// local time zone.
const QDateTime stamp(QDate(2024, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);

// Fields without a parameter here keep the constructor's defaults, which several validation rows
// rely on.
TestSetup make(TestSetup::TestType type, qint64 key, qint64 sequenceKey, int index = 0, int iterations = 1)
{
    TestSetup s;
    s.testType = type;
    s.recordKey = key;
    s.sequenceKey = sequenceKey;
    s.testIndex = index;
    s.testIterations = iterations;
    return s;
}

WfgSetup pfWye()
{
    WfgSetup s(9, 240, 10, QStringLiteral("PF"), Service::wire4Wye());
    // This key is what a set-up with load ADV carries in its row as wfgSetupKey, expected below as
    // 42.
    s.recordKey = 42;
    s.insertedBy = QStringLiteral("tech");
    s.insertedDateTime = stamp;
    s.waveformIa = SynthWaveform(getStdWaveform(QStringLiteral("Quad_I.ansi")));
    return s;
}

TestSetup accuracyFl()
{
    TestSetup s = make(TestSetup::MeterAccuracy, 1001, 77, 2, 3);
    s.insertedBy = QStringLiteral("tech");
    s.insertedDateTime = stamp;
    s.mtTag = QStringLiteral("FL ACC");
    s.mtMeasureType = TestSetup::VARh;
    // With a load other than ADV the set-up has no waveform set-up of its own.
    s.wfgSetupName = QStringLiteral("FL");
    s.mtTargetPulses = 10;
    return s;
}

TestSetup demandAdv()
{
    TestSetup s = make(TestSetup::MeterDemand, 1002, 77);
    s.mtTag = QStringLiteral("ADV DMND");
    s.mtWeight = 2.5;
    // -1 is the one tolerance below 0.01 that validation accepts.
    s.mtTolerance = -1;
    s.wfgSetupName = QStringLiteral("ADV");
    s.mtSyncToClock = true;
    // This member counts because the load name is ADV; under another name it would be neither
    // written nor compared.
    s.wfgSetup = pfWye();
    return s;
}

TestSetup evseSimulation()
{
    TestSetup s = make(TestSetup::EvseSimulation, 1004, 79, 0, 2);
    s.evseTolerance = 2;
    s.evseSimTestName = QStringLiteral("LL");
    // A negative current is a percentage and a positive one is in amps: -50 means 50%, inside the
    // 5% to 60% allowed for LL.
    s.evseSimTargetCurrent = -50;
    s.evseSimIs800Vdc = true;
    return s;
}

// The least a meter test needs to pass validation: a tag, a known load name and, for when keys are
// checked, two keys that are not zero.
TestSetup validMeter(TestSetup::TestType type, const QString& load = QStringLiteral("FL"))
{
    TestSetup s = make(type, 5, 6);
    s.mtTag = QStringLiteral("tag");
    s.wfgSetupName = load;
    return s;
}

} // namespace

class TestTestSetup : public QObject
{
    Q_OBJECT

private slots:
    void goldenJson_data();
    void goldenJson();
    void familyKeys();
    void jsonReading();
    void rows_data();
    void rows();
    void rowReading();
    void memoryOnlyMembers();
    void converters();
    void validation_data();
    void validation();
    void validateForService_data();
    void validateForService();
    void tagsAndDescriptions_data();
    void tagsAndDescriptions();
    void descriptionLogs();
    void resetTestParameters();
};

void TestTestSetup::goldenJson_data()
{
    QTest::addColumn<TestSetup>("setup");
    QTest::addColumn<QString>("file");
    QTest::newRow("default") << TestSetup() << "testsetup_default.json";
    QTest::newRow("accuracy FL") << accuracyFl() << "testsetup_accuracy_fl.json";
    QTest::newRow("demand ADV") << demandAdv() << "testsetup_demand_adv.json";
    TestSetup ct = make(TestSetup::CtRatioAndBurden, 1003, 78, 1);
    ct.xfrmTargetSec = 5;
    ct.xfrmTargetBurden = QStringLiteral("B-0.5");
    QTest::newRow("CT ratio and burden") << ct << "testsetup_ct_ratio_burden.json";
    QTest::newRow("EVSE simulation") << evseSimulation() << "testsetup_evse_simulation.json";
    // The simulation name stays at its default here, since this type neither checks it nor puts it
    // in its row.
    TestSetup mitm = make(TestSetup::EvseManInTheMiddle, 1005, 79, 1);
    mitm.evseSimTargetSeconds = 120;
    mitm.evseSimTargetEnergy = 0.1;
    QTest::newRow("EVSE man in the middle") << mitm << "testsetup_evse_mitm.json";
    QTest::newRow("Ombrel3 demag") << make(TestSetup::Ombrel3Demagnetization, 1006, 80, 4)
                                   << "testsetup_ombrel3_demag.json";
}

void TestTestSetup::goldenJson()
{
    QFETCH(TestSetup, setup);
    QFETCH(QString, file);
    const QJsonObject golden = KELM_GOLDEN(file);
    // Both directions are needed. Equality skips fields that the type or load does not use, so
    // reading the file alone would not reveal a surplus key in the output.
    QCOMPARE(setup.toJson(), golden);
    QVERIFY(TestSetup(QJsonValue(golden)) == setup);
}

void TestTestSetup::familyKeys()
{
    // A load other than ADV: no set-up of its own in either form, nor compared.
    TestSetup a = accuracyFl();
    a.wfgSetup = pfWye();
    QVERIFY(!a.toJson().contains("wfgSetup"));
    QVERIFY(!a.toKeyValue().contains("wfgSetupKey"));
    QVERIFY(a == accuracyFl());
    // Renaming the load is enough to bring the waveform set-up back: under FL it was held but
    // hidden, not cleared.
    a.wfgSetupName = QStringLiteral("ADV");
    QVERIFY(a.toJson().contains("wfgSetup"));
    QCOMPARE(a.toKeyValue().value("wfgSetupKey"), QStringLiteral("42"));
    TestSetup b = accuracyFl();
    b.wfgSetupName = QStringLiteral("ADV");
    // Under ADV the own set-up is compared, and b still has a default one.
    QVERIFY(a != b);

    // Members of another family are neither written nor compared.
    TestSetup ratio = make(TestSetup::CtRatio, 1, 2);
    // A plain ratio test has no use for a target secondary or a meter tag, so setting them must
    // leave the output and equality unchanged.
    ratio.xfrmTargetSec = 3;
    ratio.mtTag = QStringLiteral("x");
    QVERIFY(!ratio.toJson().contains("xfrmTargetSec"));
    QVERIFY(!ratio.toJson().contains("mtTag"));
    QVERIFY(!ratio.toKeyValue().contains("xfrmTargetBurden"));
    QVERIFY(ratio == make(TestSetup::CtRatio, 1, 2));
    for (TestSetup::TestType t : {TestSetup::CtRatioAndBurden, TestSetup::VtRatioAndBurden,
                                  TestSetup::Ombrel3RatioAndBurden}) {
        // Changing the type alone makes the secondary and the burden appear, since the combined
        // ratio and burden tests are the ones that use them.
        ratio.testType = t;
        QVERIFY(ratio.toJson().contains("xfrmTargetSec"));
        QVERIFY(ratio.toKeyValue().contains("xfrmTargetBurden"));
    }
    // The demagnetization test has no such targets, though it is an Ombrel3 test as well.
    QVERIFY(!make(TestSetup::Ombrel3Demagnetization, 1, 2).toJson().contains("xfrmTargetSec"));

    // Meter tests differ among themselves: a demand test writes the clock flag but not the pulse
    // or run time targets of other meter types.
    const QStringList demandKeys = demandAdv().toJson().keys();
    QVERIFY(demandKeys.contains("mtSyncToClock"));
    QVERIFY(!demandKeys.contains("mtTargetPulses"));
    QVERIFY(!demandKeys.contains("mtTargetSeconds"));
}

void TestTestSetup::jsonReading()
{
    // One object is altered throughout, so later steps see the earlier insertions.
    QJsonObject o = accuracyFl().toJson();
    // A numeric type is refused and becomes -1. With no known type the meter fields are not read,
    // so the tag stays empty although the object has one, while the common testIndex is still
    // taken.
    o.insert("testType", 5);
    const TestSetup numberType(o);
    QCOMPARE(int(numberType.testType), -1);
    QVERIFY(numberType.mtTag.isEmpty());
    QCOMPARE(numberType.testIndex, 2);

    // A beginning of a name, another case, empty text and the fallback name itself find no type.
    for (const char* name : {"MeterTimedReg", "metertimedregister", "", "Unknown"}) {
        o.insert("testType", QString::fromLatin1(name));
        QCOMPARE(int(TestSetup(o).testType), -1);
    }
    o.insert("testType", "MeterAccuracy");
    // Keys are read from text: the number 12 gives 0, and the text "12" gives 12.
    o.insert("sequenceKey", 12);
    QCOMPARE(TestSetup(o).sequenceKey, qint64(0));
    o.insert("sequenceKey", "12");
    QCOMPARE(TestSetup(o).sequenceKey, qint64(12));

    // Wrong JSON types keep the defaults.
    o.insert("mtWeight", "2");
    o.insert("mtTargetPulses", true);
    o.insert("mtMeasureType", 1);
    o.insert("mtTag", 3);
    const TestSetup typed(o);
    // The object started with 10 pulses and VARh, so the expected 1 and Wh are constructor
    // defaults.
    QCOMPARE(typed.mtWeight, 1.0);
    QCOMPARE(typed.mtTargetPulses, 1);
    QCOMPARE(typed.mtMeasureType, TestSetup::Wh);
    QVERIFY(typed.mtTag.isEmpty());
    // A value of the wrong JSON type leaves Wh in place, but text that names no measure replaces
    // it with -1.
    o.insert("mtMeasureType", "kWh");
    QCOMPARE(int(TestSetup(o).mtMeasureType), -1);

    // The own set-up is read only for ADV, and then whatever its JSON type.
    o = accuracyFl().toJson();
    // The set-up is in the object from here on; it is ignored under FL and read once the name
    // becomes ADV.
    o.insert("wfgSetup", pfWye().toJson());
    QVERIFY(TestSetup(o).wfgSetup == WfgSetup());
    o.insert("wfgSetupName", "ADV");
    QVERIFY(TestSetup(o).wfgSetup == pfWye());
    o.insert("wfgSetup", 7);
    QVERIFY(TestSetup(o).wfgSetup == WfgSetup());

    QVERIFY(TestSetup(QJsonValue(QJsonArray{})) == TestSetup());
    // An absent iteration count keeps the default 1 in JSON, whereas a row without it reads as 0.
    QCOMPARE(TestSetup(QJsonValue(QJsonObject{})).testIterations, 1);

    const TestSetup ev(evseSimulation().toJson());
    // The 800 V flag travels in JSON but has no column in the row.
    QVERIFY(ev.evseSimIs800Vdc);
    QVERIFY(ev == evseSimulation());
}

void TestTestSetup::rows_data()
{
    QTest::addColumn<TestSetup>("setup");
    TestSetup acc = accuracyFl();
    acc.mtTag = QStringLiteral("it's \"quoted\"");
    // The sum is not exactly 0.3 but 0.30000000000000004, so the row has to keep 17 significant
    // digits for the comparison to hold.
    acc.mtTolerance = 0.1 + 0.2;
    QTest::newRow("accuracy") << acc;
    TestSetup adv = demandAdv();
    // Equality under ADV covers the whole own set-up, so it is cut down to what a row can bring
    // back.
    adv.wfgSetup = WfgSetup();
    adv.wfgSetup.recordKey = 42; // the row keeps only the key of the own set-up
    QTest::newRow("demand ADV") << adv;
    TestSetup drive = validMeter(TestSetup::MeterDrive, "RLL");
    drive.mtTargetSeconds = 12.75;
    QTest::newRow("drive") << drive;
    TestSetup energy = validMeter(TestSetup::MeterEnergyDelivery);
    // So small a number may be written with an exponent, and reading must cope with that too.
    energy.mtTargetEnergyDeliver = 1e-05;
    QTest::newRow("energy") << energy;
    TestSetup vt = make(TestSetup::VtRatioAndBurden, 3, 4);
    vt.xfrmTargetBurden = QStringLiteral("ZZ");
    vt.xfrmTargetSec = 132;
    QTest::newRow("vt") << vt;
    TestSetup ev = evseSimulation();
    ev.evseSimIs800Vdc = false; // not in the row
    QTest::newRow("evse") << ev;
    QTest::newRow("site scan") << make(TestSetup::SiteScanPlus, 8, 9, 3, 2);
}

void TestTestSetup::rows()
{
    QFETCH(TestSetup, setup);
    const KeyValues stored = storedRow(setup);
    // The first check fixes the stored text, the second that reading it restores an equal set-up.
    QCOMPARE(stored, setup.toKeyValue());
    QVERIFY(TestSetup(stored) == setup);
    // A key that is in neither column list would have no place in the table.
    for (const QString& c : stored.keys())
        QVERIFY2(I_DbRecord::baseColumns().contains(c) || TestSetup::columns().contains(c), qPrintable(c));
}

void TestTestSetup::rowReading()
{
    // The order counts as well as the names. evseSimTargetVoltage and evseSimIs800Vdc are not
    // among them, so a row cannot hold either.
    QCOMPARE(TestSetup::columns(),
             (QStringList{"sequenceKey", "testIndex", "testIterations", "testType", "mtTag", "mtWeight",
                          "mtTolerance", "mtMeasureType", "wfgSetupName", "wfgSetupKey", "mtTargetPulses",
                          "mtTargetSeconds", "mtTargetEnergyDeliver", "mtTargetIntervalSeconds",
                          "mtTargetSubIntervalSeconds", "mtSyncToClock", "xfrmTargetSec", "xfrmTargetBurden",
                          "evseTolerance", "evseSimTestName", "evseSimTargetCurrent", "evseSimTargetSeconds",
                          "evseSimTargetEnergy"}));

    const KeyValues row = demandAdv().toKeyValue();
    QCOMPARE(row.value("sequenceKey"), QStringLiteral("77"));
    QCOMPARE(row.value("testType"), QStringLiteral("MeterDemand"));
    QCOMPARE(row.value("mtMeasureType"), QStringLiteral("Wh"));
    QCOMPARE(row.value("mtWeight"), QStringLiteral("2.5"));
    QCOMPARE(row.value("mtSyncToClock"), QStringLiteral("1"));
    QCOMPARE(row.value("wfgSetupKey"), QStringLiteral("42"));
    QVERIFY(!row.contains("evseSimTargetVoltage"));
    // The row names the own set-up by its key; the rest of it has to be loaded separately.
    QCOMPARE(TestSetup(row).wfgSetup.recordKey, qint64(42));

    KeyValues noIterations = row;
    noIterations.remove("testIterations");
    const TestSetup zero(noIterations);
    // Reading a row overwrites the default 1 with 0 when the column is absent, and validation then
    // refuses the set-up.
    QCOMPARE(zero.testIterations, 0);
    QCOMPARE(zero.validate(false), ErrorCodeString(4, "Iterations must be 1 or more"));

    TestSetup mitm = make(TestSetup::EvseManInTheMiddle, 1, 2);
    mitm.evseSimTestName = QStringLiteral("FL");
    const KeyValues mitmRow = mitm.toKeyValue();
    // This type leaves the simulation name out of its row, and reading that row replaces the
    // default "NL" with empty text. From JSON the default survives.
    QVERIFY(!mitmRow.contains("evseSimTestName"));
    QVERIFY(TestSetup(mitmRow).evseSimTestName.isEmpty());
    QVERIFY(TestSetup(mitm.toJson()).evseSimTestName == QStringLiteral("NL"));
    KeyValues withName = mitmRow;
    withName.insert("evseSimTestName", "SL");
    // A name that is present in the row is read even though this type would not have written it.
    QCOMPARE(TestSetup(withName).evseSimTestName, QStringLiteral("SL"));

    QCOMPARE(int(TestSetup(KeyValues()).testType), -1);
    QCOMPARE(int(TestSetup(KeyValues{{"testType", "MeterDrive"}, {"mtMeasureType", "x"}}).mtMeasureType), -1);
}

void TestTestSetup::memoryOnlyMembers()
{
    TestSetup a = make(TestSetup::CtRatio, 1, 2);
    TestSetup b = a;
    // The phase takes part in equality but is in neither written form, so a set-up with a changed
    // phase does not come back equal.
    b.phase = 2;
    QVERIFY(a != b);
    QCOMPARE(a.toJson(), b.toJson());
    QCOMPARE(a.toKeyValue(), b.toKeyValue());
    b = a;
    // The target voltage is the opposite case: it is not written either, but equality ignores it,
    // so two equal set-ups can hold different voltages.
    b.evseSimTargetVoltage = 230;
    QVERIFY(a == b);
    QCOMPARE(TestSetup(b.toJson()).evseSimTargetVoltage, 0.0);
    // Copies keep every member, whatever the family.
    b.mtTag = QStringLiteral("kept");
    b.wfgSetup = pfWye();
    const TestSetup c = b;
    QCOMPARE(c.mtTag, QStringLiteral("kept"));
    QVERIFY(c.wfgSetup == pfWye());
    QCOMPARE(c.evseSimTargetVoltage, 230.0);
}

void TestTestSetup::converters()
{
    QCOMPARE(testTypeToString(TestSetup::Ombrel3Demagnetization), QStringLiteral("Ombrel3Demagnetization"));
    QCOMPARE(testTypeToString(static_cast<TestSetup::TestType>(24)), QStringLiteral("Unknown"));
    QCOMPARE(testTypeToString(static_cast<TestSetup::TestType>(-1)), QStringLiteral("Unknown"));
    // Each listed type must survive the trip to text and back. There are 24 of them, numbered from
    // 0 to 23.
    for (int t : TestSetup::allTestTypes())
        QCOMPARE(int(stringToTestType(testTypeToString(static_cast<TestSetup::TestType>(t)))), t);
    QCOMPARE(TestSetup::allTestTypes().size(), 24);
    // 3 is the first value past VAh, and the fallback name differs from the "Unknown" used for
    // test types.
    QCOMPARE(measureTypeToString(static_cast<TestSetup::MeasureType>(3)), QStringLiteral("MeasureTypeUnknown"));
    QCOMPARE(int(stringToMeasureType("VAh")), 2);
    QCOMPARE(int(stringToMeasureType("vah")), -1);
    QCOMPARE(testTypeToJson(TestSetup::CtBurden), QJsonValue("CtBurden"));
    QCOMPARE(measureTypeToDbText(TestSetup::VARh), QStringLiteral("VARh"));

    // The readers write through a reference. JSON that is not a string leaves the variable as it
    // was, while database text sets it in each case, to -1 when no name matches.
    TestSetup::TestType t = TestSetup::CtRatio;
    testTypeFromJson(QJsonValue(3), t);
    QCOMPARE(t, TestSetup::CtRatio);
    testTypeFromJson(QJsonValue("EvseGfci"), t);
    QCOMPARE(t, TestSetup::EvseGfci);
    testTypeFromDbText(QString(), t);
    QCOMPARE(int(t), -1);
    TestSetup::MeasureType m = TestSetup::VAh;
    measureTypeFromJson(QJsonValue(false), m);
    QCOMPARE(m, TestSetup::VAh);
    measureTypeFromDbText(QStringLiteral("Wh"), m);
    QCOMPARE(m, TestSetup::Wh);

    // Families may overlap: an Ombrel3 ratio and burden test counts as a CT test. Types 21 and 22
    // mark the upper edge of the EVSE range, and -1 belongs to no meter test.
    QVERIFY(TestSetup::isCtTest(TestSetup::Ombrel3RatioAndBurden) && TestSetup::isOmbrel3Test(23));
    QVERIFY(!TestSetup::isCtTest(13) && TestSetup::isVtTest(13) && !TestSetup::isMeterTest(-1));
    QVERIFY(TestSetup::isSiteScanTest(16) && TestSetup::isEvseTest(21) && !TestSetup::isEvseTest(22));
    QCOMPARE(TestSetup::loadPointCodes().size(), 21);
    // The position is pinned too, so a code inserted before ADV fails here.
    QCOMPARE(TestSetup::loadPointCodes().at(7), QStringLiteral("ADV"));
}

void TestTestSetup::validation_data()
{
    QTest::addColumn<TestSetup>("setup");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message"); // the whole text; empty: valid

    // This prefix belongs to some of the messages. The complaints about the sequence key, index
    // and iterations, and those passed on from the waveform set-up, come without it.
    const QString p = QStringLiteral("Invalid TestSetup entry - ");
    QTest::newRow("default") << TestSetup() << false << p + "Unsupported testType!";
    // The missing key is reported before the unsupported type.
    QTest::newRow("default, keys checked") << TestSetup() << true << p + "RecordKey should not be empty!";
    TestSetup s = make(TestSetup::CtVerification, 1, 0);
    QTest::newRow("no sequence key") << s << true << "TestSetup sequenceKey is empty!";
    // The flag governs the sequence key as well as the record key, so the same set-up passes
    // without it.
    QTest::newRow("no sequence key unchecked") << s << false << "";
    s.testIndex = -1;
    QTest::newRow("negative index") << s << false << "Index cannot be negative";
    // The index is put right first, so the next row fails on its iterations alone.
    s.testIndex = 0;
    s.testIterations = 0;
    QTest::newRow("no iterations") << s << false << "Iterations must be 1 or more";

    TestSetup m = validMeter(TestSetup::MeterAccuracy);
    QTest::newRow("meter valid") << m << true << "";
    m.mtTag.clear();
    QTest::newRow("meter without tag") << m << false << p + "mtTag should not be empty!";
    TestSetup readings = make(TestSetup::MeterReadings, 1, 1);
    readings.mtTag = QStringLiteral("r");
    // A negative weight and an unknown measure would stop other meter tests; a reading test is not
    // checked for them.
    readings.mtWeight = -5;
    readings.mtMeasureType = static_cast<TestSetup::MeasureType>(9);
    QTest::newRow("readings need only a tag") << readings << true << "";
    m = validMeter(TestSetup::MeterAccuracy);
    m.mtWeight = -0.5;
    QTest::newRow("negative weight") << m << false << p + "mtWeight should not be negative!";
    // Zero is still an allowed weight, as the accepted tolerance rows below confirm.
    m.mtWeight = 0;
    // A tolerance is either exactly -1 or at least 0.01, and both edges are accepted.
    for (double tol : {-1.0, 0.01}) {
        m.mtTolerance = tol;
        QTest::addRow("tolerance %g", tol) << m << false << "";
    }
    // Zero, half the minimum and a negative value other than -1 are refused.
    for (double tol : {0.0, 0.005, -0.5}) {
        m.mtTolerance = tol;
        QTest::addRow("tolerance %g", tol) << m << false << p + "mtTolerance should be at least 0.01 or equal to -1!";
    }
    m.mtTolerance = 0.5;
    m.mtMeasureType = static_cast<TestSetup::MeasureType>(7);
    QTest::newRow("measure type 7") << m << false << p + "Unsupported mtMeasureType!: 7";
    m.mtMeasureType = TestSetup::VAh;
    // A blank load and an unknown one have separate messages, and codes are case-sensitive, so
    // "fl" is unknown.
    m.wfgSetupName.clear();
    QTest::newRow("blank load") << m << false << p + "wfgSetupName must not be blank";
    m.wfgSetupName = QStringLiteral("fl");
    QTest::newRow("load in lower case") << m << false << p + "wfgSetup is not a valid waveform setup name";
    m.wfgSetupName = QStringLiteral("ADV");
    // With ADV the own set-up is validated too, under the same key flag, and its message is passed
    // on unchanged.
    QTest::newRow("ADV own setup key") << m << true << "Invalid WfgSetup entry - RecordKey should not be empty!";
    m.wfgSetup.recordKey = 3;
    // Key checking is off in this row, yet the waveforms inside the own set-up are still examined.
    m.wfgSetup.waveformIb.waveformDataType = SynthWaveform::Wave;
    QTest::newRow("ADV own setup waveform") << m << false
                                            << "Invalid SynthWaveform entry - waveformName should not be empty";
    // The waveform has to be cleared again, or the valid row and the pulse row after it would fail
    // on it.
    m.wfgSetup.waveformIb.reset();
    QTest::newRow("ADV valid") << m << true << "";
    m.mtTargetPulses = 0;
    QTest::newRow("pulses") << m << false << p + "mtTargetPulses should be at least 1!";
    TestSetup run = validMeter(TestSetup::MeterTimeRun);
    // The lower limit is 1 second inclusive: 0.5 fails and 1 passes.
    run.mtTargetSeconds = 0.5;
    QTest::newRow("seconds") << run << false << p + "mtTargetSeconds should be at least 1!";
    run.mtTargetSeconds = 1;
    QTest::newRow("one second") << run << false << "";
    TestSetup energy = validMeter(TestSetup::MeterEnergyDelivery);
    energy.mtTargetEnergyDeliver = 0;
    QTest::newRow("energy") << energy << false << p + "mtTargerEnergyDeliver should be greater than 0!";
    TestSetup demand = validMeter(TestSetup::MeterDemand);
    demand.mtTargetSubIntervalSeconds = 0;
    QTest::newRow("subinterval") << demand << false << p + "mtTargetSubIntervalSeconds should be at least 1!";
    // Both intervals are now 0, and the message shows that the longer one is checked first.
    demand.mtTargetIntervalSeconds = 0;
    QTest::newRow("interval first") << demand << false << p + "mtTargetIntervalSeconds should be at least 1!";

    TestSetup ct = make(TestSetup::CtRatio, 1, 1);
    QTest::newRow("CT empty burden") << ct << false << "";
    for (const char* burden : {"EXT", "SPECMIN", "SPECMAX", "B-0.1", "8.0"}) {
        ct.xfrmTargetBurden = QString::fromLatin1(burden);
        QTest::addRow("CT burden %s", burden) << ct << false << "";
    }
    // These are refused for a CT test, "ext" because of its case. The message ends with the
    // offending burden.
    for (const char* burden : {"BYP", "DMG", "ext", "B-3"}) {
        ct.xfrmTargetBurden = QString::fromLatin1(burden);
        QTest::addRow("CT burden %s", burden) << ct << false << p + "Invalid XFRM target burden: " + burden;
    }
    // With the burden empty, which a CT test allows, the secondary is the one thing at fault.
    ct.xfrmTargetBurden.clear();
    ct.xfrmTargetSec = 20.5;
    QTest::newRow("CT secondary") << ct << false << p + "Invalid XFRM target secondary!";
    ct.xfrmTargetSec = -4;
    QTest::newRow("CT secondary -4") << ct << false << "";

    TestSetup vt = make(TestSetup::VtRatioAndBurden, 1, 1);
    // These pairs enclose the VT limits: 132 and -1.1 pass, while 132.5 and -1.2 fail.
    for (double sec : {132.0, -1.1}) {
        vt.xfrmTargetSec = sec;
        QTest::addRow("VT secondary %g", sec) << vt << false << "";
    }
    for (double sec : {132.5, -1.2}) {
        vt.xfrmTargetSec = sec;
        QTest::addRow("VT secondary %g", sec) << vt << false << p + "Invalid XFRM target secondary!";
    }
    vt.xfrmTargetSec = 120;
    // Burdens are checked per family: M passes for a VT test and B-0.2 does not, and here the
    // message leaves out the burden.
    vt.xfrmTargetBurden = QStringLiteral("B-0.2");
    QTest::newRow("VT CT burden") << vt << false << p + "Invalid XFRM target burden!";
    vt.xfrmTargetBurden = QStringLiteral("M");
    QTest::newRow("VT burden M") << vt << false << "";

    TestSetup o3 = make(TestSetup::Ombrel3RatioAndBurden, 1, 1);
    o3.xfrmTargetBurden = QStringLiteral("B-0.1");
    // -99 is accepted for this type, as is 20 further down, while 25 is refused.
    o3.xfrmTargetSec = -99;
    QTest::newRow("Ombrel3 -99") << o3 << false << "";
    o3.xfrmTargetSec = 25;
    QTest::newRow("Ombrel3 secondary") << o3 << false << p + "Invalid XFRM target secondary!";
    // An empty burden and 8.0 pass for a CT test but not for an Ombrel3 one.
    for (const char* burden : {"DMG", "BYP", "", "8.0"}) {
        o3.xfrmTargetBurden = QString::fromLatin1(burden);
        QTest::addRow("Ombrel3 burden '%s'", burden) << o3 << false << p + "Invalid XFRM target burden: " + burden;
    }
    o3.xfrmTargetBurden = QStringLiteral("SPECMAX");
    o3.xfrmTargetSec = 20;
    QTest::newRow("Ombrel3 SPECMAX") << o3 << false << "";

    TestSetup ev = make(TestSetup::EvseSimulation, 1, 1);
    // The defaults name an NL test with no current and a run time above zero, which is valid as it
    // stands.
    QTest::newRow("NL default") << ev << false << "";
    // Here the rule is the reverse of the meter tolerance: -1 is refused and 0 is allowed.
    ev.evseTolerance = -1;
    QTest::newRow("EVSE tolerance") << ev << false << p + "Invalid tolerance!";
    ev.evseTolerance = 0;
    ev.evseSimTargetEnergy = -1;
    QTest::newRow("EVSE energy") << ev << false << p + "evseSimTargetEnergy should not be less than 0!";
    // The energy is still negative, so this row shows that the seconds are checked first.
    ev.evseSimTargetSeconds = -1;
    QTest::newRow("EVSE seconds first") << ev << false << p + "evseSimTargetSeconds should not be less than 0!";
    ev.evseSimTargetEnergy = 0;
    ev.evseSimTargetSeconds = 0;
    QTest::newRow("NL 0 seconds") << ev << false << p + "A NL test cannot have 0 seconds!";
    // NaN differs from 0 and so counts as a current. The seconds are still 0, which shows that the
    // amps are checked before them.
    ev.evseSimTargetCurrent = qQNaN();
    QTest::newRow("NL NaN amps") << ev << false << p + "A NL test must have 0 amps!";
    // The table below varies name and current, so the other fields must be valid by now.
    ev.evseSimTargetSeconds = 10;

    // Negative currents are percentages and positive ones amps. SL takes amps alone, LL and FL
    // take percentages alone, and ADV takes either. For LL, -60 passes and -61 is out of range, 1
    // is refused for its unit, and 0 gets the range message. An empty reason means valid, and a
    // name without rules, such as XX, passes with any of the currents tried here.
    const struct { const char* name; double current; const char* reason; } evse[] = {
        {"SL", -1, "A SL test must use absolute amps!"},
        {"SL", 0.25, "A SL test must be between 0.5 and 3 Amps!"},
        {"SL", 3.5, "A SL test must be between 0.5 and 3 Amps!"},
        {"SL", 3, ""},
        {"LL", 0, "A LL test load must be from 5% to 60%!"},
        {"LL", 1, "A LL test load should be in percent not in Amps!"},
        {"LL", -5, ""},
        {"LL", -60, ""},
        {"LL", -61, "A LL test load must be from 5% to 60%!"},
        {"FL", 0, "A FL test load must be from 70% to 100%!"},
        {"FL", -70, ""},
        {"FL", -100.5, "A FL test load must be from 70% to 100%!"},
        {"FL", 2, "A FL test load should be in percent not in Amps!"},
        {"ADV", 0, ""},
        {"ADV", 0.25, "An ADV test load should not be below 0.5A!"},
        {"ADV", -100, ""},
        {"ADV", -100.5, "An ADV test load should not be above 100%!"},
        {"ADV", 375, ""},
        {"ADV", 375.5, "Current must be less than or equal to 375A!"},
        {"XX", 1000, ""},
    };
    for (const auto& c : evse) {
        ev.evseSimTestName = QString::fromLatin1(c.name);
        ev.evseSimTargetCurrent = c.current;
        // The prefix is added just for a real reason; otherwise the expected message would not be
        // empty and the row would count as a failure.
        QTest::addRow("EVSE %s %g", c.name, c.current)
            << ev << false << (*c.reason ? p + QString::fromLatin1(c.reason) : QString());
    }
    TestSetup mitm = make(TestSetup::EvseManInTheMiddle, 1, 1);
    // An LL simulation would be refused with the default current of 0.
    mitm.evseSimTestName = QStringLiteral("LL"); // not looked at
    QTest::newRow("MITM") << mitm << false << "";
    mitm.evseTolerance = -0.1;
    QTest::newRow("MITM tolerance") << mitm << false << p + "Invalid tolerance!";
    QTest::newRow("diode") << make(TestSetup::EvseDiode, 1, 1) << true << "";
}

void TestTestSetup::validation()
{
    QFETCH(TestSetup, setup);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    // The whole result is compared, code and text together.
    QCOMPARE(setup.validate(checkKey), message.isEmpty() ? ErrorCodeString() : ErrorCodeString(4, message));
}

// Each row gives a set-up, a service name and the expected complaint, where empty text means the
// two fit.
void TestTestSetup::validateForService_data()
{
    QTest::addColumn<TestSetup>("setup");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("message");

    const QString p = QStringLiteral("Invalid TestSetup entry - ");
    QTest::newRow("FL on wye") << validMeter(TestSetup::MeterAccuracy) << "4-Wire, Wye" << "";
    // Service names are matched exactly; the same words in lower case are unknown.
    QTest::newRow("unknown service") << validMeter(TestSetup::MeterAccuracy) << "4-wire, wye"
                                     << p + "Unsupported service";
    QTest::newRow("ADV not universal") << validMeter(TestSetup::MeterAccuracy, "ADV") << "Universal"
                                       << p + "Waveform setup name is invalid: ADV against its service!";
    QTest::newRow("BFL not 3 wire") << validMeter(TestSetup::MeterDrive, "BFL") << "3-Wire, 1 Ph"
                                    << p + "Waveform setup name is invalid: BFL against its service!";
    QTest::newRow("BFL on wye") << validMeter(TestSetup::MeterDrive, "BFL") << "4-Wire, Wye" << "";
    // A CL load is refused for energy delivery, timed register and unsynchronised demand tests,
    // but not for a timed run.
    QTest::newRow("CL energy") << validMeter(TestSetup::MeterEnergyDelivery, "CL") << "4-Wire, Wye"
                               << p + "Energy delivery tests cannot use a CL as load type";
    QTest::newRow("CL demand") << validMeter(TestSetup::MeterDemand, "CL") << "4-Wire, Wye"
                               << p + "Demand tests with interval/subinterval parameters cannot use a CL as load type";
    TestSetup synced = validMeter(TestSetup::MeterDemand, "CL");
    // Synchronising to the clock is what lets the same demand test through with CL.
    synced.mtSyncToClock = true;
    QTest::newRow("CL demand synced") << synced << "4-Wire, Wye" << "";
    QTest::newRow("CL timed register") << validMeter(TestSetup::MeterTimedRegister, "CL") << "4-Wire, Wye"
                                       << p + "Timed register tests cannot use a CL as load type";
    QTest::newRow("CL time run") << validMeter(TestSetup::MeterTimeRun, "CL") << "4-Wire, Wye" << "";
    // Readings use neither load nor service, so a name unknown in both places is accepted.
    TestSetup readings = validMeter(TestSetup::MeterReadings, "nothing");
    QTest::newRow("readings any service") << readings << "no such service" << "";

    TestSetup adv = validMeter(TestSetup::MeterAccuracy, "ADV");
    // The waveform set-up is made for the wye service, so it fits there. On two wires its own
    // complaint about channel 1 comes through without the prefix.
    adv.wfgSetup = WfgSetup(9, 240, 10, "FL", Service::wire4Wye());
    QTest::newRow("ADV fits wye") << adv << "4-Wire, Wye" << "";
    QTest::newRow("ADV on 2 wire") << adv << "2-Wire, 1 Ph" << "Channel 1 is not available in this service";

    // The current is left at 0, which validate() refuses for FL. It passes here because this check
    // looks at the fit with the service, so a caller needs both.
    TestSetup fl = make(TestSetup::EvseSimulation, 1, 1);
    fl.evseSimTestName = QStringLiteral("FL");
    QTest::newRow("EVSE FL DC") << fl << "DC" << "";
    QTest::newRow("EVSE FL ac") << fl << "ac" << p + "Unsupported service";
    // The default name NL is refused for DC but allowed for AC.
    TestSetup nl = make(TestSetup::EvseSimulation, 1, 1);
    QTest::newRow("EVSE NL DC") << nl << "DC" << "NL, SL & Diode are not allowed in DC mode";
    QTest::newRow("EVSE NL AC") << nl << "AC" << "";
    QTest::newRow("diode DC") << make(TestSetup::EvseDiode, 1, 1) << "DC" << "NL, SL & Diode are not allowed in DC mode";
    QTest::newRow("gfci DC") << make(TestSetup::EvseGfci, 1, 1) << "DC" << "";
    // A CT test does not depend on the service, so the name is not even looked up.
    QTest::newRow("CT any service") << make(TestSetup::CtRatio, 1, 1) << "whatever" << "";
}

void TestTestSetup::validateForService()
{
    QFETCH(TestSetup, setup);
    QFETCH(QString, service);
    QFETCH(QString, message);
    QCOMPARE(setup.validateForService(service),
             message.isEmpty() ? ErrorCodeString() : ErrorCodeString(4, message));
}

void TestTestSetup::tagsAndDescriptions_data()
{
    QTest::addColumn<TestSetup>("setup");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("description");

    TestSetup acc = validMeter(TestSetup::MeterAccuracy);
    QTest::newRow("accuracy FL") << acc << "FL ACC" << "FULL LOAD (WH) METER ACCURACY TEST";
    // Without a load the tag keeps its separating space, giving " ACC", and no description can be
    // built.
    acc.wfgSetupName.clear();
    QTest::newRow("accuracy no load") << acc << " ACC" << "";
    TestSetup demand = validMeter(TestSetup::MeterDemand, "PF");
    // The measure appears in brackets: WH, VAR or VA.
    demand.mtMeasureType = TestSetup::VARh;
    QTest::newRow("demand PF VARh") << demand << "PF DMND"
                                    << "0.5 POWER FACTOR FULL LOAD (VAR) METER DEMAND TEST";
    TestSetup energy = validMeter(TestSetup::MeterEnergyDelivery, "CPFL");
    energy.mtMeasureType = TestSetup::VAh;
    QTest::newRow("energy CPFL VAh") << energy << "CPFL EDEL" << "ELEM C 0.5 POWER FACTOR LL (VA) ENERGY DELIVERED METER TEST";
    TestSetup odd = validMeter(TestSetup::MeterTimedRegister, "RLL");
    // An unknown measure other than -1 leaves its place blank, hence the two spaces in the text.
    // With -1 there is no description at all.
    odd.mtMeasureType = static_cast<TestSetup::MeasureType>(5);
    QTest::newRow("measure type 5") << odd << "RLL TREG" << "REVERSE LIGHT LOAD  METER TIMED REGISTER TEST";
    QTest::newRow("drive ADV") << validMeter(TestSetup::MeterDrive, "ADV") << "ADV DRIVE"
                               << "ADVANCE LOAD (WH) METER DRIVE";
    QTest::newRow("time run CR") << validMeter(TestSetup::MeterTimeRun, "CR") << "CR TRUN"
                                 << "CREEPAGE TEST (WH) METER TIMED RUN TEST";
    // Load and measure are both unusable here, and neither enters the text of a readings test.
    TestSetup readings = validMeter(TestSetup::MeterReadings, "bogus");
    readings.mtMeasureType = static_cast<TestSetup::MeasureType>(-1);
    QTest::newRow("readings") << readings << "MTRRDNG" << "METER DISPLAY READINGS";
    QTest::newRow("ct rwb") << make(TestSetup::CtRatioAndBurden, 1, 1) << "RwB" << "CT RATIO WITH BURDEN TEST";
    QTest::newRow("ct admittance") << make(TestSetup::CtAdmittance, 1, 1) << "ADM" << "CT ADMITTANCE TEST";
    QTest::newRow("vt verify") << make(TestSetup::VtVerification, 1, 1) << "VTVRFY" << "VT VERIFICATION";
    QTest::newRow("site scan") << make(TestSetup::SiteScanSimple, 1, 1) << "SSCANSIMP" << "SITE SCAN SIMPLE";
    QTest::newRow("ombrel3 demag") << make(TestSetup::Ombrel3Demagnetization, 1, 1) << "OMBREL3DEMAG"
                                   << "OMBREL3 DEMAG TEST";
}

void TestTestSetup::tagsAndDescriptions()
{
    QFETCH(TestSetup, setup);
    QFETCH(QString, tag);
    QFETCH(QString, description);
    // The expected message has to be announced before the call, and the test fails if it does not
    // come. The pattern ends right after the space because the load name is empty.
    if (description.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("getDescription.*Unsupported wfgSetupName: $"));
    QCOMPARE(setup.getDefaultTag(), tag);
    QCOMPARE(setup.getDescription(), description);
}

void TestTestSetup::descriptionLogs()
{
    // These types have neither a tag nor a description: both calls return empty text and log why.
    for (TestSetup::TestType t : {TestSetup::VtRatioAndBurden, TestSetup::EvseSimulation, TestSetup::EvseDiode,
                                  static_cast<TestSetup::TestType>(-1)}) {
        const TestSetup s = make(t, 1, 1);
        // The pattern covers the whole message, so the parentheses of the signature are escaped
        // and the two spaces after const are significant.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(
            "^QString TestSetup::getDefaultTag\\(\\) const  Unsupported Meter Station test: "
            + QRegularExpression::escape(testTypeToString(t)) + "$"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(
            "^QString TestSetup::getDescription\\(\\) const Failed to generate test description\\. "
            "Test Setup maybe unsupported!$"));
        QVERIFY(s.getDefaultTag().isEmpty());
        QVERIFY(s.getDescription().isEmpty());
    }
    TestSetup unknownMeasure = validMeter(TestSetup::MeterDrive);
    // -1 is treated as unset and stops the description, unlike other unknown values.
    unknownMeasure.mtMeasureType = static_cast<TestSetup::MeasureType>(-1);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("MeasureType should not be unknown\\.$"));
    QVERIFY(unknownMeasure.getDescription().isEmpty());
    TestSetup badLoad = validMeter(TestSetup::MeterDrive, "XYZ");
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Unsupported wfgSetupName: XYZ$"));
    QVERIFY(badLoad.getDescription().isEmpty());
    // The tag is built from the load name without checking it, so it succeeds where the
    // description fails.
    QCOMPARE(badLoad.getDefaultTag(), QStringLiteral("XYZ DRIVE"));
}

void TestTestSetup::resetTestParameters()
{
    TestSetup s = demandAdv();
    // Fields from several families are changed, since the reset has to work whatever the test type
    // is.
    s.phase = 2;
    s.evseSimTargetVoltage = 5;
    s.xfrmTargetSec = 7;
    s.evseSimIs800Vdc = true;
    s.resetTestParameters();
    // The keys, the type, the phase and the target voltage survive a reset.
    QCOMPARE(s.recordKey, qint64(1002));
    QCOMPARE(s.sequenceKey, qint64(77));
    QCOMPARE(s.testType, TestSetup::MeterDemand);
    QCOMPARE(s.phase, 2);
    QCOMPARE(s.evseSimTargetVoltage, 5.0);
    QVERIFY(s.mtTag.isEmpty() && s.wfgSetupName.isEmpty() && s.evseSimTestName.isEmpty());
    QCOMPARE(s.mtTolerance, -1.0);
    QCOMPARE(s.mtWeight, 1.0);
    QVERIFY(!s.mtSyncToClock && !s.evseSimIs800Vdc);
    QVERIFY(s.wfgSetup == WfgSetup());
    // From here on the values are the constructor's defaults, also for families that a demand test
    // does not belong to.
    QCOMPARE(s.xfrmTargetSec, -1.0);
    QCOMPARE(s.mtTargetIntervalSeconds, 900.0);
    QCOMPARE(s.evseSimTargetEnergy, 500.0);
}

KELM_TEST_GUILESS_MAIN(TestTestSetup)
#include "tst_testsetup.moc"
