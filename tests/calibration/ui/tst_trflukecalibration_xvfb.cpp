/*
 * Runs a complete Fluke calibration from the button click to the CSV file, with simulated
 * instruments at both ends. The two fakes are coupled: the unit's metrology works out its
 * voltages, currents and angles from the command lines the fake Fluke has received, so the unit
 * measures what the source was told to put out. The unit lives on its own thread and is reached
 * through unit.call(). Order matters: the fakes must answer before the core starts, the core must
 * report the unit before the dialog opens, and the answers to modal questions must be armed before
 * Start is clicked.
 */
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "calibration/common/BlockingJobWorker.h"
#include "calibration/fluke/ui/u_TrFlukeCalibration.h"
#include "calibration/guides/u_TrFlukeCalInstruction.h"
#include "instruments/trennic/JsonTrennic.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/bench/FakeFluke.h"
#include "support/instrument/FakeMetrology.h"
#include "support/instrument/FakeTrennic.h"
#include "support/ui/ModalDialogScript.h"
#include "support/ui/CalibrationXvfbFixture.h"
#include "support/ui/XvfbRun.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Addresses 127.114.*.* belong to the calibration dialog tests.

// Reaches the core's private state; the core befriends it.
struct KelmCoreTestAccess
{
    static void addTrennic(KelmCore& c, const QString& ip)
    {
        // The core is passed as parent to the new unit. A failed connection only logs a warning
        // and the unit is registered all the same, so a missing fake shows up later in the test
        // rather than here.
        auto* unit = new JsonTrennic(ip, &c);
        if (!unit->connectToUnit(2000))
            qWarning() << "no fake at" << ip;
        TrennicDeviceInfo info;
        // The model, serial and revision are typed in by hand, not read from the unit, and must
        // stay equal to what the fake reports in fullRun().
        info.id = DeviceId(OrvaneDevice::TRENNIC, QStringLiteral("CAT7281"), QStringLiteral("T-1"), ip);
        info.softwareName = QStringLiteral("Trennic");
        info.softwareRev = Version(1, 4, 10, 'r');
        info.isConnected = true;
        info.updateRequired = false;
        c.scanAddMasterAndClient(unit, info);
    }
};

