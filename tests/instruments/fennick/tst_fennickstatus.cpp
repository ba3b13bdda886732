/*
 * Checks that a FennickStatus reads from JSON and writes back without loss, and what it falls back
 * to when values are absent, mistyped or out of range. One golden text feeds the round-trip,
 * replacement and copy tests, while the other tests build small objects holding just the keys they
 * are about. Enumerations are tested both through their static readers and writers and through a
 * whole status, because a mistyped value ends differently in the two. The slots share no mutable
 * state, so they can run alone or in any order.
 */
#include "instruments/fennick/FennickStatus.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

// Runs with TZ one hour east of UTC (see CMakeLists.txt).
class TestFennickStatus : public QObject
{
    Q_OBJECT

private slots:
    void goldenRoundTrip();
    void defaults();
    void enumerations_data();
    void enumerations();
    void enumerationWriters();
    void boolReplyButtons_data();
    void boolReplyButtons();
    void ratioIndex();
    void nestedRecordsReplacedWhole();
    void disconnectedBoards();
    void localTime();
    void transformersUnderTest();
    void fdResultsOutsideJson();
    void copiesAndMoves();
};

namespace {

// The round trip compares this text with the written object, so each nested record given here must
// be spelled out in full: completed() fills in top-level keys only. 64-bit values such as tickCnt
// and measurementId are strings, and the dates carry milliseconds, because that is the form the
// writer produces. Leave ombrelAvg out, since goldenRoundTrip() expects it at its default.
const QByteArray kGolden = R"({
    "operatingMode": "ratioMisMatch",
    "holdAndMeasureMode": "hamMeasuring",
    "userInputState": "measureErrorMsg",
    "userInputStateMsg": "Reference below minimum",
    "boolReplyButtons": ["Retry", "Cancel"],
    "lastLoginDateTime": "2024-05-01 07:30:00.000",
    "currentDateTime": "2024-05-01 09:00:00.125",
    "ethernet": {"ipAddress": "10.1.2.3", "DHCP": true},
    "numOfJClients": 2,
    "numOfHClients": 1,
    "temperatures": {"adc": [31.0, 31.5, 32.0, 32.5, 33.0, 33.5], "ct": [28.0, 28.5, 29.0], "som": 45.0},
    "unitTooHot": true,
    "needToRampDownFirst": true,
    "activeCompStatus": {
        "mainAmpEnabled": true, "secAmpEnabled": false, "senseRlyEnabled": false,
        "compRlyEnabled": true, "clipPlusSenseOn": false, "clipMinusSenseOn": false,
        "mainAmpErrSenseOn": false, "secAmpErrSenseOn": false,
        "senseVoltResults": {"dc": 0.0, "acRms": 1.5, "rmsFund": 1.5, "phase": 0.5, "acRmsHighFreq": 0.0, "thd": 0.0},
        "compCurrResults": {"dc": 0.0, "acRms": 5.0, "rmsFund": 5.0, "phase": 0.0, "acRmsHighFreq": 0.0, "thd": 0.0},
        "compVoltResults": {"dc": 0.0, "acRms": 0.0, "rmsFund": 0.0, "phase": 0.0, "acRmsHighFreq": 0.0, "thd": 0.0},
        "temperature1": 35.5, "temperature2": 36.0, "operatingMode": 2, "subState": 1,
        "tickCnt": "1099511627776", "boardRevLevel": 4, "lastErrCode": 0, "intErrCode": 0,
        "intErrRetry": 0,
        "errQueue": [12101, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
        "isOverheating": false
    },
    "disconnectedBoards": ["frontEnd3"],
    "ratioIndex": 1,
    "ombrelLive": {"isVt": false, "rmsRef": 5.0, "rmsErrChan": 0.005, "rmsTutMeasured": 4.9975,
                   "phaseErrChan": 2.0, "phaseTutMeasured": 0.01, "rmsTutComputed": 4.995,
                   "phaseTutComputed": 0.002, "rcfMeasured": 1.0005, "phaseErrMeasured": 0.01,
                   "acc1Measured": 0.05, "acc2Measured": 0.07, "accClassMeasured": 0.07,
                   "tcf1Measured": 1.0005, "tcf2Measured": 1.0007, "tcfMeasured": 1.0007,
                   "rcfComputed": 1.001, "phaseErrComputed": 0.002, "acc1Computed": 0.1,
                   "acc2Computed": 0.1046, "accClassComputed": 0.1046, "tcf1Computed": 1.001,
                   "tcf2Computed": 1.00104, "tcfComputed": 1.00104, "measurementId": "12"},
    "ombrelSummaryAvg": {"isVt": false, "rmsRef": 5.0, "rmsErrChan": 0.0, "rmsTutMeasured": 5.0,
                   "phaseErrChan": 0.0, "phaseTutMeasured": 0.0, "rmsTutComputed": 5.0,
                   "phaseTutComputed": 0.0, "rcfMeasured": 1.0, "phaseErrMeasured": 0.0,
                   "acc1Measured": 0.0, "acc2Measured": 0.0, "accClassMeasured": 0.0,
                   "tcf1Measured": 1.0, "tcf2Measured": 1.0, "tcfMeasured": 1.0,
                   "rcfComputed": 1.0, "phaseErrComputed": 0.0, "acc1Computed": 0.0,
                   "acc2Computed": 0.0, "accClassComputed": 0.0, "tcf1Computed": 1.0,
                   "tcf2Computed": 1.0, "tcfComputed": 1.0, "measurementId": "8589934592"},
    "burdenLive": {"voltage": 2.5, "current": 5.0, "impedancePhase": 60.0, "impedance": 0.5,
                   "impedanceReal": 0.25, "impedanceReactive": 0.433, "realPower": 6.25,
                   "reactivePower": 10.825, "apparentPower": 12.5, "pf": 0.5, "measurementId": "12"},
    "thdRef": 0.002,
    "thdError": 0.01,
    "thdTutMeas": 0.003,
    "lowVoltageReference": true
})";

