/*
 * Drives the Fluke calibration dialog through its real widgets, with doubles in place of the
 * calibration core and the user prompts. Before each test a main window is built, the core double
 * is attached to it and a status with three instruments is sent, so a dialog opened afterwards
 * finds its device list there. Tests then click, edit cells or push further statuses through the
 * window, and check the widgets, the recorded prompts and the calls that reached the core. Results
 * that arrive through the event loop are awaited with the QTRY macros; the rest is compared at
 * once.
 */
#include "calibration/fluke/ui/u_TrFlukeCalibration.h"
#include "calibration/guides/u_TrFlukeCalInstruction.h"
#include "support/TestMain.h"
#include "support/bench/FakeFluke.h"
#include "support/ui/CalibrationCoreDouble.h"
#include "support/ui/ModalDialogScript.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <memory>

using Cal = MetCalibration_4_0_0;

namespace {

// Channel 0 with the grid points (voltage, current); five more channels.
Cal calibration(const QVector<std::pair<double, double>>& points)
{
    Cal cal;
    // All six channels get the same points, 0 to 2 as voltage and 3 to 5 as current. The tests
    // expect just three table rows, so points swapped in from the current channels would show up
    // as extra rows.
    for (int h = 0; h < 6; ++h) {
        Cal::MetChanCalibration chan;
        chan.chanType = h < 3 ? MetChanVoltage : MetChanCurrent;
        Cal::MetRangeCalibration range;
        QVector<Cal::MetCalPoint> row;
        for (const auto& p : points) {
            Cal::MetCalPoint point;
            point.rmsX = p.first;
            point.rmsY = p.second;
            row << point;
        }
        range.pwlPts << row;
        chan.chanCalRange << range;
        cal.chan << chan;
    }
    return cal;
}

// The version parts 1, 4, 10 and 'r' are what the dialog later shows as "1.4.10r". The serial and
// address tell the instruments apart, both in the device id and in the answers of the core double.
TrennicDeviceInfo trennic(const QString& serial, const QString& ip, bool needsUpdate = false)
{
    TrennicDeviceInfo info;
    info.id = DeviceId(OrvaneDevice::TRENNIC, QStringLiteral("CAT7281"), serial, ip);
    info.softwareRev = Version(1, 4, 10, 'r');
    info.fixedConfig.deviceCalDate = QDateTime(QDate(2026, 3, 4), QTime(10, 0));
    info.isConnected = true;
    info.updateRequired = needsUpdate;
    return info;
}

// SN-OLD needs an update and sits between the other two. With it left out, SN-A has index 0 and
// SN-B index 1 in the DUT list, and the tests select by these indexes.
KelmStatus fleet()
{
    KelmStatus s;
    for (const TrennicDeviceInfo& info : {trennic("SN-A", "127.114.0.1"), trennic("SN-OLD", "127.114.0.2", true),
                                          trennic("SN-B", "127.114.0.3")})
        s.trennicDevices.insert(info.id, info);
    return s;
}

// Copies the base status, so the instruments stay listed while only the calibration fields change.
// A percent of 0 means no run is active; the tests use values above 0, or NaN, for a run.
KelmStatus running(const KelmStatus& base, double percent, const QString& text, bool prompt = false)
{
    KelmStatus s = base;
    s.trFlukeCalPercent = percent;
    s.trFlukeCalMsg = text;
    s.trFlukeCalPrompt = prompt;
    s.trFlukeCalYesText = QStringLiteral("Ok");
    s.trFlukeCalNoText = QStringLiteral("Cancel");
    return s;
}

// Finds a widget by object name at any depth. A missing or renamed widget ends the program with
// its name, since QVERIFY contains a plain return and cannot be used in a function that returns a
// value.
template <class T>
T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

} // namespace

