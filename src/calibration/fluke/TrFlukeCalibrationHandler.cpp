/*
 * Runs one calibration job from start to end in process(): connect both instruments, create the
 * result file, measure the test points in order, then offer to correct the DUT's calibration.
 * Steps return an ErrorCodeString, and the first one that is not ok ends the run. The status
 * member is the shared snapshot that steps change and publish, and questions block the worker
 * until they are answered. expectedChans and series grow by one entry per test point and share its
 * index, which applyCorrections relies on when it compares reference with measurement.
 */
#include "calibration/fluke/TrFlukeCalibrationHandler.h"

#include "bench/Fluke_6105AE80A.h"
#include "calibration/common/CalibrationMetaTypes.h"
#include "calibration/common/CalibrationReportInfo.h"
#include "core/PositiveFmod.h"
#include "instruments/tables/MeterFormPreset.h"
#include "instruments/trennic/JsonTrennic.h"
#include "instruments/trennic/TrennicStatus.h"
#include "protocol/MetAcquire.h"
#include "protocol/MetFdResults.h"
#include "protocol/MetTdResults.h"
#include "records/WfgSetup.h"

#include <QDateTime>
#include <QDebug>
#include <QTimer>

#include <cmath>

namespace {

// Shared text for a refused question and an interrupted wait; the codes differ, 2 for a declined
// cable change and 3 elsewhere.
const QString cancelled = QStringLiteral("Cancelled");

// Brings an angle into -180 up to but not including 180, so differences across the wrap stay
// small: 190 gives -170, -359 gives 1, and 180 itself gives -180.
double wrap180(double degrees)
{
    return positiveFmod(degrees + 180.0, 360.0) - 180.0;
}

QString number16(double value)
{
    return QString::number(value, 'g', 16);
}

} // namespace

// Both instruments are children of this object, so Qt deletes them with it and they follow it when
// it moves to another thread. In the initializer list, params means the argument, not the member.
TrFlukeCalibrationHandler::TrFlukeCalibrationHandler(const TrFlukeCalibrationParams& params,
                                                     QObject* parent)
    : BlockingJobWorker(QStringLiteral("TrFlukeCalibrationHandler"), true, parent), params(params),
      dut(new JsonTrennic(ipToString(params.dutAddress), this)),
      fluke(new Fluke_6105AE80A(params.flukePort, this)), file(this)
{
    registerCalibrationMetaTypes();
}

TrFlukeCalibrationHandler::~TrFlukeCalibrationHandler() = default;

// The zero timer lets this call return first; process() then starts from the event loop of the
// worker's thread.
void TrFlukeCalibrationHandler::_initialize()
{
    QTimer::singleShot(0, this, &TrFlukeCalibrationHandler::process);
}

// Sends the whole snapshot, so a step sets only the fields it changes and the others keep their
// last values.
void TrFlukeCalibrationHandler::publish()
{
    emit statusChanged(status);
}

// Blocks until waitForAnswer returns. The question is opened before the snapshot goes out, so an
// answer cannot come ahead of it. Afterwards userPrompt is cleared and published again, which
// tells the receiver to take the question down; the text stays until the next step replaces it.
bool TrFlukeCalibrationHandler::ask(const QString& question, const QString& yesText, const QString& noText)
{
    status.statusText = question;
    status.userPrompt = true;
    status.noButtonText = noText;
    status.yesButtonText = yesText;
    openQuestion();
    publish();
    const bool yes = waitForAnswer();
    status.userPrompt = false;
    publish();
    return yes;
}

// A zero or negative time succeeds at once, which startSource needs when the settling time is
// shorter than the part already waited. An interrupted wait becomes error 3, so callers handle
// cancelling like other errors.
ErrorCodeString TrFlukeCalibrationHandler::wait(int ms)
{
    if (ms <= 0)
        return ErrorCodeString();
    return waitFor(ms) ? ErrorCodeString() : ErrorCodeString(3, cancelled);
}

// Only logs and publishes the error. Switching the source off, closing the file and deleteLater
// remain the caller's part.
void TrFlukeCalibrationHandler::fail(const ErrorCodeString& err)
{
    qInfo().noquote() << Q_FUNC_INFO << err.toString();
    status.statusText = err.toString();
    publish();
}

