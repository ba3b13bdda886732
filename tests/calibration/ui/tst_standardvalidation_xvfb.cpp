/*
 * The test function runs in two processes: the outer one starts itself again under Xvfb and checks
 * the outcome and the screenshot, the inner one does the job. Inside, a click in the dialog
 * travels through the main window to the core, and the core's status comes back through a timer
 * that feeds the window. The fake board answers from its own thread, with two handlers that share
 * a poll counter.
 */
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "calibration/common/BlockingJobWorker.h"
#include "calibration/guides/u_ExternalStandardValidationInstruction.h"
#include "calibration/validation/ui/u_ExternalStandardValidation.h"
#include "instruments/vorel/JsonVorel.h"
#include "support/LoopbackClaim.h"
#include "support/TestScreenshots.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeVorel.h"
#include "support/ui/ModalDialogScript.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/XvfbRun.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/FontSubstitutions.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include <memory>

// Lets the test feed the core's status to the window and follow the job by its handler pointer:
// non-null while the validation is held, null again once it is over.
struct KelmCoreTestAccess
{
    static KelmStatus& status(KelmCore& c) { return c.status; }
    static bool validationHeld(KelmCore& c) { return c.standardValidationHandler != nullptr; }

    // The board as a scan leaves it.
    static void addVorel(KelmCore& c, const QString& ip)
    {
        auto* unit = new JsonVorel(ip, &c);
        // A failed connection is just logged and the board is added all the same, so look for this
        // warning first when a later wait times out.
        if (!unit->connectToUnit(2000))
            qWarning() << "no fake at" << ip;
        VorelDeviceInfo info;
        info.id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("RMP-6531"), QStringLiteral("V-5"), ip);
        info.softwareRev = Version(3, 1, 9, 'r');
        info.isConnected = true;
        info.updateRequired = false;
        // The dialog's device list leaves out boards without this flag, and there would be nothing
        // to validate.
        info.config.accuracyCapable = true;
        info.config.synthType = ThreePhaseUnit;
        info.fixedConfig.deviceModel = QStringLiteral("RMP-6531");
        info.fixedConfig.deviceSerial = QStringLiteral("V-5");
        c.scanAddMasterAndClient(unit, info);
    }
};
using A = KelmCoreTestAccess;

namespace {

QString screenshotPath()
{
    return TestScreenshots::path(QStringLiteral("u_ExternalStandardValidation.png"));
}

// Claimed once, before main() runs. The fake listens on this address and the core's record names
// it, so both must use the same string.
const QString boardAddress = LoopbackClaim::claim(QStringLiteral("127.115.4.1"));

// The board runs each sequence for two status polls and reports one result
// per iteration with 0.1 % error.
struct Board
{
    // Made in start() and not with the struct, so that the fake is created on the thread that runs
    // start().
    std::unique_ptr<FakeVorel> fake;
    // A run request sets this back to 0 and each status request adds one.
    int polls = 0;

    bool start()
    {
        fake = std::make_unique<FakeVorel>(boardAddress);
        QJsonObject config = FakeVorel::defaultConfiguration();
        config.insert("synthType", "ThreePhaseUnit");
        fake->setConfiguration(config);
        FakeVorel* b = fake.get();
        b->instrument().setHandler("run", "sequenceMode", [this, b](const QJsonObject& request) {
            // A missing or empty tests array has size 0 and still yields one result; three entries
            // yield testIteration 0, 1 and 2.
            const int iterations = qMax(1, request.value("sequence").toObject().value("tests").toArray().size());
            QJsonArray results;
            for (int k = 0; k < iterations; ++k) {
                // A totalWh of 2.002 against a meterMeasured of 2.0 is 0.002 too much, and 0.002 /
                // 2.0 is the 0.1 %.
                results.append(QJsonObject{{"testIndex", 0}, {"testIteration", k}, {"meterMeasured", 2.0},
                                           {"metrologyResult", QJsonObject{{"totalWh", 2.002},
                                                                           {"totalVarh", -2.0},
                                                                           {"totalVah", 2.0}}}});
            }
            b->setSequenceResults(QJsonArray{QJsonObject{{"results", results}}});
            b->setOperatingMode("sequence");
            polls = 0;
            return QJsonObject();
        });
        b->instrument().setHandler("get", "systemStatus", [this, b](const QJsonObject&) {
            // Polls 1 and 2 leave the mode at sequence. Poll 3 switches to idle before the status
            // is read, so that same reply already reports the end.
            if (++polls > 2)
                b->setOperatingMode("idle");
            return QJsonObject{{"systemStatus", b->status()}};
        });
        return fake->start();
    }
};

} // namespace

// Records whether a widget was disabled at any moment.
class EnabledWatch : public QObject
{
public:
    explicit EnabledWatch(QWidget* widget)
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends EnabledChange after the state has changed, so isEnabled() gives the new state
        // here and switching back on is ignored.
        if (event->type() == QEvent::EnabledChange && !static_cast<QWidget*>(watched)->isEnabled())
            sawDisabled = true;
        // The event goes on to the widget; returning true would swallow it.
        return false;
    }

    bool sawDisabled = false;
};

