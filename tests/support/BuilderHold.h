#pragma once

#include "database/sqlite/BackgroundBuilder.h"
#include "database/sqlite/SqliteTunables.h"

#include <QtGlobal>

// Holds every background builder of the process after `morePieces` further
// pieces (0: now), until release().
struct BuilderHold
{
    static void hold(int morePieces = 0)
    {
        SqliteTunables::holdBuildersFrom(BackgroundBuilder::stepsMade() + qMax(0, morePieces));
    }
    static void release() { SqliteTunables::holdBuildersFrom(-1); }
};
