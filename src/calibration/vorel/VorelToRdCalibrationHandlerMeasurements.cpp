#include "calibration/vorel/VorelToRdCalibrationHandler.h"

#include "bench/RDxxController.h"
#include "bench/RdFloat.h"
#include "core/AngleStats.h"

#include <QDebug>

#include <cmath>
#include <cstring>

// The REF measurements of a test point: accumulation control from the
// unit's status, instant-metrics samples and the point's averages.

namespace {

constexpr double kPi = 3.14159265358979323846;

// Every entry reads 0 until the REF fills it.
void clearRdBuffer(quint8* buffer, int size)
{
    for (int at = 0; at + 4 <= size; at += 4) {
        buffer[at] = 0x80;
        buffer[at + 1] = 0x00;
        buffer[at + 2] = 0x00;
        buffer[at + 3] = 0x00;
    }
}

double rdEntry(const quint8* buffer, int entry)
{
    return RdFloat::fromBytes(buffer + 4 * entry).toFloat();
}

MeterTestResult firstResult(const VorelStatus& s)
{
    return s.activeTestResults.isEmpty() ? MeterTestResult() : s.activeTestResults.first();
}

} // namespace

double VorelToRdCalibrationHandler::positiveRemainder(double degrees)
{
    return std::fmod(360.0 + std::fmod(degrees, 360.0), 360.0);
}

double VorelToRdCalibrationHandler::wrap180(double degrees)
{
    return positiveRemainder(degrees + 180.0) - 180.0;
}

MetrologyResult VorelToRdCalibrationHandler::averageMetrologyResults(const QVector<MetrologyResult>& results)
{
    MetrologyResult average;
    if (results.isEmpty())
        return average;
    const double n = results.size();
    AngleStats vb(true), vc(true), ia(true), ib(true), ic(true);
    for (const MetrologyResult& r : results) {
        average.rmsVa += r.rmsVa / n;
        average.rmsVb += r.rmsVb / n;
        average.rmsVc += r.rmsVc / n;
        average.rmsIa += r.rmsIa / n;
        average.rmsIb += r.rmsIb / n;
        average.rmsIc += r.rmsIc / n;
        vb.add(r.phaseVb);
        vc.add(r.phaseVc);
        ia.add(r.phaseIa);
        ib.add(r.phaseIb);
        ic.add(r.phaseIc);
    }
    average.phaseVb = vb.mean();
    average.phaseVc = vc.mean();
    average.phaseIa = ia.mean();
    average.phaseIb = ib.mean();
    average.phaseIc = ic.mean();
    return average;
}

QVector<MetrologyResult> VorelToRdCalibrationHandler::trimSamples(QVector<MetrologyResult> samples)
{
    if (samples.size() > 1)
        samples.removeFirst();
    if (samples.size() > 1)
        samples.removeLast();
    return samples;
}

void VorelToRdCalibrationHandler::readPhaseSample(int phase, const quint8* reply, MetrologyResult& sample)
{
    const double rms = rdEntry(reply, 0);
    const double amps = rdEntry(reply, 1);
    const double angle = positiveRemainder(360.0 - rdEntry(reply, 9));
    switch (phase) {
    case 0:
        sample.rmsVa = rms;
        sample.rmsIa = amps;
        break;
    case 1:
        sample.rmsVb = rms;
        sample.rmsIb = amps;
        sample.phaseVb = angle;
        break;
    default:
        sample.rmsVc = rms;
        sample.rmsIc = amps;
        sample.phaseVc = angle;
        break;
    }
}

VorelToRdCalibrationHandler::PhaseAngles VorelToRdCalibrationHandler::phaseAngles(const quint8* varh,
                                                                                  const quint8* vah)
{
    PhaseAngles result{};
    for (int k = 0; k < 3; ++k)
        result[k] = std::asin(rdEntry(varh, k) / rdEntry(vah, k)) * 180.0 / kPi;
    return result;
}

MetrologyResult VorelToRdCalibrationHandler::refAverage(const QVector<MetrologyResult>& samples,
                                                        const PhaseAngles& a)
{
    MetrologyResult ref = averageMetrologyResults(trimSamples(samples));
    ref.phaseIa = positiveRemainder(a[0]);
    ref.phaseIb = positiveRemainder(a[1] + ref.phaseVb);
    ref.phaseIc = positiveRemainder(a[2] + ref.phaseVc);
    return ref;
}

