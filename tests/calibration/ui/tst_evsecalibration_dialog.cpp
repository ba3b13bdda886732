/*
 * Drives the two calibration dialogs through their real widgets, with a fake tester on a loopback
 * address, a double in place of the calibration core and scripted answers to prompts. Before each
 * test a status listing two testers and two standards goes to the main window, and only then does
 * the test open a dialog on that window. From there a test acts as the user, by clicks and combo
 * changes, or as the core, by pushing further statuses through the window. Results are read back
 * from the log pane, the table, the recorded prompts and the calls the core double has kept. Calls
 * to the tester block the GUI thread and can be checked at once, while core replies come later and
 * are awaited with QTRY_COMPARE.
 */
#include "EvseCalibrationFixtures.h"
#include "calibration/evse/ui/u_EvseRolvCalibration.h"
#include "calibration/evse/ui/u_EvseSarnCalibration.h"
#include "calibration/guides/u_EvseRolvCalInstruction.h"
#include "calibration/guides/u_EvseSarnCalInstruction.h"
#include "instruments/types/NetworkInfo.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeDallix.h"
#include "support/ui/CalibrationCoreDouble.h"
#include "support/ui/ModalDialogScript.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QTextBrowser>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace EvseCalibrationFixtures;

namespace {

// A missing child ends the whole run through qFatal, so callers use the result without a null
// check. A renamed widget therefore shows up by its object name and not as a crash.
template <class T>
T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

u_CustomTableWidget* table(QWidget* d)
{
    return child<u_CustomTableWidget>(d, "tblTestPoints");
}

// Reads the pane as plain text, so markup that was rendered instead of shown would be missing
// here. The time stamp is eight characters and a blank: "10:15:30 Done" gives "Done". A message
// with a line break in it would lose the first nine characters of its second line as well.
QStringList logLines(QWidget* d)
{
    const QString text = child<QTextBrowser>(d, "terminal")->toPlainText();
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines << line.mid(9); // behind "HH:mm:ss "
    return lines;
}

void clickStart(QWidget* d)
{
    QTest::mouseClick(child<QPushButton>(d, "btnStartStopCal"), Qt::LeftButton);
}

// Works on a copy of the base status, so testers and standards stay listed during the run and
// pushing the unchanged base again ends it. Without a message the log field is set to an empty
// string.
KelmStatus dcRunning(const KelmStatus& base, const QString& text, double step, const QString& message = QString())
{
    KelmStatus s = base;
    s.evseSarnCalPercent = 40;
    s.evseSarnCalStep = step;
    s.evseSarnCalMsg = text;
    s.evseSarnCalLog = message;
    return s;
}

// AC counterpart of dcRunning(); it takes no message, so the AC tests log status texts only.
KelmStatus acRunning(const KelmStatus& base, const QString& text, double step)
{
    KelmStatus s = base;
    s.evseRolvCalPercent = 40;
    s.evseRolvCalStep = step;
    s.evseRolvCalMsg = text;
    return s;
}

} // namespace

// One fixture per test function and per data row: init() builds it and cleanup() takes it down.
// Dialogs are locals of the test functions, so they are gone before the window that is their
// parent.
class TestEvseCalibrationDialog : public QObject
{
    Q_OBJECT

    // The dialogs talk to the tester blocking the GUI thread: the fake
    // answers from a thread of its own.
    FakeThread fakes;
    // Touched only inside fakes.run(), from creation to destruction, so that it lives entirely on
    // the answering thread.
    std::unique_ptr<FakeDallix> dallix;
    std::unique_ptr<ScriptedPromptService> prompts;
    std::unique_ptr<u_MainWindow> window;
    std::unique_ptr<CalibrationCoreDouble> core;
    // The idle status. Running statuses are derived from it by copy, and the tests themselves
    // never alter it.
    KelmStatus fleet;
    KelmPreferences prefs;
    QString dutIp;

    // The dialog has the window as its parent and a unique_ptr as its owner. Deleting it first
    // takes it off the parent's child list; if the window went first, the dialog would be deleted
    // twice. It is shown without a nested event loop, so the test goes on right away.
    template <class Dialog>
    std::unique_ptr<Dialog> open()
    {
        auto dialog = std::make_unique<Dialog>(prefs, window.get());
        dialog->show();
        return dialog;
    }

