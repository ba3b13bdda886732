/*
 * Tests the result picker, the report picker and the settings dialog as real widgets, clicking
 * their buttons and reading their labels, tables and return values. The dialogs hold no database
 * of their own: they emit query and log signals, which wire() routes to an SQL test host and to a
 * string list, while message boxes go to a recorder. Qt Test calls init() before and cleanup()
 * after each test function run, once per data row, so a test may drop tables or add rows without
 * touching the next one. Tests build a dialog, wire it, and only then call anything that queries.
 */
#include "EvseResultsFixture.h"
#include "SqliteTestHost.h"
#include "u_MeasCanEvseInspectionReportPicker.h"
#include "u_PortResultsPicker.h"
#include "u_Settings.h"

#include "support/TestMain.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace tarnwick;
using namespace tarnwick_test;

namespace {

// Port A is index 0 and Port'B index 1 in the report picker tests. The apostrophes in the serial
// and in the second name must be escaped by whatever builds SQL from them, or those queries fail.
EvseCharger twoPortCharger()
{
    return EvseCharger(QJsonObject{
        {QStringLiteral("chargerSerial"), QStringLiteral("SN'42")},
        {QStringLiteral("ports"),
         QJsonArray{QJsonObject{{QStringLiteral("portName"), QStringLiteral("Port A")}, {QStringLiteral("portType"), QStringLiteral("CCS1_AC")}},
                    QJsonObject{{QStringLiteral("portName"), QStringLiteral("Port'B")}, {QStringLiteral("portType"), QStringLiteral("J1772")}}}}});
}

// The visible texts of one port row, columns 2 to 9.
QStringList rowTexts(QWidget* dialog, int row)
{
    // Grid row 0 holds the headings, so port 0 is read from grid row 1. In the returned list,
    // index 0 is column 2 (the record key) and index 2 is column 4 (the sequence name). The casts
    // are unchecked: a missing cell or a cell that is not a label crashes the test instead of
    // failing it.
    auto* grid = qobject_cast<QGridLayout*>(dialog->findChild<QWidget*>(QStringLiteral("grpPortResults"))->layout());
    QStringList texts;
    for (int column = 2; column < 10; ++column)
        texts << qobject_cast<QLabel*>(grid->itemAtPosition(row + 1, column)->widget())->text();
    return texts;
}

} // namespace

class TestTarnwickDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void portResultsListLatestRevisionsOnly();
    void portResultsCountsFollowTheErrorSwitch_data();
    void portResultsCountsFollowTheErrorSwitch();
    void portResultsPickerChoosing();
    void portResultsQueryFailure();
    void reportPickerRowsAndUseLatest();
    void reportPickerHeaderWholeAtItsNarrowest();
    void reportPickerTestsNewestThreeOldestFirst();
    void cellLocRowOffset_data();
    void cellLocRowOffset();
    void hasResultRefusesOtherKinds();
    void settingsDialogSaving();
    void errorSwitchClearsChosenResults_data();
    void errorSwitchClearsChosenResults();
    void settingsDialogSaveFailure();

private:
    // Call this right after construction, before the dialog queries or logs. The rows and error
    // arguments are references that the host fills while the signal is being emitted, so the
    // connection has to stay direct; a queued one could not hand the answer back. The lambda reads
    // host when it runs, so host must outlive the dialog.
    template <typename Dialog>
    void wire(Dialog* dialog)
    {
        dialog->setPrompts(&prompts);
        connect(dialog, &I_Popup::dbQuerySig, this,
                [this](QString query, QVector<QMap<QString, QString>>& rows, QString& err) { host->answer(query, rows, err); });
        connect(dialog, &I_Popup::logErrorSig, this, [this](const QString& text) { logged << text; });
    }

    // Both pointers are renewed in init() and deleted in cleanup(), so they are valid only while a
    // test function runs.
    QTemporaryDir* dir = nullptr;
    SqliteTestHost* host = nullptr;
    RecordingPrompts prompts;
    QStringList logged;
};

