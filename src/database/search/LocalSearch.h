#pragma once

#include "core/ErrorCodeString.h"
#include "database/sqlite/CompanionFile.h"
#include "database/sqlite/StepBuild.h"
#include "database/search/SearchCatalogue.h"
#include "database/search/SearchRanks.h"

#include <QString>

// The search of the user's kelm.db as its callers see it. For each listing
// kind (SearchCatalogue) the search file (SearchFile) keeps the rows its
// template shows, ranked in the listing's first order, with a trigram
// index of their texts whose rowids are the ranks (SearchSchema,
// SearchUpkeep); a search's count and page read them, each the one way
// SearchPlanner chooses; the tables are made in the background
// (SearchMaking) and kept by every commit (SearchCompanion).
class LocalSearch
{
public:
    using Kind = SearchCatalogue::Kind;

    static const QVector<Kind>& kinds() { return SearchCatalogue::kinds(); }
    // The kind whose template text this is; nullptr for any other text.
    static const Kind* kindForTemplate(const QString& text) { return SearchCatalogue::kindForTemplate(text); }

    // Gives each connection that may have a companion (not a defensive
    // one, nor one to a copy) the search's, from then on: called once at
    // the start, before any connection opens.
    static void registerSearch();
    // The search file of a database file: "kelm-search.db" beside "kelm.db".
    static QString searchFileOf(const QString& dbPath);
    // Marks `dbPath` as the user's database: connections to it attach its
    // search file from their next transaction on (logged once when the
    // search is not registered: its connections then run the templates).
    static void useSearchFile(const QString& dbPath);
    // A search of the tables found them not confirmed (not whole, not this
    // kelm.db's, or gone meanwhile): nothing of it ran.
    static constexpr int kNotConfirmed = CompanionFile::kNotConfirmed;
    // The making, one short piece at a time (see StepBuild).
    static StepBuild build();
    // Drops the search tables an earlier layout kept in the database file
    // at `path` (a copy of the user's file) and compacts it.
    static ErrorCodeString stripCopy(const QString& path);
    // Rows given another rank to make room for rows saved between them, since
    // the program started.
    static qint64 reranked() { return SearchRanks::reranked(); }
};
