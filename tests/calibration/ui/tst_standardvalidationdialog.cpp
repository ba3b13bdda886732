/*
 * Tests the standard validation dialog and its form helper without a core or a board: statuses are
 * pushed in by hand, and what the main window signals for start, stop and retry is recorded in the
 * fixture. init() builds a new export folder, prompt service and window for each test and clears
 * the records, open() makes a dialog from them, and cleanup() takes them down in reverse.
 * Questions gathered while the window is built are dropped, so a test can count its own from zero.
 * Answers given through script calls must be queued before the action that asks; answerPending()
 * replies to a question already open.
 */
#include "calibration/guides/u_ExternalStandardValidationInstruction.h"
#include "calibration/validation/ui/StandardValidationForm.h"
#include "calibration/validation/ui/u_ExternalStandardValidation.h"
#include "database/DatabaseHandle.h"
#include "support/LoopbackClaim.h"
#include "support/TestMain.h"
#include "support/ui/ModalDialogScript.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using Form = StandardValidationForm;

// Lets the enum travel through QVariant, which addColumn and QFETCH need. The macro has to stand
// outside every namespace.
Q_DECLARE_METATYPE(Form::ReferenceMode)

namespace {

// No socket is opened here; the boards' addresses are only keys.
VorelDeviceInfo board(int host, const QString& serial, VR_SYNTH_TYPE synth, bool accuracyCapable)
{
    VorelDeviceInfo info;
    // The host number becomes the last part of the address: board(20, ...) gets 127.115.1.20.
    // Serial and address are both part of the id, which is the key in the status map.
    info.id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("RMP-6531"), serial,
                       QStringLiteral("127.115.1.%1").arg(host));
    info.fixedConfig.deviceModel = QStringLiteral("RMP-6531");
    info.fixedConfig.deviceSerial = serial;
    info.config.synthType = synth;
    info.config.accuracyCapable = accuracyCapable;
    return info;
}

// Builds a status with just the validation fields set. The percent decides how the dialog takes
// it: the tests send 0.0 for a job that is over, and another value or NaN for one that runs.
KelmStatus progress(const QString& msg, double percent, int index = 0, bool prompt = false)
{
    KelmStatus s;
    s.standardValidationMsg = msg;
    s.standardValidationPercent = percent;
    s.standardValidationIndex = index;
    s.standardValidationTryAgainPrompt = prompt;
    return s;
}

// Log lines without their time of day.
QStringList logTexts(const QTextBrowser* log)
{
    QStringList texts;
    // Nine characters are cut off: eight for a time such as 12:34:56 and one separator. Empty
    // lines are skipped, so an empty log gives an empty list.
    for (const QString& line : log->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        texts << line.mid(9);
    return texts;
}

} // namespace

class TestStandardValidationDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> exports;
    std::unique_ptr<ScriptedPromptService> prompts;
    std::unique_ptr<u_MainWindow> window;
    KelmPreferences prefs;

    // Filled in step with startReplies: the callback at index i came with the parameters at index
    // i and is kept so that a test can reply in the core's place.
    QVector<StandardValidationParams> starts;
    QVector<eLambda> startReplies;
    QVector<bool> answers;
    int stops = 0;
    // Counts the stops that brought a callback with them; the others show up in stops alone.
    int stopsWithCallback = 0;

    // The dialog works on the window and must go before it. Tests keep the returned pointer in a
    // local, which ends before cleanup() resets the window.
    std::unique_ptr<u_ExternalStandardValidation> open()
    {
        return std::make_unique<u_ExternalStandardValidation>(prefs, window.get());
    }

    template <typename T>
    static T* child(QWidget* dialog, const char* name)
    {
        // Searches nested children too, as findChild does by default. A missing name ends the
        // process, so callers can chain on the result without a null check.
        T* found = dialog->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

    // Worked out at each call, because every test has an export folder of its own.
    QString folder() const { return QDir(exports->path()).filePath(QStringLiteral("TestPoints/Standard_Validation")); }

private slots:
    void initTestCase()
    {
        // Runs once, ahead of the first init(), so the database file is in place before any window
        // is built.
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(QDir().mkpath(data));
        DatabaseHandle db(QDir(data).filePath(QStringLiteral("kelm.db")));
        QCOMPARE(db.initDatabase().errorCode, 0);
    }

    void init()
    {
        exports = std::make_unique<QTemporaryDir>();
        prompts = std::make_unique<ScriptedPromptService>();
        window = std::make_unique<u_MainWindow>();
        // The offscreen screen is below the window's minimum resolution.
        prompts->clear();
        // No trailing separator: the folder is still inside the export folder.
        prefs = KelmPreferences();
        prefs.exportPath = exports->path();
        prefs.userName = QStringLiteral("Ann");
        starts.clear();
        startReplies.clear();
        answers.clear();
        stops = stopsWithCallback = 0;
        // The window is new for each test, so its connections are too; connecting again to a
        // surviving window would record each start twice.
        connect(window.get(), &u_MainWindow::standardValidationStart, this,
                [this](StandardValidationParams p, eLambda cb) {
                    starts.append(p);
                    startReplies.append(cb);
                });
        connect(window.get(), &u_MainWindow::standardValidationStop, this, [this](eLambda cb) {
            ++stops;
            stopsWithCallback += cb ? 1 : 0;
        });
        // The callback is ignored here; the tests look at the yes or no alone.
        connect(window.get(), &u_MainWindow::standardValidationUserInput, this,
                [this](bool retry, eLambda) { answers.append(retry); });
    }

    void cleanup()
    {
        // The window goes while the prompt service and the export folder still exist.
        window.reset();
        prompts.reset();
        exports.reset();
    }

    void readTestPoints_data()
    {
        QTest::addColumn<QVector<QStringList>>("rows");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // Each bad row is a copy of this valid one with a single cell changed, so a refusal can be
        // traced to that cell.
        const QStringList good = Form::newRow();
        QStringList emptyCell = good;
        emptyCell[3].clear();
        QStringList twoLetters = good;
        twoLetters[4] = QStringLiteral("AB");
        QStringList fractionalSeconds = good;
        fractionalSeconds[5] = QStringLiteral("5.5");
        QStringList wordVoltage = good;
        // The comma keeps this from being read as a number; it must be refused and not cut down to
        // 1.
        wordVoltage[0] = QStringLiteral("1,5");
        QTest::newRow("good") << QVector<QStringList>{good, good} << 0 << QString();
        // An empty cell is reported as invalid data, while a filled cell that does not convert is
        // an invalid element. Row numbers in the texts start at 1, so index 1 is row 2.
        QTest::newRow("empty cell, row 2") << QVector<QStringList>{good, emptyCell} << 4
                                           << QStringLiteral("Invalid data at row 2");
        QTest::newRow("two-letter element") << QVector<QStringList>{twoLetters} << 4
                                            << QStringLiteral("Invalid element at row 1");
        QTest::newRow("seconds 5.5") << QVector<QStringList>{fractionalSeconds, good} << 4
                                     << QStringLiteral("Invalid element at row 1");
        QTest::newRow("quoted 1,5 voltage") << QVector<QStringList>{good, good, wordVoltage} << 4
                                            << QStringLiteral("Invalid element at row 3");
    }

    void readTestPoints()
    {
        QFETCH(QVector<QStringList>, rows);
        QFETCH(int, code);
        QFETCH(QString, text);
        QVector<StandardValidationTestPoint> points;
        const ErrorCodeString result = Form::readTestPoints(rows, points);
        QCOMPARE(result.errorCode, code);
        QCOMPARE(result.errorString, text);
        // A refusal must leave no points behind, even when earlier rows were good: in the 1,5 case
        // rows 1 and 2 are valid and the count is still 0.
        QCOMPARE(points.size(), code == 0 ? rows.size() : 0);
        if (code == 0) {
            // These are the values of Form::newRow(), so a change to the default row has to be
            // made here as well.
            QCOMPARE(points.at(0).voltage, 120.0);
            QCOMPARE(points.at(0).frequency, 60.0);
            QCOMPARE(points.at(0).element, QChar(QLatin1Char('S')));
            QCOMPARE(points.at(0).seconds, 5);
            QCOMPARE(points.at(0).iterations, 3);
        }
    }

    void dutListLeavesOutBoardsWithoutAccuracy()
    {
        KelmStatus s;
        // Inserted as 20, 3, 7, 9, with the serials out of order too, so that the order in the
        // list has to come from the code under test.
        for (const VorelDeviceInfo& b :
             {board(20, QStringLiteral("S3"), ThreePhaseUnit, true), board(3, QStringLiteral("S1"), SinglePhaseUnit, true),
              board(7, QStringLiteral("SX"), ThreePhaseUnit, false),
              board(9, QStringLiteral("S2"), SeriesParallelUnit, true)})
            s.vorelDevices.insert(b.id, b);
        // Sent before the dialog is opened, because the list is checked straight after
        // construction.
        window->kelmStatusUpdated(s);
        auto dialog = open();
        auto* duts = child<QComboBox>(dialog.get(), "cmbDut");
        QStringList texts;
        QStringList ips;
        for (int i = 0; i < duts->count(); ++i) {
            texts << duts->itemText(i);
            ips << duts->itemData(i).toString();
        }
        // SX is missing for lack of accuracy, and the single phase board gets no suffix. Sorting
        // the addresses as plain text would put .20 before .3, which is not the order expected
        // here.
        QCOMPARE(texts, (QStringList{QStringLiteral("RMP-6531-S1"), QStringLiteral("RMP-6531-S2 (Series Parallel)"),
                                     QStringLiteral("RMP-6531-S3 (Three Phase)")}));
        QCOMPARE(ips, (QStringList{QStringLiteral("127.115.1.3"), QStringLiteral("127.115.1.9"),
                                   QStringLiteral("127.115.1.20")}));
    }

    void requestPerMode_data()
    {
        QTest::addColumn<Form::ReferenceMode>("mode");
        QTest::addColumn<QStringList>("models");
        QTest::addColumn<QString>("rdPort");
        QTest::addColumn<QString>("pulsePort");
        QTest::addColumn<int>("measureType");
        // The input is the same for each mode and the columns hold what may remain of it. Without
        // a reference connection the first model stays, with Rd none does, with the pulse
        // processor all three do. The port ends up in the field of its mode, and a measure type of
        // 1 survives with Rd but becomes 0 otherwise.
        QTest::newRow("none") << Form::ReferenceMode::None << QStringList{"M1", "", ""} << QString() << QString() << 0;
        QTest::newRow("rd") << Form::ReferenceMode::Rd << QStringList{"", "", ""} << QStringLiteral("ttyS4")
                            << QString() << 1;
        QTest::newRow("pulse") << Form::ReferenceMode::PulseProcessor << QStringList{"M1", "M2", "M3"} << QString()
                               << QStringLiteral("ttyS4") << 0;
    }

    void requestPerMode()
    {
        QFETCH(Form::ReferenceMode, mode);
        QFETCH(QStringList, models);
        QFETCH(QString, rdPort);
        QFETCH(QString, pulsePort);
        QFETCH(int, measureType);
        Form::Fields f;
        f.technician = QStringLiteral("Ann");
        f.dutIp = LoopbackClaim::claim(QStringLiteral("127.115.1.3"));
        f.mode = mode;
        f.comPort = QStringLiteral("ttyS4");
        f.refModels = QStringList{"M1", "M2", "M3"};
        f.refSerials = QStringList{"N1", "N2", "N3"};
        f.outputFormat = 1;
        f.measureType = 1;
        const StandardValidationParams p = Form::request(f);
        QCOMPARE((QStringList{p.refModel1, p.refModel2, p.refModel3}), models);
        // The first serial has to be dropped or kept together with its model.
        QCOMPARE(p.refSerial1.isEmpty(), models.at(0).isEmpty());
        QCOMPARE(p.rdComPort, rdPort);
        QCOMPARE(p.pulseProcessorComPort, pulsePort);
        QCOMPARE(p.measureType, measureType);
        QCOMPARE(p.outputFormat, 1);
        // Name and version are filled in by request() itself; the fields carry neither.
        QCOMPARE(p.appName, QStringLiteral("Kelmworks"));
        QCOMPARE(p.appVersion.toString(), Version(2, 1, 3, 'r').toString());
    }

    // A first opening makes the folder and the default set inside the export
    // folder and loads it.
    void openingLoadsTheDefaultSet()
    {
        auto dialog = open();
        QVERIFY(QFileInfo::exists(QDir(folder()).filePath(QStringLiteral("Default.csv"))));
        auto* sets = child<QComboBox>(dialog.get(), "cmbTestPoint");
        QCOMPARE(sets->count(), 1);
        QCOMPARE(sets->currentText(), QStringLiteral("Default"));
        u_CustomTableWidget* table = dialog->testPointTable();
        QCOMPARE(table->rowCount(), 64);
        QCOMPARE(table->columnCount(), 7);
        // Loading a set requires this exact heading, as saveAndLoadSets() shows, so a different
        // spelling would make sets already saved unreadable.
        QCOMPARE(table->horizontalHeaderItem(6)->text(), QStringLiteral("Itter"));
        // The columns run voltage, current, phase, frequency, element, seconds, iterations. The
        // default set starts at 60 V, whereas a newly inserted row has 120 V.
        QCOMPARE(table->getRowData(0), (QStringList{"60.00", "0.25", "0.00", "60.00", "S", "5", "3"}));
        QCOMPARE(child<QLineEdit>(dialog.get(), "txtOutputDir")->text(), prefs.exportPath);
        // A set that loads properly leaves no line in the log.
        QVERIFY(logTexts(child<QTextBrowser>(dialog.get(), "txtStatus")).isEmpty());
        QVERIFY2(prompts->questions().isEmpty(), qPrintable(prompts->texts().join('|')));
    }

    void referenceModes()
    {
        auto dialog = open();
        // isVisible() is false for a child whose window is hidden, so the visibility checks below
        // mean something only once the dialog is shown.
        dialog->show();
        auto* port = child<QComboBox>(dialog.get(), "cmbComPort");
        auto* measure = child<QGroupBox>(dialog.get(), "grpMeasureType");
        auto* model1 = child<QLineEdit>(dialog.get(), "txtRd1Model");
        auto* model3 = child<QLineEdit>(dialog.get(), "txtRd3Model");
        QVERIFY(!port->isVisible());
        QVERIFY(!measure->isEnabled());
        // A required field is marked by this literal style sheet text, and the mark is removed
        // when the mode no longer needs the field.
        QCOMPARE(model1->styleSheet(), QStringLiteral("required"));

        child<QRadioButton>(dialog.get(), "rdoRd")->click();
        QVERIFY(port->isVisible());
        QVERIFY(measure->isEnabled());
        QVERIFY(!model1->isEnabled());
        QVERIFY(model1->styleSheet().isEmpty());
        QVERIFY(child<QGroupBox>(dialog.get(), "grpOutputFormat")->isVisible());
        auto* measureType = child<QComboBox>(dialog.get(), "cmbMeasureType");
        QCOMPARE(measureType->count(), 2);
        QCOMPARE(measureType->itemText(1), QStringLiteral("kVARh"));
        // Moved off 0 so that the switch to the pulse processor has something to reset; the index
        // must be back at 0 afterwards.
        measureType->setCurrentIndex(1);

        child<QRadioButton>(dialog.get(), "rdoPulseProc")->click();
        QVERIFY(model3->isEnabled());
        QVERIFY(!measure->isEnabled());
        QCOMPARE(measureType->currentIndex(), 0);
        QVERIFY(!child<QGroupBox>(dialog.get(), "grpOutputFormat")->isVisible());
    }

    // The log gets a line per new message or progress; a prompt asks once
    // and its answer goes back; the end unlocks.
    void statusHandling()
    {
        auto dialog = open();
        auto* log = child<QTextBrowser>(dialog.get(), "txtStatus");
        auto* start = child<QPushButton>(dialog.get(), "btnStart");
        auto* cancel = child<QPushButton>(dialog.get(), "btnCancel");
        auto* comms = child<QGroupBox>(dialog.get(), "grpComms");
        QVERIFY(start->isEnabled());
        QVERIFY(!cancel->isEnabled());

        dialog->kelmStatusReceived(progress(QStringLiteral("Running <b>1</b>"), 12.5, 3));
        dialog->kelmStatusReceived(progress(QStringLiteral("Running <b>1</b>"), 12.5, 3));
        // Two equal statuses give one line, with 12.5 written to two decimals. The tags are still
        // in the plain text, which shows that the message is escaped and not rendered as HTML.
        QCOMPARE(logTexts(log), QStringList{QStringLiteral("Running <b>1</b> : 12.50%")});
        QVERIFY(!start->isEnabled());
        QVERIFY(cancel->isEnabled());
        QVERIFY(!comms->isEnabled());
        QVERIFY(!dialog->testPointTable()->isEditable());
        QCOMPARE(dialog->testPointTable()->contextMenuPolicy(), Qt::NoContextMenu);
        // The status index is the zero-based table row, so 3 selects the fourth test point.
        QCOMPARE(dialog->testPointTable()->currentRow(), 3);
        // The table is locked by its own edit and menu settings while its group box stays enabled.
        QVERIFY(child<QGroupBox>(dialog.get(), "grpTestPoint")->isEnabled());

        // The message is unchanged; the move from 12.5 to 25.0 is enough for a second line.
        dialog->kelmStatusReceived(progress(QStringLiteral("Running <b>1</b>"), 25.0, 4));
        QCOMPARE(logTexts(log).size(), 2);

        dialog->kelmStatusReceived(progress(QStringLiteral("No pulses. Retry?"), 25.0, 4, true));
        dialog->kelmStatusReceived(progress(QStringLiteral("No pulses. Retry?"), 25.0, 4, true));
        // A prompt status adds no log line although its text is new, and repeating it does not ask
        // a second time.
        QCOMPARE(logTexts(log).size(), 2);
        QCOMPARE(prompts->questions().size(), 1);
        QCOMPARE(prompts->questions().at(0).text, QStringLiteral("No pulses. Retry?"));
        QCOMPARE(prompts->questions().at(0).yesText, QStringLiteral("Yes"));
        QVERIFY(prompts->answerPending(PromptAnswer::yes()));
        // Polled, since the answer may reach the window in a later turn of the event loop.
        QTRY_COMPARE(answers, QVector<bool>{true});

        // The prompt flag has not gone false since the last question; a new text after the answer
        // is enough to ask again.
        dialog->kelmStatusReceived(progress(QStringLiteral("Still no pulses"), 25.0, 4, true));
        QCOMPARE(prompts->questions().size(), 2);
        QVERIFY(prompts->answerPending(PromptAnswer::no()));
        QTRY_COMPARE(answers, (QVector<bool>{true, false}));

        dialog->kelmStatusReceived(progress(QStringLiteral("Validation complete"), 0.0));
        // With 0.0 percent the line carries the message alone, without the colon and the figure.
        QCOMPARE(logTexts(log).last(), QStringLiteral("Validation complete"));
        QVERIFY(start->isEnabled());
        QVERIFY(!cancel->isEnabled());
        QVERIFY(dialog->testPointTable()->isEditable());
        QCOMPARE(dialog->testPointTable()->contextMenuPolicy(), Qt::CustomContextMenu);
    }

    void notANumberCountsAsRunning()
    {
        auto dialog = open();
        // NaN is unequal even to itself, so a plain comparison with the last percent would see a
        // change each time and log the repeat. It is not 0 either, which is why the dialog stays
        // locked.
        dialog->kelmStatusReceived(progress(QStringLiteral("x"), std::numeric_limits<double>::quiet_NaN()));
        dialog->kelmStatusReceived(progress(QStringLiteral("x"), std::numeric_limits<double>::quiet_NaN()));
        QVERIFY(!child<QPushButton>(dialog.get(), "btnStart")->isEnabled());
        QCOMPARE(logTexts(child<QTextBrowser>(dialog.get(), "txtStatus")), QStringList{QStringLiteral("x : nan%")});
        prompts->scriptNo();
        // The question on closing confirms that the dialog takes the job as running; after a no it
        // stays open and sends no stop.
        QVERIFY(!dialog->close());
        QCOMPARE(prompts->questions().size(), 1);
        QCOMPARE(stops, 0);
    }

    void openingWhileRunningIsLocked()
    {
        // The window gets this before the dialog exists, so the lock and the log line have to come
        // from the last status read on opening.
        window->kelmStatusUpdated(progress(QStringLiteral("Running 2"), 40.0));
        auto dialog = open();
        QVERIFY(!child<QPushButton>(dialog.get(), "btnStart")->isEnabled());
        QCOMPARE(logTexts(child<QTextBrowser>(dialog.get(), "txtStatus")),
                 QStringList{QStringLiteral("Running 2 : 40.00%")});
    }

    void closeQuestion()
    {
        auto dialog = open();
        dialog->show();
        // With nothing running the dialog closes without asking.
        QVERIFY(dialog->close());
        QVERIFY(prompts->questions().isEmpty());

        // The same dialog is shown again after its close, now with a job running.
        dialog->show();
        dialog->kelmStatusReceived(progress(QStringLiteral("Running"), 5.0));
        prompts->scriptNo();
        QVERIFY(!dialog->close());
        QVERIFY(dialog->isVisible());
        QCOMPARE(prompts->questions().at(0).text,
                 QStringLiteral("Validation in progress.\r\n\r\nAre you sure you want to cancel?"));
        QCOMPARE(stops, 0);
        prompts->scriptYes();
        QVERIFY(dialog->close());
        QCOMPARE(stops, 1);
        // The stop carries no callback, so no reply can come back to a dialog that has closed.
        QCOMPARE(stopsWithCallback, 0);
    }

    void startRefusals()
    {
        auto dialog = open();
        auto* start = child<QPushButton>(dialog.get(), "btnStart");
        // No board known: the check refuses the record.
        start->click();
        QCOMPARE(prompts->questions().size(), 1);
        QCOMPARE(prompts->questions().at(0).kind, PromptQuestion::Kind::Warning);
        QCOMPARE(prompts->questions().at(0).title, QStringLiteral("Standard Validation"));
        // Compares the beginning alone: the error code is fixed here, the wording after it is not.
        QVERIFY(prompts->questions().at(0).text.startsWith(QStringLiteral("Failed to start: 4: ")));

        // Column 4 is the element, which takes a single letter. There is still no board, yet the
        // message now names row 1, so the rows are read before the rest of the record is checked.
        dialog->testPointTable()->setCellText(0, 4, QStringLiteral("AB"));
        start->click();
        QCOMPARE(prompts->questions().at(1).text, QStringLiteral("Failed to start: 4: Invalid element at row 1"));
        QVERIFY(starts.isEmpty());
    }

    // A valid record goes through the guide; only START in the guide sends
    // it, and a refusal of the core comes back as a warning.
    void startThroughTheGuide()
    {
        KelmStatus s;
        const VorelDeviceInfo b = board(3, QStringLiteral("S1"), ThreePhaseUnit, true);
        s.vorelDevices.insert(b.id, b);
        window->kelmStatusUpdated(s);
        auto dialog = open();
        // Without a reference connection the first model is a required field, so model and serial
        // are filled in to make the record valid.
        child<QLineEdit>(dialog.get(), "txtRd1Model")->setText(QStringLiteral("RD-23"));
        child<QLineEdit>(dialog.get(), "txtRd1Serial")->setText(QStringLiteral("R1"));
        auto* start = child<QPushButton>(dialog.get(), "btnStart");

        {
            // Kept in a scope of its own, so that this script is gone before the next one waits
            // for the same type of dialog.
            ModalDialogScript<u_ExternalStandardValidationInstruction> cancel(
                [](u_ExternalStandardValidationInstruction* g) {
                    QTest::mouseClick(child<QPushButton>(g, "btnCancel"), Qt::LeftButton);
                });
            start->click();
            QVERIFY(cancel.ran());
            QVERIFY(starts.isEmpty());
        }
        ModalDialogScript<u_ExternalStandardValidationInstruction> accept(
            [](u_ExternalStandardValidationInstruction* g) {
                // isVisibleTo() leaves the guide's own visibility out of account: it tells whether
                // the button itself has been hidden.
                QVERIFY(child<QPushButton>(g, "btnStart")->isVisibleTo(g));
                QTest::mouseClick(child<QPushButton>(g, "btnStart"), Qt::LeftButton);
            });
        start->click();
        QVERIFY(accept.ran());
        // Start was clicked twice, but the cancelled guide sent nothing.
        QCOMPARE(starts.size(), 1);
        const StandardValidationParams& p = starts.at(0);
        QCOMPARE(p.dutIp, QStringLiteral("127.115.1.3"));
        QCOMPARE(p.technician, QStringLiteral("Ann"));
        QCOMPARE(p.refModel1, QStringLiteral("RD-23"));
        // The default set was loaded on opening and its 64 rows go out unchanged.
        QCOMPARE(p.testPoints.size(), 64);
        QCOMPARE(p.outputDir, prefs.exportPath);
        QVERIFY(prompts->questions().isEmpty());

        // Replies as the core would when it refuses; code 7 and its text must both appear in the
        // warning.
        startReplies.at(0)(ErrorCodeString(7, QStringLiteral("Busy")));
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Failed to start: 7: Busy")});

        ModalDialogScript<u_ExternalStandardValidationInstruction> help(
            [](u_ExternalStandardValidationInstruction* g) {
                // Help opens the same guide with its start button hidden, so reading it cannot
                // start a job.
                QVERIFY(!child<QPushButton>(g, "btnStart")->isVisibleTo(g));
                QTest::mouseClick(child<QPushButton>(g, "btnCancel"), Qt::LeftButton);
            });
        child<QPushButton>(dialog.get(), "btnHelp")->click();
        QVERIFY(help.ran());
        QCOMPARE(starts.size(), 1);
    }

    void hostileSetNamesWriteNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << QStringLiteral("../escaped");
        QTest::newRow("slash") << QStringLiteral("sub/escaped");
        QTest::newRow("backslash") << QStringLiteral("sub\\escaped");
        QTest::newRow("control") << QStringLiteral("esc\naped");
    }

    void hostileSetNamesWriteNothing()
    {
        QFETCH(QString, name);
        auto dialog = open();
        // Answers the name question that the click on save raises. The refusal is then the second
        // question.
        prompts->scriptValue(name);
        child<QPushButton>(dialog.get(), "btnSaveTestPoint")->click();
        QCOMPARE(prompts->questions().size(), 2);
        QCOMPARE(prompts->questions().at(0).text, QStringLiteral("Enter Testpoint name:"));
        QCOMPARE(prompts->questions().at(0).title, QStringLiteral("TESTPOINT"));
        QCOMPARE(prompts->questions().at(1).kind, PromptQuestion::Kind::Warning);
        QStringList files;
        // Walks the whole export folder, hidden files included. From the sets' folder "../escaped"
        // would land in TestPoints, which is still inside this tree, so a file written one level
        // up would be found.
        QDirIterator it(exports->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(exports->path()).relativeFilePath(it.next());
        QCOMPARE(files, QStringList{QStringLiteral("TestPoints/Standard_Validation/Default.csv")});
    }

    // A saved set is listed, made current and loaded back as it was; a set
    // that fails to load is reported in the log.
    void saveAndLoadSets()
    {
        auto dialog = open();
        u_CustomTableWidget* table = dialog->testPointTable();
        while (table->rowCount() > 2)
            table->removeRow(2);
        // Written without a second decimal, so the file check below shows that cells are saved as
        // they stand and not reformatted to 99.50.
        table->setCellText(1, 0, QStringLiteral("99.5"));
        const QVector<QStringList> rows{table->getRowData(0), table->getRowData(1)};
        QCOMPARE(prompts->questions().size(), 0);
        prompts->scriptValue(QStringLiteral("Short"));
        child<QPushButton>(dialog.get(), "btnSaveTestPoint")->click();
        QCOMPARE(prompts->questions().at(0).placeholder, QStringLiteral("TestPoint"));
        auto* sets = child<QComboBox>(dialog.get(), "cmbTestPoint");
        QCOMPARE(sets->count(), 2);
        QCOMPARE(sets->currentText(), QStringLiteral("Short"));
        QCOMPARE(table->rowCount(), 2);
        // The new set has been made current, so this compares the table after the save with the
        // rows noted before it.
        QCOMPARE(table->getRowData(1), rows.at(1));
        // Opened below without the Text flag, so the CRLF line ends are compared byte for byte.
        QFile saved(QDir(folder()).filePath(QStringLiteral("Short.csv")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("Voltage,Current,Phase,Frequency,Element,Seconds,Itter\r\n"
                                             "60.00,0.25,0.00,60.00,S,5,3\r\n99.5,0.25,60.00,60.00,S,5,3\r\n"));

        QFile bad(QDir(folder()).filePath(QStringLiteral("Bad.csv")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // Seven columns and a valid row; only the last heading differs from the required Itter.
        bad.write("Voltage,Current,Phase,Frequency,Element,Seconds,Iterations\r\n1,2,3,4,S,5,6\r\n");
        bad.close();
        // The refresh loads its first set, which may be this one; the empty
        // name it goes through first is not reported.
        dialog->testPointSets().refresh();
        auto* log = child<QTextBrowser>(dialog.get(), "txtStatus");
        // If the refresh has already made Bad current, this changes nothing and the log line stems
        // from the refresh; otherwise the load happens here. One line is expected either way.
        sets->setCurrentIndex(sets->findText(QStringLiteral("Bad")));
        QCOMPARE(logTexts(log), QStringList{QStringLiteral(
                                    "Failed to load test points \"Bad\": 4: CSV file does not include required "
                                    "header of : Itter")});
        // After a failed load the table is empty but keeps its seven columns, so rows of the
        // previous set cannot pass for the one just chosen.
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(table->columnCount(), 7);
    }

    void contextMenuRows()
    {
        auto dialog = open();
        u_CustomTableWidget* table = dialog->testPointTable();
        // Leaves no current cell. Both menu entries must then do nothing, so the count stays at
        // 64.
        table->setCurrentCell(-1, -1);
        emit table->contextMenuSelected(QStringLiteral("Insert Row"));
        emit table->contextMenuSelected(QStringLiteral("Delete Row"));
        QCOMPARE(table->rowCount(), 64);
        table->setCurrentCell(2, 0);
        emit table->contextMenuSelected(QStringLiteral("Insert Row"));
        QCOMPARE(table->rowCount(), 65);
        // The new row takes the current index, 2, and the old row 2 moves down to 3.
        QCOMPARE(table->getRowData(2), Form::newRow());
        QVector<QStringList> menu;
        QMap<QString, QStringList> sub;
        // The signal is used as a query: the connected slot fills both arguments by reference
        // before emit returns.
        emit table->getContextMenu(menu, sub);
        QCOMPARE(menu, (QVector<QStringList>{{QStringLiteral("Insert Row"), QStringLiteral("Delete Row")}}));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestStandardValidationDialog)
#include "tst_standardvalidationdialog.moc"
