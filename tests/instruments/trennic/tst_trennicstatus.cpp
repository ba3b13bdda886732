/*
 * Checks how TrennicStatus turns a status document into members and back. The operating mode and
 * the user input state steer both directions: they decide which optional keys are read and which
 * are written, so many tests vary these two and count or inspect the keys. Embedded documents such
 * as probes and setups are compared with objects built directly by their own classes, which limits
 * these tests to the hand-over. Input of the wrong shape falls back to defaults, and names that
 * are not known also leave a warning, which is counted through LogCapture.
 */
#include "instruments/trennic/TrennicStatus.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <cmath>

namespace {

// The test class has a slot with this name, which hides the function inside the class. Its members
// therefore have to call ::golden(). An unreadable or malformed file gives an empty object.
QJsonObject golden(const char* name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("golden/%1").arg(QLatin1String(name))));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The keys whose members are records or documents with their own readers.
const QStringList& documentKeys()
{
    // Built once on the first call and then shared, which makes it fine to return a reference and
    // to call this inside a loop.
    static const QStringList keys{"probes", "stationInfo", "activeWfgSetup", "activeTestSetup",
                                  "activeTestResult", "avgPowerResults", "avgChanResults"};
    return keys;
}

// The text that modeNames() counts in the captured log. It is the full signature of the method
// that warns, so it has to match to the letter.
const QString kModeWarning =
    QStringLiteral("static TrennicStatus::TR_OPERATING_MODE TrennicStatus::stringToOperatingMode(const QString&)");

} // namespace

class TestTrennicStatus : public QObject
{
    Q_OBJECT

private slots:
    void golden();
    void emptyObject();
    void notAnObject();
    void modeNames_data();
    void modeNames();
    void waitStateNames();
    void modeDecidesWhatIsRead();
    void nameOnlyWrittenInItsModes();
    void replyButtons_data();
    void replyButtons();
    void keyCounts_data();
    void keyCounts();
    void unknownValuesAreWrittenAsValueZero();
    void embeddedDocumentsReset_data();
    void embeddedDocumentsReset();
    void probes();
    void channelResults();
    void equality();
    void singleProbeCtTest();
};

