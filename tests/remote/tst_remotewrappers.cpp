/*
 * Checks the two wrappers GenTestSetup and GenTestResult, which hold one record of nine possible
 * test kinds, and the sequence records that keep lists of them. A wrapper picks its kind from
 * JSON, a database row, a TestType or another wrapper, and an unknown kind ends as a drive plus
 * one logged warning, which LogCapture lets the tests compare word for word. Further tests cover
 * accessors, copies and moves, then whole sequences are written to JSON and read back. The last
 * tests feed short text items into calculateAverages and compare the outcome with hand-worked
 * numbers.
 */
#include "remote/documents/GenTestResult.h"
#include "remote/documents/GenTestSetup.h"
#include "remote/records/CtAdmittanceTestResult.h"
#include "remote/records/CtDemagnetizationTestSetup.h"
#include "remote/records/MeterAccuracyTestResult.h"
#include "remote/records/MeterAccuracyTestSetup.h"
#include "remote/records/MeterDemandTestSetup.h"
#include "remote/records/MeterTestSequenceResult.h"
#include "remote/records/MeterTimeRunTestResult.h"
#include "remote/records/Sequence.h"
#include "remote/records/SiteTestSequenceResult.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <utility>

using namespace kelmremote;

namespace {

// Text that is not valid JSON, or whose top level is not an object, comes out as an empty object
// without any error. A typo in a test's literal would therefore be tested as if it were {}.
QJsonObject parse(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The signature must match the logged text to the letter, including const and &, since the tests
// compare whole messages. Changing a constructor's parameter list means changing the text here
// too.
QString unknown(const char* signature)
{
    return QString::fromLatin1(signature) + QStringLiteral(" Unknown test type");
}

// The wrapper's kind, held class and warnings, as one text per wrapper.
template<typename W>
QString describe(const W& wrapper)
{
    // Joins the numeric kind and the held object's own name, as in "3 meterAccuracyTestResult", so
    // one comparison shows that the wrapper's kind and the object inside it agree.
    return QStringLiteral("%1 %2").arg(int(wrapper.getTestType())).arg(wrapper.getJsonObjectName());
}

// "Kind,resultIndex,weight,error" items, separated by blanks.
GenTestResult resultOf(const QString& item)
{
    // An item has either one part or four. "MeterDrive" alone keeps the default values, while
    // "MeterAccuracyTest,1,2.0,-0.3" sets index 1, weight 2.0 and error -0.3. Two or three parts
    // would read past the end of the list.
    const QStringList parts = item.split(QLatin1Char(','));
    // The position of a name in testTypeNames() serves as its TestType value. A misspelt name
    // gives -1, which the constructor turns into a drive, so a typo in a row changes the kind
    // instead of stopping the test.
    GenTestResult result(TestType(testTypeNames().indexOf(parts.at(0))));
    if (parts.size() > 1) {
        result.resultIndex() = parts.at(1).toInt();
        result.weight() = parts.at(2).toDouble();
        result.error() = parts.at(3).toDouble();
    }
    return result;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data function once per
// row. The addColumn names and types there must agree with the QFETCH lines, or the test aborts.
class TestRemoteWrappers : public QObject
{
    Q_OBJECT

private slots:
    // Kinds are picked by a kind's text or, as the tool writes them, by the
    // class's own JSON object name; anything else warns and falls back.
    void kindFromJson_data()
    {
        // The held text starts with the number of the kind, so 5 is the drive that unknown input
        // falls back to. The setup column chooses which of the two wrappers reads the input.
        QTest::addColumn<bool>("setup");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("warns");
        QTest::newRow("result by kind text") << false << R"({"testType": "MeterAccuracyTest"})"
                                             << "3 meterAccuracyTestResult" << false;
        QTest::newRow("result by own name") << false << R"({"testType": "ctDemagnetizationTestResult"})"
                                            << "2 ctDemagnetizationTestResult" << false;
        // Matching is case-sensitive: only the first letter differs from the kind text that is
        // accepted above, yet the result is the fallback.
        QTest::newRow("result lower-case kind") << false << R"({"testType": "meterAccuracyTest"})"
                                                << "5 meterDriveResult" << true;
        QTest::newRow("result class name") << false << R"({"testType": "MeterAccuracyTestResult"})"
                                           << "5 meterDriveResult" << true;
        QTest::newRow("result by setup name") << false << R"({"testType": "meterAccuracyTestSetup"})"
                                              << "5 meterDriveResult" << true;
        // The number 3 is the enum value of MeterAccuracyTest, but only text is accepted, so it is
        // treated like a missing type.
        QTest::newRow("result number") << false << R"({"testType": 3})" << "5 meterDriveResult" << true;
        QTest::newRow("result missing") << false << R"({})" << "5 meterDriveResult" << true;
        QTest::newRow("setup by kind text") << true << R"({"testType": "CtAdmittanceTest"})"
                                            << "0 ctAdmittanceTestSetup" << false;
        QTest::newRow("setup by own name") << true << R"({"testType": "meterTimeRunTestSetup"})"
                                           << "8 meterTimeRunTestSetup" << false;
        // Each wrapper knows only its own family of object names. A result's name given to a setup
        // is unknown, just as a setup's name is to a result.
        QTest::newRow("setup by result name") << true << R"({"testType": "meterTimeRunTestResult"})"
                                              << "5 meterDriveSetup" << true;
        QTest::newRow("setup missing") << true << R"({})" << "5 meterDriveSetup" << true;
    }
    void kindFromJson()
    {
        QFETCH(bool, setup);
        QFETCH(QString, input);
        QFETCH(QString, held);
        QFETCH(bool, warns);
        // The capture has to exist before the wrapper is built, because the warning is logged
        // inside the constructor.
        LogCapture log;
        const QString got = setup ? describe(GenTestSetup(parse(input))) : describe(GenTestResult(parse(input)));
        QCOMPARE(got, held);
        const QStringList expected{
            unknown(setup ? "GenTestSetup::GenTestSetup(const QJsonObject&)" : "GenTestResult::GenTestResult(const QJsonObject&)")};
        // Comparing the whole list also catches a warning that is logged twice, and any stray
        // message on rows that should be silent.
        QCOMPARE(log.messages(), warns ? expected : QStringList());
    }

    void kindFromJsonReadsTheSameObject()
    {
        // The kind and the field values come from the same JSON object: testType selects the
        // class, then that class reads pulses and testIndex.
        const GenTestSetup setup(QJsonObject{{"testType", "MeterAccuracyTest"}, {"pulses", 7}, {"testIndex", 2}});
        QCOMPARE(setup.getTestType(), MeterAccuracyTest);
        // The cast reaches the accessor through a const object. It may only be used for reading
        // here, since writing to an object declared const is undefined behaviour.
        QCOMPARE(const_cast<GenTestSetup&>(setup).pulses(), 7);
        QCOMPARE(setup.setup().testIndex, 2);
        // The type is written back as the text that was read, "MeterAccuracyTest", and not as the
        // object name meterAccuracyTestSetup.
        QCOMPARE(setup.toJson().value("testType"), QJsonValue("MeterAccuracyTest"));
        QCOMPARE(setup.toJson(), setup.setup().toJson());
    }

    void kindFromRow_data()
    {
        QTest::addColumn<bool>("setup");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("held");
        // The drive column is listed first but kind 0 is expected, so the order in which columns
        // are inserted does not decide between several keys.
        QTest::newRow("two key columns") << false << QStringList{"meterDriveResultKey", "ctAdmittanceTestResultKey"}
                                         << "0 ctAdmittanceTestResult";
        // The presence of the key column selects the kind, not its content: the test fills every
        // column with a null string, and the demand result is still found.
        QTest::newRow("empty key column") << false << QStringList{"meterDemandTestResultKey"}
                                          << "4 meterDemandTestResult";
        QTest::newRow("no key column") << false << QStringList{"resultIndex"} << "5 meterDriveResult";
        QTest::newRow("setup key column") << true << QStringList{"meterEnergyDeliveryTestSetupKey"}
                                          << "6 meterEnergyDeliveryTestSetup";
        QTest::newRow("result key for setup") << true << QStringList{"meterAccuracyTestResultKey"}
                                              << "5 meterDriveSetup";
    }
    void kindFromRow()
    {
        QFETCH(bool, setup);
        QFETCH(QStringList, columns);
        QFETCH(QString, held);
        KeyValues row;
        for (const QString& column : columns)
            row.insert(column, QString());
        LogCapture log;
        QCOMPARE(setup ? describe(GenTestSetup(row)) : describe(GenTestResult(row)), held);
        // The flag can be derived from the kind only because kind 5 appears in this table solely
        // as the fallback. A row with a real drive key column would hold kind 5 without a warning
        // and need a column of its own.
        const bool warns = held.startsWith(QLatin1String("5 "));
        const QStringList expected{
            unknown(setup ? "GenTestSetup::GenTestSetup(const KeyValues&)" : "GenTestResult::GenTestResult(const KeyValues&)")};
        QCOMPARE(log.messages(), warns ? expected : QStringList());
    }

    void kindFromTestTypeAndNames()
    {
        // The list is indexed by TestType, so its order must follow the enum values 0 to 8. A new
        // kind needs an entry at its own position.
        const QStringList results{"ctAdmittanceTestResult",  "ctBurdenAndRatioTestResult", "ctDemagnetizationTestResult",
                                  "meterAccuracyTestResult", "meterDemandTestResult",      "meterDriveResult",
                                  "meterEnergyDeliveryTestResult", "meterTimedRegisterTestResult",
                                  "meterTimeRunTestResult"};
        QCOMPARE(GenTestResult::getAllTestTypes().size(), 9);
        for (TestType type : GenTestResult::getAllTestTypes()) {
            const GenTestResult result(type);
            QCOMPARE(result.getJsonObjectName(), results.at(type));
            // The static lookups by kind and the names given by a built object are separate ways
            // to the same text, and they must not drift apart.
            QCOMPARE(GenTestResult::getTableName(type), result.getTableName());
            QCOMPARE(GenTestResult::getPrimaryKeyName(type), result.getPrimaryKeyName());
            const GenTestSetup setup(type);
            QCOMPARE(GenTestSetup::getTableName(type), setup.getTableName());
            QCOMPARE(GenTestSetup::getPrimaryKeyName(type), setup.getPrimaryKeyName());
            // A result made from the wrapper's setup is of the same kind.
            QCOMPARE(GenTestResult(setup).getJsonObjectName(), results.at(type));
        }
        // This table name has no plural ending, unlike MeterDriveSetups, so table names cannot be
        // formed by one common rule.
        QCOMPARE(GenTestSetup::getTableName(MeterEnergyDeliveryTest), QStringLiteral("MeterEnergyDeliveryTestSetup"));
        // The outer parentheses keep the commas of the braced list from being taken as further
        // macro arguments. The order matters too, as QVector compares element by element.
        QCOMPARE(GenTestResult::getMeterTestTypes(),
                 (QVector<TestType>{MeterAccuracyTest, MeterDemandTest, MeterDrive, MeterEnergyDeliveryTest,
                                    MeterTimedRegisterTest, MeterTimeRunTest}));
        QCOMPARE(GenTestSetup::getCtTestTypes(),
                 (QVector<TestType>{CtAdmittanceTest, CtBurdenAndRatioTest, CtDemagnetizationTest}));

        // Valid kinds run from 0 to 8, so 9 is the first value above the range and -1 the first
        // below it. The static lookups and the constructors must both fall back to the drive.
        LogCapture log;
        QCOMPARE(GenTestResult::getTableName(TestType(9)), QStringLiteral("MeterDriveResults"));
        QCOMPARE(GenTestResult::getPrimaryKeyName(TestType(-1)), QStringLiteral("meterDriveResultKey"));
        QCOMPARE(GenTestSetup::getTableName(TestType(9)), QStringLiteral("MeterDriveSetups"));
        QCOMPARE(GenTestSetup::getPrimaryKeyName(TestType(12)), QStringLiteral("meterDriveSetupKey"));
        QCOMPARE(describe(GenTestResult(TestType(-1))), QStringLiteral("5 meterDriveResult"));
        QCOMPARE(describe(GenTestSetup(TestType(9))), QStringLiteral("5 meterDriveSetup"));
        // One warning per call, in the order of the calls above; moving a call means moving its
        // entry.
        QCOMPARE(log.messages(),
                 (QStringList{unknown("static const QString& GenTestResult::getTableName(TestType)"),
                              unknown("static const QString& GenTestResult::getPrimaryKeyName(TestType)"),
                              unknown("static const QString& GenTestSetup::getTableName(TestType)"),
                              unknown("static const QString& GenTestSetup::getPrimaryKeyName(TestType)"),
                              unknown("GenTestResult::GenTestResult(TestType)"),
                              unknown("GenTestSetup::GenTestSetup(TestType)")}));
    }

    void resultFromSetupTakesItsValues()
    {
        // The setup's testIndex 4 becomes the result's resultIndex and its iterations 3 becomes
        // iteration. The key 99 belongs to the setup's own row and must not carry over, so the
        // result's key stays 0.
        GenTestSetup setup(CtDemagnetizationTest);
        setup.testIndex() = 4;
        setup.iterations() = 3;
        setup.primaryKey() = 99;
        setup.maxBurden() = 7.5;
        const GenTestResult result(setup);
        QCOMPARE(result.getTestType(), CtDemagnetizationTest);
        QCOMPARE(result.result().resultIndex, 4);
        QCOMPARE(result.result().iteration, 3);
        QCOMPARE(result.result().primaryKey, 0);
    }

    void accessorsFallBackToTheWrappersSlots()
    {
        GenTestResult drive;
        const QJsonObject before = drive.toJson();
        // A value the held class has no field for lands in a slot of the wrapper, and accessors of
        // the same value type share that slot. Writing 5.0 as millisiemens therefore reads back as
        // maxBurden and maxCurrent, while the JSON stays as it was.
        drive.millisiemens() = 5.0;
        QCOMPARE(drive.maxBurden(), 5.0);
        QCOMPARE(drive.maxCurrent(), 5.0);
        QCOMPARE(drive.toJson(), before);
        // The held object does have seconds, so the write reaches the JSON and leaves the shared
        // slot at 5.0.
        drive.seconds() = 2.0;
        QCOMPARE(drive.toJson().value("seconds"), QJsonValue(2.0));
        QCOMPARE(drive.millisiemens(), 5.0);
        // The integer keys share a slot in the same way, apart from the one for double values.
        drive.ctKey() = 8;
        QCOMPARE(drive.siteTestSequenceResultKey(), 8);
        // This key is a real field, and it is written to JSON as the text "3", not as a number.
        drive.waveformTargetKey() = 3;
        QCOMPARE(drive.toJson().value("waveformTargetKey"), QJsonValue("3"));

        GenTestResult timeRun(MeterTimeRunTest);
        timeRun.pulses() = 12;
        timeRun.seconds() = 30.0;
        // The downcast is valid only because the wrapper was built as MeterTimeRunTest. It shows
        // that the accessors write into the held object itself.
        const auto& held = static_cast<const MeterTimeRunTestResult&>(timeRun.result());
        QCOMPARE(held.pulses, 12);
        QCOMPARE(held.seconds, 30.0);
        // The same accessor can reach a field for one kind and a slot for another: seconds is a
        // field of a time run but not of an accuracy result, so here it never appears in the JSON.
        GenTestResult accuracy(MeterAccuracyTest);
        accuracy.seconds() = 4.0;
        QCOMPARE(accuracy.toJson().contains("seconds"), false);
        accuracy.pulses() = 6;
        QCOMPARE(accuracy.toJson().value("pulses"), QJsonValue(6));

        GenTestResult ct(CtAdmittanceTest);
        ct.weight() = 9.0;
        QCOMPARE(ct.error(), 9.0);
        QCOMPARE(ct.toJson().contains("weight"), false);
        // The accessor hands out a reference to a list that lasts, so the appended value is still
        // there on the next call.
        ct.measuredCurrent().append(1.0);
        QCOMPARE(ct.measuredCurrent().size(), 1);

        GenTestSetup setup(CtAdmittanceTest);
        setup.weight() = 3.0;
        QCOMPARE(setup.maxBurden(), 3.0);
        GenTestSetup demag(CtDemagnetizationTest);
        demag.maxBurden() = 2.0;
        QCOMPARE(demag.toJson().value("maxBurden"), QJsonValue(2.0));

        // Drives and CT tests do not count as measuring meter tests; a time run does.
        QVERIFY(!GenTestResult(MeterDrive).isMeasuringMeterTest());
        QVERIFY(!GenTestResult(CtBurdenAndRatioTest).isMeasuringMeterTest());
        QVERIFY(GenTestResult(MeterTimeRunTest).isMeasuringMeterTest());
    }

    void copiesAreIndependent()
    {
        GenTestResult original(MeterDemandTest);
        original.intervalSeconds() = 600.0;
        // A demand result has no such field, so 1.0 goes to the wrapper's slot. The copy below
        // reads 0.0, because copying duplicates the held object but starts with fresh slots.
        original.millisiemens() = 1.0;
        GenTestResult copy(original);
        QCOMPARE(copy.getTestType(), MeterDemandTest);
        QCOMPARE(copy.intervalSeconds(), 600.0);
        QCOMPARE(copy.millisiemens(), 0.0);
        // The copy owns its own object; were it shared, the original's 600.0 would change as well.
        copy.intervalSeconds() = 300.0;
        QCOMPARE(original.intervalSeconds(), 600.0);

        // Assignment replaces the held object and leaves the target's slots alone: the kind
        // becomes MeterDemandTest, yet maxCurrent keeps its earlier 4.0 and does not take the
        // original's 1.0.
        GenTestResult assigned(CtBurdenAndRatioTest);
        assigned.maxCurrent() = 4.0;
        assigned = original;
        QCOMPARE(assigned.getTestType(), MeterDemandTest);
        QCOMPARE(assigned.maxCurrent(), 4.0);
        assigned.intervalSeconds() = 1.0;
        QCOMPARE(original.intervalSeconds(), 600.0);

        // Through this reference both assignments have the same object on each side. Code that
        // released the held object before taking the new one would lose the 1.0.
        GenTestResult& self = assigned;
        assigned = self;
        QCOMPARE(assigned.intervalSeconds(), 1.0);
        assigned = std::move(self);
        QCOMPARE(assigned.intervalSeconds(), 1.0);

        GenTestSetup setup(MeterDemandTest);
        setup.synToClock() = true;
        GenTestSetup setupCopy = setup;
        setupCopy.synToClock() = false;
        QCOMPARE(setup.synToClock(), true);
    }

    void movesHandTheHeldObjectOver()
    {
        GenTestResult target;
        {
            // The source is destroyed at the end of the block, before the checks, so the target
            // must really own what it took over.
            GenTestResult source(CtBurdenAndRatioTest);
            source.maxBurden() = 2.5;
            source.burdenAndRatioMeasurements().append(CtBurdenAndRatioTestMeasurement());
            target = std::move(source);
        }
        QCOMPARE(target.getTestType(), CtBurdenAndRatioTest);
        QCOMPARE(target.maxBurden(), 2.5);
        QCOMPARE(target.burdenAndRatioMeasurements().size(), 1);
        GenTestResult moved(std::move(target));
        QCOMPARE(moved.maxBurden(), 2.5);

        // A moved-from wrapper copied or made into a result gives the
        // fallback kind, not a crash; it can be assigned to again.
        {
            LogCapture log;
            // Reading target after the move is deliberate: a moved-from wrapper holds no object,
            // reports so, and writes an empty JSON object.
            QVERIFY(!target.holdsObject());
            QCOMPARE(target.toJson(), QJsonObject());
            const GenTestResult copy(target);
            QCOMPARE(describe(copy), QStringLiteral("5 meterDriveResult"));
            GenTestSetup emptied(MeterDemandTest);
            // Taking over the setup empties the source, which the next two lines use to build a
            // result and a setup.
            const GenTestSetup taker(std::move(emptied));
            QCOMPARE(describe(GenTestResult(emptied)), QStringLiteral("5 meterDriveResult"));
            QCOMPARE(describe(GenTestSetup(emptied)), QStringLiteral("5 meterDriveSetup"));
            // Only the three constructions from an emptied wrapper warn. Asking holdsObject() or
            // calling toJson() on one logs nothing.
            QCOMPARE(log.messages(), (QStringList{unknown("GenTestResult::GenTestResult(const GenTestResult&)"),
                                                  unknown("GenTestResult::GenTestResult(const GenTestSetup&)"),
                                                  unknown("GenTestSetup::GenTestSetup(const GenTestSetup&)")}));
        }
        // Assigning makes the emptied wrapper usable again, and pulses shows the -1 that a new
        // accuracy result starts with.
        target = GenTestResult(MeterAccuracyTest);
        QCOMPARE(target.pulses(), -1);
        GenTestSetup setupSource(MeterDemandTest);
        GenTestSetup setupTarget(std::move(setupSource));
        QCOMPARE(setupTarget.intervalSeconds(), 900.0);
        // Copy assignment must cope with an empty target as well, here the setup that was moved
        // from two lines earlier.
        setupSource = setupTarget;
        QCOMPARE(setupSource.getTestType(), MeterDemandTest);
    }

    // Setups built in the tool write their class's JSON object name as
    // their test type, and come back as the same classes.
    void sequenceReadsBackWhole()
    {
        Sequence sequence;
        sequence.primaryKey = 5;
        sequence.sequenceName = QStringLiteral("Acceptance");
        sequence.tolerance = 0.7;
        GenTestSetup accuracy(MeterAccuracyTest);
        accuracy.pulses() = 12;
        accuracy.waveformSetup().VA = 120.0;
        GenTestSetup burden(CtBurdenAndRatioTest);
        burden.includeRatios() = true;
        GenTestSetup drive(MeterDrive);
        drive.seconds() = 9.0;
        sequence.setups = {accuracy, burden, drive, GenTestSetup(MeterDemandTest)};

        // An empty log proves that each type name written by toJson() is understood by the reading
        // constructor; otherwise the setups would come back as drives with warnings.
        LogCapture log;
        const QJsonObject written = sequence.toJson();
        const Sequence back(written);
        QCOMPARE(log.messages(), QStringList());
        QCOMPARE(back.setups.size(), 4);
        QCOMPARE(back.setups.at(0).getTestType(), MeterAccuracyTest);
        QCOMPARE(back.setups.at(1).getTestType(), CtBurdenAndRatioTest);
        QCOMPARE(back.setups.at(2).getTestType(), MeterDrive);
        QCOMPARE(back.setups.at(3).getTestType(), MeterDemandTest);
        QCOMPARE(back.toJson(), written);
        QCOMPARE(back.sequenceName, QStringLiteral("Acceptance"));

        // The row form carries only the sequence's own four columns, so the setups are absent
        // after reading it back and have to be loaded separately.
        const Sequence fromRow(sequence.toKeyValue());
        QVERIFY(fromRow.setups.isEmpty());
        QCOMPARE(fromRow.tolerance, 0.7);
        QCOMPARE(sequence.toKeyValue().keys(),
                 (QStringList{"sequenceKey", "sequenceName", "service", "tolerance"}));
    }

    void sequenceSetupsEdgeCases()
    {
        // A value of the wrong JSON type is treated as absent: an object in place of the array
        // gives no setups, and the text "0.7" is not converted, which leaves the default tolerance
        // 0.5. An empty list is still written as [].
        QVERIFY(Sequence(parse(R"({"setups": {}})")).setups.isEmpty());
        QCOMPARE(Sequence(QJsonObject()).toJson().value("setups"), QJsonValue(QJsonArray()));
        QCOMPARE(Sequence(parse(R"({"tolerance": "0.7"})")).tolerance, 0.5);
        LogCapture log;
        // No element is dropped. The number 5 and the object without a type both become drives
        // with a warning, while the third element names MeterDrive itself and is silent, so three
        // drives give only two warnings.
        const Sequence odd(parse(R"({"setups": [5, {"testIndex": 3},
                                   {"testType": "MeterDrive", "testIndex": 9},
                                   {"testType": "CtAdmittanceTest", "testIndex": 1}]})"));
        QCOMPARE(odd.setups.size(), 4);
        QCOMPARE(odd.setups.at(0).getTestType(), MeterDrive);
        QCOMPARE(odd.setups.at(1).getTestType(), MeterDrive);
        QCOMPARE(odd.setups.at(3).getTestType(), CtAdmittanceTest);
        QCOMPARE(log.count(unknown("GenTestSetup::GenTestSetup(const QJsonObject&)")), 2);
    }

    void sequenceResultsReadBackWhole()
    {
        MeterTestSequenceResult meter;
        meter.primaryKey = 11;
        meter.meterKey = 42;
        meter.userName = QStringLiteral("op");
        meter.startTime = QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 89));
        GenTestResult accuracy(MeterAccuracyTest);
        accuracy.error() = -0.3;
        accuracy.verifying() = true;
        accuracy.metrologyResult().frequency = 60.0;
        GenTestResult demand(MeterDemandTest);
        demand.intervalMeasured() = 1.25;
        meter.results = {accuracy, GenTestResult(MeterDrive), demand, GenTestResult(MeterTimeRunTest)};

        SiteTestSequenceResult site;
        site.primaryKey = 3;
        site.siteKey = 8;
        // The meter record is stored by value, so it must be filled in before this line; later
        // changes to meter would not reach site.
        site.meterTestResults = meter;
        GenTestResult burden(CtBurdenAndRatioTest);
        burden.burdenAndRatioMeasurements().append(CtBurdenAndRatioTestMeasurement());
        // The index is valid only because a measurement was appended on the line before.
        burden.burdenAndRatioMeasurements()[0].ratio = 1.001;
        GenTestResult demag(CtDemagnetizationTest);
        demag.measuredCurrent() = {1.0, 2.0};
        site.ctResults = {burden, demag, GenTestResult(CtAdmittanceTest)};

        LogCapture log;
        const QJsonObject written = site.toJson();
        const SiteTestSequenceResult back(written);
        QCOMPARE(log.messages(), QStringList());
        // Writing the copy again and comparing it with the first text covers all written fields at
        // once. The checks after it make sure that the kinds and nested records were rebuilt.
        QCOMPARE(back.toJson(), written);
        QCOMPARE(back.meterTestResults.primaryKey, 11);
        const QVector<GenTestResult>& results = back.meterTestResults.results;
        QCOMPARE(results.size(), 4);
        QCOMPARE(results.at(0).getTestType(), MeterAccuracyTest);
        QCOMPARE(results.at(0).result().verifying, true);
        QCOMPARE(results.at(1).getTestType(), MeterDrive);
        QCOMPARE(results.at(2).getTestType(), MeterDemandTest);
        QCOMPARE(results.at(3).getTestType(), MeterTimeRunTest);
        QCOMPARE(back.ctResults.size(), 3);
        QCOMPARE(back.ctResults.at(0).getTestType(), CtBurdenAndRatioTest);
        QCOMPARE(back.ctResults.at(1).getTestType(), CtDemagnetizationTest);

        // As with Sequence, the row leaves out the nested records, so both lists are empty when
        // read from it.
        const SiteTestSequenceResult fromRow(site.toKeyValue());
        QVERIFY(fromRow.ctResults.isEmpty());
        QVERIFY(fromRow.meterTestResults.results.isEmpty());
        // An array where the meter record should be is read as an empty record, with key 0.
        QCOMPARE(SiteTestSequenceResult(parse(R"({"meterTestResults": [1]})")).meterTestResults.primaryKey, 0);

        // An element that is not an object is read as an empty object.
        const MeterTestSequenceResult odd(parse(R"({"results": [3, "x"]})"));
        QCOMPARE(odd.results.size(), 2);
        // The capture has been running since before the first read, which logged nothing, so both
        // warnings come from the 3 and the "x".
        QCOMPARE(log.count(unknown("GenTestResult::GenTestResult(const QJsonObject&)")), 2);
    }

