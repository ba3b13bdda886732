#pragma once

#include "app/I_DeviceInfo.h"
#include "instruments/trennic/TrennicConfig_2_0_0.h"
#include "instruments/trennic/TrennicFixedConfig.h"
#include "instruments/trennic/TrennicPreferences1_0_1.h"
#include "instruments/trennic/TrennicStatus.h"

// What the application knows of one Trennic instrument: the common device
// information and the four documents last read from it. A value; copies
// share nothing.
class TrennicDeviceInfo : public I_DeviceInfo
{
public:
    TrennicDeviceInfo() = default;
    TrennicDeviceInfo(const TrennicDeviceInfo& other) = default;
    // Copies the base part and takes over the documents.
    TrennicDeviceInfo(TrennicDeviceInfo&& other) noexcept;
    TrennicDeviceInfo& operator=(const TrennicDeviceInfo& other) = default;
    TrennicDeviceInfo& operator=(TrennicDeviceInfo&& other) = default;
    ~TrennicDeviceInfo() override;

    TrennicStatus status;
    TrennicConfig_2_0_0 config;
    TrennicFixedConfig fixedConfig;
    TrennicPreferences1_0_1 preferences;
};
