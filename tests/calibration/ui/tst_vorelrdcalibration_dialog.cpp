/*
 * Tests the Vorel-to-RD calibration dialog by itself, with a core double that records calls
 * instead of running a calibration. Before each test a fake unit is started on a fresh loopback
 * address, and a status listing three units is pushed through the main window. The tests then act
 * on the dialog's widgets and look at three outlets: the widgets themselves, the scripted prompts
 * and the calls recorded by the core double. A run is imitated by sending hand-made statuses to
 * the window. The fake unit and its metrology are built and torn down on the fakes thread, the
 * rest on the test's own.
 */
#include "calibration/vorel/ui/u_VorelToRdCalibration.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/bench/FakeRdStandard.h"
#include "support/instrument/FakeMetrology.h"
#include "support/instrument/FakeVorel.h"
#include "support/ui/CalibrationCoreDouble.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <memory>

using Cal = MetCalibration_4_0_0;

namespace {

// Chosen so that display and stored value differ: the cell reads 0.3, and a value parsed back from
// that text would not equal this double.
const double kVoltage = 0.1 + 0.2; // 0.30000000000000004
// Reads 2.54 in the table, so the digits lost in the cell show whether the exact value was kept.
const double kCurrent = 2.54321;

// Puts the points, in the order given, into a single row of a single range; x is the channel's own
// quantity and y the other one.
Cal::MetChanCalibration channel(int type, const QVector<std::pair<double, double>>& points)
{
    Cal::MetChanCalibration chan;
    chan.chanType = type;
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
    return chan;
}

// A voltage channel and a current channel whose (5, 120) is the voltage
// channel's (120, 5) seen the other way round.
Cal unitCalibration()
{
    // Five points go in and the dialog is expected to list three: (5, 120) on the current channel
    // repeats (120, 5), and (5, 0), which has no voltage, gets no row.
    Cal cal;
    cal.chan << channel(MetChanVoltage, {{120, kCurrent}, {kVoltage, 5}, {120, 5}})
             << channel(MetChanCurrent, {{5, 120}, {5, 0}});
    return cal;
}

// Only serial, address, accuracy capability and synth type vary; they decide whether a unit is
// offered and how its entry is labelled.
VorelDeviceInfo vorel(const QString& serial, const QString& ip, bool accuracy, VR_SYNTH_TYPE synth)
{
    VorelDeviceInfo info;
    info.id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("VR"), serial, ip);
    info.softwareRev = Version(3, 1, 9, 'r');
    info.isConnected = true;
    info.updateRequired = false;
    info.config.accuracyCapable = accuracy;
    info.config.synthType = synth;
    info.fixedConfig.deviceModel = QStringLiteral("VR");
    info.fixedConfig.deviceSerial = serial;
    info.fixedConfig.deviceCalDate = QDateTime(QDate(2025, 12, 1), QTime(9, 0));
    return info;
}

KelmStatus running(const KelmStatus& base, double percent, int step, const QString& log,
                   const QString& prompt = QString())
{
    // Starts from a copy of the base status so that the unit list survives; a status without it
    // would also tell the dialog that the units had gone.
    KelmStatus s = base;
    s.vrToRdCalPercent = percent;
    s.vrToRdCalStep = step;
    s.vrToRdCalLog = log;
    // An empty prompt text means that no question is open. The button texts are filled in either
    // way.
    s.vrToRdCalPrompt = !prompt.isEmpty();
    s.vrToRdCalMsg = prompt;
    s.vrToRdCalYesText = QStringLiteral("Retry");
    s.vrToRdCalNoText = QStringLiteral("Cancel");
    return s;
}

template <class T>
T* child(QWidget* w, const char* name)
{
    // Aborts the test program when no child has this name and type, so the result is not null.
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

} // namespace

class TestVorelRdCalibrationDialog : public QObject
{
    Q_OBJECT

    // The dialog reads the unit blocking the GUI thread: the fakes answer
    // from a thread of its own.
    FakeThread fakes;

    // These members are rebuilt by init() and dropped by cleanup() around each test function, so
    // no state is carried from one test to the next.
    std::unique_ptr<ScriptedPromptService> prompts;
    std::unique_ptr<u_MainWindow> window;
    std::unique_ptr<CalibrationCoreDouble> core;
    // Created and destroyed inside fakes.run(), so that the unit answers from that thread while
    // the GUI thread is blocked.
    std::unique_ptr<FakeVorel> unit;
    std::unique_ptr<FakeMetrology> metrology;
    KelmStatus units;
    KelmPreferences prefs;