// One standard validation (no reference connection) from the dialog through
// the core and its worker to a fake board, on a real X server (Xvfb), with a
// screenshot of the dialog at the end.
class TestStandardValidationXvfb : public QObject
{
    Q_OBJECT

private slots:
    void fullRun()
    {
        if (!XvfbRun::isInner()) {
            // A picture left by an earlier run would pass the check below even if this run saved
            // none.
            QFile::remove(screenshotPath());
            const XvfbRun::Outcome run = XvfbRun::runSelf("fullRun", QStringLiteral("1600x1200x24"));
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            QVERIFY(!QImage(screenshotPath()).isNull());
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FontSubstitutions::install();
        FakeInstrument::installTestSuffix();
        registerKelmCoreMetaTypes();
        // Waits shrink to a hundredth, so one of 10 seconds would take 0.1. Set before the core
        // and its worker are made.
        BlockingJobWorker::setDefaultWaitScale(0.01);
        ScriptedPromptService prompts;
        QVERIFY(QDir().mkpath(KelmCore::appDataPath()));

        // The board serves from a thread of its own: the worker's calls are
        // blocking.
        FakeOnThread<Board> board;
        QVERIFY(board.call([](Board& b) { return b.start(); }));

        u_MainWindow window;
        KelmCore core;
        connectCoreToMainWindow(&core, &window);
        connectCalibrationRequests(&core, &window);
        A::addVorel(core, boardAddress);
        QTimer snapshots;
        // The timer is declared after window and core and so is destroyed before them; the
        // lambda's references stay valid for as long as it can fire.
        connect(&snapshots, &QTimer::timeout, &window, [&]() { window.kelmStatusUpdated(A::status(core)); });
        // Sent once by hand, so that the window knows the board before the dialog is built and
        // fills its device list.
        window.kelmStatusUpdated(A::status(core));
        // A snapshot at every turn of the event loop: the scaled job is short.
        snapshots.start(0);
        // Drops questions raised during the setup, because the list must be empty at the end of
        // the run.
        prompts.clear();

        QTemporaryDir out;
        KelmPreferences prefs;
        prefs.userName = QStringLiteral("Ann");
        prefs.exportPath = out.path();
        u_ExternalStandardValidation dialog(prefs, &window);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.findChild<QLineEdit*>(QStringLiteral("txtRd1Model"))->setText(QStringLiteral("RM-1"));
        dialog.findChild<QLineEdit*>(QStringLiteral("txtRd1Serial"))->setText(QStringLiteral("RS-1"));
        u_CustomTableWidget* points = dialog.testPointTable();
        // Removing index 2 moves the next row into its place, until rows 0 and 1 are left.
        while (points->rowCount() > 2)
            points->removeRow(2);
        for (int row = 0; row < 2; ++row) {
            // Columns 5 and 6 are the seconds and the iterations; a 1 in each keeps both points
            // short.
            points->setCellText(row, 5, QStringLiteral("1"));
            points->setCellText(row, 6, QStringLiteral("1"));
        }

        // Set up before the click on start, since the guide is modal and has to be answered while
        // that click is still being handled.
        ModalDialogScript<u_ExternalStandardValidationInstruction> guide(
            [](u_ExternalStandardValidationInstruction* g) {
                QTest::mouseClick(g->findChild<QPushButton*>(QStringLiteral("btnStart")), Qt::LeftButton);
            });
        // The start button is off while the job runs; a short job may be over
        // before a poll looks, so its change is recorded as it happens.
        QPushButton* start = dialog.findChild<QPushButton*>(QStringLiteral("btnStart"));
        EnabledWatch startWatch(start);
        QTest::mouseClick(start, Qt::LeftButton);
        QVERIFY(guide.ran());
        // Waits for the job to be held before waiting for its release; the second wait alone would
        // pass at once if the job had not begun yet.
        QTRY_VERIFY_WITH_TIMEOUT(A::validationHeld(core), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!A::validationHeld(core), 60000);
        QVERIFY(startWatch.sawDisabled);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.findChild<QPushButton*>(QStringLiteral("btnStart"))->isEnabled(), 5000);
        const QString log = dialog.findChild<QTextBrowser*>(QStringLiteral("txtStatus"))->toPlainText();
        QVERIFY2(log.contains(QStringLiteral("%")), qPrintable(log));
        QVERIFY2(prompts.questions().isEmpty(), qPrintable(prompts.texts().join('|') + log));
        QStringList results;
        QDirIterator it(out.path(), {QStringLiteral("*.csv")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The dialog keeps its own test point sets as CSV files below TestPoints in the same
            // export folder, so these are not counted as results.
            if (!path.contains(QStringLiteral("TestPoints")))
                results << path;
        }
        QVERIFY2(results.size() == 1, qPrintable(results.join('|') + log));

        // QImage::save() does not create folders.
        QVERIFY(QDir().mkpath(QFileInfo(screenshotPath()).path()));
        // Gives the event loop time to finish pending layout and painting before the dialog is
        // grabbed.
        QTest::qWait(100);
        QVERIFY(dialog.grab().toImage().save(screenshotPath()));
        snapshots.stop();
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestStandardValidationXvfb)
#include "tst_standardvalidation_xvfb.moc"
