#pragma once

#include "app/I_DeviceInfo.h"
#include "instruments/dallix/DallixConfig.h"
#include "instruments/dallix/DallixFixedConfig.h"
#include "instruments/dallix/DallixPreferences.h"
#include "instruments/dallix/DallixStatus.h"

#include <QMetaType>

// What the system knows of one Dallix tester: the common device information
// and its latest four documents. A value; copies own copies of all.
class DallixDeviceInfo : public I_DeviceInfo
{
public:
    DallixDeviceInfo() = default;
    DallixDeviceInfo(const DallixDeviceInfo&) = default;
    DallixDeviceInfo(DallixDeviceInfo&&) = default;
    DallixDeviceInfo& operator=(const DallixDeviceInfo&) = default;
    DallixDeviceInfo& operator=(DallixDeviceInfo&&) = default;
    ~DallixDeviceInfo() override;

    DallixStatus status;
    DallixConfig config;
    DallixFixedConfig fixedConfig;
    DallixPreferences preferences;
};

Q_DECLARE_METATYPE(DallixDeviceInfo)
