#include "ui/testing/StartTestButtonState.h"

#include "ui/testing/StatusRibbonRules.h"

StartTestButtonState StartTestButtonState::of(const VorelDeviceInfo& info)
{
    StartTestButtonState state;
    const bool running = info.status.operatingMode == VorelStatus::OpSequence;
    state.caption = running ? tr("STOP TEST") : tr("START TEST");
    state.classWord = running ? QStringLiteral("offButton") : QStringLiteral("onButton");
    const QVector<VorelMeterState>& sockets = info.status.socketMeterStatus;
    state.enabled = !sockets.isEmpty() && sockets.first() == MeterInserted;
    state.toolTip = StatusRibbonRules::disabledReason(info.status, true, false);
    return state;
}
