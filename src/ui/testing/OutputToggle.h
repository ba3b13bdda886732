#pragma once

#include "records/WfgSetup.h"

#include <QCoreApplication>
#include <QString>

#include <functional>

class VorelStatus;

// What one of the six output buttons of the manual testing page sends for
// the board's latest status: a switch-off request at once, or the meter
// information followed by a switch-on request.
class OutputToggle
{
    Q_DECLARE_TR_FUNCTIONS(u_ManualMeterTesting)

public:
    enum class Button { SeqVoltage, SeqLoad, SeqPulseAlign, DrvVoltage, DrvLoad, DrvPulseAlign };
    enum class Request { Idle, Drive, PulseAlign };
    // The drive view's set-up, with or without currents.
    using SetupFromUi = std::function<WfgSetup(bool withCurrents)>;

    static OutputToggle decide(Button button, const VorelStatus& status, const SetupFromUi& setupFromUi);

    // Switching off sends the request alone; switching on sends the meter
    // information first.
    bool switchOff = false;
    Request request = Request::Idle;
    // Load point: "CR", "FL" or "ADV"; empty for Idle.
    QString setupName;
    WfgSetup setup;
    // Put before the error's text form when the request fails.
    QString failurePrefix;

    static bool isDriveView(Button button);
};