MetrologyResult VorelToRdCalibrationHandler::dutAverage(const MeterSequenceResult& sequence)
{
    QVector<MetrologyResult> counted;
    for (const MeterTestResult& r : sequence.results) {
        if (r.testType != TestSetup::MeterDrive)
            counted.append(r.metrologyResult);
    }
    return averageMetrologyResults(counted);
}

void VorelToRdCalibrationHandler::finishTestPoint(int index)
{
    refAverages.insert(index, refAverage(refSamples.value(index), angles.value(index, PhaseAngles{})));
    dutAverages.insert(index, dutAverage(sequenceResults.value(index)));
}

void VorelToRdCalibrationHandler::newVorelStatus(VorelStatus unitStatus)
{
    // Only a running test point measures; the REF is idle otherwise.
    if (status.operatingMode == VorelToRdCalibrationStatus::runTest
        && unitStatus.operatingMode == VorelStatus::OpSequence) {
        const MeterTestResult now = firstResult(unitStatus);
        const MeterTestResult before = firstResult(lastStatus);
        if (now.testIndex != before.testIndex || now.testIteration != before.testIteration) {
            status.statusMsg = QStringLiteral("Running Test %1 Iteration %2")
                                   .arg(status.testIndex + 1)
                                   .arg(now.testIteration + 1);
            metricsTimer.stop();
            if (now.testType != TestSetup::MeterDrive && now.testIndex != before.testIndex) {
                const quint8 reset[1] = {0x10};
                if (!rd->transact(RDxxController::requestStart, 7, reset, 1, nullptr, 0, 1000, 1).isOk())
                    qWarning().noquote() << Q_FUNC_INFO << "Failed to reset metrics";
                if (!rd->controlAccumulation(0).isOk())
                    qWarning().noquote() << Q_FUNC_INFO << "Failed to start accumulating metrics";
            }
        } else if (now.slewWaitingForFirstPulse || now.stabalizingTimeRemaining > 0.0 || now.slewTimeRemaining > 0.0
                   || now.pulses == -1 || now.testType == TestSetup::MeterDrive) {
            metricsTimer.stop();
        } else {
            if (!metricsTimer.isActive())
                metricsTimer.start();
            const VorelToRdCalibrationParams::TestPoint point = params.testPoint(status.testIndex);
            if (now.pulses != before.pulses && now.pulses == point.seconds - 1
                && now.testIteration == point.iterations - 1) {
                // One pulse before the end of the last iteration.
                if (!rd->transact(RDxxController::requestStart, 9, nullptr, 0, nullptr, 0, 1000, 1).isOk())
                    qWarning().noquote() << Q_FUNC_INFO << "Failed to stop accumulating metrics";
                quint8 varh[20];
                quint8 vah[20];
                clearRdBuffer(varh, sizeof varh);
                clearRdBuffer(vah, sizeof vah);
                if (!rd->readAccumulated47(1, varh).isOk()) {
                    qWarning().noquote() << Q_FUNC_INFO << "Failed to fetch accumulating metrics rdVARh";
                    clearRdBuffer(varh, sizeof varh);
                }
                if (!rd->readAccumulated47(3, vah).isOk()) {
                    qWarning().noquote() << Q_FUNC_INFO << "Failed to fetch accumulating metrics rdVAh";
                    clearRdBuffer(vah, sizeof vah);
                }
                angles.insert(status.testIndex, phaseAngles(varh, vah));
            }
        }
    }
    lastStatus = unitStatus;
}

void VorelToRdCalibrationHandler::fetchInstantMetrics()
{
    static const char* const failures[3] = {"Failed to fetch Phase A inst metrics",
                                            "Failed to fetch Phase B inst metrics",
                                            "Failed to fetch Phase C inst metrics"};
    static const quint8 starts[3] = {0xB6, 0xC6, 0xD6};
    MetrologyResult sample;
    for (int phase = 0; phase < 3; ++phase) {
        quint8 reply[64];
        clearRdBuffer(reply, sizeof reply);
        if (!rd->readInstantMetrics(starts[phase], reply, true).isOk()) {
            fail(QString::fromLatin1(failures[phase]));
            return;
        }
        readPhaseSample(phase, reply, sample);
    }
    refSamples[status.testIndex].append(sample);
}
