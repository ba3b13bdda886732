#include "ManualPageReads.h"
#include "app/KelmCore.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeVorel.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/MainWindowFixture.h"
#include "support/ui/TextFit.h"
#include "support/ui/XvfbRun.h"
#include "ui/shell/FontSubstitutions.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/ManualTestingSeed.h"
#include "ui/testing/u_ManualMeterTesting.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

// This program's board.
const QString boardAddress = LoopbackClaim::claim(QStringLiteral("127.119.2.1"));
// The smallest screen the program is made for.
const QSize screen(1280, 800);

// Chooses an item with the keyboard, as a user does; true when it is current.
bool chooseByKeys(QComboBox* combo, const QString& text)
{
    const int wanted = combo->findText(text);
    if (wanted < 0)
        return false;
    combo->setFocus();
    while (combo->currentIndex() != wanted) {
        const int before = combo->currentIndex();
        QTest::keyClick(combo, before < wanted ? Qt::Key_Down : Qt::Key_Up);
        if (combo->currentIndex() == before)
            return false;
    }
    return true;
}

MeterTestResult resultOf(int index, double error, TestSetup::TestType type, const QString& load)
{
    MeterTestResult r;
    r.testIndex = index;
    r.testType = type;
    r.tag = load;
    r.wfgTargetName = load;
    r.percentError = error;
    r.passed = true;
    r.pulses = 10;
    r.seconds = 60.0;
    return r;
}

QJsonArray sequenceResults(const QVector<MeterTestResult>& results)
{
    MeterSequenceResult run;
    run.sequenceName = QStringLiteral("MT 3P Mixed");
    run.results = results;
    run.averageError = 0.1;
    run.passed = true;
    return QJsonArray{run.toJson()};
}

} // namespace

