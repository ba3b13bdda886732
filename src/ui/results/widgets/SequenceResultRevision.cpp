#include "ui/results/widgets/SequenceResultRevision.h"

#include <utility>

SequenceResultRevision::SequenceResultRevision(const QString& userName, const QDateTime& now,
                                               std::function<qint64()> newKey)
    : userName(userName)
    , now(now)
    , newKey(std::move(newKey))
{
}

template <class Record>
void SequenceResultRevision::stamp(Record& record)
{
    record.recordKey = newKey();
    record.insertedBy = userName;
    record.insertedDateTime = now;
}

bool SequenceResultRevision::marks(int index, int iteration, int testIndex, int testIteration) const
{
    return testIndex != NoTest && index == testIndex && iteration == testIteration;
}

int SequenceResultRevision::revise(MeterSequenceResult& result, int testIndex, int testIteration)
{
    stamp(result);
    int marked = 0;
    for (MeterTestResult& test : result.results) {
        stamp(test);
        test.meterSequenceResultKey = result.recordKey;
        // The detail rows belong to one revision only.
        stamp(test.metrologyResult);
        stamp(test.wfgTarget);
        if (marks(test.testIndex, test.testIteration, testIndex, testIteration)) {
            test.dirty = true;
            ++marked;
        }
    }
    return marked;
}

int SequenceResultRevision::revise(EvseSequenceResult& result, int testIndex, int testIteration)
{
    stamp(result);
    int marked = 0;
    for (EvseTestResult& test : result.results) {
        stamp(test);
        test.evseSequenceResultKey = result.recordKey;
        if (marks(test.testIndex, test.testIteration, testIndex, testIteration)) {
            test.dirty = true;
            ++marked;
        }
    }
    return marked;
}

int SequenceResultRevision::revise(MeterStationSequenceResult& result, int testIndex, int testIteration)
{
    stamp(result);
    int marked = 0;
    MeterSequenceResult& meter = result.meterSequenceResult;
    if (meter.recordKey != 0 || !meter.results.isEmpty())
        marked += revise(meter, testIndex, testIteration);

    // A phase without a result (key 0) stays without one.
    for (int phase = 0; phase < MeterStationSequenceResult::PhaseCount; ++phase) {
        CtSequenceResult& ct = result.ctSequenceResult[phase];
        if (ct.recordKey != 0 || !ct.results.isEmpty()) {
            stamp(ct);
            for (CtTestResult& test : ct.results) {
                stamp(test);
                test.ctSequenceResultKey = ct.recordKey;
                if (marks(test.testIndex, test.testIteration, testIndex, testIteration)) {
                    test.dirty = true;
                    ++marked;
                }
                for (CtBurdenAndRatioMeasurement& m : test.burdenAndRatioMeasurements) {
                    stamp(m);
                    m.ctTestResultKey = test.recordKey;
                }
            }
        }
        VtSequenceResult& vt = result.vtSequenceResult[phase];
        if (vt.recordKey != 0 || !vt.results.isEmpty()) {
            stamp(vt);
            for (VtTestResult& test : vt.results) {
                stamp(test);
                test.vtSequenceResultKey = vt.recordKey;
                if (marks(test.testIndex, test.testIteration, testIndex, testIteration)) {
                    test.dirty = true;
                    ++marked;
                }
                for (VtBurdenAndRatioMeasurement& m : test.burdenAndRatioMeasurements) {
                    stamp(m);
                    m.vtTestResultKey = test.recordKey;
                }
            }
        }
    }

    for (SiteScanTestResult& scan : result.ssResults) {
        stamp(scan);
        scan.meterStationSequenceResultKey = result.recordKey;
        stamp(scan.metrologyResult);
        if (marks(scan.testIndex, scan.testIteration, testIndex, testIteration)) {
            scan.dirty = true;
            ++marked;
        }
        for (SiteScanChanResult& channel : scan.chanResults) {
            stamp(channel);
            channel.siteScanTestResultKey = scan.recordKey;
        }
    }
    return marked;
}

void SequenceResultRevision::recalculateAverage(MeterSequenceResult& result)
{
    MeterSequenceResult kept = result;
    kept.results.clear();
    for (const MeterTestResult& test : qAsConst(result.results)) {
        if (!test.dirty)
            kept.results.append(test);
    }
    if (kept.results.isEmpty())
        return;
    kept.calculateAverageError();
    result.averageError = kept.averageError;
    result.passed = kept.passed;
}
