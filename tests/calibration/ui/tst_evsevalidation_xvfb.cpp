#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "calibration/common/ui/CalibrationGuides.h"
#include "calibration/evse/ui/u_EvseRolvValidation.h"
#include "instruments/dallix/JsonDallix.h"
#include "support/LoopbackClaim.h"
#include "support/TestScreenshots.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeEvseBench.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/TextFit.h"
#include "support/ui/XvfbRun.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/FontSubstitutions.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

struct KelmCoreTestAccess
{
    static KelmStatus& status(KelmCore& c) { return c.status; }
    static bool validationHeld(KelmCore& c) { return c.evseRolvValHandler != nullptr; }

    // The tester as a scan leaves it, in external calibration mode.
    static void addDallix(KelmCore& c, const QString& ip)
    {
        auto* unit = new JsonDallix(ip, &c);
        if (!unit->connectToUnit(2000))
            qWarning() << "no fake at" << ip;
        DallixDeviceInfo info;
        info.id = DeviceId(OrvaneDevice::DALLIX, QStringLiteral("W7180"), QStringLiteral("W7-1"), ip);
        info.softwareRev = Version(1, 4, 11, 'r');
        info.isConnected = true;
        info.updateRequired = false;
        info.config.availableChargerTypes = {EvsePortCcs1Ac, EvsePortCcs1Dc};
        info.status.operatingMode = DallixStatus::extCalibration;
        c.scanAddMasterAndClient(unit, info);
    }
};
using A = KelmCoreTestAccess;

namespace {

// Kept with the build as an artefact of the run.
QString screenshotPath()
{
    return TestScreenshots::path(QStringLiteral("u_EvseRolvValidation.png"));
}

// The next free addresses when another suite holds these.
const QString dutAddress = LoopbackClaim::claim(QStringLiteral("127.115.3.1"));
const QString standardAddress = LoopbackClaim::claim(QStringLiteral("127.115.3.2"));

QJsonObject calibrationTable()
{
    MetCalibration_4_0_0 cal;
    cal.model = QStringLiteral("W7180");
    cal.serialNo = QStringLiteral("W7-1");
    cal.calDate = QDateTime(QDate(2026, 2, 3), QTime(4, 5));
    return cal.toJson();
}

} // namespace

