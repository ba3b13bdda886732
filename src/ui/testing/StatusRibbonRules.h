#pragma once

#include "instruments/vorel/VorelDeviceInfo.h"

#include <QCoreApplication>
#include <QString>

// What the manual testing page's three status ribbons show for a board: the
// voltage, load, pulse-align and start-sequence buttons of the drive and
// sequence pages, and the box that describes the running test.
class StatusRibbonRules
{
    Q_DECLARE_TR_FUNCTIONS(u_ManualMeterTesting)

public:
    struct Button
    {
        QString text;
        // "offButton" while the button's action is on, else "onButton".
        QString marker;
        bool enabled = false;
        bool visible = true;
        // Why a disabled button is disabled; empty while it is enabled.
        QString toolTip;
    };

    // The first socket holds a meter (any state but 0); inserted is state 1.
    static bool meterPresent(const VorelStatus& status);
    static bool meterInserted(const VorelStatus& status);

    // Alike on the drive and the sequence page.
    static Button voltageButton(const VorelDeviceInfo& info);
    static Button loadButton(const VorelDeviceInfo& info);
    // Hidden on boards that are not accuracy capable.
    static Button pulseAlignButton(const VorelDeviceInfo& info);
    static Button startSequenceButton(const VorelDeviceInfo& info);

    // The tool tip of the drive buttons of a board that is not connected.
    static QString disconnectedReason();
    // Why a button that needs a meter present (with `inserted`: inserted,
    // not bypassed) and, with `noSequence`, no running sequence is
    // disabled; empty when it is enabled.
    static QString disabledReason(const VorelStatus& status, bool inserted, bool noSequence);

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
