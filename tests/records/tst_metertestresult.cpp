/*
 * Checks that a MeterTestResult shapes itself by its testType: the type decides which keys go into
 * JSON and into a database row, which are read back, which rules validate applies and which fields
 * equality compares. Slots ending in _data fill a table, and Qt Test runs the slot of the same
 * name once per table row. Many cases start from validResult and then spoil one field, so that a
 * failure points at one rule. Error texts are compared word for word, so rewording a message in
 * the record class breaks these tests.
 */
#include "records/MeterTestResult.h"
#include "support/SqliteRoundTrip.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

// Sets the minimum a record needs to pass validate(false): a non-empty tag and a wfgTargetName
// that is known in exactly this case. Everything else keeps its default. The type is the caller's
// choice, and some callers pass a type that is meant to be refused.
MeterTestResult validResult(TestSetup::TestType type)
{
    MeterTestResult r;
    r.testType = type;
    r.testIndex = 1;
    r.tag = QStringLiteral("FL 1");
    r.wfgTargetName = QStringLiteral("FL");
    return r;
}

// Sorting removes any dependence on the order in which the object lists its keys; the expected
// list is sorted the same way before the comparison.
QStringList sortedKeys(const QJsonObject& o)
{
    QStringList keys = o.keys();
    keys.sort();
    return keys;
}

} // namespace

// The class has no data members, so slots share no state and can be run one at a time.
class TestMeterTestResult : public QObject
{
    Q_OBJECT

private slots:
    void formsFollowTestType_data();
    void formsFollowTestType();
    void typeKeysNeedTheType();
    void rowRoundTrip_data();
    void rowRoundTrip();
    void validation_data();
    void validation();
    void validationOfChildren();
    void validateForService_data();
    void validateForService();
    void equality();
    void fromSetup();
    void hasPercentError();
};

void TestMeterTestResult::formsFollowTestType_data()
{
    // Types travel as plain int so that -1 and the CT value 9 can sit in the same table as the
    // meter types. jsonKeys and rowColumns list only what a type adds to the common fields; where
    // jsonKeys is longer, the extra names are live values that are shown in JSON but never stored.
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("jsonKeys");
    QTest::addColumn<QStringList>("rowColumns");
    QTest::newRow("accuracy") << 0
                              << QStringList{"targetPulses", "pulses", "stabalizingTimeRemaining",
                                             "slewTimeRemaining", "slewWaitingForFirstPulse"}
                              << QStringList{"targetPulses", "pulses"};
    QTest::newRow("drive") << 1 << QStringList{"targetSeconds", "seconds"} << QStringList{"targetSeconds", "seconds"};
    QTest::newRow("time run") << 2
                              << QStringList{"targetSeconds", "seconds", "pulses", "stabalizingTimeRemaining",
                                             "slewTimeRemaining", "slewWaitingForFirstPulse"}
                              << QStringList{"targetSeconds", "seconds", "pulses"};
    QTest::newRow("timed register") << 3 << QStringList{"targetSeconds", "seconds"}
                                    << QStringList{"targetSeconds", "seconds"};
    QTest::newRow("energy") << 4 << QStringList{"targetEnergyDeliver", "energyDelivered"}
                            << QStringList{"targetEnergyDeliver", "energyDelivered"};
    // Of the six demand keys, waitingFor15MinInterval is the live one, so the row has five.
    QTest::newRow("demand") << 5
                            << QStringList{"targetIntervalSeconds", "targetSubIntervalSeconds", "syncToClock",
                                           "subIntervalSeconds", "intervalMeasured", "waitingFor15MinInterval"}
                            << QStringList{"targetIntervalSeconds", "targetSubIntervalSeconds", "syncToClock",
                                           "subIntervalSeconds", "intervalMeasured"};
    QTest::newRow("readings") << 6 << QStringList{"kWhrForward", "kWhrReverse", "kW", "kVarForward", "kVarReverse", "cKVar"}
                              << QStringList{"kWhrForward", "kWhrReverse", "kW", "kVarForward", "kVarReverse", "cKVar"};
    // Without a type, or with a CT type, only the common fields are written; neither form fails.
    QTest::newRow("none") << -1 << QStringList() << QStringList();
    QTest::newRow("CT type") << 9 << QStringList() << QStringList();
}