// Every key the status writes, with the nested records it does not hold in
// the golden text at their defaults.
QJsonObject completed(QJsonObject object)
{
    // A default status supplies the missing keys. The golden text holds 23 of the 33 keys, so 10
    // are added. The default dates depend on the clock, but the golden text has both of them, so
    // no changing value gets into the expected object.
    const QJsonObject defaults = FennickStatus().toJson();
    for (const QString& key : defaults.keys()) {
        // Only absent keys are filled in. Overwriting a present one would replace golden data with
        // defaults and make the comparison meaningless.
        if (!object.contains(key))
            object.insert(key, defaults.value(key));
    }
    return object;
}

} // namespace

// Reads the golden text, spot-checks members, then writes and reads again. The spot checks matter
// because a reader and a writer that share the same mistake would still agree with each other.
void TestFennickStatus::goldenRoundTrip()
{
    // Malformed text would give an empty object here, and the first mode check below would then
    // fail, as the mode would be normal.
    const QJsonObject object = QJsonDocument::fromJson(kGolden).object();
    const FennickStatus s(object);
    QCOMPARE(s.operatingMode, FNK_OPERATING_MODE::ratioMisMatch);
    QCOMPARE(s.holdAndMeasureMode, FNK_HAM_MODE::hamMeasuring);
    QCOMPARE(s.userInputState, FNK_USER_WAIT_STATE::measureErrorMsg);
    QCOMPARE(s.boolReplyButtons[0], QStringLiteral("Retry"));
    QCOMPARE(s.ethernet, NetworkInfo(10, 1, 2, 3, true));
    QCOMPARE(s.numOfJClients, 2);
    QCOMPARE(s.temperatures.adc[1], 31.5);
    QVERIFY(s.unitTooHot && s.needToRampDownFirst && s.lowVoltageReference);
    QCOMPARE(s.activeCompStatus.errQueue[0], 12101);
    QCOMPARE(s.disconnectedBoards, QStringList{"frontEnd3"});
    QCOMPARE(s.ratioIndex, 1);
    // 8589934592 is 2 to the power 33, so this fails if the id passes through a 32-bit integer on
    // its way from the string.
    QCOMPARE(s.ombrelSummaryAvg.measurementId, qint64(8589934592));
    QCOMPARE(s.burdenLive.impedanceReactive, 0.433);
    // The golden text has no ombrelAvg, so the member must equal a default record even though
    // ombrelLive and ombrelSummaryAvg were filled.
    QCOMPARE(s.ombrelAvg, FennickOmbrel());
    QCOMPARE(s.thdError, 0.01);

    const QJsonObject written = s.toJson();
    // Compares all keys at once, so a key that is written but unknown here, or dropped by the
    // writer, fails as well as a changed value.
    QCOMPARE(written, completed(object));
    QCOMPARE(FennickStatus(written), s);
}

