/*
 * Checks how Q9Status turns a full system status into JSON and back, including the records and
 * arrays embedded in it. Two of its timestamps start at the current time, so default objects are
 * not interchangeable: tests compare single fields or keys, or align the clocks first. The golden
 * document supplies values that differ from the defaults, so a field that was not read is noticed.
 * Names, button lists and nested records are then damaged one at a time to see what each falls
 * back to.
 */
#include "instruments/quibex/Q9Status.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <cmath>

namespace {

// Returns an empty object if the file does not open or does not hold a JSON object, so a lost file
// looks like a status without keys.
QJsonObject golden(const char* name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("golden/%1").arg(QLatin1String(name))));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Names the embedded records whose written form golden() does not compare with the source text.
// The list is built once on first use, so handing out a reference to it is valid for the whole
// run.
const QStringList& recordKeys()
{
    static const QStringList keys{"stationInfo", "activeWfgSetup", "activeTestSetup", "activeTestResult"};
    return keys;
}

} // namespace

class TestQ9Status : public QObject
{
    Q_OBJECT

private slots:
    void golden();
    void emptyObject();
    void modeNames_data();
    void modeNames();
    void waitStates_data();
    void waitStates();
    void replyButtons();
    void embeddedDocumentsReset_data();
    void embeddedDocumentsReset();
    void networkAndResults();
    void equality();
    void activeModes();
};

void TestQ9Status::golden()
{
    const QJsonObject object = ::golden("systemStatus.json");
    // Also guards against a file that was not found, which would give 0 keys.
    QCOMPARE(object.size(), 32);
    const Q9Status status(object);
    QCOMPARE(status.operatingMode, Q9Status::sequence);
    QCOMPARE(status.userInputState, Q9Status::waitForBool);
    QCOMPARE(status.userInputStateMsg, QStringLiteral("Meter inserted?"));
    QCOMPARE(status.boolReplyButtons[1], QStringLiteral("No"));
    QCOMPARE(status.multiOptionReplyButtons[2], QStringLiteral("Abort"));
    QCOMPARE(status.lastLoginDateTime, QDateTime(QDate(2024, 5, 2), QTime(8, 0), Qt::UTC));
    // Two separate fields have nearly the same name. The document gives them different values, 3
    // and 4, so reading one key into the other would fail.
    QCOMPARE(status.numOfJClients, 3);
    QCOMPARE(status.numJClients, 4);
    QCOMPARE(status.unitIsUsingGpsClock, true);
    QCOMPARE(status.stdPulseParams, StdPulseParams(1.8, 0, 3));
    QCOMPARE(status.temperatures.outDiode, 60.25);
    QCOMPARE(status.scanning, true);
    QCOMPARE(status.ethernet, NetworkInfo(10, 0, 0, 17, false));
    QCOMPARE(status.WiFi, NetworkInfo(192, 168, 4, 1, true));
    QCOMPARE(status.SSID, QStringLiteral("Q9-0077"));
    QCOMPARE(status.numOfApClients, 1);
    QCOMPARE(status.gpsTimeUTC, QDateTime(QDate(2024, 5, 2), QTime(9, 45, 30), Qt::UTC));
    QCOMPARE(status.longitude, -73.5673);
    QCOMPARE(status.meterInserted, true);
    // Compares the embedded record with one read directly from the same value. Both could be wrong
    // in the same way, so the next check pins one field to a literal.
    QCOMPARE(status.stationInfo, MeterStation(object.value("stationInfo")));
    QCOMPARE(status.stationInfo.meterStationId, QStringLiteral("QB-7"));
    QCOMPARE(status.activeWfgSetupName, QStringLiteral("FL 240V"));
    QCOMPARE(status.activeWfgSetup, WfgSetup(object.value("activeWfgSetup")));
    QCOMPARE(status.activeTestSetup, TestSetup(object.value("activeTestSetup")));
    QCOMPARE(status.activeTestResult, MeterTestResult(object.value("activeTestResult")));
    QCOMPARE(status.avgChanResults.size(), 1);
    QCOMPARE(status.avgPowerResults[0].realPower, 7206.0);
    QCOMPARE(status.resultsSaved, false);
    QCOMPARE(status.pulseAlignModePulses, 7);

    const QJsonObject written = status.toJson();
    // QJsonObject returns its keys sorted, so this compares the set of keys and not the order in
    // which they were inserted.
    QCOMPARE(written.keys(), object.keys());
    for (const QString& key : object.keys()) {
        // The skipped keys are covered elsewhere: the records by comparison with directly read
        // objects, and avgPowerResults by the checks on entries 0 and 1.
        if (recordKeys().contains(key) || key == QLatin1String("avgPowerResults"))
            continue;
        // Passing the key as the message makes a failure name the field; a plain check in the loop
        // would not show which one differed.
        QVERIFY2(written.value(key) == object.value(key), qPrintable(key));
    }
    QCOMPARE(written.value("activeTestResult"), QJsonValue(status.activeTestResult.toJson()));
    QCOMPARE(written.value("avgPowerResults").toArray().at(1), QJsonValue(MetFdPowerStat().toJson()));
    // Reading the status's own output must give an equal status, which also covers the records
    // left out of the loop.
    QCOMPARE(Q9Status(written), status);
}

