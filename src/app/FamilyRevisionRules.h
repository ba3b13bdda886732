#pragma once

#include "app/I_DeviceInfo.h"
#include "instruments/types/Version.h"

#include <QString>

// What an instrument's software revision decides while it is identified:
// which documents it can be asked for, its placeholder identity, and the
// flags that tell whether it can sync and whether it needs an update first.
class FamilyRevisionRules
{
public:
    // Fennick comparators below 2.0.0A are read through the older requests.
    static bool usesOlderFennickReads(const Version& softwareRev);

    // Trennic and Dallix below 1.3.0A, Quibex and Ombrel3 below 1.0.0A have
    // no fixed configuration; they get the placeholder identity.
    static bool predatesFixedConfig(int deviceType, const Version& softwareRev);
    // "CAT7281", "W7180", "Quibex" or "OMBREL3"; empty for other families.
    static QString placeholderModel(int deviceType);
    static QString placeholderSerial() { return QStringLiteral("Unknown"); }

    // The lowest revision that can take part in a database sync.
    static Version minimumSyncRevision(int deviceType);

    // Sets softwareOutdated and updateRequired after the preferences read:
    // softwareOutdated is the revision below the family's minimum;
    // updateRequired is the instrument's schema below the local one
    // (never for Fennick). Vorel boards below 3.0.2A get both set.
    static void applyPreferenceFlags(int deviceType, const Version& softwareRev, const Version& deviceSchema,
                                     const Version& localSchema, I_DeviceInfo& info);

    // The second board of a three-phase test board answers with this FPGA.
    static bool isSecondBoard(const QString& mainBoardFpgaName);
    // Old-software boards must name one of the built-in station models.
    static bool isKnownOldBoardModel(const QString& model);
};
