#include "EvseBenchCoreAccess.h"
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "calibration/common/BlockingJobWorker.h"
#include "calibration/evse/EvseSarnCalibrationHandler.h"
#include "calibration/evse/ui/u_EvseSarnCalibration.h"
#include "calibration/guides/u_EvseSarnCalInstruction.h"
#include "instruments/dallix/JsonDallix.h"
#include "instruments/vorel/JsonVorel.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/bench/FakeLambdaBus.h"
#include "support/instrument/FakeEvseBench.h"
#include "support/ui/ModalDialogScript.h"
#include "support/ui/CalibrationXvfbFixture.h"
#include "support/ui/XvfbRun.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>

// Addresses 127.120.*.* belong to this test program.

namespace {

using Cal = MetCalibration_4_0_0;

// Channel 6 (a 500 V row with a 40 A point) and channel 7 (the other way).
Cal testerCalibration()
{
    Cal cal;
    cal.model = QStringLiteral("W7180");
    cal.serialNo = QStringLiteral("W7-1");
    for (int h = 0; h < 8; ++h) {
        Cal::MetChanCalibration chan;
        chan._chanIndex = h;
        chan.calPtsChan = h >= 6 ? 1 : 0;
        Cal::MetRangeCalibration range;
        if (h >= 6) {
            Cal::MetCalPoint p;
            p.rmsX = h == 6 ? 500.0 : 40.0;
            p.rmsY = h == 6 ? 40.0 : 500.0;
            p.phaseCorr = 7.0;
            range.pwlPts.append(QVector<Cal::MetCalPoint>{p});
        }
        chan.chanCalRange.append(range);
        cal.chan.append(chan);
    }
    return cal;
}

// What the supplies put out, from the lines they were sent: V1 (supply 1),
// V2 (supply 11), I1 (supplies 3-5), I2 (supplies 13-15); "OUT 0" ends a
// supply's output.
QVector<double> supplyLevels(const FakeLambdaBus& bus)
{
    QHash<int, double> volts;
    QHash<int, double> amps;
    for (const FakeLambdaBus::Entry& e : bus.entries()) {
        if (e.second.startsWith("PV "))
            volts[e.first] = e.second.mid(3).toDouble();
        else if (e.second.startsWith("PC "))
            amps[e.first] = e.second.mid(3).toDouble();
        else if (e.second == "OUT 0")
            volts[e.first] = amps[e.first] = 0.0;
    }
    return {volts.value(1), 0.0, volts.value(11), amps.value(3) + amps.value(4) + amps.value(5), 0.0,
            amps.value(13) + amps.value(14) + amps.value(15)};
}

template <class T>
T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

} // namespace

