/*
 * Weighs the board's status against the panel's set-up to decide whether a request is due, and
 * keeps the last one sent to hold back repeats.
 */
#include "ui/testing/WfgLiveUpdate.h"

#include "instruments/vorel/VorelStatus.h"
#include "ui/testing/WfgSetupFromUi.h"

WfgLiveUpdate::Decision WfgLiveUpdate::decide(const VorelStatus& status, const SetupFromUi& setupFromUi)
{
    Decision d;
    if (status.operatingMode != VorelStatus::OpDrive && status.operatingMode != VorelStatus::OpPulseAlign)
        return d;
    d.setup = setupFromUi(status.isOutputOn());
    if (!WfgSetupFromUi::isFinite(d.setup) || d.setup == status.activeWfgSetup)
        return d;
    // Once the board's active set-up has changed, the same panel set-up may be sent again.
    if (m_sent && d.setup == m_lastSent && status.activeWfgSetup == m_activeWhenSent)
        return d;
    m_sent = true;
    m_lastSent = d.setup;
    m_activeWhenSent = status.activeWfgSetup;
    d.request = status.operatingMode == VorelStatus::OpDrive ? Request::Drive : Request::PulseAlign;
    return d;
}
