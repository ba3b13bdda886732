#include "instruments/ombrel3/Ombrel3DeviceInfo.h"
#include "instruments/ombrel3/Ombrel3Status.h"
#include "support/GoldenJson.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QtTest>

class TestOmbrel3Status : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void golden();
    void goldenRoundTrip();
    void enumerations_data();
    void enumerations();
    void shapes();
    void lenientScalars();
    void tickCounter();
    void equalityAndCopies();
    void deviceInfoDefaults();
    void deviceInfoCopies();
};

void TestOmbrel3Status::defaults()
{
    const QDateTime before = QDateTime::currentDateTime();
    const Ombrel3Status s;
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(s.operatingMode, Ombrel3Status::idle);
    QCOMPARE(s.userInputState, Ombrel3Status::none);
    QCOMPARE(s.resultsSaved, true);
    QVERIFY(s.lastLoginDateTime >= before && s.currentDateTime <= after);
    QCOMPARE(s.temperatures, Ombrel3Temperatures());
    QCOMPARE(s.temperatures.loadController[4], -273.15);
    QCOMPARE(s.ctInfo[4], Ct());
    QCOMPARE(s.testRatio, Complex());
    const QJsonObject json = s.toJson();
    QCOMPARE(json.size(), 41);
    QCOMPARE(json.value("operatingMode"), QJsonValue("idle"));
    QCOMPARE(json.value("userInputState"), QJsonValue("none"));
    QCOMPARE(json.value("tickCounter"), QJsonValue("0"));
    QCOMPARE(json.value("ctInfo").toArray().size(), 5);
    QVERIFY(!json.contains("activeSequence"));
    QVERIFY(!json.contains("sequenceResults"));
    QCOMPARE(json.value("temperatures").toObject().value("som"), QJsonValue(-273.15));
}

void TestOmbrel3Status::golden()
{
    const Ombrel3Status s(GOLDEN_JSON("status.json"));
    QCOMPARE(s.operatingMode, Ombrel3Status::systemTest);
    QCOMPARE(int(s.userInputState), 7);
    QCOMPARE(s.userInputStateMsg, QStringLiteral("Enter the tap number"));
    QCOMPARE(s.multiOptionReplyButtons[2], QStringLiteral("Right"));
    QCOMPARE(s.currentDateTime, QDateTime(QDate(2024, 11, 3), QTime(6, 30, 0, 125), Qt::UTC));
    QCOMPARE(s.temperatures.activeBurden[7], 37.5);
    QCOMPARE(ipToString(s.ethernet), QStringLiteral("10.20.30.40"));
    QCOMPARE(s.remoteControlled, true);
    QCOMPARE(s.ctInfo[0].recordKey, qint64(11));
    QCOMPARE(s.ctInfo[2].ctSerial, QStringLiteral("CT-C1"));
    QCOMPARE(s.ctInfo[3], Ct());
    QCOMPARE(s.testRatio, Complex(400.0, 5.0));
    QCOMPARE(s.tutIndex, 2);
    QCOMPARE(s.activeTestResult.testIndex, 4);
    QCOMPARE(s.activeTestResult.testIteration, 2);
    QCOMPARE(s.runningSetupCheck, true);
    QCOMPARE(s.isRwbMeasuringOrHolding, true);
    QCOMPARE(s.seqRunCounter, 17);
    QCOMPARE(s.tickCounter, qint64(8589934592001LL));
    QCOMPARE(s.ombrelLive.phaseErrChan, 87.25);
    QCOMPARE(s.ombrelLive.measurementId, qint64(901));
    QCOMPARE(s.ombrelAvg.rcfMeasured, 1.000338);
    QCOMPARE(s.burdenLive.measurementId, qint64(902));
    QCOMPARE(s.burdenSummaryStd.realPower, 0.125);
    QCOMPARE(s.thdTutMeas, 0.61);
    QCOMPARE(s.subSubStateCounter, 7);
}

