#pragma once

#include "instruments/vorel/VorelDeviceInfo.h"

#include <QCoreApplication>
#include <QString>

// What the manual testing page's active-test ribbon shows for a board: the
// box that describes the running test and its status label's colour. The
// output and start buttons of the other two ribbons are OutputButtonStates'.
class StatusRibbonRules
{
    Q_DECLARE_TR_FUNCTIONS(u_ManualMeterTesting)

public:
    // The box of the running test.
    struct ActiveTest
    {
        // False: the box is cleared (no running test).
        bool running = false;
        QString tag;
        QString status;
        // The parameter, actual and remaining texts are known for test
        // types 0 to 5; other types leave the labels as they are.
        bool paramKnown = false;
        QString param;
        QString actual;
        QString remaining;
        QString energyName;
        // False for an unsupported measure type: the value is left as it is.
        bool energyValueKnown = true;
        QString energyValue;
        bool energyShown = true;
        bool timeRunPulsesShown = false;
        QString timeRunPulses;
        bool skipShown = false;
        bool viewResultsShown = false;
    };
    static ActiveTest activeTest(const VorelDeviceInfo& info);

    // The status label's style sheet: "darkgray" becomes "green" while a
    // test runs, and back.
    static QString statusLabelStyle(const QString& styleSheet, bool running);
};