void TestMeterTestResult::formsFollowTestType()
{
    QFETCH(int, type);
    QFETCH(QStringList, jsonKeys);
    QFETCH(QStringList, rowColumns);
    MeterTestResult r;
    r.testType = TestSetup::TestType(type);
    const QStringList commonJson{"meterSequenceResultKey", "tag", "weight", "tolerance", "measureType",
                                 "metrologyResult", "meterMeasured", "percentError", "wfgTargetName", "wfgTarget"};
    // The lists are joined without removing duplicates, so a name that appeared in two of them
    // would make this comparison fail, since an object holds each key once.
    QStringList expected = I_TestResult::testResultColumns() + commonJson + jsonKeys;
    expected.sort();
    QCOMPARE(sortedKeys(r.toJson()), expected);

    // Differs from the JSON list in the two children: JSON nests metrologyResult and wfgTarget as
    // values, while a row holds only their keys, as metrologyResultKey and wfgTargetKey.
    const QStringList commonRow{"meterSequenceResultKey", "tag", "weight", "tolerance", "measureType",
                                "metrologyResultKey", "meterMeasured", "percentError", "wfgTargetName",
                                "wfgTargetKey"};
    QStringList expectedRow = I_TestResult::testResultColumns() + commonRow + rowColumns;
    expectedRow.sort();
    // These keys are not sorted here, so the comparison relies on KeyValues handing them out in
    // ascending order.
    QStringList row = r.toKeyValue().keys();
    QCOMPARE(row, expectedRow);
    // columns() leaves out the base columns, which callers add themselves. For accuracy it gives
    // 10 common + 2 own = 12 names, for demand 10 + 5 = 15.
    QCOMPARE(MeterTestResult::columns(TestSetup::TestType(type)).size(), commonRow.size() + rowColumns.size());
}

void TestMeterTestResult::typeKeysNeedTheType()
{
    // Mixes keys of several kinds: pulses and targetPulses belong to accuracy, seconds to other
    // types, measureType and metrologyResult to every type.
    const QJsonObject json{{"pulses", 7}, {"targetPulses", 3}, {"seconds", 2.5}, {"measureType", "VAh"},
                           {"metrologyResult", QJsonObject{{"pulses", 9}}}};
    // With no testType the type's own keys are skipped even though they are present, so pulses
    // stays at its default -1 and targetPulses at 1. Common keys are still read, and the child
    // reads its own pulses, 9, without regard to the parent's type.
    const MeterTestResult untyped(json);
    QCOMPARE(untyped.pulses, -1);
    QCOMPARE(untyped.targetPulses, 1);
    QCOMPARE(untyped.measureType, TestSetup::VAh);
    QCOMPARE(untyped.metrologyResult.pulses, 9);

    QJsonObject accuracy = json;
    accuracy.insert("testType", "MeterAccuracy");
    const MeterTestResult typed(accuracy);
    QCOMPARE(typed.pulses, 7);
    QCOMPARE(typed.targetPulses, 3);
    QCOMPARE(typed.seconds, 0.0); // a key of another type

    // A child given as text instead of an object is left at its defaults; the rest of the record
    // is still accepted.
    QJsonObject badChild = accuracy;
    badChild.insert("metrologyResult", "none");
    QCOMPARE(MeterTestResult(badChild).metrologyResult, MetrologyResult());
    // Names of measure types are matched with regard to case. An unknown one gives -1 rather than
    // the default, which lets validate report it later.
    QCOMPARE(int(MeterTestResult(QJsonObject{{"measureType", "wh"}}).measureType), -1);
}

void TestMeterTestResult::rowRoundTrip_data()
{
    QTest::addColumn<int>("type");
    // 0 to 6 are the meter types that have fields of their own; each table row is named after its
    // type.
    for (int t = 0; t <= 6; ++t)
        QTest::newRow(qPrintable(testTypeToString(TestSetup::TestType(t)))) << t;
}

void TestMeterTestResult::rowRoundTrip()
{
    QFETCH(int, type);
    // Fields of several types are filled at once. Only those of the type under test reach the row,
    // and equality ignores the others, so one record serves all seven types.
    MeterTestResult r = validResult(TestSetup::TestType(type));
    r.recordKey = 31;
    r.meterSequenceResultKey = 30;
    // The apostrophes would end an SQL string literal early if the text were pasted into a
    // statement unescaped.
    r.tag = QStringLiteral("It's 'FL'");
    r.weight = 2.5;
    r.measureType = TestSetup::VARh;
    r.metrologyResult.recordKey = 32;
    r.wfgTarget.recordKey = 33;
    // Gives -0.30000000000000004, which takes 17 significant digits to write, so a row text
    // rounded to fewer digits would not compare equal afterwards.
    r.percentError = -0.1 - 0.2;
    r.targetPulses = 10;
    r.pulses = 11;
    r.targetSeconds = 60;
    r.seconds = 59.9;
    r.energyDelivered = 1.25;
    r.syncToClock = true;
    r.intervalMeasured = 4.5;
    r.kWhrForward = 12345.6;
    r.cKVar = 0.001;

    const KeyValues row = r.toKeyValue();
    QCOMPARE(row.value("metrologyResultKey"), QStringLiteral("32"));
    QCOMPARE(row.value("wfgTargetKey"), QStringLiteral("33"));
    QCOMPARE(row.value("measureType"), QStringLiteral("VARh"));
    // The table needs the base columns as well as the type's own, because toKeyValue writes both.
    const KeyValues stored = sqliteRoundTrip(
        row, I_TestResult::testResultColumns() + MeterTestResult::columns(TestSetup::TestType(type)));
    const MeterTestResult back(stored);
    QCOMPARE(back.metrologyResult.recordKey, qint64(32));
    QCOMPARE(back.wfgTarget.recordKey, qint64(33));
    // The children come back holding only their keys (the database layer
    // fills them from their own tables); here they held nothing else.
    QVERIFY(back == r);
    QVERIFY(MeterTestResult(r.toJson()) == r);
}