void TestOmbrel3Status::goldenRoundTrip()
{
    const QJsonObject golden = GOLDEN_JSON("status.json");
    const Ombrel3Status s(golden);
    const QJsonObject written = s.toJson();
    for (const char* key : {"operatingMode", "userInputState", "userInputStateMsg", "boolReplyButtons",
                            "multiOptionReplyButtons", "lastLoginDateTime", "currentDateTime",
                            "temperatures", "unitTooHot", "ethernet", "numOfJClients", "numOfHClients",
                            "remoteControlled", "flashDriveAvailable", "testRatio", "tutIndex",
                            "resultsSaved", "runningSetupCheck", "isRwbMeasuringOrHolding",
                            "seqRunCounter", "tickCounter", "thdRef", "thdError", "thdTutMeas",
                            "subState", "subStateCounter", "subSubState", "subSubStateCounter"})
        QVERIFY2(written.value(key) == golden.value(key), key);
    const Ombrel3Status again(written);
    QVERIFY(again == s);
    QCOMPARE(again.toJson(), written);
    QCOMPARE(again.activeSequence, Sequence());
}

void TestOmbrel3Status::enumerations_data()
{
    QTest::addColumn<QJsonValue>("mode");
    QTest::addColumn<QJsonValue>("wait");
    QTest::addColumn<int>("modeRead");
    QTest::addColumn<int>("waitRead");
    QTest::newRow("systemTest") << QJsonValue("systemTest") << QJsonValue("waitForInt") << 2 << 7;
    QTest::newRow("case differs") << QJsonValue("SystemTest") << QJsonValue("WAITFORINT") << 0 << 0;
    QTest::newRow("number ignored") << QJsonValue(1) << QJsonValue(3) << 0 << 0;
    QTest::newRow("externalCalibration") << QJsonValue("externalCalibration")
                                         << QJsonValue("waitForString") << 3 << 9;
}

void TestOmbrel3Status::enumerations()
{
    QFETCH(QJsonValue, mode);
    QFETCH(QJsonValue, wait);
    QFETCH(int, modeRead);
    QFETCH(int, waitRead);
    const Ombrel3Status s(QJsonObject{{"operatingMode", mode}, {"userInputState", wait}});
    QCOMPARE(int(s.operatingMode), modeRead);
    QCOMPARE(int(s.userInputState), waitRead);

    Ombrel3Status out;
    out.operatingMode = static_cast<Ombrel3Status::OMBREL3_OPERATING_MODE>(4);
    out.userInputState = static_cast<Ombrel3Status::OMBREL3_USER_WAIT_STATE>(6);
    QCOMPARE(out.toJson().value("operatingMode"), QJsonValue("idle"));
    QCOMPARE(out.toJson().value("userInputState"), QJsonValue("none"));
    QVERIFY(!ombrel3UserWaitStateNames().contains(6));
    QCOMPARE(ombrel3OperatingModeNames().value(3), QStringLiteral("externalCalibration"));
}

void TestOmbrel3Status::shapes()
{
    const Ombrel3Status s(QJsonObject{{"ctInfo", QJsonArray{QJsonObject{{"ctSerial", "A"}}, QJsonObject(),
                                                            QJsonObject(), QJsonObject()}},
                                      {"boolReplyButtons", QJsonArray{"only"}},
                                      {"multiOptionReplyButtons", QJsonArray{"a", 2, "c"}},
                                      {"temperatures", "warm"},
                                      {"testRatio", QJsonArray{1, 2, 3}},
                                      {"ombrelLive", 5}});
    for (const Ct& ct : s.ctInfo)
        QCOMPARE(ct, Ct());
    QCOMPARE(s.boolReplyButtons[0], QString());
    QCOMPARE(s.multiOptionReplyButtons[0], QStringLiteral("a"));
    QCOMPARE(s.multiOptionReplyButtons[1], QString());
    QCOMPARE(s.multiOptionReplyButtons[2], QStringLiteral("c"));
    QCOMPARE(s.temperatures, Ombrel3Temperatures());
    QCOMPARE(s.testRatio, Complex());
    QCOMPARE(s.ombrelLive, Ombrel3Ombrel());
}