// Pins what an empty object gives. Other tests rely on these values, above all ratioIndex -1 and
// the dates set to the current time.
void TestFennickStatus::defaults()
{
    // Taken before the status is built, so the default dates are equal or later and msecsTo()
    // gives zero or a negative number. That is why the checks below use qAbs().
    const QDateTime before = QDateTime::currentDateTime();
    // Braces are needed here: with parentheses the line would declare a function instead of a
    // variable.
    const FennickStatus s{QJsonValue(QJsonObject())};
    QCOMPARE(s.operatingMode, FNK_OPERATING_MODE::normal);
    QCOMPARE(s.holdAndMeasureMode, FNK_HAM_MODE::hamIdle);
    QCOMPARE(s.userInputState, FNK_USER_WAIT_STATE::none);
    QCOMPARE(s.ratioIndex, -1);
    QVERIFY(s.userInputStateMsg.isEmpty());
    QVERIFY(s.boolReplyButtons[0].isEmpty() && s.boolReplyButtons[1].isEmpty());
    QVERIFY(s.disconnectedBoards.isEmpty());
    QVERIFY(qAbs(s.currentDateTime.msecsTo(before)) < 5000);
    QVERIFY(qAbs(s.lastLoginDateTime.msecsTo(before)) < 5000);
    QCOMPARE(s.ethernet, NetworkInfo());
    QCOMPARE(s.temperatures, FennickTemperatures());
    QCOMPARE(s.activeCompStatus, CompCtrlStatus());
    QCOMPARE(s.activeBurdenStatus, BurdenCtrlStatus());
    QCOMPARE(s.ctInfo, Ct());
    QCOMPARE(s.vtInfo, Vt());
    QCOMPARE(s.ombrelSummaryStd, FennickOmbrel());
    QCOMPARE(s.burdenSummaryStd, FennickBurden());

    const QJsonObject written = s.toJson();
    // Counts the top-level keys, so adding a key to the writer means changing this number too.
    QCOMPARE(written.size(), 33);
    QVERIFY(!written.contains("fdResults"));
    QCOMPARE(written.value("operatingMode"), QJsonValue("normal"));
    // Both buttons are written even when empty, which keeps the array at the two elements the
    // reader insists on.
    QCOMPARE(written.value("boolReplyButtons"), QJsonValue(QJsonArray{"", ""}));
    QCOMPARE(written.value("ratioIndex"), QJsonValue(-1));
    // An array in place of the object is treated like an empty object and gives the defaults.
    QCOMPARE(FennickStatus(QJsonValue(QJsonArray())).ratioIndex, -1);
}

// An expected value of -1 is a marker for "the reader leaves its target alone", not an enumerator.
// Text that is not recognised gives 0, whereas a value of another JSON type gives -1.
void TestFennickStatus::enumerations_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("unknown mode text") << "operatingMode" << QJsonValue("turbo") << 0;
    QTest::newRow("mode as number") << "operatingMode" << QJsonValue(3) << -1;
    // Names match by exact case: "Demag" is as unknown as "turbo" and gives 0, not the value of
    // demag.
    QTest::newRow("mode case counts") << "operatingMode" << QJsonValue("Demag") << 0;
    QTest::newRow("externalCalibration1A") << "operatingMode" << QJsonValue("externalCalibration1A") << 5;
    QTest::newRow("waitForBool is 6") << "userInputState" << QJsonValue("waitForBool") << 6;
    QTest::newRow("waitForString") << "userInputState" << QJsonValue("waitForString") << 9;
    QTest::newRow("hamHolding") << "holdAndMeasureMode" << QJsonValue("hamHolding") << 3;
    QTest::newRow("ham unknown") << "holdAndMeasureMode" << QJsonValue("holding") << 0;
}

