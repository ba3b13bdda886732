/*
 * Runs the calibration job against a fake DUT in its own thread and a fake source on a serial
 * port, and checks the result file, the corrections sent back and the refusals. flukeSignal()
 * closes the loop: it works out from the lines the source received what the DUT measures, and
 * gains or phase errors set on the DUT become the errors the job has to correct. run() answers the
 * job's questions and waits until the handler is destroyed. The DUT's state is read and changed
 * through dut->call(). Some tests call the handler's static functions directly, without a job.
 */
#include "calibration/common/BlockingJobWorker.h"
#include "calibration/fluke/TrFlukeCalibrationHandler.h"
#include "protocol/MetFdResults.h"
#include "protocol/MetTdResults.h"
#include "support/LoopbackClaim.h"
#include "support/TestMain.h"
#include "support/bench/FakeFluke.h"
#include "support/instrument/FakeTrennic.h"
#include "support/instrument/FakeWithMetrology.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

using Cal = MetCalibration_4_0_0;

// The DUT's calibration grid: voltage channels 0-2 have rows by voltage
// with points by current (calPtsChan 3); current channels 3-5 rows by
// current with points by voltage (calPtsChan 0).
Cal grid(const QVector<double>& volts, const QVector<double>& amps)
{
    // Corrections are not set here and keep their defaults; the tests count on an amplitude
    // correction of 1.0 for points that a run leaves alone.
    Cal cal;
    cal.model = QStringLiteral("CAT7281");
    cal.serialNo = QStringLiteral("T-1");
    for (int h = 0; h < 6; ++h) {
        Cal::MetChanCalibration chan;
        chan._chanIndex = h;
        chan.chanType = h < 3 ? 1 : 2;
        chan.calPtsChan = h < 3 ? 3 : 0;
        Cal::MetRangeCalibration range;
        // The outer loop takes the channel's own quantity, the inner loop the other one. For 120 V
        // with 5 A and 10 A, channel 0 gets one row of two points, and channel 3 gets two rows of
        // one point.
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

TrFlukeTestPoint point(double v, double i, double phase, int seconds, int iterations)
{
    TrFlukeTestPoint p;
    p.voltage = v;
    p.current = i;
    p.phase = phase;
    p.seconds = seconds;
    p.iterations = iterations;
    return p;
}

// What the standard sources, read back from the lines it was sent: the
// voltage of phase 1 at 0 degrees and its current at the angle sent negated.
FakeMetrology::Signal flukeSignal(const FakeFluke& fluke)
{
    // Ten channels at zero, which is also the result while the output is off.
    FakeMetrology::Signal s{QVector<double>(10, 0.0), QVector<double>(10, 0.0)};
    double v = 0, i = 0, angle = 0;
    bool on = false;
    // Replays the lines in the order they were sent, so a later setting replaces an earlier one,
    // as it would in the source.
    for (const QByteArray& line : fluke.lines()) {
        // Takes what follows the first blank and splits it at the commas: the value comes first,
        // the angle second. value() gives an empty text, and so 0, where a part is missing.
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
    // The settings outlast switching the output off, but nothing is measured until it is on again.
    if (!on)
        return s;
    // The one voltage and current seen on phase 1 go to all three phases, channels 0-2 and 3-5.
    // Channels 6-9 stay at zero.
    for (int j = 0; j < 6; ++j) {
        s.rms[j] = j < 3 ? v : i;
        s.phase[j] = j < 3 ? 0.0 : -angle;
    }
    return s;
}

} // namespace

// Each test and each data row gets a new DUT, source and folder from init(), so gains or handlers
// changed in one do not reach the next.
class TestTrFlukeCalibration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void goldenFileWithoutCorrections();
    void correctionsAppliedAndFileMarked();
    void answerBeforeTheWaitIsKept();
    void correctionsTable_data();
    void correctionsTable();
    void refusals_data();
    void refusals();
    void stopDuringSettling();
    void questionsAndSettling();
    void validateParams_data();
    void validateParams();

private:
    // What a job reported. If ended is still false, the time ran out and the statuses are
    // incomplete, so tests check it first.
    struct Run
    {
        QVector<TrFlukeCalibrationStatus> statuses;
        bool ended = false;
    };
    TrFlukeCalibrationParams params(const QVector<TrFlukeTestPoint>& points) const;
    // Runs a job to its end, answering every question with the answers in
    // turn (the last one repeats), from this thread as the core does.
    // With a direct connection the answers are given from the job's own
    // thread, before it starts waiting for them.
    Run run(const TrFlukeCalibrationParams& p, const QVector<bool>& answers, bool stopAtFirstSettle = false,
            Qt::ConnectionType answering = Qt::AutoConnection);
    QString onlyResultFile() const;

    std::unique_ptr<QTemporaryDir> out;
    // The DUT answers from a thread of its own.
    using Dut = FakeWithMetrology<FakeTrennic>;
    std::unique_ptr<FakeOnThread<Dut>> dut;
    QString dutAddress;
    std::unique_ptr<FakeFluke> fluke;
};

// With this scale the 15 s of settling take about 15 ms; run() can set a handler back to real
// time.
void TestTrFlukeCalibration::initTestCase()
{
    FakeInstrument::installTestSuffix();
    BlockingJobWorker::setDefaultWaitScale(0.001);
}

// Builds the source before the DUT is configured, because the DUT's signal function keeps a plain
// pointer to it.
void TestTrFlukeCalibration::init()
{
    static int host = 0;
    out = std::make_unique<QTemporaryDir>();
    dutAddress = LoopbackClaim::claim(QStringLiteral("127.75.1.%1").arg(++host));
    dut = std::make_unique<FakeOnThread<Dut>>(dutAddress);
    fluke = std::make_unique<FakeFluke>();
    QVERIFY(fluke->open());
    FakeFluke* fl = fluke.get();
    QVERIFY(dut->call([fl](Dut& d) {
        // Revision, battery charge and calibration are set so that the job accepts this DUT;
        // refusals() spoils them one at a time.
        d.fake.setHandler("get", "softwareName", [](const QJsonObject&) {
            return QJsonObject{{"softwareName", "Trennic"}};
        });
        d.fake.setHandler("get", "softwareRev", [](const QJsonObject&) {
            return QJsonObject{{"softwareRev", "1.4.10r"}};
        });
        d.fake.setDocument(
            "fixedConfig",
            QJsonObject{{"deviceModel", "CAT7281"}, {"deviceSerial", "T-1"}, {"softwareRev", "1.4.10r"}});
        d.fake.setStatus(QJsonObject{{"battery", QJsonObject{{"percentCharge", 80.0}}},
                                     {"temperatures", QJsonObject{{"adc0", 30.0}, {"som", 40.0}}}});
        // The grid has just 120 V with 5 A and 10 A. A job with any other point needs a
        // calibration of its own, because points off the grid are refused.
        d.metrology.setCalibration(grid({120.0}, {5.0, 10.0}).toJson());
        // A function and not a fixed signal: it reads the source's lines anew whenever it is
        // called, so the DUT follows as the job changes the output.
        d.metrology.setSource([fl]() { return flukeSignal(*fl); });
        return d.fake.start();
    }));
}

// The DUT goes first: its thread calls flukeSignal() with a pointer to the source, which must not
// be destroyed before it.
void TestTrFlukeCalibration::cleanup()
{
    dut.reset();
    fluke.reset();
    out.reset();
}

// Needs the address and the open source from init(). Temperature and humidity have fixed values
// because they appear in the golden file as 23.5 and 41.
TrFlukeCalibrationParams TestTrFlukeCalibration::params(const QVector<TrFlukeTestPoint>& points) const
{
    TrFlukeCalibrationParams p;
    p.userName = QStringLiteral("Ann");
    p.appName = QStringLiteral("Kelmworks");
    p.appVersion = Version(2, 1, 3, 'r');
    p.dutAddress = ipFromString(dutAddress);
    p.flukePort = fluke->portPath();
    p.testPoints = points;
    p.outputDir = out->path();
    p.temperature = 23.5;
    p.humidity = 41.0;
    return p;
}

// The job's end is the destruction of its handler, which nothing here deletes. On a timeout of 60
// s it warns and returns with ended still false.
TestTrFlukeCalibration::Run TestTrFlukeCalibration::run(const TrFlukeCalibrationParams& p,
                                                         const QVector<bool>& answers, bool stopAtFirstSettle,
                                                         Qt::ConnectionType answering)
{
    Run result;
    auto* handler = new TrFlukeCalibrationHandler(p);
    // A stop can be shown to cut a wait short only if that wait has its real length.
    if (stopAtFirstSettle)
        handler->setWaitScale(1.0);
    const BlockingJobWorker::Handle control = handler->handle();
    int answered = 0;
    connect(handler, &TrFlukeCalibrationHandler::statusChanged, this,
            [&, control](const TrFlukeCalibrationStatus& s) {
                result.statuses.append(s);
                if (stopAtFirstSettle && s.statusText.startsWith(QLatin1String("Running test 1")))
                    control.stop();
                // With the answers true and false, the first question gets true, and the second
                // and any later one get false, because value() falls back to the last entry.
                if (s.userPrompt && !answers.isEmpty())
                    control.answer(answers.value(answered++, answers.last()));
            },
            answering);
    connect(handler, &QObject::destroyed, this, [&result]() { result.ended = true; });
    handler->startWorker(false);
    if (!QTest::qWaitFor([&result]() { return result.ended; }, 60000))
        qWarning("job did not end");
    // Delivers what is still queued while result and the counter exist, since the lambdas hold
    // references to them.
    QCoreApplication::processEvents();
    return result;
}

// The folder is named after model and serial. The path is empty unless there is exactly one CSV
// file, so a second result fails the caller too.
QString TestTrFlukeCalibration::onlyResultFile() const
{
    const QDir folder(QDir(out->path()).filePath(QStringLiteral("CAT7281-T-1")));
    const QStringList files = folder.entryList({QStringLiteral("*.csv")}, QDir::Files);
    return files.size() == 1 ? folder.filePath(files.first()) : QString();
}

// An answer that comes before the job waits for it (a fast reply, a loaded
// machine) still counts: the job neither hangs nor asks again.
void TestTrFlukeCalibration::answerBeforeTheWaitIsKept()
{
    // A direct connection runs the lambda in the emitting thread, so answer() has returned before
    // the job can begin to wait for it.
    const Run r = run(params({point(120, 5, 0, 1, 1)}), {true, false}, false, Qt::DirectConnection);
    QVERIFY(r.ended);
    QCOMPARE(r.statuses.last().statusText, QStringLiteral("Done"));
    int questions = 0;
    for (const TrFlukeCalibrationStatus& s : r.statuses)
        questions += s.userPrompt ? 1 : 0;
    // One question about the current terminals and one about applying the corrections. A lost
    // answer would show as a hang or as a third question.
    QCOMPARE(questions, 2);
    // The second answer was No, so nothing may be written to the DUT.
    QCOMPARE(dut->call([&](Dut& d) { return d.metrology.calibrationsSet(); }), 0);
}

void TestTrFlukeCalibration::goldenFileWithoutCorrections()
{
    dut->call([&](Dut& d) { d.metrology.setGain(0, 1.5); });
    const Run r = run(params({point(120, 5, 0, 1, 2), point(120, 10, 180, 1, 1)}), {true, false});
    QVERIFY(r.ended);
    QCOMPARE(r.statuses.last().statusText, QStringLiteral("Done"));
    QCOMPARE(dut->call([&](Dut& d) { return d.metrology.calibrationsSet(); }), 0);
    // One acquisition per iteration: two for the first point and one for the second.
    QCOMPARE(dut->call([&](Dut& d) { return d.metrology.acquisitionsStarted(); }), 3);

    const QString path = onlyResultFile();
    QVERIFY(!path.isEmpty());
    // What remains of the name after model and serial is the time stamp with a two-digit year, so
    // "20" is put in front before parsing. The same moment must appear in the file's date and time
    // columns.
    const QString stamp = QFileInfo(path).completeBaseName().mid(QStringLiteral("CAT7281-T-1-").size());
    const QDateTime created = QDateTime::fromString(QStringLiteral("20") + stamp, QStringLiteral("yyyyMMdd-hhmmss"));
    QVERIFY(created.isValid());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The energies follow from the readings over 1 s: 180 V * 5 A / 3600 = 0.25 for phase A and
    // 120 * 5 / 3600 = 0.1667 for the others. At 180 degrees and 10 A the active energy turns
    // negative, -0.5, while the apparent energy stays at 0.5.
    const QByteArray expected =
        "Tech,Calibration Type,App Manufacturer,App Name,App Sw Rev,DUT Manufacturer,DUT Model,DUT Serial,"
        "DUT Sw Rev,Ref Manufacturer,Ref Model,Ref Serial,Ref Sw Rev,Temperature,Humidity,Date,Time,Applied CAL\n"
        "Ann,Trennic - Fluke Cal,Orvane,Kelmworks,2.1.3r,Orvane,CAT7281,T-1,1.4.10r,Fluke,6105A-P1,S1001,,23.5,41," +
        created.toString("yyyy-MM-dd,hh:mm:ss").toLatin1() + ",No\n\n"
        "Voltage,Current,Phase,Seconds,Iterations,,mIndex,,VA,VB,VC,IA,IB,IC,PA,PB,PC,SA,SB,SC,"
        "VB_Phase,VC_Phase,IA_Phase,IB_Phase,IC_Phase\n"
        "120,5,0,1,2,,0,,180,120,120,5,5,5,0.25,0.1666666666666667,0.1666666666666667,"
        "0.25,0.1666666666666667,0.1666666666666667,0,0,0,0,0,\n"
        "120,5,0,1,2,,1,,180,120,120,5,5,5,0.25,0.1666666666666667,0.1666666666666667,"
        "0.25,0.1666666666666667,0.1666666666666667,0,0,0,0,0,\n"
        "120,10,180,1,1,,0,,180,120,120,10,10,10,-0.5,-0.3333333333333333,-0.3333333333333333,"
        "0.5,0.3333333333333333,0.3333333333333333,0,0,-180,-180,-180,\n";
    QCOMPARE(file.readAll(), expected);
    // The run left the source off and the DUT idle, in external calibration
    // mode while it ran.
    QCOMPARE(fluke->lines().last(), QByteArray("STAT:OPER:COND?"));
    QVERIFY(dut->call([&](Dut& d) { return d.metrology.modes().contains(QStringLiteral("gotoExternalCalMode")); }));
    QCOMPARE(dut->call([&](Dut& d) { return d.fake.lastRequest().value("command").toString(); }),
             QStringLiteral("run"));
}

void TestTrFlukeCalibration::correctionsAppliedAndFileMarked()
{
    // Channel 0 reads 0.1 % high, channel 4 lags 0.5 degrees, channel 5 is dead.
    dut->call([&](Dut& d) { d.metrology.setGain(0, 1.001); });
    dut->call([&](Dut& d) { d.metrology.setPhaseError(4, -0.5); });
    dut->call([&](Dut& d) { d.metrology.setGain(5, 0.0); });
    // Replaces the calibration from init() with one whose old phase correction lies close to the
    // wrap.
    Cal cal = grid({120.0}, {5.0, 10.0});
    cal.chan[4].chanCalRange[0].pwlPts[0][0].phaseCorr = 179.8; // row 5 A, point 120 V
    dut->call([&](Dut& d) { d.metrology.setCalibration(cal.toJson()); });

    // The single answer repeats, so the question about applying the corrections gets Yes too.
    const Run r = run(params({point(120, 5, 0, 1, 3)}), {true});
    QVERIFY(r.ended);
    const QString last = r.statuses.last().statusText;
    // A dead channel has a mean of zero, from which no factor can be formed. The job still ends as
    // done but names the channel and the point.
    QVERIFY2(last.startsWith(QLatin1String("Done\nNot corrected: channel 5 at point 1")), qPrintable(last));
    QCOMPARE(dut->call([&](Dut& d) { return d.metrology.calibrationsSet(); }), 1);

    // Reads back what the job sent; the intact check comes before individual points are looked at.
    const Cal sent(dut->call([&](Dut& d) { return d.metrology.calibration(); }));
    QVERIFY(sent.checkReadIntact().isOk());
    QVERIFY(std::fabs(sent.chan[0].chanCalRange[0].pwlPts[0][0].amplCorr - 1.0 / 1.001) < 1e-12);
    QCOMPARE(sent.chan[0].chanCalRange[0].pwlPts[0][1].amplCorr, 1.0); // 10 A point untouched
    // The lag of 0.5 degrees adds to the old 179.8, which makes 180.3 and wraps to -179.7.
    QVERIFY(std::fabs(sent.chan[4].chanCalRange[0].pwlPts[0][0].phaseCorr - -179.7) < 1e-9);
    QCOMPARE(sent.chan[5].chanCalRange[0].pwlPts[0][0].amplCorr, 1.0);
    // The phase of a channel without signal must not put a NaN or an infinity into the
    // calibration.
    QVERIFY(std::isfinite(sent.chan[5].chanCalRange[0].pwlPts[0][0].phaseCorr));

    QFile file(onlyResultFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readLine().endsWith(",Applied CAL\n"));
    QVERIFY(file.readLine().endsWith(",Yes\n"));
}

// The reference is 120 V at 0 degrees. The amplitude correction is the reference divided by the
// mean; the phase correction is the old one minus the mean phase, brought back into the range of
// -180 to 180.
void TestTrFlukeCalibration::correctionsTable_data()
{
    QTest::addColumn<double>("meanAmplitude");
    QTest::addColumn<double>("meanPhase");
    QTest::addColumn<double>("oldPhaseCorr");
    QTest::addColumn<double>("amplCorr");
    QTest::addColumn<double>("phaseCorr");
    QTest::addColumn<bool>("skipped");

    QTest::newRow("exact") << 120.0 << 0.0 << 0.0 << 1.0 << 0.0 << false;
    // 120.12 / 120 is 1.001, so the correction is its inverse.
    QTest::newRow("0.1 % high") << 120.12 << 0.0 << 0.0 << 1.0 / 1.001 << 0.0 << false;
    QTest::newRow("1 % low") << 118.8 << 0.0 << 0.0 << 1.0 / 0.99 << 0.0 << false;
    QTest::newRow("phase wraps at +180") << 120.0 << -0.5 << 179.8 << 1.0 << -179.7 << false;
    // -179.8 - 0.5 is -180.3, which wraps to 179.7.
    QTest::newRow("phase wraps at -180") << 120.0 << 0.5 << -179.8 << 1.0 << 179.7 << false;
    // With no usable mean the old phase correction of 3 must survive, not be reset to 0.
    QTest::newRow("zero mean untouched") << 0.0 << 0.0 << 3.0 << 1.0 << 3.0 << true;
}

// Calls applyCorrections() with made-up measurements and no job, which allows exact means that a
// run would not give.
void TestTrFlukeCalibration::correctionsTable()
{
    QFETCH(double, meanAmplitude);
    QFETCH(double, meanPhase);
    QFETCH(double, oldPhaseCorr);
    QFETCH(double, amplCorr);
    QFETCH(double, phaseCorr);
    QFETCH(bool, skipped);

    Cal cal = grid({120.0}, {5.0});
    cal.chan[0].chanCalRange[0].pwlPts[0][0].phaseCorr = oldPhaseCorr;
    cal.chan.resize(5); // channel 5 missing from the calibration
    const TrFlukeTestPoint p = point(120, 5, 0, 1, 1);
    const QVector<MetFdChanSummary> expected = TrFlukeCalibrationHandler::expectedChannels(p);
    CalibrationResultSeries series(10, 9);
    series.setReferences(expected, TrFlukeCalibrationHandler::expectedPower(p));
    MetTdResults td;
    td.chanSum.resize(10);
    MetFdResults fd;
    // Starts as a copy of the references with channel 0 changed, so any correction on another
    // channel would be an error.
    fd.chanSum = expected;
    fd.chanSum[0].acRms = meanAmplitude;
    fd.chanSum[0].phase = meanPhase;
    series.addMeasurement(td, fd, {});

    QStringList notCorrected;
    // The expected values and the series are lists with one entry per test point; the position in
    // them becomes the "point 1" of the messages.
    TrFlukeCalibrationHandler::applyCorrections(cal, {expected}, {series}, notCorrected);
    const Cal::MetCalPoint& corrected = cal.chan[0].chanCalRange[0].pwlPts[0][0];
    // Absolute limits, because QCOMPARE compares doubles relative to their size and some of the
    // expected values are 0.
    QVERIFY(std::fabs(corrected.amplCorr - amplCorr) < 1e-12);
    QVERIFY(std::fabs(corrected.phaseCorr - phaseCorr) < 1e-9);
    // Compares the presence of the message with the flag, so a needless message fails as well as a
    // missing one.
    QCOMPARE(notCorrected.contains(QStringLiteral("channel 0 at point 1 (no usable mean)")), skipped);
    QVERIFY(notCorrected.contains(QStringLiteral("channel 5 at point 1 (not in the calibration)")));
    // The other channels read exactly their references.
    QCOMPARE(cal.chan[3].chanCalRange[0].pwlPts[0][0].amplCorr, 1.0);
}

// "status" is the beginning of the last message. The folder row ends before the path, which
// differs from run to run, and the calibration row is empty because just its code is checked.
void TestTrFlukeCalibration::refusals_data()
{
    QTest::addColumn<QString>("tweak");
    QTest::addColumn<QString>("status");
    QTest::newRow("newer software") << "rev" << "4: DUT has old software. Update then try again";
    QTest::newRow("low battery") << "battery"
                                 << "3019: Unit battery is less than 10%. Please charge the device and try again later";
    QTest::newRow("unreadable calibration") << "calibration" << "";
    QTest::newRow("two flukes") << "flukes" << "4: There must be 1 and only 1 fluke";
    QTest::newRow("output folder is a file") << "folder" << "101: Failed to open file: ";
}

// Starts from a job that would run and spoils one condition per row. Whatever the reason, no
// acquisition may start and no calibration may be written.
void TestTrFlukeCalibration::refusals()
{
    QFETCH(QString, tweak);
    QFETCH(QString, status);
    TrFlukeCalibrationParams p = params({point(120, 5, 0, 1, 1)});
    // Replaces the handler from init(); 1.4.11r where 1.4.10r is accepted is enough for a refusal.
    if (tweak == "rev")
        dut->call([&](Dut& d) {
            d.fake.setHandler("get", "softwareRev", [](const QJsonObject&) {
                return QJsonObject{{"softwareRev", "1.4.11r"}};
            });
        });
    // A negative charge counts as below the limit of 10 %, too.
    if (tweak == "battery")
        dut->call([&](Dut& d) {
            d.fake.setStatus(QJsonObject{{"battery", QJsonObject{{"percentCharge", -1.0}}}});
        });
    if (tweak == "calibration")
        dut->call([&](Dut& d) {
            d.metrology.setCalibration(QJsonObject{{"rev", "9.9.9r"}, {"model", "CAT7281"}});
        });
    if (tweak == "flukes")
        fluke->setFitted(true, false);
    // A plain file takes the name of the folder that the job needs, so the job can neither create
    // the folder nor write into it.
    if (tweak == "folder") {
        QFile blocker(QDir(out->path()).filePath("CAT7281-T-1"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    const Run r = run(p, {true});
    QVERIFY(r.ended);
    const QString last = r.statuses.last().statusText;
    // The calibration is read before the DUT is switched over, so the external calibration mode
    // must not appear among its modes.
    if (tweak == "calibration") {
        QVERIFY2(last.startsWith(QLatin1String("4: ")), qPrintable(last));
        QVERIFY(
            !dut->call([&](Dut& d) { return d.metrology.modes().contains(QStringLiteral("gotoExternalCalMode")); }));
    } else {
        QVERIFY2(last.startsWith(status), qPrintable(last));
    }
    QCOMPARE(dut->call([&](Dut& d) { return d.metrology.acquisitionsStarted(); }), 0);
    QCOMPARE(dut->call([&](Dut& d) { return d.metrology.calibrationsSet(); }), 0);
}

void TestTrFlukeCalibration::stopDuringSettling()
{
    // Real waits: the 15 s settling must end at the stop, not at its end.
    QElapsedTimer clock;
    clock.start();
    // The last argument sends the stop at the first "Running test 1" status and gives the waits
    // their real length.
    const Run r = run(params({point(120, 5, 0, 1, 1)}), {true}, true);
    QVERIFY(r.ended);
    QCOMPARE(r.statuses.last().statusText, QStringLiteral("3: Cancelled"));
    // 8 s lies well below the 15 s of settling, so a stop noticed only after the wait would fail
    // here.
    QVERIFY2(clock.elapsed() < 8000, QByteArray::number(clock.elapsed()));
    // The job was stopped before it measured anything.
    QCOMPARE(dut->call([&](Dut& d) { return d.metrology.acquisitionsStarted(); }), 0);
    QCOMPARE(fluke->lines().last(), QByteArray("STAT:OPER:COND?")); // output off
    // A stop must also leave the DUT idle: the last request it got is the one for idle mode.
    QCOMPARE(dut->call([&](Dut& d) { return d.fake.lastRequest().value("mode").toString(); }),
             QStringLiteral("idleMode"));
}

void TestTrFlukeCalibration::questionsAndSettling()
{
    using H = TrFlukeCalibrationHandler;
    // The arguments are the point's index, the previous current and the new one. A question comes
    // at the first point and whenever the current moves between the two outputs: 10 to 15 A asks
    // nothing, 15 to 40 A asks for the larger output, and 40 to 20 A asks for the smaller, so 20 A
    // still belongs to that one.
    QCOMPARE(H::terminalQuestion(0, 0, 10), QStringLiteral("Connect current to 20 Amp output."));
    QCOMPARE(H::terminalQuestion(1, 10, 15), QString());
    QCOMPARE(H::terminalQuestion(2, 15, 40), QStringLiteral("Connect current to 80 Amp output."));
    QCOMPARE(H::terminalQuestion(3, 40, 20), QStringLiteral("Connect current to 20 Amp output."));
    QCOMPARE(H::terminalQuestion(0, 0, 40), QStringLiteral("Connect current to 80 Amp output."));
    const QVector<MetFdPowerSummary> power = H::expectedPower(point(120, 5, 180, 5, 1));
    // The phase difference and the current phase have opposite signs, and at 180 degrees the
    // difference stays at -180 and is not turned into +180.
    QCOMPARE(power[0].phaseDiff, -180.0);
    QCOMPARE(power[0].iPhase, 180.0);
    // The expected count grows with the seconds of the point; 4 s give 60.
    QCOMPARE(H::expectedChannels(point(120, 5, 30, 4, 1))[9].numFds, 60.0);
}

// An empty tweak leaves the job valid, and its second point of 40 A lies exactly on the edge of
// the grid.
void TestTrFlukeCalibration::validateParams_data()
{
    QTest::addColumn<QString>("tweak");
    QTest::addColumn<QString>("expected");
    QTest::newRow("valid, 40 A on the grid") << "" << "";
    QTest::newRow("no port") << "port" << "COM port should not be empty";
    QTest::newRow("no points") << "points" << "Test points must be provided";
    QTest::newRow("seconds") << "seconds" << "Seconds must be 1 or more";
    QTest::newRow("iterations") << "iterations" << "Iterations must be 1 or more";
    QTest::newRow("empty calibration") << "calibration" << "Trennic cal struct is not valid";
    QTest::newRow("off the grid") << "grid" << "Test point is not in CAL struct";
}

void TestTrFlukeCalibration::validateParams()
{
    QFETCH(QString, tweak);
    QFETCH(QString, expected);
    // The second point needs 40 A, which the grid from init() lacks, so this test builds its own
    // calibration and passes it in directly.
    TrFlukeCalibrationParams p = params({point(120, 5, 0, 1, 1), point(120, 40, 0, 1, 1)});
    Cal cal = grid({120.0}, {5.0, 40.0});
    if (tweak == "port")
        p.flukePort.clear();
    if (tweak == "points")
        p.testPoints.clear();
    if (tweak == "seconds")
        p.testPoints[1].seconds = 0;
    if (tweak == "iterations")
        p.testPoints[0].iterations = 0;
    // A default-constructed calibration has no channels, and the points cannot be looked up in it.
    if (tweak == "calibration")
        cal = Cal();
    // 41 A is one above the last grid current and must be refused, not rounded to 40 A.
    if (tweak == "grid")
        p.testPoints[1].current = 41;
    QCOMPARE(TrFlukeCalibrationHandler::validateParams(p, cal),
             expected.isEmpty() ? ErrorCodeString() : ErrorCodeString(4, expected));
}

KELM_TEST_GUILESS_MAIN(TestTrFlukeCalibration)
#include "tst_trflukecalibration.moc"
