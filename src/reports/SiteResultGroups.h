#pragma once

#include "records/CtTestResult.h"
#include "records/MeterStationSequenceResult.h"
#include "records/TestSetup.h"
#include "records/VtTestResult.h"

#include <QVector>

// The CT and VT test results of a site visit gathered into the groups that
// one report block or export line shows: the results of phases A, B and C
// (in that order, each phase in stored order) that share a test index and
// iteration and have one of the given test types. Groups come in ascending
// (test index, iteration) order, taken over all three phases, so a phase
// never loses results to another phase's numbering.
class SiteResultGroups
{
public:
    static QVector<QVector<CtTestResult>> ctGroups(const MeterStationSequenceResult& visit,
                                                   const QVector<TestSetup::TestType>& types);
    static QVector<QVector<VtTestResult>> vtGroups(const MeterStationSequenceResult& visit,
                                                   const QVector<TestSetup::TestType>& types);
};
