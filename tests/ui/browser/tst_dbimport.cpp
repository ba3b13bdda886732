/*
 * Drives the CSV import page through a real main window and checks its preview, its prompts and
 * the rows that end up in the database. Each test starts from a fresh database and window, opens
 * the page with chosen preferences, loads a file and usually saves it. Prompts are answered from a
 * script that must be filled before the click that asks, and the recorded questions are then
 * compared. Tests of progress, cancelling and locking use a batch hook and semaphores to stop a
 * running save at a known point.
 */
#include "SequencePageFixture.h"

#include "support/OtherWriterHold.h"
#include "support/TestMain.h"
#include "support/ui/WindowThreadStatements.h"
#include "support/ui/WindowTicks.h"
#include "support/ui/ScriptedPromptService.h"
#include "database/search/LocalSearch.h"
#include "database/sqlite/ConnectionLocks.h"
#include "ui/database/browser/ImportPreviewModel.h"
#include "ui/database/browser/ImportSaveLog.h"
#include "support/ui/SearchWait.h"
#include "ui/database/browser/u_DbImport.h"
#include "ui/database/browser/u_DbItems.h"
#include "ui/database/u_DatabaseTable.h"
#include "instruments/tables/MeterFormPreset.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/shell/u_MessagePopup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTimer>
#include <QLocale>
#include <QTextDocument>
#include <QTextCodec>
#include <QUrl>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// The families decide which kinds the page offers. Clearing unsupportedDevices keeps any default
// entries there from affecting the choice. exportPath is the folder in which a save with problems
// puts its log.
KelmPreferences prefsFor(const QVector<int>& families, const QString& exportPath = QString())
{
    KelmPreferences p;
    p.supportedDevices = families;
    p.unsupportedDevices.clear();
    p.userName = QStringLiteral("Tester");
    p.exportPath = exportPath;
    return p;
}

// The texts of a rich-text notice, each ended by "|" where a tag was.
QString flatText(const QString& html)
{
    // Tags become bars first and runs of bars then shrink to one, so a bold "ctModel:" inside a
    // paragraph reads "|ctModel:|" however deeply it is nested. Tests can then match text without
    // knowing the markup.
    QString flat = html;
    flat.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral("|"));
    flat.replace(QRegularExpression(QStringLiteral("\\|+")), QStringLiteral("|"));
    return flat;
}

// Leaves out optional columns such as ctModel and ctRetired, so loading a file with this header
// brings up the defaults report.
const QByteArray ctHeader = "ctSerial,ctPriNoml,ctSecNoml,ctAccClass,ctBurdenClass,ctRatingFactor,ctMaxTestBurden";

} // namespace

// Receives the URLs the page hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // The desktop handler is registered with the string "open", so this must remain a slot of that
    // name.
    void open(const QUrl& url) { urls << url; }
};

// QtTest runs the private slots in the order they are declared, with init before and cleanup after
// each data row. The temporary folder in fixture lasts for the whole run, so files written there
// by one test are still present in the next.
class TestDbImport : public QObject
{
    Q_OBJECT

    SequencePageFixture fixture;
    // Both are made anew in init, so scripted answers and recorded statements never carry over
    // into another test.
    std::unique_ptr<ScriptedPromptService> prompts;
    std::unique_ptr<WindowThreadStatements> statements;
    // Created in init and deleted in cleanup. page is found through this window in showPage and is
    // never deleted on its own.
    u_MainWindow* window = nullptr;
    u_DbImport* page = nullptr;
    UrlCatcher catcher;

