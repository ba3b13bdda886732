#pragma once

#include "app/I_DeviceInfo.h"
#include "instruments/vorel/VorelConfig.h"
#include "instruments/vorel/VorelFixedConfig.h"
#include "instruments/vorel/VorelPreferences.h"
#include "instruments/vorel/VorelStatus.h"
#include "records/MeterSequenceResult.h"
#include "records/Sequence.h"

#include <QVector>

// Everything known of one Vorel test board: the common device information,
// its four documents and a cache of the sequence it runs with the results.
// A value type; copies share their data until one side changes it.
class VorelDeviceInfo : public I_DeviceInfo
{
public:
    VorelDeviceInfo() = default;
    VorelDeviceInfo(const VorelDeviceInfo&) = default;
    VorelDeviceInfo& operator=(const VorelDeviceInfo&) = default;
    // The members move; the base part is copied.
    VorelDeviceInfo(VorelDeviceInfo&&) = default;
    VorelDeviceInfo& operator=(VorelDeviceInfo&&) = default;
    ~VorelDeviceInfo() override;

    VorelStatus status;
    VorelConfig config;
    VorelFixedConfig fixedConfig;
    VorelPreferences preferences;
    Sequence activeSequence;
    QVector<MeterSequenceResult> sequenceResults;
};