    // The caller owns the dialog through the returned pointer. As a local of the test function it
    // is gone before cleanup() resets the window it was given, also when a check fails and returns
    // early.
    std::unique_ptr<u_VorelToRdCalibration> open()
    {
        auto dialog = std::make_unique<u_VorelToRdCalibration>(prefs, window.get());
        dialog->show();
        return dialog;
    }

    static u_CustomTableWidget* table(QWidget* d) { return child<u_CustomTableWidget>(d, "tblTestPoints"); }

    static void usePort(QWidget* d, const QString& port)
    {
        // Appends the port and selects it by index, since the list holds whatever ports the
        // machine has.
        auto* ports = child<QComboBox>(d, "cmbStandardComPorts");
        ports->addItem(port, port);
        ports->setCurrentIndex(ports->count() - 1);
    }

    static void clickStart(QWidget* d)
    {
        QTest::mouseClick(child<QPushButton>(d, "btnStartStopCal"), Qt::LeftButton);
    }

private slots:
    void initTestCase() { FakeInstrument::installTestSuffix(); }

    void init()
    {
        static int host = 0;
        const QString ip = LoopbackClaim::claim(QStringLiteral("127.114.2.%1").arg(++host));
        bool started = false;
        // The job captures a local by reference and its result is checked right after, so run()
        // has to finish the job before it returns.
        fakes.run([this, ip, &started] {
            unit = std::make_unique<FakeVorel>(ip);
            started = unit->start();
            metrology = std::make_unique<FakeMetrology>(unit->instrument());
            metrology->setCalibration(unitCalibration().toJson());
        });
        QVERIFY(started);

        units = KelmStatus();
        // SN1 is the unit with a fake behind it. SN2 cannot measure accuracy and must be left out
        // of the list, and SN3 is offered but has nothing started at its address.
        for (const VorelDeviceInfo& info :
             {vorel("SN1", ip, true, ThreePhaseUnit), vorel("SN2", "127.114.2.150", false, ThreePhaseUnit),
              vorel("SN3", "127.114.2.200", true, SeriesParallelUnit)})
            units.vorelDevices.insert(info.id, info);

        prompts = std::make_unique<ScriptedPromptService>();
        window = std::make_unique<u_MainWindow>();
        core = std::make_unique<CalibrationCoreDouble>();
        core->attach(window.get());
        // The window gets the status before a dialog exists, so a dialog opened later finds the
        // units at once. Prompts raised up to here are cleared so that the tests count from zero.
        window->kelmStatusUpdated(units);
        prompts->clear();
        prefs.userName = QStringLiteral("tech");
        prefs.exportPath = QStringLiteral("/tmp/vr");
    }

    void cleanup()
    {
        // The core double goes first because it is attached to the window.
        core.reset();
        window.reset();
        prompts.reset();
        fakes.run([this] {
            // The metrology was built from the unit's instrument, so it is released before the
            // unit.
            metrology.reset();
            unit.reset();
        });
    }

    // Units that can measure accuracy, read from the first; the table shows
    // 3-digit currents and one row for the same point of two channels.
    void opensAndReadsTheFirstUnit()
    {
        auto d = open();
        auto* duts = child<QComboBox>(d.get(), "cmbDutSerials");
        // Two entries from three units: SN2 is filtered out, which puts SN3 at index 1.
        QCOMPARE(duts->count(), 2);
        QCOMPARE(duts->itemText(0), QStringLiteral("VR-SN1 (Three Phase)"));
        QCOMPARE(duts->itemText(1), QStringLiteral("VR-SN3 (Series Parallel)"));
        QCOMPARE(child<QLineEdit>(d.get(), "txtDutIpAddress")->text(), unit->address());
        QCOMPARE(child<QLineEdit>(d.get(), "txtDutSwVersion")->text(), QStringLiteral("3.1.9r"));
        // Polls for the rows, because the unit is read after the dialog has been shown.
        QTRY_COMPARE(table(d.get())->rowCount(), 3);
        QCOMPARE(table(d.get())->getRowData(0), (QStringList{"120", "2.54", "15", "3"}));
        QCOMPARE(table(d.get())->getRowData(1), (QStringList{"0.3", "5", "15", "3"}));
        QCOMPARE(table(d.get())->getRowData(2), (QStringList{"120", "5", "15", "3"}));
        QCOMPARE(child<QProgressBar>(d.get(), "prgStatus")->maximum(), 3);
        QCOMPARE(prompts->questions().size(), 0);
    }

