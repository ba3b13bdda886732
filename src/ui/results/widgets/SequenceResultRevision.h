#pragma once

#include "records/EvseSequenceResult.h"
#include "records/MeterSequenceResult.h"
#include "records/MeterStationSequenceResult.h"

#include <QDateTime>
#include <QString>

#include <functional>

// Builds the next revision of a stored sequence result: the result and every
// record under it get a new key, the user and one time of insertion, and
// each parent-key field points at its parent's new key. Test results at the
// marked position are carried over with `dirty` set. Nothing else changes.
class SequenceResultRevision
{
public:
    // No position: nothing is marked.
    static constexpr int NoTest = -1;

    SequenceResultRevision(const QString& userName, const QDateTime& now, std::function<qint64()> newKey);

    // Each returns how many test results it marked at (testIndex, testIteration).
    int revise(MeterSequenceResult& result, int testIndex = NoTest, int testIteration = NoTest);
    int revise(MeterStationSequenceResult& result, int testIndex = NoTest, int testIteration = NoTest);
    int revise(EvseSequenceResult& result, int testIndex = NoTest, int testIteration = NoTest);

    // averageError and passed of the tests that are not marked dirty; a run
    // left without tests keeps its figures.
    static void recalculateAverage(MeterSequenceResult& result);

private:
    template <class Record>
    void stamp(Record& record);
    bool marks(int index, int iteration, int testIndex, int testIteration) const;

    QString userName;
    QDateTime now;
    std::function<qint64()> newKey;
};