void TestMeterTestResult::validation_data()
{
    // An empty reason means the record must pass; otherwise it is the part of the message after
    // the common prefix. Each table row keeps its own copy of r, so r can be changed further.
    // Where r is not rebuilt, the next case builds on the state the previous one left, so the
    // order of these lines matters.
    QTest::addColumn<MeterTestResult>("result");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("reason");

    QTest::newRow("valid accuracy") << validResult(TestSetup::MeterAccuracy) << false << QString();
    MeterTestResult r = validResult(TestSetup::CtRatio);
    QTest::newRow("CT type") << r << false << "testType should be that of a Meter test!";
    // Own key and both child keys are set, so that with checkKey the missing
    // meterSequenceResultKey is all that is left to report.
    r = validResult(TestSetup::MeterAccuracy);
    r.recordKey = 1;
    r.wfgTarget.recordKey = 2;
    r.metrologyResult.recordKey = 3;
    QTest::newRow("sequence key") << r << true << "meterTestSequenceResultKey should not be empty!";
    r.meterSequenceResultKey = 4;
    QTest::newRow("keys set") << r << true << QString();
    r = validResult(TestSetup::MeterAccuracy);
    r.tag.clear();
    QTest::newRow("tag") << r << false << "tag cannot be empty!";
    r = validResult(TestSetup::MeterAccuracy);
    r.wfgTargetName = QStringLiteral("fl");
    QTest::newRow("load point case") << r << false << "Unsupported wfgTargetName!";
    r = validResult(TestSetup::MeterAccuracy);
    r.weight = -0.1;
    QTest::newRow("weight") << r << false << "Cannot have a negative weight!";
    r = validResult(TestSetup::MeterAccuracy);
    r.tolerance = -1;
    QTest::newRow("tolerance") << r << false << "Cannot have a negative tolerance!";
    r = validResult(TestSetup::MeterAccuracy);
    r.measureType = TestSetup::MeasureType(-1);
    QTest::newRow("measure type") << r << false << "Invalid measureType!";
    // Still carries the measure type -1 of the case above: accuracy refuses it, drive accepts it.
    r.testType = TestSetup::MeterDrive;
    QTest::newRow("drive ignores measure type") << r << false << QString();
    r = validResult(TestSetup::MeterAccuracy);
    // With the default tolerance, passed is accepted at an error of -0.5 and refused at 0.5001, so
    // an error lying exactly on the limit still counts as within it.
    r.passed = true;
    r.percentError = -0.5;
    QTest::newRow("passed at tolerance") << r << false << QString();
    r.percentError = 0.5001;
    QTest::newRow("passed beyond tolerance") << r << false << "Invalid passed!";
    // This record now breaks two rules, passed at 0.5001 and zero target pulses, yet validates: a
    // non-empty testError switches both checks off. The record is rebuilt right after, since the
    // error text would hide the next case too.
    r.testError = QStringLiteral("aborted");
    r.targetPulses = 0;
    QTest::newRow("error skips verdict and type rules") << r << false << QString();
    r = validResult(TestSetup::MeterAccuracy);
    r.targetPulses = 0;
    QTest::newRow("target pulses") << r << false << "targePulses should be at least 1!";
    r.targetPulses = 1;
    // -1 is the default of pulses, so a record that has not been run must pass with it; -2 is the
    // first value refused.
    r.pulses = -1;
    QTest::newRow("pulses -1") << r << false << QString();
    r.pulses = -2;
    QTest::newRow("pulses -2") << r << false << "pulses should not be < -1!";
    r = validResult(TestSetup::MeterDrive);
    r.targetSeconds = 0.5;
    QTest::newRow("drive seconds") << r << false << "targetSeconds should be at least 1!";
    // Time run words its targetSeconds message differently from drive, so the text also tells
    // which type's rule answered.
    r = validResult(TestSetup::MeterTimeRun);
    r.targetSeconds = 0.5;
    QTest::newRow("time run seconds") << r << false << "targetSeconds should at least be 1!";
    // Raised to the lowest accepted value, so that pulses is the only field out of range.
    r.targetSeconds = 1;
    r.pulses = -2;
    QTest::newRow("time run pulses") << r << false << "pulses should not be < -1!";
    r = validResult(TestSetup::MeterTimedRegister);
    r.seconds = -1;
    QTest::newRow("register seconds") << r << false << "seconds should not be negative!";
    r = validResult(TestSetup::MeterEnergyDelivery);
    r.targetEnergyDeliver = -1;
    QTest::newRow("energy") << r << false << "targetEnergyDeliver should not be negative!";
    r = validResult(TestSetup::MeterDemand);
    r.targetSubIntervalSeconds = 0.5;
    QTest::newRow("demand sub-interval") << r << false << "targetSubIntervalSeconds should at least be 1!";
    // Restored to 1 so that the interval alone is wrong in the next case.
    r.targetSubIntervalSeconds = 1;
    r.targetIntervalSeconds = 0;
    QTest::newRow("demand interval") << r << false << "targetIntervalSeconds should at least be 1!";
    r = validResult(TestSetup::MeterReadings);
    // Readings may be negative, so no lower bound applies to kW.
    r.kW = -5;
    QTest::newRow("readings") << r << false << QString();
}

