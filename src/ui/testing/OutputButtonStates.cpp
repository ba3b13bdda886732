/*
 * Maps one board snapshot to the looks of four buttons. The first socket and the operating mode
 * decide what is enabled; connected is passed on separately and disables nothing here.
 */
#include "ui/testing/OutputButtonStates.h"

#include "instruments/vorel/VorelDeviceInfo.h"

namespace {

OutputButtonStates::Button button(bool on, const QString& onCaption, const QString& offCaption, bool enabled)
{
    OutputButtonStates::Button b;
    b.caption = on ? onCaption : offCaption;
    b.classWord = on ? QStringLiteral("offButton") : QStringLiteral("onButton");
    b.enabled = enabled;
    return b;
}

} // namespace

OutputButtonStates OutputButtonStates::of(const VorelDeviceInfo& info)
{
    const VorelStatus& status = info.status;
    const QVector<VorelMeterState>& sockets = status.socketMeterStatus;
    // An empty socket list counts as no meter. A bypassed meter is present but not inserted, so it
    // allows voltage and load, but not pulse align or starting a sequence.
    const bool present = !sockets.isEmpty() && sockets.first() != NoMeter;
    const bool inserted = !sockets.isEmpty() && sockets.first() == MeterInserted;
    const bool sequence = status.operatingMode == VorelStatus::OpSequence;

    OutputButtonStates s;
    s.connected = info.isConnected;
    s.voltage = button(status.isActiveMode(), tr("VOLTAGE OFF"), tr("VOLTAGE ON"), present && !sequence);
    s.load = button(status.isOutputOn(), tr("LOAD OFF"), tr("LOAD ON"), present && !sequence);
    s.pulseAlign = button(status.operatingMode == VorelStatus::OpPulseAlign, tr("STOP P.A."), tr("PULSE ALIGN"),
                          inserted && !sequence);
    s.pulseAlign.visible = info.config.accuracyCapable;
    // Stays enabled during a sequence, because it is also the cancel button.
    s.startSequence = button(sequence, tr("CANCEL SEQUENCE"), tr("START SEQUENCE"), inserted);
    return s;
}
