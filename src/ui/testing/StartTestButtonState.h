#pragma once

#include "instruments/vorel/VorelDeviceInfo.h"

#include <QCoreApplication>
#include <QString>

// Caption, class word and enabled state of the manual testing page's
// start/stop test button for a board.
class StartTestButtonState
{
    Q_DECLARE_TR_FUNCTIONS(u_ManualMeterTesting)

public:
    static StartTestButtonState of(const VorelDeviceInfo& info);

    // "STOP TEST" in sequence mode, else "START TEST".
    QString caption;
    // "offButton" in sequence mode, else "onButton".
    QString classWord;
    // Only with a meter inserted in the first socket.
    bool enabled = false;
    // Why the button is disabled; empty while it is enabled.
    QString toolTip;
};