// A full run of the manual testing page on a real X server (Xvfb) with the
// real core and a fake Vorel board: the board and a meter are chosen, a
// stored sequence is started, the board's prompt is answered and the
// results are shown; a screenshot stays under the build folder.
class TestManualTestingRunXvfb : public QObject
{
    Q_OBJECT

private slots:
    void sequenceRun()
    {
        MainWindowFixture fx(QStringLiteral("u_ManualMeterTesting-run"),
                             QStringLiteral("1600x1024x24"), QSize(1024, 700));
        if (!XvfbRun::isInner()) {
            fx.runUnderXvfb("sequenceRun");
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FontSubstitutions::install();
        FakeInstrument::installTestSuffix();
        u_ManualMeterTesting::registerPage();
        ScriptedPromptService prompts;

        // The board answers the core's status requests from a thread of its
        // own, also while this thread paints or writes the page's database.
        FakeOnThread<FakeVorel> vorel(boardAddress);
        QVERIFY(vorel.call([](FakeVorel& v) {
            QJsonObject config = FakeVorel::defaultConfiguration();
            config.insert("synthType", "ThreePhaseUnit");
            v.setConfiguration(config);
            QJsonObject fixed = FakeVorel::defaultFixedConfig();
            fixed.insert("dbSchemaRev", "4.1.12r");
            fixed.insert("applicableMeterForms", QJsonArray{2, 9, 16});
            v.setFixedConfig(fixed);
            v.setSoftwareName(QStringLiteral("Vorel"));
            v.setSoftwareRev(QStringLiteral("3.2.1r"));
            v.setSocketMeterStatus({1});
            v.updateStatus(QJsonObject{{"meterForm", 9}, {"activeService", "4-Wire, Wye"}});
            return v.start();
        }));

        QVERIFY(fx.startLoggedIn(screen));
        u_MainWindow* window = fx.window;
        // On the smallest screen the page keeps the window's size and shows
        // its texts whole all through the run.
        const auto fits = [&](const char* state) {
            const QStringList misfits = TextFit::misfits(window, screen);
            if (!misfits.isEmpty())
                qWarning().noquote() << state << misfits.join(QLatin1Char('\n'));
            return misfits.isEmpty();
        };
        ManualTestingSeed seed;
        QVERIFY(seed.fill());

        // The board.
        emit window->beginDeviceScan({boardAddress});
        DeviceId id;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&]() {
                for (const VorelDeviceInfo& info : window->getLastStatus().vorelDevices) {
                    if (info.isConnected && !info.updateRequired && info.id.deviceIp == boardAddress
                        && info.status.socketMeterStatus == QVector<VorelMeterState>{MeterInserted}) {
                        id = info.id;
                        return true;
                    }
                }
                return false;
            }(),
            60000);
        auto* page = qobject_cast<u_ManualMeterTesting*>(window->jumpToPage(QStringLiteral("u_ManualMeterTesting")));
        QVERIFY(page && page->isVisible());
        QVERIFY(QMetaObject::invokeMethod(page, "setSelectedDevice", Q_ARG(DeviceId, id)));
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("lblDevSerial"))->text(), id.deviceSerial);

        // A new meter typed in, of form 9.
        auto* serial = page->findChild<QLineEdit*>(QStringLiteral("txtMeterSN"));
        serial->setFocus();
        QTest::keyClicks(serial, QStringLiteral("RUN-0001"));
        QVERIFY(pageHasRead(page));
        QVERIFY(chooseByKeys(page->findChild<QComboBox*>(QStringLiteral("cmbMeterForm")), QStringLiteral("9")));
        QVERIFY(pageHasRead(page));

        // A stored sequence of the board's service.
        auto* service = page->findChild<QComboBox*>(QStringLiteral("cmbSeqService"));
        QCOMPARE(service->currentText(), QStringLiteral("4-Wire, Wye"));
        auto* sequences = page->findChild<QComboBox*>(QStringLiteral("cmbSequence"));
        QVERIFY(chooseByKeys(sequences, QStringLiteral("MT 3P Mixed")));
        // The site's location code.
        auto* location = page->findChild<QLineEdit*>(QStringLiteral("txtLocID"));
        location->setFocus();
        QTest::keyClicks(location, QStringLiteral("NORTH"));
        QVERIFY(pageHasRead(page));
        QCOMPARE(serial->text(), QStringLiteral("RUN-0001"));
        auto* start = page->findChild<QPushButton*>(QStringLiteral("btnStartSeq"));
        QCOMPARE(start->text(), QStringLiteral("START SEQUENCE"));
        QVERIFY(start->isEnabled());
        // The core fetches the board's sequence and results only as the mode,
        // the meters or the active test change, and the page redraws its
        // table only as the results change: the board starts before its
        // first test, so the run's first test and its results come in a
        // fetch of their own.
        const QJsonArray beforeFirst{resultOf(-1, 0.0, TestSetup::MeterAccuracy, QString()).toJson()};
        vorel.call([&](FakeVorel& v) {
            v.setSequenceStartStep(
                [beforeFirst](FakeVorel& board) { board.setActiveTest(QJsonObject(), beforeFirst, 3); });
        });
        QTest::mouseClick(start, Qt::LeftButton);

        // The board runs it: the table lists its runs, the first current.
        const auto activeSequence = [&]() {
            return vorel.call([](FakeVorel& v) { return v.currentActiveSequence(); });
        };
        const bool started = QTest::qWaitFor([&]() { return !activeSequence().isEmpty(); }, 15000);
        QVERIFY2(started && activeSequence().value("sequenceName").toString() == QLatin1String("MT 3P Mixed"),
                 qPrintable(prompts.texts().join(QLatin1String(" | "))));
        QCOMPARE(vorel.call([](FakeVorel& v) { return v.lastMeterInfo(); })
                     .first()
                     .toObject()
                     .value("meterSerial")
                     .toString(),
                 QStringLiteral("RUN-0001"));
        QTRY_COMPARE_WITH_TIMEOUT(window->getLastStatus().vorelDevices.value(id).status.activeSequence.sequenceName,
                                  QStringLiteral("MT 3P Mixed"), 15000);
        // The run opens with an empty result entry.
        const QJsonArray opening = sequenceResults({});
        const QJsonArray firstActive{resultOf(0, 0.0, TestSetup::MeterAccuracy, QStringLiteral("FL")).toJson()};
        vorel.call([&](FakeVorel& v) {
            v.setSequenceResults(opening);
            v.setActiveTest(QJsonObject(), firstActive, 3);
        });
        QTRY_COMPARE_WITH_TIMEOUT(start->text(), QStringLiteral("CANCEL SEQUENCE"), 15000);
        auto* table = page->findChild<QTableWidget*>(QStringLiteral("tblSequence"));
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 4, 15000);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("1-1"));
        QCOMPARE(table->item(0, 0)->background().color(), QColor(Qt::black));
        QVERIFY(fits("running"));

        // The board asks; the technician answers.
        vorel.call([](FakeVorel& v) {
            v.setWaitState(QStringLiteral("waitForBool"), QStringLiteral("Meter display <b>OK</b>?"),
                           {QStringLiteral("Yes"), QStringLiteral("No")});
        });
        auto* unitInput = page->findChild<QPushButton*>(QStringLiteral("btnUnitInput"));
        QTRY_VERIFY_WITH_TIMEOUT(unitInput->isVisible(), 15000);
        QVERIFY(fits("asking"));
        prompts.script(PromptAnswer::yes());
        QTest::mouseClick(unitInput, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&]() {
                const QVector<QJsonObject> requests =
                    vorel.call([](FakeVorel& v) { return v.instrument().requests(); });
                for (const QJsonObject& r : requests) {
                    if (r.value("command").toString() == QLatin1String("waitState")
                        && r.value("type").toString() == QLatin1String("boolReply"))
                        return r.value("response").toBool();
                }
                return false;
            }(),
            15000);
        QTRY_VERIFY_WITH_TIMEOUT(unitInput->isHidden(), 15000);

        // The results come in, then the sequence completes.
        const QVector<MeterTestResult> results{resultOf(0, 0.12, TestSetup::MeterAccuracy, QStringLiteral("FL")),
                                               resultOf(1, 0.0, TestSetup::MeterDrive, QStringLiteral("LL")),
                                               resultOf(2, -0.08, TestSetup::MeterAccuracy, QStringLiteral("PF"))};
        const QJsonArray firstDone = sequenceResults({results.first()});
        const QJsonArray secondActive{resultOf(1, 0.0, TestSetup::MeterDrive, QStringLiteral("LL")).toJson()};
        vorel.call([&](FakeVorel& v) {
            v.setSequenceResults(firstDone);
            v.setActiveTest(QJsonObject(), secondActive, 3);
        });
        QTRY_COMPARE_WITH_TIMEOUT(table->item(0, 3)->text(), QStringLiteral("PASS"), 15000);
        const QJsonArray allDone = sequenceResults(results);
        vorel.call([&](FakeVorel& v) {
            v.setSequenceResults(allDone);
            v.setActiveTest(QJsonObject(), QJsonArray(), 3);
            v.setOperatingMode(QStringLiteral("idle"));
        });
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 9, 15000);
        QCOMPARE(table->item(3, 0)->text(), QStringLiteral("Weighted AVG"));
        QCOMPARE(table->item(3, 3)->text(), QStringLiteral("PASS"));
        QCOMPARE(table->item(5, 1)->text(), QStringLiteral("AF"));
        QCOMPARE(table->item(6, 0)->text(), QStringLiteral("FL"));
        QCOMPARE(start->text(), QStringLiteral("START SEQUENCE"));
        QVERIFY(fits("done"));

        QVERIFY(fx.saveScreenshot(window));

        QVERIFY(fx.finish());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestManualTestingRunXvfb)
#include "tst_manualtestingrun_xvfb.moc"