void TestTarnwickDialogs::init()
{
    dir = new QTemporaryDir;
    host = new SqliteTestHost;
    QVERIFY(host->exec(QString::fromLatin1(kFixture)));
    // A second, newer result of port A whose FL tests include one with an error.
    QVERIFY(host->exec(QStringLiteral(
        "INSERT INTO EvseSequenceResult VALUES (31, 'S3', 'SN''42', 'Port A', 'Later', '2024-02-01', '2024-02-01 10:00', 0);"
        "INSERT INTO EvseTestResult (recordKey, evseSequenceResultKey, testType, simTestName, passed, testError, insertedDateTime, dirty) VALUES"
        " (41, 31, 'EvseSim', 'FL', 1, '', '2024-02-01 10:01', 0),"
        " (42, 31, 'EvseSim', 'FL', 1, '', '2024-02-01 10:02', 0),"
        " (43, 31, 'EvseSim', 'FL', 0, 'Timeout', '2024-02-01 10:03', 0);")));
    // One test object serves all test functions, so prompts and log lines left by the previous one
    // would break the exact comparisons and the size checks on them.
    prompts = RecordingPrompts();
    logged.clear();
}

void TestTarnwickDialogs::cleanup()
{
    // The dialogs are locals of the test functions and are already destroyed here, even after a
    // failed check returned early, so none can still query the host.
    delete host;
    delete dir;
}

void TestTarnwickDialogs::portResultsListLatestRevisionsOnly()
{
    // Port'B's only result was deleted (its newest revision is dirty).
    u_PortResultsPicker deleted(QStringLiteral("SN'42"), QStringLiteral("Port'B"), false, nullptr);
    wire(&deleted);
    // An empty sequence name stands for "no result". A failed query returns the same, so the empty
    // log is what tells the two cases apart.
    QCOMPARE(deleted.getLatestSequenceResult().sequenceName, QString());
    QVERIFY(logged.isEmpty());
    // Called directly, which spares this half of the test the wait for the fill timer.
    deleted.initialize();
    QCOMPARE(deleted.findChild<QLabel*>(QStringLiteral("lblStatus"))->text(), QStringLiteral("No port results found!"));
    QVERIFY(!deleted.findChild<QTableWidget*>()->isEnabled());

    u_PortResultsPicker picker(QStringLiteral("SN'42"), QStringLiteral("Port A"), false, nullptr);
    wire(&picker);
    const SeqResultStruct latest = picker.getLatestSequenceResult();
    QCOMPARE(latest.recordKey, int64_t(31));
    QCOMPARE(latest.sequenceName, QStringLiteral("Later"));
    // The table fills itself 300 ms after construction, newest first.
    auto* table = picker.findChild<QTableWidget*>();
    // Retries while running the event loop, which the fill timer needs in order to fire.
    QTRY_COMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("31"));
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("11"));
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("Yes"));
    QCOMPARE(table->item(1, 4)->text(), QStringLiteral("Yes"));
    QCOMPARE(table->item(1, 4)->foreground().color(), QColor(Qt::darkGreen));
}

void TestTarnwickDialogs::portResultsCountsFollowTheErrorSwitch_data()
{
    QTest::addColumn<bool>("exclude");
    QTest::addColumn<int>("flCount");
    // Port A's result 31 has three FL tests and one of them carries the error "Timeout": 3 with
    // errors counted, 3 - 1 = 2 without.
    QTest::newRow("errors counted") << false << 3;
    QTest::newRow("errors left out") << true << 2;
}

void TestTarnwickDialogs::portResultsCountsFollowTheErrorSwitch()
{
    QFETCH(bool, exclude);
    QFETCH(int, flCount);
    u_PortResultsPicker picker(QStringLiteral("SN'42"), QStringLiteral("Port A"), exclude, nullptr);
    wire(&picker);
    QCOMPARE(picker.getSeqResultTest(31, QStringLiteral("Later"), QString()).FLCount, flCount);
    // Key 11: of five FL rows, one is dirty and one has a NULL error text.
    const SeqResultStruct first = picker.getSeqResultTest(11, QStringLiteral("Seq"), QStringLiteral("2024-01-02"));
    // 5 - 1 - 1 = 3, and the same number is expected for both data rows: neither of the two rows
    // left out depends on the error switch.
    QCOMPARE(first.FLCount, 3);
    QCOMPARE(first.GFCICount, 1);
    QCOMPARE(first.NLCount, 1);
    QCOMPARE(first.SLCount, 3);
    QCOMPARE(first.startTime, QStringLiteral("2024-01-02"));
    // The deleted result's tests no longer count.
    QCOMPARE(picker.getSeqResultTest(21, QStringLiteral("Seq"), QString()).FLCount, 0);
}