    void unreachableUnitEmptiesTable()
    {
        auto d = open();
        QTRY_COMPARE(table(d.get())->rowCount(), 3);
        // Selects SN3, whose read fails: one prompt appears, and the rows read from SN1 must not
        // remain under the other unit.
        child<QComboBox>(d.get(), "cmbDutSerials")->setCurrentIndex(1);
        QTRY_COMPARE(prompts->questions().size(), 1);
        QCOMPARE(prompts->texts().last(), QStringLiteral("Failed to connect to device: 501: Failed to connect"));
        QCOMPARE(table(d.get())->rowCount(), 0);
        // A port is chosen so that the empty table is the fault reported, not a missing port.
        usePort(d.get(), QStringLiteral("ttyNONE"));
        clickStart(d.get());
        QCOMPARE(prompts->texts().last(),
                 QStringLiteral("Invalid calibration parameters: 4: Test points must be provided"));
        QVERIFY(!core->calls.contains(QStringLiteral("vrToRdCalibrationStart")));
    }

    // The record carries the calibration's own doubles: 2.54321 A stays
    // 2.54321 A though the cell reads 2.54.
    void startSendsExactTestPoints()
    {
        auto d = open();
        QTRY_COMPARE(table(d.get())->rowCount(), 3);
        usePort(d.get(), QStringLiteral("ttyNONE"));
        // Seconds must be a whole number. The row index 1 used here is reported as row 2, since
        // the message counts from one.
        table(d.get())->item(1, 2)->setText(QStringLiteral("15.5"));
        clickStart(d.get());
        QCOMPARE(prompts->texts().last(), QStringLiteral("Failed to get test points: 4: Invalid seconds at row 2"));
        // 10 parses as a number but lies below the minimum of 15, so it gets past the table check
        // and is refused by the check of the parameters.
        table(d.get())->item(1, 2)->setText(QStringLiteral("10"));
        clickStart(d.get());
        QCOMPARE(prompts->texts().last(),
                 QStringLiteral("Invalid calibration parameters: 4: Seconds must be 15 or more"));
        QVERIFY(!core->calls.contains(QStringLiteral("vrToRdCalibrationStart")));

        table(d.get())->item(1, 2)->setText(QStringLiteral("20"));
        child<QCheckBox>(d.get(), "chkApplyAdjustments")->setChecked(true);
        clickStart(d.get());
        // Both refused attempts left no start call, so the call found here comes from the third
        // click.
        QTRY_VERIFY(core->calls.contains(QStringLiteral("vrToRdCalibrationStart")));
        const VorelToRdCalibrationParams& p = core->lastVrToRd;
        QCOMPARE(p.dutId.deviceIp, unit->address());
        QCOMPARE(p.stdComPort, QStringLiteral("ttyNONE"));
        QCOMPARE(p.technician, QStringLiteral("tech"));
        QCOMPARE(p.outputDir, QStringLiteral("/tmp/vr"));
        QVERIFY(p.applyAdjustments);
        QCOMPARE(p.testPoints.size(), 3);
        // Compared with == on purpose: QCOMPARE on doubles is fuzzy and would accept 0.3 for
        // 0.30000000000000004.
        QVERIFY(p.testPoints[0].current == kCurrent);
        QVERIFY(p.testPoints[1].voltage == kVoltage);
        // The edited cell and the untouched double meet in one record: row 1 takes 20 from the
        // table and its voltage from the calibration.
        QCOMPARE(p.testPoints[1].seconds, 20);
        QCOMPARE(p.testPoints[2].element, QChar('S'));
        QCOMPARE(p.testPoints[2].frequency, 60);
    }

    void identifiesTheStandard()
    {
        // Declared before the dialog, so the port stays open until the dialog is gone.
        FakeRdStandard rd;
        QVERIFY(rd.open());
        rd.setHandler([](const FakeRdStandard::Request& r) -> QByteArray {
            if (r.type == 2) {
                QByteArray id("RD-33,123456,X,1.2.3");
                // Pads the 20 characters of the identity with 25 zero bytes to a length of 45. The
                // padding must not turn up in the version field, which comes last.
                id.append(QByteArray(45 - id.size(), '\0'));
                return FakeRdStandard::data(2, id);
            }
            return FakeRdStandard::ack(r.type);
        });
        auto d = open();
        usePort(d.get(), rd.portPath());
        // Selecting the port is enough to start the identification; no button is pressed.
        QTRY_COMPARE(child<QLineEdit>(d.get(), "txtStandardModel")->text(), QStringLiteral("RD-33"));
        QCOMPARE(child<QLineEdit>(d.get(), "txtStandardSerial")->text(), QStringLiteral("123456"));
        QCOMPARE(child<QLineEdit>(d.get(), "txtStandardSwVersion")->text(), QStringLiteral("1.2.3"));
        QCOMPARE(prompts->questions().size(), 0);
    }

