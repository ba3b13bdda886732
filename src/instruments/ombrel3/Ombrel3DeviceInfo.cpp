#include "instruments/ombrel3/Ombrel3DeviceInfo.h"

Ombrel3DeviceInfo::~Ombrel3DeviceInfo() = default;