    // Looks a widget up by type and object name. A missing one ends the whole run through qFatal,
    // which is why callers use the result without a null check.
    template <typename T>
    T* child(const char* name) const
    {
        T* found = page->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

    void showPage(const KelmPreferences& prefs)
    {
        // Preferences go in before the jump, so the page opens with the wanted families. Clearing
        // the prompts at the end lets a test count its questions from zero.
        window->preferencesUpdated(prefs);
        page = qobject_cast<u_DbImport*>(window->jumpToPage(QStringLiteral("u_DbImport")));
        QVERIFY(page);
        // The set-up that follows new preferences has run.
        QTRY_VERIFY(!page->isSetUpPending());
        prompts->clear();
    }

    QString file(const QString& name, const QByteArray& bytes)
    {
        // Truncation lets the same name serve several loads in one test. The QFile closes as the
        // function returns, so the bytes are on disk before a caller uses the path. An empty
        // string means that the file could not be opened.
        const QString path = fixture.dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write(bytes);
        return path;
    }

    // Chooses the kind and opens `csv` through SELECT FILE.
    void load(const QString& kind, const QByteArray& csv)
    {
        // A combo box that is not editable ignores a text it does not have. Comparing currentText
        // afterwards catches a kind that the chosen families do not offer, instead of loading the
        // file under another kind.
        child<QComboBox>("cmbItemToImport")->setCurrentText(kind);
        QCOMPARE(child<QComboBox>("cmbItemToImport")->currentText(), kind);
        // The path is queued before the click because the page asks for the file while handling
        // it. Reading may go on after the click returns, hence the wait.
        prompts->scriptValue(file(QStringLiteral("in.csv"), csv));
        QTest::mouseClick(child<QPushButton>("btnSelectFileToImport"), Qt::LeftButton);
        QTRY_VERIFY(!page->isBusy());
    }

    // SAVE, Yes, then the end of the save.
    void save()
    {
        // Queues exactly one Yes, for the confirmation. A test that expects a further question
        // after the save must queue that answer itself beforehand.
        prompts->scriptYes();
        QTest::mouseClick(child<QPushButton>("btnSave"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!page->isBusy(), 30000);
    }

    // Serials run from M0 to M(count-1) and are distinct, so the number of rows is also the number
    // of meters to store.
    QByteArray meterFile(int count) const
    {
        QByteArray csv("meterSerialNumber,meterForm\n");
        for (int i = 0; i < count; ++i)
            csv += "M" + QByteArray::number(i) + ",2S\n";
        return csv;
    }

    // Two meter sites, each with a meter and three CTs.
    static QByteArray sitesFile()
    {
        // The service text contains a comma and is therefore quoted. Saving this file gives 2
        // stations, 2 meters and 6 CTs, although the page counts it as 2 items.
        return "siteId,siteService,siteName,meterSerialNumber,meterForm,ctASerial,ctAPriNoml,ctBSerial,ctBPriNoml,"
               "ctCSerial,ctCPriNoml\n"
               "S1,\"4-Wire, Wye\",Site A,M1,9S,CA1,200,CB1,200,CC1,200\n"
               "S2,\"4-Wire, Wye\",Site B,M2,9S,CA2,200,CB2,200,CC2,200\n";
    }

    int rows() const { return page->previewModel()->rowCount(); }
    QStringList row(int r) const { return page->previewModel()->rowData(r); }

private slots:
    void initTestCase()
    {
        QVERIFY(fixture.makeTemplate());
        // Pages are registered before the first window exists, since tests reach them by name
        // through jumpToPage. The handler for file URLs keeps an opened log from starting a
        // desktop program.
        u_DbImport::registerPage();
        u_DbItems::registerPage();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    }
    // The desktop services must let go of the handler before catcher is destroyed with the test
    // object.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    void init()
    {
        // The search file is separate from kelm.db, so reset does not remove it. Left in place, it
        // would carry one test's search data into the next test's new database.
        QFile::remove(LocalSearch::searchFileOf(SequencePageFixture::kelmDbPath()));
        QVERIFY(fixture.reset());
        statements = std::make_unique<WindowThreadStatements>(SequencePageFixture::kelmDbPath());
        prompts = std::make_unique<ScriptedPromptService>();
        catcher.urls.clear();
        window = new u_MainWindow;
        window->resize(1300, 800);
        window->show();
    }

    void cleanup()
    {
        // The window goes first, while the prompt service and the statement recorder still exist,
        // in case its pages use them as they close.
        delete window;
        window = nullptr;
        page = nullptr;
        prompts.reset();
        statements.reset();
    }

    void kinds_data()
    {
        // Family 0 brings Meters, 1 brings Cts and Vts, and 2 brings Meter Sites, as the tests
        // below rely on. Family 4 alone also offers Meter Sites, and family 5 alone leaves just
        // the "---" entry.
        QTest::addColumn<QVector<int>>("families");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("all") << QVector<int>{0, 1, 2, 3, 4, 5}
                             << QStringList{"---", "Meters", "Cts", "Vts", "Meter Sites", "EVSE Chargers"};
        QTest::newRow("Quibex without Trennic") << QVector<int>{4} << QStringList{"---", "Meter Sites"};
        QTest::newRow("Ombrel3 only") << QVector<int>{5} << QStringList{"---"};
    }
    void kinds()
    {
        QFETCH(QVector<int>, families);
        QFETCH(QStringList, texts);
        showPage(prefsFor(families));
        auto* combo = child<QComboBox>("cmbItemToImport");
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        QCOMPARE(shown, texts);
        QCOMPARE(combo->currentText(), QStringLiteral("---"));
        QVERIFY(!child<QPushButton>("btnSave")->isEnabled());
        QVERIFY(!child<QPushButton>("btnSelectFileToImport")->isEnabled());
        QVERIFY(!child<QPushButton>("btnGenerateTemplate")->isEnabled());
        QVERIFY(child<QPushButton>("btnHelp")->isEnabled());
        // With "---" as the only entry there is no kind to choose, so the check that a choice
        // enables SELECT FILE is left out.
        if (texts.size() > 1) {
            combo->setCurrentIndex(1);
            QVERIFY(child<QPushButton>("btnSelectFileToImport")->isEnabled());
        }
    }

    void previewCts()
    {
        showPage(prefsFor({1}));
        // The second row has 0 or nothing in its secondary, accuracy, burden and rating cells, and
        // the preview is expected to show 5, 0.3, 0.2 and 4 there. The quoted note with a comma
        // checks that the columns do not shift.
        load(QStringLiteral("Cts"), ctHeader + ",ctNotes\nX1,600,5,0.3,0.2,4,1,\"a, b\"\nX2,1200,0,,,0,,\n");
        QCOMPARE(rows(), 2);
        QCOMPARE(row(0), (QStringList{"X1", "600:5", "0.3", "4", "0.2", "1"}));
        QCOMPARE(row(1), (QStringList{"X2", "1200:5", "0.3", "4", "0.2", "1"}));
        QVERIFY(child<QPushButton>("btnSave")->isEnabled());
        // The defaults report names the three missing optional columns.
        QCOMPARE(prompts->questions().size(), 2);
        // The two questions are the file choice and the report, so the last one is the report.
        const PromptQuestion report = prompts->questions().last();
        QCOMPARE(report.title, QStringLiteral("KELM"));
        QVERIFY(report.richText);
        const QString shown = flatText(report.text);
        QVERIFY2(shown.startsWith(QLatin1String("|Some fields are not supplied, assigning default values:|")),
                 qPrintable(shown));
        QVERIFY(shown.contains(QLatin1String("|ctModel:|")));
        QVERIFY(shown.contains(QLatin1String("|ctRetired:|")));
        // ctNotes is a column of this file, empty in its second row, and the report is about
        // missing columns only.
        QVERIFY(!shown.contains(QLatin1String("ctNotes")));
    }

    // New preferences set the table up shortly after; a file chosen before
    // that sets it up at once, and its preview stays.
    void previewBeforeTheDeferredSetUpStays()
    {
        showPage(prefsFor({1}));
        // Sending the preferences a second time makes a set-up pending again without returning to
        // the event loop, so load meets the page in exactly that state.
        window->preferencesUpdated(prefsFor({1}));
        QVERIFY(page->isSetUpPending());
        load(QStringLiteral("Cts"), ctHeader + "\nX1,600,5,0.3,0.2,4,1\n");
        QVERIFY(!page->isSetUpPending());
        QCOMPARE(rows(), 1);
        QVERIFY(child<QPushButton>("btnSave")->isEnabled());
    }

    // The defaults notice is rich text that names what the records get and
    // fits a 1280 x 800 screen, even for a file of every meter form or a
    // site file of the required columns only.
    void defaultsNoticeFitsOnScreen_data()
    {
        QTest::addColumn<QVector<int>>("families");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("fragments");
        QByteArray meters = "meterSerialNumber,meterForm\n";
        // One meter for each known form makes the notice's table as long as it can get from that
        // list: form 2 becomes the line "M2,2S".
        for (quint8 form : meterForms())
            meters += "M" + QByteArray::number(form) + "," + QByteArray::number(form) + "S\n";
        meters += "M0,77\n";
        QTest::newRow("meters of every form")
            << QVector<int>{0} << "Meters" << meters
            << QStringList{"|Meter Form|meterVoltage|meterKh|meterKt|meterClass|meterTA|", "|2|240|7.2|7.2|200|30|",
                           "|Every meter form:|", "|meterBase:|S|"};
        QTest::newRow("sites, required columns")
            << QVector<int>{2} << "Meter Sites"
            << QByteArray("siteId,siteService,siteName,meterSerialNumber,meterForm\nS1,x,Site A,M1,9S\n")
            << QStringList{"|meterVoltage:|120|", "|ctModel:|"};
    }

    void defaultsNoticeFitsOnScreen()
    {
        QFETCH(QVector<int>, families);
        QFETCH(QString, kind);
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, fragments);
        showPage(prefsFor(families));
        load(kind, csv);
        QVERIFY(rows() > 0);
        const PromptQuestion notice = prompts->questions().last();
        QVERIFY(notice.richText);
        const QString shown = flatText(notice.text);
        for (const QString& fragment : fragments)
            QVERIFY2(shown.contains(fragment), qPrintable(fragment + QLatin1String(" in ") + shown));

        // The scripted service only records the question, so the test builds the popup itself from
        // the recorded title and text in order to measure it.
        u_MessagePopup popup(notice.title, notice.text, nullptr);
        popup.setRichText(true);
        popup.show();
        // Sizes mean nothing until the window has been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        auto* label = popup.findChild<QLabel*>(QStringLiteral("lblMessage"));
        QCOMPARE(label->textFormat(), Qt::RichText);
        QVERIFY2(popup.height() <= 800, qPrintable(QString::number(popup.height())));
        QVERIFY2(popup.width() <= 1280, qPrintable(QString::number(popup.width())));
        // A label that needs more height at its present width than it has would cut off its last
        // lines, even though the popup itself fits the screen.
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                 qPrintable(QStringLiteral("%1 x %2 label needs %3; popup %4 x %5")
                                .arg(label->width())
                                .arg(label->height())
                                .arg(label->heightForWidth(label->width()))
                                .arg(popup.width())
                                .arg(popup.height())));
        // The height check misses content that cannot wrap, such as a wide table. Laying the same
        // text out at the label's width gives an idealWidth above that width when something would
        // stick out at the side.
        QTextDocument laidOut;
        laidOut.setHtml(label->text());
        laidOut.setTextWidth(label->width());
        QVERIFY2(laidOut.idealWidth() <= label->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(laidOut.idealWidth()).arg(label->width())));
    }

    // Values reach the preview raw: a quote stays one quote.
    void previewMeterKeepsQuote()
    {
        showPage(prefsFor({0}));
        load(QStringLiteral("Meters"),
             "meterSerialNumber,meterForm,meterFunctionalityCode\nO'Brien,9,A'B\n");
        QCOMPARE(rows(), 1);
        QCOMPARE(row(0).first(), QStringLiteral("O'Brien"));
        QCOMPARE(row(0).last(), QStringLiteral("A'B"));
    }

    void parseFailures_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("warning");
        // The file lacks ctAccClass and further columns as well, but the expected text names
        // ctSecNoml alone, and QTEST compares the whole text.
        QTest::newRow("missing header") << QByteArray("ctSerial,ctPriNoml\nX,1\n")
                                        << QStringLiteral("Failed to import: CSV file does not include required "
                                                          "header of : ctSecNoml");
        QTest::newRow("no rows") << QByteArray(ctHeader + "\n") << QStringLiteral("Found no new items to import");
    }
    void parseFailures()
    {
        QFETCH(QByteArray, csv);
        showPage(prefsFor({1}));
        load(QStringLiteral("Cts"), csv);
        QCOMPARE(prompts->questions().last().kind, PromptQuestion::Kind::Warning);
        QTEST(prompts->questions().last().text, "warning");
        QCOMPARE(rows(), 0);
        // A failed load still leaves the six CT columns in place and the chosen path on show; only
        // the rows are absent and SAVE stays off.
        QCOMPARE(page->previewModel()->columnCount(), 6);
        QVERIFY(!child<QPushButton>("btnSave")->isEnabled());
        QVERIFY(!child<QLineEdit>("txtFilePath")->text().isEmpty());
    }

    void saveSuccess()
    {
        showPage(prefsFor({1}));
        load(QStringLiteral("Vts"), "vtSerial,vtPriNoml,vtSecNoml,vtAccClass,vtBurdenClass\nV1,480,120,0.3,W\n");
        save();
        // The last two questions are the confirmation and the result. The ones before them come
        // from loading the file and do not matter here.
        const QVector<PromptQuestion>& asked = prompts->questions();
        QCOMPARE(asked.at(asked.size() - 2).title, QStringLiteral("Save built Vts from csv to KELM database"));
        QCOMPARE(asked.last().text,
                 QStringLiteral("Successfully saved imported records to DB!\nSaved 1; already stored 0; failed 0"));
        QVERIFY(!child<QPushButton>("btnSave")->isEnabled());
        QCOMPARE(rows(), 0);
        // Reading through a separate handle shows that the record is in the file and not merely in
        // the page's memory.
        DatabaseHandle db(SequencePageFixture::kelmDbPath());
        QCOMPARE(db.getVt(QStringLiteral("V1")).vtRatios.first().priNoml, 480.0);
    }

    // Problems go to a log in a folder made on demand, in windows-1250;
    // "Open Log file" hands its local URL to the desktop.
    void saveWithProblemsWritesLog()
    {
        const QString folder = fixture.dir.filePath(QStringLiteral("missing/reports"));
        showPage(prefsFor({1}, folder));
        // The class "bad" passes the preview, so SAVE is enabled and the error appears only when
        // the record is saved.
        load(QStringLiteral("Cts"), ctHeader + "\n" + QStringLiteral("č1,100,5,bad,0.2,4,1\n").toUtf8());
        QVERIFY(child<QPushButton>("btnSave")->isEnabled());
        // This Yes and the one queued inside save() answer two questions: the confirmation, and
        // then "Open Log file" in the error popup.
        prompts->scriptYes();
        save();

        const PromptQuestion popup = prompts->questions().last();
        QCOMPARE(popup.title, QStringLiteral("Database Save Error"));
        QCOMPARE(popup.yesText, QStringLiteral("Open Log file"));
        const QString prefix = QStringLiteral("Saved 0; already stored 0; failed 1\nSome errors were detected when "
                                              "saving records to the database, for details, see log file at: \n");
        QVERIFY(popup.text.startsWith(prefix));
        // The popup text ends with the path, so whatever follows the prefix is the log file to
        // open.
        const QString path = popup.text.mid(prefix.size());
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
        QVERIFY(QFileInfo(path).fileName().startsWith(QLatin1String("csvImport-")));

        QFile log(path);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray bytes = log.readAll();
        // Byte e8 is the letter č in windows-1250. The literal is split after it because a hex
        // escape would otherwise take the following 1 as another digit.
        QVERIFY(bytes.startsWith("Error on CT #1 with serial \"\xe8" "1\" : "));
        QVERIFY(bytes.endsWith("Unsupported accuracy class 'bad'!\n"));
        QCOMPARE(bytes.count('\n'), 2); // the line, then the result's text
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(path)});
        // Nothing saved; the page keeps its preview for another try.
        QVERIFY(child<QPushButton>("btnSave")->isEnabled());
        QCOMPARE(rows(), 1);
    }

    // A log that cannot be written shows its lines in the popup instead.
    void unwritableLogShowsLines()
    {
        // A plain file stands where the export folder should be, so no folder or log can be made
        // under that path.
        const QString notAFolder = file(QStringLiteral("plain.txt"), "x");
        showPage(prefsFor({1}, notAFolder));
        load(QStringLiteral("Cts"), ctHeader + "\nX1,100,5,bad,0.2,4,1\n");
        // The expected warning has to be announced before the save. QtTest fails the test if the
        // message never comes.
        QTest::ignoreMessage(QtWarningMsg, "void u_DbImport::on_btnSave_clicked() Failed to open created log file.");
        save();
        const PromptQuestion popup = prompts->questions().last();
        QCOMPARE(popup.kind, PromptQuestion::Kind::Warning);
        QCOMPARE(popup.title, QStringLiteral("Database Save Error"));
        QVERIFY(popup.text.contains(QLatin1String("Error on CT #1 with serial \"X1\" : ")));
        QVERIFY(catcher.urls.isEmpty());
    }

    // A file of three batches: the bar goes batch by batch to its end while
    // the event loop keeps turning.
    void saveShowsProgress()
    {
        showPage(prefsFor({0}));
        load(QStringLiteral("Meters"), meterFile(3000));
        QCOMPARE(rows(), 3000);
        auto* bar = child<QProgressBar>("barImport");
        QVector<int> values;
        // valueChanged fires only when the value really changes, so the list holds one entry for
        // each step of the bar.
        connect(bar, &QProgressBar::valueChanged, this, [&values](int v) { values << v; });
        // The save waits after its first batch for a tick of the GUI
        // thread's timer: it ends only if the event loop turns meanwhile.
        int ticksWhileBusy = 0;
        QSemaphore ticked;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] {
            // Ticks outside the save are not counted, so neither the counter nor the semaphore can
            // be satisfied before the click.
            if (page->isBusy()) {
                ++ticksWhileBusy;
                ticked.release();
            }
        });
        ticker.start(1);
        // The save stops here after 1000 records until the GUI thread releases the semaphore. The
        // 20 second limit turns a blocked event loop into a late finish instead of a test that
        // hangs.
        page->setBatchHook([&ticked](int done) {
            if (done == 1000)
                ticked.tryAcquire(1, 20000);
        });
        prompts->scriptYes();
        QTest::mouseClick(child<QPushButton>("btnSave"), Qt::LeftButton);
        // The click returns while the save is still running, which is why the bar and CANCEL can
        // be checked straight away.
        QVERIFY(page->isBusy());
        QVERIFY(bar->isVisible());
        QVERIFY(child<QPushButton>("btnCancelImport")->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!page->isBusy(), 30000);
        ticker.stop();
        // The hook refers to a semaphore local to this test, so it is removed before that goes out
        // of scope.
        page->setBatchHook(nullptr);
        QVERIFY(ticksWhileBusy > 0);
        QCOMPARE(bar->maximum(), 3000);
        // Joined into one string, a failed comparison prints the whole series of steps at once.
        QStringList seen;
        for (int v : qAsConst(values))
            seen << QString::number(v);
        QCOMPARE(seen.join(QLatin1Char(',')), QStringLiteral("1000,2000,3000"));
        QVERIFY(!bar->isVisible());
        QCOMPARE(prompts->questions().last().text,
                 QStringLiteral("Successfully saved imported records to DB!\nSaved 3,000; already stored 0; failed 0"));
        DatabaseHandle db(SequencePageFixture::kelmDbPath());
        QCOMPARE(db.getNumTableRecords(QStringLiteral("Meter")), 3000);
    }

    // CANCEL during the first batch: that batch stays whole, nothing more is
    // written, the end says how many were saved, and SAVE goes on later.
    void cancelAfterFirstBatch()
    {
        showPage(prefsFor({0}));
        load(QStringLiteral("Meters"), meterFile(3000));
        // Two semaphores form a handshake: reached tells the test that the first batch is done,
        // and proceed keeps the save there. Without the hold the save could finish before CANCEL
        // is clicked.
        QSemaphore reached;
        QSemaphore proceed;
        page->setBatchHook([&](int done) {
            if (done == 1000) {
                reached.release();
                proceed.tryAcquire(1, 20000);
            }
        });
        prompts->scriptYes();
        QTest::mouseClick(child<QPushButton>("btnSave"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(reached.available() == 1, 20000);
        QTest::mouseClick(child<QPushButton>("btnCancelImport"), Qt::LeftButton);
        // Released only after the click, so the save finds the cancel request when it goes on and
        // leaves the other 2,000 records unwritten.
        proceed.release();
        QTRY_VERIFY_WITH_TIMEOUT(!page->isBusy(), 20000);
        page->setBatchHook(nullptr);
        QCOMPARE(prompts->questions().last().text,
                 QStringLiteral("Import cancelled after the current batch.\nSaved 1,000; already stored 0; failed 0; "
                                "not saved 2,000"));
        DatabaseHandle db(SequencePageFixture::kelmDbPath());
        QCOMPARE(db.getNumTableRecords(QStringLiteral("Meter")), 1000);
        QVERIFY(child<QPushButton>("btnSave")->isEnabled());

        // The preview still holds all 3000 meters. The first 1000 are now found in the database
        // and counted as already stored, which brings the total to 3000 and not 4000.
        save();
        QCOMPARE(prompts->questions().last().text,
                 QStringLiteral("Successfully saved imported records to DB!\nSaved 2,000; already stored 1,000; "
                                "failed 0"));
        QCOMPARE(db.getNumTableRecords(QStringLiteral("Meter")), 3000);
    }

    // Another program holds kelm.db as SAVE's Yes is given, or takes it
    // after the first batch: the page says that it waits while the window
    // answers, and once the file is free every item lands once.
    void saveLandsOnceAnotherProgramLetsGo_data()
    {
        QTest::addColumn<QVector<int>>("families");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<bool>("afterFirstBatch");
        QTest::addColumn<QString>("counts");
        // Each entry is a table name and its expected number of rows, such as "Ct=6", and is split
        // at the equals sign after the save.
        QTest::addColumn<QStringList>("tableRows");
        QTest::addColumn<bool>("searchFile");
        QTest::addColumn<bool>("itemsPage");
        QTest::newRow("meters") << QVector<int>{0} << "Meters" << meterFile(3) << false
                                << "Saved 3; already stored 0; failed 0" << QStringList{"Meter=3"} << false << false;
        // Its connections attach the search file, as the program's do.
        QTest::newRow("meters, beside the search file")
            << QVector<int>{0} << "Meters" << meterFile(3) << false << "Saved 3; already stored 0; failed 0"
            << QStringList{"Meter=3"} << true << false;
        // The items page's reader is open on the file, as it is once the
        // page was shown.
        QTest::newRow("meters, beside the items page's reads")
            << QVector<int>{0} << "Meters" << meterFile(3) << false << "Saved 3; already stored 0; failed 0"
            << QStringList{"Meter=3"} << true << true;
        QTest::newRow("cts") << QVector<int>{1} << "Cts"
                             << QByteArray(ctHeader + "\nC1,100,5,0.3,0.2,4,1\nC2,200,5,0.3,0.2,4,1\n") << false
                             << "Saved 2; already stored 0; failed 0" << QStringList{"Ct=2"} << false << false;
        QTest::newRow("meter sites")
            << QVector<int>{2} << "Meter Sites"
            << sitesFile()
            << false << "Saved 2; already stored 0; failed 0"
            << QStringList{"MeterStation=2", "Meter=2", "Ct=6"} << false << false;
        // Needs 3000 rows because the hook acts at 1000 records; a smaller file would have no
        // later batch left to be held up.
        QTest::newRow("meters, held after the first batch")
            << QVector<int>{0} << "Meters" << meterFile(3000) << true << "Saved 3,000; already stored 0; failed 0"
            << QStringList{"Meter=3000"} << false << false;
    }
    void saveLandsOnceAnotherProgramLetsGo()
    {
        QFETCH(QVector<int>, families);
        QFETCH(QString, kind);
        QFETCH(QByteArray, csv);
        QFETCH(bool, afterFirstBatch);
        QFETCH(QString, counts);
        QFETCH(QStringList, tableRows);
        QFETCH(bool, searchFile);
        QFETCH(bool, itemsPage);
        if (searchFile) {
            // The search file is set before the handle is opened, because connections attach it.
            // The handle closes at the end of this block, before the other program takes its lock.
            LocalSearch::useSearchFile(SequencePageFixture::kelmDbPath());
            DatabaseHandle db(SequencePageFixture::kelmDbPath());
            QCOMPARE(db.createLocalSearch().errorCode, 0);
            QVERIFY(db.hasLocalSearch());
        }
        if (itemsPage) {
            window->preferencesUpdated(prefsFor(families));
            QVERIFY(window->jumpToPage(QStringLiteral("u_DbItems")));
            // Lets the items page finish its searches first, so that none is still running when
            // the hold begins.
            QVERIFY(waitForSearches());
        }
        showPage(prefsFor(families, fixture.dir.filePath(QStringLiteral("logs"))));
        load(kind, csv);
        const int asked = prompts->questions().size();

        // The first batch's end waits for the hold to begin.
        QSemaphore reached;
        QSemaphore proceed;
        // The hook runs on the saving side while the test waits on this one, hence the atomic.
        // exchange lets just the first call block; the calls for 2000 and 3000 records pass
        // straight through.
        std::atomic<bool> once{false};
        if (afterFirstBatch)
            page->setBatchHook([&](int done) {
                if (done >= 1000 && !once.exchange(true)) {
                    reached.release();
                    proceed.tryAcquire(1, 20000);
                }
            });
        // A skip or a failed check returns early. The guard then frees a save that is still
        // waiting and removes the hook while the semaphores exist, since it is declared after them
        // and so runs before they are destroyed.
        const auto unhook = qScopeGuard([&] {
            proceed.release();
            page->setBatchHook(nullptr);
        });
        // The lock is taken by a separate python3 process, so it acts as another program would.
        // Where that process cannot run, the row is skipped and not failed.
        OtherWriterHold other(SequencePageFixture::kelmDbPath(), "EXCLUSIVE");
        if (!afterFirstBatch && !other.holdNow())
            QSKIP("python3 with sqlite3 cannot hold the database here");
        const WindowTicks ticks;
        // From here statements run on the window's thread are recorded. In the other case arming
        // waits until the hold is in place after the first batch.
        if (!afterFirstBatch)
            statements->arm();
        // The page's first answer after Yes: the wait (a bar's move first
        // would show "0 of 3" alone while the save waits).
        auto* said = child<QLabel>("lblImportWait");
        auto* bar = child<QProgressBar>("barImport");
        bool firstWasWait = false;
        bool answered = false;
        // No writer of the program waited a lock out before the wait showed.
        const qint64 runOutBefore = ConnectionLocks::writerWaitsRunOutMade();
        qint64 runOutAtWait = -1;
        // Samples the page every millisecond and records only the first moment at which the wait
        // text shows or the bar has moved. A progress bar that was reset has a value below its
        // minimum, so "not moved" is tested as 0 or less.
        QTimer look;
        look.setInterval(1);
        connect(&look, &QTimer::timeout, this, [&] {
            if (answered || !page->isBusy())
                return;
            if (said->isVisible() || bar->value() > 0) {
                answered = true;
                runOutAtWait = ConnectionLocks::writerWaitsRunOutMade();
                firstWasWait = said->isVisible() && bar->value() <= 0;
            }
        });
        prompts->scriptYes();
        QTest::mouseClick(child<QPushButton>("btnSave"), Qt::LeftButton);
        QElapsedTimer sincePress;
        sincePress.start();
        look.start();
        if (afterFirstBatch) {
            QTRY_VERIFY_WITH_TIMEOUT(reached.available() == 1, 20000);
            // The hold is taken while the save stands still between batches and proceed is
            // released only afterwards, so the second batch is certain to meet the lock.
            if (!other.holdNow())
                QSKIP("python3 with sqlite3 cannot hold the database here");
            statements->arm();
            proceed.release();
        }

        QTRY_VERIFY_WITH_TIMEOUT(said->isVisible(), 15000);
        qInfo().noquote() << QTest::currentDataTag() << "wait text shown" << sincePress.elapsed() << "ms after Yes";
        // Left out after a first batch, because the bar has then moved before the wait begins and
        // would count as the first answer.
        if (!afterFirstBatch) {
            QTRY_VERIFY(answered);
            QVERIFY(firstWasWait);
            QCOMPARE(runOutAtWait, runOutBefore);
        }
        QCOMPARE(said->text(), u_DatabaseTable::lockWaitText());
        QVERIFY(page->isBusy());
        QVERIFY(child<QPushButton>("btnCancelImport")->isEnabled());
        const int ticksAsked = ticks.count();
        // More than twenty further ticks show that the window's event loop keeps turning while the
        // save waits.
        QTRY_VERIFY(ticks.count() > ticksAsked + 20);
        // Only the confirmation has been asked so far. Waiting adds no question, and the result at
        // the end brings the number to asked + 2.
        QCOMPARE(prompts->questions().size(), asked + 1);
        qInfo().noquote() << QTest::currentDataTag() << "longest stall of the window while held:" << ticks.longest()
                          << "ms";
        statements->disarm();
        // A statement on the window's thread could block on the lock and freeze the window, so
        // none may have run while the database was held.
        QVERIFY2(statements->ran().isEmpty(), qPrintable(statements->said()));

        other.finish();
        QTRY_VERIFY_WITH_TIMEOUT(!page->isBusy(), 30000);
        QVERIFY(!said->isVisible());
        QCOMPARE(prompts->questions().size(), asked + 2);
        QCOMPARE(prompts->questions().last().text, QStringLiteral("Successfully saved imported records to DB!\n") + counts);
        DatabaseHandle db(SequencePageFixture::kelmDbPath());
        for (const QString& expected : tableRows) {
            const QStringList parts = expected.split(QLatin1Char('='));
            QCOMPARE(parts.first() + QLatin1Char('=') + QString::number(db.getNumTableRecords(parts.first())),
                     expected);
        }
        // The log folder is made only when there are problems to report, so its absence shows that
        // waiting was not logged as an error.
        QVERIFY(!QFileInfo::exists(fixture.dir.filePath(QStringLiteral("logs"))));
    }

    // CANCEL while the save waits for another program: nothing more is
    // written, the end says what was left, and SAVE goes on later.
    void cancelWhileHeld()
    {
        showPage(prefsFor({0}));
        load(QStringLiteral("Meters"), meterFile(3));
        OtherWriterHold other(SequencePageFixture::kelmDbPath(), "EXCLUSIVE");
        if (!other.holdNow())
            QSKIP("python3 with sqlite3 cannot hold the database here");
        prompts->scriptYes();
        QTest::mouseClick(child<QPushButton>("btnSave"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(child<QLabel>("lblImportWait")->isVisible(), 15000);
        QTest::mouseClick(child<QPushButton>("btnCancelImport"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!page->isBusy(), 20000);
        // Three meters are less than one batch, so cancelling during the wait leaves all of them
        // unsaved.
        QCOMPARE(prompts->questions().last().text,
                 QStringLiteral("Import cancelled after the current batch.\nSaved 0; already stored 0; failed 0; "
                                "not saved 3"));
        // The other program must let go before the count below, which reads the same database.
        other.finish();
        DatabaseHandle db(SequencePageFixture::kelmDbPath());
        QCOMPARE(db.getNumTableRecords(QStringLiteral("Meter")), 0);
        QVERIFY(child<QPushButton>("btnSave")->isEnabled());
        save();
        QCOMPARE(prompts->questions().last().text,
                 QStringLiteral("Successfully saved imported records to DB!\nSaved 3; already stored 0; failed 0"));
        QCOMPARE(db.getNumTableRecords(QStringLiteral("Meter")), 3);
    }

    // The same file twice: the second save finds it all stored, no error.
    void importAgain_data()
    {
        QTest::addColumn<QVector<int>>("families");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<int>("items");
        // 1500 meters go beyond one batch of 1000, so recognising stored records is also checked
        // across a batch boundary.
        QTest::newRow("meters") << QVector<int>{0} << "Meters" << meterFile(1500) << 1500;
        QTest::newRow("cts") << QVector<int>{1} << "Cts"
                             << QByteArray(ctHeader + "\nC1,100,5,0.3,0.2,4,1\nC2,200,5,0.3,0.2,4,1\n") << 2;
        QTest::newRow("vts") << QVector<int>{1} << "Vts"
                             << QByteArray("vtSerial,vtPriNoml,vtSecNoml,vtAccClass,vtBurdenClass\nV1,480,120,0.3,W\n")
                             << 1;
        QTest::newRow("meter sites")
            << QVector<int>{2} << "Meter Sites"
            << sitesFile()
            << 2;
    }
    void importAgain()
    {
        QFETCH(QVector<int>, families);
        QFETCH(QString, kind);
        QFETCH(QByteArray, csv);
        QFETCH(int, items);
        showPage(prefsFor(families, fixture.dir.filePath(QStringLiteral("logs"))));
        // Counts appear with English grouping, so 1500 is expected as "1,500" whatever the locale
        // of the machine.
        const QString n = QLocale(QLocale::English, QLocale::UnitedStates).toString(items);
        for (const QString& counts : {QStringLiteral("Saved %1; already stored 0; failed 0").arg(n),
                                      QStringLiteral("Saved 0; already stored %1; failed 0").arg(n)}) {
            // A successful save empties the preview, so the second round has to load the file
            // again.
            load(kind, csv);
            QCOMPARE(rows(), items);
            save();
            QVERIFY2(prompts->questions().last().kind == PromptQuestion::Kind::Message,
                     qPrintable(prompts->questions().last().text));
            QCOMPARE(prompts->questions().last().text,
                     QStringLiteral("Successfully saved imported records to DB!\n") + counts);
        }
        QVERIFY(!QFileInfo::exists(fixture.dir.filePath(QStringLiteral("logs"))));
    }

    void logNames()
    {
        // Creates the logs folder that the lock and repeat tests above require to be absent. The
        // temporary folder is kept between tests, so this one has to stay declared after them.
        const QString folder = fixture.dir.filePath(QStringLiteral("logs"));
        const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
        const QString first = ImportSaveLog::write(folder, when, {QStringLiteral("one")});
        // The same second gives the same base name. The second log gets "-2" instead of
        // overwriting the first.
        const QString second = ImportSaveLog::write(folder, when, {QStringLiteral("two")});
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("csvImport-20260102030405.txt"));
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("csvImport-20260102030405-2.txt"));
        QFile f(first);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("one\n"));
        // With no lines to log, the result's own text becomes the content. One logged line is
        // enough to make a save count as unsuccessful even when the result carries no error.
        QCOMPARE(ImportSaveLog::contents(ErrorCodeString(4, QStringLiteral("bad")), {}), QStringList{"bad"});
        QVERIFY(!ImportSaveLog::isSuccess(ErrorCodeString(), {QStringLiteral("skipped")}));
    }

    // The template box switches between required and full keys; the VT
    // template is written even after a CT preview.
    void vtTemplate()
    {
        showPage(prefsFor({1}));
        load(QStringLiteral("Cts"), ctHeader + "\nX1,100,5,0.3,0.2,4,1\n");
        child<QComboBox>("cmbItemToImport")->setCurrentText(QStringLiteral("Vts"));
        const QString target = fixture.dir.filePath(QStringLiteral("vt.csv"));
        // Create Template with the full headers, then the file name.
        PromptAnswer full = PromptAnswer::yes();
        // The value stands for the ticked "Full CSV headers" box, so the template written below
        // has the full list of columns.
        full.value = true;
        const int asked = prompts->questions().size();
        prompts->script(full);
        prompts->scriptValue(target);
        QTest::mouseClick(child<QPushButton>("btnGenerateTemplate"), Qt::LeftButton);
        QVERIFY(prompts->questions().size() > asked);
        // Indexed from the number of questions before the click, since the file name question
        // comes after the box.
        const PromptQuestion box = prompts->questions().at(asked);
        QCOMPARE(box.kind, PromptQuestion::Kind::ThreeWay);
        QCOMPARE(box.yesText, QStringLiteral("Create Template"));
        QCOMPARE(box.noText, QStringLiteral("OK"));
        QCOMPARE(box.checkText, QStringLiteral("Full CSV headers"));
        // The "<" right after vtBurdenClass shows that the required list ends there and goes
        // straight into a tag.
        QVERIFY(box.text.contains(QLatin1String("vtSerial, vtPriNoml, vtSecNoml, vtAccClass, vtBurdenClass<")));
        QVERIFY(box.checkedText.contains(QLatin1String("The <b>full </b> headers")));
        QVERIFY(box.checkedText.contains(QLatin1String("vtNotes, vtRetired")));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The whole file is compared: a single header line with no line break at its end.
        QCOMPARE(f.readAll(), QByteArray("vtSerial,vtPriNoml,vtSecNoml,vtAccClass,vtBurdenClass,vtModel,"
                                         "vtManufacturer,vtNotes,vtRetired"));
        QCOMPARE(prompts->questions().last().text, QStringLiteral("CSV Template successfully generated!"));
    }
};

// The tests show widgets, so they need a QApplication. The moc file is included below because the
// Q_OBJECT classes are declared in this source file and not in a header.
KELM_TEST_MAIN_IMPL(QApplication, TestDbImport)
#include "tst_dbimport.moc"
