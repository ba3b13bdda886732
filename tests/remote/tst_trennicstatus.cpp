/*
 * Checks how TrennicStatus is read from JSON and written back, and how its two enumerations turn
 * into names and numbers. Literal text is parsed into an object, a status is built from it, and
 * both its fields and the object it writes are compared with expected values. In the warning
 * checks a LogCapture is set up before the calls under test, so a silent fallback can be told from
 * a reported one.
 */
#include "remote/documents/TrennicStatus.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace kelmremote;

namespace {

using Mode = TrennicStatus::TR_OPERATING_MODE;
using Wait = TrennicStatus::TR_USER_WAIT_STATE;

// Text that isn't a JSON object yields an empty object, so a slip in a literal shows up as default
// values and not as a parse error.
QJsonObject parse(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The tests compare the whole captured message with these texts, so return type, qualifiers and
// parameter types must match to the letter.
const char* opModeSignature = "static QString TrennicStatus::opModeToString(TrennicStatus::TR_OPERATING_MODE)";
const char* waitSignature = "static QString TrennicStatus::waitStateToString(TrennicStatus::TR_USER_WAIT_STATE)";
const char* toModeSignature =
    "static TrennicStatus::TR_OPERATING_MODE TrennicStatus::stringToOperatingMode(const QString&)";
const char* toWaitSignature =
    "static TrennicStatus::TR_USER_WAIT_STATE TrennicStatus::stringToWaitState(const QString&)";

} // namespace

class TestTrennicStatus : public QObject
{
    Q_OBJECT

private slots:
    void enumerationNames()
    {
        // String lists compare by position, so the names must come out in this order as well as be
        // complete.
        QCOMPARE(TrennicStatus::operatingModeNames().values(),
                 (QStringList{"idle", "powerSave", "pulseAlign", "sequence", "wfgCalibration"}));
        QCOMPARE(TrennicStatus::waitStateNames().values(),
                 (QStringList{"none", "delay", "paused", "infoMsg", "errorMsg", "waitForBool", "waitForInt",
                              "waitForDouble", "waitForString"}));
        LogCapture log;
        // The round trip goes by integer value, 0 to 4 here and 0 to 8 below. A value added to
        // either enumeration needs a higher bound as well as a new name in the lists above.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(int(TrennicStatus::stringToOperatingMode(TrennicStatus::opModeToString(Mode(i)))), i);
        for (int i = 0; i < 9; ++i)
            QCOMPARE(int(TrennicStatus::stringToWaitState(TrennicStatus::waitStateToString(Wait(i)))), i);
        QCOMPARE(log.messages(), QStringList());
    }

    void unknownEnumerationValuesWarn_data()
    {
        // Selects the converter: 0 and 1 turn a number into a name, 2 turns a name into a mode and
        // 3 into a wait state. Input and result are both text so that one table serves both
        // directions.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("warning");
        QTest::newRow("mode 7") << 0 << "7" << "idle" << opModeSignature;
        QTest::newRow("wait -1") << 1 << "-1" << "none" << waitSignature;
        // Matching is by exact case. The result 0 is also what "idle" gives, so only the warning
        // tells this fallback from a real match.
        QTest::newRow("mode Idle") << 2 << "Idle" << "0" << toModeSignature;
        QTest::newRow("mode empty") << 2 << "" << "0" << toModeSignature;
        QTest::newRow("wait WaitForInt") << 3 << "WaitForInt" << "0" << toWaitSignature;
    }
    void unknownEnumerationValuesWarn()
    {
        QFETCH(int, which);
        QFETCH(QString, input);
        QFETCH(QString, result);
        QFETCH(QString, warning);
        LogCapture log;
        QString got;
        switch (which) {
        case 0: got = TrennicStatus::opModeToString(Mode(input.toInt())); break;
        case 1: got = TrennicStatus::waitStateToString(Wait(input.toInt())); break;
        case 2: got = QString::number(int(TrennicStatus::stringToOperatingMode(input))); break;
        default: got = QString::number(int(TrennicStatus::stringToWaitState(input))); break;
        }
        QCOMPARE(got, result);
        // Exactly one message may appear; a repeated warning fails just as a missing one does.
        QCOMPARE(log.messages(), QStringList{warning});
    }