void TestTarnwickDialogs::portResultsPickerChoosing()
{
    u_PortResultsPicker picker(QStringLiteral("SN'42"), QStringLiteral("Port A"), false, nullptr);
    wire(&picker);
    // The table is still empty, so nothing can be selected and the call returns false, yet it
    // keeps the key for later.
    QVERIFY(!picker.selectResultByKey(11));
    picker.show();
    auto* table = picker.findChild<QTableWidget*>();
    QTRY_COMPARE(table->rowCount(), 2);
    // The key remembered before the table filled is selected once it is there.
    QCOMPARE(table->selectedItems().first()->row(), 1);
    // Removes the automatic selection so that the button is pressed with nothing chosen; the
    // dialog must then warn and stay open.
    table->clearSelection();
    QTest::mouseClick(picker.findChild<QPushButton*>(QStringLiteral("btnUse")), Qt::LeftButton);
    QCOMPARE(prompts.shown, QStringList{QStringLiteral("warning:Please select a result first!")});
    QVERIFY(picker.isVisible());

    // Row 0 is result 31 and row 1 is result 11, hence key 11 below.
    table->selectRow(1);
    QTest::mouseClick(picker.findChild<QPushButton*>(QStringLiteral("btnUse")), Qt::LeftButton);
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QCOMPARE(picker.selectedResult.recordKey, int64_t(11));
}

void TestTarnwickDialogs::portResultsQueryFailure()
{
    QVERIFY(host->exec(QStringLiteral("DROP TABLE EvseSequenceResult;")));
    u_PortResultsPicker picker(QStringLiteral("SN'42"), QStringLiteral("Port A"), false, nullptr);
    wire(&picker);
    QCOMPARE(picker.getLatestSequenceResult().sequenceName, QString());
    // One failure gives two log entries: the method's signature joined to the error, then the
    // query text behind an SQL comment mark.
    QCOMPARE(logged.size(), 2);
    QVERIFY(logged.at(0).startsWith(QStringLiteral(
        "u_PortResultsPicker::SeqResultStruct u_PortResultsPicker::getLatestSequenceResult()Error in performing query: ")));
    QVERIFY(logged.at(1).startsWith(QStringLiteral("--SELECT")));
    // initialize() has not run here, so the failing call itself sets the status label.
    QCOMPARE(picker.findChild<QLabel*>(QStringLiteral("lblStatus"))->text(), QStringLiteral("Failed to retrieve port results!"));
}

void TestTarnwickDialogs::reportPickerRowsAndUseLatest()
{
    u_MeasCanEvseInspectionReportPicker picker(dir->filePath(QStringLiteral("none.json")), twoPortCharger(),
                                               QString(), nullptr);
    wire(&picker);
    // Eight placeholders, one for each of columns 2 to 9; this is how a port without a chosen
    // result looks.
    const QStringList none = QVector<QString>(8, QStringLiteral("--")).toList();
    QCOMPARE(rowTexts(&picker, 0), none);
    // Each port row has its own clear button under the same object name, so they are told apart by
    // position in this list; index 1 further down is the second port.
    QCOMPARE(picker.findChildren<QPushButton*>(QStringLiteral("btnClear")).size(), 2);

    QTest::mouseClick(picker.findChild<QPushButton*>(QStringLiteral("btnUseLatest")), Qt::LeftButton);
    const QStringList portA = rowTexts(&picker, 0);
    QCOMPARE(portA.at(0), QStringLiteral("31"));
    QCOMPARE(portA.at(2), QStringLiteral("Later"));
    QVERIFY(picker.hasResult(0, QStringLiteral("FL"))); // the failed test counts: errors not excluded
    QVERIFY(!picker.hasResult(0, QStringLiteral("GFCI")));
    // Port'B has only a deleted result, so using the latest leaves its row empty.
    QCOMPARE(rowTexts(&picker, 1), none);

    // Filled by hand and set directly, without a query. SLCount is left alone, and hasResult()
    // must report SL as absent.
    SeqResultStruct chosen;
    chosen.recordKey = 11;
    chosen.sequenceName = QStringLiteral("Seq");
    chosen.FLCount = 3;
    chosen.NLCount = 1;
    picker.setPortResult(1, chosen);
    QVERIFY(picker.hasResult(1, QStringLiteral("FL")));
    QVERIFY(picker.hasResult(1, QStringLiteral("NL")));
    QVERIFY(!picker.hasResult(1, QStringLiteral("SL")));
    QTest::mouseClick(picker.findChildren<QPushButton*>(QStringLiteral("btnClear")).at(1), Qt::LeftButton);
    QCOMPARE(rowTexts(&picker, 1), none);
}