// Feeds each row first to the static reader for its key and then to a whole status, because the
// two start from different values.
void TestFennickStatus::enumerations()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(int, expected);
    // Start from a status whose value differs from 0, so that "unchanged" shows.
    FennickStatus before;
    before.operatingMode = FNK_OPERATING_MODE::demag;
    before.holdAndMeasureMode = FNK_HAM_MODE::hamSettling;
    before.userInputState = FNK_USER_WAIT_STATE::delay;
    FennickStatus s = before;
    if (key == "operatingMode") {
        FennickStatus::opModeFromJson(value, s.operatingMode);
        // For the row with the number 3 the mode must still be demag, as seeded above. For "turbo"
        // it must have become 0, so unknown text does overwrite the old value.
        QCOMPARE(int(s.operatingMode), expected < 0 ? int(before.operatingMode) : expected);
    } else if (key == "holdAndMeasureMode") {
        FennickStatus::hamModeFromJson(value, s.holdAndMeasureMode);
        QCOMPARE(int(s.holdAndMeasureMode), expected < 0 ? int(before.holdAndMeasureMode) : expected);
    } else {
        FennickStatus::waitStateFromJson(value, s.userInputState);
        QCOMPARE(int(s.userInputState), expected < 0 ? int(before.userInputState) : expected);
    }
    // Read inside a status, a mistyped value keeps the default 0.
    const FennickStatus read(QJsonObject{{key, value}});
    const int got = key == "operatingMode"        ? int(read.operatingMode)
                    : key == "holdAndMeasureMode" ? int(read.holdAndMeasureMode)
                                                  : int(read.userInputState);
    // Turns the marker into the default: -1 becomes 0, while a real expectation such as 5 stays 5.
    QCOMPARE(got, qMax(expected, 0));
}

// The position of a name in each array is the numeric value it is written for, so reordering the
// names or inserting one in the middle changes what is checked.
void TestFennickStatus::enumerationWriters()
{
    const char* const modes[] = {"normal", "normal1ARef", "demag", "ratioMisMatch",
                                 "externalCalibration", "externalCalibration1A"};
    for (int v = 0; v < 6; ++v)
        QCOMPARE(FennickStatus::opModeToJson(FNK_OPERATING_MODE(v)), QJsonValue(modes[v]));
    // Numbers outside the enumeration are written as the name for 0 instead of an empty string, so
    // the output stays readable by the reader.
    QCOMPARE(FennickStatus::opModeToJson(FNK_OPERATING_MODE(9)), QJsonValue("normal"));
    QCOMPARE(FennickStatus::hamModeToJson(FNK_HAM_MODE(2)), QJsonValue("hamMeasuring"));
    QCOMPARE(FennickStatus::hamModeToJson(FNK_HAM_MODE(-1)), QJsonValue("hamIdle"));
    const char* const waits[] = {"none", "delay", "paused", "infoMsg", "errorMsg",
                                 "measureErrorMsg", "waitForBool", "waitForInt",
                                 "waitForDouble", "waitForString"};
    for (int v = 0; v < 10; ++v)
        QCOMPARE(FennickStatus::waitStateToJson(FNK_USER_WAIT_STATE(v)), QJsonValue(waits[v]));
    // 10 is the first value past the ten names, the boundary an index check has to get right.
    QCOMPARE(FennickStatus::waitStateToJson(FNK_USER_WAIT_STATE(10)), QJsonValue("none"));

    // The same fallback must hold when the value is written as part of a whole status.
    FennickStatus s;
    s.operatingMode = FNK_OPERATING_MODE(9);
    QCOMPARE(s.toJson().value("operatingMode"), QJsonValue("normal"));
}

