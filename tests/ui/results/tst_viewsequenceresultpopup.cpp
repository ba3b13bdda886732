/*
 * Drives the sequence result popup through its real widgets and checks what it shows, exports and
 * writes to the local database. The setup builds one set of records, saves the meter, site and
 * EVSE runs, and the test functions open fresh popups on them. Removals and edits add new
 * revisions to that one database, so the tests compare row sets taken before and after a step, not
 * absolute counts. Saves and the DAT export finish after the click that starts them, so a test has
 * to wait for the popup's buttons to come back before it looks at the outcome. Some tests let a
 * second process hold the database, to see that the window keeps running while a save waits.
 */
#include "SequenceResultFixture.h"

#include "support/OtherWriter.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/WindowThreadStatements.h"
#include "support/ui/WindowTicks.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/results/widgets/u_EditTestResultParams.h"
#include "reports/viewer/u_ReportViewer.h"
#include "ui/results/widgets/u_ViewSequenceResultPopup.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace SequenceResultFixture;

namespace {

// Data rows carry these values as int columns, and the tests cast them back for open(). The three
// site kinds show the same visit and differ only in its device model.
enum Kind { MeterKind, TrennicSite, QuibexSite, LowerQuibexSite, EvseKind, FennickCt, Ombrel3Vt, EmptyOmbrel3 };

// The window title is expected to hold the start in local time down to the millisecond, so the
// zone conversion must come before the formatting.
QString localText(const QDateTime& time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QTableWidget* tableOf(QWidget& popup)
{
    return popup.findChild<QTableWidget*>(QStringLiteral("tblTestResults"));
}

QPushButton* button(QWidget& popup, const char* name)
{
    return popup.findChild<QPushButton*>(QLatin1String(name));
}

// The first table row that holds the text in any cell; -1.
int rowWith(QTableWidget* table, const QString& text, int from = 0)
{
    // The match is on the whole text of a cell, so a search for "1-1" does not stop at "11-1".
    // Cells without an item are passed over, which lets the search cross the empty lines between
    // blocks.
    for (int r = from; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            if (table->item(r, c) && table->item(r, c)->text() == text)
                return r;
        }
    }
    return -1;
}

QStringList rowTexts(QTableWidget* table, int row)
{
    // Collection stops at the first cell without an item. An empty list therefore marks a
    // separator line, and the list's size is the number of filled cells at the start of the row.
    QStringList texts;
    for (int c = 0; c < table->columnCount() && table->item(row, c); ++c)
        texts << table->item(row, c)->text();
    return texts;
}

// Walks upwards from the row to the header line of its block and returns the cell of the given row
// in the column with that title. An empty string means that no header above has the title, or that
// the cell has no item.
QString cellUnder(QTableWidget* table, int row, const QString& title)
{
    for (int header = row; header >= 0; --header) {
        const int column = rowTexts(table, header).indexOf(title);
        // A line counts as a header only at the top of the table or right below an empty line.
        // Without this test a data cell that happens to hold the title's text would be taken for
        // the column's heading.
        if (column >= 0 && (header == 0 || rowTexts(table, header - 1).isEmpty()))
            return table->item(row, column) ? table->item(row, column)->text() : QString();
    }
    return QString();
}

void clickRow(QTableWidget* table, int row)
{
    // For a row of -1, which rowWith() gives when nothing matches, there is no item and the check
    // fails. QVERIFY returns from this helper only, so the calling test goes on with the failure
    // recorded.
    QTableWidgetItem* item = table->item(row, 0);
    QVERIFY(item);
    // visualItemRect() is in viewport coordinates, so the row must be scrolled into view first;
    // otherwise the click would land outside the visible part of the table.
    table->scrollToItem(item);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualItemRect(item).center());
}

// Right-clicks the row; the menu it opened, or nullptr.
QMenu* menuForRow(QWidget& popup, int row)
{
    QTableWidget* table = tableOf(popup);
    clickRow(table, row);
    const QPoint at = table->visualItemRect(table->item(row, 0)).center();
    // The event is built by hand and needs both positions: the one in the viewport finds the row,
    // the global one is where a menu would be placed.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
    QApplication::sendEvent(table->viewport(), &event);
    QMenu* menu = popup.findChild<QMenu*>();
    // A menu left over as a hidden child does not count as opened. The check runs after
    // sendEvent() has returned, so it relies on the popup showing its menu without blocking in a
    // loop of its own.
    return menu && menu->isVisible() ? menu : nullptr;
}

// A save the popup began has ended (its buttons are disabled meanwhile).
bool settled(QWidget& popup)
{
    return popup.findChild<QWidget*>(QStringLiteral("wgtButtons"))->isEnabled();
}

// Triggers the row's only menu action and returns at once. The save may still be running then, so
// callers wait for settled() before they check the result.
void chooseDelete(QWidget& popup, int row)
{
    QMenu* menu = menuForRow(popup, row);
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("Delete"));
    menu->actions().first()->trigger();
}

// Gathers the keys of a run, its tests and the two records under each test. Two revisions whose
// sets do not intersect share no stored record, which is how the tests prove that a change wrote
// new rows throughout. A key of 0 on both sides would count as shared, so unset keys are caught
// too.
QSet<qint64> keysOf(const MeterSequenceResult& r)
{
    QSet<qint64> keys{r.recordKey};
    for (const MeterTestResult& t : r.results)
        keys << t.recordKey << t.metrologyResult.recordKey << t.wfgTarget.recordKey;
    return keys;
}

