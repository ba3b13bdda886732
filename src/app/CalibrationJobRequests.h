#pragma once

#include "calibration/common/BlockingJobWorker.h"
#include "core/ErrorCodeString.h"

#include <QString>

// What the core answers to the requests of its blocking calibration jobs.
class CalibrationJobRequests
{
public:
    // A core text, translated in the core's context.
    static QString text(const char* source);
    // Progress of a running job, 1 to 99; 1 while the total is not known yet.
    static double percent(double index, double count);
    // Stop: code 4 `notRunning` when no job runs or it cannot be reached.
    static ErrorCodeString stop(bool running, BlockingJobWorker::Handle& control, const QString& notRunning);
    // A user's answer, passed on only while the job asks a question.
    static ErrorCodeString answer(bool running, bool asking, BlockingJobWorker::Handle& control, bool retry,
                                  const QString& notRunning);
};