void TestQ9Status::emptyObject()
{
    // Taken before construction so that the default currentDateTime can be bracketed between two
    // clock readings. An exact comparison would depend on timing.
    const QDateTime before = QDateTime::currentDateTime();
    const Q9Status status{QJsonValue(QJsonObject())};
    QVERIFY(status.currentDateTime >= before && status.currentDateTime <= QDateTime::currentDateTime());
    QVERIFY(status.lastLoginDateTime >= before);
    // Unlike the other two timestamps, the GPS time has no clock fallback: it stays null and is
    // written as an empty string.
    QVERIFY(status.gpsTimeUTC.isNull());
    QCOMPARE(status.resultsSaved, true);
    const QJsonObject written = status.toJson();
    QCOMPARE(written.size(), 32);
    QCOMPARE(written.value("gpsTimeUTC").toString(), QString());
    QCOMPARE(written.value("multiOptionReplyButtons").toArray(), (QJsonArray{"", "", ""}));
    QCOMPARE(written.value("temperatures").toObject(), Q9Temperatures().toJson());

    const Q9Status notObject(QJsonValue(7));
    // Comparing with a new Q9Status could fail because of the timestamps, so only the mode and the
    // number of keys are checked.
    QCOMPARE(notObject.operatingMode, Q9Status::idle);
    QCOMPARE(notObject.toJson().size(), 32);
}

void TestQ9Status::modeNames_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("mode");
    QTest::newRow("usbPowerMode") << QJsonValue("usbPowerMode") << 1;
    QTest::newRow("wfgCalibration") << QJsonValue("wfgCalibration") << 6;
    // Mode names are case-sensitive, and a number is not taken as an enum value: 3 gives mode 0
    // (idle), not mode 3.
    QTest::newRow("capital") << QJsonValue("UsbPowerMode") << 0;
    QTest::newRow("number") << QJsonValue(3) << 0;
}

void TestQ9Status::modeNames()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, mode);
    // Created before the status so that the count covers the read. Falling back to idle is
    // expected to happen without a log message.
    LogCapture log;
    const Q9Status status(QJsonObject{{"operatingMode", value}});
    QCOMPARE(int(status.operatingMode), mode);
    QCOMPARE(log.messages().size(), 0);

    Q9Status out;
    // The value 9 has no mode name and is written as idle, so reading the output back would not
    // restore it.
    out.operatingMode = Q9Status::Q9_OPERATING_MODE(9);
    QCOMPARE(out.toJson().value("operatingMode").toString(), QStringLiteral("idle"));
    QCOMPARE(Q9Status::opModeToString(Q9Status::pulseAlign), QStringLiteral("pulseAlign"));
    QCOMPARE(Q9Status::opModeToString(Q9Status::driveMode), QStringLiteral("driveMode"));
    QCOMPARE(log.messages().size(), 0);
}

void TestQ9Status::waitStates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("state");
    QTest::newRow("errorMsg") << "errorMsg" << 5;
    QTest::newRow("waitForString") << "waitForString" << 9;
    QTest::newRow("infoMsg") << "infoMsg" << 3;
    QTest::newRow("unknown") << "waitForDate" << 0;
}

void TestQ9Status::waitStates()
{
    QFETCH(QString, name);
    QFETCH(int, state);
    QCOMPARE(int(Q9Status(QJsonObject{{"userInputState", name}}).userInputState), state);
    Q9Status status;
    // The numbering of wait states has a gap: 4 has no name, so it is written as "none".
    status.userInputState = Q9Status::Q9_USER_WAIT_STATE(4);
    QCOMPARE(status.toJson().value("userInputState").toString(), QStringLiteral("none"));
    status.userInputState = Q9Status::Q9_USER_WAIT_STATE(state);
    // Each named state survives writing and reading. In the "unknown" row the state is already 0,
    // so that row checks the round trip of "none".
    QCOMPARE(Q9Status(status.toJson()).userInputState, status.userInputState);
}

void TestQ9Status::replyButtons()
{
    // A list of the wrong length is dropped whole: with one text for two buttons, even the valid
    // "Yes" is lost. With the right length, a mistyped entry blanks only its own button.
    const Q9Status one(QJsonObject{{"boolReplyButtons", QJsonArray{"Yes"}}});
    QCOMPARE(one.boolReplyButtons[0], QString());
    QCOMPARE(one.boolReplyButtons[1], QString());
    const Q9Status mixed(QJsonObject{{"boolReplyButtons", QJsonArray{"Yes", 2}},
                                     {"multiOptionReplyButtons", QJsonArray{"A", "B"}}});
    QCOMPARE(mixed.boolReplyButtons[0], QStringLiteral("Yes"));
    QCOMPARE(mixed.boolReplyButtons[1], QString());
    QCOMPARE(mixed.multiOptionReplyButtons[0], QString());
    // Read whatever the wait state.
    QCOMPARE(Q9Status(QJsonObject{{"userInputStateMsg", "m"}}).userInputStateMsg, QStringLiteral("m"));
}

