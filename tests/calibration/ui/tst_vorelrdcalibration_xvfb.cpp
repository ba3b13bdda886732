/*
 * Runs one test point of a Vorel-to-RD calibration through the real core and worker, with the test
 * playing the instruments' part. When the worker starts a sequence, the fake unit prepares its
 * final results and switches to sequence mode. The test then moves the unit through its pulse
 * counts by hand, each time waiting until the fake RD has received enough requests of the kind
 * that belongs to that phase. The unit is changed through jobs on the fakes thread, and an atomic
 * counter tells the test that a sequence has begun. The core is finished before the fakes are torn
 * down.
 */
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "bench/RdFloat.h"
#include "calibration/common/BlockingJobWorker.h"
#include "calibration/vorel/ui/u_VorelToRdCalibration.h"
#include "instruments/vorel/JsonVorel.h"
#include "records/MeterSequenceResult.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/bench/FakeRdStandard.h"
#include "support/instrument/FakeMetrology.h"
#include "support/instrument/FakeVorel.h"
#include "support/ui/CalibrationXvfbFixture.h"
#include "support/ui/XvfbRun.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

// Addresses 127.114.*.* belong to the calibration dialog tests.

// Reaches the core's private state; the core befriends it.
struct KelmCoreTestAccess
{
    static void addVorel(KelmCore& c, const QString& ip)
    {
        // The core is given as parent. When no fake answers, a warning is logged and the unit is
        // registered regardless, with an identity that must match the one the fake is given in
        // fullRun().
        auto* unit = new JsonVorel(ip, &c);
        if (!unit->connectToUnit(2000))
            qWarning() << "no fake at" << ip;
        VorelDeviceInfo info;
        info.id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("VPA"), QStringLiteral("V-1"), ip);
        info.softwareRev = Version(3, 1, 9, 'r');
        info.isConnected = true;
        info.updateRequired = false;
        // Both settings are filled in here as well as in the fake's configuration, since this
        // record is what the core is handed for the unit.
        info.config.synthType = ThreePhaseUnit;
        info.config.accuracyCapable = true;
        info.fixedConfig.deviceModel = QStringLiteral("VPA");
        info.fixedConfig.deviceSerial = QStringLiteral("V-1");
        c.scanAddMasterAndClient(unit, info);
    }
};

