#pragma once

#include "records/Sequence.h"
#include "records/WfgSetup.h"

#include <QString>

// The one-test sequence that "START TEST" sends: the drive page's test with
// an optional warm-up drive test before it. Never stored.
class ManualTestSequence
{
public:
    // What the drive page holds at the click.
    struct Fields
    {
        QString service;
        Sequence::SEQUENCE_DEVICE_TYPE deviceType = Sequence::VorelSeriesParallel;
        QString testTypeName;
        int pulses = 0;
        int timeSeconds = 0;
        double energy = 0.0;
        int subIntervalSeconds = 0;
        int intervalSeconds = 0;
        // Counts only while the warm-up field is visible.
        bool warmupShown = false;
        int warmupSeconds = 0;
        double tolerance = 0.0;
        int iterations = 1;
        int measureType = 0;
        QString notes;
        // The drive view's set-up with currents.
        WfgSetup setup;
    };

    ManualTestSequence() = delete;

    static Sequence build(const Fields& fields);
};