// The reader takes the array only when it has exactly two elements. One or three strings leave
// both buttons empty; nothing is cut down or filled up.
void TestFennickStatus::boolReplyButtons_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("two strings") << QJsonValue(QJsonArray{"Yes", "No"}) << "Yes" << "No";
    QTest::newRow("one string") << QJsonValue(QJsonArray{"Yes"}) << "" << "";
    QTest::newRow("plain string") << QJsonValue("Yes") << "" << "";
    // With the right length each element is judged by itself: the number becomes an empty text and
    // "No" keeps its second place.
    QTest::newRow("number and string") << QJsonValue(QJsonArray{1, "No"}) << "" << "No";
    QTest::newRow("three strings") << QJsonValue(QJsonArray{"a", "b", "c"}) << "" << "";
}

void TestFennickStatus::boolReplyButtons()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const FennickStatus s(QJsonObject{{"boolReplyButtons", value}});
    QCOMPARE(s.boolReplyButtons[0], first);
    QCOMPARE(s.boolReplyButtons[1], second);
}

// Numbers lose their fraction toward zero: 2.9 gives 2, 3.7 gives 3, and -1.5 gives -1 where
// rounding down would give -2. The text "2" is not converted, so the default -1 stays.
void TestFennickStatus::ratioIndex()
{
    QCOMPARE(FennickStatus(QJsonObject{{"ratioIndex", 2.9}}).ratioIndex, 2);
    QCOMPARE(FennickStatus(QJsonObject{{"ratioIndex", "2"}}).ratioIndex, -1);
    QCOMPARE(FennickStatus(QJsonObject{{"ratioIndex", -1.5}}).ratioIndex, -1);
    QCOMPARE(FennickStatus(QJsonObject{{"numOfJClients", 3.7}}).numOfJClients, 3);
}

// Starts from a full status and assigns a sparse one, so any golden value that survives shows up
// as a leftover.
void TestFennickStatus::nestedRecordsReplacedWhole()
{
    FennickStatus earlier(QJsonDocument::fromJson(kGolden).object());
    QVERIFY(!earlier.ombrelLive.isVt);
    // A new status is built fresh: nothing of the earlier one carries over.
    earlier = FennickStatus(QJsonObject{{"ombrelLive", QJsonObject{{"rmsRef", 1.0}}},
                                        {"activeCompStatus", QJsonObject{{"isOverheating", true}}}});
    // The golden record had isVt false and the new one omits it, so true can come only from the
    // record's own default.
    QVERIFY(earlier.ombrelLive.isVt);
    QCOMPARE(earlier.ombrelLive.rmsRef, 1.0);
    // The golden id was 12 and the first queue entry 12101; both must be back at 0, although their
    // records were present in the new object.
    QCOMPARE(earlier.ombrelLive.measurementId, qint64(0));
    QCOMPARE(earlier.activeCompStatus.errQueue[0], 0);
    QVERIFY(earlier.activeCompStatus.isOverheating);
    QCOMPARE(earlier.disconnectedBoards, QStringList());

    // Nested values of the wrong type give the nested defaults.
    const FennickStatus odd(QJsonObject{{"temperatures", 5}, {"ethernet", "10.0.0.9"}, {"ctInfo", "CT"}});
    QCOMPARE(odd.temperatures, FennickTemperatures());
    // A plain string is the exception among the odd values: it is read as the address itself, with
    // DHCP off.
    QCOMPARE(odd.ethernet, NetworkInfo(10, 0, 0, 9, false));
    QCOMPARE(odd.ctInfo, Ct());
}

// An element that is not a string becomes an empty entry and keeps its place, so the list is as
// long as the array. A bare string is not taken as a list of one.
void TestFennickStatus::disconnectedBoards()
{
    const FennickStatus s(QJsonObject{{"disconnectedBoards", QJsonArray{"relay", 4}}});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(s.disconnectedBoards, (QStringList{"relay", ""}));
    QCOMPARE(FennickStatus(QJsonObject{{"disconnectedBoards", "relay"}}).disconnectedBoards, QStringList());
}

