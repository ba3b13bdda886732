#pragma once

// Registers, once, the types the calibration and validation jobs carry in
// queued signals (requests, statuses and the int32_t of the validation's
// status). Safe to call from any thread and more than once.
void registerCalibrationMetaTypes();
