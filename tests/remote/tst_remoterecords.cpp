/*
 * Checks the record classes in their two stored forms, a JSON object and a row of column texts.
 * One table, classTable, lists names, JSON members and columns per class and feeds two tests that
 * create records through remoteRecordKinds; the remaining tests use chosen classes for field
 * rules, equality, dates, nested records, lists and results made from setups. The forms treat a
 * missing plain field differently: JSON leaves the class default in place, while a row gives zero,
 * false or empty text. Nested records and lists travel in JSON alone.
 */
#include "RemoteRecordKinds.h"

#include "remote/records/I_TestResult.h"
#include "remote/records/I_TestSetup.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

using namespace kelmremote;

namespace {

// Text that is not a JSON object gives an empty object, so a mistyped literal makes a record of
// defaults and not an error.
QJsonObject parse(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// A row from a JSON object of texts.
KeyValues rowOf(const QString& text)
{
    KeyValues row;
    // In Qt, toString gives empty text for a value that is not a string. A number must therefore
    // be quoted in the input to reach the row.
    const QJsonObject json = parse(text);
    for (auto it = json.begin(); it != json.end(); ++it)
        row.insert(it.key(), it.value().toString());
    return row;
}

// Works on its own copy, so it takes temporaries as well. Both sides of a comparison are sorted
// because the table lists names in reading order, which need not be the order in which keys()
// returns them.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Empty parts are skipped, so a doubled or trailing space in the joined lists does not produce an
// empty name that would match no member.
QStringList words(const QString& text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A record that is neither a setup nor a result has no JSON object name and gets the empty text,
// which is what classTable holds for those classes. The empty text is static because the function
// returns a reference.
const QString& jsonNameOf(const I_DbRecord& record)
{
    static const QString none;
    if (auto* setup = dynamic_cast<const I_TestSetup*>(&record))
        return setup->getJsonName();
    if (auto* result = dynamic_cast<const I_TestResult*>(&record))
        return result->getJsonName();
    return none;
}

// Every value of a written JSON object changed to something that is not a
// default, nested objects included. Arrays stay as they are and the test
// type text is left alone (results never read it).
QJsonObject changed(const QJsonObject& json)
{
    // The work is done on a copy. The loop replaces values but adds or removes no keys, so the
    // iterator stays valid.
    QJsonObject out = json;
    for (auto it = out.begin(); it != out.end(); ++it) {
        if (it.key() == QLatin1String("testType"))
            continue;
        // The order of the tests matters. Keys are written as text but must hold a whole number,
        // so "-123" is used, and contains() also catches names such as ctKey1. Times need text in
        // the exact date pattern. The 7 is whole and small, so it survives in integer, double and
        // single-byte fields alike. Other text gets both kinds of quotes to show that neither form
        // damages them.
        const QJsonValue v = it.value();
        if (v.isObject())
            it.value() = changed(v.toObject());
        else if (v.isBool())
            it.value() = !v.toBool();
        else if (v.isDouble())
            it.value() = 7;
        else if (v.isString() && it.key().contains(QLatin1String("Key")))
            it.value() = QStringLiteral("-123");
        else if (v.isString() && it.key().endsWith(QLatin1String("Time")))
            it.value() = QStringLiteral("2021-03-04 05:06:07.089");
        else if (v.isString())
            it.value() = QStringLiteral("it's \"quoted\"");
    }
    return out;
}

// A nested default record holds the time it was made: leave times out.
QJsonValue withoutTimes(const QJsonValue& value)
{
    if (!value.isObject())
        return value;
    // Nested objects are handled by recursion. keys() returns a separate list, so removing entries
    // from the object inside the loop does not disturb it. Arrays come back as they are, times
    // included.
    QJsonObject json = value.toObject();
    for (const QString& key : json.keys()) {
        if (key.endsWith(QLatin1String("Time")))
            json.remove(key);
        else
            json.insert(key, withoutTimes(json.value(key)));
    }
    return json;
}

// These fragments are lists of names separated by spaces, which classTable joins into the expected
// members and columns. Several classes share each base, so a changed name here alters the
// expectation for all classes that use it.
const char* setupBase = "testType sequenceKey testIndex iterations";
const char* meterSetupRow = "waveformSetupKey TAG weight tolerance mType";
const char* resultBaseRow = "resultIndex iteration passed";
const char* meterResultRow = "meterTestSequenceResultKey waveformTargetKey TAG weight tolerance mType "
                             "metrologyResultKey meterMeasured error registration";
const char* ctResult = "siteTestSequenceResultKey ctKey phase";
const char* channelFields = "service VA VA_file VB VB_phase VB_file VC VC_phase VC_file IA IA_phase "
                               "IA_file IB IB_phase IB_file IC IC_phase IC_file frequency lineLock";

// Each part may be a literal or a QString, because the parameter type converts both. One space
// goes between the parts.
QString join(std::initializer_list<QString> parts)
{
    QStringList all;
    for (const QString& part : parts)
        all.append(part);
    return all.join(QLatin1Char(' '));
}

} // namespace

// The slots share no data members. classTable is a plain private method and not a slot, so Qt Test
// does not run it as a test; the two _data slots call it.
class TestRemoteRecords : public QObject
{
    Q_OBJECT

private:
    // class, table name, key name, JSON object name, JSON members and row
    // columns of a default record (besides its key).
    void classTable()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("jsonName");
        QTest::addColumn<QString>("jsonKeys");
        QTest::addColumn<QString>("columns");

        // A setup writes its whole waveformSetup to JSON, but its row holds just waveformSetupKey.
        // That is why the JSON list has one name more than the column list.
        const QString meterSetupJson = join({setupBase, meterSetupRow, "waveformSetup"});
        const QString meterSetupCols = join({setupBase, meterSetupRow});
        // Results write testType and verifying to JSON but have no columns for them, so they are
        // added here and not to the shared base.
        const QString resultJson = join({resultBaseRow, "testType verifying"});
        const QString meterResultJson =
            join({resultJson, meterResultRow, "waveformTarget metrologyResult stabalizingTimeRemaining"});
        const QString meterResultCols = join({resultBaseRow, meterResultRow});
        const QString ctResultJson = join({resultJson, ctResult});
        const QString ctResultCols = join({resultBaseRow, ctResult});
        // Spelled out in full because drive results leave out passed, weight, tolerance and the
        // measured values, which the shared fragments would bring in.
        const QString driveResultJson = "resultIndex iteration testType verifying meterTestSequenceResultKey "
                                        "waveformTargetKey TAG waveformTarget stabalizingTimeRemaining seconds";
        const QString driveResultCols = "resultIndex iteration meterTestSequenceResultKey waveformTargetKey TAG seconds";
        const QString driveSetup = join({setupBase, "waveformSetupKey TAG seconds"});
        QString metrology;
        // Seven quantities for three phases give 21 names, from PP1_V to PP3_VAh. Each ends in a
        // space, which separates the last of them from the names appended below.
        for (const char* q : {"V", "V_phase", "I", "I_phase", "Wh", "VARh", "VAh"})
            for (int pp = 1; pp <= 3; ++pp)
                metrology += QStringLiteral("PP%1_%2 ").arg(pp).arg(QLatin1String(q));
        metrology += "totalWh totalVARh totalVAh totalVAh_ar PF PF_ar metrologyMode VA VB VB_phase VC VC_phase "
                     "IA IA_phase IB IB_phase IC IC_phase frequency";
        const QString seqResult = "siteTestSequenceResultKey meterKey service sequenceName socketSerialNum userName "
                                  "startTime endTime tolerance averageError averageRegistration passed";
        const QString siteCols = "siteID siteName siteDescription siteNotes siteRevision siteUpdatedDateTime "
                                 "siteAddress siteCity siteState siteZipCode siteCountry siteLatitude siteLongitude "
                                 "siteService customerKey meterKey sequenceKey ctKey1 ctKey2 ctKey3 ptKey1 ptKey2 ptKey3";
        const QString ctFields = "ctManufacturer ctModel ctSerialNum ctMode ctPriNoml ctSecNoml ctAccClass "
                                 "ctBurdenClass ctRatingFactor ctMaxTestBurden";
        const QString measurement = "ctBurdenAndRatioTestResultKey priCurrent secCurrent targetBurden measuredBurden "
                                    "deltaPhase ratio RCF percentRatioError accuracyClass accuracyClassANSI";

        // The class name serves both as the row's name and as its first column. The primary key is
        // left out of both lists, since the tests add it themselves.
        auto row = [](const char* cls, const char* table, const char* key, const char* json, const QString& jsonKeys,
                      const QString& columns) {
            QTest::newRow(cls) << cls << table << key << json << jsonKeys << columns;
        };
        row("Customer", "Customers", "customerKey", "", "customerName customerID customerAccountNum",
            "customerName customerID customerAccountNum");
        row("Manufacturer", "Manufacturers", "manufacturerKey", "", "mfgName mfgMakesMeters mfgMakesCTs mfgMakesPTs",
            "mfgName mfgMakesMeters mfgMakesCTs mfgMakesPTs");
        const QString master = "systemKey masterModel masterSerialNum masterSocketSerialNum masterSocketRow "
                               "masterSocketCol slaveSocket1SerialNum slaveSocket1Row slaveSocket1Col "
                               "slaveSocket2SerialNum slaveSocket2Row slaveSocket2Col";
        row("Master", "Masters", "masterKey", "", master, master);
        // The masters list is a JSON member without a column, so a system read back from a row has
        // no masters. Sequence has the same arrangement with setups.
        row("System", "Systems", "systemKey", "", "sysProduct sysSerialNum sysHardwareRev sysName masters",
            "sysProduct sysSerialNum sysHardwareRev sysName");
        row("Sequence", "Sequences", "sequenceKey", "", "sequenceName service tolerance setups",
            "sequenceName service tolerance");
        row("MeterTestSequenceResult", "MeterTestSequenceResults", "meterTestSequenceResultKey", "",
            join({seqResult, "results"}), seqResult);
        row("SiteTestSequenceResult", "SiteTestSequenceResults", "siteTestSequenceResultKey", "",
            "siteKey sequenceName socketSerialNum userName startTime endTime meterTestResults ctResults",
            "siteKey sequenceName socketSerialNum userName startTime endTime");
        // The same list is passed twice when a class has no JSON-only members, as here and for
        // Meter, Ct and others.
        row("MetrologyResult", "MetrologyResults", "metrologyResultKey", "", metrology, metrology);
        const QString meter = "meterSerialNum meterManufacturer meterModel meterCatalogNum meterUtilitySerialNum "
                              "meterComSerialNum meterForm meterKh meterKt meterPulsesPerRev meterClass meterTA "
                              "meterAccuracyClass meterBase hasDemand hasKYZ isBidirectional vectorialArithmatic";
        row("Meter", "Meters", "meterKey", "", meter, meter);
        // The eight nested records are JSON-only, while the keys that refer to them, such as
        // customerKey and ptKey3, are ordinary columns.
        row("Site", "Sites", "siteKey", "", join({siteCols, "customer meter ct1 ct2 ct3 pt1 pt2 pt3"}), siteCols);
        const QString city = "cityName cityCounty cityState cityZipCode cityLatitude cityLongitude";
        row("USCity", "USCites", "CityKey", "", city, city);
        row("WaveformSetup", "WaveformSetups", "waveformSetupKey", "", join({"waveformSetupName", channelFields}),
            join({"waveformSetupName", channelFields}));
        row("WaveformTarget", "WaveformTargets", "waveformTargetKey", "",
            join({"waveformTargetName", channelFields}), join({"waveformTargetName", channelFields}));
        row("Ct", "Cts", "ctKey", "", ctFields, ctFields);
        const QString ctLibrary = "ctManufacturer ctModel ctMode ctPriNoml ctSecNoml ctAccClass ctBurdenClass "
                                  "ctRatioFactor ctMaxTestBurden";
        row("CtLibrary", "CtLibrary", "ctLibraryKey", "", ctLibrary, ctLibrary);
        const QString pt = "ptManufacturer ptModel ptSerialNum ptMode ptPriNoml ptSecNoml ptAccClass ptBurdenClass";
        row("Pt", "PTs", "ptKey", "", pt, pt);
        const QString ptl = "ptlManufacturer ptlModel ptlMode ptlPriNoml ptlSecNoml ptlAccClass ptlBurdenClass";
        row("PtLibrary", "PtLibrary", "ptLibraryKey", "", ptl, ptl);
        row("CtBurdenAndRatioTestMeasurement", "CtBurdenAndRatioTestMeasurements",
            "ctBurdenAndRatioTestMeasurementKey", "", measurement, measurement);

        row("MeterAccuracyTestSetup", "MeterAccuracyTestSetups", "meterAccuracyTestSetupKey", "meterAccuracyTestSetup",
            join({meterSetupJson, "pulses"}), join({meterSetupCols, "pulses"}));
        row("MeterDemandTestSetup", "MeterDemandTestSetups", "meterDemandTestSetupKey", "meterDemandTestSetup",
            join({meterSetupJson, "intervalSeconds subIntervalSeconds synToClock"}),
            join({meterSetupCols, "intervalSeconds subIntervalSeconds synToClock"}));
        // Drive setups share the setup base but have neither weight, tolerance nor mType in either
        // form, so they use a list of their own.
        row("MeterDriveSetup", "MeterDriveSetups", "meterDriveSetupKey", "meterDriveSetup",
            join({driveSetup, "waveformSetup"}), driveSetup);
        row("MeterEnergyDeliveryTestSetup", "MeterEnergyDeliveryTestSetup", "meterEnergyDeliveryTestSetupKey",
            "meterEnergyDeliveryTestSetup", join({meterSetupJson, "deliver"}), join({meterSetupCols, "deliver"}));
        row("MeterTimedRegisterTestSetup", "MeterTimedRegisterTestSetups", "meterTimedRegisterTestSetupKey",
            "meterTimedRegisterTestSetup", join({meterSetupJson, "seconds"}), join({meterSetupCols, "seconds"}));
        row("MeterTimeRunTestSetup", "MeterTimeRunTestSetups", "meterTimeRunTestSetupKey", "meterTimeRunTestSetup",
            join({meterSetupJson, "seconds"}), join({meterSetupCols, "seconds"}));
        row("MeterAccuracyTestResult", "MeterAccuracyTestResults", "meterAccuracyTestResultKey",
            "meterAccuracyTestResult", join({meterResultJson, "pulses"}), join({meterResultCols, "pulses"}));
        row("MeterDemandTestResult", "MeterDemandTestResults", "meterDemandTestResultKey", "meterDemandTestResult",
            join({meterResultJson, "intervalSeconds subIntervalSeconds intervalMeasured"}),
            join({meterResultCols, "intervalSeconds subIntervalSeconds intervalMeasured"}));
        row("MeterDriveResult", "MeterDriveResults", "meterDriveResultKey", "meterDriveResult", driveResultJson,
            driveResultCols);
        row("MeterEnergyDeliveryTestResult", "MeterEnergyDeliveryTestResults", "meterEnergyDeliveryTestResultKey",
            "meterEnergyDeliveryTestResult", join({meterResultJson, "delivered"}), join({meterResultCols, "delivered"}));
        row("MeterTimedRegisterTestResult", "MeterTimedRegisterTestResults", "meterTimedRegisterTestResultKey",
            "meterTimedRegisterTestResult", join({meterResultJson, "seconds"}), join({meterResultCols, "seconds"}));
        row("MeterTimeRunTestResult", "MeterTimeRunTestResults", "meterTimeRunTestResultKey", "meterTimeRunTestResult",
            join({meterResultJson, "seconds pulses"}), join({meterResultCols, "seconds pulses"}));
        row("CtAdmittanceTestSetup", "CtAdmittanceTestSetups", "ctAdmittanceTestSetupKey", "ctAdmittanceTestSetup",
            setupBase, setupBase);
        row("CtBurdenAndRatioTestSetup", "CtBurdenAndRatioTestSetups", "ctBurdenAndRatioTestSetupKey",
            "ctBurdenAndRatioTestSetup", join({setupBase, "maxBurden includeRatios"}),
            join({setupBase, "maxBurden includeRatios"}));
        // Here maxBurden is a JSON member without a column, unlike in CtBurdenAndRatioTestSetup,
        // where it is in both forms.
        row("CtDemagnetizationTestSetup", "CtDemagnetizationTestSetups", "ctDemagnetizationTestSetupKey",
            "ctDemagnetizationTestSetup", join({setupBase, "maxBurden"}), setupBase);
        row("CtAdmittanceTestResult", "CtAdmittanceTestResults", "ctAdmittanceTestResultKey", "ctAdmittanceTestResult",
            join({ctResultJson, "millisiemens"}), join({ctResultCols, "millisiemens"}));
        // The burden and ratio flags have columns, but the measurement list is JSON-only.
        row("CtBurdenAndRatioTestResult", "CtBurdenAndRatioTestResults", "ctBurdenAndRatioTestResultKey",
            "ctBurdenAndRatioTestResult", join({ctResultJson, "maxBurden includeRatios burdenAndRatioMeasurements"}),
            join({ctResultCols, "maxBurden includeRatios"}));
        row("CtDemagnetizationTestResult", "CtDemagnetizationTestResults", "ctDemagnetizationTestResultKey",
            "ctDemagnetizationTestResult",
            join({ctResultJson, "maxCurrent minCurrent maxMinCurrentRatio maxTargetBurden maxMeasuredBurden "
                                "measuredCurrent"}),
            join({ctResultCols, "maxCurrent minCurrent maxMinCurrentRatio maxTargetBurden maxMeasuredBurden"}));
    }

private slots:
    void everyClassHasItsNamesAndMembers_data() { classTable(); }
    void everyClassHasItsNamesAndMembers()
    {
        QFETCH(QString, className);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, jsonName);
        QFETCH(QString, jsonKeys);
        QFETCH(QString, columns);
        // Checked first because value() would hand back a default-made kind for an unknown name,
        // and the failure would then appear at make() without naming the class.
        QVERIFY2(remoteRecordKinds().contains(className), qPrintable(className));
        const auto record = remoteRecordKinds().value(className).make();
        // Each name can be had from a getter and from a public member, and the two must agree.
        QCOMPARE(record->getTableName(), table);
        QCOMPARE(record->getPrimaryKeyName(), key);
        QCOMPARE(record->tableName, table);
        QCOMPARE(record->primaryKeyName, key);
        QCOMPARE(jsonNameOf(*record), jsonName);
        // Comparing the complete sorted lists catches a member too many as well as one that is
        // missing.
        QCOMPARE(sorted(record->toJson().keys()), sorted(words(key + ' ' + jsonKeys)));
        QCOMPARE(sorted(record->toKeyValue().keys()), sorted(words(key + ' ' + columns)));
        // For classes without a JSON object name the base forms hold the key alone, written as the
        // text "0" in both. Setups and results are left out of this check.
        if (jsonName.isEmpty()) {
            QCOMPARE(record->baseToJson(), QJsonObject({{key, "0"}}));
            QCOMPARE(record->baseToKeyValue(), KeyValues({{key, "0"}}));
        }
    }