// The results are ignored on purpose of control flow: this also runs after a failure, where the
// first error is the one to report, and the DUT is sent to idle even if the source call fails.
void TrFlukeCalibrationHandler::sourceOffAndIdle()
{
    fluke->outputOff();
    dut->gotoIdleMode();
}

void TrFlukeCalibrationHandler::process()
{
    status.totalPoints = params.testPoints.size();
    publish();

    // The order is fixed, as createResultFile takes the model and serial number read from both
    // instruments.
    ErrorCodeString err = connectDut();
    if (err.isOk())
        err = connectStandard();
    if (err.isOk())
        err = createResultFile();
    if (!err.isOk()) {
        fail(err);
        deleteLater();
        return;
    }

    expectedChans.clear();
    expectedPowers.clear();
    series.clear();
    status.statusText = QStringLiteral("Running test");
    publish();

    for (int i = 0; i < params.testPoints.size(); ++i) {
        err = runTestPoint(i);
        if (!err.isOk()) {
            // Runs before fail(), so the source has been told to switch off by the time the error
            // is shown.
            sourceOffAndIdle();
            file.close();
            fail(err);
            deleteLater();
            return;
        }
    }
    // The source is switched off before the question below, which may stay open for a long time.
    sourceOffAndIdle();
    file.close();

    QString doneText = QStringLiteral("Done");
    if (ask(QStringLiteral("Apply corrections to Trennic?"), QStringLiteral("Yes"), QStringLiteral("No"))) {
        QStringList skipped;
        status.statusText = QStringLiteral("Applying corrections to DUT");
        publish();
        applyCorrections(calibration, expectedChans, series, skipped);
        for (const QString& line : skipped)
            qWarning().noquote() << Q_FUNC_INFO << "not corrected:" << line;
        // Sends the complete calibration read in connectDut, with only the matched points changed.
        // The result file is marked as applied only after the DUT has accepted it, so a failed
        // transfer leaves it unmarked.
        err = dut->metrologySetCalibration(calibration);
        if (!err.isOk()) {
            fail(err);
            deleteLater();
            return;
        }
        markCalibrationApplied(filePath);
        if (!skipped.isEmpty())
            doneText += QStringLiteral("\nNot corrected: ") + skipped.join(QStringLiteral("; "));
    }
    sourceOffAndIdle();
    status.statusText = doneText;
    publish();
    file.setFileName(QString());
    deleteLater();
}

// Identifies the DUT, reads its calibration and only then enters external calibration mode. The
// steps build on each other, so the first error is returned and the rest are not tried.
ErrorCodeString TrFlukeCalibrationHandler::connectDut()
{
    status.statusText = QStringLiteral("Connecting to DUT");
    publish();
    if (!dut->connectToUnit(300))
        return ErrorCodeString(501, QStringLiteral("Failed to connect to DUT"));
    ErrorCodeString err = dut->handshake(false);
    if (!err.isOk())
        return err;
    err = dut->getSoftwareName(softwareName);
    if (!err.isOk())
        return err;
    if (softwareName != QLatin1String("Trennic"))
        return ErrorCodeString(4, QStringLiteral("Not a Trennic device"));
    err = dut->getSoftwareRev(softwareRev);
    if (!err.isOk())
        return err;
    // An exact match: a revision other than 1.4.10 r ends the run here.
    if (!(softwareRev == Version(1, 4, 10, 'r')))
        return ErrorCodeString(4, QStringLiteral("DUT has old software. Update then try again"));
    // The || chain stops at the first failing call, with that call's error left in err. Elevated
    // access is requested before the calibration is read.
    if (!(err = dut->getConfiguration(&config)).isOk() || !(err = dut->getFixedConfig(&fixedConfig)).isOk() ||
        !(err = dut->gotoIdleMode()).isOk() || !(err = dut->requestElevatedAccess()).isOk() ||
        !(err = dut->metrologyGetCalibration(calibration)).isOk())
        return err;
    // A calibration that did not read back whole must never be sent back.
    err = calibration.checkReadIntact();
    if (!err.isOk())
        return err;
    TrennicStatus dutStatus;
    if (!(err = dut->gotoExternalCalMode()).isOk() || !(err = dut->getSystemStatus(&dutStatus)).isOk())
        return err;
    // Exactly 10.0 percent is still accepted; 9.9 is not.
    if (dutStatus.battery.percentCharge < 10.0)
        return ErrorCodeString(
            3019, QStringLiteral("Unit battery is less than 10%. Please charge the device and try again later"));
    return ErrorCodeString();
}

