/*
 * Drives the dialog that edits one stored meter or EVSE test result, with prompts answered from a
 * script instead of by a user. A case builds a record from a fixture, opens the editor on it, may
 * type into named spin boxes, presses a button and then compares the editor's result record with a
 * fresh fixture. Some stored values have more decimals than their boxes show, so the comparisons
 * reveal a value that was written back from its rounded display. Answers have to be scripted
 * before the click that asks for them.
 */
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/results/widgets/u_EditTestResultParams.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Tolerance 0.125 is shown as 0.13 and the reading 12.3456789 is longer than its box, so taking
// either back from the display would alter the record.
MeterTestResult meterTest(int type)
{
    MeterTestResult t;
    t.recordKey = 41;
    t.testType = TestSetup::TestType(type);
    t.measureType = TestSetup::VAh;
    t.tolerance = 0.125;
    t.meterMeasured = 12.3456789;
    return t;
}

// The amount fits the other two values: 12.3456789 * 0.355 is 4.3827, stored as 4.38.
EvseTestResult evseTest(int type)
{
    EvseTestResult t;
    t.recordKey = 42;
    t.testType = TestSetup::TestType(type);
    t.tolerance = 2.5;
    t.evseEnergyReading = 12.3456789;
    t.pricePerKWh = 0.355;
    t.evseSalesAmount = 4.38;
    return t;
}

// Gives null if the editor has no spin box with this object name.
QDoubleSpinBox* box(QWidget& editor, const QString& name)
{
    return editor.findChild<QDoubleSpinBox*>(name);
}

// The editor must already be shown, because the box has to be visible. selectAll leaves out a
// prefix or suffix such as " kVAh", so the typed text replaces just the number.
void type(QWidget& editor, const QString& name, const QString& text)
{
    QDoubleSpinBox* spin = box(editor, name);
    QVERIFY(spin && spin->isVisible());
    spin->selectAll();
    QTest::keyClicks(spin, text);
}

// Questions raised by the click are answered from the script while it is handled, so the outcome
// can be checked as soon as this returns.
void apply(QWidget& editor)
{
    QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
}

} // namespace

class TestEditTestResultParams : public QObject
{
    Q_OBJECT

private slots:
    void untouchedValuesAreNoChange_data()
    {
        QTest::addColumn<bool>("evse");
        QTest::addColumn<int>("testType");
        QTest::newRow("accuracy, tolerance 0.125 shown 0.13") << false << int(TestSetup::MeterAccuracy);
        QTest::newRow("demand, register beyond 5 decimals") << false << int(TestSetup::MeterDemand);
        QTest::newRow("EVSE load") << true << int(TestSetup::EvseSimulation);
        QTest::newRow("EVSE GFCI") << true << int(TestSetup::EvseGfci);
    }

