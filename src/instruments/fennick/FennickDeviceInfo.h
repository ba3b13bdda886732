#pragma once

#include "app/I_DeviceInfo.h"
#include "instruments/fennick/FennickConfig.h"
#include "instruments/fennick/FennickFixedConfig.h"
#include "instruments/fennick/FennickPreferences.h"
#include "instruments/fennick/FennickStatus.h"

#include <QMetaType>

// What the system knows of one Fennick comparator: the common device
// information and the comparator's four documents. A plain value.
class FennickDeviceInfo : public I_DeviceInfo
{
public:
    FennickDeviceInfo() = default;
    FennickDeviceInfo(const FennickDeviceInfo&) = default;
    FennickDeviceInfo(FennickDeviceInfo&&) = default;
    FennickDeviceInfo& operator=(const FennickDeviceInfo&) = default;
    FennickDeviceInfo& operator=(FennickDeviceInfo&&) = default;
    ~FennickDeviceInfo() override = default;

    FennickStatus status;
    FennickConfig config;
    FennickFixedConfig fixedConfig;
    FennickPreferences preferences;
};

Q_DECLARE_METATYPE(FennickDeviceInfo)