// Extends the meter's key set by the visit itself, the CT and VT results of the three phases and
// the site scans with their channels.
QSet<qint64> keysOf(const MeterStationSequenceResult& r)
{
    QSet<qint64> keys = keysOf(r.meterSequenceResult);
    keys << r.recordKey;
    for (int p = 0; p < 3; ++p) {
        // A phase without a CT or VT result has key 0 in the old and in the new revision. If it
        // were added, the two sets would intersect although nothing is shared.
        if (r.ctSequenceResult[p].recordKey != 0)
            keys << r.ctSequenceResult[p].recordKey;
        for (const CtTestResult& t : r.ctSequenceResult[p].results) {
            keys << t.recordKey;
            for (const CtBurdenAndRatioMeasurement& m : t.burdenAndRatioMeasurements)
                keys << m.recordKey;
        }
        if (r.vtSequenceResult[p].recordKey != 0)
            keys << r.vtSequenceResult[p].recordKey;
        for (const VtTestResult& t : r.vtSequenceResult[p].results)
            keys << t.recordKey;
    }
    for (const SiteScanTestResult& s : r.ssResults) {
        keys << s.recordKey << s.metrologyResult.recordKey;
        for (const SiteScanChanResult& c : s.chanResults)
            keys << c.recordKey;
    }
    return keys;
}

int dirtyCount(DatabaseHandle& db, const QString& table)
{
    KeyValueArray rows;
    // A table name cannot be bound as a parameter, hence the quoted identifier in the text.
    // count(*) gives one row even for an empty table, so no row means that the query failed; the
    // -1 keeps that apart from a count of 0.
    db.querySqlite3(QStringLiteral("SELECT count(*) AS n FROM \"%1\" WHERE dirty = 1").arg(table), &rows);
    return rows.isEmpty() ? -1 : rows.first().value(QStringLiteral("n")).toInt();
}

// Runs the editor that the click opens: types into the named box (when
// given) and presses Apply.
void editWith(QPushButton* edit, const char* box, const QString& typed)
{
    bool seen = false;
    // The timer has to be queued before the click, because the click does not return while the
    // modal editor is open. It fires inside the editor's own event loop, where activeModalWidget()
    // is the editor. The captured locals stay valid there, since this function is still waiting in
    // mouseClick().
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<u_EditTestResultParams*>(QApplication::activeModalWidget());
        if (!editor)
            return;
        seen = true;
        if (box) {
            auto* spin = editor->findChild<QDoubleSpinBox*>(QLatin1String(box));
            // With the old value selected, the typed digits replace it instead of being inserted
            // into it.
            spin->selectAll();
            QTest::keyClicks(spin, typed);
        }
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
        // An editor still open after Apply would keep the click below from returning, so it is
        // closed here.
        if (editor->isVisible())
            editor->reject();
    });
    QTest::mouseClick(edit, Qt::LeftButton);
    // Fails when the click opened no editor, which would otherwise look like an edit that changed
    // nothing.
    QVERIFY(seen);
}

} // namespace

