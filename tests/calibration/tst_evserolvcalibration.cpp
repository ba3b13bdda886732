/*
 * Runs the AC calibration job end to end against a fake bench on loopback, and checks the
 * correction arithmetic on tables held in memory. For the job tests, init() puts up a fresh bench
 * with a known calibration, params() points a job at it, and run() starts the job, answers its
 * questions and returns the statuses. The tests then compare those with what the bench received
 * and what the job wrote to the temporary folder. Gains, phase errors and other bench settings
 * must be made before run(), because the job reads the bench while run() waits.
 */
#include "calibration/common/BlockingJobWorker.h"
#include "calibration/evse/EvseCalibrationCorrections.h"
#include "calibration/evse/EvseRolvCalibrationHandler.h"
#include "calibration/evse/EvseSarnCalibrationHandler.h"
#include "protocol/MetFdResults.h"
#include "protocol/MetTdResults.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeEvseBench.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using H = EvseRolvCalibrationHandler;
using Cal = MetCalibration_4_0_0;
using C = EvseCalibrationCorrections;

namespace {

EvseCalTestPoint point(double v, double i, double phase, int seconds, int iterations)
{
    EvseCalTestPoint p;
    p.voltage = v;
    p.current = i;
    p.phase = phase;
    p.seconds = seconds;
    p.iterations = iterations;
    return p;
}

// A tester's table: voltage channel v has one row at each voltage with a
// point per current (calPtsChan i); current channel i one row per current
// with a point per voltage (calPtsChan v). Channels 0-7 exist.
Cal table(int v, int i, const QVector<double>& volts, const QVector<double>& amps, double phaseCorr = 0.0)
{
    Cal cal;
    cal.model = QStringLiteral("W7180");
    cal.serialNo = QStringLiteral("W7-1");
    // Example: table(0, 3, {240}, {10, 40}) gives channel 0 one row, (240, 10) and (240, 40), and
    // channel 3 two rows of one point each, (10, 240) and (40, 240). So pwlPts[row][point] is
    // indexed the other way round on the two channels.
    for (int h = 0; h < 8; ++h) {
        Cal::MetChanCalibration chan;
        chan._chanIndex = h;
        chan.calPtsChan = h == v ? i : (h == i ? v : 0);
        Cal::MetRangeCalibration range;
        if (h == v || h == i) {
            for (double x : h == v ? volts : amps) {
                QVector<Cal::MetCalPoint> row;
                for (double y : h == v ? amps : volts) {
                    Cal::MetCalPoint p;
                    p.rmsX = x;
                    p.rmsY = y;
                    p.phaseCorr = phaseCorr;
                    row.append(p);
                }
                range.pwlPts.append(row);
            }
        }
        // Appended for the unused channels too, so chanCalRange[0] exists on all eight.
        chan.chanCalRange.append(range);
        cal.chan.append(chan);
    }
    return cal;
}

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each one and around
// each row of a _data slot. Every row therefore gets its own bench and folder, even in tests that
// only do arithmetic.
class TestEvseRolvCalibration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void runWithCorrections();
    void stopWhileAskingToApply();
    void portTypeTwo();
    void refusals_data();
    void refusals();
    void correctionsTable_data();
    void correctionsTable();
    void onlyFirstRowOfALevelSearched();
    void validateParams_data();
    void validateParams();

private:
    struct Run
    {
        QVector<EvseRolvCalibrationStatus> statuses;
        bool ended = false;
    };
    EvseRolvCalibrationParams params(const QVector<EvseCalTestPoint>& points) const;
    Run run(const EvseRolvCalibrationParams& p, const QVector<bool>& answers, bool stopAtQuestion = false);
    QDir jobFolder() const;

    std::unique_ptr<QTemporaryDir> out;
    // The bench answers from a thread of its own.
    std::unique_ptr<FakeOnThread<FakeEvseBench>> bench;
    QString dutAddress;
    QString standardAddress;
};

