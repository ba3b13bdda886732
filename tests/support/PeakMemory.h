#pragma once

#include <QtGlobal>

// The process's resident memory from /proc/self/status, in KiB (-1 when it
// cannot be read). The peak can be set back to the current size, so that a
// later peak belongs to what ran after.
class PeakMemory
{
public:
    PeakMemory() = delete;

    static qint64 residentKiB();
    // The peak since the start or the last resetPeak().
    static qint64 peakKiB();
    // False when the kernel does not offer it (/proc/self/clear_refs).
    static bool resetPeak();
};
