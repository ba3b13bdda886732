#pragma once

struct sqlite3;

// kelm_unmatched, the search's one SQL function that reads the search
// tables: whether a searched column of few values holds none that a
// search matches, so that a count or a walk need not read its rows' texts.
// Its statement is the search's own (SearchStatements::unmatchedValues),
// kept on the connection, and its answers are kept while the files read
// stay as they were (SearchSql::answered).
class SearchUnmatched
{
public:
    // On every connection that searches the user's kelm.db, beside
    // SearchFunctions::registerFunctions().
    static void registerOn(sqlite3* db);
};