void TestTrennicStatus::golden()
{
    const QJsonObject object = ::golden("systemStatus.json");
    QVERIFY(!object.isEmpty());
    const TrennicStatus status(object);
    QCOMPARE(status.operatingMode, TrennicStatus::sequence);
    QCOMPARE(status.userInputState, TrennicStatus::waitForBool);
    QCOMPARE(status.userInputStateMsg, QStringLiteral("Is the CT shorted?"));
    QCOMPARE(status.boolReplyButtons[0], QStringLiteral("Yes"));
    QCOMPARE(status.boolReplyButtons[1], QStringLiteral("No"));
    QCOMPARE(status.currentDateTime, QDateTime(QDate(2024, 5, 1), QTime(14, 30, 15, 125), Qt::UTC));
    // The comparison above looks at the point in time alone and would also pass for a UTC value.
    // This line adds that the member is held in local time.
    QCOMPARE(status.currentDateTime.timeSpec(), Qt::LocalTime);
    QCOMPARE(status.temperatures.ct[1], 34.5);
    QCOMPARE(status.battery.percentCharge, 74.0);
    QCOMPARE(status.ethernet, NetworkInfo(192, 168, 10, 42, true));
    QCOMPARE(status.numOfJClients, 2);
    QCOMPARE(status.numOfHClients, 1);
    QCOMPARE(status.remoteControlled, true);
    QCOMPARE(status.unitIsUsingGpsClock, true);
    QCOMPARE(status.longitude, -79.3832);
    QCOMPARE(status.latitude, 43.6532);
    QCOMPARE(status.flashDriveAvailable, true);
    QCOMPARE(status.stdPulseParams, StdPulseParams(0.25, 3, 2));
    QCOMPARE(status.probesAsCurrentChans, true);
    QCOMPARE(status.activeWfgSetupName, QStringLiteral("Nominal 120V"));
    QCOMPARE(status.resultsSaved, false);
    // The count belongs to pulse align mode and stays 0 in a sequence.
    QCOMPARE(status.pulseAlignModePulses, 0);

    // Comparing with a probe built straight from the same JSON keeps this test independent of how
    // a probe reads its own fields.
    QCOMPARE(status.probes[0], ProbeCalibration(object.value("probes").toArray().at(0)));
    QCOMPARE(status.probes[0].model(), QStringLiteral("CP-200"));
    QCOMPARE(status.stationInfo, MeterStation(object.value("stationInfo")));
    QCOMPARE(status.stationInfo.meterStationId, QStringLiteral("ST-0042"));
    QCOMPARE(status.activeWfgSetup, WfgSetup(object.value("activeWfgSetup")));
    QCOMPARE(status.activeTestSetup, TestSetup(object.value("activeTestSetup")));
    QCOMPARE(status.activeTestSetup.testType, TestSetup::CtRatio);
    QCOMPARE(status.activeTestResult, GenTestResult(object.value("activeTestResult")));
    QVERIFY(status.activeTestResult.isCtTest());
    QCOMPARE(status.avgChanResults.size(), 2);
    QCOMPARE(status.avgChanResults.at(1).phase, -30.5);
    QCOMPARE(status.avgPowerResults[0].realPower, 519.5);
    QCOMPARE(status.avgPowerResults[2].powPairF, 1.5);

    // Written back: every plain key as it came, the documents by their own writers.
    const QJsonObject written = status.toJson();
    // The 24 keys that are written in every case, plus six that depend on the state: the prompt,
    // its buttons, the waveform setup and its name, the test setup and the test result. The pulse
    // count is left out in this mode.
    QCOMPARE(written.size(), 30);
    // QJsonObject returns its keys sorted, so this compares the two sets of keys regardless of
    // their order in the file.
    QCOMPARE(written.keys(), object.keys());
    for (const QString& key : object.keys()) {
        // The embedded documents are skipped because their own writers may give a different form
        // from the one that came in. The lines after the loop compare some of them with those
        // writers instead.
        if (!documentKeys().contains(key))
            QVERIFY2(written.value(key) == object.value(key), qPrintable(key));
    }
    QCOMPARE(written.value("stationInfo"), QJsonValue(status.stationInfo.toJson()));
    QCOMPARE(written.value("activeTestResult"), status.activeTestResult.toJsonValue());
    QCOMPARE(written.value("probes").toArray().at(0), QJsonValue(status.probes[0].toJson()));
    QCOMPARE(written.value("avgChanResults").toArray().at(0), object.value("avgChanResults").toArray().at(0));
    QCOMPARE(TrennicStatus(written), status);
}

void TestTrennicStatus::emptyObject()
{
    // Times that are absent from the document are set to the current time, so the test can only
    // bracket them between two clock readings.
    const QDateTime before = QDateTime::currentDateTime();
    // The braces matter: with round brackets the line would declare a function instead of an
    // object.
    const TrennicStatus status{QJsonValue(QJsonObject())};
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(status.resultsSaved, true);
    QCOMPARE(status.temperatures, TrennicTemperatures());
    QCOMPARE(status.temperatures.adc1, -273.15);
    QVERIFY(status.lastLoginDateTime >= before && status.lastLoginDateTime <= after);
    QVERIFY(status.currentDateTime >= before && status.currentDateTime <= after);
    const QJsonObject written = status.toJson();
    QCOMPARE(written.size(), 24);
    // These keys depend on the mode or the wait state. In idle with no prompt they must be absent,
    // not present with empty values.
    for (const char* key : {"userInputStateMsg", "boolReplyButtons", "activeWfgSetupName", "activeWfgSetup",
                            "activeTestSetup", "activeTestResult", "pulseAlignModePulses"})
        QVERIFY2(!written.contains(QLatin1String(key)), key);
    QCOMPARE(written.value("operatingMode").toString(), QStringLiteral("idle"));
    QCOMPARE(written.value("userInputState").toString(), QStringLiteral("none"));
}