// The JSON text is in UTC while the members hold local time, so reading adds the zone's offset and
// writing takes it off again.
void TestFennickStatus::localTime()
{
    // Checks the environment first, so a wrong TZ fails here and not as a puzzling hour below. The
    // zone must also lack summer time: one that adds an hour in May would pass this January check
    // and then give 11:00.
    QCOMPARE(QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).toLocalTime().offsetFromUtc(), 3600);
    const FennickStatus s(QJsonObject{{"currentDateTime", "2024-05-01 09:00:00.125"},
                                      {"lastLoginDateTime", "yesterday"}});
    QCOMPARE(s.currentDateTime.timeSpec(), Qt::LocalTime);
    // 09:00:00.125 in UTC plus one hour is 10:00:00.125, with the milliseconds kept.
    QCOMPARE(s.currentDateTime.time(), QTime(10, 0, 0, 125));
    QCOMPARE(s.currentDateTime.date(), QDate(2024, 5, 1));
    QCOMPARE(s.toJson().value("currentDateTime"), QJsonValue("2024-05-01 09:00:00.125"));
    // Text that cannot be parsed gives an invalid date, not the default, and is written as an
    // empty string.
    QVERIFY(!s.lastLoginDateTime.isValid());
    QCOMPARE(s.toJson().value("lastLoginDateTime"), QJsonValue(""));
    // Another JSON type leaves the default (now).
    QVERIFY(FennickStatus(QJsonObject{{"currentDateTime", 0}}).currentDateTime.isValid());
}

// Both record keys exceed the 32-bit range, so a narrowed key would break the comparison with the
// original transformer.
void TestFennickStatus::transformersUnderTest()
{
    Ct ct;
    ct.recordKey = 123456789012;
    ct.ctSerial = QStringLiteral("CT-9");
    Vt vt;
    vt.recordKey = 210987654321;
    vt.vtSerial = QStringLiteral("VT-3");
    const FennickStatus s(QJsonObject{{"ctInfo", ct.toJson()}, {"vtInfo", vt.toJson()}, {"ratioIndex", 0}});
    QCOMPARE(s.ctInfo, ct);
    QCOMPARE(s.vtInfo, vt);
    QCOMPARE(s.toJson().value("ctInfo"), QJsonValue(ct.toJson()));
    QCOMPARE(s.toJson().value("vtInfo"), QJsonValue(vt.toJson()));
    FennickStatus other = s;
    other.ctInfo.ctSerial = "CT-10";
    // Equality has to look inside the nested records: a single changed serial number makes the
    // statuses differ.
    QVERIFY(other != s);
}

// fdResults takes part in equality but not in the JSON. Two statuses can therefore differ and
// still write the same object, and a round trip brings the member back to its default.
void TestFennickStatus::fdResultsOutsideJson()
{
    FennickStatus a(QJsonDocument::fromJson(kGolden).object());
    FennickStatus b = a;
    b.fdResults.acquiring = true;
    QVERIFY(a != b);
    QCOMPARE(a.toJson(), b.toJson());
    QCOMPARE(FennickStatus(b.toJson()).fdResults, MetFdResults());
}

// Compares against an untouched source after each kind of copy. The moved-from object is not read
// again, since its content is not specified here.
void TestFennickStatus::copiesAndMoves()
{
    const FennickStatus source(QJsonDocument::fromJson(kGolden).object());
    FennickStatus copy(source);
    QCOMPARE(copy, source);
    FennickStatus assigned;
    assigned = source;
    QCOMPARE(assigned, source);
    FennickStatus moved;
    moved = std::move(copy);
    QCOMPARE(moved, source);
    // Changes one copy to show that it shares no data with the source, which must keep the golden
    // 45.0.
    assigned.temperatures.som = 99.0;
    QCOMPARE(source.temperatures.som, 45.0);
}

// The test class is declared in this source file, so the moc output has to be included after it
// for the Q_OBJECT parts to be defined.
KELM_TEST_GUILESS_MAIN(TestFennickStatus)
#include "tst_fennickstatus.moc"
