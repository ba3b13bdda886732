/*
 * Defines the defaulted virtual destructor once here, not in every includer.
 */
#include "instruments/dallix/DallixDeviceInfo.h"

DallixDeviceInfo::~DallixDeviceInfo() = default;