    void calculateAverages_data()
    {
        QTest::addColumn<QString>("results");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<double>("averageError");
        QTest::addColumn<double>("averageRegistration");
        QTest::addColumn<bool>("passed");
        // Drives and CT results take no part in the average. With nothing left to average the
        // error is 0 and the registration 100, which passes at tolerance 0.5 but fails at -1, as
        // even 0 lies above that.
        QTest::newRow("drive and CT only") << "MeterDrive CtAdmittanceTest CtDemagnetizationTest" << 0.5 << 0.0
                                           << 100.0 << true;
        QTest::newRow("drive and CT only, negative tolerance") << "MeterDrive CtAdmittanceTest" << -1.0 << 0.0
                                                               << 100.0 << false;
        // Registration is 100 plus the error, so -0.3 gives 99.7. The size of the error counts
        // against the tolerance, not its sign: 0.3 passes at 0.5 and fails at 0.2 in the next row.
        QTest::newRow("one accuracy result") << "MeterAccuracyTest,1,2.0,-0.3" << 0.5 << -0.3 << 99.7 << true;
        QTest::newRow("one accuracy result, tight") << "MeterAccuracyTest,1,2.0,-0.3" << 0.2 << -0.3 << 99.7
                                                    << false;
        // The weights add up to 0, and the expected error is 0 rather than the outcome of dividing
        // by zero.
        QTest::newRow("weight 0") << "MeterAccuracyTest,1,0.0,-0.3" << 0.5 << 0.0 << 100.0 << true;
        // Three iterations of one test: mean error 0.3 times the last
        // weight 4, over the first weight 2.
        QTest::newRow("three iterations")
            << "MeterAccuracyTest,1,2,0.1 MeterAccuracyTest,1,2,0.2 MeterAccuracyTest,1,4,0.6" << 1.0 << 0.6 << 100.6
            << true;
        // Two tests of one kind are two runs; a drive between breaks nothing.
        QTest::newRow("two tests and a drive")
            << "MeterAccuracyTest,1,2,0.1 MeterAccuracyTest,1,2,0.5 MeterDrive MeterAccuracyTest,2,1,-0.3" << 0.5
            << 0.1 << 100.1 << true;
        // Both items have result index 1 but differ in kind, so they count as separate tests: (1 *
        // 1.0 + 3 * 2.0) / 4 = 1.75.
        QTest::newRow("kinds differ") << "MeterDemandTest,1,1,1.0 MeterTimeRunTest,1,3,2.0" << 2.0 << 1.75 << 101.75
                                      << true;
    }
    void calculateAverages()
    {
        QFETCH(QString, results);
        QFETCH(double, tolerance);
        QFETCH(double, averageError);
        QFETCH(double, averageRegistration);
        QFETCH(bool, passed);
        MeterTestSequenceResult sequence;
        sequence.tolerance = tolerance;
        for (const QString& item : results.split(QLatin1Char(' ')))
            sequence.results.append(resultOf(item));
        sequence.calculateAverages();
        // A fixed margin is used because sums of values such as 0.1 are not exact in binary, and
        // the relative comparison of QCOMPARE does not suit an expected value of 0.
        QVERIFY2(qAbs(sequence.averageError - averageError) < 1e-12, qPrintable(QString::number(sequence.averageError)));
        QVERIFY(qAbs(sequence.averageRegistration - averageRegistration) < 1e-12);
        QCOMPARE(sequence.passed, passed);
    }

    void calculateAveragesOnEmptyListChangesNothing()
    {
        // Averages already stored must survive when there are no results: a fresh calculation over
        // nothing would put 0 in place of 2.5. The registration is not in the input, so 100 is its
        // default.
        MeterTestSequenceResult sequence(parse(R"({"averageError": 2.5, "passed": false})"));
        sequence.calculateAverages();
        QCOMPARE(sequence.averageError, 2.5);
        QCOMPARE(sequence.averageRegistration, 100.0);
        QCOMPARE(sequence.passed, false);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included below
// it; without that include the program would not link.
KELM_TEST_GUILESS_MAIN(TestRemoteWrappers)
#include "tst_remotewrappers.moc"
