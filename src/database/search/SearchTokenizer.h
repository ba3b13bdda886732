#pragma once

struct sqlite3;

// The trigram index's tokenizer: SQLite's trigram tokenizer (case
// sensitive) on each of the texts a value holds, kSeparator between them.
// A row's searched texts but its first take one column of the index that
// way, whose postings carry no column number. No trigram spans two texts,
// and where the last trigram of one text and the first of the next
// overlap as a text's trigrams do (the one's last two characters are the
// other's first two), a token of kSeparator alone comes between them: a
// phrase of two trigrams or more then matches within one text only, as
// LIKE compares each column apart. A typed text that holds kSeparator is
// never looked up in the index.
class SearchTokenizer
{
public:
    static constexpr const char* kName = "kelm_texts";
    static constexpr char kSeparator = '\x1f';

    // On every connection that makes, writes or searches the search file;
    // false where SQLite has no FTS5.
    static bool registerOn(sqlite3* db);
};
