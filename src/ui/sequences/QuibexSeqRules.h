#pragma once

#include "records/TestSetup.h"

#include <QStringList>
#include <QVector>

// What the Quibex sequence editor starts from: the tests of a new sequence,
// the test that ADD TEST hands to the wizard, and the services it offers.
class QuibexSeqRules
{
public:
    // FL, LL, PF, RFL, RLL accuracy tests with indices 0 to 4.
    static QVector<TestSetup> defaultTests();
    // A CL accuracy test of 3 pulses.
    static TestSetup addTestStart();
    // "Universal", then the services of the self-contained meter forms, each
    // once, sorted without regard to case.
    static QStringList serviceNames();
    // The tolerance of a new sequence (percent).
    static constexpr double newSequenceTolerance = 0.5;
};
