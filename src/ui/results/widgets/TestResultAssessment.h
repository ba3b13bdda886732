#pragma once

#include "records/EvseTestResult.h"
#include "records/MeterTestResult.h"

// Re-assesses a test result whose parameters the user edited.
class TestResultAssessment
{
public:
    // totalWh, totalVarh or totalVah of the metrology result by measure
    // type; an unknown type is logged and reads totalWh.
    static double referenceEnergy(const MeterTestResult& result);
    // percentError = (meterMeasured - |reference|) x 100 / |reference| and
    // passed = tolerance >= |percentError|. False, and the result left as it
    // was, when the reference is 0 or not finite.
    static bool assessMeter(MeterTestResult& result);
    // Equal records with equal editable fields (tolerance, energy reading,
    // price, sales amount), which the record's own equality leaves out for
    // some test types.
    static bool sameEvseResult(const EvseTestResult& a, const EvseTestResult& b);
};
