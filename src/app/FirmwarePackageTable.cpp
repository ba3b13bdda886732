/*
 * Builds a constant table of firmware packages once and answers lookups from it. The version
 * queries go through forDeviceType, so a type without an entry gives a default version or false
 * rather than an error.
 */
#include "app/FirmwarePackageTable.h"

#include "instruments/tables/OrvaneDevice.h"

namespace {

// One family name yields both paths: "Vorel" gives ":/Vorel/build/release/VorelSomPackage.tar.gz"
// and "VorelSomPackage", so its spelling must match the embedded resource.
FirmwarePackageTable::Entry entry(int type, const char* family, const Version& version)
{
    const QString name = QString::fromLatin1(family);
    return {type, name, version,
            QStringLiteral(":/%1/build/release/%1SomPackage.tar.gz").arg(name),
            name + QStringLiteral("SomPackage")};
}

} // namespace

const QVector<FirmwarePackageTable::Entry>& FirmwarePackageTable::entries()
{
    static const QVector<Entry> table{
        entry(OrvaneDevice::VOREL, "Vorel", Version(3, 1, 9, 'r')),
        entry(OrvaneDevice::FENNICK, "Fennick", Version(2, 0, 2, 'r')),
        entry(OrvaneDevice::TRENNIC, "Trennic", Version(1, 4, 10, 'r')),
        entry(OrvaneDevice::DALLIX, "Dallix", Version(1, 4, 11, 'r')),
        entry(OrvaneDevice::QUIBEX, "Quibex", Version(1, 4, 10, 'r')),
        entry(OrvaneDevice::OMBREL3, "Ombrel3", Version(1, 0, 1, 'r')),
    };
    return table;
}

const FirmwarePackageTable::Entry* FirmwarePackageTable::forDeviceType(int deviceType)
{
    // The returned pointer refers into the static table, so callers may keep it but must not
    // delete it.
    for (const Entry& e : entries())
        if (e.deviceType == deviceType)
            return &e;
    return nullptr;
}

Version FirmwarePackageTable::latestVersion(int deviceType)
{
    const Entry* e = forDeviceType(deviceType);
    return e ? e->version : Version();
}

bool FirmwarePackageTable::isNewerThan(int deviceType, const Version& installed)
{
    const Entry* e = forDeviceType(deviceType);
    // Strictly below: an instrument already at the carried version gets false.
    return e && installed < e->version;
}