void TestTrennicStatus::notAnObject()
{
    // A value that is not an object gives the same mode, saved flag and key count as an empty
    // object.
    const TrennicStatus status(QJsonValue(QJsonArray{1, 2}));
    QCOMPARE(status.operatingMode, TrennicStatus::idle);
    QCOMPARE(status.resultsSaved, true);
    QCOMPARE(status.toJson().size(), 24);
}

// A name that is not known and a value that is not a text both end as mode 0, but only the first
// is logged. Names are matched with their case, so "BurdenCalibration" counts as unknown.
void TestTrennicStatus::modeNames_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("warns");
    QTest::newRow("burdenCalibration") << QJsonValue("burdenCalibration") << 6 << false;
    QTest::newRow("admittanceCalibration") << QJsonValue("admittanceCalibration") << 7 << false;
    QTest::newRow("powerSave") << QJsonValue("powerSave") << 1 << false;
    QTest::newRow("capital") << QJsonValue("BurdenCalibration") << 0 << true;
    QTest::newRow("number") << QJsonValue(3) << 0 << false;
}

void TestTrennicStatus::modeNames()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, mode);
    QFETCH(bool, warns);
    // The capture has to exist before the status is built, because the warning is raised while the
    // document is read.
    LogCapture log;
    const TrennicStatus status(QJsonObject{{"operatingMode", value}});
    QCOMPARE(int(status.operatingMode), mode);
    QCOMPARE(log.count(kModeWarning), warns ? 1 : 0);
    // The way back is checked just for the rows without a warning, since an unknown name is lost
    // when it becomes mode 0. For the numeric row the name to expect is "idle".
    if (!warns)
        QCOMPARE(TrennicStatus::opModeToString(TrennicStatus::TR_OPERATING_MODE(mode)),
                 value.isString() ? value.toString() : QStringLiteral("idle"));
}

void TestTrennicStatus::waitStateNames()
{
    QCOMPARE(TrennicStatus(QJsonObject{{"userInputState", "errorMsg"}}).userInputState, TrennicStatus::errorMsg);
    QCOMPARE(TrennicStatus(QJsonObject{{"userInputState", "waitForString"}}).userInputState,
             TrennicStatus::waitForString);
    LogCapture log;
    QCOMPARE(TrennicStatus::stringToWaitState(QStringLiteral("Paused")), TrennicStatus::none);
    QCOMPARE(log.count(QStringLiteral(
                 "static TrennicStatus::TR_USER_WAIT_STATE TrennicStatus::stringToWaitState(const QString&)")),
             1);
    // 12 is outside the enumeration. Writing it falls back to "none" and logs a warning, as
    // reading an unknown name does.
    QCOMPARE(TrennicStatus::waitStateToString(TrennicStatus::TR_USER_WAIT_STATE(12)), QStringLiteral("none"));
    QCOMPARE(log.count(QStringLiteral(
                 "static QString TrennicStatus::waitStateToString(TrennicStatus::TR_USER_WAIT_STATE)")),
             1);
}

// Reads one object three times and changes only the mode. The setups and the pulse count are
// present each time, so a default in the result means that the mode made the reader ignore the
// key.
void TestTrennicStatus::modeDecidesWhatIsRead()
{
    const QJsonObject setup{{"testType", "CtRatio"}, {"testIndex", 4}};
    QJsonObject object{{"operatingMode", "idle"},
                       {"activeTestSetup", setup},
                       {"activeWfgSetup", QJsonObject{{"wfgSetupName", "W"}}},
                       {"pulseAlignModePulses", 12}};
    const TrennicStatus idle(object);
    QCOMPARE(idle.activeTestSetup, TestSetup());
    QCOMPARE(idle.activeWfgSetup, WfgSetup());
    QCOMPARE(idle.pulseAlignModePulses, 0);

    object.insert("operatingMode", "sequence");
    const TrennicStatus sequence(object);
    QCOMPARE(sequence.activeTestSetup, TestSetup(setup));
    QCOMPARE(sequence.activeTestSetup.testIndex, 4);
    QCOMPARE(sequence.pulseAlignModePulses, 0);

    // Pulse align takes the waveform setup and the pulse count but not the test setup, so the
    // setup that was read in sequence mode is back to its default here.
    object.insert("operatingMode", "pulseAlign");
    const TrennicStatus pulse(object);
    QCOMPARE(pulse.activeTestSetup, TestSetup());
    QCOMPARE(pulse.activeWfgSetup, WfgSetup(object.value("activeWfgSetup")));
    QCOMPARE(pulse.pulseAlignModePulses, 12);
}

