#pragma once

#include "records/WfgSetup.h"

#include <functional>

class VorelStatus;

// Whether an edit of the drive panel re-sends its set-up to a driving board:
// only in drive and pulse-align mode, with currents only while the load is
// on, never a set-up with a non-finite number, and each changed set-up once
// (until the board reports another active set-up).
class WfgLiveUpdate
{
public:
    enum class Request { None, Drive, PulseAlign };
    struct Decision
    {
        Request request = Request::None;
        WfgSetup setup;
    };
    // The panel's set-up, with or without currents.
    using SetupFromUi = std::function<WfgSetup(bool withCurrents)>;

    // Decides and, when something is to be sent, remembers it as sent.
    Decision decide(const VorelStatus& status, const SetupFromUi& setupFromUi);
    // Forget what was sent (another board, a failed request).
    void reset() { m_sent = false; }

private:
    bool m_sent = false;
    WfgSetup m_lastSent;
    WfgSetup m_activeWhenSent;
};