void TestEvseRolvCalibration::initTestCase()
{
    FakeInstrument::installTestSuffix();
    BlockingJobWorker::setDefaultWaitScale(0.001);
}

void TestEvseRolvCalibration::init()
{
    // Static because init() runs once per data row and each row needs its own two addresses: call
    // 1 takes the last numbers 2 and 3, call 2 takes 4 and 5.
    static int host = 0;
    ++host;
    out = std::make_unique<QTemporaryDir>();
    dutAddress = LoopbackClaim::claim(QStringLiteral("127.86.2.%1").arg(2 * host));
    standardAddress = LoopbackClaim::claim(QStringLiteral("127.86.2.%1").arg(2 * host + 1));
    bench = std::make_unique<FakeOnThread<FakeEvseBench>>(dutAddress, standardAddress, FakeEvseMetrology::Ac,
                                                          QStringLiteral("ROLV100"));
    // Loaded before start(), so the tester holds a calibration from the first request on. Starting
    // the phase correction at 3 instead of 0 makes a replaced value (0.5) differ from an added one
    // (3.5).
    bench->call([&](FakeEvseBench& e) {
        e.dutMetrology.setCalibration(table(0, 3, {240.0}, {10.0, 40.0}, 3.0).toJson());
    });
    QVERIFY(bench->call([&](FakeEvseBench& e) { return e.start(); }));
}

// Destroying the QTemporaryDir deletes the job's files, so a test has to read them before it
// returns.
void TestEvseRolvCalibration::cleanup()
{
    bench.reset();
    out.reset();
}

EvseRolvCalibrationParams TestEvseRolvCalibration::params(const QVector<EvseCalTestPoint>& points) const
{
    EvseRolvCalibrationParams p;
    p.technician = QStringLiteral("Ann");
    p.appName = QStringLiteral("Kelmworks");
    p.appVersion = Version(2, 1, 3, 'r');
    p.dutAddress = ipFromString(dutAddress);
    p.standardAddress = ipFromString(standardAddress);
    p.testPoints = points;
    p.outputDir = out->path();
    p.temperature = 23.5;
    p.humidity = 41.0;
    p.portType = 0;
    // With this on, the job asks before it sends corrections, so run() needs an answer or a stop
    // for that question.
    p.applyCorrection = true;
    return p;
}

// Runs one job and returns what it reported. Nothing here deletes the handler: the wait ends on
// its destroyed signal, so the handler has to go away by itself when the job is over. Answers are
// used in order and the last one repeats, so {true} says yes to every question. An empty list
// leaves a question open, which suits jobs that ask none or are stopped at the question.
TestEvseRolvCalibration::Run TestEvseRolvCalibration::run(const EvseRolvCalibrationParams& p,
                                                         const QVector<bool>& answers, bool stopAtQuestion)
{
    Run result;
    auto* handler = new H(p);
    const BlockingJobWorker::Handle control = handler->handle();
    int answered = 0;
    // Using this as context makes the slot run in the test's thread even when a status is emitted
    // from another one, so result and answered need no lock.
    connect(handler, &H::statusChanged, this, [&, control](const EvseRolvCalibrationStatus& s) {
        result.statuses.append(s);
        if (s.tryAgainPrompt && stopAtQuestion)
            control.stop();
        else if (s.tryAgainPrompt && !answers.isEmpty())
            control.answer(answers.value(answered++, answers.last()));
    });
    connect(handler, &QObject::destroyed, this, [&result]() { result.ended = true; });
    handler->startWorker(false);
    // qWaitFor keeps the event loop running, without which queued statuses would not arrive. A
    // timeout only warns here; the caller sees it as ended still being false.
    if (!QTest::qWaitFor([&result]() { return result.ended; }, 60000))
        qWarning("job did not end");
    QCoreApplication::processEvents();
    return result;
}