void TestMeterTestResult::validation()
{
    QFETCH(MeterTestResult, result);
    QFETCH(bool, checkKey);
    QFETCH(QString, reason);
    // Success is an empty text with code 0; every refusal in the table carries code 4.
    const ErrorCodeString e = result.validate(checkKey);
    if (reason.isEmpty()) {
        QCOMPARE(e.errorString, QString());
        QCOMPARE(e.errorCode, 0);
    } else {
        QCOMPARE(e.errorString, QStringLiteral("Invalid MeterTestResult entry - ") + reason);
        QCOMPARE(e.errorCode, 4);
    }
}

void TestMeterTestResult::validationOfChildren()
{
    // The parent is complete and only the wfgTarget key is missing. The child's message comes
    // through unchanged, with its own prefix instead of the parent's.
    MeterTestResult r = validResult(TestSetup::MeterAccuracy);
    r.recordKey = 1;
    r.meterSequenceResultKey = 2;
    r.metrologyResult.recordKey = 3;
    QCOMPARE(r.validate(true).errorString, r.wfgTarget.validate(true).errorString);
    QVERIFY(r.validate(true).errorString.startsWith("Invalid WfgTarget entry - "));
    // Now the other way round: the target has its key and the metrology child has lost its own.
    r.wfgTarget.recordKey = 4;
    r.metrologyResult.recordKey = 0;
    QCOMPARE(r.validate(true).errorString,
             QStringLiteral("Invalid MetrologyResult entry - RecordKey should not be empty!"));
    // A record without any type gets a text of its own, without the usual prefix, unlike a record
    // with a CT type.
    QCOMPARE(MeterTestResult().validate(false).errorString, QStringLiteral("Unsupported test type!"));
}

void TestMeterTestResult::validateForService_data()
{
    // The message column holds the complete text here, prefix included, and is empty for a service
    // that is accepted.
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("message");
    QTest::newRow("fixed name") << "Single 240V" << QString();
    QTest::newRow("standard service") << "4-Wire, Wye" << QString();
    QTest::newRow("universal") << "Universal" << QString();
    QTest::newRow("unknown") << "5-Wire" << "Invalid MeterTestResult entry - Unknown service";
    QTest::newRow("empty") << "" << "Invalid MeterTestResult entry - Unknown service";
}

void TestMeterTestResult::validateForService()
{
    QFETCH(QString, service);
    QFETCH(QString, message);
    QCOMPARE(validResult(TestSetup::MeterAccuracy).validateForService(false, service).errorString, message);
    // Run for every service, known or not. For "5-Wire" the tag message still comes out, which
    // shows that the record's own rules are applied before the service is looked up.
    MeterTestResult bad = validResult(TestSetup::MeterAccuracy);
    bad.tag.clear();
    QCOMPARE(bad.validateForService(false, service).errorString,
             QStringLiteral("Invalid MeterTestResult entry - tag cannot be empty!"));
}