    void kindTableCoversEveryClass()
    {
        // classTable has 36 rows with different class names, and each must be found among the
        // kinds. With the same number here, no kind is left without a row. A new class needs a
        // kind, a row and a higher number.
        QCOMPARE(remoteRecordKinds().size(), 36);
    }

    // JSON keeps every member the class writes; a row drops exactly the
    // members that have no column, which come back at their defaults.
    void everyClassRoundTripsThroughBothForms_data() { classTable(); }
    void everyClassRoundTripsThroughBothForms()
    {
        QFETCH(QString, className);
        QFETCH(QString, columns);
        QFETCH(QString, key);
        const RemoteRecordKind kind = remoteRecordKinds().value(className);
        const QJsonObject defaults = kind.make()->toJson();
        const QJsonObject written = changed(defaults);
        // Guards the test itself: if nothing had changed, comparing written values with read ones
        // would prove nothing.
        QVERIFY(written != defaults);

        const auto fromJson = kind.fromJson(written);
        // Set on purpose to show that neither form carries the flag. The records read from the
        // JSON and from the row below must both come back with dirty false.
        fromJson->dirty = true;
        const QJsonObject again = fromJson->toJson();
        // Comparing member by member first lets a failure name the member. The comparison of the
        // whole objects afterwards also catches members that were added.
        for (const QString& member : written.keys())
            QVERIFY2(again.value(member) == written.value(member), qPrintable(member));
        QCOMPARE(again, written);
        QCOMPARE(kind.fromJson(again)->dirty, false);

        const auto fromRow = kind.fromRow(fromJson->toKeyValue());
        QCOMPARE(fromRow->dirty, false);
        const QJsonObject viaRow = fromRow->toJson();
        const QStringList rowColumns = words(key + ' ' + columns);
        QStringList dropped;
        for (const QString& member : written.keys()) {
            // testType is accepted here even without a column: changed() left it alone, so a
            // result that sets its own text matches what was written.
            if (rowColumns.contains(member) || member == QLatin1String("testType"))
                QVERIFY2(viaRow.value(member) == written.value(member), qPrintable(member));
            else {
                // The defaults come from a record made earlier than this one, so the times inside
                // nested default records can differ by a moment and are taken out on both sides.
                QVERIFY2(withoutTimes(viaRow.value(member)) == withoutTimes(defaults.value(member)),
                         qPrintable(member));
                dropped.append(member);
            }
        }
        // Everything a row leaves out is a JSON-only member of the table.
        for (const QString& member : dropped)
            QVERIFY(!fromRow->toKeyValue().contains(member));
    }

