#include "ui/testing/BulkTileRules.h"

#include "instruments/vorel/VorelSynthType.h"
#include "instruments/vorel/VorelStatus.h"

bool BulkTileRules::isThreePhase(int synthType)
{
    return synthType == ThreePhaseUnit;
}

BulkTileRules::StartDecision BulkTileRules::start(int synthType, int operatingMode, bool spSequenceSet,
                                                  bool tpSequenceSet)
{
    StartDecision d;
    if (operatingMode == VorelStatus::OpSequence) {
        d.action = StartAction::CancelSequence;
        return d;
    }
    const bool spKind = synthType == SinglePhaseUnit || synthType == SeriesParallelUnit;
    if (spKind && !spSequenceSet) {
        d.action = StartAction::NoSequence;
        d.warningTitle = tr("No sequence set");
        d.warningText = tr("Please set a sequence for series parallel / single phase units");
    } else if (isThreePhase(synthType) && !tpSequenceSet) {
        d.action = StartAction::NoSequence;
        d.warningTitle = tr("No sequence set");
        d.warningText = tr("Please set a sequence for three phase units");
    }
    return d;
}

bool BulkTileRules::voltageSwitchesOff(int operatingMode)
{
    return operatingMode != VorelStatus::OpIdle;
}

bool BulkTileRules::pulseAlignStops(int operatingMode)
{
    return operatingMode == VorelStatus::OpPulseAlign;
}

QString BulkTileRules::serviceFor(int synthType, const QString& spService, const QString& tpService)
{
    return isThreePhase(synthType) ? tpService : spService;
}

QString BulkTileRules::shownSpService(const QString& name)
{
    return name.mid(3);
}

QString BulkTileRules::startMeterInfoFailure(const ErrorCodeString& error)
{
    const QString prefix = tr("Failed to set meter info: ");
    if (error.errorCode == 4)
        return prefix + tr("The meter info in KELM may be outdated. A device sync may fix the problem.");
    return prefix + error.toString();
}