// Reading and writing are not symmetric here: in external calibration the name is stored in the
// member, but toJson() leaves it out. A document in this mode loses the name when it is read and
// written again.
void TestTrennicStatus::nameOnlyWrittenInItsModes()
{
    const TrennicStatus status(QJsonObject{{"operatingMode", "externalCalibration"}, {"activeWfgSetupName", "X"}});
    QCOMPARE(status.activeWfgSetupName, QStringLiteral("X"));
    QVERIFY(!status.toJson().contains("activeWfgSetupName"));
}

// Buttons are taken only while the unit waits for a yes or no, and the array must have two
// elements.
void TestTrennicStatus::replyButtons_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QJsonValue>("buttons");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("message");
    QTest::newRow("info ignores buttons") << "infoMsg" << QJsonValue(QJsonArray{"Yes", "No"})
                                          << QStringList{"", ""} << "Prompt";
    QTest::newRow("yes/no") << "waitForBool" << QJsonValue(QJsonArray{"Yes", "No"}) << QStringList{"Yes", "No"}
                            << "Prompt";
    // A single element does not fill the first button: the array is rejected as a whole and both
    // stay empty.
    QTest::newRow("one element") << "waitForBool" << QJsonValue(QJsonArray{"Yes"}) << QStringList{"", ""}
                                 << "Prompt";
    // Here the array has the right length, so each element is judged alone. The 7 is not a text
    // and gives an empty label, while "Yes" is kept.
    QTest::newRow("a number") << "waitForBool" << QJsonValue(QJsonArray{"Yes", 7}) << QStringList{"Yes", ""}
                              << "Prompt";
    // Without a wait state the message is dropped too, although the document carries "Prompt".
    QTest::newRow("no prompt") << "none" << QJsonValue(QJsonArray{"Yes", "No"}) << QStringList{"", ""} << "";
}

void TestTrennicStatus::replyButtons()
{
    QFETCH(QString, state);
    QFETCH(QJsonValue, buttons);
    QFETCH(QStringList, expected);
    QFETCH(QString, message);
    const TrennicStatus status(
        QJsonObject{{"userInputState", state}, {"boolReplyButtons", buttons}, {"userInputStateMsg", "Prompt"}});
    QCOMPARE((QStringList{status.boolReplyButtons[0], status.boolReplyButtons[1]}), expected);
    QCOMPARE(status.userInputStateMsg, message);
}

// The base is 24 keys, as for power save with no prompt. Idle while paused adds just the prompt
// text and gives 25. The other two rows add what their mode and wait state call for, up to 30 for
// a sequence with a yes or no question.
void TestTrennicStatus::keyCounts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("keys");
    QTest::newRow("sequence, yes/no") << int(TrennicStatus::sequence) << int(TrennicStatus::waitForBool) << 30;
    QTest::newRow("pulse align, number") << int(TrennicStatus::pulseAlign) << int(TrennicStatus::waitForInt) << 28;
    QTest::newRow("idle, paused") << int(TrennicStatus::idle) << int(TrennicStatus::paused) << 25;
    QTest::newRow("power save, none") << int(TrennicStatus::powerSave) << int(TrennicStatus::none) << 24;
}

void TestTrennicStatus::keyCounts()
{
    QFETCH(int, mode);
    QFETCH(int, state);
    QFETCH(int, keys);
    TrennicStatus status;
    // Setting the members directly, without going through the reader, tests the choice of keys in
    // toJson() on its own.
    status.operatingMode = TrennicStatus::TR_OPERATING_MODE(mode);
    status.userInputState = TrennicStatus::TR_USER_WAIT_STATE(state);
    const QJsonObject written = status.toJson();
    QCOMPARE(written.size(), keys);
    // What is written reads back the same (the default probe images are
    // sealed when read).
    QJsonObject again = TrennicStatus(written).toJson();
    QJsonObject expected = written;
    // take() returns the value and removes the key, so this line checks the count of three and
    // also drops the probes from the copy. They must go from both sides before the comparison.
    QCOMPARE(again.take("probes").toArray().size(), 3);
    expected.remove("probes");
    QCOMPARE(again, expected);
}

