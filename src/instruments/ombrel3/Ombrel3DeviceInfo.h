#pragma once

#include "app/I_DeviceInfo.h"
#include "core/JArray.h"
#include "instruments/ombrel3/Ombrel3Config_1_0_0.h"
#include "instruments/ombrel3/Ombrel3FixedConfig.h"
#include "instruments/ombrel3/Ombrel3Preferences_1_0_0.h"
#include "instruments/ombrel3/Ombrel3Status.h"
#include "records/CtSequenceResult.h"
#include "records/Sequence.h"

#include <QMetaType>

// What the system knows of one Ombrel3 test set: the common device
// information, its latest documents and the active sequence and five
// sequence results last read from it. A value; copies own copies of all.
class Ombrel3DeviceInfo : public I_DeviceInfo
{
public:
    Ombrel3DeviceInfo() = default;
    Ombrel3DeviceInfo(const Ombrel3DeviceInfo&) = default;
    Ombrel3DeviceInfo(Ombrel3DeviceInfo&&) = default;
    Ombrel3DeviceInfo& operator=(const Ombrel3DeviceInfo&) = default;
    Ombrel3DeviceInfo& operator=(Ombrel3DeviceInfo&&) = default;
    ~Ombrel3DeviceInfo() override;

    Ombrel3Status status;
    Ombrel3Config_1_0_0 config;
    Ombrel3FixedConfig fixedConfig;
    Ombrel3Preferences_1_0_0 preferences;
    Sequence activeSequence;
    JArray<CtSequenceResult, 5> sequenceResults;
};

Q_DECLARE_METATYPE(Ombrel3DeviceInfo)
