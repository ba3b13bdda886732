#pragma once

#include "instruments/vorel/VorelDeviceInfo.h"

#include <QCoreApplication>
#include <QString>

// What the manual testing page's device header shows for a board: the
// synthesizer and capability texts, the mode, whether the board waits for
// the user, the location code and the blink of the unit-input button.
class DeviceHeaderRules
{
    Q_DECLARE_TR_FUNCTIONS(u_ManualMeterTesting)

public:
    // A board with a serial that is connected; the header is blank otherwise.
    static bool isShown(const VorelDeviceInfo& info);

    // "(Three Phase)", "(Series Parallel)", "(Single Phase)", else "(No Synth)".
    static QString synthTypeText(qint32 synthType);
    // "(Test Board)" or "(Qualification Board)".
    static QString capabilityText(bool accuracyCapable);
    // The mode's wire name upper-cased, "PULSEALIGN" written "PULSE ALIGN".
    static QString operatingModeText(VorelStatus::VR_OPERATING_MODE mode);

    // Connected, and either a prompt is pending or the running test waits for
    // the meter readings.
    static bool needsUserInput(const VorelDeviceInfo& info);

    // The page's code after the field showed `fieldText`: its trimmed text,
    // or the earlier code when the field is blank.
    static QString typedLocationCode(const QString& earlier, const QString& fieldText);
    // The code the field shows: the typed one, else the board's own.
    static QString shownLocationCode(const QString& typed, const QString& boardCode);

    // One blink step of a style sheet: "#febf09" becomes "white", or back.
    static QString blinkStep(const QString& styleSheet);
};
