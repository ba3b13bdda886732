#pragma once

struct sqlite3;

// The SQL functions the search tables are made and searched with: the
// folding of texts as LIKE folds them, as the trigram index holds them
// (kelm_fold), and LIKE '%text%' for a text without wildcards (kelm_has).
class SearchFunctions
{
public:
    // On every connection that writes or searches the user's kelm.db.
    static void registerFunctions(sqlite3* db);
};