    void untouchedValuesAreNoChange()
    {
        QFETCH(bool, evse);
        QFETCH(int, testType);
        ScriptedPromptService prompts;
        KelmPreferences prefs;
        // The record type passed in picks the constructor, and with it whether meterResult or
        // evseResult is the one to check.
        std::unique_ptr<u_EditTestResultParams> editor(
            evse ? new u_EditTestResultParams(evseTest(testType), prefs, nullptr)
                 : new u_EditTestResultParams(meterTest(testType), prefs, nullptr));
        editor->show();
        apply(*editor);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("No changes detected.")});
        // Rejected is also the result of a dialog that has not been closed, so this shows just
        // that the save was not accepted.
        QCOMPARE(editor->result(), int(QDialog::Rejected));
        if (evse) {
            const EvseTestResult stored = evseTest(testType);
            QCOMPARE(editor->evseResult.tolerance, stored.tolerance);
            // QCOMPARE allows doubles a relative error of about 1e-12, so a reading cut to
            // 12.34568 would fail here.
            QCOMPARE(editor->evseResult.evseEnergyReading, stored.evseEnergyReading);
            QCOMPARE(editor->evseResult.pricePerKWh, stored.pricePerKWh);
            QCOMPARE(editor->evseResult.evseSalesAmount, stored.evseSalesAmount);
        } else {
            QCOMPARE(editor->meterResult, meterTest(testType));
        }
    }

    void registerEditKeepsTolerance()
    {
        ScriptedPromptService prompts;
        prompts.scriptYes();
        KelmPreferences prefs;
        u_EditTestResultParams editor(meterTest(TestSetup::MeterTimedRegister), prefs, nullptr);
        editor.show();
        // The label follows the test type, while the suffix below fits the VAh measure type set by
        // the fixture.
        QCOMPARE(editor.findChild<QLabel*>(QStringLiteral("lblDemandReg"))->text(), QStringLiteral("After Test Reading:"));
        QCOMPARE(box(editor, QStringLiteral("spxDemandReg"))->suffix(), QStringLiteral(" kVAh"));
        type(editor, QStringLiteral("spxDemandReg"), QStringLiteral("13.5"));
        apply(editor);
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().first().kind, PromptQuestion::Kind::YesNo);
        QCOMPARE(prompts.questions().first().yesText, QStringLiteral("YES"));
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        MeterTestResult expected = meterTest(TestSetup::MeterTimedRegister);
        expected.meterMeasured = 13.5;
        // The whole record is compared, so the typed reading is the one field that may differ from
        // the fixture.
        QCOMPARE(editor.meterResult, expected);
        QCOMPARE(editor.meterResult.tolerance, 0.125);
    }

    void noKeepsEditorOpen()
    {
        ScriptedPromptService prompts;
        // The order matters: the first save gets No, the second gets Yes.
        prompts.scriptNo();
        prompts.scriptYes();
        KelmPreferences prefs;
        u_EditTestResultParams editor(meterTest(TestSetup::MeterAccuracy), prefs, nullptr);
        editor.show();
        QVERIFY(!box(editor, QStringLiteral("spxDemandReg"))->isVisible());
        type(editor, QStringLiteral("spxMeterTestTolerance"), QStringLiteral("1"));
        apply(editor);
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.meterResult, meterTest(TestSetup::MeterAccuracy));
        // Nothing is typed again. The 1 entered before the refused save is still in the box and is
        // stored now.
        apply(editor);
        QCOMPARE(prompts.questions().size(), 2);
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(editor.meterResult.tolerance, 1.0);
    }

    void evseBoxesFilledForEveryKind_data()
    {
        QTest::addColumn<int>("testType");
        QTest::newRow("EvsePub14") << int(TestSetup::EvsePub14);
        QTest::newRow("EvseGfci") << int(TestSetup::EvseGfci);
        QTest::newRow("EvseManInTheMiddle") << int(TestSetup::EvseManInTheMiddle);
    }

    void evseBoxesFilledForEveryKind()
    {
        QFETCH(int, testType);
        ScriptedPromptService prompts;
        prompts.scriptYes();
        KelmPreferences prefs;
        u_EditTestResultParams editor(evseTest(testType), prefs, nullptr);
        editor.show();
        QCOMPARE(box(editor, QStringLiteral("spxEvseTestTolerance"))->value(), 2.5);
        QCOMPARE(box(editor, QStringLiteral("spxEvseTestSale"))->value(), 4.38);
        type(editor, QStringLiteral("spxEvseTestPrice"), QStringLiteral("0.4"));
        apply(editor);
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        EvseTestResult expected = evseTest(testType);
        expected.pricePerKWh = 0.4;
        QCOMPARE(editor.evseResult.pricePerKWh, 0.4);
        QCOMPARE(editor.evseResult.evseEnergyReading, expected.evseEnergyReading);
        QCOMPARE(editor.evseResult.tolerance, expected.tolerance);
        // A new price does not recompute the amount: it stays at 4.38, although 12.3456789 * 0.4
        // would give about 4.94.
        QCOMPARE(editor.evseResult.evseSalesAmount, expected.evseSalesAmount);
    }

    void unsupportedKindAcceptsUnchanged()
    {
        ScriptedPromptService prompts;
        KelmPreferences prefs;
        // A site scan type in a meter record has nothing to edit here. Save then accepts at once,
        // unlike the untouched meter and EVSE kinds above, which report no changes and are not
        // accepted.
        MeterTestResult site = meterTest(TestSetup::SiteScanSimple);
        u_EditTestResultParams editor(site, prefs, nullptr);
        editor.show();
        apply(editor);
        QVERIFY(prompts.questions().isEmpty());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(editor.meterResult.tolerance, 0.125);
    }

    void cancelAsksNothing()
    {
        ScriptedPromptService prompts;
        KelmPreferences prefs;
        u_EditTestResultParams editor(meterTest(TestSetup::MeterAccuracy), prefs, nullptr);
        editor.show();
        // The typed 3 must be dropped without a question, leaving the record as it was passed in.
        type(editor, QStringLiteral("spxMeterTestTolerance"), QStringLiteral("3"));
        QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
        QVERIFY(prompts.questions().isEmpty());
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(editor.meterResult, meterTest(TestSetup::MeterAccuracy));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestEditTestResultParams)
#include "tst_edittestresultparams.moc"