// The job's own folder, named by its time stamp. It needs exactly one run in this temporary
// folder: with none or several, the empty path makes QDir stand for the current directory, and the
// file checks would look there.
QDir TestEvseRolvCalibration::jobFolder() const
{
    const QDir modelFolder(QDir(out->path()).filePath(QStringLiteral("W7180-W7-1")));
    const QStringList stamps = modelFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return QDir(stamps.size() == 1 ? modelFolder.filePath(stamps.first()) : QString());
}

void TestEvseRolvCalibration::runWithCorrections()
{
    // The DUT reads its voltage 0.1 % high and its current 0.5 degrees late.
    bench->call([&](FakeEvseBench& e) { e.dutMetrology.setGain(0, 1.001); });
    // Worked numbers: the DUT shows 240 x 1.001 = 240.24 V against 240 V, so the amplitude
    // correction is 240 / 240.24 = 1 / 1.001. Its current angle is -0.5 against 0, so the phase
    // correction is 0 - (-0.5) = 0.5.
    bench->call([&](FakeEvseBench& e) { e.dutMetrology.setPhaseError(3, -0.5); });
    const Run r = run(params({point(240, 10, 0, 1, 2)}), {true});
    QVERIFY(r.ended);
    QStringList texts;
    for (const EvseRolvCalibrationStatus& s : r.statuses)
        texts << s.msg;
    QVERIFY(texts.contains(QStringLiteral("Apply corrections to Dallix?")));
    QVERIFY(texts.contains(QStringLiteral("Saving Calibration Done")));
    QCOMPARE(texts.last(), QStringLiteral("Done"));

    // Sent twice: corrected, then stamped.
    QCOMPARE(bench->call([&](FakeEvseBench& e) { return e.dutMetrology.calibrationsSet(); }), 2);
    const Cal sent(bench->call([&](FakeEvseBench& e) { return e.dutMetrology.calibration(); }));
    const Cal::MetCalPoint& v10 = sent.chan[0].chanCalRange[0].pwlPts[0][0];
    QVERIFY(std::fabs(v10.amplCorr - 1.0 / 1.001) < 1e-12);
    QCOMPARE(sent.chan[0].chanCalRange[0].pwlPts[0][1].amplCorr, 1.0); // 40 A point not run
    const Cal::MetCalPoint& i10 = sent.chan[3].chanCalRange[0].pwlPts[0][0];
    QVERIFY(std::fabs(i10.phaseCorr - 0.5) < 1e-9); // replaced, not added to 3
    QCOMPARE(sent.technician, QStringLiteral("Ann"));
    QCOMPARE(sent.standardModel, QStringLiteral("ROLV100"));
    QCOMPARE(sent.standardSerialNo, QStringLiteral("R-7"));
    QVERIFY(sent.calDate.isValid());
    QCOMPARE(bench->call([&](FakeEvseBench& e) { return e.dutMetrology.linuxCommands(); }),
             (QVector<QString>{"cp /home/root/Dallix/MET_Calibration.json "
                               "/home/root/Dallix/MET_Calibration_CCS1_AC.json; sync;"}));

    // The result file, marked applied, and the saved calibration beside it.
    const QDir folder = jobFolder();
    // The folder name doubles as the job's time, with a two-digit year. Putting 20 in front lets
    // it be parsed, and the same moment must appear in the Date and Time columns.
    const QString stamp = folder.dirName();
    QFile file(folder.filePath(QStringLiteral("W7180-W7-1-") + stamp + QStringLiteral(".csv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QDateTime created = QDateTime::fromString(QStringLiteral("20") + stamp, QStringLiteral("yyyyMMdd-hhmmss"));
    // Energy is in watt-hours: 240 V x 10 A x 1 s / 3600 = 0.6667. The DUT's figure also carries
    // its phase error: 240.24 x 10 x cos(0.5 degrees) / 3600 = 0.66731. %1 is filled with the
    // iteration index, 0 and then 1.
    const QByteArray row = "240,10,0,1,2,,%1,,240,10,0.6666666666666666,240.24,10,0.6673079233248235,\n";
    const QByteArray expected =
        "Tech,Calibration Type,App Manufacturer,App Name,App Sw Rev,DUT Manufacturer,DUT Model,DUT Serial,"
        "DUT Sw Rev,Ref Manufacturer,Ref Model,Ref Serial,Ref Sw Rev,Temperature,Humidity,Date,Time,Applied CAL\n"
        "Ann,Dallix - ROLV SARN Cal,Orvane,Kelmworks,2.1.3r,Orvane,W7180,W7-1,1.4.11r,Lambda,ROLV100,R-7,"
        "3.1.9r,23.5,41," +
        created.toString("yyyy-MM-dd,hh:mm:ss").toLatin1() + ",Yes\n\n" +
        "Voltage,Current,Phase,Seconds,Iterations,,mIndex,,Standard Voltage,Standard Current,Standard Energy,"
        "DUT Voltage,DUT Current,DUT Energy\n" +
        QByteArray(row).replace("%1", "0") + QByteArray(row).replace("%1", "1");
    QCOMPARE(file.readAll(), expected);
    QFile saved(folder.filePath(QStringLiteral("Calibration_W7180-W7-1-") + stamp + QStringLiteral("-CCS1_AC.json")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Equal to what the tester holds at the end, so the saved file has the technician, standard
    // and date as well as the corrections.
    QCOMPARE(Cal(QJsonDocument::fromJson(saved.readAll()).object()), sent);
}

// A stop at the question counts as neither a yes nor a failure: nothing is sent to the tester, the
// job still ends with Done, and the result file is kept with Applied CAL at No.
void TestEvseRolvCalibration::stopWhileAskingToApply()
{
    const Run r = run(params({point(240, 10, 0, 1, 1)}), {}, true);
    QVERIFY(r.ended);
    QCOMPARE(bench->call([&](FakeEvseBench& e) { return e.dutMetrology.calibrationsSet(); }), 0);
    QCOMPARE(r.statuses.last().msg, QStringLiteral("Done"));
    QFile file(jobFolder().filePath(jobFolder().entryList({"*.csv"}).value(0)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    file.readLine();
    QVERIFY(file.readLine().endsWith(",No\n"));
}

void TestEvseRolvCalibration::portTypeTwo()
{
    EvseRolvCalibrationParams p = params({point(240, 10, 0, 1, 1)});
    p.portType = 2;
    const Run r = run(p, {true});
    QCOMPARE(r.statuses.last().msg, QStringLiteral("Done"));
    // Three power pairs, the CCS2 copy, and a file named after no port.
    const QJsonArray pairs
        = bench->call([&](FakeEvseBench& e) { return e.dutMetrology.lastAcquire().value("powerPair").toArray(); });
    // Voltage channel k goes with current channel k + 3: 0 with 3, 1 with 4, 2 with 5. An array
    // that is too short fails as well, since at() past the end gives an undefined value and ena
    // then reads as false.
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(pairs.at(k).toObject().value("ena").toBool(), true);
        QCOMPARE(pairs.at(k).toObject().value("v1").toInt(), k);
        QCOMPARE(pairs.at(k).toObject().value("i1").toInt(), k + 3);
    }
    QCOMPARE(bench->call([&](FakeEvseBench& e) { return e.dutMetrology.linuxCommands(); }),
             (QVector<QString>{"cp /home/root/Dallix/MET_Calibration.json "
                               "/home/root/Dallix/MET_Calibration_CCS2_AC.json; sync;"}));
    const QDir folder = jobFolder();
    QVERIFY(folder.exists(QStringLiteral("Calibration_W7180-W7-1-") + folder.dirName() +
                          QStringLiteral("-Unknown.json")));
}

void TestEvseRolvCalibration::refusals_data()
{
    QTest::addColumn<QString>("tweak");
    QTest::addColumn<QString>("status");
    QTest::newRow("newer DUT") << "dut" << "4: DUT has old software. Update then try again";
    QTest::newRow("newer standard") << "standard" << "4: AC Standard has old software. Update then try again";
    QTest::newRow("unreadable calibration") << "calibration" << "4: ";
    QTest::newRow("battery exactly 10 % passes") << "battery10" << "Done";
    QTest::newRow("battery 9.99 %") << "battery" << "3019: ";
}

void TestEvseRolvCalibration::refusals()
{
    QFETCH(QString, tweak);
    QFETCH(QString, status);
    if (tweak == "dut")
        bench->call([&](FakeEvseBench& e) {
            // Replaces the tester's answer to this one request. The bench's usual 1.4.11r gets
            // through in the other tests, while 1.4.12r ends the job with code 4.
            e.dut.instrument().setHandler("get", "softwareRev", [](const QJsonObject&) {
                return QJsonObject{{"softwareRev", "1.4.12r"}};
            });
        });
    if (tweak == "standard")
        bench->call([&](FakeEvseBench& e) { e.standard.setSoftwareRev(QStringLiteral("3.2.0r")); });
    if (tweak == "calibration")
        bench->call([&](FakeEvseBench& e) {
            e.dutMetrology.setCalibration(QJsonObject{{"rev", "9.9.9r"}, {"model", "W7180"}});
        });
    if (tweak.startsWith("battery"))
        bench->call([&](FakeEvseBench& e) { e.dut.setBatteryCharge(tweak == "battery10" ? 10.0 : 9.99); });
    EvseRolvCalibrationParams p = params({point(240, 10, 0, 1, 1)});
    // With corrections off the job asks nothing, so the empty answer list does not leave it
    // waiting, and the count of calibrations sent is 0 in the passing battery row too.
    p.applyCorrection = false;
    const Run r = run(p, {});
    QVERIFY(r.ended);
    const QString last = r.statuses.last().msg;
    QVERIFY2(last.startsWith(status), qPrintable(last));
    QCOMPARE(bench->call([&](FakeEvseBench& e) { return e.dutMetrology.calibrationsSet(); }), 0);
}

// Each row gives the readings of the standard and the DUT and the corrections they must lead to:
// amplitude on the voltage channel, phase on the current channel. The tables start with phase 7,
// so an expected 0 is a written value and not a leftover. named is the one expected entry in the
// list of channels not corrected.
void TestEvseRolvCalibration::correctionsTable_data()
{
    QTest::addColumn<bool>("ac");
    QTest::addColumn<double>("current");
    QTest::addColumn<double>("standardVolts");
    QTest::addColumn<double>("dutVolts");
    QTest::addColumn<double>("standardAngle");
    QTest::addColumn<double>("dutAngle");
    QTest::addColumn<double>("amplCorr");
    QTest::addColumn<double>("phaseCorr");
    QTest::addColumn<QString>("named");

    QTest::newRow("AC 0.1 % gain") << true << 10.0 << 240.0 << 240.24 << 0.0 << 0.0 << 1 / 1.001 << 0.0 << "";
    QTest::newRow("AC standard 240.24 V") << true << 40.0 << 240.24 << 240.0 << 0.0 << 0.0 << 1.001 << 0.0 << "";
    QTest::newRow("AC phase replaced") << true << 10.0 << 240.0 << 240.0 << 30.0 << 29.5 << 1.0 << 0.5 << "";
    // 179 - (-179) = 358, which has to come out as -2, the same angle within half a turn of 0.
    QTest::newRow("AC phase wraps at 180") << true << 10.0 << 240.0 << 240.0 << 179.0 << -179.0 << 1.0 << -2.0 << "";
    QTest::newRow("AC 2.54321 A point corrected") << true << 2.54321 << 240.0 << 240.24 << 0.0 << 0.0 << 1 / 1.001
                                                  << 0.0 << "";
    // A DUT mean of 0 gives no ratio, so the amplitude stays at 1.0 and the channel is named. The
    // current channel is still handled: its phase goes from 7 to 0.
    QTest::newRow("AC zero mean untouched") << true << 10.0 << 240.0 << 0.0 << 0.0 << 0.0 << 1.0 << 0.0
                                            << "channel 0 at point 1 (no usable mean)";
    QTest::newRow("AC missing current channel") << true << 10.0 << 240.0 << 240.24 << 0.0 << 0.0 << 1 / 1.001
                                                << 7.0 << "channel 3 at point 1 (not in the calibration)";
    QTest::newRow("DC ratio, phase set to 0") << false << 40.0 << 500.0 << 499.5 << 0.0 << 0.0 << 500 / 499.5
                                              << 0.0 << "";
    QTest::newRow("DC zero mean untouched") << false << 40.0 << 500.0 << 0.0 << 0.0 << 0.0 << 1.0 << 0.0
                                            << "channel 6 at point 1 (no usable mean)";
}

void TestEvseRolvCalibration::correctionsTable()
{
    QFETCH(bool, ac);
    QFETCH(double, current);
    QFETCH(double, standardVolts);
    QFETCH(double, dutVolts);
    QFETCH(double, standardAngle);
    QFETCH(double, dutAngle);
    QFETCH(double, amplCorr);
    QFETCH(double, phaseCorr);
    QFETCH(QString, named);

    const C::Kind kind = ac ? C::Ac : C::Dc;
    const int v = C::voltageChannel(kind);
    const int i = C::currentChannel(kind);
    const double volts = ac ? 240.0 : 500.0;
    const EvseCalTestPoint p = point(volts, current, 0, 1, 1);
    Cal cal = table(v, i, {volts}, {current, 99.0}, 7.0);
    // Keeps channels 0 to 2, so voltage channel 0 remains and current channel 3 is gone.
    if (named.contains("not in the calibration"))
        cal.chan.resize(3);

    const QVector<MetFdChanSummary> nominal =
        ac ? EvseRolvCalibrationHandler::nominalDutChannels(p) : EvseSarnCalibrationHandler::nominalDutChannels(p);
    CalibrationResultSeries dut(8, 25);
    dut.setReferences(nominal, ac ? EvseRolvCalibrationHandler::nominalPower(p, false)
                                  : EvseSarnCalibrationHandler::nominalPower(p, false));
    MetTdResults td;
    td.chanSum.resize(8);
    MetFdResults fd;
    fd.chanSum = nominal;
    (ac ? fd.chanSum[v].acRms : fd.chanSum[v].dc) = dutVolts;
    fd.chanSum[i].phase = dutAngle;
    dut.addMeasurement(td, fd, {});

    CalibrationResultSeries standard(6, 10);
    MetTdResults standardTd;
    standardTd.chanSum.resize(6);
    MetFdResults standardFd;
    standardFd.chanSum.resize(6);
    MetFdPowerSummary& pair = standardFd.powerSum[0];
    (ac ? pair.vAcRms : pair.vDc) = standardVolts;
    (ac ? pair.iAcRms : pair.iDc) = current;
    pair.iPhase = standardAngle;
    standard.addMeasurement(standardTd, standardFd, {});
    // Both series hold their measurement by now. The row with the standard at 240.24 V shows what
    // the link does: nominal and DUT are both 240 V, so without it the ratio would be 1 instead of
    // 240.24 / 240 = 1.001.
    C::linkStandardReferences(kind, dut, standard);

    QStringList notCorrected;
    C::applyCorrections(kind, cal, {nominal}, {dut}, notCorrected);
    const Cal::MetCalPoint& vPoint = cal.chan[v].chanCalRange[0].pwlPts[0][0];
    QVERIFY2(std::fabs(vPoint.amplCorr - amplCorr) < 1e-12, qPrintable(QString::number(vPoint.amplCorr, 'g', 17)));
    QVERIFY(std::isfinite(vPoint.phaseCorr));
    // Guards the row with the shortened table, where index 3 would be out of range.
    if (i < cal.chan.size()) {
        const Cal::MetCalPoint& iPoint = cal.chan[i].chanCalRange[0].pwlPts[0][0];
        QVERIFY2(std::fabs(iPoint.phaseCorr - phaseCorr) < 1e-9, qPrintable(QString::number(iPoint.phaseCorr)));
        QCOMPARE(cal.chan[i].chanCalRange[0].pwlPts[1][0].phaseCorr, 7.0); // 99 A row not run
    }
    QCOMPARE(notCorrected, named.isEmpty() ? QStringList() : QStringList{named});
}

void TestEvseRolvCalibration::onlyFirstRowOfALevelSearched()
{
    // Two rows start at 240 V; the second holds the 10 A point, the first
    // does not: nothing changes, and the unchanged table is still valid.
    Cal cal = table(0, 3, {240.0}, {40.0});
    Cal::MetCalPoint p;
    p.rmsX = 240.0;
    p.rmsY = 10.0;
    cal.chan[0].chanCalRange[0].pwlPts.append({p});
    const EvseCalTestPoint tp = point(240, 10, 0, 1, 1);
    CalibrationResultSeries dut(8, 25);
    dut.setReferences(H::nominalDutChannels(tp), H::nominalPower(tp, false));
    MetTdResults td;
    td.chanSum.resize(8);
    MetFdResults fd;
    fd.chanSum = H::nominalDutChannels(tp);
    fd.chanSum[0].acRms = 240.24; // a found point would change
    dut.addMeasurement(td, fd, {});
    const Cal before = cal;
    QStringList notCorrected;
    C::applyCorrections(C::Ac, cal, {H::nominalDutChannels(tp)}, {dut}, notCorrected);
    QCOMPARE(cal.chan[0], before.chan[0]);
    // A point that is not found is not reported, unlike a missing channel or a zero mean.
    QVERIFY(notCorrected.isEmpty());
}

void TestEvseRolvCalibration::validateParams_data()
{
    QTest::addColumn<QString>("tweak");
    QTest::addColumn<QString>("expected");
    QTest::newRow("valid") << "" << "";
    QTest::newRow("no points") << "points" << "Test points must be provided";
    QTest::newRow("seconds") << "seconds" << "Seconds must be 1 or more";
    QTest::newRow("iterations") << "iterations" << "Iterations must be 1 or more";
    QTest::newRow("above 650 V") << "volts" << "Voltage cannot be greater than 650V";
    QTest::newRow("empty calibration") << "calibration" << "Dallix cal struct is not valid";
    QTest::newRow("off the table") << "grid" << "Test point is not in CAL struct";
}

// Starts from two valid points and breaks one thing per row. Seconds, voltage and current are
// broken on the second point, so a check that looked at the first alone would miss them.
void TestEvseRolvCalibration::validateParams()
{
    QFETCH(QString, tweak);
    QFETCH(QString, expected);
    EvseRolvCalibrationParams p = params({point(240, 10, 0, 1, 1), point(240, 40, 0, 1, 1)});
    Cal cal = table(0, 3, {240.0}, {10.0, 40.0});
    if (tweak == "points")
        p.testPoints.clear();
    if (tweak == "seconds")
        p.testPoints[1].seconds = 0;
    if (tweak == "iterations")
        p.testPoints[0].iterations = 0;
    // 650.5 V is not in the table either, so the expected text can only come back if the voltage
    // limit is checked before the table lookup.
    if (tweak == "volts")
        p.testPoints[1].voltage = 650.5;
    if (tweak == "calibration")
        cal = Cal();
    if (tweak == "grid")
        p.testPoints[1].current = 41;
    QCOMPARE(H::validateParams(p, cal), expected.isEmpty() ? ErrorCodeString() : ErrorCodeString(4, expected));
}

KELM_TEST_GUILESS_MAIN(TestEvseRolvCalibration)
#include "tst_evserolvcalibration.moc"
