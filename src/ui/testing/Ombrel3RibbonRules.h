#pragma once

#include "instruments/ombrel3/Ombrel3Status.h"

#include <QString>

// What the Ombrel3 page's ribbons show for a status: the mode text, the
// start buttons' texts and looks, the unit-input button and the active test.
class Ombrel3RibbonRules
{
public:
    // The mode's name in upper case; systemTest as "SYSTEM TEST".
    static QString operatingModeText(int operatingMode);
    // The style class of a start button: "offButton" while running.
    static QString startButtonLook(bool running);
    static QString startTestText(bool running);
    static QString startSequenceText(bool running);
    // The test set waits for the user.
    static bool unitInputVisible(int userInputState);
    // A one-test run started from the manual set-up.
    static bool isManualRun(const Ombrel3Status& status);
    // "Active Test n/count"; n is 0 when the test is not in the table.
    static QString activeTestTitle(int activeRow, int rowCount);
    static QString testTag(int testType);
    static QString testStatusText(const Ombrel3Status& status);

    static QString manualSequenceName() { return QStringLiteral("MANUAL TEST"); }
};