    // Fills a local by reference from the other thread, which relies on run() returning only after
    // the lambda is done. The result is empty as long as the tester was not put into calibration
    // mode.
    QString calModePortType()
    {
        QString type;
        fakes.run([this, &type] { type = dallix->calibrationPortType(); });
        return type;
    }

    // The tester refuses the calibration mode `failures` times, then takes it.
    void refuseCalMode(int failures)
    {
        fakes.run([this, failures] {
            // The counter is shared because the handler outlives this call. With one failure the
            // first request sees 1 and is refused, the second sees 0 and passes; later requests
            // see negative values and pass too.
            auto left = std::make_shared<std::atomic<int>>(failures);
            dallix->instrument().setHandler("elevated", "gotoExternalCalMode", [left](const QJsonObject&) {
                if (left->fetch_sub(1) > 0)
                    return QJsonObject{{"errorCode", 5}, {"errorString", "busy"}};
                // An object without an errorCode counts as success.
                return QJsonObject();
            });
        });
    }

private slots:
    void initTestCase() { FakeInstrument::installTestSuffix(); }

    void init()
    {
        static int host = 0;
        ++host;
        dutIp = LoopbackClaim::claim(QStringLiteral("127.118.1.%1").arg(host));
        bool started = false;
        fakes.run([this, &started] {
            dallix = std::make_unique<FakeDallix>(dutIp);
            started = dallix->start();
        });
        // Checked out here because a failing QVERIFY returns from the function it stands in;
        // within the lambda it would leave only the lambda.
        QVERIFY(started);

        fleet = KelmStatus();
        // First in the list, so the dialogs open on it. Its ports give one DC entry and two AC
        // entries, and its 1.4 software makes it eligible for DC.
        add(fleet, tester("EV1", dutIp, Version(1, 4, 11, 'r'), {EvsePortCcs1Ac, EvsePortCcs1Dc, EvsePortTeslaAc}));
        // Nobody listens at the second tester's address.
        add(fleet, tester("EV2", QStringLiteral("127.118.2.%1").arg(host), Version(1, 4, 11, 'r'),
                          {EvsePortCcs1Ac, EvsePortCcs1Dc}));
        add(fleet, standard("R1", "127.118.3.1", QStringLiteral("ROLV100")));
        add(fleet, standard("S1", "127.118.3.2", QStringLiteral("SARN350")));

        // The core double is attached and has its answer for EV1 before the status goes out, and
        // everything is ready before a dialog opens, since opening already starts a read. EV2 gets
        // no answer, so reading it fails with "Unknown devId".
        prompts = std::make_unique<ScriptedPromptService>();
        window = std::make_unique<u_MainWindow>();
        core = std::make_unique<CalibrationCoreDouble>();
        core->attach(window.get());
        core->answerCalibration(QStringLiteral("EV1"), ErrorCodeString(), calibration());
        window->kelmStatusUpdated(fleet);
        // Drops whatever the setup has recorded, so the tests can count questions from zero.
        prompts->clear();
        prefs.userName = QStringLiteral("tech");
        prefs.exportPath = QStringLiteral("/tmp/evse");
    }

    void cleanup()
    {
        // Reverse order of init(): the core is attached to the window and goes before it. The fake
        // tester goes last, on its own thread.
        core.reset();
        window.reset();
        prompts.reset();
        fakes.run([this] { dallix.reset(); });
    }

    // The first DC port type of the first tester goes into calibration mode
    // and its calibration is read while the dialog opens; rows come from
    // the seventh channel.
    void dcOpeningReadsTheSeventhChannel()
    {
        auto d = open<u_EvseSarnCalibration>();
        // Needs no waiting, as the mode is set by a blocking call while the dialog opens. The
        // calibration comes back through the event loop, hence the QTRY_COMPARE on the rows.
        QCOMPARE(calModePortType(), QStringLiteral("CCS1_DC"));
        QCOMPARE(child<QComboBox>(d.get(), "cmbPortType")->count(), 1);
        QTRY_COMPARE(table(d.get())->rowCount(), 1);
        QCOMPARE(table(d.get())->getRowData(0), (QStringList{"500", "100", "10", "3"}));
        QCOMPARE(table(d.get())->currentRow(), 0);
        QCOMPARE(table(d.get())->currentColumn(), 0);
        QCOMPARE(child<QDateEdit>(d.get(), "dateDutLastCal")->date(), QDate(2026, 3, 4));
        auto* standards = child<QComboBox>(d.get(), "cmbStandardSerial");
        // R1 is in the fleet as well but is a ROLV100, which the DC dialog leaves out.
        QCOMPARE(standards->count(), 1);
        QCOMPARE(standards->itemText(0), QStringLiteral("S1"));
        QCOMPARE(child<QLineEdit>(d.get(), "txtStandardSwVersion")->text(), QStringLiteral("3.1.9r"));
        // Depends on the machine running the test, so the count is compared with the live port
        // list and not with a fixed number.
        QCOMPARE(child<QComboBox>(d.get(), "cmbLambdaPort")->count(), QSerialPortInfo::availablePorts().size());
        // Exactly one read: filling the combo boxes during opening must not set off a second one.
        QCOMPARE(core->calibrationReads.size(), 1);
        QCOMPARE(prompts->questions().size(), 0);
    }

