#pragma once

#include "core/ErrorCodeString.h"
#include "database/sqlite/StepBuild.h"
#include "database/search/SearchCatalogue.h"

struct sqlite3;

// The making of the search tables from kelm.db, one short piece at a time
// (see StepBuild): kind by kind, its items filled a few at a time, then
// its rows ranked in its first order and indexed. Tables of an older
// layout, or that missed writes, are made again; nothing is done when
// they are whole and current.
class SearchMaking
{
public:
    static StepBuild build();
};