// The fallback covers the choice of keys as well as the names: with both values at 9 the output
// has the same 24 keys as idle with no prompt. The mode warning appears once for the whole call.
void TestTrennicStatus::unknownValuesAreWrittenAsValueZero()
{
    TrennicStatus status;
    status.operatingMode = TrennicStatus::TR_OPERATING_MODE(9);
    status.userInputState = TrennicStatus::TR_USER_WAIT_STATE(9);
    LogCapture log;
    const QJsonObject written = status.toJson();
    QCOMPARE(written.value("operatingMode").toString(), QStringLiteral("idle"));
    QCOMPARE(written.value("userInputState").toString(), QStringLiteral("none"));
    QCOMPARE(written.size(), 24);
    QCOMPARE(log.count(QStringLiteral("static QString TrennicStatus::opModeToString(TrennicStatus::TR_OPERATING_MODE)")),
             1);
}

// Keys whose value should be an object. The test replaces one at a time with a text and expects
// that part alone to show its default.
void TestTrennicStatus::embeddedDocumentsReset_data()
{
    QTest::addColumn<QString>("key");
    for (const char* key : {"stationInfo", "temperatures", "battery", "stdPulseParams", "activeWfgSetup",
                            "activeTestSetup", "ethernet"})
        QTest::newRow(key) << QString::fromLatin1(key);
}

void TestTrennicStatus::embeddedDocumentsReset()
{
    QFETCH(QString, key);
    QJsonObject object = ::golden("systemStatus.json");
    object.insert(key, "x");
    const TrennicStatus changed(object);
    TrennicStatus defaults;
    // The changed document is in sequence mode. Without the same mode here, toJson() would leave
    // out the two active setups and there would be no default to compare with.
    defaults.operatingMode = TrennicStatus::sequence;
    const TrennicStatus original(::golden("systemStatus.json"));
    QCOMPARE(changed.toJson().value(key), defaults.toJson().value(key));
    // Makes sure the stored document differs from the default under this key. Otherwise the check
    // above would pass even if the text had no effect.
    QVERIFY(original.toJson().value(key) != defaults.toJson().value(key));
}

void TestTrennicStatus::probes()
{
    const QJsonObject p111 = ::golden("probe_1_1_1.json");
    const QJsonObject p100 = ::golden("probe_1_0_0.json");
    QVERIFY(!p111.isEmpty() && !p100.isEmpty());

    // The reader wants exactly three probes. With two valid ones it takes neither, so all three
    // slots stay default: no model and not sealed.
    const TrennicStatus two(QJsonObject{{"probes", QJsonArray{p111, p111}}});
    for (const ProbeCalibration& probe : two.probes) {
        QCOMPARE(probe.rev, Version(1, 1, 1, 'r'));
        QCOMPARE(probe.model(), QString());
        QVERIFY(!probe.isSealed());
    }

    const TrennicStatus older(QJsonObject{{"probes", QJsonArray{p100, p111, p111}}});
    // A probe in the 1.0.0 form is upgraded while it is read. It then carries revision 1.1.1 and
    // is written with it, so the old form is not kept.
    QCOMPARE(older.probes[0].rev, Version(1, 1, 1, 'r'));
    QCOMPARE(older.probes[0].model(), QStringLiteral("OLD-PROBE"));
    QCOMPARE(older.probes[0], ProbeCalibration::fromJson(p100));
    const QJsonObject written = older.toJson().value("probes").toArray().at(0).toObject();
    QCOMPARE(written.value("rev").toString(), QStringLiteral("1.1.1r"));
    // The upgrade leaves -0.0 where JSON has 0: compare the JSON forms.
    QJsonObject reread = ProbeCalibration(written).toJson();
    QJsonObject held = older.probes[0].toJson();
    // The checksum is left out on both sides, so that the comparison covers the remaining content
    // of the probe.
    reread.remove("checksum");
    held.remove("checksum");
    QCOMPARE(reread, held);
}

