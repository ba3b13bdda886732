#include "instruments/quibex/QuibexDeviceInfo.h"

QuibexDeviceInfo::QuibexDeviceInfo(QuibexDeviceInfo&& other) noexcept
    : I_DeviceInfo(other)
    , status(std::move(other.status))
    , config(std::move(other.config))
    , fixedConfig(std::move(other.fixedConfig))
    , preferences(std::move(other.preferences))
{
}

QuibexDeviceInfo::~QuibexDeviceInfo() = default;