    void readsKeysOfTheirTypeOnly()
    {
        LogCapture log;
        // Usable values are mixed with ones of the wrong type or form: battery and the pulse count
        // are strings, ct has two numbers for three places, userName is a number, one date has no
        // time and one address has an octet of 300. None of them may cause a log message.
        const TrennicStatus status(parse(R"({
            "operatingMode": "sequence", "waitState": "waitForDouble", "battery": "full",
            "temperatures": {"som": 41.5, "ct": [30, 31]},
            "pulseAlignModePulses": "12", "settlingTimeRemainingMs": 250.5,
            "userName": 5, "waitStateMsg": "Continue?",
            "lastLoginDateTime": "2021-03-04", "currentDateTime": "2021-03-04 05:06:07.089",
            "ethernet": "10.0.300.1", "wifi": "192.168.1.20"})"));
        QCOMPARE(log.messages(), QStringList());
        QCOMPARE(status.operatingMode, Mode::sequence);
        QCOMPARE(status.waitState, Wait::waitForDouble);
        QCOMPARE(status.battery.toJson(), BatteryInfo().toJson());
        QCOMPARE(status.temperatures.som, 41.5);
        QCOMPARE(status.temperatures.burden, 0.0);
        // A short array fills from the front, and the place without a number stays 0.
        QCOMPARE(status.temperatures.ct, (std::array<double, 3>{30.0, 31.0, 0.0}));
        QCOMPARE(status.pulseAlignModePulses, 0);
        QCOMPARE(status.settlingTimeRemainingMs, 250.5);
        QCOMPARE(status.userName, QStringLiteral("ORVANE"));
        QCOMPARE(status.waitStateMsg, QStringLiteral("Continue?"));
        // A date text that can't be read gives an invalid time, unlike an absent key, which gives
        // the current time.
        QVERIFY(!status.lastLoginDateTime.isValid());
        QCOMPARE(status.currentDateTime, QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 89)));
        QCOMPARE(status.ethernet.toString(), QStringLiteral("0.0.0.0"));
        QCOMPARE(status.wifi.toString(), QStringLiteral("192.168.1.20"));

        const QJsonObject json = status.toJson();
        QCOMPARE(json.value("lastLoginDateTime"), QJsonValue(QString()));
        QCOMPARE(json.value("currentDateTime"), QJsonValue("2021-03-04 05:06:07.089"));
        QCOMPARE(json.value("ethernet"), QJsonValue("0.0.0.0"));
        QCOMPARE(json.value("operatingMode"), QJsonValue("sequence"));
        QCOMPARE(json.value("temperatures").toObject().value("ct"), QJsonValue(QJsonArray{30.0, 31.0, 0.0}));
        // The same key is accepted as a number, so the 0 above came from the value's type and not
        // from its name.
        QCOMPARE(TrennicStatus(parse(R"({"pulseAlignModePulses": 12})")).pulseAlignModePulses, 12);

        // An unknown name is warned about, while a number in place of a name is passed over
        // silently: two bad values, one message.
        const TrennicStatus unknownMode(parse(R"({"operatingMode": "busy", "waitState": 3})"));
        QCOMPARE(unknownMode.operatingMode, Mode::idle);
        QCOMPARE(unknownMode.waitState, Wait::none);
        QCOMPARE(log.messages(), QStringList{toModeSignature});
    }

    void emptyObjectGivesDefaults()
    {
        // Taken before construction, this is a lower bound for both default times however fast the
        // test runs.
        const QDateTime before = QDateTime::currentDateTime();
        const TrennicStatus status{QJsonObject()};
        QCOMPARE(status.userName, QStringLiteral("ORVANE"));
        QVERIFY(status.lastLoginDateTime >= before);
        QVERIFY(status.currentDateTime >= before);
        const QJsonObject json = status.toJson();
        // QJsonObject returns its keys sorted, so this list is alphabetical whatever the order of
        // writing.
        QCOMPARE(json.keys(),
                 (QStringList{"battery", "currentDateTime", "ethernet", "lastLoginDateTime", "metrology",
                              "operatingMode", "pulseAlignModePulses", "sequence", "settlingTimeRemainingMs",
                              "siteInfo", "siteTestResults", "targetSetup", "temperatures", "userName", "waitState",
                              "waitStateMsg", "wifi"}));
        QCOMPARE(json.value("metrology"), QJsonValue(QJsonObject()));
        QCOMPARE(json.value("ethernet"), QJsonValue("0.0.0.0"));
        QVERIFY(json.value("siteTestResults").isObject());
    }

    // The records a status carries come back whole.
    void recordsReadBackWhole()
    {
        TrennicStatus status;
        status.siteInfo.siteName = QStringLiteral("North yard");
        status.siteInfo.ct2.ctModel = QStringLiteral("CT-5");
        status.targetSetup.VA = 120.0;
        GenTestSetup accuracy(MeterAccuracyTest);
        accuracy.pulses() = 5;
        status.sequence.setups = {accuracy, GenTestSetup(CtAdmittanceTest)};
        status.siteTestResults.meterTestResults.results = {GenTestResult(MeterDemandTest)};
        status.siteTestResults.ctResults = {GenTestResult(CtDemagnetizationTest)};
        status.testSetup = GenTestSetup(MeterTimeRunTest);

        LogCapture log;
        const QJsonObject json = status.toJson();
        const TrennicStatus back(json);
        QCOMPARE(log.messages(), QStringList());
        // Equal JSON cannot reveal a value that was already lost when the first object was
        // written, so single fields are checked as well.
        QCOMPARE(back.toJson(), json);
        QCOMPARE(back.siteInfo.ct2.ctModel, QStringLiteral("CT-5"));
        QCOMPARE(back.sequence.setups.at(0).getTestType(), MeterAccuracyTest);
        QCOMPARE(back.siteTestResults.ctResults.at(0).getTestType(), CtDemagnetizationTest);
        // The written object has no key for testSetup, so the MeterTimeRunTest set above doesn't
        // travel and the rebuilt status holds MeterDrive.
        QCOMPARE(back.testSetup.getTestType(), MeterDrive);
    }
};

KELM_TEST_GUILESS_MAIN(TestTrennicStatus)
#include "tst_trennicstatus.moc"