// The fixtures are rebuilt for each test by init, so recorded calls and prompts start empty and
// their counts can be compared exactly.
class TestTrFlukeCalibrationDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedPromptService> prompts;
    std::unique_ptr<u_MainWindow> window;
    std::unique_ptr<CalibrationCoreDouble> core;
    // Not rebuilt between tests; init writes the same two fields each time.
    KelmPreferences prefs;

    // The dialog has the window as parent but belongs to the returned pointer. It has to be
    // destroyed before the window, which would otherwise delete it as a child first; a local
    // variable in the test ensures that, as cleanup runs later.
    std::unique_ptr<u_TrFlukeCalibration> open()
    {
        auto dialog = std::make_unique<u_TrFlukeCalibration>(prefs, window.get());
        dialog->show();
        return dialog;
    }

    u_CustomTableWidget* table(QWidget* d) { return child<u_CustomTableWidget>(d, "tblTestPoints"); }

    // Adds an entry and selects it as the last one, so the ports present on the host do not
    // matter. No device answers under this name: enough for START, while READ INFO fails on it.
    void usePort(QWidget* d)
    {
        auto* ports = child<QComboBox>(d, "cmbTestDeviceComPort");
        ports->addItem(QStringLiteral("ttyFLUKE"), QStringLiteral("ttyFLUKE"));
        ports->setCurrentIndex(ports->count() - 1);
    }

    // One button both starts and stops; what a click does depends on the status the dialog last
    // received.
    void clickStart(QWidget* d) { QTest::mouseClick(child<QPushButton>(d, "btnStartStopCal"), Qt::LeftButton); }

