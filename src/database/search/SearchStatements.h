#pragma once

#include "database/search/SearchCatalogue.h"

#include <QString>
#include <QStringList>

// The count and page statements of the listings over the search tables.
class SearchStatements
{
public:
    using Kind = SearchCatalogue::Kind;

    // The count and page queries of a kind (markers as in the templates;
    // ${SORT_INDEX} is "INDEXED BY ..." or "NOT INDEXED").
    // `filtered`: the owner's ${EXT_CONDITION} applies too. `kept`: the
    // statements of keepMatchesSql() ran just before, on the same
    // connection with the same values.
    static QString countSql(const Kind& kind, bool filtered = false, bool kept = false);
    // A page walks the order's index when many rows match and sorts the
    // matching rows taken through their links when few do.
    // Share: a known count between walkAbove() and linkCountUpTo(), in
    // ${FOUND_NUM}; the share of all rows it is decides.
    enum class PageWay { Walk, Linked, Either, Share };
    // `byDate`: the order is the date column. `ranked`: the order is the
    // ranks' (rankColumn descending): a text the trigram index finds is
    // paged from its postings in that order, any other the way given.
    static QString pageSql(const Kind& kind, PageWay way, bool byDate, bool filtered = false, bool kept = false,
                           bool ranked = false);
    // Statements that keep the matching texts of a search in a temporary
    // table of the connection, so that its count and page read the
    // dictionary once.
    //
    // These, the count and the page take ${SEARCH_LITERAL}: the typed text
    // of a "%text%" search without wildcards in the text, else NULL. Such a
    // text is found in the trigram index when it has 3 characters or more,
    // else in the dictionary's packs rather than by a LIKE per dictionary
    // text.
    static QStringList keepMatchesSql(const Kind& kind);
    // Matching rows above which a page walks.
    static int walkAbove();
    static int linkCountUpTo();
    // Sets that, the matching rows up to which a count goes through the
    // links, the matching texts a search keeps and the texts of a pack of
    // the dictionary (defaults 10,000, 150,000, 20,000 and 4,096); small
    // files can then take every way.
    static void setThresholds(int walkAbove, int linkCountUpTo, int keptTexts = 20000, int packSize = 4096);
};
