#include "calibration/evse/EvseMetaTypes.h"

#include "calibration/evse/EvseRolvCalibrationParams.h"
#include "calibration/evse/EvseRolvCalibrationStatus.h"
#include "calibration/evse/EvseRolvValidationParams.h"
#include "calibration/evse/EvseRolvValidationStatus.h"
#include "calibration/evse/EvseSarnCalibrationParams.h"
#include "calibration/evse/EvseSarnCalibrationStatus.h"

#include <QMetaType>

#include <mutex>

void registerEvseMetaTypes()
{
    static std::once_flag once;
    std::call_once(once, []() {
        qRegisterMetaType<EvseRolvCalibrationParams>("EvseRolvCalibrationParams");
        qRegisterMetaType<EvseRolvValidationParams>("EvseRolvValidationParams");
        qRegisterMetaType<EvseSarnCalibrationParams>("EvseSarnCalibrationParams");
        qRegisterMetaType<EvseRolvCalibrationStatus>("EvseRolvCalibrationStatus");
        qRegisterMetaType<EvseRolvValidationStatus>("EvseRolvValidationStatus");
        qRegisterMetaType<EvseSarnCalibrationStatus>("EvseSarnCalibrationStatus");
    });
}