    void dcFewerChannelsStillShowRows()
    {
        // Replaces the answer from init() and has to come before open(), which triggers the read.
        // With two channels there is no seventh to pick, so three rows appear instead of the usual
        // one.
        core->answerCalibration(QStringLiteral("EV1"), ErrorCodeString(), calibration(2));
        auto d = open<u_EvseSarnCalibration>();
        QTRY_COMPARE(table(d.get())->rowCount(), 3);
    }

    // A refused calibration mode is logged once and reads nothing; a tester
    // that cannot be reached forgets the one read before, so START refuses.
    void dcPortTypeFailuresForgetTheTester()
    {
        // Set before the dialog opens, because opening makes the first attempt. That attempt uses
        // up the single refusal, so the next one for this tester succeeds.
        refuseCalMode(1);
        auto d = open<u_EvseSarnCalibration>();
        QCOMPARE(logLines(d.get()), QStringList{"Failed to set EVSE to ExternalCalMode: busy"});
        QCOMPARE(core->calibrationReads.size(), 0);

        // Choosing the tester again takes the mode and reads.
        child<QComboBox>(d.get(), "cmbDutSerials")->setCurrentIndex(1);
        // Setting the index that is already current emits no change signal, so the selection has
        // to leave for EV2 before it can return to EV1.
        child<QComboBox>(d.get(), "cmbDutSerials")->setCurrentIndex(0);
        QTRY_COMPARE(table(d.get())->rowCount(), 1);

        // EV2 has no listener, so the failed connection is logged first and the failed elevation
        // last. Table and kept tester are cleared within this call, which is why the checks below
        // do not wait.
        child<QComboBox>(d.get(), "cmbDutSerials")->setCurrentIndex(1);
        const QStringList lines = logLines(d.get());
        QVERIFY(lines.contains(QStringLiteral("Failed to connect to EVSE")));
        QVERIFY(lines.last().startsWith(QStringLiteral("Failed to request elevated access to EVSE: ")));
        QCOMPARE(table(d.get())->rowCount(), 0);
        clickStart(d.get());
        QVERIFY(prompts->texts().last().startsWith(QStringLiteral("Invalid calibration parameters: ")));
        QVERIFY(logLines(d.get()).last().startsWith(QStringLiteral("Invalid calibration parameters:  ")));
        QVERIFY(!core->calls.contains(QStringLiteral("evseSarnCalibrationStart")));
    }