// The channel list takes whatever length the array has, and a bad element becomes a default entry
// without shifting the others: two results and "x" give three entries.
void TestTrennicStatus::channelResults()
{
    const QJsonObject stat{{"acRms", 1.5}};
    QCOMPARE(TrennicStatus(QJsonObject{{"avgChanResults", QJsonObject{}}}).avgChanResults.size(), 0);
    QCOMPARE(TrennicStatus(QJsonObject{{"avgChanResults", QJsonArray{}}}).avgChanResults.size(), 0);
    const TrennicStatus three(QJsonObject{{"avgChanResults", QJsonArray{stat, stat, "x"}}});
    QCOMPARE(three.avgChanResults.size(), 3);
    QCOMPARE(three.avgChanResults.at(1).acRms, 1.5);
    QCOMPARE(three.avgChanResults.at(2), MetFdChanStat());

    // The power results are a fixed set of three. An array with one element is not used at all, so
    // even its valid pf of 0.5 is dropped and the first entry stays default as well.
    const TrennicStatus shortPower(QJsonObject{{"avgPowerResults", QJsonArray{QJsonObject{{"pf", 0.5}}}}});
    for (const MetFdPowerStat& s : shortPower.avgPowerResults)
        QCOMPARE(s, MetFdPowerStat());
}

void TestTrennicStatus::equality()
{
    const TrennicStatus a(::golden("systemStatus.json"));
    TrennicStatus b = a;
    QVERIFY(a == b);
    b.avgPowerResults[1].vThd = 0.25;
    QVERIFY(a != b);
    b = a;
    // The lists now differ in length while the remaining entries still agree, so the comparison
    // has to take the size into account.
    b.avgChanResults.removeLast();
    QVERIFY(a != b);
    b = a;
    b.activeTestResult = GenTestResult();
    QVERIFY(a != b);
    b = a;
    b.longitude = std::nan("");
    // c is an exact copy of b, yet the two are unequal because NaN never equals itself. A status
    // holding such a value will look changed at each comparison.
    TrennicStatus c = b;
    QVERIFY(b != c);

    TrennicStatus first;
    // A default status takes the current time when it is built. The pause puts the two times at
    // least a few milliseconds apart, enough for a clock that counts in milliseconds to tell them
    // apart.
    QThread::msleep(3);
    TrennicStatus second;
    QVERIFY(first != second);
    second.lastLoginDateTime = first.lastLoginDateTime;
    second.currentDateTime = first.currentDateTime;
    // Once the two times and the probes are taken over from the first status, the rest of the
    // defaults must be equal.
    for (int i = 0; i < 3; ++i)
        second.probes[i] = first.probes[i];
    QVERIFY(first == second);
}

// Starts from a document that meets the conditions and breaks one of them in each copy. The result
// must come from a CT test, the first probe must be calibrated and have a model, and the second
// probe must have none.
void TestTrennicStatus::singleProbeCtTest()
{
    const QJsonObject object = ::golden("systemStatus.json");
    TrennicStatus status(object);
    QVERIFY(status.isSingleProbeCtTest());

    TrennicStatus meterTest = status;
    // The probes stay as they were, so the type of the active result alone turns the answer to
    // false.
    meterTest.activeTestResult = GenTestResult(QJsonObject{{"testType", "MeterAccuracy"}});
    QVERIFY(!meterTest.isSingleProbeCtTest());

    TrennicStatus secondProbe = status;
    secondProbe.probes[1].setModel(QStringLiteral("CP-200"));
    QVERIFY(!secondProbe.isSingleProbeCtTest());

    TrennicStatus uncalibrated = status;
    // The model is still set here, which shows that a named probe is not enough without its
    // calibrated flag.
    uncalibrated.probes[0].calibrated = false;
    QVERIFY(!uncalibrated.isSingleProbeCtTest());

    TrennicStatus noModel = status;
    noModel.probes[0].setModel(QString());
    QVERIFY(!noModel.isSingleProbeCtTest());
}

KELM_TEST_GUILESS_MAIN(TestTrennicStatus)
#include "tst_trennicstatus.moc"