namespace {

using Cal = MetCalibration_4_0_0;

Cal grid()
{
    Cal cal;
    cal.model = QStringLiteral("VPA");
    cal.serialNo = QStringLiteral("V-1");
    for (int h = 0; h < 6; ++h) {
        Cal::MetChanCalibration chan;
        chan._chanIndex = h;
        chan.chanType = h < 3 ? MetChanVoltage : MetChanCurrent;
        Cal::MetRangeCalibration range;
        // Voltage channels get one row with two points, (120, 5) and (120, 10); current channels
        // get two rows of one, (5, 120) and (10, 120). Together they describe two test points,
        // which is the row count the dialog must show.
        const QVector<double> xs = h < 3 ? QVector<double>{120.0} : QVector<double>{5.0, 10.0};
        for (double x : xs) {
            QVector<Cal::MetCalPoint> row;
            for (double y : h < 3 ? QVector<double>{5.0, 10.0} : QVector<double>{120.0}) {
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

QByteArray rdBytes(float value)
{
    const RdFloat f(value);
    // The length is given, so zero bytes inside the number do not end the array, and the bytes are
    // copied before f goes out of scope.
    return QByteArray(reinterpret_cast<const char*>(f.bytes.data()), 4);
}

QByteArray instantReply(const QMap<int, QByteArray>& entries)
{
    // Lays out sixteen slots of four bytes, 64 in all. A slot without an entry gets the fixed
    // filler, so the values that are given stay at their offsets: entry 9 starts at byte 36.
    QByteArray reply;
    for (int n = 0; n < 16; ++n)
        reply += entries.value(n, QByteArray::fromHex("80000000"));
    return reply;
}

MeterTestResult unitResult(int index, int iteration, TestSetup::TestType type, int pulses)
{
    // Sets only what tells one result from another; the metrology values keep their defaults
    // unless the caller fills them in.
    MeterTestResult r;
    r.testIndex = index;
    r.testIteration = iteration;
    r.testType = type;
    r.pulses = pulses;
    return r;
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

// The Vorel-to-RD dialog on a real X server: dialog -> core -> worker -> fake
// Vorel on loopback and fake RD on a pseudo-terminal, one test point to the
// end of the run, with a screenshot kept with the build.
class TestVorelRdCalibrationXvfb : public QObject
{
    Q_OBJECT

    int rdCount(const FakeRdStandard& ref, quint8 type)
    {
        // Counts over all requests recorded so far, so the thresholds used below are totals since
        // the RD was opened, not numbers per phase.
        int n = 0;
        for (const auto& r : ref.requests())
            n += r.type == type ? 1 : 0;
        return n;
    }

private slots:
    void fullRun()
    {
        CalibrationXvfbFixture fx(QStringLiteral("u_VorelToRdCalibration"));
        if (!XvfbRun::isInner()) {
            fx.runUnderXvfb("fullRun");
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FakeInstrument::installTestSuffix();
        BlockingJobWorker::setDefaultWaitScale(0.05);
        const QString ip = LoopbackClaim::claim(QStringLiteral("127.114.10.1"));

        // The dialog reads the unit blocking the GUI thread: the fake answers
        // from a thread of its own.
        FakeThread fakes;
        std::unique_ptr<FakeVorel> unit;
        std::unique_ptr<FakeMetrology> metrology;
        // Atomic because the handler raises it on the fakes thread while the test polls it from
        // its own.
        std::atomic<int> sequencesStarted{0};
        bool started = false;
        fakes.run([&] {
            unit = std::make_unique<FakeVorel>(ip);
            unit->setSoftwareRev(QStringLiteral("3.1.9r"));
            // Starts from the fake's defaults and replaces single keys, so the rest of the
            // configuration stays complete.
            QJsonObject config = FakeVorel::defaultConfiguration();
            config.insert(QStringLiteral("synthType"), QStringLiteral("ThreePhaseUnit"));
            unit->setConfiguration(config);
            QJsonObject fixed = FakeVorel::defaultFixedConfig();
            fixed.insert(QStringLiteral("mainBoardSoftwareRev"), QStringLiteral("3.1.9r"));
            fixed.insert(QStringLiteral("deviceModel"), QStringLiteral("VPA"));
            fixed.insert(QStringLiteral("deviceSerial"), QStringLiteral("V-1"));
            unit->setFixedConfig(fixed);
            FakeVorel* u = unit.get();
            // Called when the worker starts a sequence. The iteration count is taken from the
            // second setup, and the results made below follow the same layout: index 0 for the
            // drive test, index 1 for the accuracy test.
            unit->instrument().setHandler("run", "sequenceMode", [u, &sequencesStarted](const QJsonObject& request) {
                const QJsonArray setups = request.value("sequence").toObject().value("setups").toArray();
                const int iterations = setups.at(1).toObject().value("testIterations").toInt();
                MeterSequenceResult seq;
                seq.results.append(unitResult(0, 0, TestSetup::MeterDrive, 8));
                // One iteration gives two results in all: the drive result and one accuracy result
                // with 15 pulses.
                for (int it = 0; it < iterations; ++it) {
                    MeterTestResult r = unitResult(1, it, TestSetup::MeterAccuracy, 15);
                    // Slightly off the reference on purpose: 120.12 against 120.0 and 5.005
                    // against 5.0 are both 0.1 % high, and the angles differ by 0.1.
                    r.metrologyResult.rmsVa = r.metrologyResult.rmsVb = r.metrologyResult.rmsVc = 120.12;
                    r.metrologyResult.rmsIa = r.metrologyResult.rmsIb = r.metrologyResult.rmsIc = 5.005;
                    r.metrologyResult.phaseVb = 120.1;
                    r.metrologyResult.phaseVc = 240.1;
                    seq.results.append(r);
                }
                u->setSequenceResults(QJsonArray{seq.toJson()});
                u->setOperatingMode(QStringLiteral("sequence"));
                // Raised last, so once the test sees the count, the results and the sequence mode
                // are already set.
                ++sequencesStarted;
                return QJsonObject();
            });
            unit->instrument().setHandler("run", "idleMode", [u](const QJsonObject&) {
                u->setOperatingMode(QStringLiteral("idle"));
                return QJsonObject();
            });
            started = unit->start();
            metrology = std::make_unique<FakeMetrology>(unit->instrument());
            metrology->setCalibration(grid().toJson());
        });
        QVERIFY(started);
        // Replaces the active results and the mode within one job on the fakes thread, so no other
        // job can run between the two.
        const auto unitState = [&](const QString& mode, const QVector<MeterTestResult>& active) {
            fakes.run([&] {
                QJsonArray results;
                for (const MeterTestResult& r : active)
                    results.append(r.toJson());
                // Written before the mode, so that the mode does not change while old results are
                // still in place.
                unit->setActiveTest(QJsonObject(), results, 2);
                unit->setOperatingMode(mode);
            });
        };

        FakeRdStandard ref;
        QVERIFY(ref.open());
        ref.setHandler([](const FakeRdStandard::Request& r) -> QByteArray {
            switch (r.type) {
            case 2: {
                QByteArray id("RD-33,123456,X,1.2.3");
                id.append(QByteArray(45 - id.size(), '\0'));
                return FakeRdStandard::data(2, id);
            }
            case 13: {
                // The start address picks the angle: 0xB6 gives 0, 0xC6 gives 240 and any other
                // 120. The voltage and current in slots 0 and 1 are the same for each address.
                const float angle = r.start == 0xB6 ? 0.0f : r.start == 0xC6 ? 240.0f : 120.0f;
                return FakeRdStandard::data(
                    13, instantReply({{0, rdBytes(120.0f)}, {1, rdBytes(5.0f)}, {9, rdBytes(angle)}}));
            }
            case 47: {
                // The size is checked before the second payload byte is read. A 1 there gives 0.5
                // and anything else 1.0, repeated three times and followed by two zeros, 20 bytes
                // in all.
                const float v = r.payload.size() > 1 && r.payload.at(1) == 1 ? 0.5f : 1.0f;
                return FakeRdStandard::data(47, rdBytes(v) + rdBytes(v) + rdBytes(v) + rdBytes(0) + rdBytes(0));
            }
            default:
                return FakeRdStandard::ack(r.type);
            }
        });

        const bool ready = fx.startCore([ip](KelmCore& core) { KelmCoreTestAccess::addVorel(core, ip); },
                                        [](const KelmStatus& status) { return !status.vorelDevices.isEmpty(); });
        if (!ready)
            return;

        auto* dialog = new u_VorelToRdCalibration(fx.prefs(), fx.window);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* table = child<u_CustomTableWidget>(dialog, "tblTestPoints");
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 2, 15000);
        // One point, one iteration: the 10 A row goes with the Delete key.
        table->setCurrentCell(1, 2);
        // The key acts on the current cell set just before, in row 1.
        QTest::keyClick(table, Qt::Key_Delete);
        QCOMPARE(table->rowCount(), 1);
        table->item(0, 3)->setText(QStringLiteral("1"));
        auto* ports = child<QComboBox>(dialog, "cmbStandardComPorts");
        ports->addItem(ref.portPath(), ref.portPath());
        ports->setCurrentIndex(ports->count() - 1);
        // Waits until the RD has been identified, so that the identification is over before Start
        // puts the same port to use.
        QTRY_COMPARE_WITH_TIMEOUT(child<QLineEdit>(dialog, "txtStandardModel")->text(), QStringLiteral("RD-33"), 5000);

        auto* button = child<QPushButton>(dialog, "btnStartStopCal");
        QTest::mouseClick(button, Qt::LeftButton);
        // Waits for the fake to enter its sequence. Setting a unit state earlier would be
        // overwritten by the handler when the sequence starts.
        QTRY_VERIFY_WITH_TIMEOUT(sequencesStarted.load() >= 1, 20000);
        QCOMPARE(button->text(), QStringLiteral("STOP CAL"));

        // The unit's side of the point: pulses start, REF samples come in,
        // the last pulse reads the accumulated energies, the sequence ends.
        unitState(QStringLiteral("sequence"), {unitResult(1, 0, TestSetup::MeterAccuracy, 0)});
        // No pulse has been counted yet; the unit stays here until six requests of type 13 have
        // come in.
        QTRY_VERIFY_WITH_TIMEOUT(rdCount(ref, 13) >= 6, 20000);
        // 14 of the 15 pulses in the prepared result, so one is still to come. The test holds this
        // state until two requests of type 47 have been seen.
        unitState(QStringLiteral("sequence"), {unitResult(1, 0, TestSetup::MeterAccuracy, 14)});
        QTRY_VERIFY_WITH_TIMEOUT(rdCount(ref, 47) >= 2, 20000);
        // Leaves sequence mode with no active results, which lets the worker collect the prepared
        // ones. "START CAL" can be awaited directly, as the button was already seen reading "STOP
        // CAL".
        unitState(QStringLiteral("listening"), {});
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("START CAL"), 30000);

        const QString log = child<QPlainTextEdit>(dialog, "terminal")->toPlainText();
        QVERIFY2(log.contains(QStringLiteral("Running Test 1 Iteration 1")), qPrintable(log));
        // One run must leave exactly one CSV file, in a folder named after model and serial.
        const QStringList files = QDir(QDir(fx.out.path()).filePath(QStringLiteral("VPA-V-1")))
                                      .entryList(QStringList{QStringLiteral("*.csv")}, QDir::Files);
        QCOMPARE(files.size(), 1);

        QVERIFY(fx.saveScreenshot(dialog));

        // Taken down from the outside in: the dialog, then the core through the fixture, then the
        // fakes, so the unit is still there while the core shuts down.
        delete dialog;
        QVERIFY(fx.finish());
        fakes.run([&] {
            // Released on the thread that created them, with the metrology ahead of the unit it
            // was built from.
            metrology.reset();
            unit.reset();
        });
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestVorelRdCalibrationXvfb)
#include "tst_vorelrdcalibration_xvfb.moc"
