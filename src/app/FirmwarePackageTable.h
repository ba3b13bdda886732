#pragma once

#include "instruments/types/Version.h"

#include <QString>
#include <QVector>

// The firmware packages this application carries, one per instrument
// family: the software version each holds, its embedded resource and the
// package's name on the instrument. The devices page shows from it whether
// an instrument can be updated.
class FirmwarePackageTable
{
public:
    struct Entry
    {
        int deviceType = -1;
        QString family;
        Version version;
        QString resourcePath;
        QString packageName;
    };

    // The six families in device-type order, built on first use.
    static const QVector<Entry>& entries();
    // The entry of a device type; null outside the six families.
    static const Entry* forDeviceType(int deviceType);
    // The version carried for a device type; 0.0.0A outside the families.
    static Version latestVersion(int deviceType);
    // An update can go ahead: the carried version is above `installed`.
    static bool isNewerThan(int deviceType, const Version& installed);
};