// Switches the output off before anything else, so the standard does not still source an earlier
// setting while the job is being prepared. Exactly one model and one serial number must come back,
// since the report has room for a single reference.
ErrorCodeString TrFlukeCalibrationHandler::connectStandard()
{
    status.statusText = QStringLiteral("Connecting to Fluke");
    publish();
    ErrorCodeString err = fluke->outputOff();
    if (!err.isOk())
        return err;
    if (!(err = fluke->readPhaseModules(flukeModels)).isOk() ||
        !(err = fluke->readPhaseSerials(flukeSerials)).isOk())
        return err;
    flukeRevisions.append(QString());
    if (flukeModels.size() != 1 || flukeSerials.size() != 1)
        return ErrorCodeString(4, QStringLiteral("There must be 1 and only 1 fluke"));
    return ErrorCodeString();
}

// Must match resultRow cell by cell: the unnamed columns after Iterations and mIndex are the empty
// cells there. VA has no phase column.
QString TrFlukeCalibrationHandler::columnLine()
{
    return QStringLiteral("Voltage,Current,Phase,Seconds,Iterations,,mIndex,,VA,VB,VC,IA,IB,IC,PA,PB,PC,"
                          "SA,SB,SC,VB_Phase,VC_Phase,IA_Phase,IB_Phase,IC_Phase\n");
}

ErrorCodeString TrFlukeCalibrationHandler::createResultFile()
{
    // Taken once, so the creation time in the report and the stamp in the file name agree.
    const QDateTime now = QDateTime::currentDateTime();
    status.statusText = QStringLiteral("Creating file");
    publish();
    CalibrationReportInfo::Fields fields;
    fields.tech = params.userName;
    fields.typeValue = QStringLiteral("Trennic - Fluke Cal");
    fields.appName = params.appName;
    fields.appSwRev = params.appVersion.toString();
    fields.dutModel = calibration.model;
    fields.dutSerial = calibration.serialNo;
    fields.dutSwRev = fixedConfig.softwareRev.toString();
    fields.refManufacturer = QStringLiteral("Fluke");
    fields.refModel = flukeModels.value(0);
    fields.refSerial = flukeSerials.value(0);
    fields.refSwRev = flukeRevisions.value(0);
    fields.temperature = params.temperature;
    fields.humidity = params.humidity;
    fields.created = now;
    const QString folder =
        CalibrationReportInfo::resultFolder(params.outputDir, calibration.model, calibration.serialNo);
    filePath = folder + QLatin1Char('/') +
               CalibrationReportInfo::resultFileName(calibration.model, calibration.serialNo,
                                                     now.toString(QStringLiteral("yyMMdd-hhmmss")));
    return CalibrationReportInfo(fields).createFile(file, filePath, columnLine());
}

// Channels 0 to 2 carry the voltage and 3 to 5 the current with its phase; 6 to 9 keep default
// amplitudes. numFds assumes 15 blocks a second, so a point of 10 seconds expects 150 blocks of
// 1/15 second each.
QVector<MetFdChanSummary> TrFlukeCalibrationHandler::expectedChannels(const TrFlukeTestPoint& p)
{
    QVector<MetFdChanSummary> channels(expectedChannelCount);
    for (int j = 0; j < expectedChannelCount; ++j) {
        MetFdChanSummary& c = channels[j];
        if (j < 3) {
            c.acRms = p.voltage;
        } else if (j < 6) {
            c.acRms = p.current;
            c.phase = p.phase;
        }
        c.seconds = 1.0 / 15.0;
        c.numFds = 15.0 * p.seconds;
    }
    return channels;
}

