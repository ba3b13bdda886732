#pragma once

#include "core/ErrorCodeString.h"

#include <QCoreApplication>
#include <QString>

// What a tile's buttons on the bulk testing page do, from the board's
// synthesizer type and operating mode at the click. Three-phase boards run
// the page's three-phase service and sequence; every other board the
// series-parallel ones.
class BulkTileRules
{
    Q_DECLARE_TR_FUNCTIONS(BulkTileRules)

public:
    enum class StartAction {
        CancelSequence, // the board runs a sequence: stop it, nothing else
        NoSequence,     // refused with the "No sequence set" warning
        StartSequence,  // prepare the meter, then prefs, meter info and the run
    };
    struct StartDecision
    {
        StartAction action = StartAction::StartSequence;
        QString warningTitle;
        QString warningText;
    };

    static bool isThreePhase(int synthType);
    // A running sequence is cancelled whatever sequences the page has.
    static StartDecision start(int synthType, int operatingMode, bool spSequenceSet, bool tpSequenceSet);

    // The voltage button switches a board off in any mode but idle.
    static bool voltageSwitchesOff(int operatingMode);
    // The pulse-align button's output request after the meter info: drive
    // ("CR") on a board that aligns, else pulse alignment ("FL").
    static bool pulseAlignStops(int operatingMode);
    static QString driveSetupName() { return QStringLiteral("CR"); }
    static QString pulseAlignSetupName() { return QStringLiteral("FL"); }

    // The service of the board's kind.
    static QString serviceFor(int synthType, const QString& spService, const QString& tpService);
    // A series-parallel service name as the page shows it: without its
    // leading "SP ".
    static QString shownSpService(const QString& name);

    // The warning text of a refused meter info at the start.
    static QString startMeterInfoFailure(const ErrorCodeString& error);
};