    void statusesDriveTheDialog()
    {
        auto d = open();
        QTRY_COMPARE(table(d.get())->rowCount(), 3);
        auto* log = child<QPlainTextEdit>(d.get(), "terminal");
        auto* button = child<QPushButton>(d.get(), "btnStartStopCal");
        QCOMPARE(button->text(), QStringLiteral("START CAL"));

        // Four statuses make three log lines. The second repeats the text before it and is
        // dropped, while the fourth has the same text as the first but follows a different one, so
        // it is logged again.
        window->kelmStatusUpdated(running(units, 33, 1, QStringLiteral("Running test 2")));
        window->kelmStatusUpdated(running(units, 33, 1, QStringLiteral("Running test 2")));
        // Markup in a log text has to appear literally; if it were read as HTML, toPlainText()
        // would lose the tags.
        window->kelmStatusUpdated(running(units, 66, 2, QStringLiteral("<b>RD</b> & more")));
        window->kelmStatusUpdated(running(units, 66, 2, QStringLiteral("Running test 2")));
        const QStringList lines = log->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].endsWith(QStringLiteral(" Running test 2")));
        QVERIFY(lines[1].endsWith(QStringLiteral(" <b>RD</b> & more")));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d ")).match(lines[2]).hasMatch());

        QCOMPARE(button->text(), QStringLiteral("STOP CAL"));
        for (const char* group : {"grpDut", "grpStandard", "grpOthers", "grpOutput"})
            QVERIFY2(!child<QGroupBox>(d.get(), group)->isEnabled(), group);
        QVERIFY(!table(d.get())->isEditable());
        QCOMPARE(table(d.get())->selectionModel()->selectedRows().size(), 1);
        // The step is a row index counted from zero, so step 2 selects the third row.
        QCOMPARE(table(d.get())->selectionModel()->selectedRows().first().row(), 2);

        window->kelmStatusUpdated(running(units, 66, 2, QStringLiteral("Running test 2"), "Missed a pulse. Retry?"));
        QCOMPARE(prompts->pending().size(), 1);
        QCOMPARE(prompts->questions().last().text, QStringLiteral("Missed a pulse. Retry?"));
        QCOMPARE(prompts->questions().last().yesText, QStringLiteral("Retry"));
        // The yes reaches the core as true. The next question gets no answer: a status without a
        // prompt withdraws it, and the core receives false for it.
        QVERIFY(prompts->answerPending(PromptAnswer::yes()));
        QTRY_COMPARE(core->userInputs, QVector<bool>{true});
        window->kelmStatusUpdated(running(units, 66, 2, QStringLiteral("Running test 2"), "Missed again. Retry?"));
        window->kelmStatusUpdated(running(units, 66, 2, QStringLiteral("Running test 2")));
        QCOMPARE(prompts->pending().size(), 0);
        QCOMPARE(core->userInputs, (QVector<bool>{true, false}));

        // Closing neither asks nor stops; STOP asks the core and waits.
        d->close();
        QVERIFY(!d->isVisible());
        QCOMPARE(prompts->questions().size(), 2);
        d->show();
        // The click only records a stop request. The button keeps its label until a status without
        // a running calibration arrives, here the plain units status, which also unlocks the
        // groups and the table.
        clickStart(d.get());
        QTRY_COMPARE(core->calls.count(QStringLiteral("vrToRdCalibrationStop")), 1);
        QCOMPARE(button->text(), QStringLiteral("STOP CAL"));
        window->kelmStatusUpdated(units);
        QCOMPARE(button->text(), QStringLiteral("START CAL"));
        QVERIFY(table(d.get())->isEditable());
        QVERIFY(child<QGroupBox>(d.get(), "grpDut")->isEnabled());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestVorelRdCalibrationDialog)
#include "tst_vorelrdcalibration_dialog.moc"