// Works out the power triangle for a pure sine, so total and fundamental values are equal. 120 V
// and 5 A at 60 degrees give 600 VA, 300 W and about 519.6 var; over 10 seconds the real energy is
// 300 * 10 / 3600, about 0.833 Wh. A phase of 300 stays 300 in iPhase but becomes -60 in
// phaseDiff. The three voltage and current pairs get the same values.
QVector<MetFdPowerSummary> TrFlukeCalibrationHandler::expectedPower(const TrFlukeTestPoint& p)
{
    const double phi = wrap180(p.phase);
    const double rad = phi * 3.141592653589793 / 180.0;
    const double s = p.voltage * p.current;
    const double pw = s * std::cos(rad);
    const double q = s * std::sin(rad);
    const double t = p.seconds;
    MetFdPowerSummary e;
    e.vAcRms = e.vRmsFund = p.voltage;
    e.iAcRms = e.iRmsFund = p.current;
    e.vPhase = 0.0;
    e.iPhase = p.phase;
    e.phaseDiff = phi;
    e.realPower = e.realPowerFund = pw;
    e.reactivePower = e.reactivePowerFund = q;
    e.apparentPower = e.apparentPowerFund = s;
    e.realEnergy = e.realEnergyFund = pw * t / 3600.0;
    e.reactiveEnergy = e.reactiveEnergyFund = q * t / 3600.0;
    e.apparentEnergy = e.apparentEnergyFund = s * t / 3600.0;
    e.pf = e.pfFund = std::cos(rad);
    e.seconds = t;
    e.numFds = 15.0 * t;
    return QVector<MetFdPowerSummary>(3, e);
}

// Asks only when the current crosses 21 A, or at the first point, where the cabling is not known.
// Going 5, 20, 50, 80 asks at 5 for the 20 Amp output and at 50 for the 80 Amp output; 21.0 itself
// still belongs to the lower one.
QString TrFlukeCalibrationHandler::terminalQuestion(int index, double previousCurrent, double current)
{
    if (current > 21.0 && (index == 0 || previousCurrent <= 21.0))
        return QStringLiteral("Connect current to 80 Amp output.");
    if (current <= 21.0 && (index == 0 || previousCurrent > 21.0))
        return QStringLiteral("Connect current to 20 Amp output.");
    return QString();
}

// The PA to SC cells take the energies of the three power pairs, not their power. iteration counts
// from 0, and the phases are wrapped, so 240 is written as -120.
QString TrFlukeCalibrationHandler::resultRow(const TrFlukeTestPoint& p, int iteration, const MetFdResults& fd)
{
    QStringList cells{number16(p.voltage), number16(p.current), number16(p.phase),
                      QString::number(p.seconds), QString::number(p.iterations), QString(),
                      QString::number(iteration), QString()};
    for (int j = 0; j < 6; ++j)
        cells << number16(fd.chanSum.value(j).acRms);
    for (int k = 0; k < 3; ++k)
        cells << number16(fd.powerSum[k].realEnergy);
    for (int k = 0; k < 3; ++k)
        cells << number16(fd.powerSum[k].apparentEnergy);
    for (int j = 1; j < 6; ++j)
        cells << number16(wrap180(fd.chanSum.value(j).phase));
    return cells.join(QLatin1Char(',')) + QStringLiteral(",\n");
}

