#pragma once

#include "instruments/fennick/FennickOmbrel.h"
#include "instruments/fennick/FennickStatus.h"

#include <QString>

// What the Fennick page shows for a reading: number forms in the chosen
// units and the texts of its device labels. Plain functions of their
// arguments.
class FennickViewRules
{
public:
    // The TUT figures the live view shows in one operating mode.
    struct LiveFigures
    {
        double tutRms = 0.0;
        double rcf = 0.0;
        double phase = 0.0;
        double accClass = 0.0;
        double tcf = 0.0;
    };

    // Degrees to the unit: "°" 1, "mrad" 1000 π / 180, "'" 60; 1 for any other.
    static double phaseFactor(const QString& unit);
    // The phase in the unit with that many decimals, the unit appended.
    static QString formatPhase(double degrees, int decimals, const QString& unit);
    // The RCF itself, or its error in percent, with 7 decimals.
    static QString formatRcf(double rcf, bool showRcf);
    // The amplitude in percent of the nominal secondary.
    static double percentOfFullScale(double value, double nominalSecondary);
    // Demag and ratio-mismatch show the measured set, every other mode the
    // computed one.
    static LiveFigures liveFigures(const FennickOmbrel& m, FNK_OPERATING_MODE mode);
    // General notation, 6 significant digits.
    static QString accuracyText(double value);

    static QString holdAndMeasureText(FNK_HAM_MODE mode);
    // The mode's wire name in upper case ("NORMAL" for a value without one).
    static QString operatingModeText(FNK_OPERATING_MODE mode);
    static QString transformerTypeText(int ombType);
    // One blink step of the unit-input button's sheet: its amber turns
    // white, or its white turns amber.
    static QString toggledBlinkSheet(const QString& sheet);
};