// The header row of the results grid, whose columns have no spacing, at the
// dialog's narrowest: every heading whole, and at least a blank between one
// heading's text and the next one's ("SEQUENCE NAME" apart from "has GFCI").
void TestTarnwickDialogs::reportPickerHeaderWholeAtItsNarrowest()
{
    u_MeasCanEvseInspectionReportPicker picker(dir->filePath(QStringLiteral("none.json")), twoPortCharger(),
                                               QString(), nullptr);
    wire(&picker);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // Showing comes first, since the minimum size is settled once the window is up. The resize may
    // take effect later, so the width is polled and pending layout events are run before any
    // position is read.
    picker.resize(picker.minimumSizeHint());
    QTRY_COMPARE(picker.width(), picker.minimumSizeHint().width());
    QCoreApplication::processEvents();

    auto* grid = qobject_cast<QGridLayout*>(picker.findChild<QWidget*>(QStringLiteral("grpPortResults"))->layout());
    QVector<QLabel*> headings;
    for (int column = 0; column < grid->columnCount(); ++column) {
        QLayoutItem* item = grid->itemAtPosition(0, column);
        // A grid position may be empty, and itemAtPosition() then returns null.
        auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
        if (label && label->isVisible())
            headings << label;
    }
    // Without this count, the loop below would pass with headings missing or hidden.
    QCOMPARE(headings.size(), 10);
    // Gives the start and end x of the text in the parent's coordinates, taking it as
    // left-aligned. A label at x 100 with no frame, margin 2 and text 40 wide gives 102 and 142.
    const auto textSpan = [](QLabel* label) {
        const int start = label->x() + label->contentsRect().left() + label->margin();
        return qMakePair(start, start + label->fontMetrics().horizontalAdvance(label->text()));
    };
    for (int i = 0; i < headings.size(); ++i) {
        QLabel* heading = headings.at(i);
        // QRect::right() is the last pixel inside, hence the + 1. For the label above at width 44,
        // the limit is 100 + 43 + 1 - 2 = 142, so text ending at 142 just fits.
        QVERIFY2(textSpan(heading).second <= heading->x() + heading->contentsRect().right() + 1 - heading->margin(),
                 qPrintable(heading->text()));
        if (i + 1 == headings.size())
            continue;
        const int blank = heading->fontMetrics().horizontalAdvance(QLatin1Char(' '));
        // With a blank 4 wide, text ending at 142 needs the next heading's text to start at 146 or
        // later.
        QVERIFY2(textSpan(heading).second + blank <= textSpan(headings.at(i + 1)).first,
                 qPrintable(heading->text() + QStringLiteral(" | ") + headings.at(i + 1)->text()));
    }
}

