#pragma once

#include "core/ErrorCodeString.h"
#include "database/StepBuild.h"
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
    // Has the kind made again from the start by the next pieces (the others
    // stay as they are): its tables are found in doubt. Until it is made,
    // the searches run their templates.
    static ErrorCodeString remakeKind(sqlite3* db, const SearchCatalogue::Kind& k);
};
