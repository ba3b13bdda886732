/*
 * Checks the page's rules as plain functions, without a window or a board. The table-driven tests
 * pair each input with its expected text or phasor, and the others change one input at a time and
 * ask again. Each test builds its own inputs, so none depends on another having run.
 */
#include "support/TestMain.h"
#include "ui/testing/DeviceHeaderRules.h"
#include "ui/testing/ResultErrorText.h"
#include "ui/testing/VoltageElement.h"

#include <QtTest>

// The plain rules of the manual testing page's spine: voltage elements of
// meter-form test points, result error texts, what the device header shows
// and the unit-input blink.
class TestManualTestingRules : public QObject
{
    Q_OBJECT

private slots:
    void voltageElement_data()
    {
        QTest::addColumn<int>("v1");
        QTest::addColumn<int>("v2");
        QTest::addColumn<double>("magnitude");
        QTest::addColumn<double>("angle");
        QTest::addColumn<QString>("label");
        // Va 120 V at 0, Vb 120 V at 120, Vc 120 V at 240.
        QTest::newRow("A-C") << 0 << 2 << 207.846097 << 30.0 << "A-C";
        QTest::newRow("A-N") << 0 << -99 << 120.0 << 0.0 << "A-N";
        // An angle computed in the range -180 to 180 would come out as -120 here; the rule expects
        // 240.
        QTest::newRow("C-N stays in 0..360") << 2 << -99 << 120.0 << 240.0 << "C-N";
        // A negative v2 adds that channel: Va + Vb is 120 V at 60.
        QTest::newRow("A+B") << 0 << -1 << 120.0 << 60.0 << "A+B";
        // Without a first channel both outputs must still be written, as zeros, and the label
        // becomes "NA".
        QTest::newRow("no first channel") << -99 << -99 << 0.0 << 0.0 << "NA";
    }
    void voltageElement()
    {
        QFETCH(int, v1);
        QFETCH(int, v2);
        QFETCH(double, magnitude);
        QFETCH(double, angle);
        QFETCH(QString, label);
        WfgSetup setup;
        setup.rmsVa = 120.0;
        setup.rmsVb = 120.0;
        setup.phaseVb = 120.0;
        setup.rmsVc = 120.0;
        setup.phaseVc = 240.0;
        MetPowerPair pair;
        pair.ena = true;
        pair.v1 = v1;
        pair.v2 = v2;
        // The start values lie outside every expected result, so an output that is left untouched
        // fails the checks.
        double gotMagnitude = -1.0;
        double gotAngle = -1.0;
        // For A-C, 120 at 0 degrees minus 120 at 240 degrees is 180 + 103.923j, which is 207.846
        // at 30 degrees.
        VoltageElement::phasor(pair, setup, gotMagnitude, gotAngle);
        // The expected 207.846097 is rounded to six decimals, hence the wider tolerance for the
        // magnitude; the expected angles are exact.
        QVERIFY2(qAbs(gotMagnitude - magnitude) < 1e-5, qPrintable(QString::number(gotMagnitude)));
        QVERIFY2(qAbs(gotAngle - angle) < 1e-9, qPrintable(QString::number(gotAngle)));
        QVERIFY(gotAngle >= 0.0 && gotAngle < 360.0);
        QCOMPARE(VoltageElement::label(pair), label);
    }

    void errorText_data()
    {
        QTest::addColumn<double>("error");
        QTest::addColumn<bool>("registration");
        QTest::addColumn<QString>("text");
        // Registration is the error plus 100: -0.1234 gives 99.8766, shown as 99.877 without a
        // percent sign. The plain error keeps its sign and gets one.
        QTest::newRow("registration") << -0.1234 << true << "99.877";
        QTest::newRow("error") << -0.1234 << false << "-0.123%";
        QTest::newRow("positive error") << 0.25 << false << "0.250%";
        QTest::newRow("positive registration") << 0.25 << true << "100.250";
    }
    void errorText()
    {
        QFETCH(double, error);
        QFETCH(bool, registration);
        QFETCH(QString, text);
        QCOMPARE(ResultErrorText::format(error, registration), text);
    }

    void operatingModeText_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::newRow("idle") << 0 << "IDLE";
        QTest::newRow("drive") << 2 << "DRIVE";
        QTest::newRow("pulse align") << 3 << "PULSE ALIGN";
        QTest::newRow("sequence") << 4 << "SEQUENCE";
        // A mode without a text of its own falls back to IDLE.
        QTest::newRow("outside the table") << 42 << "IDLE";
    }
    void operatingModeText()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QCOMPARE(DeviceHeaderRules::operatingModeText(VorelStatus::VR_OPERATING_MODE(mode)), text);
    }

    // A prompt, or a running meter-readings test, asks for input.
    void userInput()
    {
        VorelDeviceInfo info;
        info.isConnected = true;
        QVERIFY(!DeviceHeaderRules::needsUserInput(info));
        info.status.userInputState = VorelStatus::WaitForInt;
        QVERIFY(DeviceHeaderRules::needsUserInput(info));
        // The wait state is still set, so this shows that a lost connection alone is enough to
        // stop the request for input.
        info.isConnected = false;
        QVERIFY(!DeviceHeaderRules::needsUserInput(info));

        info.isConnected = true;
        info.status.userInputState = VorelStatus::WaitNone;
        MeterTestResult readings;
        readings.testType = TestSetup::MeterReadings;
        MeterTestResult accuracy;
        accuracy.testType = TestSetup::MeterAccuracy;
        // The readings test is active but second in the list, and that does not ask for input; on
        // its own, as below, it does.
        info.status.activeTestResults = {accuracy, readings};
        QVERIFY(!DeviceHeaderRules::needsUserInput(info));
        info.status.activeTestResults = {readings};
        QVERIFY(DeviceHeaderRules::needsUserInput(info));
    }

    void blinkAlternates()
    {
        const QString yellow = QStringLiteral("padding : 5px 2px;\nbackground : #febf09;\nborder : 2px dashed black;\n");
        // The blink has no counter: the next style is worked out from the current one. The strings
        // must therefore match to the character, and two steps must lead back to the start.
        const QString white = DeviceHeaderRules::blinkStep(yellow);
        QCOMPARE(white, QStringLiteral("padding : 5px 2px;\nbackground : white;\nborder : 2px dashed black;\n"));
        QCOMPARE(DeviceHeaderRules::blinkStep(white), yellow);
    }

    void locationCode()
    {
        // The first argument is the earlier code and the second the typed text, which is trimmed
        // before use.
        QCOMPARE(DeviceHeaderRules::typedLocationCode(QString(), QStringLiteral("  X1 ")), QStringLiteral("X1"));
        // A blank field keeps the earlier code.
        QCOMPARE(DeviceHeaderRules::typedLocationCode(QStringLiteral("X1"), QStringLiteral("  ")), QStringLiteral("X1"));
        // The first code wins when there is one; an empty one gives way to the second.
        QCOMPARE(DeviceHeaderRules::shownLocationCode(QString(), QStringLiteral("LC-17")), QStringLiteral("LC-17"));
        QCOMPARE(DeviceHeaderRules::shownLocationCode(QStringLiteral("X1"), QStringLiteral("LC-17")), QStringLiteral("X1"));
    }
};

KELM_TEST_GUILESS_MAIN(TestManualTestingRules)
#include "tst_manualtestingrules.moc"
