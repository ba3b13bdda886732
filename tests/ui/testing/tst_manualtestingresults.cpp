/*
 * Plays a sequence through a fake board and checks what the page's result table shows at each
 * stage. The access struct puts the board into the core without a scan; step() then sets the
 * board's results, active test and mode together and waits until the window's status reflects
 * them. The table can lag behind that status, so the first check after a step usually retries and
 * the ones after it read the table directly. Board, window, page and table are made once in
 * initTestCase and shared. Each test loads its own active sequence before its first step.
 */
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "instruments/vorel/JsonVorel.h"
#include "support/LoopbackClaim.h"
#include "support/ui/MainWindowFixture.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeVorel.h"
#include "support/ui/ScriptedPromptService.h"
#include "ManualTestingSeed.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/u_ManualMeterTesting.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

// Addresses 127.111.*.* belong to this program.

// Reaches the core's private state; the core befriends it.
struct KelmCoreTestAccess
{
    // Builds by hand the device info that a scan would deliver and registers it together with its
    // connection. The returned id is the key under which the board's status is looked up from then
    // on.
    static DeviceId addVorel(KelmCore& c, const QString& ip)
    {
        auto* unit = new JsonVorel(ip, &c);
        // A failed connection only logs a warning, and the info below still says connected. The
        // failure then shows up later, as a step that times out.
        if (!unit->connectToUnit(2000))
            qWarning() << "no fake at" << ip;
        VorelDeviceInfo info;
        info.id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("RMP-6531"), QStringLiteral("40001-01-0111"), ip);
        info.softwareRev = Version(9, 9, 9, 'r');
        info.isConnected = true;
        info.updateRequired = false;
        info.config.synthType = ThreePhaseUnit;
        info.config.accuracyCapable = true;
        info.fixedConfig.applicableMeterForms = {1, 2, 9};
        c.scanAddMasterAndClient(unit, info);
        return info.id;
    }
};

namespace {

// Describes one planned test. Its iterations decide how many rows it gets in the table, and its
// load name appears in the second column.
TestSetup setupOf(int index, int iterations, const QString& load)
{
    TestSetup setup;
    setup.testIndex = index;
    setup.testIterations = iterations;
    setup.testType = TestSetup::MeterAccuracy;
    setup.wfgSetupName = load;
    setup.mtTag = load;
    return setup;
}

// Makes one finished or running result. Indexes and iterations count from zero, while the table
// shows them from one.
MeterTestResult resultOf(int index, int iteration, double error, const QString& tag,
                         const QString& testError = QString())
{
    MeterTestResult r;
    r.testIndex = index;
    r.testIteration = iteration;
    r.testType = TestSetup::MeterAccuracy;
    r.tag = tag;
    r.wfgTargetName = tag;
    r.percentError = error;
    // The limit is inclusive: 0.2346 passes and 0.7 fails. A skipped run with error 0.0 counts as
    // passed too, so its testError must outrank this flag in the table.
    r.passed = qAbs(error) <= 0.5;
    r.pulses = 10;
    r.testError = testError;
    return r;
}

// A missing item gives an invalid colour, so a comparison with a real colour fails instead of
// crashing on a null pointer.
QColor background(const QTableWidgetItem* item)
{
    return item ? item->background().color() : QColor();
}

QColor foreground(const QTableWidgetItem* item)
{
    return item ? item->foreground().color() : QColor();
}

} // namespace

// The sequence result table of the manual testing page, following a fake
// Vorel board's sequence through the real core: rows, colours, the redo
// style, "Skipped", and the AF/AL block once after every rebuild.
class TestManualTestingResults : public QObject
{
    Q_OBJECT

    ScriptedPromptService prompts;
    // The board answers from a thread of its own.
    std::unique_ptr<FakeOnThread<FakeVorel>> vorel;
    u_MainWindow* window = nullptr;
    std::unique_ptr<MainWindowFixture> fx;
    KelmCore* core = nullptr;
    u_ManualMeterTesting* page = nullptr;
    QTableWidget* table = nullptr;
    DeviceId vorelId;

    VorelStatus boardStatus() const { return window->getLastStatus().vorelDevices.value(vorelId).status; }

