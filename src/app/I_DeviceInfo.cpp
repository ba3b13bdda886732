/*
 * Defines the virtual destructor of the device-information base class out of line.
 */
#include "app/I_DeviceInfo.h"

I_DeviceInfo::~I_DeviceInfo() = default;