void TestOmbrel3Status::lenientScalars()
{
    const Ombrel3Status s(QJsonObject{{"numOfJClients", 3.9},
                                      {"numOfHClients", -3.9},
                                      {"unitTooHot", 1},
                                      {"thdRef", "0.5"},
                                      {"resultsSaved", false}});
    QCOMPARE(s.numOfJClients, 3);
    QCOMPARE(s.numOfHClients, -3);
    QCOMPARE(s.unitTooHot, false);
    QCOMPARE(s.thdRef, 0.0);
    QCOMPARE(s.resultsSaved, false);
}

void TestOmbrel3Status::tickCounter()
{
    const Ombrel3Status big(QJsonObject{{"tickCounter", "4294967297"}});
    QCOMPARE(big.tickCounter, qint64(4294967297LL));
    QCOMPARE(big.toJson().value("tickCounter"), QJsonValue("4294967297"));
    QCOMPARE(Ombrel3Status(QJsonObject{{"tickCounter", 12}}).tickCounter, qint64(0));
    QCOMPARE(Ombrel3Status(QJsonObject{{"tickCounter", "12 ticks"}}).tickCounter, qint64(0));
}

void TestOmbrel3Status::equalityAndCopies()
{
    const Ombrel3Status source(GOLDEN_JSON("status.json"));
    Ombrel3Status other = source;
    other.activeSequence.sequenceName = QStringLiteral("Bulk");
    other.sequenceResults[1].recordKey = 5;
    QVERIFY(other == source);
    other.burdenStd.pf = 0.002;
    QVERIFY(other != source);

    Ombrel3Status target;
    target = other;
    QCOMPARE(target.activeSequence.sequenceName, QStringLiteral("Bulk"));
    QCOMPARE(target.sequenceResults[1].recordKey, qint64(5));
    QVERIFY(target == other);

    Ombrel3Status moved;
    moved = Ombrel3Status(GOLDEN_JSON("status.json"));
    QVERIFY(moved == source);

    Ombrel3Status later = source;
    later.currentDateTime = later.currentDateTime.addSecs(1);
    QVERIFY(later != source);
    Ombrel3Status otherCt = source;
    otherCt.ctInfo[4].ctSerial = QStringLiteral("CT-X");
    QVERIFY(otherCt != source);
}

void TestOmbrel3Status::deviceInfoDefaults()
{
    const Ombrel3DeviceInfo info;
    QCOMPARE(info.config.rev, Version(1, 0, 0, 'r'));
    QCOMPARE(info.preferences.rev, Version(1, 0, 0, 'r'));
    for (const CtSequenceResult& r : info.sequenceResults) {
        QCOMPARE(r.recordKey, qint64(0));
        QCOMPARE(r, CtSequenceResult());
    }
    QCOMPARE(info.activeSequence, Sequence());
    QCOMPARE(info.isConnected, false);
}

void TestOmbrel3Status::deviceInfoCopies()
{
    Ombrel3DeviceInfo source;
    source.isConnected = true;
    source.status = Ombrel3Status(GOLDEN_JSON("status.json"));
    source.activeSequence.sequenceName = QStringLiteral("CT bulk");
    source.sequenceResults[3].recordKey = 42;

    Ombrel3DeviceInfo copy(source);
    copy.status.tutIndex = 0;
    QCOMPARE(source.status.tutIndex, 2);

    Ombrel3DeviceInfo target;
    target.sequenceResults[0].recordKey = 9;
    target = source;
    for (int i = 0; i < 5; ++i)
        QCOMPARE(target.sequenceResults[i], source.sequenceResults[i]);
    QCOMPARE(target.isConnected, true);
    QVERIFY(target.status == source.status);
    QCOMPARE(target.activeSequence, source.activeSequence);

    target = Ombrel3DeviceInfo();
    QCOMPARE(target.isConnected, false);
    QCOMPARE(target.sequenceResults[3], CtSequenceResult());
    QCOMPARE(target.activeSequence, Sequence());
    QCOMPARE(target.config.toJson(), Ombrel3Config().toJson());
}

KELM_TEST_GUILESS_MAIN(TestOmbrel3Status)
#include "tst_ombrel3status.moc"
