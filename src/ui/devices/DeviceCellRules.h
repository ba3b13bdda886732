#pragma once

#include "app/I_DeviceInfo.h"
#include "instruments/types/Version.h"
#include "records/Sequence.h"

#include <QString>

// What a device tile decides from an instrument's family, model and
// software: the lowest software it works with, the sequence type of its full
// sync, its picture, and what pressing UPDATE SOFTWARE does.
class DeviceCellRules
{
public:
    DeviceCellRules() = delete;

    // Vorel, Fennick, Trennic, Dallix, Quibex and Ombrel3: the families that
    // have tiles.
    static bool isTileFamily(int deviceType);
    // 0.0.0A for a family outside the six.
    static Version requiredVersion(int deviceType);
    // Vorel by its synthesizer (three-phase or series-parallel); Fennick for a
    // family outside the six.
    static Sequence::SEQUENCE_DEVICE_TYPE sequenceDeviceType(const I_DeviceInfo& info);
    // The resource of the tile's picture; empty for a family outside the six.
    static QString picturePath(int deviceType, const QString& deviceModel);

    // A Vorel board whose known software is at most 2.1.5r is updated only
    // with the maker's help.
    static bool needsAssistedUpdate(int deviceType, const Version& softwareRev);
    static QString assistedUpdateMessage();

    // The maker's support address named in the update messages.
    static QString supportAddress();
    static void setSupportAddress(const QString& address);

    // The schema the local database has; syncing needs the same on the
    // instrument.
    static Version localSchemaVersion();

    // What UPDATE SOFTWARE does.
    struct UpdateStep
    {
        enum Action { Refuse, Send, Ask };
        Action action = Send;
        QString title;
        QString text;
    };
    static UpdateStep updateStep(int deviceType, const Version& softwareRev, bool assisted,
                                 const QString& assistedMessage);
};
