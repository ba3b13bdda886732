#include "ui/testing/Ombrel3StatusChanges.h"

Ombrel3StatusChanges::Action Ombrel3StatusChanges::action(bool deviceSelected, bool inStatus, bool keptConnected,
                                                          bool newConnected)
{
    if (!deviceSelected)
        return Action::Nothing;
    if (!inStatus)
        return Action::Forget;
    if (!keptConnected && !newConnected)
        return Action::KeepQuietly;
    if (keptConnected != newConnected)
        return Action::Refresh;
    return Action::Update;
}

Ombrel3StatusChanges Ombrel3StatusChanges::between(const Ombrel3DeviceInfo& kept, const Ombrel3DeviceInfo& next)
{
    const Ombrel3Status& a = kept.status;
    const Ombrel3Status& b = next.status;
    const bool modeChanged = a.operatingMode != b.operatingMode;

    Ombrel3StatusChanges changes;
    changes.deviceRibbon =
        modeChanged || a.userInputState != b.userInputState || a.userInputStateMsg != b.userInputStateMsg;
    changes.tutRows = modeChanged || a.testRatio != b.testRatio || a.ctInfo != b.ctInfo;
    changes.liveValues = modeChanged || b.operatingMode == Ombrel3Status::sequence;
    changes.setupRibbons = modeChanged;
    // The rows come from the sequence too, which the core fetches apart from
    // the results: a run that starts between the two fetches brings its
    // sequence only with a later status.
    changes.results = a.sequenceResults != b.sequenceResults || !(a.activeSequence == b.activeSequence);
    return changes;
}
