/*
 * Makes a progress percent fit an integer bar.
 */
#include "calibration/common/ui/JobProgress.h"

#include <cmath>
#include <limits>

int JobProgress::barValue(double percent)
{
    // Casting such values to int would be undefined; 99.9 gives 99.
    if (!std::isfinite(percent) || std::fabs(percent) > double(std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(percent);
}
