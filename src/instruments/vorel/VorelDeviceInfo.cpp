#include "instruments/vorel/VorelDeviceInfo.h"

VorelDeviceInfo::~VorelDeviceInfo() = default;