// The EVSE DC calibration dialog on a real X server: dialog -> core ->
// worker -> Lambda supplies on a pseudo-terminal, fake Dallix tester and
// Sarn standard on loopback, to the end of the run, with a screenshot kept
// with the build.
class TestEvseSarnCalibrationXvfb : public QObject
{
    Q_OBJECT

private slots:
    void fullRun()
    {
        CalibrationXvfbFixture fx(QStringLiteral("u_EvseSarnCalibration"));
        if (!XvfbRun::isInner()) {
            fx.runUnderXvfb("fullRun");
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FakeInstrument::installTestSuffix();
        BlockingJobWorker::setDefaultWaitScale(0.001);
        EvseSarnCalibrationHandler::setSupplyPauseScale(0.05);
        EvseSarnCalibrationHandler::setRememberedWarmUpCurrent(0.0);
        FakeLambdaBus bus;
        QVERIFY(bus.open());

        // The dialog talks to the tester blocking the GUI thread: the bench
        // answers from a thread of its own.
        std::unique_ptr<FakeEvseBench> bench;
        FakeThread benchThread;
        // Ends the bench in its thread also when a check fails.
        benchThread.atEnd = [&bench]() { bench.reset(); };
        bool started = false;
        FakeLambdaBus* supplies = &bus;
        // The next free addresses when another suite holds these.
        const QString dut = LoopbackClaim::claim(QStringLiteral("127.120.9.1"));
        const QString standard = LoopbackClaim::claim(QStringLiteral("127.120.9.2"));
        benchThread.run(
            [&bench, &started, &dut, &standard, supplies]() {
                bench = std::make_unique<FakeEvseBench>(dut, standard,
                                                        FakeEvseMetrology::Dc, QStringLiteral("SARN350"));
                bench->setDcLevels([supplies]() { return supplyLevels(*supplies); });
                bench->dutMetrology.setCalibration(testerCalibration().toJson());
                bench->dut.setOperatingMode(QStringLiteral("extCalibration"));
                started = bench->start();
            });
        QVERIFY(started);

        const bool ready = fx.startCore(
            [&dut, &standard](KelmCore& core) {
                KelmCoreTestAccess::addBench(core, dut, standard, {EvsePortCcs1Ac, EvsePortCcs1Dc},
                                             QStringLiteral("SARN350"), QStringLiteral("S-3"));
            },
            [](const KelmStatus& status) { return !status.dallixDevices.isEmpty() && !status.vorelDevices.isEmpty(); });
        if (!ready)
            return;

        auto* dialog = new u_EvseSarnCalibration(fx.prefs(), fx.window);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // The pseudo-terminal is not among the serial ports the system lists.
        auto* lambdaPort = child<QComboBox>(dialog, "cmbLambdaPort");
        lambdaPort->addItem(bus.portPath(), bus.portPath());
        lambdaPort->setCurrentIndex(lambdaPort->count() - 1);
        auto* table = child<u_CustomTableWidget>(dialog, "tblTestPoints");
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 1, 15000);
        QCOMPARE(table->getRowData(0).mid(0, 2), (QStringList{"500", "40"}));
        table->item(0, 2)->setText(QStringLiteral("1"));
        table->item(0, 3)->setText(QStringLiteral("1"));
        child<QCheckBox>(dialog, "chkApplyCorrection")->setChecked(true);

        // Every question and timed notice is answered yes as it shows.
        fx.answerYes();
        ModalDialogScript<u_EvseSarnCalInstruction> guide([](u_EvseSarnCalInstruction* g) {
            QTest::mouseClick(child<QPushButton>(g, "btnNext"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(g, "btnStart"), Qt::LeftButton);
        });
        auto* button = child<QPushButton>(dialog, "btnStartStopCal");
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(guide.ran());
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("Stop CAL"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("Start CAL"), 60000);
        QCOMPARE(child<QProgressBar>(dialog, "prgStatus")->format(), QStringLiteral("Saving Calibration Done"));
        QVERIFY(fx.prompts.texts().contains(QStringLiteral("Apply corrections to Dallix?")));
        // The standard was warmed up at 40 A through the timed notice.
        QCOMPARE(EvseSarnCalibrationHandler::rememberedWarmUpCurrent(), 40.0);

        // 500 V as two halves, 40 A shared by three supplies, all off at the end.
        const QVector<FakeLambdaBus::Entry> entries = bus.entries();
        QVERIFY(entries.contains(FakeLambdaBus::Entry{1, "PV 250"}));
        QVERIFY(entries.contains(FakeLambdaBus::Entry{11, "PV 250"}));
        QCOMPARE(supplyLevels(bus), QVector<double>(6, 0.0));
        int modeRequests = 0;
        int calibrationsSet = 0;
        QString portType;
        benchThread.run(
            [&]() {
                modeRequests = bench->dutCalibrationModeRequests();
                portType = bench->dutCalibrationPortType();
                calibrationsSet = bench->dutMetrology.calibrationsSet();
            });
        QVERIFY(modeRequests >= 1);
        QCOMPARE(portType, QStringLiteral("CCS1_DC"));
        QCOMPARE(calibrationsSet, 2);
        const QDir modelFolder(QDir(fx.out.path()).filePath(QStringLiteral("W7180-W7-1")));
        QCOMPARE(modelFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);

        QVERIFY(fx.saveScreenshot(dialog));

        delete dialog;
        QVERIFY(fx.finish());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestEvseSarnCalibrationXvfb)
#include "tst_evsesarncalibration_xvfb.moc"