    // Puts the board into a state and waits until the page has shown it.
    // The table is redrawn only when the sequence results change.
    bool step(const QString& mode, const QVector<MeterTestResult>& results, const MeterTestResult* active,
              double average = 0.15)
    {
        MeterSequenceResult run;
        run.sequenceName = QStringLiteral("MT Results");
        run.results = results;
        run.averageError = average;
        run.passed = true;
        // The list holds one running test or none; its size is also what the wait below looks for.
        QJsonArray running;
        if (active)
            running.append(active->toJson());
        // All three settings are made in one call on the board's thread, so the board does not
        // answer between them with new results and an old mode.
        vorel->call([&](FakeVorel& board) {
            board.setSequenceResults(QJsonArray{run.toJson()});
            board.setActiveTest(QJsonObject(), running, 4);
            board.setOperatingMode(mode);
        });
        // Any mode other than "sequence" is waited for as idle, so a third mode would need its own
        // mapping here.
        const VorelStatus::VR_OPERATING_MODE wanted =
            mode == QLatin1String("sequence") ? VorelStatus::OpSequence : VorelStatus::OpIdle;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 15000) {
            const VorelStatus s = boardStatus();
            // The mode and two list sizes are compared, not the contents. A step that changes only
            // values within a result needs a retrying check on the table afterwards.
            if (s.operatingMode == wanted && s.activeTestResults.size() == running.size()
                && s.sequenceResults.value(0).results.size() == results.size())
                return true;
            // qWait keeps the event loop running, without which no new status would reach the
            // window.
            QTest::qWait(20);
        }
        return false;
    }

    QString cell(int row, int column) const
    {
        const QTableWidgetItem* item = table->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    QStringList column(int c) const
    {
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row)
            texts << cell(row, c);
        return texts;
    }