// The records below are filled once in initTestCase() and stay unchanged afterwards, as the tests
// compare new revisions with them. Qt Test runs the slots in the order of their declaration, and
// the database and the export folders carry over from one to the next.
class TestViewSequenceResultPopup : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    std::unique_ptr<DatabaseHandle> db;
    KelmPreferences prefs;
    Meter meter;
    MeterSequenceResult meterRun;
    MeterStation site;
    MeterStationSequenceResult trennicVisit;
    EvseCharger evseCharger;
    EvseSequenceResult evseRun;
    Ct ct;
    CtSequenceResult ctRun;
    Vt vt;
    VtSequenceResult vtRun;

    // Builds the popup for a kind and shows it. The popup has no parent, so the returned pointer
    // owns it and closes it at the end of the test.
    std::unique_ptr<u_ViewSequenceResultPopup> open(Kind kind)
    {
        std::unique_ptr<u_ViewSequenceResultPopup> popup;
        switch (kind) {
        case MeterKind:
            popup.reset(new u_ViewSequenceResultPopup(meterRun, meter, prefs, nullptr));
            break;
        case TrennicSite:
        case QuibexSite:
        case LowerQuibexSite: {
            // The model is changed on a copy, so trennicVisit keeps its own for the other tests.
            // The copy keeps its record keys too, so the three site kinds stand for the same
            // stored visit.
            MeterStationSequenceResult visit = trennicVisit;
            if (kind == QuibexSite)
                visit.deviceModel = QStringLiteral("Model Quibex Q2");
            if (kind == LowerQuibexSite)
                visit.deviceModel = QStringLiteral("quibex q2");
            popup.reset(new u_ViewSequenceResultPopup(visit, site, prefs, nullptr));
            break;
        }
        case EvseKind:
            popup.reset(new u_ViewSequenceResultPopup(evseRun, evseCharger, prefs, nullptr));
            break;
        case FennickCt:
            // The number given here is the one that tableFill() expects back from reportMode(): 1
            // for this CT run and 5 for the VT run below.
            popup.reset(new u_ViewSequenceResultPopup(ctRun, ct, 1, prefs, nullptr));
            break;
        case Ombrel3Vt:
            popup.reset(new u_ViewSequenceResultPopup(vtRun, vt, 5, prefs, nullptr));
            break;
        case EmptyOmbrel3:
            popup.reset(new u_ViewSequenceResultPopup(CtSequenceResult(), Ct(), 5, prefs, nullptr));
            break;
        }
        // Visibility checks on buttons and mouse clicks on the table need a window that is shown,
        // since a child of a hidden window is not visible either.
        popup->show();
        return popup;
    }

    // Lets the other program go and drops the tag it wrote, so that the
    // next one can write it again.
    void letGo(QProcess& other)
    {
        // The other process must end first, because its open transaction would keep the DELETE
        // from writing. The lock tests call this once in their course and again through a scope
        // guard; the second DELETE then finds no row.
        OtherWriter::finish(other);
        db->querySqlite3(QStringLiteral("DELETE FROM Tag WHERE recordKey = 555"), nullptr);
    }

    // The stall is only logged under the name of the data row. No test fails on its length, which
    // depends on the machine.
    static void sayStall(const WindowTicks& ticks)
    {
        qInfo().noquote() << QTest::currentDataTag() << "longest stall of the window:" << ticks.longest() << "ms";
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The popups are given no database handle by these tests. This one is used to prepare data
        // and to look at what a popup has stored.
        db.reset(new DatabaseHandle(localDatabasePath()));
        QCOMPARE(db->initDatabase().errorCode, 0);
        prefs.userName = QStringLiteral("Tech 7");
        // The two export folders are only named here, not created.
        prefs.exportPath = dir.filePath(QStringLiteral("csv"));
        prefs.datFileExportPath = dir.filePath(QStringLiteral("dat"));
        prefs.nomMeterSN = QStringLiteral("Meter Serial Number");
        prefs.nomUtilitySerial = QStringLiteral("Utility Serial");
        prefs.nomCommSerial = QStringLiteral("Comm. Serial");
        prefs.nomSite = QStringLiteral("Site");
        prefs.nomLocID = QStringLiteral("Loc. ID");
        prefs.nomLocCode = QStringLiteral("Location Code");

        // The serial holds a slash and a colon on purpose. Neither can stand in a file name
        // everywhere, and csvFile() expects both as underscores: "M/1:7" becomes "M_1_7".
        meter = SequenceResultFixture::meter(QStringLiteral("M/1:7"));
        meterRun = meterResult(meter);
        QCOMPARE(db->saveMeter(meter).errorString, QString());
        QCOMPARE(db->saveMeterSequenceResult(meterRun).errorString, QString());

        site = station();
        QCOMPARE(db->saveMeterStation(QVector<MeterStation>{site}).errorString, QString());
        trennicVisit = siteResult(site, QStringLiteral("TR-7281"));
        QCOMPARE(db->saveMeterStationSequenceResult(trennicVisit).errorString, QString());

        evseCharger = charger();
        evseRun = evseResult(evseCharger);
        QCOMPARE(db->saveEvseSequenceResult(evseRun).errorString, QString());

        // The CT and VT runs are built in memory and not saved. The tests that use them only look
        // at the table, the buttons, the menu and the report viewer, none of which changes a
        // stored result.
        ct.recordKey = key();
        ct.ctSerial = QStringLiteral("CT-F");
        ctRun.recordKey = key();
        ctRun.ctSerial = ct.ctSerial;
        ctRun.deviceModel = QStringLiteral("Fennick F1");
        ctRun.deviceSerial = QStringLiteral("F-1");
        // The 5 ms make the title test meaningful: the time has to appear as "07:00:01.005", with
        // the hour moved to the local zone, so lost milliseconds or missing zeros would show.
        ctRun.startTime = QDateTime(QDate(2026, 6, 1), QTime(7, 0, 1, 5), Qt::UTC);
        CtTestResult ctTest;
        ctTest.recordKey = key();
        ctTest.testType = TestSetup::CtRatio;
        CtBurdenAndRatioMeasurement m;
        m.priCurrent = 100;
        m.secCurrent = 5;
        m.rcf = 1;
        ctTest.burdenAndRatioMeasurements = {m};
        ctRun.results = {ctTest};

        vt.recordKey = key();
        vt.vtSerial = QStringLiteral("VT-O");
        vtRun.recordKey = key();
        vtRun.vtSerial = vt.vtSerial;
        vtRun.startTime = QDateTime(QDate(2026, 6, 2), QTime(7, 0), Qt::UTC);
        VtTestResult vtTest;
        vtTest.recordKey = key();
        vtTest.testType = TestSetup::VtRatioAndBurden;
        VtBurdenAndRatioMeasurement vm;
        vm.priVoltage = 14400;
        vm.secVoltage = 120;
        vm.rcf = 1;
        vtTest.burdenAndRatioMeasurements = {vm};
        vtRun.results = {vtTest};
    }

    // Qt Test calls the data functions after initTestCase(), so the start times of the shared
    // records are already set here.
    void tableFill_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("dat");
        QTest::addColumn<QDateTime>("start");
        // The expected start comes from a newly built run while the popup shows meterRun, so the
        // fixture must give the same start time on each call.
        QTest::newRow("meter") << int(MeterKind) << 0 << true << meterResult(meter).startTime;
        QTest::newRow("Trennic site") << int(TrennicSite) << 2 << true << trennicVisit.startTime;
        QTest::newRow("Quibex site") << int(QuibexSite) << 4 << true << trennicVisit.startTime;
        // The model name is matched with regard to case: "Model Quibex Q2" gives mode 4, while
        // "quibex q2" is not recognised and gives 2, the same as the Trennic visit.
        QTest::newRow("quibex in lower case") << int(LowerQuibexSite) << 2 << true << trennicVisit.startTime;
        QTest::newRow("EVSE") << int(EvseKind) << 3 << false << evseRun.startTime;
        QTest::newRow("Fennick CT, session in line 5") << int(FennickCt) << 1 << false << ctRun.startTime;
        QTest::newRow("Ombrel3 VT") << int(Ombrel3Vt) << 5 << false << vtRun.startTime;
    }

    void tableFill()
    {
        QFETCH(int, kind);
        QFETCH(int, mode);
        QFETCH(bool, dat);
        QFETCH(QDateTime, start);
        auto popup = open(Kind(kind));
        QCOMPARE(popup->reportMode(), mode);
        QCOMPARE(popup->windowTitle(), QStringLiteral("View Sequence Result ") + localText(start));
        QCOMPARE(button(*popup, "btnDat")->isVisible(), dat);
        // Without a selected row there is nothing to edit, so the button starts hidden.
        QVERIFY(!button(*popup, "btnEdit")->isVisible());

        QTableWidget* table = tableOf(*popup);
        int headers = 0;
        // Starting with true treats the top of the table like the line after a separator. The
        // first line is then expected to be a header, and an empty first line fails the test.
        bool previousEmpty = true;
        for (int r = 0; r < table->rowCount(); ++r) {
            const QStringList texts = rowTexts(table, r);
            if (texts.isEmpty()) {
                QVERIFY2(!previousEmpty, "two empty lines in a row");
                previousEmpty = true;
                continue;
            }
            // The first line of each block is its header and has the pink background; the lines
            // below it are white. For a header, two tests, an empty line and another header, the
            // expected colours are pink, white, white, none, pink.
            const QColor expected = previousEmpty ? QColor(244, 188, 190) : QColor(Qt::white);
            headers += previousEmpty ? 1 : 0;
            for (int c = 0; c < texts.size(); ++c) {
                QCOMPARE(table->item(r, c)->background().color(), expected);
                QVERIFY(!(table->item(r, c)->flags() & Qt::ItemIsEditable));
            }
            previousEmpty = false;
        }
        QVERIFY2(headers >= 2, "a result of one block only");
        // More than 0, not just found: the test lines must not be the first block, since other
        // information stands above them.
        QVERIFY(rowWith(table, QStringLiteral("Result Index")) > 0);
    }

    void pdfOpensViewerOfKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("header");
        QTest::newRow("meter") << int(MeterKind) << QStringLiteral("Meter Serial Number:");
        QTest::newRow("CT") << int(FennickCt) << QStringLiteral("CT Serial:");
        QTest::newRow("VT, no CT copy") << int(Ombrel3Vt) << QStringLiteral("VT Serial:");
        QTest::newRow("meter site") << int(QuibexSite) << QStringLiteral("Site ID:");
        QTest::newRow("EVSE") << int(EvseKind) << QStringLiteral("Charger Serial:");
    }

    void pdfOpensViewerOfKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, header);
        auto popup = open(Kind(kind));
        QString shown;
        // Queued ahead of the click for the same reason as in editWith(): the viewer is modal and
        // holds the click until it is closed. The header text is read before reject(), while the
        // viewer still exists.
        QTimer::singleShot(0, [&] {
            auto* viewer = qobject_cast<u_ReportViewer*>(QApplication::activeModalWidget());
            if (!viewer)
                return;
            shown = viewer->findChild<QLabel*>(QStringLiteral("lblSiteIdHeader"))->text();
            QCOMPARE(viewer->parentWidget(), popup.get());
            viewer->reject();
        });
        QTest::mouseClick(button(*popup, "btnPdf"), Qt::LeftButton);
        // The text stays empty when no viewer came up, so this comparison also proves that the
        // click opened one.
        QCOMPARE(shown, header);
        // The viewer has to be gone once the click returns. One merely hidden would stay a child
        // of the popup, and each further report would add another.
        QVERIFY(!popup->findChild<u_ReportViewer*>());
    }

    // A default CT result has no tests, so the popup must come up with an empty table and the
    // plain title. The export then answers with a message and writes no file.
    void modeFiveWithoutResults()
    {
        ScriptedPromptService prompts;
        auto popup = open(EmptyOmbrel3);
        QCOMPARE(popup->windowTitle(), QStringLiteral("Dialog"));
        QCOMPARE(tableOf(*popup)->rowCount(), 0);
        QTest::mouseClick(button(*popup, "btnCsv"), Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("No results in table to export.")});
        // A folder that does not exist also gives an empty list, so this holds whether or not the
        // popup created it. csvFile() runs later and counts on no CSV file being left here.
        QVERIFY(QDir(prefs.exportPath).entryList(QDir::Files).isEmpty());
    }

    void csvFile()
    {
        ScriptedPromptService prompts;
        auto popup = open(MeterKind);
        QTableWidget* table = tableOf(*popup);
        QTest::mouseClick(button(*popup, "btnCsv"), Qt::LeftButton);

        const QStringList files = QDir(prefs.exportPath).entryList({QStringLiteral("*.csv")}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString day = meterRun.startTime.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
        // The name is made of the cleaned serial, the local day of the run and 13 digits. The day
        // is taken from local time, as in the window title; near midnight the UTC date could
        // differ.
        QVERIFY2(QRegularExpression(QStringLiteral("^M_1_7-%1-\\d{13}\\.csv$").arg(day)).match(files.first()).hasMatch(),
                 qPrintable(files.first()));
        const QString path = QDir(prefs.exportPath).filePath(files.first());
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("File exported to: \r\n\t") + path});

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Lines end with a bare line feed, although the message shown to the user contains a
        // carriage return.
        QVERIFY(!bytes.contains('\r'));
        // windows-1250: the Polish letters as single bytes, a character it
        // lacks as "?", the note's comma as a blank.
        QVERIFY(bytes.contains("\xA3\xF3\x64\x9F  ?"));
        // The file is decoded with the code page it was written in, so that its lines can be
        // compared with the table's text.
        const QStringList written = QTextCodec::codecForName("windows-1250")->toUnicode(bytes).split(QLatin1Char('\n'));
        // The last line ends with a line feed too, which leaves one empty piece after the split: a
        // table of 10 rows gives 11 pieces.
        QCOMPARE(written.size(), table->rowCount() + 1);
        QCOMPARE(written.last(), QString());
        for (int r = 0; r < table->rowCount(); ++r) {
            const QStringList cells = rowTexts(table, r);
            QString expected = cells.join(QStringLiteral(", "));
            // A row that does not fill the table's width ends with a separator. In a table of
            // three columns, "a" and "b" become "a, b, ", while a full row becomes "a, b, c" and
            // an empty row stays an empty line.
            if (!cells.isEmpty() && cells.size() < table->columnCount())
                expected += QStringLiteral(", ");
            // Only the character that the code page lacks is substituted here. Everything else in
            // the line has to equal the text that the table shows.
            if (expected.contains(QStringLiteral("\u65E5")))
                expected.replace(QStringLiteral("\u65E5"), QStringLiteral("?"));
            QCOMPARE(written.at(r), expected);
        }
        QVERIFY2(bytes.contains(", \n"), "a line shorter than the widest ends with \", \"");
        // Two line feeds in a row show that the empty lines between blocks are kept in the file.
        QVERIFY(bytes.contains("\n\n"));
    }

    void datFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("user");
        // The expected name is not prefs.userName, which is "Tech 7". A file name built from the
        // preferences would fail both rows.
        QTest::newRow("meter") << int(MeterKind) << QStringLiteral("Ann_Lee");
        QTest::newRow("meter site") << int(TrennicSite) << QStringLiteral("Bo");
    }

    void datFile()
    {
        QFETCH(int, kind);
        QFETCH(QString, user);
        // Each row starts without the folder, so exactly one file can be expected afterwards and
        // the export has to create the folder itself.
        QDir(prefs.datFileExportPath).removeRecursively();
        ScriptedPromptService prompts;
        auto popup = open(Kind(kind));
        QTest::mouseClick(button(*popup, "btnDat"), Qt::LeftButton);
        QTRY_VERIFY(settled(*popup));
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().first().title, QStringLiteral("Export sequence result"));
        QCOMPARE(prompts.questions().first().text, QStringLiteral("sequence result exported to ") + prefs.datFileExportPath);
        const QStringList files = QDir(prefs.datFileExportPath).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{14}-%1-Meter\\.dat$").arg(user)).match(files.first()).hasMatch(),
                 qPrintable(files.first()));
        // The size is the same for the meter run and for the site visit, whose file name also ends
        // in "-Meter".
        QCOMPARE(QFileInfo(QDir(prefs.datFileExportPath).filePath(files.first())).size(), qint64(651));
    }

    void datWaitsBesideAnotherProgramsLock()
    {
        QDir(prefs.datFileExportPath).removeRecursively();
        WindowThreadStatements statements(localDatabasePath());
        ScriptedPromptService prompts;
        auto popup = open(MeterKind);
        auto* notice = popup->findChild<QLabel*>(QStringLiteral("lblWaits"));
        QProcess other;
        // The lock is taken after the popup is open, so that only the export, and not the filling
        // of the window, meets it.
        OtherWriter::start(other, localDatabasePath(), "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        // Set up as soon as the lock is held. A failing check returns from the test at once, and
        // without the guard the other process would go on blocking the tests that follow.
        const auto finish = qScopeGuard([&] { letGo(other); });
        // Watching starts only now, so statements run while the popup was opening are not counted.
        statements.arm();
        const WindowTicks ticks;
        // Guards run in reverse order, so the stall is logged before the other process is let go.
        const auto stall = qScopeGuard([&ticks] { sayStall(ticks); });
        QTest::mouseClick(button(*popup, "btnDat"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 15000);
        QVERIFY(!settled(*popup));
        const int ticksAsked = ticks.count();
        // More than 20 further ticks while the lock is still held show that the window's event
        // loop keeps turning. A window blocked in the database would stop the count.
        QTRY_VERIFY(ticks.count() > ticksAsked + 20);
        // Watching ends before the test uses the database itself, since letGo() runs a statement
        // on this same thread.
        statements.disarm();
        QVERIFY2(statements.ran().isEmpty(), qPrintable(statements.said()));
        QVERIFY(prompts.questions().isEmpty());
        QVERIFY(QDir(prefs.datFileExportPath).entryList(QDir::Files).isEmpty());

        letGo(other);
        QTRY_VERIFY_WITH_TIMEOUT(settled(*popup), 15000);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("sequence result exported to ") + prefs.datFileExportPath});
        QCOMPARE(QDir(prefs.datFileExportPath).entryList(QDir::Files).size(), 1);
    }

    void deleteOffer_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("offered");
        QTest::newRow("meter test line") << int(MeterKind) << QStringLiteral("1-2") << true;
        // The note's text is made of digits and hyphens, much like a test index such as "1-2". It
        // must not be taken for one, or a line that is no test would offer Delete.
        QTest::newRow("note 2024-05-01") << int(MeterKind) << QStringLiteral("2024-05-01") << false;
        QTest::newRow("header line") << int(MeterKind) << QStringLiteral("Result Index") << false;
        QTest::newRow("site CT test line") << int(TrennicSite) << QStringLiteral("3-1") << true;
        QTest::newRow("Quibex meter test line") << int(QuibexSite) << QStringLiteral("2-1") << true;
        QTest::newRow("EVSE test line") << int(EvseKind) << QStringLiteral("2-1") << true;
        // The line has a regular test index, yet the menu stays away: for CT runs no removal is
        // offered.
        QTest::newRow("CT test line, no removal") << int(FennickCt) << QStringLiteral("1-1") << false;
    }

    void deleteOffer()
    {
        QFETCH(int, kind);
        QFETCH(QString, cell);
        QFETCH(bool, offered);
        auto popup = open(Kind(kind));
        const int row = rowWith(tableOf(*popup), cell);
        QVERIFY(row >= 0);
        QCOMPARE(menuForRow(*popup, row) != nullptr, offered);
    }

    void editButtonFollowsSelection()
    {
        auto popup = open(TrennicSite);
        QTableWidget* table = tableOf(*popup);
        QPushButton* edit = button(*popup, "btnEdit");
        // The selection moves from a meter test to a CT test, back to a meter test and on to the
        // header in row 0. The button must follow in both directions, not just appear once.
        clickRow(table, rowWith(table, QStringLiteral("2-1")));
        QVERIFY(edit->isVisible());
        clickRow(table, rowWith(table, QStringLiteral("3-1"))); // a CT test: nothing to edit
        QVERIFY(!edit->isVisible());
        clickRow(table, rowWith(table, QStringLiteral("1-1")));
        QVERIFY(edit->isVisible());
        clickRow(table, 0);
        QVERIFY(!edit->isVisible());
    }

    void removeMeterTest()
    {
        ScriptedPromptService prompts;
        auto popup = open(MeterKind);
        const QSet<QString> before = resultRows(*db);
        QTableWidget* table = tableOf(*popup);
        // Finds the row by the value and then reads it through the column title, so the 0.650% is
        // proven to be the average error and not some other figure with the same text.
        QCOMPARE(cellUnder(table, rowWith(table, QStringLiteral("0.650%")), QStringLiteral("Average Error")),
                 QStringLiteral("0.650%"));
        chooseDelete(*popup, rowWith(table, QStringLiteral("1-2")));
        QTRY_VERIFY(settled(*popup));
        QVERIFY(prompts.questions().isEmpty());

        // A copy is taken, so the checks below look at one fixed state of the popup's records.
        const MeterSequenceResult shown = popup->shownRecords().meterResult;
        QVERIFY(shown.recordKey != meterRun.recordKey);
        QCOMPARE(shown.results.size(), 2);
        QVERIFY(!keysOf(shown).intersects(keysOf(meterRun)));
        QCOMPARE(shown.insertedBy, prefs.userName);
        // The id stays while the record keys change; it ties the revisions of one run together.
        QCOMPARE(shown.sequenceResultId, meterRun.sequenceResultId);
        // 1-1 alone (0.2 %) and 2-1 (1 %).
        QCOMPARE(shown.averageError, 0.6);
        QCOMPARE(rowWith(table, QStringLiteral("1-2")), -1);
        QVERIFY(rowWith(table, QStringLiteral("0.600%")) > 0);

        const QSet<QString> after = resultRows(*db);
        // The old revision stays as it was stored. A removal only adds rows, so no earlier row may
        // be missing or altered.
        QVERIFY(after.contains(before));
        // One row for the run and three for each of its three tests: the test, its metrology
        // result and its target. The removed test is written as well, so the sum is 1 + 9 = 10 and
        // not 7.
        QCOMPARE(after.size() - before.size(), 1 + 3 * 3);
        // The removed test is stored marked under the new revision.
        KeyValueArray marked;
        db->querySqlite3(SqlStatement(QStringLiteral("SELECT testIteration FROM MeterTestResult WHERE "
                                                     "meterSequenceResultKey = ? AND dirty = 1"),
                                      {shown.recordKey}),
                         &marked);
        QCOMPARE(marked.size(), 1);
        // Iterations are stored from 0, so the line shown as "1-2" has iteration 1.
        QCOMPARE(marked.first().value(QStringLiteral("testIteration")).toInt(), 1);
    }

    void removeFromMeterOfSite()
    {
        ScriptedPromptService prompts;
        // This is the meter part of a site visit, opened on its own. A new revision of it alone
        // would leave the visit pointing at the old one, so the popup refuses and the stored rows
        // stay the same.
        u_ViewSequenceResultPopup popup(trennicVisit.meterSequenceResult, site.meter, prefs, nullptr);
        popup.show();
        const QSet<QString> before = resultRows(*db);
        chooseDelete(popup, rowWith(tableOf(popup), QStringLiteral("1-1")));
        QTRY_VERIFY(settled(popup));
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Meter Sequence Result is part of Meter Site Sequence "
                                                             "Result. Any modifications for this must be made thru "
                                                             "that Meter Site Sequence Result.")});
        QCOMPARE(resultRows(*db), before);
    }

    void removeSiteTest()
    {
        ScriptedPromptService prompts;
        auto popup = open(TrennicSite);
        const QSet<QString> before = resultRows(*db);
        // Earlier tests may have left marked rows in the table, so the check below counts the
        // increase and not the total.
        const int ctDirty = dirtyCount(*db, QStringLiteral("CtTestResult"));
        chooseDelete(*popup, rowWith(tableOf(*popup), QStringLiteral("3-1")));
        QTRY_VERIFY(settled(*popup));
        QVERIFY(prompts.questions().isEmpty());

        const MeterStationSequenceResult shown = popup->shownRecords().siteResult;
        QVERIFY(shown.recordKey != 0 && shown.recordKey != trennicVisit.recordKey);
        // Both phases' CT tests at 3-1 are marked and not read back.
        QVERIFY(shown.ctSequenceResult[0].results.isEmpty());
        QVERIFY(shown.ctSequenceResult[1].results.isEmpty());
        QCOMPARE(dirtyCount(*db, QStringLiteral("CtTestResult")), ctDirty + 2);
        // The parts that were not removed must all come along into the new revision: the three
        // meter tests, the VT test and the site scan with both channels.
        QCOMPARE(shown.meterSequenceResult.results.size(), 3);
        QCOMPARE(shown.vtSequenceResult[0].results.size(), 1);
        QCOMPARE(shown.ssResults.size(), 1);
        QCOMPARE(shown.ssResults.first().chanResults.size(), 2);
        const QSet<qint64> oldKeys = keysOf(trennicVisit);
        QVERIFY(!keysOf(shown).intersects(oldKeys));
        // New keys alone are not enough. Each child must also point to its new parent, or reading
        // the visit back by key would miss it.
        QCOMPARE(shown.vtSequenceResult[0].results.first().vtSequenceResultKey, shown.vtSequenceResult[0].recordKey);
        QCOMPARE(shown.ssResults.first().meterStationSequenceResultKey, shown.recordKey);
        QVERIFY(resultRows(*db).contains(before));
        QCOMPARE(rowWith(tableOf(*popup), QStringLiteral("3-1")), -1);
    }

    void failingSaveKeepsRevision()
    {
        ScriptedPromptService prompts;
        auto popup = open(EvseKind);
        QTableWidget* table = tableOf(*popup);
        const int rows = table->rowCount();
        // The trigger refuses the insert of a test row. RAISE(ABORT) undoes only the failing
        // statement, so the comparison of all rows further down also proves that nothing else from
        // the same save was left behind.
        QCOMPARE(db->querySqlite3(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON EvseTestResult "
                                                 "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;"),
                                  nullptr)
                     .errorCode,
                 0);
        const QSet<QString> before = resultRows(*db);
        chooseDelete(*popup, rowWith(table, QStringLiteral("2-1")));
        QTRY_VERIFY(settled(*popup));
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().first().title, QStringLiteral("KELM"));
        QVERIFY2(prompts.questions().first().text.startsWith(QStringLiteral("Failed to remove test result: ")),
                 qPrintable(prompts.questions().first().text));
        QVERIFY(prompts.questions().first().text.contains(QStringLiteral("refused by test")));
        // The popup must go on showing the stored revision. Had it taken over the unsaved one, the
        // next change would start from records that do not exist in the database.
        QCOMPARE(popup->shownRecords().evseResult, evseRun);
        QCOMPARE(table->rowCount(), rows);
        QVERIFY(rowWith(table, QStringLiteral("2-1")) > 0);
        QCOMPARE(resultRows(*db), before);
        // The trigger has to go before the second attempt, which inserts into the same table.
        QCOMPARE(db->querySqlite3(QStringLiteral("DROP TRIGGER refuse"), nullptr).errorCode, 0);

        // A second attempt starts from the same revision and succeeds.
        chooseDelete(*popup, rowWith(table, QStringLiteral("2-1")));
        QTRY_VERIFY(settled(*popup));
        QCOMPARE(popup->shownRecords().evseResult.results.size(), 1);
        QVERIFY(popup->shownRecords().evseResult.recordKey != evseRun.recordKey);
    }

    void editMeterTest()
    {
        ScriptedPromptService prompts;
        // The answers are given in advance because the prompts come up while the click or the save
        // is still running, and they are used in this order.
        prompts.scriptYes(); // apply the change
        prompts.scriptYes(); // "Test Result successfully updated."
        auto popup = open(MeterKind);
        const QSet<QString> before = resultRows(*db);
        QTableWidget* table = tableOf(*popup);
        clickRow(table, rowWith(table, QStringLiteral("2-1")));
        editWith(button(*popup, "btnEdit"), "spxDemandReg", QStringLiteral("10.2"));
        QTRY_VERIFY(settled(*popup));
        QCOMPARE(prompts.texts().last(), QStringLiteral("Test Result successfully updated."));

        const MeterSequenceResult shown = popup->shownRecords().meterResult;
        QVERIFY(!keysOf(shown).intersects(keysOf(meterRun)));
        // Both arguments count from 0, so the line "2-1" is (1, 0).
        const MeterTestResult edited = shown.getTestResult(1, 0);
        QCOMPARE(edited.meterMeasured, 10.2);
        // A reading of 10.2 against a reference of 10 is off by 0.2 / 10 = 2 %. The value is
        // calculated in floating point, hence the small margin instead of an exact comparison.
        QVERIFY(qAbs(edited.percentError - 2.0) < 1e-9);
        QCOMPARE(edited.tolerance, 0.125); // untouched, though its box shows 0.13
        // An error of 2 % lies far outside the tolerance of 0.125, so the pass flag must have been
        // worked out again.
        QVERIFY(!edited.passed);
        // The average is taken over the means of the steps, not over all tests. Step 1 has a mean
        // of 0.3, so before the edit it is (0.3 + 1) / 2 = 0.65, and with 2-1 at 2 % it becomes
        // (0.3 + 2) / 2 = 1.15.
        QVERIFY(qAbs(shown.averageError - 1.15) < 1e-9);
        QVERIFY(resultRows(*db).contains(before));
        QVERIFY(rowWith(table, QStringLiteral("1.150%")) > 0);
        QVERIFY(!button(*popup, "btnEdit")->isVisible()); // the rebuilt table has no selection
    }

    void editSiteMeterTest()
    {
        ScriptedPromptService prompts;
        prompts.scriptYes();
        prompts.scriptYes();
        auto popup = open(TrennicSite);
        const QSet<QString> before = resultRows(*db);
        QTableWidget* table = tableOf(*popup);
        clickRow(table, rowWith(table, QStringLiteral("1-1")));
        editWith(button(*popup, "btnEdit"), "spxMeterTestTolerance", QStringLiteral("1.5"));
        QTRY_VERIFY(settled(*popup));
        QCOMPARE(prompts.texts().last(), QStringLiteral("Test Result successfully updated."));

        const MeterStationSequenceResult shown = popup->shownRecords().siteResult;
        QVERIFY(shown.recordKey != trennicVisit.recordKey);
        QVERIFY(!keysOf(shown).intersects(keysOf(trennicVisit)));
        // In contrast to a removal at the site, an edit of the meter test must carry the CT and VT
        // tests over unchanged.
        QCOMPARE(shown.ctSequenceResult[1].results.size(), 1);
        QCOMPARE(shown.vtSequenceResult[0].results.size(), 1);
        QCOMPARE(shown.meterSequenceResult.getTestResult(0, 0).tolerance, 1.5);
        QVERIFY(resultRows(*db).contains(before));
    }

    void editRefusals_data()
    {
        QTest::addColumn<bool>("zeroReference");
        QTest::addColumn<QString>("text");
        QTest::newRow("reference energy 0") << true << QStringLiteral("The test result has no reference energy");
        QTest::newRow("failing save") << false << QStringLiteral("Error when saving updated result: ");
    }

    void editRefusals()
    {
        QFETCH(bool, zeroReference);
        QFETCH(QString, text);
        // Works on a run of its own, since one data row alters it and meterRun must stay as the
        // other tests expect it.
        MeterSequenceResult run = meterResult(meter);
        // The third result is the line "2-1" that is edited below. With a reference energy of 0 no
        // percent error can be calculated, as it would be the divisor.
        if (zeroReference)
            run.results[2].metrologyResult.totalWh = 0;
        QCOMPARE(db->saveMeterSequenceResult(run).errorString, QString());
        // The trigger comes after the run has been saved, or it would refuse the preparation
        // itself.
        if (!zeroReference) {
            QCOMPARE(db->querySqlite3(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON MeterTestResult "
                                                     "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;"),
                                      nullptr)
                         .errorCode,
                     0);
        }
        ScriptedPromptService prompts;
        prompts.scriptYes();
        u_ViewSequenceResultPopup popup(run, meter, prefs, nullptr);
        popup.show();
        const QSet<QString> before = resultRows(*db);
        QTableWidget* table = tableOf(popup);
        clickRow(table, rowWith(table, QStringLiteral("2-1")));
        editWith(button(popup, "btnEdit"), "spxDemandReg", QStringLiteral("10.2"));
        QTRY_VERIFY(settled(popup));
        if (!zeroReference)
            QCOMPARE(db->querySqlite3(QStringLiteral("DROP TRIGGER refuse"), nullptr).errorCode, 0);
        QCOMPARE(prompts.questions().last().title, QStringLiteral("Failed to save updated result"));
        QVERIFY2(prompts.questions().last().text.startsWith(text), qPrintable(prompts.questions().last().text));
        // After either refusal the popup still shows the run it was opened with, and the next line
        // checks that no row was written.
        QCOMPARE(popup.shownRecords().meterResult, run);
        QCOMPARE(resultRows(*db), before);
    }

    // While another program holds kelm.db the save waits off the window's
    // thread, saying so, and lands with what the user chose once it goes.
    void savesWaitBesideAnotherProgramsLock_data()
    {
        // An empty box stands for a removal, a name for an edit in that spin box. In SQLite an
        // IMMEDIATE transaction keeps other writers out but lets readers in, while EXCLUSIVE also
        // shuts out readers unless the database is in WAL mode, so the two can stop a save at
        // different points.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QByteArray>("begin");
        QTest::newRow("meter removal, exclusive") << int(MeterKind) << "1-2" << QByteArray() << QByteArray("EXCLUSIVE");
        QTest::newRow("site removal, immediate") << int(TrennicSite) << "3-1" << QByteArray() << QByteArray("IMMEDIATE");
        QTest::newRow("EVSE removal, exclusive") << int(EvseKind) << "2-1" << QByteArray() << QByteArray("EXCLUSIVE");
        QTest::newRow("meter edit, exclusive") << int(MeterKind) << "2-1" << QByteArray("spxDemandReg")
                                               << QByteArray("EXCLUSIVE");
        QTest::newRow("site edit, immediate") << int(TrennicSite) << "1-1" << QByteArray("spxMeterTestTolerance")
                                              << QByteArray("IMMEDIATE");
    }

    void savesWaitBesideAnotherProgramsLock()
    {
        QFETCH(int, kind);
        QFETCH(QString, cell);
        QFETCH(QByteArray, box);
        QFETCH(QByteArray, begin);
        const bool edits = !box.isEmpty();
        WindowThreadStatements statements(localDatabasePath());
        ScriptedPromptService prompts;
        if (edits)
            prompts.scriptYes(); // apply the change
        auto popup = open(Kind(kind));
        // The sum serves the meter, site and EVSE popups alike: whichever record is filled, a new
        // revision changes it. It is read anew on each call, so it can be polled.
        const auto shownKey = [&popup] {
            const ShownSequenceResult& s = popup->shownRecords();
            return s.meterResult.recordKey + s.siteResult.recordKey + s.evseResult.recordKey;
        };
        const qint64 keyBefore = shownKey();
        const QSet<QString> before = resultRows(*db);
        QTableWidget* table = tableOf(*popup);
        auto* notice = popup->findChild<QLabel*>(QStringLiteral("lblWaits"));
        auto* buttons = popup->findChild<QWidget*>(QStringLiteral("wgtButtons"));
        // The notice has to be hidden at the start, or its appearance later would prove nothing.
        QVERIFY(notice && buttons && notice->isHidden());

        QProcess other;
        OtherWriter::start(other, localDatabasePath(), begin.constData(), QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        const auto finish = qScopeGuard([&] { letGo(other); });
        statements.arm();
        const WindowTicks ticks;
        const auto stall = qScopeGuard([&ticks] { sayStall(ticks); });
        if (edits) {
            clickRow(table, rowWith(table, cell));
            // The same 1.5 goes into either box, as a reading for the meter edit and as a
            // tolerance for the site edit.
            editWith(button(*popup, "btnEdit"), box.constData(), QStringLiteral("1.5"));
        } else {
            chooseDelete(*popup, rowWith(table, cell));
        }
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 15000);
        QCOMPARE(notice->text(), u_DatabaseTable::lockWaitText());
        QVERIFY(!buttons->isEnabled());
        const int ticksAsked = ticks.count();
        QTRY_VERIFY(ticks.count() > ticksAsked + 20);
        QCOMPARE(shownKey(), keyBefore);
        // For an edit the question whether to apply has been answered by now, and the message of
        // success must not come before the save has landed.
        QCOMPARE(prompts.questions().size(), edits ? 1 : 0);
        statements.disarm();
        QVERIFY2(statements.ran().isEmpty(), qPrintable(statements.said()));

        letGo(other);
        // The change of key is the sign that the new revision is stored and shown. The buttons may
        // come back a moment later, so they have a wait of their own.
        QTRY_VERIFY_WITH_TIMEOUT(shownKey() != keyBefore, 15000);
        QTRY_VERIFY(buttons->isEnabled());
        QVERIFY(notice->isHidden());
        if (edits) {
            QCOMPARE(prompts.texts().size(), 2);
            QCOMPARE(prompts.texts().last(), QStringLiteral("Test Result successfully updated."));
            const ShownSequenceResult& shown = popup->shownRecords();
            const MeterSequenceResult& meter =
                kind == MeterKind ? shown.meterResult : shown.siteResult.meterSequenceResult;
            // The edited line is "2-1" for the meter, which is (1, 0), and "1-1" for the site,
            // which is (0, 0).
            const MeterTestResult edited = meter.getTestResult(kind == MeterKind ? 1 : 0, 0);
            QCOMPARE(box == "spxDemandReg" ? edited.meterMeasured : edited.tolerance, 1.5);
        } else {
            QVERIFY(prompts.questions().isEmpty());
            QCOMPARE(rowWith(table, cell), -1);
        }
        const QSet<QString> after = resultRows(*db);
        // Both checks are needed: the old rows are all still there, and the larger set shows that
        // the delayed save really wrote new ones.
        QVERIFY(after.contains(before));
        QVERIFY(after.size() > before.size());
    }
};

// Widgets need a QApplication, not just a core application. As the Q_OBJECT class is defined in a
// .cpp file, moc's output has to be included below it, where the class is complete.
KELM_TEST_MAIN_IMPL(QApplication, TestViewSequenceResultPopup)
#include "tst_viewsequenceresultpopup.moc"
