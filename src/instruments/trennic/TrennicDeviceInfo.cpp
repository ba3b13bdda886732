#include "instruments/trennic/TrennicDeviceInfo.h"

TrennicDeviceInfo::TrennicDeviceInfo(TrennicDeviceInfo&& other) noexcept
    : I_DeviceInfo(other)
    , status(std::move(other.status))
    , config(std::move(other.config))
    , fixedConfig(std::move(other.fixedConfig))
    , preferences(std::move(other.preferences))
{
}

TrennicDeviceInfo::~TrennicDeviceInfo() = default;