ErrorCodeString TrFlukeCalibrationHandler::runTestPoint(int i)
{
    const TrFlukeTestPoint& p = params.testPoints[i];
    // Added before the source starts, because startSource compares the measured phases with
    // expectedChans at this index.
    expectedChans.append(expectedChannels(p));
    expectedPowers.append(expectedPower(p));

    // The first point counts as coming from 0 A when the settling time is worked out.
    const double previous = i > 0 ? params.testPoints[i - 1].current : 0.0;
    const int settleMs = Fluke_6105AE80A::energyTestWaitMs(previous, p.current, true);
    const QString question = terminalQuestion(i, previous, p.current);
    if (!question.isEmpty()) {
        // The output goes off before the user is asked to move the current leads; startSource sets
        // it up again afterwards.
        fluke->outputOff();
        if (!ask(question, QStringLiteral("Ok"), QStringLiteral("Cancel")))
            return ErrorCodeString(2, cancelled);
    }

    status.statusText = QStringLiteral("Running test %1 / %2").arg(i + 1).arg(params.testPoints.size());
    status.currentPoint = i;
    publish();

    WfgSetup setup;
    setup.rmsVa = p.voltage;
    setup.rmsIa = p.current;
    setup.phaseIa = p.phase;
    ErrorCodeString err = startSource(setup, settleMs, i);
    if (!err.isOk())
        return err;

    // Added only once the source runs. Since a failed start ends the whole job, series keeps the
    // same indexes as expectedChans. The 9 matches the number of temperatures passed to
    // addMeasurement below.
    series.append(CalibrationResultSeries(expectedChannelCount, 9));
    series.last().setReferences(expectedChans.last(), expectedPowers.last());

    MetAcquire acquire;
    const auto& pairs = MeterFormPreset::form9().powerPairs;
    for (int k = 0; k < 3; ++k)
        acquire.powerPair[k] = pairs[static_cast<std::size_t>(k)];
    acquire.seconds = p.seconds;
    acquire.fundamentalFrequency = 60.0;

    for (int iteration = 0; iteration < p.iterations; ++iteration) {
        if (!(err = dut->metrologySetAndStartAcquire(acquire, true)).isOk())
            return err;
        int acquireStatus = 0;
        // Polls every 100 ms until the status is 0. The wait comes first and also ends the loop
        // when the job is cancelled.
        do {
            if (!(err = wait(100)).isOk() || !(err = dut->metrologyGetStatus(acquireStatus)).isOk())
                return err;
        } while (acquireStatus != 0);
        MetTdResults td;
        MetFdResults fd;
        if (!(err = dut->metrologyGetTdResults(td)).isOk() || !(err = dut->metrologyGetFdResults(fd)).isOk())
            return err;
        TrennicStatus dutStatus;
        if (!(err = dut->getSystemStatus(&dutStatus)).isOk())
            return err;
        const TrennicTemperatures& t = dutStatus.temperatures;
        series.last().addMeasurement(
            td, fd, {t.adc0, t.adc1, t.ct[0], t.ct[1], t.ct[2], t.som, t.burden, t.battery, t.gps});
        // Written inside the loop, so rows of finished iterations are already in the file if a
        // later one fails.
        if (!(err = file.writeText(resultRow(p, iteration, fd))).isOk())
            return err;
    }
    return ErrorCodeString();
}

// Sets up the source and returns once it has settled and the DUT sees plausible phases. Errors of
// the standard and phase errors lead to a question, and Ok repeats everything from setupSource;
// errors of the DUT and a cancelled wait return directly.
ErrorCodeString TrFlukeCalibrationHandler::startSource(const WfgSetup& setup, int settleMs, int index)
{
    const QString tryAgain = QStringLiteral("\nTry again?");
    const QString ok = QStringLiteral("Ok");
    const QString cancel = QStringLiteral("Cancel");
    for (;;) {
        ErrorCodeString err = fluke->setupSource(setup);
        if (!err.isOk()) {
            if (ask(err.toString() + tryAgain, ok, cancel))
                continue;
            return ErrorCodeString(3, cancelled);
        }
        if (!(err = wait(3000)).isOk())
            return err;
        ErrorCodeString entry;
        // A readable queue can still hold an error entry, so both the read itself and the entry
        // are checked.
        err = fluke->readErrorQueue(entry);
        const ErrorCodeString problem = err.isOk() ? entry : err;
        if (!problem.isOk()) {
            if (ask(problem.toString() + tryAgain, ok, cancel))
                continue;
            return ErrorCodeString(3, cancelled);
        }
        MetFdResults fd;
        if (!(err = dut->metrologyGetFdResults(fd)).isOk())
            return err;
        QString lines;
        for (int j = 0; j < calibratedChannels; ++j) {
            const double measured = j < fd.chanAvg.size() ? fd.chanAvg[j].phase : 0.0;
            // Wrapping keeps 359 against an expected 0 at -1 degree. With 60 expected, 31 passes
            // at -29, while 30 is reported.
            const double d = wrap180(measured - expectedChans[index][j].phase);
            if (std::fabs(d) >= 30.0)
                lines += QStringLiteral("Phase error with channel %1\n").arg(j);
        }
        if (!lines.isEmpty()) {
            fluke->outputOff();
            if (ask(lines + tryAgain, ok, cancel))
                continue;
            return ErrorCodeString(3, cancelled);
        }
        // The 3 seconds waited before the error queue was read count towards settling: 10000
        // leaves 7000, and 2000 leaves nothing to wait for.
        return wait(settleMs - 3000);
    }
}