private slots:
    void initTestCase()
    {
        FakeInstrument::installTestSuffix();
        registerKelmCoreMetaTypes();
        u_ManualMeterTesting::registerPage();
        // The prompt service is installed before the window and the page exist, and taken out
        // again in cleanupTestCase, before this object and its member are destroyed.
        PromptService::setInstance(&prompts);
        ManualTestingSeed seed;
        QVERIFY(seed.fill());

        const QString address = LoopbackClaim::claim(QStringLiteral("127.111.1.1"));
        vorel = std::make_unique<FakeOnThread<FakeVorel>>(address);
        QVERIFY(vorel->call([](FakeVorel& board) {
            QJsonObject config = FakeVorel::defaultConfiguration();
            config.insert("synthType", "ThreePhaseUnit");
            board.setConfiguration(config);
            board.setSocketMeterStatus({1});
            return board.start();
        }));

        fx = std::make_unique<MainWindowFixture>(QStringLiteral("tst_manualtestingresults"));
        // The first callback adds the board and stores its id; the second uses that id to decide
        // when the core is ready, so the id must be set first.
        QVERIFY(fx->startCore(
            [this, address](KelmCore& c) { vorelId = KelmCoreTestAccess::addVorel(c, address); },
            [this](const KelmStatus& status) { return status.vorelDevices.value(vorelId).isConnected; }));
        window = fx->window;
        core = fx->core;

        window->resize(1600, 1000);
        window->show();
        page = qobject_cast<u_ManualMeterTesting*>(window->jumpToPage(QStringLiteral("u_ManualMeterTesting")));
        QVERIFY(page);
        page->setSelectedDevice(vorelId);
        table = page->findChild<QTableWidget*>(QStringLiteral("tblSequence"));
        QVERIFY(table);
    }

    void cleanupTestCase()
    {
        // The fixture is missing if initTestCase stopped early. It is finished before the board
        // goes, so the core is not left polling a board that no longer exists.
        if (fx)
            QVERIFY(fx->finish());
        vorel.reset();
        PromptService::resetInstance();
    }

    void sequenceRunsAndCompletes()
    {
        Sequence sequence;
        sequence.sequenceName = QStringLiteral("MT Results");
        sequence.setups = {setupOf(0, 2, "FL"), setupOf(1, 1, "LL"), setupOf(2, 1, "PF")};
        vorel->call([&sequence](FakeVorel& board) { board.setActiveSequence(sequence.toJson()); });

        // The first run is about to start.
        const MeterTestResult first = resultOf(0, 0, 0.0, "FL");
        QVERIFY(step("sequence", {}, &first));
        // The three setups run 2, 1 and 1 times, which makes four test rows and the summary row. A
        // label is the setup index plus one and the iteration plus one: setup 2, iteration 0 is
        // "3-1".
        QTRY_COMPARE(column(0), (QStringList{"1-1", "1-2", "2-1", "3-1", "Weighted AVG"}));
        QCOMPARE(column(1), (QStringList{"FL", "FL", "LL", "PF", ""}));
        QCOMPARE(cell(0, 2), QStringLiteral("MeterAccuracy"));
        // The running row is white on black, and rows still to come have grey text.
        QCOMPARE(background(table->item(0, 0)), QColor(Qt::black));
        QCOMPARE(foreground(table->item(0, 0)), QColor(Qt::white));
        QCOMPARE(foreground(table->item(1, 0)), QColor(Qt::lightGray));
        QVERIFY(table->item(4, 0)->font().bold());
        // The user's default shows registrations (error + 100).
        QCOMPARE(table->horizontalHeaderItem(4)->text(), QStringLiteral("Registration"));
        QCOMPARE(table->columnWidth(5), 150);
        // The running test's ribbon.
        QCOMPARE(page->findChild<QPushButton*>(QStringLiteral("btnStartSeq"))->text(),
                 QStringLiteral("CANCEL SEQUENCE"));
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("lblSeqATTag"))->text(), QStringLiteral("FL"));

        // One run done, the next running.
        const MeterTestResult second = resultOf(0, 1, 0.0, "FL");
        // The finished first run and the running second one share setup 0, so the highlight must
        // follow the iteration and not just the setup.
        QVERIFY(step("sequence", {resultOf(0, 0, 0.2346, "FL")}, &second));
        QTRY_COMPARE(cell(0, 3), QStringLiteral("PASS"));
        // 100 + 0.2346 is 100.2346, shown with three decimals as 100.235.
        QCOMPARE(cell(0, 4), QStringLiteral("100.235"));
        QCOMPARE(cell(0, 5), QStringLiteral("10 pulses"));
        QCOMPARE(background(table->item(0, 0)), QColor(Qt::white));
        QCOMPARE(foreground(table->item(0, 0)), QColor(Qt::black));
        QCOMPARE(background(table->item(0, 3)), QColor(QStringLiteral("#39cb00")));
        QCOMPARE(background(table->item(1, 0)), QColor(Qt::black));

        // Complete, the light load skipped: the summary and one AF/AL block.
        const QVector<MeterTestResult> complete{resultOf(0, 0, 0.2346, "FL"), resultOf(0, 1, 0.7, "FL"),
                                                resultOf(1, 0, 0.0, "LL", "Skipped by user"),
                                                resultOf(2, 0, -0.1, "PF")};
        QVERIFY(step("idle", complete, nullptr));
        // Ten rows are the four runs, the summary, a spacer, the AF/AL heading and one line for
        // each of the three loads.
        QTRY_COMPARE(table->rowCount(), 10);
        QCOMPARE(column(0), (QStringList{"1-1", "1-2", "2-1", "3-1", "Weighted AVG", "", "", "FL", "LL", "PF"}));
        QCOMPARE(cell(1, 3), QStringLiteral("FAIL"));
        QCOMPARE(background(table->item(1, 3)), QColor(Qt::red));
        // The error text takes the place of PASS, although this result's passed flag is true, and
        // the two value cells after it stay empty.
        QCOMPARE(cell(2, 3), QStringLiteral("Skipped by user"));
        QCOMPARE(background(table->item(2, 3)), QColor(QStringLiteral("#ffef00")));
        QCOMPARE(cell(2, 4), QString());
        QCOMPARE(cell(2, 5), QString());
        QVERIFY(!table->isRowHidden(4));
        QCOMPARE(background(table->item(4, 0)), QColor(QStringLiteral("#bdd7ef")));
        // The verdict comes from the run's own passed flag, which step() sets to true, so it reads
        // PASS even though row 1 failed. The average of 0.15 becomes 100.150.
        QCOMPARE(cell(4, 3), QStringLiteral("PASS"));
        QCOMPARE(cell(4, 4), QStringLiteral("100.150"));
        QCOMPARE(table->rowHeight(5), 10);
        // The spacer has an item in its first column, which the column check above read as empty
        // text, but none in the second.
        QVERIFY(!table->item(5, 1));
        QCOMPARE((QStringList{cell(6, 1), cell(6, 2)}), (QStringList{"AF", "AL"}));
        QCOMPARE(background(table->item(6, 1)), QColor(QStringLiteral("#ffe699")));
        // AF takes the load's first run and AL its last: 0.2346 and 0.7 give 100.235 and 100.700.
        // The skipped load has blanks, and the load with a single run shows 99.900 twice.
        QCOMPARE((QStringList{cell(7, 1), cell(7, 2)}), (QStringList{"100.235", "100.700"}));
        QCOMPARE((QStringList{cell(8, 1), cell(8, 2)}), (QStringList{"", ""}));
        QCOMPARE((QStringList{cell(9, 1), cell(9, 2)}), (QStringList{"99.900", "99.900"}));
        QVERIFY(page->findChild<QPushButton*>(QStringLiteral("btnViewResults"))->isVisibleTo(page));

        // The light load was run again, now the power factor: no summary
        // while it runs, and one block again once it is done.
        QVector<MeterTestResult> redone = complete;
        redone[2] = resultOf(1, 0, 0.05, "LL");
        const MeterTestResult again = resultOf(2, 0, 0.0, "PF");
        // The redone light load makes the results differ from the last step, which the table needs
        // in order to be redrawn. Four results are present, yet a test is active, so the run must
        // not count as complete.
        QVERIFY(step("sequence", redone, &again));
        QTRY_COMPARE(table->rowCount(), 5);
        QCOMPARE(cell(2, 3), QStringLiteral("PASS"));
        // The old result of -0.1 is still in the list and stays visible while its test runs again.
        QCOMPARE(cell(3, 4), QStringLiteral("99.900"));
        QCOMPARE(background(table->item(4, 0)), QColor(Qt::white));
        QCOMPARE(cell(4, 3), QString());
        redone[3] = resultOf(2, 0, 0.3, "PF");
        QVERIFY(step("idle", redone, nullptr));
        QTRY_COMPARE(cell(3, 4), QStringLiteral("100.300"));
        // The block must be replaced rather than added to: a second AF heading or more than ten
        // rows would mean the earlier one was left behind.
        QCOMPARE(column(1).count(QStringLiteral("AF")), 1);
        QCOMPARE(table->rowCount(), 10);
    }

    // A sequence of one run: running it again shows the redo style with
    // empty result cells, and never a summary.
    void singleRunRedo()
    {
        Sequence sequence;
        sequence.sequenceName = QStringLiteral("MT Single");
        sequence.setups = {setupOf(0, 1, "FL")};
        // The new sequence replaces the one left by the previous test, whose four results are
        // still on the board until the first step clears them.
        vorel->call([&sequence](FakeVorel& board) { board.setActiveSequence(sequence.toJson()); });
        const MeterTestResult first = resultOf(0, 0, 0.0, "FL");
        QVERIFY(step("sequence", {}, &first));
        QVERIFY(step("idle", {resultOf(0, 0, 0.1, "FL")}, nullptr));
        QTRY_COMPARE(cell(0, 4), QStringLiteral("100.100"));
        // One run gives one row: with nothing to average there is neither a summary nor an AF/AL
        // block.
        QCOMPARE(table->rowCount(), 1);

        const MeterTestResult again = resultOf(0, 0, 0.0, "FL");
        // The result is the same as in the step before, so the average goes from 0.15 to 0.2 to
        // make the results differ; otherwise the table would not be redrawn.
        QVERIFY(step("sequence", {resultOf(0, 0, 0.1, "FL")}, &again, 0.2));
        // A running row that already has a result is yellow on dark blue, unlike the white on
        // black of a first run.
        QTRY_COMPARE(background(table->item(0, 0)), QColor(Qt::darkBlue));
        QCOMPARE(foreground(table->item(0, 0)), QColor(Qt::yellow));
        QCOMPARE((QStringList{cell(0, 3), cell(0, 4), cell(0, 5)}), (QStringList{"", "", ""}));
        QCOMPARE(table->rowCount(), 1);
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestManualTestingResults)
#include "tst_manualtestingresults.moc"
