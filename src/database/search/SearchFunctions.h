#pragma once

struct sqlite3;

// The SQL functions the search tables are made and searched with: the
// folding of texts as LIKE folds them, as the trigram index holds them
// (kelm_fold, kelm_fold_text of any value and kelm_fold_texts of several,
// with the trigram index's tokenizer, SearchTokenizer), LIKE '%text%' for a text
// without wildcards (kelm_has), and
// LIKE over the texts that hold a run of the pattern's plain characters
// (kelm_like); the last two take a row's texts in one call.
class SearchFunctions
{
public:
    // On every connection that writes or searches the user's kelm.db.
    static void registerFunctions(sqlite3* db);
    // Whether SQLite's LIKE reads a blob as a text; where not, a blob
    // matches no pattern, "%" neither.
    static bool likeReadsBlobs();
};
