/*
 * Decides from the board's status whether a button press switches off or on, then fills in the
 * matching request, set-up and failure text. Sequence and drive buttons share the switch-off half.
 * They differ when switching on, where setupFromUi supplies the set-up for the drive view.
 */
#include "ui/testing/OutputToggle.h"

#include "instruments/vorel/VorelStatus.h"

bool OutputToggle::isDriveView(Button button)
{
    return button == Button::DrvVoltage || button == Button::DrvLoad || button == Button::DrvPulseAlign;
}

OutputToggle OutputToggle::decide(Button button, const VorelStatus& status, const SetupFromUi& setupFromUi)
{
    OutputToggle t;
    const bool driveView = isDriveView(button);
    switch (button) {
    case Button::SeqVoltage:
    case Button::DrvVoltage:
        // Every mode but idle counts as voltage on, so this button also ends pulse align.
        t.switchOff = status.operatingMode != VorelStatus::OpIdle;
        break;
    case Button::SeqLoad:
    case Button::DrvLoad:
        t.switchOff = status.isOutputOn();
        break;
    case Button::SeqPulseAlign:
    case Button::DrvPulseAlign:
        t.switchOff = status.operatingMode == VorelStatus::OpPulseAlign;
        break;
    }

    const bool voltage = button == Button::SeqVoltage || button == Button::DrvVoltage;
    const bool pulseAlign = button == Button::SeqPulseAlign || button == Button::DrvPulseAlign;
    if (t.switchOff) {
        if (voltage) {
            t.request = Request::Idle;
            t.failurePrefix = tr("Failed to goto IDLE mode with message: ");
        } else {
            // Back to voltage only on the set-up the board runs.
            t.request = Request::Drive;
            // The set-up comes from the status for both views; setupFromUi is not called.
            t.setupName = QStringLiteral("ADV");
            t.setup = status.activeWfgSetup.withoutCurrents();
            t.failurePrefix = tr("Failed to disable load with message: ");
        }
        return t;
    }

    t.request = pulseAlign ? Request::PulseAlign : Request::Drive;
    if (driveView) {
        t.setupName = QStringLiteral("ADV");
        // Voltage asks for a set-up without currents, load and pulse align for one with them.
        t.setup = setupFromUi(!voltage);
    } else {
        // Sequence buttons name a load point and leave the set-up at its default; pulse align
        // shares FL with load.
        t.setupName = button == Button::SeqVoltage ? QStringLiteral("CR") : QStringLiteral("FL");
        t.setup = WfgSetup();
    }
    if (voltage)
        t.failurePrefix = tr("Failed to enable voltage with message: ");
    else if (pulseAlign)
        t.failurePrefix = tr("Failed to start PulseAlign with message: ");
    else
        t.failurePrefix = tr("Failed to enable load with message: ");
    return t;
}
