/*
 * Makes four types known to Qt by name, so that queued connections can copy them into events; call
 * it before the first such connection carries them.
 */
#include "calibration/common/CalibrationMetaTypes.h"

#include "calibration/fluke/TrFlukeCalibrationParams.h"
#include "calibration/fluke/TrFlukeCalibrationStatus.h"
#include "calibration/validation/StandardValidationParams.h"

#include <QMetaType>

#include <cstdint>
#include <mutex>

void registerCalibrationMetaTypes()
{
    static std::once_flag once;
    std::call_once(once, []() {
        // Qt looks up this spelling, not just int.
        qRegisterMetaType<int32_t>("int32_t");
        qRegisterMetaType<StandardValidationParams>("StandardValidationParams");
        qRegisterMetaType<TrFlukeCalibrationParams>("TrFlukeCalibrationParams");
        qRegisterMetaType<TrFlukeCalibrationStatus>("TrFlukeCalibrationStatus");
    });
}