void TestQ9Status::embeddedDocumentsReset_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    for (const char* key : {"stationInfo", "activeWfgSetup", "activeTestSetup", "activeTestResult",
                            "temperatures", "stdPulseParams"})
        QTest::newRow(key) << QString::fromLatin1(key) << QJsonValue("x");
    // Text is a valid form for a network address, as networkAndResults() shows, so the string used
    // for the other keys would not test a wrong type here.
    QTest::newRow("ethernet number") << "ethernet" << QJsonValue(12);
    QTest::newRow("WiFi array") << "WiFi" << QJsonValue(QJsonArray{});
}

void TestQ9Status::embeddedDocumentsReset()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QJsonObject object = ::golden("systemStatus.json");
    const Q9Status original(object);
    object.insert(key, value);
    const Q9Status changed(object);
    const Q9Status defaults;
    // Looks at the damaged key alone, because the two statuses differ in their other fields.
    QCOMPARE(changed.toJson().value(key), defaults.toJson().value(key));
    // Makes sure the test can fail: if the golden value were equal to the default, the check above
    // would pass without any reset.
    QVERIFY(original.toJson().value(key) != defaults.toJson().value(key));
}

void TestQ9Status::networkAndResults()
{
    // A bare address string is accepted in place of a network object and gives the same
    // NetworkInfo as the four numbers with false. The wfg array has the wrong length and falls
    // back to zero, while the missing som reads as -273.15.
    const Q9Status plain(QJsonObject{{"ethernet", "172.16.0.9"}, {"avgChanResults", QJsonObject{}},
                                     {"temperatures", QJsonObject{{"wfg", QJsonArray{1, 2}}}}});
    QCOMPARE(plain.ethernet, NetworkInfo(172, 16, 0, 9, false));
    QVERIFY(plain.avgChanResults.isEmpty());
    QCOMPARE(plain.temperatures.wfg[0], 0.0);
    QCOMPARE(plain.temperatures.som, -273.15);
    QCOMPARE(Q9Status(QJsonObject{{"avgChanResults", QJsonArray{}}}).avgChanResults.size(), 0);
    // The length of this list follows the document, and empty objects count as entries: two of
    // them give two results.
    QCOMPARE(Q9Status(QJsonObject{{"avgChanResults", QJsonArray{QJsonObject{}, QJsonObject{}}}})
                 .avgChanResults.size(),
             2);
}

void TestQ9Status::equality()
{
    const Q9Status a(::golden("systemStatus.json"));
    Q9Status b = a;
    QVERIFY(a == b);
    b.avgPowerResults[2].pf = 0.5;
    QVERIFY(a != b);
    b = a;
    b.numJClients = 0;
    QVERIFY(a != b);
    b = a;
    b.activeTestResult = MeterTestResult();
    QVERIFY(a != b);
    b = a;
    // As NaN never equals itself, a status that contains one is unequal even to a direct copy.
    b.latitude = std::nan("");
    Q9Status c = b;
    QVERIFY(b != c);

    Q9Status first;
    // QDateTime counts in milliseconds, so two statuses built in quick succession could carry the
    // same time. The pause makes the difference certain enough to test.
    QThread::msleep(3);
    Q9Status second;
    QVERIFY(first != second);
    // Once both clock-based fields are aligned the statuses are equal, so no other default varies
    // between objects.
    second.lastLoginDateTime = first.lastLoginDateTime;
    second.currentDateTime = first.currentDateTime;
    QVERIFY(first == second);

    // Copies are independent.
    Q9Status copy = a;
    copy.avgChanResults[0].acRms = 1.0;
    QCOMPARE(a.avgChanResults[0].acRms, 240.2);
}

void TestQ9Status::activeModes()
{
    Q9Status status;
    QVector<bool> active;
    for (int mode = 0; mode <= 7; ++mode) {
        status.operatingMode = Q9Status::Q9_OPERATING_MODE(mode);
        active << status.isActiveMode();
    }
    // The position in the list is the mode number: 0 (idle), 1 (usbPowerMode) and 7 are inactive,
    // and 2 to 6 are active. A new mode needs both a higher loop limit and another entry here.
    QCOMPARE(active, (QVector<bool>{false, false, true, true, true, true, true, false}));
}

KELM_TEST_GUILESS_MAIN(TestQ9Status)
#include "tst_q9status.moc"
