/*
 * Makes two calibration types known by name to Qt for queued delivery.
 */
#include "instruments/types/MetCalibrationCallbacks.h"

void registerMetCalibrationMetaTypes()
{
    qRegisterMetaType<MetCalibration_4_0_0>("MetCalibration_4_0_0");
    qRegisterMetaType<ErrorMetCalibrationLambda>("ErrorMetCalibrationLambda");
}
