/*
 * Drives one full EVSE AC calibration through the dialog's own widgets while fake instruments
 * answer over loopback. The test function runs twice: the outer run hands over to runUnderXvfb()
 * and returns, and the inner one, under the X server, does the work. There the bench is built,
 * queried and ended on benchThread, and plain locals carry its results back to the GUI thread. The
 * order is fixed: the bench starts before the core connects, the core must report both devices
 * before the dialog opens, and the prompt answers must be in place before the start button is
 * clicked.
 */
#include "EvseBenchCoreAccess.h"
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "calibration/common/BlockingJobWorker.h"
#include "calibration/evse/ui/u_EvseRolvCalibration.h"
#include "calibration/guides/u_EvseRolvCalInstruction.h"
#include "instruments/dallix/JsonDallix.h"
#include "instruments/vorel/JsonVorel.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeEvseBench.h"
#include "support/ui/ModalDialogScript.h"
#include "support/ui/CalibrationXvfbFixture.h"
#include "support/ui/XvfbRun.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>

// Addresses 127.118.*.* belong to the EVSE calibration dialog tests.

namespace {

using Cal = MetCalibration_4_0_0;

// Voltage channel 0 and current channel 3 of the tester, one point each.
Cal testerCalibration()
{
    Cal cal;
    cal.model = QStringLiteral("W7180");
    cal.serialNo = QStringLiteral("W7-1");
    for (int h = 0; h < 8; ++h) {
        Cal::MetChanCalibration chan;
        chan._chanIndex = h;
        // Keeps the count in step with the range below: 1 where a point is appended, 0 where the
        // range stays empty.
        chan.calPtsChan = (h == 0 || h == 3) ? 1 : 0;
        Cal::MetRangeCalibration range;
        if (h == 0 || h == 3) {
            Cal::MetCalPoint p;
            // The two points mirror each other: channel 0 holds x = 240, y = 10 and channel 3
            // holds x = 10, y = 240. The dialog is expected to show them as one table row, 240 and
            // 10.
            p.rmsX = h == 0 ? 240.0 : 10.0;
            p.rmsY = h == 0 ? 10.0 : 240.0;
            range.pwlPts.append(QVector<Cal::MetCalPoint>{p});
        }
        chan.chanCalRange.append(range);
        cal.chan.append(chan);
    }
    return cal;
}

template <class T>
T* child(QWidget* w, const char* name)
{
    // The result is null for a wrong name and also for a widget of another type. qFatal ends the
    // program then, so callers use the pointer unchecked.
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

} // namespace

// The EVSE AC calibration dialog on a real X server: dialog -> core ->
// worker -> fake Dallix tester and Rolv standard on loopback, to the end of
// the run, with a screenshot kept with the build.
class TestEvseRolvCalibrationXvfb : public QObject
{
    Q_OBJECT

private slots:
    void fullRun()
    {
        CalibrationXvfbFixture fx(QStringLiteral("u_EvseRolvCalibration"));
        if (!XvfbRun::isInner()) {
            fx.runUnderXvfb("fullRun");
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FakeInstrument::installTestSuffix();
        BlockingJobWorker::setDefaultWaitScale(0.001);

        // The dialog talks to the tester blocking the GUI thread: the bench
        // answers from a thread of its own.
        std::unique_ptr<FakeEvseBench> bench;
        // Declared after bench and therefore destroyed before it, so the pointer that atEnd
        // captures by reference still exists when the thread ends.
        FakeThread benchThread;
        // Ends the bench in its thread also when a check fails.
        benchThread.atEnd = [&bench]() { bench.reset(); };
        bool started = false;
        // The next free addresses when another suite holds these.
        const QString dut = LoopbackClaim::claim(QStringLiteral("127.118.9.1"));
        const QString standard = LoopbackClaim::claim(QStringLiteral("127.118.9.2"));
        // The lambda writes to locals by reference and started is read right after, so this relies
        // on run() returning only when the work is done.
        benchThread.run(
            [&bench, &started, &dut, &standard]() {
                bench = std::make_unique<FakeEvseBench>(dut, standard,
                                                        FakeEvseMetrology::Ac, QStringLiteral("ROLV100"));
                bench->dutMetrology.setCalibration(testerCalibration().toJson());
                bench->dut.setOperatingMode(QStringLiteral("extCalibration"));
                started = bench->start();
            });
        QVERIFY(started);

        const bool ready = fx.startCore(
            [&dut, &standard](KelmCore& core) {
                KelmCoreTestAccess::addBench(core, dut, standard, {EvsePortCcs1Ac},
                                             QStringLiteral("ROLV100"), QStringLiteral("R-7"));
            },
            [](const KelmStatus& status) { return !status.dallixDevices.isEmpty() && !status.vorelDevices.isEmpty(); });
        if (!ready)
            return;

        auto* dialog = new u_EvseRolvCalibration(fx.prefs(), fx.window);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* table = child<u_CustomTableWidget>(dialog, "tblTestPoints");
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 1, 15000);
        QCOMPARE(table->getRowData(0), (QStringList{"240", "10", "10", "3"}));
        table->item(0, 2)->setText(QStringLiteral("1"));
        table->item(0, 3)->setText(QStringLiteral("2"));
        child<QCheckBox>(dialog, "chkApplyCorrection")->setChecked(true);

        // Every question is answered yes as it shows.
        fx.answerYes();
        ModalDialogScript<u_EvseRolvCalInstruction> guide([](u_EvseRolvCalInstruction* g) {
            QTest::mouseClick(child<QPushButton>(g, "btnNext"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(g, "btnStart"), Qt::LeftButton);
        });
        auto* button = child<QPushButton>(dialog, "btnStartStopCal");
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(guide.ran());
        // The button text tells the state of the run. Waiting for "Stop CAL" first matters: the
        // idle button already reads "Start CAL", so the second wait alone could pass before the
        // run had begun.
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("Stop CAL"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("Start CAL"), 60000);
        QCOMPARE(child<QProgressBar>(dialog, "prgStatus")->format(), QStringLiteral("Done"));
        QVERIFY(fx.prompts.texts().contains(QStringLiteral("Apply corrections to Dallix?")));
        int modeRequests = 0;
        QString portType;
        // The bench is still serving, so its counters are copied out in its own thread instead of
        // being read from here.
        benchThread.run(
            [&]() {
                modeRequests = bench->dutCalibrationModeRequests();
                portType = bench->dutCalibrationPortType();
            });
        QVERIFY(modeRequests >= 1);
        QCOMPARE(portType, QStringLiteral("CCS1_AC"));

        QVERIFY(fx.saveScreenshot(dialog));

        delete dialog;
        QVERIFY(fx.finish());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestEvseRolvCalibrationXvfb)
#include "tst_evserolvcalibration_xvfb.moc"
