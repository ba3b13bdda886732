/*
 * Checks the EVSE AC validation dialog and its form helpers with no instrument and no core behind
 * them. Tests feed hand-made KelmStatus snapshots in, either through the window before the dialog
 * opens or straight into the dialog. What the dialog requests comes back out as window signals,
 * which init() records in reads, starts, answers and stops. A calibration request is answered by
 * calling its recorded callback. initTestCase() has to run first, since it prepares the database,
 * removes the read delay and replaces the guide for all the tests.
 */
#include "calibration/common/ui/CalibrationGuides.h"
#include "calibration/evse/ui/EvseValidationForm.h"
#include "calibration/evse/ui/u_EvseRolvValidation.h"
#include "database/DatabaseHandle.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <limits>
#include <memory>

using Form = EvseValidationForm;

namespace {

// Addresses of this program: 127.115.2.x. Nothing listens on them here.
DallixDeviceInfo tester(int host, const QString& serial)
{
    DallixDeviceInfo info;
    info.id = DeviceId(OrvaneDevice::DALLIX, QStringLiteral("W7180"), serial,
                       QStringLiteral("127.115.2.%1").arg(host));
    info.softwareRev = Version(1, 4, 11, 'r');
    // AC and DC ports are mixed on purpose: the AC filter must keep Tesla and CCS1 AC in this
    // order, which makes them entries 0 and 1 of the port list.
    info.config.availableChargerTypes = {EvsePortCcs1Dc, EvsePortTeslaAc, EvsePortChademo, EvsePortCcs1Ac};
    info.fixedConfig.deviceCalDate = QDateTime(QDate(2025, 3, 4), QTime(10, 0));
    return info;
}

// The model can be chosen so that a board which is not a ROLV100 can be put on the bench and must
// then be left out of the standards.
VorelDeviceInfo board(int host, const QString& serial, const QString& model = QStringLiteral("ROLV100"))
{
    VorelDeviceInfo info;
    info.id = DeviceId(OrvaneDevice::VOREL, model, serial, QStringLiteral("127.115.2.%1").arg(host));
    info.fixedConfig.deviceModel = model;
    info.fixedConfig.deviceCalDate = QDateTime(QDate(2024, 1, 2), QTime(9, 0));
    return info;
}

KelmStatus bench()
{
    KelmStatus s;
    // D-2 goes in first and also has the address that sorts first as text ("...30" before "...4").
    // A list reading D-1, D-2 is therefore ordered by serial, not by insertion or address text.
    for (const DallixDeviceInfo& t : {tester(30, QStringLiteral("D-2")), tester(4, QStringLiteral("D-1"))})
        s.dallixDevices.insert(t.id, t);
    for (const VorelDeviceInfo& b : {board(10, QStringLiteral("R-1")), board(11, QStringLiteral("V-9"), "RMP-6531")})
        s.vorelDevices.insert(b.id, b);
    return s;
}

QStringList logTexts(const QTextBrowser* log)
{
    QStringList texts;
    // Each log line carries nine characters ahead of its message, and they are cut off so that
    // tests compare the message alone. An empty log gives an empty list, because empty parts are
    // skipped.
    for (const QString& line : log->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        texts << line.mid(9);
    return texts;
}

QStringList items(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

} // namespace

class TestEvseValidationDialog : public QObject
{
    Q_OBJECT

    struct CalibrationRead
    {
        // One calibration request as the dialog sent it. Keeping the callback lets a test look at
        // the dialog before the reply, then answer with success or failure when it chooses.
        DeviceId id;
        ErrorMetCalibrationLambda reply;
    };

    std::unique_ptr<QTemporaryDir> exports;
    std::unique_ptr<ScriptedPromptService> prompts;
    std::unique_ptr<u_MainWindow> window;
    KelmPreferences prefs;
    QVector<CalibrationRead> reads;
    QVector<EvseRolvValidationParams> starts;
    QVector<bool> answers;
    int stops = 0;
    int guideShown = 0;

    // The tests hold the result in a local variable, so the dialog is destroyed before cleanup()
    // takes away the window it was built with. prefs must be set before this call.
    std::unique_ptr<u_EvseRolvValidation> open()
    {
        return std::make_unique<u_EvseRolvValidation>(prefs, window.get());
    }

    template <typename T>
    static T* child(QWidget* dialog, const char* name)
    {
        T* found = dialog->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

private slots:
    void initTestCase()
    {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(QDir().mkpath(data));
        // The folder must exist before the database file can be created in it. The handle is
        // local, so it is gone before the first test starts.
        DatabaseHandle db(QDir(data).filePath(QStringLiteral("kelm.db")));
        QCOMPARE(db.initDatabase().errorCode, 0);
        // With no delay the request goes out during the call that causes it. The tests depend on
        // this: they look at reads right after open() or setCurrentIndex(), without running the
        // event loop.
        u_EvseRolvValidation::setCalibrationReadDelayMs(0);
        // Stands in for the real guide and accepts at once, so that a start does not wait for a
        // user. The counter shows whether a start got as far as the guide.
        CalibrationGuides::registerGuide(u_EvseRolvValidation::guideName(),
                                         [this](const KelmPreferences&, QWidget*, bool) {
                                             ++guideShown;
                                             return true;
                                         });
    }

    void init()
    {
        exports = std::make_unique<QTemporaryDir>();
        // The prompt service comes before the window because building the window can already raise
        // a message, which is cleared below.
        prompts = std::make_unique<ScriptedPromptService>();
        window = std::make_unique<u_MainWindow>();
        // The offscreen screen is below the window's minimum resolution.
        prompts->clear();
        prefs = KelmPreferences();
        prefs.exportPath = exports->path() + QLatin1Char('/');
        prefs.userName = QStringLiteral("Ann");
        reads.clear();
        starts.clear();
        answers.clear();
        stops = guideShown = 0;
        // The window is new for each test, so these connections end with it and no signal is
        // recorded twice. The eLambda arguments below are dropped, which means that starts, stops
        // and answers get no reply here.
        connect(window.get(), &u_MainWindow::genGetMetCalibration, this,
                [this](DeviceId id, ErrorMetCalibrationLambda cb) { reads.append({id, cb}); });
        connect(window.get(), &u_MainWindow::evseRolvValidationStart, this,
                [this](EvseRolvValidationParams p, eLambda) { starts.append(p); });
        connect(window.get(), &u_MainWindow::evseRolvValidationStop, this, [this](eLambda) { ++stops; });
        connect(window.get(), &u_MainWindow::evseRolvValidationUserInput, this,
                [this](bool retry, eLambda) { answers.append(retry); });
    }

    void cleanup()
    {
        // Taken down in the reverse order of init(), so the window goes while the prompt service
        // and the export folder still exist.
        window.reset();
        prompts.reset();
        exports.reset();
    }

    void readTestPoints_data()
    {
        QTest::addColumn<QVector<QStringList>>("rows");
        QTest::addColumn<QString>("error");
        // Compared only when no error is expected; the 0.0 in the failing rows is a filler.
        QTest::addColumn<double>("firstVoltage");
        QTest::newRow("good, 700 V unchecked") << QVector<QStringList>{{"700", "0.5", "15", "3"}} << QString() << 700.0;
        QTest::newRow("voltage not a number is 0") << QVector<QStringList>{{"abc", "1", "5", "3"}} << QString() << 0.0;
        // Rows are counted from 1 in the messages, so the bad second entry is reported as row 2.
        QTest::newRow("seconds 5.5 at row 2") << QVector<QStringList>{{"208", "1", "5", "3"}, {"208", "1", "5.5", "3"}}
                                              << QStringLiteral("Invalid seconds at row 2") << 0.0;
        QTest::newRow("empty iterations") << QVector<QStringList>{{"208", "1", "5", ""}}
                                          << QStringLiteral("Invalid iterations at row 1") << 0.0;
    }

    void readTestPoints()
    {
        QFETCH(QVector<QStringList>, rows);
        QFETCH(QString, error);
        QFETCH(double, firstVoltage);
        QVector<EvseCalTestPoint> points;
        const ErrorCodeString result = Form::readTestPoints(rows, points);
        QCOMPARE(result.errorString, error);
        QCOMPARE(result.errorCode, error.isEmpty() ? 0 : 4);
        // A failure leaves no points at all: in the "row 2" case the valid first row must not
        // remain in the output either.
        QCOMPARE(points.size(), error.isEmpty() ? rows.size() : 0);
        if (error.isEmpty()) {
            QCOMPARE(points.at(0).voltage, firstVoltage);
            // The table row has no phase column, so the phase must come out as 0.
            QCOMPARE(points.at(0).phase, 0.0);
        }
    }

    void resultRows_data()
    {
        QTest::addColumn<double>("errPpm");
        QTest::addColumn<bool>("outOfTolerance");
        // The limit applies to the size of the error and is itself allowed: -150 is beyond 100,
        // while exactly 100 is not. Not a number is never out of tolerance, as a comparison with
        // it is false.
        QTest::newRow("-150 beyond 100") << -150.0 << true;
        QTest::newRow("exactly 100") << 100.0 << false;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
    }

    void resultRows()
    {
        QFETCH(double, errPpm);
        QFETCH(bool, outOfTolerance);
        KelmStatus s;
        // The order differs from the row's: the last two values become cells 0 and 1 with two
        // decimals, the index becomes cell 2, and the first two values become cells 3 and 4 with
        // eight decimals. Cell 5 is not compared, since it changes with the error under test.
        s.evseRolvValResults = {1.5, 1.25, errPpm, 208.0, 0.5};
        s.evseRolvValResultIndex = 2;
        const Form::ResultRow row = Form::resultRow(s, 100.0);
        QCOMPARE(row.outOfTolerance, outOfTolerance);
        QCOMPARE(row.cells.mid(0, 5), (QStringList{"208.00", "0.50", "2", "1.50000000", "1.25000000"}));
    }

    void lists()
    {
        const KelmStatus s = bench();
        QCOMPARE(Form::dutSerials(s), (QStringList{"D-1", "D-2"}));
        QCOMPARE(Form::acPortTypes(tester(1, "x")), (QStringList{"Tesla_AC", "CCS1_AC"}));
        QCOMPARE(Form::standardSerials(s), QStringList{"R-1"});
        // Even an exact serial finds nothing when the board is of another model.
        QVERIFY(!Form::findStandard(s, QStringLiteral("V-9")));
    }

    void openingFillsListsAndDefaultSet()
    {
        // The window gets the snapshot before the dialog exists, so the dialog has to fill its
        // lists from what the window holds when it opens.
        window->kelmStatusUpdated(bench());
        auto dialog = open();
        QCOMPARE(items(child<QComboBox>(dialog.get(), "cmbDutSerials")), (QStringList{"D-1", "D-2"}));
        QCOMPARE(items(child<QComboBox>(dialog.get(), "cmbPortType")), (QStringList{"Tesla_AC", "CCS1_AC"}));
        QCOMPARE(child<QLineEdit>(dialog.get(), "txtDutSwVersion")->text(), Version(1, 4, 11, 'r').toString());
        // This is the date from the tester's device information; it stands until a calibration
        // reply brings another one.
        QCOMPARE(child<QDateEdit>(dialog.get(), "dateDutLastCal")->date(), QDate(2025, 3, 4));
        QCOMPARE(child<QDateEdit>(dialog.get(), "dateStandardLastCal")->date(), QDate(2024, 1, 2));
        QVERIFY(QFileInfo::exists(
            QDir(exports->path()).filePath(QStringLiteral("TestPoints/EVSE_AC_Validation/Default.csv"))));
        QCOMPARE(dialog->testPointTable()->rowCount(), 18);
        QCOMPARE(dialog->testPointTable()->getRowData(0), (QStringList{"208", "0.5", "15", "3"}));
        QCOMPARE(dialog->resultTable()->columnCount(), 6);
        // The first port type asks for the tester's calibration.
        QCOMPARE(reads.size(), 1);
        QCOMPARE(reads.at(0).id.deviceSerial, QStringLiteral("D-1"));
    }

    // Only an accepted calibration reply makes the chosen tester the one
    // Start uses; a failed one leaves none, never the one before.
    void calibrationReplies()
    {
        window->kelmStatusUpdated(bench());
        auto dialog = open();
        MetCalibration_4_0_0 cal;
        cal.calDate = QDateTime(QDate(2026, 5, 6), QTime(8, 0));
        // The reply's own date, 6 May 2026, replaces the 4 March 2025 that came with the device
        // information.
        reads.at(0).reply(ErrorCodeString(), cal);
        QCOMPARE(dialog->keptDut().id.deviceSerial, QStringLiteral("D-1"));
        QCOMPARE(child<QDateEdit>(dialog.get(), "dateDutLastCal")->date(), QDate(2026, 5, 6));

        // Choosing D-2 sends a second request, but D-1 stays the kept tester until the reply
        // arrives.
        child<QComboBox>(dialog.get(), "cmbDutSerials")->setCurrentIndex(1);
        QCOMPARE(reads.size(), 2);
        QCOMPARE(dialog->keptDut().id.deviceSerial, QStringLiteral("D-1"));
        reads.at(1).reply(ErrorCodeString(307, QStringLiteral("Request timed out")), MetCalibration_4_0_0());
        QVERIFY(dialog->keptDut().id.deviceIp.isEmpty());
        QVERIFY(!dialog->keptCalibration().calDate.isValid());
        const QString text = QStringLiteral("Failed to get calibration points from device: 307: Request timed out");
        QCOMPARE(prompts->texts(), QStringList{text});
        QCOMPARE(logTexts(child<QTextBrowser>(dialog.get(), "terminal")), QStringList{text});

        child<QComboBox>(dialog.get(), "cmbPortType")->setCurrentIndex(1);
        // Unlike the timeout, this error reply is accepted: D-2 becomes the kept tester and no
        // second message is shown.
        reads.last().reply(ErrorCodeString(9, QStringLiteral("Device needs a software update before it can be "
                                                             "controlled remotely")),
                           MetCalibration_4_0_0());
        QCOMPARE(dialog->keptDut().id.deviceSerial, QStringLiteral("D-2"));
        QCOMPARE(prompts->texts().size(), 1);
    }

    void statusHandling()
    {
        auto dialog = open();
        auto* log = child<QTextBrowser>(dialog.get(), "terminal");
        auto* button = child<QPushButton>(dialog.get(), "btnStartStopCal");
        KelmStatus s;
        // The angle brackets must appear as typed; a log that took the message for markup would
        // lose "<1>".
        s.evseRolvValMsg = QStringLiteral("Running test <1>");
        s.evseRolvValPercent = 0.5;
        // The step is a row index counted from 0, so 2.0 selects the third row.
        s.evseRolvValStep = 2.0;
        dialog->kelmStatusReceived(s);
        QCOMPARE(logTexts(log), QStringList{QStringLiteral("Running test <1>")});
        QCOMPARE(dialog->testPointTable()->currentRow(), 2);
        QCOMPARE(button->text(), QStringLiteral("Stop VAL"));
        QVERIFY(!child<QGroupBox>(dialog.get(), "grpDut")->isEnabled());
        QVERIFY(!dialog->testPointTable()->isEditable());
        // Half a percent still shows as 0 in the bar, although the dialog already counts as
        // running.
        QCOMPARE(child<QProgressBar>(dialog.get(), "prgStatus")->value(), 0);

        // Same message, other row: no line, the selection stays.
        s.evseRolvValStep = 5.0;
        s.evseRolvValNewResult = true;
        s.evseRolvValResults = {1.0, 1.0002, -150.0, 208.0, 0.5};
        dialog->kelmStatusReceived(s);
        QCOMPARE(logTexts(log).size(), 1);
        QCOMPARE(dialog->testPointTable()->currentRow(), 2);
        QCOMPARE(dialog->resultTable()->rowCount(), 1);
        QVERIFY(dialog->resultTable()->item(0, 5)->font().bold());
        QVERIFY(!(dialog->resultTable()->item(0, 5)->flags() & Qt::ItemIsEditable));
        // The result is still flagged as new in this repeated snapshot, yet it must not be added
        // again.
        dialog->kelmStatusReceived(s);
        QCOMPARE(dialog->resultTable()->rowCount(), 1);

        s.evseRolvValPrompt = true;
        s.evseRolvValMsg = QStringLiteral("Standard did not settle");
        s.evseRolvValYesText = QStringLiteral("Retry");
        s.evseRolvValNoText = QStringLiteral("Abort");
        // The prompt stays raised over several snapshots, and only the first of them may open a
        // question.
        dialog->kelmStatusReceived(s);
        dialog->kelmStatusReceived(s);
        QCOMPARE(prompts->questions().size(), 1);
        QCOMPARE(prompts->questions().at(0).yesText, QStringLiteral("Retry"));
        QCOMPARE(prompts->questions().at(0).noText, QStringLiteral("Abort"));
        // Withdrawn by the worker: answered no, once.
        s.evseRolvValPrompt = false;
        dialog->kelmStatusReceived(s);
        dialog->kelmStatusReceived(s);
        QTRY_COMPARE(answers, QVector<bool>{false});

        // Raising the prompt again after it was withdrawn counts as a new question, even with the
        // same text. Each question yields one answer, so the list grows from {false} to {false,
        // true}.
        s.evseRolvValPrompt = true;
        dialog->kelmStatusReceived(s);
        QTRY_COMPARE(prompts->pending().size(), 1);
        QVERIFY(prompts->answerPending(PromptAnswer::yes()));
        QTRY_COMPARE(answers, (QVector<bool>{false, true}));

        // A default status replaces all the running values at once, which puts the dialog back to
        // idle; its message ends up as the text of the progress bar.
        s = KelmStatus();
        s.evseRolvValMsg = QStringLiteral("Done");
        dialog->kelmStatusReceived(s);
        QCOMPARE(button->text(), QStringLiteral("Start VAL"));
        QVERIFY(dialog->testPointTable()->isEditable());
        QCOMPARE(child<QProgressBar>(dialog.get(), "prgStatus")->format(), QStringLiteral("Done"));
    }

    void startWithoutTesterSendsNothing()
    {
        auto dialog = open();
        child<QPushButton>(dialog.get(), "btnStartStopCal")->click();
        // value() gives an empty string for a missing line, so a short log fails the comparison
        // instead of stopping the program.
        const QStringList lines = logTexts(child<QTextBrowser>(dialog.get(), "terminal"));
        QCOMPARE(lines.value(0), QStringLiteral("Failed to connect to EVSE"));
        QVERIFY(lines.value(1).startsWith(QStringLiteral("Failed to request elevated access to EVSE: ")));
        QCOMPARE(guideShown, 0);
        QVERIFY(starts.isEmpty());

        // Row index 3 is reported as row 4. This error is shown as a prompt as well as logged,
        // while the failed connection above was only logged.
        dialog->testPointTable()->setCellText(3, 2, QStringLiteral("5.5"));
        child<QPushButton>(dialog.get(), "btnStartStopCal")->click();
        const QString text = QStringLiteral("Failed to get test points: 4: Invalid seconds at row 4");
        QCOMPARE(prompts->texts(), QStringList{text});
        QCOMPARE(logTexts(child<QTextBrowser>(dialog.get(), "terminal")).last(), text);
    }

    void stopAndCloseWhileRunning()
    {
        auto dialog = open();
        dialog->show();
        KelmStatus s;
        // A percentage above 0 is enough for the dialog to count as running, so the click below
        // sends a stop, not a start.
        s.evseRolvValPercent = 1.0;
        dialog->kelmStatusReceived(s);
        child<QPushButton>(dialog.get(), "btnStartStopCal")->click();
        QCOMPARE(stops, 1);
        QVERIFY(starts.isEmpty());

        // The answer is scripted beforehand because close() asks its question before it returns.
        // No further status arrives after the stop, so the dialog still counts as running and
        // asks.
        prompts->scriptNo();
        QVERIFY(!dialog->close());
        QCOMPARE(stops, 1);
        prompts->scriptYes();
        QVERIFY(dialog->close());
        // Agreeing to close sends a stop of its own, in addition to the one from the button.
        QCOMPARE(stops, 2);
        QCOMPARE(prompts->questions().size(), 2);
    }

    void hostileSetNameWritesNothing()
    {
        auto dialog = open();
        // Read as a path, this name leads from TestPoints/EVSE_AC_Validation two levels up to the
        // export folder, which is why that folder is checked for files as well.
        prompts->scriptValue(QStringLiteral("..\\..\\escaped"));
        child<QPushButton>(dialog.get(), "btnSaveTestPoint")->click();
        QCOMPARE(prompts->questions().last().kind, PromptQuestion::Kind::Warning);
        QCOMPARE(QDir(exports->path()).entryList(QDir::Files), QStringList());
        // folder() ends with a slash and filePath() does not, so the last character is removed
        // before the comparison.
        QCOMPARE(QDir(exports->path()).filePath("TestPoints/EVSE_AC_Validation"),
                 dialog->testPointSets().files().folder().chopped(1));
        QCOMPARE(QDir(dialog->testPointSets().files().folder()).entryList(QDir::Files),
                 QStringList{QStringLiteral("Default.csv")});
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestEvseValidationDialog)
#include "tst_evsevalidationdialog.moc"
