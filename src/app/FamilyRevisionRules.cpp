/*
 * Answers questions about an instrument from its device type and software revision, with fixed
 * thresholds and no stored state. The one method that changes anything is applyPreferenceFlags,
 * which writes two flags into the caller's device record and takes the family's sync threshold
 * from minimumSyncRevision. Types without a case fall to a neutral answer: false, an empty string
 * or a default Version.
 */
#include "app/FamilyRevisionRules.h"

#include "instruments/tables/DeviceModelInfo.h"
#include "instruments/tables/OrvaneDevice.h"

bool FamilyRevisionRules::usesOlderFennickReads(const Version& softwareRev)
{
    return softwareRev < Version(2, 0, 0, 'A');
}

bool FamilyRevisionRules::predatesFixedConfig(int deviceType, const Version& softwareRev)
{
    switch (deviceType) {
    case OrvaneDevice::TRENNIC:
    case OrvaneDevice::DALLIX: return softwareRev < Version(1, 3, 0, 'A');
    case OrvaneDevice::QUIBEX:
    case OrvaneDevice::OMBREL3: return softwareRev < Version(1, 0, 0, 'A');
    default: return false;
    }
}

QString FamilyRevisionRules::placeholderModel(int deviceType)
{
    switch (deviceType) {
    case OrvaneDevice::TRENNIC: return QStringLiteral("CAT7281");
    case OrvaneDevice::DALLIX: return QStringLiteral("W7180");
    case OrvaneDevice::QUIBEX: return QStringLiteral("Quibex");
    case OrvaneDevice::OMBREL3: return QStringLiteral("OMBREL3");
    default: return QString();
    }
}

Version FamilyRevisionRules::minimumSyncRevision(int deviceType)
{
    switch (deviceType) {
    case OrvaneDevice::VOREL: return Version(3, 1, 9, 'r');
    case OrvaneDevice::FENNICK: return Version(2, 0, 2, 'r');
    case OrvaneDevice::TRENNIC: return Version(1, 4, 10, 'r');
    case OrvaneDevice::DALLIX: return Version(1, 4, 11, 'r');
    case OrvaneDevice::QUIBEX: return Version(1, 0, 7, 'r');
    case OrvaneDevice::OMBREL3: return Version(1, 0, 1, 'r');
    default: return Version();
    }
}

void FamilyRevisionRules::applyPreferenceFlags(int deviceType, const Version& softwareRev,
                                               const Version& deviceSchema, const Version& localSchema,
                                               I_DeviceInfo& info)
{
    // These boards skip the schema comparison, so updateRequired is set even when both schemas are
    // equal. A Vorel at 3.1.0A passes this test: it is outdated, being below 3.1.9r, but needs an
    // update only if its schema is below the local one.
    if (deviceType == OrvaneDevice::VOREL && softwareRev < Version(3, 0, 2, 'A')) {
        info.softwareOutdated = true;
        info.updateRequired = true;
        return;
    }
    // Both flags are assigned outright, so values left from an earlier read do not survive.
    info.softwareOutdated = softwareRev < minimumSyncRevision(deviceType);
    info.updateRequired = deviceType == OrvaneDevice::FENNICK ? false : deviceSchema < localSchema;
}

bool FamilyRevisionRules::isSecondBoard(const QString& mainBoardFpgaName)
{
    return mainBoardFpgaName == QLatin1String("K8800");
}

bool FamilyRevisionRules::isKnownOldBoardModel(const QString& model)
{
    return deviceModelNames().contains(model);
}