    // The field rules of both forms, run against a few classes. The input is
    // a JSON object, or for a row a JSON object of texts; the result is the
    // member of the record's own JSON form ("dirty" is the flag itself).
    void fieldRules_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("fromRow");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("expected");

        // The two helpers differ in the fromRow flag alone. The expected value is itself JSON
        // text, so "42" in quotes stands for a string and 42 for a number, and a result of the
        // wrong type fails.
        auto json = [](const char* name, const char* cls, const char* in, const char* member, const char* out) {
            QTest::newRow(name) << cls << false << in << member << out;
        };
        auto row = [](const char* name, const char* cls, const char* in, const char* member, const char* out) {
            QTest::newRow(name) << cls << true << in << member << out;
        };
        // Keys are read from text that is a whole decimal number. A JSON number, hex, a fraction
        // and letters all give 0.
        json("key from text", "Customer", R"({"customerKey": "42"})", "customerKey", R"("42")");
        json("key from number ignored", "Customer", R"({"customerKey": 42})", "customerKey", R"("0")");
        json("key hex text", "Customer", R"({"customerKey": "0x10"})", "customerKey", R"("0")");
        json("key fraction text", "Customer", R"({"customerKey": "12.5"})", "customerKey", R"("0")");
        json("key letters", "Customer", R"({"customerKey": "abc"})", "customerKey", R"("0")");
        // Both ends of the 64-bit range must survive. A JSON number held as a double could not
        // keep 9223372036854775807 exactly, but text can.
        json("key smallest", "Pt", R"({"ptKey": "-9223372036854775808"})", "ptKey", R"("-9223372036854775808")");
        json("key largest", "Pt", R"({"ptKey": "9223372036854775807"})", "ptKey", R"("9223372036854775807")");
        row("row key smallest", "Pt", R"({"ptKey": "-9223372036854775808"})", "ptKey", R"("-9223372036854775808")");
        row("row key largest", "Pt", R"({"ptKey": "9223372036854775807"})", "ptKey", R"("9223372036854775807")");
        row("row key missing", "Pt", R"({})", "ptKey", R"("0")");
        json("key of another class", "Customer", R"({"meterKey": "5"})", "customerKey", R"("0")");
        json("foreign key text", "Master", R"({"systemKey": "17"})", "systemKey", R"("17")");
        json("foreign key number", "Master", R"({"systemKey": 17})", "systemKey", R"("0")");
        // In JSON just a real true sets the flag. In a row the text is read as a whole number and
        // anything but 0 means true, so "-1" sets it while the word "true" is no number and does
        // not.
        json("dirty bool", "Customer", R"({"dirty": true})", "dirty", "true");
        json("dirty number", "Customer", R"({"dirty": 1})", "dirty", "false");
        json("dirty text", "Customer", R"({"dirty": "true"})", "dirty", "false");
        row("row dirty 1", "Meter", R"({"dirty": "1"})", "dirty", "true");
        row("row dirty -1", "Meter", R"({"dirty": "-1"})", "dirty", "true");
        row("row dirty word", "Meter", R"({"dirty": "true"})", "dirty", "false");
        row("row dirty empty", "Meter", R"({"dirty": ""})", "dirty", "false");
        json("int whole", "Master", R"({"masterSocketRow": 3})", "masterSocketRow", "3");
        // Three outcomes are kept apart for integers in JSON. A number that is not whole or
        // exceeds the int range, such as 3000000000, gives 0; a value of another type keeps the
        // class default, which is 9 for meterForm.
        json("int fraction gives 0", "Meter", R"({"meterForm": 2.5})", "meterForm", "0");
        json("int out of range gives 0", "Meter", R"({"meterForm": 3000000000})", "meterForm", "0");
        json("int from text keeps default", "Meter", R"({"meterForm": "3"})", "meterForm", "9");
        // A row has no notion of keeping the default: the missing column gives 0 although a new
        // Meter has 9.
        row("row int missing gives 0", "Meter", R"({})", "meterForm", "0");
        row("row int fraction gives 0", "Meter", R"({"meterForm": "2.5"})", "meterForm", "0");
        json("bool from number keeps default", "Manufacturer", R"({"mfgMakesCTs": 1})", "mfgMakesCTs", "false");
        json("bool from text keeps default", "Manufacturer", R"({"mfgMakesCTs": "true"})", "mfgMakesCTs", "false");
        // Boolean columns follow the same rule as dirty: "2" is a number other than 0 and gives
        // true, while "true" and "yes" give false.
        row("row bool 2", "Manufacturer", R"({"mfgMakesCTs": "2"})", "mfgMakesCTs", "true");
        row("row bool word", "Manufacturer", R"({"mfgMakesCTs": "true"})", "mfgMakesCTs", "false");
        row("row bool yes", "Manufacturer", R"({"mfgMakesCTs": "yes"})", "mfgMakesCTs", "false");
        json("double from text keeps default", "Meter", R"({"meterKh": "2"})", "meterKh", "1.8");
        json("double number", "Ct", R"({"ctPriNoml": 600})", "ctPriNoml", "600");
        // The decimal separator is a point whatever the locale, so "1,5" is not a number and gives
        // 0.
        row("row double comma", "WaveformSetup", R"({"IB": "1,5"})", "IB", "0");
        row("row double exponent", "Ct", R"({"ctBurdenClass": "1e3"})", "ctBurdenClass", "1000");
        // The same missing field gives 0 from a row and 60 from JSON, as the next row shows.
        row("row double missing gives 0", "WaveformSetup", R"({})", "frequency", "0");
        json("double missing keeps default", "WaveformSetup", R"({})", "frequency", "60");
        json("text from number keeps default", "Customer", R"({"customerName": 5})", "customerName", R"("")");
        // A null counts as not being text and keeps the default "S". A column missing from a row
        // gives empty text instead.
        json("text from null keeps default", "Meter", R"({"meterBase": null})", "meterBase", R"("S")");
        row("row text missing is empty", "Meter", R"({})", "meterBase", R"("")");
        // Member names are matched with their case, so neither misspelled name in the input sets
        // anything.
        json("case differs", "MetrologyResult", R"({"pp1_v": 3, "Frequency": 4})", "PP1_V", "0");
    }
    void fieldRules()
    {
        QFETCH(QString, className);
        QFETCH(bool, fromRow);
        QFETCH(QString, input);
        QFETCH(QString, member);
        QFETCH(QString, expected);
        const RemoteRecordKind kind = remoteRecordKinds().value(className);
        const auto record = fromRow ? kind.fromRow(rowOf(input)) : kind.fromJson(parse(input));
        // The expected text is wrapped in an object because the helper parses objects. For "42" in
        // quotes this gives a JSON string, for 1.8 a JSON number.
        const QJsonValue want = parse(QStringLiteral("{\"v\": %1}").arg(expected)).value("v");
        // The flag is not part of the written JSON, so it is read from the record directly.
        if (member == QLatin1String("dirty"))
            QCOMPARE(record->dirty, want.toBool());
        else
            QCOMPARE(record->toJson().value(member), want);
    }

    void doublesInRowsHaveSixteenDigits()
    {
        Ct ct;
        // The sum is 0.30000000000000004 as a double, which needs 17 significant digits. A row
        // writes 16, so it becomes "0.3".
        ct.ctPriNoml = 0.1 + 0.2;
        ct.ctSecNoml = 1.0 / 3.0;
        ct.ctBurdenClass = 1e20;
        ct.ctRatingFactor = 100.0;
        ct.ctModel = QStringLiteral("O'Neil \"A\"");
        const KeyValues row = ct.toKeyValue();
        QCOMPARE(row.value("ctPriNoml"), QStringLiteral("0.3"));
        QCOMPARE(row.value("ctSecNoml"), QStringLiteral("0.3333333333333333"));
        QCOMPARE(row.value("ctBurdenClass"), QStringLiteral("1e+20"));
        QCOMPARE(row.value("ctRatingFactor"), QStringLiteral("100"));
        QCOMPARE(row.value("ctModel"), QStringLiteral("O'Neil \"A\""));
        // A row is therefore not exact for such values: the record read back holds 0.3, a
        // different double, and compares unequal. The JSON form keeps the full value, which the
        // last check confirms.
        const Ct back(row);
        QCOMPARE(back.ctPriNoml, 0.3);
        QVERIFY(back.ctPriNoml != ct.ctPriNoml);
        QVERIFY(back != ct);
        QVERIFY(Ct(ct.toJson()) == ct);
    }

    void equalityComparesKeyDirtyAndPlainFields()
    {
        Customer a;
        Customer b;
        QVERIFY(a == b);
        // The key and the dirty flag each make two otherwise equal records differ. A record read
        // back from storage can thus be unequal merely because the original was marked dirty.
        b.primaryKey = 1;
        QVERIFY(a != b);
        b = a;
        b.dirty = true;
        QVERIFY(a != b);

        Meter meter;
        // NaN is unequal to itself, so a record holding one does not equal even its own copy.
        meter.meterKh = std::numeric_limits<double>::quiet_NaN();
        const Meter copy = meter;
        QVERIFY(meter != copy);
        QVERIFY(Meter(Meter().toKeyValue()) == Meter());

        Site site;
        Site other = site;
        // Differences inside nested records do not count: another meter model or another ct2 key
        // leaves the two sites equal. Code that looks for changes in those must compare them
        // separately. A plain field such as siteLatitude does count.
        other.meter.meterModel = QStringLiteral("X");
        other.ct2.primaryKey = 1;
        QVERIFY(site == other);
        other.siteLatitude = 1.5;
        QVERIFY(site != other);

        // The waveform records compare their fields only.
        WaveformSetup w1;
        WaveformSetup w2;
        // Unlike the records above, these stay equal with a different key and dirty flag.
        w2.primaryKey = 9;
        w2.dirty = true;
        QVERIFY(w1 == w2);
        // Both get the same NaN, so the field comparison is what makes them unequal now.
        w1.VA = w2.VA = std::numeric_limits<double>::quiet_NaN();
        QVERIFY(w1 != w2);
    }

    void defaultsWhereNothingSetsThem()
    {
        // Coordinates must start at 0.0 on each way of making the record: with no input, with the
        // member missing, and with a member of the wrong type. A real number is taken as given.
        QCOMPARE(USCity().cityLatitude, 0.0);
        QCOMPARE(USCity(QJsonObject{{"cityLatitude", "1"}}).cityLongitude, 0.0);
        QCOMPARE(Site().siteLatitude, 0.0);
        QCOMPARE(Site(QJsonObject{{"siteLongitude", true}}).siteLongitude, 0.0);
        QCOMPARE(USCity(QJsonObject{{"cityLatitude", 40.7}}).cityLatitude, 40.7);
    }

    void dateTimesReadByPattern()
    {
        const QDateTime before = QDateTime::currentDateTime();
        // The braces make this a variable. With parentheses around QJsonObject() it would declare
        // a function.
        const Site fresh{QJsonObject()};
        QVERIFY(fresh.siteUpdatedDateTime >= before);
        // Three cases are told apart from here on: text in the full pattern gives that local time,
        // other text gives an invalid time, and a value that is not text counts as missing and
        // gives the current time.
        const Site exact(QJsonObject{{"siteUpdatedDateTime", "2021-03-04 05:06:07.089"}});
        QCOMPARE(exact.siteUpdatedDateTime,
                 QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 89), Qt::LocalTime));
        QVERIFY(!Site(QJsonObject{{"siteUpdatedDateTime", "2021-03-04"}}).siteUpdatedDateTime.isValid());
        QVERIFY(Site(QJsonObject{{"siteUpdatedDateTime", 5}}).siteUpdatedDateTime >= before);

        // From an empty row the times are invalid instead of current, and an invalid time is
        // written as empty text in both forms.
        const MeterTestSequenceResult empty{KeyValues()};
        QVERIFY(!empty.startTime.isValid());
        QCOMPARE(empty.tolerance, 0.0);
        QCOMPARE(empty.averageRegistration, 0.0);
        QCOMPARE(empty.passed, false);
        QCOMPARE(empty.toKeyValue().value("endTime"), QString());
        QCOMPARE(empty.toJson().value("startTime"), QJsonValue(QString()));
    }

    void nestedRecordsReplacedWholeFromObjectsOnly()
    {
        // The site's meterKey and the key inside the nested meter are separate values. Nothing
        // makes them agree: 9 stays outside and 5 inside.
        const QJsonObject meter{{"meterKey", "5"}, {"meterModel", "M"}};
        const Site site(QJsonObject{{"meterKey", "9"}, {"meter", meter}, {"ct1", "x"},
                                    {"customer", QJsonObject{{"customerName", "C"}}}});
        QCOMPARE(site.meterKey, 9);
        QCOMPARE(site.meter.primaryKey, 5);
        QCOMPARE(site.meter.meterModel, QStringLiteral("M"));
        // The nested object named just a key and a model, so its other fields hold the defaults of
        // a Meter.
        QCOMPARE(site.meter.meterForm, 9);
        QCOMPARE(site.customer.customerName, QStringLiteral("C"));
        // Text in place of an object is ignored, which leaves ct1 as a default record.
        QVERIFY(site.ct1 == Ct());
        // The row carried meterKey but not the meter, so the nested record is a default one and
        // has to be loaded separately.
        const Site fromRow(site.toKeyValue());
        QVERIFY(fromRow.meter == Meter());

        MeterAccuracyTestSetup setup(QJsonObject{
            {"waveformSetupKey", "3"}, {"waveformSetup", QJsonObject{{"waveformSetupKey", "4"}, {"VA", 120}}}});
        QCOMPARE(setup.waveformSetupKey, 3);
        QCOMPARE(setup.waveformSetup.primaryKey, 4);
        QCOMPARE(setup.waveformSetup.VA, 120.0);
        // An array is no object either, so the nested setup keeps its default frequency of 60.
        QCOMPARE(MeterAccuracyTestSetup(QJsonObject{{"waveformSetup", QJsonArray{1}}}).waveformSetup.frequency, 60.0);
    }

    void listsReadWithoutTypeTest_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("count");
        // The list is empty when the member is missing or is not an array. Inside an array no
        // element is skipped: the 7 becomes a default record, so three elements give three masters
        // and positions are kept.
        QTest::newRow("missing") << "{}" << 0;
        QTest::newRow("object") << R"({"masters": {}})" << 0;
        QTest::newRow("number") << R"({"masters": 3})" << 0;
        QTest::newRow("mixed elements") << R"({"masters": [{}, 7, {"masterModel": "X"}]})" << 3;
    }
    void listsReadWithoutTypeTest()
    {
        QFETCH(QString, input);
        QFETCH(int, count);
        const System system(parse(input));
        QCOMPARE(system.masters.size(), count);
        // Just the row with mixed elements has a count of 3, so the positions below refer to that
        // input.
        if (count == 3) {
            QCOMPARE(system.masters.at(0).masterModel, QString());
            QCOMPARE(system.masters.at(1).primaryKey, 0);
            QCOMPARE(system.masters.at(2).masterModel, QStringLiteral("X"));
        }
        QCOMPARE(system.toJson().value("masters").toArray().size(), count);
    }

    void measurementListsTravelInJsonOnly()
    {
        CtBurdenAndRatioTestResult result;
        result.maxBurden = 2.5;
        result.includeRatios = true;
        // The two measurements differ in key, ratio and class text, with ratios 1.5 and 3.0, so a
        // swapped or repeated element would be noticed.
        for (int i = 1; i <= 2; ++i) {
            CtBurdenAndRatioTestMeasurement m;
            m.primaryKey = i;
            m.ratio = i * 1.5;
            m.accuracyClassANSI = QStringLiteral("0.3B%1").arg(i);
            result.burdenAndRatioMeasurements.append(m);
        }
        const CtBurdenAndRatioTestResult back(result.toJson());
        QCOMPARE(back.burdenAndRatioMeasurements.size(), 2);
        QCOMPARE(back.burdenAndRatioMeasurements.at(1).toJson(), result.burdenAndRatioMeasurements.at(1).toJson());
        QCOMPARE(back.burdenAndRatioMeasurements.at(0).ratio, 1.5);
        // Going through a row loses the measurements but keeps the plain fields. Storing the
        // result as a row means storing its measurements separately.
        const CtBurdenAndRatioTestResult fromRow(result.toKeyValue());
        QVERIFY(fromRow.burdenAndRatioMeasurements.isEmpty());
        QCOMPARE(fromRow.maxBurden, 2.5);
        QCOMPARE(fromRow.includeRatios, true);
        // An element that is not an object still counts and becomes a default measurement.
        QCOMPARE(CtBurdenAndRatioTestResult(parse(R"({"burdenAndRatioMeasurements": [3]})"))
                     .burdenAndRatioMeasurements.size(),
                 1);

        // The text element becomes 0.0 in its place, so the value after it keeps its index.
        const CtDemagnetizationTestResult demag(parse(R"({"measuredCurrent": [1.5, "x", 2]})"));
        QCOMPARE(demag.measuredCurrent, (QVector<double>{1.5, 0.0, 2.0}));
        QVERIFY(CtDemagnetizationTestResult(demag.toKeyValue()).measuredCurrent.isEmpty());
    }

    void phaseKeepsLowByte_data()
    {
        QTest::addColumn<bool>("fromRow");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("phase");
        QTest::newRow("2") << false << R"({"phase": 2})" << 2;
        // Just the low eight bits are kept: 300 - 256 is 44, and -1 becomes 255. The row text
        // "258" gives 2 in the same way. A fraction gives 0, and text in JSON leaves the default
        // 0.
        QTest::newRow("300") << false << R"({"phase": 300})" << 44;
        QTest::newRow("-1") << false << R"({"phase": -1})" << 255;
        QTest::newRow("2.5") << false << R"({"phase": 2.5})" << 0;
        QTest::newRow("text") << false << R"({"phase": "2"})" << 0;
        QTest::newRow("row 258") << true << R"({"phase": "258"})" << 2;
    }
    void phaseKeepsLowByte()
    {
        QFETCH(bool, fromRow);
        QFETCH(QString, input);
        QFETCH(int, phase);
        const CtAdmittanceTestResult result = fromRow ? CtAdmittanceTestResult(rowOf(input))
                                                      : CtAdmittanceTestResult(parse(input));
        // The cast makes the comparison a numeric one with the int column, whatever narrow type
        // the field has.
        QCOMPARE(int(result.phase), phase);
        QCOMPARE(result.toJson().value("phase"), QJsonValue(phase));
        QCOMPARE(result.toKeyValue().value("phase"), QString::number(phase));
    }

    void testTypeTexts()
    {
        QCOMPARE(MeterAccuracyTestSetup().toJson().value("testType"), QJsonValue("meterAccuracyTestSetup"));
        // A setup keeps a given text as it is, even when it differs from its own name. A value
        // that is not text leaves the default.
        QCOMPARE(MeterAccuracyTestSetup(QJsonObject{{"testType", "MeterAccuracyTest"}}).toJson().value("testType"),
                 QJsonValue("MeterAccuracyTest"));
        QCOMPARE(MeterAccuracyTestSetup(QJsonObject{{"testType", 3}}).testType,
                 QStringLiteral("meterAccuracyTestSetup"));
        // An empty row replaces the default with empty text, and writing the record again keeps it
        // empty.
        const MeterAccuracyTestSetup fromRow{KeyValues()};
        QCOMPARE(fromRow.testType, QString());
        QCOMPARE(fromRow.toKeyValue().value("testType"), QString());
        // A result ignores the text in the input and keeps its own.
        QCOMPARE(CtDemagnetizationTestResult(QJsonObject{{"testType", "CtDemagnetizationTest"}}).testType,
                 QStringLiteral("ctDemagnetizationTestResult"));
    }

    void emptyRowsOverwriteDefaults()
    {
        // Reading a row sets each of these fields even when its column is missing, so the default
        // of 900 seconds becomes 0. The empty JSON object further down keeps the 900.
        const MeterDemandTestSetup demand{KeyValues()};
        QCOMPARE(demand.intervalSeconds, 0.0);
        QCOMPARE(demand.weight, 0.0);
        QCOMPARE(demand.iterations, 0);
        QCOMPARE(MeterDemandTestSetup(QJsonObject()).intervalSeconds, 900.0);
        const MeterAccuracyTestResult accuracy{KeyValues()};
        // The default is -1, so 0 here comes from the missing column. A row written from a default
        // record holds -1 and gives it back.
        QCOMPARE(accuracy.pulses, 0);
        QCOMPARE(accuracy.resultIndex, 0);
        QCOMPARE(accuracy.tolerance, 0.0);
        QCOMPARE(MeterAccuracyTestResult(MeterAccuracyTestResult().toKeyValue()).pulses, -1);
        // A number with a fraction gives 0, while text is the wrong type and keeps the default -1.
        QCOMPARE(MeterTimeRunTestResult(QJsonObject{{"pulses", 12.5}}).pulses, 0);
        QCOMPARE(MeterTimeRunTestResult(QJsonObject{{"pulses", "12"}}).pulses, -1);
    }

    void driveHoldsNoWeightOrTolerance()
    {
        // The class has both members but does not read them from JSON, so they stay at 0 while
        // seconds is taken.
        const MeterDriveSetup setup(QJsonObject{{"weight", 2}, {"tolerance", 1}, {"seconds", 9}});
        QCOMPARE(setup.weight, 0.0);
        QCOMPARE(setup.tolerance, 0.0);
        QCOMPARE(setup.seconds, 9.0);
        const MeterDriveResult result(QJsonObject{{"passed", true}, {"error", 1.5}, {"weight", 2}});
        QCOMPARE(result.weight, 0.0);
        // The result does read error, yet writes neither error nor passed, so the value is gone
        // after a round trip.
        QCOMPARE(result.error, 1.5);
        QVERIFY(!result.toJson().contains("passed"));
        QVERIFY(!result.toJson().contains("error"));
    }

    void resultsBuiltFromSetups()
    {
        MeterDemandTestSetup demand;
        demand.primaryKey = 77;
        demand.testIndex = 4;
        demand.iterations = 3;
        demand.intervalSeconds = 600.0;
        demand.subIntervalSeconds = 120.0;
        demand.TAG = QStringLiteral("t");
        demand.weight = 2.0;
        demand.mType = 6;
        demand.waveformSetup.waveformSetupName = QStringLiteral("wf");
        demand.waveformSetup.primaryKey = 42;
        const MeterDemandTestResult result(demand);
        // The result is a new record and does not take over the setup's key 77. testIndex becomes
        // resultIndex and iterations becomes iteration.
        QCOMPARE(result.primaryKey, 0);
        QCOMPARE(result.resultIndex, 4);
        QCOMPARE(result.iteration, 3);
        QCOMPARE(result.intervalSeconds, 600.0);
        QCOMPARE(result.subIntervalSeconds, 0.0);
        QCOMPARE(result.TAG, QStringLiteral("t"));
        QCOMPARE(result.weight, 2.0);
        QCOMPARE(result.mType, 6);
        // The setup's waveform turns into the target: the name moves to waveformTargetName, while
        // the key 42 is not copied because the target is a record of its own.
        QCOMPARE(result.waveformTarget.waveformTargetName, QStringLiteral("wf"));
        QCOMPARE(result.waveformTarget.primaryKey, 0);

        MeterTimeRunTestSetup timeRun;
        timeRun.seconds = 30.0;
        // The duration set up is not copied. The result starts with 0 seconds and with pulses at
        // its default of -1.
        QCOMPARE(MeterTimeRunTestResult(timeRun).seconds, 0.0);
        QCOMPARE(MeterTimeRunTestResult(timeRun).pulses, -1);
        MeterDriveSetup drive;
        drive.seconds = 8.0;
        QCOMPARE(MeterDriveResult(drive).weight, 0.0);
        QCOMPARE(MeterDriveResult(drive).seconds, 0.0);

        CtBurdenAndRatioTestSetup burden;
        burden.maxBurden = 2.5;
        burden.includeRatios = true;
        const CtBurdenAndRatioTestResult burdenResult(burden);
        // The limits are taken from the setup, but the list of measurements starts empty.
        QCOMPARE(burdenResult.maxBurden, 2.5);
        QCOMPARE(burdenResult.includeRatios, true);
        QVERIFY(burdenResult.burdenAndRatioMeasurements.isEmpty());
    }

    void waveformChannels()
    {
        WaveformSetup setup;
        QVERIFY(!setup.hasOutput());
        // Phase, frequency and a file name do not count as output. A magnitude does, as setting IC
        // to 0.5 shows.
        setup.VB_phase = 10;
        setup.frequency = 50;
        setup.VA_file = QStringLiteral("a.wav");
        QVERIFY(!setup.hasOutput());
        setup.IC = 0.5;
        QVERIFY(setup.hasOutput());

        const WaveformSetup before = setup;
        // The returned object holds references, so writing its magnitude changes VA in the record
        // itself.
        WaveformChannelRef va = setup.getChannel(0);
        QCOMPARE(va.file, QStringLiteral("a.wav"));
        // Channel 0 has no phase field in the record, so this write goes to a fallback value that
        // the next getChannel sets back to 0.
        va.phase = 33.0;
        va.magnitude = 120.0;
        QCOMPARE(setup.VA, 120.0);
        QCOMPARE(setup.getChannel(0).phase, 0.0);
        // Index 2 does have a phase, and the write reaches VC_phase even through a temporary.
        setup.getChannel(2).phase = 240.0;
        QCOMPARE(setup.VC_phase, 240.0);

        setup = before;
        // These are the first indexes outside the range 0 to 5. All three references then point to
        // fallbacks, so writing is harmless to the fields, and the next call returns them cleared.
        // Because equality compares fields, the changed fallbacks do not make the records differ.
        for (int index : {6, -1}) {
            WaveformChannelRef none = setup.getChannel(index);
            none.magnitude = 1.0;
            none.phase = 2.0;
            none.file = QStringLiteral("x");
            QVERIFY(setup == before);
            QCOMPARE(setup.getChannel(index).magnitude, 0.0);
            QCOMPARE(setup.getChannel(index).file, QString());
        }

        // Each record has its own fallbacks.
        WaveformTarget a;
        WaveformTarget b;
        // If the fallbacks were shared between records, the 5.0 written through one would show up
        // in the other.
        WaveformChannelRef fromA = a.getChannel(9);
        WaveformChannelRef fromB = b.getChannel(9);
        fromA.magnitude = 5.0;
        QCOMPARE(fromB.magnitude, 0.0);
        QVERIFY(&fromA.magnitude != &fromB.magnitude);

        setup.primaryKey = 42;
        setup.waveformSetupName = QStringLiteral("name");
        // The name and the channel values are copied, but the key 42 is not, as when a result is
        // built from a setup.
        const WaveformTarget target(setup);
        QCOMPARE(target.primaryKey, 0);
        QCOMPARE(target.waveformTargetName, QStringLiteral("name"));
        QCOMPARE(target.IC, 0.5);
        QCOMPARE(target.frequency, 50.0);
        // A target's frequency defaults to 0, where a setup's is 60, so the 50 above can only have
        // come from the setup.
        QCOMPARE(WaveformTarget().frequency, 0.0);
        QCOMPARE(WaveformTarget(QJsonObject()).frequency, 0.0);
    }
};

KELM_TEST_GUILESS_MAIN(TestRemoteRecords)
#include "tst_remoterecords.moc"