    // START sends nothing unless the guide ends with its START; the record
    // carries the tester read and the calibration's exact doubles.
    void dcStartSendsTheRecordAfterTheGuide()
    {
        auto d = open<u_EvseSarnCalibration>();
        QTRY_COMPARE(table(d.get())->rowCount(), 1);
        // Column 2 holds the seconds. The points are checked before the guide opens, so no script
        // is armed for this click; the message counts rows from 1 although the table index is 0.
        table(d.get())->item(0, 2)->setText(QStringLiteral("x"));
        clickStart(d.get());
        QCOMPARE(prompts->texts().last(), QStringLiteral("Failed to get test points: 4: Invalid seconds at row 1"));
        table(d.get())->item(0, 2)->setText(QStringLiteral("12"));
        // The blanks around the path are there to be trimmed: the record further down must hold
        // "/tmp/dc".
        child<QLineEdit>(d.get(), "txtOutputDir")->setText(QStringLiteral(" /tmp/dc "));
        child<QCheckBox>(d.get(), "chkApplyCorrection")->setChecked(true);

        // Armed before the click, since the guide is modal and the click does not return until it
        // is closed.
        ModalDialogScript<u_EvseSarnCalInstruction> cancel([](u_EvseSarnCalInstruction* g) {
            QTest::mouseClick(child<QPushButton>(g, "btnCancel"), Qt::LeftButton);
        });
        clickStart(d.get());
        QVERIFY(cancel.ran());
        QVERIFY(!core->calls.contains(QStringLiteral("evseSarnCalibrationStart")));

        core->startAnswer = ErrorCodeString(7, QStringLiteral("Device is not in Calibration mode"));
        {
            // The braces end this script before the next one, of the same name, is armed.
            ModalDialogScript<u_EvseSarnCalInstruction> start([](u_EvseSarnCalInstruction* g) {
                QTest::mouseClick(child<QPushButton>(g, "btnStart"), Qt::LeftButton);
            });
            clickStart(d.get());
            QVERIFY(start.ran());
        }
        // The core's refusal arrives after the guide has closed, so the log is awaited; the prompt
        // is there by then. Log and prompt word the process differently, so each is compared with
        // its own text.
        QTRY_COMPARE(logLines(d.get()).last(),
                     QStringLiteral("Failed to start EVSE - Sarn Calibration process: 7: Device is not in "
                                    "Calibration mode"));
        QCOMPARE(prompts->texts().last(),
                 QStringLiteral("Failed to start EVSE - DC Calibration process: 7: Device is not in Calibration mode"));

        // A default-constructed code stands for success, so the same steps now get through to the
        // start.
        core->startAnswer = ErrorCodeString();
        ModalDialogScript<u_EvseSarnCalInstruction> start([](u_EvseSarnCalInstruction* g) {
            QTest::mouseClick(child<QPushButton>(g, "btnStart"), Qt::LeftButton);
        });
        clickStart(d.get());
        QTRY_COMPARE(logLines(d.get()).last(), QStringLiteral("Started EVSE - DC Calibration"));
        const EvseSarnCalibrationParams& p = core->lastEvseSarnCal;
        QCOMPARE(ipToString(p.dutAddress), dutIp);
        QCOMPARE(ipToString(p.standardAddress), QStringLiteral("127.118.3.2"));
        // QCOMPARE wants both sides of one type, hence the cast of the enum value.
        QCOMPARE(p.portType, int32_t(EvsePortCcs1Dc));
        QCOMPARE(p.outputDir, QStringLiteral("/tmp/dc"));
        QCOMPARE(p.technician, QStringLiteral("tech"));
        QVERIFY(p.applyCorrection);
        QCOMPARE(p.testPoints.size(), 1);
        QCOMPARE(p.testPoints[0].seconds, 12);
        QCOMPARE(p.testPoints[0].voltage, 500.0);
    }