// Changes cal in place. For each test point and channel it looks up the calibration point by the
// expected values, then adjusts it by the mean error of that point's iterations. One unusable
// channel is noted in skipped and does not stop the others.
void TrFlukeCalibrationHandler::applyCorrections(MetCalibration_4_0_0& cal,
                                                 const QVector<QVector<MetFdChanSummary>>& expected,
                                                 const QVector<CalibrationResultSeries>& series,
                                                 QStringList& skipped)
{
    const int points = qMin(expected.size(), series.size());
    for (int i = 0; i < points; ++i) {
        const CalibrationResultSeries& s = series[i];
        for (int h = 0; h < calibratedChannels; ++h) {
            const QString where = QStringLiteral("channel %1 at point %2").arg(h).arg(i + 1);
            if (h >= cal.chan.size() || cal.chan[h].chanCalRange.isEmpty()) {
                skipped << where + QStringLiteral(" (not in the calibration)");
                continue;
            }
            MetCalibration_4_0_0::MetChanCalibration& chan = cal.chan[h];
            // Each channel's grid has two axes: its own amplitude and that of a partner channel
            // named by calPtsChan. The index comes from the calibration data, so it is checked
            // before use.
            const int k = chan.calPtsChan;
            if (k < 0 || k >= expected[i].size() || h >= s.channelCount()) {
                skipped << where + QStringLiteral(" (calibration point channel %1 unknown)").arg(k);
                continue;
            }
            const double refH = expected[i][h].acRms;
            const double refK = expected[i][k].acRms;
            MetCalibration_4_0_0::MetCalPoint* point = nullptr;
            for (auto& row : chan.chanCalRange[0].pwlPts) {
                // Exact comparison, so a test point must carry the very numbers of the grid. The
                // first point of a row stands for the row's rmsX, and the search ends with the
                // first matching row even if no rmsY fits.
                if (!row.isEmpty() && row[0].rmsX == refH) {
                    for (auto& candidate : row) {
                        if (candidate.rmsY == refK) {
                            point = &candidate;
                            break;
                        }
                    }
                    break;
                }
            }
            if (!point)
                continue; // not a point of the grid: nothing to correct
            const RunningStats& amplitude = s.stat(CalibrationResultSeries::FdChanAcRms, h);
            const AngleStats& angle = s.angle(CalibrationResultSeries::FdChanPhase, h);
            // A scale of 120 and a mean of 119 give about 1.0084, which multiplies the existing
            // correction, as the readings were taken with it in effect. For the phase, a reference
            // of 0 and a mean of 359 give a shift of 1.
            const double factor = amplitude.scale / amplitude.mean();
            const double shift = wrap180(angle.reference - angle.mean());
            // Rejects a missing or zero mean before it can write an infinite, undefined or zero
            // factor into the calibration.
            if (amplitude.count == 0 || !std::isfinite(factor) || factor == 0.0 || !std::isfinite(shift)) {
                skipped << where + QStringLiteral(" (no usable mean)");
                continue;
            }
            point->amplCorr = factor * point->amplCorr;
            point->phaseCorr = wrap180(point->phaseCorr + shift);
        }
    }
}

// Returns the first problem found, or ok. Test points are looked up in the first range of channel
// 0 only, by exact value: 120 V and 5 A need a point with rmsX 120 and rmsY 5. The channel list is
// checked for being empty before chan[0] is used.
ErrorCodeString TrFlukeCalibrationHandler::validateParams(const TrFlukeCalibrationParams& params,
                                                          const MetCalibration_4_0_0& calibration)
{
    auto invalid = [](const char* text) { return ErrorCodeString(4, QLatin1String(text)); };
    if (params.flukePort.isEmpty())
        return invalid("COM port should not be empty");
    if (params.testPoints.isEmpty())
        return invalid("Test points must be provided");
    for (const TrFlukeTestPoint& p : params.testPoints) {
        if (p.seconds < 1)
            return invalid("Seconds must be 1 or more");
        if (p.iterations < 1)
            return invalid("Iterations must be 1 or more");
    }
    if (calibration.chan.isEmpty())
        return invalid("Trennic cal struct is not valid");
    const auto& ranges = calibration.chan[0].chanCalRange;
    for (const TrFlukeTestPoint& p : params.testPoints) {
        bool found = false;
        // Without a range, found stays false and the point is refused.
        if (!ranges.isEmpty()) {
            for (const auto& row : ranges[0].pwlPts) {
                for (const auto& point : row)
                    found = found || (point.rmsX == p.voltage && point.rmsY == p.current);
            }
        }
        if (!found)
            return invalid("Test point is not in CAL struct");
    }
    return ErrorCodeString();
}
