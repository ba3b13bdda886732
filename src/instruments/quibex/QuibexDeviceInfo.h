#pragma once

#include "app/I_DeviceInfo.h"
#include "instruments/quibex/Q9Config_1_0_0.h"
#include "instruments/quibex/Q9FixedConfig.h"
#include "instruments/quibex/Q9Preferences_1_0_0.h"
#include "instruments/quibex/Q9Status.h"

// What the application knows of one Quibex tester: the common device
// information and the four documents last read from it. A value; copies
// share nothing.
class QuibexDeviceInfo : public I_DeviceInfo
{
public:
    QuibexDeviceInfo() = default;
    QuibexDeviceInfo(const QuibexDeviceInfo& other) = default;
    // Copies the base part and takes over the documents.
    QuibexDeviceInfo(QuibexDeviceInfo&& other) noexcept;
    QuibexDeviceInfo& operator=(const QuibexDeviceInfo& other) = default;
    QuibexDeviceInfo& operator=(QuibexDeviceInfo&& other) = default;
    ~QuibexDeviceInfo() override;

    Q9Status status;
    Q9Config_1_0_0 config;
    Q9FixedConfig fixedConfig;
    Q9Preferences_1_0_0 preferences;
};