void TestTarnwickDialogs::reportPickerTestsNewestThreeOldestFirst()
{
    // Key 11 already has three SL tests, so these make five and the limit of 3 has something to
    // cut off.
    QVERIFY(host->exec(QStringLiteral(
        "INSERT INTO EvseTestResult (recordKey, evseSequenceResultKey, testType, simTestName, seconds, testError, insertedDateTime, dirty) VALUES"
        " (51, 11, 'EvseSim', 'SL', 1, '', '2024-01-02 11:00', 0), (52, 11, 'EvseSim', 'SL', 2, '', '2024-01-02 11:01', 0);")));
    u_MeasCanEvseInspectionReportPicker picker(dir->filePath(QStringLiteral("none.json")), twoPortCharger(),
                                               QString(), nullptr);
    wire(&picker);
    const QVector<EvseTestResult> sl = picker.getEvseTestResultFromKey(11, QStringLiteral("SL"), 3);
    QCOMPARE(sl.size(), 3);
    // The two newest are the rows just added, with 1 and 2 seconds; the third newest is a fixture
    // row of 600 seconds. They are picked newest first but returned oldest first: 600, 1, 2.
    QCOMPARE(sl.at(0).seconds, 600.0);
    QCOMPARE(sl.at(1).seconds, 1.0);
    QCOMPARE(sl.at(2).seconds, 2.0);
    // Fewer tests than the limit is no error; the one that exists is returned.
    QCOMPARE(picker.getEvseTestResultFromKey(11, QStringLiteral("GFCI"), 3).size(), 1);
    QVERIFY(picker.getEvseTestResultFromKey(21, QStringLiteral("FL"), 3).isEmpty());

    QVERIFY(host->exec(QStringLiteral("DROP TABLE EvseTestResult;")));
    QVERIFY(picker.getEvseTestResultFromKey(11, QStringLiteral("FL"), 3).isEmpty());
    // The failed query also returns an empty list, but it logs. A count of exactly 1 also shows
    // that the empty result for key 21 logged nothing.
    QCOMPARE(logged.size(), 1);
    QVERIFY(logged.first().contains(QStringLiteral(
        "getEvseTestResultFromKey(int64_t, const QString&, int32_t)Failed to query evse test results with seqResKey 11, "
        "testType FL and resCount 3. ERROR: ")));
}

void TestTarnwickDialogs::cellLocRowOffset_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("expected");
    // Only the row number moves: 70 + 85 = 155. The letters keep their case, and the number may
    // gain a digit, as 7 + 3 = 10 does below.
    QTest::newRow("page") << "A70" << 85 << "A155";
    QTest::newRow("two pages") << "J70" << 170 << "J240";
    QTest::newRow("lower case, two letters") << "ab7" << 3 << "ab10";
    QTest::newRow("no letters") << "70" << 1 << "";
    QTest::newRow("empty") << "" << 1 << "";
}

void TestTarnwickDialogs::cellLocRowOffset()
{
    QFETCH(QString, cell);
    QFETCH(int, rows);
    QFETCH(QString, expected);
    u_MeasCanEvseInspectionReportPicker picker(dir->filePath(QStringLiteral("none.json")), EvseCharger(), QString(), nullptr);
    wire(&picker);
    QCOMPARE(picker.cellLocRowOffset(cell, rows), expected);
    // An empty return means the cell was refused, and exactly one log line goes with it; a valid
    // cell logs nothing.
    QCOMPARE(logged.size(), expected.isEmpty() ? 1 : 0);
    if (expected.isEmpty())
        QVERIFY(logged.first().endsWith(QStringLiteral("Invalid cell location string: ") + cell));
}

void TestTarnwickDialogs::hasResultRefusesOtherKinds()
{
    u_MeasCanEvseInspectionReportPicker picker(dir->filePath(QStringLiteral("none.json")), twoPortCharger(), QString(), nullptr);
    wire(&picker);
    QVERIFY(!picker.hasResult(0, QStringLiteral("ADV")));
    QCOMPARE(logged, QStringList{QStringLiteral(
                         "bool u_MeasCanEvseInspectionReportPicker::hasResult(int32_t, const QString&)Unsupported testType: ADV")});
    // An unknown test type is turned away before any SQL is sent, which the empty query list
    // confirms.
    QVERIFY(picker.getEvseTestResultFromKey(11, QStringLiteral("x' OR '1'='1"), 3).isEmpty());
    QVERIFY(host->queries.isEmpty());
}

