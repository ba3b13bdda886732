#pragma once

#include "core/ErrorCodeString.h"
#include "core/ThreadedWorker.h"
#include "instruments/types/MetCalibration_4_0_0.h"

#include <QMetaType>

#include <functional>

// Reply of a request that reads an instrument's metrology calibration. The
// document travels by value into the requester's thread.
using ErrorMetCalibrationLambda = std::function<void(ErrorCodeString, MetCalibration_4_0_0)>;

Q_DECLARE_METATYPE(ErrorMetCalibrationLambda)

// Registers MetCalibration_4_0_0 and ErrorMetCalibrationLambda for queued signals.
void registerMetCalibrationMetaTypes();

// Posts the reply to the thread of the object whose signal invoked the
// worker's current slot (call from that slot). Nothing happens for an empty
// callback or a direct call.
inline void returnMetCalibration(const ThreadedWorker& worker, const ErrorCodeString& result,
                                 const MetCalibration_4_0_0& calibration,
                                 const ErrorMetCalibrationLambda& callback)
{
    worker.returnResultWith(result, calibration, callback);
}

// Posts the reply to the thread of `receiver`, remembered when the request arrived.
inline void returnMetCalibrationTo(const ThreadedWorker& worker, const ErrorCodeString& result,
                                   const MetCalibration_4_0_0& calibration, QObject* receiver,
                                   const ErrorMetCalibrationLambda& callback)
{
    worker.returnResultWithTo(result, calibration, receiver, callback);
}