// One EVSE AC validation from the dialog through the core and its worker to
// the fake tester and standard, on a real X server (Xvfb), with a
// screenshot of the dialog at the end.
class TestEvseValidationXvfb : public QObject
{
    Q_OBJECT

private slots:
    void fullRun()
    {
        if (!XvfbRun::isInner()) {
            QFile::remove(screenshotPath());
            const XvfbRun::Outcome run = XvfbRun::runSelf("fullRun", QStringLiteral("1920x1200x24"));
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
        // Real waits: a new result stays announced for 100 ms, longer than
        // the snapshot period.
        u_EvseRolvValidation::setCalibrationReadDelayMs(0);
        ScriptedPromptService prompts;
        QVERIFY(QDir().mkpath(KelmCore::appDataPath()));

        // The fakes serve from a thread of their own: the dialog's tester
        // preparation blocks this one.
        std::unique_ptr<FakeEvseBench> bench;
        FakeThread benchThread;
        // Ends the bench in its thread also when a check fails.
        benchThread.atEnd = [&bench]() { bench.reset(); };
        const auto onBench = [&benchThread](const std::function<void()>& work) { benchThread.run(work); };
        bool started = false;
        onBench([&]() {
            bench = std::make_unique<FakeEvseBench>(dutAddress, standardAddress, FakeEvseMetrology::Ac,
                                                    QStringLiteral("ROLV100"));
            bench->dutMetrology.setCalibration(calibrationTable());
            bench->dutMetrology.setGain(0, 1.001);
            started = bench->start();
        });
        QVERIFY(started);
        const auto portTypeAsked = [&]() {
            QString portType;
            onBench([&]() { portType = bench->dutCalibrationPortType(); });
            return portType;
        };

        // The core in this thread, its snapshots taken every 65 ms as its
        // own timer does.
        u_MainWindow window;
        KelmCore core;
        connectCoreToMainWindow(&core, &window);
        connectCalibrationRequests(&core, &window);
        A::addDallix(core, dutAddress);
        VorelDeviceInfo standard;
        standard.id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("ROLV100"), QStringLiteral("R-7"), standardAddress);
        standard.fixedConfig.deviceModel = QStringLiteral("ROLV100");
        standard.isConnected = true;
        A::status(core).vorelDevices.insert(standard.id, standard);
        QTimer snapshots;
        connect(&snapshots, &QTimer::timeout, &window, [&]() { window.kelmStatusUpdated(A::status(core)); });
        window.kelmStatusUpdated(A::status(core));
        snapshots.start(65);

        // The guide is read while the tester is in external calibration mode,
        // and the dialog's own connection to it is still open then (the
        // core's is the other one).
        int guides = 0;
        int testerConnections = 0;
        CalibrationGuides::registerGuide(u_EvseRolvValidation::guideName(),
                                         [&](const KelmPreferences&, QWidget*, bool) {
                                             ++guides;
                                             QTest::qWait(300);
                                             onBench([&]() { testerConnections = bench->dut.instrument().connectionCount(); });
                                             return true;
                                         });

        QTemporaryDir out;
        KelmPreferences prefs;
        prefs.userName = QStringLiteral("Ann");
        prefs.exportPath = out.path();
        u_EvseRolvValidation dialog(prefs, &window);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_COMPARE_WITH_TIMEOUT(dialog.keptDut().id.deviceIp, dutAddress, 10000);
        QCOMPARE(portTypeAsked(), QString());

        // Two short points.
        u_CustomTableWidget* points = dialog.testPointTable();
        while (points->rowCount() > 2)
            points->removeRow(2);
        for (int row = 0; row < 2; ++row) {
            points->setCellText(row, 2, QStringLiteral("1"));
            points->setCellText(row, 3, QStringLiteral("1"));
        }
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnStartStopCal")), Qt::LeftButton);
        QVERIFY2(guides == 1,
                 qPrintable(dialog.findChild<QTextBrowser*>(QStringLiteral("terminal"))->toPlainText()));
        QCOMPARE(portTypeAsked(), QStringLiteral("CCS1_AC"));
        QCOMPARE(testerConnections, 2);
        QTRY_VERIFY_WITH_TIMEOUT(A::validationHeld(core), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!A::validationHeld(core), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.resultTable()->rowCount(), 2, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.findChild<QPushButton*>(QStringLiteral("btnStartStopCal"))->text(),
                                  QStringLiteral("Start VAL"), 5000);
        const QString log = dialog.findChild<QTextBrowser*>(QStringLiteral("terminal"))->toPlainText();
        QVERIFY2(log.contains(QStringLiteral("Started EVSE - AC Validation")), qPrintable(log));
        QCOMPARE(dialog.resultTable()->getRowData(0).mid(0, 3), (QStringList{"208.00", "0.50", "1"}));
        QVERIFY2(prompts.questions().isEmpty(), qPrintable(prompts.texts().join('|')));
        // The result file of the run.
        QStringList csv;
        QDirIterator it(out.path(), {QStringLiteral("*.csv")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            csv << it.next();
        QCOMPARE(csv.filter(QStringLiteral("W7180-W7-1")).size(), 1);

        // It opens within a 1280x800 screen and shows its texts whole.
        QVERIFY2(dialog.width() <= 1280 && dialog.height() <= 800,
                 qPrintable(QStringLiteral("%1x%2").arg(dialog.width()).arg(dialog.height())));
        const QStringList cut = TextFit::cutTexts(&dialog);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));

        QVERIFY(QDir().mkpath(QFileInfo(screenshotPath()).path()));
        QTest::qWait(100);
        QVERIFY(dialog.grab().toImage().save(screenshotPath()));
        snapshots.stop();
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestEvseValidationXvfb)
#include "tst_evsevalidation_xvfb.moc"
