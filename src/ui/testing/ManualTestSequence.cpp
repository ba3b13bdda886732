/*
 * Builds a sequence in memory from the drive page's values: the chosen test and, if wanted, a
 * warm-up drive in front of it. The test is prepared first but appended last, because its index
 * depends on whether a warm-up was added.
 */
#include "ui/testing/ManualTestSequence.h"

#include "records/TestSetup.h"

Sequence ManualTestSequence::build(const Fields& f)
{
    Sequence seq;
    seq.sequenceName = QStringLiteral("KELM Manual Test");
    seq.service = f.service;
    seq.deviceType = f.deviceType;
    seq.tolerance = f.tolerance;
    seq.testReason = QStringLiteral("MANUAL TEST");
    seq.preTestNotes = f.notes;

    TestSetup test;
    test.testType = stringToTestType(f.testTypeName);
    test.testIterations = f.iterations;
    test.mtTolerance = f.tolerance;
    // The number is cast without a range check, so the caller must pass a valid MeasureType value.
    test.mtMeasureType = static_cast<TestSetup::MeasureType>(f.measureType);
    test.wfgSetupName = QStringLiteral("ADV");
    test.wfgSetup = f.setup;
    // Only the target that belongs to the test type is copied; the page's other targets are
    // ignored.
    switch (test.testType) {
    case TestSetup::MeterAccuracy:
        test.mtTargetPulses = f.pulses;
        break;
    case TestSetup::MeterDrive:
    case TestSetup::MeterTimeRun:
    case TestSetup::MeterTimedRegister:
        test.mtTargetSeconds = f.timeSeconds;
        break;
    case TestSetup::MeterEnergyDelivery:
        test.mtTargetEnergyDeliver = f.energy;
        break;
    case TestSetup::MeterDemand:
        test.mtTargetIntervalSeconds = f.intervalSeconds;
        test.mtTargetSubIntervalSeconds = f.subIntervalSeconds;
        break;
    default:
        break;
    }

    // A drive test gets no warm-up, even when one is entered.
    if (f.warmupShown && f.warmupSeconds != 0 && test.testType != TestSetup::MeterDrive) {
        TestSetup warmup;
        warmup.testIndex = 0;
        warmup.testType = TestSetup::MeterDrive;
        warmup.mtTag = QStringLiteral("Warmup");
        warmup.wfgSetupName = QStringLiteral("ADV");
        warmup.wfgSetup = f.setup;
        warmup.mtTargetSeconds = f.warmupSeconds;
        seq.setups.append(warmup);
    }
    // The count of set-ups so far is the index: 1 after a warm-up, otherwise 0.
    test.testIndex = seq.setups.size();
    test.mtTag = test.getDefaultTag();
    seq.setups.append(test);
    return seq;
}