void TestTarnwickDialogs::settingsDialogSaving()
{
    // Neither folder in this path exists yet, so saving has to create both.
    const QString path = dir->filePath(QStringLiteral("Extra/MeasurementCanada/EvseRepeatabilityReportSettings.json"));
    Settings start;
    start.exportPath = QStringLiteral("/srv/out");
    {
        u_Settings dialog(path, start, nullptr);
        dialog.setPrompts(&prompts);
        auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("chkExclEmptyResults"));
        // Two clicks bring the box back to its starting state. Saving compares values, not clicks,
        // so it reports no change, writes no file and does not accept.
        box->click();
        box->click();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
        QCOMPARE(prompts.shown, QStringList{QStringLiteral("info:No changes to settings!")});
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!QFileInfo::exists(path));
    }
    u_Settings dialog(path, start, nullptr);
    dialog.setPrompts(&prompts);
    dialog.findChild<QCheckBox*>(QStringLiteral("chkExclEmptyResults"))->click();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QString error;
    // Reads the file back from disk: the clicked box has changed, while the export path, which was
    // not edited, must survive the save.
    const Settings saved = Settings::readFile(path, &error);
    QCOMPARE(saved.exclEmptyRes, true);
    QCOMPARE(saved.exclErrTests, false);
    QCOMPARE(saved.exportPath, QStringLiteral("/srv/out"));
    QCOMPARE(dialog.editedSettings, saved);
}

void TestTarnwickDialogs::errorSwitchClearsChosenResults_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("cleared");
    // Only the error switch alters which tests count, and with it the counts held in a chosen
    // result; the empty-port switch leaves the choice in place.
    QTest::newRow("error switch") << "chkExcludeErrorTests" << true;
    QTest::newRow("empty-port switch") << "chkExclEmptyResults" << false;
}

void TestTarnwickDialogs::errorSwitchClearsChosenResults()
{
    QFETCH(QString, box);
    QFETCH(bool, cleared);
    u_MeasCanEvseInspectionReportPicker picker(dir->filePath(QStringLiteral("Extra/s.json")), twoPortCharger(),
                                               QString(), nullptr);
    wire(&picker);
    SeqResultStruct chosen;
    chosen.recordKey = 11;
    chosen.sequenceName = QStringLiteral("Seq");
    picker.setPortResult(0, chosen);
    // The settings dialog is modal and the click below does not return until it closes. This must
    // therefore be queued first, to run inside the dialog's own event loop and press its buttons.
    QTimer::singleShot(0, this, [box] {
        auto* dialog = qobject_cast<u_Settings*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->findChild<QCheckBox*>(box)->click();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
    });
    QTest::mouseClick(picker.findChild<QPushButton*>(QStringLiteral("btnSettings")), Qt::LeftButton);
    QCOMPARE(rowTexts(&picker, 0).first(), cleared ? QStringLiteral("--") : QStringLiteral("11"));
    // Checked for both data rows: otherwise the row that expects the result to be kept would also
    // pass if nothing had been saved.
    QVERIFY(QFileInfo::exists(dir->filePath(QStringLiteral("Extra/s.json"))));
}

void TestTarnwickDialogs::settingsDialogSaveFailure()
{
    // A plain file takes the name of the settings folder, so creating that folder fails.
    QFile inTheWay(dir->filePath(QStringLiteral("Extra")));
    QVERIFY(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    u_Settings dialog(dir->filePath(QStringLiteral("Extra/s.json")), Settings(), nullptr);
    wire(&dialog);
    dialog.findChild<QCheckBox*>(QStringLiteral("chkExcludeErrorTests"))->click();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
    QCOMPARE(prompts.shown, QStringList{QStringLiteral("critical:Failed to save setting!")});
    // Rejected is also the value before any closing, so this shows that a failed save did not
    // accept the dialog.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(logged.size(), 1);
    QVERIFY(logged.first().startsWith(QStringLiteral(
        "bool u_Settings::saveSettings(const Settings&)Failed to create Measurement Canada settings folder!: ")));
}

// Widgets need a QApplication, not just a core application. The moc include that follows is
// required because the Q_OBJECT class is defined in a .cpp file.
KELM_TEST_MAIN_IMPL(QApplication, TestTarnwickDialogs)
#include "tst_tarnwickdialogs.moc"
