#include "ui/shell/PulseCountDisplay.h"

#include <QtGlobal>

bool PulseCountDisplay::update(int count)
{
    if (count == shownCount)
        return false;
    shownCount = qBound(0, count, Maximum);
    return true;
}
