/*
 * Runs the DC calibration job against a fake bench and a fake bus of power supplies. The loop is
 * closed through the bus: the job writes supply commands to it, supplyLevels() turns the commands
 * so far into voltages and currents, and the bench takes its levels from those. run() answers the
 * timed warm-up prompts and the questions, and returns the statuses and warm-up lengths. The
 * remembered warm-up current outlives a single handler, so init() resets it and some tests set it
 * to get past the prompt.
 */
#include "calibration/common/BlockingJobWorker.h"
#include "calibration/evse/EvseSarnCalibrationHandler.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/bench/FakeLambdaBus.h"
#include "support/instrument/FakeEvseBench.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using H = EvseSarnCalibrationHandler;
using Cal = MetCalibration_4_0_0;

namespace {

EvseCalTestPoint point(double v, double i, int iterations = 1)
{
    EvseCalTestPoint p;
    p.voltage = v;
    p.current = i;
    p.seconds = 1;
    p.iterations = iterations;
    return p;
}

// Channels 6 (rows by voltage, points by current) and 7 (the other way).
Cal table(const QVector<double>& volts, const QVector<double>& amps)
{
    Cal cal;
    cal.model = QStringLiteral("W7180");
    cal.serialNo = QStringLiteral("W7-1");
    cal.standardModel = QStringLiteral("OLD-STD");
    for (int h = 0; h < 8; ++h) {
        Cal::MetChanCalibration chan;
        chan._chanIndex = h;
        chan.calPtsChan = h == 6 ? 7 : 6;
        Cal::MetRangeCalibration range;
        if (h >= 6) {
            // With 500 and 1000 V and 5, 40 and 600 A, channel 6 gets 2 rows of 3 points and
            // channel 7 gets 3 rows of 2. So pwlPts[1][2] on channel 6 and pwlPts[2][1] on channel
            // 7 are both 1000 V at 600 A.
            for (double x : h == 6 ? volts : amps) {
                QVector<Cal::MetCalPoint> row;
                for (double y : h == 6 ? amps : volts) {
                    Cal::MetCalPoint p;
                    p.rmsX = x;
                    p.rmsY = y;
                    p.phaseCorr = 7.0;
                    row.append(p);
                }
                range.pwlPts.append(row);
            }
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
    // Keyed by supply number. The lines are replayed in order and later ones overwrite earlier
    // ones, so the hashes end up with the present settings.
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
    // The order is V1, 0, V2, I1, 0, I2. A supply that was sent nothing counts as 0. Supplies 3, 4
    // and 5 at 200 each make I1 = 600.
    return {volts.value(1), 0.0, volts.value(11), amps.value(3) + amps.value(4) + amps.value(5), 0.0,
            amps.value(13) + amps.value(14) + amps.value(15)};
}

} // namespace

class TestEvseSarnCalibration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void warmUpLengths_data();
    void warmUpLengths();
    void warmUpsAcrossRuns();
    void cancelledWarmUpIsNotRemembered();
    void fullScaleRunWithCorrections();
    void hotTester_data();
    void hotTester();
    void resultReadTries_data();
    void resultReadTries();
    void validateTestPoint_data();
    void validateTestPoint();

private:
    struct Run
    {
        QVector<EvseSarnCalibrationStatus> statuses;
        QVector<int> warmUps; // the timed prompts' lengths, in order
        bool ended = false;
    };
    EvseSarnCalibrationParams params(const QVector<EvseCalTestPoint>& points) const;
    // Answers each question in turn (the last repeats) and each timed
    // prompt with `timedAnswer`.
    Run run(const EvseSarnCalibrationParams& p, const QVector<bool>& answers, bool timedAnswer = true);

    std::unique_ptr<QTemporaryDir> out;
    // The bench answers from a thread of its own.
    std::unique_ptr<FakeOnThread<FakeEvseBench>> bench;
    QString dutAddress;
    QString standardAddress;
    std::unique_ptr<FakeLambdaBus> bus;
};

void TestEvseSarnCalibration::initTestCase()
{
    FakeInstrument::installTestSuffix();
    BlockingJobWorker::setDefaultWaitScale(0.001);
    H::setSupplyPauseScale(0.05);
}

void TestEvseSarnCalibration::init()
{
    static int host = 0;
    ++host;
    out = std::make_unique<QTemporaryDir>();
    bus = std::make_unique<FakeLambdaBus>();
    QVERIFY(bus->open());
    dutAddress = LoopbackClaim::claim(QStringLiteral("127.86.3.%1").arg(2 * host));
    standardAddress = LoopbackClaim::claim(QStringLiteral("127.86.3.%1").arg(2 * host + 1));
    bench = std::make_unique<FakeOnThread<FakeEvseBench>>(dutAddress, standardAddress, FakeEvseMetrology::Dc,
                                                          QStringLiteral("SARN350"));
    FakeLambdaBus* b = bus.get();
    bench->call([&](FakeEvseBench& e) { e.setDcLevels([b]() { return supplyLevels(*b); }); });
    bench->call([&](FakeEvseBench& e) {
        e.dutMetrology.setCalibration(table({500.0, 1000.0}, {5.0, 40.0, 600.0}).toJson());
    });
    QVERIFY(bench->call([&](FakeEvseBench& e) { return e.start(); }));
    // Zero matches none of the test currents, so the first point of a test warms up unless the
    // test sets another value.
    H::setRememberedWarmUpCurrent(0.0);
}

// The bench goes first because its level callback reads the bus through a plain pointer.
void TestEvseSarnCalibration::cleanup()
{
    bench.reset();
    bus.reset();
    out.reset();
}

// Corrections are off here, so a job asks no question and run() can take an empty answer list.
// Temperature and humidity are left at the type's defaults, which the result file shows as 25 and
// 50.
EvseSarnCalibrationParams TestEvseSarnCalibration::params(const QVector<EvseCalTestPoint>& points) const
{
    EvseSarnCalibrationParams p;
    p.technician = QStringLiteral("Ann");
    p.appName = QStringLiteral("Kelmworks");
    p.appVersion = Version(2, 1, 3, 'r');
    p.dutAddress = ipFromString(dutAddress);
    p.standardAddress = ipFromString(standardAddress);
    p.lambdaPort = bus->portPath();
    p.testPoints = points;
    p.outputDir = out->path();
    p.portType = 1;
    p.applyCorrection = false;
    return p;
}

// Nothing here deletes the handler; the wait ends when it is destroyed. After a 60 s timeout there
// is just a warning, and ended stays false for the caller to check.
TestEvseSarnCalibration::Run TestEvseSarnCalibration::run(const EvseSarnCalibrationParams& p,
                                                         const QVector<bool>& answers, bool timedAnswer)
{
    Run result;
    auto* handler = new H(p);
    const BlockingJobWorker::Handle control = handler->handle();
    int answered = 0;
    // True while a timed prompt is showing. Only the change from closed to open is recorded and
    // answered, so a prompt carried by three statuses in a row adds one entry to warmUps, not
    // three.
    bool timedOpen = false;
    connect(handler, &H::statusChanged, this, [&, control](const EvseSarnCalibrationStatus& s) {
        result.statuses.append(s);
        if (s.timedPrompt && !timedOpen) {
            result.warmUps << s.timedPromptMs;
            control.answer(timedAnswer);
        }
        timedOpen = s.timedPrompt;
        if (s.tryAgainPrompt && !answers.isEmpty())
            control.answer(answers.value(answered++, answers.last()));
    });
    connect(handler, &QObject::destroyed, this, [&result]() { result.ended = true; });
    handler->startWorker(false);
    if (!QTest::qWaitFor([&result]() { return result.ended; }, 60000))
        qWarning("job did not end");
    QCoreApplication::processEvents();
    return result;
}

// Low currents get the longest warm-up: 10 minutes at 5 A and still at 10 A, 5 minutes at 40 A and
// still at 349.9 A, 30 seconds at 350 A.
void TestEvseSarnCalibration::warmUpLengths_data()
{
    QTest::addColumn<double>("current");
    QTest::addColumn<int>("ms");
    QTest::newRow("5 A") << 5.0 << 600000;
    QTest::newRow("10.0 A") << 10.0 << 600000;
    QTest::newRow("40 A") << 40.0 << 300000;
    QTest::newRow("349.9 A") << 349.9 << 300000;
    QTest::newRow("350.0 A") << 350.0 << 30000;
}

void TestEvseSarnCalibration::warmUpLengths()
{
    QFETCH(double, current);
    QFETCH(int, ms);
    QCOMPARE(H::warmUpMs(current), ms);
}

// A prompt comes where the point's current differs from the remembered one: 40, 40 and 5 A give
// 300000 ms, nothing, then 600000 ms. The second run makes a new handler at 5 A and gets no
// prompt, so the memory belongs to the class and not to a run.
void TestEvseSarnCalibration::warmUpsAcrossRuns()
{
    Run r = run(params({point(500, 40), point(500, 40), point(500, 5)}), {});
    QVERIFY(r.ended);
    QCOMPARE(r.warmUps, (QVector<int>{300000, 600000}));
    QCOMPARE(bench->call([&](FakeEvseBench& e) { return e.dutMetrology.acquisitionsStarted(); }), 3);
    QCOMPARE(H::rememberedWarmUpCurrent(), 5.0);
    // applyCorrection off: no closing text, the last running text stays.
    QCOMPARE(r.statuses.last().msg, QStringLiteral("Running test 3 / 3"));
    r = run(params({point(500, 5)}), {});
    QVERIFY(r.ended);
    QVERIFY(r.warmUps.isEmpty());
}

// The remembered current may change only once a warm-up has gone through. It starts at 5, the
// prompt for 40 A is refused, and it must still be 5; had it become 40, the next run would skip a
// warm-up that never took place.
void TestEvseSarnCalibration::cancelledWarmUpIsNotRemembered()
{
    H::setRememberedWarmUpCurrent(5.0);
    Run r = run(params({point(500, 40)}), {}, false);
    QVERIFY(r.ended);
    QCOMPARE(r.statuses.last().msg, QStringLiteral("2: Cancel was pressed."));
    QCOMPARE(H::rememberedWarmUpCurrent(), 5.0);
    QCOMPARE(bench->call([&](FakeEvseBench& e) { return e.dutMetrology.acquisitionsStarted(); }), 0);
    // The next run at that current warms the standard up again.
    r = run(params({point(500, 40)}), {});
    QCOMPARE(r.warmUps, (QVector<int>{300000}));
    QCOMPARE(H::rememberedWarmUpCurrent(), 40.0);
}

// Takes one point at both limits, 1000 V and 600 A. The tester shows 1000 x 0.999 = 999 V, so the
// amplitude correction is 1000 / 999 = 1 / 0.999, and the phase corrections of that point go from
// 7 to 0.
void TestEvseSarnCalibration::fullScaleRunWithCorrections()
{
    bench->call([&](FakeEvseBench& e) { e.dutMetrology.setGain(6, 0.999); }); // the tester reads its voltage 0.1 % low
    EvseSarnCalibrationParams p = params({point(1000, 600)});
    p.applyCorrection = true;
    const Run r = run(p, {true});
    QVERIFY(r.ended);
    QCOMPARE(r.statuses.last().msg, QStringLiteral("Saving Calibration Done"));

    // Half the voltage on each channel, the current shared by three supplies.
    const QVector<FakeLambdaBus::Entry> entries = bus->entries();
    for (const FakeLambdaBus::Entry& e : {FakeLambdaBus::Entry{1, "PV 500"}, FakeLambdaBus::Entry{11, "PV 500"},
                                          FakeLambdaBus::Entry{3, "PC 200"}, FakeLambdaBus::Entry{15, "PC 200"}})
        QVERIFY2(entries.contains(e), e.second.constData());
    // Everything off at the end.
    QCOMPARE(supplyLevels(*bus), QVector<double>(6, 0.0));

    const Cal sent(bench->call([&](FakeEvseBench& e) { return e.dutMetrology.calibration(); }));
    QCOMPARE(bench->call([&](FakeEvseBench& e) { return e.dutMetrology.calibrationsSet(); }), 2);
    const Cal::MetCalPoint& v = sent.chan[6].chanCalRange[0].pwlPts[1][2]; // 1000 V row, 600 A point
    QVERIFY(std::fabs(v.amplCorr - 1.0 / 0.999) < 1e-12);
    QCOMPARE(v.phaseCorr, 0.0);
    QCOMPARE(sent.chan[7].chanCalRange[0].pwlPts[2][1].phaseCorr, 0.0); // 600 A row, 1000 V point
    QCOMPARE(sent.chan[6].chanCalRange[0].pwlPts[0][0].phaseCorr, 7.0); // not run
    // The DC job stamps its technician but leaves the standard's name as it found it in the table.
    QCOMPARE(sent.standardModel, QStringLiteral("OLD-STD"));
    QCOMPARE(sent.technician, QStringLiteral("Ann"));
    QCOMPARE(bench->call([&](FakeEvseBench& e) { return e.dutMetrology.linuxCommands(); }),
             (QVector<QString>{"cp /home/root/Dallix/MET_Calibration.json "
                               "/home/root/Dallix/MET_Calibration_CCS1_DC.json; sync;"}));

    const QDir modelFolder(QDir(out->path()).filePath(QStringLiteral("W7180-W7-1")));
    const QString stamp = modelFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0);
    const QDir folder(modelFolder.filePath(stamp));
    QVERIFY(folder.exists(QStringLiteral("Calibration_W7180-W7-1-") + stamp + QStringLiteral("-CCS1_DC.json")));
    QFile file(folder.filePath(QStringLiteral("W7180-W7-1-") + stamp + QStringLiteral(".csv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Index 0 has the headings, 1 the job's values, 2 is blank, 3 has the column names and 4 the
    // first measurement.
    const QList<QByteArray> lines = file.readAll().split('\n');
    QVERIFY(lines.value(1).startsWith("Ann,Dallix - ROLV SARN Cal,Orvane,Kelmworks,2.1.3r,Orvane,W7180,W7-1,"
                                      "1.4.11r,Lambda,SARN350,R-7,3.1.9r,25,50,"));
    QVERIFY(lines.value(1).endsWith(",Yes"));
    // Energies in watt-hours over 1 s: 1000 x 600 / 3600 = 166.67 for the standard, 999 x 600 /
    // 3600 = 166.5 for the tester.
    QCOMPARE(lines.value(4), QByteArray("1000,600,0,1,1,,0,,1000,600,166.6666666666667,999,600,166.5,"));
}

void TestEvseSarnCalibration::hotTester_data()
{
    QTest::addColumn<double>("temperature");
    QTest::addColumn<QString>("ending");
    QTest::newRow("80.0 passes") << 80.0 << "Running test 1 / 1";
    QTest::newRow("80.1 stops") << 80.1 << "2: EVSE is HOT. Stopping Calibration.";
}

void TestEvseSarnCalibration::hotTester()
{
    QFETCH(double, temperature);
    QFETCH(QString, ending);
    // The whole set is read, one entry changed and the set written back, so the other temperatures
    // keep the bench's values.
    QJsonObject temperatures
        = bench->call([&](FakeEvseBench& e) { return e.dut.status().value("temperatures").toObject(); });
    temperatures.insert("gps", temperature);
    bench->call([&](FakeEvseBench& e) { e.dut.updateStatus(QJsonObject{{"temperatures", temperatures}}); });
    // Equal to the point's current, so no warm-up comes before the test.
    H::setRememberedWarmUpCurrent(40.0);
    const Run r = run(params({point(500, 40)}), {});
    QVERIFY(r.ended);
    QCOMPARE(r.statuses.last().msg, ending);
}

// A failed read is tried again up to three times: three failures are made good by the fourth try,
// and four end the job with the code and text of the failure.
void TestEvseSarnCalibration::resultReadTries_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<QString>("ending");
    QTest::newRow("three failures, then read") << 3 << "Running test 1 / 1";
    QTest::newRow("four failures") << 4 << "5: busy";
}

void TestEvseSarnCalibration::resultReadTries()
{
    QFETCH(int, failures);
    QFETCH(QString, ending);
    bench->call([&](FakeEvseBench& e) {
        return e.standardResults.failNext(QStringLiteral("getTdResults"), failures, 5, QStringLiteral("busy"));
    });
    H::setRememberedWarmUpCurrent(40.0);
    const Run r = run(params({point(500, 40, 2)}), {});
    QVERIFY(r.ended);
    QCOMPARE(r.statuses.last().msg, ending);
}

// Limits are inclusive: 1000 V and 600 A pass, while half a unit more on either is refused with
// code 4.
void TestEvseSarnCalibration::validateTestPoint_data()
{
    QTest::addColumn<double>("voltage");
    QTest::addColumn<double>("current");
    QTest::addColumn<QString>("expected");
    QTest::newRow("full scale") << 1000.0 << 600.0 << "";
    QTest::newRow("1000.5 V") << 1000.5 << 5.0 << "Voltage cannot be greater than 1000V";
    QTest::newRow("600.5 A") << 500.0 << 600.5 << "Current cannot be greater than 600A";
}

void TestEvseSarnCalibration::validateTestPoint()
{
    QFETCH(double, voltage);
    QFETCH(double, current);
    QFETCH(QString, expected);
    QCOMPARE(H::validateTestPoint(point(voltage, current)),
             expected.isEmpty() ? ErrorCodeString() : ErrorCodeString(4, expected));
}

KELM_TEST_GUILESS_MAIN(TestEvseSarnCalibration)
#include "tst_evsesarncalibration.moc"