namespace {

using Cal = MetCalibration_4_0_0;

// Channels 0-2 rows by voltage, 3-5 rows by current.
Cal grid(const QVector<double>& volts, const QVector<double>& amps)
{
    // The outer loop makes the rows and the inner one the points. With volts {120} and amps {5,
    // 10}, channels 0-2 get one row holding (120, 5) and (120, 10), while channels 3-5 get two
    // rows of one point, (5, 120) and (10, 120).
    Cal cal;
    cal.model = QStringLiteral("CAT7281");
    cal.serialNo = QStringLiteral("T-1");
    for (int h = 0; h < 6; ++h) {
        Cal::MetChanCalibration chan;
        chan._chanIndex = h;
        chan.chanType = h < 3 ? MetChanVoltage : MetChanCurrent;
        chan.calPtsChan = h < 3 ? 3 : 0;
        Cal::MetRangeCalibration range;
        for (double x : h < 3 ? volts : amps) {
            QVector<Cal::MetCalPoint> row;
            for (double y : h < 3 ? amps : volts) {
                Cal::MetCalPoint p;
                p.rmsX = x;
                p.rmsY = y;
                row.append(p);
            }
            range.pwlPts.append(row);
        }
        chan.chanCalRange.append(range);
        cal.chan.append(chan);
    }
    return cal;
}

// What the standard sources, read back from the lines it was sent.
FakeMetrology::Signal flukeSignal(const FakeFluke& fluke)
{
    FakeMetrology::Signal s{QVector<double>(10, 0.0), QVector<double>(10, 0.0)};
    // The lines are replayed from the oldest, so the last setting of each value wins and the state
    // starts as output off.
    double v = 0, i = 0, angle = 0;
    bool on = false;
    for (const QByteArray& line : fluke.lines()) {
        // Drops everything up to the first space and splits the rest at commas. A missing field
        // reads as an empty array through value() and so becomes 0.
        const QList<QByteArray> parts = line.mid(line.indexOf(' ') + 1).split(',');
        if (line.startsWith("SOUR:PHAS1:VOLT:MHAR:HARM1 "))
            v = parts.value(0).toDouble();
        else if (line.startsWith("SOUR:PHAS1:CURR:MHAR:HARM1 ")) {
            i = parts.value(0).toDouble();
            angle = parts.value(1).toDouble();
        } else if (line == "OUTP:STAT 0")
            on = false;
        else if (line == "OUTP:STAT 1")
            on = true;
    }
    // With the output off the signal stays at zero on its ten channels, even when amplitudes have
    // been set.
    if (!on)
        return s;
    for (int j = 0; j < 6; ++j) {
        s.rms[j] = j < 3 ? v : i;
        // The sign of the current angle is turned round: a commanded 60 gives a phase of -60 on
        // channels 3-5, with the voltages held at 0.
        s.phase[j] = j < 3 ? 0.0 : -angle;
    }
    return s;
}

// The Trennic under calibration with its metrology.
struct TrennicUnit
{
    explicit TrennicUnit(const QString& address) : dut(address) {}
    FakeTrennic dut;
    // Must stay below dut, because members are initialised in order of declaration and this one is
    // built from dut.
    FakeMetrology metrology{dut};
};

template <class T>
T* child(QWidget* w, const char* name)
{
    // Looks the widget up by object name and type. A miss aborts the whole test program through
    // qFatal, so callers use the result without a null check.
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

} // namespace

// The Fluke calibration dialog on a real X server: dialog -> core -> worker
// -> fake Trennic on loopback and fake Fluke on a pseudo-terminal, to the end
// of the run, with a screenshot kept with the build.
class TestTrFlukeCalibrationXvfb : public QObject
{
    Q_OBJECT

private slots:
    void fullRun()
    {
        CalibrationXvfbFixture fx(QStringLiteral("u_TrFlukeCalibration"));
        if (!XvfbRun::isInner()) {
            fx.runUnderXvfb("fullRun");
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FakeInstrument::installTestSuffix();
        BlockingJobWorker::setDefaultWaitScale(0.001);

        FakeFluke fluke;
        QVERIFY(fluke.open());
        // The unit answers from a thread of its own while this one paints.
        const QString address = LoopbackClaim::claim(QStringLiteral("127.114.9.1"));
        FakeOnThread<TrennicUnit> unit(address);
        // Runs on the unit's thread. The handlers and documents are in place before start(), so
        // the first request already finds them.
        QVERIFY(unit.call([&fluke](TrennicUnit& u) {
            FakeTrennic& dut = u.dut;
            dut.setHandler("get", "softwareName",
                           [](const QJsonObject&) { return QJsonObject{{"softwareName", "Trennic"}}; });
            dut.setHandler("get", "softwareRev",
                           [](const QJsonObject&) { return QJsonObject{{"softwareRev", "1.4.10r"}}; });
            dut.setDocument("fixedConfig", QJsonObject{{"deviceModel", "CAT7281"}, {"deviceSerial", "T-1"},
                                                       {"softwareRev", "1.4.10r"}});
            dut.setStatus(QJsonObject{{"battery", QJsonObject{{"percentCharge", 80.0}}},
                                      {"temperatures", QJsonObject{{"adc0", 30.0}, {"som", 40.0}}}});
            if (!dut.start())
                return false;
            u.metrology.setCalibration(grid({120.0}, {5.0, 10.0}).toJson());
            // The source holds fluke by reference. That works because fluke is declared before
            // unit and is therefore destroyed after it.
            u.metrology.setSource([&fluke]() { return flukeSignal(fluke); });
            return true;
        }));

        const bool ready =
            fx.startCore([&address](KelmCore& core) { KelmCoreTestAccess::addTrennic(core, address); },
                         [](const KelmStatus& status) { return !status.trennicDevices.isEmpty(); });
        if (!ready)
            return;

        auto* dialog = new u_TrFlukeCalibration(fx.prefs(), fx.window);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* table = child<u_CustomTableWidget>(dialog, "tblTestPoints");
        // The voltage and current channels hold the same two points with the axes swapped, yet the
        // table shows two rows and not four.
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 2, 15000);
        QCOMPARE(table->getRowData(1), (QStringList{"120", "10", "10", "3"}));
        for (int r = 0; r < 2; ++r) {
            // Columns 2 and 3 come down to 1 and 2; row 1 opened with 10 and 3.
            table->item(r, 2)->setText(QStringLiteral("1"));
            table->item(r, 3)->setText(QStringLiteral("2"));
        }
        auto* ports = child<QComboBox>(dialog, "cmbTestDeviceComPort");
        // The pseudo-terminal is put into the list by hand, with its path as both text and item
        // data, and then selected as the last entry.
        ports->addItem(fluke.portPath(), fluke.portPath());
        ports->setCurrentIndex(ports->count() - 1);

        // Every question is answered yes as it shows ("Connect current to 20
        // Amp output.", then "Apply corrections to Trennic?"); one opened
        // again by a status that still asks gets a yes the worker drops.
        fx.answerYes();
        // Has to exist before the Start click: guide.ran() is checked straight after that click,
        // so the guide must have been opened and clicked through by then.
        ModalDialogScript<u_TrFlukeCalInstruction> guide([](u_TrFlukeCalInstruction* g) {
            QTest::mouseClick(child<QPushButton>(g, "btnNext"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(g, "btnStart"), Qt::LeftButton);
        });
        auto* button = child<QPushButton>(dialog, "btnStartStopCal");
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(guide.ran());
        // Waits for the running label first. The button reads "Start CAL" before the run too, so
        // waiting for that alone could pass before anything had started.
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("Stop CAL"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("Start CAL"), 60000);
        QCOMPARE(child<QProgressBar>(dialog, "prgStatus")->format(), QStringLiteral("Done"));
        QStringList asked = fx.prompts.texts();
        // A question that was opened again appears twice in the list; removing duplicates keeps
        // the first of each and its order, which is what the comparison checks.
        asked.removeDuplicates();
        QCOMPARE(asked, (QStringList{QStringLiteral("Connect current to 20 Amp output."),
                                     QStringLiteral("Apply corrections to Trennic?")}));
        // The count is read on the unit's thread. Exactly one calibration may have been written
        // back, even where the apply question was answered twice.
        QCOMPARE(unit.call([](TrennicUnit& u) { return u.metrology.calibrationsSet(); }), 1);
        // The folder name is model and serial joined by a hyphen, CAT7281 and T-1, below the
        // fixture's output directory.
        const QStringList files = QDir(QDir(fx.out.path()).filePath(QStringLiteral("CAT7281-T-1")))
                                      .entryList(QStringList{QStringLiteral("*.csv")}, QDir::Files);
        QCOMPARE(files.size(), 1);

        QVERIFY(fx.saveScreenshot(dialog));

        delete dialog;
        QVERIFY(fx.finish());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestTrFlukeCalibrationXvfb)
#include "tst_trflukecalibration_xvfb.moc"