private slots:
    void init()
    {
        prompts = std::make_unique<ScriptedPromptService>();
        window = std::make_unique<u_MainWindow>();
        core = std::make_unique<CalibrationCoreDouble>();
        core->attach(window.get());
        prefs.userName = QStringLiteral("tech");
        prefs.exportPath = QStringLiteral("/tmp/out");
        // The points are given out of order on purpose: sorted by current, then voltage, they
        // become 240/0.5, 0.3/5 and 120/5. The voltage 0.1 + 0.2 is not exactly 0.3, which shows
        // whether the full double survives the table.
        core->answerCalibration("SN-A", ErrorCodeString(), calibration({{240, 0.5}, {120, 5}, {0.1 + 0.2, 5}}));
        // SN-B answers with an error, so selecting it plays the failed read.
        core->answerCalibration("SN-B", ErrorCodeString(7, QStringLiteral("Reconnect the device")), Cal());
        // Sent before any dialog exists; a dialog opened later takes the instruments from the
        // window.
        window->kelmStatusUpdated(fleet());
        // The small offscreen screen's warning.
        prompts->clear();
    }

    void cleanup()
    {
        // Reverse order of init: the double goes before the window it is attached to, and the
        // prompt service goes last.
        core.reset();
        window.reset();
        prompts.reset();
    }

    // The DUT list leaves out instruments needing an update; the first is
    // read and its points fill the table.
    void opensOnFirstDut()
    {
        auto d = open();
        auto* duts = child<QComboBox>(d.get(), "cmbDutSerials");
        QCOMPARE(duts->count(), 2);
        QCOMPARE(duts->itemText(0), QStringLiteral("SN-A"));
        QCOMPARE(duts->itemText(1), QStringLiteral("SN-B"));
        QCOMPARE(child<QLineEdit>(d.get(), "txtDutSwVersion")->text(), QStringLiteral("1.4.10r"));
        QCOMPARE(child<QLineEdit>(d.get(), "txtOutputDir")->text(), QStringLiteral("/tmp/out"));
        // The read is answered through the event loop, so the rows appear some time after open
        // returns.
        QTRY_COMPARE(table(d.get())->rowCount(), 3);
        // Exactly one read: filling the DUT list must not start a second one or touch SN-B.
        QCOMPARE(core->calibrationReads.size(), 1);
        QCOMPARE(core->calibrationReads[0].deviceIp, QStringLiteral("127.114.0.1"));
        QCOMPARE(table(d.get())->getRowData(0), (QStringList{"240", "0.5", "10", "3"}));
        QCOMPARE(table(d.get())->getRowData(1), (QStringList{"0.3", "5", "10", "3"}));
    }

    // START sends the DUT that was read, with the calibration's own doubles,
    // once the guide ends with START; its CANCEL sends nothing.
    void startSendsTheRecordAfterTheGuide()
    {
        auto d = open();
        QTRY_COMPARE(table(d.get())->rowCount(), 3);
        usePort(d.get());
        // The spaces around the path must be gone in the parameters, which expect "/tmp/cal".
        child<QLineEdit>(d.get(), "txtOutputDir")->setText(QStringLiteral("  /tmp/cal  "));
        table(d.get())->item(2, 2)->setText(QStringLiteral("20"));

        // The guide is modal and holds up clickStart until it closes, so the script that presses
        // its button has to be in place before the click.
        ModalDialogScript<u_TrFlukeCalInstruction> cancel(
            [](u_TrFlukeCalInstruction* g) { QTest::mouseClick(child<QPushButton>(g, "btnCancel"), Qt::LeftButton); });
        clickStart(d.get());
        QVERIFY(cancel.ran());
        QVERIFY(!core->calls.contains(QStringLiteral("trFlukeCalibrationStart")));

        ModalDialogScript<u_TrFlukeCalInstruction> start(
            [](u_TrFlukeCalInstruction* g) { QTest::mouseClick(child<QPushButton>(g, "btnStart"), Qt::LeftButton); });
        clickStart(d.get());
        QVERIFY(start.ran());
        QTRY_VERIFY(core->calls.contains(QStringLiteral("trFlukeCalibrationStart")));
        const TrFlukeCalibrationParams& p = core->lastTrFluke;
        // This address belongs to SN-A, the instrument whose points are in the table.
        QCOMPARE(ipToString(p.dutAddress), QStringLiteral("127.114.0.1"));
        QCOMPARE(p.flukePort, QStringLiteral("ttyFLUKE"));
        QCOMPARE(p.userName, QStringLiteral("tech"));
        QCOMPARE(p.appName, QStringLiteral("Kelmworks"));
        QCOMPARE(p.appVersion.toString(), QStringLiteral("2.1.3r"));
        QCOMPARE(p.outputDir, QStringLiteral("/tmp/cal"));
        // Temperature and humidity are not touched by the test, so 23 and 50 are the dialog's
        // starting values.
        QCOMPARE(p.temperature, 23.0);
        QCOMPARE(p.humidity, 50.0);
        QCOMPARE(p.testPoints.size(), 3);
        // Row 1 shows "0.3", yet the exact sum must be sent; == is used because QCOMPARE would let
        // 0.3 pass.
        QVERIFY(p.testPoints[1].voltage == 0.1 + 0.2);
        QCOMPARE(p.testPoints[2].seconds, 20);
        QCOMPARE(p.testPoints[2].phase, 0.0);
        QCOMPARE(prompts->questions().size(), 0);
    }

    // A failed read of a newly chosen DUT forgets the DUT read before, so
    // START cannot reach an instrument other than the one shown.
    void failedReadClearsTheKeptDut()
    {
        auto d = open();
        QTRY_COMPARE(table(d.get())->rowCount(), 3);
        usePort(d.get());
        // Selecting another DUT starts a read by itself; no button is pressed.
        child<QComboBox>(d.get(), "cmbDutSerials")->setCurrentIndex(1);
        QTRY_COMPARE(prompts->questions().size(), 1);
        QCOMPARE(prompts->texts().last(),
                 QStringLiteral("Failed to get calibration points from device: 7: Reconnect the device"));
        QCOMPARE(table(d.get())->rowCount(), 0);

        // No guide script is set here: with no test points left, the parameters are refused before
        // the guide opens.
        clickStart(d.get());
        QCOMPARE(prompts->texts().last(),
                 QStringLiteral("Invalid calibration parameters: 4: Test points must be provided"));
        QVERIFY(!core->calls.contains(QStringLiteral("trFlukeCalibrationStart")));
    }

    // READ INFO: the first phase unit's module and serial; a port that does
    // not open leaves both empty with a warning.
    void readInfo()
    {
        // Declared before the dialog, so the fake instrument is destroyed after it.
        FakeFluke fluke;
        QVERIFY(fluke.open());
        auto d = open();
        auto* model = child<QLineEdit>(d.get(), "txtTestDeviceModel");
        auto* serial = child<QLineEdit>(d.get(), "txtTestDeviceSerial");
        auto* ports = child<QComboBox>(d.get(), "cmbTestDeviceComPort");
        ports->addItem(fluke.portPath(), fluke.portPath());
        ports->setCurrentIndex(ports->count() - 1);
        QTest::mouseClick(child<QPushButton>(d.get(), "btnReadComInfo"), Qt::LeftButton);
        QCOMPARE(model->text(), QStringLiteral("6105A-P1"));
        QCOMPARE(serial->text(), QStringLiteral("S1001"));
        QCOMPARE(prompts->questions().size(), 0);

        // Changing the port clears the model at once, before any new read, so the old instrument's
        // data never stands beside the new port.
        usePort(d.get());
        QVERIFY(model->text().isEmpty());
        QTest::mouseClick(child<QPushButton>(d.get(), "btnReadComInfo"), Qt::LeftButton);
        QCOMPARE(prompts->questions().size(), 1);
        // Only the start of the message, up to the error code, is compared; the text after it is
        // left open.
        QVERIFY(prompts->texts().last().startsWith(QStringLiteral("Failed to get Fluke Info: 401: ")));
        QVERIFY(model->text().isEmpty());
        QVERIFY(serial->text().isEmpty());
    }

    // Walks through three stages at which a start can fail: reading the table, checking the
    // parameters, and the core's answer after the guide. Each stage is reached only once the one
    // before it passes.
    void startRefusals()
    {
        auto d = open();
        QTRY_COMPARE(table(d.get())->rowCount(), 3);
        usePort(d.get());
        table(d.get())->item(1, 2)->setText(QStringLiteral("abc"));
        clickStart(d.get());
        QCOMPARE(prompts->texts().last(), QStringLiteral("Failed to get test points: 4: Invalid seconds at row 2"));

        // "0" is a valid whole number, so reading the table succeeds and the refusal comes from
        // the parameter check instead.
        table(d.get())->item(1, 2)->setText(QStringLiteral("0"));
        clickStart(d.get());
        QCOMPARE(prompts->texts().last(),
                 QStringLiteral("Invalid calibration parameters: 4: Seconds must be 1 or more"));

        table(d.get())->item(1, 2)->setText(QStringLiteral("10"));
        // With the table valid again, only the core refuses, and it does so after the guide, which
        // is why this click needs a script.
        core->startAnswer = ErrorCodeString(7, QStringLiteral("Reconnect the device"));
        ModalDialogScript<u_TrFlukeCalInstruction> start(
            [](u_TrFlukeCalInstruction* g) { QTest::mouseClick(child<QPushButton>(g, "btnStart"), Qt::LeftButton); });
        clickStart(d.get());
        QTRY_COMPARE(prompts->texts().last(),
                     QStringLiteral("Failed to start CAT. 7281 - Fluke Calibration process: 7: Reconnect the device"));
        // A refused start must leave the dialog idle, ready for another try.
        QCOMPARE(child<QPushButton>(d.get(), "btnStartStopCal")->text(), QStringLiteral("Start CAL"));
    }

    // Statuses lock the inputs while running, show progress and text, and
    // ask the worker's questions: one popup per question, yes -> true, and a
    // status that stops asking withdraws it with false.
    void statusesDriveTheDialog()
    {
        auto d = open();
        auto* button = child<QPushButton>(d.get(), "btnStartStopCal");
        window->kelmStatusUpdated(running(fleet(), 50.5, QStringLiteral("Running test 2 / 3")));
        QCOMPARE(button->text(), QStringLiteral("Stop CAL"));
        for (const char* group : {"grpDut", "grpFluke", "grpOutput"})
            QVERIFY2(!child<QGroupBox>(d.get(), group)->isEnabled(), group);
        // The table and the other settings stay enabled during a run; only the three groups above
        // are locked.
        QVERIFY(child<QGroupBox>(d.get(), "grpOthers")->isEnabled());
        QVERIFY(table(d.get())->isEnabled());
        // The bar holds whole numbers, so 50.5 shows as 50.
        QCOMPARE(child<QProgressBar>(d.get(), "prgStatus")->value(), 50);
        QCOMPARE(child<QProgressBar>(d.get(), "prgStatus")->format(), QStringLiteral("Running test 2 / 3"));

        window->kelmStatusUpdated(running(fleet(), 50, QStringLiteral("Connect current to 80 Amp output."), true));
        QCOMPARE(prompts->pending().size(), 1);
        const PromptQuestion q = prompts->questions().last();
        QCOMPARE(q.kind, PromptQuestion::Kind::YesNo);
        QCOMPARE(q.text, QStringLiteral("Connect current to 80 Amp output."));
        QCOMPARE(q.yesText, QStringLiteral("Ok"));
        QCOMPARE(q.noText, QStringLiteral("Cancel"));
        // The first question is still open, so a second asking status adds no popup, even with a
        // different text.
        window->kelmStatusUpdated(running(fleet(), 50, QStringLiteral("another text"), true));
        QCOMPARE(prompts->questions().size(), 1);
        QVERIFY(prompts->answerPending(PromptAnswer::yes()));
        QTRY_COMPARE(core->userInputs, QVector<bool>{true});

        // No status without a question came in between: the answer alone is enough for the next
        // asking status to open a new popup.
        window->kelmStatusUpdated(running(fleet(), 50, QStringLiteral("asks again"), true));
        QCOMPARE(prompts->pending().size(), 1);
        QVERIFY(prompts->answerPending(PromptAnswer::no()));
        QTRY_COMPARE(core->userInputs, (QVector<bool>{true, false}));
        window->kelmStatusUpdated(running(fleet(), 50, QStringLiteral("asks once more"), true));
        // The worker no longer asks, so the open popup is withdrawn and counts as false. That
        // makes three inputs for three questions.
        window->kelmStatusUpdated(running(fleet(), 50, QStringLiteral("Running test 3 / 3")));
        QCOMPARE(prompts->pending().size(), 0);
        QCOMPARE(core->userInputs, (QVector<bool>{true, false, false}));

        // A percent that is not a number counts as running.
        window->kelmStatusUpdated(running(fleet(), std::nan(""), QStringLiteral("Running test 3 / 3")));
        // NaN compares false with every number, so a plain "greater than 0" test would take this
        // run for a finished one and unlock the inputs.
        QCOMPARE(button->text(), QStringLiteral("Stop CAL"));
        // Converting NaN to int is undefined in C++, so the bar has to get a fixed 0 rather than a
        // cast of the percent.
        QCOMPARE(child<QProgressBar>(d.get(), "prgStatus")->value(), 0);

        // STOP only asks; the dialog waits for a status of 0.
        clickStart(d.get());
        QTRY_COMPARE(core->calls.count(QStringLiteral("trFlukeCalibrationStop")), 1);
        QCOMPARE(button->text(), QStringLiteral("Stop CAL"));
        // A percent of 0 is what ends the run, whatever its text says; here the text reports a
        // cancel.
        window->kelmStatusUpdated(running(fleet(), 0, QStringLiteral("3: Cancelled")));
        QCOMPARE(button->text(), QStringLiteral("Start CAL"));
        QVERIFY(child<QGroupBox>(d.get(), "grpDut")->isEnabled());
    }

    void closeAsksWhileRunning()
    {
        auto d = open();
        // With no run active the dialog closes without asking.
        d->close();
        QVERIFY(!d->isVisible());
        QCOMPARE(prompts->questions().size(), 0);

        // Closing only hides the dialog: the same object is shown again and must still follow
        // statuses.
        d->show();
        window->kelmStatusUpdated(running(fleet(), 20, QStringLiteral("Running test 1 / 3")));
        // The answer is scripted before close, because close asks and acts on it before returning.
        // "No" keeps the dialog open and sends no stop.
        prompts->scriptNo();
        d->close();
        QVERIFY(d->isVisible());
        QCOMPARE(prompts->questions().last().text,
                 QStringLiteral("Calibration in progress.\r\n\r\nAre you sure you want to cancel?"));
        QVERIFY(!core->calls.contains(QStringLiteral("trFlukeCalibrationStop")));
        prompts->scriptYes();
        d->close();
        QVERIFY(!d->isVisible());
        // One stop in total: it comes from the "yes", as the refused close sent none.
        QTRY_COMPARE(core->calls.count(QStringLiteral("trFlukeCalibrationStop")), 1);
    }

    // Opened during a run that asks: the running state and the question at
    // once, from the main window's last status.
    void reopenedDuringARun()
    {
        // Sent before the dialog exists, so no later status can bring it the running state; the
        // checks below do not wait for one.
        window->kelmStatusUpdated(running(fleet(), 40, QStringLiteral("Connect current to 20 Amp output."), true));
        auto d = open();
        QCOMPARE(child<QPushButton>(d.get(), "btnStartStopCal")->text(), QStringLiteral("Stop CAL"));
        QVERIFY(!child<QGroupBox>(d.get(), "grpDut")->isEnabled());
        QCOMPARE(prompts->pending().size(), 1);
        QCOMPARE(prompts->questions().last().text, QStringLiteral("Connect current to 20 Amp output."));
    }
};

// As these are widget tests, the main runs on a QApplication; the moc output for the class above
// is included after it.
KELM_TEST_MAIN_IMPL(QApplication, TestTrFlukeCalibrationDialog)
#include "tst_trflukecalibration_dialog.moc"