void TestMeterTestResult::equality()
{
    MeterTestResult live = validResult(TestSetup::MeterAccuracy);
    live.slewTimeRemaining = 3.5;
    MeterTestResult stored(live.toKeyValue());
    // A row carries only the children's keys, so the children are copied over by hand. That leaves
    // slewTimeRemaining as the one difference.
    stored.wfgTarget = live.wfgTarget;
    stored.metrologyResult = live.metrologyResult;
    QVERIFY(stored != live); // live values are not stored
    stored.slewTimeRemaining = 3.5;
    QVERIFY(stored == live);

    // Fields of another test type are not compared.
    MeterTestResult a = validResult(TestSetup::MeterDrive);
    // Drive has seconds but no pulses: 99 pulses leave the two equal, one second does not.
    MeterTestResult b = a;
    b.pulses = 99;
    QVERIFY(a == b);
    b.seconds = 1;
    QVERIFY(a != b);

    // Without a type only the common fields count, so a differing kW goes unnoticed and the
    // records are equal.
    MeterTestResult none;
    MeterTestResult noneOther = none;
    noneOther.kW = 5;
    QVERIFY(none == noneOther);

    MeterTestResult ct = validResult(TestSetup::CtBurden);
    // Must be announced before the comparison that triggers it, and the slot fails if the warning
    // does not come. A record of a CT type is not even equal to itself.
    QTest::ignoreMessage(QtWarningMsg,
                         "bool MeterTestResult::operator==(const MeterTestResult&) const This should never happen! "
                         "Invalid test type for MeterTestResult : CtBurden");
    QVERIFY(!(ct == ct));
    MeterTestResult otherCt = ct;
    otherCt.tag = QStringLiteral("different");
    QVERIFY(!(ct == otherCt)); // stops before the type check: no warning
}

void TestMeterTestResult::fromSetup()
{
    // Gives every target a different non-default value, so that two fields swapped in the
    // constructor would show. All of them are copied, also those the demand type does not use,
    // such as targetPulses 20.
    TestSetup setup;
    setup.testIndex = 3;
    setup.testIterations = 2;
    setup.testType = TestSetup::MeterDemand;
    setup.mtTag = QStringLiteral("Demand");
    setup.mtWeight = 4;
    // A negative tolerance is taken over as it is, without correction; the validate call at the
    // end finds it there.
    setup.mtTolerance = -1.0;
    setup.mtMeasureType = TestSetup::VAh;
    setup.mtTargetPulses = 20;
    setup.mtTargetSeconds = 30;
    setup.mtTargetEnergyDeliver = 40;
    setup.mtTargetIntervalSeconds = 600;
    setup.mtTargetSubIntervalSeconds = 120;
    setup.mtSyncToClock = true;
    setup.wfgSetupName = QStringLiteral("PF");
    const MeterTestResult r(setup);
    QCOMPARE(r.testIteration, 2);
    QCOMPARE(r.tag, setup.mtTag);
    QCOMPARE(r.weight, 4.0);
    QCOMPARE(r.measureType, TestSetup::VAh);
    QCOMPARE(r.targetPulses, 20);
    QCOMPARE(r.targetSeconds, 30.0);
    QCOMPARE(r.targetEnergyDeliver, 40.0);
    QCOMPARE(r.targetIntervalSeconds, 600.0);
    QCOMPARE(r.targetSubIntervalSeconds, 120.0);
    QCOMPARE(r.syncToClock, true);
    QCOMPARE(r.wfgTargetName, QStringLiteral("PF"));
    QVERIFY(r.wfgTarget == WfgTarget(setup.wfgSetup));
    // Measured values and keys have no source in a setup and stay at their defaults.
    QCOMPARE(r.pulses, -1);
    QCOMPARE(r.meterSequenceResultKey, qint64(0));
    QCOMPARE(r.validate(false).errorString,
             QStringLiteral("Invalid MeterTestResult entry - Cannot have a negative tolerance!"));
}

void TestMeterTestResult::hasPercentError()
{
    // Drive (1) and readings (6) yield no percent error, nor do -1 and 7 to 23. The loop covers -1
    // to 23, so a type wrongly added to the set is noticed as well as one left out.
    const QVector<int> with{0, 2, 3, 4, 5};
    for (int t = -1; t <= 23; ++t) {
        MeterTestResult r;
        r.testType = TestSetup::TestType(t);
        QCOMPARE(r.hasPercentError(), with.contains(t));
    }
}

// The moc include that follows must stay after the class: a Q_OBJECT class defined in a source
// file needs its generated code compiled into that same file.
KELM_TEST_GUILESS_MAIN(TestMeterTestResult)
#include "tst_metertestresult.moc"