    // Each new status text is logged once (as plain text) and selects its
    // row; a message every time; the question and the timed notice are
    // answered on their own; STOP logs first; reopening logs nothing old.
    void dcStatusesDriveTheDialog()
    {
        auto d = open<u_EvseSarnCalibration>();
        QTRY_COMPARE(table(d.get())->rowCount(), 1);
        // Opening may have logged lines already, so only those behind this count are compared.
        const int before = logLines(d.get()).size();
        window->kelmStatusUpdated(dcRunning(fleet, QStringLiteral("Warm-up <b>1</b>"), 0.7, "m"));
        // The identical status again: its text is not new and stays out of the log, but its
        // message is written a second time, which gives one text and two "m" lines.
        window->kelmStatusUpdated(dcRunning(fleet, QStringLiteral("Warm-up <b>1</b>"), 0.7, "m"));
        QCOMPARE(logLines(d.get()).mid(before), (QStringList{"Warm-up <b>1</b>", "m", "m"}));
        QCOMPARE(table(d.get())->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(child<QPushButton>(d.get(), "btnStartStopCal")->text(), QStringLiteral("Stop CAL"));
        for (const char* group : {"grpDut", "grpSarn", "grpOutput"})
            QVERIFY2(!child<QGroupBox>(d.get(), group)->isEnabled(), group);
        // Stays usable during a run, unlike the three groups above.
        QVERIFY(child<QGroupBox>(d.get(), "grpOthers")->isEnabled());
        QVERIFY(!table(d.get())->isEditable());

        // Asks for the question and the timed notice in one status. Sent twice it still leaves two
        // pending prompts and not four, because an open prompt is not asked again. The progress
        // value becomes the notice's timeout, and each answer reaches the core as one input.
        KelmStatus asks = dcRunning(fleet, QStringLiteral("Heat check"), 0);
        asks.evseSarnCalPrompt = true;
        asks.evseSarnCalProgressPrompt = true;
        asks.evseSarnCalProgressValue = 5000;
        asks.evseSarnCalYesText = QStringLiteral("Retry");
        asks.evseSarnCalNoText = QStringLiteral("Cancel");
        window->kelmStatusUpdated(asks);
        window->kelmStatusUpdated(asks);
        QCOMPARE(prompts->pending().size(), 2);
        QCOMPARE(prompts->questions().last().timeoutMs, 5000);
        QVERIFY(prompts->answerPending(PromptAnswer::yes()));
        QVERIFY(prompts->answerPending(PromptAnswer::no()));
        QTRY_COMPARE(core->userInputs, (QVector<bool>{true, false}));

        QTest::mouseClick(child<QPushButton>(d.get(), "btnStartStopCal"), Qt::LeftButton);
        QCOMPARE(logLines(d.get()).last(), QStringLiteral("Stopping Calibration."));
        QVERIFY(core->calls.contains(QStringLiteral("evseSarnCalibrationStop")));

        // The dialog goes away in the middle of the run and the status is repeated with none open.
        // The new dialog must treat "Heat check" as known and log only the text that comes after
        // it.
        d.reset();
        prompts->clear();
        window->kelmStatusUpdated(asks);
        auto again = open<u_EvseSarnCalibration>();
        QVERIFY(!logLines(again.get()).contains(QStringLiteral("Heat check")));
        window->kelmStatusUpdated(dcRunning(fleet, QStringLiteral("Done"), 0));
        QCOMPARE(logLines(again.get()).last(), QStringLiteral("Done"));
        // Closed before the idle status is pushed, so the run ends for the window with no dialog
        // left to react.
        again.reset();
        window->kelmStatusUpdated(fleet);
    }

    void acOpeningReadsTheFirstChannel()
    {
        auto d = open<u_EvseRolvCalibration>();
        auto* ports = child<QComboBox>(d.get(), "cmbPortType");
        QCOMPARE(ports->count(), 2);
        QCOMPARE(ports->itemText(0), QStringLiteral("CCS1_AC"));
        QCOMPARE(ports->itemText(1), QStringLiteral("Tesla_AC"));
        QTRY_COMPARE(table(d.get())->rowCount(), 2);
        // The 0.3 is display text only; the point itself holds 0.1 + 0.2, which
        // acStartSetsCalibrationMode() checks in the record.
        QCOMPARE(table(d.get())->getRowData(0), (QStringList{"240", "0.3", "10", "3"}));
        QCOMPARE(table(d.get())->getRowData(1), (QStringList{"120", "5", "10", "3"}));
        QCOMPARE(child<QComboBox>(d.get(), "cmbStandardSerial")->itemText(0), QStringLiteral("R1"));
        // Unlike the DC dialog, this one leaves the tester's mode alone until START.
        QCOMPARE(calModePortType(), QString());
        QVERIFY(logLines(d.get()).isEmpty());
    }

    // A failed read of a newly chosen tester forgets the one read before:
    // START refuses and the first tester is never put into calibration mode.
    void acFailedReadClearsTheKeptTester()
    {
        auto d = open<u_EvseRolvCalibration>();
        QTRY_COMPARE(table(d.get())->rowCount(), 2);
        // The AC read goes through the core, which has no answer for EV2, so this fails as a read
        // and not as a connection. Once the question is there, log and table are already up to
        // date and need no waiting.
        child<QComboBox>(d.get(), "cmbDutSerials")->setCurrentIndex(1);
        QTRY_COMPARE(prompts->questions().size(), 1);
        const QString failure = QStringLiteral("Failed to get calibration points from device: 4: Unknown devId");
        QCOMPARE(prompts->texts().last(), failure);
        QCOMPARE(logLines(d.get()).last(), failure);
        QCOMPARE(table(d.get())->rowCount(), 0);
        clickStart(d.get());
        QVERIFY(prompts->texts().last().startsWith(QStringLiteral("Invalid calibration parameters: ")));
        QCOMPARE(calModePortType(), QString());
        QVERIFY(!core->calls.contains(QStringLiteral("evseRolvCalibrationStart")));
    }

    // START makes at most two attempts at the mode. No refusal or one lets it through; two use up
    // both attempts.
    void acStartSetsCalibrationMode_data()
    {
        QTest::addColumn<int>("refusals");
        QTest::addColumn<bool>("started");
        QTest::newRow("taken at once") << 0 << true;
        QTest::newRow("taken at the second try") << 1 << true;
        QTest::newRow("refused twice") << 2 << false;
    }

    void acStartSetsCalibrationMode()
    {
        QFETCH(int, refusals);
        QFETCH(bool, started);
        auto d = open<u_EvseRolvCalibration>();
        QTRY_COMPARE(table(d.get())->rowCount(), 2);
        child<QComboBox>(d.get(), "cmbPortType")->setCurrentIndex(1);
        // Changing the port type reads the calibration again. Waiting for this second read keeps
        // the click from meeting a selection that is still loading.
        QTRY_COMPARE(core->calibrationReads.size(), 2);
        refuseCalMode(refusals);
        ModalDialogScript<u_EvseRolvCalInstruction> start([](u_EvseRolvCalInstruction* g) {
            QTest::mouseClick(child<QPushButton>(g, "btnStart"), Qt::LeftButton);
        });
        clickStart(d.get());
        // The mode comes before the guide, so the guide appears only when the tester has taken the
        // mode.
        QCOMPARE(start.ran(), started);
        if (!started) {
            // Two refusals leave a single log line. In the row with one refusal the log holds only
            // the start line, so a retry that succeeds goes unmentioned.
            QCOMPARE(logLines(d.get()), QStringList{"Failed to set EVSE to ExternalCalMode: busy"});
            QVERIFY(!core->calls.contains(QStringLiteral("evseRolvCalibrationStart")));
            return;
        }
        QTRY_COMPARE(logLines(d.get()), QStringList{"Started EVSE - AC Calibration"});
        QCOMPARE(core->lastEvseRolvCal.portType, int32_t(EvsePortTeslaAc));
        QCOMPARE(ipToString(core->lastEvseRolvCal.dutAddress), dutIp);
        QCOMPARE(ipToString(core->lastEvseRolvCal.standardAddress), QStringLiteral("127.118.3.1"));
        // Compared with == on purpose: QCOMPARE is fuzzy for doubles and would accept 0.3, the
        // value a round trip through the table text would give.
        QVERIFY(core->lastEvseRolvCal.testPoints.at(0).current == 0.1 + 0.2);
    }

    // Questions answered, withdrawn questions answered no, and the close
    // question during a run.
    void acQuestionsAndClose()
    {
        auto d = open<u_EvseRolvCalibration>();
        QTRY_COMPARE(table(d.get())->rowCount(), 2);
        KelmStatus asks = acRunning(fleet, QStringLiteral("Apply corrections?"), 2.7);
        asks.evseRolvCalPrompt = true;
        window->kelmStatusUpdated(asks);
        QCOMPARE(prompts->pending().size(), 1);
        QVERIFY(prompts->answerPending(PromptAnswer::yes()));
        QTRY_COMPARE(core->userInputs, QVector<bool>{true});
        // With the first question answered, the same status asks again, but its text is not logged
        // twice. The next status has no prompt, which withdraws the open question and sends the
        // core a no.
        window->kelmStatusUpdated(asks);
        window->kelmStatusUpdated(acRunning(fleet, QStringLiteral("Running test 2 / 2"), 1));
        QCOMPARE(prompts->pending().size(), 0);
        QCOMPARE(core->userInputs, (QVector<bool>{true, false}));
        QCOMPARE(logLines(d.get()), (QStringList{"Apply corrections?", "Running test 2 / 2"}));

        // The answer is scripted before close(), which asks while it runs. A no keeps the dialog
        // open and the run going; a yes sends the stop and then closes.
        prompts->scriptNo();
        d->close();
        QVERIFY(d->isVisible());
        QVERIFY(!core->calls.contains(QStringLiteral("evseRolvCalibrationStop")));
        prompts->scriptYes();
        d->close();
        QVERIFY(!d->isVisible());
        QVERIFY(core->calls.contains(QStringLiteral("evseRolvCalibrationStop")));
        // The last status still reports a run, so closing alone does not unlock the table.
        QVERIFY(!table(d.get())->isEditable());
    }
};

// Widgets need a QApplication. The class is declared in a source file, so its moc output has to be
// included below for the meta-object to be built.
KELM_TEST_MAIN_IMPL(QApplication, TestEvseCalibrationDialog)
#include "tst_evsecalibration_dialog.moc"
