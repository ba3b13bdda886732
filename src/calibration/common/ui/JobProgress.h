#pragma once

// How a job dialog reads a status's progress percent: 0 means no run, any
// other value (not a number too) a running job.
class JobProgress
{
public:
    static bool running(double percent) { return percent != 0.0; }
    // The progress bar's value: the percent truncated, 0 when not finite.
    static int barValue(double percent);
};
